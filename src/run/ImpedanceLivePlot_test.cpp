// The live impedance points and the double-click redraws of impedance and bulk-electrolysis
// runs, on an engine without a run.
#include <cmath>

#include "catalogue/TechniqueId.h"
#include "testing/run/RunTestFixture.h"

namespace {

class ImpedanceLivePlotTest : public RunFixture {
protected:
    std::unique_ptr<CEcRun> Engine(int technique)
    {
        auto r = NewEngine();
        r->TechniqueId = technique;
        r->DataLength = r->Capacity();
        r->ClientWidth = 800;
        r->ClientHeight = 600;
        r->Plot.m_iTechnique = technique;
        return r;
    }
};

}  // namespace

TEST_F(ImpedanceLivePlotTest, FirstPointsFrameTheirPanels)
{
    auto r = Engine(17);
    r->PanelRanges[0] = r->PanelRanges[4] = 0;
    r->PanelRanges[1] = r->PanelRanges[5] = 100;
    r->PanelRanges[6] = -5;
    r->PanelRanges[7] = 45;
    // |Z| = 0 is drawn as log10(1e-20) and Z' = 0 with Z'' < 0 as -phase +90.
    r->RedrawImptPlot(dc, 1, 0, 0);
    EXPECT_EQ(r->RedrawFlag, 1);
    EXPECT_NEAR(r->PanelRanges[2], -20.1, 1e-4);
    EXPECT_NEAR(r->PanelRanges[3], -19.9, 1e-4);
    r->MainX[0] = 1;
    r->PointCount = 1;
    r->RedrawImptPlot(dc, 2, 0, -5);
    EXPECT_GE(r->PanelRanges[7], 90);
    EXPECT_LE(r->PanelRanges[7], 95);
    // Past the time axis: it doubles, on both panels.
    r->RedrawImptPlot(dc, 150, 10, -5);
    EXPECT_FLOAT_EQ(r->PanelRanges[1], 200);
    EXPECT_FLOAT_EQ(r->PanelRanges[5], 200);
}

TEST_F(ImpedanceLivePlotTest, DoubleClickWaitsForTheFirstPointThenSwitchesBodeAndNyquist)
{
    auto r = Engine(14);
    r->ImpedancePlotFlag = 1;
    g_bRedrawRequest = 1;
    r->PlotImpedanceProgress(dc);
    EXPECT_EQ(g_bRedrawRequest, 1);  // nothing drawn yet: the request stays pending
    EXPECT_EQ(r->ImpedancePlotFlag, 1);

    // Z' from 120 to 3000, -Z'' from 10 to 900: a square frame 0..4000.
    const float pts[2][3] = {{1000, 120, -10}, {1, 3000, -900}};
    for (int k = 0; k < 2; ++k) {
        r->MainX[k] = pts[k][0];
        r->MainY[k] = pts[k][1];
        r->MainY[r->DataLength / 2 + k] = pts[k][2];
        g_bRedrawRequest = 0;
        r->RedrawImpedancePlot(dc, pts[k][0], pts[k][1], pts[k][2]);
        r->PointCount = k + 1;
    }
    EXPECT_EQ(r->RedrawFlag, 1);
    EXPECT_FLOAT_EQ(r->ImpPlotRange[0], 120);
    EXPECT_FLOAT_EQ(r->ImpPlotRange[1], 3000);
    EXPECT_FLOAT_EQ(r->ImpPlotRange[2], -900);
    EXPECT_FLOAT_EQ(r->ImpPlotRange[3], -10);
    g_bRedrawRequest = 1;
    r->PlotImpedanceProgress(dc);
    EXPECT_EQ(g_bRedrawRequest, 0);
    EXPECT_EQ(r->ImpedancePlotFlag, 0);
    EXPECT_FLOAT_EQ(r->Plot.m_fXMin, 0);
    EXPECT_FLOAT_EQ(r->Plot.m_fXMax, 4000);
    EXPECT_FLOAT_EQ(r->Plot.m_fYMin, 0);
    EXPECT_FLOAT_EQ(r->Plot.m_fYMax, 4000);
    // And back to Bode over the run's frequencies.
    r->LowFreq = 1;
    r->HighFreq = 1000;
    g_bRedrawRequest = 1;
    r->PlotImpedanceProgress(dc);
    EXPECT_EQ(r->ImpedancePlotFlag, 1);
    EXPECT_FLOAT_EQ(r->PanelRanges[0], 0);
    EXPECT_FLOAT_EQ(r->PanelRanges[1], 3);
}

