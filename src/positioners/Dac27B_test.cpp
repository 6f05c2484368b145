// DAC calibration: gains from typed readings against the closed form, the windows, and the
// record's round trip through the software instrument's calibration memory.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "SeriesDacs.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "platform/TextFormat.h"
#include "positioners/Dac27B.h"
#include "series/SeriesCalibration.h"
#include "testing/positioners/EmulatedPanelLink.h"

namespace {

// The ids of the +10 V column are not consecutive: two rows stand at 1555 and 1556, the other six
// at 351 to 356. The -10 V and 0 V columns run on from 1557 and 1565 and need no table.
constexpr int kPlusIds[8] = {1555, 1556, 351, 352, 353, 354, 355, 356};

class DacBench : public InstrumentBench {
protected:
    DacBench() : InstrumentBench(true) {}
    void SetUp() override {
        InstrumentBench::SetUp();
        inst = std::make_shared<emu::Instrument>(SeriesConfig());
        ASSERT_TRUE(OpenLinkOn(inst));
    }
    // Types one reading into all eight rows of each column.
    static void Type(HeadlessDialogHost& h, float plus, float minus, float zero) {
        for (int i = 0; i < 8; ++i) {
            h.SetText(kPlusIds[i], FormatDialogFloat(plus));
            h.SetText(1557 + i, FormatDialogFloat(minus));
            h.SetText(1565 + i, FormatDialogFloat(zero));
        }
    }
    std::vector<emu::LogEntry> Frames() const { return inst->Log().Frames(); }
    ScriptedUi ui;
};

// The codes follow volts / 10 * 32767 + 32768, held within 0..65535: 10 V gives 65535, -10 V gives
// 1, and 20 V would give 98302 and is cut to 65535. Code 0 is thus reached only below -10 V.
TEST(DacMath, GainsAndCodesMatchTheClosedForms) {
    EXPECT_FLOAT_EQ(CDac27B::GainOf(10, -10), 1.0f);
    EXPECT_NEAR(CDac27B::GainOf(10.1f, -10.1f), 1 / 1.01, 1e-6);
    // An offset of 0.1 V moves both readings the same way and cancels: 10.1 + 9.9 is 20, so the
    // gain stays 1.
    EXPECT_NEAR(CDac27B::GainOf(10.1f, -9.9f), 1.0, 1e-6);
    EXPECT_EQ(CDac27B::GainOf(0, 0), 0.0f);  // no finite gain from nothing
    EXPECT_EQ(CDac27B::CodeOf(10), 65535);
    EXPECT_EQ(CDac27B::CodeOf(0), 32768);
    EXPECT_EQ(CDac27B::CodeOf(-10), 1);
    EXPECT_EQ(CDac27B::CodeOf(-20), 0);
    EXPECT_EQ(CDac27B::CodeOf(20), 65535);
}

TEST_F(DacBench, CalibrateTakesOverOnlyReadingsWithinTheirWindows) {
    // 9.9 V passes the windows of both columns, but its gain 20 / 19.8 = 1.0101 lies 0.0101 from 1
    // and is refused, while 10.1 V gives 20 / 20.2 = 0.9901, 0.0099 away, and is accepted.
    struct Case {
        float plus, minus, zero;
        const char* error;  // "" accepted
    } kCases[] = {
        {-10.05f, -10.05f, 0.01f, ""},  // only the magnitude counts
        {10.2f, -10, 0, "DAC +10V out of range."},
        {10, -9.8f, 0, "DAC -10V out of range."},
        {10, -10, 0.03f, "DAC 0V out of range."},
        {9.9f, -9.9f, 0, "DAC gain out of range."},  // gain 1.0101
        {10.1f, -10.1f, -0.015f, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.plus);
        // The calibration is global to the process: without the reset, an accepted case would
        // leave its flag and gains for a refused one to find.
        ResetSeriesCalibration();
        ui.boxes.clear();
        CDac27B d;
        HeadlessDialogHost h(d);
        h.Init();
        Type(h, c.plus, c.minus, c.zero);
        h.Press(1589);
        if (*c.error) {
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].text, c.error);
            EXPECT_EQ(g_bDacCalibrated, 0);
            EXPECT_EQ(g_afDacGain[3], 1.0f);
            continue;
        }
        EXPECT_TRUE(ui.boxes.empty());
        const double gain = 20.0 / (std::fabs(c.plus) + std::fabs(c.minus));
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(g_afDacGain[i], gain, 1e-6);
            EXPECT_FLOAT_EQ(g_afDacOffset[i], c.zero);
        }
        EXPECT_EQ(g_bDacCalibrated, 1);
        // The two accepted cases give 20 / 20.1 = 0.99502 and 20 / 20.2 = 0.99010; the 0.993 only
        // tells them apart.
        EXPECT_EQ(d.GetDlgItemText(1573).substr(0, 5), gain < 0.993 ? "0.990" : "0.995");
    }
}

