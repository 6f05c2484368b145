// The live plot's panels, axis directions, full redraw and axis growth, drawn into a
// recording context.
#include <cmath>

#include "app/Globals.h"
#include "platform/RecordingDrawContext.h"
#include "run/NiceScale.h"
#include "run/RunFlags.h"
#include "testing/run/RunTestFixture.h"

namespace {

using Kind = RecordingDrawContext::Kind;
constexpr COLORREF kCurve = RGB(1, 2, 3);

class LivePlotTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        r = NewEngine();
        g_nViewWidth = 1000;
        g_nViewHeight = 800;
        r->ClientWidth = 1000;
        r->ClientHeight = 800;
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(10000, 10000);
        r->Plot.m_iCurveStyle = 1;  // pixels: one primitive per point
        r->Plot.m_crCurve = kCurve;
        r->Plot.CreateTools(dc);
    }
    void TearDown() override {
        r->Plot.ReleaseTools(dc);
        r.reset();
        RunFixture::TearDown();
    }
    // Pixels drawn since the last Clear, with the viewport they were drawn in.
    std::vector<RecordingDrawContext::Primitive> Pixels() const {
        std::vector<RecordingDrawContext::Primitive> out;
        for (auto& p : dc.Primitives())
            if (p.kind == Kind::Pixel && p.color == kCurve) out.push_back(p);
        return out;
    }
    std::unique_ptr<CEcRun> r;
};

}  // namespace

TEST_F(LivePlotTest, HalfWidthPanelsOfAThousandByEightHundredClient) {
    for (int k = 0; k < 8; ++k) r->PanelRanges[k] = float(k + 1);
    r->SetupViewport(dc);
    const Mapping& m = dc.GetMapping();
    EXPECT_EQ(m.viewportOrg.x, 50);
    EXPECT_EQ(m.viewportOrg.y, 760);
    EXPECT_EQ(m.viewportExt.cx, 450);
    EXPECT_EQ(m.viewportExt.cy, -720);
    EXPECT_EQ(r->Plot.m_iViewportX, 450);
    EXPECT_EQ(r->Plot.m_iViewportY, 720);
    EXPECT_EQ(r->Plot.m_fXMin, 1);
    EXPECT_EQ(r->Plot.m_fYMax, 4);
    r->SetupViewportDual(dc);
    EXPECT_EQ(dc.GetMapping().viewportOrg.x, 550);
    EXPECT_EQ(dc.GetMapping().viewportOrg.y, 760);
    EXPECT_EQ(r->Plot.m_fXMin, 5);
    EXPECT_EQ(r->Plot.m_fYMax, 8);
}

TEST_F(LivePlotTest, StackedPanelSelectors) {
    using Column = CEcRun::PanelColumn;
    struct Case {
        int panelCount;
        Column column;
        int k;
        bool changes;
        int x0, y0, w, h;
    } cases[] = {
        {1, Column::Full, 1, false, 0, 0, 0, 0},  // a single panel stays the full page
        {0, Column::Left, 1, false, 0, 0, 0, 0},
        {2, Column::Full, 1, true, 0, 784, 1000, 384},
        {2, Column::Full, 2, true, 0, 384, 1000, 384},
        {3, Column::Left, 2, true, 25, 518, 450, 256},
        {3, Column::Right, 3, true, 525, 251, 450, 256},
        {1, Column::Full, 3, true, 0, 251, 1000, 256},  // always the three-band geometry
        {4, Column::Full, 1, true, 0, 0, 1000, 0},      // zero height above three panels
        {1, Column::Right, 2, true, 525, 0, 450, 0},
    };
    for (const Case& c : cases) {
        r->PanelCount = c.panelCount;
        dc.SetViewportOrg(-1, -1);
        dc.SetViewportExt(7, 7);
        r->SelectStackedPanel(dc, c.column, c.k);
        const Mapping& m = dc.GetMapping();
        if (!c.changes) {
            EXPECT_EQ(m.viewportOrg.x, -1) << c.panelCount;
            continue;
        }
        EXPECT_EQ(m.viewportOrg.x, c.x0);
        EXPECT_EQ(m.viewportOrg.y, c.y0);
        EXPECT_EQ(r->Plot.m_iViewportX, c.w);
        EXPECT_EQ(r->Plot.m_iViewportY, c.h);
        if (c.h == 0) continue;  // a zero extent is refused by the context: only the origin moves
        EXPECT_EQ(m.viewportExt.cx, c.w);
        EXPECT_EQ(m.viewportExt.cy, -c.h);
    }
    // The stacked selectors load only the Y range of their panel.
    r->Plot.m_fXMin = -3;
    r->Plot.m_fXMax = 3;
    r->PanelYLow[4] = -0.25f;
    r->PanelYHigh[4] = 0.75f;
    r->PanelCount = 2;
    r->SelectStackedPanel(dc, Column::Right, 2);
    EXPECT_EQ(r->Plot.m_fXMin, -3);
    EXPECT_EQ(r->Plot.m_fXMax, 3);
    EXPECT_EQ(r->Plot.m_fYMin, -0.25f);
    EXPECT_EQ(r->Plot.m_fYMax, 0.75f);
}

