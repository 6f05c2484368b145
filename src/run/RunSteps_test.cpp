// Chronoamperometry and chronocoulometry runs of the emulated cell: the step frame on the
// wire, the Cottrell current and its charge, the integrator with its baseline and resets, the
// second channel behind the first, and a silent instrument at the baseline.
#include <cmath>
#include <string>
#include <vector>

#include "RunActivity.h"
#include "link/CalibrationGlobals.h"

#include "testing/run/DcLoopFixture.h"

namespace {

constexpr double kF = 96485.33212;
// n F A C sqrt(D / pi) of the default cell: the Cottrell constant, A s^1/2.
const double kCottrell = kF * 0.0707 * 1e-6 * std::sqrt(1e-5 / 3.14159265358979);

class RunStepsTest : public DcLoopFixture {
protected:
    std::unique_ptr<CEcRun> Step(int technique)
    {
        auto r = Engine(technique);
        r->InitE = 0.3f;
        r->HighE = 0.3f;
        r->LowE = -0.3f;
        r->FinalE = -0.3f;  // chronocoulometry steps from Init E to Final E
        r->InitPN = 0;  // the first step goes negative
        r->SweepSegments = r->SweepSegments2 = 1;
        r->PulseWidth = 1;
        r->SampleInterval = r->SampleInterval2 = 0.001f;
        return r;
    }
};

}  // namespace

TEST_F(RunStepsTest, CottrellCurrentOfAPotentialStep)
{
    Attach();
    g_bSaveRetrieve = 1;
    auto r = Step(4);
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 1000);
    EXPECT_EQ(r->RunCountWord, 1000);
    EXPECT_EQ(r->Stopped, 0);
    std::vector<uint16_t> w = LastFrame(16);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[15], 1000);  // points
    EXPECT_EQ(w[17], 1000);  // points per step
    EXPECT_EQ(w[19], 4);     // a 4-byte sum per point
    EXPECT_EQ(w[21], 326);   // conversions summed
    EXPECT_EQ(w[24], 1);     // steps
    EXPECT_EQ(w[33], 0);     // no current interruption
    // The instrument ends by itself: no stop bytes after the run command.
    EXPECT_TRUE(ControlBytesAfter(16).empty());
    for (int k : {99, 299, 599, 999}) {
        EXPECT_FLOAT_EQ(r->MainX[k], float(k + 1) * 0.001f);
        EXPECT_NEAR(r->MainY[k] * std::sqrt(r->MainX[k]) / kCottrell, 1.0, 0.03) << k;
    }
    EXPECT_EQ(LastText("t = ").rfind("t = +1.000000s  i = +1.21", 0), 0u) << LastText("t = ");
    EXPECT_EQ(RunLogRecordBytes(), 1000 * 2 * 4);
    g_bSaveRetrieve = 0;
}

TEST_F(RunStepsTest, StopEndsAPolledRunAndAnodicPositiveInverts)
{
    Attach();
    auto r = Step(4);
    r->CurrentPolarity = 0;  // "Anodic Positive"
    int seen = 0;
    SetPumpHook([&] {
        if (r->PointCount >= 300 && ++seen == 1) g_bStopRun = 1;
    });
    ASSERT_EQ(r->Run(dc), 1);
    SetPumpHook({});
    EXPECT_EQ(r->Stopped, 1);
    EXPECT_GE(r->PointCount, 300);
    EXPECT_LT(r->PointCount, 310);
    EXPECT_LT(r->MainY[200], 0);  // a reduction shown negative
    std::vector<int> stop = ControlBytesAfter(16);
    ASSERT_GE(stop.size(), 2u);
    EXPECT_EQ(stop[0], 27);
    EXPECT_EQ(stop[1], 27);
}

