/*
 * Checks how requests for boxes, dialogs, files and printing travel from the core's free functions
 * to whichever Ui is current. A ScriptedUi declared in a test becomes CurrentUi() for its scope,
 * so AfxMessageBox and the others reach it without being handed it. Answers, dialog scripts and
 * file choices are queued before the call that uses them, and the recorded boxes and events are
 * read afterwards. The last test uses the console implementation directly.
 */
#include <gtest/gtest.h>

#include "platform/Dialog.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "platform/Ui.h"

namespace {

TEST(Ui, DefaultAnswerFollowsButtonsAndDefaultButton) {
    struct Case { int type; int answer; };
    // Buttons sit in the low four bits and the default button in 0xF00; icon bits must not matter.
    // The last row is 3 | 0x200 | 0x30 = 0x233: buttons 3, default 0x200, so IDCANCEL.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONWARNING, IDCANCEL},
    };
    for (const Case& c : cases) EXPECT_EQ(DefaultAnswer(c.type), c.answer) << c.type;
}

TEST(Ui, ScriptedUiInstallsItselfAndRestoresThePrevious) {
    // Compared by address, so the test holds whichever Ui was current before it.
    Ui* before = &CurrentUi();
    {
        ScriptedUi outer;
        EXPECT_EQ(&CurrentUi(), &outer);
        {
            ScriptedUi inner;
            EXPECT_EQ(&CurrentUi(), &inner);
            AfxMessageBox("inner");
            EXPECT_TRUE(outer.boxes.empty());
        }
        EXPECT_EQ(&CurrentUi(), &outer);
    }
    EXPECT_EQ(&CurrentUi(), before);
}

