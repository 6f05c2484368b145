#include "series/Param26C.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/SeriesRecordTexts.h"
#include "series/testing/RecordTest.h"

namespace {

std::string W(int code) {
    for (const RecordWarning& w : SeriesText::kWarnings26C) {
        if (w.code == code) return w.text;
    }
    return "";
}

class Param26CTest : public RecordTest<CParam26C> {
protected:
    void SetUp() override {
        script = RecordingScript();
        g_nDataLength = 131072;
        g_iBaud = 0;
    }
    bool Shown(const char* member, int element = 0) {
        return script.given.count({member, element}) != 0;
    }
};

// ---- dispatch ----------------------------------------------------------------------------

TEST_F(Param26CTest, ClassesDifferFromTheDRecordOnlyWhereTheSeriesDiffers) {
    struct Case {
        int technique;
        long long variant;
        int model;
        const char* shown;
    };
    const Case cases[] = {
        {0, 0, 2600, "CCv2600C"},   {0, 1, 2600, "CCv2602C"},  {14, 1, 2600, "CImp22A"},
        {29, 0, 2600, "CStep23C"},  {4, 1, 2600, "CCa24C"},    {32, 0, 2600, "CCpcs26C"},
        {23, 1, 2600, "CSecm26C"},  {23, 0, 2620, "CSecm262C"}, {25, 0, 2610, "CPxc262C"},
    };
    for (const Case& c : cases) {
        script = RecordingScript();
        CParam26C p;
        p.m_iTechnique = c.technique;
        p.m_pVariant = c.variant;
        p.m_iModel = c.model;
        EXPECT_EQ(p.EditTechniqueParams(), 1) << c.technique;
        EXPECT_EQ(script.shownClass, c.shown) << c.technique << " " << c.model;
    }
    ScriptedUi boxes;  // an unknown probe model opens nothing and says nothing
    script = RecordingScript();
    CParam26C unknown;
    unknown.m_iTechnique = 23;
    unknown.m_iModel = 2500;
    EXPECT_EQ(unknown.EditTechniqueParams(), 1);
    EXPECT_EQ(script.created, 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Param26CTest, PulseAndPotentialTitrationsAreInvalidHereAndStillReturnOne) {
    for (int id : {45, 46, 30}) {
        ScriptedUi boxes;
        script = RecordingScript();
        CParam26C p;
        p.m_iTechnique = id;
        p.m_iSensitivity = 13;
        EXPECT_EQ(p.EditTechniqueParams(), 1) << id;
        EXPECT_EQ(script.created, 0) << id;
        ASSERT_EQ(boxes.boxes.size(), 1u) << id;
        EXPECT_EQ(boxes.boxes[0].text.rfind("Invalid technique ID = " + std::to_string(id), 0), 0u);
        EXPECT_EQ(p.m_fSensitivity, 1e-7f) << id;  // the index steps still run
    }
}

TEST_F(Param26CTest, AuxiliaryRecordingOfSweepsNeedsSlowScansAndMillivoltSampling) {
    CParam26C fast;  // 0.3 V/s: opens cleared, stays cleared
    fast.m_fScanRate = 0.3f;
    fast.m_bAuxiliarySignalRecording = 1;
    Returns("m_bAuxiliarySignalRecording", 1);
    ASSERT_EQ(fast.EditTechniqueParams(), 1);
    EXPECT_EQ(Given("m_bAuxiliarySignalRecording"), 0);
    EXPECT_EQ(fast.m_bAuxiliarySignalRecording, 0);

    // 0.25 V/s with 0.5 mV: the record takes 1 mV before the dialog, which still shows 0.5 mV;
    // confirming 0.5 mV is raised again.
    script = RecordingScript();
    CParam26C slow;
    slow.m_fScanRate = 0.25f;
    slow.m_fSampleInterval = 0.0005f;
    slow.m_bAuxiliarySignalRecording = 1;
    script.end = RecordingScript::End::Cancel;
    EXPECT_EQ(slow.EditTechniqueParams(), 0);
    EXPECT_FLOAT_EQ(float(Given("m_fSampleInterval")), 0.0005f);
    EXPECT_EQ(Given("m_bAuxiliarySignalRecording"), 1);
    EXPECT_EQ(slow.m_fSampleInterval, 0.001f);

    script = RecordingScript();
    slow.m_fSampleInterval = 0.0005f;
    Returns("m_fSampleInterval", 0.0005);
    ASSERT_EQ(slow.EditTechniqueParams(), 1);
    EXPECT_EQ(slow.m_fSampleInterval, 0.001f);
    EXPECT_EQ(slow.m_bAuxiliarySignalRecording, 1);
}

TEST_F(Param26CTest, AutomaticSensitivityAndSwapAroundTheSweepDialogs) {
    struct Case {
        const char* what;
        int technique;
        bool second;
        float rate;
        int shown, stored;
    };
    const Case cases[] = {
        {"CV r = 10.1: opens cleared, stays cleared", 0, false, 0.0101f, 0, 0},
        {"CV second layout r = 10.1", 0, true, 0.0101f, 0, 0},
        {"CV r = 10: the box decides", 0, false, 0.01f, 1, 1},
        {"LSV second layout r = 8: opens cleared, a tick survives", 1, true, 0.008f, 0, 1},
    };
    for (const Case& c : cases) {
        script = RecordingScript();
        CParam26C p;
        p.m_iTechnique = c.technique;
        p.m_pVariant = c.second;
        p.m_fScanRate = c.rate;
        p.m_bAutoSens = 1;
        Returns("m_bAutoSens", 1);
        EXPECT_EQ(p.EditTechniqueParams(), 1) << c.what;
        EXPECT_EQ(Given("m_bAutoSens"), c.shown) << c.what;
        EXPECT_EQ(p.m_bAutoSens, c.stored) << c.what;
    }
    for (int id : {0, 1}) {  // the swap only keeps up to 25 V/s
        script = RecordingScript();
        CParam26C p;
        p.m_iTechnique = id;
        p.m_pVariant = 1;
        p.m_fScanRate = 30;
        Returns("m_bSwapElectrode1And2", 1);
        ASSERT_EQ(p.EditTechniqueParams(), 1);
        EXPECT_EQ(p.m_bSwapElectrode1And2, 0) << id;
    }
}

TEST_F(Param26CTest, TimeTechniquesClearAuxiliaryRecordingBelowFiveMilliseconds) {
    for (int id : {4, 11}) {
        script = RecordingScript();
        CParam26C p;
        p.m_iTechnique = id;
        p.m_fSampleInterval = 0.002f;
        p.m_bAuxiliarySignalRecording = 1;
        Returns("m_bAuxiliarySignalRecording", 1);
        Returns("m_fSampleInterval", 0.003);
        ASSERT_EQ(p.EditTechniqueParams(), 1);
        EXPECT_EQ(Given("m_bAuxiliarySignalRecording"), 0) << id;
        EXPECT_EQ(p.m_bAuxiliarySignalRecording, 0) << id;
        if (id == 11) {
            EXPECT_EQ(p.m_fSampleInterval2, 0.003f);
        }
    }

    script = RecordingScript();
    CParam26C floor;  // below a microsecond: warning 26 and 1e-6
    floor.m_iTechnique = 4;
    Returns("m_fSampleInterval", 5e-7);
    ASSERT_EQ(floor.EditTechniqueParams(), 1);
    EXPECT_EQ(floor.m_fSampleInterval, 1e-6f);
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0], "Minimum sample interval 1e-6 sec.");
}

