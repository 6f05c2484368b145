#include "series/Param25.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ScriptedUi.h"
#include "series/SeriesRecordTexts.h"
#include "series/testing/RecordTest.h"
#include "series/testing/RecordingDialog.h"

namespace {

const std::string kPulse = "Minimum 0.1 sec pulse width for two channel measurement.";
const std::string kFrequency = "Maximum 20 Hz for two channel measurement.";

TEST(Param25Dispatch, TheVariantFlagAddsTheElectrode2Set) {
    ScriptedUi ui;
    RecordingDialogs dialogs{CParam25::Policy()};
    RecordingScript& script = CurrentRecordingScript();
    for (int second : {0, 1}) {
        script = RecordingScript();
        CParam25 p;
        p.m_bSecondVariant = second;
        p.m_fStepE[1] = 0.2f;
        p.m_fSweepSegments = 2.9f;
        script.set.push_back({{"m_bE2On", 0}, 1});
        ASSERT_EQ(p.EditTechniqueParams(), 1);
        EXPECT_EQ(script.shownClass, second ? "CCv2502" : "CCv2500");
        EXPECT_EQ(script.given.count({"m_fE2Potential", 0}), size_t(second));
        EXPECT_EQ(p.m_bElectrode2On, second);
        EXPECT_EQ(p.m_fNumberOfCycles, 2.0f);  // count copy of the truncated segments
    }

    script = RecordingScript();
    CParam25 it;  // the i-t interval is kept twice; External Trigger Start moves
    it.m_iTechnique = 11;
    it.m_bExternalTriggerStart = 1;
    script.set.push_back({{"m_fSampleInterval", 0}, 0.05});
    ASSERT_EQ(it.EditTechniqueParams(), 1);
    EXPECT_EQ((script.given[{"m_bExternalTriggerStart", 0}]), 1);
    EXPECT_EQ(it.m_fSampleInterval2, 0.05f);

    script = RecordingScript();
    CParam25 scv;  // no dialog for SCV: indexes still convert and the check runs
    scv.m_iTechnique = 2;
    scv.m_iSensitivity = 9;
    scv.m_iSensitivity2 = 23;
    scv.m_fStepPeriod = 0.1f;
    scv.m_fSamplingWidth = 0.2f;
    EXPECT_EQ(scv.EditTechniqueParams(), 1);
    EXPECT_EQ(script.created, 0);
    EXPECT_EQ(scv.m_fSensitivityValue, 1e-6f);
    EXPECT_EQ(scv.m_fSensitivityValue2, 1e-6f);  // index 23 is off the list
    EXPECT_EQ(scv.m_fSamplingWidth, 0.05f);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST(Param25Checks, TwoChannelLimits) {
    ScriptedUi ui;
    CParam25 dpv;  // electrode 2 on: 0.1 s pulses in 0.2 s periods, sampling halved after
    dpv.m_iTechnique = 6;
    dpv.m_bElectrode2On = 1;
    dpv.m_fPulseWidth = 0.05f;
    dpv.m_fStepPeriod = 0.15f;
    dpv.m_fSamplingWidth = 0.1f;
    dpv.CheckParams();
    EXPECT_EQ(dpv.m_fPulseWidth, 0.1f);
    EXPECT_EQ(dpv.m_fStepPeriod, 0.2f);
    EXPECT_EQ(dpv.m_fSamplingWidth, 0.05f);

    CParam25 single = CParam25();  // both Electrode 2 flags off: no limit, no warning
    single.m_iTechnique = 6;
    single.m_fPulseWidth = 0.05f;
    single.m_fStepPeriod = 0.15f;
    single.CheckParams();
    EXPECT_EQ(single.m_fPulseWidth, 0.05f);

    CParam25 swv;
    swv.m_iTechnique = 8;
    swv.m_bElectrode2Scan = 1;
    swv.m_fFrequency = 100;
    swv.CheckParams();
    EXPECT_EQ(swv.m_fFrequency, 20);

    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kPulse, kFrequency}));
    EXPECT_EQ(ui.beeps.size(), 2u);
}

TEST(Param25Checks, GridsOfThisSeries) {
    struct Case {
        const char* what;
        int technique;
        const char* field;
        float in, out;
    };
    const Case cases[] = {
        {"TPA increment keeps its sign", 19, "m_fIncrE", -0.0024f, -0.002f},
        {"TPA positive increment", 19, "m_fIncrE", 0.0026f, 0.002f},
        {"BE storage interval onto 0.1 s", 12, "m_fSampleInterval", 0.26f, 0.3f},
        {"BE 0.25 s", 12, "m_fSampleInterval", 0.25f, 0.2f},
        {"CV interval onto 1 mV", 0, "m_fSampleInterval", 0.0026f, 0.003f},
        {"PSA interval below the grid keeps one step", 16, "m_fSampleInterval", 0.0003f, 0.001f},
        {"CA width chain", 4, "m_fPulseWidth", 0.0374f, 0.037f},
    };
    for (const Case& c : cases) {
        CParam25 p;
        p.m_iTechnique = c.technique;
        *RefOf(p).F(c.field) = c.in;
        p.CheckParams();
        EXPECT_FLOAT_EQ(*RefOf(p).F(c.field), c.out) << c.what;
    }
    CParam25 steps;  // the six step potentials go onto 1 mV too
    steps.m_fStepE[5] = 0.1236f;
    steps.CheckParams();
    EXPECT_FLOAT_EQ(steps.m_fStepE[5], 0.124f);
}

TEST(Param25Snap, OneTwoFiveList) {
    // From the default index 4 and technique 0.
    using R = CParam25;
    ExpectSnaps<R>({{0, 4, 3e-6f, 7, 5e-6f},
                    {0, 4, 1e-3f, 0, 1e-3f},
                    {0, 4, 5.0005e-4f, 1, 5e-4f},
                    {0, 4, 3e-11f, 22, 5e-11f},
                    {0, 4, 1e-11f, 4, 1e-11f},
                    {0, 4, 0, 4, 0}},
                   &R::m_iSensitivity2, &R::m_fSensitivityValue2, &R::SnapSecondSensitivity);
}

}  // namespace
