#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "app/DocDataSet.h"
#include "app/DocRunState.h"
#include "plot/interact/InteractTable.h"
#include "app/DisplayFields.h"
#include "app/DocEngines.h"
#include "app/DocPlotState.h"
#include "app/DocProcSettings.h"
#include "cvsim/CvFitEngine.h"
#include "plot/3d/ImpPlot3D.h"
#include "plot/interact/ViewAnnotations.h"
#include "plot/interact/PointSearch.h"
#include "testing/plot/interact/ViewInputFixture.h"

namespace {

float Word(int32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

}  // namespace

class ViewMouseTest : public ViewInputFixture {
protected:
    // A CV-like sweep of n points from 0 to 0.75 V, current 1 uA per volt.
    CEcDoc& Line(int n = 751) {
        return SweepDoc(1, n, [](int i) { return 0.001f * float(i); },
                        [](int i) { return 1e-6f * 0.001f * float(i); });
    }
    void TearDown() override {
        g_runInsertTextDialog = [](InsertTextFields&) { return IDCANCEL; };
        ViewInputFixture::TearDown();
    }
};

TEST_F(ViewMouseTest, PageAndDataConvertBothWaysOnEitherAxisDirection) {
    CEcDoc& d = Line();
    Show(d);
    UnitPage(-0.2f, 0.8f, -1e-6f, 3e-6f);
    for (int reversed : {0, 1}) {
        PlotStateOf(d).m_graphView.xReversed = PlotStateOf(d).m_graphView.yReversed = reversed;
        const int xr = cv->IsXAxisReversed(d), yr = cv->IsYAxisReversed(d);
        EXPECT_FLOAT_EQ(cv->LogicalToDataX(2000), xr ? 0.8f : -0.2f);
        EXPECT_FLOAT_EQ(cv->LogicalToDataX(9500), xr ? -0.2f : 0.8f);
        EXPECT_FLOAT_EQ(cv->LogicalToDataY(9500), yr ? -1e-6f : 3e-6f);
        for (int x : {2000, 2001, 4321, 9499})
            EXPECT_NEAR(cv->DataToLogicalX(cv->LogicalToDataX(x)), x, 1);
        for (int y : {2000, 5555, 9499}) EXPECT_NEAR(cv->DataToLogicalY(cv->LogicalToDataY(y)), y, 1);
    }
    // A broken range converts to its start instead of NaN.
    cv->m_fXMax = INFINITY;
    EXPECT_FLOAT_EQ(cv->LogicalToDataX(5000), -0.2f);
}

TEST_F(ViewMouseTest, AxisDragRescalesByTheZoneTable) {
    CEcDoc& d = Line();
    DocPlotState& plot = PlotStateOf(d);
    Show(d);
    // Zones of 2000..9500: 0 below 2000, 1 up to 5749, 2 up to 9500, 3 beyond.
    const int zone[4] = {1500, 3000, 8000, 9700};
    // 1: right end stays, 0: left end stays, -1: the message.
    const int table[4][4] = {{1, 1, 1, -1}, {1, 1, 1, 0}, {1, 1, 0, 0}, {-1, 0, 0, 0}};
    plot.m_graphView.xReversed = 0;
    for (int p = 0; p < 4; ++p) {
        for (int q = 0; q < 4; ++q) {
            SCOPED_TRACE(testing::Message() << "press zone " << p << ", release zone " << q);
            if (p == q) continue;  // no move: below the threshold
            UnitPage(0, 1, 0, 1);
            const bool reversed = cv->IsXAxisReversed(d);
            ui->boxes.clear();
            ui->beeps.clear();
            plot.m_bZoomed = 0;
            cv->m_bXAxisHot = 1;
            Press({zone[p], 1900});
            Release({zone[q], 1900});
            if (table[p][q] < 0) {
                ASSERT_EQ(ui->Texts(), std::vector<std::string>{"No axis operation is taken for the range selected."});
                EXPECT_EQ(ui->boxes[0].caption, "Error");
                EXPECT_EQ(ui->beeps.size(), 1u);
                EXPECT_EQ(cv->m_fXMin, 0.0f);
                EXPECT_EQ(cv->m_fXMax, 1.0f);
                EXPECT_EQ(plot.m_bZoomed, 0);
                continue;
            }
            EXPECT_TRUE(ui->boxes.empty());
            // The value under the press is now under the release; the kept edge keeps its value.
            const double pressed = (zone[p] - 2000) / 7500.0;
            const double value = reversed ? 1 - pressed : pressed;
            EXPECT_NEAR(cv->LogicalToDataX(zone[q]), value, 2e-4);
            const bool rightStays = table[p][q] == 1;
            EXPECT_FLOAT_EQ(cv->LogicalToDataX(rightStays ? 9500 : 2000), rightStays != reversed ? 1.0f : 0.0f);
            EXPECT_EQ(plot.m_bZoomed, 1);
        }
    }
    EXPECT_EQ(Disp::XLongDivisions(DataSetOf(d).m_data) + Disp::YLongDivisions(DataSetOf(d).m_data),
              0);  // divisions back to automatic
}

TEST_F(ViewMouseTest, AxisDragsThatWouldBreakTheRangeChangeNothing) {
    CEcDoc& d = Line();
    Show(d);
    struct Case {
        int press, release;
    } cases[] = {
        {1000, 1003},  // 3 / 2003 is below the threshold
        {3000, 9500},  // release on the right edge while the right end stays
        {9700, 2000},  // release on the left edge while the left end stays
        {-500, 500},   // press and release sum to zero
    };
    for (const Case& c : cases) {
        UnitPage(0, 1, 0, 1);
        PlotStateOf(d).m_bZoomed = 0;
        cv->m_bYAxisHot = 0, cv->m_bXAxisHot = 1;
        Press({c.press, 1900});
        Release({c.release, 1900});
        EXPECT_EQ(cv->m_fXMin, 0.0f) << c.press << " -> " << c.release;
        EXPECT_EQ(cv->m_fXMax, 1.0f) << c.press << " -> " << c.release;
        EXPECT_EQ(PlotStateOf(d).m_bZoomed, 0);
    }
    // A release outside the band (the move cleared the flag) changes nothing either.
    UnitPage(0, 1, 0, 1);
    Move({3000, 1900});
    ASSERT_EQ(cv->m_bXAxisHot, 1);
    Press({3000, 1900});
    Move({8000, 5000}, kMK_LBUTTON);
    Release({8000, 5000});
    EXPECT_EQ(cv->m_fXMax, 1.0f);
}

TEST_F(ViewMouseTest, ZoomRectangleSetsOrderedRangesAndIgnoresSlivers) {
    CEcDoc& d = Line();
    DocPlotState& plotState = PlotStateOf(d);
    Show(d);
    plotState.m_bZoomMode = 1;
    UnitPage(0, 1, 0, 1);
    // Released beyond the plot: the corner is clamped to the edge.
    const size_t mark = Mark();
    Drag({6000, 7000}, {9900, 1000});
    EXPECT_EQ(plotState.m_bZoomed, 1);
    EXPECT_LT(cv->m_fXMin, cv->m_fXMax);
    EXPECT_LT(cv->m_fYMin, cv->m_fYMax);
    const bool xr = cv->IsXAxisReversed(d), yr = cv->IsYAxisReversed(d);
    EXPECT_FLOAT_EQ(xr ? cv->m_fXMin : cv->m_fXMax, xr ? 0.0f : 1.0f);
    EXPECT_FLOAT_EQ(yr ? cv->m_fYMax : cv->m_fYMin, yr ? 1.0f : 0.0f);
    // The rubber band was drawn and removed again: an even number of inverting strokes.
    EXPECT_GT(InvertedLinesSince(mark), 0u);
    EXPECT_EQ(InvertedLinesSince(mark) % 2, 0u);
    // Equal X corners, and a rectangle below a relative size of 0.0001: nothing.
    UnitPage(0, 1, 0, 1);
    plotState.m_bZoomed = 0;
    Drag({6000, 7000}, {6000, 3000});
    EXPECT_EQ(plotState.m_bZoomed, 0);
    EXPECT_EQ(cv->m_fXMax, 1.0f);
    UnitPage(1000, 1000.01f, 0, 1);
    Drag({3000, 3000}, {9000, 9000});
    EXPECT_EQ(plotState.m_bZoomed, 0);
}

TEST_F(ViewMouseTest, PointModifyMovesThePickedPointVerticallyOnly) {
    // Points every 0.01 V from 0.5 V downwards (the scan runs right to left).
    CEcDoc& d = SweepDoc(1, 11, [](int i) { return 0.5f - 0.01f * float(i); },
                         [](int) { return 0.0f; });
    DocDataSet& set = DataSetOf(d);
    Show(d);
    PlotStateOf(d).m_nMarkState2 = 1;
    ProcSettingsOf(d).m_bModifyOverride = 0;
    UnitPage(0.3f, 0.6f, -1, 1);
    struct Case {
        float x;
        int picked;
    } cases[] = {{0.457f, 4}, {0.452f, 5}, {0.447f, 5}, {0.35f, 10}, {0.58f, 10}};
    for (const Case& c : cases) {
        const int x = cv->DataToLogicalX(c.x);
        // Beyond either end of the scan the last point is taken.
        Press({x, 5750});
        EXPECT_EQ(cv->m_iPickIndex, c.picked) << c.x;
        Release({x, 5750});
    }
    // Dragging 750 units up moves the point by a tenth of the range, in Y only; beyond the
    // plot it stops at the top.
    const float y0 = set.m_pDataY[3];
    const POINT p = At(set.m_pDataX[3], y0);
    Drag(p, {p.x + 900, p.y + 750});
    const float step = cv->IsYAxisReversed(d) ? -0.2f : 0.2f;
    EXPECT_NEAR(set.m_pDataY[3], y0 + step, 1e-3);
    EXPECT_FLOAT_EQ(set.m_pDataX[3], 0.47f);
    EXPECT_EQ(set.AcqY()[3], 0.0f);  // without the override the data stay
    Drag(p, {p.x, p.y + 20000});
    EXPECT_NEAR(std::fabs(set.m_pDataY[3]), 1.0f, 1e-6);
}

TEST_F(ViewMouseTest, PointModifyOverrideWritesOnlyWhatThePlotShowsItself) {
    CEcDoc& d = SweepDoc(1, 11, [](int i) { return 0.01f * float(i); }, [](int) { return 0.0f; });
    DocDataSet& set = DataSetOf(d);
    Show(d);
    PlotStateOf(d).m_nMarkState2 = 1;
    ProcSettingsOf(d).m_bModifyOverride = 1;
    UnitPage(0, 0.1f, -1, 1);
    RunStateOf(d).m_bDataSaved = 1;
    set.SetModifiedFlag(0);
    const POINT p = At(0.05f, 0);
    Drag(p, {p.x, p.y + 750});
    EXPECT_EQ(set.AcqY()[5], set.m_pDataY[5]);
    EXPECT_NE(set.AcqY()[5], 0.0f);
    EXPECT_EQ(set.m_data.ProcPointModifying, 1);
    // A stored value changed: closing or a new run asks before it is lost.
    EXPECT_EQ(RunStateOf(d).m_bDataSaved, 0);
    EXPECT_EQ(set.GetTitle(), Interact::kModifyDataName);
    // Current density on: the display is i / area, which must not reach the measured currents.
    set.DataSetParams(DataSetWriter::TestBed).CurrentDensity = 1,
    Disp::ElectrodeArea(set.DataSetParams(DataSetWriter::TestBed)) = 0.5f;
    const float stored = set.AcqY()[6];
    Drag(At(0.06f, 0), {At(0.06f, 0).x, At(0.06f, 0).y + 750});
    EXPECT_EQ(set.AcqY()[6], stored);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, "Warning");
}

