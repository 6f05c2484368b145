/*
 * Checks the shared loop helpers against worked values, in two groups. The pure functions
 * (sampling plan, code conversion, point counts) are called directly with edge inputs such as NaN,
 * zero and huge numbers. The pipeline and end-of-run helpers run on an engine from the fixture,
 * and the tests read back its buffers, the recorded drawing and the beeps. Within a test the
 * engine keeps its overflow flags, counts and buffers from one step to the next, so the order of
 * steps matters.
 */
#include "loops/LoopConventions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "testing/run/RunTestFixture.h"
#include "loops/RunLoopTexts.h"

namespace {

TEST(RatioSampling, ModesAndCounts)
{
    // `ratio` is the sample width over the conversion time, and `low` and `high` are the two count
    // words. For 70000 the count splits into 1 x 65536 + 4464; 2e7 is capped at 16776960 = 255 x
    // 65536 + 65280.
    struct Case {
        float ratio;
        float limit;
        int mode, low, high;
    };
    // clang-format off
    const Case cases[] = {
        {255,        255,    3, 255,   0},
        {255.5f,     255,    4, 255,   0},
        {70000,      255,    5, 4464,  1},
        {2e7f,       255,    5, 65280, 255},
        {255.5f,     255.99f, 3, 255,  0},
        {256,        255.99f, 4, 256,  0},
        {0.3f,       255,    3, 1,     0},
    };
    // clang-format on
    for (const Case& c : cases) {
        const loops::SamplingWords s = loops::PlanRatioSampling(c.ratio * 1e-6f, 1e-6f, c.limit);
        EXPECT_EQ(s.mode, c.mode) << c.ratio;
        EXPECT_EQ(s.countLow, c.low) << c.ratio;
        EXPECT_EQ(s.countHigh, c.high) << c.ratio;
        // The divisor must equal the truncated count the words carry, not the raw ratio: 255.5
        // gives 255.
        EXPECT_EQ(s.divisor, float(c.high) * 65536 + float(c.low)) << c.ratio;
    }
    // Nothing usable: one conversion, never a zero divisor.
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_EQ(loops::PlanRatioSampling(bad, 1e-6f).divisor, 1.0f) << bad;
    EXPECT_EQ(loops::PlanRatioSampling(1, 0).divisor, 1.0f);
}

TEST(LoopCodes, SaturationAndCounts)
{
    EXPECT_EQ(loops::SaturateInt(1e300, 0, 65535), 65535);
    EXPECT_EQ(loops::SaturateInt(-1e300, 0, 65535), 0);
    EXPECT_EQ(loops::SaturateInt(std::numeric_limits<double>::quiet_NaN(), 7, 9), 7);
    // 0.5 / 0.004 is 125 steps; the 0.001 added before truncation keeps a quotient just under 125
    // from losing a point.
    EXPECT_EQ(loops::ScanPointCount(0, 0.5f, 0.004f), 125u);
    EXPECT_EQ(loops::ScanPointCount(0, 0.5f, 0), 0u);
    // The quotient, about 1e76, saturates at the signed 32-bit maximum although the result is
    // unsigned.
    EXPECT_EQ(loops::ScanPointCount(0, 1e38f, 1e-38f), uint32_t(std::numeric_limits<int32_t>::max()));
    // Here the 16-bit word is the tighter limit, in the next line the buffer capacity.
    EXPECT_EQ(loops::CapPointCount(100000, 131072), 65535u);
    EXPECT_EQ(loops::CapPointCount(100000, 500), 500u);
    // A code of exactly mid-scale is 0 V; the offset only where asked.
    EXPECT_FLOAT_EQ(loops::ConvertCode(32768 * 10, 10, 10, 0.5f, 2), -0.25f);
    // (49152 - 32768) x 10 / 32768 = 5 V.
    EXPECT_FLOAT_EQ(loops::ConvertCode(49152, 1, 10, 0, 1), 5.0f);
}

class PipelineTest : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        r = NewEngine();
        // The two status lines get different heights so that a text's y tells which line it was
        // drawn on.
        r->StatusLineY = 200;
        r->StatusLineY2 = 400;
        r->Plot.m_fYMin = -1e-5f;
        r->Plot.m_fYMax = 1e-5f;
    }
    // The positions at which `text` was drawn.
    std::vector<POINT> Where(const std::string& text) const
    {
        // Whole strings are compared, so "Overflow!" does not match "Ch 2 Overflow!"; the
        // positions come in drawing order.
        std::vector<POINT> out;
        for (const auto& p : dc.Primitives())
            if (p.kind == RecordingDrawContext::Kind::Text && p.text == text) out.push_back(p.logical.at(0));
        return out;
    }
    std::unique_ptr<CEcRun> r;
};

