// The settings of the graph dialogs survive the document and the program: set through the
// commands, written when the document closes, read by the next document.
#include <gtest/gtest.h>

#include <memory>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "plot/interact/ColorDialog.h"
#include "plot/interact/InteractTable.h"
#include "testing/ProgramParts.h"
#include "testing/plot/interact/InteractTestFixture.h"

using namespace Interact;

class SettingsPersistenceTest : public InteractFixture {};

TEST_F(SettingsPersistenceTest, EverySettingIsBackInTheNextDocument) {
    auto doc = std::make_unique<CEcDoc>();
    ASSERT_EQ(doc->Initialize(), 1);
    ui->boxes.clear();

    ui->QueueColor({true, RGB(10, 20, 30)});
    ui->QueueDialog(kCaptionColor, [](HeadlessDialogHost& h) {
        h.Press(kCurveRows[3].change);
        h.Select(kCurveRows[3].legend, 6);
        h.Select(kCurveRows[3].size, 3);
        h.Select(kCurveRows[3].interval, 8);
        h.Select(kIdGridList, 5);
        h.Select(kIdThicknessList, 6);
        h.Select(kIdColorBarList, 0);
        h.Press(IDOK);
    });
    doc->Commands().Invoke(AppIds::ID_GRAPHICS_COLORANDLEGEND);
    ASSERT_EQ(doc->m_nCurveInterval[3], 9);

    ScriptedUi::FontAnswer header;
    header.ok = true;
    header.font.faceName = "Liberation Sans";
    header.font.height = -20;
    header.font.weight = 700;
    header.font.italic = header.font.underline = true;
    header.color = RGB(128, 0, 0);
    header.pointTenths = 150;
    ui->QueueFont(header);
    ui->QueueDialog(kCaptionFont, [](HeadlessDialogHost& h) {
        h.Press(kFontRows[2].change);
        h.Select(kIdRotationList, 0);
        h.Press(IDOK);
    });
    doc->Commands().Invoke(AppIds::ID_GRAPHICS_FONT);

    ui->QueueDialog(kCaptionGraphOptions, [](HeadlessDialogHost& h) {
        h.SetCheck(245, 0);    // X grid
        h.SetCheck(250, 0);    // Y grid
        h.SetCheck(246, 0);    // printer axis
        h.SetCheck(244, 0);    // screen results
        h.SetCheck(483, 1);    // E vs reference
        h.SetText(263, "0.8");
        h.SetText(264, "0.6");
        h.SetText(484, "SCE");
        h.SetText(520, "0.0707");
        h.SelectRadio(kIdLock, 0);  // Lock
        h.Press(IDOK);
    });
    doc->Commands().Invoke(AppIds::ID_GRAPHICS_GRAPHOPTIONS);

    ui->QueueDialog(kCaptionPeak, [](HeadlessDialogHost& h) {
        h.SetCheck(kIdPeakArea, 0);
        h.SetCheck(kIdHalfPeak, 1);
        h.Press(IDOK);
    });
    doc->Commands().Invoke(AppIds::ID_GRAPHICS_PEAKDEFINITION);
    // Kept by dialogs of other commands; set here directly.
    g_bInsertTextDisplay = 0;
    g_nXLabelStyle = 1;
    ASSERT_EQ(ui->boxes.size(), 0u);

    doc.reset();  // closing writes the file
    // A new start of the program.
    ResetGlobalsForTests();
    CEcDoc::ResetProcessStateForTests();
    ASSERT_FALSE(g_lfHeader.italic);
    CEcDoc& next = NewDoc();
    EXPECT_EQ(g_crCurve[3], RGB(10, 20, 30));
    EXPECT_EQ(g_nCurveLegend[3], 6);
    EXPECT_EQ(g_nCurveSize[3], 4);
    EXPECT_EQ(next.m_nCurveInterval[3], 1);  // a document's own
    EXPECT_EQ(g_nGridStyle, 5);
    EXPECT_EQ(g_nAxisThickness, 7);
    EXPECT_EQ(g_nColorBar, 0);
    EXPECT_EQ(g_lfHeader.faceName, "Liberation Sans");
    EXPECT_EQ(g_lfHeader.weight, 700);
    EXPECT_TRUE(g_lfHeader.italic);
    EXPECT_TRUE(g_lfHeader.underline);
    EXPECT_EQ(g_crHeader, RGB(128, 0, 0));
    EXPECT_EQ(g_nFontSize[2], 15);
    EXPECT_EQ(g_nYTitleRotation, 0);
    EXPECT_EQ(GraphPrefs().xGrid, 0);
    EXPECT_EQ(GraphPrefs().yGrid, 0);
    EXPECT_EQ(GraphPrefs().printAxis, 0);
    EXPECT_EQ(GraphPrefs().showResult, 0);
    EXPECT_EQ(GraphPrefs().eVsReference, 1);
    EXPECT_FLOAT_EQ(GraphPrefs().xScale, 0.8f);
    EXPECT_FLOAT_EQ(GraphPrefs().yScale, 0.6f);
    EXPECT_EQ(GraphPrefs().refElectrode, "SCE");
    EXPECT_FLOAT_EQ(Disp::ElectrodeArea(next.m_setup), 0.0707f);
    EXPECT_EQ(GraphPrefs().cursorLock, 1);
    EXPECT_EQ(g_bReportPeakArea, 0);
    EXPECT_EQ(g_bReportHalfPeakPotential, 1);
    EXPECT_EQ(g_bInsertTextDisplay, 0);
    EXPECT_EQ(g_nXLabelStyle, 1);
}

// The Graph Options settings no file keeps belong to the program: a window opened later shows
// them as another window left them, and the next start begins without them.
TEST_F(SettingsPersistenceTest, SettingsNoFileKeepsReachTheNextWindowButNotTheNextStart) {
    struct Case {
        const char* name;
        int control;
        int GraphSettings::* setting;
    };
    const Case cases[] = {
        {"Y Freeze during Run", 1678, &GraphSettings::yFreezeDuringRun},
        {"CV Time Display", 1528, &GraphSettings::cvTimeDisplay},
        {"Apply to Overlay", 450, &GraphSettings::applyToOverlay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int control = c.control;
        CEcDoc& first = DocWith(0);
        ui->QueueDialog(kCaptionGraphOptions, [control](HeadlessDialogHost& h) {
            h.SetCheck(control, 1);
            h.Press(IDOK);
        });
        first.Commands().Invoke(AppIds::ID_GRAPHICS_GRAPHOPTIONS);
        ASSERT_EQ(GraphPrefs().*c.setting, 1);

        CEcDoc& next = DocWith(0);
        int offered = -1;
        ui->QueueDialog(kCaptionGraphOptions, [control, &offered](HeadlessDialogHost& h) {
            offered = h.dialog().Ctl(control).check;
            h.Press(IDCANCEL);
        });
        next.Commands().Invoke(AppIds::ID_GRAPHICS_GRAPHOPTIONS);
        EXPECT_EQ(offered, 1);
        EXPECT_EQ(GraphPrefs().*c.setting, 1);

        // A new start of the program: the configuration file does not bring it back.
        ResetGlobalsForTests();
        CEcDoc::ResetProcessStateForTests();
        NewDoc();
        EXPECT_EQ(GraphPrefs().*c.setting, 0);
    }
}
