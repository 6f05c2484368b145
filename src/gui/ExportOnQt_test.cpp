// The listing windows and the Text File Format dialog from the real menus, shown through
// the dialog host, each fitting a laptop screen.
#include <cstdlib>
#include <QAction>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "export/ExportTable.h"
#include "export/ListRep.h"
#include "gui/DialogHost.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/MFCMenuBarQEL.h"
#include "platform/HeadlessDialogHost.h"
#include "testing/FileBytes.h"

namespace {

using namespace ExportIds;

// Opens the listing and text format dialogs in a running main window and checks both their text
// and their size on screen. A test queues a handler under a dialog's title before it triggers the
// menu action, and the handler then inspects the dialog and presses its buttons. Shoot puts the
// same dialog into a real Qt host to measure and photograph it, and ExpectFits judges the size it
// returns. CvDocument supplies the samples that the listing and CSV tests look for.
class ExportOnQt : public MainWindowBed {
protected:
    // The dialog as the program's host lays it out, grabbed to an evidence file.
    QSize Shoot(Dialog& dlg, const char* file) {
        DialogHost host(dlg, win.get());
        host.Refresh();
        host.adjustSize();
        host.show();
        Settle();
        EXPECT_TRUE(host.grab().save(QString::fromStdString(EvidencePath(file))));
        // Measured with the window frame and while the host is still up, so the title bar counts
        // toward the screen limit.
        const QSize size = host.frameGeometry().size();
        host.hide();
        return size;
    }
    // A CV of two segments in the document's data set.
    void CvDocument(CEcDoc& doc) {
        const int n = 200;
        EcParamBlock& d = doc.DataSetParams(DataSetWriter::TestBed);
        d.TechniqueId = 0, d.PointCount = n, Disp::Segments(d) = 2, d.InitPN = 1;
        d.InitE = 0, d.HighE = 0.5f, d.LowE = -0.5f, d.SampleInterval = 0.005f, d.ScanRate = 0.1f;
        for (int i = 0; i < n; ++i) {
            // Up in 100 steps of 0.005, then back down: sample 100 is 0.5, sample 101 is 0.495,
            // and the last one, 199, is about 0.005 again.
            doc.m_pDataX[size_t(i)] = i <= 100 ? 0.005f * float(i) : 0.5f - 0.005f * float(i - 100);
            // Cycles through 0 to 6e-6, so sample 1 holds 1e-6, the value the tests below search
            // for.
            doc.m_pDataY[size_t(i)] = 1e-6f * float(i % 7);
            doc.NewStoredValues().x[size_t(i)] = doc.m_pDataX[size_t(i)];
            doc.NewStoredValues().y[size_t(i)] = doc.m_pDataY[size_t(i)];
        }
        doc.NextRunParams(SetupWriter::TestBed) =
            d;  // the menu offers the listing once the document holds data
        Settle();
    }
};

void ExpectFits(QSize s) {
    // These checks do not stop the caller, so a dialog that is both too wide and too high reports
    // both.
    EXPECT_LE(s.width(), 1366);
    EXPECT_LE(s.height(), 768);
}

TEST_F(ExportOnQt, DataListingFromTheViewMenu) {
    Start();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    CvDocument(*doc);
    // The checks inside the handler count only if it runs; this flag makes the test fail when the
    // dialog never opens.
    bool shown = false;
    ui->QueueDialog("Data List", [&](HeadlessDialogHost& h) {
        const std::string text = h.dialog().GetDlgItemText(IDC_LISTING);
        // Sample 1 of the CV: 0.005 with 1e-6.
        EXPECT_NE(text.find("0.005,  1.000e-6\r\n"), std::string::npos);
        ExpectFits(Shoot(h.dialog(), "data-list.png"));
        shown = true;
        h.Press(IDOK);
    });
    QAction* a = MenuAction(AppIds::ID_VIEW_DATALISTING);
    ASSERT_NE(a, nullptr);
    a->setEnabled(true);  // the idle pass that refreshes the menus has not run here
    a->trigger();
    Settle();
    EXPECT_TRUE(shown);
}

TEST_F(ExportOnQt, ListDataFileShowsTheFile) {
    Start();
    const std::string fixture = std::string(QEL_SOURCE_DIR) + "/testdata/datafile/cv-1000.bin";
    ui->QueueFileOpen(FileAnswer{true, {fixture}, 1});
    bool shown = false;
    ui->QueueDialog("Data List", [&](HeadlessDialogHost& h) {
        const std::string text = h.dialog().GetDlgItemText(IDC_LISTING);
        // The listing gives the name in capitals, although the path has it in lower case.
        EXPECT_NE(text.find("File: CV-1000.BIN\r\n"), std::string::npos);
        // The window shows one line per listing line, whatever its length.
        DialogHost host(h.dialog(), win.get());
        host.Refresh();
        auto* edit = qobject_cast<QPlainTextEdit*>(host.ControlWidget(IDC_LISTING));
        // A failure here leaves only the handler, before the flag is set, so the check at the end
        // fails as well.
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isReadOnly());
        // Text with n newlines makes n + 1 blocks, the last one holding whatever follows the final
        // newline.
        EXPECT_EQ(edit->document()->blockCount(),
                  int(std::count(text.begin(), text.end(), '\n')) + 1);
        ExpectFits(Shoot(h.dialog(), "list-data-file.png"));
        shown = true;
        h.Press(IDOK);
    });
    MenuAction(AppIds::ID_FILE_LISTDATAFILE)->trigger();
    Settle();
    EXPECT_TRUE(shown);
}

