// File/Exit with documents whose data are not saved: every question is asked before a window
// closes, so Cancel leaves the program as it was; No keeps that one document open.
#include <QApplication>

#include "app/AppIds.h"
#include "app/AppTexts.h"
#include "gui/QtChildWindow.h"
#include "gui/testing/GuiTestBed.h"

namespace {

class ExitQuestionOnQt : public MainWindowBed {};

TEST_F(ExitQuestionOnQt, CancelLeavesEveryWindowAndNoKeepsItsDocument) {
    struct Case {
        const char* label;
        std::vector<int> answers;  // to the questions, newest document first
        size_t left;               // documents open after Exit
    };
    // Four documents, oldest first: saved, unsaved, saved, unsaved.
    const Case cases[] = {
        {"Cancel at the first question", {IDCANCEL}, 4},
        {"Cancel at the second question", {IDYES, IDCANCEL}, 4},
        {"No at the first, Yes at the second", {IDNO, IDYES}, 1},
        {"Yes to both", {IDYES, IDYES}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Start();
        win->show();
        for (int k = 0; k < 3; ++k) ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_FILE_NEW));
        Settle();
        ASSERT_EQ(app->GetDocumentCount(), 4);
        g_bOverrideWarning = 1;
        for (int k = 0; k < 4; ++k) {
            app->GetDocument(k)->m_bDataSaved = k % 2 == 0;
            app->GetDocument(k)->SetTitle("run " + std::to_string(k) + ".bin");
        }
        CEcDoc* unsavedNewest = app->GetDocument(3);
        ui->boxes.clear();
        for (int a : c.answers) ui->QueueAnswer(a);
        EXPECT_TRUE(TriggerMenuCommand(AppIds::ID_APP_EXIT));
        Settle();
        ASSERT_EQ(ui->boxes.size(), c.answers.size());
        // Newest first, each naming its own document: run 3, then run 1.
        for (size_t k = 0; k < ui->boxes.size(); ++k)
            EXPECT_EQ(ui->boxes[k].text, "run " + std::to_string(3 - 2 * k) + ".bin\n" + AppTexts::kCloseUnsaved);
        EXPECT_EQ(size_t(app->GetDocumentCount()), c.left);
        EXPECT_EQ(win->Children().size(), c.left);
        EXPECT_EQ(win->isVisible(), c.left > 0);
        if (c.left == 1) {
            EXPECT_EQ(app->GetDocument(0), unsavedNewest);
        }
        Stop();
    }
}

}  // namespace
