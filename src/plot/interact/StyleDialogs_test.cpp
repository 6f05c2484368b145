// Color Selection, Font Selection and Axis Options: lists, buttons, choosers and the commands.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/AppIds.h"
#include "app/ConfigFile.h"
#include "plot/interact/AxisOptionsDialog.h"
#include "plot/interact/ColorDialog.h"
#include "plot/interact/FontDialog.h"
#include "plot/interact/InteractTable.h"
#include "testing/plot/interact/InteractTestFixture.h"

using namespace Interact;

// Dialogs are driven either through a document's command, with the script handed to Next
// beforehand because Invoke runs the dialog to its end, or directly through a HeadlessDialogHost
// when only the dialog's own members matter.
class StyleDialogsTest : public InteractFixture {};

TEST_F(StyleDialogsTest, ColorSelectionStoresItsListsAndColours) {
    CEcDoc& d = DocWith(0);
    // The chooser answers are used up in order: the first goes to the curve 0 button and the
    // second, a cancel, to the grid button. Both must be queued before Invoke, since the script
    // runs inside it.
    ui->QueueColor({true, RGB(1, 2, 3)});
    ui->QueueColor({false, 0});
    Next(kCaptionColor, [](HeadlessDialogHost& h) {
        h.Select(kCurveRows[0].size, 4);      // "5"
        h.Select(kCurveRows[1].interval, 0);  // "1"
        h.Select(kCurveRows[2].interval, 5);  // "10": position 6
        h.Select(kCurveRows[3].legend, 14);   // "Asterisk"
        h.Select(kIdGridList, 2);
        h.Select(kIdThicknessList, 2);
        h.Select(kIdColorBarList, 4);
        h.Press(kCurveRows[0].change);  // picked
        h.Press(kIdGridChange);         // the chooser cancelled: the grid keeps its colour
        EXPECT_EQ(h.dialog().Ctl(kCurveRows[0].swatch).color, RGB(1, 2, 3));
        EXPECT_EQ(h.dialog().Ctl(kIdGridSwatch).color, kDefaultGrid);
        h.Press(IDOK);
    });
    d.Commands().Invoke(AppIds::ID_GRAPHICS_COLORANDLEGEND);
    // The chooser opens on the colour currently held by the row, so the two requests carry the
    // defaults even though the first was then replaced.
    EXPECT_EQ(ui->colorRequests, (std::vector<uint32_t>{kDefaultCurveColors[0], kDefaultGrid}));
    // Size, interval and thickness are stored as list position plus one (4 gives 5, 5 gives 6, 2
    // gives 3), so an interval is stored as its place in the list and not as the "10" it shows.
    // Legend, grid style and colour bar are stored as the bare position.
    EXPECT_EQ(g_nCurveSize[0], 5);
    EXPECT_EQ(d.m_nCurveInterval[1], 1);
    EXPECT_EQ(d.m_nCurveInterval[2], 6);
    EXPECT_EQ(g_nCurveLegend[3], 14);
    EXPECT_EQ(g_nGridStyle, 2);
    EXPECT_EQ(g_nAxisThickness, 3);
    EXPECT_EQ(g_nColorBar, 4);
    EXPECT_EQ(g_crCurve[0], RGB(1, 2, 3));
    EXPECT_EQ(g_crGrid, kDefaultGrid);
    EXPECT_TRUE(Redrawn());
    EXPECT_TRUE(std::filesystem::exists(ConfigFilePath()));
}

TEST_F(StyleDialogsTest, ColorDefaultAndMonochrome) {
    CColor dlg;
    // Every row gets values that differ from the defaults, so a row that Default misses would show
    // up below.
    for (int k = 0; k < 10; ++k) dlg.m_crCurve[k] = RGB(9, 9, 9), dlg.m_nSize[k] = 7;
    dlg.m_nColorBar = 3;
    dlg.m_nAxisThickness = 4;
    HeadlessDialogHost h(dlg);
    h.Init();
    const size_t legends = dlg.Ctl(kCurveRows[5].legend).items.size();
    EXPECT_EQ(legends, 15u);
    EXPECT_EQ(dlg.Ctl(kCurveRows[5].size).items.size(), 32u);
    EXPECT_EQ(dlg.Ctl(kCurveRows[5].interval).items.size(), 17u);
    h.Press(kIdDefault);
    // The second press checks that Default does not append to lists that are already filled: the
    // legend list must still hold 15 items, not 30.
    h.Press(kIdDefault);
    EXPECT_EQ(dlg.Ctl(kCurveRows[5].legend).items.size(), legends);
    EXPECT_EQ(dlg.Ctl(kIdColorBarList).items.size(), 6u);
    // Default resets sizes and thickness (7 and 4 both become 1) but leaves the colour bar choice
    // at 3.
    EXPECT_EQ(dlg.m_nColorBar, 3);
    EXPECT_EQ(dlg.m_nSize[9], 1);
    EXPECT_EQ(dlg.m_nAxisThickness, 1);
    // Thickness is one-based, so the value 1 is shown as position 0.
    EXPECT_EQ(dlg.Ctl(kIdThicknessList).sel, 0);
    EXPECT_EQ(dlg.m_crCurve[9], kDefaultCurveColors[9]);
    h.Press(kIdMonochrome);
    EXPECT_EQ(dlg.m_crBackground, RGB(255, 255, 255));
    for (uint32_t c : {dlg.m_crGrid, dlg.m_crAxis, dlg.m_crCurve[0], dlg.m_crCurve[9]}) EXPECT_EQ(c, 0u);
    EXPECT_EQ(dlg.Ctl(kCurveRows[4].swatch).color, 0u);
    EXPECT_EQ(dlg.m_nSize[0], 1);  // symbols stay
}