TEST_F(ViewMouseTest, ImpedanceModifyWritesTenToThePowerNegatedForTheImaginaryPart) {
    CEcDoc& d = SweepDoc(14, 10, [](int i) { return std::pow(10.0f, float(i)); },
                         [](int) { return 100.0f; });
    DocDataSet& dataSet = DataSetOf(d);
    for (int i = 0; i < 10; ++i) dataSet.NewStoredValues().y[10 + i] = -100.0f;
    // What Data Point Modifying shows for set 1: log10(-Z'') against log10(f).
    ProcSettingsOf(d).m_nModifyChoice = 1;
    Disp::DisplayForm(dataSet.DataSetParams(DataSetWriter::TestBed)) = 51;
    Disp::FirstShownPoint(dataSet.DataSetParams(DataSetWriter::TestBed)) = 10,
    Disp::ShownEnd(dataSet.DataSetParams(DataSetWriter::TestBed)) = 20;
    for (int i = 0; i < 10; ++i)
        dataSet.m_pDataX[10 + i] = float(i), dataSet.m_pDataY[10 + i] = 2.0f;
    Show(d);
    PlotStateOf(d).m_nDisplayMode = 0;
    Disp::DisplayForm(dataSet.DataSetParams(DataSetWriter::TestBed)) = 51;
    Disp::FirstShownPoint(dataSet.DataSetParams(DataSetWriter::TestBed)) = 10,
    Disp::ShownEnd(dataSet.DataSetParams(DataSetWriter::TestBed)) = 20;
    PlotStateOf(d).m_nMarkState2 = 1, ProcSettingsOf(d).m_bModifyOverride = 1;
    UnitPage(0, 10, 0, 7.5f);
    const POINT p = At(4, 2);
    Drag(p, {p.x, p.y + 1000});  // one decade up
    EXPECT_NEAR(dataSet.m_pDataY[14], 3.0f, 1e-3);
    EXPECT_NEAR(dataSet.AcqY()[14], -1000.0f, 1.0f);
    EXPECT_EQ(dataSet.AcqY()[13], -100.0f);
}

