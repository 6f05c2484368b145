// Impedance imaging against the software instrument's tip: the Z' / Z'' image of a conducting
// disk in an insulating plane beside the tip's closed-form resistance and double layer, the
// constant-impedance height image of a tilted plane beside its slopes, the refusals before
// any command, and Stop in a regulation that cannot reach its set point.
#include "ProbeTip.h"
#include <cmath>

#include "platform/Ui.h"
#include "run/EngineErrors.h"
#include "run/RunFlags.h"
#include "testing/run/RunTestFixture.h"
#include "probe/ProbeEngine.h"
#include "probe/ProbeGlobals.h"
#include "probe/ProbeImageCells.h"
#include "probe/ProbeTexts.h"
#include "probe/ZController.h"
#include "testing/probe/ProbeTipRig.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kA = 5e-6, kKappa = 1;
// The tip's access resistance 1 / (4 kappa a) and the insulator's approach curve.
constexpr double kR = 1 / (4 * kKappa * kA);
double Insulator(double L) { return emu::ProbeTip::InsulatorCurve(L); }

class SecmImpedanceTest : public ProbeRunFixture {
protected:
    void SetUp() override
    {
        ProbeRunFixture::SetUp();
        AttachTip(AttachEmulator(ProbeInstrumentConfig()), true);
        tip->params.radiusUm = 5;
        tip->params.kappa = kKappa;
        // 100 µm piezos in X and Y, an 80 µm Z piezo, the stepper known to the host.
        for (int k = 0; k < 3; ++k) stage->piezo[k].rangeUm = k < 2 ? 100 : 80;
        g_fPiezoRangeX = g_fPiezoRangeY = 100;
        g_fPiezoRangeZ = 80;
        g_iStepperReady = 1;
        g_dStagePosX = stage->StepperUm(0);
        g_dStagePosY = stage->StepperUm(1);
        g_dStagePosZ = stage->StepperUm(2);
    }
    std::unique_ptr<CEcRun> Engine(int mode, float x, float y, float incr)
    {
        auto r = NewEngine();
        r->InstrumentModel = 2610;
        r->Port.m_nModel = 2610;
        r->TechniqueId = 23;
        r->ControlMode = mode;
        ProbeOf(*r).m_fPiezoRangeX = ProbeOf(*r).m_fPiezoRangeY = 100;
        ProbeOf(*r).m_fPiezoRangeZ = 80;
        r->XDistance = x;
        r->YDistance = y;
        r->IncrDist = incr;
        r->IncrTime = 0.1f;
        r->LongMove = 0;
        r->QuietTime = 0;
        r->Frequency = 50000;
        r->Amplitude = 0.01f;
        r->AutoSensitivity = 1;
        r->PositionerMode = 2;
        r->PotentialResolution = float(fe->OutputResolution());
        return r;
    }
    // The double layer whose reactance at `hz` is `ohm`.
    void Reactance(double hz, double ohm) { tip->params.cdl = 1 / (2 * kPi * hz * ohm * kPi * kA * kA); }
};

