// The pulse-cycle records against the software instrument and its emulated cell, on virtual
// time: every stored pulse current against the superposition of Cottrell terms of the
// cycle's potential history, averaged over the sampled last third of the pulse; the layouts
// left at every end, the staircase form, the count words and the bounded store.
#include <cmath>
#include <vector>

#include "EngineLayouts.h"
#include "run/RunDispatch.h"
#include "testing/run/DcLoopFixture.h"
#include "loops/PulseCycleRunLoops.h"
#include "loops/RunLoopList.h"
#include "loops/TimeBaseRunLoops.h"
#include "catalogue/TechniqueId.h"
#include "loops/testing/ClosedForm.h"

namespace {

using closedform::StepSuperposition;

class PulseCycleTest : public DcLoopFixture {
protected:
    void SetUp() override
    {
        DcLoopFixture::SetUp();
        RegisterTimeBaseRunLoops();
        RegisterPulseCycleRunLoops();
    }
    std::unique_ptr<CEcRun> Pulses(int technique, std::initializer_list<std::pair<float, float>> steps, float cycles)
    {
        auto r = Engine(technique);
        int k = 0;
        float hi = -10, lo = 10;
        for (auto [e, t] : steps) {
            r->StepE[k] = e;
            r->StepTime[k] = t;
            hi = std::max(hi, e);
            lo = std::min(lo, e);
            ++k;
        }
        r->InitE = r->FinalE = r->StepE[0];
        r->HighE = hi;
        r->LowE = lo;
        r->SweepSegments = cycles;
        r->IncrE = 0;
        r->Sensitivity2 = r->Sensitivity;
        return r;
    }
};

// Timer entry j of the 56-word list, in seconds.
double Entry(const std::vector<uint16_t>& w, int j)
{
    const size_t k = 9 + 4 * size_t(j);
    return emu::TimerPeriodSeconds(w[k], w[k + 1], uint32_t(w[k + 2]) | uint32_t(w[k + 3]) << 16);
}

}  // namespace

TEST_F(PulseCycleTest, TriplePulseCurrentsFollowTheSuperposedCottrellDecays)
{
    Attach();
    auto r = Pulses(19, {{0.3f, 0.2f}, {0.1f, 0.3f}, {-0.3f, 0.5f}}, 10);
    ASSERT_EQ(r->Run(dc), 1);
    const std::vector<uint16_t> w = LastFrame(71);
    ASSERT_EQ(w.size(), 56u);
    EXPECT_EQ(w[7], 0);                              // 270: one channel
    EXPECT_EQ(w[33], 1);                             // 248: potential 1 held
    EXPECT_EQ(w[35], 1);                             // 250: potential 2 held
    EXPECT_EQ(w[37] | w[38] << 16, 83333);           // N3: a third of 0.5 s of 2 us conversions
    EXPECT_NEAR(Entry(w, 0), 0.2, 1e-5);
    EXPECT_NEAR(Entry(w, 1), 0.3, 1e-5);
    EXPECT_NEAR(Entry(w, 2), 0.5 / 3, 1e-5);
    EXPECT_EQ(ControlBytesAfter(71), (std::vector<int>{27, 27}));
    ASSERT_EQ(r->PointCount, 10);
    StepSuperposition cell(0.3);
    for (int c = 0; c < 10; ++c) {
        const double t0 = c;
        cell.StepTo(t0, 0.3);
        cell.StepTo(t0 + 0.2, 0.1);
        cell.StepTo(t0 + 0.5, -0.3);
        SCOPED_TRACE(c);
        EXPECT_NEAR(r->MainX[c], t0 + 1, 1e-4);
        EXPECT_NEAR(r->MainY[c] / cell.Mean(t0 + 0.5 + 1.0 / 3, t0 + 1), 1.0, 0.02);
    }
}

// The staircase form: the third potential moves by Incr E per cycle toward Final E, the
// points are labelled by it, and the record describes the staircase after the run.
TEST_F(PulseCycleTest, StaircaseLabelsPointsByTheThirdPotential)
{
    struct Case {
        float e3, finalE;
        float first, last;
        float polarity;
    };
    const Case cases[] = {{0.0f, 0.1f, 0.01f, 0.10f, 1}, {0.1f, 0.0f, 0.09f, 0.00f, 0}};
    Attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e3);
        auto r = Pulses(19, {{0.3f, 0.3f}, {0.3f, 0.3f}, {c.e3, 0.4f}}, 10);
        r->IncrE = 0.01f;
        r->FinalE = c.finalE;
        r->LowE = 0;
        ASSERT_EQ(r->Run(dc), 1);
        ASSERT_EQ(r->PointCount, 10);
        EXPECT_NEAR(r->MainX[0], c.first, 1e-5);
        EXPECT_NEAR(r->MainX[9], c.last, 1e-5);
        EXPECT_FLOAT_EQ(r->SampleInterval, 0.01f);
        EXPECT_FLOAT_EQ(r->InitPN, c.polarity);
        EXPECT_NEAR(r->LowE, 0, 1e-6);
        EXPECT_NEAR(r->HighE, 0.1, 1e-6);
        // The instrument moved the third potential as labelled: the last cycle's current is the
        // one of a step from 0.3 V to the label.
        const std::vector<uint16_t> w = LastFrame(71);
        const int32_t step = int32_t(uint32_t(w[3]) | uint32_t(w[4]) << 16);
        EXPECT_NEAR(step / 65536.0 * r->PotentialResolution, c.e3 < c.finalE ? 0.01 : -0.01, 1e-6);
    }
}