TEST_F(Param26CTest, ChronopotentiometryAuxiliaryRadio) {
    struct Case {
        const char* what;
        float interval;
        int signal, current;  // flags going in
        int radioShown, radioChosen;
        int signalStored, currentStored;
    };
    const Case cases[] = {
        {"Ext Voltage at 0.2 ms: both clear", 0.0002f, 0, 0, 0, 1, 0, 0},
        {"Current Control at 1 ms", 0.001f, 0, 0, 0, 2, 0, 1},
        {"both set: opens on Current Control", 0.001f, 1, 1, 2, 1, 1, 0},
        {"0.4 ms clears the signal flag before the dialog", 0.0004f, 1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        script = RecordingScript();
        CParam26C p;
        p.m_iTechnique = 15;
        p.m_fSampleInterval = c.interval;
        p.m_bAuxiliarySignalRecording = c.signal;
        p.m_bAuxCurrentRecording = c.current;
        Returns("m_iAuxRecording", c.radioChosen);
        ASSERT_EQ(p.EditTechniqueParams(), 1) << c.what;
        EXPECT_EQ(Given("m_iAuxRecording"), c.radioShown) << c.what;
        EXPECT_EQ(p.m_bAuxiliarySignalRecording, c.signalStored) << c.what;
        EXPECT_EQ(p.m_bAuxCurrentRecording, c.currentStored) << c.what;
    }
}

TEST_F(Param26CTest, RulesBeforeTheDialogStayAfterCancel) {
    script.end = RecordingScript::End::Cancel;
    CParam26C psa;
    psa.m_iTechnique = 16;
    psa.m_fCathodicCurrent = -1e-6f;
    EXPECT_EQ(psa.EditTechniqueParams(), 0);
    EXPECT_EQ(psa.m_fCathodicCurrent, 1e-6f);

    CParam26C secm;  // impedance sits on the third of the 2600's three buttons
    secm.m_iTechnique = 23;
    secm.m_iSecmMode = 3;
    EXPECT_EQ(secm.EditTechniqueParams(), 0);
    EXPECT_EQ(Given("m_iSecmMode"), 2);
    EXPECT_EQ(secm.m_iSecmMode, 2);

    CParam26C psc;
    psc.m_iTechnique = 25;
    psc.m_iModel = 2610;
    psc.m_fFrequency = 100;
    EXPECT_EQ(psc.EditTechniqueParams(), 0);
    EXPECT_EQ(psc.m_fFrequency, 1000);

    CParam26C ssf;  // one fast sweep: the auxiliary box opens cleared
    ssf.m_iTechnique = 27;
    ssf.m_fRunTime = 0.01f;
    ssf.m_fSweepScanRate[3] = 0.3f;
    ssf.m_bAuxiliarySignalRecording = 1;
    EXPECT_EQ(ssf.EditTechniqueParams(), 0);
    EXPECT_EQ(Given("m_bAuxRecOn"), 0);
    EXPECT_EQ(ssf.m_bAuxiliarySignalRecording, 0);
}

TEST_F(Param26CTest, MovesOfThisSeries) {
    CParam26C zccc;  // the Z probe's interval is the second one
    zccc.m_iTechnique = 42;
    zccc.m_fSampleInterval2 = 0.02f;
    Returns("m_fSampleInterval", 0.05);
    ASSERT_EQ(zccc.EditTechniqueParams(), 1);
    EXPECT_FLOAT_EQ(float(Given("m_fSampleInterval")), 0.02f);
    EXPECT_EQ(zccc.m_fSampleInterval2, 0.05f);
    EXPECT_EQ(zccc.m_fSampleInterval, 0.001f);

    script = RecordingScript();
    CParam26C secm;  // no tilt ratios or reverse-scan speed on this series' 2610/2620 dialog
    secm.m_iTechnique = 23;
    secm.m_iModel = 2620;
    secm.m_fCathodicCurrent = 2e-9f;
    ASSERT_EQ(secm.EditTechniqueParams(), 1);
    EXPECT_FLOAT_EQ(float(Given("m_fConstantCurrent")), 2e-9f);
    EXPECT_FALSE(Shown("m_fXTiltRatio"));
    EXPECT_FALSE(Shown("m_iImagingRevScanSpeed"));

    script = RecordingScript();
    CParam26C imp;  // the measurement mode radio carries the impedance mode
    imp.m_iTechnique = 14;
    imp.m_iImpedanceMode = 1;
    imp.m_iBiasDcCurrent = 2;
    Returns("m_iMeasurementMode", 0);
    ASSERT_EQ(imp.EditTechniqueParams(), 1);
    EXPECT_EQ(Given("m_iMeasurementMode"), 1);
    EXPECT_EQ(Given("m_iBiasDcCurrentDuringRun"), 2);
    EXPECT_EQ(imp.m_iImpedanceMode, 0);

    script = RecordingScript();
    CParam26C cv;  // segments 3.9 show as 3 and come back into both counts
    cv.m_fSweepSegments = 3.9f;
    ASSERT_EQ(cv.EditTechniqueParams(), 1);
    EXPECT_EQ(Given("m_iSweepSegments"), 3);
    EXPECT_EQ(cv.m_fSweepSegments, 3.0f);
    EXPECT_EQ(cv.m_fNoOfCycles, 3.0f);
}

TEST_F(Param26CTest, SensitivityIndexesAfterTheDialog) {
    struct Case {
        int index, index2;
        float value, value2;
    };
    const Case cases[] = {
        {13, 12, 1e-7f, 1e-6f},  // the second channel has no charge entries: 12 keeps 1e-6
        {16, 3, 1e-6f, 1e-4f},   // off the scale: the value stays
        {4, 4, 1e-5f, 1e-5f},
    };
    for (const Case& c : cases) {
        CParam26C p;
        p.m_iTechnique = 26;
        p.m_iSensitivity = c.index;
        p.m_iSensitivity2 = c.index2;
        ASSERT_EQ(p.EditTechniqueParams(), 1);
        EXPECT_EQ(p.m_fSensitivity, c.value) << c.index;
        EXPECT_EQ(p.m_fSensitivity2, c.value2) << c.index2;
    }
}

TEST(Param26CSnap, ValuesOntoTheTenthAmpDecades) {
    using R = CParam26C;
    ExpectSnaps<R>({{5, 13, 3e-3f, 13, 1e-7f},  // chronocoulometry keeps its charge index
                    {4, 13, 2e-6f, 4, 1e-5f},
                    {4, 0, 1.0005e-6f, 5, 1e-6f},
                    {4, 7, 0, 7, 0}},
                   &R::m_iSensitivity, &R::m_fSensitivity, &R::SnapSensitivity);
    // No charge entries on the second channel.
    ExpectSnaps<R>({{5, 13, 2e-6f, 4, 1e-5f}}, &R::m_iSensitivity2, &R::m_fSensitivity2,
                   &R::SnapSecondSensitivity);
}

// ---- checks ------------------------------------------------------------------------------

class Param26CChecks : public ::testing::Test {
protected:
    ScriptedUi ui;
    void SetUp() override {
        g_nDataLength = 131072;
        g_iBaud = 0;
    }
    std::vector<std::string> Texts() const { return ui.Texts(); }
};

TEST_F(Param26CChecks, TwoChannelLimits) {
    CParam26C cv;  // electrode 2 on at 200 V/s: 100 V/s with warning 1
    cv.m_bE2On = 1;
    cv.m_fScanRate = 200;
    cv.CheckParams();
    EXPECT_EQ(cv.m_fScanRate, 100);

    CParam26C aux;  // the auxiliary channel switches electrode 2 off first: no warning
    aux.m_bE2Scan = 1;
    aux.m_bAuxiliarySignalRecording = 1;
    aux.m_fScanRate = 200;
    aux.CheckParams();
    EXPECT_EQ(aux.m_fScanRate, 200);
    EXPECT_EQ(aux.m_bE2Scan, 0);

    CParam26C it;  // i2 at 10 us: 20 us with warning 12
    it.m_iTechnique = 11;
    it.m_bI2On = 1;
    it.m_fSampleInterval = 1e-5f;
    it.CheckParams();
    EXPECT_EQ(it.m_fSampleInterval, 2e-5f);

    CParam26C swv;
    swv.m_iTechnique = 8;
    swv.m_bE2DiffScan = 1;
    swv.m_fFrequency = 30000;
    swv.CheckParams();
    EXPECT_EQ(swv.m_fFrequency, 25000);

    EXPECT_EQ(Texts(), (std::vector<std::string>{W(1), W(12), W(13)}));
    EXPECT_EQ(ui.beeps.size(), 3u);
}

TEST_F(Param26CChecks, SweepIntervalTakesTheLadderWithoutWarnings) {
    struct Case {
        float in, out;
        int autoSens;
    };
    const Case cases[] = {
        {0.0003f, 0.0005f, 0}, {0.0015f, 0.001f, 0}, {0.00152f, 0.002f, 0},
        {4e-7f, 4e-7f, 0},     {0.0003f, 0.0005f, 1},  // no automatic-sensitivity floor here
    };
    for (const Case& c : cases) {
        CParam26C p;
        p.m_fSampleInterval = c.in;
        p.m_bAutoSens = c.autoSens;
        p.m_fHighE = 4;
        p.m_fLowE = -3;
        p.CheckParams();
        EXPECT_EQ(p.m_fSampleInterval, c.out) << c.in;
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Param26CChecks, ImpedanceFrequenciesAndImpedanceTimeInterval) {
    CParam26C gal;  // galvanostatic tops at 1 kHz here
    gal.m_iTechnique = 14;
    gal.m_iImpedanceMode = 2;
    gal.m_fHighFrequency = 5000;
    gal.m_fLowFrequency = 500;
    gal.CheckParams();
    EXPECT_EQ(gal.m_fHighFrequency, 1000);
    EXPECT_EQ(gal.m_fLowFrequency, 100);
    EXPECT_EQ(Texts(), std::vector<std::string>{W(15)});

    CParam26C point;  // equal frequencies open a decade upwards; FT has no cap here
    point.m_iTechnique = 14;
    point.m_fHighFrequency = point.m_fLowFrequency = 200000;
    point.CheckParams();
    EXPECT_EQ(point.m_fHighFrequency, 2000000);
    EXPECT_EQ(point.m_fLowFrequency, 200000);

    struct Case {
        float frequency, cycles, interval, out;
    };
    const Case cases[] = {
        {100, 10, 1, 2},      // above 10 Hz at least 2 s
        {100, 10, 2.5f, 2},   // then whole seconds with 0.4 slack
        {2, 5, 1, 2},         // 5 cycles at 2 Hz: 2.5 s -> 2
        {2, 7, 1, 3},         // 3.5 s -> 3
        {0, 10, 1.7f, 2},     // no frequency: no cycle time, the interval only rounds
    };
    for (const Case& c : cases) {
        CParam26C p;
        p.m_iTechnique = 17;
        p.m_fFrequency = c.frequency;
        p.m_fAvrgCycles[5] = c.cycles;
        p.m_fSampleInterval = c.interval;
        p.CheckParams();
        EXPECT_EQ(p.m_fSampleInterval, c.out) << c.frequency << " " << c.interval;
    }
}

TEST_F(Param26CChecks, ProbeRules) {
    CParam26C secm;  // 10 um per 1 ms is 10000 um/s: 4 ms, one warning 17
    secm.m_iTechnique = 23;
    secm.m_fXDistance = secm.m_fYDistance = 100;
    secm.m_fIncrDist = 10;
    secm.m_fIncrTime = 0.001f;
    secm.CheckParams();
    EXPECT_EQ(secm.m_fIncrTime, 0.004f);
    EXPECT_EQ(Texts(), std::vector<std::string>{W(17)});
    EXPECT_EQ(W(17).substr(0, 9), "(Incrment");

    CParam26C limit;  // exactly 3000 um/s is allowed
    limit.m_iTechnique = 25;
    limit.m_fXDistance = 10;
    limit.m_fIncrDist = 3;
    limit.m_fIncrTime = 0.001f;
    limit.CheckParams();
    EXPECT_EQ(limit.m_fIncrTime, 0.001f);

    CParam26C zero;  // a zero increment time cannot be doubled: the check ends unchanged
    zero.m_iTechnique = 25;
    zero.m_fXDistance = 10;
    zero.m_fIncrDist = 5;
    zero.m_fIncrTime = 0;
    zero.CheckParams();
    EXPECT_EQ(zero.m_fIncrTime, 0);

    ui.boxes.clear();
    CParam26C z;  // the 2620's Z scan: constant current or impedance become amperometry
    z.m_iTechnique = 25;
    z.m_iModel = 2620;
    z.m_iScanDirection = 2;
    z.m_fXDistance = 1;
    z.m_iSecmMode = 4;
    z.CheckParams();
    EXPECT_EQ(z.m_iSecmMode, 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{W(8)});
}

TEST_F(Param26CChecks, StepBudgetAndSweepStepCycles) {
    CParam26C step;  // 1200 s at 1 ms is 1.2M points: doubled to 8 ms within the buffer
    step.m_iTechnique = 29;
    for (int i = 0; i < 6; ++i) step.m_fStepTime[i] = 100, step.m_fStepTime2[i] = 100;
    step.m_fNoOfCycles = 1;
    step.m_fSampleInterval = 0.001f;
    step.CheckParams();
    EXPECT_EQ(step.m_fSampleInterval, 0.008f);
    EXPECT_EQ(Texts(), std::vector<std::string>{W(20)});

    CParam26C sstep;  // two sampled sweeps: cycles within data length / (2 + 1)
    sstep.m_iTechnique = 31;
    sstep.m_fStepTime[1] = sstep.m_fStepTime[3] = 1;
    sstep.m_fSweepScanRate[1] = sstep.m_fSweepScanRate[3] = 0.1f;
    sstep.m_fNoOfCycles = 100000;
    sstep.CheckParams();
    EXPECT_EQ(sstep.m_fNoOfCycles, 43690);
}

TEST(Param26CTexts, EveryRaisedCodeHasText) {
    for (int code : {1, 2, 3, 4, 8, 10, 11, 12, 13, 14, 15, 17, 20, 26}) {
        bool found = false;
        for (const RecordWarning& w : SeriesText::kWarnings26C)
            found = found || (w.code == code && *w.text);
        EXPECT_TRUE(found) << code;
    }
}

}  // namespace
