#include "plot/EcView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <deque>
#include <functional>
#include <cstring>
#include <map>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/WordFields.h"
#include "testing/DocTestFixture.h"
#include "cvsim/CvFitEngine.h"
#include "datafile/RecordReader.h"
#include "plot/GraphDraw.h"
#include "plot/3d/ImpPlot3D.h"
#include "plot/SeriesRecordCache.h"
#include "plot/ViewPaint.h"
#include "plot/ViewTexts.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ViewSurface.h"
#include "datafile/DataRecord.h"
#include "export/ExportTable.h"
#include "platform/HeadlessDialogHost.h"
#include "run/RunFlags.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"

using Kind = RecordingDrawContext::Kind;

namespace {

// Records by path: what the data-file reader would have read.
class FakeReader : public RecordReader {
public:
    int ReadRecord(const std::string& path, CDataFile& record) override {
        reads.push_back(path);
        auto it = files.find(path);
        if (it == files.end()) return 0;
        record = it->second;
        return 1;
    }
    std::map<std::string, CDataFile> files;
    std::vector<std::string> reads;
};

// A data set of `n` points per quantity, `parts` quantities one after the other.
void FillData(CEcDoc& doc, int tech, long n, int parts = 1) {
    for (EcParamBlock* b :
         {&doc.NextRunParams(SetupWriter::TestBed), &doc.DataSetParams(DataSetWriter::TestBed)}) {
        b->TechniqueId = tech;
        b->PointCount = int32_t(n);
        Disp::FirstShownPoint(*b) = 0;
        Disp::ShownEnd(*b) = int32_t(n);
        b->SampleInterval = 0.001f;
        b->HighE = 1, b->LowE = -1;
    }
    for (long i = 0; i < n * parts && i < doc.m_nCapacity; ++i) {
        const float x = float(i % n) / float(n);
        const float y = float(1e-6 * std::sin(0.05 * double(i)) * (1 + i / n));
        doc.NewStoredValues().x[i] = doc.m_pDataX[i] = x;
        doc.NewStoredValues().y[i] = doc.m_pDataY[i] = y;
    }
    doc.m_bAutoRange = 1;
}

// Lines drawn with the pen of colour c.
size_t LinesIn(const RecordingDrawContext& rec, COLORREF c) {
    size_t k = 0;
    for (const auto& p : rec.Primitives())
        if (p.kind == Kind::Line && p.pen.color == c) ++k;
    return k;
}

void SetAnnotation(CEcDoc::Annotation& a, int form, int rotation, float x, float y,
                   const std::string& text) {
    a.words[0] = form;
    a.words[1] = rotation;
    std::memcpy(&a.words[2], &x, 4);
    std::memcpy(&a.words[3], &y, 4);
    a.text = text;
}

}  // namespace

class ViewTest : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        ResetViewGlobalsForTests();
        g_bLivePlotRepaint = 0;
        PointDrawMode = 0;
        SetDefaultColors();
        SetDefaultFonts();
        SetRecordReader(&reader);
        doc = &NewDoc();
        view = std::make_unique<CEcView>(*doc);
    }
    void TearDown() override {
        view.reset();
        SetRecordReader(nullptr);
        DocFixture::TearDown();
    }
    // One paint on a fresh screen context.
    std::unique_ptr<RecordingDrawContext> Paint(int w = 800, int h = 600) {
        auto rec = std::make_unique<RecordingDrawContext>(w, h);
        view->OnDraw(*rec);
        return rec;
    }
    FakeReader reader;
    CEcDoc* doc = nullptr;
    std::unique_ptr<CEcView> view;
};

// ---- branch order -------------------------------------------------------------------------------

TEST_F(ViewTest, BranchesThatEndThePaintDrawNothing) {
    FillData(*doc, 0, 200);
    doc->m_bTitleShown = 1;  // the window's title is the idle pass's, never the paint's
    // A paint nested in a run only asks the run to redraw its live plot.
    doc->m_bRunning = 1, doc->m_bRunStarted = 1;
    EXPECT_TRUE(Paint()->Primitives().empty());
    EXPECT_EQ(g_bLivePlotRepaint, 1);
    doc->m_bRunning = 0;

    // A settings change re-lays out every view and draws nothing.
    OffscreenViewSurface surface;
    view->Attach(surface);
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 4;
    EXPECT_TRUE(Paint()->Primitives().empty());
    EXPECT_FALSE(view->NeedsRelayout(*doc));
    EXPECT_TRUE(surface.PassPending());
    DrainPostedCalls();
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 0;
    EXPECT_TRUE(view->NeedsRelayout(*doc));
    EXPECT_TRUE(Paint()->Primitives().empty());
    DrainPostedCalls();

    // New data a run has not handed over yet: the pass draws what the document holds and
    // leaves the hand-over to the run.
    doc->m_bAutoRange = 0;
    EXPECT_FALSE(Paint()->Primitives().empty());
    EXPECT_EQ(doc->m_bAutoRange, 0);
    doc->m_bAutoRange = 1;

    // A client area below 10 and a data set without points draw nothing.
    view->Detach();
    EXPECT_TRUE(Paint(9, 600)->Primitives().empty());
    doc->DataSetParams(DataSetWriter::TestBed).PointCount = 0;
    EXPECT_TRUE(Paint()->Primitives().empty());
    EXPECT_EQ(g_nViewWidth, 800);
    EXPECT_EQ(doc->m_bTitleShown, 1);
}

TEST_F(ViewTest, RelayoutEditorAndDialogRequests) {
    FillData(*doc, 0, 100);
    g_bSyncToolbarOnPaint = 1;
    Paint();
    ASSERT_FALSE(frame.commands.empty());
    EXPECT_EQ(frame.commands.front(), AppIds::ID_FRAME_SIMULATION_TOOLBAR);

    // The dialog request is served once and updates the views.
    OffscreenViewSurface surface;
    view->Attach(surface);
    g_bEditMechanismPending = 1;
    ui->QueueDialogResult("Digital Simulation", IDCANCEL);  // the dialog it opens
    Paint();
    EXPECT_EQ(g_bEditMechanismPending, 0);
    EXPECT_TRUE(surface.PassPending());
    DrainPostedCalls();

    // The circuit editor owns the page of an impedance document (in a window that lays
    // itself out for it as it first draws).
    view->Detach();
    FillData(*doc, 14, 50);
    doc->m_nSimToolbarMode = 1;
    view = std::make_unique<CEcView>(*doc);
    g_bEditMechanismPending = 1;
    const int active = g_nCurrentTechnique;
    const bool simulationBar = Modes().Is(Mode::Simulation);
    const auto editor = Paint();
    EXPECT_EQ(editor->Count(RecordingDrawContext::Kind::Ellipse), 2u);  // the two terminals
    EXPECT_EQ(editor->Count(RecordingDrawContext::Kind::Polyline), 0u);  // no graph
    EXPECT_EQ(g_bEditMechanismPending, 0);
    // The active technique is the idle pass's, the simulation bar the circuit commands' and
    // the window activation's: the paint leaves both.
    EXPECT_EQ(g_nCurrentTechnique, active);
    EXPECT_EQ(Modes().Is(Mode::Simulation), simulationBar);
    view->Detach();
}

// Views of two documents with different techniques, both asked to paint: each lays itself
// out once and then draws, however their passes interleave.
TEST_F(ViewTest, ViewsOfTwoTechniquesEachLayOutOnceThenDraw) {
    FillData(*doc, 0, 200);
    CEcDoc& imp = NewDoc();
    FillData(imp, 4, 200);
    CEcView second(imp);
    OffscreenViewSurface a, b;
    view->Attach(a);
    second.Attach(b);
    for (int round = 0; round < 3; ++round) {
        doc->UpdateAllViews();
        imp.UpdateAllViews();
        ASSERT_EQ(DrainPostedCalls(200), 1) << "the two views never stopped re-laying out";
        const auto lines = [](OffscreenViewSurface& s) {
            const auto& all = s.Recording().Primitives();
            size_t n = 0;
            for (size_t i = s.LastPassStart(); i < all.size(); ++i)
                n += all[i].kind == Kind::Line || all[i].kind == Kind::Polyline;
            return n;
        };
        EXPECT_GT(lines(a), 10u) << round;
        EXPECT_GT(lines(b), 10u) << round;
    }
    EXPECT_LE(a.PassCount() + b.PassCount(), 12);
    second.Detach();
    view->Detach();
}