TEST_F(LivePlotTest, AxisDirectionsByTechnique) {
    struct Case {
        int id, potentialLeft, xInvert, currentUp, yInvert, wantX, wantY;
    } cases[] = {
        {0, 1, 1, 0, 1, 0, 0},                          // both conventions cancelled by the inverts
        {0, 1, 0, 1, 0, 1, 0},  {0, 0, 0, 0, 0, 0, 1},  // "Positive Down" reverses the current axis
        {3, 1, 0, 0, 0, 1, 0},                          // TAFEL: potential convention only
        {28, 1, 0, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        r->TechniqueId = c.id;
        r->PotentialAxis = c.potentialLeft;
        r->XAxisReversed = c.xInvert;
        r->CurrentAxis = c.currentUp;
        r->YAxisReversed = c.yInvert;
        EXPECT_EQ(r->PolarityConvention(), c.wantX) << c.id;
        EXPECT_EQ(r->PolarityConventionB(), c.wantY) << c.id;
    }
    // Ids that ignore the potential convention, and those that ignore the current one.
    r->PotentialAxis = 1;
    r->XAxisReversed = 0;
    r->CurrentAxis = 0;
    r->YAxisReversed = 0;
    for (int id : {4, 5, 12, 14, 17, 26}) {
        r->TechniqueId = id;
        EXPECT_EQ(r->PolarityConvention(), 0) << id;
    }
    for (int id : {3, 5, 14}) {
        r->TechniqueId = id;
        EXPECT_EQ(r->PolarityConventionB(), 0) << id;
    }
}

TEST_F(LivePlotTest, ResizeRedrawsEveryPointAtTheNewSizeInTheSamePanels) {
    r->TechniqueId = 0;
    r->AuxInputOn = 1;
    const int half = r->DataLength / 2;
    const float ranges[8] = {-1, 1, -1e-5f, 1e-5f, -1, 1, -1, 1};
    std::copy(ranges, ranges + 8, r->PanelRanges);
    for (int i = 0; i < 6; ++i) {
        r->MainX[i] = -0.5f + 0.2f * i;
        r->MainY[i] = 1e-6f * float(i - 3);
        r->MainY[half + i] = 0.1f * float(i);
    }
    r->PointCount = 6;
    g_nViewWidth = 600;
    g_nViewHeight = 400;
    g_bLivePlotRepaint = 1;
    dc.Clear();
    r->InitLivePlot(dc);
    EXPECT_EQ(g_bLivePlotRepaint, 0);
    EXPECT_EQ(r->ClientWidth, 600);
    EXPECT_EQ(r->ClientHeight, 400);
    auto px = Pixels();
    ASSERT_EQ(px.size(), 12u);
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(px[k].mapping.viewportOrg.x, 30);  // left half panel at the new size
        EXPECT_EQ(px[k].mapping.viewportOrg.y, 380);
        EXPECT_EQ(px[k].mapping.viewportExt.cx, 270);
        EXPECT_EQ(px[6 + k].mapping.viewportOrg.x, 330);  // right half panel
    }
}

