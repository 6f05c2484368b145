// Chronopotentiometry with a current ramp against the software instrument and its emulated
// cell, on virtual time: the transition time of a linear ramp, the loop's own stop, the ramp
// plan the instrument gets, and codes of 0 kept as readings.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "run/RunDispatch.h"
#include "testing/loops/GalvanostaticLoopFixture.h"

namespace {

using namespace closedform;

class CpcrLoopTest : public GalvanostaticLoopFixture {
protected:
    std::unique_ptr<CEcRun> Ramp(float initial, float final, float rate, float interval)
    {
        auto r = Engine(21);
        r->Current = initial;
        r->AnodicCurrent = final;
        r->ScanRate = rate;
        r->SampleInterval = interval;
        r->HighE = 0.5f;
        r->LowE = -0.5f;
        return r;
    }
};

TEST_F(CpcrLoopTest, ALinearRampReachesTheTransitionOfTheClosedForm)
{
    Attach(ClosedFormCell());
    const double beta = 1e-5;
    auto r = Ramp(0, 1e-4f, float(beta), 0.01f);
    ASSERT_EQ(r->Run(dc), 1);
    // 10 s of ramp: the loop counted its 1000 points and stopped the instrument itself.
    EXPECT_EQ(r->Stopped, 0);
    ASSERT_EQ(r->PointCount, 1000);
    EXPECT_EQ(ControlBytesAfter(68), (std::vector<int>{27, 27}));
    // tau^3/2 = 3 n F A C (pi D)^1/2 / (4 beta) for i = beta t.
    const double tau = std::pow(3 * kF * 0.0707 * 1e-6 * std::sqrt(kPi * 1e-5) / (4 * beta), 2.0 / 3.0);
    int k = 0;
    while (k < r->PointCount && r->MainY[k] > -0.3f) ++k;
    ASSERT_LT(k, r->PointCount);
    EXPECT_NEAR(r->MainX[k] / tau, 1.0, 0.02);
    EXPECT_GT(r->MainY[k / 4], 0.0f);
    // Past the transition the reading sits at the converter's end, a code of 0: stored as a
    // reading, not taken for a silent line.
    EXPECT_LT(r->MainY[999], -0.9f);
    EXPECT_EQ(r->LinkLost, 0);
    EXPECT_EQ(LinkFailedBoxes(), 0);
    // The end: cell off, 41, 47; the gain of the 0.5 V window through command 123.
    const std::vector<int> c = Commands();
    const auto run = std::find(c.begin(), c.end(), 68);
    ASSERT_NE(run, c.end());
    const std::vector<int> after(run + 1, c.end());
    const auto off = std::find(after.begin(), after.end(), 1);
    ASSERT_NE(off, after.end());
    ASSERT_GE(after.end() - off, 3);
    EXPECT_EQ(off[1], 41);
    EXPECT_EQ(off[2], 47);
    EXPECT_EQ(FrameBefore(123, 68), (std::vector<uint16_t>{0, 0, 1}));
    EXPECT_EQ(LastText("t = +10.00s  E = ").size(), std::string("t = +10.00s  E = -1.0000 ").size());
}

TEST_F(CpcrLoopTest, TheRampPlanTheInstrumentGets)
{
    Attach(ClosedFormCell());
    struct Case {
        float initial, final, rate, interval;
        int points;
        float interval2;
        int initPN, range;
        int startCode;
        double increment;  // output codes per point
    };
    // clang-format off
    const Case cases[] = {
        {0,     1e-3f,  1e-4f, 0.1f,  100, 0.1f,  1, 3, 32768, -100},   // a positive current as a negative code
        {2e-3f, -2e-3f, 1e-3f, 0.1f,  40,  0.1f,  0, 3, 12768, 1000},   // equal magnitudes, falling
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        auto r = Ramp(c.initial, c.final, c.rate, c.interval);
        ASSERT_EQ(r->Run(dc), 1) << (ui->Texts().empty() ? "" : ui->Texts().back());
        const std::vector<uint16_t> w = LastFrame(68);
        ASSERT_EQ(w.size(), 37u);
        EXPECT_EQ(w[15] | w[16] << 16, c.points);
        EXPECT_FLOAT_EQ(r->SampleInterval, c.interval2);
        EXPECT_EQ(r->InitPN, float(c.initPN));
        EXPECT_EQ(w[7], c.range);
        EXPECT_EQ(w[0], c.startCode);
        EXPECT_NEAR(double(int32_t(uint32_t(w[3]) | uint32_t(w[4]) << 16)) / 65536, c.increment, 1e-3);
        EXPECT_EQ(r->PointCount, c.points);
    }
}

TEST_F(CpcrLoopTest, RampsThatCannotBePlannedAreRefusedBeforeAnyTraffic)
{
    Attach(ClosedFormCell());
    struct Case {
        float initial, final, rate, interval;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {0, 1e-3f, 0,     0.1f, "Scan Rate"},
        {0, 1e-3f, NAN,   0.1f, "Scan Rate"},
        {0, 1e-3f, 1e-3f, 0,    "Intvl"},
        {0, 0.5f,  1e-3f, 0.1f, "current ranges"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = Ramp(c.initial, c.final, c.rate, c.interval);
        r->Run(dc);
        EXPECT_EQ(r->LoopRefused, 1);
        EXPECT_EQ(FrameCount(68), 0);
        ASSERT_FALSE(ui->Texts().empty());
        EXPECT_NE(ui->Texts().back().find(c.text), std::string::npos) << ui->Texts().back();
    }
}

}  // namespace
