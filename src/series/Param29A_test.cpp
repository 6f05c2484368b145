/*
 * Checks the CParam29A rules by feeding field values through the record's checks, dialogs and
 * snaps and comparing the fields that result. The cases are tables handed to the shared test kit,
 * with small lambdas building the longer field lists. They cover the CV window, the grids and
 * pulse timings, the multi-step point budget, and the sensitivity and Electrode 2 handling.
 */
#include "series/Param29A.h"

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"
#include "series/testing/SeriesTestKit.h"

namespace {

using namespace SeriesTestKit;

using Param29ATest = RecordGlobalsTest<CParam29A>;

// The CV window: no clamp to Init E, the equal-limits rule, and the final-E segment drop.
TEST_F(Param29ATest, CvWindowAndFinalE) {
    // Writes the segment count into both count fields and starts the polarity at 1, so an expected
    // polarity of 0 proves that the check changed it.
    const auto window = [](float init, float high, float low, float finalE, float segments,
                           int finalOn) {
        return std::vector<Field>{{"m_fInitE", init},           {"m_fHighE", high},
                                  {"m_fLowE", low},             {"m_fFinalE", finalE},
                                  {"m_fSweepSegments", segments}, {"m_fNumberOfCycles", segments},
                                  {"m_bEnableFinalE", double(finalOn)}, {"m_fInitialScanPolarity", 1}};
    };
    const auto after = [](float high, float low, float polarity, float segments, int finalOn) {
        return std::vector<Field>{{"m_fHighE", high},
                                  {"m_fLowE", low},
                                  {"m_fInitialScanPolarity", polarity},
                                  {"m_fSweepSegments", segments},
                                  {"m_fNumberOfCycles", segments},
                                  {"m_bEnableFinalE", double(finalOn)}};
    };
    // With equal limits of 0.5 and Init E at 0.2, the low limit drops to 0.2. In the near-low
    // case, two segments would end back at the high limit; Final E lies only 5 mV from the low
    // limit, so one segment is dropped and the Final E flag is cleared. With one segment the flag
    // is cleared and the count stays at 1.
    const CheckCase cases[] = {
        {"equal limits above init", 0, window(0.2f, 0.5f, 0.5f, 0, 2, 0), after(0.5f, 0.2f, 1, 2, 0), {}},
        {"init above the window", 0, window(1.0f, 0.8f, -0.2f, 0, 2, 0), after(0.8f, -0.2f, 0, 2, 0), {}},
        {"final E near low on an even count", 0, window(0.8f, 0.8f, -0.2f, -0.195f, 2, 1),
         after(0.8f, -0.2f, 0, 1, 0), {}},
        {"final E mid-window", 0, window(0.8f, 0.8f, -0.2f, 0.3f, 2, 1), after(0.8f, -0.2f, 0, 2, 1), {}},
        {"one segment clears final E first", 0, window(0.8f, 0.8f, -0.2f, -0.195f, 1, 1),
         after(0.8f, -0.2f, 0, 1, 0), {}},
    };
    ExpectChecks<CParam29A>(cases, Match::Exact);
}

TEST_F(Param29ATest, GridsAndTimings) {
    // Values between grid points go down to the next allowed increment, such as 0.0007 to 0.0005,
    // while values already on a point must stay there.
    const GridCase grids[] = {
        {"SCV increment", 2, "m_fIncrE",
         {{0.0003f, 0.0002f}, {0.0007f, 0.0005f}, {0.0015f, 0.001f}, {0.0001f, 0.0001f}, {0.0005f, 0.0005f},
          {0.001f, 0.001f}}},
    };
    ExpectGrids<CParam29A>(grids);
    // In the DPV case the width is halved to 0.025 to fit the period, sampling is cut to 0.0245,
    // and the period then grows to 0.025 + 0.0245 + 0.0025 = 0.052. In the DNPV case sampling
    // becomes half the second width, 0.02, and the period becomes 2 * (0.1 + 0.04) = 0.28.
    const CheckCase cases[] = {
        // CV and LSV put the pulse width on its grid only while Electrode 2 is idle.
        {"LSV width, electrode 2 idle", 1, {{"m_fPulseWidth", 150.7f}}, {{"m_fPulseWidth", 150}}, {}},
        {"LSV width, electrode 2 scanning", 1, {{"m_bElectrode2DiffScan", 1}, {"m_fPulseWidth", 150.7f}},
         {{"m_fPulseWidth", 150.7f}}, {}},
        {"i-t a tenth of the run", 11, {{"m_fRunTime", 5}, {"m_fSampleInterval", 1}}, {{"m_fSampleInterval", 0.5f}}, {}},
        {"DPV", 6, {{"m_fStepPeriod", 0.05f}, {"m_fPulseWidth", 0.05f}, {"m_fSamplingWidth", 0.0249f}},
         {{"m_fPulseWidth", 0.025f}, {"m_fSamplingWidth", 0.0245f}, {"m_fStepPeriod", 0.052f}}, {}},
        {"DNPV", 22,
         {{"m_fPulseWidth", 0.1f}, {"m_f2ndPulseWidth", 0.04f}, {"m_fSamplingWidth", 0.05f}, {"m_fStepPeriod", 0.2f}},
         {{"m_fSamplingWidth", 0.02f}, {"m_fStepPeriod", 0.28f}}, {}},
    };
    ExpectChecks<CParam29A>(cases);
}

// STEP: the budget over twelve step times; the warning comes with a beep.
TEST_F(Param29ATest, StepPointBudgetWarns) {
    // Fills both halves of the step times, so the total is twelve times the argument: 1000 means a
    // run of 12000 s.
    const auto steps = [](float time, float interval) {
        return std::vector<Field>{{"m_fNumberOfCycles", 1}, {"m_fSampleInterval", interval}} +
               Elements("m_fStepTime", 6, time) + Elements("m_fSweepFinalE", 6, time);
    };
    const std::vector<std::string> budget{
        "Too many data points. Automatically increase the sample interval."};
    // The first three cases ask for about 1.2 million points and must lengthen the interval; the
    // longer data length does not change the result. The last needs about 1200 points, so it keeps
    // its interval and gives neither warning nor beep.
    const CheckCase cases[] = {
        {"1000 s at 0.01", 29, steps(1000, 0.01f), {{"m_fSampleInterval", 0.16f}}, budget, {.dataLength = 131072}, 1},
        {"100 s at 0.001", 29, steps(100, 0.001f), {{"m_fSampleInterval", 0.008f}}, budget, {.dataLength = 131072}, 1},
        {"100 s at 0.001, long data", 29, steps(100, 0.001f), {{"m_fSampleInterval", 0.008f}}, budget,
         {.dataLength = 1048576}, 1},
        {"1 s at 0.01", 29, steps(1, 0.01f), {{"m_fSampleInterval", 0.01f}}, {}, {.dataLength = 131072}, 0},
    };
    ExpectChecks<CParam29A>(cases);
    ExpectEmptyWarning<CParam29A>(7);
}

TEST_F(Param29ATest, RadioGroupScalesAndSnaps) {
    // The first case switches Electrode 2 from constant potential to differential scan through the
    // second form's radio members. In the second, index 9 is one past the nine-entry ladder, so
    // the stored value survives, while index 0 converts to 1e-2.
    const DialogCase cases[] = {
        {"the second CV form's electrode 2 mode", 0, {{"m_bSecondVariant", 1}, {"m_bElectrode2On", 1}},
         {{"m_bE2ConstantE", 0}, {"m_bE2DiffScan", 1}, {"m_fDifferentialE", 0.05}}, {},
         {{"m_bElectrode2On", 0}, {"m_bElectrode2DiffScan", 1}, {"m_fDifferentialE", 0.05f}}, "CCv2902A"},
        {"an index off the second list keeps the value", 3,
         {{"m_iSensitivity", 0}, {"m_iSensitivity2", 9}, {"m_fSensitivityValue2", 3e-5f}}, {}, {},
         {{"m_fSensitivityValue", 1e-2f}, {"m_fSensitivityValue2", 3e-5f}}},
    };
    ExpectDialogs<CParam29A>(cases);

    // Off the ladder the value stays.
    using R = CParam29A;
    // A value above the ladder takes the top entry. 2e-11 is below half of the last entry, 1e-10,
    // so both index and value stay as they were.
    ExpectSnaps<R>({{0, 4, 0.02f, 0, 1e-2f}, {0, 4, 2e-11f, 4, 2e-11f}, {0, 4, 5.002e-6f, 3, 1e-5f}},
                   &R::m_iSensitivity, &R::m_fSensitivityValue, &R::SnapSensitivity);
}

}  // namespace
