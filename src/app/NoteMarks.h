#pragma once
// The marks a run leaves at the end of its data set's note: the note is the one text that
// travels with the data into the data file, so a reopened file, its listings and its
// conversions say what happened during the run.
#include <string>
#include <vector>

namespace NoteMarks {

// The mark of a run that ended before its time, and of readings that passed the converter's
// full scale. Each lead is how the next run finds its mark to take it off the note, and how
// a reopened file finds it. A mark starts with a control character (0x1f): nothing typed
// into a note holds one (a line edit takes no control characters, and the macro's "note"
// drops them), so a user's text can never pass for a mark.
inline constexpr const char* kEarlyLead = "\x1f[Run ended early: ";
inline constexpr const char* kEarlyFormat = "\x1f[Run ended early: %s; %d points]";
inline constexpr const char* kOverflowLead = "\x1f[Overflow!";
inline constexpr const char* kOverflow = "\x1f[Overflow!: readings saturated the current range]";
// Readings whose replies broke their frame's form: how many, and their points (1-based, the
// first kBadPointsNamed of them, then "..."). The results leave the named points out.
inline constexpr const char* kBadLead = "\x1f[Bad readings: ";
inline constexpr const char* kBadFormat =
    "\x1f[Bad readings: %d out of the instrument's form, at point %s]";
inline constexpr int kBadPointsNamed = 1000;
inline constexpr const char* kEarlyTitleFormat = "%s (ended early)";

// Whether the note holds a mark with this lead.
bool Has(const std::string& note, const char* lead);
// Takes every mark with this lead, and the space before it, off the note.
void Drop(std::string& note, const char* lead);
// The points (0-based, ascending, each once) the note's bad-readings mark names; none without
// a mark. A mark written before every point was named gives the points it names.
std::vector<long> BadPoints(const std::string& note);
// The count of bad readings the note's mark gives (0 without a mark).
int BadCount(const std::string& note);
// Appends the mark after a space (the note alone when it was empty).
void Append(std::string& note, const std::string& mark);
// The window title of a data set named `name` with this note.
std::string Title(const std::string& name, const std::string& note);
// Text a user gives for a note, without the control characters that start a mark.
std::string UserText(const std::string& text);
// The note as a reader sees it (the plot's note line, a listing): the marks' leading control
// character would show as a stray glyph.
std::string Readable(const std::string& note);

}  // namespace NoteMarks
