// Surface interrogation against the software instrument: a cyclic sweep of the substrate
// electrode in the cell, then a sweep of the probe tip far from the substrate, joined into one
// data set; the plans that fit a run into half the buffers; the refusals and the stops.
#include <algorithm>
#include <cmath>
#include <vector>

#include "AnalogFrontEnd.h"
#include "DcStreams.h"
#include "ProbeStage.h"
#include "ProbeTip.h"
#include "app/ActivityFlags.h"
#include "app/Globals.h"
#include "platform/Clock.h"
#include "run/EngineErrors.h"
#include "run/RunTexts.h"
#include "run/RunFlags.h"
#include "testing/run/RunTestFixture.h"
#include "probe/ProbeEngine.h"
#include "probe/ProbeGlobals.h"
#include "probe/RunSisecm.h"

namespace {

constexpr double kF = 96485.33212, kR = 8.314462618, kT = 298.15;

// The steady-state feedback over an insulator (the instrument's tip, RG 10).
double InsulatorFeedback(double L) { return emu::ProbeTip::InsulatorCurve(L); }

TEST(SisecmPlans, SweepFitsHalfTheBuffersAndStartsHalfAPointInside)
{
    // clang-format off
    const struct { float hi, lo, interval; int segments, half; float si; int segs; int points, perPoint; float offset; } cases[] = {
        {0.5f, -0.5f, 0.001f, 2, 5000, 0.001f, 2, 2000, 1, 0},
        {0.5f, -0.5f, 0.005f, 2, 5000, 0.005f, 2, 400,  5, 0.002f},   // trunc(5 / 2 + 0.01) mV
        // 1 V x 20 segments at 1 mV would take 20000 points: coarsened to trunc(20 / 5) / 1000 + 1 mV
        {0.5f, -0.5f, 0.001f, 20, 5000, 0.005f, 20, 4000, 5, 0.002f},
        // ... never beyond 20 mV; the segments that do not fit are cut
        {5.0f, -5.0f, 0.001f, 100, 5000, 0.02f, 10, 5000, 20, 0.01f},
    };
    // clang-format on
    for (const auto& c : cases) {
        const SisecmSweepPlan p = PlanSisecmSweep(c.hi, c.lo, c.interval, c.segments, c.half);
        EXPECT_NEAR(p.interval, c.si, 1e-6) << c.segments;
        EXPECT_EQ(p.segments, c.segs) << c.segments;
        EXPECT_EQ(p.points, c.points) << c.segments;
        EXPECT_EQ(p.perPoint, c.perPoint) << c.segments;
        EXPECT_NEAR(p.firstOffset, c.offset, 1e-6) << c.segments;
        EXPECT_EQ(p.windowMv, int(std::lround((c.hi - c.lo) * 1000)));
        EXPECT_LE(p.points, c.half);
    }
}

TEST(SisecmPlans, StepIntervalFromThePulseWidthAndTheBuffers)
{
    // clang-format off
    const struct { float pw, si, segments; int length; float interval; int perStep, segs; } cases[] = {
        {0.05f, 0.02f,  4,  10000, 0.01f,    5,    4},     // pulse width / 5
        {1.0f,  0.0001f, 2, 10000, 0.0005f,  2000, 2},     // at least 0.5 ms
        // 20 s of steps in 10000 points: at least 2 ms, its leading digit rounded up; the
        // steps cut to half the points
        {1.0f,  0.0005f, 20, 10000, 0.003f,  333,  15},
        {0.3f,  0.00123f, 2, 100000, 0.0013f, 230, 2},     // rounded up to whole 100 µs
        {0.3f,  0.000734f, 2, 100000, 0.00074f, 405, 2},   // ... or to whole 10 µs
    };
    // clang-format on
    for (const auto& c : cases) {
        const SisecmStepPlan p = PlanSisecmStep(c.pw, c.si, c.segments, c.length);
        EXPECT_NEAR(p.interval, c.interval, c.interval * 1e-4) << c.pw << " " << c.si;
        EXPECT_EQ(p.perStep, c.perStep) << c.pw << " " << c.si;
        EXPECT_EQ(p.segments, c.segs) << c.pw << " " << c.si;
        EXPECT_EQ(p.points, c.perStep * c.segs);
        EXPECT_LE(p.points, c.length / 2);
    }
}

class SisecmRunTest : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        ResetProbeGlobalsForTests();
        emu::Config c;
        c.modelCodes = {0x23, 0x26};
        c.cal = emu::Config::Cal::Ideal;
        inst = AttachEmulator(c);
        fe = emu::AnalogFrontEnd::Attach(*inst);
        cell = emu::EmulatedCell::Attach(*inst, fe, params);
        stage = emu::ProbeStage::Attach(*inst);
        tip = emu::ProbeTip::Attach(*inst, fe, stage, params);
        tip->params.radiusUm = 5;
        tip->params.sensitivity = 1e-9;  // the probe run's range
        tip->params.substrateZUm = tip->TipZ() + 200;  // far: L = 40
        g_iBaud = 1;
    }
    void TearDown() override
    {
        ResetProbeGlobalsForTests();
        g_iBaud = 0;
        RunFixture::TearDown();
    }
    // Substrate: 0.3 -> -0.3 -> 0.3 V at 50 mV/s in the cell; probe: 0.3 -> -0.3 V at 50 mV/s.
    std::unique_ptr<CEcRun> Engine()
    {
        auto r = NewEngine();
        r->TechniqueId = 39;
        r->SegInitE[0] = 0.3f, r->SegFinalE[0] = -0.3f, r->SegScanRate[0] = 0.05f;
        r->SegInitE[1] = 0.3f, r->SegFinalE[1] = -0.3f, r->SegScanRate[1] = 0.05f;
        r->SweepSegments = 2;
        r->Cycles2 = 1;
        r->QuietTime = 2;
        r->RunTime = 1;  // the probe's quiet time
        r->SampleInterval2 = r->SampleWidth = 0.001f;
        r->Sensitivity = 1e-5f;
        r->Sensitivity2 = 1e-9f;
        r->PulseWidth = r->PulseWidth2 = 0.05f;
        r->StepTime[0] = r->StepTime[1] = 0.001f;
        r->ScanDirection = 0;   // substrate: sweep
        r->ChannelDisplay = 0;  // probe: sweep
        r->PositionerMode = 0;  // a delay between the runs
        r->Delay = 1;
        r->SetSensitivity(5);   // 1e-5 A/V for the cell
        r->SetPotentialRange(1, 1);  // the converters' signs as the run sets them
        return r;
    }

    emu::CellParams params;
    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::EmulatedCell> cell;
    std::shared_ptr<emu::ProbeStage> stage;
    std::shared_ptr<emu::ProbeTip> tip;
};

