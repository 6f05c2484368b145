// Graphics: Present Data, Overlay and Parallel Plots, Add, Replot and Manage with the
// "Manage Overlay Files" list, on data files written to a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/AppIds.h"
#include "app/Globals.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "plot/interact/FileListDialog.h"
#include "plot/interact/GraphicsTexts.h"
#include "testing/plot/interact/InteractTestFixture.h"
#include "datafile/FileCommands.h"

using namespace AppIds;
using namespace Graphics;
namespace fs = std::filesystem;

namespace {

// One paint of the document's view.
std::unique_ptr<RecordingDrawContext> Paint(CEcDoc& d) {
    // The view lives for this single paint, while the recorder is returned so that a test can
    // search the drawn texts and lines.
    auto rec = std::make_unique<RecordingDrawContext>(1000, 700);
    CEcView v(d);
    v.OnDraw(*rec);
    return rec;
}

}  // namespace

// Drives the series commands through the document's command table, with scripted answers in place
// of the file chooser and dialogs. Answers have to be queued before the command that asks for
// them.
class SeriesTest : public InteractFixture {
protected:
    // Copies of the CV fixture file under the given names; their full paths.
    std::vector<std::string> Files(std::initializer_list<const char*> names) {
        // DocWith(0) is called here for the cv.bin it leaves in the home folder; the copies below
        // need that file as their source.
        if (!fs::exists(Home() + "/cv.bin")) DocWith(0);
        std::vector<std::string> paths;
        for (const char* n : names) {
            const std::string p = Home() + "/" + n;
            fs::copy_file(Home() + "/cv.bin", p, fs::copy_options::overwrite_existing);
            paths.push_back(p);
        }
        return paths;
    }
    // Queues one accepted file choice, which the next command that opens the chooser receives.
    void Choose(const std::vector<std::string>& paths) {
        FileAnswer a;
        a.ok = true;
        a.paths = paths;
        ui->QueueFileOpen(a);
    }
    bool Invoke(CEcDoc& d, int id) { return d.Commands().Invoke(id); }
};

// Follows an overlay through choosing, painting, saving, reopening and replotting after one of its
// files has been deleted.
TEST_F(SeriesTest, OverlaySavedWithTheDataAndReplottedWithoutAMissingFile) {
    const auto files = Files({"a.bin", "b.bin", "c.bin"});
    CEcDoc& d = DocWith(0);
    Choose(files);
    ASSERT_TRUE(Invoke(d, ID_GRAPHICS_OVERLAYPLOTS));
    EXPECT_EQ(ui->fileChoices.back().title, kTitleOverlay);
    EXPECT_EQ(ui->fileChoices.back().filters, kBinFilter);
    EXPECT_EQ(d.m_nDisplayMode, 1);
    // The pending list holds the full path of the first file and bare names for the rest, while
    // m_overlayFiles below holds full paths throughout.
    EXPECT_EQ(d.m_strSeriesList, files[0] + "|b.bin|c.bin");
    auto rec = Paint(d);
    for (const char* name : {"a.bin", "b.bin", "c.bin"}) EXPECT_TRUE(rec->HasText(name));
    for (int slot : {1, 2, 3}) EXPECT_GT(LinesIn(*rec, g_crCurve[slot]), 20u) << slot;
    EXPECT_EQ(d.m_overlayFiles, files);
    // Listing the three files changed what a save would write, so the document counts as unsaved
    // although its curve is the same.
    EXPECT_EQ(d.m_bDataSaved, 0);

    const std::string saved = Home() + "/with-overlay.bin";
    d.m_nSaveMode = 1;
    d.m_strSavePath = saved;
    ASSERT_EQ(SaveDataAs(d), 1);
    // Deleted after the save, so the saved list still names b.bin. Opening restores all three
    // names; the missing one is dropped by Replot.
    fs::remove(files[1]);
    CEcDoc& again = NewDoc();
    ASSERT_EQ(OnOpenDocument(again, saved), 1);
    EXPECT_EQ(again.m_overlayFiles, files);
    Watch(again);
    ASSERT_TRUE(Invoke(again, ID_GRAPHICS_REPLOTOVERLAY));
    ASSERT_EQ(ui->boxes.size(), 1u);
    // Each missing path ends its own line and a blank line follows, hence two line breaks before
    // the closing hint.
    EXPECT_EQ(ui->boxes[0].text, std::string(kFilesNotFound) + "\n\n" + files[1] + "\n\n" +
                                     kPressCtrlC);
    EXPECT_EQ(again.m_overlayFiles, (std::vector<std::string>{files[0], files[2]}));
    EXPECT_EQ(again.m_bDataSaved, 0);
    EXPECT_EQ(again.m_nDisplayMode, 1);
    rec = Paint(again);
    // With b.bin gone, c.bin moves up from slot 3 to slot 2, so curve lines are expected in slot 2
    // and hardly any in slot 3.
    EXPECT_GT(LinesIn(*rec, g_crCurve[2]), 20u);
    EXPECT_LT(LinesIn(*rec, g_crCurve[3]), 3u);  // its legend line at most
}

