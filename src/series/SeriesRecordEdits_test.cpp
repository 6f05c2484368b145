/*
 * Runs a record's parameter edit with a scripted dialog in place of the real one and compares the
 * outcome with a table of expected values. A row follows one edit from start to end: what the
 * dialog was given shows the rules that ran before it, and the step from what it returned to the
 * final fields shows those that ran after. Row23A and Row23B assemble the rows of two record
 * classes from a few arguments, while the other rows are written out in full. The single test
 * hands the whole table to ExpectEditRows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "series/testing/RecordTest.h"
#include "catalogue/TechniqueId.h"

// The rules the records of series 23A to 24 run around their dialogs, as rows: the fields
// before, what the stand-in dialog returns, what it was given and the fields after.

namespace {

using End = RecordingScript::End;

// Expected in the rows where the dialog returns an interval of 5e-7, which the record raises to
// 1e-6. The text is spelled out here instead of taken from the warning tables, so a change of
// wording there does not pass unnoticed. The row table copies this string while it is being
// initialized, so the definition has to stay above it.
const std::string kMicrosecond = "Minimum sample interval 1e-6 sec.";

// Series 23A: the rules run between the numbers and the switches given to the dialog, so the
// dialog shows the cleared switches but the interval from before the raise (CP shows it as
// its storage interval). Both first steps hold 1 s.
EditRow Row23A(const char* what, int technique, float rate, float interval, int aux, int hiRes, End end,
               float givenInterval, int givenAux, float interval2, int aux2, int hiRes2) {
    // CP is the one technique whose interval is looked for under another dialog member. In the row
    // "CP 5 ms" the dialog must get 0.005 in m_fDataStorageIntvl and aux stays 1, while "CA 5 ms"
    // with the same numbers gets it in m_fSampleInterval and loses aux. The expected result
    // follows from how the dialog ends, 1 for OK and 0 otherwise. The int arguments need
    // double(...) because braces refuse the narrowing from int, while the floats widen by
    // themselves.
    const char* shownInterval = technique == TechniqueId::Cp ? "m_fDataStorageIntvl" : "m_fSampleInterval";
    return {"CParam23A", what,
            {{"m_iTechnique", {double(technique)}}, {"m_fScanRate", {rate}}, {"m_fSampleInterval", {interval}},
             {"m_bAuxiliarySignalRecording", {double(aux)}}, {"m_bHighResolutionADC", {double(hiRes)}},
             {"m_fStepTime", {1, 1}}},
            {}, end, end == End::Ok ? 1 : 0,
            {{shownInterval, {givenInterval}}, {"m_bAuxiliarySignalRecording", {double(givenAux)}, true}},
            {{"m_fSampleInterval", {interval2}}, {"m_bAuxiliarySignalRecording", {double(aux2)}},
             {"m_bHighResolutionADC", {double(hiRes2)}}}};
}

// Series 23B: the switches before, the user's tick (-1: untouched), what the dialog was given
// and the switches after.
EditRow Row23B(const char* what, int technique, float rate, float interval, int aux, int hiRes, int setAux,
               int givenAux, int aux2, int hiRes2) {
    // The dialog ends with OK here, so the expected result is fixed at 1. The two switches are
    // judged separately, which the i-t rows trace: starting from aux 1 and high resolution 1, an
    // interval of 1 ms clears both, 2 ms clears aux but leaves high resolution at 1, and 5 ms
    // leaves both at 1. The interval is not among the fields compared afterwards, so a change to
    // it would not fail these rows.
    EditRow row{"CParam23B", what,
                {{"m_iTechnique", {double(technique)}}, {"m_fScanRate", {rate}}, {"m_fSampleInterval", {interval}},
                 {"m_bAuxiliarySignalRecording", {double(aux)}}, {"m_bHighResolutionADC", {double(hiRes)}}},
                {}, End::Ok, 1, {{"m_bAuxiliarySignalRecording", {double(givenAux)}, true}},
                {{"m_bAuxiliarySignalRecording", {double(aux2)}}, {"m_bHighResolutionADC", {double(hiRes2)}}}};
    // With -1 the list of returned values stays empty, and aux then ends as the dialog was given
    // it. Zero cannot serve as that marker because it means the user cleared the box. In "CP
    // ticked again" aux starts at 1, is shown as 0, is set to 1 by the user and must remain 1
    // afterwards.
    if (setAux >= 0) row.returns = {{"m_bAuxiliarySignalRecording", {double(setAux)}}};
    return row;
}

// clang-format off
const EditRow kRows[] = {
    Row23A("CV raise",      0, 0.1f, 0.0005f, 1, 0, End::Ok,     0.0005f, 1, 0.001f, 1, 0),
    Row23A("CV 0.3 V/s",    0, 0.3f, 0.001f,  1, 1, End::Ok,     0.001f,  1, 0.001f, 1, 0),
    Row23A("CV 0.6 V/s",    0, 0.6f, 0.1f,    1, 1, End::Ok,     0.1f,    0, 0.1f,   0, 0),
    Row23A("LSV 0.1 V/s",   1, 0.1f, 0.001f,  1, 0, End::Cancel, 0.001f,  0, 0.001f, 0, 0),
    Row23A("CA 5 ms",       4, 0.1f, 0.005f,  1, 0, End::Cancel, 0.005f,  0, 0.005f, 0, 0),
    Row23A("CP 5 ms",      15, 0.1f, 0.005f,  1, 0, End::Ok,     0.005f,  1, 0.005f, 1, 0),

    Row23B("CV 0.3 V/s",        0, 0.3f, 0.1f,        1, 1, -1, 1, 1, 1),
    Row23B("CV 0.6 V/s",        0, 0.6f, 0.1f,        1, 1, -1, 0, 0, 0),
    Row23B("LSV 0.3 V/s",       1, 0.3f, 0.1f,        1, 1, -1, 0, 0, 0),
    Row23B("i-t 1 ms",         11, 0.1f, 0.001f,      1, 1, -1, 0, 0, 0),
    Row23B("i-t 2 ms",         11, 0.1f, 0.002f,      1, 1, -1, 0, 0, 1),
    Row23B("i-t 5 ms",         11, 0.1f, 0.005f,      1, 1, -1, 1, 1, 1),
    Row23B("CP ticked again",  15, 0.1f, 0.00049995f, 1, 0, 1, 0, 1, 0),
    {"CParam23B", "STEP twelve steps: 7-12 come back in the sweep arrays", {{"m_iTechnique", {29}}}, {{"m_fStepE", {0.3}, false, 8}, {"m_fStepTime", {7}, false, 8}}, End::Ok, 1, {}, {{"m_fSweepInitE", {0.3f}, false, 2}, {"m_fSweepFinalE", {7}, false, 2}}},

    {"CParam23C", "CV 1 V/s at 1 mV: both flags cleared before display, and kept after Cancel", {{"m_fScanRate", {1}}, {"m_bAutoSensitivityScale", {1}}, {"m_bAuxiliarySignalRecording", {1}}}, {}, End::Cancel, 0, {{"m_bAutoSens", {0}, true}, {"m_bAuxiliarySignalRecording", {0}, true}}, {{"m_bAutoSensitivityScale", {0}}, {"m_bAuxiliarySignalRecording", {0}}}, nullptr, {}, 0},
    {"CParam23C", "LSV: the rules run again on what the dialog returned: 0.3 V/s takes aux away", {{"m_iTechnique", {1}}}, {{"m_fScanRate", {0.3}}, {"m_bAuxiliarySignalRecording", {1}}}, End::Ok, 1, {}, {{"m_bAuxiliarySignalRecording", {0}}}, nullptr, {}, 0},
    {"CParam23C", "i-t below 1 us: warning 26, and the value reaches both intervals", {{"m_iTechnique", {11}}}, {{"m_fSampleInterval", {5e-7}}}, End::Ok, 1, {}, {{"m_fSampleInterval", {1e-6f}, true}, {"m_fSampleInterval2", {1e-6f}, true}}, nullptr, {kMicrosecond}, 1},
    {"CParam23C", "IMP: the two cycle arrays are one band list in the dialog, 10K - 100K Hz first", {{"m_iTechnique", {14}}, {"m_fHighBandCycles", {7.9f}, false, 3}, {"m_iPointsPerDecade", {4}, false, 9}}, {{"m_iCycles", {3}, false, 4}, {"m_iPointsPerDecade", {2}, false, 5}}, End::Ok, 1, {{"m_iCycles", {7}, true, 3}, {"m_iPointsPerDecade", {4}, true}}, {{"m_fHighBandCycles", {7}, true, 3}, {"m_fBandCycles", {3}, true}, {"m_iPointsPerDecade", {2}}}},
    {"CParam23C", "PSA: the stripping current is shown as a magnitude, kept after Cancel", {{"m_iTechnique", {16}}, {"m_fCathodicCurrent", {-1e-5f}}}, {}, End::Cancel, 0, {{"m_fStrippingCurrent", {1e-5f}}}, {{"m_fCathodicCurrent", {1e-5f}, true}}},

    {"CParam24", "CV: electrode 2 and the counts", {{"m_fStepE", {0.25f}, false, 1}, {"m_iSensitivity2", {3}}, {"m_fSweepSegments", {3.9f}}}, {{"m_iE2Sensitivity", {6}}}, End::Ok, 1, {{"m_fE2Potential", {0.25f}}, {"m_iSweepSegments", {3}, true}}, {{"m_fNumberOfCycles", {3}, true}, {"m_fSensitivityValue2", {1e-7f}, true}}, "CCv24"},
    {"CParam24", "i-t: the interval is also the second one", {{"m_iTechnique", {11}}}, {{"m_fSampleInterval", {0.02}}}, End::Ok, 1, {}, {{"m_fSampleInterval2", {0.02f}, true}}},

    {"CParam24A", "CV 0.1 V/s: both flags open cleared and stay cleared after Cancel", {{"m_bAutoSensitivityScale", {1}}, {"m_bAuxiliarySignalRecording", {1}}}, {}, End::Cancel, 0, {{"m_bAutoSens", {0}, true}, {"m_bAuxiliarySignalRecording", {0}, true}}, {{"m_bAutoSensitivityScale", {0}}, {"m_bAuxiliarySignalRecording", {0}}}},
    {"CParam24A", "CA at 5 ms: aux cleared", {{"m_iTechnique", {4}}, {"m_fSampleInterval", {0.005f}}, {"m_bAuxiliarySignalRecording", {1}}}, {{"m_bAuxiliarySignalRecording", {1}}}, End::Ok, 1, {}, {{"m_bAuxiliarySignalRecording", {0}}}},
    {"CParam24A", "i-t at 10 ms: aux kept", {{"m_iTechnique", {11}}, {"m_fSampleInterval", {0.01f}}, {"m_bAuxiliarySignalRecording", {1}}}, {{"m_bAuxiliarySignalRecording", {1}}}, End::Ok, 1, {}, {{"m_bAuxiliarySignalRecording", {1}}}},
    {"CParam24A", "PSA: the stripping-current dialog of the 2433 sees a magnitude", {{"m_iTechnique", {16}}, {"m_iModel", {2433}}, {"m_fCathodicCurrent", {-1e-6f}}}, {}, End::Ok, 1, {}, {{"m_fCathodicCurrent", {1e-6f}, true}}, "CPsa23"},

    {"CParam24B", "CV aux at 0.5 mV: the record takes 1 mV before the dialog, which shows 0.5", {{"m_fScanRate", {0.004f}}, {"m_fSampleInterval", {0.0005f}}, {"m_bAuxiliarySignalRecording", {1}}}, {}, End::Cancel, 0, {{"m_fSampleInterval", {0.0005f}}}, {{"m_fSampleInterval", {0.001f}, true}}},

    {"CParam24C", "CV aux at 0.5 mV: the record takes 1 mV, the dialog still shows 0.5 mV", {{"m_fScanRate", {0.004f}}, {"m_fSampleInterval", {0.0005f}}, {"m_bAuxiliarySignalRecording", {1}}}, {}, End::Cancel, 0, {{"m_fSampleInterval", {0.0005f}}}, {{"m_fSampleInterval", {0.001f}, true}}, nullptr, {}, 0},
    {"CParam24C", "LSV 0.4 V/s with Constant E chosen: no high-resolution converter", {{"m_iTechnique", {1}}, {"m_fScanRate", {0.4f}}, {"m_bHighResolutionADC", {1}}}, {{"m_bE2ConstantE", {1}}}, End::Ok, 1, {}, {{"m_bHighResolutionADC", {0}}, {"m_bElectrode2On", {1}}}, nullptr, {}, 0},
    {"CParam24C", "i-t below 1 us: warning 26; with i2 below 3.125 ms no high resolution", {{"m_iTechnique", {11}}, {"m_bHighResolutionADC", {1}}}, {{"m_fSampleInterval", {5e-7}}, {"m_bI2On", {1}}}, End::Ok, 1, {}, {{"m_fSampleInterval2", {1e-6f}, true}, {"m_bHighResolutionADC", {0}}}, nullptr, {kMicrosecond}, 1},
    {"CParam24C", "IMP band 1 (10K - 100K Hz) is the record's last points-per-decade entry", {{"m_iTechnique", {14}}, {"m_iPointsPerDecade", {4}, false, 9}}, {{"m_iPointsPerDecade", {2}, false, 5}}, End::Ok, 1, {{"m_iPointsPerDecade", {4}, true}}, {{"m_iPointsPerDecade", {2}}}},
};
// clang-format on

TEST(SeriesRecordEdits, RulesAroundTheDialogsOfSeries23AndFurther) {
    // The Cancel rows matter as much as the OK rows: the edit returns 0, yet changes made by the
    // rules before the dialog must remain, as in "LSV 0.1 V/s", where aux goes from 1 to 0. The OK
    // rows also cover rules applied to returned values: in the LSV row of CParam23C the dialog
    // brings back 0.3 V/s with aux 1, and the record must end with aux 0. Counts are cut, not
    // rounded, so 3.9 sweep segments are shown as 3 and stored as 3 cycles. A new rule needs only
    // another row.
    ExpectEditRows(kRows);
}

}  // namespace