TEST_F(PipelineTest, OverflowBeepsOnceAndShowsAtEveryOverflowingPoint)
{
    loops::PointDesc d;
    d.status = RunLoopText::kPulseStatus;
    for (int i = 0; i < 3; ++i) {
        r->MainX[i] = 0.1f * float(i);
        // Points 0 and 2 overflow, point 1 does not; 0 means the loop goes on.
        EXPECT_EQ(loops::PointPipeline(*r, dc, d, i, {r->MainX[i], 1e-6f, 0, i != 1, false}), 0);
    }
    // The flag set at point 0 outlasts the good point 1, so point 2 shows the text without a
    // second beep.
    EXPECT_EQ(ui->beeps.size(), 1u);
    // Twice at the overflowing points, once more where the rescale cleared the page.
    const std::vector<POINT> at = Where("Overflow!");
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(at[0].x, 100);
    EXPECT_EQ(at[0].y, 400);
    EXPECT_EQ(r->PointCount, 3);
    EXPECT_FLOAT_EQ(r->MainY[2], 1e-6f);
    EXPECT_TRUE(dc.HasText("E = +0.200V  i = +1.000e-006A "));
}

TEST_F(PipelineTest, StatusLineOverflowAndTwoChannelTexts)
{
    loops::PointDesc d;
    d.status = RunLoopText::kDnpvStatus;
    d.overflowAt = loops::OverflowAt::StatusLine8500;
    d.overflowAfterRescale = true;
    r->MainX[0] = 0;
    loops::PointPipeline(*r, dc, d, 0, {0, 1e-6f, 0, true, false});
    ASSERT_EQ(Where("Overflow!").size(), 1u);
    EXPECT_EQ(Where("Overflow!")[0].x, 8500);
    EXPECT_EQ(Where("Overflow!")[0].y, 200);

    // Two channels: channel 2 alone overflowing shows its own text at 5100 and beeps once.
    loops::PointDesc two;
    two.channels = 2;
    two.status = RunLoopText::kPulseStatus2;
    two.overflow1 = RunLoopText::kOverflowCh1;
    two.overflow2 = RunLoopText::kOverflowCh2;
    // Drops what the one-channel part left behind, so the beep counted below belongs to the
    // two-channel points.
    r->Overflow = 0;
    ui->beeps.clear();
    for (int i = 0; i < 2; ++i) loops::PointPipeline(*r, dc, two, i, {0.1f, 1e-6f, 2e-6f, false, true});
    EXPECT_EQ(ui->beeps.size(), 1u);
    // Once more where the right panel's rescale cleared the page.
    ASSERT_EQ(Where("Ch 2 Overflow!").size(), 3u);
    EXPECT_EQ(Where("Ch 2 Overflow!")[0].x, 5100);
    EXPECT_TRUE(Where("Ch 1 Overflow!").empty());
    const int half = loops::UsableLength(*r) / 2;
    // During a run channel 2's point i sits at half + i, here i = 1.
    EXPECT_FLOAT_EQ(r->MainY[half + 1], 2e-6f);
}

TEST_F(PipelineTest, EndCorrections)
{
    struct Case {
        float initE, finalE, last, corrected;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0.5f, 0.502f, 0.5f},
        {0, 0.5f, 0.498f, 0.498f},
        {0.5f, 0, -0.002f, 0},
        {0.5f, 0, 0.002f, 0.002f},
    };
    // clang-format on
    for (const Case& c : cases) {
        // With two points counted, index 1 is the last one, which the correction looks at. Rising
        // to 0.5, 0.502 has passed the end and is pulled back while 0.498 stays; falling to 0,
        // -0.002 is pulled back and 0.002 stays.
        r->PointCount = 2;
        r->MainX[1] = c.last;
        loops::CorrectLastPoint(*r, c.initE, c.finalE);
        EXPECT_FLOAT_EQ(r->MainX[1], c.corrected);
    }
    // Nothing acquired: nothing moves.
    r->PointCount = 0;
    // 9 lies beyond the final 0.5, so a correction made despite the zero count would show.
    r->MainX[0] = 9;
    loops::CorrectLastPoint(*r, 0, 0.5f);
    EXPECT_EQ(r->MainX[0], 9);

    // Two channels of n points end as two runs of n points.
    const int half = loops::UsableLength(*r) / 2;
    r->PointCount = 3;
    for (int i = 0; i < 3; ++i) {
        r->MainX[i] = float(i);
        r->MainY[i] = float(10 + i);
        r->MainY[half + i] = float(20 + i);
    }
    // Y goes from 10, 11, 12 with 20, 21, 22 at the half to 10, 11, 12, 20, 21, 22 in a row, and x
    // repeats as 0, 1, 2, 0, 1, 2.
    loops::TwoChannelEndCopy(*r);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r->MainX[3 + i], float(i));
        EXPECT_EQ(r->MainY[3 + i], float(20 + i));
        EXPECT_EQ(r->MainY[i], float(10 + i));
    }
}

}  // namespace
