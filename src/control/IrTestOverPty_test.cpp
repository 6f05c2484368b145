// The iR compensation test against the software instrument behind a pseudo-terminal: the
// measured Ru and RC against the cell's circuit, the level ramp and the instrument left at
// rest.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "testing/DocTestFixture.h"
#include "control/IrCompDialog.h"
#include "control/IrTestMath.h"
#include "link/CalibrationGlobals.h"
#include "platform/HeadlessDialogHost.h"
#include "testing/run/DocRunFixture.h"
#include "testing/run/EmulatedCellRig.h"

namespace {

class IrTestOverPty : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
        ResetCalibrationGlobals();
        SetClock(&realClock);
        rig.MakeInstrument();
        // A blocking electrode: Rs 100 ohm, Cdl 1 uF, Rct 1 Mohm, so RC is 100 us.
        emu::RandlesParams cell;
        cell.rs = 100, cell.cdl = 1e-6, cell.rct = 1e6;
        rig.cell->UseRandles(cell);
        ASSERT_EQ(rig.ServeOnPty(), 1);
        SerialPort* port = ReplaceLinkPort();
        ASSERT_TRUE(port && port->Open(1, 115200));
        g_bLinkOK = 1;
        dlg.m_model = 2360;
        dlg.m_runGainIndex = 3;  // 1 kohm sensing resistance
        dlg.m_stepAmplitude = 0.0506f;
        dlg.m_compLevel = 90;
        dlg.m_overshoot = 10;
        dlg.m_testE = 0;
    }
    void TearDown() override {
        CloseLinkPort();
        rig.StopServing();
        ResetCalibrationGlobals();
        DocFixture::TearDown();
    }
    // Runs Test and waits until the instrument saw the cell switched off.
    void RunTest() {
        HeadlessDialogHost h(dlg);
        h.Init();
        h.Press(367);
        ASSERT_TRUE(rig.inst->Log().WaitFor(
            [](const std::vector<emu::LogEntry>& log) {
                return !log.empty() && log.back().kind == emu::LogEntry::Kind::Frame &&
                       log.back().command == 1;
            },
            60000));  // a limit that only guards a hang
    }
    std::vector<emu::LogEntry> Frames(int command) const {
        std::vector<emu::LogEntry> out;
        for (const emu::LogEntry& e : rig.inst->Log().Frames())
            if (e.command == command) out.push_back(e);
        return out;
    }
    RealTicksFixedDate realClock;
    EmulatedCellRig rig;
    CIRComp2 dlg;
};

TEST_F(IrTestOverPty, StepMethodMeasuresTheCellAndRampsToTheTarget) {
    RunTest();
    EXPECT_NEAR(dlg.m_resultRu, 100.0, 2.0);
    EXPECT_NEAR(dlg.m_resultRc, 100.0, 5.0);
    EXPECT_EQ(dlg.GetDlgItemText(370), IrTestMath::FormatOhms(dlg.m_resultRu, dlg.m_resultRu));
    EXPECT_EQ(dlg.GetDlgItemText(371), IrTestMath::FormatRc(dlg.m_resultRc));
    EXPECT_FLOAT_EQ(dlg.m_resultLevel, 90.0f);
    EXPECT_EQ(dlg.GetDlgItemText(353), "90.0");
    // 90 % of Ru through the 100 ohm range the 1 kohm resistor gives on the small flag.
    EXPECT_NEAR(dlg.m_resultUncompR, 10.0, 2.0);
    EXPECT_EQ(dlg.m_compRangeX10, 0);
    EXPECT_EQ(dlg.m_testDone, 1);
    EXPECT_EQ(dlg.m_nextRun, 1);
    EXPECT_EQ(dlg.Ctl(372).check, 1);
    EXPECT_EQ(ui->beeps.size(), 1u);
    EXPECT_TRUE(ui->boxes.empty());
    // The last level out, then the instrument left at rest: 46 [0], 57 [0], cell off.
    const std::vector<emu::LogEntry> levels = Frames(57);
    ASSERT_GE(levels.size(), 3u);
    // Full scale Ru / Rf x 100 V at 100 % on the small range flag.
    const double out = double(dlg.m_resultRu) / 1000 * 100 * 90 / 100;
    ASSERT_EQ(levels[levels.size() - 2].words.size(), 1u);
    EXPECT_NEAR(levels[levels.size() - 2].words[0], std::trunc(out * 65535 / 10 + 0.1), 1.0);
    const std::vector<emu::LogEntry> frames = rig.inst->Log().Frames();
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[frames.size() - 3].command, 46);
    EXPECT_EQ(frames[frames.size() - 3].words, std::vector<uint16_t>{0});
    EXPECT_EQ(frames[frames.size() - 2].command, 57);
    EXPECT_EQ(frames[frames.size() - 2].words, std::vector<uint16_t>{0});
    EXPECT_FALSE(rig.fe->Decode().cellOn);
    // The step went out as +-Amplitude/2 at 0.1 mV per code.
    ASSERT_FALSE(Frames(44).empty());
    EXPECT_EQ(Frames(44)[0].words[0], 32768 - 253);
    EXPECT_EQ(Frames(44)[0].words[1], 32768 + 253);
}

