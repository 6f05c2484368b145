/*
 * Tests the dialog model through small dialogs whose members, texts and hook calls can be compared
 * exactly. Most tests let HeadlessDialogHost load the controls with Init and then act as the user,
 * while ScriptedUi collects the message boxes a refused save shows. Changes made directly on the
 * dialog stand for its own code, and those made through the host stand for the user; several tests
 * depend on that difference. The last test mostly calls the hooks itself, to follow how a float
 * edit keeps its exact value.
 */
#include <gtest/gtest.h>

#include "platform/Dialog.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"

namespace {

// The three radio ids must stay consecutive, because CheckRadioButton walks the range from the
// first to the last.
enum {
    IDC_RATE = 1001, IDC_FREE, IDC_COUNT, IDC_SMALL, IDC_LIST, IDC_NEEDED, IDC_NAME, IDC_CHECK,
    IDC_R0, IDC_R1, IDC_R2, IDC_APPLY, IDC_GO, IDC_PROGRESS
};

// Binds one member for each kind of exchanged control and records the hook calls in the order they
// arrive. The order numbers 1 to 8 decide which bad field a save reports first.
class ExchangeDialog : public Dialog {
public:
    // The rows keep the addresses of this object's members, whose initial values are already set
    // when the constructor body runs.
    explicit ExchangeDialog(bool requireSelection = false) : Dialog(300, "Exchange") {
        AddFloat("Rate", IDC_RATE, &rate, 1, 0.001, 10);
        AddFloat("Free", IDC_FREE, &freeValue, 2);
        AddInt("Count", IDC_COUNT, &count, 3, 1, 100);
        AddFloat("Small", IDC_SMALL, &small, 4, 0.000001, 3.14159265);
        AddList("Mode", IDC_LIST, &mode, 5, {"A", "B", "C"}).requireSelection = requireSelection;
        AddRadio({"One", "Two", "Three"}, {IDC_R0, IDC_R1, IDC_R2}, &radio, 6)
            .requireSelection = requireSelection;
        AddText("Name", IDC_NAME, &name, 7);
        AddCheck("Enabled", IDC_CHECK, &check, 8);
        AddButton("Apply", IDC_APPLY);
        // Has order 0 and no member, so loads and saves pass it by and only SetProgress moves it.
        AddControl("", IDC_PROGRESS, ControlKind::Progress);
    }
    void OnCommand(int id) override { commands.push_back(id); }
    void OnSelChange(int id) override { selChanges.push_back(id); }
    void OnDblClk(int id) override { dblClicks.push_back(id); }
    void OnTimer(int id) override { timers.push_back(id); }

    float rate = 1, freeValue = 2, small = 0.5f;
    int count = 5, mode = 1, radio = 2, check = 1;
    std::string name = "cell";
    std::vector<int> commands, selChanges, dblClicks, timers;
};

TEST(Dialog, FormatDialogFloatShowsSixSignificantDigits) {
    struct Case { double v; const char* text; };
    const Case cases[] = {
        {0.000001, "1e-06"}, {0.1f, "0.1"}, {3.14159265, "3.14159"}, {1000000, "1e+06"},
        {123456, "123456"}, {-2.5, "-2.5"}, {0, "0"}, {10, "10"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDialogFloat(c.v), c.text) << c.v;
}

TEST(Dialog, LoadShowsMembersInTheControls) {
    ExchangeDialog dlg;
    // Set before Init, since that is when the members are copied into the controls.
    dlg.small = 0.000001f;
    dlg.rate = 0.1f;
    HeadlessDialogHost host(dlg);
    host.Init();
    EXPECT_EQ(dlg.GetDlgItemText(IDC_RATE), "0.1");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_SMALL), "1e-06");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_COUNT), "5");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_NAME), "cell");
    EXPECT_EQ(dlg.GetCurSel(IDC_LIST), 1);
    EXPECT_EQ(dlg.Ctl(IDC_LIST).items, (std::vector<std::string>{"A", "B", "C"}));
    // The member radio is 2, so the load checks the third button and clears the others.
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_R0), 0);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_R2), 1);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHECK), 1);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_APPLY), "Apply");
}

