// Open circuit potential and bulk electrolysis runs of the emulated cell: the open-circuit
// set-up around the record, every sample logged, the arrays halved when full; the stirred
// cell electrolysed to the end ratio, the preelectrolysis background and its stop.
#include <cmath>
#include <string>

#include "testing/run/DcLoopFixture.h"

namespace {

class RunTimeLoopsTest : public DcLoopFixture {};

int IndexOf(const std::vector<int>& v, int x, size_t from = 0)
{
    for (size_t k = from; k < v.size(); ++k)
        if (v[k] == x) return int(k);
    return -1;
}

}  // namespace

TEST_F(RunTimeLoopsTest, OpenCircuitRecordLogsEverySampleInsideItsSetUp)
{
    emu::CellParams p;
    p.restPotential = 0.2468;
    Attach(p);
    g_bSaveRetrieve = 1;
    auto r = Engine(26);
    r->SampleInterval = r->SampleInterval2 = 0.1f;
    r->RunTime = 5;
    r->HighE = 1;
    r->LowE = -1;
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 50);
    std::vector<uint16_t> w = LastFrame(26);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[15], 50);  // samples
    EXPECT_EQ(w[19], 4);   // line-cycle integration, a 4-byte sum
    // The potential within one converter code.
    for (int k : {0, 25, 49}) {
        EXPECT_NEAR(r->MainY[k], 0.2468, 10.0 / 32768) << k;
        EXPECT_FLOAT_EQ(r->MainX[k], float(k + 1) * 0.1f);
    }
    EXPECT_EQ(RunLogRecordBytes(), 50 * 2 * 4);
    // 48, the relays, the record, the stop pair, 47.
    std::vector<int> c = Commands();
    const int start = IndexOf(c, 48);
    ASSERT_GE(start, 0);
    ASSERT_GE(c.size(), size_t(start) + 8);
    EXPECT_EQ(std::vector<int>(c.begin() + start, c.begin() + start + 7), (std::vector<int>{48, 93, 94, 95, 92, 91, 26}));
    EXPECT_GE(IndexOf(c, 47, size_t(start)), start + 7);
    std::vector<int> stop = ControlBytesAfter(26);
    ASSERT_GE(stop.size(), 2u);
    EXPECT_EQ(stop[0], 27);
    EXPECT_EQ(LastText("t = "), "t = +5.0s  E = +0.2468  ");
    g_bSaveRetrieve = 0;
}

TEST_F(RunTimeLoopsTest, FullArraysAreHalvedAndTheFastRecordEndsOnItsSampleCount)
{
    Attach();
    DiscardDrawContext quiet(800, 600);
    auto r = Engine(26);
    // 262120 samples at 10 us into 131072-point arrays: one halving, and the instrument's
    // count (not the stored points) ends the run.
    r->SampleInterval = r->SampleInterval2 = 1e-5f;
    r->RunTime = 2.6212f;
    r->HighE = 1;
    r->LowE = -1;
    ASSERT_EQ(r->Run(quiet), 1);
    std::vector<uint16_t> w = LastFrame(26);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[19], 1);
    EXPECT_EQ(uint32_t(w[15]) | uint32_t(w[16]) << 16, 262120u);
    EXPECT_EQ(r->PointCount, 65536 + (262120 - 131072) / 2);
    EXPECT_FLOAT_EQ(r->SampleInterval, 2e-5f);
    EXPECT_FLOAT_EQ(r->MainX[0], 2e-5f);
    EXPECT_FLOAT_EQ(r->MainX[r->PointCount - 1], float(r->PointCount) * 2e-5f);
    EXPECT_NEAR(r->MainY[r->PointCount - 1], 0.25, 10.0 / 32768);
    EXPECT_TRUE(ControlBytesAfter(26).empty());  // the instrument stopped by itself
}

