// Graphics: Zoom In, Manual Results, Copy to Clipboard; View/Equations; the Insert Text dialog.
#include <gtest/gtest.h>
#include "app/ToolBarQEL.h"

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "plot/EcView.h"
#include "plot/EquationHelp.h"
#include "plot/interact/GraphicsTexts.h"
#include "plot/interact/InsertTextDialog.h"
#include "testing/plot/interact/InteractTestFixture.h"
#include "plot/interact/ViewAnnotations.h"
#include "platform/HeadlessDialogHost.h"

using namespace AppIds;
using namespace Graphics;

// Drives the commands by id through the document's command table instead of calling the handlers,
// so a test also fails when an id is bound to the wrong handler.
class ModeTest : public InteractFixture {
protected:
    void Run(CEcDoc& d, int id) { d.Commands().Invoke(id); }
};

// Starts on a plot that is zoomed and in manual-results mode, to show that the two presses differ:
// the first only ends the manual mode, and m_bZoomed is cleared by the second.
TEST_F(ModeTest, ZoomInTogglesAndBringsTheFullRangeBack) {
    CEcDoc& d = DocWith(0);
    d.m_bZoomed = 1;
    d.m_nManualResultsMode = 1;
    Run(d, ID_GRAPHICS_ZOOMIN);  // on: waits for the rubber band
    EXPECT_EQ(d.m_bZoomMode, 1);
    EXPECT_EQ(d.m_nManualResultsMode, 0);
    EXPECT_FALSE(Redrawn());
    Run(d, ID_GRAPHICS_ZOOMIN);  // off on a zoomed plot: the full range
    EXPECT_EQ(d.m_bZoomMode, 0);
    EXPECT_EQ(d.m_bZoomed, 0);
    EXPECT_TRUE(Redrawn());

    // No point shown: error 37, the mode inverted all the same.
    Disp::ShownEnd(d.DataSetParams(DataSetWriter::TestBed)) = Disp::FirstShownPoint(d.m_data);
    // The handler flips the mode before it looks at the range, so the error does not stop the
    // toggle. An end equal to the first point already counts as no data.
    Run(d, ID_GRAPHICS_ZOOMIN);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"No data available."});
    EXPECT_EQ(d.m_bZoomMode, 1);
}

// Segment 1 alone is prepared first and its point range noted as the yardstick; then segments 1 to
// 3 are chosen and the command has to come back to the noted range.
TEST_F(ModeTest, ManualResultsPreparesOneSegmentAndKeepsTheChosenRange) {
    CEcDoc& d = DocWith(0);
    Disp::FirstShownSegment(d.NextRunParams(SetupWriter::TestBed)) = 1;
    Disp::LastShownSegment(d.NextRunParams(SetupWriter::TestBed)) = 1;
    d.PrepareDisplayData();
    const int oneFirst = Disp::FirstShownPoint(d.m_data), oneEnd = Disp::ShownEnd(d.m_data);
    Disp::LastShownSegment(d.NextRunParams(SetupWriter::TestBed)) = 3;
    d.PrepareDisplayData();
    // If three segments showed no more points than one, the checks below would pass without the
    // command doing anything, so the test stops here.
    ASSERT_GT(Disp::ShownEnd(d.m_data) - Disp::FirstShownPoint(d.m_data), oneEnd - oneFirst);
    d.m_bZoomMode = d.m_bZoomed = 1;
    Redrawn();
    Run(d, ID_GRAPHICS_MANUALRESULTS);
    EXPECT_EQ(Disp::FirstShownPoint(d.m_data), oneFirst);
    EXPECT_EQ(Disp::ShownEnd(d.m_data), oneEnd);
    // The command lowers the last segment to the first only while it prepares the display data,
    // then puts the chosen 3 back.
    EXPECT_EQ(Disp::LastShownSegment(d.m_setup), 3);
    EXPECT_EQ(d.m_nManualResultsMode, 1);
    EXPECT_EQ(d.m_bManualResults, 1);
    EXPECT_EQ(d.m_bZoomMode + d.m_bZoomed, 0);
    EXPECT_TRUE(Redrawn());
    // The status bar says what to drag.
    ASSERT_FALSE(frame.statusPanes.empty());
    EXPECT_NE(frame.statusPanes[0].find("baseline under the peak"), std::string::npos);
    // Off: the chosen segments come back on a redrawn plot, and the hint goes.
    Run(d, ID_GRAPHICS_MANUALRESULTS);
    EXPECT_EQ(d.m_nManualResultsMode, 0);
    EXPECT_EQ(d.m_bManualResults, 0);
    // Leaving the mode prepares the data again with the last segment still at 3, so the range is
    // wider than the single segment's.
    EXPECT_GT(Disp::ShownEnd(d.m_data) - Disp::FirstShownPoint(d.m_data), oneEnd - oneFirst);
    EXPECT_TRUE(Redrawn());
    EXPECT_EQ(frame.statusPanes[0], BarTexts::kIdlePrompt);

    CEcDoc& ca = DocWith(4);
    // Set to 0 beforehand, so that the 1 expected below can only come from the command.
    Disp::DisplayForm(ca.NextRunParams(SetupWriter::TestBed)) = 0;
    Run(ca, ID_GRAPHICS_MANUALRESULTS);
    EXPECT_EQ(Disp::DisplayForm(ca.m_setup), 1);
}

