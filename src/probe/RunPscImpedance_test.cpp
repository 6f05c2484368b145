// The impedance and constant-impedance probe scan curves against the software instrument's
// tip: the tip's impedance along an approach to an insulator against its closed form, the
// height profile of a tilted plane held at the set-point impedance, the refusals before any
// motion, and the ends of a run that was stopped.
#include "ProbeTip.h"
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/Globals.h"
#include "impedance/ImpRunState.h"
#include "platform/Clock.h"
#include "run/EngineErrors.h"
#include "testing/run/RunTestFixture.h"
#include "probe/ProbeEngine.h"
#include "probe/ProbeGlobals.h"
#include "probe/ProbeImpedance.h"
#include "probe/ProbeRunSupport.h"
#include "probe/ProbeTexts.h"
#include "probe/ZController.h"
#include "testing/probe/ProbeTipRig.h"

namespace {

constexpr double kPi = 3.141592653589793;
// 4nFDC*a (1 mM, 1e-5 cm^2/s, a = 5 µm), the insulator approach curve and the tip's access
// resistance 1 / (4 kappa a) with kappa = 1 S/m, written out from their published forms.
// 4 n F D C* a of the 5 um tip, raised by the back diffusion round its RG 10 sheath.
const double kFar = 4 * 96485.33212 * 1e-5 * 1e-6 * 5e-4 * emu::ProbeTip::SheathFactor(10);
constexpr double kAccess = 1.0 / (4 * 1.0 * 5e-6);
double Insulator(double L) { return emu::ProbeTip::InsulatorCurve(L); }

class PscImpedanceTest : public ProbeRunFixture {
protected:
    // The tip `gap` µm below an insulating plane; the run's values as a dialog leaves them.
    std::unique_ptr<CEcRun> Engine(int mode, double gap, int model = 2600)
    {
        AttachTip(AttachEmulator(ProbeInstrumentConfig()), true);
        tip->params.substrateZUm = tip->TipZ() + gap;
        auto r = NewEngine();
        PscImpedanceValues(*r, mode, model);
        r->QuietTime = 0;
        return r;
    }
    // A 50 µm impedance scan along `direction` in 5 µm steps at `hz`, from 55 µm off the plane.
    std::unique_ptr<CEcRun> Scan(int direction, float hz)
    {
        auto r = Engine(3, 55);
        r->ScanDirection = direction;
        r->XDistance = 50;
        r->IncrDist = 5;
        r->Frequency = hz;
        return r;
    }
    // The double layer that makes the capacitive part as large as the access resistance at L.
    void MatchDoubleLayer(double hz, double L) { tip->params.cdl = Insulator(L) / (2 * kPi * hz * kAccess * kPi * 25e-12); }
    double Reactance(double hz) const { return 1 / (2 * kPi * hz * tip->params.cdl * kPi * 25e-12); }
};

TEST_F(PscImpedanceTest, ApproachToAnInsulatorFollowsHinderedConduction)
{
    // From L = 11 along Z in 5 µm steps: the points stand at L = 10 .. 1.
    auto r = Scan(2, 4000);
    MatchDoubleLayer(4000, 10);
    RunPscImpedance(*r, dc);
    EXPECT_TRUE(ui->boxes.empty());
    const int n = r->PointCount;
    ASSERT_EQ(n, 10);
    EXPECT_NEAR(ImpedanceOf(*r).m_freq, 4000, 0.01);
    EXPECT_FLOAT_EQ(ImpedanceOf(*r).m_si, 5);
    const int half = r->DataLength / 2;
    for (int i = 0; i < n; ++i) {
        const double L = 10 - i;
        EXPECT_FLOAT_EQ(r->MainX[i], float(5 * (i + 1)));
        EXPECT_NEAR(std::fabs(r->MainY[i]) / (kAccess / Insulator(L)), 1, 0.03) << L;
        EXPECT_NEAR(std::fabs(r->MainY[half + i]) / Reactance(ImpedanceOf(*r).m_freq), 1, 0.03)
            << L;
        // The imaginary parts follow the real ones once the run has ended.
        EXPECT_EQ(r->MainX[n + i], r->MainX[i]);
        EXPECT_EQ(r->MainY[n + i], r->MainY[half + i]);
    }
    EXPECT_NEAR(r->MainY[n - 1] / r->MainY[0], Insulator(10) / Insulator(1), 0.05 * Insulator(10) / Insulator(1));
    EXPECT_EQ(r->SecondCurveJoined, 1);
    // The run ends with the stop byte and the sine source set to rest.
    EXPECT_EQ(LastFrame(98), (std::vector<uint16_t>{0, 0, 1, 5368, 0, 0, 0}));
    EXPECT_EQ(Frames(43), 1);
}

TEST_F(PscImpedanceTest, RepaintPutsEveryPointWhereTheRunDrewIt)
{
    auto r = Scan(2, 20000);
    MatchDoubleLayer(20000, 10);
    RunPscImpedance(*r, dc);
    const int n = r->PointCount, half = r->DataLength / 2;
    ASSERT_EQ(n, 10);
    auto shapes = [this] {
        std::set<std::vector<std::pair<int, int>>> s;
        for (const auto& p : dc.Primitives()) {
            if (p.kind == RecordingDrawContext::Kind::Text) continue;
            std::vector<std::pair<int, int>> pts;
            for (const POINT& q : p.device) pts.emplace_back(q.x, q.y);
            s.insert(pts);
        }
        return s;
    };
    dc.Clear();
    r->InitLivePlot(dc);
    const auto repaint = shapes();
    // What the loop drew for its points, drawn again into the ranges the run ended with: the
    // repaint holds every such mark, in both panels.
    for (int i : {0, n / 2, n - 1}) {
        dc.Clear();
        r->RedrawPscImpedancePlot(dc, r->MainX[i], r->MainY[i], r->MainY[half + i]);
        const auto live = shapes();
        ASSERT_FALSE(live.empty());
        for (const auto& shape : live) EXPECT_TRUE(repaint.count(shape)) << i;
    }
}

TEST_F(PscImpedanceTest, StopAtLevelKeepsTheTriggeringPoint)
{
    auto r = Scan(2, 20000);
    MatchDoubleLayer(20000, 10);
    // Z' rises towards the insulator; the first point at or above L = 5's value ends the run.
    r->EndCurrentMode = 1;
    r->EndCurrentLevel = 0;
    r->CurrentMax = float(kAccess / Insulator(5.5));
    RunPscImpedance(*r, dc);
    ASSERT_EQ(r->PointCount, 6);
    EXPECT_GE(std::fabs(r->MainY[5]), r->CurrentMax);
    EXPECT_LT(std::fabs(r->MainY[4]), r->CurrentMax);
    EXPECT_EQ(Frames(98), 1);
    EXPECT_EQ(g_bStopRun, 0);
}

TEST_F(PscImpedanceTest, StopDuringTheQuietTimeStillRestsTheSineSource)
{
    auto r = Scan(0, 20000);
    r->QuietTime = 5;
    // Stop one second into the five of the quiet time.
    const uint32_t t0 = clock.TickCount();
    SetPumpHook([this, t0] {
        if (clock.TickCount() - t0 > 1000) g_bStopRun = 1;
    });
    RunPscImpedance(*r, dc);
    SetPumpHook({});
    EXPECT_EQ(r->PointCount, 0);
    EXPECT_EQ(Frames(43), 0);
    EXPECT_EQ(Frames(98), 1);
    EXPECT_EQ(g_bStopRun, 0);
}

TEST_F(PscImpedanceTest, RefusedBeforeAnythingMoves)
{
    // clang-format off
    const std::string noBand = ProbeText::kNoMeasuringBand;
    const struct { int mode, axis; float travel, incr, hz, setPoint; std::string text; } cases[] = {
        {3, 0, 0.4f, 0.5f, 20000, 1e5f, EngineErrors::Text(36)},         // shorter than one increment
        {3, 0, 50,   0,    20000, 1e5f, EngineErrors::Text(36)},         // no increment
        {3, 0, 50,   5,    1000,  1e5f, noBand},                         // 999.9 Hz: below band 3
        {4, 2, 50,   5,    20000, 1e5f, EngineErrors::Text(48)},         // no Z scan in this mode
        {4, 0, 50,   5,    20000, 0,    EngineErrors::Text(EngineErrors::kSetPointNotPositive)},
        {4, 0, 50,   5,    20000, NAN,  EngineErrors::Text(EngineErrors::kSetPointNotPositive)},
        {4, 0, 50,   5,    900,   1e5f, noBand},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << " " << c.text);
        ui->boxes.clear();
        auto r = Engine(c.mode, 55);
        r->ScanDirection = c.axis;
        r->XDistance = c.travel;
        r->IncrDist = c.incr;
        r->Frequency = c.hz;
        r->G3Word1 = c.setPoint;
        r->TotalPoints = 2;
        const size_t before = inst->Log().Entries().size();
        if (c.mode == 3) RunPscImpedance(*r, dc);
        else RunPscConstantImpedance(*r, dc);
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].text, c.text);
        EXPECT_EQ(ui->boxes[0].caption, "Error");
        EXPECT_EQ(inst->Log().Entries().size(), before);
        EXPECT_EQ(r->LoopRefused, 1);
    }
}

