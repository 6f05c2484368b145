#include "series/Param21.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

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
#include "series/testing/RecordTest.h"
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
    // From a fresh record: technique 0 at index 15.
    ExpectSensitivitySnaps<CParam21>({{0, 15, 0.03f, 1, 0.05f},
                                      {0, 15, 0.05001f, 1, 0.05f},
                                      {0, 15, 0.0501f, 0, 0.1f},
                                      {0, 15, 2e-12f, 32, 2e-12f},
                                      {0, 15, 3e-6f, 13, 5e-6f},
                                      {0, 15, 1.0005e-12f, 33, 1e-12f}});
    // Below the ladder, or not a current: index and value stay.
    ExpectSensitivitySnaps<CParam21A>({{0, 15, 4e-13f, 15, 4e-13f}, {0, 15, 0, 15, 0}, {0, 15, -1, 15, -1}});
}

TEST(Param23, TwoCyclesByDefault) {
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