TEST_F(SeriesTest, AnEmptyDocumentTakesTheFirstFileOrNeedsTwo) {
    const auto files = Files({"a.bin", "b.bin", "c.bin"});
    CEcDoc& d = Watch(NewDoc());
    // One file cannot serve as both data set and overlay, so the command stops with an error
    // before anything is opened.
    Choose({files[0]});
    Invoke(d, ID_GRAPHICS_OVERLAYPLOTS);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{kNeedTwoFiles});
    // The mask 0xF0 picks the icon bits out of the message box type and leaves the button bits
    // aside.
    EXPECT_EQ(ui->boxes[0].type & 0xF0, MB_ICONERROR);
    EXPECT_EQ(d.m_nDisplayMode, 0);
    EXPECT_TRUE(d.HasNoData());
    ui->boxes.clear();

    Choose(files);
    Invoke(d, ID_GRAPHICS_OVERLAYPLOTS);
    EXPECT_FALSE(d.HasNoData());
    // The file's data set gained a file list: it asks to be saved, and its title says so.
    EXPECT_EQ(d.GetTitle(), kOverlayUnsaved);
    // Of the three chosen files the first became the data set, which leaves two to overlay; the
    // list below starts at files[1] for the same reason.
    EXPECT_EQ(d.m_nSeriesFiles, 2);
    EXPECT_EQ(d.m_nDisplayMode, 1);
    Paint(d);
    EXPECT_EQ(d.m_overlayFiles, (std::vector<std::string>{files[1], files[2]}));
}

TEST_F(SeriesTest, ParallelAsksBeforeReplacingAndEmptiesOnlyItsList) {
    const auto files = Files({"a.bin", "b.bin"});
    CEcDoc& d = DocWith(0);
    // Both lists are filled by hand with paths that are not opened here. The nonempty parallel
    // list is enough to raise the question, although no parallel plot is shown.
    d.m_overlayFiles = {"/o/x.bin"};
    d.m_parallelFiles = {"/p/y.bin"};
    ui->QueueAnswer(IDNO);
    Invoke(d, ID_GRAPHICS_PARALLELPLOTS);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, kOverwriteParallel);
    EXPECT_EQ(ui->boxes[0].type, MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2);
    // The question comes before the chooser, so answering No leaves no file choice behind and the
    // old list intact.
    EXPECT_TRUE(ui->fileChoices.empty());
    EXPECT_EQ(d.m_parallelFiles.size(), 1u);

    ui->QueueAnswer(IDYES);
    Choose(files);
    Invoke(d, ID_GRAPHICS_PARALLELPLOTS);
    EXPECT_EQ(ui->fileChoices.back().title, kTitleParallel);
    EXPECT_EQ(d.m_nDisplayMode, 2);
    EXPECT_EQ(d.m_parallelFiles, files);  // the new plot's files in place of the old list
    // Parallel Plots clears its own list alone, whereas Overlay Plots clears both.
    EXPECT_EQ(d.m_overlayFiles.size(), 1u);
}

TEST_F(SeriesTest, AddDataExtendsThePendingList) {
    const auto files = Files({"d.bin", "e.bin"});
    CEcDoc& d = DocWith(0);
    struct Case {
        const char* before;
        std::string after;
        int count;
    };
    // The trailing separator is trimmed before joining, so two old and two new names give three
    // separators and a count of 4. An empty list takes the selection without a leading separator,
    // giving 2.
    for (const Case& c : {Case{"/x/a.bin|b.bin|", "/x/a.bin|b.bin|" + files[0] + "|e.bin", 4},
                          Case{"", files[0] + "|e.bin", 2}}) {
        d.m_nDisplayMode = 1;
        d.m_strSeriesList = c.before;
        Choose(files);
        Invoke(d, ID_GRAPHICS_ADDDATATOOVERLAY);
        EXPECT_EQ(ui->fileChoices.back().title, kTitleAddOverlay);
        EXPECT_EQ(d.m_strSeriesList, c.after);
        // Listing the files uses up m_strSeriesRest and then refills it from the full list, so
        // both strings match again once the command returns.
        EXPECT_EQ(d.m_strSeriesRest, c.after);
        EXPECT_EQ(d.m_nSeriesFiles, c.count);
        EXPECT_EQ(d.m_nDisplayMode, 1);
    }
    d.m_nDisplayMode = 2;
    Choose({files[0]});
    Invoke(d, ID_GRAPHICS_ADDDATATOPARALLEL);
    EXPECT_EQ(ui->fileChoices.back().title, kTitleAddParallel);
    EXPECT_EQ(d.m_nDisplayMode, 2);
}

