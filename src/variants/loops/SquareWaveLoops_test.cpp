// Square-wave voltammetry against the emulated cell: the forward, reverse and net currents
// against the superposed Cottrell terms of the applied half periods, the net peak, the
// packed curves of one and two channels, and the run frame.
#include <cmath>
#include <vector>

#include "run/RunDispatch.h"
#include "variants/loops/testing/VariantLoopFixture.h"

namespace {

using namespace closedform;

class SquareWaveLoopTest : public VariantLoopFixture {
protected:
    std::unique_ptr<CEcRun> SquareWave(float initE, float finalE, float incrE, float amplitude, float frequency)
    {
        auto r = Scan(8, initE, finalE, incrE);
        r->Amplitude = amplitude;
        r->Frequency = frequency;
        return r;
    }
};

TEST_F(SquareWaveLoopTest, CurrentsFollowTheSuperposedCottrellTermsAndTheNetPeakSitsAtTheFormalPotential)
{
    Attach(ClosedFormCell());
    const float initE = 0.2f, incr = 0.004f, amp = 0.025f;
    auto r = SquareWave(initE, -0.2f, incr, amp, 25);
    ASSERT_EQ(r->Run(dc), 1);
    const int n = r->PointCount;
    ASSERT_EQ(n, 100);
    // Falling scan: the forward half period sits Amplitude below its step, the reverse one
    // Amplitude above the next step.
    std::vector<float> levels;
    for (int i = 0; i < n; ++i) {
        levels.push_back(initE - float(i + 1) * incr - amp);
        levels.push_back(initE - float(i + 2) * incr + amp);
    }
    const double half = 0.02, window = 0.01;  // 5000 conversions of 2 us at the half period's end
    const std::vector<double> cf = Superposition(levels.data(), 2 * n, half, window);
    double peak = 0;
    for (double v : cf) peak = std::max(peak, std::fabs(v));
    for (int i = 0; i < n; ++i) {
        const double f = cf[size_t(2 * i)], b = cf[size_t(2 * i + 1)];
        EXPECT_NEAR(r->MainY[n + i], f, 0.02 * std::max(std::fabs(f), 0.1 * peak)) << i;
        EXPECT_NEAR(r->MainY[2 * n + i], b, 0.02 * std::max(std::fabs(b), 0.1 * peak)) << i;
        EXPECT_FLOAT_EQ(r->MainY[i], r->MainY[n + i] - r->MainY[2 * n + i]);
        EXPECT_FLOAT_EQ(r->MainX[n + i], r->MainX[i]);
        EXPECT_FLOAT_EQ(r->MainX[2 * n + i], r->MainX[i]);
    }
    // The net peak, interpolated through its neighbours, where the forward level and the next
    // reverse level straddle E°' evenly: half a step before it in the scan's direction.
    int k = 1;
    for (int i = 1; i < n - 1; ++i)
        if (r->MainY[i] > r->MainY[k]) k = i;
    const double y0 = r->MainY[k - 1], y1 = r->MainY[k], y2 = r->MainY[k + 1];
    const double xPeak = r->MainX[k] + (-double(incr)) * 0.5 * (y0 - y2) / (y0 - 2 * y1 + y2);
    EXPECT_NEAR(xPeak, 0.0, 0.003);
    EXPECT_NEAR(xPeak, 0.5 * incr, 0.001);
    const std::vector<uint16_t> w = LastFrame(22);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[15], 100);   // points
    EXPECT_EQ(w[19], 4);     // the ratio rule on a quarter period: 5000 conversions
    EXPECT_EQ(w[21], 5000);
}

TEST_F(SquareWaveLoopTest, TheSixCurvesOfTwoChannels)
{
    Attach(ClosedFormCell());
    SetRunLoop(RunLoop::Swv, [](CEcRun& e, DrawContext& d) { e.RunSwvTwoChannel(d); });
    auto r = SquareWave(-0.1f, 0.1f, 0.005f, 0.025f, 500);
    r->Sensitivity2 = r->Sensitivity;
    ASSERT_EQ(r->Run(dc), 1);
    const int n = r->PointCount;
    ASSERT_EQ(n, 40);
    const std::vector<uint16_t> w = LastFrame(22);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[15], 40);
    EXPECT_EQ(w[19], 21);  // 500 Hz on the standard link: the instrument averages
    EXPECT_NEAR(r->MainX[n - 1], 0.1f, 1e-5);
    for (int i = 0; i < n; ++i) {
        for (int c = 1; c < 6; ++c) ASSERT_FLOAT_EQ(r->MainX[c * n + i], r->MainX[i]);
        const float f1 = r->MainY[n + i], r1 = r->MainY[2 * n + i];
        const float f2 = r->MainY[4 * n + i], r2 = r->MainY[5 * n + i];
        EXPECT_FLOAT_EQ(r->MainY[i], f1 - r1);
        // The second electrode holds no scan of its own: its value is its samples' mean.
        EXPECT_FLOAT_EQ(r->MainY[3 * n + i], (f2 + r2) / 2);
        // Same couple, same potentials: channel 2 reads what channel 1 reads.
        EXPECT_NEAR(f2, f1, 0.02 * std::fabs(f1) + 2e-8) << i;
        EXPECT_NEAR(r2, r1, 0.02 * std::fabs(r1) + 2e-8) << i;
    }
}

TEST_F(SquareWaveLoopTest, StopInAPointsFirstReadKeepsTheThreeCurvesOfThePointsBefore)
{
    Attach(ClosedFormCell());
    auto r = SquareWave(0.1f, -0.1f, 0.005f, 0.025f, 500);  // mode 1: Stop comes through the readers
    SetPumpHook([&] {
        if (r->PointCount >= 5) g_bStopRun = 1;
    });
    r->Run(dc);
    SetPumpHook({});
    EXPECT_EQ(r->Stopped, 1);
    const int n = r->PointCount;
    ASSERT_EQ(n, 5);
    for (int i = 0; i < n; ++i) {
        EXPECT_FLOAT_EQ(r->MainY[i], r->MainY[n + i] - r->MainY[2 * n + i]);
        EXPECT_FLOAT_EQ(r->MainX[2 * n + i], r->MainX[i]);
        EXPECT_NE(r->MainY[n + i], 0.0f);
    }
}

}  // namespace
