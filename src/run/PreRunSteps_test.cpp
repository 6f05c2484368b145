// The pre-run steps against the software instrument on virtual time.
#include <cmath>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "platform/TextFormat.h"
#include "testing/run/RunTestFixture.h"

using emu::LogEntry;

namespace {

// Each test gets a fresh engine r wired to the emulated instrument. It sets the options of one
// step and calls that PreRun method directly. Then it checks the log of what was sent, the texts
// drawn on dc and the engine's fields. A test that needs a cell current gives cell->current a
// function.
class PreRunTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        inst = AttachEmulator();
        fe = emu::AnalogFrontEnd::Attach(*inst);
        cell = emu::AttachCellSignals(*inst, fe);
        r = NewEngine();
        r->AutoCalibrate();
        // SecondOutputVolts uses the same product to turn codes back into volts, so the two have
        // to change together.
        r->OutputScale = g_fDacGain * 1.02564f;
        r->SetPotentialRange(1, 1);
        r->SetOutputRange(1);
        r->SetSensitivity(6);
        r->ActiveSensitivity = 1e-6f;
        r->CurrentPolarity = 1;  // a cathodic current counts positive
        r->StatusLineY = 300;
        r->StatusLineY2 = 600;
        r->QuietTime = 0;
        // This comes last, so the log holds only what the test itself causes. Tests that expect an
        // empty log or look at the first frame rely on it.
        inst->Log().Clear();
    }
    void TearDown() override {
        r.reset();
        RunFixture::TearDown();
    }
    // Copies the frames of one command in log order, so front(), back() and an index mean
    // earliest, latest and n-th sent.
    std::vector<LogEntry> Frames(int command) const {
        std::vector<LogEntry> out;
        for (auto& f : inst->Log().Frames())
            if (f.command == command) out.push_back(f);
        return out;
    }
    // rfind with position 0 matches only at the start of a text, so a test can leave out the
    // changing numbers that follow.
    bool DrewTextStarting(const std::string& prefix) const {
        for (auto& t : dc.Texts())
            if (t.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // Code 32768 is 0 V. With a scale product of 1, code 33751 gives 983 * 10 / 32767 = 0.3 V, and
    // one code is about 0.3 mV, which is why the tests compare with a tolerance of 1 mV or more.
    double SecondOutputVolts(int code) const {
        return (code - 32768) * 10.0 * double(g_fDacGain * 1.02564f) / 32767;
    }

    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::CellSignals> cell;
    std::unique_ptr<CEcRun> r;
};

}  // namespace

TEST_F(PreRunTest, DepositionIntegratesTheCharge) {
    // A constant 1e-6 A over the 10 s below makes the 1e-5 C expected, with one percent allowed.
    cell->current = [](double) { return 1e-6; };
    r->StrippingMode = 1;
    r->DepositionTime = 10;
    r->DepositionEOn = 1;
    r->DepositionE = -0.5f;
    const uint32_t t0 = GetTickCount();
    EXPECT_EQ(r->PreRunDeposition(dc), 0);
    EXPECT_NEAR(r->ChargeOffset, 1e-5, 1e-7);
    EXPECT_EQ(r->PreRunResult, r->ChargeOffset);
    EXPECT_GE(GetTickCount() - t0, 10000u);
    EXPECT_GT(Frames(7).size(), 100u);               // one reading per tick change
    // 8333 conversions in 1/60 s are 2 microseconds each, the same rate that gives 50000
    // conversions for 0.1 s in the last test.
    EXPECT_EQ(Frames(7).front().words.at(1), 8333);  // one 60 Hz line period of conversions
    EXPECT_TRUE(DrewTextStarting("Deposition Time = "));
}

// Both steps are switched on but have no time, so it is the time that decides: they report success
// without a frame or a text.
TEST_F(PreRunTest, StepsThatAreNotAskedForSendNothing) {
    r->PrecondOn = 1;  // all three times 0
    EXPECT_EQ(r->PreRunPreconditioning(dc), 0);
    r->StrippingMode = 1;
    r->DepositionTime = 0;
    EXPECT_EQ(r->PreRunDeposition(dc), 0);
    EXPECT_TRUE(inst->Log().Frames().empty());
    EXPECT_TRUE(dc.Texts().empty());
}