TEST(PscImpedanceSetUp, IncrementDoublesBelowThirtyTwoThousandPoints)
{
    float incr = 0.5f;
    EXPECT_EQ(ProbeScanPoints(20000, incr, 32000), 20000);
    EXPECT_FLOAT_EQ(incr, 1);
    incr = 0.5f;
    EXPECT_EQ(ProbeScanPoints(-30, incr, 32000), 60);
}

TEST(PscImpedanceSetUp, Band1AmplitudeRaisedAgainstTheOutputsFall)
{
    // A' = A x 1.64 / (c0 - (f - f0) / 200000 x delta), at most 0.707 V.
    // clang-format off
    const struct { float a, f, expected; } cases[] = {
        {0.01f, 150000, 0.01f * 1.64f / (1.64f - 0.25f * 0.01999998f)},
        {0.01f, 200000, 0.01f * 1.64f / (1.64f - 0.5f * 0.01999998f)},   // the first row holding f
        {0.01f, 950000, 0.01f * 1.64f / (1.06f - 0.25f * 0.05999994f)},
        {0.6f,  950000, 0.707f},
        {0.01f, 50000,  0.01f},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_NEAR(PscBand1Amplitude(c.a, c.f), c.expected, 1e-6) << c.f;
}

TEST_F(PscImpedanceTest, ConstantImpedanceSetUpWords)
{
    // clang-format off
    const struct { float hz; int band; float to; int points, lengthWord; } cases[] = {
        {20000 * 0.9999f, 2, 20000,      250, 26},
        {4000 * 0.9999f,  3, 4000,       250, 9},
        {950 * 0.9999f,   3, 952.1484f,  200, 12},   // no grid applies: the snapped frequency
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hz);
        auto r = Engine(4, 55);
        ImpedanceOf(*r).m_freq = c.hz;
        ImpedanceOf(*r).m_fImpAmplitude = r->Amplitude;
        ImpedanceOf(*r).m_si = -2;
        ASSERT_EQ(SetupPscConstantImpedance(*r, dc), c.band);
        EXPECT_NEAR(ImpedanceOf(*r).m_freq, c.to, 0.002);
        const std::vector<uint16_t> w43 = LastFrame(43);
        ASSERT_EQ(w43.size(), 4u);
        EXPECT_EQ(w43[0], c.points);
        EXPECT_EQ(w43[1], 4096);
        EXPECT_EQ(w43[3], c.lengthWord);
        EXPECT_EQ(r->TransferMode, 15);
        EXPECT_EQ(ImpedanceOf(*r).ImpTimerFrequency, ImpedanceOf(*r).m_freq);
        EXPECT_FLOAT_EQ(ImpedanceOf(*r).m_si, -2);
    }
    // Band 1 has no 992 kHz cap: 999 kHz stays on the synthesiser's grid near it.
    auto r = Engine(4, 55);
    ImpedanceOf(*r).m_freq = 999000;
    ImpedanceOf(*r).m_fImpAmplitude = r->Amplitude;
    ASSERT_EQ(SetupPscConstantImpedance(*r, dc), 1);
    EXPECT_GT(ImpedanceOf(*r).m_freq, 992500);
    EXPECT_FLOAT_EQ(r->Amplitude, 0.01f);
    EXPECT_EQ(Frames(43), 0);
}

