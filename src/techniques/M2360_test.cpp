/*
 * Drives CM2360 without a screen, both as a bare gate object and as a running dialog. For a modal
 * run, a test queues a script in the ScriptedUi, calls DoModal, and the script then selects,
 * checks and presses through the host; other tests build a HeadlessDialogHost and call Init
 * themselves. Results are read from the dialog's members, the recorded boxes and help calls, and
 * the shared TechniqueSettings. Those settings and the help source outlive a single dialog, so the
 * fixture resets them around each test.
 */
#include "techniques/M2360.h"

#include <gtest/gtest.h>

#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "techniques/TechniqueDialogSettings.h"

namespace {

class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetTechniqueDialogSettings();
        // The lambda reads m_helpFile when it is called, so a test can change the path after
        // SetUp.
        CM2360::SetHelpSource([this] { return m_helpFile; });
    }
    void TearDown() override {
        // The source holds a pointer to this fixture, so it has to be dropped before the fixture
        // is destroyed.
        CM2360::SetHelpSource({});
        ResetTechniqueDialogSettings();
    }
    ScriptedUi ui;
    std::string m_helpFile = "/opt/qel/qel.chm";
};

// Checks the gate over a range wider than the ids in use, then the conversions both ways.
TEST_F(SelectionTest, GateAndRows) {
    CM2360 gate;
    for (int id = -2; id <= 47; ++id) {
        gate.m_nTechnique = id;
        const bool listed = id == 0 || id == 1 || id == 3 || id == 4 || id == 5 || id == 12 ||
                            id == 14 || id == 17 || id == 26 || id == 28;
        EXPECT_EQ(gate.IsListedTechnique(), listed ? 1 : 0) << id;
    }
    gate.m_nTechnique = 65537;
    EXPECT_EQ(gate.IsListedTechnique(), 0);

    // Rows do not follow id order: id 28 sits on row 8 and id 26 on row 9.
    gate.m_nTechnique = 26;
    gate.TechniqueToIndex();
    EXPECT_EQ(gate.m_nRow, 9);
    // An id outside the offered set falls back to row 0, so converting it there and back yields 0
    // and not 6.
    gate.m_nTechnique = 6;
    gate.TechniqueToIndex();
    EXPECT_EQ(gate.m_nRow, 0);
    gate.m_nRow = 8;
    gate.IndexToTechnique();
    EXPECT_EQ(gate.m_nTechnique, 28);
    // The no-row value passes through unchanged instead of being used as an index.
    gate.m_nRow = 65537;
    gate.IndexToTechnique();
    EXPECT_EQ(gate.m_nTechnique, 65537);

    EXPECT_EQ(CM2360::GetCategoryItem(0), 1);
    EXPECT_EQ(CM2360::GetCategoryItem(26), 4);
    // Ids without a category of their own, even one as far out as 99, land in the last category,
    // 6.
    EXPECT_EQ(CM2360::GetCategoryItem(13), 6);
    EXPECT_EQ(CM2360::GetCategoryItem(99), 6);

    // A stored default passes the gate as well: 6 is not offered and reads back as 0, while 12
    // survives.
    TechniqueSettings().defaultTechnique = 6;
    EXPECT_EQ(CM2360::GetDefaultTechnique(), 0);
    TechniqueSettings().defaultTechnique = 12;
    EXPECT_EQ(CM2360::GetDefaultTechnique(), 12);
}

TEST_F(SelectionTest, TextsAndHelpTopics) {
    CM2360 d;
    d.m_nTechnique = 0;
    // The stripping flag changes the text of id 0 but leaves that of id 1 alone.
    d.m_bStripping = 1;
    EXPECT_EQ(d.GetTechniqueText(0), "CSV - Cyclic Stripping Voltammetry");
    EXPECT_EQ(d.GetTechniqueText(1), "LSV - Linear Sweep Voltammetry");
    EXPECT_EQ(d.GetTechniqueText(65537), "");
    // Pairs of id and expected topic. Help covers more than the offered set, since 44 has a topic
    // of its own, while 45, 31 and -1 share the general value 0x40000.
    const int cases[][2] = {{0, 0x20000 + 144}, {65537, 0x20000 + 263}, {45, 0x40000},
                            {31, 0x40000},      {44, 0x20000 + 888},    {-1, 0x40000}};
    for (const auto& c : cases) {
        d.m_nTechnique = c[0];
        EXPECT_EQ(d.GetHelpContext(), c[1]) << c[0];
    }
}

