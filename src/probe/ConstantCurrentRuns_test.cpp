// The constant-current image and scan curve against the software instrument's tip: over a
// tilted insulating plane with a 2 µm step the recorded heights must be the surface's own
// topography, every regulated point must end at the set point, and the runs must refuse
// what they cannot do before any traffic and end cleanly where the surface defeats them.
#include <cmath>

#include "ProbeRegulation.h"
#include "platform/Clock.h"
#include "run/EngineErrors.h"
#include "run/RunFlags.h"
#include "testing/run/RunTestFixture.h"
#include "probe/ProbeEngine.h"
#include "probe/ProbeGlobals.h"
#include "probe/ProbeImageCells.h"
#include "probe/ProbeRegulationParts.h"
#include "probe/ZController.h"
#include "testing/probe/ProbeTipRig.h"
#include "catalogue/TechniqueId.h"

namespace {

// 4nFDC*a (1 mM, 1e-5 cm^2/s, a = 5 µm).
// 4 n F D C* a of the 5 um tip, raised by the back diffusion round its RG 10 sheath.
const double kFar = 4 * 96485.33212 * 1e-5 * 1e-6 * 5e-4 * emu::ProbeTip::SheathFactor(10);
// The set point: 0.35 x 4nFDC*a holds the tip about 0.6 radii above an insulator, where the
// current changes steeply with the gap.
constexpr double kSetRatio = 0.35;
constexpr double kTiltX = 0.02, kTiltY = -0.01, kStep = 2;

TEST(ConstantCurrentGains, ChangeTwiceDeviationSecondDifferenceAFiftieth)
{
    // E = 2K (r - r1) + K (r - 1) + K / 50 (r - 2 r1 + r2), turned for a conductor, within K.
    // clang-format off
    const struct { float r2, r1, r, k; bool conductor; float step; } cases[] = {
        {1,    1,    1.1f, 1,    false, 0.2f + 0.1f + 0.002f},
        {1,    1,    1.1f, 1,    true,  -(0.2f + 0.1f + 0.002f)},
        {0.8f, 0.9f, 0.95f, 0.5f, false, 0.05f - 0.025f - 0.0005f},
        {0,    0,    3,    0.5f, false, 0.5f},   // the first approach step: held at K
        {1,    1,    0.2f, 0.5f, false, -0.5f},
    };
    // clang-format on
    for (const auto& c : cases) {
        ZController z(ConstantCurrentGains(c.k), c.conductor);
        z.Push(c.r2);
        z.Push(c.r1);
        z.Push(c.r);
        EXPECT_NEAR(z.Step(c.k), c.step, 1e-6) << c.r;
    }
    EXPECT_TRUE(ReadingsAgree(1.00009f, 1.0f));
    EXPECT_FALSE(ReadingsAgree(1.00011f, 1.0f));
    EXPECT_TRUE(ReadingsAgree(0.0f, 0.0f));  // no current at all still settles
    EXPECT_FALSE(ReadingsAgree(1e-9f, 0.0f));
}

class ConstantCurrentRun : public ProbeRunFixture {
protected:
    void SetUp() override
    {
        ProbeRunFixture::SetUp();
        Scene();
    }
    // A fresh instrument, stage and tip; the host's positioner state to match.
    void Scene()
    {
        ResetProbeGlobalsForTests();
        ui->boxes.clear();
        AttachTip(AttachEmulator(ProbeInstrumentConfig()), false);
        reg = emu::ProbeRegulation::Attach(*inst, tip);
        tip->params.sensitivity = 1e-8;
        tip->params.radiusUm = 5;
        // 100 µm lateral piezos at 20 µm, an 80 µm Z piezo at its middle.
        g_fPiezoRangeX = g_fPiezoRangeY = 100;
        g_fPiezoPosX = g_fPiezoPosY = 20;
        g_fPiezoRangeZ = 80;
        g_fPiezoPosZ = 40;
        for (int a = 0; a < 3; ++a) stage->piezo[a].rangeUm = a < 2 ? 100 : 80;
        stage->piezo[0].um = stage->piezo[1].um = 20;
        stage->piezo[2].um = 40;
        g_iStepperReady = 1;
        x0 = stage->StepperUm(0) + 20;
        y0 = stage->StepperUm(1) + 20;
        // A tilted insulating plane 10 µm from the tip where the scan starts; beyond x0 +
        // 26.25 µm it lies 2 µm further away.
        tip->params.tiltX = kTiltX;
        tip->params.tiltY = kTiltY;
        tip->params.stepUm = kStep;
        tip->params.stepAtX = x0 + 26.25;
        tip->params.substrateZUm += tip->TipZ() + 10 - tip->SurfaceZ();
    }
    std::unique_ptr<CEcRun> Engine(int technique)
    {
        auto r = NewEngine();
        r->InstrumentModel = r->Port.m_nModel = 2610;
        r->TechniqueId = technique;
        r->ControlMode = 2;
        r->ProbeE = -0.3f;  // on the plateau of the wave
        r->Sensitivity = 1e-8f;
        r->Current = float(kSetRatio * kFar);
        r->TotalPoints = 1;  // tolerance, %
        r->MaxIncr = 0.5f;
        r->IncrDist = 5;
        r->IncrTime = 0.02f;
        r->LineFrequency = 50;
        ProbeOf(*r).m_fHeightStep = 1;
        return r;
    }
    // The surface's height at the stage position (x, y), from the scene.
    static double Topography(double x, double y, double stepAt)
    {
        return kTiltX * x + kTiltY * y + (x >= stepAt ? kStep : 0.0);
    }

