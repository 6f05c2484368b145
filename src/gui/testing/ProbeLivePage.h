#pragma once
// The probe runs' live pictures: the engine's look and the page the run routine hands a loop.
#include "gui/testing/LiveRunPicture.h"
#include "platform/DrawContext.h"

// The live pictures' look on an 800 x 600 view, with a blue second curve and symbols of the
// smallest size (the probe runs' points lie close together).
inline void StyleProbePicture(CEcRun& r)
{
    StyleForPicture(r);
    r.ClientWidth = 800;
    r.ClientHeight = 600;
    r.PlotColours[1] = RGB(0, 0, 255);
    r.CurveSize = 1;
}

// What the run routine does before it hands the page to a loop: the logical page, the status
// font and first status line, and the drawer's colours. Returns the status font's metrics for
// the further status lines a caller places.
inline TextMetrics PrepareProbePage(CEcRun& r, DrawContext& dc)
{
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    r.SelectFullPage(dc);
    r.StatusFont = r.StatusLogFont;
    r.StatusFont.height *= 25;
    r.StatusFont.width *= 25;
    dc.SelectFont(r.StatusFont);
    const TextMetrics tm = dc.GetTextMetrics();
    r.StatusLineY = tm.height + 3 * tm.externalLeading;
    r.Plot.m_iTechnique = r.TechniqueId;
    r.Plot.m_bLivePlot = 1;
    r.Plot.m_bDrawAxes = 1;
    r.Plot.m_iAxisThickness = r.AxisThickness;
    r.Plot.m_crCurve = r.PlotColours[0];
    r.Plot.m_crBackground = r.PlotColours[2];
    r.Plot.m_crGrid = r.PlotColours[3];
    r.Plot.m_crAxis = r.PlotColours[4];
    r.Plot.m_crLabel = r.PlotColours[5];
    r.Plot.m_crTitle = r.PlotColours[6];
    return tm;
}
