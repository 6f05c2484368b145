/*
 * Drives the simulation dialog the way a user does, by setting texts, choosing list entries and
 * pressing buttons through a headless host. A button that opens a parameter dialog runs the
 * handler queued under that dialog's caption, so the handler must be queued before the press.
 * Afterwards the tests read the dialog's members to see what was copied back, corrected or
 * refused, and the scripted user interface for messages.
 */
#include <gtest/gtest.h>

#include <string>

#include "cvsim/CvSimTexts.h"
#include "cvsim/SimDlg.h"
#include "cvsim/SimParamDialogs.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"

namespace {

// The dialog as the document hands it over (its ranges hold 1).
struct Shown {
    ScriptedUi ui;
    CSimDlg dlg;
    // The host keeps to the dialog it is given here, so the dialog has to be declared above it.
    HeadlessDialogHost host{dlg};
    Shown() { dlg.m_concRange = dlg.m_distRange = 1; }
};

// Exp Param with the given texts for Init, High and Low E and the scan rate.
void ExpParam(Shown& s, const char* init, const char* high, const char* low, const char* rate) {
    // The ids count from the first edit in the order the parameter dialog adds them. Offset 3, the
    // polarity list, is left alone, so a change of polarity comes from the dialog's own ordering
    // of the window.
    s.ui.QueueDialog(CvSimText::kCaptionExpParam, [=](HeadlessDialogHost& h) {
        h.SetText(kSimParamFirstId, init);
        h.SetText(kSimParamFirstId + 1, high);
        h.SetText(kSimParamFirstId + 2, low);
        h.SetText(kSimParamFirstId + 4, rate);
        h.Press(IDOK);
    });
    s.host.Press(CvSimId::kExpParam);
}

}  // namespace

TEST(SimDlg, PresetsFillTheEditAndTypingSwitchesToUserInput) {
    Shown s;
    s.host.Init();
    EXPECT_EQ(s.dlg.GetDlgItemText(CvSimId::kMechanismEdit), "A + e = B\r\n");
    EXPECT_EQ(s.dlg.GetCurSel(CvSimId::kMechanismSelect), 1);
    // Entry 0 is user input and entries 1 to 10 are the presets.
    EXPECT_EQ(s.dlg.Ctl(CvSimId::kMechanismSelect).items.size(), 11u);
    EXPECT_EQ(s.dlg.Ctl(CvSimId::kSystemSelect).items, (std::vector<std::string>{"Diffusive", "Surface"}));
    EXPECT_EQ(s.dlg.m_conc[1], 0.001f);  // nothing in solution: species 1 gets 1 mM

    s.host.Select(CvSimId::kMechanismSelect, 4);
    EXPECT_EQ(s.dlg.GetDlgItemText(CvSimId::kMechanismEdit),
              "A + e = B\r\nB + e = C\r\nC + e = D\r\nD + e = F\r\n");
    EXPECT_EQ(s.dlg.m_mechanismIndex, 4);
    // One more character makes the text differ from preset 4, so the selection falls back to entry
    // 0.
    s.host.SetText(CvSimId::kMechanismEdit, "A + e = B\r\nB + e = C\r\nC + e = D\r\nD + e = F\r\nX");
    EXPECT_EQ(s.dlg.m_mechanismIndex, 0);
    EXPECT_EQ(s.dlg.GetCurSel(CvSimId::kMechanismSelect), 0);
    s.host.Select(CvSimId::kSystemSelect, 1);
    EXPECT_EQ(s.dlg.m_system, 1);
    s.host.Press(IDOK);
    EXPECT_TRUE(s.host.Ended());
    EXPECT_EQ(s.dlg.m_mechanism, "A + e = B\r\nB + e = C\r\nC + e = D\r\nD + e = F\r\nX");
}

TEST(SimDlg, ExpParamPutsTheWindowInOrder) {
    struct Case { const char *init, *high, *low, *rate; float high2, low2, polarity, rate2; };
    const Case cases[] = {
        {"0.5", "0.2", "-0.2", "0.1", 0.5f, -0.2f, 0, 0.1f},     // Init above High
        {"-0.2", "0.2", "-0.2", "0.1", 0.2f, -0.2f, 1, 0.1f},    // Init at Low: positive
        {"0.1", "-0.3", "0.4", "2", 0.4f, -0.3f, 0, 2},          // Low above High: swapped
        {"0", "0.3", "-0.3", "0", 0.1f, -0.1f, 0, 0.1f},         // a zero rate is refused
    };
    for (const Case& c : cases) {
        Shown s;
        s.host.Init();
        ExpParam(s, c.init, c.high, c.low, c.rate);
        // In the first case Init 0.5 lies above High 0.2 and becomes the new High. In the last
        // case the refused rate keeps the whole dialog from being taken over: High stays 0.1
        // although 0.3 was typed.
        EXPECT_EQ(s.dlg.m_highE, c.high2) << c.init << c.high << c.low;
        EXPECT_EQ(s.dlg.m_lowE, c.low2);
        EXPECT_EQ(s.dlg.m_polarity, c.polarity);
        EXPECT_EQ(s.dlg.m_scanRate, c.rate2);
        EXPECT_EQ(s.dlg.m_segments, s.dlg.m_sweepSegments);
    }
}