TEST_F(ViewTest, SimulationBranchStartsOnceThenOnlyRequestsRepaints) {
    FillData(*doc, 0, 100);
    doc->m_bSimulating = 1;
    doc->m_bRunning = 1;  // a simulation is not a run
    Paint();
    EXPECT_EQ(doc->m_bSimStarted, 1);
    EXPECT_EQ(doc->m_bSimulating, 0);  // the simulation ran and ended within the paint
    doc->m_bSimulating = 1;
    EXPECT_TRUE(Paint()->Primitives().empty());
    EXPECT_EQ(g_bLivePlotRepaint, 1);
}

// A run through the render-pass road on an off-screen surface, with a fake run procedure.
// The posted calls are taken one at a time, as the event loop would.
TEST_F(ViewTest, RunStartsFromTheRenderPassAndNestedPassesOnlyRequestRepaints) {
    FillData(*doc, 0, 100);
    OffscreenViewSurface surface(640, 480);
    view->Attach(surface);
    std::deque<std::function<void()>> posted;
    SetPostHook([&](std::function<void()> fn) { posted.push_back(std::move(fn)); });
    auto next = [&] {
        auto fn = std::move(posted.front());
        posted.pop_front();
        fn();
    };
    int runs = 0, nestedSeen = 0;
    view->m_fnRunProcedure = [&](DrawContext& dc) {
        ++runs;
        dc.MoveTo(1, 1);
        dc.LineTo(2, 2);  // the live plot
        // Passes requested during the run (a resize, an update of all views) are nested.
        surface.Resize(700, 500);
        doc->UpdateAllViews();
        while (!posted.empty()) next();
        nestedSeen = g_bLivePlotRepaint;
        g_bLivePlotRepaint = 0;  // the loop redraws its live plot
        FillData(*doc, 0, 150);
        doc->m_bRunning = 0;
        doc->m_bAutoRange = 1;  // the run hands its data to the views as it ends
    };
    // Run Experiment arms the run and updates the views.
    doc->m_bRunning = 1;
    doc->m_bRunStarted = 0;
    doc->UpdateAllViews();
    ASSERT_EQ(posted.size(), 1u);
    next();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(nestedSeen, 1);
    EXPECT_EQ(doc->m_bRunStarted, 1);
    // The starting pass drew only the live plot, and asked for the next pass itself.
    const auto& prims = surface.Recording().Primitives();
    EXPECT_EQ(prims.size() - surface.LastPassStart(), 1u);
    EXPECT_EQ(surface.Width(), 700);
    ASSERT_EQ(posted.size(), 1u);

    // The next pass draws the new data set.
    next();
    EXPECT_GT(surface.Recording().Primitives().size(), surface.LastPassStart() + 100);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(runs, 1);
    SetPostHook({});
    view->Detach();
}

// ---- printing ----------------------------------------------------------------------------------

TEST_F(ViewTest, PortraitPageIsRefusedAndLandscapePrintsOnePage) {
    FillData(*doc, 0, 100);
    EXPECT_EQ(view->PrintPlot(false), 1);
    ASSERT_TRUE(ui->printedPage);
    EXPECT_TRUE(ui->printedPage->Primitives().empty());
    ASSERT_EQ(ui->Texts().size(), 1u);
    EXPECT_EQ(ui->Texts()[0],
              "The print orientation should be landscape.\nPlease use Print Setup command to set "
              "it properly.");
    EXPECT_FALSE(ui->beeps.empty());
    EXPECT_EQ(view->m_bPrintRefused, 1);
    EXPECT_EQ(view->m_bPrinting, 0);
    EXPECT_EQ(g_bSyncToolbarOnPaint, 1);

    g_bSyncToolbarOnPaint = 0;
    EXPECT_EQ(view->PrintPlot(true), 1);
    EXPECT_FALSE(ui->printedPage->Primitives().empty());
    EXPECT_EQ(view->m_bPrintRefused, 0);
    EXPECT_EQ(view->m_nFontScale, 20);
    EXPECT_EQ(view->m_bLandscape, 1);
    EXPECT_GT(view->m_fPrintAspect, 1.0f);
    EXPECT_EQ(view->m_bPrinting, 0);

    // A square page counts as portrait.
    RecordingDrawContext square(1000, 1000, true);
    CPrintInfo info;
    EXPECT_EQ(view->OnPreparePrinting(info), 1);
    EXPECT_EQ(info.m_nMaxPage, 1);
    EXPECT_FALSE(info.m_bShowDialog);
    view->OnBeginPrinting(square);
    EXPECT_EQ(view->m_bLandscape, 0);
    view->OnDraw(square);
    EXPECT_TRUE(square.Primitives().empty());
}

TEST_F(ViewTest, PageSetUpOnScreenAndPaper) {
    FillData(*doc, 0, 100);
    GraphPrefs().showParams = 0, GraphPrefs().showResult = 0, GraphPrefs().showHeader = 1;
    doc->m_strHeader = "";
    Paint(800, 600);
    EXPECT_EQ(view->m_nFontScale, 25);
    EXPECT_EQ(view->m_nExtentX, 800);
    EXPECT_EQ(view->m_nExtentY, 600);  // an empty header text takes no room
    EXPECT_FLOAT_EQ(view->m_fScreenAspect, 800.0f / 600.0f);

    GraphPrefs().showParams = 1;
    doc->m_strHeader = "Header";
    Paint(800, 600);
    EXPECT_EQ(view->m_nExtentX, 640);
    EXPECT_EQ(view->m_nExtentY, 570);
    EXPECT_EQ(view->m_nFullExtentX, 800);
    EXPECT_EQ(view->m_nFullExtentY, 600);
    EXPECT_EQ(view->m_nPlotLeft, 2000);
    EXPECT_EQ(view->m_nPlotTop, 9500);

    RecordingDrawContext paper(3300, 2550, true);
    view->PrintOnto(paper);
    EXPECT_EQ(view->m_nFontScale, 20);
    EXPECT_EQ(view->m_nPageWidth, 3300);
    EXPECT_TRUE(paper.HasText("Header"));
}

// ---- drawer settings, point step, end rule --------------------------------------------------------

TEST_F(ViewTest, PointStepAndCap) {
    struct Case {
        int tech, interval;
        long n;
        int step;
    } cases[] = {
        {4, 1, 5000000, 1},  {4, 1, 9000000, 2},  {4, 3, 20000000, 4}, {5, 1, 9000000, 2},
        {12, 1, 9000000, 1}, {14, 2, 9000000, 2}, {4, 0, 100, 1},      {4, 18, 100, 1},
        {4, 17, 100, 512},   {4, 12, 100, 100},     {4, 1, 16777216, 4},
    };
    for (const Case& c : cases) {
        EcParamBlock s{};
        s.TechniqueId = c.tech;
        EXPECT_EQ(PointStepFor(s, c.interval, c.n), c.step) << c.tech << " " << c.n;
    }
    // A CV goes by its potential window.
    EcParamBlock cv{};
    cv.HighE = 1, cv.LowE = -1, cv.SampleInterval = 0.001f;  // 2000 points per sweep
    EXPECT_EQ(PointStepFor(cv, 1, 9000000), 1);
    cv.SampleInterval = 1e-7f;  // 20,000,000
    EXPECT_EQ(PointStepFor(cv, 1, 9000000), 4);
    GraphPrefs().cvTimeDisplay = 1;
    cv.SampleInterval = 0.001f;
    EXPECT_EQ(PointStepFor(cv, 1, 9000000), 2);
    GraphPrefs().cvTimeDisplay = 0;
}