TEST_F(RunTimeLoopsTest, StirredCellElectrolysedToTheEndRatio)
{
    emu::CellParams p;
    p.area = 1;
    p.volume = 1;
    p.layer = 1e-3;  // 10 um
    Attach(p);
    g_bSaveRetrieve = 1;
    auto r = Engine(12);
    r->InitE = -0.3f;
    r->Sensitivity = 1e-3f;
    r->SensitivityIndex = 2;
    r->SampleInterval = r->SampleInterval2 = 1;
    r->RunTime = 10000;
    r->EndCurrentRatio = 5;
    ASSERT_EQ(r->Run(dc), 1);
    const int m = r->PointCount;
    // 95 % of the couple turned over: the time constant V / (A D / delta) is 100 s.
    EXPECT_GT(m, 250);
    EXPECT_LT(m, 350);
    const double full = 96485.33212 * 1 * 1e-6;
    EXPECT_NEAR(r->MainY[m - 1] / (0.95 * full), 1.0, 0.02);
    // The stored currents behind the charges; the last below 5 % of the first.
    EXPECT_FLOAT_EQ(r->MainX[m], r->MainX[0]);
    EXPECT_LT(r->MainY[2 * m - 1] / r->MainY[m], 0.05);
    EXPECT_GT(r->MainY[2 * m - 1] / r->MainY[m], 0.045);
    EXPECT_EQ(RunLogRecordBytes(), m * 3 * 4);
    std::vector<int> stop = ControlBytesAfter(27);
    ASSERT_GE(stop.size(), 2u);
    EXPECT_EQ(stop[0], 27);
    EXPECT_EQ(stop[1], 27);
    EXPECT_NE(LastText("t=").find("i%="), std::string::npos) << LastText("t=");
    g_bSaveRetrieve = 0;
}

TEST_F(RunTimeLoopsTest, StopInThePreelectrolysisOnlyEndsThatPhase)
{
    Attach();
    auto r = Engine(12);
    r->InitE = 0.3f;
    r->PreelectrolysisE = 0.3f;
    r->PreelectrolysisTime = 50;
    r->Sensitivity = 1e-4f;
    r->SampleInterval = r->SampleInterval2 = 0.05f;
    r->RunTime = 10;
    int polls = 0;
    SetPumpHook([&] {
        if (r->RunWordD == 0 && r->PointCount >= 20 && ++polls == 1) g_bStopRun = 1;
    });
    ASSERT_EQ(r->Run(dc), 1);
    SetPumpHook({});
    EXPECT_EQ(FrameCount(27), 2);
    std::vector<uint16_t> w = LastFrame(27);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[19], 3);   // ten 1 ms conversions per 10 ms sample
    EXPECT_EQ(w[20], 1);   // the electrolysis phase
    EXPECT_EQ(w[21], 10);
    EXPECT_FLOAT_EQ(r->SampleInterval, 0.05f);  // five samples per stored point
    EXPECT_EQ(r->PointCount, 200);
    EXPECT_EQ(r->Stopped, 0);
    // The background: the mean of the last second of the 20 stopped points (0.1 s each).
    EXPECT_TRUE(std::isfinite(r->BeCharge));
    EXPECT_LT(std::fabs(r->BeCharge), 1e-6);
}

// Bulk electrolysis tells the instrument itself to use its internal dummy cell (word 30 of the
// run frame): the current is E / R all along, so the end ratio is never reached, and the
// charge grows as E t / R until the run time.
TEST_F(RunTimeLoopsTest, ElectrolysisOnTheInternalDummyCellIsOhmsLaw)
{
    Attach();
    auto r = Engine(12);
    r->IntDummyCell = 1;
    r->InitE = -0.3f;
    r->Sensitivity = 1e-5f;
    r->SensitivityIndex = 4;
    r->SampleInterval = r->SampleInterval2 = 0.1f;
    r->RunTime = 5;
    r->EndCurrentRatio = 5;
    ASSERT_EQ(r->Run(dc), 1);
    std::vector<uint16_t> w = LastFrame(27);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[29], 1);
    const int m = r->PointCount;
    ASSERT_GT(m, 40);
    const double amps = 0.3 / emu::AnalogFrontEnd::kInternalDummyOhm;  // cathodic
    for (int k : {m / 2, m - 1}) {
        EXPECT_NEAR(r->MainY[m + k] / amps, 1.0, 0.01) << k;
        EXPECT_NEAR(r->MainY[k] / (amps * r->MainX[k]), 1.0, 0.02) << k << " at " << r->MainX[k];
    }
}

TEST(BulkElectrolysisHelpers, ZeroBelow)
{
    EXPECT_EQ(CEcRun::ZeroBelow(1, 2), 0);
    EXPECT_EQ(CEcRun::ZeroBelow(2, 2), 2);
    EXPECT_EQ(CEcRun::ZeroBelow(5, 2), 2);
}