// The fallback to row 0 is written back on OK, so the caller receives 0 even though the user never
// touched the list.
TEST_F(SelectionTest, UnlistedTechniqueOpensOnCvAndOkGivesCv) {
    CM2360 d;
    d.m_nTechnique = 6;
    ui.QueueDialog("Electrochemical Techniques", [](HeadlessDialogHost& host) {
        EXPECT_EQ(host.dialog().GetCurSel(CM2360::IDC_LIST), 0);
        EXPECT_EQ(host.dialog().Ctl(CM2360::IDC_LIST).items[0], "CV - Cyclic Voltammetry");
        EXPECT_FALSE(host.dialog().Ctl(CM2360::IDC_POLAROGRAPHIC).visible);
        host.Press(IDOK);
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.m_nTechnique, 0);
}

TEST_F(SelectionTest, TreeCategoriesSelectionAndDoubleClick) {
    TechniqueSettings().viewAsTree = 1;
    TechniqueSettings().expandCategory["Time-Based"] = 1;
    CM2360 d;
    d.m_nTechnique = 12;
    ui.QueueDialog("Electrochemical Techniques", [&](HeadlessDialogHost& host) {
        Dialog& dlg = host.dialog();
        const auto& nodes = dlg.Ctl(CM2360::IDC_TREE).nodes;
        std::vector<std::string> roots;
        for (const TreeNode& n : nodes) {
            if (n.parent < 0) roots.push_back(n.text);
        }
        EXPECT_EQ(roots, (std::vector<std::string>{"Potential Sweep", "Potential Step/Pulse",
                                                   "Time-Based", "Alternating Current (AC)"}));
        EXPECT_TRUE(dlg.Ctl(CM2360::IDC_TREE).visible);
        EXPECT_FALSE(dlg.Ctl(CM2360::IDC_LIST).visible);
        EXPECT_EQ(d.m_nVisibleRows, 19);
        // The tree opens on the leaf of the incoming technique, under a parent that the stored
        // expansion has opened.
        const int sel = dlg.GetCurSel(CM2360::IDC_TREE);
        ASSERT_GE(sel, 0);
        EXPECT_EQ(nodes[size_t(sel)].data, 12);
        EXPECT_TRUE(nodes[size_t(nodes[size_t(sel)].parent)].expanded);

        // A category selected: OK refuses and the dialog stays open.
        host.Select(CM2360::IDC_TREE, 0);
        // Node 0 is the category Potential Sweep, which carries no technique, so the selection
        // text is empty.
        EXPECT_EQ(dlg.GetDlgItemText(CM2360::IDC_SELECTION), "");
        host.Press(IDOK);
        EXPECT_FALSE(host.Ended());
        EXPECT_EQ(ui.boxes.back().text, "Please select a technique.");
        // Double click on IMPE's leaf accepts it.
        for (size_t i = 0; i < nodes.size(); ++i) {
            // The leaf is found by its technique id because node positions depend on how the
            // categories are filled.
            if (nodes[i].data == 28) host.DoubleClick(CM2360::IDC_TREE, int(i));
        }
        EXPECT_TRUE(host.Ended());
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.m_nTechnique, 28);
    // Expansion is saved for collapsed categories too, since at() would throw on a missing key.
    // The settings key PotentialSweep has no space, unlike the caption in the tree.
    EXPECT_EQ(TechniqueSettings().expandCategory.at("Time-Based"), 1);
    EXPECT_EQ(TechniqueSettings().expandCategory.at("PotentialSweep"), 0);
}

TEST_F(SelectionTest, ListDoubleClickAndSettingsOnOk) {
    {
        CM2360 d;
        d.m_nTechnique = 0;
        ui.QueueDialog("Electrochemical Techniques", [](HeadlessDialogHost& host) {
            host.SetCheck(CM2360::IDC_USECURRENT, 1);
            host.SetCheck(CM2360::IDC_RUNNOW, 1);
            host.SetCheck(CM2360::IDC_VIEWASTREE, 1);
            // The view switches as soon as the box is checked, before OK.
            EXPECT_TRUE(host.dialog().Ctl(CM2360::IDC_TREE).visible);
            host.DoubleClick(CM2360::IDC_LIST, 4);
        });
        EXPECT_EQ(d.DoModal(), IDOK);
        EXPECT_EQ(d.m_nTechnique, 5);
    }
    // Use-current stores the technique chosen in this run, 5, and not the 0 the dialog was opened
    // with.
    EXPECT_EQ(TechniqueSettings().defaultTechnique, 5);
    EXPECT_EQ(CM2360::GetRunNow(), 1);
    EXPECT_EQ(TechniqueSettings().viewAsTree, 1);

    // Cancel ignores the boxes.
    {
        CM2360 d;
        d.m_nTechnique = 1;
        ui.QueueDialog("Electrochemical Techniques", [](HeadlessDialogHost& host) {
            host.SetCheck(CM2360::IDC_USECURRENT, 1);
            host.SetCheck(CM2360::IDC_ALWAYSSHOWPARAMS, 1);
            host.Press(IDCANCEL);
        });
        EXPECT_EQ(d.DoModal(), IDCANCEL);
    }
    // Had Cancel saved the boxes, the default would now be 1.
    EXPECT_EQ(TechniqueSettings().defaultTechnique, 5);
    EXPECT_EQ(CM2360::GetAlwaysShowParams(), 0);
}

TEST_F(SelectionTest, PolarographicModeStaysOff) {
    CM2360 d;
    d.m_nTechnique = 0;
    HeadlessDialogHost host(d);
    host.Init();
    d.OnPolarographicMode();
    EXPECT_EQ(d.m_bPolarographic, 0);
    // The member starts at 1, so the 0 proves that it was cleared during the run.
    EXPECT_EQ(d.m_bPolarographicAvailable, 0);
}

TEST_F(SelectionTest, TechniqueHelp) {
    CM2360 d;
    d.m_nTechnique = 0;
    HeadlessDialogHost host(d);
    host.Init();
    EXPECT_TRUE(d.Ctl(CM2360::IDC_TECHHELP).enabled);
    host.Press(CM2360::IDC_TECHHELP);
    ASSERT_EQ(ui.helpCalls.size(), 1u);
    EXPECT_EQ(ui.helpCalls[0], (std::pair<std::string, int>{"/opt/qel/qel.chm", 0x20000 + 144}));
    // The first call asks for the help window to be placed beside the dialog; the follow-up calls
    // do not, so a window the user has moved stays put.
    EXPECT_EQ(ui.helpBeside, std::vector<bool>{true});
    // The help follows the selection while its window is open.
    host.Select(CM2360::IDC_LIST, 1);
    ASSERT_EQ(ui.helpCalls.size(), 2u);
    EXPECT_EQ(ui.helpCalls[1].second, 0x20000 + 163);
    EXPECT_EQ(ui.helpBeside.back(), false);
    // Closed by the user: forgotten on the next selection change.
    ui.helpWindowOpen = false;
    host.Select(CM2360::IDC_LIST, 2);
    EXPECT_EQ(ui.helpCalls.size(), 2u);
    EXPECT_EQ(d.m_bHelpRequested, 0);

    // An empty path stands for unavailable help, and the next dialog then disables its button.
    m_helpFile.clear();
    CM2360 old;
    HeadlessDialogHost oldHost(old);
    oldHost.Init();
    EXPECT_FALSE(old.Ctl(CM2360::IDC_TECHHELP).enabled);
}

}  // namespace