TEST_F(PreRunTest, PreconditioningWithOnlyTheSecondTime) {
    r->PrecondOn = 1;
    r->PrecondT2 = 0.05f;
    // The three potentials lie far apart, so a frame for the wrong step can't pass for the 0.3 V
    // of the second one.
    r->PrecondE1 = 0.7f;
    r->PrecondE2 = 0.3f;
    r->PrecondE3 = -0.7f;
    r->SensitivityCode = 6;
    EXPECT_EQ(r->PreRunPreconditioning(dc), 0);
    std::vector<double> second;
    for (auto& f : Frames(4)) second.push_back(SecondOutputVolts(f.words.at(0)));
    // An ASSERT, because second[0] below would read from an empty vector.
    ASSERT_GE(second.size(), 1u);
    EXPECT_NEAR(second[0], 0.3, 0.001);  // only the second potential is held
    for (double v : second) EXPECT_GT(std::fabs(v - 0.7), 0.01);
    EXPECT_TRUE(DrewTextStarting("Precond 2: 0.300V  "));
    EXPECT_FALSE(DrewTextStarting("Precond 1"));
    EXPECT_EQ(r->SensitivityCode, 6);  // the saved code is back
    EXPECT_EQ(Frames(0).back().words.at(0), 6);
}

TEST_F(PreRunTest, SkipEndsOnlyTheCurrentPreconditioningStep) {
    r->PrecondOn = 1;
    r->PrecondT1 = 30;
    r->PrecondT2 = 0.05f;
    r->PrecondE2 = 0.3f;
    int pumps = 0;
    SetPumpHook([&] {
        // The comparison is ==, so the flag is raised once, inside the 30 s step. Raised on each
        // later pump, it would cut the second step short as well.
        if (++pumps == 3) g_bSkipWait = 1;
    });
    const uint32_t t0 = GetTickCount();
    EXPECT_EQ(r->PreRunPreconditioning(dc), 0);
    EXPECT_LT(GetTickCount() - t0, 5000u);
    EXPECT_TRUE(DrewTextStarting("Precond 2: 0.300V"));
    // The step that was skipped has to clear the flag, or the next wait would end at once too.
    EXPECT_EQ(g_bSkipWait, 0);
}

TEST_F(PreRunTest, StopDuringAStepEndsTheRunWithoutAStopByte) {
    r->PrecondOn = 1;
    r->PrecondT1 = 30;
    SetPumpHook([&] { g_bStopRun = 1; });
    EXPECT_EQ(r->PreRunPreconditioning(dc), 1);
    EXPECT_EQ(r->Stopped, 1);
    // Entries() holds control bytes besides frames, and a stop at this stage must not add one.
    for (auto& e : inst->Log().Entries()) EXPECT_NE(e.kind, LogEntry::Kind::Control);
}

TEST_F(PreRunTest, SilentInstrumentDuringDepositionLosesTheLink) {
    r->StrippingMode = 1;
    r->DepositionTime = 5;
    r->DepositionEOn = 0;
    int pumps = 0;
    SetPumpHook([&] {
        // The instrument falls silent once the step is under way. The step must then return 1 by
        // itself, with LinkLost set as well as Stopped.
        if (++pumps == 2) inst->ApplyFault("silence");
    });
    EXPECT_EQ(r->PreRunDeposition(dc), 1);
    EXPECT_EQ(r->Stopped, 1);
    EXPECT_EQ(r->LinkLost, 1);
}

TEST_F(PreRunTest, QuietTimePlotGrowsItsAxisAndPutsTheDrawerBack) {
    cell->current = [](double) { return 3e-6; };
    r->QuietTime = 0.5f;
    r->QuietCurrentDisplay = 2;
    r->YAxisMagnitude = 1e-6f;
    r->CurrentAxis = 1;
    // Indexes 0 to 15 may be written. MainY[15] is therefore checked for the current and MainY[16]
    // for still being 0.
    r->DataLength = 16;  // storage stops here; the wait goes on
    r->Plot.m_fXMin = -0.5f;
    r->Plot.m_fXMax = 0.5f;
    r->Plot.m_fYMin = -2e-6f;
    r->Plot.m_fYMax = 2e-6f;
    r->Plot.m_iCurveStyle = 1;
    r->Plot.m_iCurveWidth = 3;
    r->Plot.CreateTools(dc);
    float largest = 0;
    int pumps = 0;
    SetPumpHook([&] {
        // The limit is sampled while the wait runs, so the growth is seen even if the old limit is
        // back when the call returns.
        largest = std::max(largest, r->Plot.m_fYMax);
        if (++pumps == 5) {
            g_nViewWidth = 500;  // a resize during the quiet time
            g_nViewHeight = 300;
            // The wait has to act on this flag itself: it is expected to be cleared, with the new
            // width in ClientWidth.
            g_bLivePlotRepaint = 1;
        }
    });
    EXPECT_EQ(r->PreRunTriggerAndQuiet(dc), 0);
    r->Plot.ReleaseTools(dc);
    // A reading of 3e-6 doesn't fit under the 2e-6 limit, and the axis goes on to 5e-6, not just
    // as far as the reading.
    EXPECT_NEAR(largest, 5e-6f, 5e-8);
    EXPECT_EQ(g_bLivePlotRepaint, 0);
    EXPECT_EQ(r->ClientWidth, 500);
    EXPECT_EQ(r->MainY[16], 0);  // nothing stored past the data length
    EXPECT_NEAR(r->MainY[15], 3e-6, 3e-8);
    // The run's drawer settings are back.
    EXPECT_EQ(r->Plot.m_iCurveStyle, 1);
    EXPECT_EQ(r->Plot.m_iCurveWidth, 3);
    EXPECT_EQ(r->QuietCurrentDisplay, 2);
    EXPECT_TRUE(DrewTextStarting("Quiet Time = "));
}