TEST_F(IrTestOverPty, MultiSineMethodMeasuresTheCell) {
    dlg.m_stepAmplitude = 0.05f;
    RunTest();
    for (const std::string& t : ui->Texts()) ADD_FAILURE() << t;
    EXPECT_FALSE(Frames(56).empty());
    EXPECT_TRUE(Frames(44).empty());
    EXPECT_NEAR(dlg.m_resultRu, 100.0, 2.0);
    EXPECT_NEAR(dlg.m_resultRc, 100.0, 5.0);
    EXPECT_FLOAT_EQ(dlg.m_resultLevel, 90.0f);
    // The sine went out on the output range its 0.057 V peak belongs to, and range 1 after.
    const std::vector<emu::LogEntry> ranges = Frames(74);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].words, std::vector<uint16_t>{3});
    EXPECT_EQ(ranges[1].words, std::vector<uint16_t>{1});
}

TEST_F(IrTestOverPty, AnOverAmbitiousTargetStopsWhereTheCellRings) {
    dlg.m_compLevel = 150;
    RunTest();
    EXPECT_NEAR(dlg.m_resultRu, 100.0, 2.0);
    EXPECT_LT(dlg.m_resultLevel, 100.0f);
    EXPECT_GT(dlg.m_resultLevel, 90.0f);
    EXPECT_EQ(dlg.m_compRangeX10, 1);
    // The first ringing level turned the compensation switch on.
    EXPECT_FALSE(Frames(38).empty());
    EXPECT_EQ(dlg.m_testDone, 1);
}

TEST_F(IrTestOverPty, ACellWithoutCurrentKeepsThePreviousResults) {
    emu::RandlesParams open;
    open.rs = 1e12, open.cdl = 1e-12, open.rct = 1e12;
    rig.cell->UseRandles(open);
    dlg.m_testDone = 1;
    dlg.m_resultRu = 55, dlg.m_resultRc = 66, dlg.m_resultLevel = 77;
    RunTest();
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"iR test failed: no usable current response."});
    EXPECT_EQ(ui->boxes[0].caption, "Error");
    EXPECT_FLOAT_EQ(dlg.m_resultRu, 55.0f);
    EXPECT_FLOAT_EQ(dlg.m_resultRc, 66.0f);
    EXPECT_FLOAT_EQ(dlg.m_resultLevel, 77.0f);
    EXPECT_EQ(dlg.GetDlgItemText(370), "55.00");
    EXPECT_TRUE(Frames(45).empty());  // no ramp
    const std::vector<emu::LogEntry> frames = rig.inst->Log().Frames();
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[frames.size() - 3].command, 46);
    EXPECT_EQ(frames[frames.size() - 2].command, 57);
}

TEST_F(IrTestOverPty, ALineLostMidTestEndsItWithTheLinkError) {
    rig.inst->Faults().dropAfterFrames = 14;  // silent from the first transient on
    dlg.m_testDone = 0;
    HeadlessDialogHost h(dlg);
    h.Init();
    h.Press(367);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Link failed."});
    EXPECT_EQ(ui->boxes[0].caption, "Error");
    EXPECT_EQ(dlg.m_testDone, 0);
    EXPECT_FLOAT_EQ(dlg.m_resultRu, 0.0f);
    EXPECT_EQ(dlg.GetDlgItemText(370), "");
}

