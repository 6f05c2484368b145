// A reply byte corrupted on the line: where the corruption breaks the reading's form (a summed
// reading beyond what its conversions can add up to, a range byte outside the range table)
// the run counts the reading, names its point and says so; the point is kept as read and the
// run is not marked as overflowed. A reply within its form is told from a good one only where
// it moves a sweep's reading far off both its neighbours.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "run/ReadingForm.h"
#include "testing/run/DcLoopFixture.h"
#include "catalogue/TechniqueId.h"

namespace {

class BadReadingTest : public DcLoopFixture {
protected:
    struct Case {
        const char* what;
        int technique;
        float scanRate;
        int autoSens;
        float interval;  // the sample interval, s (chronoamperometry)
        int width;       // bytes of one reading of the stream
        int byteOfIt;   // the byte of the reading that is inverted (1: least significant)
        bool marked;
    };
    std::unique_ptr<CEcRun> Engine(const Case& c)
    {
        auto r = DcLoopFixture::Engine(c.technique);
        r->InitE = r->HighE = 0.05f;
        r->LowE = r->FinalE = -0.05f;
        r->InitPN = 0;
        r->SweepSegments = r->SweepSegments2 = 1;
        r->ScanRate = c.scanRate;
        r->SampleInterval = r->SampleInterval2 = 0.001f;
        r->AutoSensitivity = c.autoSens;
        if (c.technique == TechniqueId::Ca) {
            // One step of a hundred points from 0.05 V to -0.05 V.
            r->SweepSegments = r->SweepSegments2 = 1;
            r->PulseWidth = 100 * c.interval;
            r->SampleInterval = r->SampleInterval2 = c.interval;
        }
        return r;
    }
    // Reply bytes sent before the run's stream began, and the stream's first reply's size.
    std::pair<size_t, size_t> BytesBeforeStream() const
    {
        size_t before = 0;
        bool running = false;
        for (const emu::LogEntry& e : inst->Log().Entries()) {
            if (e.kind == emu::LogEntry::Kind::Frame && (e.command == 13 || e.command == 16)) running = true;
            if (e.kind != emu::LogEntry::Kind::Reply) continue;
            if (running) return {before, e.bytes.size()};
            before += e.bytes.size();
        }
        return {before, 0};
    }
};

}  // namespace

