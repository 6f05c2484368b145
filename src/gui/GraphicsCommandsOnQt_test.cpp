// The Graphics commands from the real menu bar of the main window: series plots, modes,
// clipboard, equations and the derived plots, with pictures in the evidence folder.
#include <QAction>
#include <QMenu>
#include <cmath>

#include "app/AppIds.h"
#include "gui/DialogHost.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/MFCMenuBarQEL.h"
#include "platform/HeadlessDialogHost.h"
#include "testing/plot/ViewScenes.h"
#include "plot/interact/FileListDialog.h"
#include "plot/interact/GraphicsTexts.h"
#include "plot/interact/InsertTextDialog.h"
#include "plot/interact/IpVDialog.h"
#include "plot/interact/XyPlotDialog.h"
#include "datafile/FileCommands.h"

using namespace AppIds;
using namespace Graphics;

namespace {

// Commands come from the real menu, but their dialogs and file choosers are answered by what is
// queued in ui beforehand, dialogs by caption. ShootDialog lays out a dialog in the real host for
// its picture.
class GraphicsOnQt : public MainWindowBed {
protected:
    // A CV data file of the view scenes with its currents scaled.
    std::string CvFile(const std::string& name, float scale) {
        std::unique_ptr<CEcDoc> d = ViewSceneDocument("cv");
        // Scaling the stored currents makes files of the same scene that differ in height, so
        // their curves can be told apart in a series plot.
        for (int i = 0; i < d->Capacity(); ++i) d->NewStoredValues().y[size_t(i)] *= scale;
        d->m_nSaveMode = 1;
        d->m_strSavePath = home + "/" + name;
        EXPECT_EQ(SaveDataAs(*d), 1);
        // The returned path is the one just saved to, ready for OnOpenDocument or Choose.
        return d->m_strSavePath;
    }
    // Queues one accepted file selection. A command that asks for files needs its own call right
    // before it is triggered.
    void Choose(const std::vector<std::string>& paths) {
        FileAnswer a;
        a.ok = true;
        a.paths = paths;
        ui->QueueFileOpen(a);
    }
    void ShootWindow(const char* file) {
        Settle();
        Settle();
        EXPECT_TRUE(win->grab().save(QString::fromStdString(EvidencePath(file))));
    }
    // Shows the dialog without running it modally, so the call returns by itself and no answer has
    // to be queued.
    void ShootDialog(Dialog& dlg, const char* file) {
        DialogHost host(dlg, win.get());
        host.Init();
        host.adjustSize();
        host.show();
        Settle();
        EXPECT_TRUE(host.grab().save(QString::fromStdString(EvidencePath(file))));
        // Every dialog fits the small screen.
        EXPECT_LE(host.frameGeometry().width(), 1366);
        EXPECT_LE(host.frameGeometry().height(), 768);
        host.hide();
    }
};

TEST_F(GraphicsOnQt, SeriesModesClipboardAndEquationsFromTheMenu) {
    Start();
    win->show();
    Settle();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    // Full, 0.6 and 0.3 times the current: a becomes the window's own document, b and c are the
    // files laid over it.
    const std::string a = CvFile("a.bin", 1), b = CvFile("b.bin", 0.6f), c = CvFile("c.bin", 0.3f);
    ASSERT_EQ(OnOpenDocument(*doc, a), 1);
    Settle();

    Choose({b, c});
    ASSERT_TRUE(TriggerMenuCommand(ID_GRAPHICS_OVERLAYPLOTS));
    ShootWindow("overlay-command.png");
    EXPECT_EQ(doc->m_nDisplayMode, 1);
    // The list holds the added files in the order chosen; the document's own file a is not in it.
    EXPECT_EQ(doc->m_overlayFiles, (std::vector<std::string>{b, c}));

    Choose({b});
    ASSERT_TRUE(TriggerMenuCommand(ID_GRAPHICS_ADDDATATOOVERLAY));
    Settle();
    // b is already in the overlay and is added again: a repeat counts as another file, so 2
    // becomes 3.
    EXPECT_EQ(doc->m_nSeriesFiles, 3);

    ui->QueueDialog(kCaptionManageOverlay, [](HeadlessDialogHost& h) { h.Press(IDOK); });
    // Pressing OK without changes keeps the series, which the replot then brings up again in mode
    // 1.
    ASSERT_TRUE(TriggerMenuCommand(ID_GRAPHICS_MANAGEOVERLAY));
    ASSERT_TRUE(TriggerMenuCommand(ID_GRAPHICS_REPLOTOVERLAY));
    Settle();
    EXPECT_EQ(doc->m_nDisplayMode, 1);

    Choose({b, c});
    ASSERT_TRUE(TriggerMenuCommand(ID_GRAPHICS_PARALLELPLOTS));
    ShootWindow("parallel-command.png");
    // The display mode tells the plots apart: 1 for overlay, 2 for parallel, and 0 once the
    // present data is shown again. The parallel files have a list of their own.
    EXPECT_EQ(doc->m_nDisplayMode, 2);
    EXPECT_EQ(doc->m_parallelFiles.size(), 2u);
    Choose({c});
    ASSERT_TRUE(TriggerMenuCommand(ID_GRAPHICS_ADDDATATOPARALLEL));
    // Cancelling the list must not disturb the parallel plot, which the replot shows again in mode
    // 2.
    ui->QueueDialog(kCaptionManageParallel, [](HeadlessDialogHost& h) { h.Press(IDCANCEL); });
    ASSERT_TRUE(TriggerMenuCommand(ID_GRAPHICS_MANAGEPARALLEL));
    ASSERT_TRUE(TriggerMenuCommand(ID_GRAPHICS_REPLOTPARALLEL));
    Settle();
    EXPECT_EQ(doc->m_nDisplayMode, 2);

    ASSERT_TRUE(TriggerMenuCommand(ID_GRAPHICS_PRESENTDATAPLOT));
    Settle();
    EXPECT_EQ(doc->m_nDisplayMode, 0);
    ASSERT_TRUE(TriggerMenuCommand(ID_GRAPHICS_ZOOMIN));
    EXPECT_EQ(doc->m_bZoomMode, 1);
    ASSERT_TRUE(TriggerMenuCommand(ID_GRAPHICS_MANUALRESULTS));
    EXPECT_EQ(doc->m_nManualResultsMode, 1);
    // Manual results takes over from zooming: zoom was switched on just above and must be off now,
    // so the two modes do not overlap.
    EXPECT_EQ(doc->m_bZoomMode, 0);
    Settle();

    // Compared as a difference, so the check holds whatever was copied earlier.
    const int images = ui->clipboardImages;
    ASSERT_TRUE(TriggerMenuCommand(ID_GRAPHICS_COPYTOCLIPBOARD));
    Settle();
    EXPECT_EQ(ui->clipboardImages, images + 1);
    doc->m_bRunning = 1;  // a fake run: the main window's working area instead
    MenuAction(ID_GRAPHICS_COPYTOCLIPBOARD)->trigger();
    // Cleared right after the trigger, so that the commands below find an idle document again.
    doc->m_bRunning = 0;
    EXPECT_EQ(ui->mainWindowCopies, 1);

    ASSERT_TRUE(TriggerMenuCommand(ID_VIEW_EQUATIONS));
    // Stops the test here if no help was called, since back() on an empty list is undefined.
    ASSERT_FALSE(ui->helpCalls.empty());
    EXPECT_EQ(ui->helpCalls.back().second, 139266);

    // The Manage list and Insert Text as the program lays them out.
    CFileList list;
    // Set up directly and not through the menu: these two dialogs are built for their pictures,
    // with mode 0 and the overlay caption.
    list.m_files = {a, b, c};
    list.m_nMode = 0;
    list.SetCaption(kCaptionManageOverlay);
    ShootDialog(list, "manage-overlay.png");
    CInstext text;
    text.m_strText = "Ep";
    text.m_style.font.faceName = "Arial Narrow";
    ShootDialog(text, "insert-text.png");
}

TEST_F(GraphicsOnQt, XyAndPeakParameterPlotsFromTheMenu) {
    Start();
    win->show();
    Settle();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(OnOpenDocument(*doc, CvFile("a.bin", 1)), 1);
    Settle();

    ui->QueueDialog(kCaptionXyPlot, [](HeadlessDialogHost& h) {
        // One point per line, x and y separated by a comma, lines ended as in a Windows edit
        // control. The five points lie near a straight line, which suits the fit switched on
        // below.
        h.SetText(kIdXyEditor, "0.1, 1.2\r\n0.2, 2.1\r\n0.3, 3.2\r\n0.4, 3.9\r\n0.5, 5.1");
        h.SetText(kIdXyXTitle, "Concentration");
        h.SetText(kIdXyXUnit, "mM");
        h.SetText(kIdXyYTitle, "Signal");
        h.SetText(kIdXyYUnit, "uA");
        h.SetCheck(kIdXyFit, 1);
        h.Press(kIdXyPlot);
    });
    ASSERT_TRUE(TriggerMenuCommand(ID_GRAPHICS_XYPLOT));
    ShootWindow("xy-plot-command.png");
    EXPECT_EQ(doc->m_bXYPlot, 1);

    // Peak parameter plot of the view scenes' CV at three scan rates (peaks as root v), its
    // currents with the cathodic sign the instrument records.
    std::vector<std::string> files;
    // Peak currents grow with the root of the scan rate, taking 0.1 as the unit: 0.05 scales by
    // about 0.71, 0.1 by 1 and 0.4 by 2. The minus sign turns the currents over.
    for (float v : {0.05f, 0.1f, 0.4f}) {
        std::unique_ptr<CEcDoc> d = ViewSceneDocument("cv");
        for (int i = 0; i < d->Capacity(); ++i)
            d->NewStoredValues().y[size_t(i)] *= -std::sqrt(v / 0.1f);
        d->NextRunParams(SetupWriter::TestBed).ScanRate = v;
        d->CopySetupToData();  // measured at this rate, as a run leaves it
        d->m_nSaveMode = 1;
        // The rate times 100 goes into the name, giving v5.bin, v10.bin and v40.bin, so no file
        // overwrites another.
        d->m_strSavePath = home + "/v" + std::to_string(int(v * 100)) + ".bin";
        ASSERT_EQ(SaveDataAs(*d), 1);
        files.push_back(d->m_strSavePath);
    }
    // Runs inside the menu command below, while files is still alive, which makes capturing by
    // reference sound.
    ui->QueueDialog(kCaptionIpV, [&](HeadlessDialogHost& h) {
        h.SetText(kIdEpFrom, "-1");
        h.SetText(kIdEpTo, "1");
        h.SetCheck(kIdIpFit, 1);
        // Has to come before the press: the button opens the file chooser, which takes the queued
        // answer at once.
        Choose(files);
        h.Press(kIdSelectFiles);
    });
    ASSERT_TRUE(TriggerMenuCommand(ID_GRAPHICS_PEAKPARAMETERPLOT));
    ShootWindow("peak-parameter-command.png");
    // If the plot was refused, the text of the first message box is printed as the likely reason.
    EXPECT_EQ(doc->m_bPeakParamPlot, 1) << (ui->boxes.empty() ? "" : ui->boxes[0].text);
    ui->boxes.clear();

    CIpV ipv;
    ShootDialog(ipv, "peak-parameter-dialog.png");
    CXYPlot xy;
    xy.m_strData = "1, 2\r\n3, 4";
    ShootDialog(xy, "xy-plot-dialog.png");

    // Semilog and Special Plots are offered for sweeps; Cancel leaves the plot alone.
    ASSERT_TRUE(TriggerMenuCommand(ID_GRAPHICS_PRESENTDATAPLOT));
    ui->QueueDialog(kCaptionSemilog, [](HeadlessDialogHost& h) { h.Press(IDCANCEL); });
    ASSERT_TRUE(TriggerMenuCommand(ID_GRAPHICS_SEMILOGPLOT));
    // Cancel leaves no trace in the plot, so the recorded caption is the proof that the dialog
    // came up.
    EXPECT_EQ(ui->dialogs.back(), kCaptionSemilog);
}

}  // namespace
