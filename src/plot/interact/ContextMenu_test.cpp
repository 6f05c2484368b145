#include <gtest/gtest.h>

#include <algorithm>

#include "app/EcDoc.h"
#include "app/Globals.h"
#include "cvsim/CvFitEngine.h"
#include "plot/interact/ContextMenu.h"
#include "testing/plot/interact/ViewInputFixture.h"

namespace {

// The texts of a menu's items, separators as "-", sub-menus by their title.
std::vector<std::string> Texts(const std::vector<MenuItem>& menu) {
    std::vector<std::string> out;
    for (const MenuItem& m : menu) out.push_back(m.separator ? "-" : m.text);
    return out;
}

}  // namespace

class ContextMenuTest : public ViewInputFixture {
protected:
    // Opens the menu at a page point; the items shown, or none.
    std::vector<std::string> MenuAt(POINT page) {
        const size_t before = ui->popups.size();
        Move(page);
        cv->OnContextMenu(Dev(page.x, page.y));
        if (ui->popups.size() == before) return {};
        return Texts(ui->popups.back().items);
    }
};

TEST_F(ContextMenuTest, TheMenuFitsTheState) {
    CEcDoc& d = DocWith(0);
    Show(d);
    UnitPage(0, 1, 0, 1);
    Move({5000, 5000});
    using V = std::vector<std::string>;
    EXPECT_EQ(MenuAt({5000, 5000}),
              (V{"File", "-", "Graph Options...", "&Insert Text...", "-", "Help F1"}));
    EXPECT_EQ(cv->m_nMenuHelpId, 32807);
    EXPECT_EQ(MenuAt({5000, 1800}),
              (V{"File", "-", "&Axis Options...", "&Rescale Axis", "-", "Help F1"}));
    d.m_bZoomMode = 1;
    EXPECT_EQ(MenuAt({5000, 1800}),
              (V{"File", "-", "&Axis Options...", "&Exit Zoom Mode", "-", "Help F1"}));
    EXPECT_EQ(cv->m_nMenuHelpId, 32813);
    d.m_bZoomMode = 0;
    d.m_nManualResultsMode = 1, d.m_nDisplayMode = 1;
    EXPECT_EQ(MenuAt({1000, 1000}),
              (V{"File", "-", "Graph Options...", "&Manage Data Series...", "&Exit Overlay Mode",
                 "&Exit Manual Results Mode", "&Peak Definition...", "-", "Help F1"}));
    d.m_nManualResultsMode = 0, d.m_nDisplayMode = 2;
    EXPECT_EQ(MenuAt({1000, 1000}), (V{"Graph Options...", "Manage Data Series...",
                                       "Exit Parallel Mode", "-", "Help F1"}));
    EXPECT_EQ(cv->m_nMenuHelpId, 32809);
    d.m_nDisplayMode = 0;
    // Cursor lock: nothing over the plot; outside, the way out of it.
    GraphPrefs().cursorLock = 1;
    Move({5000, 5000});
    EXPECT_TRUE(MenuAt({5000, 5000}).empty());
    Move({1000, 9800});
    EXPECT_EQ(MenuAt({1000, 9800}), (V{"File", "-", "Graph Options...",
                                       "&Exit Cursor Lock (Graph Options)", "-", "Help F1"}));
    GraphPrefs().cursorLock = 0;
    // Baseline mode: the exit item names the mode.
    d.m_nMarkState1 = 1;
    EXPECT_EQ(MenuAt({1000, 9800}), (V{"Exit Linear Baseline Correction Mode", "Help F1"}));
    EXPECT_EQ(cv->m_nMenuHelpId, 32828);
    d.m_nMarkState1 = 0;
    // A run: Reverse Scan only where the document allows it; never the Zero items here.
    d.m_bRunning = 1;
    const auto run = MenuAt({5000, 5000});
    EXPECT_EQ(run.front(), "Skip Quiet/Precond/Deposit Time");
    EXPECT_EQ(std::count(run.begin(), run.end(), "&Reverse Scan"), d.CanReverseScan() ? 1 : 0);
    EXPECT_EQ(std::count(run.begin(), run.end(), "Zero &Time"), d.CanZeroTime() ? 1 : 0);
    d.m_bRunning = 0;
    // Nothing while a CV fit runs, over two panels or over a live 3-D pipeline.
    d.m_cvFit->m_bFitting = 1;
    EXPECT_TRUE(MenuAt({1000, 9800}).empty());
    d.m_cvFit->m_bFitting = 0;
    d.m_nDisplayMode = 3;
    EXPECT_TRUE(MenuAt({1000, 9800}).empty());
    d.m_nDisplayMode = 0;
    // No points: the before-run menu.
    d.DataSetParams(DataSetWriter::TestBed).PointCount = 0;
    EXPECT_EQ(MenuAt({1000, 9800}).back(), "Run Experiment");
}

TEST_F(ContextMenuTest, ChosenCommandsGoThroughTheRouting) {
    CEcDoc& d = DocWith(0);
    Show(d);
    UnitPage(0, 1, 0, 1);
    // From the keyboard the menu opens 4 pixels into the view.
    cv->OnContextMenu({-1, -1});
    EXPECT_EQ(ui->popups.back().x, 4);
    EXPECT_EQ(ui->popups.back().y, 4);
    // A choice is sent to the main window, which routes it to the document's table.
    Move({1000, 9800});
    GraphPrefs().cursorLock = 1;
    ui->QueueMenuChoice(33124);
    cv->OnContextMenu(Dev(1000, 9800));
    ASSERT_EQ(frame.commands.back(), 33124);
    EXPECT_EQ(d.Commands().Invoke(33124), 1);
    EXPECT_EQ(GraphPrefs().cursorLock, 0);
    // Rescale Axis explains the drag; Help opens the menu's topic in the command range.
    Move({5000, 1800});
    cv->OnContextMenu(Dev(5000, 1800));
    d.Commands().Invoke(33122);
    EXPECT_EQ(ui->Texts().back(),
              "Left-click and drag this axis to rescale it (the mouse cursor will become a "
              "double-headed arrow).");
    d.Commands().Invoke(33120);
    ASSERT_FALSE(ui->helpCalls.empty());
    EXPECT_EQ(ui->helpCalls.back().second, 32807 + 0x10000);
    ui->QueueDialogResult("Axis Options", IDCANCEL);
    d.Commands().Invoke(33121);
    EXPECT_EQ(ui->dialogs.back(), "Axis Options");
}

TEST(ContextMenuData, BitmapsFollowTheirCommands) {
    auto menu = ContextMenu::LoadPopup(ContextMenu::kPlotPopup);
    ContextMenu::SetItemBitmap(menu, 57601);  // inside the File pop-up
    ContextMenu::SetItemCheckBitmap(menu, 32819);
    EXPECT_EQ(ContextMenu::Find(menu, 57601)->bitmap, 869);
    EXPECT_EQ(ContextMenu::Find(menu, 32819)->checkBitmap, 868);
    EXPECT_EQ(ContextMenu::Find(menu, 32819)->bitmap, 0);
    EXPECT_EQ(ContextMenu::BitmapOf(33123), 0);
}