TEST(PointSearch, NearestAlongTheScanWithTiesToTheEarlierPoint) {
    const float up[] = {0.0f, 0.25f, 0.5f, 0.75f};
    const float down[] = {0.75f, 0.5f, 0.25f, 0.0f};
    EXPECT_EQ(NearestShownPoint(up, 0, 4, 0.375f), 1);   // a tie
    EXPECT_EQ(NearestShownPoint(down, 0, 4, 0.375f), 1);
    EXPECT_EQ(NearestShownPoint(up, 0, 4, 0.4f), 2);
    EXPECT_EQ(NearestShownPoint(up, 0, 4, 9.0f), 3);
    EXPECT_EQ(NearestShownPoint(up, 1, 3, -1.0f), 2);    // not crossed: the last of the range
    EXPECT_EQ(NearestShownPoint(up, 2, 2, 0.5f), -1);    // an empty range has no point
    // A line that never crosses x offers its point nearest x: a sweep turning at x or short of
    // it, a pointer beyond the line's end.
    const float turn[] = {0.5f, 0.25f, 0.0f, 0.25f, 0.5f};
    EXPECT_EQ(NearestPointOfLine(turn, 0, 5, 0.0f), 2);
    EXPECT_EQ(NearestPointOfLine(turn, 0, 5, -0.1f), 2);
    EXPECT_EQ(NearestPointOfLine(up, 1, 3, -1.0f), 1);
    EXPECT_EQ(NearestPointOfLine(up, 0, 4, 0.4f), 2);    // crossed: as the scan finds it
    EXPECT_EQ(NearestPointOfLine(up, 2, 2, 0.5f), -1);
}

