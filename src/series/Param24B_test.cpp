#include "series/Param24B.h"

#include <gtest/gtest.h>

#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"

namespace {

using End = RecordingScript::End;

// The flags around the sweep dialogs. Every row starts at 1 mV with automatic sensitivity,
// auxiliary recording and high resolution on; the dialog returns those three and the
// Electrode 2 scan switch.
EditRow SweepFlags(const char* what, int technique, float rate, int autoBack, int auxBack, int highResBack,
                   int modeBack, int autoShown, int auxShown, int autoKept, int auxKept, int highResKept) {
    return {"CParam24B", what,
            {{"m_iTechnique", {double(technique)}}, {"m_fScanRate", {rate}}, {"m_fSampleInterval", {0.001f}},
             {"m_bAutoSensitivityScale", {1}}, {"m_bAuxiliarySignalRecording", {1}}, {"m_bHighResolutionADC", {1}}},
            {{"m_bAutoSens", {double(autoBack)}}, {"m_bAuxiliarySignalRecording", {double(auxBack)}},
             {"m_bHighResolutionADC", {double(highResBack)}}, {"m_bE2Scan", {double(modeBack)}}},
            End::Ok, 1,
            {{"m_bAutoSens", {double(autoShown)}, true}, {"m_bAuxiliarySignalRecording", {double(auxShown)}, true}},
            {{"m_bAutoSensitivityScale", {double(autoKept)}}, {"m_bAuxiliarySignalRecording", {double(auxKept)}},
             {"m_bHighResolutionADC", {double(highResKept)}}}};
}

// i-t: the interval the dialog returns is also the second one; high resolution needs 2 ms and
// no second current.
EditRow ITime(const char* what, float interval, int i2, int highRes) {
    return {"CParam24B", what, {{"m_iTechnique", {11}}, {"m_bHighResolutionADC", {1}}},
            {{"m_fSampleInterval", {interval}}, {"m_bI2On", {double(i2)}}, {"m_bHighResolutionADC", {1}}},
            End::Ok, 1, {},
            {{"m_bHighResolutionADC", {double(highRes)}}, {"m_fSampleInterval2", {interval}, true}}};
}

// clang-format off
const EditRow kRows[] = {
    SweepFlags("CV 1 V/s: flags open cleared, high resolution cleared after", 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0),
    SweepFlags("CV 8 mV/s: ratio 8 opens cleared, a tick stays", 0, 0.008f, 1, 0, 0, 0, 0, 1, 1, 0, 0),
    SweepFlags("LSV 0.1 V/s: aux opens cleared, a tick stays", 1, 0.1f, 0, 1, 0, 0, 0, 0, 0, 1, 0),
    SweepFlags("LSV 0.4 V/s switched to Scan: high resolution cleared", 1, 0.4f, 0, 0, 1, 1, 0, 0, 0, 0, 0),
    SweepFlags("LSV 0.4 V/s switched Off: high resolution kept", 1, 0.4f, 0, 0, 1, 0, 0, 0, 0, 0, 1),
    ITime("i-t 2 ms", 0.002f, 0, 1),
    ITime("i-t 2 ms with i2", 0.002f, 1, 0),
    ITime("i-t 1 ms", 0.001f, 0, 0),
};
// clang-format on

TEST(Param24B, FlagRulesAroundTheDialogs) {
    ExpectEditRows(kRows);
}

using Param24BTest = RecordTest<CParam24B>;

TEST_F(Param24BTest, Sensitivities) {
    ExpectIndexValues<CParam24B>({{5, 40, 0, 1e-8f, 0.1f}, {0, 15, 34, 1e-6f, 0}});

    // The charge index stays for CC; elsewhere the value snaps.
    ExpectSensitivitySnaps<CParam24B>({{5, 40, 0.003f, 40, 1e-8f}, {0, 40, 0.003f, 4, 0.005f}});
}

}  // namespace
