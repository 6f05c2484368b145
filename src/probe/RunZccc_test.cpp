// The Z-probe constant current run against the software instrument's tip: the approach to the
// set point, the regulation following a drifting substrate, the skipped approach, the refusals
// and a stop in a regulation that cannot reach its set point.
#include <cmath>

#include "ProbeRegulation.h"
#include "platform/Ui.h"
#include "run/EngineErrors.h"
#include "run/RunFlags.h"
#include "testing/run/RunTestFixture.h"
#include "probe/ProbeEngine.h"
#include "probe/ProbeGlobals.h"
#include "probe/ZController.h"
#include "testing/probe/ProbeTipRig.h"

namespace {

// 4nFDC*a (1 mM, 1e-5 cm^2/s, a = 5 µm).
// 4 n F D C* a of the 5 um tip, raised by the back diffusion round its RG 10 sheath.
const double kFar = 4 * 96485.33212 * 1e-5 * 1e-6 * 5e-4 * emu::ProbeTip::SheathFactor(10);

TEST(ZController, ThreeTermsOnTheRatioHistory)
{
    // D = a (r - r1) + b (r - 1) + c (r - 2 r1 + r2), a = G, b = G / 2, c = G / 100.
    // clang-format off
    const struct { float r2, r1, r, g, limit; bool conductor; float step; } cases[] = {
        {1,   1,   1.2f, 1,   10,   false, 0.2f + 0.1f + 0.002f},
        {1,   1,   1.2f, 1,   10,   true,  -(0.2f + 0.1f + 0.002f)},
        {0.8f, 0.9f, 0.95f, 2, 10,  false, 2 * 0.05f + 1 * -0.05f + 0.02f * -0.05f},
        {1,   1,   3,    1,   0.2f, false, 0.2f},    // held at the limit
        {1,   1,   0,    1,   0.2f, false, -0.2f},
    };
    // clang-format on
    for (const auto& c : cases) {
        ZController z(ZcccGains(c.g), c.conductor);
        z.Push(c.r2);
        z.Push(c.r1);
        z.Push(c.r);
        EXPECT_NEAR(z.Step(c.limit), c.step, 1e-6) << c.r;
    }
}

class ZcccRunTest : public ProbeRunFixture {
protected:
    void SetUp() override
    {
        ProbeRunFixture::SetUp();
        AttachTip(AttachEmulator(ProbeInstrumentConfig()), false);
        reg = emu::ProbeRegulation::Attach(*inst, tip);
        tip->params.sensitivity = 1e-8;
        tip->params.radiusUm = 5;
        CentreZPiezo();
    }
    std::unique_ptr<CEcRun> Engine(double gapUm, double setPointOverFar)
    {
        tip->params.substrateZUm = tip->TipZ() + gapUm;
        auto r = NewEngine();
        r->InstrumentModel = 2600;
        r->Port.m_nModel = 2600;
        r->TechniqueId = 42;
        r->ProbeE = -0.3f;  // on the plateau of the wave
        r->Sensitivity = 1e-8f;
        r->Current = float(setPointOverFar * kFar);
        r->MaxIncr = 2;
        r->SampleInterval = 0.1f;
        r->RunTime = 5;
        r->QuietTime = 0;
        r->ScanDirection = 0;
        return r;
    }

