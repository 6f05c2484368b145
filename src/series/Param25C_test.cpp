/*
 * Checks a parameter record in two ways. Dialog cases fill the record, let a scripted dialog
 * return values, and compare what was shown and what was stored, with the message boxes. The check
 * cases skip the dialog: they set fields, call CheckParams directly and read the fields back. A
 * ScriptedUi stands in for the screen and collects texts and beeps, so it must exist before the
 * call that may warn.
 */
#include "series/Param25C.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"
#include "series/testing/SeriesTestKit.h"

namespace {

using namespace SeriesTestKit;

using Param25CTest = RecordTest<CParam25C>;

TEST_F(Param25CTest, SweepFlagsByVariant) {
    // 0.5 V/s at 0.5 mV with both flags: cleared before display; the first layout also takes
    // the record to 1 mV while the dialog shows 0.5 mV, the second keeps 0.5 mV.
    const auto cv = [](int variant) {
        // These are record names; the lists of dialog members below use the dialog's own, so
        // m_bAutoSensitivityScale here appears there as m_bAutoSens.
        return std::vector<Field>{{"m_bSecondVariant", double(variant)},
                                  {"m_fScanRate", 0.5f},
                                  {"m_fSampleInterval", 0.0005f},
                                  {"m_bAuxiliarySignalRecording", 1},
                                  {"m_bAutoSensitivityScale", 1}};
    };
    const std::vector<Member> cleared{
        {"m_bAutoSens", 0}, {"m_bAuxiliarySignalRecording", 0}, {"m_fSampleInterval", 0.0005f}};
    // LSV: Auto Sens set by the user at 1 V/s and 1 mV is cleared in the first layout and
    // stands in the second.
    const std::vector<Member> lsv{{"m_fScanRate", 1}, {"m_bAutoSens", 1}};
    // The columns are name, technique, record fields before the dialog, members the user returns,
    // members the dialog must show, and record fields afterwards. In the LSV rows, 1 V/s at 1 mV
    // makes 1000 points a second.
    const DialogCase cases[] = {
        {"CV first layout", 0, cv(0), {}, cleared, {{"m_fSampleInterval", 0.001f}}, nullptr, true},
        {"CV second layout", 0, cv(1), {}, cleared, {{"m_fSampleInterval", 0.0005f}}, nullptr, true},
        {"LSV first layout", 1, {{"m_bSecondVariant", 0}}, lsv, {}, {{"m_bAutoSensitivityScale", 0}}},
        {"LSV second layout", 1, {{"m_bSecondVariant", 1}}, lsv, {}, {{"m_bAutoSensitivityScale", 1}}},
    };
    ExpectDialogs<CParam25C>(cases);
}

TEST_F(Param25CTest, TwoChannelLimitsAndWarnings) {
    // The order of the two boxes matters: 5e-7 is first raised to 1e-6, which is still under 2e-5
    // and so is raised again. Were the two-channel limit applied first, the interval would already
    // pass the 1e-6 test and one box would be missing.
    const DialogCase cases[] = {
        // 5e-7 s with Electrode 2 on: warning 26 (1e-6), then warning 12 (2e-5).
        {.what = "CA",
         .technique = 4,
         .set = {{"m_bSecondVariant", 1}},
         .returns = {{"m_fSampleInterval", 5e-7}, {"m_bE2On", 1}},
         .want = {{"m_fSampleInterval", 2e-5f}},
         .boxes = std::vector<std::string>{"Minimum sample interval 1e-6 sec.",
                                           "Minimum 2e-5 sec sample interval for two channel "
                                           "measurements. Automatically changed to 2e-5 sec."},
         .beeps = 2},
        // The second layout's channels and the filters come back.
        {"i-t", 11, {{"m_bSecondVariant", 1}},
         {{"m_bI2On", 1}, {"m_i1stFilterType", 2}, {"m_f2ndFilterCutoffFreq", 50}}, {{"m_iSensitivityList", 0}},
         {{"m_bI2On", 1}, {"m_i1stFilterType", 2}, {"m_f2ndFilterCutoffFreq", 50}}},
    };
    ExpectDialogs<CParam25C>(cases);
}

TEST(Param25CChecks, Rules) {
    struct Case {
        const char* what;
        int technique;
        const char* flag;  // a flag set before the check, or null
        const char* field;
        float in, out;
        int warning;  // 0: no box
    };
    // Rows with warning 0 cover silent corrections as well as values left alone: 0.0015 drops to
    // 0.001 without a box, while 4e-7 stays.
    const Case cases[] = {
        {"CV scan 150 V/s", 0, "m_bElectrode2Scan", "m_fScanRate", 150, 100, 1},
        {"CV scan 80 V/s", 0, "m_bElectrode2Scan", "m_fScanRate", 80, 80, 0},
        {"CV aux takes electrode 2", 0, "m_bAuxiliarySignalRecording", "m_fScanRate", 150, 150, 0},
        {"i-t E2 at 1e-5 s", 11, "m_bElectrode2On", "m_fSampleInterval", 1e-5f, 2e-5f, 12},
        {"i-t aux at 0.01 s", 11, "m_bAuxiliarySignalRecording", "m_fSampleInterval", 0.01f, 0.01f, 0},
        {"SWV E2 at 30 kHz", 8, "m_bElectrode2On", "m_fFrequency", 30000, 25000, 13},
        {"CV interval 0.0015", 0, nullptr, "m_fSampleInterval", 0.0015f, 0.001f, 0},
        {"CV interval 4e-7 stays", 0, nullptr, "m_fSampleInterval", 4e-7f, 4e-7f, 0},
        {"CA width 123.45", 4, nullptr, "m_fPulseWidth", 123.45f, 123, 0},
        {"OCPT one tenth of the run", 26, nullptr, "m_fSampleInterval", 20, 10.000001f, 0},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        CParam25C p;
        p.m_iTechnique = c.technique;
        // The OCPT row depends on this: a tenth of 100 s caps its interval of 20 at about 10.
        p.m_fRunTime = 100;
        if (c.flag) *RefOf(p).I(c.flag) = 1;
        *RefOf(p).F(c.field) = c.in;
        p.CheckParams();
        // Allows four float steps of difference; 10.000001f is one step above 10, so either
        // passes.
        EXPECT_FLOAT_EQ(*RefOf(p).F(c.field), c.out) << c.what;
        // Counts boxes without reading their text, so the number in the table matters here just as
        // zero or not zero.
        EXPECT_EQ(ui.Texts().size(), c.warning ? 1u : 0u) << c.what;
        // These two rows are picked out by their text, so a renamed row must be renamed here as
        // well.
        if (std::string(c.what) == "CV aux takes electrode 2" || std::string(c.what) == "i-t aux at 0.01 s") {
            EXPECT_EQ(p.m_bElectrode2On + p.m_bElectrode2Scan + p.m_bI2On, 0) << c.what;
        }
    }

    // STEP: six 100 s steps, one cycle: 1 ms needs the buffer limit, 2 ms the data length.
    g_nDataLength = 131072;
    // The point limit depends on globals, so both are fixed here. The run lasts 600 s: 600000
    // points at 1 ms and 300000 at 2 ms, both above 131072.
    g_iBaud = 0;
    for (auto [in, out] : {std::pair{0.001f, 0.004f}, std::pair{0.002f, 0.008f}}) {
        ScriptedUi ui;
        CParam25C step;
        step.m_iTechnique = 29;
        step.m_fNumberOfCycles = 1;
        step.m_fSampleInterval = in;
        step.CheckParams();
        // Both intervals come out at four times their start and are compared exactly, unlike the
        // table above.
        EXPECT_EQ(step.m_fSampleInterval, out);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                                  "Too many data points. Automatically increase the sample interval."});
        EXPECT_EQ(ui.beeps.size(), 1u);
    }
}

