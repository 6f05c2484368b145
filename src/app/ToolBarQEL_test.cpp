/*
 * Checks the toolbar contents, the reset and button rules, the section names and the loading of
 * damaged layouts. The tests mostly start from MainBar, a bar whose buttons equal its original
 * list, change it and compare the result with fixed expectations. The layout test writes raw
 * values into the profile and reads them back through LoadState.
 */
#include "app/ToolBarQEL.h"

#include "app/AppIds.h"
#include "app/FrameTestBed.h"
#include "app/SettingsStore_QEL.h"

namespace {

using namespace AppIds;

class ToolBarTest : public FrameTestBed {
protected:
    // Sets `original` as well, because LoadState falls back to it; left empty, a damaged layout
    // would leave a bar without buttons.
    static ToolBarModel MainBar() {
        ToolBarModel bar;
        bar.id = BarIds::kMainToolbar;
        bar.name = BarTexts::kMainToolbar;
        bar.buttons = CToolBarQEL::MainToolbarContents();
        bar.original = bar.buttons;
        return bar;
    }
};

TEST_F(ToolBarTest, ButtonTextIsTheShorterPartAroundTheFirstLineFeed) {
    // The table covers both sides being the shorter one, a tie, a string without a line feed and
    // one with two. In the last the rest "b\nlonger" counts as one part, so "a" wins.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Test the system hardware\nHardware Test", "Hardware Test"},
        {"Add or remove buttons from the default toolbar\nCustomize toolbar", "Customize toolbar"},
        {"abc\nxyz", "xyz"},
        {"Short\nA much longer tail", "Short"},
        {"No line feed", "No line feed"},
        {"a\nb\nlonger", "a"},
    };
    for (const Case& c : cases) EXPECT_EQ(CToolBarQEL::ButtonText(c.in), c.out) << c.in;
}

TEST_F(ToolBarTest, MainToolbarHoldsTheButtonsInOrderWithTheirTooltips) {
    std::vector<std::string> tips;
    int separators = 0;
    for (const ToolButton& b : CToolBarQEL::MainToolbarContents()) {
        if (b.id == 0)
            ++separators;
        else
            tips.push_back(CToolBarQEL::Tooltip(b.id));
    }
    // Tooltips are compared rather than ids, so this also notices a changed command string.
    EXPECT_EQ(tips, (std::vector<std::string>{
                        "New", "Open", "Save As", "Print", "System Setup", "Technique",
                        "Parameters", "Run", "Pause/Resume", "Stop", "Reverse Scan",
                        "Zero Current", "Macro", "iR Comp", "Filter", "Cell", "Data Plot", "Zoom",
                        "Manual Results", "Peak Definition", "Graph Option", "Color", "Font",
                        "Clipboard", "Smooth", "Derivative", "Convolution",
                        "Baseline Fitting and Subtraction", "Data List", "Help", "About QEL",
                        "Customize toolbar"}));
    EXPECT_EQ(separators, 7);
}

TEST_F(ToolBarTest, ResetRemovesItsSetLocksPresentDataPlotAndAppliesTheRules) {
    ToolBarModel bar = MainBar();
    // The built contents lack this command, so it is added for the reset to remove. The text
    // labels are switched on for the same reason: their clearing would not show otherwise.
    bar.buttons.push_back(CToolBarQEL::MakeButton(ID_SETUP_HARDWARETEST));
    bar.textLabels = true;
    CToolBarQEL::OnReset(bar);
    for (int gone : {ID_CONTROL_MACROCOMMAND, BarIds::kCustomize, ID_APP_ABOUT,
                     ID_SETUP_HARDWARETEST})
        EXPECT_EQ(bar.IndexOf(gone), -1) << gone;
    EXPECT_NE(bar.IndexOf(ID_GRAPHICS_PRESENTDATAPLOT), -1);
    // The list is a static shared by all bars, and OnReset only appends to it. The exact
    // comparison therefore holds only if the list is empty when the test begins.
    EXPECT_EQ(CToolBarQEL::NonEditableCommands(), std::vector<int>{ID_GRAPHICS_PRESENTDATAPLOT});
    EXPECT_FALSE(bar.textLabels);
}

TEST_F(ToolBarTest, RulesTurnTextCommandsIntoLabelsAndRefreshDropDowns) {
    ToolBarModel bar = MainBar();
    bar.buttons.push_back(CToolBarQEL::MakeButton(ID_SETUP_HARDWARETEST));
    ToolButton high;
    // Two above the last ruled id 33128, so the rules must pass over it. The whole button is
    // compared further down, not just its text.
    high.id = 33130;
    high.text = "left alone";
    bar.buttons.push_back(high);
    // Filled by hand instead of through MakeButton, so it has no menu yet and any menu found later
    // comes from the rules.
    ToolButton stale;
    stale.id = ID_CIRCUIT_MODESWITCH;
    stale.text = "ReArrangement";
    bar.buttons.push_back(stale);  // a plain button of a drop-down command
    CToolBarQEL::ApplyButtonRules(bar);

    const ToolButton& hw = bar.buttons[size_t(bar.IndexOf(ID_SETUP_HARDWARETEST))];
    EXPECT_TRUE(hw.textOnly);
    EXPECT_EQ(hw.text, "Hardware Test");
    const ToolButton& cust = bar.buttons[size_t(bar.IndexOf(BarIds::kCustomize))];
    EXPECT_TRUE(cust.textOnly);
    EXPECT_EQ(cust.text, "Customize toolbar");
    EXPECT_EQ(bar.buttons[size_t(bar.IndexOf(33130))], high);
    const ToolButton& re = bar.buttons[size_t(bar.IndexOf(ID_CIRCUIT_MODESWITCH))];
    EXPECT_TRUE(re.menuButton);
    ASSERT_EQ(re.menuItems.size(), 3u);
    EXPECT_EQ(re.menuItems[0], std::make_pair(ID_CIRCUIT_REARRANGE1, std::string("ReArrangement1")));
    // The third entry is labelled with 0, not 3, so command and caption are checked together.
    EXPECT_EQ(re.menuItems[2], std::make_pair(ID_CIRCUIT_REARRANGE3, std::string("ReArrangement0")));
}

