/*
 * Drives the parameter dialogs without a screen, through a host that types, selects and presses
 * buttons like a user. For modal runs, a test queues a script under the dialog's caption and then
 * calls DoModal, which plays the script; other tests attach a host themselves and call Init. Most
 * checks compare three things: the members, the controls showing them and the boxes raised on OK.
 * Members are filled before the dialog opens, since opening copies them into the controls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "techniques/Be23C.h"
#include "techniques/Ca23F.h"
#include "techniques/Cc23C.h"
#include "techniques/Cv2600d.h"
#include "techniques/DialogLists.h"
#include "techniques/Imp23F.h"
#include "techniques/ImpSns23F.h"
#include "techniques/Impe23C.h"
#include "techniques/Impt23C.h"
#include "techniques/Lsv23C.h"
#include "techniques/Ocpt23D.h"
#include "techniques/Tafel23C.h"

namespace {

using Factory = std::function<std::unique_ptr<Dialog>()>;

template <class D>
Factory Make() {
    return [] { return std::unique_ptr<Dialog>(new D()); };
}

const std::vector<std::pair<const char*, Factory>>& AllDialogs() {
    static const std::vector<std::pair<const char*, Factory>> all = {
        {"CBe23C", Make<CBe23C>()},         {"CCa23F", Make<CCa23F>()},
        {"CCc23C", Make<CCc23C>()},         {"CCv2600d", Make<CCv2600d>()},
        {"CLsv23C", Make<CLsv23C>()},       {"COcpt23D", Make<COcpt23D>()},
        {"CTafel23C", Make<CTafel23C>()},   {"CImp23F", Make<CImp23F>()},
        {"CImpSns23F", Make<CImpSns23F>()}, {"CImpt23C", Make<CImpt23C>()},
        {"CImpe23C", Make<CImpe23C>()},
    };
    return all;
}

// Order 0 marks controls that take no part in the exchange, such as labels. The result points into
// the dialog's own control list, so it must not outlive the dialog.
std::vector<const ControlDef*> Exchanged(const Dialog& d) {
    std::vector<const ControlDef*> rows;
    for (const ControlDef& c : d.Controls()) {
        if (c.order > 0) rows.push_back(&c);
    }
    std::sort(rows.begin(), rows.end(),
              [](const ControlDef* a, const ControlDef* b) { return a->order < b->order; });
    return rows;
}

// Every member at a valid value: edits at their lower bound (or `high`), lists and radio
// groups on their first item, check boxes set.
void FillMembers(Dialog& d, bool high) {
    // The controls are const here, but their member pointers aren't pointers to const, so this
    // writes straight into the dialog. A float edit stops at the iMember check.
    for (const ControlDef& c : d.Controls()) {
        if (c.order == 0) continue;
        const double v = high ? c.max : c.min;
        if (c.fMember) *c.fMember = float(v);
        if (!c.iMember) continue;
        switch (c.kind) {
            case ControlKind::EditInt:
                *c.iMember = int(v);
                break;
            case ControlKind::Check:
                *c.iMember = 1;
                break;
            default:
                *c.iMember = 0;
                break;
        }
    }
}

class DialogsTest : public ::testing::Test {
protected:
    ScriptedUi ui;
};

TEST_F(DialogsTest, EveryDialogOpensValidatesAndReturnsItsMembers) {
    for (const auto& [name, make] : AllDialogs()) {
        SCOPED_TRACE(name);
        ui.boxes.clear();
        std::unique_ptr<Dialog> d = make();
        FillMembers(*d, false);
        const auto rows = Exchanged(*d);
        ASSERT_FALSE(rows.empty());
        // The first edit after some other exchanged value is made bad.
        const ControlDef* bad = nullptr;
        for (const ControlDef* r : rows) {
            // The first row is passed over so that at least one value is exchanged before the bad
            // one, which the storing check below relies on.
            if (r != rows.front() &&
                (r->kind == ControlKind::EditFloat || r->kind == ControlKind::EditInt)) {
                bad = r;
                break;
            }
        }
        const ControlDef* list = nullptr;
        for (const ControlDef* r : rows) {
            if (r->kind == ControlKind::DropList || r->kind == ControlKind::Radio) list = r;
        }

        // The script runs only inside DoModal further down. Capturing by reference works because
        // d, rows, bad and list are still in scope then.
        ui.QueueDialog(d->Caption(), [&](HeadlessDialogHost& host) {
            Dialog& dlg = host.dialog();
            for (const ControlDef* r : rows) {
                if (r->kind == ControlKind::EditFloat) {
                    EXPECT_EQ(dlg.GetDlgItemText(r->id), FormatDialogFloat(float(r->min)));
                }
                if (r->kind == ControlKind::DropList) {
                    EXPECT_EQ(dlg.GetCurSel(r->id), 0) << r->id;
                    EXPECT_FALSE(dlg.Ctl(r->id).items.empty()) << r->id;
                }
            }
            // New values everywhere, one of them out of range.
            for (const ControlDef* r : rows) {
                if (r->kind == ControlKind::EditFloat)
                    host.SetText(r->id, FormatDialogFloat(float(r->max)));
                if (r->kind == ControlKind::EditInt)
                    host.SetText(r->id, std::to_string(int(r->max)));
            }
            // Without an edit there is nothing to put out of range, so choosing the second item
            // and pressing OK ends the script.
            if (!bad) {  // lists only
                for (const ControlDef* r : rows) dlg.Ctl(r->id).sel = 1;
                host.Press(IDOK);
                return;
            }
            const bool isFloat = bad->kind == ControlKind::EditFloat;
            // Edits show six significant digits, so adding 1 to a large float bound would vanish:
            // 1e+08 plus 1 still prints as 1e+08 and would be accepted. Doubling first gives a
            // clearly larger number, 10 becoming 21. Integers print exactly, so 1 is enough.
            host.SetText(bad->id, isFloat ? FormatDialogFloat(float(bad->max) * 2 + 1)
                                          : std::to_string(int(bad->max) + 1));
            host.Press(IDOK);
            EXPECT_FALSE(host.Ended());
            ASSERT_FALSE(ui.boxes.empty());
            const std::string lo =
                isFloat ? FormatDialogFloat(float(bad->min)) : std::to_string(int(bad->min));
            const std::string hi =
                isFloat ? FormatDialogFloat(float(bad->max)) : std::to_string(int(bad->max));
            EXPECT_EQ(ui.boxes.back().text, std::string(isFloat ? "Enter a number between "
                                                                : "Enter an integer between ") +
                                                lo + " and " + hi + ".");
            EXPECT_EQ(dlg.FocusId(), bad->id);
            // Values before the bad one are stored, those after are not.
            for (const ControlDef* r : rows) {
                if (!r->fMember || r->order >= bad->order) continue;
                EXPECT_EQ(*r->fMember, float(r->max)) << r->id;
            }
            host.SetText(bad->id, isFloat ? FormatDialogFloat(float(bad->max))
                                          : std::to_string(int(bad->max)));
            if (list) {
                // No selection is refused with the framework's message.
                if (list->kind == ControlKind::Radio) {
                    // A radio group has no single selection to reset, so each of its buttons is
                    // unchecked; a drop-down list just gets index -1.
                    for (int id : list->optionIds) dlg.Ctl(id).check = 0;
                } else {
                    dlg.Ctl(list->id).sel = -1;
                }
                host.Press(IDOK);
                EXPECT_FALSE(host.Ended());
                EXPECT_EQ(ui.boxes.back().text, "Please select an item.");
                EXPECT_EQ(dlg.FocusId(), list->id);
                if (list->kind == ControlKind::Radio)
                    host.SelectRadio(list->id, 1);
                else
                    host.Select(list->id, 1);
            }
            host.Press(IDOK);
        });
        EXPECT_EQ(d->DoModal(), IDOK);
        for (const ControlDef* r : rows) {
            if (r->kind == ControlKind::EditFloat) {
                EXPECT_EQ(*r->fMember, float(r->max));
            }
            if (r->kind == ControlKind::EditInt) {
                EXPECT_EQ(*r->iMember, int(r->max));
            }
        }
        if (list) {
            EXPECT_EQ(*list->iMember, 1);
        }
        // Proves that the script was used up. Had it never run, the expectations inside it would
        // have been skipped without a failure.
        EXPECT_EQ(ui.PendingAnswers(), 0);
    }
}

// Edits are retyped and lists moved to their second item, so an exchange on Cancel would show up
// as members that left their starting values.
TEST_F(DialogsTest, CancelChangesNoMember) {
    for (const auto& [name, make] : AllDialogs()) {
        SCOPED_TRACE(name);
        std::unique_ptr<Dialog> d = make();
        FillMembers(*d, false);
        const auto rows = Exchanged(*d);
        ui.QueueDialog(d->Caption(), [&](HeadlessDialogHost& host) {
            for (const ControlDef* r : rows) {
                if (r->kind == ControlKind::EditFloat || r->kind == ControlKind::EditInt)
                    host.SetText(r->id, "1");
                if (r->kind == ControlKind::DropList) host.Select(r->id, 1);
            }
            host.Press(IDCANCEL);
        });
        EXPECT_EQ(d->DoModal(), IDCANCEL);
        for (const ControlDef* r : rows) {
            if (r->kind == ControlKind::EditFloat) {
                EXPECT_EQ(*r->fMember, float(r->min));
            }
            if (r->kind == ControlKind::EditInt) {
                EXPECT_EQ(*r->iMember, int(r->min));
            }
            if (r->kind == ControlKind::DropList) {
                EXPECT_EQ(*r->iMember, 0);
            }
        }
    }
}

TEST_F(DialogsTest, RangesOfSingleFields) {
    struct Case {
        Factory make;
        int id;
        const char* text;
        bool accepted;
        const char* message;  // when refused
    };
    // The same control id can have different bounds in different dialogs: 138 starts at 4e-07 in
    // CCa23F but at 1e-06 in CCc23C, so 0.0000004 passes in one and fails in the other. Bounds in
    // the messages use the six-digit format. Text that isn't a number of the right kind, like
    // "abc" or "2.5" for an integer, gets a message without bounds.
    const Case cases[] = {
        {Make<CCa23F>(), 138, "0.0000004", true, ""},
        {Make<CCa23F>(), 138, "0.0000003", false, "Enter a number between 4e-07 and 10."},
        {Make<CCc23C>(), 138, "0.0000004", false, "Enter a number between 1e-06 and 10."},
        {Make<CTafel23C>(), 137, "0.011", false, "Enter a number between 1e-06 and 0.01."},
        {Make<CCv2600d>(), 128, "1000000", true, ""},
        {Make<CCv2600d>(), 128, "1000001", false, "Enter an integer between 1 and 1000000."},
        {Make<CTafel23C>(), 128, "3", false, "Enter an integer between 1 and 2."},
        {Make<CCa23F>(), 128, "321", false, "Enter an integer between 1 and 320."},
        {Make<CCc23C>(), 128, "0", false, "Enter an integer between 1 and 320."},
        {Make<CBe23C>(), 1681, "9.99", false, "Enter a number between 10 and 1e+08."},
        {Make<CBe23C>(), 138, "0.009", false, "Enter a number between 0.01 and 100."},
        {Make<CImpt23C>(), 156, "0.9", false, "Enter a number between 1 and 20000."},
        {Make<COcpt23D>(), 138, "0.000001", true, ""},
        {Make<COcpt23D>(), 138, "50.1", false, "Enter a number between 1e-06 and 50."},
        {Make<CCv2600d>(), 137, "abc", false, "Enter a number."},
        {Make<CCv2600d>(), 128, "2.5", false, "Enter an integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui.boxes.clear();
        std::unique_ptr<Dialog> d = c.make();
        // The other fields must be valid, or OK could be refused because of one of them and not
        // the field under test.
        FillMembers(*d, false);
        bool ended = false;
        ui.QueueDialog(d->Caption(), [&](HeadlessDialogHost& host) {
            host.SetText(c.id, c.text);
            host.Press(IDOK);
            // Copied out because the host is only available inside the script. A refused dialog is
            // still open, so it has to be cancelled for DoModal to return.
            ended = host.Ended();
            if (!ended) {
                EXPECT_EQ(ui.boxes.back().text, c.message);
                host.Press(IDCANCEL);
            }
        });
        d->DoModal();
        EXPECT_EQ(ended, c.accepted);
    }
}

TEST_F(DialogsTest, DecimalsShowSixSignificantDigitsAndListsFollowTheirMode) {
    CCv2600d cv;
    cv.m_fInitE = 0.123456789f;
    cv.m_fScanRate = 1e-6f;
    cv.m_iSensitivity = 12;  // beyond the 12-item list: no selection, the user must choose
    // Init copies the members to the controls, so they must be set before it; a later change to
    // m_iSensitivity would not move the selection.
    HeadlessDialogHost host(cv);
    host.Init();
    EXPECT_EQ(cv.GetDlgItemText(134), "0.123457");
    EXPECT_EQ(cv.GetDlgItemText(137), "1e-06");
    EXPECT_EQ(cv.GetCurSel(321), -1);
    EXPECT_EQ(cv.Ctl(321).items.front(), "1.e-001");
    EXPECT_EQ(cv.Ctl(321).items.back(), "1.e-012");
    EXPECT_EQ(cv.Ctl(436).items, (std::vector<std::string>{"Negative", "Positive"}));
    EXPECT_EQ(cv.m_iSensitivityList, 1);

    CCc23C cc;
    // 15 is the last valid index of the 16 entries, in contrast to the 12 above.
    cc.m_iSensitivity = 15;
    HeadlessDialogHost ccHost(cc);
    ccHost.Init();
    EXPECT_EQ(cc.Ctl(321).items.size(), 16u);
    EXPECT_EQ(cc.Ctl(321).items[15], "1.e-9 C/V");
    EXPECT_EQ(cc.GetCurSel(321), 15);

    // The mode picks a different first entry: mode 0 starts at 1.e-003, and mode 2 puts 2.e-001
    // ahead of 1.e-002. An unknown mode such as 5 gives an empty list, where no index can be
    // selected.
    EXPECT_EQ(ListItems(ListSource::Sensitivity, 0).front(), "1.e-003");
    EXPECT_EQ(ListItems(ListSource::Sensitivity, 2).front(), "2.e-001");
    EXPECT_EQ(ListItems(ListSource::Sensitivity, 2)[1], "1.e-002");
    EXPECT_TRUE(ListItems(ListSource::Sensitivity, 5).empty());
    EXPECT_EQ(ListItems(ListSource::ChargeSensitivity, 0).size(), 14u);
    EXPECT_EQ(ListItems(ListSource::ChargeSensitivity, 2).size(), 12u);
    EXPECT_EQ(ListItems(ListSource::ChargeSensitivity, 3).back(), "1.e-012");
    EXPECT_EQ(ListItems(ListSource::Band)[1], "1.e-000");
    EXPECT_EQ(ListItems(ListSource::Band).size(), 14u);
    EXPECT_EQ(ListItems(ListSource::SensitivityWithAuto).size(), 13u);
    EXPECT_EQ(ListItems(ListSource::Bias).back(), "On");
}

TEST_F(DialogsTest, HelpOpensTheDialogsResourceTopic) {
    CBe23C be;
    HeadlessDialogHost host(be);
    host.Init();
    host.Press(kIdHelp);
    ASSERT_EQ(ui.helpCalls.size(), 1u);
    // The topic is the fixed help base plus the dialog's resource id, 725 for this dialog.
    EXPECT_EQ(ui.helpCalls[0].second, 0x20000 + 725);
}

TEST_F(DialogsTest, ImpedanceInitialValuesAndExchangeOrder) {
    CImp23F imp;
    EXPECT_EQ(imp.m_iPointsPerDecade1M, 10);
    EXPECT_EQ(imp.m_fAvrgCycles1, 1.0f);
    EXPECT_EQ(imp.m_iCycles0_00001, 1);
    // -1 means that no mode has been chosen yet; the dialog won't accept OK until one is.
    EXPECT_EQ(imp.m_iMeasurementMode, -1);
    EXPECT_EQ(imp.m_bAutoSensitivity, 1);
    EXPECT_EQ(imp.m_iBiasDcCurrent, 0);
    const auto rows = Exchanged(imp);
    // Stops the test on a wrong count, because the loop below indexes 31 rows without checking.
    ASSERT_EQ(rows.size(), 31u);
    // The exchange follows this order and stops at the first refused value, so changing it changes
    // which field is reported and which members are already stored by then. The mode group, 201,
    // comes last.
    const int ids[31] = {154,  134,  159,  469,  139,  466,  467,  468,  470,  471,  1338,
                         1429, 1428, 1427, 1426, 1425, 1424, 1423, 1420, 1421, 1422, 1419,
                         1430, 1409, 279,  280,  281,  283,  284,  282,  201};
    for (int k = 0; k < 31; ++k) EXPECT_EQ(rows[size_t(k)]->id, ids[k]) << k;
    // The grid cells carry their place for the host.
    const ControlDef* ppd = imp.FindControl(1430);
    ASSERT_NE(ppd, nullptr);
    EXPECT_EQ(ppd->gridRow, 1);
    EXPECT_EQ(ppd->gridCol, 2);
    EXPECT_EQ(ppd->group, "Measuring Time or Cycles and Points");
}

// Follows the automatic flag and the manual bands through both dialogs. Accepting bands switches
// automatic off, cancelling leaves them alone, and choosing automatic resets them to 0.
// FillMembers also sets the measurement mode to 0, without which the final OK would be refused.
TEST_F(DialogsTest, ImpedanceManualAndAutomatic) {
    CImp23F imp;
    FillMembers(imp, false);
    ui.QueueDialog("A.C. Impedance Parameters", [&](HeadlessDialogHost& host) {
        EXPECT_EQ(imp.IsDlgButtonChecked(CImp23F::kIdAutomatic), 1);
        // Queued from inside the running script and before the button press, because pressing it
        // opens the second dialog at once and that dialog needs its script waiting.
        ui.QueueDialog("Manual Sensitivity Setting", [](HeadlessDialogHost& sns) {
            EXPECT_EQ(sns.dialog().GetCurSel(509), 0);
            sns.Select(509, 4);  // "1.e-003"
            sns.Press(IDOK);
        });
        // Control 509 is the third band, so the item chosen there arrives in m_iManualSens[2], and
        // OK in the band dialog also clears the automatic flag.
        host.Press(CImp23F::kIdManual);
        EXPECT_EQ(imp.m_iManualSens[2], 4);
        EXPECT_EQ(imp.m_bAutoSensitivity, 0);
        EXPECT_EQ(imp.IsDlgButtonChecked(CImp23F::kIdAutomatic), 0);

        // Cancel in the band dialog keeps the bands.
        ui.QueueDialog("Manual Sensitivity Setting", [](HeadlessDialogHost& sns) {
            sns.Select(509, 7);
            sns.Press(IDCANCEL);
        });
        host.Press(CImp23F::kIdManual);
        EXPECT_EQ(imp.m_iManualSens[2], 4);

        // "Automatic" sets every band back; clicking it again keeps it checked.
        host.SetCheck(CImp23F::kIdAutomatic, 1);
        EXPECT_EQ(imp.m_iManualSens[2], 0);
        EXPECT_EQ(imp.m_bAutoSensitivity, 1);
        // A click can't switch automatic off; in this test only accepting the band dialog does
        // that. The box therefore goes back to checked.
        host.SetCheck(CImp23F::kIdAutomatic, 0);
        EXPECT_EQ(imp.IsDlgButtonChecked(CImp23F::kIdAutomatic), 1);
        host.Press(IDOK);
    });
    EXPECT_EQ(imp.DoModal(), IDOK);

    CImpSns23F sns;
    // Starting from 3 makes the reset visible. The button sets both the members and the shown
    // selections to 0 and, unlike OK, leaves the dialog open.
    for (int& s : sns.m_iSensitivity) s = 3;
    HeadlessDialogHost host(sns);
    host.Init();
    host.Press(CImpSns23F::kIdAutomatic);
    EXPECT_FALSE(host.Ended());
    for (int b = 0; b < 12; ++b) {
        EXPECT_EQ(sns.m_iSensitivity[b], 0);
        EXPECT_EQ(sns.GetCurSel(CImpSns23F::kBandIds[b]), 0);
    }
}

TEST_F(DialogsTest, ImpedanceWithoutModeRefusesOk) {
    CImp23F imp;
    ASSERT_EQ(imp.m_iMeasurementMode, -1);
    HeadlessDialogHost host(imp);
    host.Init();
    for (int id : {201, 202, 203}) EXPECT_EQ(imp.IsDlgButtonChecked(id), 0);
    for (int& v : imp.m_iManualSens) v = 0;
    // Put every edit on a valid value first.
    for (const ControlDef& c : imp.Controls()) {
        // The mode group is exchanged last, so an edit that is out of range would be refused first
        // and its message would hide the one expected here.
        if (c.kind == ControlKind::EditFloat || c.kind == ControlKind::EditInt)
            host.SetText(c.id, FormatDialogFloat(c.min));
    }
    host.Press(IDOK);
    EXPECT_FALSE(host.Ended());
    EXPECT_EQ(ui.boxes.back().text, "Please select an item.");
    // 201 names the group by its first button and 2 is the position within it, which is the value
    // the member receives.
    host.SelectRadio(201, 2);
    host.Press(IDOK);
    EXPECT_TRUE(host.Ended());
    EXPECT_EQ(imp.m_iMeasurementMode, 2);
}

}  // namespace