TEST(Param25CChecks, SensitivityIndexes) {
    ScriptedUi ui;
    RecordingDialogs dialogs{CParam25C::Policy()};
    CParam25C p;  // no dialog for impedance: the values still follow the indexes
    p.m_iTechnique = 14;
    p.m_iSensitivity = 12;
    p.m_iSensitivity2 = 10;
    // The call must report success, 1, although no dialog opens. Index 12 then gives 1e-8 and
    // index 10 of the second channel gives 1e-6.
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(p.m_fSensitivityValue, 1e-8f);
    EXPECT_EQ(p.m_fSensitivityValue2, 1e-6f);

    using R = CParam25C;
    // The value leads and the index follows: 0.05 lies above the scale and lands on its top, index
    // 0 at 1e-3, and 1e-4 finds index 1. A value of 1e-14 matches nothing and stays with index 4,
    // but in the technique 5 row with index 11 the index wins and the value becomes 1e-7.
    ExpectSnaps<R>({{0, 4, 0.05f, 0, 1e-3f},
                    {0, 4, 1e-4f, 1, 1e-4f},
                    {0, 4, 1e-14f, 4, 1e-14f},
                    {5, 11, 1, 11, 1e-7f},
                    {5, 4, 1e-4f, 1, 1e-4f}},
                   &R::m_iSensitivity, &R::m_fSensitivityValue, &R::SnapSensitivity);
}

}  // namespace
