// Frame commands in the running program: the window title, help and help mode, F6, page
// set-up and File/Print Multiple Files.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <fstream>

#include "app/AppIds.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/MFCToolBarQEL.h"
#include "gui/PrintHost.h"
#include "gui/QtChildWindow.h"
#include "gui/ViewWidget.h"
#include "testing/FileBytes.h"

namespace {

using namespace AppIds;

std::string SourceRoot() {
    return QEL_SOURCE_DIR;
}

// Prints the pages of a job into a PDF file, through the print host's own page loop.
class PdfUi : public ScriptedUi {
public:
    std::string pdfPath;
    int PrintPages(const std::string& jobName, bool landscape, bool showDialog, int pages,
                   const std::function<bool(int, DrawContext&)>& paint) override {
        printJobs.push_back(jobName);
        (void)showDialog;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdfPath));
        if (landscape) printer.setPageOrientation(QPageLayout::Landscape);
        return PrintHost::PrintPagesTo(printer, pages, paint);
    }
};

class FrameCommandsTest : public MainWindowBed {};

TEST_F(FrameCommandsTest, TheTitleNamesTheActiveDataSet) {
    Start();
    win->RunIdlePass();
    const std::string frame = win->GetWindowText();
    EXPECT_EQ(frame, "QEL2304F Electrochemical Workstation");
    EXPECT_EQ(win->windowTitle().toStdString(), frame + " - [Untitled]");
    FileAnswer a;
    a.ok = true;
    a.paths = {SourceRoot() + "/testdata/datafile/cv-1000.bin"};
    ui->QueueFileOpen(a);
    win->Dispatch(ID_FILE_OPEN);
    Settle();
    win->RunIdlePass();
    EXPECT_EQ(win->windowTitle().toStdString(), frame + " - [cv-1000.bin]");
    // Back to the first window: the title follows.
    win->Dispatch(BarIds::kPrevWindow);
    Settle();
    win->RunIdlePass();
    EXPECT_EQ(win->windowTitle().toStdString(), frame + " - [Untitled]");
}

TEST_F(FrameCommandsTest, HelpRoutesByTheChosenSystemAndSaysWhenRedirected) {
    Start();
    const std::string chm = app->GetHelpFilePath();
    // No help file ships: the system's own message, nothing opens.
    win->Dispatch(BarIds::kHelp);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Cannot find the " + chm +
                                     " Help file. Check to see that the file exists on your "
                                     "disk. If it doesn't, you need to reinstall it.");
    EXPECT_TRUE(ui->helpCalls.empty());
    ui->boxes.clear();

    std::ofstream(chm) << "help";
    win->Dispatch(BarIds::kHelp);  // F1 in a data-set window: its context
    win->Dispatch(BarIds::kHelpFinder);
    ASSERT_EQ(ui->helpCalls.size(), 2u);
    EXPECT_EQ(ui->helpCalls[0].second, 0x20000 + 738);
    EXPECT_EQ(ui->helpCalls[1].second, 0);
    EXPECT_TRUE(ui->boxes.empty());

    // A request in the other help system says so, then is served with the same arguments.
    ui->helpCalls.clear();
    win->Frame().WinHelp(0x20000 + 128, CMainFrame::kHelpContext);
    ASSERT_EQ(ui->Texts(),
              std::vector<std::string>{"Error - CMainFrame::WinHelp redirected to htmlhelp\n"});
    ASSERT_EQ(ui->helpCalls.size(), 1u);
    EXPECT_EQ(ui->helpCalls[0].second, 0);  // HELP_CONTEXT read as the contents command
    ui->boxes.clear();
    ui->helpCalls.clear();
    const std::string hlp = chm.substr(0, chm.size() - 4) + ".hlp";
    std::ofstream(hlp) << "help";
    win->Dispatch(ID_HELP_OLDHELP);
    ASSERT_EQ(app->GetHelpFilePath(), hlp);
    win->Frame().HtmlHelp(0x20000 + 128, CMainFrame::kHhHelpContext);
    EXPECT_EQ(ui->Texts(),
              std::vector<std::string>{"Error - CMainFrame::HtmlHelp redirected to WinHelp"});
    ASSERT_EQ(ui->helpCalls.size(), 1u);
    EXPECT_EQ(ui->helpCalls[0], std::make_pair(hlp, 0));  // an HTML command is no context
    ui->helpCalls.clear();
    win->Frame().ShowHelpContext(0x20000 + 128);  // the chosen system: no box, the context
    ASSERT_EQ(ui->helpCalls.size(), 1u);
    EXPECT_EQ(ui->helpCalls[0], std::make_pair(hlp, 0x20000 + 128));
}

