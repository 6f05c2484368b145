// The iR compensation dialog: which enable choices the setup allows, the next-run check and
// the manual resistance's range.
#include "control/IrCompDialog.h"

#include <gtest/gtest.h>

#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"

namespace {

TEST(IrCompDialog, CurrentInterruptionFollowsTheSetup) {
    struct Case {
        int technique;
        float scanRate, interval;
        int ciAllowed, stored;
        int shown;         // the choice the dialog opens with
        const char* text;  // the error clicking CI shows ("" accepted)
    } cases[] = {
        {1, 0.01f, 0.1f, 1, 1, 0, "Current Iterruption iR Compensation is not available for the given technique or parameters."},
        {4, 0.1f, 0.02f, 1, 1, 1, ""},
        {4, 0.1f, 0.01f, 1, 1, 0, "Sample interval should be >= 0.02s for Current Iterruption iR Compensation."},
        {0, 0.05f, 0.1f, 1, 2, 0, "Scan rate should be <= 0.04V/s for Current Iterruption iR Compensation."},
        {0, 0.04f, 0.1f, 0, 1, 1, "Current Iterruption iR Compensation does not work for 2 channel measurements."},
        {11, 0.1f, 0.5f, 1, 2, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.technique);
        ScriptedUi ui;
        CIRComp2 dlg;
        dlg.m_technique = c.technique, dlg.m_scanRate = c.scanRate, dlg.m_sampleInterval = c.interval;
        dlg.m_ciAllowed = c.ciAllowed, dlg.m_enableChoice = c.stored, dlg.m_stepAmplitude = 0.05f;
        HeadlessDialogHost h(dlg);
        h.Init();
        EXPECT_EQ(dlg.IsDlgButtonChecked(203 + c.shown), 1);
        h.SelectRadio(203, 2);
        if (!c.ciAllowed) {
            // Two channels disable the CI button: a click there does nothing at all.
            EXPECT_TRUE(ui.boxes.empty());
            EXPECT_EQ(dlg.IsDlgButtonChecked(203 + c.shown), 1);
            EXPECT_EQ(dlg.m_enableChoice, c.stored);
        } else if (*c.text) {
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.text});
            EXPECT_EQ(ui.boxes[0].caption, "Error");
            EXPECT_EQ(ui.beeps.size(), 1u);
            EXPECT_EQ(dlg.m_enableChoice, 0);
            EXPECT_EQ(dlg.m_autoComp, 1);
            EXPECT_EQ(dlg.IsDlgButtonChecked(203), 1);
        } else {
            EXPECT_TRUE(ui.boxes.empty());
            EXPECT_EQ(dlg.m_enableChoice, 2);
            EXPECT_EQ(dlg.m_autoComp, 0);
        }
    }
}

TEST(IrCompDialog, NextRunNeedsAHeldTestWhenAutomatic) {
    ScriptedUi ui;
    CIRComp2 dlg;
    dlg.m_autoComp = 1, dlg.m_testDone = 0, dlg.m_stepAmplitude = 0.05f;
    HeadlessDialogHost h(dlg);
    h.Init();
    EXPECT_EQ(dlg.Ctl(372).check, 2);
    h.Press(372);
    EXPECT_EQ(dlg.Ctl(372).check, 2);
    EXPECT_EQ(dlg.m_nextRun, 0);
    // Manual compensation needs no test; back on Auto without one the check is locked again.
    h.SelectRadio(203, 1);
    h.Press(372);
    EXPECT_EQ(dlg.m_nextRun, 1);
    EXPECT_EQ(dlg.Ctl(372).check, 1);
    h.SelectRadio(203, 0);
    EXPECT_EQ(dlg.m_nextRun, 0);
    EXPECT_EQ(dlg.Ctl(372).check, 2);
    // With a held test the results show and the check toggles.
    CIRComp2 held;
    held.m_testDone = 1, held.m_nextRun = 1, held.m_stepAmplitude = 0.05f;
    held.m_resultRu = 612.34f, held.m_resultRc = 98.7f, held.m_resultLevel = 85,
    held.m_resultUncompR = 91.86f;
    HeadlessDialogHost hh(held);
    hh.Init();
    EXPECT_EQ(held.GetDlgItemText(370), "612.3");
    EXPECT_EQ(held.GetDlgItemText(371), "98.70");
    EXPECT_EQ(held.GetDlgItemText(353), "85.0");
    EXPECT_EQ(held.GetDlgItemText(354), "91.9");
    hh.Press(372);
    EXPECT_EQ(held.m_nextRun, 0);
    hh.Press(IDOK);
    EXPECT_EQ(held.m_nextRun, 0);  // the three-state check is not exchanged
}

TEST(IrCompDialog, ManualResistanceIsRangeChecked) {
    ScriptedUi ui;
    CIRComp2 dlg;
    dlg.m_stepAmplitude = 0.05f;
    HeadlessDialogHost h(dlg);
    h.Init();
    h.SetText(373, "-5");
    h.Press(IDOK);
    EXPECT_FALSE(h.Ended());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Enter a number between 0 and 1e+10."});
    h.SetText(373, "250");
    h.Press(IDOK);
    EXPECT_TRUE(h.Ended());
    EXPECT_FLOAT_EQ(dlg.m_manualResistance, 250);
}

}  // namespace
