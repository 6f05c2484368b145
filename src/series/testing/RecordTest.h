#pragma once
#include <gtest/gtest.h>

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