// With no run, the command sets g_bCopyToClipboard and asks for a redraw, and the main window is
// not copied. During a run it copies the main window's area itself.
TEST_F(ModeTest, CopyToClipboardAsksThePaintOrCopiesTheMainWindowDuringARun) {
    CEcDoc& d = DocWith(0);
    g_bCopyToClipboard = 0;
    Run(d, ID_GRAPHICS_COPYTOCLIPBOARD);
    EXPECT_EQ(g_bCopyToClipboard, 1);
    EXPECT_TRUE(Redrawn());
    // Cleared by hand, since the flag is a global and the command only ever sets it.
    g_bCopyToClipboard = 0;
    EXPECT_EQ(ui->mainWindowCopies, 0);

    d.m_bRunning = 1;
    Run(d, ID_GRAPHICS_COPYTOCLIPBOARD);
    EXPECT_EQ(ui->mainWindowCopies, 1);
    EXPECT_TRUE(ui->boxes.empty());
    // A negative result from the copy is what the command reports as an error; the successful copy
    // before it showed no box.
    ui->mainWindowCopyResult = -1;
    Run(d, ID_GRAPHICS_COPYTOCLIPBOARD);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Cannot copy to the clipboard."});
    d.m_bRunning = 0;
}

TEST_F(ModeTest, EquationsOpenTheTechniquesTopic) {
    // Pairs of technique id and expected help topic. Several techniques share one: 0 and 1 do, and
    // so do 14, 17 and 28.
    const std::pair<int, int> cases[] = {{0, 139266},  {1, 139266},  {3, 139272},
                                         {4, 139280},  {5, 139282},  {12, 139304},
                                         {14, 139312}, {17, 139312}, {28, 139312},
                                         {26, 98375}};
    CEcDoc& d = NewDoc();
    for (auto [tech, topic] : cases) {
        d.NextRunParams(SetupWriter::TestBed).TechniqueId = tech;
        Run(d, ID_VIEW_EQUATIONS);
        ASSERT_FALSE(ui->helpCalls.empty());
        EXPECT_EQ(ui->helpCalls.back().second, topic) << tech;
    }
    // Asked of the topic lookup directly, without a document or the command.
    EXPECT_EQ(CEquationHelp::TopicOf(43), 139302);
    // In simulation mode the command must open no help, so the count of calls has to stay where
    // the loop left it.
    const size_t calls = ui->helpCalls.size();
    Modes().Enter(Mode::Simulation);
    Run(d, ID_VIEW_EQUATIONS);
    Modes().Leave(Mode::Simulation);
    EXPECT_EQ(ui->helpCalls.size(), calls);
}

