// The probe scan curve against the software instrument's tip: across the edge of a conducting
// disk, towards a conductor with the substrate current beside it, and the refusals and stops
// that end a scan early.
#include <cmath>

#include "AnalogFrontEnd.h"
#include "ProbeStage.h"
#include "ProbeTip.h"
#include "impedance/ImpRunState.h"
#include "run/EngineErrors.h"
#include "testing/run/RunTestFixture.h"
#include "probe/ProbeEngine.h"
#include "testing/probe/ProbeTipRig.h"
#include "probe/ProbeGlobals.h"
#include "probe/ProbeRunSupport.h"

namespace {

// 4nFDC*a (1 mM, 1e-5 cm^2/s, a = 5 µm) and the approach curves, written out from their
// published forms.
// 4 n F D C* a of the 5 um tip, raised by the back diffusion round its RG 10 sheath.
const double kFar = 4 * 96485.33212 * 1e-5 * 1e-6 * 5e-4 * emu::ProbeTip::SheathFactor(10);
double Insulator(double L) { return emu::ProbeTip::InsulatorCurve(L); }
double Conductor(double L) { return emu::ProbeTip::ConductorCurve(L); }

TEST(ProbeScanPoints, IncrementDoublesBelowSixtyFourThousandPoints)
{
    // clang-format off
    const struct { float travel, incr, incrAfter; int points; } cases[] = {
        {50000, 0.5f, 1,    50000},
        {20000, 0.5f, 0.5f, 40000},
        {-30,   0.5f, 0.5f, 60},
        {0.4f,  0.5f, 0.5f, 0},      // shorter than one increment: refused
        {100,   0,    0,    0},
        {100,   NAN,  NAN,  0},
    };
    // clang-format on
    for (const auto& c : cases) {
        float incr = c.incr;
        EXPECT_EQ(ProbeScanPoints(c.travel, incr), c.points) << c.travel << " at " << c.incr;
        if (c.points > 0) {
            EXPECT_FLOAT_EQ(incr, c.incrAfter);
        }
    }
}

class PscRunTest : public ProbeRunFixture {
protected:
    std::unique_ptr<CEcRun> Engine(int axis, float travel, float incr)
    {
        AttachTip(AttachEmulator(ProbeInstrumentConfig()), false);
        tip->params.sensitivity = tip->params.sensitivity2 = 1e-8;
        tip->params.radiusUm = 5;
        tip->params.substrateZUm = tip->TipZ() + 5;  // d / a = 1
        auto r = NewEngine();
        r->InstrumentModel = 2600;
        r->Port.m_nModel = 2600;
        r->TechniqueId = 25;
        r->ControlMode = 0;
        r->ScanDirection = axis;
        r->ProbeE = -0.3f;  // on the plateau of the wave
        r->Sensitivity = r->Sensitivity2 = 1e-8f;
        r->XDistance = travel;
        r->IncrDist = incr;
        r->IncrTime = 0.01f;
        r->QuietTime = 0;
        r->PotentialResolution = float(fe->OutputResolution());
        return r;
    }
};

TEST_F(PscRunTest, ScanAcrossADiskEdgeShowsBothPlateausAndTheEdge)
{
    auto r = Engine(0, 100, 1);
    // A conducting disk of 30 µm radius in an insulating plane, its edge 30 µm along X.
    tip->params.diskRadiusUm = 30;
    tip->params.diskX = stage->StepperUm(0) + 60;
    tip->params.diskY = stage->StepperUm(1);
    RunPsc(*r, dc);
    EXPECT_TRUE(ui->boxes.empty());
    ASSERT_EQ(r->PointCount, 100);
    EXPECT_FLOAT_EQ(ImpedanceOf(*r).m_si, 1);
    double plane = 0, disk = 0, edge = NAN;
    const double middle = (Insulator(1) + Conductor(1)) / 2 * kFar;
    for (int k = 0; k < 100; ++k) {
        EXPECT_FLOAT_EQ(r->MainX[k], float(k + 1));
        const double i = std::fabs(r->MainY[k]);
        if (r->MainX[k] <= 20) plane += i / 20;
        if (r->MainX[k] > 40 && r->MainX[k] <= 80) disk += i / 40;
        if (std::isnan(edge) && i > middle) edge = r->MainX[k];
    }
    EXPECT_NEAR(plane / kFar / Insulator(1), 1, 0.02);
    EXPECT_NEAR(disk / kFar / Conductor(1), 1, 0.02);
    EXPECT_LE(std::fabs(edge - 30), 1.0);
    // The line ran once, by itself to its end; the stepper position is read back.
    EXPECT_EQ(Frames(76), 1);
    EXPECT_NEAR(g_dStagePosX, stage->StepperUm(0), 0.01);
}

TEST_F(PscRunTest, ApproachAlongZWithTheSubstrateCurrentBehind)
{
    auto r = Engine(2, 8, 0.5f);
    tip->params.conductor = true;
    tip->params.substrateZUm = tip->TipZ() + 10;  // 10 µm gap, closing to 2 µm
    r->SecondCurrentOn = 1;
    RunPsc(*r, dc);
    EXPECT_TRUE(ui->boxes.empty());
    const int n = r->PointCount;
    ASSERT_EQ(n, 16);
    EXPECT_EQ(r->SecondCurveJoined, 1);
    for (int k = 0; k < n; ++k) {
        // Point k was read at the gap before the k-th increment.
        const double L = (10 - 0.5 * k) / 5;
        EXPECT_FLOAT_EQ(r->MainX[n + k], r->MainX[k]);
        EXPECT_NEAR(std::fabs(r->MainY[k]) / (kFar * Conductor(L)), 1, 0.02) << k;
        EXPECT_NEAR(std::fabs(r->MainY[n + k]) / (kFar * (Conductor(L) - Insulator(L))), 1, 0.03) << k;
    }
}

TEST_F(PscRunTest, NegativeTravelCountsBackFromZero)
{
    auto r = Engine(1, -30, 0.5f);
    RunPsc(*r, dc);
    ASSERT_EQ(r->PointCount, 60);
    EXPECT_FLOAT_EQ(ImpedanceOf(*r).m_si, -0.5f);
    EXPECT_FLOAT_EQ(r->MainX[0], -0.5f);
    EXPECT_FLOAT_EQ(r->MainX[59], -30);
    EXPECT_FLOAT_EQ(r->Plot.m_fXMin, -30);
    EXPECT_FLOAT_EQ(r->Plot.m_fXMax, 0);
}

TEST_F(PscRunTest, RefusalsComeBeforeAnyMotion)
{
    // clang-format off
    const struct { float travel, incr, time; int two; const char* text; } cases[] = {
        {0.4f, 0.5f, 0.01f,   0, EngineErrors::Text(36)},  // no point
        {10,   0,    0.01f,   0, EngineErrors::Text(36)},  // no increment
        {10,   1,    0.0003f, 0, EngineErrors::Text(44)},  // no time for the transfer
        {10,   1,    0.0004f, 1, EngineErrors::Text(44)},  // two channels need twice that
        {10,   1,    0.0004f, 0, nullptr},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        auto r = Engine(0, c.travel, c.incr);
        r->IncrTime = c.time;
        r->SecondCurrentOn = c.two;
        ui->boxes.clear();
        RunPsc(*r, dc);
        if (!c.text) {
            EXPECT_TRUE(ui->boxes.empty());
            EXPECT_EQ(r->PointCount, 10);
            continue;
        }
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].text, c.text);
        EXPECT_EQ(Frames(76), 0);
        EXPECT_EQ(r->PointCount, 0);
    }
}

