// The two-potential series' hardware test against the software instrument's test board:
// codes and readings against their closed forms, the three calibration records, the self
// tests.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "EmulatorPort.h"
#include "HardwareTest29.h"
#include "Instrument.h"
#include "control/Selftest.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "positioners/Test29C.h"
#include "series/SeriesCalibration.h"
#include "testing/positioners/EmulatedPanelLink.h"

namespace {

constexpr double K = 5.0 / 32768;

TEST(Test29CMath, CodesFollowTheClosedFormsAndSaturate) {
    ResetSeriesCalibration();
    struct Case {
        float volts;
        bool calibrated;
        int output;
        int code;
    } kCases[] = {
        {5, false, 0, 0}, {-5, false, 0, 65535}, {0, false, 0, 32768}, {0, false, 1, 32768},
        {1, false, 0, 26214},  // 32768 - 6553.6 + 0.1, truncated
        {9, false, 0, 0}, {-9, false, 1, 65535}, {1e30f, false, 0, 0}, {-1e30f, true, 1, 65535},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(CTest29C::PotentialCode(c.volts, c.calibrated, c.output), c.code) << c.volts;
    EXPECT_EQ(CTest29C::RdeCode(10, false), 52428);
    EXPECT_EQ(CTest29C::RdeCode(100, false), 65535);
    EXPECT_EQ(CTest29C::RdeCode(-1, false), 0);
    // Calibrated: offset and gain of the output; a gain of 0 does not divide.
    g_afDacOffset[0] = float(65 * K);
    g_afDacGain[0] = 1.25f;
    EXPECT_EQ(CTest29C::PotentialCode(1, true, 0), int(32768 - (1 - 65 * K) / K / 1.25 + 0.1));
    g_afDacGain[2] = 0;
    EXPECT_EQ(CTest29C::RdeCode(10, true), 52428);
    ResetSeriesCalibration();
    EXPECT_DOUBLE_EQ(CTest29C::SumVolts(32768.0 * 20000), 0.0);
    EXPECT_DOUBLE_EQ(CTest29C::SumVolts(49152.0 * 20000), 1.25);
    EXPECT_DOUBLE_EQ(CTest29C::SumVolts(5, 0), 0.0);
}

TEST(Test29CMath, RepetitiveLimitsGrowWithTheSensitivity) {
    CTest29C::SelfTestResult r;
    for (int p = 1; p <= 6; ++p) r.scale[p] = -1;
    EXPECT_TRUE(CTest29C::WithinLimits(r, true));
    struct Case {
        const char* what;
        void (*edit)(CTest29C::SelfTestResult&);
        bool twoChannel, pass;
    } kCases[] = {
        {"0.03 V at 1e-7 A/V", [](CTest29C::SelfTestResult& x) { x.offset1[5] = 0.03f; }, true, true},
        {"0.03 V at 1e-3 A/V", [](CTest29C::SelfTestResult& x) { x.offset1[1] = 0.03f; }, true, false},
        {"0.081 V at 1e-8 A/V", [](CTest29C::SelfTestResult& x) { x.offset1[6] = 0.081f; }, true, false},
        {"channel 2 only counts with it", [](CTest29C::SelfTestResult& x) { x.offset2[2] = 0.5f; }, false, true},
        {"channel 2 with it", [](CTest29C::SelfTestResult& x) { x.offset2[2] = 0.5f; }, true, false},
        {"potential offset", [](CTest29C::SelfTestResult& x) { x.eoff = -0.011f; }, true, false},
        {"scale 2 at 14 %", [](CTest29C::SelfTestResult& x) { x.scale[2] = -1.14f; }, true, true},
        {"scale 2 at 16 %", [](CTest29C::SelfTestResult& x) { x.scale[2] = -0.84f; }, true, false},
        {"scale 6 at 29 %", [](CTest29C::SelfTestResult& x) { x.scale[6] = 1.29f; }, true, true},
        {"scale not a number", [](CTest29C::SelfTestResult& x) { x.scale[3] = NAN; }, true, false},
    };
    for (const Case& c : kCases) {
        CTest29C::SelfTestResult x = r;
        c.edit(x);
        EXPECT_EQ(CTest29C::WithinLimits(x, c.twoChannel), c.pass) << c.what;
    }
}

class Test29CBench : public InstrumentBench {
protected:
    Test29CBench() : InstrumentBench(true) {}
    void SetUp() override {
        InstrumentBench::SetUp();
        emu::Config config = SeriesConfig();
        config.cal = emu::Config::Cal::Erased;
        inst = std::make_shared<emu::Instrument>(config);
        board = emu::HardwareTest29::Attach(*inst);
        ASSERT_TRUE(OpenLinkOn(inst));
    }
    std::vector<int> Commands() const {
        std::vector<int> out;
        for (const emu::LogEntry& e : inst->Log().Frames()) out.push_back(e.command);
        return out;
    }
    std::vector<uint16_t> LastWords(int command) const {
        std::vector<uint16_t> w;
        for (const emu::LogEntry& e : inst->Log().Frames())
            if (e.command == command) w = e.words;
        return w;
    }
    int MemWord(int address) { return inst->Memory()[size_t(address)] | (inst->Memory()[size_t(address) + 1] << 8); }
    void PutWord(int address, int w) {
        inst->Memory()[size_t(address)] = uint8_t(w & 0xFF);
        inst->Memory()[size_t(address) + 1] = uint8_t(w >> 8);
    }
    // The DAC record an adjustment of the board's true DAC errors would store.
    void StoreTrueDacRecord() {
        const auto& t = board->truth;
        const int words[6] = {32768 + int(std::trunc(t.dacOff[0] / 10 * 65536)), int(t.dacGain[0] * 32768),
                              32768 + int(std::trunc(t.dacOff[1] / 10 * 65536)), int(t.dacGain[1] * 32768),
                              0, int(t.dacGain[2] * 32768)};
        for (int i = 0; i < 6; ++i) PutWord(2 * i, words[i]);
    }
    // ADC and sensitivity records measured by the dialog's own procedures.
    void Calibrate(CTest29C& t) {
        StoreTrueDacRecord();
        t.CheckTwoChannel();
        t.CalibrateAdcOffsets();
        ui.QueueAnswer(IDOK);
        t.CalibrateSensitivity();
        ui.boxes.clear();
    }
    ScriptedUi ui;
    std::shared_ptr<emu::HardwareTest29> board;
};

TEST_F(Test29CBench, TheSecondChannelIsDrivenOnlyOnItsModels) {
    for (int model : {2900, 2942}) {
        SCOPED_TRACE(model);
        inst->Log().Clear();
        CTest29C t;
        t.m_iModel = model;
        t.m_iSens1 = 3;
        t.m_iSens2 = 5;
        t.UpdateData(false);  // the panel shows the members
        t.OnCellOn();
        t.UpdateData(false);  // the panel shows the members
        t.OnSetSens();
        const bool two = model == 2942;
        EXPECT_EQ(Commands(), two ? (std::vector<int>{2, 94, 0, 5}) : (std::vector<int>{2, 0}));
        EXPECT_EQ(board->sens1, 3);
        EXPECT_EQ(board->sens2, two ? 5 : 0);
        EXPECT_TRUE(inst->State().cellOn);
        t.UpdateData(false);  // the panel shows the members
        t.OnCellOff();
        EXPECT_FALSE(inst->State().cellOn);
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Test29CBench, ReadShowsVoltsOrRawCodes) {
    board->truth = {};
    for (auto* a : {board->truth.dacOff, board->truth.adcOff}) a[0] = a[1] = a[2] = 0;
    for (auto* a : {board->truth.dacGain, board->truth.adcFs}) a[0] = a[1] = a[2] = 1;
    CTest29C t;
    t.m_bAdcVolt = 0;
    t.UpdateData(false);  // the panel shows the members
    t.OnRead();
    EXPECT_EQ(t.m_strI1, "8000H");
    EXPECT_EQ(t.m_strI2, "8000H");
    EXPECT_EQ(t.m_strE, "8000H");
    // Plain volts: DAC1 at 1 V puts 0.5 V on the potential input.
    t.m_bAdcVolt = 1;
    t.m_bAdcOffset = 0;
    t.m_bCalibrated = 0;
    t.m_fDac1 = 1;
    ui.QueueAnswer(IDOK);  // no DAC record stored
    t.UpdateData(false);  // the panel shows the members
    t.OnSetDacs();
    t.UpdateData(false);  // the panel shows the members
    t.OnRead();
    EXPECT_EQ(t.m_strE, "0.50003V");  // code 26214 is 1.00006 V
    EXPECT_EQ(board->code[0], 26214);
}

TEST_F(Test29CBench, FindModelWaitsForTheCheckBytesAndGoesOn) {
    inst->Settings().sendTail = false;
    CTest29C t;
    t.UpdateData(false);  // the panel shows the members
    t.OnFindModel();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, "Inform");
    EXPECT_EQ(ui.boxes[0].text,
              "Model No.: 2942 \nSerial No.: EMULATED-INST-01\nHardware Version: 49\nFirmware Version: 07.86\n"
              "Revised Date: 11/08/2024\nCheck Code:  65535  65535");
}

TEST_F(Test29CBench, ALinkThatIsDownIsSaidOnceAndNothingIsSent) {
    inst->Settings().modelCodes = {0x42};
    CTest29C t;
    t.UpdateData(false);  // the panel shows the members
    t.OnCellOn();
    t.UpdateData(false);  // the panel shows the members
    t.OnRead();
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Link failed.", "Link failed."}));
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Test29CBench, AdcRecordIsMeasuredStoredAndLoadedBack) {
    CTest29C t;
    t.m_iModel = 2900;  // one current channel
    t.CheckTwoChannel();
    t.CalibrateAdcOffsets();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"ADC offset check and save successful"});
    const auto& tr = board->truth;
    const double lsb = 2.5 / 32768;
    // DAC1 is not calibrated here: "0 V" is its true offset o, "2 V" is 2g + o. The cell is
    // off, so current 1 sees the internal resistors (10^(k-4) of the DAC at index k) and the
    // potential input half of DAC1.
    const double g = tr.dacGain[0], o = tr.dacOff[0];
    EXPECT_NEAR(g_fAdcOffset1, -o * 1e-3 * tr.adcFs[0] + tr.adcOff[0], lsb);
    EXPECT_EQ(g_fAdcOffset2, 0.0f);
    EXPECT_NEAR(g_fAdcOffset3, o / 2 * tr.adcFs[2] + tr.adcOff[2], lsb);
    EXPECT_NEAR(g_fAdcScale1, std::fabs(-(2 * g + o) + o * 1e-3) * tr.adcFs[0] / 2, lsb);
    EXPECT_NEAR(g_fAdcScale3, g * tr.adcFs[2], lsb);
    EXPECT_EQ(g_fAdcScale2, g_fAdcScale3);
    // Channel 2's sum is left erased.
    for (int i = 36; i < 40; ++i) EXPECT_EQ(inst->Memory()[size_t(i)], 255) << i;
    EXPECT_NE(inst->Memory()[32], 255);

