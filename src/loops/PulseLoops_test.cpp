// Differential and normal pulse voltammetry against the emulated cell: the run frame, the
// reversible closed forms, the two-channel layout, a stop and a refused step.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EngineLayouts.h"
#include "run/RunDispatch.h"
#include "loops/RunLoopList.h"
#include "testing/loops/VoltammetryLoopFixture.h"

namespace {

using namespace closedform;

class PulseLoopTest : public VoltammetryLoopFixture {
protected:
    std::unique_ptr<CEcRun> Pulse(int technique, float initE, float finalE, float incrE)
    {
        auto r = Scan(technique, initE, finalE, incrE);
        r->Amplitude = 0.05f;
        r->Period = 0.5f;
        r->PulseWidth = 0.05f;
        r->SampleWidth = 0.005f;
        return r;
    }
};

TEST_F(PulseLoopTest, DifferentialPulsePeakFollowsTheReversibleClosedForm)
{
    Attach(ClosedFormCell());
    // 30 points about the peak: every pulse is a potential step the cell resolves finely.
    auto r = Pulse(6, 0.1f, -0.05f, 0.005f);
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 30);
    // Falling scan, positive amplitude: the pulse goes 50 mV down and the difference is
    // negative at the wave.
    const float* y = r->MainY;
    const int k = int(std::min_element(y, y + 30) - y);
    ASSERT_GT(k, 0);
    ASSERT_LT(k, 29);
    // The vertex of the parabola through the three points about the peak.
    const double d = (y[k - 1] - y[k + 1]) / (2 * (y[k - 1] - 2 * y[k] + y[k + 1]));
    const double peakE = r->MainX[k] + d * (r->MainX[k + 1] - r->MainX[k]);
    const double peak = y[k] - 0.25 * (y[k - 1] - y[k + 1]) * d;
    const double sigma = std::exp(kF * -0.05 / (2 * kR * kT));
    const double expected = CottrellConstant() * MeanInvSqrt(0.045, 0.05) * (1 - sigma) / (1 + sigma);
    EXPECT_NEAR(-peak / expected, 1.0, 0.03) << peak << " " << expected;
    EXPECT_NEAR(peakE, 0.025, 0.003);
    EXPECT_FLOAT_EQ(r->MainX[29], -0.05f);
    EXPECT_EQ(LastText("E = ").rfind("E = -0.050V  i = ", 0), 0u) << LastText("E = ");
}

TEST_F(PulseLoopTest, NormalPulseLimitingCurrentAndHalfWavePotential)
{
    Attach(ClosedFormCell());
    auto r = Pulse(7, 0.15f, -0.15f, 0.01f);
    // A long rest at Init E between pulses, so each pulse meets a nearly fresh solution.
    r->Period = 2;
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 30);
    const std::vector<uint16_t> w = LastFrame(19);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[2], w[4]);  // both step codes the same
    EXPECT_EQ(w[3], w[5]);
    EXPECT_EQ(w[20], 1);
    const float* y = r->MainY;
    // The plateau at the far end, against Cottrell at the pulse's sampling window (the
    // reversible wave's own factor 1 / (1 + exp(f (E - E°'))) taken out).
    const double f = kF / (kR * kT);
    const double cottrell = CottrellConstant() * MeanInvSqrt(0.045, 0.05);
    const double limit = y[29] * (1 + std::exp(f * r->MainX[29]));
    EXPECT_NEAR(limit / cottrell, 1.0, 0.02) << limit << " " << cottrell;
    // Half-wave: where the current passes half the plateau, between the points that bracket it.
    int k = 0;
    while (k < 29 && y[k + 1] < limit / 2) ++k;
    ASSERT_LT(k, 29);
    const double half = r->MainX[k] + (limit / 2 - y[k]) / (y[k + 1] - y[k]) * (r->MainX[k + 1] - r->MainX[k]);
    EXPECT_NEAR(half, 0.0, 0.003);
}