TEST_F(PulseCycleTest, CountWordsSplitAndSaturate)
{
    struct Case {
        float t1, t3;
        int w248, low, high;
    };
    // t3 of 32 s: 5333333 conversions; above about 100.66 s the cap 16776960.
    const Case cases[] = {{0.0005f, 32.0f, 0, 24917, 81}, {0.2f, 200.0f, 1, 65280, 255}};
    Attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t3);
        auto r = Pulses(19, {{0.3f, c.t1}, {0.3f, 0.1f}, {0.0f, c.t3}}, 1);
        const int ok = r->Run(dc);
        ASSERT_EQ(ok, 1);
        const std::vector<uint16_t> w = LastFrame(71);
        ASSERT_EQ(w.size(), 56u);
        EXPECT_EQ(w[33], c.w248);
        EXPECT_EQ(w[37], c.low);
        EXPECT_EQ(w[38], c.high);
        EXPECT_NEAR(Entry(w, 0), c.t1, 1e-5);  // the timer still follows t1
        EXPECT_EQ(r->PointCount, 1);
    }
}

// Two channels: word 270 chooses channel 2's form (mean or difference of its pulses); the
// points end as two runs on the same times whatever ended the run.
TEST_F(PulseCycleTest, TwoChannelDpaKeepsChannelTwoAsMeanOrDifference)
{
    for (int scan = 0; scan < 2; ++scan) {
        SCOPED_TRACE(scan);
        Attach();  // a cell at rest for each case
        auto r = Pulses(18, {{0.3f, 0.2f}, {-0.3f, 0.3f}, {0.0f, 0.3f}}, 6);
        r->SecondElectrodeOn = 1;
        r->Electrode2Scan = scan;
        EXPECT_EQ(SelectRunLoop(*r), RunDpaTwoChannel);
        // The run clears the second-electrode switches it was given: take the loop directly.
        SetRunLoop(RunDpa, [scan](CEcRun& e, DrawContext& d) {
            e.Electrode2Scan = scan;
            RunDpaTwoChannel(e, d);
        });
        ASSERT_EQ(r->Run(dc), 1);
        const std::vector<uint16_t> w = LastFrame(69);
        ASSERT_EQ(w.size(), 56u);
        EXPECT_EQ(w[7], scan ? 2 : 1);
        const int n = r->PointCount;
        ASSERT_EQ(n, 6);
        StepSuperposition cell(0.3);
        for (int c = 0; c < n; ++c) {
            const double t0 = 0.8 * c;
            cell.StepTo(t0, 0.3);
            cell.StepTo(t0 + 0.2, -0.3);
            const double i1 = cell.Mean(t0 + 0.4, t0 + 0.5);
            cell.StepTo(t0 + 0.5, 0.0);
            const double i2 = cell.Mean(t0 + 0.7, t0 + 0.8);
            SCOPED_TRACE(c);
            EXPECT_NEAR(r->MainX[c], t0 + 0.8, 1e-4);
            EXPECT_NEAR(r->MainY[c], i1 - i2, 0.02 * std::fabs(i1));
            EXPECT_EQ(r->MainX[n + c], r->MainX[c]);
            EXPECT_NEAR(r->MainY[n + c], scan ? i1 - i2 : (i1 + i2) / 2, 0.02 * std::fabs(i1));
        }
    }
}

TEST_F(PulseCycleTest, TwoChannelTpaStoppedEarlyKeepsTwoRuns)
{
    Attach();
    auto r = Pulses(19, {{0.3f, 0.1f}, {0.3f, 0.1f}, {-0.3f, 0.1f}}, 50);
    SetRunLoop(RunTpa, [](CEcRun& e, DrawContext& d) { RunTpaTwoChannel(e, d); });
    SetPumpHook([&] {
        if (r->PointCount >= 5) g_bStopRun = 1;
    });
    ASSERT_EQ(r->Run(dc), 1);
    SetPumpHook({});
    const int n = r->PointCount;
    ASSERT_GT(n, 0);
    ASSERT_LT(n, 50);
    for (int c = 0; c < n; ++c) {
        EXPECT_EQ(r->MainX[n + c], r->MainX[c]);
        EXPECT_NEAR(r->MainY[n + c] / r->MainY[c], 1.0, 0.02) << c;
    }
}