    const float off1 = g_fAdcOffset1, scale1 = g_fAdcScale1;
    ResetSeriesCalibration();
    ASSERT_TRUE(t.LoadAdcCalibration());
    EXPECT_EQ(g_fAdcOffset1, off1);
    EXPECT_EQ(g_fAdcScale1, scale1);
    // A stored offset beyond 0.3 V is not used; 0.25 V is.
    for (double v : {0.35, 0.25}) {
        const uint32_t sum = uint32_t((32768 + v * 32768 / 2.5) * 20000);
        for (int k = 0; k < 4; ++k) inst->Memory()[size_t(40 + k)] = uint8_t(sum >> (8 * k));
        ASSERT_TRUE(t.LoadAdcCalibration());
        EXPECT_NEAR(g_fAdcOffset3, v > 0.3 ? 0 : v, 1e-4) << v;
    }
}

TEST_F(Test29CBench, AdcOffsetsOutOfLimitsAreShownAndNotStored) {
    board->truth.adcOff[0] = 0.25;
    CTest29C t;
    t.CheckTwoChannel();
    t.CalibrateAdcOffsets();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, "ADC offset test error! Turn off the instrument and turn on again.");
    EXPECT_EQ(ui.boxes[0].text.rfind(" off1=0.25", 0), 0u) << ui.boxes[0].text;
    EXPECT_EQ(g_fAdcOffset1, 0.0f);
    EXPECT_EQ(inst->Memory()[32], 255);
}