TEST_F(SisecmRunTest, SubstrateVoltammogramThenProbeWaveInOneDataSet)
{
    auto r = Engine();
    ASSERT_NEAR(fe->Decode().sensitivity, 1e-5, 1e-12);
    RunSisecm(*r, dc);
    EXPECT_TRUE(ui->boxes.empty());
    const int ns = r->PointCount, np = r->SecondPartPointCount;
    ASSERT_EQ(ns, 1200);
    ASSERT_EQ(np, 600);
    // Joined: the substrate's cycle first (0.3 V down and back), the probe's sweep behind it.
    EXPECT_NEAR(r->MainX[0], 0.3f, 1e-6);
    EXPECT_NEAR(r->MainX[599], -0.299f, 1e-5);
    EXPECT_NEAR(r->MainX[ns], 0.3f, 1e-6);
    EXPECT_NEAR(r->MainX[ns + np - 1], -0.299f, 1e-5);

    // The substrate's cathodic peak over the first 100 points' level: the reversible couple's
    // peak current 0.4463 nFAC* sqrt(nFvD / RT).
    double base = 0;
    for (int k = 0; k < 100; ++k) base += r->MainY[k];
    base /= 100;
    double peak = 0;
    for (int k = 0; k < 600; ++k) peak = std::max(peak, std::fabs(r->MainY[k] - base));
    const double rs = 0.4463 * kF * params.area * params.oxidised * std::sqrt(kF * 0.05 * params.diffusion / (kR * kT));
    EXPECT_NEAR(peak / rs, 1, 0.02);

    // The probe's wave: the plateau is 4nFDC*a times the insulator feedback where the tip
    // stands, and the half-wave potential is E°' (0 V) for the reversible steady state.
    const double far = 4 * kF * params.diffusion * params.oxidised * 5e-4 * emu::ProbeTip::SheathFactor(10) * InsulatorFeedback(40);
    const double plateau = std::fabs(r->MainY[ns + np - 1]);
    EXPECT_NEAR(plateau / far, 1, 0.02);
    int half = -1;
    for (int k = 1; k < np && half < 0; ++k)
        if (std::fabs(r->MainY[ns + k]) >= plateau / 2) half = k;
    ASSERT_GT(half, 0);
    EXPECT_NEAR(r->MainX[ns + half], 0.0, 0.002);
}