class PscConstantImpedanceTest : public PscImpedanceTest {
protected:
    // An 80 µm Z piezo at its middle, the X stepper scanning, the tip regulated by the piezo.
    std::unique_ptr<CEcRun> Regulated(double gap)
    {
        auto r = Engine(4, gap, 2610);
        CentreZPiezo();
        ProbeOf(*r).m_fPiezoRangeZ = 80;
        tip->params.substrateZUm = tip->TipZ() + gap;
        g_dStagePosX = stage->StepperUm(0);
        r->PositionerMode = 1;
        r->ScanDirection = 0;
        r->Frequency = 20000;
        r->MaxIncr = 1;
        r->TotalPoints = 1;
        return r;
    }
};

TEST_F(PscConstantImpedanceTest, HeightFollowsATiltedInsulatorAtTheSetPoint)
{
    // The double layer small against the resistance, the set point the tip's impedance at
    // L = 2: the approach from L = 4 ends near 10 µm, then the tilt of 0.05 lifts the surface
    // 2.5 µm over the 50 µm scan.
    auto r = Regulated(20);
    tip->params.tiltX = 0.05;
    tip->params.substrateZUm -= 0.05 * stage->StepperUm(0);
    tip->params.cdl = 20;
    const double R2 = kAccess / Insulator(2);
    r->G3Word1 = float(std::hypot(R2, Reactance(20000)));
    r->XDistance = 50;
    r->IncrDist = 5;
    RunPscConstantImpedance(*r, dc);
    EXPECT_TRUE(ui->boxes.empty());
    const int n = r->PointCount;
    ASSERT_EQ(n, 10);
    const int half = r->DataLength / 2;
    for (int i = 0; i < n; ++i) {
        const double x = 5.0 * (i + 1);
        EXPECT_FLOAT_EQ(r->MainX[i], float(x));
        // Within the 1 % tolerance (0.25 µm of gap at L = 2 over an insulator) the gap stays
        // near 10 µm: the height follows the tilt.
        EXPECT_NEAR(r->MainY[i], 0.05 * x, 0.4) << i;
        // The current at the regulated gap: I_ins(L) = R_inf / R within the tolerance.
        EXPECT_NEAR(std::fabs(r->MainY[half + i]) / (kFar * Insulator(2)), 1, 0.04) << i;
        EXPECT_EQ(r->MainY[n + i], r->MainY[half + i]);
    }
    EXPECT_EQ(Frames(98), 1);
}