TEST_F(ExportOnQt, TextFileFormatChecksAndStores) {
    Start();
    // Starts from 4, so that the 6 found at the end can only have come from the dialog.
    g_nTextSigFigures = 4, g_bTextMottSchottky = 0;
    ui->QueueDialog("Text File Format", [&](HeadlessDialogHost& h) {
        ExpectFits(Shoot(h.dialog(), "text-file-format.png"));
        // 11 is above the limit of 10: OK brings the message and the dialog stays open for a
        // second try.
        h.SetText(IDC_SIG_FIGURES, "11");
        h.Press(IDOK);
        EXPECT_FALSE(h.Ended());
        h.SetText(IDC_SIG_FIGURES, "6");
        h.SetCheck(IDC_MOTT_SCHOTTKY, 1);
        h.Press(IDOK);
    });
    MenuAction(AppIds::ID_FILE_TEXTFILEFORMAT)->trigger();
    Settle();
    // Exactly one message: the refused 11 caused it, and the accepted 6 added none.
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Enter an integer between 3 and 10."});
    EXPECT_EQ(g_nTextSigFigures, 6);
    EXPECT_EQ(g_bTextMottSchottky, 0);  // the setup technique is not impedance - potential
}

TEST_F(ExportOnQt, SaveAsCsvWritesCommaSeparatedText) {
    Start();
    CEcDoc* doc = win->ActiveDocument();
    CvDocument(*doc);
    g_nTextSeparator = 1;
    const std::string path = home + "/cv.csv";
    ui->QueueFileSave(FileAnswer{true, {path}, 1});
    MenuAction(AppIds::ID_FILE_SAVE_AS)->trigger();
    Settle();
    const std::string text = FileText(path);
    EXPECT_NE(text.find("\r\nPotential/V, Current/A\r\n"), std::string::npos);
    // The saved data carry every figure of the stored value, which reads back as it was.
    const size_t row = text.find("\r\n0.005, ");
    ASSERT_NE(row, std::string::npos);
    // The 9 skips the matched text: two for the line break, five for 0.005, two for the comma and
    // space. strtof then stops at the end of the number.
    EXPECT_EQ(std::strtof(text.c_str() + row + 9, nullptr), 1e-6f);
    EXPECT_EQ(g_nTextSeparator, 1);
}

TEST_F(ExportOnQt, AnalyticalReportShowsOneLinePerLine) {
    Start();
    CListRep rep;
    rep.m_strReport = "Data File Report\nFile: a.bin\nPeak 1: 0.250 V\n";
    // No command opens this dialog, so the test initialises it itself, once the report text is
    // set.
    rep.OnInitDialog();
    DialogHost host(rep, win.get());
    host.Refresh();
    auto* edit = qobject_cast<QPlainTextEdit*>(host.ControlWidget(IDC_LISTING));
    ASSERT_NE(edit, nullptr);
    // Three newlines give four blocks, the last one empty.
    EXPECT_EQ(edit->document()->blockCount(), 4);
    // Blocks count from 0, so 1 is the second line; the exact match also rules out a stray
    // carriage return.
    EXPECT_EQ(edit->document()->findBlockByNumber(1).text(), "File: a.bin");
    ExpectFits(Shoot(rep, "analytical-report.png"));
}

}  // namespace