TEST(PointSearch, InfinitiesNotANumberAndTheSmallestValues) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float d = std::numeric_limits<float>::denorm_min();
    const float up[] = {-inf, -1.0f, 0.0f, 1.0f, inf};
    const float down[] = {inf, 1.0f, 0.0f, -1.0f, -inf};
    const float tiny[] = {0.0f, d, 2 * d, 3 * d};
    const float gap[] = {0.0f, nan, 2.0f};
    const struct {
        const float* X;
        long end;
        float x;
        long nearest;
    } cases[] = {
        // clang-format off
        {up,   5, 0.5f,   2},
        {up,   5, 1e30f,  3},  // a finite x short of an infinite point
        {up,   5, inf,    4},
        {up,   5, -inf,   0},
        {up,   5, nan,    0},
        {down, 5, 0.5f,   1},
        {down, 5, -1e30f, 3},
        {tiny, 4, d,      1},  // subnormal steps are steps
        {tiny, 4, 2 * d,  2},
        {gap,  3, 1.0f,   1},  // the scan stops at a point that is not a number
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " over " << c.end << " points");
        EXPECT_EQ(NearestShownPoint(c.X, 0, c.end, c.x), c.nearest);
    }
}

TEST_F(ViewMouseTest, MarginDoubleClicksStepThePlotKind) {
    CEcDoc& d = DocWith(14);
    DocPlotState& plot = PlotStateOf(d);
    Show(d);
    UnitPage(0, 1, 0, 1);
    struct Case {
        int x, from, to;
    } cases[] = {{12001, 3, 5}, {12001, 13, 0}, {399, 5, 3}, {399, 0, 13},
                 {400, 3, 3},   {12000, 3, 3}};
    for (const Case& c : cases) {
        plot.m_nGraphWordB = c.from;
        plot.m_bZoomMode = 1;
        DoubleClick({c.x, 5000});
        EXPECT_EQ(plot.m_nGraphWordB, c.to) << c.x << " from " << c.from;
        if (c.to != c.from) {
            EXPECT_EQ(plot.m_bZoomMode, 0);
        }
        Show(d);
        UnitPage(0, 1, 0, 1);
    }
    EXPECT_EQ(g_bRedrawRequest, 1);
    cv->OnRButtonDblClk(0, Dev(5000, 5000));
    EXPECT_EQ(g_bRedrawRequest, 0);
}