TEST_F(SecmImpedanceTest, ImageOfADiskShowsTheTipResistanceAndItsDoubleLayer)
{
    // A 5 x 5 raster of 10 µm cells (each measured one increment on from its line start), a
    // conducting disk of 12 µm radius under cell (1, 3), the tip one radius above; lines along
    // X, then along Y, each run returning the probe to its origin.
    const double xc = 60000;
    Reactance(50000, xc);
    tip->params.conductor = false;
    tip->params.diskRadiusUm = 12;
    tip->params.diskX = stage->StepperUm(0) + 20;
    tip->params.diskY = stage->StepperUm(1) + 40;
    tip->params.substrateZUm = tip->TipZ() + 5;
    for (int longMove : {0, 1}) {
        SCOPED_TRACE(longMove);
        const double px = stage->piezo[0].um, py = stage->piezo[1].um;
        const int before98 = Frames(98);
        auto r = Engine(3, 50, 50, 10);
        r->LongMove = longMove;
        r->ReturnToOrigin = 1;
        RunSecmImpedance(*r, dc);
        EXPECT_TRUE(ui->boxes.empty());
        EXPECT_EQ(longMove ? ProbeOf(*r).m_iColsDone : ProbeOf(*r).m_iRowsDone, 5);
        EXPECT_EQ(r->PointCount, 0);
        // The run ends with the sine generator parked and the probe where it started.
        EXPECT_EQ(Frames(98), before98 + 1);
        EXPECT_NEAR(stage->piezo[0].um, px, 0.01);
        EXPECT_NEAR(stage->piezo[1].um, py, 0.01);
        for (int iy = 0; iy < 5; ++iy) {
            for (int ix = 0; ix < 5; ++ix) {
                SCOPED_TRACE(testing::Message() << ix << "," << iy);
                const double rr = std::hypot(ix * 10.0 - 10, iy * 10.0 - 30);
                const double re = std::fabs(ProbeCell(r->ProbeImage, ix, iy));
                const double im = std::fabs(ProbeCell(r->ProbeImage2, ix, iy));
                // Over the conductor the access resistance, over the plane the hindered one.
                const double want = rr <= 10 ? kR : kR / Insulator(1);
                EXPECT_NEAR(re / want, 1, 0.03);
                EXPECT_NEAR(im / xc, 1, 0.03);
            }
        }
        // Nothing beyond the raster.
        EXPECT_EQ(ProbeCell(r->ProbeImage, 5, 0), 0.0f);
        EXPECT_EQ(ProbeCell(r->ProbeImage2, 0, 5), 0.0f);
        // Redraws paint |Z| as the live cells do: the colour range, grown during the run by
        // its own redraws, never had to reach down to Z' over the disk, and a further full
        // redraw finds every cell inside it.
        const float lo = ProbeOf(*r).m_fImageMin, hi = ProbeOf(*r).m_fImageMax;
        EXPECT_GT(lo, std::fabs(ProbeCell(r->ProbeImage, 1, 3)));
        g_bRedrawRequest = 0;
        RedrawProbeImage(*r, dc);
        EXPECT_EQ(g_bRedrawRequest, 0);
        EXPECT_EQ(ProbeOf(*r).m_fImageMin, lo);
        EXPECT_EQ(ProbeOf(*r).m_fImageMax, hi);
    }
}

TEST_F(SecmImpedanceTest, RefusalsComeBeforeAnyCommand)
{
    struct Case {
        int mode;
        float x, incr, frequency, setPoint;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {3, 5130, 10, 50000, 1e5f, EngineErrors::Text(EngineErrors::kImageTooLarge)},
        {3, 50,   10, 999,   1e5f, ProbeText::kNoMeasuringBand},
        {4, 50,   10, 999,   1e5f, ProbeText::kNoMeasuringBand},
        {4, 50,   10, 50000, 0,    EngineErrors::Text(EngineErrors::kSetPointNotPositive)},
        {4, 50,   10, 50000, NAN,  EngineErrors::Text(EngineErrors::kSetPointNotPositive)},
        {3, 50,   0,  50000, 1e5f, EngineErrors::Text(36)},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui->boxes.clear();
        const size_t before = inst->Log().Entries().size();
        auto r = Engine(c.mode, c.x, 50, c.incr);
        r->Frequency = c.frequency;
        r->G3Word1 = c.setPoint;
        if (c.mode == 3) RunSecmImpedance(*r, dc);
        else RunSecmConstantImpedance(*r, dc);
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].text, c.text);
        EXPECT_EQ(inst->Log().Entries().size(), before);
    }
}

TEST_F(SecmImpedanceTest, ConstantImpedanceHeightFollowsATiltedPlane)
{
    // An insulating plane tilted 0.05 along X and 0.02 along Y, first 15 µm (L = 3) below the
    // tip; the set point is |Z| at one tip radius, the tolerance 0.2 % (about 0.02 µm of height,
    // small beside the 0.4 µm the Y tilt makes across the image).
    const double xc = 20000;
    Reactance(50000, xc);
    tip->params.conductor = false;
    tip->params.tiltX = 0.05;
    tip->params.tiltY = 0.02;
    const double x0 = stage->StepperUm(0), y0 = stage->StepperUm(1);
    tip->params.substrateZUm = tip->TipZ() + 15 - 0.05 * x0 - 0.02 * y0;
    auto r = Engine(4, 40, 30, 10);
    r->G3Word1 = float(std::hypot(kR / Insulator(1), xc));
    r->TotalPoints = 0.2f;
    r->MaxIncr = 0.5f;
    RunSecmConstantImpedance(*r, dc);
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(ProbeOf(*r).m_iRowsDone, 3);
    // Least-squares plane through the height image: its slopes are the tilt.
    const int nx = 4, ny = 3;
    double mean = 0;
    for (int iy = 0; iy < ny; ++iy)
        for (int ix = 0; ix < nx; ++ix) mean += ProbeCell(r->ProbeImage, ix, iy) / (nx * ny);
    double xh = 0, yh = 0, xx = 0, yy = 0;
    for (int iy = 0; iy < ny; ++iy) {
        for (int ix = 0; ix < nx; ++ix) {
            const double x = (ix - (nx - 1) / 2.0) * 10, y = (iy - (ny - 1) / 2.0) * 10;
            const double h = ProbeCell(r->ProbeImage, ix, iy) - mean;
            xh += x * h, yh += y * h, xx += x * x, yy += y * y;
        }
    }
    EXPECT_NEAR(xh / xx / 0.05, 1, 0.02);
    EXPECT_NEAR(yh / yy / 0.02, 1, 0.05);
    // Heights count from the start of the approach: centring drew the tip back to 20 µm, the
    // approach closed it to one radius (15 µm), and the first cell lies one increment on
    // along both axes.
    EXPECT_NEAR(ProbeCell(r->ProbeImage, 0, 0), 15 + 0.5 + 0.2, 0.15);
    // The second image holds the tip's DC current (small, the cell's own).
    EXPECT_TRUE(std::isfinite(ProbeCell(r->ProbeImage2, 2, 2)));
}

