// The approach curve: the controller alone, then whole runs against the software instrument's
// tip above an insulating and a conducting substrate, checked against the approach curves'
// closed forms and the tip's steady-state current 4nFDC*a.
#include <cmath>
#include <map>

#include "AnalogFrontEnd.h"
#include "ProbeStage.h"
#include "ProbeTip.h"
#include "run/EngineErrors.h"
#include "testing/run/RunTestFixture.h"
#include "probe/ProbeEngine.h"
#include "testing/probe/ProbeTipRig.h"
#include "probe/PacControl.h"
#include "probe/PacFit.h"
#include "probe/ProbeGlobals.h"

namespace {

// The normalised approach curves, written out here from their published forms.
double Insulator(double L) { return emu::ProbeTip::InsulatorCurve(L); }
double Conductor(double L) { return emu::ProbeTip::ConductorCurve(L); }

TEST(PacControl, StopLevelsAndSteps)
{
    // Ratio 50 %: ends at <= 0.5 or >= 1.25; 150 %: at >= 1.5 or <= 0.75; an absolute level
    // of 2e-9 A over |i0| = 1e-9 A is the ratio 2.
    const struct { int absolute; float ratio, level, i0, upper, lower; } levels[] = {
        {0, 50, 0, 1e-9f, 1.25f, 0.5f},
        {0, 150, 0, 1e-9f, 1.5f, 0.75f},
        {1, 0, 2e-9f, -1e-9f, 2.0f, 0.75f},
    };
    for (const auto& c : levels) {
        const PacLevels l = PacStopLevels(c.absolute, c.ratio, c.level, c.i0);
        EXPECT_FLOAT_EQ(l.upper, c.upper);
        EXPECT_FLOAT_EQ(l.lower, c.lower);
    }
    // The first step: all ratios 0, a negative output, 0.9 of the largest step.
    PacState s;
    s.previous = 0.5f;
    const PacLevels half = PacStopLevels(0, 50, 0, 1);
    EXPECT_FLOAT_EQ(PacNextStep(s, half, 50, 0.5f), 0.45f);
    // Far from the surface at ratio 1 the step is the largest; near the stop level it shrinks
    // but never below 0.005 µm.
    s.Push(1);
    s.Push(1);
    s.Push(1);
    EXPECT_FLOAT_EQ(PacNextStep(s, half, 50, 0.5f), 0.5f);
    s.Push(0.6f);
    s.Push(0.51f);
    const float near = PacNextStep(s, half, 50, 0.5f);
    EXPECT_GE(near, 0.005f);
    EXPECT_LT(near, 0.5f);
    // Inside 0.9 .. 1.1 with 150 % the output is negated: a rising ratio gives a positive step.
    PacState c;
    c.previous = 0.5f;
    const PacLevels up = PacStopLevels(0, 150, 0, 1);
    c.Push(1.0f);
    c.Push(1.0f);
    c.Push(1.05f);
    const float rising = PacNextStep(c, up, 150, 0.5f);
    const float expected = -((1.05f - 1.0f) * 4 + (1.05f - 1.5f) * 2 + (1.0f + 1.05f - 2.0f) * 0.04f);
    EXPECT_NEAR(rising, std::min(std::max(expected, 0.005f), 0.5f), 1e-6);

    // 0.1 s steps at 50 Hz, normal speed: 10 cycles, 100000 conversions, above the counter.
    EXPECT_EQ(PacAveragingSamples(0.1f, 50, 0, 2e-6f), 60000);
    EXPECT_EQ(PacAveragingSamples(0.1f, 60, 0, 2e-6f), 58333);
    EXPECT_EQ(PacAveragingSamples(0.04f, 50, 0, 2e-6f), 40000);
    EXPECT_EQ(PacAveragingSamples(0.04f, 50, 1, 2e-6f), 20000);
}

class PacRunTest : public ProbeRunFixture {
protected:
    std::unique_ptr<CEcRun> Engine(bool conductor, double startGapUm, float ratio, bool two = false)
    {
        AttachTip(AttachEmulator(ProbeInstrumentConfig()), false);
        tip->params.conductor = conductor;
        tip->params.sensitivity = 1e-8;
        tip->params.sensitivity2 = 1e-8;
        tip->params.substrateZUm = stage->StepperUm(2) + startGapUm;
        auto r = NewEngine();
        r->InstrumentModel = 2600;
        r->Port.m_nModel = 2600;
        r->TechniqueId = 24;
        r->ProbeE = -0.3f;
        r->Sensitivity = 1e-8f;
        r->Sensitivity2 = 1e-8f;
        r->SecondCurrentOn = two ? 1 : 0;
        r->EndCurrentMode = 0;
        r->EndCurrentRatio = ratio;
        r->MaxIncr = 0.5f;
        r->WithdrawDist = 50;
        r->IncrTime = 0.04f;
        r->QuietTime = 0.2f;
        r->LineFrequency = 50;
        r->PositionerMode = 0;
        return r;
    }
    // The recorded current at the Z where the tip's gap is `gapUm`, by linear interpolation.
    static double CurrentAtGap(const CEcRun& r, double startGapUm, double gapUm)
    {
        const double z = startGapUm - gapUm;
        for (int k = 1; k < r.PointCount; ++k) {
            if (r.MainX[k - 1] <= z && r.MainX[k] >= z) {
                const double f = (z - r.MainX[k - 1]) / (r.MainX[k] - r.MainX[k - 1]);
                return r.MainY[k - 1] + f * (r.MainY[k] - r.MainY[k - 1]);
            }
        }
        return NAN;
    }
};

TEST_F(PacRunTest, ApproachCurvesFollowTheClosedForms)
{
    const double kFaraday = 96485.33212;
    const double iInf = 4 * 1 * kFaraday * 1e-5 * 1e-6 * 5e-4 * emu::ProbeTip::SheathFactor(10);  // 4 n F D C* a beta(RG), a = 5 µm
    const struct { bool conductor; float ratio; } cases[] = {{false, 50}, {true, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.conductor ? "conductor" : "insulator");
        const double gap0 = 10;  // after the 50 µm withdrawal the tip starts 60 µm away
        auto r = Engine(c.conductor, gap0, c.ratio);
        RunPac(*r, dc);
        ASSERT_GT(r->PointCount, 50);
        const double L0 = (gap0 + 50) / 5;
        const double far = c.conductor ? Conductor(L0) : Insulator(L0);
        EXPECT_NEAR(ProbeOf(*r).m_fRefCurrent / (iInf * far), 1.0, 0.02);
        // Two tip radii from the substrate, the tip's approach curve.
        const double atTwo = CurrentAtGap(*r, gap0, 10.0) / ProbeOf(*r).m_fRefCurrent;
        EXPECT_NEAR(atTwo / ((c.conductor ? Conductor(2) : Insulator(2)) / far), 1.0, 0.03);
        const double last = r->MainY[r->PointCount - 1] / ProbeOf(*r).m_fRefCurrent;
        if (c.conductor) EXPECT_GE(last, 1.5);
        else EXPECT_LE(last, 0.5);
        // Every step within 0.005 .. MaxIncr; the first is 0.9 x MaxIncr.
        EXPECT_NEAR(r->MainX[0], -50 + 0.45, 1e-3);
        for (int k = 2; k < r->PointCount; ++k) {
            const float step = r->MainX[k] - r->MainX[k - 1];
            ASSERT_GE(step, 0.005f - 1e-4f) << k;
            ASSERT_LE(step, 0.5f + 1e-4f) << k;
        }
        EXPECT_EQ(tip->contacts, 0);
        EXPECT_TRUE(ui->boxes.empty());
        // The fit of the recorded curve finds the contact (z = gap0) and the far current.
        const PacFitResult fit = FitPacCurve(r->MainX, r->MainY, r->PointCount, 5.0, c.conductor ? 1 : 0, 10.0);
        ASSERT_TRUE(fit.ok);
        EXPECT_NEAR(fit.contactZ, gap0, 0.2);
        EXPECT_NEAR(fit.currentInf / iInf, 1.0, 0.02);
        // The final retreat by one step, read back.
        ASSERT_FALSE(stage->moves.empty());
        EXPECT_EQ(stage->moves.back().steps, 1u);
        EXPECT_EQ(stage->moves.back().mask & 1, 0);
        EXPECT_NEAR(g_dStagePosZ, stage->StepperUm(2), 0.001);
    }
}

TEST_F(PacRunTest, SecondChannelFollowsTheProbeCurve)
{
    auto r = Engine(true, 10, 150, true);
    RunPac(*r, dc);
    const int n = r->PointCount;
    ASSERT_GT(n, 50);
    // Two curves one behind the other: Z repeated, the substrate current behind the probe's.
    EXPECT_FLOAT_EQ(r->MainX[n + 5], r->MainX[5]);
    // The substrate carries the feedback part of the current, opposite in sign.
    for (int k = n / 2; k < n; k += 7) {
        const double gap = 10 - r->MainX[k];
        const double L = std::clamp(gap / 5, 0.01, 10.0);
        const double iInf = 4 * 96485.33212 * 1e-5 * 1e-6 * 5e-4 * emu::ProbeTip::SheathFactor(10);
        EXPECT_NEAR(r->MainY[n + k] / (-iInf * (Conductor(L) - Insulator(L))), 1.0, 0.03) << k;
    }
}

TEST_F(PacRunTest, NoStartCurrentEndsTheApproach)
{
    auto r = Engine(false, 10, 50);
    r->ProbeE = 1.0f;  // far anodic of the wave: no reduction current
    RunPac(*r, dc);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, EngineErrors::Text(EngineErrors::kNoProbeCurrent));
    for (auto& e : inst->Log().Entries()) EXPECT_FALSE(e.kind == emu::LogEntry::Kind::Frame && e.command == 75);
}