TEST_F(RunStepsTest, AuxiliaryVoltageFollowsTheFirstChannel)
{
    Attach();
    g_bSaveRetrieve = 1;
    auto r = Step(4);
    r->AuxInputOn = 1;
    ASSERT_EQ(r->Run(dc), 1);
    const int m = r->PointCount;
    ASSERT_EQ(m, 1000);
    std::vector<uint16_t> w = LastFrame(16);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[19], 22);  // two 2-byte readings per point
    EXPECT_EQ(w[34], 2);   // the auxiliary voltage
    for (int k : {0, 500, 999}) {
        EXPECT_FLOAT_EQ(r->MainX[m + k], r->MainX[k]);
        EXPECT_NEAR(r->MainY[m + k], -0.3, 0.002) << k;  // the voltage wired to the cell
    }
    EXPECT_NEAR(r->MainY[499] * std::sqrt(r->MainX[499]) / kCottrell, 1.0, 0.03);
    EXPECT_EQ(RunLogRecordBytes(), 1000 * 3 * 4);
    g_bSaveRetrieve = 0;
}

TEST_F(RunStepsTest, ChargeIntegratedOnThePcOrReadFromTheIntegrator)
{
    // Anson: 2 n F A C sqrt(D t / pi) plus the double layer's charge for the 0.6 V step.
    const double expected = 2 * kCottrell + 10e-6 * 0.0707 * 0.6;
    struct Case {
        int index;
        float sensitivity;
        float interval;
        int command, mode, marks;
    } cases[] = {
        {3, 1e-4f, 0.001f, 16, 4, 0},   // a current range: the PC integrates
        {12, 1e-6f, 0.01f, 17, 12, 1},  // the most sensitive charge range, resets marked
        {13, 1e-7f, 0.01f, 17, 12, 0},  // no reset marks: the charge saturates this range
    };
    for (const Case& c : cases) {
        Attach();
        auto r = Step(5);
        r->SensitivityIndex = c.index;
        r->Sensitivity = c.sensitivity;
        r->SampleInterval = r->SampleInterval2 = c.interval;
        ASSERT_EQ(r->Run(dc), 1) << c.index;
        ASSERT_EQ(FrameCount(c.command), 1) << c.index;
        std::vector<uint16_t> w = LastFrame(c.command);
        ASSERT_EQ(w.size(), 37u);
        EXPECT_EQ(w[19], c.mode) << c.index;
        EXPECT_EQ(w[29], c.marks) << c.index;
        const int last = r->PointCount - 1;
        ASSERT_GT(last, 50);
        if (c.index == 13) continue;
        EXPECT_NEAR(r->MainY[last] / expected, 1.0, 0.04) << c.index;
        // A smooth curve: no jump where the integrator was reset.
        for (int k = 20; k <= last; ++k) ASSERT_LT(std::fabs(r->MainY[k] - r->MainY[k - 1]), expected * 0.02) << k;
    }
}

TEST_F(RunStepsTest, SilentIntegratorBaselineEndsTheRunAsALostLink)
{
    Attach();
    // The charge command is taken but nothing comes back.
    inst->RegisterHandler(17, [](emu::Instrument& i, const emu::Instrument::Frame& f) { i.State().lastWords[17] = f.words; });
    auto r = Step(5);
    r->SensitivityIndex = 12;
    r->SampleInterval = r->SampleInterval2 = 0.01f;
    const uint32_t before = clock.TickCount();
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_EQ(r->PointCount, 0);
    EXPECT_EQ(r->LinkLost, 1);
    EXPECT_EQ(LinkFailedBoxes(), 1);
    const uint32_t spent = clock.TickCount() - before;
    EXPECT_GE(spent, 1000u);
    EXPECT_LT(spent, 8000u);
}