TEST_F(LivePlotTest, TafelZeroCurrentIsDrawnAtMinusTwelve) {
    r->TechniqueId = 3;
    r->Plot.m_fXMin = 0;
    r->Plot.m_fXMax = 1;
    r->Plot.m_fYMin = -14;
    r->Plot.m_fYMax = -10;
    r->MainX[0] = 0.5f;
    r->MainY[0] = 0;
    r->PointCount = 1;
    dc.Clear();
    r->InitLivePlot(dc);
    auto px = Pixels();
    ASSERT_EQ(px.size(), 1u);
    const CGraphDraw& p = r->Plot;
    const double want =
        p.m_iBottom + (p.m_iTop - p.m_iBottom) * (-12.0 - p.m_fYMin) / (p.m_fYMax - p.m_fYMin);
    EXPECT_NEAR(px[0].logical[0].y, want, 1.0);
}

TEST_F(LivePlotTest, FoldedAndUndrawablePoints) {
    r->Plot.m_fXMin = 0;
    r->Plot.m_fXMax = 10;
    r->Plot.m_fYMin = -1;
    r->Plot.m_fYMax = 1;
    r->Plot.m_iCurveStyle = 0;  // line
    r->Plot.m_bPenUp = 0;
    r->PlotFolded(dc, 1, std::nanf(""));
    EXPECT_EQ(r->Plot.m_bPenUp, 1);  // the line restarts after a value that cannot be drawn
    r->PlotFolded(dc, 2, 6);         // 2.5 spans above: drawn half a span above Y min
    EXPECT_EQ(r->FoldSpan, 2);
    EXPECT_EQ(r->Plot.m_bPenUp, 0);
}

TEST_F(LivePlotTest, CurrentAxisGrowth) {
    r->TechniqueId = 0;
    r->Plot.m_fXMin = -1;
    r->Plot.m_fXMax = 1;
    r->Plot.m_fYMin = -1;
    r->Plot.m_fYMax = 1;
    // The constructor's -9 makes the first call rescale.
    EXPECT_EQ(r->YAxisMagnitude, -9);
    r->RescaleLivePlot(dc, 3.2e-7f);
    EXPECT_NEAR(r->YAxisMagnitude, 5e-7f, 1e-12);
    EXPECT_LE(r->Plot.m_fYMin, -4.99e-7f);
    EXPECT_GE(r->Plot.m_fYMax, 4.99e-7f);
    EXPECT_EQ(r->PanelRanges[3], r->Plot.m_fYMax);

    r->YAxisMagnitude = 5e-7f;
    r->Plot.m_fYMin = -5e-7f;
    r->Plot.m_fYMax = 5e-7f;
    r->RescaleLivePlot(dc, 4.9e-7f);
    EXPECT_EQ(r->YAxisMagnitude, 5e-7f);
    r->RescaleLivePlot(dc, 5.004e-7f);
    EXPECT_NEAR(r->YAxisMagnitude, 1e-6f, 1e-12);

    // "Y Freeze during Run": no rescale, the point is folded into the panel instead.
    GraphPrefs().yFreezeDuringRun = 1;
    r->RescaleLivePlot(dc, 1e-5f);
    EXPECT_NEAR(r->YAxisMagnitude, 1e-6f, 1e-12);
    GraphPrefs().yFreezeDuringRun = 0;

    // 0 and values that are not finite keep the range and draw nothing.
    dc.Clear();
    r->YAxisMagnitude = -9;
    r->RescaleLivePlot(dc, 0);
    r->RescaleLivePlot(dc, std::nanf(""));
    r->RescaleLivePlot(dc, INFINITY);
    EXPECT_EQ(r->YAxisMagnitude, -9);
    EXPECT_TRUE(dc.Primitives().empty());
}

TEST_F(LivePlotTest, BulkElectrolysisRescaleKeepsZeroAndReplotsCharge) {
    r->TechniqueId = 12;
    r->Plot.m_fXMin = 0;
    r->Plot.m_fXMax = 100;
    r->Plot.m_fYMin = 0;
    r->Plot.m_fYMax = 1e-3f;
    r->YAxisMagnitude = 1e-3f;
    for (int i = 0; i < 4; ++i) {
        r->MainX[i] = float(i);
        r->MainY[i] = -1e-3f * float(i);  // charge of either sign is shown as |charge|
    }
    r->PointCount = 4;
    dc.Clear();
    r->RescaleLivePlot(dc, -3e-3f);
    EXPECT_NEAR(r->YAxisMagnitude, 5e-3f, 1e-9);
    EXPECT_EQ(r->Plot.m_fYMin, 0);
    EXPECT_EQ(Pixels().size(), 4u);  // all inside 0 .. 5e-3 as absolute values
}

