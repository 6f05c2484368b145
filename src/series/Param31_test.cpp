/*
 * Checks the series 31 record: the limits that depend on how many channels run, the correction of
 * windows and number grids, and the moves to and from the dialogs. The budget test calls
 * CheckParams directly and reads the warnings from a scripted user interface, while the other
 * tests hand tables of cases to the shared kit. Cases name record fields by string, with an index
 * for an array element.
 */
#include "series/Param31.h"
#include "catalogue/TechniqueId.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"
#include "series/testing/RecordingDialog.h"
#include "series/testing/SeriesTestKit.h"

namespace {

using namespace SeriesTestKit;

// Warnings are compared as whole strings, so a single changed letter in the series' texts fails
// the budget test.
const std::string kRate = "Scan rate readjusted for multichannal measurements.";
const std::string kInterval = "Sampling interval readjusted for multichannal measurements.";
const std::string kFrequency = "Frequency readjusted for multichannal measurements.";
const std::string kFtacv = "Maximum freq = 276 / data set. Frequency is automatically adjusted.";

// The simultaneous budgets: {technique, channels, mode, value} -> {value, text}.
TEST(Param31, ChannelBudgets) {
    struct Case {
        const char* what;
        int technique, channels, sequential;
        float value, after;
        std::string text;
    };
    // The sequential rows show that the mode matters for CV, where 20 V/s is kept, but not for FT
    // ACV, which comes down to 276 / 4 = 69 Hz either way.
    const Case cases[] = {
        {"CV, 2 channels at 20 V/s", 0, 2, 0, 20, 12.5f, kRate},
        {"CV, sequential keeps 20", 0, 2, 1, 20, 20, ""},
        {"CA, 3 channels at 2e-5 s", 4, 3, 0, 2e-5f, 3e-5f, kInterval},
        {"SWV, 4 channels at 10000 Hz", 8, 4, 0, 10000, 6250, kFrequency},
        {"ACV, 2 channels at 10000 Hz", 9, 2, 0, 10000, 2272, kFrequency},
        {"SHACV, 2 channels at 1000 Hz", 10, 2, 0, 1000, 1000, ""},
        {"ACV at an infinite frequency", 9, 2, 0, INFINITY, INFINITY, ""},
        {"FTACV, 4 channels at 100 Hz", 41, 4, 0, 100, 69, kFtacv},
        {"FTACV sequential too", 41, 4, 1, 100, 69, kFtacv},
    };
    for (const Case& c : cases) {
        // A new interface and record for each case keep warnings and corrections from carrying
        // over.
        ScriptedUi ui;
        CParam31 p;
        p.m_iTechnique = c.technique;
        p.m_iSimultaneous = c.sequential;
        // Electrode 3 counts through its follow box alone; 6 through its On box.
        int* more[] = {&p.m_bElectrode3Scan, &p.m_bElectrode6On, &p.m_bElectrode2On};
        // Electrode 1 is on by default, so one box fewer than the channel count is set. Three
        // channels means electrodes 1, 3 and 6. The list has three entries, so a case can ask for
        // at most four channels.
        for (int k = 0; k < c.channels - 1; ++k) *more[k] = 1;
        float& field = c.technique == TechniqueId::Cv   ? p.m_fScanRate
                       : c.technique == TechniqueId::Ca ? p.m_fSampleInterval
                                          : p.m_fFrequency;
        field = c.value;
        p.m_fPulseWidth = 1;
        p.CheckParams();
        EXPECT_FLOAT_EQ(field, c.after) << c.what;
        EXPECT_EQ(ui.Texts(),
                  c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text})
            << c.what;
    }
}

TEST(Param31, WindowsAndGrids) {
    // The window runs from -0.5 to 0.5 with two segments. A final E 5 mV from the last vertex
    // drops one segment and turns Final E off; at 20 mV both stay as they were.
    const auto finalE = [](float e) {
        return std::vector<Field>{{"m_bEnableFinalE", 1}, {"m_fSweepSegments", 2}, {"m_fNumberOfCycles", 2},
                                  {"m_fHighE", 0.5f},     {"m_fLowE", -0.5f},      {"m_fFinalE", e}};
    };
    const auto segments = [](float n, int finalOn) {
        return std::vector<Field>{
            {"m_fSweepSegments", n}, {"m_fNumberOfCycles", n}, {"m_bEnableFinalE", double(finalOn)}};
    };
    const CheckCase exact[] = {
        {"no channel turns electrode 1 on", 0, {{"m_bE1On", 0}}, {{"m_bE1On", 1}},
         {"At least one channel needs to be selected."}},
        {"final E on the last vertex", 0, finalE(-0.495f), segments(1, 0), {}},
        {"final E short of it", 0, finalE(-0.48f), segments(2, 1), {}},
        {"flat window", 0, {{"m_fHighE", 0.5f}, {"m_fLowE", 0.5f}}, {{"m_fInitialScanPolarity", 1}}, {}},
    };
    ExpectChecks<CParam31>(exact, Match::Exact);
    // The flat window comes up again because the exact table looks at its polarity and this one at
    // its limits: with both at 0.5, the low one moves to 0.
    const CheckCase cases[] = {
        {"flat window", 0, {{"m_fHighE", 0.5f}, {"m_fLowE", 0.5f}}, {{"m_fHighE", 0.5f}, {"m_fLowE", 0}}, {}},
        {"CA grids", 4, {{"m_fPulseWidth", 0.12345f}, {"m_fInitE", -0.0005f}, {"m_fStepE[3]", 0.0005f}},
         {{"m_fPulseWidth", 0.123f}, {"m_fInitE", -0.001f}, {"m_fStepE[3]", 0.001f}}, {}},
    };
    ExpectChecks<CParam31>(cases);
}

using Param31Test = RecordTest<CParam31>;

TEST_F(Param31Test, FourSensitivitiesAndLists) {
    // Index 6 gives 1e-9, but 7 is past the end, so electrode 4 keeps its 3e-5. In the FT ACV case
    // the dialog is given entry 1 for 16384 points and answers with entry 2.
    const DialogCase cases[] = {
        {"IMP: indexes become values, one off the list keeps it", 14,
         {{"m_iSensitivity", 0}, {"m_iSensitivity3", 6}, {"m_iSensitivity4", 7}, {"m_fSensitivityValue4", 3e-5f}},
         {}, {}, {{"m_fSensitivityValue", 1e-3f}, {"m_fSensitivityValue3", 1e-9f}, {"m_fSensitivityValue4", 3e-5f}}},
        // FT ACV: the total points go through their list; a value off the list keeps the
        // dialog's own choice and an OK stores the chosen entry.
        {"FTACV total points", 41, {{"m_fTotalDataPoints", 16384}, {"m_fRunTime", 400}},
         {{"m_iTotalDataPoints", 2}}, {{"m_iTotalDataPoints", 1}},
         {{"m_fTotalDataPoints", 32768}, {"m_fRunTime", 400}}},
        // SHACV opens the AC dialog with its second-harmonic flag set.
        {"SHACV", 10, {}, {}, {{"m_bSecondHarmonic", 1}}, {}, "CAcv31"},
    };
    ExpectDialogs<CParam31>(cases);

    using R = CParam31;
    // The starting index 3 plays no part in the result; the stored value alone separates these
    // three rows.
    ExpectSnaps<R>({{0, 3, 3e-4f, 1, 1e-4f}, {0, 3, 5e-4f, 1, 1e-4f}, {0, 3, 5.002e-4f, 0, 1e-3f}},
                   &R::m_iSensitivity4, &R::m_fSensitivityValue4, &R::SnapFourthSensitivity);
}

}  // namespace