TEST_F(SisecmRunTest, StepRunsOnBothElectrodes)
{
    auto r = Engine();
    r->ScanDirection = 1;   // substrate: steps
    r->ChannelDisplay = 1;  // probe: steps
    r->SweepSegments = 2;
    r->Cycles2 = 2;
    r->PulseWidth = r->PulseWidth2 = 0.05f;
    r->StepTime[0] = r->StepTime[1] = 0.02f;  // 0.01 s per point: pulse width / 5
    RunSisecm(*r, dc);
    ASSERT_EQ(r->PointCount, 10);
    ASSERT_EQ(r->SecondPartPointCount, 10);
    for (int k = 0; k < 10; ++k) {
        EXPECT_NEAR(r->MainX[k], 0.01f * (k + 1), 1e-6);
        EXPECT_NEAR(r->MainX[10 + k], 0.01f * (k + 1), 1e-6);
    }
    // Init E above Final E: the first step goes to the lower potential, where the tip is on its
    // plateau; the second back to 0.3 V, where it passes almost nothing.
    const double far = 4 * kF * params.diffusion * params.oxidised * 5e-4 * emu::ProbeTip::SheathFactor(10) * InsulatorFeedback(40);
    EXPECT_NEAR(std::fabs(r->MainY[10 + 4]) / far, 1, 0.02);
    EXPECT_LT(std::fabs(r->MainY[10 + 9]) / far, 0.01);
}

// The Run Status charge limit ends the substrate's sweep or steps at the first point where
// the charge of its measured currents reaches the limit; the probe run never starts.
TEST_F(SisecmRunTest, ChargeLimitEndsTheSubstrateRun)
{
    struct Case {
        int steps;
        double limit, seconds;  // C; seconds of charge per point
    };
    for (const Case c : {Case{0, 2e-5, 0.001 / 0.05}, Case{1, 2e-6, 0.01}}) {
        SCOPED_TRACE(c.steps);
        ui->boxes.clear();
        auto r = Engine();
        r->ScanDirection = c.steps;
        r->StepTime[0] = 0.02f;  // steps of 0.01 s: pulse width / 5
        r->AbortMode = 4;
        r->AbortLevels[2] = float(c.limit);
        RunSisecm(*r, dc);
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].text, RunText::AbortText(4));
        EXPECT_EQ(r->SecondPartPointCount, 0);
        const int n = r->PointCount;
        ASSERT_GE(n, 2);
        double q = 0, before = 0;
        for (int k = 0; k < n; ++k) {
            before = q;
            q += double(r->MainY[k]) * c.seconds;
        }
        EXPECT_GE(std::fabs(q), c.limit * (1 - 1e-5));
        EXPECT_LT(std::fabs(before), c.limit * (1 + 1e-5));
        EXPECT_NEAR(std::fabs(r->ChargeOffset), std::fabs(q), 1e-4 * c.limit);
    }
}

