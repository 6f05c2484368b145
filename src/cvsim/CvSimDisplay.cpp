// The live simulation's page: the voltammogram and concentration-profile panels, the legend,
// the status line, the current axis that widens as the current grows, and the redraw after a
// paint request.
#include <cmath>
#include <string>

#include "app/Globals.h"
#include "cvsim/CvSimEngine.h"
#include "cvsim/CvSimLiveTexts.h"
#include "platform/DrawContext.h"
#include "platform/TextFormat.h"
#include "run/RunFlags.h"
#include "catalogue/TechniqueId.h"

namespace {

int Trunc(double v) {
    return int(std::trunc(v));
}

}  // namespace

void CCvSimEngine::SelectFullPage(DrawContext& dc) {
    dc.SetViewportOrg(0, m_clientHeight);
    dc.SetViewportExt(m_clientWidth, -m_clientHeight);
}

// Left (voltammogram) or right (profiles) half: 0.9 of the half width and of the height,
// 0.05 of the client size in from the half's lower-left corner.
void CCvSimEngine::SelectPanel(DrawContext& dc, int left) {
    const int w = Trunc(m_clientWidth / 2.0 * 0.9), h = Trunc(0.9 * m_clientHeight);
    const int x0 = (left ? 0 : Trunc(m_clientWidth / 2.0)) + Trunc(0.05 * m_clientWidth);
    dc.SetViewportOrg(x0, m_clientHeight - Trunc(0.05 * m_clientHeight));
    dc.SetViewportExt(w, -h);
    m_iViewportX = w;
    m_iViewportY = h;
}

int CCvSimEngine::IsPotentialAxisReversed() const {
    if ((m_technique == TechniqueId::Cv || m_technique == TechniqueId::Lsv) &&
        m_bPotentialPositiveLeft)
        return !m_bFlipX;
    return m_bFlipX ? 1 : 0;
}

int CCvSimEngine::IsCurrentAxisReversed() const {
    if ((m_technique != TechniqueId::Cv && m_technique != TechniqueId::Lsv) || m_bCurrentPositiveUp)
        return m_bFlipY ? 1 : 0;
    return !m_bFlipY;
}

void CCvSimEngine::UseVoltammogramSettings() {
    m_crCurve = m_curveColour[0];
    m_bReverseX = IsPotentialAxisReversed();
    m_bReverseY = IsCurrentAxisReversed();
    m_fXMin = m_voltRange[0];
    m_fXMax = m_voltRange[1];
    m_fYMin = m_voltRange[2];
    m_fYMax = m_voltRange[3];
}

void CCvSimEngine::SelectVoltammogramPanel(DrawContext& dc) {
    SelectPanel(dc, 1);
    UseVoltammogramSettings();
    ResetCurvePen(dc);
    PrepareSymbol(dc);
}

void CCvSimEngine::SelectProfilePanel(DrawContext& dc) {
    SelectPanel(dc, 0);
    m_bReverseX = m_bReverseY = 0;
    m_fXMin = m_profileRange[0];
    m_fXMax = m_profileRange[1];
    m_fYMin = m_profileRange[2];
    m_fYMax = m_profileRange[3];
}

// Both axes on the present viewport; the drawer's limits, as it rounded them, are kept for
// the points of the panel.
void CCvSimEngine::DrawAxesKeepingLimits(DrawContext& dc, float limits[4]) {
    DrawXAxis(dc);
    DrawYAxis(dc);
    limits[0] = m_fXMin;
    limits[1] = m_fXMax;
    limits[2] = m_fYMin;
    limits[3] = m_fYMax;
}

// Axes of the voltammogram on the present viewport: the data plot's grids, the potential
// window and the present full scale.
void CCvSimEngine::DrawVoltammogramAxes(DrawContext& dc) {
    m_bGridX = m_bDataGridX;
    m_bGridY = m_bDataGridY;
    m_bConcentrationProfile = 0;
    SetAxisTitles();
    m_voltRange[0] = m_in.m_lowE;
    m_voltRange[1] = m_in.m_highE;
    m_voltRange[2] = -m_currentFullScale;
    m_voltRange[3] = m_currentFullScale;
    UseVoltammogramSettings();
    DrawAxesKeepingLimits(dc, m_voltRange);
    m_currentSpan = m_fYMax - m_fYMin;
}

void CCvSimEngine::DrawProfileAxes(DrawContext& dc) {
    m_bGridX = m_bGridY = 0;
    m_bConcentrationProfile = 1;
    SetAxisTitles();
    m_profileRange[0] = 0;
    m_profileRange[1] = m_distRange;
    m_profileRange[2] = 0;
    m_profileRange[3] = m_concRange;
    SelectProfilePanel(dc);
    DrawAxesKeepingLimits(dc, m_profileRange);
    m_bConcentrationProfile = 0;
}

// "Species:" and one letter per species in its curve colour, on the right half.
void CCvSimEngine::DrawLegend(DrawContext& dc) {
    dc.SetViewportOrg(m_clientWidth / 2, m_clientHeight);
    dc.SetViewportExt(m_clientWidth / 2, -m_clientHeight);
    dc.SelectFont(m_font);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SetTextColor(m_curveColour[0]);
    dc.TextOut(4000, m_textY, CvSimLiveText::kLegendCaption);
    // Character widths in this half's own units, so the letters follow the caption.
    const double w = dc.GetTextMetrics().aveCharWidth;
    for (int p = 1; p <= m_in.m_nSpecies && p <= kSimMaxSpecies; ++p) {
        dc.SetTextColor(m_curveColour[p]);
        const std::u16string letter(1, char16_t(m_in.m_speciesLetter[size_t(p)]));
        dc.TextOut(Trunc(8 * w + 4000 + 1.5 * w * p), m_textY, Utf16ToUtf8(letter));
    }
}