// The buttons change only the dialog's members; the globals are written on OK, so Cancel after
// Monochrome must leave the colours alone and cause no redraw.
TEST_F(StyleDialogsTest, MonochromeThenCancelChangesNothing) {
    CEcDoc& d = DocWith(0);
    Next(kCaptionColor, [](HeadlessDialogHost& h) {
        h.Press(kIdMonochrome);
        h.Press(IDCANCEL);
    });
    d.Commands().Invoke(AppIds::ID_GRAPHICS_COLORANDLEGEND);
    EXPECT_EQ(g_crCurve[0], kDefaultCurveColors[0]);
    EXPECT_EQ(g_crBackground, kDefaultBackground);
    EXPECT_FALSE(Redrawn());
}

TEST_F(StyleDialogsTest, ProbeSurfaceKeepsItsOwnGridStyleAndColourBar) {
    CEcDoc& d = DocWith(0);
    // With this technique and display form the dialog takes grid style and colour bar from the
    // document's own fields, which is why the lists open at 4 and 2 and not at the globals.
    d.DataSetParams(DataSetWriter::TestBed).TechniqueId = 23;
    d.m_nGraphWordB = 8;
    d.m_nSecmGridStyle = 4;
    d.m_nSecmColorBar = 2;
    Next(kCaptionColor, [](HeadlessDialogHost& h) {
        EXPECT_EQ(h.dialog().Ctl(kIdGridList).sel, 4);
        EXPECT_EQ(h.dialog().Ctl(kIdColorBarList).sel, 2);
        h.Select(kIdGridList, 1);
        h.Select(kIdColorBarList, 5);
        h.Press(IDOK);
    });
    d.Commands().Invoke(AppIds::ID_GRAPHICS_COLORANDLEGEND);
    EXPECT_EQ(d.m_nSecmGridStyle, 1);
    EXPECT_EQ(d.m_nSecmColorBar, 5);
    // The grid choice 1 stays with the document and the global keeps 0, while the colour bar
    // choice 5 goes to both.
    EXPECT_EQ(g_nGridStyle, 0);
    EXPECT_EQ(g_nColorBar, 5);
}

TEST(FontRow, StyleNames) {
    struct Case {
        int weight;
        bool italic;
        const char* name;
    };
    // The cases sit on both sides of each limit: 499 is still Regular, 500 to 699 is Demibold, and
    // 700 upwards is Bold. Italic is appended to a heavier name but replaces "Regular" altogether.
    for (Case c : {Case{300, false, "Regular"}, {300, true, "Italic"}, {499, false, "Regular"},
                   {500, false, "Demibold"}, {600, false, "Demibold"}, {699, true, "Demibold Italic"},
                   {700, false, "Bold"}, {700, true, "Bold Italic"}, {900, false, "Bold"}}) {
        LogFont f;
        f.weight = c.weight;
        f.italic = c.italic;
        EXPECT_EQ(FontStyleName(f), c.name) << c.weight;
    }
}