TEST_F(ViewMouseTest, DoubleClickInTheBandsOpensAxisOptions) {
    CEcDoc& d = Line();
    Show(d);
    UnitPage(0, 1, 0, 1);
    ui->QueueDialogResult("Axis Options", IDCANCEL);
    DoubleClick({5000, 1800});
    ui->QueueDialogResult("Axis Options", IDCANCEL);
    DoubleClick({1800, 5000});
    EXPECT_EQ(ui->dialogs, (std::vector<std::string>{"Axis Options", "Axis Options"}));
    PlotStateOf(d).m_nMarkState1 = 1;  // not while the baseline mode is on
    DoubleClick({5000, 1800});
    EXPECT_EQ(ui->dialogs.size(), 2u);
}

TEST_F(ViewMouseTest, InsertedTextsAreFoundEditedDeletedAndBoundedToFifty) {
    CEcDoc& d = Line();
    DocDataSet& set = DataSetOf(d);
    Show(d);
    UnitPage(0, 1, 0, 1);
    std::vector<InsertTextFields> seen;
    std::string answer;
    g_runInsertTextDialog = [&](InsertTextFields& f) {
        seen.push_back(f);
        f.text = answer;
        return IDOK;
    };
    answer = "first";
    DoubleClick({5000, 5000});
    answer = "second";
    DoubleClick({5100, 5100});  // 100 units away: edits "first"
    ASSERT_EQ(set.m_nAnnotationCount, 1);
    EXPECT_EQ(seen[1].text, "first");
    EXPECT_EQ(set.m_annotations[0].text, "second");
    answer = "third";
    DoubleClick({5300, 5000});  // 300 units away: a new text
    ASSERT_EQ(set.m_nAnnotationCount, 2);
    EXPECT_NEAR(Word(set.m_annotations[1].words[2]), cv->LogicalToDataX(5300), 1e-6);
    // Another plot kind does not see them.
    Disp::DisplayForm(set.NextRunParams(SetupWriter::TestBed)) = 7;
    answer = "";
    DoubleClick({5000, 5000});
    EXPECT_EQ(seen.back().text, "");
    Disp::DisplayForm(set.NextRunParams(SetupWriter::TestBed)) = set.m_annotations[0].words[0];
    // An emptied text is deleted and the later ones move down.
    DoubleClick({5000, 5000});
    ASSERT_EQ(set.m_nAnnotationCount, 1);
    EXPECT_EQ(set.m_annotations[0].text, "third");
    // The table holds 50: a 51st is refused with one box, editing still works.
    set.m_nAnnotationCount = 50;
    for (int i = 1; i < 50; ++i) set.m_annotations[i] = set.m_annotations[0];
    answer = "one too many";
    DoubleClick({8000, 8000});
    EXPECT_EQ(set.m_nAnnotationCount, 50);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"No more than 50 texts can be inserted."});
    answer = "edited";
    DoubleClick({5300, 5000});
    EXPECT_EQ(set.m_annotations[49].text, "edited");
    // Cursor lock: no dialog.
    GraphPrefs().cursorLock = 1;
    const size_t asked = seen.size();
    DoubleClick({5000, 5000});
    EXPECT_EQ(seen.size(), asked);
    GraphPrefs().cursorLock = 0;
}

