// Control/Macro Command from the menu and from the main toolbar's text button: the macro
// dialog through the program's dialog host, its Test box, and a macro typed and run.
#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <fstream>

#include "app/AppIds.h"
#include "gui/DialogHost.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/MFCMenuBarQEL.h"
#include "gui/MFCToolBarQEL.h"
#include "macro/Macro.h"
#include "macro/MacroTexts.h"
#include "platform/HeadlessDialogHost.h"

namespace {
using namespace MacroIds;

// Opens the macro dialog by triggering the command's action, first from the menu bar and then from
// the toolbar, and checks what the dialog shows and what a run leaves behind. Each test queues a
// handler under the dialog's caption before it triggers the action. The handler works the controls
// and sets a flag, so a dialog that did not open fails the test. QEL_DEBUG_LOG points at a file
// under home, from which the macro's output is read back.
class MacroOnQt : public MainWindowBed {
protected:
    void SetUp() override {
        MainWindowBed::SetUp();
        log = home + "/debug.log";
        setenv("QEL_DEBUG_LOG", log.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("QEL_DEBUG_LOG");
        MainWindowBed::TearDown();
    }
    // Searches the menu bar's whole object tree for the first action whose data equals id, or
    // gives null. An action without data reads as 0, so id must not be 0.
    QAction* MenuAction(int id) {
        for (QAction* a : win->MenuBar()->findChildren<QAction*>())
            if (a->data().toInt() == id) return a;
        return nullptr;
    }
    // A log that cannot be opened gives an empty list.
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::string log;
};

TEST_F(MacroOnQt, MenuOpensTheEditorAndRunsATypedMacro) {
    Start();
    ASSERT_NE(win->ActiveDocument(), nullptr);
    bool shown = false;
    ui->QueueDialog(MacroTexts::kDialogCaption, [&](HeadlessDialogHost& h) {
        DialogHost host(h.dialog(), win.get());
        host.Refresh();
        auto* edit = qobject_cast<QPlainTextEdit*>(host.ControlWidget(kEditor));
        // A failed ASSERT in here leaves just the lambda: shown stays false, and the check after
        // the trigger fails too.
        ASSERT_NE(edit, nullptr);
        EXPECT_FALSE(edit->isReadOnly());
        EXPECT_EQ(edit->toPlainText().toStdString().substr(0, 27), "# Welcome to Macro Command!");
        EXPECT_EQ(h.dialog().GetDlgItemText(kEditor), CEcApp::DefaultMacroText());
        host.adjustSize();
        host.show();
        Settle();
        EXPECT_TRUE(host.grab().save(QString::fromStdString(EvidencePath("macro-dialog.png"))));
        EXPECT_LE(host.frameGeometry().width(), 1366);
        EXPECT_LE(host.frameGeometry().height(), 768);

        // Test: every keyword of the example passes the checks.
        qobject_cast<QAbstractButton*>(host.ControlWidget(kTest))->click();
        const std::vector<std::string> boxes = ui->Texts();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Macro test succeeded.");
        // Built from the recorded caption and text for the screenshot; the size check above makes
        // index 0 valid.
        QMessageBox box(QMessageBox::Information, QString::fromStdString(ui->boxes[0].caption),
                        QString::fromStdString(boxes[0]), QMessageBox::Ok, &host);
        box.show();
        Settle();
        EXPECT_TRUE(box.grab().save(QString::fromStdString(EvidencePath("macro-test.png"))));
        box.hide();

        // A macro typed into the editor and run with "Run Macro".
        edit->setPlainText("for: 3\ndisp: typed\nnext");
        qobject_cast<QAbstractButton*>(host.ControlWidget(kRunMacro))->click();
        EXPECT_TRUE(h.Ended());
        host.hide();
        shown = true;
    });
    QAction* a = MenuAction(AppIds::ID_CONTROL_MACROCOMMAND);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->text().toStdString().find("Macro Command"), std::string::npos);
    a->setEnabled(true);  // the idle pass that refreshes the menus has not run here
    a->trigger();
    Settle();
    EXPECT_TRUE(shown);
    // The loop's pass number is appended to the text, so three passes of "typed" write typed_1 to
    // typed_3.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"typed_1", "typed_2", "typed_3"}));
    // Line breaks typed as a bare LF are held as CR LF, and a single LF ends the last line.
    EXPECT_EQ(g_strMacroText, "for: 3\r\ndisp: typed\r\nnext\n");
    EXPECT_EQ(Modes().Is(Mode::Macro), 0);
    EXPECT_TRUE(TakeQtWarnings().empty());
}

TEST_F(MacroOnQt, ToolbarTextButtonOpensTheEditor) {
    Start();
    bool shown = false;
    ui->QueueDialog(MacroTexts::kDialogCaption, [&](HeadlessDialogHost& h) {
        EXPECT_EQ(h.dialog().GetDlgItemText(kEditor), CEcApp::DefaultMacroText());
        shown = true;
        h.Press(IDCANCEL);
    });
    QAction* a = win->MainToolBar()->ActionFor(AppIds::ID_CONTROL_MACROCOMMAND);
    ASSERT_NE(a, nullptr);
    a->setEnabled(true);
    a->trigger();
    Settle();
    EXPECT_TRUE(shown);
    // After Cancel the macro text equals the default that the dialog showed.
    EXPECT_EQ(g_strMacroText, CEcApp::DefaultMacroText());
    EXPECT_TRUE(TakeQtWarnings().empty());
}

}  // namespace