TEST_F(PacRunTest, StepperLeavingItsTravelStopsTheStream)
{
    auto r = Engine(false, 10, 50);
    ProbeOf(*r).m_fStepperTravel = 50000;
    stage->SetStepperUm(2, 49990);
    tip->params.substrateZUm = 49990 + 100;
    RunPac(*r, dc);
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_EQ(ui->boxes[0].text, EngineErrors::Text(34));
    EXPECT_LE(g_dStagePosZ, 50000.0);
}


TEST_F(PacRunTest, RepaintAfterTheRunDrawsBothCurves)
{
    auto r = Engine(true, 10, 150, true);
    RunPac(*r, dc);
    const int n = r->PointCount;
    ASSERT_GT(n, 50);
    // Once the run has ended the substrate curve lives right behind the probe curve only.
    const int half = r->DataLength / 2;
    std::fill(r->MainY + half, r->MainY + half + n, 0.0f);
    // The repaint of the finished run: one pixel per point, each panel in its own viewport.
    constexpr COLORREF kCurve = RGB(1, 2, 3);
    r->SecondChannelData = 1;
    r->Plot.m_iCurveStyle = 1;
    r->Plot.m_crCurve = kCurve;
    r->Plot.CreateTools(dc);
    dc.Clear();
    r->InitLivePlot(dc);
    r->Plot.ReleaseTools(dc);
    std::map<int, std::vector<POINT>> panels;  // by viewport origin x
    for (const auto& p : dc.Primitives())
        if (p.kind == RecordingDrawContext::Kind::Pixel && p.color == kCurve)
            panels[p.mapping.viewportOrg.x].push_back(p.logical[0]);
    ASSERT_EQ(panels.size(), 2u);
    const std::vector<POINT>& second = panels.rbegin()->second;
    ASSERT_EQ(second.size(), size_t(n));
    // Each pixel's height is a straight map of its substrate current, the ends apart.
    const double y0 = second.front().y, y1 = second.back().y;
    const double v0 = r->MainY[n], v1 = r->MainY[2 * n - 1];
    ASSERT_GT(std::fabs(y1 - y0), 100);
    for (int k = 0; k < n; ++k)
        EXPECT_NEAR(second[k].y, y0 + (r->MainY[n + k] - v0) / (v1 - v0) * (y1 - y0), 0.01 * std::fabs(y1 - y0)) << k;
}

}  // namespace
