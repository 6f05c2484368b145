// Two-channel sweeps of the emulated cell: the auxiliary voltage behind the currents, a
// second working electrode, the dual-electrode loop, and a stop that still moves channel 2.
#include <cmath>

#include "testing/run/DcLoopFixture.h"
#include "run/DcRunLoops.h"

namespace {

class RunCvTwoChannelTest : public DcLoopFixture {
protected:
    std::unique_ptr<CEcRun> Sweep(float rate = 0.1f)
    {
        auto r = Engine(0);
        r->InitE = 0.3f;
        r->HighE = 0.3f;
        r->LowE = -0.3f;
        r->ScanRate = rate;
        r->SweepSegments = r->SweepSegments2 = 2;
        r->SampleInterval = r->SampleInterval2 = 0.001f;
        r->Sensitivity2 = r->Sensitivity;
        return r;
    }
    // The cathodic peak above the first 100 points' baseline.
    static double CathodicPeak(const CEcRun& r, int offset)
    {
        double base = 0, peak = 0;
        for (int k = 0; k < 100; ++k) base += r.MainY[offset + k];
        base /= 100;
        for (int k = 0; k < 600; ++k) peak = std::max(peak, r.MainY[offset + k] - base);
        return peak;
    }
};

const double kPeak = 0.4463 * 96485.33212 * 0.0707 * 1e-6 * std::sqrt(96485.33212 * 0.1 * 1e-5 / (8.314462618 * 298.15));

}  // namespace

TEST_F(RunCvTwoChannelTest, AuxiliaryVoltageStoredBehindTheCurrents)
{
    Attach();
    g_bSaveRetrieve = 1;
    auto r = Sweep();
    r->AuxInputOn = 1;
    ASSERT_EQ(r->Run(dc), 1);
    const int m = r->PointCount;
    ASSERT_EQ(m, 1200);
    std::vector<uint16_t> w = LastFrame(13);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[19], 44);  // 4-byte pairs
    EXPECT_EQ(w[34], 2);   // the auxiliary voltage
    EXPECT_EQ(w[33], 0);   // never an iR reading
    for (int k : {0, 300, 599, 900, 1199}) {
        EXPECT_FLOAT_EQ(r->MainX[m + k], r->MainX[k]);
        EXPECT_NEAR(r->MainY[m + k], r->MainX[k], 0.0011) << k;  // the cell potential
        ASSERT_NEAR(cell->Samples()[size_t(k)].applied, r->MainX[k], 0.0001 + 1e-6) << k;
    }
    EXPECT_NEAR(CathodicPeak(*r, 0) / kPeak, 1.0, 0.03);
    EXPECT_EQ(RunLogRecordBytes(), 1200 * 3 * 4);
    EXPECT_EQ(LastText("Seg = ").rfind("Seg = 2  E = ", 0), 0u) << LastText("Seg = ");
    EXPECT_NE(LastText("Seg = ").find("V = "), std::string::npos);
    g_bSaveRetrieve = 0;
}

TEST_F(RunCvTwoChannelTest, StopInModeFortyTwoStillMovesTheSecondChannel)
{
    Attach();
    auto r = Sweep(1.0f);
    r->AuxInputOn = 1;
    SetPumpHook([&] {
        if (r->PointCount >= 400) g_bStopRun = 1;
    });
    ASSERT_EQ(r->Run(dc), 1);
    SetPumpHook({});
    EXPECT_EQ(LastFrame(13)[19], 42);
    const int m = r->PointCount;
    ASSERT_GE(m, 400);
    ASSERT_LT(m, 420);
    EXPECT_EQ(r->Stopped, 1);
    for (int k : {0, 200, m - 1}) EXPECT_NEAR(r->MainY[m + k], r->MainX[k], 0.0011) << k;
}

TEST_F(RunCvTwoChannelTest, SecondWorkingElectrodeAndTheDualElectrodeLoop)
{
    // Run clears the second-electrode options in this build: the loops are called directly.
    struct Case {
        bool dual;
        int mode;
    } cases[] = {{false, 44}, {true, 64}};
    for (const Case& c : cases) {
        Attach();
        SetRunLoop(RunCv, [&](CEcRun& r, DrawContext& d) {
            r.SecondElectrodeOn = 1;
            r.ActiveSensitivity2 = r.ActiveSensitivity;
            if (c.dual) {
                r.ChannelSwap = 1;
                r.InitE2 = r.InitE;
                RunCvDualElectrode(r, d);
            } else {
                RunCvTwoChannel(r, d);
            }
        });
        auto r = Sweep();
        ASSERT_EQ(r->Run(dc), 1);
        const int m = r->PointCount;
        ASSERT_EQ(m, 1200) << c.dual;
        std::vector<uint16_t> w = LastFrame(13);
        ASSERT_EQ(w.size(), 37u);
        EXPECT_EQ(w[19], c.mode);
        EXPECT_EQ(w[34], 1);  // a second current
        if (c.dual) {
            EXPECT_EQ(w[15], 1201);  // one more for the instrument
            EXPECT_EQ(w[29], 1);     // one reading per sample
        }
        for (int k : {0, 300, 1199}) EXPECT_FLOAT_EQ(r->MainX[m + k], r->MainX[k]);
        for (int k : {0, 300, 1199}) ASSERT_NEAR(cell->Samples()[size_t(k)].applied, r->MainX[k], 0.0001 + 1e-6) << k;
        // The twin electrode carries the same current on the second channel.
        EXPECT_NEAR(CathodicPeak(*r, 0) / kPeak, 1.0, 0.04) << c.dual;
        EXPECT_NEAR(CathodicPeak(*r, m) / kPeak, 1.0, 0.04) << c.dual;
        ClearRunLoops();
    }
}