// One field's text saved; either it is stored or the exact message is shown.
TEST(Dialog, SaveValidatesEachFieldWithTheFrameworkMessages) {
    struct Case {
        int id;
        const char* text;
        const char* message;  // nullptr: accepted
    };
    // The same text can fail in two ways: 1e39 parses as a double but fits no float, so the ranged
    // field answers with its bounds and the unranged one asks for a number. The integer
    // 99999999999 fails while parsing, before its range is looked at.
    const Case cases[] = {
        {IDC_RATE, "0.001", nullptr},  // a bound typed in passes (compared as float)
        {IDC_RATE, "10", nullptr},
        {IDC_RATE, " +2.5 ", nullptr},
        {IDC_RATE, "abc", "Enter a number."},
        {IDC_RATE, "", "Enter a number."},
        {IDC_RATE, "1.5x", "Enter a number."},
        {IDC_RATE, "nan", "Enter a number."},
        {IDC_RATE, "inf", "Enter a number."},
        {IDC_RATE, "10.0001", "Enter a number between 0.001 and 10."},
        {IDC_RATE, "1e39", "Enter a number between 0.001 and 10."},
        {IDC_RATE, "-0.5", "Enter a number between 0.001 and 10."},
        {IDC_FREE, "-1e30", nullptr},
        {IDC_FREE, "1e39", "Enter a number."},  // no float holds it
        {IDC_SMALL, "0", "Enter a number between 1e-06 and 3.14159."},
        {IDC_SMALL, "1e-06", nullptr},
        {IDC_COUNT, "100", nullptr},
        {IDC_COUNT, "-3", "Enter an integer between 1 and 100."},
        {IDC_COUNT, "0", "Enter an integer between 1 and 100."},
        {IDC_COUNT, "1.5", "Enter an integer."},
        {IDC_COUNT, "12abc", "Enter an integer."},
        {IDC_COUNT, "-", "Enter an integer."},
        {IDC_COUNT, "99999999999", "Enter an integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.id));
        ScriptedUi ui;
        // A new dialog for each case, so no value or message carries over from the one before.
        ExchangeDialog dlg;
        HeadlessDialogHost host(dlg);
        host.Init();
        host.SetText(c.id, c.text);
        const int ok = dlg.UpdateData(true);
        if (!c.message) {
            EXPECT_EQ(ok, 1);
            EXPECT_TRUE(ui.boxes.empty());
        } else {
            EXPECT_EQ(ok, 0);
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].text, c.message);
            EXPECT_EQ(ui.boxes[0].type, MB_OK | MB_ICONWARNING);
            // Besides showing the message, a refused save must leave the focus on the field that
            // caused it.
            EXPECT_EQ(dlg.FocusId(), c.id);
        }
    }
}

TEST(Dialog, OnlyTheFirstBadFieldIsReportedAndEarlierValuesStay) {
    ScriptedUi ui;
    ExchangeDialog dlg;
    HeadlessDialogHost host(dlg);
    host.Init();
    host.SetText(IDC_RATE, "2");         // good, before the bad one
    host.SetText(IDC_FREE, "x");         // first bad
    host.SetText(IDC_COUNT, "1000");     // second bad, never reached
    host.SetText(IDC_NAME, "changed");   // good, after the bad ones
    // The save goes by order number: the rate is stored, the free value fails, and the count and
    // the name are never reached.
    EXPECT_EQ(dlg.UpdateData(true), 0);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Enter a number."});
    EXPECT_EQ(dlg.FocusId(), IDC_FREE);
    EXPECT_FLOAT_EQ(dlg.rate, 2.0f);
    EXPECT_FLOAT_EQ(dlg.freeValue, 2.0f);
    EXPECT_EQ(dlg.count, 5);
    EXPECT_EQ(dlg.name, "cell");

    // An out-of-range value is not stored either: the member keeps a valid value.
    host.SetText(IDC_FREE, "3");
    // With the free value corrected, the save gets one field further: 3 is stored, and the count
    // of 1000 that is still in its control is now refused.
    EXPECT_EQ(dlg.UpdateData(true), 0);
    EXPECT_EQ(ui.Texts().back(), "Enter an integer between 1 and 100.");
    EXPECT_EQ(dlg.count, 5);
    EXPECT_FLOAT_EQ(dlg.freeValue, 3.0f);
}