TEST_F(ModeTest, InsertTextChecksItsFieldsAndResetsItsStyle) {
    CInstext dlg;
    dlg.m_strText = "peak";
    dlg.m_fX = 0.25f, dlg.m_fY = 1e-6f;
    dlg.m_nRotation = 90;
    HeadlessDialogHost h(dlg);
    h.Init();
    struct Case {
        int id;
        std::string text;
        const char* message;  // nullptr: accepted
    };
    // Each limit is tried from both sides: 360 passes and 361 fails, 100 characters pass and 101
    // fail. The refused value comes first for each control, so the accepted one replaces it; a bad
    // rotation left in its box would spoil the text cases.
    for (const Case& c : {Case{kIdRotation, "361", "Enter an integer between 0 and 360."},
                          Case{kIdRotation, "360", nullptr},
                          Case{kIdText, std::string(101, 'a'), "Enter no more than 100 characters."},
                          Case{kIdText, std::string(100, 'a'), nullptr}}) {
        // Emptied for each case, so that the texts compared below hold this case's message alone.
        ui->boxes.clear();
        dlg.Ctl(c.id).text = c.text;
        EXPECT_EQ(dlg.UpdateData(true), c.message ? 0 : 1) << c.text;
        if (c.message) {
            EXPECT_EQ(ui->Texts(), std::vector<std::string>{c.message});
        }
    }
    ui->boxes.clear();
    // The accepted 360 has replaced the 90 set at the start; the refused 361 is not what stayed.
    EXPECT_EQ(dlg.m_nRotation, 360);

    // Erase: the text empty, the other boxes back at the fields.
    h.SetText(kIdTextX, "5");
    // 5 and 6 are typed but never read into the fields, so Erase brings back 0.25 and 1e-06 from
    // m_fX and m_fY.
    h.SetText(kIdTextY, "6");
    h.Press(kIdErase);
    EXPECT_EQ(dlg.Ctl(kIdText).text, "");
    EXPECT_EQ(dlg.Ctl(kIdTextX).text, "0.25");
    EXPECT_EQ(dlg.Ctl(kIdTextY).text, "1e-06");

    // Default has to reach both the style and the controls that show it: the font's name and the
    // colour swatch are checked along with the fields.
    h.Press(kIdDefault);
    EXPECT_EQ(dlg.m_style.font.faceName, "Arial Narrow");
    EXPECT_EQ(dlg.m_style.font.height, -10);
    EXPECT_EQ(dlg.m_style.font.weight, 400);
    EXPECT_EQ(dlg.m_style.font.pitchAndFamily, 0x22);
    EXPECT_EQ(dlg.m_style.size, 6);
    EXPECT_EQ(dlg.m_style.color, 0x00800080u);
    EXPECT_EQ(dlg.Ctl(kIdFontName).text, "Arial Narrow");
    EXPECT_EQ(dlg.Ctl(kIdFontSwatch).color, 0x00800080u);
    // Pressed after Default, while the colour is not zero, so the change to 0 is visible.
    h.Press(kIdMonochrome);
    EXPECT_EQ(dlg.m_style.color, 0u);

    // OK accepts the text that Erase emptied: the dialog ends and the empty string is the result.
    h.Press(IDOK);
    EXPECT_TRUE(h.Ended());
    EXPECT_EQ(dlg.m_strText, "");
}

TEST_F(ModeTest, InsertTextDialogShowsTheFieldsAndGivesBackWhatWasTyped) {
    InsertTextFields f;
    f.text = "old", f.x = 0.25f, f.y = 1e-6f, f.rotation = 0, f.show = 1, f.size = 8;
    std::string shown;
    // The script is queued before the dialog is run, because RunInsertTextDialog returns only once
    // the dialog has ended. The text it finds on opening is kept in shown for the check
    // afterwards.
    ui->QueueDialog(kCaptionInsertText, [&](HeadlessDialogHost& h) {
        shown = h.dialog().Ctl(kIdText).text;
        h.SetText(kIdText, "Ep");
        h.SetText(kIdRotation, "90");
        h.Press(IDOK);
    });
    ASSERT_EQ(RunInsertTextDialog(f), IDOK);
    EXPECT_EQ(shown, "old");
    EXPECT_EQ(f.text, "Ep");
    EXPECT_EQ(f.rotation, 90);
    // Controls the script did not touch give back the values they were opened with.
    EXPECT_EQ(f.x, 0.25f);
    EXPECT_EQ(f.size, 8);

    ui->QueueDialog(kCaptionInsertText, [](HeadlessDialogHost& h) {
        h.SetText(kIdText, "lost");
        h.Press(IDCANCEL);
    });
    // After Cancel the typed text is dropped, and f still holds the text of the first round.
    EXPECT_EQ(RunInsertTextDialog(f), IDCANCEL);
    EXPECT_EQ(f.text, "Ep");
}
