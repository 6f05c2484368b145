// The bad-readings mark read back: the points the results leave out and the count of readings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/NoteMarks.h"
#include "platform/TextFormat.h"

TEST(NoteMarks, TheBadReadingsMarkNamesThePointsTheResultsLeaveOut) {
    const std::string mark = Format(NoteMarks::kBadFormat, 3, "57, 9, 57");
    struct Case {
        std::string note;
        std::vector<long> points;  // 0-based, ascending, each once
        int count;
    };
    const Case cases[] = {
        {"", {}, 0},
        {"user text", {}, 0},
        // A user's typed text without the control character is no mark.
        {"[Bad readings: 2 out of the instrument's form, at point 4, 5]", {}, 0},
        {Format(NoteMarks::kBadFormat, 1, "57"), {56}, 1},
        {"before " + mark, {8, 56}, 3},
        {Format(NoteMarks::kBadFormat, 1200, "1, 2, 3, ..."), {0, 1, 2}, 1200},
        // Other marks beside it, and a point 0 or below that no point can be.
        {Format(NoteMarks::kEarlyFormat, "stopped", 10) + " " +
             Format(NoteMarks::kBadFormat, 2, "0, 12") + " " + NoteMarks::kOverflow,
         {11}, 2},
        // A mark without its closing bracket is no mark.
        {"\x1f[Bad readings: 1 out of the instrument's form, at point 7", {}, 0},
        {"\x1f[Bad readings: marked in the listing, points not named]", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NoteMarks::Readable(c.note));
        EXPECT_EQ(NoteMarks::BadPoints(c.note), c.points);
        EXPECT_EQ(NoteMarks::BadCount(c.note), c.count);
    }
}