TEST(Dialog, SelectionlessListAndRadioSaveMinusOneUnlessRequired) {
    for (bool required : {false, true}) {
        SCOPED_TRACE(required);
        ScriptedUi ui;
        ExchangeDialog dlg(required);
        HeadlessDialogHost host(dlg);
        host.Init();
        dlg.SetCurSel(IDC_LIST, -1);
        // No button has the id 0, so this clears the whole group.
        dlg.CheckRadioButton(IDC_R0, IDC_R2, 0);
        if (!required) {
            EXPECT_EQ(dlg.UpdateData(true), 1);
            EXPECT_EQ(dlg.mode, -1);
            EXPECT_EQ(dlg.radio, -1);
            continue;
        }
        EXPECT_EQ(dlg.UpdateData(true), 0);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Please select an item."});
        // The list has order 5 and the radio group order 6, so the list is reported first although
        // both have no selection.
        EXPECT_EQ(dlg.FocusId(), IDC_LIST);
        EXPECT_EQ(dlg.mode, 1);
        host.Select(IDC_LIST, 2);
        EXPECT_EQ(dlg.UpdateData(true), 0);
        // The group is reported under its first button's id, and the member keeps its old 2
        // because the save stopped before storing.
        EXPECT_EQ(dlg.FocusId(), IDC_R0);
        EXPECT_EQ(dlg.radio, 2);
        host.SelectRadio(IDC_R0, 1);
        EXPECT_EQ(dlg.UpdateData(true), 1);
        EXPECT_EQ(dlg.mode, 2);
        EXPECT_EQ(dlg.radio, 1);
        // Choosing a radio button arrives as a command with that button's id; choosing a list row
        // goes to OnSelChange and adds nothing here.
        EXPECT_EQ(dlg.commands, std::vector<int>{IDC_R1});
    }
}

