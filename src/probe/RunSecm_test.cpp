// Amperometric imaging against the software instrument: a conducting disk in an insulating
// plane, the tip one radius above it, imaged line by line.
#include <algorithm>
#include <cmath>

#include "AnalogFrontEnd.h"
#include "EngineLayouts.h"
#include "ProbeStage.h"
#include "ProbeTip.h"
#include "run/EngineErrors.h"
#include "testing/run/RunTestFixture.h"
#include "probe/ProbeEngine.h"
#include "testing/probe/ProbeTipRig.h"
#include "probe/ProbeGlobals.h"
#include "probe/ProbeImageCells.h"

namespace {

// Steady-state tip current far from the substrate, 4nFDC*a (1 mM, 1e-5 cm^2/s, a = 5 µm).
// 4 n F D C* a of the 5 um tip, raised by the back diffusion round its RG 10 sheath.
const double kFar = 4 * 96485.33212 * 1e-5 * 1e-6 * 5e-4 * emu::ProbeTip::SheathFactor(10);
// Normalised approach currents at d/a = 1 over a conductor and over an insulator.
const double kConductorAtOne = emu::ProbeTip::ConductorCurve(1), kInsulatorAtOne = emu::ProbeTip::InsulatorCurve(1);

class SecmRunTest : public ProbeRunFixture {
protected:
    std::unique_ptr<CEcRun> Engine(float xDistance, float yDistance, float incrTime = 0.01f)
    {
        AttachTip(AttachEmulator(ProbeInstrumentConfig()), false);
        tip->params.sensitivity = 1e-8;
        tip->params.radiusUm = 5;
        tip->params.substrateZUm = tip->TipZ() + 5;  // d / a = 1
        // A conducting disk of 25 µm radius centred in the 100 x 100 µm raster.
        tip->params.conductor = false;
        tip->params.diskRadiusUm = 25;
        tip->params.diskX = stage->StepperUm(0) + 50;
        tip->params.diskY = stage->StepperUm(1) + 50;
        auto r = NewEngine();
        r->InstrumentModel = 2600;
        r->Port.m_nModel = 2600;
        r->TechniqueId = 23;
        r->ControlMode = 0;
        r->ProbeE = -0.3f;  // on the plateau of the wave
        r->Sensitivity = 1e-8f;
        r->XDistance = xDistance;
        r->YDistance = yDistance;
        r->IncrDist = 10;
        r->IncrTime = incrTime;
        r->QuietTime = 0;
        r->LongMove = 0;
        r->PotentialResolution = float(fe->OutputResolution());
        return r;
    }
};

TEST_F(SecmRunTest, DiskImageShowsFeedbackOverConductorAndHindranceOverInsulator)
{
    auto r = Engine(100, 100);
    RunSecm(*r, dc);
    EXPECT_TRUE(ui->boxes.empty());
    // Ten lines, the first scanned twice.
    EXPECT_EQ(Frames(76), 11);
    double overDisk = 0, overPlane = 0;
    int nDisk = 0, nPlane = 0;
    for (int iy = 0; iy < 10; ++iy) {
        for (int ix = 0; ix < 10; ++ix) {
            const double rr = std::hypot(ix * 10.0 - 50, iy * 10.0 - 50);
            const double v = std::fabs(ProbeCell(r->ProbeImage, ix, iy));
            if (rr <= 15) overDisk += v, ++nDisk;
            if (rr >= 35) overPlane += v, ++nPlane;
        }
    }
    ASSERT_GT(nDisk, 0);
    ASSERT_GT(nPlane, 0);
    EXPECT_NEAR(overDisk / nDisk / kFar / kConductorAtOne, 1.0, 0.02);
    EXPECT_NEAR(overPlane / nPlane / kFar / kInsulatorAtOne, 1.0, 0.02);
    // Cells beyond the raster stay untouched.
    EXPECT_EQ(ProbeCell(r->ProbeImage, 10, 0), 0.0f);
    EXPECT_EQ(ProbeCell(r->ProbeImage, 0, 10), 0.0f);
    EXPECT_EQ(ProbeOf(*r).m_iRowsDone, 10);
}

TEST_F(SecmRunTest, TransferTimeAndRasterSizeAreCheckedBeforeAnyLine)
{
    struct Case {
        float x, incrTime;
        int error;  // 0: the run images
    };
    // clang-format off
    const Case cases[] = {
        {20,   0.0003f, 44},
        {20,   0.0004f, 0},
        {5130, 0.01f,   EngineErrors::kImageTooLarge},
    };
    // clang-format on
    for (const Case& c : cases) {
        ui->boxes.clear();
        auto r = Engine(c.x, 20, c.incrTime);
        RunSecm(*r, dc);
        if (c.error) {
            ASSERT_EQ(ui->boxes.size(), 1u) << c.x << " " << c.incrTime;
            EXPECT_EQ(ui->boxes[0].text, EngineErrors::Text(c.error));
            EXPECT_EQ(Frames(76), 0);
        } else {
            EXPECT_TRUE(ui->boxes.empty());
            EXPECT_EQ(Frames(76), 3);
        }
    }
}


TEST_F(SecmRunTest, PiezoShortOfRoomLetsTheStepperTakeTheShortfall)
{
    // 50 µm along X with the X piezo at 80 of its 100 µm: the stepper moves the stage 30 µm on
    // and the piezo 30 µm back before the first line.
    auto r = Engine(50, 20);
    r->InstrumentModel = r->Port.m_nModel = 2620;
    r->PositionerMode = 2;
    g_fPiezoRangeX = 100;
    stage->piezo[0].rangeUm = 100;
    MovePiezoX(*r, 80);
    const double stepper0 = stage->StepperUm(0);
    RunSecm(*r, dc);
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_NEAR(stage->StepperUm(0) - stepper0, 30, 0.01);
    EXPECT_EQ(ProbeOf(*r).m_iRowsDone, 2);
}

// A tilted insulating plane imaged on the piezo stage at one radius: without the correction the
// gap and the hindered current change across the image; with the plane's own ratios the Z
// piezo follows it (a ramp along each line, a step per line) and every cell reads I_ins(1).
TEST_F(SecmRunTest, TiltCorrectionFlattensTheImageOfATiltedPlane)
{
    const double tiltX = 0.02, tiltY = 0.01;
    struct Spread { double lo, hi; };
    Spread seen[2] = {};
    for (int corrected : {0, 1}) {
        auto r = Engine(90, 90);
        r->InstrumentModel = r->Port.m_nModel = 2620;
        r->PositionerMode = 0;
        g_fPiezoRangeX = g_fPiezoRangeY = 100;
        g_fPiezoPosX = g_fPiezoPosY = 0;
        g_fPiezoRangeZ = 80;
        g_fPiezoPosZ = 40;
        ProbeOf(*r).m_fPiezoRangeX = ProbeOf(*r).m_fPiezoRangeY = 100;
        ProbeOf(*r).m_fPiezoRangeZ = 80;
        for (int k = 0; k < 2; ++k) stage->piezo[k].rangeUm = 100, stage->piezo[k].um = 0;
        stage->piezo[2].rangeUm = 80;
        stage->piezo[2].um = 40;
        ProbeOf(*r).m_fPiezoCalLowZ = float(stage->piezo[2].low);
        ProbeOf(*r).m_fPiezoCalHighZ = float(stage->piezo[2].high);
        tip->params.diskRadiusUm = 0;
        tip->params.tiltX = tiltX;
        tip->params.tiltY = tiltY;
        // One radius at the raster's start.
        const double x0 = stage->StepperUm(0), y0 = stage->StepperUm(1);
        tip->params.substrateZUm = tip->TipZ() + 5 - tiltX * x0 - tiltY * y0;
        r->ProbeDocValues[0] = corrected ? float(tiltX) : 0.0f;
        r->ProbeDocValues[1] = corrected ? float(tiltY) : 0.0f;
        RunSecm(*r, dc);
        EXPECT_TRUE(ui->boxes.empty());
        Spread s{1e9, 0};
        for (int iy = 0; iy < 9; ++iy)
            for (int ix = 0; ix < 9; ++ix) {
                const double v = std::fabs(ProbeCell(r->ProbeImage, ix, iy)) / kFar;
                s.lo = std::min(s.lo, v), s.hi = std::max(s.hi, v);
            }
        seen[corrected] = s;
        if (corrected) {
            EXPECT_NEAR(s.lo / kInsulatorAtOne, 1, 0.01);
            EXPECT_NEAR(s.hi / kInsulatorAtOne, 1, 0.01);
        }
    }
    // Uncorrected, the far corner lies 2.4 µm farther off: the current rises by a fifth.
    EXPECT_GT(seen[0].hi / seen[0].lo, 1.15);
}

// A plane the Z piezo cannot follow over the raster: the correction is dropped with its
// warning and the image is taken without it.
TEST_F(SecmRunTest, TiltBeyondTheZTravelIsCancelled)
{
    // clang-format off
    const struct { float ratio; const char* text; } cases[] = {
        {0.5f,  "Titl adjust exceeds the piezo Z lower range.\nTilt action is cancelled."},
        {-0.5f, "Titl adjust exceeds the piezo Z upper range.\nTilt action is cancelled."},
    };
    // clang-format on
    for (const auto& c : cases) {
        ui->boxes.clear();
        auto r = Engine(90, 20);
        g_fPiezoRangeZ = 80;
        g_fPiezoPosZ = 40;
        r->ProbeDocValues[0] = c.ratio;
        RunSecm(*r, dc);
        ASSERT_EQ(ui->boxes.size(), 1u) << c.ratio;
        EXPECT_EQ(ui->boxes[0].text, c.text);
        EXPECT_EQ(ui->boxes[0].caption, "Warning");
        EXPECT_EQ(r->ProbeDocValues[0], 0.0f);
        EXPECT_EQ(r->ProbeWordB, 0);
        EXPECT_EQ(ProbeOf(*r).m_iRowsDone, 2);
    }
}

// Probe pulses before every reading: the stepper then steps point by point (kind 2), the
// line carries the two pulse potentials and the three timer periods, the tip stands at the
// pulse potentials before each point, and the image is the same as without pulses.
TEST_F(SecmRunTest, ProbePulsesGoOutWithEveryLine)
{
    auto r = Engine(100, 100);
    r->ProbeEOn = 1;
    r->PulseE = 0.2f;
    r->PulseE2 = -0.5f;
    r->PulseT = 0.01f;
    r->PulseT2 = 0.02f;
    r->Delay = 0.005f;
    RunSecm(*r, dc);
    EXPECT_TRUE(ui->boxes.empty());
    const std::vector<uint16_t>& w = inst->State().lastWords[76];
    ASSERT_GE(w.size(), 43u);
    EXPECT_EQ(w[1], 1);   // pulses on
    EXPECT_EQ(w[21], 2);  // one stepper increment per point
    // clang-format off
    const struct { int at; double seconds; } timers[] = {{4, 0.01}, {8, 0.02}, {12, 0.005}, {27, 0.005}};
    // clang-format on
    for (const auto& t : timers)
        EXPECT_NEAR(emu::TimerPeriodSeconds(w[size_t(t.at)], w[size_t(t.at) + 1], uint32_t(w[size_t(t.at) + 2]) | uint32_t(w[size_t(t.at) + 3]) << 16),
                    t.seconds, t.seconds * 1e-3) << t.at;
    ASSERT_EQ(tip->pulsePotentials.size(), 11u * 10 * 2);
    for (size_t k = 0; k < tip->pulsePotentials.size(); k += 2) {
        EXPECT_NEAR(tip->pulsePotentials[k], 0.2, 1e-3);
        EXPECT_NEAR(tip->pulsePotentials[k + 1], -0.5, 1e-3);
    }
    double overDisk = 0, overPlane = 0;
    int nDisk = 0, nPlane = 0;
    for (int iy = 0; iy < 10; ++iy)
        for (int ix = 0; ix < 10; ++ix) {
            const double rr = std::hypot(ix * 10.0 - 50, iy * 10.0 - 50);
            const double v = std::fabs(ProbeCell(r->ProbeImage, ix, iy));
            if (rr <= 15) overDisk += v, ++nDisk;
            if (rr >= 35) overPlane += v, ++nPlane;
        }
    EXPECT_NEAR(overDisk / nDisk / kFar / kConductorAtOne, 1.0, 0.02);
    EXPECT_NEAR(overPlane / nPlane / kFar / kInsulatorAtOne, 1.0, 0.02);
}

}  // namespace