// The pending list is split at "|", so a name containing it would be read as two. Such a file is
// reported and left out, while the other one stays selected.
TEST_F(SeriesTest, NamesHoldingTheSeparatorAreRefused) {
    const auto files = Files({"a.bin", "run.1|a.bin"});
    CEcDoc& d = DocWith(0);
    Choose(files);
    Invoke(d, ID_GRAPHICS_OVERLAYPLOTS);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_NE(ui->boxes[0].text.find("their names contain \"|\":"), std::string::npos);
    EXPECT_NE(ui->boxes[0].text.find(files[1]), std::string::npos);
    EXPECT_EQ(d.m_strSeriesList, files[0]);
    EXPECT_EQ(d.m_nSeriesFiles, 1);
}

TEST_F(SeriesTest, ReplotWithEveryFileMissingShowsTheDataAlone) {
    CEcDoc& d = DocWith(0);
    d.m_overlayFiles = {Home() + "/gone1.bin", Home() + "/gone2.bin"};
    d.m_nDisplayMode = 1;
    Invoke(d, ID_GRAPHICS_REPLOTOVERLAY);
    ASSERT_EQ(ui->boxes.size(), 1u);
    // Replot walks the list backwards to erase safely but inserts each missing name at the front,
    // so the message keeps the list's order.
    EXPECT_NE(ui->boxes[0].text.find("gone1.bin\n" + Home() + "/gone2.bin\n"), std::string::npos);
    EXPECT_TRUE(d.m_overlayFiles.empty());
    // An overlay without files falls back from mode 1 to mode 0, the data set alone.
    EXPECT_EQ(d.m_nDisplayMode, 0);
    EXPECT_TRUE(Redrawn());
}

TEST_F(SeriesTest, NothingHappensDuringARunOrASimulation) {
    const auto files = Files({"a.bin"});
    CEcDoc& d = DocWith(0);
    d.m_overlayFiles = files;
    for (int which : {0, 1}) {
        // Each pass blocks the commands for one reason: the first by a run, the second by
        // simulation mode with the run flag cleared.
        d.m_bRunning = which == 0;
        if (which == 1)
            Modes().Enter(Mode::Simulation);
        else
            Modes().Leave(Mode::Simulation);
        for (int id : {ID_GRAPHICS_REPLOTOVERLAY, ID_GRAPHICS_MANAGEOVERLAY,
                       ID_GRAPHICS_OVERLAYPLOTS, ID_GRAPHICS_PRESENTDATAPLOT})
            Invoke(d, id);
    }
    d.m_bRunning = 0;
    // The mode is not held in d, so it is left explicitly rather than carried past this test.
    Modes().Leave(Mode::Simulation);
    EXPECT_TRUE(ui->dialogs.empty());
    EXPECT_TRUE(ui->fileChoices.empty());
    EXPECT_EQ(d.m_nDisplayMode, 0);
    EXPECT_FALSE(Redrawn());
}