TEST_F(FrameCommandsTest, HelpModeAsksForTheClickedCommandsHelp) {
    Start();
    std::ofstream(app->GetHelpFilePath()) << "help";
    win->Dispatch(BarIds::kContextHelp);  // Shift+F1
    EXPECT_TRUE(win->Frame().InHelpMode());
    QAction* run = win->MainToolBar()->ActionFor(ID_CONTROL_RUNEXPERIMENT);
    ASSERT_NE(run, nullptr);
    run->trigger();
    Settle();
    EXPECT_FALSE(win->Frame().InHelpMode());
    EXPECT_FALSE(win->ActiveDocument()->m_bRunning);  // the command did not run
    ASSERT_EQ(ui->helpCalls.size(), 1u);
    EXPECT_EQ(ui->helpCalls[0].second, 0x10000 + ID_CONTROL_RUNEXPERIMENT);
    // Escape leaves the mode; the next command runs again.
    win->Dispatch(BarIds::kContextHelp);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(win.get(), &esc);
    EXPECT_FALSE(win->Frame().InHelpMode());
    EXPECT_EQ(ui->helpCalls.size(), 1u);
}

TEST_F(FrameCommandsTest, F6BringsTheKeyboardToTheActivePane) {
    Start();
    win->show();
    Settle();
    win->MainToolBar()->setFocus();
    for (int id : {BarIds::kNextPane, BarIds::kPrevPane}) {
        win->MainToolBar()->setFocus();
        win->Dispatch(id);
        Settle();
        EXPECT_EQ(QApplication::focusWidget(), &win->ActiveChild()->View()) << id;
    }
}

TEST_F(FrameCommandsTest, PrintSetupWorksWithoutANativePrinter) {
    Start();
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            dlg->reject();
        }
    });
    win->Dispatch(ID_FILE_PRINT_SETUP);
    Settle();
    EXPECT_TRUE(shown);
    // Any Qt warning the dialog printed fails the test.
}

TEST_F(FrameCommandsTest, PrintMultipleFilesPrintsOnePagePerFile) {
    PdfUi pdfUi;  // replaces the fixture's Ui while it lives
    pdfUi.pdfPath = home + "/two.pdf";
    Start();
    const std::string src = SourceRoot() + "/testdata/datafile/cv-1000.bin";
    std::filesystem::copy_file(src, home + "/a.bin");
    std::filesystem::copy_file(src, home + "/b.bin");
    FileAnswer a;
    a.ok = true;
    a.paths = {home + "/a.bin", home + "/b.bin"};
    pdfUi.QueueFileOpen(a);
    win->Dispatch(ID_FILE_PRINTMULTIPLEFILES);
    Settle();
    EXPECT_TRUE(pdfUi.Texts().empty()) << pdfUi.Texts().front();
    const std::string pdf = FileText(pdfUi.pdfPath);
    size_t pages = 0;
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos;
         at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    EXPECT_EQ(pages, 2u);

    // A file that cannot be written is reported, and why.
    pdfUi.pdfPath = home + "/no/such/folder/x.pdf";
    pdfUi.QueueFileOpen(a);
    win->Dispatch(ID_FILE_PRINTMULTIPLEFILES);
    Settle();
    ASSERT_EQ(pdfUi.Texts().size(), 1u);
    EXPECT_EQ(pdfUi.Texts()[0],
              "The files could not be printed.\nPlease check the printer or the output file.\n" +
                  pdfUi.pdfPath + " cannot be written: No such file or directory.");
    Stop();
}

}  // namespace
