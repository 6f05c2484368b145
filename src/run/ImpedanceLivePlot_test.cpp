// The live impedance points and the double-click redraws of impedance and bulk-electrolysis
// runs, on an engine without a run.
#include <cmath>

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
