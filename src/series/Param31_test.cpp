#include "series/Param31.h"
#include "techniques/catalogue/TechniqueId.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ScriptedUi.h"
#include "series/testing/RecordingDialog.h"

namespace {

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
        ScriptedUi ui;
        CParam31 p;
        p.m_iTechnique = c.technique;
        p.m_iSimultaneous = c.sequential;
        // Electrode 3 counts through its follow box alone; 6 through its On box.
        int* more[] = {&p.m_bElectrode3Scan, &p.m_bElectrode6On, &p.m_bElectrode2On};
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

TEST(Param31, NoChannelTurnsElectrodeOneOn) {
    ScriptedUi ui;
    CParam31 p;
    p.m_bE1On = 0;
    p.CheckParams();
    EXPECT_EQ(p.m_bE1On, 1);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"At least one channel needs to be selected."});
}

TEST(Param31, WindowsAndGrids) {
    CParam31 cv;
    cv.m_fHighE = cv.m_fLowE = 0.5f;
    cv.CheckParams();
    EXPECT_FLOAT_EQ(cv.m_fHighE, 0.5f);
    EXPECT_FLOAT_EQ(cv.m_fLowE, 0);
    EXPECT_EQ(cv.m_fInitialScanPolarity, 1);

    for (auto [finalE, segments] : {std::pair{-0.495f, 1.0f}, {-0.48f, 2.0f}}) {
        CParam31 p;
        p.m_bEnableFinalE = 1;
        p.m_fSweepSegments = p.m_fNumberOfCycles = 2;
        p.m_fHighE = 0.5f;
        p.m_fLowE = -0.5f;
        p.m_fFinalE = finalE;
        p.CheckParams();
        EXPECT_EQ(p.m_fSweepSegments, segments) << finalE;
        EXPECT_EQ(p.m_fNumberOfCycles, segments) << finalE;
        EXPECT_EQ(p.m_bEnableFinalE, segments == 2 ? 1 : 0) << finalE;
    }
    CParam31 ca;
    ca.m_iTechnique = 4;
    ca.m_fPulseWidth = 0.12345f;
    ca.m_fInitE = -0.0005f;
    ca.m_fStepE[3] = 0.0005f;
    ca.CheckParams();
    EXPECT_FLOAT_EQ(ca.m_fPulseWidth, 0.123f);
    EXPECT_FLOAT_EQ(ca.m_fInitE, -0.001f);
    EXPECT_FLOAT_EQ(ca.m_fStepE[3], 0.001f);
}

TEST(Param31, FourSensitivitiesAndLists) {
    ScriptedUi ui;
    RecordingDialogs dialogs{CParam31::Policy()};
    CParam31 p;
    p.m_iTechnique = 14;
    p.m_iSensitivity = 0;
    p.m_iSensitivity3 = 6;
    p.m_iSensitivity4 = 7;
    p.m_fSensitivityValue4 = 3e-5f;
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(p.m_fSensitivityValue, 1e-3f);
    EXPECT_EQ(p.m_fSensitivityValue3, 1e-9f);
    EXPECT_EQ(p.m_fSensitivityValue4, 3e-5f);

    const float snaps[][3] = {{3e-4f, 1, 1e-4f}, {5e-4f, 1, 1e-4f}, {5.002e-4f, 0, 1e-3f}};
    for (const auto& s : snaps) {
        CParam31 q;
        q.m_fSensitivityValue4 = s[0];
        q.SnapFourthSensitivity();
        EXPECT_EQ(q.m_iSensitivity4, int(s[1])) << s[0];
        EXPECT_EQ(q.m_fSensitivityValue4, s[2]) << s[0];
    }

    // FT ACV: the total points go through their list; a value off the list keeps the
    // dialog's own choice and an OK stores the chosen entry.
    CParam31 ft;
    ft.m_iTechnique = 41;
    ft.m_fTotalDataPoints = 16384;
    ft.m_fRunTime = 400;
    CurrentRecordingScript() = RecordingScript();
    CurrentRecordingScript().set = {{{"m_iTotalDataPoints", 0}, 2}};
    EXPECT_EQ(ft.EditTechniqueParams(), 1);
    EXPECT_EQ(CurrentRecordingScript().given.at({"m_iTotalDataPoints", 0}), 1);
    EXPECT_EQ(ft.m_fTotalDataPoints, 32768);
    EXPECT_EQ(ft.m_fRunTime, 400);

    // SHACV opens the AC dialog with its second-harmonic flag set.
    CParam31 sh;
    sh.m_iTechnique = 10;
    CurrentRecordingScript() = RecordingScript();
    EXPECT_EQ(sh.EditTechniqueParams(), 1);
    EXPECT_EQ(CurrentRecordingScript().shownClass, "CAcv31");
    EXPECT_EQ(CurrentRecordingScript().given.at({"m_bSecondHarmonic", 0}), 1);
}

}  // namespace