TEST_F(SecmImpedanceTest, PiezoAtTheEndOfItsTravelEndsTheRunWithTheCellsSoFar)
{
    // A 44 µm Z piezo centred at 40 µm and a plane falling away 1 µm per cell: the third cell
    // would need the piezo past its travel. The refusal ends the run once, with what was
    // measured kept and the generator parked.
    stage->piezo[2].rangeUm = 44;
    g_fPiezoRangeZ = 44;
    Reactance(50000, 20000);
    tip->params.conductor = false;
    tip->params.tiltX = 0.1;
    tip->params.substrateZUm = tip->TipZ() + 10 - 0.1 * stage->StepperUm(0);
    auto r = Engine(4, 60, 10, 10);
    ProbeOf(*r).m_fPiezoRangeZ = 44;
    r->G3Word1 = float(std::hypot(kR / Insulator(1), 20000));
    r->TotalPoints = 1;
    r->MaxIncr = 0.5f;
    RunSecmConstantImpedance(*r, dc);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, EngineErrors::Text(33));
    EXPECT_NEAR(ProbeCell(r->ProbeImage, 1, 0) - ProbeCell(r->ProbeImage, 0, 0), 1, 0.15);
    // Where the travel ends depends on the regulation's last steps (a fraction of a micrometre):
    // the third or the fourth cell; none is measured after it.
    int measured = 0;
    while (measured < 6 && ProbeCell(r->ProbeImage, measured, 0) != 0.0f) ++measured;
    EXPECT_GE(measured, 3);
    EXPECT_LE(measured, 4);
    for (int k = measured; k < 6; ++k) EXPECT_EQ(ProbeCell(r->ProbeImage, k, 0), 0.0f) << k;
    EXPECT_EQ(ProbeOf(*r).m_iRowsDone, 0);
    EXPECT_EQ(Frames(98), 1);
}

TEST(ImpedanceRegulator, FirstStepAndItsLimits)
{
    // G = 0.5: k1 = 1, k2 = 2, k3 = 0.02; q = 1.2 after two ratios of 1 gives -0.604.
    ZController z({2.0f, 1.0f, 0.02f}, true);
    z.Push(1);
    z.Push(1);
    z.Push(1.2f);
    EXPECT_NEAR(z.Step(10), -0.604, 1e-5);
    EXPECT_NEAR(z.Step(0.5f / 5), -0.1, 1e-6);
    EXPECT_NEAR(z.Step(0.5f), -0.5, 1e-6);
}

TEST_F(SecmImpedanceTest, StopEndsARegulationThatCannotReachItsSetPoint)
{
    // A set point below the plane's lowest |Z| (its far value): the approach withdraws step by
    // step for ever, and Stop ends it within one step with the parked generator.
    Reactance(50000, 20000);
    tip->params.conductor = false;
    tip->params.substrateZUm = tip->TipZ() + 15;
    auto r = Engine(4, 20, 20, 10);
    r->G3Word1 = float(0.5 * std::hypot(kR / Insulator(10), 20000));
    r->TotalPoints = 1;
    r->MaxIncr = 0.5f;
    int moves = 0, stoppedAt = -1;
    SetPumpHook([&] {
        moves = int(stage->moves.size());
        if (moves >= 30 && stoppedAt < 0) {
            g_bStopRun = 1;
            stoppedAt = moves;
        }
    });
    RunSecmConstantImpedance(*r, dc);
    SetPumpHook({});
    EXPECT_TRUE(ui->boxes.empty());
    ASSERT_GE(stoppedAt, 0);
    EXPECT_LE(int(stage->moves.size()) - stoppedAt, 1);
    EXPECT_EQ(Frames(98), 1);
    EXPECT_EQ(ProbeOf(*r).m_iRowsDone, 0);
    EXPECT_EQ(g_bStopRun, 0);
}

}  // namespace
