// Calibration curve and standard addition: the dialogs, their settings files and the plots.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "testing/DocTestFixture.h"
#include "dataproc/AnalysisDialogs.h"
#include "dataproc/AnalysisMemory.h"
#include "dataproc/AnalysisTable.h"
#include "dataproc/DataProcDialogs.h"
#include "platform/BinaryFile.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/TextFormat.h"
#include "testing/FileBytes.h"

using namespace AppIds;
using namespace AnalysisText;

namespace {

// Writes raw bytes as a settings file. An empty vector is a valid argument: the cut at 0 below
// produces a file with no bytes.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& b) {
    WriteFileAtomically(path, b.data(), b.size());
}

// The tests share one pattern: queue a script for a dialog, queue the file or message answers it
// will need, then invoke the menu command. The script runs inside Invoke, so lambdas may capture
// locals by reference, and what the command left in the document or the memories is checked after
// Invoke returns.
class AnalysisTest : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        // The two memories and the concentration live outside the fixture, so values from an
        // earlier test would otherwise fill the dialogs of the next one.
        CalibMemory() = {};
        StdAddMemory() = {};
        AnalysisConcentration() = 0;
    }
    // Types the (concentration, height) rows and the unknown's height into a dialog.
    static void Fill(HeadlessDialogHost& h, const std::vector<std::pair<const char*, const char*>>& rows,
                     const char* unknownHeight) {
        // Rows that are not listed are left alone, so they keep what the dialog started with. A
        // short list therefore describes the whole input only when the dialog opens with empty
        // rows.
        for (size_t k = 0; k < rows.size(); ++k) {
            h.SetText(kIdConc[k], rows[k].first);
            h.SetText(kIdHeight[k], rows[k].second);
        }
        h.SetText(kIdUnknownHeight, unknownHeight);
    }
    // Reads the text of the control, which can differ from the dialog's member until the two are
    // exchanged.
    static std::string Shown(HeadlessDialogHost& h, int id) { return h.dialog().GetDlgItemText(id); }
    // Queues the answer to a file dialog that has not opened yet, so it has to come before the
    // Invoke whose script presses Save. Open works the same way for Read.
    void Save(const std::string& path) { ui->QueueFileSave(FileAnswer{true, {path}}); }
    void Open(const std::string& path) { ui->QueueFileOpen(FileAnswer{true, {path}}); }
    bool HasBox(const std::string& text, const std::string& caption) const {
        // The first box with this text and caption decides. The mask 0xF0 keeps the icon bits of
        // the box type, so a box with the right words but another icon gives false.
        for (const auto& b : ui->boxes)
            if (b.text == text && b.caption == caption) return (b.type & 0xF0) == MB_ICONWARNING;
        return false;
    }
};

