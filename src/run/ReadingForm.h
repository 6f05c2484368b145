#pragma once
// Readings whose reply broke its frame's form. The line has no checksum, so a corrupted byte
// is caught only where it leaves the form the frame fixes: a converter reading beyond what the
// converter can give (a sum larger than its conversions can add up to), a range byte outside
// the range table. Such a reading is kept as read, counted, said on the run's status line,
// and its point named when the run's data are taken.
#include <vector>

class CEcRun;
class DrawContext;

struct BadReadings {
    int count = 0;
    int points[3] = {-1, -1, -1};  // the first ones (0-based), for the status bar
    std::vector<int> named;        // every one up to NoteMarks::kBadPointsNamed, for the note
};

// The engine's bad readings so far (none for an engine that had none).
BadReadings BadReadingsOf(const CEcRun& r);
// A reading of the point being stored broke its form.
void MarkBadReading(CEcRun& r, DrawContext& dc);
// The engine has ended: its record goes with it.
void ForgetBadReadings(const CEcRun& r);
// The scale of a range byte the instrument sent with a reading; a byte outside the range table
// marks the reading.
float ReadingRangeScale(CEcRun& r, int code, DrawContext& dc);

namespace loops {
// Overflow (loops::MarkOverflow) of a reading whose mean converter code is known: a mean no
// converter can give marks the reading as out of form instead.
void MarkReading(CEcRun& r, DrawContext& dc, float meanCode, float v);
}  // namespace loops