TEST(PscConstantImpedance, ControllerStepsFromTheSetPoint)
{
    // The history starts at the set point: a first reading at half of it gives
    // -(2M(-0.5) + 4M(-0.5) + 2M/50(-0.5)) = 3.02 M, limited to M/5 in the first five steps.
    ZController z({4, 2, 2.0f / 50}, true);
    for (int k = 0; k < 3; ++k) z.Push(1);
    z.Push(0.5f);
    EXPECT_NEAR(z.Step(100), 3.02f, 1e-5);
    EXPECT_NEAR(z.Step(0.2f), 0.2f, 1e-7);
}

}  // namespace

namespace {

TEST_F(PscImpedanceTest, UnacknowledgedTableEndsTheRunAsALostLink)
{
    auto r = Scan(0, 4000);
    inst->Faults().Apply("no-table-ack");
    const uint32_t t0 = clock.TickCount();
    RunPscImpedance(*r, dc);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Link failed.");
    EXPECT_EQ(r->PointCount, 0);
    EXPECT_EQ(Frames(98), 1);
    EXPECT_LE(clock.TickCount() - t0, 2500u);
}

TEST_F(PscConstantImpedanceTest, SurfaceFallingBeyondThePiezoEndsOnTheFirstRefusal)
{
    // The plane falls away from the tip by 2.5 µm per µm along X: the piezo runs out of
    // travel within a few points; the run ends there with one box and keeps what it measured.
    auto r = Regulated(20);
    tip->params.cdl = 20;
    tip->params.tiltX = 2.5;
    tip->params.substrateZUm -= 2.5 * stage->StepperUm(0);
    r->G3Word1 = float(std::hypot(kAccess / Insulator(2), Reactance(20000)));
    r->MaxIncr = 5;
    r->XDistance = 50;
    r->IncrDist = 5;
    RunPscConstantImpedance(*r, dc);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, EngineErrors::Text(33));
    EXPECT_GE(r->PointCount, 1);
    EXPECT_LT(r->PointCount, 5);
    EXPECT_LE(g_fPiezoPosZ, 80);
    EXPECT_EQ(Frames(98), 1);
}

TEST_F(PscConstantImpedanceTest, StopEndsARegulationThatCannotReachItsSetPoint)
{
    // Below the tip's impedance far from the plane: the tip withdraws for ever.
    auto r = Regulated(20);
    tip->params.cdl = 20;
    r->G3Word1 = float(kAccess / 2);
    r->XDistance = 50;
    r->IncrDist = 5;
    const uint32_t t0 = clock.TickCount();
    SetPumpHook([this, t0] {
        if (clock.TickCount() - t0 > 3000) g_bStopRun = 1;
    });
    RunPscConstantImpedance(*r, dc);
    SetPumpHook({});
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(r->PointCount, 0);
    EXPECT_EQ(Frames(98), 1);
    EXPECT_EQ(g_bStopRun, 0);
    // The stop was seen within one regulation step of the request.
    EXPECT_LE(clock.TickCount() - t0, 3000u + 2000u);
}

}  // namespace