TEST_F(Test29CBench, SensitivityFactorsAreMeasuredAgainstTheDummyCell) {
    for (int model : {2900, 2942}) {
        SCOPED_TRACE(model);
        inst->FillCalibration(emu::Config::Cal::Erased);
        ResetSeriesCalibration();
        CTest29C t;
        t.m_iModel = model;
        Calibrate(t);
        const auto& tr = board->truth;
        // Dummy cell of 1 kOhm, outputs calibrated: 1e-2 A/V reads a tenth of the DAC, 1e-3 A/V
        // all of it.
        const double h = 2 * 4 * 0.1 * tr.range1[0] * tr.adcFs[0] / 0.8;
        const double a = 2 * 2 * tr.range1[1] * tr.adcFs[0] / 4;
        EXPECT_NEAR(g_fSensGain1_2, h, 2e-4);
        EXPECT_NEAR(g_fSensGain1_3, a, 2e-4);
        EXPECT_NEAR(MemWord(16), h * 50000, 10);
        EXPECT_NEAR(MemWord(18), a * 50000, 10);
        if (model == 2900) {
            // 1.04 and 1.004 as single-precision values, times 50000, truncated.
            EXPECT_EQ(MemWord(20), 51999);
            EXPECT_EQ(MemWord(22), 50199);
        } else {
            const double c = 2 * 4 * 0.1 * tr.range2[0] * tr.adcFs[1] / 0.8;
            const double b = 2 * 2 * tr.range2[1] * tr.adcFs[1] / 4;
            EXPECT_NEAR(MemWord(20), c * 50000, 10);
            EXPECT_NEAR(MemWord(22), b * 50000, 10);
        }
        // Loaded back within the load's windows, so unchanged.
        const float g13 = g_fSensGain1_3;
        ResetSeriesCalibration();
        t.LoadSensCalibration();
        EXPECT_NEAR(g_fSensGain1_3, g13, 2.0 / 50000);  // the record keeps 1/50000 steps
    }
    // A stored 1.2 at 1e-3 A/V is replaced on load.
    PutWord(18, 60000);
    CTest29C t;
    t.LoadSensCalibration();
    EXPECT_FLOAT_EQ(g_fSensGain1_3, 1.008f);
}