TEST_F(BadReadingTest, AReadingOutOfItsFormIsCountedNamedAndKeptAsRead)
{
    const Case cases[] = {
        // CV at 0.1 V/s: 32-bit sums of the conversions of a millisecond; the top byte
        // inverted puts the sum far beyond what they can add up to.
        {"CV 32-bit sum, top byte", TechniqueId::Cv, 0.1f, 0, 0, 4, 4, true},
        // CV at 5 mV/s: 40-bit sums.
        {"CV 40-bit sum, top byte", TechniqueId::Cv, 0.005f, 0, 0, 5, 5, true},
        // Its fourth byte stays within what 65530 conversions can add up to, a value the
        // converter can give, but moves the mean by hundreds of codes off both neighbours.
        {"CV 40-bit sum, fourth byte", TechniqueId::Cv, 0.005f, 0, 0, 5, 4, true},
        // The lowest byte of a sum moves the mean by a fraction of a code: within its form.
        {"CV 32-bit sum, lowest byte", TechniqueId::Cv, 0.1f, 0, 0, 4, 1, false},
        // Automatic sensitivity: a range byte, then a 16-bit reading. The range byte
        // inverted names no range; any 16-bit reading is one the converter can give.
        {"CV range byte", TechniqueId::Cv, 0.1f, 1, 0, 3, 1, true},
        {"CV 16-bit reading after its range byte", TechniqueId::Cv, 0.1f, 1, 0, 3, 3, false},
        {"LSV 32-bit sum, top byte", TechniqueId::Lsv, 0.1f, 0, 0, 4, 4, true},
        // Chronoamperometry: 32-bit sums from its fastest summed interval, 40-bit sums at
        // half a second a point.
        {"CA 32-bit sum at 2.5 ms, top byte", TechniqueId::Ca, 0, 0, 0.0025f, 4, 4, true},
        {"CA 32-bit sum at 10 ms, top byte", TechniqueId::Ca, 0, 0, 0.01f, 4, 4, true},
        {"CA 32-bit sum at 10 ms, second byte", TechniqueId::Ca, 0, 0, 0.01f, 4, 2, false},
        {"CA 40-bit sum at 0.5 s, top byte", TechniqueId::Ca, 0, 0, 0.5f, 5, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A clean run tells where the stream's bytes fall.
        Attach();
        auto clean = Engine(c);
        ASSERT_EQ(clean->Run(dc), 1);
        ASSERT_GT(clean->PointCount, 50);
        EXPECT_EQ(BadReadingsOf(*clean).count, 0);
        const auto [before, first] = BytesBeforeStream();
        ASSERT_EQ(first, size_t(c.width));
        const std::vector<float> cleanY(clean->MainY, clean->MainY + clean->PointCount);
        clean.reset();

        // The same run with one byte of a reading after its 30th inverted on the line.
        Attach();
        const size_t at = before + 30 * size_t(c.width) + size_t(c.byteOfIt);
        ASSERT_EQ(inst->ApplyFault("garble-reply=" + std::to_string(at)), 1);
        auto r = Engine(c);
        const size_t texts = dc.Texts().size();
        ASSERT_EQ(r->Run(dc), 1);
        ASSERT_EQ(r->PointCount, int32_t(cleanY.size()));
        const std::vector<std::string> all = dc.Texts();
        const std::vector<std::string> shown(all.begin() + long(texts), all.end());
        const bool said = std::find(shown.begin(), shown.end(), "Bad reading!") != shown.end();
        EXPECT_EQ(said, c.marked);
        EXPECT_EQ(BadReadingsOf(*r).count, c.marked ? 1 : 0);
        EXPECT_EQ(r->Overflow, 0);
        // Only the point of that reading differs from the clean run's, it is kept, and it is
        // the point named. (The instrument logs a stream's first replies before the frame
        // that starts it, so where the byte falls is found from the data.)
        std::vector<int> differing;
        for (int k = 0; k < r->PointCount; ++k)
            if (r->MainY[k] != cleanY[size_t(k)]) differing.push_back(k);
        ASSERT_LE(differing.size(), 1u);
        if (c.marked) {
            ASSERT_EQ(differing.size(), 1u);
            EXPECT_GE(differing[0], 30);
            EXPECT_EQ(BadReadingsOf(*r).points[0], differing[0]);
        } else {
            EXPECT_EQ(BadReadingsOf(*r).points[0], -1);
        }
    }
}

namespace {

// The rule of a lone reading: off the line through its neighbours by more than a few codes and
// many times the readings' scatter, while the reading after it goes on where the two before it
// led; a step that stays (a sweep's vertex, where the charging current turns), a steep slope,
// or a reading within the scatter is no lone one, and on a slope the changed reading is the one
// named, not the one before it.
TEST(LoneReading, OnlyAReadingOffTheTrendOfItsNeighboursFarBeyondTheScatterIsLone)
{
    using W = loops::LoneReadingWatch;
    const float k = W::kMinCodes;
    EXPECT_TRUE(W::Lone(32768, 32768, 32768 + 2 * k, 32768));
    EXPECT_TRUE(W::Lone(40000, 40000, 40000 - 1.5f * k, 40002));
    EXPECT_FALSE(W::Lone(32768, 32768, 32768 + 0.9f * k, 32768));    // a converter's noise
    EXPECT_TRUE(W::Lone(32768, 32768, 32768 + 200, 32768, 10));
    EXPECT_FALSE(W::Lone(32768, 32768, 32768 + 50, 32768, 10));       // within the readings' scatter
    EXPECT_FALSE(W::Lone(30000, 30000, 36000, 36000));                // a step that stays
    EXPECT_FALSE(W::Lone(27000, 30000, 33000, 36000));                // a slope
    // A slope of 30 codes a reading, the fourth reading 62 codes low: it is lone, the third not.
    EXPECT_TRUE(W::Lone(33030, 33060, 33090 - 62, 33120));
    EXPECT_FALSE(W::Lone(33000, 33030, 33060, 33090 - 62));
}

// The first reading, with none before it, by the line the next two lead back to while the
// three after it keep to a line: a byte changed in it stands off; a slope, a bend as large as
// the step, a few codes of noise, the charging current's rise or a current dying away from the
// start do not.
TEST(LoneReading, TheFirstReadingIsJudgedByTheLineOfTheThreeAfterIt)
{
    using W = loops::LoneReadingWatch;
    const float k = W::kMinCodes;
    struct Case {
        const char* what;
        float at, next, second, third;
        bool lone;
    };
    const Case cases[] = {
        {"flat, far off", 30965, 32772, 32770, 32771, true},
        {"on a slope, far off", 33000 + 40 * k, 33030, 33060, 33090, true},
        {"flat, a converter's noise", 32768 + 0.9f * k, 32768, 32768, 32768, false},
        {"on a slope", 27000, 30000, 33000, 36000, false},
        {"a bend as large as its step", 30000, 30100, 30400, 30900, false},
        {"the charging current's rise from none", 33191, 33236, 33237, 33237, false},
        {"a diffusion current dying away", 33043, 32913, 32886, 32872, false},
        {"flat, far off away from no current", 32768 + 1800, 32772, 32770, 32771, true},
        {"far beyond a decay the readings after it bend by", 36000, 32913, 32886, 32872, true},
        {"off past no current", 32000, 33236, 33237, 33237, true},
    };
    for (const Case& c : cases) EXPECT_EQ(W::LoneFirst(c.at, c.next, c.second, c.third), c.lone) << c.what;
}

// The last reading, with none after it, by the line the two before it lead to and the scatter
// of the readings before: a byte changed in it stands off; a slope, noise, or a bend within
// the scatter do not.
TEST(LoneReading, TheLastReadingIsJudgedByTheLineOfTheTwoBeforeIt)
{
    using W = loops::LoneReadingWatch;
    const float k = W::kMinCodes;
    struct Case {
        const char* what;
        float earlier, before, at, scatter;
        bool lone;
    };
    const Case cases[] = {
        {"flat, far off", 32770, 32771, 30965, 1, true},
        {"on a slope, far off", 33030, 33060, 33090 + 40 * k, 2, true},
        {"on a slope, a byte's worth off", 33030, 33060, 33090 - 62, 2, true},
        {"on a steep slope", 27000, 30000, 33000, 2, false},
        {"flat, a converter's noise", 32768, 32768, 32768 + 0.9f * k, 0, false},
        {"a bend within the readings' scatter", 30000, 30100, 30400, 50, false},
        {"a bend far beyond it", 30000, 30100, 30400, 10, true},
    };
    for (const Case& c : cases) EXPECT_EQ(W::LoneLast(c.earlier, c.before, c.at, c.scatter), c.lone) << c.what;
}

}  // namespace

// A reply byte changed during a CV, whatever its place in the reading and the stream's form
// (16-bit readings ten a point at 1 V/s, five at 0.5 mV steps, 32-bit sums at 0.1 and 0.05
// V/s): either every point is the clean run's within a hundredth of full scale (a low byte, or
// a high byte that moves the reading little), or the point it moved is named as a bad reading.
// Never a reading far off the cell's that nothing names.
TEST_F(BadReadingTest, AReadingAByteMovedFarOffIsNamed)
{
    struct Sweep {
        const char* what;
        float rate, interval;
    };
    const Sweep sweeps[] = {
        {"1 V/s in 1 mV steps", 1.0f, 0.001f},
        {"1 V/s in 0.5 mV steps", 1.0f, 0.0005f},
        {"0.1 V/s in 1 mV steps", 0.1f, 0.001f},
        {"0.05 V/s in 1 mV steps", 0.05f, 0.001f},
    };
    for (const Sweep& s : sweeps) {
        const Case c{s.what, TechniqueId::Cv, s.rate, 0, 0, 0, 0, false};
        Attach();
        auto clean = Engine(c);
        clean->SampleInterval = clean->SampleInterval2 = s.interval;
        ASSERT_EQ(clean->Run(dc), 1);
        ASSERT_GT(clean->PointCount, 50);
        const auto [before, width] = BytesBeforeStream();
        ASSERT_GT(width, 0u);
        const std::vector<float> cleanY(clean->MainY, clean->MainY + clean->PointCount);
        const double full = clean->Sensitivity;
        clean.reset();
        int named = 0;
        for (size_t reading : {20u, 41u, 77u}) {
            for (size_t byte = 1; byte <= width; ++byte) {
                SCOPED_TRACE(testing::Message() << s.what << ", byte " << byte << " of reading " << reading);
                Attach();
                ASSERT_EQ(inst->ApplyFault("garble-reply=" + std::to_string(before + reading * width + byte)), 1);
                auto r = Engine(c);
                r->SampleInterval = r->SampleInterval2 = s.interval;
                ASSERT_EQ(r->Run(dc), 1);
                ASSERT_EQ(r->PointCount, int32_t(cleanY.size()));
                const BadReadings bad = BadReadingsOf(*r);
                for (int k = 0; k < r->PointCount; ++k) {
                    const double off = std::fabs(double(r->MainY[k]) - cleanY[size_t(k)]);
                    if (off <= 0.01 * full + 0.01 * std::fabs(cleanY[size_t(k)])) continue;
                    EXPECT_NE(std::find(bad.named.begin(), bad.named.end(), k), bad.named.end())
                        << "point " << k << " is " << r->MainY[k] << " A for " << cleanY[size_t(k)] << " A";
                }
                // Nothing is named that the byte did not move.
                for (const int k : bad.named) EXPECT_NE(r->MainY[k], cleanY[size_t(k)]) << "point " << k;
                named += bad.count > 0;
            }
        }
        std::printf("%s: %d of %zu faults named\n", s.what, named, 3 * width);
    }
}

// The last reading of a sweep has none after it and is judged by the readings before it, over
// sample periods from 1 ms to 1 s, steps of 1 mV and below, and every width of reading the
// stream sends. A byte changed in it names its point, or moves the point less than a hundredth
// of full scale; a clean run names nothing: not at the end of a segment, not a few readings
// after a vertex, not at a final potential just past a vertex.
TEST_F(BadReadingTest, TheLastReadingIsJudgedByTheReadingsBeforeIt)
{
    struct Sweep {
        const char* what;
        int technique;
        float rate, interval;  // V/s; the step, V
        float high, low;       // from high
        int segments;
        float finalE;          // NAN: none
        // False where the last reading follows a vertex too closely for a line to lead to it:
        // only that a clean run names nothing there is asked.
        bool judged;
        double capacitance = 10e-6;  // the double layer's, F/cm^2: its current turns at a vertex
    };
    const float none = NAN;
    const Sweep sweeps[] = {
        {"CV at 10 V/s in 1 mV steps (0.1 ms, sent after the sweep)", TechniqueId::Cv, 10.0f, 0.001f, 0.1f, -0.1f, 1,
         none, true},
        {"CV at 1 V/s in 1 mV steps (1 ms)", TechniqueId::Cv, 1.0f, 0.001f, 0.1f, -0.1f, 1, none, true},
        {"CV at 0.2 V/s in 0.2 mV steps (1 ms)", TechniqueId::Cv, 0.2f, 0.0002f, 0.05f, -0.05f, 1, none, true},
        {"CV at 0.1 V/s in 0.2 mV steps (2 ms)", TechniqueId::Cv, 0.1f, 0.0002f, 0.05f, -0.05f, 1, none, true},
        {"CV at 0.1 V/s in 1 mV steps (10 ms)", TechniqueId::Cv, 0.1f, 0.001f, 0.1f, -0.1f, 1, none, true},
        {"CV at 10 mV/s in 1 mV steps (100 ms)", TechniqueId::Cv, 0.01f, 0.001f, 0.05f, -0.05f, 1, none, true},
        {"CV at 1 mV/s in 1 mV steps (1 s)", TechniqueId::Cv, 0.001f, 0.001f, 0.03f, -0.03f, 1, none, true},
        {"CV at 1 mV/s in 0.5 mV steps (0.5 s)", TechniqueId::Cv, 0.001f, 0.0005f, 0.015f, -0.015f, 1, none, true},
        {"LSV at 1 V/s in 1 mV steps (1 ms)", TechniqueId::Lsv, 1.0f, 0.001f, 0.1f, -0.1f, 1, none, true},
        {"LSV at 0.05 V/s in 0.5 mV steps (10 ms)", TechniqueId::Lsv, 0.05f, 0.0005f, 0.05f, -0.05f, 1, none, true},
        {"LSV at 1 mV/s in 1 mV steps (1 s)", TechniqueId::Lsv, 0.001f, 0.001f, 0.03f, -0.03f, 1, none, true},
        {"CV of three segments at 1 V/s, ending at a vertex", TechniqueId::Cv, 1.0f, 0.001f, 0.05f, -0.05f, 3, none, true},
        {"CV of three segments at 0.1 V/s, ending at a vertex", TechniqueId::Cv, 0.1f, 0.001f, 0.05f, -0.05f, 3, none, true},
        {"CV at 1 V/s ending a step past its vertex", TechniqueId::Cv, 1.0f, 0.001f, 0.05f, -0.05f, 2, -0.048f, false},
        {"CV at 0.1 V/s ending a step past its vertex", TechniqueId::Cv, 0.1f, 0.001f, 0.05f, -0.05f, 2, -0.048f, false},
        {"CV at 1 V/s ending a step past its vertex, a large double layer", TechniqueId::Cv, 1.0f, 0.001f, 0.05f,
         -0.05f, 2, -0.048f, false, 2e-4},
        {"CV at 0.1 V/s ending two steps past its vertex, a large double layer", TechniqueId::Cv, 0.1f, 0.001f,
         0.05f, -0.05f, 2, -0.047f, false, 2e-4},
        {"CV at 1 V/s ending three steps past its vertex", TechniqueId::Cv, 1.0f, 0.001f, 0.05f, -0.05f, 2, -0.046f, true},
        {"CV at 0.1 V/s ending three steps past its vertex", TechniqueId::Cv, 0.1f, 0.001f, 0.05f, -0.05f, 2, -0.046f, true},
    };
    auto engine = [&](const Sweep& s) {
        auto r = DcLoopFixture::Engine(s.technique);
        r->InitE = r->HighE = s.high;
        r->LowE = r->FinalE = s.low;
        r->InitPN = 0;
        r->SweepSegments = r->SweepSegments2 = float(s.segments);
        r->ScanRate = s.rate;
        r->SampleInterval = r->SampleInterval2 = s.interval;
        r->QuietTime = 2;
        if (!std::isnan(s.finalE)) r->FinalEOn = 1, r->FinalE = s.finalE;
        return r;
    };
    // The first run on the instrument also reads its identity and calibration: the runs
    // compared are those after it.
    Attach();
    ASSERT_EQ(engine(sweeps[0])->Run(dc), 1);
    emu::CellParams cell;
    for (const Sweep& s : sweeps) {
        SCOPED_TRACE(s.what);
        cell.capacitance = s.capacitance;
        Attach(cell);
        auto clean = engine(s);
        ASSERT_EQ(clean->Run(dc), 1);
        ASSERT_GT(clean->PointCount, 10);
        const std::vector<int> named = BadReadingsOf(*clean).named;
        EXPECT_EQ(std::find(named.begin(), named.end(), clean->PointCount - 1), named.end())
            << "a clean run names its last point";
        const std::vector<float> cleanY(clean->MainY, clean->MainY + clean->PointCount);
        const double full = clean->Sensitivity;
        // 16-bit readings, 32-bit sums, or 40-bit sums.
        const size_t width = clean->TransferMode <= 3 ? 2 : clean->TransferMode == 4 ? 4 : 5;
        clean.reset();

        if (!s.judged) continue;

        // The stream's readings are the last reply bytes (one reply each, or one for all when
        // buffered); the instrument may have sent a few more before it took the stop. The one
        // read last is the last whose top byte inverted moves a point.
        size_t total = 0;
        for (const emu::LogEntry& e : inst->Log().Entries())
            if (e.kind == emu::LogEntry::Kind::Reply) total += e.bytes.size();
        auto garbled = [&](size_t at) {
            Attach(cell);
            EXPECT_EQ(inst->ApplyFault("garble-reply=" + std::to_string(at)), 1);
            auto r = engine(s);
            EXPECT_EQ(r->Run(dc), 1);
            return r;
        };
        size_t last = 0;
        for (size_t m = 0; m < 10 && !last; ++m) {
            const auto r = garbled(total - m * width);
            if (!std::equal(cleanY.begin(), cleanY.end(), r->MainY)) last = total - m * width;
        }
        ASSERT_GT(last, 0u) << "none of the last ten readings sent is read";

        for (size_t byte = 1; byte <= width; ++byte) {
            SCOPED_TRACE(testing::Message() << "byte " << byte << " of " << width << " of the last reading");
            auto r = garbled(last - width + byte);
            ASSERT_EQ(r->PointCount, int32_t(cleanY.size()));
            const BadReadings bad = BadReadingsOf(*r);
            for (int k = 0; k < r->PointCount; ++k) {
                const double off = std::fabs(double(r->MainY[k]) - cleanY[size_t(k)]);
                if (off <= 0.01 * full + 0.01 * std::fabs(cleanY[size_t(k)])) continue;
                EXPECT_EQ(k, r->PointCount - 1) << "a point before the last moved";
                EXPECT_NE(std::find(bad.named.begin(), bad.named.end(), k), bad.named.end())
                    << "point " << k << " is " << r->MainY[k] << " A for " << cleanY[size_t(k)] << " A";
            }
            for (const int k : bad.named) EXPECT_NE(r->MainY[k], cleanY[size_t(k)]) << "point " << k;
            if (byte == width) {
                EXPECT_NE(r->MainY[r->PointCount - 1], cleanY.back()) << "the top byte moved nothing";
            }
        }
    }
}

// A clean CV names no reading, its first included: over scan rates from 1 mV/s to 10 V/s,
// steps of 0.2 to 10 mV, no quiet time (the first readings carry the decay of the start-up
// step) or 2 s of it, a small or a large double layer (whose charging current rises over the
// first readings at a fast rate), from the rest potential or far from it.
TEST_F(BadReadingTest, ACleanCvNamesNoReadingItsFirstIncluded)
{
    struct Sweep {
        float rate, step;  // V/s, V
    };
    const Sweep sweeps[] = {
        {0.001f, 0.0002f}, {0.001f, 0.001f}, {0.001f, 0.01f}, {0.01f, 0.0002f}, {0.01f, 0.001f},
        {0.01f, 0.01f},    {0.1f, 0.0002f},  {0.1f, 0.001f},  {0.1f, 0.01f},    {1.0f, 0.0002f},
        {1.0f, 0.001f},    {1.0f, 0.01f},    {10.0f, 0.001f}, {10.0f, 0.01f},
    };
    emu::CellParams cell;
    Attach(cell);
    {
        // The first run on the instrument also reads its identity and calibration.
        auto r = DcLoopFixture::Engine(TechniqueId::Cv);
        r->InitE = r->HighE = 0.05f;
        r->LowE = r->FinalE = -0.05f;
        r->ScanRate = 0.1f;
        r->SampleInterval = r->SampleInterval2 = 0.001f;
        ASSERT_EQ(r->Run(dc), 1);
    }
    for (const Sweep& s : sweeps)
        for (const float quiet : {0.0f, 2.0f})
            for (const double capacitance : {10e-6, 2e-4})
                for (const float start : {float(cell.restPotential), 0.01f, 0.5f}) {
                    SCOPED_TRACE(testing::Message() << s.rate << " V/s in " << s.step * 1000 << " mV steps, quiet "
                                                    << quiet << " s, double layer " << capacitance
                                                    << " F/cm^2, from " << start << " V");
                    cell.capacitance = capacitance;
                    Attach(cell);
                    auto r = DcLoopFixture::Engine(TechniqueId::Cv);
                    // Thirty steps down from the start, and 20 mV at least (Setup's least span).
                    r->InitE = r->HighE = start;
                    r->LowE = r->FinalE = start - std::max(30 * s.step, 0.02f);
                    r->InitPN = 0;
                    r->SweepSegments = r->SweepSegments2 = 1;
                    r->ScanRate = s.rate;
                    r->SampleInterval = r->SampleInterval2 = s.step;
                    r->QuietTime = quiet;
                    const size_t boxes = ui->boxes.size();
                    ASSERT_EQ(r->Run(dc), 1) << (ui->boxes.size() > boxes ? ui->boxes.back().text : "");
                    ASSERT_GT(r->PointCount, 10);
                    const BadReadings bad = BadReadingsOf(*r);
                    EXPECT_EQ(bad.count, 0) << "first named: point " << bad.points[0] << " of " << r->PointCount
                                            << ", reading " << (bad.points[0] >= 0 ? r->MainY[bad.points[0]] : 0)
                                            << " A beside " << r->MainY[1] << ", " << r->MainY[2] << " A";
                }
}
