/*
 * Pins how a CParam26 record behaves at three points: when a sensitivity is snapped, when a
 * technique's dialog is filled and read back, and when the checks correct a record. Each test
 * builds a table of cases and leaves running and comparing to an Expect helper of the test kit, so
 * a new rule usually needs a new row and no new code. A row names just the fields it sets or
 * compares, which makes the record's defaults part of what it exercises. Expected numbers are the
 * exact results of rounding, so a change of grid or tolerance shows up here first.
 */
#include "series/Param26.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ScriptedUi.h"
#include "series/SeriesRecordTexts.h"
#include "series/testing/RecordTest.h"
#include "series/testing/SeriesTestKit.h"

namespace {

using namespace SeriesTestKit;

// ---- sensitivities -------------------------------------------------------------------------

TEST(Param26, SnapsToTheNearerDecadeOnTheMilliampLadder) {
    // Both channels alike, from the default index 4.
    using R = CParam26;
    // Nearer is measured on the plain value, not on its logarithm. 5e-5 lies 4e-5 from 1e-5 and
    // 5e-5 from 1e-4, so it goes down to index 2, while 6e-5 goes up to index 1. A value above the
    // ladder, 0.01, takes the top rung 1e-3. The inputs 4e-13 and 0 come back unchanged and leave
    // the index at 4.
    const auto cases = {SnapCase{0, 4, 6e-5f, 1, 1e-4f},   SnapCase{0, 4, 5e-5f, 2, 1e-5f},
                        SnapCase{0, 4, 5e-4f, 1, 1e-4f},   SnapCase{0, 4, 0.01f, 0, 1e-3f},
                        SnapCase{0, 4, 4e-13f, 4, 4e-13f}, SnapCase{5, 4, 2e-7f, 4, 1e-7f},
                        SnapCase{0, 4, 0, 4, 0}};
    ExpectChannelSnaps<R>(cases, cases);
}

// ---- dispatch ------------------------------------------------------------------------------

using Param26Test = RecordTest<CParam26>;

// The same record field, m_fRunTime, feeds a different dialog member depending on m_pVariant, and
// the dialog class changes with it. The member of the other layout must stay at 0, so a move made
// for both layouts would fail the first case.
TEST_F(Param26Test, RunTimeMemberFollowsTheVariantAndTheIntervalIsCopied) {
    // A case reads in the order of a dialog's life: technique id, record fields before, edits made
    // in the dialog, members expected on show, record fields expected afterwards, dialog class. In
    // the first case the edit of 0.02 to m_fSampleInterval must also arrive in m_fSampleInterval2.
    const DialogCase cases[] = {
        // The second layout's member is not given on the first.
        {"first layout", 11, {{"m_fRunTime", 30}}, {{"m_fSampleInterval", 0.02}},
         {{"m_fRunningTime", 30}, {"m_fSamplingTime", 0}}, {{"m_fSampleInterval2", 0.02f}}, "CIt2600"},
        {"second layout", 11, {{"m_fRunTime", 30}, {"m_pVariant", 1}}, {}, {{"m_fSamplingTime", 30}}, {}, "CIt2602"},
    };
    ExpectDialogs<CParam26>(cases);
}

// The sweep-step dialog lists 0.1 A/V first: the record's index is shown at the same value.
TEST_F(Param26Test, SweepStepSensitivityMovesThroughTheShownList) {
    // The shown index is the record's index plus 2, because 0.1 and 0.01 stand ahead of the
    // record's first rung, 1e-3. Record index 3 (1e-6) is therefore shown as 5, and a chosen index
    // must lose the same 2 on its way back.
    const auto step = [](std::string what, int recordIndex, int chosen, int wantIndex, float wantValue) {
        return DialogCase{what, 27, {{"m_iSensitivity", double(recordIndex)}}, {{"m_iSensitivity", double(chosen)}},
                          {{"m_iSensitivity", double(recordIndex + 2)}},
                          {{"m_iSensitivity", double(wantIndex)}, {"m_fSensitivity", wantValue}}};
    };
    // Choosing 2 gives record index 0 and 1e-3. Choosing 0 would give -2, which the record cannot
    // hold, so the old index 3 and its 1e-6 stay.
    const DialogCase cases[] = {step("1e-6 kept", 3, 5, 3, 1e-6f), step("1e-3 chosen", 3, 2, 0, 1e-3f),
                                step("off the ladder", 3, 0, 3, 1e-6f), step("1e-12", 9, 11, 9, 1e-12f)};
    ExpectDialogs<CParam26>(cases);
}

// The ids cover gaps in the range as well as a negative one, and each must end in the message and
// not in a dialog.
TEST_F(Param26Test, IdsWithoutADialogShowTheMessageAndReturnOne) {
    std::vector<DialogCase> cases;
    for (int id : {15, 2, 35, -3}) {
        // The values are brought in line with the indexes even though no dialog opens: index 9
        // yields 1e-12 on the first channel. Index 10 has no rung, so the second channel keeps its
        // 3e-6. The null pointer stands where other cases name a dialog class.
        cases.push_back({"no dialog", id, {{"m_iSensitivity", 9}, {"m_iSensitivity2", 10}, {"m_fSensitivity2", 3e-6f}},
                         {}, {}, {{"m_fSensitivity", 1e-12f}, {"m_fSensitivity2", 3e-6f}}, nullptr, false, -1,
                         std::vector<std::string>{"Invalid technique ID = " + std::to_string(id) +
                                                  ".\n\nPlease report this error to the QEL developers."}});
    }
    ExpectDialogs<CParam26>(cases);
}

// ---- checks ------------------------------------------------------------------------------

std::vector<std::string> W(std::initializer_list<int> codes) {
    // Rows quote warnings by code and compare by text, so a reworded entry in kWarnings26 needs no
    // change in the rows, but a renumbered one does.
    return WarningTexts(SeriesText::kWarnings26, codes);
}

// {technique, fields set} -> {fields expected, warning texts in order}.
TEST(Param26Checks, WorkedCases) {
    // clang-format off
    const CheckCase cases[] = {
        {"CV swap keeps polarity", 0, {{"m_fInitE", 0.1f}, {"m_fHighE", -0.2f}, {"m_fLowE", 0.3f}, {"m_fInitialScanPolarity", 1}}, {{"m_fHighE", 0.3f}, {"m_fLowE", -0.2f}, {"m_fInitialScanPolarity", 1}}, {}},
        {"CV high at init", 0, {{"m_fInitE", 0.5f}, {"m_fHighE", 0.5f}, {"m_fLowE", 0}, {"m_fInitialScanPolarity", 1}}, {{"m_fInitialScanPolarity", 0}}, {}},
        {"CV low at init", 0, {{"m_fInitE", 0}, {"m_fHighE", 0.5f}, {"m_fLowE", 0}}, {{"m_fInitialScanPolarity", 1}}, {}},
        {"LSV falling", 1, {{"m_fInitE", 0.5f}, {"m_fFinalE", -0.5f}}, {{"m_fHighE", 0.5f}, {"m_fLowE", -0.5f}, {"m_fInitialScanPolarity", 0}}, {}},
        {"LSV flat", 1, {{"m_fInitE", 0.2f}, {"m_fFinalE", 0.2f}, {"m_fInitialScanPolarity", 1}}, {{"m_fInitialScanPolarity", 0}}, {}},
        {"CV 0.0015 V", 0, {{"m_fSampleInterval", 0.0015f}}, {{"m_fSampleInterval", 0.001f}}, {}},
        {"CV 0.0019 V", 0, {{"m_fSampleInterval", 0.0019f}}, {{"m_fSampleInterval", 0.002f}}, {}},
        {"CV 0.0007 V", 0, {{"m_fSampleInterval", 0.0007f}}, {{"m_fSampleInterval", 0.001f}}, {}},
        {"CV 0.00015 V", 0, {{"m_fSampleInterval", 0.00015f}}, {{"m_fSampleInterval", 0.0002f}}, {}},
        {"CV 4e-7 V", 0, {{"m_fSampleInterval", 4e-7f}}, {{"m_fSampleInterval", 4e-7f}}, {}},
        {"differential scan", 0, {{"m_bE2DiffScan", 1}, {"m_fScanRate", 0.3f}}, {{"m_fScanRate", 0.25f}}, W({5})},
        {"quiet time 2.05", 26, {{"m_fQuietTime", 2.05f}}, {{"m_fQuietTime", 2.0f}}, {}},
        {"quiet time 2.095", 26, {{"m_fQuietTime", 2.095f}}, {{"m_fQuietTime", 2.1f}}, {}},
        {"DPV thirds", 6, {{"m_fPulseWidth", 0.05f}, {"m_fPulsePeriod", 0.2f}}, {{"m_fSamplingWidth", 0.05f / 3}, {"m_fPulsePeriod", 0.2f}}, {}},
        {"DPV short period", 6, {{"m_fPulseWidth", 0.05f}, {"m_fPulsePeriod", 0.08f}}, {{"m_fPulseWidth", 0.04f}, {"m_fSamplingWidth", 0.04f / 3}, {"m_fPulsePeriod", 0.08f}}, {}},
        {"DPV millisecond pulse", 6, {{"m_fPulseWidth", 0.001f}, {"m_fPulsePeriod", 0.002f}}, {{"m_fSamplingWidth", 0.001f / 3}, {"m_fPulsePeriod", 0.0038333335f}}, {}},
        {"DPV two channels", 6, {{"m_bE2On", 1}, {"m_fPulseWidth", 0.05f}, {"m_fPulsePeriod", 0.15f}}, {{"m_fPulseWidth", 0.1f}, {"m_fPulsePeriod", 0.2f}, {"m_fSamplingWidth", 0.1f / 3}}, W({0})},
        {"DPV width rounding to zero keeps a millisecond", 6, {{"m_fPulseWidth", 0.0004f}, {"m_fPulsePeriod", 0.2f}}, {{"m_fPulseWidth", 0.001f}, {"m_fSamplingWidth", 0.001f / 3}}, {}},
        {"SWV two channels", 8, {{"m_bE2Scan", 1}, {"m_fFrequency", 25}}, {{"m_fFrequency", 20}}, W({1})},
        {"SWV one channel", 8, {{"m_fFrequency", 25}}, {{"m_fFrequency", 25}}, {}},
        {"SECM increment doubles once", 23, {{"m_fXDistance", 1000}, {"m_fYDistance", 10}, {"m_fIncrDist", 1}}, {{"m_fIncrDist", 2}}, {}},
        {"SECM Y too short", 23, {{"m_fXDistance", 1000}, {"m_fYDistance", 3}, {"m_fIncrDist", 1}}, {{"m_fIncrDist", 2}}, W({3})},
        {"SECM zero increment ends", 23, {{"m_fXDistance", 1000}, {"m_fYDistance", 3}, {"m_fIncrDist", 0}}, {{"m_fIncrDist", 0}}, {}},
        {"PSC zero distance", 25, {{"m_fXDistance", 0}}, {{"m_fXDistance", 1}}, W({4})},
        {"PSC negative distance", 25, {{"m_fXDistance", -5}}, {{"m_fXDistance", -5}}, {}},
        {"TPA negative increment", 19, {{"m_fIncrE", -0.0042f}, {"m_fExtraTable[3]", 0.005f}, {"m_fExtraTable[4]", 0.02f}}, {{"m_fIncrE", -0.004f}, {"m_fExtraTable[3]", 0}, {"m_fExtraTable[4]", 0.02f}}, {}},
        {"TPA positive increment", 19, {{"m_fIncrE", 0.0049f}}, {{"m_fIncrE", 0.004f}}, {}},
        {"DPV increment 0.0049", 6, {{"m_fIncrE", 0.0049f}}, {{"m_fIncrE", 0.004f}}, {}},
        {"DPV increment 0.00499", 6, {{"m_fIncrE", 0.00499f}}, {{"m_fIncrE", 0.005f}}, {}},
        {"PSA interval never zero", 16, {{"m_fSampleInterval", 0.0003f}}, {{"m_fSampleInterval", 0.001f}}, {}},
        {"BE intervals", 12, {{"m_fSampleInterval", 0.26f}, {"m_fPreelectrolysisTime", 2.6f}}, {{"m_fSampleInterval", 0.3f}, {"m_fPreelectrolysisTime", 3}}, {}},
    };
    // clang-format on
    ExpectChecks<CParam26>(cases);
    // Pairs are value in, value out. 0.0034 drops to 0.003 although 0.0035 is nearer, and 0.00349
    // rises to 0.0035, so the grid rounds down with a small tolerance just under the next step.
    // From 0.1 upwards these cases keep three significant figures.
    const GridCase grids[] = {
        {"CA pulse width", 4, "m_fPulseWidth",
         {{0.0029f, 0.0029f}, {0.0034f, 0.003f}, {0.00349f, 0.0035f}, {0.123456f, 0.123f}, {12.3456f, 12.3f},
          {123.456f, 123}}},
    };
    ExpectGrids<CParam26>(grids);
}

}  // namespace