    std::shared_ptr<emu::ProbeRegulation> reg;
    double x0 = 0, y0 = 0;
};

TEST_F(ConstantCurrentRun, HeightImageIsTheSurfaceTopography)
{
    // The piezo and the stepper raster alike: each cell's height, relative to the first cell,
    // is the surface's height difference there, and each regulation ended at the set point.
    for (int stepper : {0, 1}) {
        SCOPED_TRACE(stepper);
        Scene();
        auto r = Engine(23);
        r->PositionerMode = stepper;
        r->XDistance = 50;
        r->YDistance = 30;
        RunSecmConstantCurrent(*r, dc);
        EXPECT_TRUE(ui->boxes.empty());
        EXPECT_EQ(ProbeOf(*r).m_iRowsDone, 6);
        ASSERT_EQ(r->ProbeWordPair[0], stepper ? 0 : 1);
        // Every point is measured one increment after the last: cell ix stands at x0 + (ix + 1) d.
        const double ref = Topography(x0 + 5, y0, tip->params.stepAtX);
        double worst = 0;
        for (int iy = 0; iy < 6; ++iy)
            for (int ix = 0; ix < 10; ++ix) {
                const double want = Topography(x0 + (ix + 1) * 5.0, y0 + iy * 5.0, tip->params.stepAtX) - ref;
                worst = std::max(worst, std::fabs(ProbeCell(r->ProbeImage, ix, iy) - want));
            }
        EXPECT_LT(worst, 0.1);
        EXPECT_EQ(ProbeCell(r->ProbeImage, 10, 0), 0.0f);
        ASSERT_EQ(reg->endReadings.size(), 61u);
        // The approach's end and then one regulation per cell; a line's first cell to 0.1 %.
        for (size_t k = 1; k < reg->endReadings.size(); ++k)
            EXPECT_NEAR(reg->endReadings[k] / r->Current, 1, (k - 1) % 10 == 0 ? 0.001 : 0.01) << k;
        EXPECT_EQ(g_fPiezoPosZ, 0.0f);  // lifted home at the end
    }
}

TEST_F(ConstantCurrentRun, ScanCurveHeightIsTheSurfaceProfile)
{
    // With the Z piezo (2610) or, on the stepper-only model, the Z stepper holding the height.
    for (int model : {2610, 2600}) {
        SCOPED_TRACE(model);
        Scene();
        auto r = Engine(25);
        r->InstrumentModel = r->Port.m_nModel = model;
        r->PositionerMode = model == 2600 ? 1 : 0;
        r->ScanDirection = 0;
        r->XDistance = 50;
        r->IncrDist = 2.5f;
        RunPscConstantCurrent(*r, dc);
        EXPECT_TRUE(ui->boxes.empty());
        ASSERT_EQ(r->PointCount, 20);
        const double ref = Topography(x0 + 2.5, y0, tip->params.stepAtX);
        for (int k = 0; k < 20; ++k) {
            EXPECT_FLOAT_EQ(r->MainX[k], 2.5f * (k + 1));
            const double want = Topography(x0 + 2.5 * (k + 1), y0, tip->params.stepAtX) - ref;
            EXPECT_NEAR(r->MainY[k], want, 0.1) << k;
        }
        // The stepper-only model holds the height with Z stepper increments, the others with the piezo.
        EXPECT_EQ(reg->piezoMoves > 0, model != 2600);
        ASSERT_GE(reg->endReadings.size(), 20u);
        for (size_t k = reg->endReadings.size() - 20; k < reg->endReadings.size(); ++k)
            EXPECT_NEAR(reg->endReadings[k] / r->Current, 1, 0.01) << k;
    }
}

TEST_F(ConstantCurrentRun, RefusedBeforeAnyTraffic)
{
    struct Case {
        int technique, axis;
        float setPoint, x, y;
        int error;
    };
    const float ok = float(kSetRatio * kFar);
    // clang-format off
    const Case cases[] = {
        {23, 0, 0,   50,   30, EngineErrors::kSetPointNotPositive},
        {23, 0, NAN, 50,   30, EngineErrors::kSetPointNotPositive},
        {23, 0, ok,  2565, 30, EngineErrors::kImageTooLarge},   // 513 cells
        {23, 0, ok,  50,   2,  37},
        {25, 0, -0.0f, 50, 0,  EngineErrors::kSetPointNotPositive},
        {25, 0, ok,  4,    0,  36},                             // shorter than one increment
        {25, 2, ok,  50,   0,  47},                             // no constant-current scan along Z
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        auto r = Engine(c.technique);
        r->Current = c.setPoint;
        r->XDistance = c.x;
        r->YDistance = c.y;
        r->ScanDirection = c.axis;
        ui->boxes.clear();
        inst->Log().Clear();
        if (c.technique == TechniqueId::ProbeImage) RunSecmConstantCurrent(*r, dc);
        else RunPscConstantCurrent(*r, dc);
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].text, EngineErrors::Text(c.error));
        EXPECT_EQ(Frames(7) + Frames(89) + Frames(134), 0);
        EXPECT_EQ(r->LoopRefused, 1);
    }
}