TEST_F(DacBench, WrittenRecordReadsBackWithPositiveMinusColumn) {
    // The record takes 48 bytes from address 244: three columns of eight 16-bit words. Filled with
    // 0xFF it counts as not stored.
    for (int k = 0; k < 48; ++k) inst->Memory()[size_t(244 + k)] = 0xFF;
    {
        CDac27B d;
        HeadlessDialogHost h(d);
        h.Init();
        h.Press(380);  // nothing stored yet
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, "DAC calibration data is not stored. Please calibrate and save.");
        EXPECT_EQ(g_bDacCalibrated, 0);
        ui.boxes.clear();
        Type(h, 10.1f, -10.1f, 0.01f);
        h.Press(1597);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, "DAC gain and offset coefficients saved successfully.");
    }
    // The record: |P| and |M| as fractions of 10 V over 32768, then Z around 32768.
    const auto word = [&](int k) {
        // Low byte first. Words 0, 8 and 16 are the first of the +10 V, -10 V and 0 V columns.
        return inst->Memory()[size_t(244 + 2 * k)] | (inst->Memory()[size_t(245 + 2 * k)] << 8);
    };
    EXPECT_EQ(word(0), 33096);   // trunc(10.1 / 10 * 32768 + 0.5)
    EXPECT_EQ(word(8), 33096);
    EXPECT_EQ(word(16), 32801);  // trunc(0.01 / 10 * 32768 + 32768.5)

    ResetSeriesCalibration();
    ui.boxes.clear();
    CDac27B d;
    HeadlessDialogHost h(d);
    h.Init();
    h.Press(380);
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxes[0].text;
    // One step of the record is 10 / 32768 = 0.000305 V, so rounding costs at most about 0.00015
    // V, within the tolerance: 33096 reads back as 10.1001 V.
    EXPECT_NEAR(d.m_afMinus10V[5], 10.1, 2e-4);  // the sign is not kept
    EXPECT_NEAR(g_afDacGain[5], 1 / 1.01, 2e-5);
    EXPECT_NEAR(g_afDacOffset[5], 0.01, 2e-4);
    EXPECT_EQ(g_bDacCalibrated, 1);

    // A damaged record (a zero +10 V word) would give an unusable gain: refused, nothing taken.
    inst->Memory()[244] = inst->Memory()[245] = 0;
    ResetSeriesCalibration();
    ui.boxes.clear();
    CDac27B d2;
    HeadlessDialogHost h2(d2);
    h2.Init();
    h2.Press(380);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "DAC +10V out of range.");
    EXPECT_EQ(g_bDacCalibrated, 0);
    EXPECT_EQ(g_afDacGain[0], 1.0f);
    EXPECT_EQ(d2.m_afPlus10V[0], 0.0f);
}

