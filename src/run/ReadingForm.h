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
// The same of a point stored before (0-based).
void MarkBadReadingAt(CEcRun& r, DrawContext& dc, int point);
// The engine has ended: its record goes with it.
void ForgetBadReadings(const CEcRun& r);
// The scale of a range byte the instrument sent with a reading; a byte outside the range table
// marks the reading.
float ReadingRangeScale(CEcRun& r, int code, DrawContext& dc);

namespace loops {
// A mean converter code the converter can give (half a code of slack for the mean's rounding,
// and a thousandth of full scale above it: a sweep's count word can sum a hundredth of a
// conversion more than the count the mean divides by, which a saturated reading must pass).
bool InConverterForm(float meanCode);

// A sweep's readings follow the cell, which changes smoothly from one reading to the next: a
// byte changed on the line (the line has no checksum) shows as one reading off both its
// neighbours the same way while they agree, by far more than the readings before scatter.
// Fed every reading of a channel on one range, as its mean converter code, with the point it
// belongs to; a lone reading marks its point. Readings out of the converter's form are marked
// by MarkReading and left out here.
class LoneReadingWatch {
public:
    // Below this no reading is lone: a few codes are any converter's noise.
    static constexpr float kMinCodes = 16;
    // How many times the readings' usual scatter (their mean second difference) a lone reading
    // stands off: noise never does, a changed byte that matters does.
    static constexpr float kScatters = 6;
    // The mean code of no current.
    static constexpr float kZeroCode = 32768;
    // How many times the bend of the readings after it a first reading still carrying the decay
    // of the step to the start can stand off their line (a diffusion current's, about ten).
    static constexpr float kDecayBends = 4 * kScatters;
    void Add(CEcRun& r, DrawContext& dc, float meanCode, int point);
    // The pure rule: `at` is lone between `before` and `after` (`earlier` the one before
    // `before`), where readings scatter by `scatter` codes.
    static bool Lone(float earlier, float before, float at, float after, float scatter = 0);
    // The first reading has no neighbour before it: it is lone when it stands off the line the
    // next two lead back to, while the three after it keep to a line far closer than that.
    static bool LoneFirst(float at, float next, float second, float third);
    // The last reading has no neighbour after it: it is lone when it stands off the line the two
    // before it lead to by more than a few codes and many times the readings' scatter.
    static bool LoneLast(float earlier, float before, float at, float scatter);
    // The sweep turned (a vertex, or a reverse asked for): no line leads across it.
    void Turn() { m_sinceTurn = 0; }
    // However the run ends, its last reading is judged by the readings before it, once, when
    // they lie on its side of the last turn and its point was stored.
    void End(CEcRun& r, DrawContext& dc);

private:
    float m_codes[2] = {};  // the two readings before the one judged next
    float m_pending = 0;    // that one, and its point
    int m_pendingPoint = 0;
    int m_firstPoint = 0;   // the point of the first reading, judged once three follow it
    int m_seen = 0;
    int m_sinceTurn = 0;    // readings since the sweep last turned
    bool m_ended = false;
    float m_scatter = 0;
};

// Overflow (loops::MarkOverflow) of a reading whose mean converter code is known: a mean no
// converter can give marks the reading as out of form instead.
void MarkReading(CEcRun& r, DrawContext& dc, float meanCode, float v);
}  // namespace loops