TEST_F(Test29CBench, AFactorOutsideTheLoadWindowIsRefusedAndNothingStored) {
    board->truth.range1[1] = 1.013;  // inside 0.985-1.015, outside what a load accepts
    CTest29C t;
    t.m_iModel = 2900;
    Calibrate(t);
    EXPECT_EQ(inst->Memory()[16], 255);
    ui.QueueAnswer(IDOK);
    t.CalibrateSensitivity();
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].caption, "Error!");
    const std::string& text = ui.boxes[1].text;
    EXPECT_EQ(text.rfind("Error in channel 1 1e-3A/V calibration:  Cal reading =1.01", 0), 0u) << text;
    EXPECT_NE(text.find("V, exceeds 0.988-1.012 range."), std::string::npos) << text;
    EXPECT_EQ(inst->Memory()[16], 255);
    EXPECT_FLOAT_EQ(g_fSensGain1_3, 1.008f);
}

TEST_F(Test29CBench, DacTrimsSendTheirCodesAndTheLastStoresTheRecord) {
    CTest29C t;
    t.m_iDacAdjust = 0;
    t.m_fOffset = 0.01f;
    t.UpdateData(false);  // the panel shows the members
    t.OnAdjustOffset();
    EXPECT_EQ(LastWords(80), (std::vector<uint16_t>{0, 32833}));
    EXPECT_FLOAT_EQ(g_afDacOffset[0], float(65 * K));
    t.m_iDacAdjust = 1;  // E2's offset is entered with its sign inverted
    t.UpdateData(false);  // the panel shows the members
    t.OnAdjustOffset();
    EXPECT_EQ(LastWords(80), (std::vector<uint16_t>{1, 32768 - 65}));
    t.m_iDacAdjust = 0;
    t.m_fFullScale = 4.5f;
    t.UpdateData(false);  // the panel shows the members
    t.OnAdjustFullScale();
    EXPECT_EQ(LastWords(80), (std::vector<uint16_t>{0, 29492 + 32833}));
    // A full scale of 0 would give a gain of 0: refused, nothing sent.
    const size_t frames = Commands().size();
    t.m_fFullScale = 0;
    t.UpdateData(false);  // the panel shows the members
    t.OnAdjustFullScale();
    EXPECT_EQ(Commands().size(), frames);
    EXPECT_EQ(g_afDacGain[0], 1.0f);
    t.m_iDacAdjust = 2;
    t.m_fFullScale = 9;
    t.UpdateData(false);  // the panel shows the members
    t.OnAdjustFullScale();
    EXPECT_EQ(LastWords(80), (std::vector<uint16_t>{2, 47185}));
    EXPECT_EQ(g_afDacGain[2], 1.0f);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"ADC offset check and save successful"});
    const int want[6] = {32833, 32768, 32768 - 65, 32768, 0, 32768};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(MemWord(2 * i), want[i]) << i;
    ResetSeriesCalibration();
    ASSERT_TRUE(t.LoadDacCalibration());
    EXPECT_FLOAT_EQ(g_afDacOffset[1], float(-65 * K));
    EXPECT_EQ(g_bDacCalibrated, 1);
}

