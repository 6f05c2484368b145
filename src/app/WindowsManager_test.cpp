/*
 * Tests the window list dialog and the child frame's close and size handling without real windows.
 * The dialog works on a fake MDI port that keeps its windows in a vector and records what it is
 * asked to do, while a headless host initialises it and presses its buttons. The child frame tests
 * steer the outcome through global modes and variables, so their steps build on each other and
 * each mode must be left before the next case.
 */
#include "app/AppIds.h"
#include "app/ChildFrame.h"
#include "app/FrameTestBed.h"
#include "app/MFCWindowsManagerDialogQEL.h"
#include "platform/HeadlessDialogHost.h"

namespace {

using Dlg = CMFCWindowsManagerDialogQEL;

// Stands in for the real MDI frame. Its members are public so that a test can set up windows
// beforehand and read the outcome afterwards.
class FakeMdi : public MdiPort {
public:
    struct W {
        intptr_t h;
        std::string title;
        // Makes Close leave the window in place, as when a document declines to close.
        bool refuses = false;
        bool minimized = false;
    };
    std::vector<Window> Windows() override {
        std::vector<Window> out;
        for (const W& w : windows) out.push_back({w.h, w.title, false});
        return out;
    }
    intptr_t ActiveWindow() override { return active; }
    bool Exists(intptr_t h) override { return Find(h) != nullptr; }
    bool IsMinimized(intptr_t h) override { return Find(h) && Find(h)->minimized; }
    void Activate(intptr_t h) override { active = h; }
    void Restore(intptr_t h) override {
        if (W* w = Find(h)) w->minimized = false;
    }
    void Minimize(intptr_t h) override {
        if (W* w = Find(h)) w->minimized = true;
    }
    void Close(intptr_t h) override {
        // Recorded before the refusal is looked at, so closeOrder lists the requests, not the
        // windows that really closed.
        closeOrder.push_back(h);
        for (size_t i = 0; i < windows.size(); ++i)
            if (windows[i].h == h && !windows[i].refuses) windows.erase(windows.begin() + long(i));
    }
    void Cascade() override { arranged.push_back("cascade"); }
    void Tile(bool horizontal) override { arranged.push_back(horizontal ? "tileH" : "tileV"); }
    // Answers null for an unknown handle. The pointer goes into the vector, so it must not be kept
    // across a Close that erases.
    W* Find(intptr_t h) {
        for (W& w : windows)
            if (w.h == h) return &w;
        return nullptr;
    }
    std::vector<W> windows{{1, "CV1"}, {2, "CV2"}, {3, "CV3"}};
    // Handle 2 is CV2, which sits in row 1 of the list.
    intptr_t active = 2;
    std::vector<intptr_t> closeOrder;
    std::vector<std::string> arranged;
};

class WindowsDialogTest : public FrameTestBed {
protected:
    // Setting multiSel alone tells the dialog nothing, so the change handler is called by hand to
    // bring the buttons up to date.
    void Select(HeadlessDialogHost& host, std::vector<int> rows) {
        host.dialog().Ctl(Dlg::kList).multiSel = std::move(rows);
        host.dialog().OnSelChange(Dlg::kList);
    }
    bool Enabled(Dialog& d, int id) { return d.Ctl(id).enabled; }
    FakeMdi mdi;
};

TEST_F(WindowsDialogTest, ButtonsFollowTheSelection) {
    Dlg dlg(mdi, false);
    HeadlessDialogHost host(dlg);
    host.Init();
    EXPECT_EQ(dlg.Ctl(Dlg::kList).items, (std::vector<std::string>{"CV1", "CV2", "CV3"}));
    EXPECT_EQ(dlg.Ctl(Dlg::kList).multiSel, std::vector<int>{1});  // the active window
    EXPECT_FALSE(dlg.Ctl(Dlg::kHelp).visible);
    EXPECT_TRUE(Enabled(dlg, Dlg::kActivate));
    // Arranging is off while a single window is selected; with two rows selected below, activating
    // goes off and arranging comes on.
    EXPECT_FALSE(Enabled(dlg, Dlg::kTileHorz));
    EXPECT_FALSE(Enabled(dlg, Dlg::kCascade));
    Select(host, {0, 2});
    EXPECT_FALSE(Enabled(dlg, Dlg::kActivate));
    EXPECT_TRUE(Enabled(dlg, Dlg::kTileVert));
    EXPECT_TRUE(Enabled(dlg, Dlg::kCascade));
    EXPECT_TRUE(Enabled(dlg, Dlg::kMinimize));
    host.Press(Dlg::kCascade);
    EXPECT_EQ(mdi.arranged, std::vector<std::string>{"cascade"});
    // Rows 0 and 2 were selected, so CV2 is minimized to keep it out of the cascade.
    EXPECT_TRUE(mdi.windows[1].minimized);  // not selected
    EXPECT_FALSE(host.Ended());
}

TEST_F(WindowsDialogTest, CloseStopsAtTheFirstRefusal) {
    mdi.windows[1].refuses = true;
    Dlg dlg(mdi, false);
    HeadlessDialogHost host(dlg);
    host.Init();
    Select(host, {0, 1, 2});
    host.Press(Dlg::kCloseWindows);
    // Closing runs from the last row up: 3 closes, 2 refuses, and 1 is never asked. The list then
    // shows the two windows that remain.
    EXPECT_EQ(mdi.closeOrder, (std::vector<intptr_t>{3, 2}));
    EXPECT_EQ(dlg.Ctl(Dlg::kList).items, (std::vector<std::string>{"CV1", "CV2"}));
}

TEST_F(WindowsDialogTest, SaveSavesNothingAndActivateEndsTheDialog) {
    Dlg dlg(mdi, false);
    HeadlessDialogHost host(dlg);
    host.Init();
    host.Press(Dlg::kSave);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Data not saved. Please use the Save As command.");
    EXPECT_EQ(ui->boxes[0].caption, "Error");
    // The mask keeps only the icon bits of the message box type, so the choice of buttons does not
    // matter here.
    EXPECT_EQ(ui->boxes[0].type & 0xF0, MB_ICONERROR);
    EXPECT_FALSE(host.Ended());
    // Minimized beforehand to show that activating a window also restores it.
    mdi.windows[0].minimized = true;
    Select(host, {0});
    host.DoubleClick(Dlg::kList, 0);
    EXPECT_TRUE(host.Ended());
    EXPECT_EQ(host.Result(), IDOK);
    EXPECT_EQ(mdi.active, 1);
    EXPECT_FALSE(mdi.windows[0].minimized);
}

class ChildFrameTest : public FrameTestBed {};

TEST_F(ChildFrameTest, CloseRules) {
    // Cleared first, so the 1 checked below can only come from the constructor.
    g_bSkipNextPortOpen = 0;
    CChildFrame child;
    EXPECT_EQ(g_bSkipNextPortOpen, 1);

    Modes().Enter(Mode::Busy);
    EXPECT_FALSE(child.OnClose("CV1"));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Please terminate experiment or simulation before close this window.");
    EXPECT_EQ(ui->boxes[0].caption, "Warning");
    Modes().Leave(Mode::Busy);

    g_nCurrentTechnique = 14;
    // With the editor and the fit both active, the first close only asks the fit to stop. Once the
    // fit has ended, the next close sends the exit command. The exact comparison of frame.commands
    // proves that the first one sent none.
    Modes().Enter(Mode::CircuitEditor);
    Modes().Enter(Mode::CircuitFit);
    EXPECT_FALSE(child.OnClose("Imp"));
    EXPECT_EQ(g_bImpFitStop, 1);
    Modes().Leave(Mode::CircuitFit);
    EXPECT_FALSE(child.OnClose("Imp"));
    EXPECT_EQ(frame.commands, std::vector<int>{AppIds::ID_CIRCUIT_EXIT});
    Modes().Leave(Mode::CircuitEditor);

    g_nCurrentTechnique = 0;
    Modes().Enter(Mode::CvFit);
    g_strCvFitTitle = "fit.bin";
    // Only the window whose title equals g_strCvFitTitle is held back, and the comparison is
    // case-sensitive: "Fit.bin" may close during the fit.
    EXPECT_FALSE(child.OnClose("fit.bin"));
    EXPECT_EQ(frame.commands.back(), AppIds::ID_CONTROL_STOPRUN);
    EXPECT_TRUE(child.OnClose("Fit.bin"));  // another window closes
    Modes().LeaveAll();
    // The title is still set, so it is the mode that blocks closing, not the title alone.
    EXPECT_TRUE(child.OnClose("fit.bin"));
}

// A resize must reach both the global view size and the frame's own client rectangle.
TEST_F(ChildFrameTest, SizePublishesTheViewSize) {
    CChildFrame child;
    child.OnSize(812, 455);
    EXPECT_EQ(g_nViewWidth, 812);
    EXPECT_EQ(g_nViewHeight, 455);
    EXPECT_EQ(child.m_rcClient.right, 812);
}

}  // namespace