TEST_F(ToolBarTest, SimulationToolbarDropDowns) {
    std::vector<int> drops;
    for (const ToolButton& b : CToolBarQEL::SimulationToolbarContents())
        if (b.menuButton) drops.push_back(b.id);
    // Order on the bar, left to right.
    EXPECT_EQ(drops, (std::vector<int>{ID_CIRCUIT_MODESWITCH, ID_CIRCUIT_MOVE,
                                       ID_CIRCUIT_MODELCIRCUIT}));
    EXPECT_EQ(CToolBarQEL::DropDownItems(ID_CIRCUIT_MODELCIRCUIT).size(), 10u);
    EXPECT_EQ(CToolBarQEL::DropDownItems(ID_CIRCUIT_MOVE)[3].second, "Down");
    EXPECT_EQ(CToolBarQEL::DropDownText(ID_CIRCUIT_MODELCIRCUIT), "CircuitsModel");
}

TEST_F(ToolBarTest, CorruptButtonsReloadTheBarAsBuilt) {
    // Accepts all ids but 999, which makes 999 the one unknown command in the values below.
    auto known = [](int id) { return id != 999; };
    const std::string section = "MFCToolBar_MFCToolBar-59392";
    // The first two values fail before a list is decoded. The third has 16 letters, thus 8 bytes,
    // too few for its count in either format. The fourth decodes, but loses its only command to
    // the filter. The last keeps three of its four entries, and being a plain id list it also
    // takes the older branch of DecodeButtons.
    struct Case {
        std::string value;
        bool asBuilt;
    } cases[] = {
        {"ZZAAAAAA", true},                    // bad letters
        {"BAAAAAAAAAAAAAA", true},             // odd length
        {"CAAAAAAABAAAAAAA", true},            // count beyond the bytes
        {EncodeProfileBinary(CToolBarQEL::EncodeIds({999})), true},  // nothing known
        {EncodeProfileBinary(CToolBarQEL::EncodeIds({ID_FILE_NEW, 999, 0, ID_APP_ABOUT})), false},
    };
    for (const Case& c : cases) {
        ToolBarModel bar = MainBar();
        // Shortened so that the bar differs from its original; otherwise equality after loading
        // would prove nothing.
        bar.buttons.resize(3);
        Profile::WriteProfileString(section, "Buttons", c.value);
        // The result is 1 for damaged values too, since 0 is kept for a missing Buttons key.
        EXPECT_EQ(CToolBarQEL::LoadState(bar, "MFCToolBar_", known), 1) << c.value;
        if (c.asBuilt) {
            EXPECT_EQ(bar.buttons, bar.original) << c.value;
        } else {
            ASSERT_EQ(bar.buttons.size(), 3u);  // the unknown id dropped
            EXPECT_EQ(bar.buttons[0].id, ID_FILE_NEW);
            EXPECT_EQ(bar.buttons[1].id, 0);
            EXPECT_EQ(bar.buttons[2].id, ID_APP_ABOUT);
        }
    }
    // Without Buttons nothing is read, the pane keys neither.
    Profile::WriteProfileString(section, nullptr, nullptr);
    // Visible is 1 by default, so a 0 stored without Buttons would show up below if the pane were
    // read after all.
    Profile::WriteProfileString(section, "IsVisible", "0");
    ToolBarModel bar = MainBar();
    EXPECT_EQ(CToolBarQEL::LoadState(bar, "MFCToolBar_", known), 0);
    EXPECT_EQ(bar.pane.visible, 1);
}

TEST_F(ToolBarTest, SectionNames) {
    EXPECT_EQ(CToolBarQEL::SectionName("MFCToolBar_", 59392, -1), "MFCToolBar_MFCToolBar-59392");
    // 738 is 2e2 in hexadecimal and follows the bar id directly. The next case shows that resource
    // 0 still adds a digit, unlike -1 in the first.
    EXPECT_EQ(CToolBarQEL::SectionName("MFCToolBar_", 59398, 738), "MFCToolBar_MFCToolBar-593982e2");
    EXPECT_EQ(CToolBarQEL::SectionName("MFCToolBar_", 59398, 0), "MFCToolBar_MFCToolBar-593980");
}

}  // namespace
