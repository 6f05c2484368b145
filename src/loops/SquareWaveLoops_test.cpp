// Square-wave voltammetry against the emulated cell: the forward, reverse and net currents
// against the superposed Cottrell terms of the applied half periods, the net peak at E°', the
// packed curves of one and two channels, and the run frame.
#include <cmath>
#include <vector>

#include "run/RunDispatch.h"
#include "loops/RunLoopList.h"
#include "testing/loops/VoltammetryLoopFixture.h"

namespace {

using namespace closedform;

class SquareWaveLoopTest : public VoltammetryLoopFixture {
protected:
    std::unique_ptr<CEcRun> SquareWave(float initE, float finalE, float incrE, float amplitude, float frequency)
    {
        auto r = Scan(8, initE, finalE, incrE);
        r->Amplitude = amplitude;
        r->Frequency = frequency;
        return r;
    }
};

// The net peak of y over x, interpolated by a parabola through its neighbours.
void NetPeak(const std::vector<double>& x, const std::vector<double>& y, double* e, double* height)
{
    size_t k = 1;
    for (size_t i = 1; i + 1 < y.size(); ++i)
        if (std::fabs(y[i]) > std::fabs(y[k])) k = i;
    const double y0 = y[k - 1], y1 = y[k], y2 = y[k + 1], d = 0.5 * (y0 - y2) / (y0 - 2 * y1 + y2);
    *e = x[k] + d * (x[k + 1] - x[k]);
    *height = std::fabs(y1 - 0.25 * (y0 - y2) * d);
}

TEST_F(SquareWaveLoopTest, EachPointPairsOneStepsSamplesAndTheNetPeakSitsAtTheFormalPotential)
{
    // Two steps and amplitudes, from where O alone is stable. The reference is the reversible couple's
    // exact response to the half periods applied (superposed Cottrell terms): on every step the
    // reverse half period (Amplitude back from the step) and then the forward one (Amplitude
    // past it). Each point's forward and reverse currents follow it, and the net current
    // peaks where the two levels straddle E°' evenly, at E°' on the step's own potential.
    struct Case {
        float initE, finalE, incr, amp, hz;
    };
    const Case cases[] = {{0.2f, -0.2f, 0.004f, 0.025f, 25}, {0.25f, -0.1f, 0.002f, 0.05f, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.incr);
        Attach(ClosedFormCell());
        auto r = SquareWave(c.initE, c.finalE, c.incr, c.amp, c.hz);
        ASSERT_EQ(r->Run(dc), 1);
        const int n = r->PointCount;
        ASSERT_EQ(n, int(std::lround((std::fabs(c.finalE - c.initE)) / c.incr)));
        const bool falling = c.finalE < c.initE;
        const float s = falling ? -c.incr : c.incr, a = falling ? -c.amp : c.amp;
        std::vector<float> levels;
        std::vector<double> x, net, cfNet;
        for (int i = 0; i < n; ++i) {
            levels.push_back(c.initE + float(i + 1) * s - a);
            levels.push_back(c.initE + float(i + 1) * s + a);
        }
        // The ratio rule on a quarter period: the sample is the half period's second half.
        const double half = 0.5 / c.hz;
        const std::vector<double> cf = Superposition(levels.data(), 2 * n, half, half / 2);
        double peak = 0;
        for (double v : cf) peak = std::max(peak, std::fabs(v));
        for (int i = 0; i < n; ++i) {
            const double b = cf[size_t(2 * i)], f = cf[size_t(2 * i + 1)];
            EXPECT_NEAR(r->MainX[i], c.initE + float(i + 1) * s, 1e-6);
            EXPECT_NEAR(r->MainY[n + i], f, 0.02 * std::max(std::fabs(f), 0.1 * peak)) << i;
            EXPECT_NEAR(r->MainY[2 * n + i], b, 0.02 * std::max(std::fabs(b), 0.1 * peak)) << i;
            EXPECT_FLOAT_EQ(r->MainY[i], r->MainY[n + i] - r->MainY[2 * n + i]);
            EXPECT_FLOAT_EQ(r->MainX[n + i], r->MainX[i]);
            EXPECT_FLOAT_EQ(r->MainX[2 * n + i], r->MainX[i]);
            x.push_back(r->MainX[i]);
            net.push_back(r->MainY[i]);
            cfNet.push_back(f - b);
        }
        double e = 0, height = 0, cfE = 0, cfHeight = 0;
        NetPeak(x, net, &e, &height);
        NetPeak(x, cfNet, &cfE, &cfHeight);
        EXPECT_NEAR(e, 0.0, 0.0005);
        EXPECT_NEAR(cfE, 0.0, 0.0005);
        EXPECT_NEAR(height, cfHeight, 0.01 * cfHeight);
        // Cathodic positive: the forward samples of a falling scan reduce more than the reverse.
        EXPECT_GT(height, 0);
        EXPECT_GT(r->MainY[n / 2], 0);
        const std::vector<uint16_t> w = LastFrame(22);
        ASSERT_EQ(w.size(), 37u);
        EXPECT_EQ(w[15], n);     // points
        EXPECT_EQ(w[19], 4);     // the ratio rule on a quarter period of 2 us conversions
        EXPECT_EQ(w[21], std::lround(1 / (4 * c.hz * 2e-6)));
    }
}

TEST_F(SquareWaveLoopTest, TheSixCurvesOfTwoChannels)
{
    Attach(ClosedFormCell());
    SetRunLoop(RunSwv, [](CEcRun& e, DrawContext& d) { RunSwvTwoChannel(e, d); });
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