// A command's handshake that goes unanswered in its window once (its answer late on a busy
// machine) is tried again, at the start, amid the transients and in the ramp, for both
// methods: every command of the test reaches the instrument as without the miss, and the test
// measures the cell and says nothing of the link.
TEST_F(IrTestOverPty, ACommandHandshakeMissedOnceIsTriedAgain) {
    RunTest();  // the calibration is read once, by the first test
    auto commands = [&] {
        std::vector<int> out;
        for (const emu::LogEntry& e : rig.inst->Log().Frames()) out.push_back(e.command);
        return out;
    };
    for (float amplitude : {0.0506f, 0.05f}) {
        dlg.m_stepAmplitude = amplitude;
        rig.inst->Log().Clear();
        RunTest();
        const std::vector<int> clean = commands();
        for (int at : {2, 12, 40, 60}) {
            SCOPED_TRACE(testing::Message() << "amplitude " << amplitude << ", handshake " << at);
            // The instrument refuses the handshake after the at-th it accepted: no acknowledgement.
            int accepted = 0;
            rig.inst->onHandshake = [&](int, bool ok) {
                if (ok && ++accepted == at) rig.inst->Faults().refuseNextHandshakes = 1;
            };
            rig.inst->Log().Clear();
            ui->boxes.clear();
            RunTest();
            rig.inst->onHandshake = nullptr;
            EXPECT_GT(accepted, at);
            EXPECT_EQ(commands(), clean);
            for (const std::string& t : ui->Texts()) ADD_FAILURE() << t;
            EXPECT_NEAR(dlg.m_resultRu, 100.0, 2.0);
            EXPECT_NEAR(dlg.m_resultRc, 100.0, 5.0);
        }
    }
}

// Both methods on blocking cells whose RC spans the instrument's: the default cell's 7 us,
// 100 us, 1 ms and 10 ms (the step method's slower second pass), from 10 ohm to 1 kohm.
// Ru is the cell's Rs and RC is Rs Cdl, and the ramp reaches the last level short of the
// ringing that the instrument's loop starts at 98 % of Rs.
TEST_F(IrTestOverPty, BothMethodsMeasureBlockingCellsAgainstTheRcForm) {
    struct Case {
        double rs, cdl;
        int gain;  // the run's range: its resistor holds the step's current, compensated too
    };
    const Case cases[] = {
        {10, 7.07e-7, 1}, {10, 1e-5, 1}, {1000, 1e-7, 3}, {50, 2e-5, 2}, {100, 1e-4, 2}};
    for (const Case& c : cases) {
        for (float amplitude : {0.0506f, 0.05f}) {
            SCOPED_TRACE(testing::Message()
                         << "Rs " << c.rs << " Cdl " << c.cdl << " amplitude " << amplitude);
            emu::RandlesParams cell;
            cell.rs = c.rs, cell.cdl = c.cdl, cell.rct = 1e9;
            rig.cell->UseRandles(cell);
            rig.inst->Log().Clear();
            ui->boxes.clear();
            dlg.m_stepAmplitude = amplitude;
            dlg.m_runGainIndex = c.gain;
            dlg.m_compLevel = 100;
            RunTest();
            for (const std::string& t : ui->Texts()) ADD_FAILURE() << t;
            EXPECT_NEAR(dlg.m_resultRu, c.rs, 0.01 * c.rs);
            EXPECT_NEAR(dlg.m_resultRc, c.rs * c.cdl * 1e6, 0.01 * c.rs * c.cdl * 1e6);
            EXPECT_GE(dlg.m_resultLevel, 90.0f);
            EXPECT_LT(dlg.m_resultLevel, 100.0f);
        }
    }
}

// The diffusion cell (Rs 10 ohm, Cdl A 0.707 uF, a reversible 1 mM couple at E0' = 0). Where
// nothing reacts both methods read Rs and Rs Cdl A. At E0' the couple's Warburg impedance
// lies across the double layer: the multi-sine reads Re Z at its highest harmonic and C from
// Im Z at its lowest, as the Randles closed form with that Warburg has them, and the step's
// transient decays more slowly than Rs Cdl A.
TEST_F(IrTestOverPty, TheDiffusionCellReadsItsCoupleWhereItReacts) {
    rig.cell = emu::EmulatedCell::Attach(*rig.inst, rig.fe, emu::CellParams());
    dlg.m_compLevel = 100;
    const double rs = 10, cdl = 10e-6 * 0.0707;
    auto run = [&](float amplitude, float testE, int gain) {
        rig.inst->Log().Clear();
        ui->boxes.clear();
        dlg.m_stepAmplitude = amplitude;
        dlg.m_testE = testE;
        dlg.m_runGainIndex = gain;
        RunTest();
        for (const std::string& t : ui->Texts()) ADD_FAILURE() << t;
    };
    for (float amplitude : {0.0506f, 0.05f}) {
        SCOPED_TRACE(amplitude);
        run(amplitude, 0.3f, 3);
        EXPECT_NEAR(dlg.m_resultRu, rs, 0.01 * rs);
        EXPECT_NEAR(dlg.m_resultRc, rs * cdl * 1e6, 0.01 * rs * cdl * 1e6);
        EXPECT_GE(dlg.m_resultLevel, 90.0f);
    }
    // Z = Rs + 1 / (jwC + 1 / (sigma (1 - j) / sqrt(w))), sigma = RT / (n^2 F^2 A sqrt(2 D))
    // (1 / cO + 1 / cR) with half the couple in each form.
    const double f = 96485.33212 / (8.314462618 * 298.15);
    const double sigma = 1 / (f * 96485.33212 * 0.0707 * std::sqrt(2e-5)) * (2 / 0.5e-6);
    auto z = [&](int harmonic) {
        const double w = 2 * M_PI * harmonic * IrTestMath::kBaseHz;
        const std::complex<double> warburg = sigma * std::complex<double>(1, -1) / std::sqrt(w);
        return rs + 1.0 / (std::complex<double>(0, w * cdl) + 1.0 / warburg);
    };
    run(0.05f, 0.0f, 3);
    const double ru = z(99).real();
    const double c12 = 1 / (2 * M_PI * 12 * IrTestMath::kBaseHz * std::fabs(z(12).imag()));
    EXPECT_NEAR(dlg.m_resultRu, ru, 0.01 * ru);
    EXPECT_NEAR(dlg.m_resultRc, ru * c12 * 1e6, 0.02 * ru * c12 * 1e6);
    run(0.0506f, 0.0f, 3);
    EXPECT_GT(dlg.m_resultRc, 1.2 * rs * cdl * 1e6);
}