TEST_F(StyleDialogsTest, FontSelection) {
    CEcDoc& d = DocWith(0);
    ScriptedUi::FontAnswer header;
    header.ok = true;
    header.font.faceName = "Liberation Serif";
    header.font.weight = 600;
    header.font.italic = true;
    header.font.underline = true;
    header.color = RGB(0, 0, 255);
    // Ten and a half points: the dialog shows and stores whole points, and the fraction is
    // dropped, giving 10.
    header.pointTenths = 105;
    ui->QueueFont(header);
    ui->QueueFont({});  // Cancel on the results row
    Next(kCaptionFont, [](HeadlessDialogHost& h) {
        Dialog& dlg = h.dialog();
        EXPECT_EQ(dlg.Ctl(kFontRows[0].name).text, "Arial Narrow");
        EXPECT_EQ(dlg.Ctl(kFontRows[1].style).text, "Bold");
        EXPECT_EQ(dlg.Ctl(kFontRows[1].size).text, "16");
        // The name box only displays the font; the row's change button is the way to edit it.
        EXPECT_FALSE(dlg.Ctl(kFontRows[0].name).enabled);
        EXPECT_EQ(dlg.Ctl(kIdRotationList).items,
                  (std::vector<std::string>{" 90 degree", "270 degree"}));
        EXPECT_EQ(dlg.Ctl(kIdRotationList).sel, 1);
        h.Press(kFontRows[2].change);
        EXPECT_EQ(dlg.Ctl(kFontRows[2].style).text, "Demibold Italic");
        EXPECT_EQ(dlg.Ctl(kFontRows[2].size).text, "10");
        EXPECT_EQ(dlg.Ctl(kFontRows[2].swatch).color, RGB(0, 0, 255));
        h.Press(kFontRows[4].change);
        // Rotation is kept as the list position, not in degrees: 0 stands for 90 and 1 for 270, so
        // this selection ends up as 0 in g_nYTitleRotation.
        h.Select(kIdRotationList, 0);
        h.Press(IDOK);
    });
    d.Commands().Invoke(AppIds::ID_GRAPHICS_FONT);
    ASSERT_EQ(ui->fontRequests.size(), 2u);
    EXPECT_EQ(ui->fontRequests[0].first.faceName, "Arial");
    EXPECT_EQ(ui->fontRequests[0].second, kDefaultTextColors[2]);
    EXPECT_EQ(g_lfHeader.faceName, "Liberation Serif");
    EXPECT_TRUE(g_lfHeader.italic);
    EXPECT_EQ(g_nFontSize[2], 10);
    EXPECT_EQ(g_crHeader, RGB(0, 0, 255));
    // A cancelled chooser leaves its row as it was, so OK writes the unchanged default record
    // back.
    EXPECT_EQ(g_lfResults, DefaultFontRecord(4));
    EXPECT_EQ(g_nYTitleRotation, 0);
    EXPECT_TRUE(Redrawn());
}

TEST_F(StyleDialogsTest, FontMonochromeThenDefaultKeepsTheRotation) {
    CFontDlg dlg;
    // All six rows start with the record of row 0 and size 30, so Default passes only if it gives
    // each row its own font and size, such as Courier New 12 for row 5.
    for (int k = 0; k < 6; ++k) dlg.m_rows[k].font = DefaultFontRecord(0), dlg.m_rows[k].size = 30;
    dlg.m_nRotation = 0;
    HeadlessDialogHost h(dlg);
    h.Init();
    h.Press(kIdMonochrome);
    EXPECT_EQ(dlg.m_rows[3].color, 0u);
    // Monochrome blackens the text colours and leaves the sizes alone.
    EXPECT_EQ(dlg.m_rows[3].size, 30);
    h.Press(kIdDefault);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(dlg.m_rows[k].color, kDefaultTextColors[k]) << k;
        EXPECT_EQ(dlg.m_rows[k].size, kDefaultFontSizes[k]) << k;
    }
    EXPECT_EQ(dlg.m_rows[5].font.faceName, "Courier New");
    EXPECT_EQ(dlg.Ctl(kFontRows[5].size).text, "12");
    EXPECT_EQ(dlg.m_nRotation, 0);
    EXPECT_EQ(dlg.Ctl(kIdRotationList).sel, 0);
}

TEST_F(StyleDialogsTest, AxisOptions) {
    ScriptedUi::ColorAnswer cancel;
    ui->QueueColor(cancel);
    COptionX dlg;
    dlg.m_crGrid = RGB(4, 5, 6);
    dlg.m_nAxisThickness = 2;
    dlg.m_fElectrodeArea = 1;
    dlg.m_iLongDivisions = 3;
    HeadlessDialogHost h(dlg);
    h.Init();
    // The list offers 0 to 20, so here the position equals the value, unlike the thickness list,
    // where 2 is shown at position 1.
    EXPECT_EQ(dlg.Ctl(kIdLongDivisions).items.size(), 21u);
    EXPECT_EQ(dlg.Ctl(kIdLongDivisions).sel, 3);
    EXPECT_EQ(dlg.Ctl(kIdThicknessList).sel, 1);
    h.Press(kIdAxisGridChange);
    EXPECT_EQ(dlg.m_crGrid, RGB(4, 5, 6));
    EXPECT_EQ(dlg.Ctl(kIdGridSwatch).color, RGB(4, 5, 6));
    h.SetText(260, std::string(61, 't'));  // cut to 60 as it is typed
    h.SetText(255, "abc");
    // "abc" is not a number, so OK reports it and keeps the dialog open; the same dialog is then
    // corrected and accepted.
    h.Press(IDOK);
    EXPECT_FALSE(h.Ended());
    h.SetText(255, "0.5");
    h.Select(kIdLongDivisions, 0);
    h.Select(kIdShortTicks, 20);
    h.Select(kIdAxisRotationList, 1);
    h.Press(IDOK);
    ASSERT_TRUE(h.Ended());
    // Exactly one message is expected: the refused OK gave it, and the second OK added none.
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Enter a number."});
    ui->boxes.clear();
    EXPECT_EQ(dlg.m_strTitle.size(), 60u);
    EXPECT_EQ(dlg.m_iLongDivisions, 0);
    EXPECT_EQ(dlg.m_iShortTicks, 20);
    EXPECT_EQ(dlg.m_nRotation, 1);
    EXPECT_FLOAT_EQ(dlg.m_fFreezeTo, 0.5f);
}