TEST_F(SeriesTest, ManageKeepsTheSavedFlagWhenNothingChanged) {
    const auto files = Files({"a.bin", "b.bin"});
    CEcDoc& d = DocWith(0);
    d.m_overlayFiles = files;
    d.m_bDataSaved = 1;
    Next(kCaptionManageOverlay, [&](HeadlessDialogHost& h) {
        // The document's own path takes the first row, ahead of the series files; it is cut off
        // again before the edited list is compared with the stored one.
        EXPECT_EQ(h.dialog().Ctl(kIdFileListBox).items,
                  (std::vector<std::string>{d.GetPathName(), files[0], files[1]}));
        h.Press(IDOK);
    });
    Invoke(d, ID_GRAPHICS_MANAGEOVERLAY);
    EXPECT_EQ(d.m_bDataSaved, 1);
    // An unchanged list is still replotted after OK, which switches to the overlay without
    // touching the saved flag.
    EXPECT_EQ(d.m_nDisplayMode, 1);

    // Every series file removed: the list is empty and the plot stays as it was.
    d.m_nDisplayMode = 0;
    // Discards the redraw caused by the first OK, so that the check below sees later ones alone.
    Redrawn();
    Next(kCaptionManageOverlay, [](HeadlessDialogHost& h) {
        // Rows 1 and 2 are the two series files; row 0 is the document itself.
        h.dialog().Ctl(kIdFileListBox).multiSel = {1, 2};
        h.Press(kIdRemove);
        h.Press(IDOK);
    });
    Invoke(d, ID_GRAPHICS_MANAGEOVERLAY);
    EXPECT_TRUE(d.m_overlayFiles.empty());
    EXPECT_EQ(d.m_bDataSaved, 0);
    EXPECT_EQ(d.m_nDisplayMode, 0);
    EXPECT_FALSE(Redrawn());

    d.m_parallelFiles = files;
    Next(kCaptionManageParallel, [](HeadlessDialogHost& h) { h.Press(IDCANCEL); });
    Invoke(d, ID_GRAPHICS_MANAGEPARALLEL);
    EXPECT_EQ(d.m_parallelFiles, files);
}

TEST_F(SeriesTest, FileListKeepsItsFirstItemAndMovesTheSelection) {
    CFileList dlg;
    dlg.m_files = {"own", "f1", "f2", "f3", "f4", "f5"};
    dlg.m_nMode = 0;
    HeadlessDialogHost h(dlg);
    h.Init();
    // Assigning multiSel does not run the dialog's handler, so it is called here; that call is
    // what drops row 0 from a selection.
    auto select = [&](std::vector<int> rows) {
        dlg.Ctl(kIdFileListBox).multiSel = std::move(rows);
        dlg.OnSelChange(kIdFileListBox);
    };
    select({0, 2});
    EXPECT_EQ(dlg.Ctl(kIdFileListBox).multiSel, std::vector<int>{2});
    struct Case {
        std::vector<int> selected;
        int button;
        std::vector<std::string> after;
        std::vector<int> selectedAfter;
    };
    const std::vector<std::string> start = dlg.m_files;
    // The cases build on one another, because the dialog is not reset between them. Moving rows 2
    // and 4 up swaps f2 with f1 and f4 with f3; moving rows 1 and 3 down restores the order, and
    // removal then starts from it. Row 1 cannot move above the first item, nor row 5 below the
    // end.
    for (const Case& c : {
             Case{{1}, kIdMoveUp, start, {1}},
             Case{{5}, kIdMoveDown, start, {5}},
             Case{{2, 4}, kIdMoveUp, {"own", "f2", "f1", "f4", "f3", "f5"}, {1, 3}},
             Case{{1, 3}, kIdMoveDown, {"own", "f1", "f2", "f3", "f4", "f5"}, {2, 4}},
             Case{{2, 4}, kIdRemove, {"own", "f1", "f3", "f5"}, {}},
             Case{{0}, kIdRemove, {"own", "f1", "f3", "f5"}, {}},
         }) {
        select(c.selected);
        h.Press(c.button);
        // The stored names, the visible rows and the selection must agree after each button.
        EXPECT_EQ(dlg.m_files, c.after) << c.button;
        EXPECT_EQ(dlg.Ctl(kIdFileListBox).items, c.after) << c.button;
        EXPECT_EQ(dlg.Ctl(kIdFileListBox).multiSel, c.selectedAfter) << c.button;
    }
    // Add: full paths in the chooser's order, the same path twice allowed.
    FileAnswer a;
    a.ok = true;
    a.paths = {"/d/f1", "/d/f1"};
    ui->QueueFileOpen(a);
    h.Press(kIdAdd);
    EXPECT_EQ(ui->fileChoices.back().title, kTitleAddFiles);
    EXPECT_TRUE(ui->fileChoices.back().multiple);
    // Four names were left after the removals, and the duplicate pair makes six.
    EXPECT_EQ(dlg.m_files.size(), 6u);
    EXPECT_EQ(dlg.m_files.back(), "/d/f1");
    // An answer left at its defaults stands for a cancelled chooser and adds nothing.
    ui->QueueFileOpen(FileAnswer{});
    h.Press(kIdAdd);
    EXPECT_EQ(dlg.m_files.size(), 6u);
}
