// The sampling scheme's preview through the run routine: no instrument traffic, the divisor
// of whole periods, the 64 blocks folded and the figures reported.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "run/RunPlans.h"
#include "loops/VoltammetryPlans.h"
#include "testing/loops/VoltammetryLoopFixture.h"

namespace {

using SamplingLoopTest = VoltammetryLoopFixture;

TEST_F(SamplingLoopTest, PreviewSendsNothingAndFoldsWholePeriods)
{
    Attach();
    auto r = Engine(38);
    r->SimulationOn = 1;
    r->Frequency = 1000;
    r->Amplitude = 0.1f;
    r->Phase = 30;
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(ControlBytes().empty());
    const double f = ComputeSine(1000, 0.1f).produced;
    EXPECT_EQ(r->SmplDivisor, plans::SmplPreviewDivisor(float(f)));
    EXPECT_FLOAT_EQ(r->SampleInterval, float(r->SmplDivisor) / 5e7f);
    EXPECT_EQ(r->PointCount, 2048);
    // Folded: each of the first 2048 values is the mean of the 64 samples 2048 apart.
    for (int j : {0, 517, 2047}) {
        double sum = 0;
        for (int b = 0; b < 64; ++b) {
            const double x = double(b * 2048 + j) * r->SampleInterval;
            sum += std::sin(2 * 3.14159265358979 * f * x + 30.0 / 360 * 2 * 3.14159265358979);
        }
        EXPECT_NEAR(r->MainY[j], sum / 64, 2e-4) << j;
    }
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, "Inform");
    // 999.87 Hz produced; 171 ticks of 50 MHz hold 7 periods in 2048 samples to 0.05 %.
    EXPECT_NEAR(f, 999.87, 0.005);
    EXPECT_EQ(r->SmplDivisor, 171);
    EXPECT_EQ(ui->boxes[0].text, "m_iNN=2048  freq=999.87  phase=30.00  point=2048  m_si=3.42000e-006 iCnt=131072  ");
}

}  // namespace

namespace {

using SamplingRunTest = VoltammetryLoopFixture;

// Rising zero crossings of a series, interpolated (in samples).
std::vector<double> RisingCrossings(const float* y, int n)
{
    double mean = 0;
    for (int i = 0; i < n; ++i) mean += y[i] / n;
    std::vector<double> out;
    for (int i = 1; i < n; ++i) {
        const double a = y[i - 1] - mean, b = y[i] - mean;
        if (a < 0 && b >= 0) out.push_back(i - 1 + a / (a - b));
    }
    return out;
}

TEST_F(SamplingRunTest, RecordsTheSynthesisersSineInItsCommandOrder)
{
    Attach();
    auto r = Engine(38);
    r->Frequency = 50000;
    r->Amplitude = 0.5f;
    r->SampleInterval = 1e-6f;
    r->SmplPoints = 1000;
    r->IntDummyCell = 1;
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 1000);
    const std::vector<uint16_t> w = LastFrame(99);
    ASSERT_EQ(w.size(), 21u);
    EXPECT_EQ(w[7], 1000);    // 266
    EXPECT_EQ(w[8], 65516);   // 236 below 100 kHz
    EXPECT_EQ(w[9], 156);     // 224: 100 ticks of 10 ns
    EXPECT_EQ(w[11], 2);      // 269
    EXPECT_EQ(w[13], 256);    // 271
    // 6, 0, 8, 47, no cell on with the dummy cell, 99, then 47.
    const std::vector<int> c = Commands();
    const auto run = std::find(c.begin(), c.end(), 99);
    ASSERT_NE(run, c.end());
    ASSERT_GE(run - c.begin(), 4);
    EXPECT_EQ(std::vector<int>(run - 4, run + 2), (std::vector<int>{6, 0, 8, 47, 99, 47}));
    // The frequency the synthesiser produces, from the recorded crossings over 50 periods.
    const std::vector<double> z = RisingCrossings(r->MainY, r->PointCount);
    ASSERT_GE(z.size(), 40u);
    const double hz = double(z.size() - 1) / ((z.back() - z.front()) * 1e-6);
    const double produced = ComputeSine(50000, 0.5f).produced;
    EXPECT_NEAR(hz / produced, 1, 1e-4);
    EXPECT_FLOAT_EQ(r->MainX[999], 999e-6f);
}

TEST_F(SamplingRunTest, ACountBeyondTheWordRunsItsLargestValueAndAStopStillEndsWithCommand47)
{
    Attach();
    auto r = Engine(38);
    r->Frequency = 5000;
    r->Amplitude = 0.5f;
    r->SampleInterval = 1e-6f;
    r->SmplPoints = 65536;
    r->IntDummyCell = 1;
    SetPumpHook([&] {
        if (r->PointCount >= 20) g_bStopRun = 1;
    });
    r->Run(dc);
    SetPumpHook({});
    const std::vector<uint16_t> w = LastFrame(99);
    ASSERT_EQ(w.size(), 21u);
    EXPECT_EQ(w[7], 65535);
    EXPECT_EQ(w[8], 65526);
    EXPECT_LT(r->PointCount, 65535);
    const std::vector<int> c = Commands();
    const auto run = std::find(c.begin(), c.end(), 99);
    ASSERT_NE(run, c.end());
    ASSERT_NE(run + 1, c.end());
    EXPECT_EQ(*(run + 1), 47);
}

}  // namespace