TEST_F(SisecmRunTest, RefusalsBeforeAndBetweenTheRuns)
{
    {
        // A fast sweep needs the fast serial speed; nothing is sent.
        g_iBaud = 0;
        auto r = Engine();
        r->SegScanRate[1] = 0.6f;
        inst->Log().Clear();
        RunSisecm(*r, dc);
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].text, "Fast Com Port Speed is required for scan rate > 0.5V/s.");
        EXPECT_EQ(ui->boxes[0].caption, "Error");
        EXPECT_TRUE(inst->Log().Frames().empty());
        ui->boxes.clear();
        g_iBaud = 1;
    }
    {
        // A probe window beyond 13.1 V: error 3 at the probe run; the substrate curve stays.
        auto r = Engine();
        r->SegInitE[1] = 7, r->SegFinalE[1] = -7;
        RunSisecm(*r, dc);
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].text, EngineErrors::Text(3));
        EXPECT_EQ(r->PointCount, 1200);
        EXPECT_NEAR(r->MainX[0], 0.3f, 1e-6);
        ui->boxes.clear();
    }
}

// Manual: the probe run waits for Run; Stop while it waits keeps the substrate curve alone.
TEST_F(SisecmRunTest, ManualActionWaitsForRunAndStopKeepsTheSubstrateCurve)
{
    for (bool press : {true, false}) {
        auto r = Engine();
        r->PositionerMode = 1;
        inst->Log().Clear();
        int pumpsWaiting = 0;
        SetPumpHook([&] {
            int relay94 = 0;
            for (const emu::LogEntry& e : inst->Log().Frames()) relay94 += e.command == 94;
            // The relay opened after the substrate run: the wait for Run has begun.
            if (relay94 < 2 || r->SecondPartPointCount != 0 || ++pumpsWaiting != 50) return;
            if (press) g_bSkipWait = 1;
            else g_bStopRun = 1;
        });
        RunSisecm(*r, dc);
        SetPumpHook({});
        g_bStopRun = 0;
        EXPECT_GE(pumpsWaiting, 50) << press;
        EXPECT_EQ(r->PointCount, 1200) << press;
        EXPECT_EQ(r->SecondPartPointCount, press ? 600 : 0);
        EXPECT_NEAR(r->MainX[0], 0.3f, 1e-6);
        EXPECT_NEAR(r->MainX[600], -0.3f, 1e-5);
    }
}

// The run's preparation refuses rates and step intervals the line cannot carry (error 44),
// for either electrode, before the loop.
TEST_F(SisecmRunTest, PreparationRefusesWhatTheLineCannotCarry)
{
    // clang-format off
    const struct { float rate0, rate1, step0, step1; bool refused; } cases[] = {
        {0.05f, 0.05f, 0.001f,   0.001f,   false},
        {6.0f,  0.05f, 0.001f,   0.001f,   true},
        {0.05f, 6.0f,  0.001f,   0.001f,   true},
        {0.05f, 0.05f, 0.0001f,  0.001f,   true},
        {0.05f, 0.05f, 0.001f,   0.0001f,  true},
        {0.05f, NAN,   0.001f,   0.001f,   true},
    };
    // clang-format on
    g_iBaud = 0;  // the standard line: 5.765 V/s, 0.195 ms
    for (const auto& c : cases) {
        ui->boxes.clear();
        auto r = Engine();
        r->SegScanRate[0] = c.rate0, r->SegScanRate[1] = c.rate1;
        r->StepTime[0] = c.step0, r->StepTime[1] = c.step1;
        const int ok = r->PrepareRun();
        // (An accepted run may still stop at a later stage of the bare engine; not on this code.)
        if (c.refused) {
            EXPECT_EQ(ok, 0) << c.rate0 << " " << c.rate1 << " " << c.step0 << " " << c.step1;
        }
        const bool error44 = !ui->boxes.empty() && ui->boxes[0].text == EngineErrors::Text(44);
        EXPECT_EQ(error44, c.refused) << (ui->boxes.empty() ? "" : ui->boxes[0].text);
    }
}

