#include "series/Param24.h"

#include <gtest/gtest.h>

#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"

namespace {

using End = RecordingScript::End;

// The list style chooses which list the index moves through: {technique, style, index, the
// position the user picks} -> {the position the dialog is given, the index and value stored}.
// The style is never read back.
EditRow ListStyle(const char* what, int technique, int style, int index, int shown, int chosen,
                  int storedIndex, float storedValue) {
    return {"CParam24", what,
            {{"m_iTechnique", {double(technique)}}, {"m_iSensitivityListStyle", {double(style)}}, {"m_iSensitivity", {double(index)}}},
            {{"m_iSensitivity", {double(chosen)}}}, End::Ok, 1,
            {{"m_iSensitivityList", {double(style)}, true}, {"m_iSensitivity", {double(shown)}, true}},
            {{"m_iSensitivity", {double(storedIndex)}}, {"m_fSensitivityValue", {storedValue}, true}, {"m_iSensitivityListStyle", {double(style)}}}};
}

// clang-format off
const EditRow kRows[] = {
    ListStyle("decades: the index as it is", 6, 1, 5, 5, 7, 7, 1e-8f),
    ListStyle("1-2-5: 1e-6 sits at position 15", 6, 2, 5, 15, 15, 5, 1e-6f),
    ListStyle("1-2-5: choosing 1e-4 gives decade index 3", 8, 2, 5, 15, 9, 3, 1e-4f),
    ListStyle("1-2-5: 5e-5 has no decade: index and value stay", 9, 2, 5, 15, 10, 5, 1e-6f),
    {"CParam24", "the step dialog always gets the decade list", {{"m_iTechnique", {29}}, {"m_iSensitivityListStyle", {2}}}, {}, End::Ok, 1, {{"m_iSensitivityList", {1}, true}}, {}},
    // Id 15 opens nothing, still converts both indexes and checks; 7 is off the second list:
    // the value stays.
    {"CParam24", "an id without a dialog", {{"m_iTechnique", {15}}, {"m_iSensitivity", {11}}, {"m_iSensitivity2", {7}}}, {}, End::Ok, 1, {}, {{"m_fSensitivityValue", {1e-12f}, true}, {"m_fSensitivityValue2", {1e-6f}, true}}, nullptr, {}, -1, {}, 0},
};
// clang-format on

TEST(Param24, TheListStyleAndAnIdWithoutADialog) {
    ExpectEditRows(kRows);
}

TEST(Param24Checks, Snaps) {
    using R = CParam24;  // from a fresh record: technique 0 at index 5 on both channels
    ExpectSensitivitySnaps<R>({{0, 5, 0.06f, 0, 0.1f}, {0, 5, 0.04f, 1, 0.01f}, {0, 5, 0, 11, 1e-12f}, {0, 5, -1, 11, 1e-12f}});
    ExpectSnaps<R>({{0, 5, 1e-9f, 6, 1e-7f}}, &R::m_iSensitivity2, &R::m_fSensitivityValue2,
                   &R::SnapSecondSensitivity);
}

}  // namespace