TEST_F(ViewTest, PointLoopsEndOnTheLastPoint) {
    struct Case {
        long first, end, step;
        std::vector<long> drawn;
    } cases[] = {
        {0, 10, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {0, 10, 4, {0, 4, 8, 9}},
        {0, 9, 4, {0, 4, 8}},
        {0, 10, 3, {0, 3, 6, 9}},
        {5, 6, 8, {5}},
        {3, 3, 2, {}},
        {0, 7, 0, {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        std::vector<long> got;
        ForEachDrawnPoint(c.first, c.end, c.step, [&](long i) { got.push_back(i); });
        EXPECT_EQ(got, c.drawn) << c.first << ".." << c.end << " by " << c.step;
    }
}

TEST_F(ViewTest, DrawerSettingsComeFromTheDocument) {
    FillData(*doc, 4, 300);
    doc->m_graphView.xReversed = 1;
    Disp::CustomXTitle(doc->DataSetParams(DataSetWriter::TestBed)) = 1;
    doc->DataSetParams(DataSetWriter::TestBed).CurrentDensity = 1;
    Disp::YLongDivisions(doc->DataSetParams(DataSetWriter::TestBed)) = 7;
    GraphPrefs().xGrid = 0;
    g_nCurveLegend[0] = 0;
    g_nCurveSize[0] = 3;
    doc->m_nCurveInterval[0] = 3;
    auto rec = Paint();
    // The curve pen: width factor 3 is 30 logical units.
    size_t curve = 0;
    for (const auto& p : rec->Primitives())
        if (p.kind == Kind::Line && p.pen.color == g_crCurve[0] && p.pen.width == 30) ++curve;
    // 300 points by 4 with the end point: 76 points, 3 steps of 100 lifting the pen.
    EXPECT_GT(curve, 60u);
    EXPECT_LT(curve, 76u);
    // X reversed: the first point (x = 0) is drawn at the right end.
    const auto& prims = rec->Primitives();
    const auto first = std::find_if(prims.begin(), prims.end(), [](const auto& p) {
        return p.kind == Kind::Line && p.pen.width == 30;
    });
    ASSERT_NE(first, prims.end());
    EXPECT_GT(first->logical[0].x, 9000);
}

// ---- present data plot ---------------------------------------------------------------------------

TEST_F(ViewTest, ChronoamperometryStepsStartNewLinesInOneColour) {
    FillData(*doc, 4, 100, 3);
    for (EcParamBlock* b :
         {&doc->NextRunParams(SetupWriter::TestBed), &doc->DataSetParams(DataSetWriter::TestBed)}) {
        b->PointCount = 300;
        Disp::ShownEnd(*b) = 300;
        Disp::Segments(*b) = 3;
        Disp::PointsPerStep(*b) = 100;
    }
    auto rec = Paint();
    EXPECT_EQ(LinesIn(*rec, g_crCurve[0]), 297u);
    EXPECT_EQ(LinesIn(*rec, g_crCurve[1]), 0u);
    // One curve: no legend.
    EXPECT_FALSE(rec->HasText("Current 1"));
}

TEST_F(ViewTest, LinearSweepReachingThePointCountStartsASecondCurve) {
    FillData(*doc, 1, 100, 2);
    Disp::ShownEnd(doc->DataSetParams(DataSetWriter::TestBed)) = 200;
    Disp::SecondChannel(doc->DataSetParams(DataSetWriter::TestBed)) = 1;
    Disp::DataChoice(doc->DataSetParams(DataSetWriter::TestBed)) = 2;
    auto rec = Paint();
    EXPECT_EQ(LinesIn(*rec, g_crCurve[0]), 99u + 1u);  // curve and its legend line
    EXPECT_EQ(LinesIn(*rec, g_crCurve[1]), 99u + 1u);
    EXPECT_TRUE(rec->HasText("Current 1"));
    EXPECT_TRUE(rec->HasText("Current 2"));
}

TEST_F(ViewTest, CvBothSignalsShareOneFrame) {
    FillData(*doc, 0, 100, 2);
    Disp::DataChoice(doc->DataSetParams(DataSetWriter::TestBed)) = 2;
    const float setupYMax = Disp::YMax(doc->m_setup);
    Paint();
    // The union of both signals' ranges: the second signal is twice as large.
    EXPECT_LE(view->m_fYMin, -1.9e-6f);
    EXPECT_GE(view->m_fYMax, 1.9e-6f);
    // The view keeps the range it drew; the document's limits stay as they were.
    EXPECT_FLOAT_EQ(view->m_autoAxes.yMax, view->m_fYMax);
    EXPECT_EQ(Disp::YMax(doc->m_setup), setupYMax);

    // Data choice 1: one curve in style 1 with two legend entries (no texts without a second
    // channel).
    Disp::DataChoice(doc->DataSetParams(DataSetWriter::TestBed)) = 1;
    auto rec = Paint();
    EXPECT_EQ(LinesIn(*rec, g_crCurve[0]), 1u);   // legend entry 0
    EXPECT_EQ(LinesIn(*rec, g_crCurve[1]), 100u);  // curve and legend entry 1
}

TEST_F(ViewTest, ImpedanceLegendNamesBothParts) {
    // The two forms that draw Z" and then Z' against the frequency: log Z" & Z' and Warburg.
    for (int form : {5, 8}) {
        FillData(*doc, 14, 50, 2);
        Disp::DisplayForm(doc->DataSetParams(DataSetWriter::TestBed)) = form;
        Disp::ShownEnd(doc->DataSetParams(DataSetWriter::TestBed)) = 100;
        auto rec = Paint();
        EXPECT_TRUE(rec->HasText("Z\"")) << form;
        EXPECT_TRUE(rec->HasText("Z'")) << form;
    }
}

TEST_F(ViewTest, ZoomKeepsTheViewRangesAndTheAutoRange) {
    FillData(*doc, 0, 100);
    Paint();
    const AxisLimits unzoomed = view->m_autoAxes;
    doc->m_bZoomed = 1;
    view->m_fXMin = 0.2f, view->m_fXMax = 0.4f;
    Disp::XMin(doc->NextRunParams(SetupWriter::TestBed)) = -5;
    Paint();
    EXPECT_NEAR(view->m_fXMin, 0.2f, 1e-6);
    EXPECT_NEAR(view->m_fXMax, 0.4f, 1e-6);
    // The zoomed range is not the auto range; the paint writes no limits into the document.
    EXPECT_TRUE(view->m_autoAxes == unzoomed);
    EXPECT_EQ(Disp::XMin(doc->m_setup), -5);
    // Unzoomed, the axes take the auto range again, and the axis dialogs offer it.
    doc->m_bZoomed = 0;
    Paint();
    EXPECT_FLOAT_EQ(view->m_fXMin, unzoomed.xMin);
    EXPECT_FLOAT_EQ(view->m_fXMax, unzoomed.xMax);
    EXPECT_TRUE(OfferedAxisLimits(*doc) == unzoomed);
    // A frozen axis offers its own limits.
    Disp::XFreeze(doc->NextRunParams(SetupWriter::TestBed)) = 1;
    EXPECT_EQ(OfferedAxisLimits(*doc).xMin, -5);
    EXPECT_EQ(OfferedAxisLimits(*doc).yMax, unzoomed.yMax);
}

// The axis dialogs offer an unfrozen axis the range the window drew its data set over, in every
// plot kind that ranges the data set, and the paint leaves the setup set's limits alone.
TEST_F(ViewTest, AxisDialogsOfferTheRangeTheDataSetWasDrawnOver) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        FillData(*doc, 0, 100);
        doc->m_nDisplayMode = mode;
        const AxisLimits setupBefore = AxisLimitsOf(doc->m_setup);
        Paint();
        const AxisLimits offered = OfferedAxisLimits(*doc);
        EXPECT_TRUE(offered == view->m_autoAxes);
        // X runs over 0 .. 0.99, Y over about +-1e-6.
        EXPECT_LE(offered.xMin, 0.0f);
        EXPECT_GE(offered.xMax, 0.99f);
        EXPECT_LT(offered.yMin, -0.9e-6f);
        EXPECT_GT(offered.yMax, 0.9e-6f);
        EXPECT_TRUE(AxisLimitsOf(doc->m_setup) == setupBefore);
    }
}

TEST_F(ViewTest, SpectrumIsDrawnAsBarsWhileTheDisplayHoldsIt) {
    FillData(*doc, 4, 20);
    // As Fourier Spectrum without Override Present Data leaves them: the display holds the
    // spectrum, the setup set no longer asks for it. Every pass draws it; none changes either.
    Disp::SpectrumDisplay(doc->DataSetParams(DataSetWriter::TestBed)) = 1;
    for (int pass = 0; pass < 2; ++pass) {
        auto rec = Paint();
        // Each point a vertical bar.
        size_t bars = 0;
        for (const auto& p : rec->Primitives())
            if (p.kind == Kind::Line && p.pen.color == g_crCurve[0] &&
                p.logical[0].x == p.logical[1].x)
                ++bars;
        EXPECT_GE(bars, 19u) << pass;
    }
    EXPECT_EQ(Disp::SpectrumDisplay(doc->m_setup), 0);
    EXPECT_EQ(Disp::SpectrumDisplay(doc->m_data), 1);
}

TEST_F(ViewTest, TafelLinesAreDrawnInverted) {
    FillData(*doc, 3, 100);
    doc->m_bCorrosionResults = 1;
    int idx[5] = {10, 30, 70, 90, 50};
    std::copy(idx, idx + 5, doc->m_nCorrIndex);
    doc->m_fAnodicIntercept = doc->m_fCathodicIntercept = 0;
    doc->m_fAnodicGradient = 1e-6f, doc->m_fCathodicGradient = -1e-6f;
    auto rec = Paint();
    size_t inverted = 0;
    for (const auto& p : rec->Primitives())
        if (p.kind == Kind::Line && p.rop2 == R2_NOT) ++inverted;
    EXPECT_EQ(inverted, 2u);
    EXPECT_EQ(view->m_ptLine[1][0].x, 0);

    // No line for a side whose indices are both 0.
    doc->m_nCorrIndex[2] = doc->m_nCorrIndex[3] = 0;
    rec = Paint();
    inverted = 0;
    for (const auto& p : rec->Primitives())
        if (p.kind == Kind::Line && p.rop2 == R2_NOT) ++inverted;
    EXPECT_EQ(inverted, 1u);
    // Indices from a damaged file are not followed.
    doc->m_nCorrIndex[4] = doc->m_nCapacity + 5;
    EXPECT_FALSE(Paint()->Primitives().empty());
}

TEST_F(ViewTest, CvFitCurveUsesTheFitPenAndTheLimitsAreLabelled) {
    FillData(*doc, 0, 100, 2);
    for (int i = 0; i < 100; ++i) doc->m_pDataY[100 + i] = doc->m_pDataY[i] * 0.9f;
    doc->m_bCvFitResult = 1;
    doc->m_fCvFitError = 0.01f;
    doc->m_cvFit->m_fXMin = 0, doc->m_cvFit->m_fXMax = 1;
    doc->m_cvFit->m_fFitLimitHigh = 0.75f, doc->m_cvFit->m_fFitLimitLow = 0.25f;
    auto rec = Paint();
    size_t fit = 0;
    for (const auto& p : rec->Primitives())
        if (p.kind == Kind::Line && p.pen.color != g_crCurve[0] && p.pen.color != g_crAxis &&
            p.pen.color != g_crGrid)
            ++fit;
    EXPECT_GE(fit, 90u);
    EXPECT_TRUE(rec->HasText("0.75V"));
    EXPECT_TRUE(rec->HasText("0.25V"));
    EXPECT_EQ(PointDrawMode, 0);
}

TEST_F(ViewTest, FailedThreeAxisFillEndsThePaintAfterTheClearedPage) {
    FillData(*doc, 14, 50, 2);
    Disp::DisplayForm(doc->DataSetParams(DataSetWriter::TestBed)) = 14;
    for (int i = 0; i < 100; ++i) doc->NewStoredValues().y[i] = 0;
    auto rec = Paint();
    EXPECT_FALSE(rec->Primitives().empty());  // the cleared page
    EXPECT_TRUE(rec->Texts().empty());        // no axes
    EXPECT_EQ(rec->CurrentFont(), LogFont{});
}

// The three-axis plot shows Z' and Z'' as the 2-D plots of the data set do: times the electrode
// area under Current Density (its titles say ohm cm^2), as stored without it or without a usable
// area.
TEST_F(ViewTest, ThreeAxisPlotShowsImpedancesInTheUnitOfTheTwoDimensionalPlots) {
    const struct {
        int density;
        float area;
        bool perArea;
    } cases[] = {{0, 0.5f, false}, {1, 0.5f, true}, {1, 2.0f, true}, {1, 0.0f, false}, {1, -1.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "density " << c.density << ", area " << c.area);
        FillData(*doc, 14, 50, 2);
        Disp::DisplayForm(doc->DataSetParams(DataSetWriter::TestBed)) = 14;
        doc->DataSetParams(DataSetWriter::TestBed).CurrentDensity = c.density;
        Disp::ElectrodeArea(doc->DataSetParams(DataSetWriter::TestBed)) = c.area;
        auto rec = Paint();
        const CImpPlot3D& plot = *view->m_impPlot3D;
        ASSERT_EQ(plot.m_bHasData, 1);
        const float factor = c.perArea ? c.area : 1.0f;
        const float* y = doc->AcqY();
        for (int i = 0; i < 50; i += 7) {
            EXPECT_FLOAT_EQ(plot.m_data[0][plot.m_iRowZre][i], y[i] * factor) << i;
            EXPECT_FLOAT_EQ(plot.m_data[0][plot.m_iRowZim][i], y[50 + i] * factor) << i;
        }
        int titled = 0;
        for (int slot = 0; slot < 3; ++slot) {
            const std::string title = plot.AxisTitle(slot);
            if (title.find("Ohm") == std::string::npos) continue;
            ++titled;
            EXPECT_EQ(title.find("Ohm cm^2") != std::string::npos, c.perArea) << title;
        }
        EXPECT_EQ(titled, 2);
    }
}

// ---- clipboard ---------------------------------------------------------------------------------

TEST_F(ViewTest, ClipboardCopyAfterDrawing) {
    FillData(*doc, 0, 100);
    OffscreenViewSurface surface(320, 240);
    view->Attach(surface);
    g_bCopyToClipboard = 1;
    surface.RenderPass();
    EXPECT_EQ(g_bCopyToClipboard, 0);
    ASSERT_EQ(ui->clipboardImages, 1);
    EXPECT_EQ(ui->clipboardImage->GetDeviceCaps(HORZRES), 320);
    EXPECT_EQ(ui->clipboardImage->Primitives().size(), surface.Recording().Primitives().size());

    // A client area of 1 is skipped.
    surface.Resize(1, 240);
    DrainPostedCalls();
    g_bCopyToClipboard = 1;
    view->Detach();
    auto rec = Paint(1, 240);
    EXPECT_EQ(ui->clipboardImages, 1);

    // Without an image to copy: message 4.
    g_bCopyToClipboard = 1;
    Paint(800, 600);
    ASSERT_EQ(ui->Texts().size(), 1u);
    EXPECT_EQ(ui->Texts()[0], "No axis operation is taken for the range selected.");
}

// ---- view object ---------------------------------------------------------------------------------

TEST_F(ViewTest, GridLayout) {
    struct Case {
        int n, c, r;
    } cases[] = {{1, 1, 1},  {2, 2, 1},  {3, 2, 2},  {4, 2, 2},   {5, 3, 2},   {9, 3, 3},
                 {10, 4, 3}, {17, 5, 4}, {50, 8, 7}, {90, 10, 9}, {100, 10, 10}};
    for (const Case& c : cases) {
        view->SetGridLayout(c.n);
        EXPECT_EQ(view->m_nGridColumns, c.c) << c.n;
        EXPECT_EQ(view->m_nGridRows, c.r) << c.n;
    }
    view->SetGridLayout(0);
    view->SetGridLayout(101);
    view->SetGridLayout(-3);
    EXPECT_EQ(view->m_nGridColumns, 10);
    EXPECT_EQ(view->m_nGridRows, 10);
}

TEST_F(ViewTest, AxisReversalRules) {
    struct Case {
        int tech, potentialLeft, currentUp, xInvert, yInvert, timeDisplay, graphWordA;
        int x, y;
    } cases[] = {
        {0, 1, 1, 0, 0, 0, 0, 1, 0},   // Positive Left reverses a CV
        {0, 1, 1, 1, 0, 0, 0, 0, 0},   // X Invert turns it back
        {0, 1, 1, 0, 0, 1, 0, 0, 0},   // CV Time Display: only X Invert counts
        {0, 1, 1, 1, 0, 1, 0, 1, 0},
        {3, 1, 1, 0, 0, 0, 1, 1, 0},   // Positive Left reverses a Tafel plot's potentials
        {3, 1, 1, 1, 0, 0, 0, 0, 0},   // whatever its graph mode word; X Invert turns it back
        {3, 0, 1, 1, 0, 0, 1, 1, 0},
        {17, 1, 0, 0, 0, 0, 0, 0, 0},  // impedance - time ignores both conventions
        {4, 0, 0, 0, 0, 0, 0, 0, 1},   // Positive Down reverses CA Y
        {5, 0, 0, 0, 0, 0, 0, 0, 0},   // not CC
        {4, 0, 0, 0, 1, 0, 0, 0, 0},
        {28, 1, 1, 0, 0, 0, 0, 1, 0},  // impedance - potential by convention
        {26, 0, 0, 0, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        doc->DataSetParams(DataSetWriter::TestBed).TechniqueId = c.tech;
        g_bPotentialAxisLeft = c.potentialLeft;
        g_bCurrentAxisUp = c.currentUp;
        doc->m_graphView.xReversed = c.xInvert;
        doc->m_graphView.yReversed = c.yInvert;
        GraphPrefs().cvTimeDisplay = c.timeDisplay;
        doc->m_nGraphWordA = c.graphWordA;
        EXPECT_EQ(view->IsXAxisReversed(*doc), c.x) << c.tech;
        EXPECT_EQ(view->IsYAxisReversed(*doc), c.y) << c.tech;
    }
    // A Tafel plot's forms with the potential along X ("Log i - E", "i - E") follow Positive
    // Left; "E - log i" has its potentials up the Y axis: X is the user's choice alone.
    for (int form : {TafelForm::LogCurrentAgainstE, TafelForm::EAgainstLogCurrent,
                     TafelForm::CurrentAgainstE}) {
        for (int left : {0, 1}) {
            for (int invert : {0, 1}) {
                doc->DataSetParams(DataSetWriter::TestBed).TechniqueId = TechniqueId::Tafel;
                Disp::DisplayForm(doc->DataSetParams(DataSetWriter::TestBed)) = form;
                g_bPotentialAxisLeft = left, doc->m_graphView.xReversed = invert;
                const int want = form == TafelForm::EAgainstLogCurrent ? invert : left ^ invert;
                EXPECT_EQ(view->IsXAxisReversed(*doc), want) << form << left << invert;
            }
        }
    }
    Disp::DisplayForm(doc->DataSetParams(DataSetWriter::TestBed)) = 0;
    // Spectrum or analysis plots: the user's choice only.
    doc->DataSetParams(DataSetWriter::TestBed).TechniqueId = 0;
    g_bPotentialAxisLeft = 1, g_bCurrentAxisUp = 0, GraphPrefs().cvTimeDisplay = 0;
    doc->m_graphView.xReversed = doc->m_graphView.yReversed = 0;
    Disp::SpectrumDisplay(doc->NextRunParams(SetupWriter::TestBed)) =
        Disp::SpectrumDisplay(doc->DataSetParams(DataSetWriter::TestBed)) = 1;
    EXPECT_EQ(view->IsXAxisReversed(*doc), 0);
    EXPECT_EQ(view->IsYAxisReversed(*doc), 0);
    Disp::SpectrumDisplay(doc->NextRunParams(SetupWriter::TestBed)) =
        Disp::SpectrumDisplay(doc->DataSetParams(DataSetWriter::TestBed)) = 0;
    doc->m_bXYPlot = 1;
    EXPECT_EQ(view->IsXAxisReversed(*doc), 0);
}

// A Tafel file in a panel of its own runs its potential axis as it does in a window of its
// own, whatever the host's graph mode word (a CA host's is 0).
TEST_F(ViewTest, TafelFileInAPanelKeepsItsOwnPotentialDirection) {
    for (int potentialLeft : {0, 1}) {
        for (int xInvert : {0, 1}) {
            g_bPotentialAxisLeft = potentialLeft;
            doc->m_graphView.xReversed = xInvert;
            doc->DataSetParams(DataSetWriter::TestBed).TechniqueId = TechniqueId::Tafel;
            doc->m_nGraphWordA = 1;  // every Tafel run and default
            const int alone = XAxisReversedFor(*doc, doc->m_data);
            doc->DataSetParams(DataSetWriter::TestBed).TechniqueId = TechniqueId::Ca;
            doc->m_nGraphWordA = 0;
            EcParamBlock panel = doc->m_data;
            panel.TechniqueId = TechniqueId::Tafel;
            EXPECT_EQ(XAxisReversedFor(*doc, panel), alone) << potentialLeft << xInvert;
        }
    }
}

TEST_F(ViewTest, ConstructionDefaultsAndViewCount) {
    const int before = g_nViewCount;
    {
        CEcView v(*doc);
        EXPECT_EQ(g_nViewCount, before + 1);
        EXPECT_EQ(v.m_bLandscape, 1);
        EXPECT_EQ(v.m_bAxisOption, 1);
        EXPECT_EQ(v.m_nLineHeight, 8);
        EXPECT_EQ(v.m_nFontScale, 25);
        EXPECT_EQ(v.m_nPageWidth, 600);
        EXPECT_EQ(v.m_szLine, " ");
        EXPECT_FLOAT_EQ(v.m_fXMin, -0.1f);
        EXPECT_FLOAT_EQ(v.m_fLowerYMax, 1e-6f);
        EXPECT_EQ(v.Is3DPlotLive(), 0);
        EXPECT_EQ(v.GetDocument(), doc);
    }
    EXPECT_EQ(g_nViewCount, before);
}

// ---- inserted texts ------------------------------------------------------------------------------

TEST_F(ViewTest, InsertedTexts) {
    FillData(*doc, 0, 100);
    Disp::DisplayForm(doc->NextRunParams(SetupWriter::TestBed)) = 0;
    doc->m_nAnnotationCount = 3;
    SetAnnotation(doc->m_annotations[0], 0, 90, 0.5f, 0.0f, "peak");
    SetAnnotation(doc->m_annotations[1], 1, 0, 0.5f, 0.0f, "other form");
    SetAnnotation(doc->m_annotations[2], 0, 0, 0.5f, 5e-6f, "far above");
    auto rec = Paint();
    EXPECT_FALSE(rec->HasText("other form"));
    EXPECT_FALSE(rec->HasText("far above"));
    const RecordingDrawContext::Primitive* peak = nullptr;
    for (const auto& p : rec->Primitives())
        if (p.kind == Kind::Text && p.text == "peak") peak = &p;
    ASSERT_NE(peak, nullptr);
    EXPECT_EQ(peak->font.escapement, 900);
    EXPECT_EQ(peak->textColor, g_crInsertText);
    EXPECT_EQ(peak->bkMode, TRANSPARENT);
    EXPECT_EQ(peak->font.height, g_lfInsertText.height * 25);

    // On paper: choice 0 turns the text downward, choice 1 keeps it.
    g_nYTitleRotation = 0;
    RecordingDrawContext paper(3300, 2550, true);
    view->PrintOnto(paper);
    for (const auto& p : paper.Primitives()) {
        if (p.kind == Kind::Text && p.text == "peak") {
            EXPECT_EQ(p.font.escapement, 2700);
        }
    }
    EXPECT_TRUE(paper.HasText("peak"));

    // The other display form shows its own text; a zoom that leaves the anchor hides it.
    Disp::DisplayForm(doc->NextRunParams(SetupWriter::TestBed)) = 1;
    EXPECT_TRUE(Paint()->HasText("other form"));
    Disp::DisplayForm(doc->NextRunParams(SetupWriter::TestBed)) = 0;
    doc->m_bZoomed = 1;
    view->m_fXMin = 0.6f, view->m_fXMax = 0.9f;
    EXPECT_FALSE(Paint()->HasText("peak"));
    view->m_fXMin = 0.0f, view->m_fXMax = 0.9f;
    EXPECT_TRUE(Paint()->HasText("peak"));
    doc->m_bZoomed = 0;

    // A count beyond the table reads 50 entries only; count 0 draws none.
    for (int i = 0; i < 50; ++i) SetAnnotation(doc->m_annotations[i], 0, 0, 0.5f, 0.0f, "t");
    doc->m_nAnnotationCount = 60;
    size_t n = 0;
    for (const std::string& t : Paint()->Texts()) n += t == "t";
    EXPECT_EQ(n, 50u);
    doc->m_nAnnotationCount = 0;
    EXPECT_FALSE(Paint()->HasText("t"));
}

// ---- multi-file plots ----------------------------------------------------------------------------

class MultiPlotTest : public ViewTest {
protected:
    // Further files f1 .. fn of `tech`, each with distinct values.
    void AddFiles(int n, int tech = 26, long points = 50) {
        doc->m_strSeriesList = "/data/f1.bin";
        for (int k = 2; k <= n; ++k) doc->m_strSeriesList += "|f" + std::to_string(k) + ".bin";
        doc->m_strSeriesRest = doc->m_strSeriesList;
        doc->m_nSeriesFiles = n;
        for (int k = 1; k <= n; ++k) {
            CDataFile f;
            f.m_data.TechniqueId = tech;
            f.m_data.PointCount = int32_t(points);
            f.m_data.HighE = 100.0f + float(k);  // a parameter value no document holds
            f.m_strHeader = "file header " + std::to_string(k);
            for (long i = 0; i < points; ++i) {
                f.m_rawX.push_back(float(i) / float(points));
                f.m_rawY.push_back(float(1e-6 * std::cos(0.1 * double(i + k))));
            }
            reader.files["/data/f" + std::to_string(k) + ".bin"] = f;
        }
    }
};

TEST_F(MultiPlotTest, OverlayOfTenFilesLeavesTheDocumentAlone) {
    for (bool empty : {false, true}) {
        reader.reads.clear();
        FillData(*doc, 26, 100);
        doc->CopySetupToData();
        doc->m_nDisplayMode = 1;
        doc->m_strDataName = "own data";
        AddFiles(10);
        GraphPrefs().showResult = 1;
        // What PrepareDisplayData and CopySetupToData write is what this paint may change.
        doc->PrepareDisplayData();
        if (doc->m_setup.PointCount > 0) doc->CopySetupToData();
        // An empty setup set: nothing puts the data set back after the paint.
        if (empty) doc->NextRunParams(SetupWriter::TestBed).PointCount = 0;
        const EcParamBlock setup = doc->m_setup, data = doc->m_data;
        std::vector<float> arrays[6];
        const float* src[6] = {doc->AcqX(),         doc->AcqY(),        doc->m_pDataX.get(),
                               doc->m_pDataY.get(), doc->m_pAuxX.get(), doc->m_pAuxY.get()};
        for (int a = 0; a < 6; ++a) arrays[a].assign(src[a], src[a] + doc->m_nCapacity);
        const std::string header = doc->m_strHeader, dataHeader = doc->m_strDataHeader;
        const std::string title = doc->GetTitle();

        const std::string workPath = doc->m_strWorkPath;
        auto rec = Paint();
        EXPECT_EQ(reader.reads.size(), 10u) << empty;
        EXPECT_TRUE(doc->m_overlayFiles.empty());  // listed by the command, not the paint
        // The tenth file is drawn in curve style 0, like the data set.
        // Drawn in the data set's frame: with an empty one they fall outside it.
        if (!empty) {
            EXPECT_GT(LinesIn(*rec, g_crCurve[9]), 40u);
        }
        EXPECT_TRUE(rec->HasText("f9.bin"));
        EXPECT_TRUE(rec->HasText("own data"));
        // The document afterwards: nothing of the further files.
        for (const ParamField& f : ParamFieldTable()) {
            // The limits are copied from the setup set, the shown range is the derivation's.
            // (With an empty setup set the derivation also clears the point count.)
            if (std::strncmp(f.name, "AuxAxis", 7) == 0 || std::strncmp(f.name, "Display", 7) == 0 ||
                (empty && std::strcmp(f.name, "PointCount") == 0))
                continue;
            EXPECT_EQ(GetParamValue(doc->m_data, f), GetParamValue(data, f)) << f.name << empty;
        }
        EXPECT_EQ(doc->m_setup.PointCount, setup.PointCount);
        EXPECT_EQ(doc->m_setup.HighE, setup.HighE);
        for (int a = 0; a < 6; ++a)
            EXPECT_EQ(std::memcmp(arrays[a].data(), src[a], arrays[a].size() * 4), 0) << a;
        EXPECT_EQ(doc->m_strHeader, header);
        EXPECT_EQ(doc->m_strDataHeader, dataHeader);
        EXPECT_EQ(doc->GetTitle(), title);
        EXPECT_EQ(doc->m_strSeriesRest, doc->m_strSeriesList);  // rewound
        EXPECT_EQ(doc->m_strWorkPath, workPath);
    }
}

TEST_F(MultiPlotTest, OverlaySkipsUnreadableFilesAndStopsTheLegendWhenFull) {
    FillData(*doc, 26, 100);
    doc->m_nDisplayMode = 1;
    AddFiles(3);
    reader.files.erase("/data/f2.bin");
    GraphPrefs().showResult = 1;
    auto rec = Paint();
    EXPECT_EQ(LinesIn(*rec, g_crCurve[2]), 1u);  // only its legend line
    EXPECT_GT(LinesIn(*rec, g_crCurve[3]), 40u);

    // A legend font as tall as a quarter page: the legend stops early.
    g_lfParameter.height = -100;
    rec = Paint();
    EXPECT_FALSE(rec->HasText("f3.bin"));
}

// The overlay's frame holds every curve it draws, the data set's and each further file's, each
// in the unit it is drawn in (per cm^2 or as stored); a file of other quantities, not drawn,
// does not range it.
TEST_F(MultiPlotTest, OverlayFrameHoldsEveryDrawnCurve) {
    enum Shape { CvShape, LsvShape, CaShape };
    // A record of `shape`: a CV of four segments between -0.2 and 0.5 V with currents of
    // +-`i` A, an LSV from 0.6 to -0.5 V rising to `i` A, or a decay of `i` A over 2 s.
    auto make = [](Shape shape, float i, float area, bool perArea, EcParamBlock& b,
                   float* x, float* y, long n) {
        b.TechniqueId = shape == CvShape ? TechniqueId::Cv
                        : shape == LsvShape ? TechniqueId::Lsv
                                            : TechniqueId::Ca;
        b.PointCount = int32_t(n);
        Disp::FirstShownPoint(b) = 0;
        Disp::ShownEnd(b) = int32_t(n);
        Disp::Segments(b) = shape == CvShape ? 4 : 1;
        Disp::DisplayForm(b) = 0;
        b.CurrentDensity = perArea ? 1 : 0;
        Disp::ElectrodeArea(b) = area;
        for (long k = 0; k < n; ++k) {
            const double t = double(k) / double(n - 1);
            if (shape == CvShape) {
                const double leg = std::fmod(4 * t, 2.0);  // 0..2 per two segments
                x[k] = float(0.5 - 0.7 * (leg < 1 ? leg : 2 - leg));
                y[k] = float(i * std::sin(2 * M_PI * 2 * t));
            } else if (shape == LsvShape) {
                x[k] = float(0.6 - 1.1 * t);
                y[k] = float(i * t * t);
            } else {
                x[k] = float(2 * t);
                y[k] = float(i * std::exp(-3 * t));
            }
        }
    };
    struct File {
        Shape shape;
        float current;
        bool drawn;  // the frame's quantities
    };
    struct Case {
        const char* name;
        Shape own;
        float ownCurrent;
        std::vector<File> files;
    };
    const Case cases[] = {
        {"LSV open, CV over it", LsvShape, 1.4e-4f, {{CvShape, 7.5e-5f, true}}},
        {"CV open, LSV over it", CvShape, 7.5e-5f, {{LsvShape, 1.4e-4f, true}}},
        {"CV open, a far larger CV over it", CvShape, 2e-7f, {{CvShape, 3e-3f, true}}},
        {"LSV open, a small CV and a large LSV", LsvShape, 1e-5f,
         {{CvShape, 2e-6f, true}, {LsvShape, 5e-3f, true}}},
        {"CV open, a CA not drawn and an LSV", CvShape, 7.5e-5f,
         {{CaShape, 1e-2f, false}, {LsvShape, 1.4e-4f, true}}},
    };
    const float area = 0.05f;
    const long n = 200;
    const int keptApply = GraphPrefs().applyToOverlay;
    for (const Case& c : cases) {
        for (int perArea : {0, 1}) {
            for (int apply : {0, 1}) {
                if (!perArea && apply) continue;
                SCOPED_TRACE(std::string(c.name) + (perArea ? ", per area" : "") +
                             (apply ? ", applied to the overlay" : ""));
                GraphPrefs().applyToOverlay = apply;
                GraphPrefs().showResult = 0;
                view->m_seriesRecords.reset();
                reader.files.clear();
                FillData(*doc, TechniqueId::Cv, n);
                {
                    std::vector<float> x(n), y(n);
                    EcParamBlock b = doc->m_setup;
                    make(c.own, c.ownCurrent, area, perArea, b, x.data(), y.data(), n);
                    for (EcParamBlock* to : {&doc->NextRunParams(SetupWriter::TestBed),
                                             &doc->DataSetParams(DataSetWriter::TestBed)}) {
                        to->TechniqueId = b.TechniqueId;
                        Disp::Segments(*to) = Disp::Segments(b);
                        to->CurrentDensity = b.CurrentDensity;
                        Disp::ElectrodeArea(*to) = area;
                    }
                    auto v = doc->NewStoredValues();
                    for (long k = 0; k < n; ++k) v.x[k] = x[k], v.y[k] = y[k];
                }
                doc->PrepareDisplayData();
                doc->m_nDisplayMode = 1;
                doc->m_strDataName = "own.bin";
                doc->m_strSeriesList.clear();
                for (size_t f = 0; f < c.files.size(); ++f) {
                    const std::string path = "/data/o" + std::to_string(f + 1) + ".bin";
                    doc->m_strSeriesList += (f ? "|" : "") + path;
                    CDataFile file;
                    file.m_rawX.resize(size_t(n));
                    file.m_rawY.resize(size_t(n));
                    // The files ask for no density of their own: "Apply to Overlay" decides.
                    make(c.files[f].shape, c.files[f].current, area, false, file.m_data,
                         file.m_rawX.data(), file.m_rawY.data(), n);
                    reader.files[path] = file;
                }
                doc->m_strSeriesRest = doc->m_strSeriesList;
                doc->m_nSeriesFiles = int(c.files.size());
                if (view->NeedsRelayout(*doc)) Paint();  // laid out for the case's technique first
                auto rec = Paint();

                const float xLo = std::min(view->m_fXMin, view->m_fXMax);
                const float xHi = std::max(view->m_fXMin, view->m_fXMax);
                const float yLo = view->m_fYMin, yHi = view->m_fYMax;
                auto expectInside = [&](const float* x, const float* y, long from, long to,
                                        const char* what) {
                    // The axes round their limits to a tick in floats: a value on the tick
                    // may stand a rounding off it.
                    const float dx = (xHi - xLo) * 1e-5f, dy = (yHi - yLo) * 1e-5f;
                    long out = 0;
                    for (long k = from; k < to; ++k)
                        out += !(x[k] >= xLo - dx && x[k] <= xHi + dx && y[k] >= yLo - dy &&
                                 y[k] <= yHi + dy);
                    EXPECT_EQ(out, 0) << what << " has points off the frame " << xLo << ".."
                                      << xHi << ", " << yLo << ".." << yHi;
                };
                expectInside(doc->m_pDataX.get(), doc->m_pDataY.get(),
                             Disp::FirstShownPoint(doc->m_data), Disp::ShownEnd(doc->m_data),
                             "the data set");
                ASSERT_TRUE(view->m_seriesRecords);
                const auto& kept = view->m_seriesRecords->LastPaintRecords();
                ASSERT_EQ(kept.size(), c.files.size());
                for (size_t f = 0; f < c.files.size(); ++f) {
                    const SeriesRecord& r = *kept[f];
                    if (c.files[f].drawn) {
                        expectInside(r.x.data(), r.y.data(), Disp::FirstShownPoint(r.params),
                                     std::min(long(Disp::ShownEnd(r.params)), r.Stored()),
                                     "a further file");
                    } else {
                        // Its values are far above the others: the frame is not made for it.
                        float most = 0;
                        for (long k = 0; k < r.Stored(); ++k) most = std::max(most, r.y[size_t(k)]);
                        EXPECT_LT(yHi, most) << "ranged over a file not drawn";
                    }
                }
                // As drawn: every curve's vertices on the frame, each drawn file's curve there.
                for (size_t f = 0; f <= c.files.size(); ++f) {
                    size_t lines = 0;
                    for (const auto& pr : rec->Primitives()) {
                        if (pr.kind != Kind::Line && pr.kind != Kind::Polyline) continue;
                        if (pr.pen.color != g_crCurve[f]) continue;
                        ++lines;
                        for (const POINT& q : pr.logical) {
                            EXPECT_GE(q.x, view->m_nPlotLeft - 1) << "curve " << f;
                            EXPECT_LE(q.x, view->m_nPlotRight + 1) << "curve " << f;
                            EXPECT_GE(q.y, view->m_nPlotBottom - 1) << "curve " << f;
                            EXPECT_LE(q.y, view->m_nPlotTop + 1) << "curve " << f;
                        }
                    }
                    const bool drawn = f == 0 || c.files[f - 1].drawn;
                    EXPECT_EQ(lines > 0, drawn) << "curve " << f;
                }

                // View/Data Listing: every file drawn under its name, with all its rows, in
                // the unit it is drawn in; a file not drawn is not listed.
                std::string listing;
                ui->QueueDialog("Data List", [&](HeadlessDialogHost& h) {
                    listing = h.dialog().GetDlgItemText(ExportIds::IDC_LISTING);
                    h.Press(IDOK);
                });
                ASSERT_TRUE(doc->Commands().Invoke(AppIds::ID_VIEW_DATALISTING));
                // The sections by heading, each with its rows' largest |second column|.
                struct Section {
                    long rows = 0;
                    double most = 0;
                };
                std::map<std::string, Section> sections;
                std::string at;
                size_t from = 0;
                while (from < listing.size()) {
                    size_t eol = listing.find('\n', from);
                    if (eol == std::string::npos) eol = listing.size();
                    std::string line = listing.substr(from, eol - from);
                    from = eol + 1;
                    if (!line.empty() && line.back() == '\r') line.pop_back();
                    if (line.rfind("==== ", 0) == 0) {
                        at = line;
                        sections[at];
                        continue;
                    }
                    char* end = nullptr;
                    std::strtod(line.c_str(), &end);
                    if (end == line.c_str() || std::strncmp(end, ",  ", 3) != 0) continue;
                    const double y = std::strtod(end + 3, nullptr);
                    sections[at].rows += 1;
                    sections[at].most = std::max(sections[at].most, std::fabs(y));
                }
                auto expectSection = [&](const std::string& name, float current, bool divided) {
                    SCOPED_TRACE(name);
                    const std::string heading = "==== " + name + " ====";
                    ASSERT_EQ(sections.count(heading), 1u) << listing.substr(0, 2000);
                    const Section& sec = sections[heading];
                    EXPECT_EQ(sec.rows, n);
                    const double most = divided ? current / area : current;
                    EXPECT_NEAR(sec.most, most, most * 0.02);
                };
                expectSection("own.bin", c.ownCurrent, perArea);
                size_t listed = 1;
                for (size_t f = 0; f < c.files.size(); ++f) {
                    const std::string name = "o" + std::to_string(f + 1) + ".bin";
                    if (!c.files[f].drawn) {
                        EXPECT_EQ(sections.count("==== " + name + " ===="), 0u);
                        continue;
                    }
                    expectSection(name, c.files[f].current, perArea && apply);
                    ++listed;
                }
                EXPECT_EQ(sections.size() - sections.count(""), listed);
            }
        }
    }
    GraphPrefs().applyToOverlay = keptApply;
}

TEST_F(MultiPlotTest, ParallelPanels) {
    FillData(*doc, 26, 100);
    doc->m_nDisplayMode = 2;
    doc->m_strDataName = "own data";
    AddFiles(3);
    Disp::SpectrumDisplay(reader.files["/data/f3.bin"].m_data) = 1;
    GraphPrefs().showHeader = 1;
    auto rec = Paint(800, 600);
    EXPECT_EQ(view->m_nGridColumns, 2);
    EXPECT_EQ(view->m_nGridRows, 2);
    EXPECT_TRUE(rec->HasText("own data"));
    EXPECT_TRUE(rec->HasText("f2.bin"));
    EXPECT_EQ(Disp::SpectrumDisplay(doc->m_setup), 0);
    // The data set top left, the third file bottom right.
    for (const auto& p : rec->Primitives()) {
        if (p.kind != Kind::Text) continue;
        if (p.text == "own data") {
            EXPECT_LT(p.device[0].x, 400);
            EXPECT_LT(p.device[0].y, 300);
        }
        if (p.text == "f3.bin") {
            EXPECT_GT(p.device[0].x, 400);
            EXPECT_GT(p.device[0].y, 300);
        }
    }
    EXPECT_EQ(doc->m_strSeriesRest, doc->m_strSeriesList);

    // More than 99 further files: 99 drawn, the document's selection kept as it is.
    AddFiles(120, 0, 5);
    reader.reads.clear();
    Paint(2000, 2000);
    EXPECT_EQ(doc->m_nSeriesFiles, 120);
    EXPECT_EQ(view->m_nGridColumns, 10);
    EXPECT_EQ(reader.reads.size(), 99u);
    EXPECT_TRUE(doc->m_parallelFiles.empty());
}

TEST_F(MultiPlotTest, TwoQuantityPlotDrawsTheSecondHalfBelow) {
    FillData(*doc, 4, 100, 2);
    doc->m_nDisplayMode = 3;
    Disp::ShownEnd(doc->NextRunParams(SetupWriter::TestBed)) =
        Disp::ShownEnd(doc->DataSetParams(DataSetWriter::TestBed)) = 100;
    auto rec = Paint(800, 600);
    // Both panels: the lower one below the upper one on the device.
    EXPECT_GT(view->m_nLowerOriginY, view->m_nUpperOriginY);
    EXPECT_LT(view->m_fLowerYMin, -1.5e-6f);  // the second quantity is twice as large
    EXPECT_GT(view->m_fUpperYMin, -1.5e-6f);
    EXPECT_GT(LinesIn(*rec, g_crCurve[0]), 190u);
}

TEST_F(MultiPlotTest, LoadSecondaryDataLeavesTheRecordAloneOnFailure) {
    AddFiles(1);
    doc->m_strSeriesList = doc->m_strSeriesRest = "/data/missing.bin";
    DataRecord rec;
    rec.m_nPlotMode = 7;
    EXPECT_EQ(doc->LoadSecondaryData(rec, *doc), 0);
    EXPECT_EQ(rec.m_nPlotMode, 7);
    EXPECT_EQ(doc->m_strWorkPath, "/data/missing.bin");
    doc->m_strSeriesRest = "/data/f1.bin";
    EXPECT_EQ(doc->LoadSecondaryData(rec, *doc), 1);
    EXPECT_EQ(rec.Params().HighE, 101.0f);
    EXPECT_EQ(rec.m_x.size(), 50u);
    EXPECT_EQ(Disp::FirstShownPoint(rec.Params()), 0);
    EXPECT_EQ(Disp::ShownEnd(rec.Params()), 50);
    // The default reader refuses every file.
    SetRecordReader(nullptr);
    doc->m_strSeriesRest = "/data/f1.bin";
    EXPECT_EQ(doc->LoadSecondaryData(rec, *doc), 0);
}

// The all-channels plot: the shown channels in a grid sized by the channel count, or in one
// frame whose Y range covers them all, each channel in its own curve with a legend; the
// channels are drawn from the channel store, the data arrays stay as they were.
TEST_F(ViewTest, ChannelPlotGridAndOneFrame) {
    FillData(*doc, 0, 100);
    doc->m_nDisplayMode = 4;
    for (int k = 1; k <= 3; ++k) {
        CEcDoc::ChannelEntry& e = doc->m_channels[k];
        for (int i = 0; i < 80; ++i) {
            e.x.push_back(float(i) / 80);
            e.y.push_back(float(k * 2e-6 * std::cos(0.1 * i)));
        }
    }
    const int shown[8] = {1, 1, 0, 1, 0, 0, 0, 0};  // channels 1, 2 and 4
    std::copy(shown, shown + 8, doc->m_bChannelShown);
    doc->m_nChannelCount = 3;
    GraphPrefs().showHeader = 1;
    const std::vector<float> dataY(doc->m_pDataY.get(), doc->m_pDataY.get() + 300);

    auto grid = Paint(800, 600);
    EXPECT_EQ(view->m_nGridColumns, 2);
    EXPECT_EQ(view->m_nGridRows, 2);
    EXPECT_TRUE(grid->HasText("CH 1 "));
    EXPECT_TRUE(grid->HasText("CH 2 "));
    EXPECT_TRUE(grid->HasText("CH 4 "));
    EXPECT_FALSE(grid->HasText("CH 3 "));
    EXPECT_GT(LinesIn(*grid, g_crCurve[0]), 250u);  // three curves in curve 0's colour

    doc->m_nChannelLayout = 1;
    GraphPrefs().showResult = 1;
    auto frame = Paint(800, 600);
    EXPECT_GE(view->m_fYMax, 5.9e-6f);  // channel 4's range is in the common frame
    EXPECT_LE(view->m_fYMin, -5.9e-6f);
    EXPECT_GT(LinesIn(*frame, g_crCurve[0]), 98u);
    EXPECT_GT(LinesIn(*frame, g_crCurve[1]), 78u);
    EXPECT_GT(LinesIn(*frame, g_crCurve[3]), 78u);
    EXPECT_EQ(LinesIn(*frame, g_crCurve[2]), 0u);
    for (const char* label : {"CH 1", "CH 2", "CH 4"}) EXPECT_TRUE(frame->HasText(label)) << label;
    EXPECT_FALSE(frame->HasText("CH 3"));
    EXPECT_TRUE(std::equal(dataY.begin(), dataY.end(), doc->m_pDataY.get()));
}

// A circuit fit over a Bode plot: each panel draws the fit of its quantity in the second
// curve's style over the measured curve in the first, and a fit that leaves the frame is cut
// at its edge, not left out from the last point inside.
TEST_F(MultiPlotTest, ABodeFitIsCutAtTheFrameInItsOwnStyle) {
    const long n = 24;
    struct Case {
        const char* name;
        double below, above;  // how far the fit's ends lie off the measured values: 1 on them
        bool reverseX;
        int fitStyle;         // the second curve's style: 0 a line, else a symbol
    };
    const Case cases[] = {
        {"over the data", 1, 1, false, 0},
        {"out below at the start", 0.2, 1, false, 0},
        {"out above at the end", 1, 6, false, 0},
        {"out at both ends", 0.2, 6, false, 0},
        {"out at both ends, X reversed", 0.2, 6, true, 0},
        {"out at both ends, as symbols", 0.2, 6, false, 3},
    };
    const int keptStyle = g_nCurveLegend[1];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillData(*doc, TechniqueId::Impedance, n);
        for (EcParamBlock* b : {&doc->NextRunParams(SetupWriter::TestBed),
                                &doc->DataSetParams(DataSetWriter::TestBed)}) {
            Disp::DisplayForm(*b) = ImpForm::Bode;
            Disp::FittedData(*b) = 1;
        }
        doc->m_graphView.xReversed = c.reverseX ? 1 : 0;
        g_nCurveLegend[1] = c.fitStyle;
        // A Randles cell measured; the fit the same scaled in magnitude and turned in phase,
        // by factors growing from `below` at the first point to `above` at the last.
        auto v = doc->NewStoredValues();
        for (long i = 0; i < n; ++i) {
            const double f = 1e5 * std::pow(10.0, -6.0 * double(i) / double(n - 1));
            const std::complex<double> jw(0, 2 * M_PI * f);
            const std::complex<double> z = 100.0 + 1.0 / (1.0 / 1000.0 + jw * 1e-5);
            const double t = double(i) / double(n - 1);
            const double k = c.below + (c.above - c.below) * t;
            const std::complex<double> fit = z * k * std::polar(1.0, (k - 1) * 0.3);
            v.x[i] = float(f);
            v.y[i] = float(z.real()), v.y[n + i] = float(z.imag());
            v.y[2 * n + i] = float(fit.real()), v.y[3 * n + i] = float(fit.imag());
        }
        doc->PrepareDisplayData();
        ASSERT_EQ(doc->m_nDisplayMode, 3);
        auto rec = Paint(800, 600);
        const float* X = doc->m_pDataX.get();
        const float* Y = doc->m_pDataY.get();
        // Per panel: the lines and symbols of each curve colour drawn in it, and what the
        // fit's values say of them against the ranges the panel's axes were drawn with.
        struct Panel {
            int originY;
            float yMin, yMax;
            long from;  // the fit's values
        };
        const Panel panels[] = {{view->m_nUpperOriginY, view->m_fUpperYMin, view->m_fUpperYMax, 2 * n},
                                {view->m_nLowerOriginY, view->m_fLowerYMin, view->m_fLowerYMax, 3 * n}};
        const float xLo = std::min(view->m_fXMin, view->m_fXMax);
        const float xHi = std::max(view->m_fXMin, view->m_fXMax);
        for (const Panel& pn : panels) {
            SCOPED_TRACE(pn.from == 2 * n ? "magnitude" : "phase");
            auto inside = [&](long i) {
                return X[i] >= xLo && X[i] <= xHi && Y[i] >= pn.yMin && Y[i] <= pn.yMax;
            };
            long bothIn = 0, crossing = 0, pointsIn = 0, outside = 0;
            for (long i = pn.from; i < pn.from + n; ++i) {
                pointsIn += inside(i);
                outside += !inside(i);
                if (i + 1 == pn.from + n) break;
                bothIn += inside(i) && inside(i + 1);
                crossing += inside(i) != inside(i + 1);
            }
            if (c.below != 1 || c.above != 1) {
                ASSERT_GT(outside, 0) << "the case is not off the frame";
            }
            size_t fitLines = 0, onEdge = 0, dataLines = 0, fitSymbols = 0;
            for (const auto& pr : rec->Primitives()) {
                if (pr.mapping.viewportOrg.y != pn.originY) continue;
                if (pr.kind == Kind::Ellipse && pr.pen.color == g_crCurve[1]) ++fitSymbols;
                if (pr.kind != Kind::Line && pr.kind != Kind::Polyline) continue;
                if (pr.pen.color == g_crCurve[0]) ++dataLines;
                if (pr.kind != Kind::Line) continue;
                if (pr.pen.color != g_crCurve[1]) continue;
                ++fitLines;
                for (const POINT& q : pr.logical) {
                    EXPECT_GE(q.x, view->m_nPlotLeft - 1);
                    EXPECT_LE(q.x, view->m_nPlotRight + 1);
                    EXPECT_GE(q.y, view->m_nPlotBottom - 1);
                    EXPECT_LE(q.y, view->m_nPlotTop + 1);
                    onEdge += std::abs(q.y - view->m_nPlotBottom) <= 1 ||
                              std::abs(q.y - view->m_nPlotTop) <= 1;
                }
            }
            EXPECT_GT(dataLines, 0u) << "the measured curve in the first style";
            if (c.fitStyle != 0) {
                EXPECT_EQ(fitLines, 0u);
                EXPECT_EQ(fitSymbols, size_t(pointsIn));
                continue;
            }
            // Every segment with an end inside is drawn, the one that leaves up to the edge.
            EXPECT_GE(fitLines, size_t(bothIn + crossing));
            EXPECT_LE(fitLines, size_t(n - 1));
            EXPECT_GE(onEdge, size_t(crossing));
        }
    }
    doc->m_graphView.xReversed = 0;
    g_nCurveLegend[1] = keptStyle;
}
