/*
 * Checks the sampling words chosen for sweep and step segments against tables of cases, then the
 * bytes of the frames that carry them. Each table case sets the global link speed before it builds
 * an engine, since the byte times that follow from the link decide the mode and the count. The
 * last test takes one segment from the set-up through the table into the frame.
 */
#include "loops/SegmentSampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/Globals.h"
#include "run/EcRun.h"

namespace {

using loops::SegmentRow;

// Puts the global link speed back at the end of a case so that it cannot leak into the next. It
// must exist before the engine prepares its transfer limits, which depend on it.
struct LinkSpeed {
    explicit LinkSpeed(int baud) : saved(g_iBaud) { g_iBaud = baud; }
    ~LinkSpeed() { g_iBaud = saved; }
    int saved;
};

// Timing words as a run start leaves them on the link in force.
void StartRun(CEcRun& r) { r.PrepareTransferLimits(); }

TEST(SegmentSampling, SweepSegmentsByScanRateAndLink)
{
    struct Case {
        int baud;
        float rate, resolution;
        int aux;
        int mode, count, word270;
        float divisor;  // 0: not set by the mode
    };
    // clang-format off
    const Case cases[] = {
        {0, 6.0f,    0.0001f, 0, 1, 4,    10, 0},
        {1, 6.0f,    0.0001f, 0, 2, 6,    10, 0},
        {0, 0.1f,    0.0001f, 0, 4, 500,  10, 5000},
        {0, 0.1f,    0.0002f, 0, 4, 500,  5,  5000},
        {0, 0.2f,    0.0001f, 0, 4, 250,  10, 2500},
        {0, 0.0001f, 0.0001f, 0, 4, 6553, 10, 65536},
        {0, 0.5f,    0.0001f, 0, 2, 6,    10, 0},
        {0, 40.0f,   0.0001f, 0, 1, 1,    10, 0},
        {0, 0.1f,    0.0001f, 1, 14, 473, 10, 0},  // (10 ms - 6 byte times) / 2 us / 10
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " V/s, baud " << c.baud << ", aux " << c.aux);
        LinkSpeed link(c.baud);
        CEcRun r(16);
        StartRun(r);
        r.PotentialResolution = c.resolution;
        r.AuxInputOn = c.aux;
        r.SampleInterval = 0.002f;
        r.ConversionsPerSample = 0;
        ASSERT_TRUE(loops::SetSweepSampling(r, c.rate));
        EXPECT_EQ(r.TransferMode, c.mode);
        EXPECT_EQ(r.AveragingCount, c.count);
        EXPECT_EQ(r.RunWordD, c.word270);
        EXPECT_EQ(r.RunWordB, 2);  // 0.002 V in millivolts
        // A zero skips the check. The mode-14 row does set a divisor, which is compared after the
        // loop with a tolerance instead.
        if (c.divisor > 0) {
            EXPECT_FLOAT_EQ(r.ConversionsPerSample, c.divisor);
        }
    }
    // Mode 14: (1 ms per mV - 6 byte times) / conversion time.
    CEcRun r(16);
    // No LinkSpeed is alive here, so the 86.7 us byte time expected below is that of the link
    // speed in force before the loop.
    StartRun(r);
    r.AuxInputOn = 1;
    loops::SetSweepSampling(r, 0.1f);
    EXPECT_NEAR(r.ConversionsPerSample, (0.01f - 6 * 8.67e-5f) / 2e-6f, 0.5f);
}

TEST(SegmentSampling, StepSegmentsByInterval)
{
    struct Case {
        int baud;
        float interval;
        int mode, low, high;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0.0001f, 1, 32,    0},  // 2^k conversions of the interval less 4 us
        {1, 0.0001f, 2, 4,     0},  // (t - 2 byte times) / 2 = 5 conversions
        {0, 0.001f,  2, 128,   0},
        {0, 0.01f,   4, 4826,  0},
        {1, 0.01f,   4, 4920,  0},
        {0, 0.131f,  4, 65326, 0},
        {0, 0.132f,  5, 65783 % 65536, 1},
        {0, 0.5f,    5, 249783 % 65536, 3},
        {0, 100.0f,  5, 0,     256},  // capped at 2^24
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " s, baud " << c.baud);
        LinkSpeed link(c.baud);
        CEcRun r(16);
        r.TechniqueId = 29;
        r.SampleInterval = c.interval;
        r.RunTime = 99;  // not the step interval outside the sweep-step functions
        // A leftover high word that the set-up has to replace: the mode 4 rows expect 0, the mode
        // 5 rows 1, 3 or 256.
        r.AveragingShift = 77;
        ASSERT_TRUE(loops::SetStepSampling(r));
        EXPECT_EQ(r.TransferMode, c.mode);
        EXPECT_NEAR(r.AveragingCount, c.low, 1);
        EXPECT_EQ(r.AveragingShift, c.mode == 1 || c.mode == 2 ? r.AveragingShift : c.high);
        if (c.mode >= 3) {
            EXPECT_FLOAT_EQ(r.ConversionsPerSample, float(r.AveragingShift) * 65536 + float(r.AveragingCount));
        } else {
            EXPECT_EQ(r.ConversionsPerSample, 1);
        }
        // The timing words follow the link speed.
        EXPECT_FLOAT_EQ(r.TransferTimeLimit2, c.baud ? 0.000195f / 2.17f : 0.000195f);
    }
}

