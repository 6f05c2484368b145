#include "series/Param28A.h"

#include <gtest/gtest.h>

#include <limits>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"
#include "series/testing/SeriesTestKit.h"

namespace {

using namespace SeriesTestKit;

using Param28ATest = RecordGlobalsTest<CParam28A>;

// The STEP point budget: {step times, cycles, interval, data length, fast link} -> {interval,
// boxes}. The box has no beep.
TEST_F(Param28ATest, StepPointBudget) {
    const float inf = std::numeric_limits<float>::infinity();
    // `steps` of the twelve step times at `time` (the last six are the second table's).
    const auto steps = [](float time, int steps, float cycles, float interval) {
        std::vector<Field> set{{"m_fSegments", cycles}, {"m_fSampleInterval", interval}};
        for (int i = 0; i < 6; ++i) {
            set.push_back({"m_fStepTime[" + std::to_string(i) + "]", i < steps ? time : 0});
            set.push_back({"m_fSweepFinalE[" + std::to_string(i) + "]", i + 6 < steps ? time : 0});
        }
        return set;
    };
    const std::vector<std::string> budget{
        "Too many data points. Automatically increase the sample interval."};
    const CheckCase cases[] = {
        {"twelve 10 s steps", 29, steps(10, 12, 1000, 0.002f), {{"m_fSampleInterval", 1.024f}}, budget,
         {.dataLength = 131072, .baud = 0}, 0, "Warning"},
        {"one 100 s step", 29, steps(100, 1, 1, 0.001f), {{"m_fSampleInterval", 0.002f}}, budget,
         {.dataLength = 131072, .baud = 0}, 0, "Warning"},
        {"fast link keeps the data length", 29, steps(1, 1, 1, 0.0004f), {{"m_fSampleInterval", 0.0004f}}, {},
         {.dataLength = 4096, .baud = 1}, 0},
        {"zero interval", 29, steps(10, 12, 1000, 0), {{"m_fSampleInterval", 0}}, {},
         {.dataLength = 131072, .baud = 0}, 0},
        {"infinite step", 29, steps(inf, 1, 1, 0.001f), {{"m_fSampleInterval", 0.001f}}, {},
         {.dataLength = 131072, .baud = 0}, 0},
    };
    ExpectChecks<CParam28A>(cases);
}

TEST_F(Param28ATest, SnapsOnTheFineScale) {
    using R = CParam28A;
    ExpectSnaps<R>({{0, 15, 0.045f, 2, 0.04f}, {0, 15, 0.02f, 3, 0.01f}, {0, 15, 0.003f, 4, 0.005f}},
                   &R::m_iSensIndex, &R::m_fSensitivity, &R::SnapSensitivity);
    const DialogCase cases[] = {
        {"no dialog: index 15 on this scale", 99, {}, {}, {}, {{"m_fSensitivity", 1e-6f}}},
    };
    ExpectDialogs<CParam28A>(cases);
}

TEST_F(Param28ATest, DialogRulesAndLists) {
    const DialogCase cases[] = {
        {"fast CV clears both flags", 0, {{"m_fScanRate", 0.3f}},
         {{"m_bAutoSens", 1}, {"m_bAuxiliarySignalRecording", 1}}, {},
         {{"m_bAutoSens", 0}, {"m_bAuxRecord", 0}}},
        // The sweep-step dialog's fifth entry is 1e-5 A/V, not the fifth of the record's scale.
        {"sweep-step list", 27, {}, {{"m_iSensitivity", 4}},
         {{"m_iSensitivity", 5}, {"m_iSensitivityList", 1}},  // 1e-6 shown
         {{"m_fSensitivity", 1e-5f}, {"m_iSensIndex", 12}}},
    };
    ExpectDialogs<CParam28A>(cases);

    // Without a ladder a fine CV interval keeps one grid step.
    const CheckCase checks[] = {
        {"CV 0.0004", 0, {{"m_fHighE", 1}, {"m_fSampleInterval", 0.0004f}}, {{"m_fSampleInterval", 0.001f}}, {}},
    };
    ExpectChecks<CParam28A>(checks);
}

}  // namespace