TEST_F(DacBench, CheckVoltagesGoThroughTheCalibration) {
    CDac27B d;
    HeadlessDialogHost h(d);
    h.Init();
    h.Press(1593);  // +9V before any calibration
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "DAC calibration data is not stored. Please calibrate and save.");
    EXPECT_TRUE(Frames().empty());
    ui.boxes.clear();
    // These readings give gain 1.0, the same as after a reset, so g_bDacCalibrated and not the
    // gains must decide whether a check voltage is allowed.
    Type(h, 10, -10, 0);  // every gain exactly 1.0 is a calibration too
    h.Press(1589);
    g_afDacGain[2] = 1.01f, g_afDacOffset[2] = 0.02f;
    struct Case {
        int button;
        float volts;
    } kCases[] = {{1593, 9}, {1594, 0}, {1595, -9}, {1590, 10}};
    for (const Case& c : kCases) {
        inst->Log().Clear();
        h.Press(c.button);
        ASSERT_EQ(Frames().size(), 1u);
        EXPECT_EQ(Frames()[0].command, 5);
        ASSERT_EQ(Frames()[0].words.size(), 8u);
        // A check voltage is sent as gain * V - offset: for +9 V on output 2, 1.01 * 9 - 0.02 =
        // 9.07 V, code 62487 instead of 62258. Button 1590 drives the raw +10 V, because a
        // calibration has to measure the outputs uncorrected.
        const double v2 = c.button == 1590 ? c.volts : 1.01 * c.volts - 0.02;
        EXPECT_EQ(Frames()[0].words[0], CDac27B::CodeOf(c.volts)) << c.button;
        EXPECT_EQ(Frames()[0].words[2], int(v2 / 10 * 32767 + 32768 + 0.1)) << c.button;
    }
    EXPECT_TRUE(ui.boxes.empty());
}

// Plays the whole procedure against DACs with known errors: drive, measure, type, calibrate,
// check. An output's offset cancels in |P| + |M| and shows up alone in the 0 V reading, so the
// gain must come out as the reciprocal of the true one.
TEST_F(DacBench, CalibrationAgainstTheInstrumentsTrueDacsHitsTheCheckVoltages) {
    const std::shared_ptr<emu::SeriesDacs> dacs = emu::SeriesDacs::Attach(*inst);
    // The board's errors are set by name, as qel-emu --true does.
    EXPECT_TRUE(inst->Settings().truth.Set("dac8gain3=1.004"));
    EXPECT_TRUE(inst->Settings().truth.Set("dac8off3=-0.006"));
    EXPECT_FALSE(inst->Settings().truth.Set("dac8gain9=1"));
    CDac27B d;
    HeadlessDialogHost h(d);
    h.Init();
    // The voltmeter: each output as the instrument drives it.
    const auto measure = [&](int button, int firstId, bool plusColumn) {
        h.Press(button);
        for (int i = 0; i < 8; ++i)
            h.SetText(plusColumn ? kPlusIds[i] : firstId + i, FormatDialogFloat(float(dacs->Volts(i))));
    };
    measure(1590, 0, true);
    measure(1591, 1557, false);
    measure(1592, 1565, false);
    h.Press(1594);  // uncalibrated check voltages are refused
    ASSERT_EQ(ui.boxes.size(), 1u);
    h.Press(1589);
    ASSERT_EQ(ui.boxes.size(), 1u);
    const emu::TrueConstants& t = inst->Settings().truth;
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(g_afDacGain[i], 1 / t.dac8Gain[i], 1e-4) << i;
        EXPECT_NEAR(g_afDacOffset[i], t.dac8Off[i], 1e-4) << i;
    }
    // Calibrated: every output within half a millivolt of the asked voltage (uncalibrated
    // they are up to 70 mV off at 9 V).
    for (const auto& [button, volts] : {std::pair{1593, 9.0}, {1594, 0.0}, {1595, -9.0}}) {
        // One code step is 10 / 32767 = 0.000305 V, so half a millivolt leaves room for an error
        // of one step but not of two.
        h.Press(button);
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(dacs->Volts(i), volts, 5e-4) << button << " " << i;
    }
}

}  // namespace
