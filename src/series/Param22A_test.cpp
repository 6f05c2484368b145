/*
 * Runs CParam22A through scripted dialog edits, comparing what the dialog is shown and what the
 * record keeps, and then checks sensitivity snapping directly.
 */
#include "series/Param22A.h"

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"
#include "series/testing/RecordingDialog.h"

namespace {

using End = RecordingScript::End;

// clang-format off
const EditRow kRows[] = {
    {"CParam22A", "CV 1 V/s, Cancel: both flags cleared", {{"m_fScanRate", {1}}, {"m_fSampleInterval", {0.001f}}, {"m_bAutoSensitivityScale", {1}}, {"m_bAuxiliarySignalRecording", {1}}}, {}, End::Cancel, 0, {}, {{"m_bAutoSensitivityScale", {0}}, {"m_bAuxiliarySignalRecording", {0}}}},
    {"CParam22A", "PSA, Cancel: the stripping current is shown and kept as a magnitude", {{"m_iTechnique", {16}}, {"m_fCathodicCurrent", {-1e-5f}}}, {}, End::Cancel, 0, {{"m_fCurrent1", {1e-5f}, true}}, {{"m_fCathodicCurrent", {1e-5f}, true}}},
    // The impedance-time dialogs exchange the second manual sensitivity; index 16 is off the
    // scale.
    {"CParam22A", "IMPT exchanges the second manual sensitivity", {{"m_iTechnique", {17}}, {"m_iSensitivity", {16}}}, {{"m_iSensitivity", {7}}}, End::Ok, 1, {}, {{"m_iManualSensitivity", {0, 7}}, {"m_fSensitivityValue", {2.0f}, true}}},
};
// clang-format on

TEST(Param22A, DispatchEdges) {
    ResetGlobalsForTests();
    ExpectEditRows(kRows);
}

TEST(Param22A, ChargeEntriesStayForChronocoulometry) {
    // Each row gives technique, index and value, then the expected index and value. Technique 5
    // keeps charge index 13 and takes its 1e-7 in place of 0.3. Technique 6 may not use index 15
    // as a charge entry: 0.03 moves to index 0 and 0.1, while 5e-14 is left alone.
    ExpectSensitivitySnaps<CParam22A>({{5, 13, 0.3f, 13, 1e-7f},
                                       {6, 15, 5e-14f, 15, 5e-14f},
                                       {6, 15, 0.03f, 0, 0.1f}});
}

}  // namespace