TEST_F(ConstantCurrentRun, SurfaceBeyondReachEndsTheRunKeepingItsPoints)
{
    // A pit deeper than the Z piezo can follow ends the image or the scan with error 38; a
    // conductor where the start current said insulator ends the approach with error 45, an
    // insulator where it said conductor with error 46. The cell is switched off and the Z
    // piezo lifted home either way; what was measured before stays.
    struct Case {
        int technique;
        double stepUm;
        bool conductor;
        double setRatio;
        int error;
        int kept;  // image cells 1 .. 9 of the first line, or scan points
    };
    // clang-format off
    const Case cases[] = {
        {23, 60, false, kSetRatio, 38, 4},   // the pit starts under cell 5
        {25, 60, false, kSetRatio, 38, 10},  // and under point 10
        {23, 0,  true,  kSetRatio, 45, 0},   // set point below the far current: insulator assumed
        {23, 0,  false, 1.5,       46, 0},   // above it: conductor assumed
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        Scene();
        tip->params.stepUm = c.stepUm;
        tip->params.conductor = c.conductor;
        auto r = Engine(c.technique);
        r->Current = float(c.setRatio * kFar);
        r->XDistance = 50;
        r->YDistance = 10;
        r->IncrDist = c.technique == TechniqueId::ProbeImage ? 5 : 2.5f;
        if (c.technique == TechniqueId::ProbeImage) RunSecmConstantCurrent(*r, dc);
        else RunPscConstantCurrent(*r, dc);
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].text, EngineErrors::Text(c.error));
        int kept = r->PointCount;
        for (int ix = 1; ix < 10 && c.technique == TechniqueId::ProbeImage; ++ix) kept += ProbeCell(r->ProbeImage, ix, 0) != 0.0f;
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(g_fPiezoPosZ, 0.0f);
    }
}

TEST_F(ConstantCurrentRun, SilentInstrumentEndsTheRegulationAsALostLink)
{
    // The instrument falls silent once two cells are in: the next reading runs into the
    // reader's silence limit and the run ends as a lost link instead of waiting for good.
    auto r = Engine(23);
    r->XDistance = 50;
    r->YDistance = 10;
    uint32_t silentAt = 0;
    SetPumpHook([&] {
        if (silentAt == 0 && ProbeCell(r->ProbeImage, 2, 0) != 0.0f) {
            inst->Faults().silent = true;
            silentAt = GetTickCount();
        }
    });
    RunSecmConstantCurrent(*r, dc);
    SetPumpHook({});
    ASSERT_NE(silentAt, 0u);
    EXPECT_EQ(r->LinkLost, 1);
    // The reading's own time and five seconds more, then the end without an answer.
    EXPECT_LT(GetTickCount() - silentAt, 8000u);
    EXPECT_NEAR(ProbeCell(r->ProbeImage, 2, 0), kTiltX * 10, 0.1);
    EXPECT_EQ(ProbeCell(r->ProbeImage, 3, 0), 0.0f);
}

TEST_F(ConstantCurrentRun, StopEndsARegulationOverAPitBeyondReach)
{
    // From cell 5 on the surface drops 60 µm: the tracking extends the Z piezo step by step
    // and would run for hundreds of steps before the piezo ran out. Stop ends it at the next
    // step; the cells before the pit stay in the image.
    tip->params.stepUm = 60;
    auto r = Engine(23);
    r->XDistance = 50;
    r->YDistance = 10;
    r->MaxIncr = 0.05f;
    int pitStart = -1, movesAtStop = -1;
    SetPumpHook([&] {
        if (pitStart < 0 && ProbeCell(r->ProbeImage, 4, 0) != 0.0f) pitStart = reg->piezoMoves;
        if (pitStart >= 0 && movesAtStop < 0 && reg->piezoMoves >= pitStart + 30) {
            g_bStopRun = 1;
            movesAtStop = reg->piezoMoves;
        }
    });
    RunSecmConstantCurrent(*r, dc);
    SetPumpHook({});
    ASSERT_GE(movesAtStop, 0);
    EXPECT_LE(reg->piezoMoves - movesAtStop, 1);
    EXPECT_TRUE(ui->boxes.empty());
    for (int ix = 1; ix < 5; ++ix) EXPECT_NEAR(ProbeCell(r->ProbeImage, ix, 0), kTiltX * 5 * ix, 0.1) << ix;
    EXPECT_EQ(ProbeCell(r->ProbeImage, 5, 0), 0.0f);
    EXPECT_EQ(g_bStopRun, 0);
    EXPECT_EQ(g_fPiezoPosZ, 0.0f);
}

}  // namespace
