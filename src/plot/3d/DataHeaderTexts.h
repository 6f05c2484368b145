#pragma once
// The data set's date, technique and file lines, shown in the view's header block and in the
// 3-D plots' information panel.
namespace ViewTexts {
inline constexpr const char* kMonthNames[12] = {"Jan. ", "Feb. ", "Mar. ", "Apr. ",
                                                "May ",  "June ", "July ", "Aug. ",
                                                "Sept. ", "Oct. ", "Nov. ", "Dec. "};
inline constexpr const char* kDayFormat = "%i";
inline constexpr const char* kTimeFormat = "   %2.2d:%2.2d:%2.2d";
inline constexpr const char* kTechPrefix = "Tech: ";
inline constexpr const char* kFilePrefix = "File: ";
// Under the file line when the run's readings passed the converter's overflow level.
inline constexpr const char* kOverflowLine = "Overflow!";
// Under it when readings of the run came out of the instrument's form: they are kept in the
// data as read, so the results may rest on them.
inline constexpr const char* kBadReadingsLine = "Bad readings!";
}  // namespace ViewTexts
