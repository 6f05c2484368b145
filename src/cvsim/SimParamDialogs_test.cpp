/*
 * Checks the simulation's parameter dialogs by running them without a window. A mechanism text
 * goes through the simulator's own parser, the results are copied into a dialog's public members,
 * and a headless host opens the dialog, types and presses buttons. The tests then read control
 * texts, visibility and the members left after OK or Cancel. Members are filled before Init,
 * because the dialogs work out their rows and flags while opening. Refused input shows as a dialog
 * that stays open, mostly together with the message it gave.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cvsim/CvSimTexts.h"
#include "cvsim/SimDlg.h"
#include "cvsim/SimParamDialogs.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"

namespace Id = SimParamId;

namespace {

// The species letters and compact lines of a mechanism, as the parser leaves them.
void Parse(CSimDlg& d, const char* text) {
    // The text has to be in m_mechanismWork before the parser runs. EXPECT_EQ does not stop the
    // function, so the remaining steps run even after a failed parse.
    d.m_mechanismWork = text;
    EXPECT_EQ(d.ParseMechanism(), 1) << text;
    d.m_conc[1] = 0.001f;
    d.BuildReactions();
    d.ComputeThermodynamics();
}

// The last two reactions follow from the first three: B = D is the first reversed, then A = C,
// then C + e = D; A + D = C + B is the first minus the second. The tests rely on this order, with
// rows 4 and 5 as the determined ones.
const char* const kSquare = "A + e = B\r\nC + e = D\r\nA = C\r\nB = D\r\nA + D = C + B\r\n";

bool Shown(Dialog& d, int id) { return d.Ctl(id).visible; }

// Typing `text` into `id` and pressing OK: the framework's message, or "" when accepted.
std::string Refusal(Dialog& d, int id, const std::string& text) {
    // Only the last message is returned. "?" stands for a dialog that stayed open without a
    // message, so a silent refusal matches none of the expected texts.
    ScriptedUi ui;
    HeadlessDialogHost h(d);
    h.Init();
    h.SetText(id, text);
    h.Press(IDOK);
    return h.Ended() ? std::string() : (ui.Texts().empty() ? "?" : ui.Texts().back());
}

}  // namespace

TEST(SimParamDialogs, KineticsRowsFollowTheMechanism) {
    CSimDlg mech;
    Parse(mech, kSquare);
    CSimK k;
    std::copy(std::begin(mech.m_reactionText), std::end(mech.m_reactionText), k.m_reactionText);
    k.m_nDetermined = mech.m_nDetermined;
    std::copy(mech.m_determined, mech.m_determined + 14, k.m_determined);
    HeadlessDialogHost h(k);
    h.Init();
    struct Row { const char *label, *first, *second; bool alpha, determined; };
    // The labels end in a blank because SpacedReactionText puts one after every character, the
    // last included.
    const Row rows[] = {
        {"A + e = B ", "ko", "Eo", true, false},
        {"C + e = D ", "ko", "Eo", true, false},
        {"A = C ", "kf", "kb", false, false},
        {"B = D ", "kf", "kb", false, true},
        {"A + D = C + B ", "kf", "kb", false, true},
    };
    for (int r = 1; r <= 5; ++r) {
        const Row& e = rows[r - 1];
        SCOPED_TRACE(r);
        EXPECT_EQ(k.GetDlgItemText(Id::kRowLabel + r), e.label);
        EXPECT_EQ(k.GetDlgItemText(Id::kFirstHead + r), e.first);
        EXPECT_EQ(k.GetDlgItemText(Id::kSecondHead + r), e.second);
        EXPECT_TRUE(Shown(k, Id::kFirstCell + r));
        EXPECT_EQ(Shown(k, Id::kThirdCell + r), e.alpha);
        EXPECT_EQ(Shown(k, Id::kThirdHead + r), e.alpha);
        // In a determined row the word replaces the second value only: for row 4, id 1124 is
        // hidden and 1264 shown, while the first cell, 1104, stays.
        EXPECT_EQ(Shown(k, Id::kSecondCell + r), !e.determined);
        EXPECT_EQ(Shown(k, Id::kDetermined + r), e.determined);
    }
    EXPECT_EQ(k.GetDlgItemText(Id::kDetermined + 4), "Determined");
    // The mechanism has five reactions and the dialog's value arrays end at index 13, so these are
    // the spare rows.
    for (int r = 6; r <= 13; ++r) {
        EXPECT_FALSE(Shown(k, Id::kRowLabel + r));
        EXPECT_FALSE(Shown(k, Id::kFirstCell + r));
        EXPECT_FALSE(Shown(k, Id::kDetermined + r));
    }
    // Alpha is a fraction; the other two columns take any number.
    EXPECT_EQ(Refusal(k, Id::kThirdCell + 1, "1.5"), "Enter a number between 0 and 1.");
    CSimK k2;
    EXPECT_EQ(Refusal(k2, Id::kSecondCell + 1, "-25"), "");
}

TEST(SimParamDialogs, SpeciesDialogsShowLettersAndLines) {
    CSimDlg mech;
    Parse(mech, "A + e = B\r\nB = C\r\n");
    CSimC0 c0;
    // A, B and C make three species, as e is not counted; rows from 4 on must stay hidden.
    c0.m_nSpecies = mech.m_nSpecies;
    std::copy(std::begin(mech.m_speciesLetter), std::end(mech.m_speciesLetter), c0.m_speciesLetter);
    std::copy(std::begin(mech.m_reactionText), std::end(mech.m_reactionText), c0.m_reactionText);
    HeadlessDialogHost h(c0);
    h.Init();
    EXPECT_EQ(c0.GetDlgItemText(Id::kRowLabel + 1), "A:");
    EXPECT_EQ(c0.GetDlgItemText(Id::kRowLabel + 3), "C:");
    EXPECT_TRUE(Shown(c0, Id::kSecondCell + 3));
    EXPECT_FALSE(Shown(c0, Id::kRowLabel + 4));
    EXPECT_FALSE(Shown(c0, Id::kFirstCell + 4));
    EXPECT_FALSE(Shown(c0, Id::kSecondCell + 9));
    EXPECT_EQ(c0.GetDlgItemText(Id::kLineLabel + 1), "A + e = B ");
    EXPECT_EQ(c0.GetDlgItemText(Id::kLineLabel + 2), "B = C ");
    EXPECT_FALSE(Shown(c0, Id::kLineLabel + 3));
    // Columns count from 0, whereas rows and reaction lines count from 1.
    EXPECT_EQ(c0.GetDlgItemText(Id::kColumnHead), "Conc/M");
    EXPECT_EQ(c0.GetDlgItemText(Id::kColumnHead + 1), "D/(cm2/s)");
}

TEST(SimParamDialogs, RangesRefuseWhatTheSimulatorCannotTake) {
    // An id means different things in different dialogs: kSimParamFirstId + 1 is the area in
    // CSimVar but the first concentration in CSimC0. An empty message means that OK must accept
    // the text; the accepted 10 shows that limits are inclusive.
    struct Case { const char* what; int id; const char* text; const char* message; };
    const Case cases[] = {
        {"C0 diffusion", Id::kSecondCell + 1, "0.002", "Enter a number between 0 and 0.001."},
        {"C0 conc", Id::kFirstCell + 2, "11", "Enter a number between 0 and 10."},
        {"C0 conc ok", Id::kFirstCell + 2, "10", ""},
        {"C1 conc", Id::kFirstCell + 1, "1.5", "Enter a number between 0 and 1."},
        {"Eq any", Id::kFirstCell + 1, "1e9", ""},
        {"Var temperature", kSimParamFirstId, "-300", "Enter a number between -273 and 1000."},
        {"Var area any", kSimParamFirstId + 1, "-5", ""},
        {"Exp Init E", kSimParamFirstId, "10.5", "Enter a number between -10 and 10."},
        {"Exp rate", kSimParamFirstId + 4, "0", "Enter a number between 1e-06 and 1e+07."},
        {"Exp segments", kSimParamFirstId + 5, "0", "Enter an integer between 1 and 1000000."},
        {"Exp interval", kSimParamFirstId + 6, "0.1", "Enter a number between 0.001 and 0.05."},
        {"Fit tolerance", Id::kTolerance, "0.5", "Enter a number between 1e-10 and 0.1."},
        {"Fit capacitance", Id::kCapacitance, "-1", "Enter a number between 0 and 1e+06."},
        {"Fit Eo", Id::kSecondCell + 1, "11", "Enter a number between -10 and 10."},
        {"Fit alpha", Id::kThirdCell + 1, "2", "Enter a number between 0 and 1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        CSimC0 c0;
        CSimC1 c1;
        CSimEq eq;
        CSimVar var;
        CCvSim exp;
        // The defaults of CCvSim would be refused by themselves: -1 selects nothing, and a rate,
        // segment count and interval of 0 lie below their limits. With these values only the typed
        // text can be refused.
        exp.m_polarity = 0, exp.m_sweepSegments = 2, exp.m_scanRate = 0.1f, exp.m_sampleInterval = 0.001f;
        CSimCvFit_K fit;
        // rfind(prefix, 0) == 0 holds just when `what` starts with the prefix. A name matching no
        // prefix falls through to the fit dialog, so cases for another dialog need their own
        // branch.
        Dialog* d = what.rfind("C0", 0) == 0 ? static_cast<Dialog*>(&c0)
                    : what.rfind("C1", 0) == 0 ? static_cast<Dialog*>(&c1)
                    : what.rfind("Eq", 0) == 0 ? static_cast<Dialog*>(&eq)
                    : what.rfind("Var", 0) == 0 ? static_cast<Dialog*>(&var)
                    : what.rfind("Exp", 0) == 0 ? static_cast<Dialog*>(&exp)
                                                : static_cast<Dialog*>(&fit);
        EXPECT_EQ(Refusal(*d, c.id, c.text), c.message);
    }
}

TEST(SimParamDialogs, ExperimentListMustHaveASelection) {
    CCvSim exp;
    // The other values are within their limits, so the missing selection is the only reason to
    // refuse.
    exp.m_sweepSegments = 2, exp.m_scanRate = 0.1f, exp.m_sampleInterval = 0.001f;  // index -1
    EXPECT_EQ(Refusal(exp, kSimParamFirstId + 3, ""), "Please select an item.");
    EXPECT_EQ(exp.m_polarity, -1);
    EXPECT_EQ(exp.Ctl(kSimParamFirstId + 3).items, (std::vector<std::string>{"Negative", "Positive"}));
}

TEST(SimParamDialogs, FitDialogShowsSkipDeterminedAndCapacitanceByMode) {
    CSimDlg mech;
    Parse(mech, kSquare);
    auto fill = [&](CSimCvFit_K& f) {
        f.m_nReactions = mech.m_nReactions;
        std::copy(std::begin(mech.m_reactionText), std::end(mech.m_reactionText), f.m_reactionText);
        f.m_nDetermined = mech.m_nDetermined;
        std::copy(mech.m_determined, mech.m_determined + 14, f.m_determined);
    };
    {
        CSimCvFit_K f;
        fill(f);
        f.m_nSkipCount = 1;
        f.m_rangeMin = -0.4f, f.m_rangeMax = 0.5f;
        f.m_fitLow = -0.3f, f.m_fitHigh = 0.4f;
        f.m_kbEo[4] = 55;  // determined: whatever the thermodynamics gave, never checked
        HeadlessDialogHost h(f);
        h.Init();
        EXPECT_TRUE(Shown(f, Id::kSkipOne));
        EXPECT_EQ(f.GetDlgItemText(Id::kSkipOne), "Skip = 1");
        EXPECT_FALSE(Shown(f, Id::kSkipList));
        EXPECT_FALSE(Shown(f, Id::kSkipLabel));
        EXPECT_TRUE(Shown(f, Id::kCapacitance));
        EXPECT_TRUE(Shown(f, Id::kCapacitanceFix));
        EXPECT_FALSE(Shown(f, Id::kDimensionless));
        // m_determined lists reaction numbers; opening the dialog turns them into flags indexed by
        // reaction.
        EXPECT_EQ(f.m_bDetermined[4], 1);
        EXPECT_EQ(f.m_bDetermined[3], 0);
        for (int r : {4, 5}) {
            EXPECT_TRUE(Shown(f, Id::kDetermined + r));
            EXPECT_FALSE(Shown(f, Id::kSecondCell + r));
            EXPECT_FALSE(Shown(f, Id::kSecondFix + r));
        }
        // Reaction 1 transfers an electron and has an alpha to fix, reaction 3 does not, and row 6
        // lies past the last reaction.
        EXPECT_TRUE(Shown(f, Id::kThirdFix + 1));
        EXPECT_FALSE(Shown(f, Id::kThirdFix + 3));
        EXPECT_FALSE(Shown(f, Id::kFirstFix + 6));
        EXPECT_EQ(f.GetDlgItemText(Id::kFirstHead + 3), "kf");
        // The window edits take the data's range only.
        h.SetText(Id::kFitHigh, "0.6");
        // 0.6 exceeds the m_rangeMax of 0.5, so the dialog stays open and the same host can go on
        // with 0.45.
        h.Press(IDOK);
        EXPECT_FALSE(h.Ended());
        h.SetText(Id::kFitHigh, "0.45");
        h.SetCheck(Id::kSecondFix + 1, 1);
        h.Press(IDOK);
        EXPECT_TRUE(h.Ended());
        EXPECT_EQ(f.m_fitHigh, 0.45f);
        EXPECT_EQ(f.m_fixKbEo[1], 1);
        EXPECT_EQ(f.m_kbEo[4], 55.0f);
    }
    {
        CSimCvFit_K f;
        fill(f);
        f.m_nSkipCount = 3;
        // The list counts from 0, so index 1 is the entry "2".
        f.m_nSkipSelection = 1;
        f.m_bDimensionless = 1;
        HeadlessDialogHost h(f);
        h.Init();
        EXPECT_EQ(f.Ctl(Id::kSkipList).items, (std::vector<std::string>{"1", "2", "3"}));
        EXPECT_EQ(f.GetCurSel(Id::kSkipList), 1);
        EXPECT_FALSE(Shown(f, Id::kSkipOne));
        EXPECT_EQ(f.GetDlgItemText(Id::kDimensionless), "Dimensionless");
        EXPECT_EQ(f.GetDlgItemText(Id::kCurrent), "Current");
        EXPECT_TRUE(Shown(f, Id::kDimensionless));
        EXPECT_FALSE(Shown(f, Id::kCapacitance));
        EXPECT_FALSE(Shown(f, Id::kCapacitanceLabel));
        // A new skip is kept at once, even when the dialog is then cancelled.
        h.Select(Id::kSkipList, 2);
        h.Press(IDCANCEL);
        EXPECT_EQ(f.m_nSkipSelection, 2);
    }
}
