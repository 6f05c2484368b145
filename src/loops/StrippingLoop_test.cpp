// Potentiometric stripping against the software instrument and a stirred thin-layer cell, on
// virtual time: the stripping time follows the charge balance of the deposit, the window and
// the direction of the stripping current follow the two potentials, and the end steps run
// also when the pre-run steps were stopped.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "run/RunDispatch.h"
#include "testing/loops/GalvanostaticLoopFixture.h"

namespace {

using namespace closedform;

class PsaLoopTest : public GalvanostaticLoopFixture {
protected:
    // A thin layer of solution over the electrode: diffusion across it takes milliseconds,
    // so deposition exhausts it and stripping finds the deposit evenly spread.
    static constexpr double kLayer = 2e-4, kVolume = 1e-3;
    static emu::CellParams ThinLayer()
    {
        emu::CellParams p = ClosedFormCell();
        p.formalPotential = -0.4;
        p.layer = kLayer;
        p.volume = kVolume;
        return p;
    }
    std::unique_ptr<CEcRun> Psa(float deposition, float final, float current, float interval)
    {
        auto r = Engine(16);
        r->DepositionE = deposition;
        r->FinalE = final;
        r->Current = current;
        r->SampleInterval = interval;
        r->DepositionTime = 5;
        r->QuietTime = 1;
        r->StrippingMode = 1;
        r->DepositionEOn = 1;
        r->SweepSegments = 4;  // as another technique may leave it
        return r;
    }
};

TEST_F(PsaLoopTest, StrippingTimeTimesCurrentIsTheDepositedCharge)
{
    Attach(ThinLayer());
    const double i = 2e-6;
    auto r = Psa(-1.0f, 0.0f, float(i), 0.1f);
    // The deposit lasts about 50 s: a run far beyond it has lost the transition.
    SetPumpHook([&] {
        if (r->PointCount >= 1000) g_bStopRun = 1;
    });
    ASSERT_EQ(r->Run(dc), 1);
    SetPumpHook({});
    EXPECT_EQ(r->Stopped, 0);
    // Deposition 0.6 V below E°' reduces the whole layer: n F C (V + A d).
    const double deposit = kF * 1e-6 * (kVolume + 0.0707 * kLayer);
    ASSERT_GT(r->PointCount, 10);
    const double tau = r->MainX[r->PointCount - 1];
    EXPECT_NEAR(tau * i / deposit, 1.0, 0.03);
    // The plateau of the couple, then the run-away to Final E where the instrument ended it.
    EXPECT_NEAR(r->MainY[r->PointCount / 2], -0.4, 0.05);
    EXPECT_GE(r->MainY[r->PointCount - 1], -0.01f);
    const std::vector<uint16_t> w = LastFrame(28);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[24], 1);                                    // one segment
    EXPECT_EQ(w[25], 1);                                    // anodic
    EXPECT_EQ(w[5], w[6]);                                  // one stripping code
    EXPECT_EQ(int(w[5]), r->PotentialCode(-2.0f));  // 2 uA: -2 in range 6
    EXPECT_EQ(w[7], 6);
    const std::vector<int> c = Commands();
    const auto run = std::find(c.begin(), c.end(), 28);
    ASSERT_NE(run, c.end());
    const auto off = std::find(run, c.end(), 41);
    ASSERT_NE(off, c.end());
    EXPECT_NE(std::find(off, c.end(), 47), c.end());
}

TEST_F(PsaLoopTest, WindowPolarityAndIntervalFollowThePotentials)
{
    struct Case {
        float deposition, final, interval;
        int polarity;
        float low, high, interval2;
        bool positiveCode;
    };
    // clang-format off
    const Case cases[] = {
        {-1.0f, 0.0f,  0.01f,   1, -1.0f, 0.0f, 0.01f,    false},
        {0.0f,  -1.0f, 0.01f,   0, -1.0f, 0.0f, 0.01f,    true},
        {-1.0f, 0.0f,  0.0001f, 1, -1.0f, 0.0f, 0.00039f, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.final);
        TearDown();
        SetUp();
        Attach(ThinLayer());
        auto r = Psa(c.deposition, c.final, 1e-6f, c.interval);
        r->DepositionTime = 0.1f;
        r->QuietTime = 0;
        SetPumpHook([&] {
            if (r->PointCount >= 2) g_bStopRun = 1;
        });
        r->Run(dc);
        SetPumpHook({});
        EXPECT_EQ(int(r->InitPN), c.polarity);
        EXPECT_FLOAT_EQ(r->LowE, c.low);
        EXPECT_FLOAT_EQ(r->HighE, c.high);
        EXPECT_FLOAT_EQ(r->SampleInterval, c.interval2);
        const std::vector<uint16_t> w = LastFrame(28);
        ASSERT_EQ(w.size(), 37u);
        EXPECT_EQ(w[5] > 32768, c.positiveCode);
    }
}

TEST_F(PsaLoopTest, AStopDuringDepositionStillEndsGalvanostatMode)
{
    Attach(ThinLayer());
    auto r = Psa(-1.0f, 0.0f, 1e-6f, 0.1f);
    SetPumpHook([&] { g_bStopRun = 1; });
    r->Run(dc);
    SetPumpHook({});
    EXPECT_EQ(FrameCount(28), 0);
    const std::vector<int> c = Commands();
    const auto off = std::find(c.begin(), c.end(), 41);
    ASSERT_NE(off, c.end());
    EXPECT_NE(std::find(off, c.end(), 47), c.end());
}

}  // namespace
