#pragma once
#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/ScriptedUi.h"
#include "series/testing/RecordingDialog.h"

// The fixture of the record tests: stand-in dialogs for every class the record's rows name,
// and the script they follow, fresh for each test.
template <class R>
class RecordTest : public ::testing::Test {
protected:
    ScriptedUi ui;
    RecordingDialogs dialogs{R::Policy()};
    RecordingScript& script = CurrentRecordingScript();
    void SetUp() override { script = RecordingScript(); }
    void TearDown() override { script = RecordingScript(); }
    // What the last dialog was given for a member (element) of its own.
    double Given(const char* member, int element = 0) { return script.given[{member, element}]; }
    // What the dialog returns for a member (element) on OK.
    void Returns(const char* member, double v, int element = 0) {
        script.set.push_back({{member, element}, v});
    }
};

// A sensitivity snap: the technique, the index and value before, and after.
struct SnapCase {
    int technique, index;
    float value;
    int wantIndex;
    float want;
};

// Each case through one channel's snap of a fresh record: `index` and `value` are the
// channel's members, `snap` its snap.
template <class R>
void ExpectSnaps(std::initializer_list<SnapCase> cases, int R::*index, float R::*value,
                 void (R::*snap)()) {
    for (const SnapCase& c : cases) {
        R p;
        p.m_iTechnique = c.technique;
        p.*index = c.index;
        p.*value = c.value;
        (p.*snap)();
        EXPECT_EQ(p.*index, c.wantIndex) << c.technique << " " << c.index << " " << c.value;
        EXPECT_EQ(p.*value, c.want) << c.technique << " " << c.index << " " << c.value;
    }
}