TEST(Ui, ScriptedUiAnswersQuestionsFromTheQueueAndCountsTheRest) {
    ScriptedUi ui;
    ui.QueueAnswer(IDNO);
    // The default button here would answer IDYES, so IDNO must have come from the queue.
    EXPECT_EQ(AfxMessageBox("Save changes?", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    // OK-only boxes neither consume a queued answer nor count as unanswered.
    ui.QueueAnswer(IDCANCEL);
    EXPECT_EQ(AfxMessageBox("Done."), IDOK);
    EXPECT_EQ(ui.PendingAnswers(), 1);
    // Takes the IDCANCEL that "Done." left in the queue; the default button would have given IDOK.
    EXPECT_EQ(ShowMessage("Continue?", "Run", MB_OKCANCEL), IDCANCEL);
    // Nothing queued: the default button answers and the box is counted.
    EXPECT_EQ(ShowMessage("Overwrite?", "QEL", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(ui.UnansweredCount(), 1);
    MessageBeep(MB_ICONWARNING);

    ASSERT_EQ(ui.boxes.size(), 4u);
    // No caption was passed, so this is AfxMessageBox's default argument.
    EXPECT_EQ(ui.boxes[0].caption, "QEL");
    EXPECT_EQ(ui.boxes[0].type, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(ui.boxes[2].caption, "Run");
    EXPECT_EQ(ui.boxes[3].answer, IDNO);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Save changes?", "Done.", "Continue?",
                                                    "Overwrite?"}));
    EXPECT_EQ(ui.events.back(), "beep");
    EXPECT_EQ(ui.beeps, std::vector<int>{MB_ICONWARNING});
}

TEST(Ui, PaintScopeDefersOkBoxesUntilTheOutermostScopeEnds) {
    ScriptedUi ui;
    // IDYES is also what MB_YESNO answers by default, so only the UnansweredCount() of 0 at the
    // end shows that "Stop?" took it from the queue.
    ui.QueueAnswer(IDYES);
    {
        PaintScope outer;
        EXPECT_TRUE(PaintScope::Active());
        EXPECT_EQ(AfxMessageBox("first"), IDOK);
        {
            // Depth goes from 1 to 2 and back to 1 when this scope ends; the queue is shown only
            // when it reaches 0.
            PaintScope inner;
            AfxMessageBox("second", MB_OK | MB_ICONERROR);
        }
        EXPECT_TRUE(ui.boxes.empty()) << "shown inside the paint";
        // A question cannot wait: it is shown at once.
        EXPECT_EQ(AfxMessageBox("Stop?", MB_YESNO), IDYES);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Stop?"});
    }
    EXPECT_FALSE(PaintScope::Active());
    // The question went first because it did not wait; the queued boxes follow in the order they
    // were requested.
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Stop?", "first", "second"}));
    EXPECT_EQ(ui.boxes[2].type, MB_OK | MB_ICONERROR);
    // Outside a scope boxes are shown at once again.
    AfxMessageBox("after");
    EXPECT_EQ(ui.boxes.size(), 4u);
    EXPECT_EQ(ui.UnansweredCount(), 0);
}

// Binds its two controls to its own members, so the test can read from name and rate what an OK
// stored. The counters go up before the base class handlers run.
class NameDialog : public Dialog {
public:
    NameDialog() : Dialog(200, "Name") {
        AddText("Name", 10, &name, 1);
        AddFloat("Rate", 11, &rate, 2, 0, 10);
    }
    bool OnInitDialog() override {
        ++inits;
        return Dialog::OnInitDialog();
    }
    void OnCancel() override {
        ++cancels;
        Dialog::OnCancel();
    }
    std::string name = "old";
    float rate = 1;
    int inits = 0, cancels = 0;
};

TEST(Ui, ScriptedDialogsRunThroughTheHostByCaption) {
    ScriptedUi ui;
    // Queued first but under another caption, so the "Name" dialog must pass over it.
    ui.QueueDialog("Other", [](HeadlessDialogHost& h) { h.Press(IDOK); });
    ui.QueueDialog("Name", [](HeadlessDialogHost& h) {
        EXPECT_EQ(h.dialog().GetDlgItemText(10), "old");  // initialised before the script
        h.SetText(10, "new");
        h.SetText(11, "2.5");
        h.Press(IDOK);
    });
    NameDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.inits, 1);
    EXPECT_EQ(dlg.name, "new");
    EXPECT_FLOAT_EQ(dlg.rate, 2.5f);
    EXPECT_EQ(ui.dialogs, std::vector<std::string>{"Name"});
    EXPECT_EQ(ui.PendingAnswers(), 1);  // the "Other" script waits for its dialog

    // OK with a bad value keeps the dialog open; the script ends, so it is cancelled.
    ui.QueueDialog("Name", [](HeadlessDialogHost& h) {
        // Not a number, so OK raises a message and rate keeps the 2.5 of the run before.
        h.SetText(11, "fast");
        h.Press(IDOK);
        EXPECT_FALSE(h.Ended());
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.cancels, 1);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Enter a number."});
    EXPECT_FLOAT_EQ(dlg.rate, 2.5f);

    // No script: not shown, cancelled, counted as unanswered.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Still 2 from the two scripted runs: the unscripted call never reached OnInitDialog.
    EXPECT_EQ(dlg.inits, 2);
    EXPECT_EQ(ui.UnansweredCount(), 1);

    ui.QueueDialogResult("Name", IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ui.QueueDialogResult("Name", IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // One entry for each DoModal call: two scripted, one unscripted, two with a fixed result.
    EXPECT_EQ(ui.dialogs.size(), 5u);
    EXPECT_EQ(ui.events.back(), "dialog:Name");
}

TEST(Ui, ScriptedFileChoicesPrintAndClipboard) {
    ScriptedUi ui;
    FileAnswer pick;
    pick.ok = true;
    pick.paths = {"/tmp/a.bin"};
    pick.filterIndex = 2;
    ui.QueueFileOpen(pick);
    FileChoice choice;
    choice.title = "Open";
    FileAnswer got = CurrentUi().ChooseFileToOpen(choice);
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.paths, pick.paths);
    EXPECT_EQ(got.filterIndex, 2);
    EXPECT_FALSE(CurrentUi().ChooseFileToSave(choice).ok);  // nothing queued
    EXPECT_EQ(ui.UnansweredCount(), 1);
    // The save request is recorded too, although nothing answered it.
    EXPECT_EQ(ui.fileChoices.size(), 2u);

    auto paint = [](DrawContext& dc) { dc.TextOut(10, 10, "page"); };
    EXPECT_EQ(CurrentUi().Print("Job", true, false, paint), 1);
    ASSERT_TRUE(ui.printedPage);
    EXPECT_TRUE(ui.printedPage->HasText("page"));
    EXPECT_EQ(ui.printedPage->GetDeviceCaps(IS_PRINTER), 1);
    // Landscape was requested, so the recorded page must be wider than it is high.
    EXPECT_GT(ui.printedPage->GetDeviceCaps(HORZRES), ui.printedPage->GetDeviceCaps(VERTRES));
    ui.printResult = 0;
    EXPECT_EQ(CurrentUi().Print("Job2", false, true, paint), 0);
    EXPECT_EQ(ui.printJobs, (std::vector<std::string>{"Job", "Job2"}));

    CurrentUi().SetClipboardImage(300, 200, paint);
    EXPECT_EQ(ui.clipboardImages, 1);
    ASSERT_TRUE(ui.clipboardImage);
    EXPECT_EQ(ui.clipboardImage->GetDeviceCaps(HORZRES), 300);
    EXPECT_TRUE(ui.clipboardImage->HasText("page"));
}

TEST(Ui, BaseUiClipboardImageAndPrintDoNothing) {
    ConsoleUi console;
    bool painted = false;
    // Captures painted by reference, so any call of the callback would show in the flag.
    auto paint = [&](DrawContext&) { painted = true; };
    console.SetClipboardImage(10, 10, paint);
    EXPECT_EQ(console.Print("Job", false, false, paint), 0);
    EXPECT_FALSE(painted);
    EXPECT_EQ(console.MessageBox("Keep?", "QEL", MB_YESNO | MB_DEFBUTTON2), IDNO);
}

}  // namespace