    std::shared_ptr<emu::ProbeRegulation> reg;
};

TEST_F(ZcccRunTest, ApproachesAnInsulatorThenHoldsTheSetPoint)
{
    // From L = 4 towards the insulator until 0.6 x 4nFDC*a (L near 1.2).
    auto r = Engine(20, 0.6);
    r->RunTime = 20;  // the approach's points count in the run's time
    RunZccc(*r, dc);
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_GT(reg->stepperMoves, 0);
    EXPECT_EQ(Frames(89), 2);  // the approach, then the regulation
    const int n = r->PointCount;
    ASSERT_GT(n, 50);
    const int first = reg->stepperMoves - 1;  // the reading that ended the approach is not kept
    // Every regulation point holds the set point within 1 %; the run ends after the point
    // whose time exceeds the run time.
    for (int k = first; k < n; ++k) EXPECT_NEAR(r->MainY[k] / r->Current, 1, 0.01) << k;
    EXPECT_GT(r->MainX[n - 1], r->RunTime);
    EXPECT_LE(r->MainX[n - 2], r->RunTime);
    // The height curve follows at the same times; it ends where the tip went.
    ASSERT_EQ(r->SecondCurveJoined, 1);
    for (int k = 0; k < n; ++k) EXPECT_FLOAT_EQ(r->MainX[n + k], r->MainX[k]);
    const double moved = tip->TipZ() - (tip->params.substrateZUm - 20);
    EXPECT_NEAR(r->MainY[2 * n - 1], moved, 0.05);
    EXPECT_NEAR(emu::ProbeTip::InsulatorCurve(tip->Gap() / 5), 0.6, 0.006);
}

TEST_F(ZcccRunTest, RegulationFollowsADriftingSubstrate)
{
    auto r = Engine(6, 0.6);
    r->RunTime = 40;
    reg->driftUmPerS = 0.25;
    RunZccc(*r, dc);
    EXPECT_TRUE(ui->boxes.empty());
    const int n = r->PointCount;
    ASSERT_GT(n, 300);
    // Least-squares slope of the height over the last half of the run.
    double st = 0, sz = 0, stt = 0, stz = 0;
    int m = 0;
    for (int k = n / 2; k < n; ++k, ++m) {
        const double t = r->MainX[k], h = r->MainY[n + k];
        st += t, sz += h, stt += t * t, stz += t * h;
    }
    const double slope = (m * stz - st * sz) / (m * stt - st * st);
    EXPECT_NEAR(slope / reg->driftUmPerS, 1, 0.02);
}

TEST_F(ZcccRunTest, StartOnTheRightSideSkipsTheApproach)
{
    // clang-format off
    const struct { bool conductor; double gap, setPoint; int approaches; } cases[] = {
        {false, 6,  0.62, 0},   // insulator below 1.05 x set point
        {false, 20, 0.62, 1},
        {true,  6,  1.0,  0},   // conductor above 0.95 x set point
        {true,  20, 1.5,  1},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        tip->params.conductor = c.conductor;
        reg->stepperMoves = 0;
        const int before = Frames(89);
        auto r = Engine(c.gap, c.setPoint);
        r->ScanDirection = c.conductor ? 1 : 0;
        r->RunTime = 1;
        RunZccc(*r, dc);
        EXPECT_TRUE(ui->boxes.empty());
        EXPECT_EQ(Frames(89) - before, 1 + c.approaches);
        EXPECT_EQ(reg->stepperMoves > 0, c.approaches == 1);
    }
}

TEST_F(ZcccRunTest, RefusedBeforeAnyTraffic)
{
    for (float setPoint : {0.0f, -0.0f, NAN, INFINITY}) {
        auto r = Engine(6, 0.6);
        r->Current = setPoint;
        ui->boxes.clear();
        inst->Log().Clear();
        RunZccc(*r, dc);
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_STREQ(ui->boxes[0].text.c_str(), EngineErrors::Text(EngineErrors::kSetPointNotPositive));
        EXPECT_EQ(Frames(7) + Frames(89), 0);
        EXPECT_EQ(r->PointCount, 0);
    }
}

TEST_F(ZcccRunTest, WrongSurfaceEndsWithItsErrorAndKeepsThePoints)
{
    // A conductor where an insulator is assumed: the current climbs past 1.25 x both the bulk
    // current and the set point as the approach closes in.
    tip->params.conductor = true;
    auto r = Engine(20, 0.6);
    RunZccc(*r, dc);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, EngineErrors::Text(45));
    EXPECT_GT(r->PointCount, 0);
    EXPECT_EQ(r->SecondCurveJoined, 1);
}

TEST_F(ZcccRunTest, StopEndsARegulationThatCannotReachItsSetPoint)
{
    // A set point below the conductor's bulk current cannot be reached: the regulation
    // withdraws in small steps for as long as the piezo has travel, and Stop ends it within
    // one step.
    tip->params.conductor = true;
    auto r = Engine(30, 0.2);
    r->ScanDirection = 1;
    r->MaxIncr = 0.01f;
    r->RunTime = 1000;
    int stoppedAt = -1;
    SetPumpHook([&] {
        if (r->PointCount == 40 && stoppedAt < 0) {
            g_bStopRun = 1;
            stoppedAt = r->PointCount;
        }
    });
    RunZccc(*r, dc);
    SetPumpHook({});
    EXPECT_TRUE(ui->boxes.empty());
    ASSERT_GE(stoppedAt, 0);
    EXPECT_LE(r->PointCount - stoppedAt, 1);
    EXPECT_GT(r->PointCount, 0);
    EXPECT_EQ(g_bStopRun, 0);
}

}  // namespace