TEST(Dialog, HeadlessHostDrivesHooksAsAUserCould) {
    ScriptedUi ui;
    ExchangeDialog dlg;
    HeadlessDialogHost host(dlg);
    host.Init();
    host.SetCheck(IDC_CHECK, 0);
    host.Press(IDC_APPLY);
    dlg.EnableWindow(IDC_APPLY, false);
    host.Press(IDC_APPLY);  // disabled: nothing happens
    // Both the check box and the button arrive as commands. The second press on the button adds
    // nothing because it was disabled in between.
    EXPECT_EQ(dlg.commands, (std::vector<int>{IDC_CHECK, IDC_APPLY}));

    host.Select(IDC_LIST, 0);
    host.DoubleClick(IDC_LIST, 2);
    // The double click moved the selection to row 2 but called only its own hook, so one selection
    // change is recorded, from Select.
    EXPECT_EQ(dlg.selChanges, std::vector<int>{IDC_LIST});
    EXPECT_EQ(dlg.dblClicks, std::vector<int>{IDC_LIST});
    EXPECT_EQ(dlg.GetCurSel(IDC_LIST), 2);

    // Of the three firings only the middle one reaches the hook: the first comes before the timer
    // is set and the last after it is removed.
    host.FireTimer(7);  // not set
    dlg.SetTimer(7, 100);
    host.FireTimer(7);
    dlg.KillTimer(7);
    host.FireTimer(7);
    EXPECT_EQ(dlg.timers, std::vector<int>{7});

    std::vector<int> changed;
    dlg.onControlChanged = [&](int id) { changed.push_back(id); };
    dlg.SetProgress(IDC_PROGRESS, 40);
    dlg.ResetContent(IDC_LIST);
    EXPECT_EQ(dlg.AddString(IDC_LIST, "X", 42), 0);
    EXPECT_EQ(dlg.Ctl(IDC_LIST).itemData, std::vector<intptr_t>{42});
    EXPECT_EQ(dlg.Ctl(IDC_PROGRESS).progress, 40);
    // One report per call: the progress change, the reset and the added string. ResetContent
    // clears four lists and the selection but reports once.
    EXPECT_EQ(changed, (std::vector<int>{IDC_PROGRESS, IDC_LIST, IDC_LIST}));

    host.Press(IDOK);
    EXPECT_TRUE(host.Ended());
    EXPECT_EQ(host.Result(), IDOK);
    EXPECT_EQ(dlg.check, 0);
    // AddString does not select what it adds, so the -1 left by ResetContent is what gets saved.
    EXPECT_EQ(dlg.mode, -1);  // the list was emptied
    host.Press(IDCANCEL);     // the dialog is closed already
    EXPECT_EQ(host.Result(), IDOK);
    EXPECT_EQ(ui.UnansweredCount(), 0);
}

// A user cannot act on a disabled or hidden control, so the host must leave its state alone and
// call no hook.
TEST(Dialog, HeadlessHostIgnoresDisabledAndHiddenControlsAndCyclesThreeStateBoxes) {
    struct WithThreeState : ExchangeDialog {
        WithThreeState() { AddControl("Three", 2000, ControlKind::Check3); }
    };
    ScriptedUi ui;
    WithThreeState dlg;
    HeadlessDialogHost host(dlg);
    host.Init();
    dlg.EnableWindow(IDC_CHECK, false);
    // Hides only the first button, the one SelectRadio is asked to choose. The group stays at
    // index 2, where the load put it.
    dlg.ShowWindow(IDC_R0, false);
    host.SetCheck(IDC_CHECK, 0);
    host.Click(IDC_CHECK);
    host.SelectRadio(IDC_R0, 0);
    EXPECT_EQ(dlg.Ctl(IDC_CHECK).check, 1);
    EXPECT_EQ(dlg.GetCurSel(IDC_R0), 2);
    EXPECT_TRUE(dlg.commands.empty());

    // Unchecked, indeterminate (2), checked (1), unchecked: the order a screen's box takes.
    for (int expected : {2, 1, 0, 2}) {
        host.Click(2000);
        EXPECT_EQ(dlg.Ctl(2000).check, expected);
    }
    dlg.EnableWindow(IDC_CHECK, true);
    host.Click(IDC_CHECK);
    EXPECT_EQ(dlg.Ctl(IDC_CHECK).check, 0);
    // Each click that took effect is one command; the earlier attempts on the disabled box left
    // none.
    EXPECT_EQ(dlg.commands, (std::vector<int>{2000, 2000, 2000, 2000, IDC_CHECK}));
}

}  // namespace

namespace {
// Two multi-line texts, an editable one limited to 10 characters and a read-only one without a
// limit.
class NotesDialog : public Dialog {
public:
    NotesDialog() : Dialog(301, "Notes") {
        AddMultiLine(500, &text, 1, false, 10);
        AddMultiLine(501, &shown, 2, true);
    }
    void OnEditChange(int id) override { edits.push_back(id); }
    std::string text = "a\r\nb", shown = "one\r\ntwo";
    std::vector<int> edits;
};
}  // namespace