TEST(SimDlg, ButtonsParseFirstAndCopyTheirValuesBack) {
    Shown s;
    s.host.Init();
    s.host.Select(CvSimId::kMechanismSelect, 10);
    // Kinetics shows the determined reactions and checks what comes back.
    CSimK* shownK = nullptr;
    s.ui.QueueDialog(CvSimText::kCaptionKinetics, [&](HeadlessDialogHost& h) {
        shownK = static_cast<CSimK*>(&h.dialog());
        // Preset 10 has two reactions whose constants follow from the others, and the button must
        // have computed them before the dialog opens.
        EXPECT_EQ(shownK->m_nDetermined, 2);
        EXPECT_EQ(shownK->m_determined[1], 4);
        EXPECT_EQ(shownK->m_determined[2], 5);
        h.SetText(kSimParamFirstId + 1, "0.25");  // ko of reaction 1
        // The kinetics grid sets no range on its second column, so 15 passes its OK and is caught
        // afterwards by the parent dialog.
        h.SetText(kSimParamFirstId + 20 + 2, "15");  // Eo of reaction 2: out of range
        h.Press(IDOK);
    });
    s.host.Press(CvSimId::kKinetics);
    EXPECT_EQ(s.dlg.m_kfKo[1], 0.25f);
    EXPECT_EQ(s.dlg.m_kbEo[2], 0.0f);  // put back in range by the check after OK
    EXPECT_TRUE(s.ui.boxes.empty());

    s.ui.QueueDialog(CvSimText::kCaptionConc, [](HeadlessDialogHost& h) {
        h.SetText(kSimParamFirstId + 3, "0.002");
        h.SetText(kSimParamFirstId + 20 + 3, "2e-05");
        h.Press(IDOK);
    });
    s.host.Press(CvSimId::kConc);
    EXPECT_EQ(s.dlg.m_conc[3], 0.002f);
    EXPECT_EQ(s.dlg.m_diffCoef[3], 2e-5f);

    s.ui.QueueDialog(CvSimText::kCaptionEquilibrium, [](HeadlessDialogHost& h) {
        const auto& eq = static_cast<CSimEq&>(h.dialog());
        EXPECT_EQ(eq.m_nSpecies, 4);
        // Species 1 still holds its 0.001 and species 3 was just given 0.002, so the equilibrium
        // must share out about 0.003; the bound leaves room for rounding.
        EXPECT_GT(eq.m_eqConc[1] + eq.m_eqConc[2] + eq.m_eqConc[3] + eq.m_eqConc[4], 0.0029f);
        h.Press(IDOK);
    });
    s.host.Press(CvSimId::kEquilibrium);

    // A broken mechanism stops every such button at its message.
    s.host.SetText(CvSimId::kMechanismEdit, "A = A");
    s.host.Press(CvSimId::kConc);
    s.host.Press(CvSimId::kSimulate);
    // Both presses gave a message, while the dialog count stays at the three opened earlier:
    // kinetics, concentrations and equilibrium.
    EXPECT_EQ(s.ui.Texts().size(), 2u);
    EXPECT_EQ(s.ui.dialogs.size(), 3u);
}

TEST(SimDlg, RangesOfTheEditsAreChecked) {
    Shown s;
    s.host.Init();
    s.host.SetText(CvSimId::kConcRange, "0");
    s.host.Press(IDOK);
    // A value out of range keeps the dialog open, so the entry can be corrected and OK pressed
    // again.
    EXPECT_FALSE(s.host.Ended());
    EXPECT_EQ(s.ui.Texts(), std::vector<std::string>{"Enter a number between 0.001 and 100000."});
    s.host.SetText(CvSimId::kConcRange, "1");
    s.host.SetText(CvSimId::kDistRange, "1");
    s.host.Press(IDOK);
    EXPECT_TRUE(s.host.Ended());
    s.host.SetCheck(CvSimId::kInitEquilibrium, 1);
}