TEST_F(PscRunTest, StopAtLevelKeepsTheTriggeringPoint)
{
    auto r = Engine(2, 8, 0.5f);
    tip->params.conductor = true;
    tip->params.substrateZUm = tip->TipZ() + 10;
    // The current rises towards the conductor: stop at 1.3 x 4nFDC*a.
    r->EndCurrentMode = 1;
    r->EndCurrentLevel = 0;
    r->CurrentMax = float(1.3 * kFar);
    RunPsc(*r, dc);
    const int n = r->PointCount;
    ASSERT_GT(n, 1);
    ASSERT_LT(n, 16);
    EXPECT_GE(std::fabs(r->MainY[n - 1]), r->CurrentMax);
    EXPECT_LT(std::fabs(r->MainY[n - 2]), r->CurrentMax);
    EXPECT_EQ(g_bStopRun, 0);
}


TEST_F(PscRunTest, PiezoShortOfRoomLetsTheStepperTakeTheShortfall)
{
    // 50 µm of travel with the X piezo at 80 of its 100 µm: the stepper moves the stage 30 µm
    // on, the piezo 30 µm back, and the scan ends at the piezo's far end.
    auto r = Engine(0, 50, 1);
    r->InstrumentModel = r->Port.m_nModel = 2620;
    r->PositionerMode = 2;
    g_fPiezoRangeX = 100;
    stage->piezo[0].rangeUm = 100;
    MovePiezoX(*r, 80);
    ASSERT_FLOAT_EQ(g_fPiezoPosX, 80);
    const double stepper0 = stage->StepperUm(0);
    RunPsc(*r, dc);
    EXPECT_TRUE(ui->boxes.empty());
    ASSERT_EQ(r->PointCount, 50);
    EXPECT_NEAR(stage->StepperUm(0) - stepper0, 30, 0.01);
    EXPECT_NEAR(g_fPiezoPosX, 100, 1e-3);
    EXPECT_NEAR(stage->piezo[0].um, 100, 0.1);
}

}  // namespace