TEST_F(PulseCycleTest, DoubleDifferentialPulsesEndAsFourRuns)
{
    Attach();
    auto r = Pulses(20, {{0.3f, 0.25f}, {-0.3f, 0.25f}, {0.0f, 0.25f}, {0.3f, 0.25f}, {-0.1f, 0.25f}, {-0.3f, 0.25f}},
                    10);
    ASSERT_EQ(SelectRunLoop(*r), RunDdpa);
    ASSERT_EQ(r->Run(dc), 1);
    const std::vector<uint16_t> w = LastFrame(70);
    ASSERT_EQ(w.size(), 56u);
    EXPECT_EQ(w[33], 1);   // 248
    EXPECT_EQ(w[39], 1);   // 254
    for (int q : {35, 37, 41, 43}) EXPECT_EQ(w[q] | w[q + 1] << 16, 41666) << q;
    EXPECT_NEAR(Entry(w, 3), 0.25, 1e-5);
    EXPECT_NEAR(Entry(w, 4), 0.25 / 3, 1e-5);
    EXPECT_NEAR(r->RunTime, 15.0, 1e-4);
    EXPECT_EQ(ControlBytesAfter(70), (std::vector<int>{27, 27}));
    const int n = r->PointCount;
    ASSERT_EQ(n, 10);
    const double e[6] = {0.3, -0.3, 0.0, 0.3, -0.1, -0.3};
    StepSuperposition cell(0.3);
    for (int c = 0; c < n; ++c) {
        const double t0 = 1.5 * c;
        double expected[4];
        int q = 0;
        for (int k = 0; k < 6; ++k) {
            cell.StepTo(t0 + 0.25 * k, e[k]);
            if (k % 3 != 0) expected[q++] = cell.Mean(t0 + 0.25 * k + 0.25 * 2 / 3, t0 + 0.25 * (k + 1));
        }
        SCOPED_TRACE(c);
        for (q = 0; q < 4; ++q) {
            EXPECT_EQ(r->MainX[q * n + c], r->MainX[c]);
            EXPECT_NEAR(r->MainY[q * n + c], expected[q], 0.02 * std::fabs(expected[0])) << q;
        }
    }
    EXPECT_NEAR(r->MainX[n - 1], 15.0, 1e-4);
}

// A long run in a short buffer: the store halves (pair means) and never writes past its
// quarter or half; the stored interval doubles with each halving.
TEST_F(PulseCycleTest, LongRunsStayInsideTheirSeries)
{
    struct Case {
        int technique;
        bool two;
        int length;
    };
    const Case cases[] = {{19, false, 8}, {19, true, 16}, {20, false, 16}};
    Attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.technique * 10 + c.two);
        auto r = c.technique == TechniqueId::Tpa
                     ? Pulses(19, {{0.3f, 0.01f}, {0.3f, 0.01f}, {0.3f, 0.01f}}, 1000)
                     : Pulses(20, {{0.3f, 0.005f}, {0.3f, 0.005f}, {0.3f, 0.005f}, {0.3f, 0.005f}, {0.3f, 0.005f},
                                   {0.3f, 0.005f}},
                              1000);
        if (c.two) SetRunLoop(RunTpa, [](CEcRun& e, DrawContext& d) { RunTpaTwoChannel(e, d); });
        else SetRunLoop(RunTpa, {});
        r->DataLength = c.length;
        // A guard after the run's length shows any write past it.
        for (int k = c.length; k < c.length + 8; ++k) r->MainX[k] = r->MainY[k] = 12345;
        ASSERT_EQ(r->Run(dc), 1);
        const int series = c.technique == TechniqueId::Ddpa ? 4 : c.two ? 2 : 1;
        const int n = r->PointCount;
        EXPECT_GE(n, c.length / series / 2);
        EXPECT_LE(n * series, c.length);
        for (int k = c.length; k < c.length + 8; ++k) EXPECT_EQ(r->MainY[k], 12345) << k;
        // 1000 cycles: the last stored point closes within the last stored spacing of the end,
        // and the spacing doubled at every halving.
        EXPECT_LE(r->MainX[n - 1], 30 + 1e-3);
        EXPECT_GT(r->MainX[n - 1], 30 - r->SampleInterval - 1e-3);
        EXPECT_GE(r->SampleInterval, 0.03f * 1000 / (c.length / series));
    }
}