TEST_F(PreRunTest, QuietAbortOnCurrentLevel) {
    cell->current = [](double) { return 2e-6; };
    r->QuietTime = 20;
    r->QuietAbortMode = 1;  // shows the current although the display is off
    r->AbortQuietLevel = 1e-6f;
    const uint32_t t0 = GetTickCount();
    // The level ends only the quiet time. The result is 0, so the run goes on, after less than 1 s
    // of the 20 s asked for.
    EXPECT_EQ(r->PreRunTriggerAndQuiet(dc), 0);
    EXPECT_LT(GetTickCount() - t0, 1000u);
    EXPECT_TRUE(DrewTextStarting("Quiet Time = 0.0s  i= "));
    EXPECT_EQ(r->QuietCurrentDisplay, 0);
}

TEST_F(PreRunTest, RunExperimentDuringTheTriggerWaitReleasesIt) {
    r->ExternalTrigger = 1;
    g_nTriggerPoint = 0;
    // Raised on every pump, the flag is there whenever the trigger wait looks for it. The wait is
    // released by control byte 17, after a single command 101.
    SetPumpHook([] { g_bSkipWait = 1; });
    EXPECT_EQ(r->PreRunTriggerAndQuiet(dc), 0);
    bool released = false;
    for (auto& e : inst->Log().Entries())
        released = released || (e.kind == LogEntry::Kind::Control && e.byte == 17);
    EXPECT_TRUE(released);
    EXPECT_EQ(Frames(101).size(), 1u);
}

TEST_F(PreRunTest, DepositionRangeOfTechniqueSixteen) {
    // 0.001 still gets code 2 and 0.0011 already gets code 1, which pins the limit as inclusive.
    // The other two cases take the ends, codes 0 and 9.
    struct Case {
        float current;
        int code;
    } cases[] = {{0.001f, 2}, {0.0011f, 1}, {0.02f, 0}, {1e-12f, 9}};
    for (const Case& c : cases) {
        // Without this, at(0) below would find the first case's frame again in every later round.
        inst->Log().Clear();
        r->TechniqueId = 16;
        r->StrippingMode = 1;
        r->DepositionTime = 0.003f;
        r->Current = c.current;
        EXPECT_EQ(r->PreRunDeposition(dc), 0);
        EXPECT_EQ(Frames(0).at(0).words.at(0), c.code) << c.current;
    }
}

TEST_F(PreRunTest, IrCompLineOnlyForARealResistance) {
    // The case without a line runs first, because DrewTextStarting searches all the texts dc holds
    // and would find a line drawn earlier.
    r->PositiveFeedbackR = 0.0005f;
    r->PreRunTriggerAndQuiet(dc);
    EXPECT_FALSE(DrewTextStarting("iR Comp"));
    r->PositiveFeedbackR = 12.34f;
    r->PreRunTriggerAndQuiet(dc);
    EXPECT_TRUE(DrewTextStarting("iR Comp = 12.3 ohm"));
}

TEST_F(PreRunTest, NoQuietTimeStillSetsTheSwitchesAndTheCurrentBias) {
    cell->current = [](double) { return 0.0; };
    r->QuietTime = 0;
    r->CurrentBias = 2;
    r->TechniqueId = 0;
    r->PositiveFeedbackR = 5;  // one gain stage and one filter step lower for CV
    r->Filter1 = 4;
    r->GainStage = 3;
    r->Filter3 = 5;
    r->Range8Words[1] = 1;
    EXPECT_EQ(r->PreRunTriggerAndQuiet(dc), 0);
    auto switches = Frames(6);
    ASSERT_EQ(switches.size(), 2u);
    // Filter1 stays at 4, GainStage goes from 3 to 2 and Filter3 from 5 to 4.
    EXPECT_EQ(switches[1].words, (std::vector<uint16_t>{4, 2, 4}));
    auto readings = Frames(7);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].words, (std::vector<uint16_t>{1, 50000}));  // 0.1 s of conversions
    EXPECT_EQ(Frames(11).size(), 1u);
}