TEST_F(ViewMouseTest, HandOffsToTheFitAndTheThreeAxisPlot) {
    CEcDoc& d = Line();
    DocEngines& engines = EnginesOf(d);
    Show(d);
    engines.m_cvFit->m_bFitting = 1;
    Press({5000, 5000});
    EXPECT_EQ(engines.m_cvFit->m_bClickRequest, 1);
    cv->OnKeyDown(0, 1, 1);  // Esc stops the fit, other keys are ignored
    EXPECT_EQ(engines.m_cvFit->m_bStopRequest, 1);
    engines.m_cvFit->m_bFitting = 0;

    DataSetOf(d).NextRunParams(SetupWriter::TestBed).TechniqueId = 14,
    Disp::DisplayForm(DataSetOf(d).DataSetParams(DataSetWriter::TestBed)) = 14;
    CImpPlot3D& plot = *cv->m_impPlot3D;
    EXPECT_EQ(cv->OnMouseWheel(0, 120, Dev(5000, 5000)), 1);
    EXPECT_EQ(plot.m_bWheelRequest, 1);
    EXPECT_EQ(plot.m_nWheelDelta, 120);
    for (unsigned code : {72u, 80u}) {
        cv->OnKeyDown(0, 1, code);
        EXPECT_EQ(plot.m_bKeyRequest, 1);
        EXPECT_EQ(plot.m_nKey, int(code));
    }
    cv->OnKeyDown(0, 1, 75);
    EXPECT_EQ(plot.m_bKeyRequest, 0);
    DoubleClick({5000, 5000});
    EXPECT_EQ(plot.m_nPicked, -5);
}

TEST_F(ViewMouseTest, ThreeAxisPlotIsFedOnlyFromAFrequencySweep) {
    // 3000 points: the plot takes its 2600; Z'' of set 0 and both parts of set 1 decide the
    // state.
    const int n = 3000;
    CEcDoc& d = SweepDoc(14, n, [](int i) { return 1e5f / float(i + 1); }, [](int) { return 10.0f; });
    DocDataSet& dataSet = DataSetOf(d);
    CEcView view(d);
    CImpPlot3D& plot = *view.m_impPlot3D;
    auto fill = [&](float imaginary, float second) {
        for (int i = 0; i < n; ++i) {
            dataSet.NewStoredValues().y[n + i] = imaginary;
            dataSet.NewStoredValues().y[2 * n + i] = dataSet.NewStoredValues().y[3 * n + i] =
                second;
        }
        return view.FillImpPlot3D();
    };
    EXPECT_EQ(fill(0, 0), 0);
    EXPECT_EQ(plot.m_nCurves, 0);
    EXPECT_EQ(fill(-5, 0), 1);
    EXPECT_EQ(plot.m_nCurves, 1);
    EXPECT_EQ(plot.m_nPoints, CImpPlot3D::kMaxPoints);
    EXPECT_EQ(fill(-5, 3), 1);
    EXPECT_EQ(plot.m_nCurves, 2);
    EXPECT_EQ(plot.m_data[1][plot.m_iRowZre][7], 3.0f);
    // Equal first and quarter-way frequencies: no sweep, no data.
    dataSet.NewStoredValues().x[n / 4] = dataSet.AcqX()[0];
    EXPECT_EQ(fill(-5, 3), 0);
}
