#include "series/Param21.h"
#include "techniques/catalogue/TechniqueId.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <span>

#include "app/Globals.h"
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
#include "series/VariantDialogs.h"
#include "series/testing/RecordingDialog.h"

namespace {

using End = RecordingScript::End;

// What the dispatch does to the switches around the dialogs of both records: {technique,
// scan rate, interval, switches before, how the dialog ends} -> {result, switches after}.
// The switches are QCM, automatic sensitivity, auxiliary recording, high resolution.
struct FlagCase {
    const char* what;
    int technique;
    float rate, interval;
    int before[4];
    End end;
    int result;
    int after[4];
};

template <class R>
void RunFlagCases(std::span<const FlagCase> cases) {
    RecordingDialogs dialogs{R::Policy()};
    for (const FlagCase& c : cases) {
        ScriptedUi ui;
        CurrentRecordingScript() = RecordingScript();
        CurrentRecordingScript().end = c.end;
        R p;
        p.m_iTechnique = c.technique;
        p.m_fScanRate = c.rate;
        p.m_fSampleInterval = c.interval;
        int* flags[4] = {&p.m_bQCMOn, &p.m_bAutoSensitivityScale, nullptr, nullptr};
        if constexpr (requires { p.m_bHighResolutionADC; }) {
            flags[2] = &p.m_bAuxiliarySignalRecording;
            flags[3] = &p.m_bHighResolutionADC;
        }
        for (int k = 0; k < 4; ++k) {
            if (flags[k]) *flags[k] = c.before[k];
        }
        EXPECT_EQ(p.EditTechniqueParams(), c.result) << c.what;
        for (int k = 0; k < 4; ++k) {
            if (flags[k]) {
                EXPECT_EQ(*flags[k], c.after[k]) << c.what << " switch " << k;
            }
        }
    }
}

TEST(Param21, SwitchesFollowScanRateAndInterval) {
    // clang-format off
    const FlagCase cases[] = {
        {"CV at 2 V/s, Cancel",       0, 2,   0.001f, {1, 1}, End::Cancel, 0, {0, 0}},
        {"CV at 0.5 V/s, OK",         0, 0.5, 0.001f, {1, 1}, End::Ok,     1, {1, 0}},
        {"LSV at 5 mV/s keeps both",  1, 0.005f, 0.001f, {1, 1}, End::Ok,  1, {1, 1}},
        {"CA at 1 ms",                4, 0.1f, 0.001f, {1, 0}, End::Ok,    1, {0, 0}},
        {"CA at 2 ms",                4, 0.1f, 0.002f, {1, 0}, End::Ok,    1, {1, 0}},
        {"CP at 4 ms",               15, 0.1f, 0.004f, {1, 0}, End::Ok,    1, {0, 0}},
        {"CP at 5 ms",               15, 0.1f, 0.005f, {1, 0}, End::Ok,    1, {1, 0}},
        {"QCM switches QCM on",      30, 0.1f, 0.001f, {0, 0}, End::Ok,    1, {1, 0}},
        {"QCM, Cancel",              30, 0.1f, 0.001f, {0, 0}, End::Cancel, 0, {0, 0}},
    };
    // clang-format on
    RunFlagCases<CParam21>(cases);
}

TEST(Param21A, ConvertersShareTheTimeWithQcmAndAuxiliaryRecording) {
    // clang-format off
    const FlagCase cases[] = {
        {"CV at 0.5 V/s, Cancel",         0, 0.5f, 0.001f, {1, 1, 1, 1}, End::Cancel, 0, {0, 0, 1, 1}},
        {"CV at 0.3 V/s, OK",             0, 0.3f, 0.001f, {1, 0, 1, 1}, End::Ok,     1, {0, 0, 0, 1}},
        {"CV at 0.6 V/s drops high res",  0, 0.6f, 0.001f, {0, 0, 0, 1}, End::Ok,     1, {0, 0, 0, 0}},
        {"CV slow, QCM wins",             0, 0.1f, 0.001f, {1, 0, 1, 1}, End::Ok,     1, {1, 0, 0, 0}},
        {"i-t at 3 ms",                  11, 0.1f, 0.003f, {1, 0, 1, 1}, End::Ok,     1, {0, 0, 0, 1}},
        {"i-t at 1 ms",                  11, 0.1f, 0.001f, {1, 0, 1, 1}, End::Ok,     1, {0, 0, 0, 0}},
        {"i-t Cancel clears QCM only",   11, 0.1f, 0.001f, {1, 0, 1, 1}, End::Cancel, 0, {0, 0, 1, 1}},
        {"OCPT at 1 ms, Cancel",         26, 0.1f, 0.001f, {1, 0, 0, 0}, End::Cancel, 0, {0, 0, 0, 0}},
        {"CP with QCM drops auxiliary",  15, 0.1f, 0.01f,  {1, 0, 1, 1}, End::Ok,     1, {1, 0, 0, 1}},
    };
    // clang-format on
    RunFlagCases<CParam21A>(cases);
}

TEST(Param21, ItIntervalIsAlsoTheSecondOne) {
    RecordingDialogs dialogs{CParam21::Policy()};
    CurrentRecordingScript() = RecordingScript();
    CurrentRecordingScript().set = {{{"m_fSampleInterval", 0}, 0.25}};
    CParam21 p;
    p.m_iTechnique = 11;
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(p.m_fSampleInterval2, 0.25f);
}

// The impedance techniques exchange the first manual sensitivity; the value still follows
// the record's own index, and an index off the ladder keeps the value.
TEST(Param21, SensitivityValueFollowsTheRecordIndex) {
    RecordingDialogs dialogs{CParam21A::Policy()};
    CurrentRecordingScript() = RecordingScript();
    CurrentRecordingScript().set = {{{"m_iSensitivity", 0}, 3}};
    CParam21A p;
    p.m_iTechnique = 17;
    p.m_iSensitivity = 16;
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(p.m_iManualSensitivity[0], 3);
    EXPECT_EQ(p.m_fSensitivityValue, 5e-7f);

    CParam21 q;
    EXPECT_EQ(q.m_fSensitivityValue, 2.0f);  // as the series leaves it before any edit
    q.m_iTechnique = 99;
    q.m_iSensitivity = 34;
    EXPECT_EQ(q.EditTechniqueParams(), 1);
    EXPECT_EQ(q.m_fSensitivityValue, 2.0f);
    q.m_iSensitivity = -1;
    EXPECT_EQ(q.EditTechniqueParams(), 1);
    EXPECT_EQ(q.m_fSensitivityValue, 2.0f);
}

TEST(Param21, SnapsUpTheLadder) {
    struct Case {
        float value;
        int index;
        float snapped;
    };
    const Case cases[] = {{0.03f, 1, 0.05f},    {0.05001f, 1, 0.05f}, {0.0501f, 0, 0.1f},
                          {2e-12f, 32, 2e-12f}, {3e-6f, 13, 5e-6f},   {1.0005e-12f, 33, 1e-12f}};
    for (const Case& c : cases) {
        CParam21 p;
        p.m_fSensitivityValue = c.value;
        p.SnapSensitivity();
        EXPECT_EQ(p.m_iSensitivity, c.index) << c.value;
        EXPECT_EQ(p.m_fSensitivityValue, c.snapped) << c.value;
    }
    for (float v : {4e-13f, 0.0f, -1.0f}) {
        CParam21A p;
        p.m_fSensitivityValue = v;
        p.SnapSensitivity();
        EXPECT_EQ(p.m_iSensitivity, 15) << v;
        EXPECT_EQ(p.m_fSensitivityValue, v) << v;
    }
}

// The check the two records share, one case per rule: {technique, field = value ...} ->
// {field = value ...}.
TEST(Param21, CheckCases) {
    using F = std::pair<const char*, float>;
    struct Case {
        const char* what;
        int technique;
        std::vector<F> set, expect;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // clang-format off
    const Case cases[] = {
        {"CC width 0.12345",   5, {{"m_fPulseWidth", 0.12345f}}, {{"m_fPulseWidth", 0.123f}}},
        {"CC width 150.7",     5, {{"m_fPulseWidth", 150.7f}}, {{"m_fPulseWidth", 150}}},
        {"IMP 50000/500",     14, {{"m_fHighFrequency", 50000}, {"m_fLowFrequency", 500}}, {{"m_fHighFrequency", 100000}, {"m_fLowFrequency", 100}}},
        {"IMP 5000/2",        14, {{"m_fHighFrequency", 5000}, {"m_fLowFrequency", 2}}, {{"m_fHighFrequency", 10000}, {"m_fLowFrequency", 2}}},
        {"IMP 10050 stays",   14, {{"m_fHighFrequency", 10050}, {"m_fLowFrequency", 1}}, {{"m_fHighFrequency", 10050}}},
        {"IMP equal 10",      14, {{"m_fHighFrequency", 10}, {"m_fLowFrequency", 10}}, {{"m_fHighFrequency", 100}, {"m_fLowFrequency", 10}}},
        {"SHACV 730 Hz",      10, {{"m_fFrequency", 730}}, {{"m_fFrequency", 500}}},
        {"SHACV 0.7 Hz",      10, {{"m_fFrequency", 0.7f}, {"m_fStepPeriod", 0.2f}}, {{"m_fFrequency", 0.7f}, {"m_fStepPeriod", 2}}},
        {"SHACV 1.5 Hz",      10, {{"m_fFrequency", 1.5f}, {"m_fStepPeriod", 0.5f}}, {{"m_fFrequency", 1}, {"m_fStepPeriod", 2}}},
        {"SHACV inf ends",    10, {{"m_fFrequency", inf}, {"m_fStepPeriod", 3}}, {{"m_fFrequency", inf}, {"m_fStepPeriod", 3}}},
        {"ACV keeps 730 Hz",   9, {{"m_fFrequency", 730}}, {{"m_fFrequency", 730}}},
        {"IMPT 1 Hz",         17, {{"m_fFrequency", 1}, {"m_fBandCycles", 10}, {"m_fSampleInterval", 1}, {"m_fRunTime", 50}}, {{"m_fSampleInterval", 10}, {"m_fRunTime", 100}}},
        {"IMPT at 0 Hz ends", 17, {{"m_fFrequency", 0}, {"m_fSampleInterval", 1}, {"m_fRunTime", 50}}, {{"m_fSampleInterval", 1}, {"m_fRunTime", 50}}},
        {"DPV window",         6, {{"m_fInitE", 0.5f}, {"m_fFinalE", -0.5f}}, {{"m_fHighE", 0.5f}, {"m_fLowE", -0.5f}, {"m_fInitialScanPolarity", 0}}},
        {"CV interval 0.0004 keeps a step", 0, {{"m_fHighE", 1}, {"m_fSampleInterval", 0.0004f}}, {{"m_fSampleInterval", 0.001f}}},
        {"CV interval 0.0016", 0, {{"m_fHighE", 1}, {"m_fSampleInterval", 0.0016f}}, {{"m_fSampleInterval", 0.002f}}},
        {"CP phases",         15, {{"m_fStepTime", 0.1f}, {"m_fSampleInterval", 1}}, {{"m_fSampleInterval", 0.05f}}},
        {"i-t run time",      11, {{"m_fRunTime", 12.34567f}, {"m_fSampleInterval", 5}}, {{"m_fRunTime", 12.345f}, {"m_fSampleInterval", 1.2345f}}},
        {"BE grids",          12, {{"m_fSampleInterval", 0.1234f}, {"m_fHoldTime", 2.6f}}, {{"m_fSampleInterval", 0.12f}, {"m_fHoldTime", 3}}},
        {"quiet time",         4, {{"m_fQuietTime", 2.095f}}, {{"m_fQuietTime", 2.1f}}},
        {"potentials",         0, {{"m_fInitE", 0.1236f}, {"m_fHighE", -0.0005f}}, {{"m_fInitE", 0.124f}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (bool second : {false, true}) {
            std::unique_ptr<SeriesRecordHandle> h =
                FindSeriesRecordClass(second ? "CParam21A" : "CParam21")->make();
            RecordRef r = h->Ref();
            *r.I("m_iTechnique") = c.technique;
            for (const auto& [name, v] : c.set) *r.F(name) = v;
            h->Check();
            for (const auto& [name, v] : c.expect)
                EXPECT_FLOAT_EQ(*r.F(name), v) << c.what << " " << name;
        }
    }
}

// The base series-23 record: the A.C. frequency grid for both A.C. techniques, never below
// 1 Hz; the rest as the series-21 check.
TEST(Param23, CheckCases) {
    using F = std::pair<const char*, float>;
    struct Case {
        const char* what;
        int technique;
        std::vector<F> set, expect;
    };
    // clang-format off
    const Case cases[] = {
        {"ACV 150 Hz",        9, {{"m_fFrequency", 150}}, {{"m_fFrequency", 100}}},
        {"ACV 7 Hz",          9, {{"m_fFrequency", 7}}, {{"m_fFrequency", 5}}},
        {"ACV 0.5 Hz",        9, {{"m_fFrequency", 0.5f}, {"m_fStepPeriod", 0.2f}}, {{"m_fFrequency", 1}, {"m_fStepPeriod", 2}}},
        {"IMP both 100",     14, {{"m_fHighFrequency", 100}, {"m_fLowFrequency", 100}}, {{"m_fHighFrequency", 1000}, {"m_fLowFrequency", 100}}},
        {"IMPT 100 Hz",      17, {{"m_fFrequency", 100}, {"m_fSampleInterval", 1}, {"m_fRunTime", 20}}, {{"m_fSampleInterval", 5}, {"m_fRunTime", 50}}},
        {"CP short phases",  15, {{"m_fStepTime", 0.1f}, {"m_fSampleInterval", 1}}, {{"m_fSampleInterval", 0.025f}}},
        {"CV point window",   0, {{"m_fInitE", 0.5f}, {"m_fHighE", 0}, {"m_fLowE", 0}}, {{"m_fHighE", 0.5f}, {"m_fLowE", 0}, {"m_fInitialScanPolarity", 0}}},
        {"CV swapped",        0, {{"m_fHighE", -0.2f}, {"m_fLowE", 0.3f}}, {{"m_fHighE", 0.3f}, {"m_fLowE", -0.2f}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        CParam23 p;
        RecordRef r = RefOf(p);
        p.m_iTechnique = c.technique;
        for (const auto& [name, v] : c.set) *r.F(name) = v;
        if (c.technique == TechniqueId::Cp) p.m_fStepTime[1] = 0.05f;
        p.CheckParams();
        for (const auto& [name, v] : c.expect)
            EXPECT_FLOAT_EQ(*r.F(name), v) << c.what << " " << name;
    }
    EXPECT_FLOAT_EQ(CParam23().m_fNumberOfCycles, 2);
}

TEST(Param23, DialogEdges) {
    RecordingDialogs dialogs{CParam23::Policy()};
    CurrentRecordingScript() = RecordingScript();
    CurrentRecordingScript().end = End::Cancel;
    CParam23 p;
    p.m_fScanRate = 0.05f;
    p.m_bAutoSensitivityScale = 1;
    EXPECT_EQ(p.EditTechniqueParams(), 0);
    EXPECT_EQ(p.m_bAutoSensitivityScale, 0);
    EXPECT_EQ(p.m_fSensitivityValue, 2.0f);

    CurrentRecordingScript() = RecordingScript();
    CParam23 q;
    q.m_iTechnique = 30;  // no dialog in this series
    q.m_iSensitivity = 16;
    EXPECT_EQ(q.EditTechniqueParams(), 1);
    EXPECT_EQ(CurrentRecordingScript().created, 0);
    EXPECT_EQ(q.m_fSensitivityValue, 5e-7f);
}

}  // namespace