// The run frame of one parameter set, word by word, and a stop while the first point is read:
// nothing stored, no correction, the stop bytes sent.
TEST_F(PulseLoopTest, GoldenFrameAndStopDuringTheFirstRead)
{
    Attach(ClosedFormCell());
    auto r = Pulse(6, 0, 0.5f, 0.004f);
    r->Period = 0.2f;
    r->SampleWidth = 0.0167f;
    r->SweepSegments = 2;
    r->InitPN = 1;
    SetPumpHook([&] {
        if (FrameCount(19) > 0) g_bStopRun = 1;
    });
    ASSERT_EQ(r->Run(dc), 1);
    SetPumpHook({});
    EXPECT_EQ(r->Stopped, 1);
    EXPECT_EQ(r->PointCount, 0);
    EXPECT_FLOAT_EQ(r->MainX[0], 0.004f);  // written before the read, not counted
    const std::vector<int> stop = ControlBytesAfter(19);
    ASSERT_GE(stop.size(), 2u);
    EXPECT_EQ(stop[0], 27);
    EXPECT_EQ(stop[1], 27);
    const std::vector<uint16_t> w = LastFrame(19);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[0], 32768 + 40);  // start code: 0.004 V at 0.1 mV
    EXPECT_EQ(w[16], 125);        // points
    EXPECT_EQ(w[19], 4);          // 8350 conversions per sample
    EXPECT_EQ(w[20], 0);
    EXPECT_EQ(w[21], 8350);
    EXPECT_EQ(w[22], 0);
    // Step codes in 16.16 units of the output's 0.1 mV: +50 mV first, -46 mV second.
    const auto step = [&](int lo) { return double(int32_t(uint32_t(w[lo]) | uint32_t(w[lo + 1]) << 16)) / 65536 * 1e-4; };
    EXPECT_NEAR(step(4), 0.05, 2e-8);
    EXPECT_NEAR(step(2), -0.046, 2e-8);
    // The phases: 0.15 s at the base, 0.05 s on the pulse.
    EXPECT_NEAR(emu::TimerPeriodSeconds(w[8], w[9], uint32_t(w[10]) | uint32_t(w[11]) << 16), 0.15, 1e-6);
    EXPECT_NEAR(emu::TimerPeriodSeconds(w[12], w[13], uint32_t(w[14]) | uint32_t(w[15]) << 16), 0.05, 1e-6);
    // clang-format off
    const std::vector<uint16_t> golden = {
        32808, w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], w[12], w[13], w[14], w[15],
        125, 1, 1, 4, 0, 8350, 0, w[23], 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // clang-format on
    EXPECT_EQ(w, golden);
}

// Two electrodes of the same couple: both currents alike, and the data end as channel 1's
// points followed by channel 2's, each beside its potential.
TEST_F(PulseLoopTest, TwoChannelRunEndsAsTwoRunsOfPoints)
{
    Attach(ClosedFormCell());
    SetRunLoop(RunDpv, [](CEcRun& e, DrawContext& d) { RunDpvTwoChannel(e, d); });
    auto r = Pulse(6, 0.06f, -0.01f, 0.01f);
    r->Sensitivity2 = r->Sensitivity;
    ASSERT_EQ(r->Run(dc), 1);
    const int n = r->PointCount;
    ASSERT_EQ(n, 7);
    EXPECT_EQ(LastFrame(19).at(19), 24);  // the two-channel mode of 2500 conversions
    for (int i = 0; i < n; ++i) {
        EXPECT_FLOAT_EQ(r->MainX[n + i], r->MainX[i]);
        EXPECT_NEAR(r->MainY[n + i] / r->MainY[i], 1.0, 0.01) << i;
    }
    EXPECT_LT(r->MainY[n - 1], 0);
    EXPECT_EQ(LastText("E = ").rfind("E = -0.010V  i1 = ", 0), 0u) << LastText("E = ");
}

// A step that cannot be taken is refused before any traffic of the run.
TEST_F(PulseLoopTest, ZeroIncrementIsRefused)
{
    Attach(ClosedFormCell());
    auto r = Pulse(6, 0, 0.5f, 0);
    EXPECT_EQ(r->Run(dc), 0);
    EXPECT_EQ(r->LoopRefused, 1);
    EXPECT_EQ(FrameCount(19), 0);
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_EQ(ui->boxes.back().text, "Incr E should be greater than 0. Nothing was measured.");
    EXPECT_EQ(ui->boxes.back().caption, "Error");
}

}  // namespace

namespace {

// The differential normal pulse run: its base and pulse codes, the loop's own stop at the
// count, and the potentials of the points. (The offset beyond the output's reach is the
// planner's, tested with it.)
TEST_F(PulseLoopTest, DifferentialNormalPulseOffsetsItsCodesAndStopsItself)
{
    Attach(ClosedFormCell());
    auto r = Pulse(22, 0.1f, 0.05f, 0.01f);
    r->PulseWidth = 0.05f;
    r->PulseWidth2 = 0.05f;
    r->SampleWidth = 0.01f;
    r->Period = 0.5f;
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 5);
    const std::vector<uint16_t> w = LastFrame(72);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[0], 32768 + 1000);  // 0.1 V at 0.1 mV
    EXPECT_EQ(w[1], w[0]);
    EXPECT_EQ(w[2], 32768 + 500);   // the pulse level Init E - Amplitude
    EXPECT_NEAR(double(int32_t(uint32_t(w[3]) | uint32_t(w[4]) << 16)) / 65536 * 1e-4, -0.01, 2e-8);
    // The loop's stop at the count: 27 and 27 before the run ends.
    const std::vector<int> after = ControlBytesAfter(72);
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[0], 27);
    EXPECT_EQ(after[1], 27);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(r->MainX[i], 0.1f - 0.01f * float(i + 1), 1e-6);
}

}  // namespace