TEST_F(ImpedanceLivePlotTest, BulkElectrolysisSwitchesFromTheThirdPoint)
{
    auto r = Engine(12);
    const int half = r->DataLength / 2;
    for (int k = 0; k < 3; ++k) {
        r->MainX[k] = float(k + 1);
        r->MainY[k] = 1e-3f * float(k + 1);
        r->MainY[half + k] = 1e-3f / float(k + 1);
    }
    r->ChargeOffset = 3e-3f;
    r->PointCount = 2;
    g_bRedrawRequest = 1;
    r->PlotProgress(dc);
    EXPECT_EQ(g_bRedrawRequest, 1);
    EXPECT_EQ(r->ProgressPlotFlag, 0);
    r->PointCount = 3;
    r->PlotProgress(dc);
    EXPECT_EQ(g_bRedrawRequest, 0);
    EXPECT_EQ(r->ProgressPlotFlag, 1);
    EXPECT_FLOAT_EQ(r->Plot.m_fYMax, 3e-3f);
    g_bRedrawRequest = 1;
    r->PlotProgress(dc);
    EXPECT_EQ(r->ProgressPlotFlag, 0);
    EXPECT_EQ(r->Plot.m_iDspData, 20);
    EXPECT_GE(r->Plot.m_fYMax, 1.1f);  // the axis may round its end up
    // A first current of 0 gives no ratio to draw.
    r->MainY[half] = 0;
    g_bRedrawRequest = 1;
    r->PlotProgress(dc);
    g_bRedrawRequest = 1;
    r->PlotProgress(dc);
    EXPECT_EQ(r->ProgressPlotFlag, 0);
}

// Under Current Density the live impedance plot is titled in ohm cm^2 and draws each new point
// times the area: a rescale that draws the earlier points again draws them in the same unit,
// exactly as a run whose impedances were those products would be drawn. Nyquist and Bode of an
// A.C. impedance run, and impedance - time.
TEST_F(ImpedanceLivePlotTest, ARescaleRedrawsEarlierPointsInTheAxesUnit)
{
    struct Case {
        const char* name;
        int technique, bode;
    } cases[] = {{"Nyquist", TechniqueId::Impedance, 0},
                 {"Bode", TechniqueId::Impedance, 1},
                 {"impedance - time", TechniqueId::ImpedanceTime, 0}};
    // Three points of one impedance, then one 1000 times as large, which makes its panel grow:
    // what the rescale draws, as logical points.
    auto drawn = [&](const Case& c, float factor, float scale) {
        auto r = Engine(c.technique);
        r->LiveImpedanceFactor = factor;
        r->ImpedancePlotFlag = c.bode;
        r->LowFreq = 1, r->HighFreq = 1000;
        r->PanelRanges[0] = r->PanelRanges[4] = 0;
        r->PanelRanges[1] = r->PanelRanges[5] = 100;
        const float pts[4][3] = {{100, 1000, -500}, {50, 1000, -500}, {20, 1000, -500},
                                 {10, 1e6f, -5e5f}};
        dc.Clear();
        for (int k = 0; k < 4; ++k) {
            if (k == 3) dc.Clear();
            const float re = scale * pts[k][1], im = scale * pts[k][2];
            r->MainX[k] = pts[k][0];
            r->MainY[k] = re;
            r->MainY[r->DataLength / 2 + k] = im;
            if (c.technique == TechniqueId::Impedance) r->RedrawImpedancePlot(dc, pts[k][0], re, im);
            else r->RedrawImptPlot(dc, pts[k][0], re, im);
            r->PointCount = k + 1;
        }
        std::vector<std::vector<POINT>> out;
        for (const auto& p : dc.Primitives())
            if (p.kind != RecordingDrawContext::Kind::Text) out.push_back(p.logical);
        return out;
    };
    auto same = [](const std::vector<std::vector<POINT>>& a, const std::vector<std::vector<POINT>>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].size() != b[i].size()) return false;
            for (size_t j = 0; j < a[i].size(); ++j)
                if (std::abs(a[i][j].x - b[i][j].x) > 1 || std::abs(a[i][j].y - b[i][j].y) > 1)
                    return false;
        }
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (float area : {0.05f, 20.0f}) {
            const auto perArea = drawn(c, area, 1);
            const auto products = drawn(c, 1, area);
            ASSERT_FALSE(perArea.empty());
            EXPECT_TRUE(same(perArea, products)) << area;
        }
    }
}