// The ramp checks each level at the run's current range. Where the step's current runs past
// the converter's end the check samples say nothing of ringing: the level stops below it and
// the user is told that the range is why, with a sensitivity that would hold the current. A
// range that holds it ramps to the target in silence. Both methods; 0.0506 V the step method,
// 0.05 V the multi-sine.
TEST_F(IrTestOverPty, TheRunsRangeLimitsTheRampAndSaysSo) {
    struct Case {
        double rs, cdl;
        int gain;  // the run's range: 10^-gain A/V
        float amplitude;
        float minLevel, maxLevel;
        const char* range;    // named in the box; nullptr: no box
        const char* holding;  // the sensitivity the box offers
    } cases[] = {
        {1000, 1e-7, 6, 0.0506f, 0, 0, "1e-06 A/V", "1e-05 A/V"},  // 50 uA on 1 uA/V
        {1000, 1e-7, 6, 0.05f, 0, 0, "1e-06 A/V", "1e-05 A/V"},
        {100, 1e-6, 5, 0.0506f, 0, 0, "1e-05 A/V", "1e-04 A/V"},
        // Holds the step, not the larger current of a high level.
        {1000, 1e-7, 5, 0.0506f, 50, 90, "1e-05 A/V", "1e-04 A/V"},
        {1000, 1e-7, 4, 0.0506f, 90, 100, nullptr, nullptr},
        {1000, 1e-7, 4, 0.05f, 90, 100, nullptr, nullptr},
        {100, 1e-6, 3, 0.0506f, 90, 100, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Rs " << c.rs << " range 1e-" << c.gain << " A/V amplitude "
                                        << c.amplitude);
        emu::RandlesParams cell;
        cell.rs = c.rs, cell.cdl = c.cdl, cell.rct = 1e9;
        rig.cell->UseRandles(cell);
        rig.inst->Log().Clear();
        ui->boxes.clear();
        dlg.m_stepAmplitude = c.amplitude;
        dlg.m_runGainIndex = c.gain;
        dlg.m_compLevel = 100;
        RunTest();
        EXPECT_NEAR(dlg.m_resultRu, c.rs, 0.01 * c.rs);  // measured on the test's own ranges
        EXPECT_GE(dlg.m_resultLevel, c.minLevel);
        EXPECT_LE(dlg.m_resultLevel, c.maxLevel);
        EXPECT_EQ(dlg.m_testDone, 1);
        EXPECT_FALSE(rig.fe->Decode().cellOn);
        if (!c.range) {
            EXPECT_TRUE(ui->Texts().empty());
            continue;
        }
        ASSERT_EQ(ui->Texts().size(), 1u);
        const std::string text = ui->Texts()[0];
        EXPECT_NE(text.find(c.range), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("sensitivity of ") + c.holding), std::string::npos) << text;
        char level[32];
        std::snprintf(level, sizeof level, "%.1f", dlg.m_resultLevel);
        EXPECT_EQ(dlg.GetDlgItemText(353), level);
        EXPECT_NE(text.find(std::string("stops at ") + level + " %"), std::string::npos) << text;
    }
}

}  // namespace
