#include "series/Param28.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"
#include "series/testing/SeriesTestKit.h"

namespace {

using namespace SeriesTestKit;
using Param28Test = RecordTest<CParam28>;

// The rules around the CV dialog act on the record before it is shown and stay after Cancel;
// the dialog sees the cleared flag. Auxiliary recording at a slow scan lifts a fine interval
// in the record only; the dialog already holds the old value.
TEST_F(Param28Test, CvRulesBeforeTheDialogSurviveCancel) {
    const DialogCase cases[] = {
        {"fast CV clears both flags", 0,
         {{"m_fScanRate", 1}, {"m_fSampleInterval", 0.001f}, {"m_bAutoSens", 1}, {"m_bAuxRecord", 1}},
         {}, {{"m_bAutoSens", 0}}, {{"m_bAutoSens", 0}, {"m_bAuxRecord", 0}}, nullptr, true},
        {"slow CV with aux recording", 0,
         {{"m_fScanRate", 0.0001f}, {"m_fSampleInterval", 0.0005f}, {"m_bAuxRecord", 1}}, {},
         {{"m_fSampleInterval", 0.0005f}}, {{"m_fSampleInterval", 0.001f}}, nullptr, true},
        {"PSA current", 16, {{"m_fCurrent[0]", -1e-6f}}, {}, {}, {{"m_fCurrent[0]", 1e-6f}}, nullptr, true},
    };
    ExpectDialogs<CParam28>(cases);
}

// Index 15 selects nothing in the list; with no pick the list answers -1. Ids without a
// dialog still convert the index.
TEST_F(Param28Test, NewRecordKeepsItsValueWhenNoEntryIsPicked) {
    const DialogCase cases[] = {
        {"CA, no pick", 4, {}, {{"m_iSensitivity", -1}}, {{"m_iSensitivity", 15}},
         {{"m_iSensIndex", -1}, {"m_fSensitivity", 2}}},
        {"IMP", 14, {{"m_iSensIndex", 3}}, {}, {}, {{"m_fSensitivity", 1e-4f}}, nullptr, false, 0},
        {"id 28", 28, {{"m_iSensIndex", 3}}, {}, {}, {{"m_fSensitivity", 1e-4f}}, nullptr, false, 0},
    };
    ExpectDialogs<CParam28>(cases);
}

TEST_F(Param28Test, WindowsIntervalsAndSnaps) {
    const CheckCase cases[] = {
        {"CV init above the window", 0, {{"m_fInitE", 0.5f}, {"m_fHighE", 0.3f}, {"m_fLowE", 0.4f}},
         {{"m_fHighE", 0.5f}, {"m_fLowE", 0.3f}, {"m_fPolarity", 0}}, {}},
        {"CV 0.0003", 0, {{"m_fHighE", 1}, {"m_fSampleInterval", 0.0003f}}, {{"m_fSampleInterval", 0.0005f}}, {}},
        {"CV 0.0012", 0, {{"m_fHighE", 1}, {"m_fSampleInterval", 0.0012f}}, {{"m_fSampleInterval", 0.001f}}, {}},
        {"CV 4e-7", 0, {{"m_fHighE", 1}, {"m_fSampleInterval", 4e-7f}}, {{"m_fSampleInterval", 4e-7f}}, {}},
    };
    ExpectChecks<CParam28>(cases, Match::Exact);

    using R = CParam28;
    ExpectSnaps<R>({{0, 15, 6e-7f, 5, 1e-6f},
                    {0, 15, 3e-7f, 6, 1e-7f},
                    {0, 15, 4e-12f, 15, 4e-12f},
                    {0, 15, 0.04f, 1, 0.01f},
                    {0, 15, 0.06f, 0, 0.2f}},
                   &R::m_iSensIndex, &R::m_fSensitivity, &R::SnapSensitivity);
}

// Caller-supplied values that would divide by zero or never end leave the fields alone.
TEST_F(Param28Test, GuardsOnBrokenValues) {
    const double inf = std::numeric_limits<float>::infinity();
    const CheckCase cases[] = {
        {"ACV infinite frequency", 9, {{"m_fFrequency", inf}}, {{"m_fFrequency", inf}}, {}},
        {"IMPT at 0 Hz", 17, {{"m_fFrequency", 0}, {"m_fSampleInterval", 3}}, {{"m_fSampleInterval", 3}}, {}},
        {"ACV 780 Hz", 9, {{"m_fFrequency", 780}}, {{"m_fFrequency", 500}}, {}},
        {"ACV 99 Hz", 9, {{"m_fFrequency", 99}}, {{"m_fFrequency", 50}}, {}},
        {"ACV 1.5 Hz", 9, {{"m_fFrequency", 1.5f}}, {{"m_fFrequency", 1}}, {}},
        {"ACV 0.5 Hz", 9, {{"m_fFrequency", 0.5f}}, {{"m_fFrequency", 0.5f}}, {}},
    };
    ExpectChecks<CParam28>(cases, Match::Exact);
}

}  // namespace