// OCP between the runs: the substrate's potential is read until it crosses the level from the
// side it started on (here it rests at 0.3 V, above a level of 0.1 V, and never gets there);
// Run ends the wait and the probe run follows.
TEST_F(SisecmRunTest, OcpActionReadsThePotentialUntilRunIsPressed)
{
    auto r = Engine();
    r->PositionerMode = 2;
    r->TotalPoints = 0.1f;
    inst->Log().Clear();
    int reads = 0;
    SetPumpHook([&] {
        if (r->PointCount != 1200 || r->SecondPartPointCount != 0) return;
        reads = 0;
        for (const emu::LogEntry& e : inst->Log().Frames()) reads += e.command == 7;
        if (reads >= 5) g_bSkipWait = 1;
    });
    RunSisecm(*r, dc);
    SetPumpHook({});
    EXPECT_GE(reads, 5);
    EXPECT_EQ(r->PointCount, 1200);
    EXPECT_EQ(r->SecondPartPointCount, 600);
    // The substrate's relay opens once the wait is over, not before.
    int relay94 = 0;
    for (const emu::LogEntry& e : inst->Log().Frames()) relay94 += e.command == 94;
    EXPECT_EQ(relay94, 2);
}

// A 7 V window needs the coarser output resolution: 0.2 mV per code, five output steps per
// millivolt; the probe's wave still has its half-wave potential at E°'.
TEST_F(SisecmRunTest, WideWindowUsesTheCoarseResolution)
{
    auto r = Engine();
    r->SegInitE[1] = 3.5f, r->SegFinalE[1] = -3.5f, r->SegScanRate[1] = 0.1f;
    inst->Log().Clear();
    RunSisecm(*r, dc);
    EXPECT_TRUE(ui->boxes.empty());
    const int ns = r->PointCount, np = r->SecondPartPointCount;
    ASSERT_EQ(ns, 1200);
    ASSERT_EQ(np, 7000);
    std::vector<uint16_t> range, sweep;
    for (const emu::LogEntry& e : inst->Log().Frames()) {
        if (e.command == 74) range = e.words;
        if (e.command == 13) sweep = e.words;
    }
    ASSERT_FALSE(range.empty());
    ASSERT_GE(sweep.size(), 21u);
    EXPECT_EQ(range[0], 0);      // the 0.2 mV output range
    EXPECT_EQ(sweep[20], 5);     // output steps per millivolt
    EXPECT_EQ(sweep[17], 7000);  // the window in millivolts
    const double plateau = std::fabs(r->MainY[ns + np - 1]);
    int half = -1;
    for (int k = 0; k < np && half < 0; ++k)
        if (std::fabs(r->MainY[ns + k]) >= plateau / 2) half = k;
    ASSERT_GT(half, 0);
    EXPECT_NEAR(r->MainX[ns + half], 0.0, 0.002);
}

// The substrate's stream stops after 300 readings: the run ends as a lost link within the
// silence the instrument is allowed, with the points so far kept and no probe run.
TEST_F(SisecmRunTest, StalledStreamEndsTheRunAsALostLink)
{
    auto r = Engine();
    ASSERT_EQ(inst->ApplyFault("stall-after=300"), 1);
    const uint32_t t0 = GetTickCount();
    RunSisecm(*r, dc);
    EXPECT_NE(r->ReadStatus, CEcRun::ReadOk);
    EXPECT_EQ(r->PointCount, 300);
    EXPECT_EQ(r->SecondPartPointCount, 0);
    EXPECT_NEAR(r->MainX[299], 0.3f - 0.299f, 1e-5);
    // 300 readings at 20 ms, then the allowed silence: well under a minute of instrument time.
    EXPECT_LT(GetTickCount() - t0, 60000u);
}

}  // namespace