class Test29CSelf : public Test29CBench {
protected:
    // Runs a self test; the report's text, "" when none was shown.
    std::string Run(CTest29C& t) {
        std::string shown;
        ui.QueueDialog("Hardware Test Results", [&shown](HeadlessDialogHost& host) {
            shown = host.dialog().GetDlgItemText(CSelftest::kIdReport);
            if (shown.empty()) shown = "shown";
            host.Press(IDOK);
        });
        t.RunSelfTest();
        return shown;
    }
};

TEST_F(Test29CSelf, ACalibratedInstrumentPassesAndTheReportIsShown) {
    CTest29C t;
    Calibrate(t);
    t.m_bDetailedReport = 1;
    EXPECT_FALSE(Run(t).empty());
    EXPECT_TRUE(CTest29C::WithinLimits(t.m_last, true));
    for (int p = 1; p <= 6; ++p) EXPECT_NEAR(t.m_last.scale[p], -1.0, 0.01) << p;
    EXPECT_EQ(t.m_last.year, 2024);
    EXPECT_EQ(t.m_last.firmware, 0x0312);
    // Left with both DACs at 0 V, sensitivity 1 at index 1 and the cell off.
    EXPECT_EQ(board->sens1, 1);
    EXPECT_FALSE(inst->State().cellOn);
    EXPECT_NEAR(board->OutputVolts(0), 0, 2 * K);
}

TEST_F(Test29CSelf, RepetitiveTestCountsRunsAndReleasesTheReport) {
    CTest29C t;
    Calibrate(t);
    t.m_nTimes = 3;
    t.m_nDelay = 0;
    t.UpdateData(false);  // the panel shows the members
    t.OnRepetitiveTest();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Hardware test 3 times successful."});
    EXPECT_TRUE(ui.dialogs.empty());
    // After a passed repetitive test the self test shows its report again.
    EXPECT_FALSE(Run(t).empty());

    // End Run in the prompt after the third of ten runs.
    ui.boxes.clear();
    t.m_nTimes = 10;
    t.m_nDelay = 5;
    ui.QueueDialogResult("Repetitive Run Prompt", IDOK);
    ui.QueueDialogResult("Repetitive Run Prompt", IDOK);
    ui.QueueDialogResult("Repetitive Run Prompt", IDCANCEL);
    t.UpdateData(false);  // the panel shows the members
    t.OnRepetitiveTest();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Hardware test 3 times successful."});

    // A run out of limits stops the test and shows its report.
    ui.boxes.clear();
    board->truth.range1[6] = 1.5;
    std::string shown;
    ui.QueueDialog("Hardware Test Results", [&shown](HeadlessDialogHost& host) {
        shown = "shown";
        host.Press(IDOK);
    });
    t.m_nDelay = 0;
    t.UpdateData(false);  // the panel shows the members
    t.OnRepetitiveTest();
    EXPECT_EQ(shown, "shown");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Hardware test 0 times successful, the number 1 test failed."});
    EXPECT_EQ(t.m_bRepetitive, 0);
}

TEST_F(Test29CSelf, SecondChannelTest) {
    CTest29C t;
    t.m_iModel = 2900;
    t.CheckTwoChannel();
    t.OnTestChannel2();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(Commands().empty());
    t.m_iModel = 2942;
    Calibrate(t);
    ui.QueueAnswer(IDOK);
    t.OnTestChannel2();
    EXPECT_EQ(ui.Texts().back(), "Channel 2 sens and gain test successful.");
    // A gain 10 % high at 1e-5 A/V fails that check alone.
    ui.boxes.clear();
    board->truth.range2[3] = 1.1;
    ui.QueueAnswer(IDOK);
    t.OnTestChannel2();
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].caption, "Sens Rf=100K");
}

}  // namespace
