/*
 * Checks how the series 21 to 23 records change around their dialogs. Each table row sets fields,
 * lets a scripted dialog end with OK or Cancel, and compares result and fields; Switches() builds
 * the rows that differ only in switches, rate and interval. Comparing a Cancel row with an OK row
 * tells which hook did the clearing: a flag lost on Cancel was cleared before the dialog opened.
 * Snapping and defaults are tested apart from the table.
 */
#include "series/Param21.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/ScriptedUi.h"
#include "techniques/ParamDispatch.h"
#include "series/Param21A.h"
#include "series/Param21B.h"
#include "series/Param23.h"
#include "series/Param32.h"
#include "series/Param22A.h"
#include "series/Param23A.h"
#include "series/Param23B.h"
#include "series/SeriesRecords.h"
#include "series/SeriesRegistry.h"
#include "series/GatedDialogs.h"
#include "series/testing/RecordTest.h"
#include "series/testing/RecordingDialog.h"

namespace {

using End = RecordingScript::End;

// What the dispatch does to the switches around the dialogs of both records: {technique,
// scan rate, interval, switches before, how the dialog ends} -> {result, switches after}.
// The switches are QCM, automatic sensitivity, auxiliary recording, high resolution; the 21
// record has the first two only.
EditRow Switches(const char* record, const char* what, int technique, float rate, float interval,
                 std::vector<int> before, End end, int result, std::vector<int> after) {
    // The order gives the numbers in before and after their meaning: {1, 0, 1, 1} is QCM on,
    // automatic sensitivity off, auxiliary recording and high resolution on. Changing it would
    // silently alter what the rows that use Switches() test.
    static const char* const kSwitches[] = {"m_bQCMOn", "m_bAutoSensitivityScale",
                                            "m_bAuxiliarySignalRecording", "m_bHighResolutionADC"};
    // The empty braces after the fields mean that the scripted dialog edits nothing, so a switch
    // that differs afterwards was changed by the dispatch and not by the user.
    EditRow row{record, what,
                {{"m_iTechnique", {double(technique)}}, {"m_fScanRate", {rate}}, {"m_fSampleInterval", {interval}}},
                {}, end, result, {}, {}};
    // Runs over before alone, so after needs at least as many entries and neither list may exceed
    // the four names. Rows for CParam21 pass two entries, which keeps the fields that record lacks
    // from being set or compared.
    for (size_t k = 0; k < before.size(); ++k) {
        row.set.push_back({kSwitches[k], {double(before[k])}});
        row.expect.push_back({kSwitches[k], {double(after[k])}});
    }
    return row;
}

// clang-format off
const EditRow kRows[] = {
    Switches("CParam21", "CV at 2 V/s, Cancel",       0, 2,   0.001f, {1, 1}, End::Cancel, 0, {0, 0}),
    Switches("CParam21", "CV at 0.5 V/s, OK",         0, 0.5, 0.001f, {1, 1}, End::Ok,     1, {1, 0}),
    Switches("CParam21", "LSV at 5 mV/s keeps both",  1, 0.005f, 0.001f, {1, 1}, End::Ok,  1, {1, 1}),
    Switches("CParam21", "CA at 1 ms",                4, 0.1f, 0.001f, {1, 0}, End::Ok,    1, {0, 0}),
    Switches("CParam21", "CA at 2 ms",                4, 0.1f, 0.002f, {1, 0}, End::Ok,    1, {1, 0}),
    Switches("CParam21", "CP at 4 ms",               15, 0.1f, 0.004f, {1, 0}, End::Ok,    1, {0, 0}),
    Switches("CParam21", "CP at 5 ms",               15, 0.1f, 0.005f, {1, 0}, End::Ok,    1, {1, 0}),
    Switches("CParam21", "QCM switches QCM on",      30, 0.1f, 0.001f, {0, 0}, End::Ok,    1, {1, 0}),
    Switches("CParam21", "QCM, Cancel",              30, 0.1f, 0.001f, {0, 0}, End::Cancel, 0, {0, 0}),

    // The converters share the time with QCM and auxiliary recording.
    Switches("CParam21A", "CV at 0.5 V/s, Cancel",         0, 0.5f, 0.001f, {1, 1, 1, 1}, End::Cancel, 0, {0, 0, 1, 1}),
    Switches("CParam21A", "CV at 0.3 V/s, OK",             0, 0.3f, 0.001f, {1, 0, 1, 1}, End::Ok,     1, {0, 0, 0, 1}),
    Switches("CParam21A", "CV at 0.6 V/s drops high res",  0, 0.6f, 0.001f, {0, 0, 0, 1}, End::Ok,     1, {0, 0, 0, 0}),
    Switches("CParam21A", "CV slow, QCM wins",             0, 0.1f, 0.001f, {1, 0, 1, 1}, End::Ok,     1, {1, 0, 0, 0}),
    Switches("CParam21A", "i-t at 3 ms",                  11, 0.1f, 0.003f, {1, 0, 1, 1}, End::Ok,     1, {0, 0, 0, 1}),
    Switches("CParam21A", "i-t at 1 ms",                  11, 0.1f, 0.001f, {1, 0, 1, 1}, End::Ok,     1, {0, 0, 0, 0}),
    Switches("CParam21A", "i-t Cancel clears QCM only",   11, 0.1f, 0.001f, {1, 0, 1, 1}, End::Cancel, 0, {0, 0, 1, 1}),
    Switches("CParam21A", "OCPT at 1 ms, Cancel",         26, 0.1f, 0.001f, {1, 0, 0, 0}, End::Cancel, 0, {0, 0, 0, 0}),
    Switches("CParam21A", "CP with QCM drops auxiliary",  15, 0.1f, 0.01f,  {1, 0, 1, 1}, End::Ok,     1, {1, 0, 0, 1}),

    {"CParam21", "i-t: the interval is also the second one", {{"m_iTechnique", {11}}}, {{"m_fSampleInterval", {0.25}}}, End::Ok, 1, {}, {{"m_fSampleInterval2", {0.25f}, true}}},
    // The impedance techniques exchange the first manual sensitivity; the value still follows
    // the record's own index, and an index off the ladder keeps the value.
    {"CParam21A", "IMPT exchanges the first manual sensitivity", {{"m_iTechnique", {17}}, {"m_iSensitivity", {16}}}, {{"m_iSensitivity", {3}}}, End::Ok, 1, {}, {{"m_iManualSensitivity", {3}}, {"m_fSensitivityValue", {5e-7f}, true}}},
    {"CParam21", "an unknown technique at index 34 keeps the value", {{"m_iTechnique", {99}}, {"m_iSensitivity", {34}}}, {}, End::Ok, 1, {}, {{"m_fSensitivityValue", {2.0f}, true}}},
    {"CParam21", "an unknown technique at index -1 keeps the value", {{"m_iTechnique", {99}}, {"m_iSensitivity", {-1}}}, {}, End::Ok, 1, {}, {{"m_fSensitivityValue", {2.0f}, true}}},

    {"CParam23", "CV Cancel clears automatic sensitivity", {{"m_fScanRate", {0.05f}}, {"m_bAutoSensitivityScale", {1}}}, {}, End::Cancel, 0, {}, {{"m_bAutoSensitivityScale", {0}}, {"m_fSensitivityValue", {2.0f}, true}}},
    {"CParam23", "no dialog in this series for technique 30, the value still follows the index", {{"m_iTechnique", {30}}, {"m_iSensitivity", {16}}}, {}, End::Ok, 1, {}, {{"m_fSensitivityValue", {5e-7f}, true}}, nullptr, {}, -1, {}, 0},
};
// clang-format on

TEST(Param21, SwitchesAndSensitivitiesAroundTheDialogsOfSeries21To23) {
    // A fresh record has index 15, which on this ladder is 1e-6, but its value is 2.0. As 2.0 is
    // no step of the ladder, a row that still finds it after an edit proves that the value was
    // left alone, as with indexes 34 and -1.
    EXPECT_EQ(CParam21().m_fSensitivityValue, 2.0f);  // as the series leaves it before any edit
    // Several rows sit in pairs around a limit: CA keeps QCM at 2 ms and loses it at 1 ms, CP
    // keeps it at 5 ms and loses it at 4 ms. When a limit moves, both rows of its pair need
    // another look.
    ExpectEditRows(kRows);
}

TEST(Param21, SnapsUpTheLadder) {
    // From a fresh record: technique 0 at index 15.
    ExpectSensitivitySnaps<CParam21>({{0, 15, 0.03f, 1, 0.05f},
                                      {0, 15, 0.05001f, 1, 0.05f},
                                      {0, 15, 0.0501f, 0, 0.1f},
                                      {0, 15, 2e-12f, 32, 2e-12f},
                                      {0, 15, 3e-6f, 13, 5e-6f},
                                      {0, 15, 1.0005e-12f, 33, 1e-12f}});
    // Below the ladder, or not a current: index and value stay.
    ExpectSensitivitySnaps<CParam21A>({{0, 15, 4e-13f, 15, 4e-13f}, {0, 15, 0, 15, 0}, {0, 15, -1, 15, -1}});
}

// Reads the default from a fresh record, with no dialog or check run on it.
TEST(Param23, TwoCyclesByDefault) {
    EXPECT_FLOAT_EQ(CParam23().m_fNumberOfCycles, 2);
}

}  // namespace