// A multi-line text moves with its member; a read-only one takes no typing, an editable one
// no more than its limit.
TEST(Dialog, MultiLineText) {
    ScriptedUi ui;
    NotesDialog d;
    HeadlessDialogHost host(d);
    host.Init();
    EXPECT_EQ(d.GetDlgItemText(500), "a\r\nb");
    EXPECT_EQ(d.GetDlgItemText(501), "one\r\ntwo");
    host.SetText(501, "typed");
    EXPECT_EQ(d.GetDlgItemText(501), "one\r\ntwo");
    host.SetText(500, "line 1\r\nline 2");
    EXPECT_EQ(d.GetDlgItemText(500), "line 1\r\nli");
    host.Press(IDOK);
    // The text was already cut when it was typed, so the save stores the cut text without a
    // message.
    EXPECT_EQ(d.text, "line 1\r\nli");
}

// Only the user's typing reaches the edit-change hook: not text the dialog's own code puts
// in, nor typing a read-only text refuses.
TEST(Dialog, EditChangeHookHearsTheUserOnly) {
    ScriptedUi ui;
    NotesDialog d;
    HeadlessDialogHost host(d);
    host.Init();
    d.SetDlgItemText(500, "from code");
    host.SetText(501, "typed");
    EXPECT_TRUE(d.edits.empty());
    host.SetText(500, "typed");
    host.SetText(500, "far more than ten characters");
    // Typing beyond the limit is cut but still changes the text, so it is reported once like the
    // shorter one.
    EXPECT_EQ(d.edits, (std::vector<int>{500, 500}));
}

namespace {

// An edit nobody touched keeps its member's exact value; an edited one is parsed.
class ExactValueDialog : public Dialog {
public:
    // The default value has more digits than the 6 an edit shows, so its text alone could not give
    // it back.
    ExactValueDialog() : Dialog(1, "Exact") { AddFloat("E", 10, &value, 1, -1, 1); }
    float value = 0.1234567f;
};

TEST(DialogExactValue, UntouchedEditKeepsTheExactValue) {
    ScriptedUi ui;
    {
        // No host is used here: the hooks are called directly, so the loaded text is certain to be
        // untouched.
        ExactValueDialog d;
        d.OnInitDialog();
        EXPECT_EQ(d.GetDlgItemText(10), "0.123457");
        d.OnOK();
        EXPECT_TRUE(d.Ended());
        EXPECT_EQ(d.value, 0.1234567f);
    }
    {
        // Typed, even as the text it showed: parsed.
        ExactValueDialog d;
        HeadlessDialogHost h(d);
        h.Init();
        // Typing through the host ends the link to the loaded value even though the text is the
        // same, so the parsed number is stored, and it is a different float from the original.
        h.SetText(10, "0.123457");
        h.Press(IDOK);
        EXPECT_EQ(d.value, 0.123457f);
    }
    {
        // Out of range and untouched: still refused, with the exact value checked.
        ExactValueDialog d;
        // Just above the bound, yet it shows as "1", which would pass if the text were parsed. The
        // refusal proves that the loaded value is what gets checked.
        d.value = 1.0000001f;
        d.OnInitDialog();
        EXPECT_EQ(d.GetDlgItemText(10), "1");
        d.OnOK();
        EXPECT_FALSE(d.Ended());
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, "Enter a number between -1 and 1.");
    }
    {
        // A single control's exchange reads and checks that control only.
        ExactValueDialog d;
        d.OnInitDialog();
        // Text set by code does not clear the loaded flag, but it differs from the loaded text, so
        // it is parsed.
        d.SetDlgItemText(10, "0.5");
        EXPECT_EQ(d.ExchangeControl(10, true), 1);
        EXPECT_EQ(d.value, 0.5f);
        d.SetDlgItemText(10, "x");
        EXPECT_EQ(d.ExchangeControl(10, true), 0);
        // An id without a control has nothing to refuse and counts as success.
        EXPECT_EQ(d.ExchangeControl(99, true), 1);
    }
}

}  // namespace