TEST_F(RunStepsTest, PauseHoldsTheInstrumentAndMovesTheStartTick)
{
    Attach();
    auto r = Step(4);
    uint32_t pausedAt = 0;
    int32_t startBefore = 0;
    SetPumpHook([&] {
        if (r->PointCount >= 300 && pausedAt == 0) {
            pausedAt = clock.TickCount();
            startBefore = r->StartTick;
            g_bPauseRun = 1;
        } else if (g_bPauseRun && clock.TickCount() - pausedAt >= 2000) {
            g_bPauseRun = 0;
        }
    });
    ASSERT_EQ(r->Run(dc), 1);
    SetPumpHook({});
    EXPECT_EQ(r->PointCount, 1000);
    std::vector<int> c = ControlBytesAfter(16);
    ASSERT_GE(c.size(), 2u);
    EXPECT_EQ(c[0], 19);
    EXPECT_EQ(c[1], 17);
    const int32_t moved = r->StartTick - startBefore;
    EXPECT_GE(moved, 2000);
    EXPECT_LT(moved, 2300);
}

TEST_F(RunStepsTest, ResetMarksOnTheFirstPointsAreRepairedWithoutEarlierPoints)
{
    Attach();
    // Two baselines at rest, then integrator readings whose first two carry the reset mark.
    emu::StreamScript script;
    for (int index = 0; index < 102; ++index) {
        const int k = index - 2;
        const uint64_t code = index < 2 ? 32768 : k < 2 ? 32769 : 32768 + 2 * uint64_t(k);
        script.items.push_back({10000, emu::StreamScript::Value(code, 2)});
    }
    emu::PlayStreamOnRunCommands(*inst, script, {17});
    g_fCcCap = 1;
    auto r = Step(5);
    r->SensitivityIndex = 12;
    r->SampleInterval = r->SampleInterval2 = 0.01f;
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 100);
    EXPECT_EQ(LastFrame(17)[29], 1);
    // The odd first reading: +-0.06 x 1e-6 C with no slope to extend; the second, also marked,
    // extends by nothing either; from the third the charge follows the readings again.
    for (int k = 0; k < 100; ++k) ASSERT_TRUE(std::isfinite(r->MainY[k])) << k;
    EXPECT_NEAR(std::fabs(r->MainY[0]), 0.06e-6, 1e-9);
    EXPECT_GT(std::fabs(r->MainY[50] - r->MainY[40]), 0);
}

// With the internal dummy cell the run's cell-on step switches the cell off, and the steps
// measure the instrument's dummy resistor: a constant current E / R after the step instead of
// Cottrell's decay, its charge growing as E t / R, whether the PC or the integrator sums it.
TEST_F(RunStepsTest, OnTheInternalDummyCellTheStepsFollowOhmsLaw)
{
    const double amps = 0.3 / emu::AnalogFrontEnd::kInternalDummyOhm;  // cathodic, at -0.3 V
    struct Case {
        int technique, index;
        float sensitivity;
        int command;
        bool charge;
    } cases[] = {
        {4, 4, 1e-5f, 16, false},  // chronoamperometry
        {5, 4, 1e-5f, 16, true},   // chronocoulometry on a current range: the PC integrates
        {5, 12, 1e-6f, 17, true},  // chronocoulometry on the integrator
    };
    for (const Case& c : cases) {
        Attach();
        auto r = Step(c.technique);
        r->IntDummyCell = 1;
        r->SensitivityIndex = c.index;
        r->Sensitivity = c.sensitivity;
        r->SampleInterval = r->SampleInterval2 = 0.01f;
        ASSERT_EQ(r->Run(dc), 1) << c.technique << "/" << c.index;
        ASSERT_EQ(FrameCount(c.command), 1) << c.index;
        EXPECT_EQ(FrameCount(2), 0) << c.index;  // the cell stayed off
        const int last = r->PointCount - 1;
        ASSERT_GT(last, 50) << c.index;
        for (int k : {last / 4, last / 2, last}) {
            const double t = r->MainX[k];
            const double expected = c.charge ? amps * t : amps;
            EXPECT_NEAR(r->MainY[k] / expected, 1.0, 0.01) << c.technique << "/" << c.index << " at " << t;
        }
    }
}