// The profile panel anew: each species' concentration against the relative distance from the
// electrode ("Diffusive"), or its surface fraction as a level line ("Surface").
void CCvSimEngine::DrawProfiles(DrawContext& dc) {
    SelectProfilePanel(dc);
    ClearPlotArea(dc);
    const int width = m_iCurveWidth;
    m_iCurveWidth = 1;
    for (int p = 1; p <= m_in.m_nSpecies && p <= kSimMaxSpecies; ++p) {
        m_crCurve = m_curveColour[p];
        ResetCurvePen(dc);
        PrepareSymbol(dc);
        m_bPenUp = 1;
        if (m_in.m_system == 0) {
            const double far = m_nGrid > 0 ? m_gridX[size_t(m_nGrid)] : 0;
            if (!(far > 0)) continue;
            for (int g = 1; g <= m_nGrid; ++g)
                PlotPoint(dc, float(m_gridX[size_t(g)] / far), float(m_profile[size_t(g)][size_t(p)]));
        } else {
            PlotPoint(dc, 0, float(m_theta[p]));
            PlotPoint(dc, 1, float(m_theta[p]));
        }
    }
    m_iCurveWidth = width;
}

// A value outside the current axis moved into it by whole spans.
float CCvSimEngine::Fold(float value) const {
    const double span = m_currentSpan, top = m_voltRange[3], bottom = m_voltRange[2];
    double v = value;
    if (!std::isfinite(v) || !(span > 0)) return value;
    if (v > top) v -= (std::trunc((v - top) / span) + 1) * span;
    if (v < bottom) v += (std::trunc((bottom - v) / span) + 1) * span;
    return float(v);
}

void CCvSimEngine::ReplotPoints(DrawContext& dc) {
    ResetCurvePen(dc);
    PrepareSymbol(dc);
    m_bPenUp = 1;
    CurveScope curve(*this, dc);
    for (int i = 0; i < m_nPoints; ++i)
        PlotPoint(dc, m_potential[size_t(i)], Fold(m_shown.Shown(m_current[size_t(i)])));
}

void CCvSimEngine::OnPoint(const CvPoint& point) {
    DrawContext& dc = *m_pDc;
    if (m_bShowProfile) {
        if (m_profileCountdown == 0) m_profileCountdown = m_profileInterval;
        bool redrawn = false;
        if (--m_profileCountdown == 0) {
            m_profileCountdown = m_profileInterval;
            DrawProfiles(dc);
            redrawn = true;
        }
        SelectVoltammogramPanel(dc);
        // The profile curves moved the pen: the voltammogram goes on from its last point.
        if (redrawn && m_nPoints > 0) {
            m_bPenUp = 1;
            PlotPoint(dc, m_potential[size_t(m_nPoints - 1)],
                      Fold(m_shown.Shown(m_current[size_t(m_nPoints - 1)])));
        }
    }
    const float shown = m_shown.Shown(point.value);
    AutoscaleCurrent(dc, shown);
    m_currentSpan = m_voltRange[3] - m_voltRange[2];
    PlotPoint(dc, point.E, Fold(shown));
    SelectFullPage(dc);
    DrawStatus(dc, point);
}

void CCvSimEngine::DrawStatus(DrawContext& dc, const CvPoint& point) {
    const char* form =
        m_in.m_system == 1 ? CvSimLiveText::kStatusSurface : CvSimLiveText::kStatusDiffusive;
    const std::string text = Format(form, long(point.segment + 1), double(point.E),
                                    double(m_shown.Shown(point.value)), m_shown.Unit("A").c_str());
    // Each line is written over the last one.
    const int mode = dc.SetBkMode(OPAQUE);
    const COLORREF back = dc.SetBkColor(m_crBackground);
    dc.SelectFont(m_font);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SetTextColor(m_textColour);
    dc.TextOut(100, m_textY, text);
    dc.SetBkColor(back);
    dc.SetBkMode(mode);
}

void CCvSimEngine::AutoscaleCurrent(DrawContext& dc, float value) {
    if (std::fabs(value) < m_currentFullScale * 1.00001f) return;
    m_currentFullScale = CurrentFullScaleFor(value);
    if (m_bShowProfile) SelectPanel(dc, 1);
    ClearPage(dc);
    DrawVoltammogramAxes(dc);
    ReplotPoints(dc);
}

void CCvSimEngine::Redraw(DrawContext& dc) {
    g_bLivePlotRepaint = 0;
    m_clientWidth = g_nViewWidth;
    m_clientHeight = g_nViewHeight;
    SelectFullPage(dc);
    m_iViewportX = m_clientWidth;
    m_iViewportY = m_clientHeight;
    ClearPage(dc);
    if (m_bShowProfile) {
        DrawProfileAxes(dc);
        SelectPanel(dc, 1);
    }
    DrawVoltammogramAxes(dc);
    ReplotPoints(dc);
}