// The run's own checks before any run command: potentials spanning more than twice the
// window, and a staircase whose ends lie closer than 10 mV; the double differential record
// spans its six steps only (its Init E takes no part).
TEST_F(PulseCycleTest, RunRefusesWhatThePulseRecordsCannotTake)
{
    struct Case {
        const char* name;
        int technique;
        float e3, finalE, incrE, initE;
        const char* error;  // nullptr: the run goes ahead
    };
    const char* kSpan = "The difference between all potentials should be less than 13.1 V.";
    const char* kClose = "E3 and Final E should be at least 0.010V apart when potential increment is non-zero.";
    const Case cases[] = {
        {"staircase ends 5 mV apart", 19, 0.0f, 0.005f, 0.001f, 0.0f, kClose},
        {"staircase ends equal", 19, 0.1f, 0.1f, 0.001f, 0.0f, kClose},
        {"staircase ends 10 mV apart", 19, 0.0f, 0.01f, 0.001f, 0.0f, nullptr},
        {"pulse at 7 V, cleaning at -7 V", 18, 7.0f, 0.3f, 0, -7.0f, kSpan},
        {"DDPA with a distant Init E", 20, 0.0f, 0.0f, 0, 8.0f, nullptr},
    };
    Attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->boxes.clear();
        auto r = Pulses(c.technique, {{0.3f, 0.05f}, {0.2f, 0.05f}, {c.e3, 0.05f}, {0.3f, 0.05f}, {0.1f, 0.05f}, {0.0f, 0.05f}},
                        2);
        r->IncrE = c.incrE;
        r->FinalE = c.finalE;
        r->InitE = c.initE;
        r->QuietTime = 0;
        r->HighE = 5;  // the run sets both from the potentials
        r->LowE = -5;
        const int frames = FrameCount(c.technique == TechniqueId::Dpa ? 69 : c.technique == TechniqueId::Tpa ? 71 : 70);
        const int ok = r->Run(dc);
        const int sent = FrameCount(c.technique == TechniqueId::Dpa ? 69 : c.technique == TechniqueId::Tpa ? 71 : 70) - frames;
        if (c.error) {
            EXPECT_EQ(ok, 0);
            ASSERT_FALSE(ui->boxes.empty());
            EXPECT_EQ(ui->boxes[0].text, c.error);
            EXPECT_EQ(sent, 0);
        } else {
            EXPECT_EQ(ok, 1);
            EXPECT_EQ(sent, 1);
        }
        if (c.technique == TechniqueId::Ddpa) {
            EXPECT_FLOAT_EQ(r->HighE, 0.3f);
            EXPECT_FLOAT_EQ(r->LowE, 0.0f);
        }
    }
}

// A cycle without duration would never reach the end of the run: each record refuses it
// before any traffic.
TEST_F(PulseCycleTest, CyclesWithoutDurationAreRefused)
{
    Attach();
    for (int technique : {18, 19, 20}) {
        SCOPED_TRACE(technique);
        ui->boxes.clear();
        auto r = Pulses(technique, {{0.3f, 0}, {0.2f, 0}, {0.1f, 0}, {0.3f, 0}, {0.1f, 0}, {0.0f, 0}}, 10);
        const int command = technique == TechniqueId::Dpa ? 69 : technique == TechniqueId::Tpa ? 71 : 70;
        const int frames = FrameCount(command);
        EXPECT_EQ(r->Run(dc), 0);
        EXPECT_EQ(FrameCount(command), frames);
        ASSERT_FALSE(ui->boxes.empty());
        EXPECT_EQ(ui->boxes.back().text, "All steps are zero time.");
        EXPECT_EQ(r->PointCount, 0);
    }
}

// Currents beyond the range on both electrodes: each channel's text at its place, one beep
// for the run (the channels share the flag), and every cycle is kept.
TEST_F(PulseCycleTest, TwoChannelOverflowBeepsOnceForBothChannels)
{
    Attach();
    auto r = Pulses(18, {{0.3f, 0.1f}, {-0.3f, 0.1f}, {0.0f, 0.1f}}, 5);
    r->Sensitivity = r->Sensitivity2 = 1e-7f;  // tens of microamperes overflow it
    r->SensitivityIndex = 6;
    SetRunLoop(RunDpa, [](CEcRun& e, DrawContext& d) { RunDpaTwoChannel(e, d); });
    ui->beeps.clear();
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_EQ(r->PointCount, 5);
    EXPECT_EQ(ui->beeps.size(), 1u);
    EXPECT_EQ(LastText("i1 Overflow!"), "i1 Overflow!");
    EXPECT_EQ(LastText("i2 Overflow!"), "i2 Overflow!");
}
