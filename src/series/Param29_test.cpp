/*
 * Runs the series 29 record through its checks, its dialogs and the snap of its second
 * sensitivity, with cases held in tables. A check case lists fields before and after; a dialog
 * case adds what the scripted dialog sends back. The fixture supplies the script that answers for
 * the user.
 */
#include "series/Param29.h"

#include <gtest/gtest.h>

#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"
#include "series/testing/SeriesTestKit.h"

namespace {

using namespace SeriesTestKit;
using Param29Test = RecordTest<CParam29>;

TEST_F(Param29Test, WindowsAndTimings) {
    const auto window = [](float init, float high, float low, float finalE, float polarity) {
        return std::vector<Field>{{"m_fInitE", init},
                                  {"m_fHighE", high},
                                  {"m_fLowE", low},
                                  {"m_fFinalE", finalE},
                                  {"m_fInitialScanPolarity", polarity}};
    };
    const auto after = [](float high, float low, float polarity) {
        return std::vector<Field>{
            {"m_fHighE", high}, {"m_fLowE", low}, {"m_fInitialScanPolarity", polarity}};
    };
    // Init outside the window widens it: 1.0 over a high limit of 0.8 gives a high limit of 1.0
    // and polarity 0. In the DPV case the period 0.06 is under twice the 0.05 width and becomes
    // 0.1, and a sampling width equal to the pulse width is halved.
    const CheckCase cases[] = {
        {"CV limits swapped", 0, window(0.5f, 0.3f, 0.8f, 0, 1), after(0.8f, 0.3f, 1), {}},
        {"CV init above the window", 0, window(1.0f, 0.8f, -0.2f, 0, 1), after(1.0f, -0.2f, 0), {}},
        {"LSV window from Init and Final", 1, window(-0.2f, 0, 0, 0.6f, 0), after(0.6f, -0.2f, 1), {}},
        {"ACV window from Init and Final", 9, window(-0.2f, 0, 0, 0.6f, 0), after(0.6f, -0.2f, 1), {}},
        {"CA 0.00349 s", 4, {{"m_fHighE", 1}, {"m_fPulseWidth", 0.00349f}}, {{"m_fPulseWidth", 0.0035f}}, {}},
        {"CA 150.7 s", 4, {{"m_fHighE", 1}, {"m_fPulseWidth", 150.7f}}, {{"m_fPulseWidth", 150.0f}}, {}},
        {"DPV", 6, {{"m_fPulseWidth", 0.05f}, {"m_fStepPeriod", 0.06f}, {"m_fSamplingWidth", 0.05f}},
         {{"m_fStepPeriod", 0.1f}, {"m_fSamplingWidth", 0.025f}}, {}},
    };
    ExpectChecks<CParam29>(cases);
}

TEST_F(Param29Test, VariantsScalesAndIndexes) {
    // The second variant adds the Electrode 2 set; the first never sees it.
    for (int variant : {0, 1}) {
        CParam29 p;
        p.m_bSecondVariant = variant;
        p.m_fStepE[1] = 0.3f;
        // A fresh script in each round keeps the members given to the first dialog out of the
        // second count.
        script = RecordingScript();
        EXPECT_EQ(p.EditTechniqueParams(), 1);
        EXPECT_EQ(script.shownClass, variant ? "CCv2902" : "CCv29");
        EXPECT_EQ(script.given.count({"m_fE2Potential", 0}), size_t(variant));
    }
    const DialogCase cases[] = {
        {"i-t scales and the copied interval", 11, {{"m_fSampleInterval", 0.05f}},
         {{"m_iScalesDuringRun", 2}}, {}, {{"m_iScales", 3}, {"m_fSampleInterval2", 0.05f}}},
        {"an index off the list keeps the value", 9,
         {{"m_iSensitivity", 12}, {"m_fSensitivityValue", 3e-5f}}, {}, {},
         {{"m_fSensitivityValue", 3e-5f}, {"m_fSensitivityValue2", 1e-7f}}},
    };
    ExpectDialogs<CParam29>(cases);

    using R = CParam29;
    // The border between two entries lies just above 5e-4: that value goes down to 1e-4 at index
    // 1, while 5.002e-4 goes up to 1e-3 at index 0.
    ExpectSnaps<R>({{0, 4, 5e-4f, 1, 1e-4f}, {0, 4, 5.002e-4f, 0, 1e-3f}}, &R::m_iSensitivity2,
                   &R::m_fSensitivityValue2, &R::SnapSecondSensitivity);
}

}  // namespace