TEST_F(LivePlotTest, LogPhaseAndNyquistPanels) {
    r->TechniqueId = 14;
    r->Plot.m_fXMin = 0;
    r->Plot.m_fXMax = 6;
    r->Plot.m_fYMin = 1.0f;
    r->Plot.m_fYMax = 2.0f;
    r->RescaleLogPanel(dc, 2.25f);
    EXPECT_EQ(r->Plot.m_iDspData, 2);
    EXPECT_GE(r->PanelRanges[3], 2.25f);  // the drawer may round the grown axis further

    r->Plot.m_fYMin = 0;
    r->Plot.m_fYMax = 90;
    r->RescalePhasePanel(dc, -12);
    EXPECT_EQ(r->Plot.m_iDspData, 3);
    EXPECT_LE(r->PanelRanges[6], -15);

    // Tracked Z' 2..30 and Z'' -12..1: the square panel -2 .. 40 on both axes.
    const float tracked[4] = {2, 30, -12, 1};
    float low = 0, high = 0;
    ASSERT_EQ(NyquistBounds(tracked, &low, &high), 1);
    EXPECT_NEAR(low, -2, 1e-5);
    EXPECT_NEAR(high, 40, 1e-4);
    const float positive[4] = {2, 30, -12, -1};  // all above 0: the axes start at 0
    ASSERT_EQ(NyquistBounds(positive, &low, &high), 1);
    EXPECT_EQ(low, 0);
    std::copy(tracked, tracked + 4, r->ImpPlotRange);
    r->Plot.m_fYMin = 0;
    r->Plot.m_fYMax = 1;
    r->RescaleNyquistPanel(dc, 30, 12);
    EXPECT_EQ(r->Plot.m_fXMin, r->Plot.m_fYMin);  // square in value units
    EXPECT_EQ(r->Plot.m_fXMax, r->Plot.m_fYMax);
    EXPECT_LE(r->Plot.m_fXMin, -2);
    EXPECT_GE(r->Plot.m_fXMax, 40);
}

TEST_F(LivePlotTest, LayoutsOfTheGatedTechniques) {
    const int half = r->DataLength / 2;
    for (int i = 0; i < 4; ++i) {
        r->MainX[i] = 0.1f * float(i);
        r->MainY[i] = 0.2f;
        r->MainY[half + i] = 0.1f;
    }
    r->PointCount = 4;
    const float ranges[8] = {-1, 1, -1, 1, -1, 1, -1, 1};
    std::copy(ranges, ranges + 8, r->PanelRanges);
    for (int k = 0; k < 6; ++k) {
        r->PanelYLow[k] = -1;
        r->PanelYHigh[k] = 1;
    }
    r->Plot.m_fXMin = -1;
    r->Plot.m_fXMax = 1;
    r->Plot.m_fYMin = -1;
    r->Plot.m_fYMax = 1;
    struct Case {
        int id, panels, second;
        size_t pixels, viewports;
    } cases[] = {
        {18, 3, 0, 12, 3},  // three stacked panels, each with every point
        {18, 1, 1, 8, 2},   // second signal with one panel: the standard two-signal layout
        {19, 2, 1, 16, 4},  // two columns of two panels
        {46, 1, 0, 8, 2},   // two half-width panels
    };
    for (const Case& c : cases) {
        r->TechniqueId = c.id;
        r->PanelCount = c.panels;
        r->SecondChannelData = c.second;
        dc.Clear();
        r->InitLivePlot(dc);
        auto px = Pixels();
        EXPECT_EQ(px.size(), c.pixels) << c.id;
        std::vector<std::pair<int, int>> origins;
        for (auto& p : px) {
            std::pair<int, int> o{p.mapping.viewportOrg.x, p.mapping.viewportOrg.y};
            if (std::find(origins.begin(), origins.end(), o) == origins.end()) origins.push_back(o);
        }
        EXPECT_EQ(origins.size(), c.viewports) << c.id;
    }
}
