#include <gtest/gtest.h>

#include "control/Filter23.h"
#include "control/Rde.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "run/RunSta26C.h"

namespace {

TEST(RunOptionDialogs, RunStatusSmoothingAndCompensationStates) {
    ScriptedUi ui;
    // Bulk electrolysis: smoothing shows indeterminate and stays off.
    CRunSta26C be;
    be.m_technique = 12;
    be.m_smoothAfterRun = 1;
    HeadlessDialogHost h(be);
    h.Init();
    EXPECT_EQ(be.Ctl(363).check, 2);
    h.Press(363);
    EXPECT_EQ(be.m_smoothAfterRun, 0);
    EXPECT_EQ(be.Ctl(363).check, 2);
    // Automatic compensation without a held test: "next run" is indeterminate and locked; a
    // click (which moves a three-state box on) neither stores nor shows a choice.
    EXPECT_EQ(be.Ctl(372).check, 2);
    for (int click = 0; click < 3; ++click) {
        h.Click(372);
        EXPECT_EQ(be.m_nextRun, 0);
        EXPECT_EQ(be.Ctl(372).check, 2);
    }
    h.Click(363);
    EXPECT_EQ(be.Ctl(363).check, 2);
    // "&Run" closes as OK with the request.
    h.Press(361);
    EXPECT_EQ(be.m_runRequested, 1);
    EXPECT_EQ(h.Result(), IDOK);
}

TEST(RunOptionDialogs, CompensationWithAHeldTestTogglesOnClick) {
    ScriptedUi ui;
    CRunSta26C dlg;
    dlg.m_testDone = 1;
    HeadlessDialogHost h(dlg);
    h.Init();
    EXPECT_EQ(dlg.Ctl(372).check, 0);
    h.Click(372);
    EXPECT_EQ(dlg.m_nextRun, 1);
    EXPECT_EQ(dlg.Ctl(372).check, 1);
    h.Click(372);
    EXPECT_EQ(dlg.m_nextRun, 0);
    EXPECT_EQ(dlg.Ctl(372).check, 0);
}

TEST(RunOptionDialogs, RangesAreChecked) {
    ScriptedUi ui;
    CRde rde;
    HeadlessDialogHost h(rde);
    h.Init();
    h.SetText(451, "10001");
    h.Press(IDOK);
    EXPECT_FALSE(h.Ended());
    ASSERT_EQ(ui.boxes.size(), 1u);
    h.SetText(451, "10000");
    h.Press(IDOK);
    EXPECT_TRUE(h.Ended());
    EXPECT_FLOAT_EQ(rde.m_rotationSpeed, 10000.0f);
}

TEST(RunOptionDialogs, FilterShowsTheAutomaticChoice) {
    ScriptedUi ui;
    CFilter23 dlg;
    dlg.m_potentialFilter = 0;
    dlg.m_converterFilter = 4;
    HeadlessDialogHost h(dlg);
    h.Init();
    EXPECT_FALSE(dlg.GetDlgItemText(314).empty());
    // A fixed choice shows what the chooser allows for the range.
    EXPECT_EQ(dlg.GetDlgItemText(315), "32K Hz");
    h.Select(318, 1);
    EXPECT_EQ(dlg.GetDlgItemText(315), "None");
}

}  // namespace