TEST_F(AnalysisTest, CalibrationLineThroughKnownStandards) {
    struct Case {
        // Inputs and results are texts, so the cases also cover how the dialog parses its fields
        // and formats its numbers.
        std::vector<std::pair<const char*, const char*>> rows;
        const char* unknown;
        const char *slope, *intercept, *correlation, *conc;
    };
    // clang-format off
    const Case cases[] = {
        {{{"1", "2"}, {"2", "4"}, {"3", "6"}}, "5", "2", "0", "1", "2.5"},
        // Standard 4 all zero ends the standards: standard 5 is ignored.
        {{{"1", "2"}, {"2", "4"}, {"3", "6"}, {"0", "0"}, {"9", "100"}}, "5", "2", "0", "1", "2.5"},
        // A blank (0, h) counts: heights 1 + 2c.
        {{{"0", "1"}, {"1", "3"}, {"2", "5"}}, "7", "2", "1", "1", "3"},
        // Standard 1 at (0, 0) counts.
        {{{"0", "0"}, {"1", "2"}, {"2", "4"}}, "3", "2", "0", "1", "1.5"},
        // A falling line gives 0.
        {{{"1", "6"}, {"2", "4"}, {"3", "2"}}, "3", "-2", "8", "-1", "0"},
        // Equal concentrations: zeros, no infinities.
        {{{"2", "1"}, {"2", "3"}, {"2", "5"}}, "3", "0", "0", "0", "0"},
    };
    // clang-format on
    for (const Case& c : cases) {
        ui->QueueDialog(kCalibration, [&](HeadlessDialogHost& h) {
            Fill(h, c.rows, c.unknown);
            // Calculate leaves the dialog open, which lets the script read the results before OK.
            h.Press(kIdCalculate);
            EXPECT_EQ(Shown(h, kIdSlope), c.slope);
            EXPECT_EQ(Shown(h, kIdIntercept), c.intercept);
            EXPECT_EQ(Shown(h, kIdCorrelation), c.correlation);
            EXPECT_EQ(Shown(h, kIdUnknownConc), c.conc);
            h.Press(IDOK);
        });
        ASSERT_TRUE(NewDoc().Commands().Invoke(ID_ANALYSIS_CALIBRATIONCURVE));
    }
    // Calculate raises no message for the falling line or for equal concentrations; the zeros are
    // the whole answer. Plot treats equal concentrations as an error, as the next test shows.
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(AnalysisTest, CalibrationTooFewPointsCancelAndPlot) {
    CEcDoc& d = NewDoc();
    // Two points: message 3, the dialog stays; Cancel after Calculate keeps the memory.
    ui->QueueDialog(kCalibration, [&](HeadlessDialogHost& h) {
        // Row 2 is all zero, so fewer than three standards count and no line is fitted.
        Fill(h, {{"1", "2"}, {"0", "0"}, {"3", "6"}}, "5");
        h.Press(kIdCalculate);
        EXPECT_FALSE(h.dialog().Ended());
        // The same dialog is filled again after the message, so a refused Calculate must leave it
        // usable.
        Fill(h, {{"1", "2"}, {"2", "4"}, {"3", "6"}}, "5");
        h.Press(kIdCalculate);
        h.Press(IDCANCEL);
    });
    ASSERT_TRUE(d.Commands().Invoke(ID_ANALYSIS_CALIBRATIONCURVE));
    EXPECT_TRUE(HasBox(kCalibTooFew, kCalibError));
    // The second Calculate had found slope 2, and row 2 held concentration 2. Zeros here prove
    // that Calculate works on the dialog alone and that Cancel drops its values.
    EXPECT_EQ(CalibMemory().slope, 0.0f);
    EXPECT_EQ(CalibMemory().conc[1], 0.0f);

    // Plot: the standards become the document's X-Y plot in calibration mode.
    ui->QueueDialog(kCalibration, [&](HeadlessDialogHost& h) {
        // These heights are 1 + 2c, so the plot gets slope 2 and intercept 1, and the
        // concentration checked below is easy to verify by hand.
        Fill(h, {{"1", "3"}, {"2", "5"}, {"4", "9"}}, "7");
        h.SetText(kIdXTitle, "Conc"), h.SetText(kIdYUnit, "A"), h.SetText(kIdHeader, "Lead");
        h.Press(kIdPlot);
    });
    ASSERT_TRUE(d.Commands().Invoke(ID_ANALYSIS_CALIBRATIONCURVE));
    EXPECT_EQ(d.m_data.PointCount, 3);
    EXPECT_EQ(Disp::FirstShownPoint(d.m_data), 0);
    EXPECT_EQ(Disp::ShownEnd(d.m_data), 3);
    // Index 2 is the third standard as typed: concentrations go to X and heights to Y, in row
    // order.
    EXPECT_EQ(d.m_pDataX[2], 4.0f);
    EXPECT_EQ(d.m_pDataY[2], 9.0f);
    EXPECT_TRUE(d.m_bXYPlot && d.m_bCalibrationShown && d.m_bXYPlotFit);
    // The calibration and standard addition modes are separate flags, and a calibration plot must
    // not leave the other one set.
    EXPECT_FALSE(d.m_bStdAdditionShown);
    EXPECT_FLOAT_EQ(d.m_fConcentrationResult, 3.0f);  // (7 - 1) / 2
    EXPECT_EQ(d.m_strHeader, "Lead");
    EXPECT_EQ(d.m_strGraphCaption1, "Conc");
    EXPECT_EQ(d.m_strGraphCaption4, "A");
    EXPECT_EQ(CalibMemory().height[2], 9.0f);

    // Equal concentrations: error 14 after the memory and concentration were taken; the
    // data set stays.
    ui->QueueDialog(kCalibration, [&](HeadlessDialogHost& h) {
        Fill(h, {{"2", "3"}, {"2", "5"}, {"2", "9"}}, "7");
        h.Press(kIdPlot);
    });
    ASSERT_TRUE(d.Commands().Invoke(ID_ANALYSIS_CALIBRATIONCURVE));
    // The list of boxes was not cleared after the first dialog and still holds its message, so the
    // newest box is the one to look at.
    EXPECT_EQ(ui->boxes.back().text, "Plot will not work if all the X points are equal.");
    // The previous plot left 1 in this place, so 2 shows that the refused plot still updated the
    // memory.
    EXPECT_EQ(CalibMemory().conc[0], 2.0f);
    EXPECT_EQ(AnalysisConcentration(), 0.0f);
    // The 4 and the three points come from the previous plot; the refused one would have put 2
    // here.
    EXPECT_EQ(d.m_pDataX[2], 4.0f);
    EXPECT_EQ(d.m_data.PointCount, 3);
}

// The unknown sits at concentration 0 with weight 1001. With (1, 4), (2, 7) and height 2 the sums
// are n = 1003, x = 3, y = 2013, xx = 5, xy = 18. The slope is (1003 * 18 - 3 * 2013) / (1003 * 5
// - 9) = 12015 / 5006 = 2.40012, and the concentration is 2 / 2.40012 = 0.833292. One addition is
// enough, since the unknown supplies the second point.
TEST_F(AnalysisTest, StandardAdditionHeldThroughTheUnknown) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> rows;
        const char* unknown;
        const char* box;  // nullptr: the results below are shown
        const char *slope, *correlation, *conc;
    };
    // clang-format off
    const Case cases[] = {
        {{{"1", "4"}}, "2", nullptr, "2", "1", "1"},
        // 1,003 points: the unknown weighs a thousand and one times.
        {{{"1", "4"}, {"2", "7"}}, "2", nullptr, "2.40012", "0.996541", "0.833292"},
        {{{"1", "4"}, {"2", "7"}, {"0", "0"}, {"4", "100"}}, "2", nullptr, "2.40012", "0.996541", "0.833292"},
        {{{"1", "4"}}, "0", kStdaddZeroHeight, "0", "0", "0"},
        {{{"0", "0"}}, "2", kStdaddTooFew, "0", "0", "0"},
        {{{"1", "1"}, {"2", "0.5"}}, "2", kStdaddSlope, "0", "0", "0"},
        // An addition of 0 with a height gives no slope.
        {{{"0", "5"}}, "2", kStdaddSlope, "0", "0", "0"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The fixture's list grows through the loop, so it is emptied to let the count below speak
        // for this case alone.
        ui->boxes.clear();
        ui->QueueDialog(kStandardAddition, [&](HeadlessDialogHost& h) {
            Fill(h, c.rows, c.unknown);
            h.Press(kIdCalculate);
            EXPECT_EQ(Shown(h, kIdSlope), c.slope);
            EXPECT_EQ(Shown(h, kIdCorrelation), c.correlation);
            EXPECT_EQ(Shown(h, kIdUnknownConc), c.conc);
            // Cancel keeps the rows out of the memory. Several cases list fewer rows than the one
            // before, and Fill would not clear the leftovers.
            h.Press(IDCANCEL);
        });
        ASSERT_TRUE(NewDoc().Commands().Invoke(ID_ANALYSIS_STANDARDADDITION));
        if (c.box) {
            // Exactly one message is expected, so a zero height must not go on to report the slope
            // as well.
            ASSERT_EQ(ui->boxes.size(), 1u);
            EXPECT_TRUE(HasBox(c.box, kStdaddError));
        } else {
            EXPECT_TRUE(ui->boxes.empty());
        }
    }
}