// For technique 27 the 10 ms RunTime counts: (10 ms - 4 x 86.7 us) / 2 us = 4826 in mode 4. The
// 0.1 ms SampleInterval would have given mode 1 or 2.
TEST(SegmentSampling, SweepStepFunctionsTakeTheStepIntervalFromRunTimeAndBadValuesWriteNothing)
{
    CEcRun r(16);
    r.TechniqueId = 27;
    r.RunTime = 0.01f;
    r.SampleInterval = 0.0001f;
    ASSERT_TRUE(loops::SetStepSampling(r));
    EXPECT_EQ(r.TransferMode, 4);
    EXPECT_EQ(r.AveragingCount, 4826);

    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()}) {
        CEcRun q(16);
        q.TechniqueId = 29;
        q.SampleInterval = bad;
        // Neither set-up assigns mode 9, so finding it afterwards shows that the refusal came
        // before the mode was written.
        q.TransferMode = 9;
        EXPECT_FALSE(loops::SetStepSampling(q));
        EXPECT_FALSE(loops::SetSweepSampling(q, bad));
        EXPECT_EQ(q.TransferMode, 9);
    }
}

// Frame words go low byte first: the bytes 0xD2, 0x04 read as 1234.
int FrameWord(const std::vector<uint8_t>& f, int k) { return int(f[2 * k]) | int(f[2 * k + 1]) << 8; }

TEST(SegmentSampling, TheSegmentTableLeadsTheRunBlockOfTheSegmentedCommands)
{
    CEcRun r(16);
    loops::ClearSegmentTable(r);
    const std::vector<uint8_t> plain = r.FrameBytes(13);  // count 37 and the common block
    for (unsigned command : {81u, 82u, 85u, 88u}) {
        const std::vector<uint8_t> f = r.FrameBytes(command);
        // The command and count words, then 152 more: the table's 114, the common block's own
        // count word and its 37 words.
        ASSERT_EQ(f.size(), 2u * (2 + 152));
        EXPECT_EQ(FrameWord(f, 0), int(command));
        EXPECT_EQ(FrameWord(f, 1), 152);
        // The table is 12 entries of four timer words, five rows of 12 and six sweep directions:
        // 48 + 60 + 6 = 114.
        for (int k = 2; k < 2 + 114; ++k) ASSERT_EQ(FrameWord(f, k), 0) << k;
        EXPECT_TRUE(std::equal(plain.begin() + 2, plain.end(), f.begin() + 2 * (2 + 114)));
    }

    // One filled entry lands where the instrument reads it.
    r.TechniqueId = 29;
    r.SampleInterval = 0.5f;  // a mode-5 step
    ASSERT_TRUE(loops::SetStepSampling(r));
    // Copies the engine's words as they stand, so it comes after the set-up. 0.5 s makes 249783
    // conversions, of which the table entry carries only the low word, 53175.
    loops::FillSegmentEntry(r, 3);
    loops::SegmentWord(r, SegmentRow::Points, 3) = 1234;
    loops::SegmentWord(r, SegmentRow::PotentialCode, 3) = r.PotentialCode(0.25f);
    loops::SegmentWord(r, SegmentRow::Enabled, 3) = 1;
    loops::SweepDirectionWord(r, 5) = 1;
    const std::vector<uint8_t> f = r.FrameBytes(82);
    auto at = [&](int k) { return FrameWord(f, 2 + k); };
    // Timer words are interleaved by entry, four each, so entry 3 fills words 12 to 15. From word
    // 48 on, each row holds its 12 entries side by side.
    EXPECT_EQ(at(4 * 3 + 0), r.TimerWords[0] & 0xFFFF);
    EXPECT_EQ(at(4 * 3 + 1), r.TimerWords[2]);
    EXPECT_EQ(at(4 * 3 + 2), r.TimerWords[3] & 0xFFFF);
    EXPECT_EQ(at(4 * 3 + 3), (r.TimerWords[3] >> 16) & 0xFFFF);
    EXPECT_EQ(at(48 + 3), 5);                            // mode
    EXPECT_EQ(at(48 + 12 + 3), r.AveragingCount);        // count, low 16 bits
    EXPECT_EQ(at(48 + 24 + 3), 1234);                    // points
    EXPECT_EQ(at(48 + 36 + 3), r.PotentialCode(0.25f) & 0xFFFF);
    EXPECT_EQ(at(48 + 48 + 3), 1);                       // enabled
    EXPECT_EQ(at(48 + 60 + 5), 1);                       // sweep 6 rises
    // The count's high 16 bits travel in the common block's word 263 (its 23rd word).
    EXPECT_EQ(at(114 + 1 + 22), 3);
    // The timer words of the other eleven entries must stay zero.
    for (int k = 0; k < 48; ++k)
        if (k / 4 != 3) {
            EXPECT_EQ(at(k), 0) << k;
        }
}

}  // namespace