// Fits that are not the ordinary least-squares fit say in their dialog what they compute; the
// tests above and the baseline kernel's hold the arithmetic the words describe.
TEST_F(AnalysisTest, FitsThatAreNotPlainLeastSquaresSayWhatTheyCompute) {
    // The dialogs are only constructed, not run: their captions and control lists can be read
    // without a document or a host.
    CStdadd stdadd;
    CBaseCorr baseline;
    struct Case {
        const Dialog* dialog;
        std::vector<const char*> words;
    };
    const Case cases[] = {
        {&stdadd, {"1001 times", "each addition once", "joins the two points"}},
        {&baseline, {"Orthogonal L.S.: the least-squares polynomial", "Least Square: of the polynomials",
                     "Orders + 1 evenly spaced points", "relative deviations"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog->Caption());
        // Labels are joined with a newline, so a phrase is found only when it lies within a single
        // label. Splitting such a text over two controls fails the test even if the words stay the
        // same.
        std::string statics;
        for (const ControlDef& control : c.dialog->Controls())
            if (control.kind == ControlKind::Static) statics += control.label + "\n";
        for (const char* w : c.words) EXPECT_NE(statics.find(w), std::string::npos) << w;
    }
}

TEST_F(AnalysisTest, StandardAdditionPlotShowsTheCrossing) {
    CEcDoc& d = NewDoc();
    ui->QueueDialog(kStandardAddition, [&](HeadlessDialogHost& h) {
        // With the unknown at (0, 2) the three points are exactly on 2 + 2c, so the heavy weight
        // of the unknown does not change the slope.
        Fill(h, {{"1", "4"}, {"2", "6"}}, "2");
        h.Press(kIdPlot);
    });
    ASSERT_TRUE(d.Commands().Invoke(ID_ANALYSIS_STANDARDADDITION));
    EXPECT_TRUE(d.m_bXYPlot && d.m_bStdAdditionShown && d.m_bXYPlotFit);
    // The unknown becomes point 0 at concentration 0, ahead of the two additions, so the count is
    // the additions plus one.
    EXPECT_EQ(d.m_data.PointCount, 3);
    EXPECT_EQ(d.m_pDataX[0], 0.0f);
    EXPECT_EQ(d.m_pDataY[0], 2.0f);
    // Exact line through all three: slope 2, crossing at -1.
    EXPECT_NEAR(d.m_fStdAddSlope, 2.0f, 1e-5);
    // The intercept is compared exactly because it is the unknown's height itself. The slope and
    // the values divided by it come out of sums and get a tolerance.
    EXPECT_EQ(d.m_fStdAddIntercept, 2.0f);
    // The extent is the distance from zero to the crossing, 2 / 2 = 1, and is held as a positive
    // number although the crossing lies at -1.
    EXPECT_NEAR(d.m_fStdAddExtent, 1.0f, 1e-5);
    EXPECT_NEAR(d.m_fConcentrationResult, 1.0f, 1e-5);
    EXPECT_EQ(StdAddMemory().intercept, 2.0f);
}

// The points of a standard addition lie on the line held through them: the plot marks each
// one (a line joining them would vanish under the fitted line), from two points to five.
TEST_F(AnalysisTest, StandardAdditionPlotMarksItsPoints) {
    // The marks are recognised below by the first curve's colour, a global, so the view's globals,
    // colours and fonts are put into a known state before anything is drawn.
    ResetViewGlobalsForTests();
    SetDefaultColors();
    SetDefaultFonts();
    const std::vector<std::vector<std::pair<const char*, const char*>>> additions = {
        {{"1", "4"}},
        {{"1", "4"}, {"2", "6"}},
        {{"0.5", "3.1"}, {"1", "4"}, {"1.5", "5.2"}, {"2", "5.9"}},
    };
    for (const auto& rows : additions) {
        SCOPED_TRACE(rows.size());
        StdAddMemory() = {};  // the dialog starts from the last one's rows
        CEcDoc& d = NewDoc();
        ui->QueueDialog(kStandardAddition, [&](HeadlessDialogHost& h) {
            Fill(h, rows, "2");
            h.Press(kIdPlot);
        });
        ASSERT_TRUE(d.Commands().Invoke(ID_ANALYSIS_STANDARDADDITION));
        // This has to be an assertion that stops the test: the loop over the marks indexes the
        // document's arrays up to this count.
        ASSERT_EQ(d.m_data.PointCount, int(rows.size()) + 1);
        CEcView view(d);
        // Two contexts of equal size are used, and only the second recording is examined, once the
        // layout has settled.
        RecordingDrawContext first(1000, 700), rec(1000, 700);
        view.OnDraw(first);  // a new view's first paint lays the window out
        view.OnDraw(rec);
        std::vector<POINT> marks;
        // An ellipse is recorded by two opposite corners, so the mean of the corners is its
        // centre. The pen colour separates curve marks from other ellipses.
        for (const auto& p : rec.Primitives())
            if (p.kind == RecordingDrawContext::Kind::Ellipse && p.pen.color == g_crCurve[0])
                marks.push_back({(p.logical[0].x + p.logical[1].x) / 2, (p.logical[0].y + p.logical[1].y) / 2});
        // One mark for each row and one for the unknown. Equality also catches a point that is
        // drawn twice.
        ASSERT_EQ(marks.size(), rows.size() + 1);
        for (size_t k = 0; k < marks.size(); ++k) {
            // The corners and their mean are whole numbers, so the centre may be off by rounding;
            // two logical units allow for that.
            EXPECT_NEAR(marks[k].x, view.DataToLogicalX(d.m_pDataX[k]), 2) << k;
            EXPECT_NEAR(marks[k].y, view.DataToLogicalY(d.m_pDataY[k]), 2) << k;
        }
    }
    // A symbol chosen in Color and Legend is kept.
    StdAddMemory() = {};
    CEcDoc& d = NewDoc();
    // The choice is made before the plot command runs, because the point is that the command does
    // not replace it.
    g_nCurveLegend[0] = 5;  // Solid Square
    ui->QueueDialog(kStandardAddition, [&](HeadlessDialogHost& h) {
        Fill(h, {{"1", "4"}}, "2");
        h.Press(kIdPlot);
    });
    ASSERT_TRUE(d.Commands().Invoke(ID_ANALYSIS_STANDARDADDITION));
    CEcView view(d);
    RecordingDrawContext first(1000, 700), rec(1000, 700);
    view.OnDraw(first);
    view.OnDraw(rec);
    // No ellipse at all may appear, so the chosen symbol takes the place of the default mark and
    // is not drawn over it.
    EXPECT_EQ(rec.Count(RecordingDrawContext::Kind::Ellipse), 0u);
    size_t squares = 0;
    for (const auto& p : rec.Primitives())
        squares += p.kind == RecordingDrawContext::Kind::FillRect && p.color == g_crCurve[0];
    // Two squares: the unknown and the single addition.
    EXPECT_EQ(squares, 2u);
    // The legend is a global that outlives this test, so the changed entry is put back.
    g_nCurveLegend[0] = 0;
}

// ---- settings files ------------------------------------------------------------------------

TEST_F(AnalysisTest, FreshDialogsWriteTheirFixedLayout) {
    struct Case {
        int command;
        const char* caption;
        const char* name;
        int type;
    };
    const Case cases[] = {{ID_ANALYSIS_CALIBRATIONCURVE, kCalibration, "fresh", kTypeCalib},
                          {ID_ANALYSIS_STANDARDADDITION, kStandardAddition, "fresh", kTypeStdadd}};
    for (const Case& c : cases) {
        const std::string base = Home() + "/" + c.name;
        const std::string path = base + (c.type == kTypeCalib ? ".cal" : ".sa");
        // A file left at this path would bring up the question about replacing it, for which no
        // answer is queued.
        std::filesystem::remove(path);
        // Both cases use the same base name; the dialog's own extension keeps the two files apart.
        Save(base);  // no extension: appended
        ui->QueueDialog(c.caption, [](HeadlessDialogHost& h) {
            h.Press(kIdSave);
            h.Press(IDCANCEL);
        });
        ASSERT_TRUE(NewDoc().Commands().Invoke(c.command));
        const std::vector<uint8_t> b = FileBytes(path);
        // The 192 bytes are a fixed part of 148 and eleven text counts of 4 bytes, with no text
        // behind them.
        ASSERT_EQ(b.size(), 192u) << c.caption;
        BinaryReader r(b);
        // The file starts with the type, which tells the two kinds apart, and then the version.
        EXPECT_EQ(r.I32(), c.type);
        EXPECT_EQ(r.I32(), 1);
        // Skips the numeric fields, whose values this test leaves unchecked, to reach the first
        // text count.
        r.Seek(148);
        for (int k = 0; k < 11; ++k) EXPECT_EQ(r.I32(), 0);
    }
}

TEST_F(AnalysisTest, SettingsFilesRoundTripLongNonAsciiTexts) {
    // Calibration texts are limited to 255 units: a full header ending in a surrogate pair
    // and a full note survive a save and a read.
    std::string header;
    // Each é takes two bytes in the dialog's UTF-8 but one unit in the file, so 253 of them and
    // the pair make exactly 255 units.
    for (int k = 0; k < 253; ++k) header += "\xC3\xA9";  // é
    header += "\xF0\x9F\x98\x80";                        // U+1F600: two units
    std::string note;
    for (int k = 0; k < 255; ++k) note += "\xE6\xB8\xAC";  // 測
    const std::string path = Home() + "/long.cal";
    Save(path);
    ui->QueueDialog(kCalibration, [&](HeadlessDialogHost& h) {
        Fill(h, {{"1", "2"}, {"2", "4.5"}, {"3", "6"}}, "5");
        h.SetText(kIdHeader, header);
        h.SetText(kIdNote, note);
        h.SetText(kIdXTitle, "x\xE2\x82\xAC");
        h.Press(kIdSave);
        h.Press(IDCANCEL);
    });
    ASSERT_TRUE(NewDoc().Commands().Invoke(ID_ANALYSIS_CALIBRATIONCURVE));
    // Eleven texts are stored, each as a 4-byte count and two bytes a unit: the X title, three
    // empty ones, the header, the note and its five copies. The total is 3766 bytes.
    const std::vector<uint8_t> b = FileBytes(path);
    // 148 + X title 4+4 + three empty texts + header 4+510 + the note and five copies.
    EXPECT_EQ(b.size(), 148u + 8 + 12 + 514 + 6 * 514);
    BinaryReader r(b);
    // The rows start at offset 48 as pairs of 4-byte floats, concentration first, so 48 + 8 is row
    // 2 with 2 and 4.5.
    r.Seek(48 + 8);
    EXPECT_EQ(r.F32(), 2.0f);
    EXPECT_EQ(r.F32(), 4.5f);

    ui->QueueDialog(kCalibration, [&](HeadlessDialogHost& h) {
        h.Press(kIdRead);
        // The cast is valid because this script is queued for the calibration dialog. It gives
        // access to the members, so the test can tell that Read fills both them and the controls.
        auto& dlg = static_cast<CCalib&>(h.dialog());
        EXPECT_EQ(dlg.m_fHeight[1], 4.5f);
        EXPECT_EQ(Shown(h, kIdHeight[1]), "4.5");
        EXPECT_EQ(Shown(h, kIdUnknownHeight), "5");
        EXPECT_EQ(Shown(h, kIdHeader), header);
        EXPECT_EQ(Shown(h, kIdNote), note);
        EXPECT_EQ(Shown(h, kIdXTitle), "x\xE2\x82\xAC");
        h.Press(IDCANCEL);
    });
    Open(path);
    ASSERT_TRUE(NewDoc().Commands().Invoke(ID_ANALYSIS_CALIBRATIONCURVE));

    // A longer standard-addition header is accepted; the file keeps 255 units and never
    // half of a pair: 254 units then the pair is cut before the pair.
    std::string longHeader;
    // The 254 units and the pair make 256, one more than fits. Cutting at 255 would leave half a
    // pair, so 254 are kept and the pair goes with the tail.
    for (int k = 0; k < 254; ++k) longHeader += "\xC3\xA9";
    const std::string kept = longHeader;
    longHeader += "\xF0\x9F\x98\x80tail";
    const std::string sa = Home() + "/long.sa";
    Save(sa);
    ui->QueueDialog(kStandardAddition, [&](HeadlessDialogHost& h) {
        Fill(h, {{"1", "4"}}, "2");
        h.SetText(kIdHeader, longHeader);
        h.Press(kIdSave);
        h.Press(IDOK);
    });
    ASSERT_TRUE(NewDoc().Commands().Invoke(ID_ANALYSIS_STANDARDADDITION));
    // The memory holds the header in full; the limit applies to the file.
    EXPECT_EQ(StdAddMemory().header, longHeader);
    Open(sa);
    ui->QueueDialog(kStandardAddition, [&](HeadlessDialogHost& h) {
        h.Press(kIdRead);
        EXPECT_EQ(Shown(h, kIdHeader), kept);
        h.Press(IDCANCEL);
    });
    ASSERT_TRUE(NewDoc().Commands().Invoke(ID_ANALYSIS_STANDARDADDITION));
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(AnalysisTest, CorruptSettingsFilesLeaveTheDialogUnchanged) {
    // A good calibration file with one short title, written by the dialog.
    const std::string good = Home() + "/good.cal";
    Save(good);
    ui->QueueDialog(kCalibration, [&](HeadlessDialogHost& h) {
        Fill(h, {{"1", "2"}, {"2", "4"}, {"3", "6"}}, "5");
        h.SetText(kIdXTitle, "ab");
        h.Press(kIdSave);
        h.Press(IDCANCEL);
    });
    ASSERT_TRUE(NewDoc().Commands().Invoke(ID_ANALYSIS_CALIBRATIONCURVE));
    const std::vector<uint8_t> bytes = FileBytes(good);
    // The empty layout's 192 bytes plus two units of two bytes for the title.
    ASSERT_EQ(bytes.size(), 196u);

    // Offset 148 is the count of the X title, the first text. Patching it leaves the rest of the
    // file intact, so only the count can cause the refusal.
    auto withCount = [&](int32_t count) {
        std::vector<uint8_t> b = bytes;
        std::memcpy(&b[148], &count, 4);
        return b;
    };
    std::vector<std::pair<std::string, std::vector<uint8_t>>> bad;
    // The limit is 255 units, so 256 is the first count above it. The count 200 is within the
    // limit but needs 400 bytes, where 44 remain after the count.
    bad.push_back({"count 256", withCount(256)});
    bad.push_back({"count -1", withCount(-1)});
    bad.push_back({"count beyond the end", withCount(200)});
    std::vector<uint8_t> other = bytes;
    // Changes the low byte of the type and nothing else.
    other[0] = 101;
    bad.push_back({"type 101", other});
    // Cut at every field boundary: words, pairs, counts, texts.
    std::vector<size_t> cuts;
    for (size_t at = 0; at <= 148; at += 4) cuts.push_back(at);
    cuts.push_back(150);  // inside the X title
    // 156 is the end of the title, 148 + 4 + 4. The loop stops before 196, since a cut there would
    // be the whole good file.
    for (size_t at = 156; at < bytes.size(); at += 4) cuts.push_back(at);
    for (size_t at : cuts) bad.push_back({"cut at " + std::to_string(at), {bytes.begin(), bytes.begin() + long(at)}});

    const std::string path = Home() + "/bad.cal";
    for (const auto& item : bad) {
        const auto& what = item.first;  // named, not bound: a lambda below reads it
        WriteBytes(path, item.second);
        ui->boxes.clear();
        Open(path);
        ui->QueueDialog(kCalibration, [&](HeadlessDialogHost& h) {
            // The typed values stand in the controls and have not reached the members yet, which
            // the checks after Read depend on.
            Fill(h, {{"7", "8"}}, "9");
            h.SetText(kIdXTitle, "kept");
            h.Press(kIdRead);
            auto& dlg = static_cast<CCalib&>(h.dialog());
            EXPECT_EQ(Shown(h, kIdConc[0]), "7") << what;
            EXPECT_EQ(Shown(h, kIdXTitle), "kept") << what;
            // The control shows 7 while the member is still 0: a refused Read neither takes over
            // the typed values nor leaves numbers from the broken file.
            EXPECT_EQ(dlg.m_fX[0], 0.0f) << what;
            EXPECT_EQ(dlg.m_iVersion, 1) << what;
            h.Press(IDCANCEL);
        });
        ASSERT_TRUE(NewDoc().Commands().Invoke(ID_ANALYSIS_CALIBRATIONCURVE));
        ASSERT_EQ(ui->boxes.size(), 1u) << what;
        EXPECT_TRUE(HasBox(kCalibNotFile, kCalibError)) << what;
    }

    // The calibration file read as a standard-addition file: the other dialog's message 7.
    const std::string asSa = Home() + "/calib.sa";
    // The name has the extension the standard addition dialog expects, so the refusal has to come
    // from the contents.
    WriteBytes(asSa, bytes);
    ui->boxes.clear();
    Open(asSa);
    ui->QueueDialog(kStandardAddition, [](HeadlessDialogHost& h) {
        h.Press(kIdRead);
        h.Press(IDCANCEL);
    });
    ASSERT_TRUE(NewDoc().Commands().Invoke(ID_ANALYSIS_STANDARDADDITION));
    EXPECT_TRUE(HasBox(kStdaddNotFile, kStdaddError));
}

TEST_F(AnalysisTest, SaveNamesExtensionsAndTheReplaceQuestion) {
    // A .txt name is refused; .CAL is taken as it stands.
    Save(Home() + "/x.txt");
    // The two answers are used in order, one for each press of Save, so the refused name comes
    // first and the dialog must still be open for the second.
    Save(Home() + "/X.CAL");
    ui->QueueDialog(kCalibration, [](HeadlessDialogHost& h) {
        h.Press(kIdSave);
        h.Press(kIdSave);
        h.Press(IDCANCEL);
    });
    ASSERT_TRUE(NewDoc().Commands().Invoke(ID_ANALYSIS_CALIBRATIONCURVE));
    EXPECT_TRUE(HasBox(kCalibExtension, kCalibError));
    EXPECT_FALSE(std::filesystem::exists(Home() + "/x.txt"));
    EXPECT_TRUE(std::filesystem::exists(Home() + "/X.CAL"));

    // A name without extension whose .sa exists: the question; Cancel writes nothing.
    const std::string path = Home() + "/old.sa";
    // Three bytes cannot be a settings file, so the size tells at the end whether the old file was
    // overwritten.
    WriteBytes(path, {1, 2, 3});
    Save(Home() + "/old");
    // This answers the question about replacing; it is separate from the Cancel that closes the
    // dialog later.
    ui->QueueAnswer(IDCANCEL);
    ui->QueueDialog(kStandardAddition, [](HeadlessDialogHost& h) {
        h.Press(kIdSave);
        h.Press(IDCANCEL);
    });
    ASSERT_TRUE(NewDoc().Commands().Invoke(ID_ANALYSIS_STANDARDADDITION));
    EXPECT_EQ(ui->boxes.back().text, kFileExists);
    EXPECT_EQ(ui->boxes.back().caption, kSaveAs);
    EXPECT_EQ(FileBytes(path).size(), 3u);
}

TEST_F(AnalysisTest, StandardAdditionReadShowsZeroConcentration) {
    const std::string path = Home() + "/s.sa";
    Save(path);
    ui->QueueDialog(kStandardAddition, [](HeadlessDialogHost& h) {
        Fill(h, {{"1", "4"}}, "2");
        // Calculate shows concentration 1 (slope 2, height 2) before the save, so the 0 after Read
        // cannot come from the saved dialog state.
        h.Press(kIdCalculate);
        h.Press(kIdSave);
        h.Press(IDCANCEL);
    });
    ASSERT_TRUE(NewDoc().Commands().Invoke(ID_ANALYSIS_STANDARDADDITION));
    Open(path);
    ui->QueueDialog(kStandardAddition, [](HeadlessDialogHost& h) {
        // Read has to replace this 8 with the file's 2. Without the change a Read that did nothing
        // could pass unnoticed.
        h.SetText(kIdUnknownHeight, "8");
        h.Press(kIdRead);
        EXPECT_EQ(Shown(h, kIdUnknownConc), "0");
        EXPECT_EQ(Shown(h, kIdUnknownHeight), "2");
        EXPECT_EQ(Shown(h, kIdConc[0]), "1");
        EXPECT_EQ(Shown(h, kIdHeight[0]), "4");
        h.Press(IDCANCEL);
    });
    ASSERT_TRUE(NewDoc().Commands().Invoke(ID_ANALYSIS_STANDARDADDITION));
}

// Five significant digits throughout. The magnitude picks the form: 0.005 to 500 are written
// plainly, with decimals that shrink as the value grows, while 0.0005 and 2000 use an exponent of
// three digits. The sign plays no part in the choice, and zero has its own text.
TEST(AnalysisFormat, ValueByMagnitude) {
    // clang-format off
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0.0000"}, {0.0005f, "5.0000e-004"}, {0.005f, "0.0050000"}, {0.05f, "0.050000"},
        {0.5f, "0.50000"}, {-5.0f, "-5.0000"}, {50.0f, "50.000"}, {500.0f, "500.00"}, {2000.0f, "2.0000e+003"},
    };
    // clang-format on
    for (const auto& [v, text] : cases) EXPECT_EQ(CCalib::FormatValue(v), text) << v;
}

}  // namespace
