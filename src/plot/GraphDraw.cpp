/*
 * Builds the pens, brushes and fonts of an x-y plot and clears the page or the plot area with
 * them. CreateTools fills the tool slots from the colour, width and font members and saves what
 * the context had selected; ReleaseTools puts that back and empties the slots. The curve-tool
 * methods in between rely on those saved tools, so they belong between the two calls. Clearing,
 * releasing and swapping curve tools start with SettleCurve, so points still held are drawn in the
 * tools they were plotted with. Tick arithmetic and number formatting go to axismath, with results
 * kept in members.
 */
#include "plot/GraphDraw.h"

#include <algorithm>

#include "plot/AxisMath.h"

LogFont SelectFontInto(DrawContext& dc, const LogFont& font) { return dc.SelectFont(font); }

CGraphDraw::CGraphDraw() {
    m_lfLabel.height = -15;
    m_lfLabel.weight = FW_NORMAL;
    m_lfLabel.pitchAndFamily = 34;
    m_lfLabel.faceName = "Arial Narrow";
    m_lfTitle.height = -21;
    m_lfTitle.weight = FW_BOLD;
    m_lfTitle.pitchAndFamily = 18;
    m_lfTitle.faceName = "Times New Roman";
    m_lfText.faceName.clear();
}

namespace {

// Styles 0 and 1 share the dotted pen. An unlisted style gives -1, on which CreateTools leaves the
// grid slot empty.
int GridPenStyle(int gridStyle) {
    switch (gridStyle) {
    case 0:
    case 1: return PS_DOT;
    case 2: return PS_DASH;
    case 3: return PS_DASHDOT;
    case 4: return PS_DASHDOTDOT;
    case 5: return PS_SOLID;
    default: return -1;
    }
}

}  // namespace

int CGraphDraw::Times(int a, int b) {
    // Widened before multiplying, since 10 x 2^30 already exceeds an int; the result is then held
    // at 1000000.
    const long long v = (long long)a * b;
    return int(v > 1000000 ? 1000000 : v < -1000000 ? -1000000 : v);
}

void CGraphDraw::CreateTools(DrawContext& dc) {
    // Must precede the font creation below, which multiplies by this scale; it replaces the
    // caller's value when printing.
    if (m_bPrinting) m_iFontScale = 20;

    m_pPen[PenBackground] = LogPen{PS_SOLID, 1, m_crBackground};
    m_pPen[PenFrame] = LogPen{PS_SOLID, Times(10, m_iAxisThickness), m_crAxis};
    m_pPen[PenTick] = LogPen{PS_SOLID, Times(6, m_iAxisThickness), m_crAxis};
    m_pPen[PenTitle] = LogPen{PS_SOLID, 1, m_crTitle};
    m_pPen[PenCurve].reset();
    // Other curve styles get no curve pen. Width 1 stays one unit wide instead of becoming 10,
    // while width 3 becomes 30.
    if (m_iCurveStyle == 0)
        m_pPen[PenCurve] =
            LogPen{PS_SOLID, m_iCurveWidth == 1 ? 1 : Times(10, m_iCurveWidth), m_crCurve};
    m_pPen[PenSymbol] = LogPen{PS_SOLID, 1, m_crCurve};
    m_pPen[PenCell] = LogPen{PS_SOLID, 1, m_crCell};
    m_pPen[PenGrid].reset();
    if (int style = GridPenStyle(m_iGridStyle); style >= 0)
        m_pPen[PenGrid] = LogPen{style, 1, m_crGrid};

    m_pBrush[BrushBackground] = LogBrush{BS_SOLID, m_crBackground};
    m_pBrush[BrushFill] = LogBrush{BS_SOLID, m_crCurve};

    MakeAxisFonts();
    // The view leaves the text font unset; a copy of the label font keeps the font that
    // DrawYAxis selects at its end a valid one.
    m_lfWork = m_lfText.faceName.empty() ? m_lfLabel : m_lfText;
    m_lfWork.height = Times(m_lfWork.height, m_iFontScale);
    m_lfWork.width = Times(m_lfWork.width, m_iFontScale);
    m_pFont[FontText] = m_lfWork;

    // Selecting returns the replaced tool, so these calls both install the new tools and yield the
    // ones to restore later.
    LogPen oldPen = dc.SelectPen(*m_pPen[PenBackground]);
    LogBrush oldBrush = dc.SelectBrush(*m_pBrush[BrushBackground]);
    LogFont oldFont = SelectFontInto(dc, *m_pFont[FontLabel]);
    if (!m_bToolsCreated) {  // a second CreateTools keeps what the first one replaced
        m_pOldPen = oldPen;
        m_pOldBrush = oldBrush;
        m_pOldFont = oldFont;
    }
    m_bToolsCreated = true;
}

void CGraphDraw::ReleaseTools(DrawContext& dc) {
    // Comes before the tools are put back, or the held points would be drawn with the wrong pen.
    // It runs even when no tools exist.
    SettleCurve(dc);
    if (!m_bToolsCreated) return;
    m_bFitPenSelected = false;
    dc.SelectPen(m_pOldPen);
    dc.SelectBrush(m_pOldBrush);
    SelectFontInto(dc, m_pOldFont);
    for (auto& p : m_pPen) p.reset();
    for (auto& b : m_pBrush) b.reset();
    for (auto& f : m_pFont) f.reset();
    m_bToolsCreated = false;
}

// Rebuilds the curve and symbol pens and the fill brush from the current members, for a caller
// that changed the colour, width or style. The new brush is selected, but the pen stays the saved
// one until another is chosen; the cell pen slot is left empty for SelectAltCurvePen to fill.
void CGraphDraw::ResetCurvePen(DrawContext& dc) {
    SettleCurve(dc);
    m_bFitPenSelected = false;
    dc.SelectPen(m_pOldPen);
    dc.SelectBrush(m_pOldBrush);
    m_pPen[PenCurve].reset();
    m_pPen[PenCell].reset();
    m_pPen[PenSymbol].reset();
    m_pBrush[BrushFill].reset();
    if (m_iCurveStyle == 0)
        m_pPen[PenCurve] =
            LogPen{PS_SOLID, m_iCurveWidth == 1 ? 1 : Times(10, m_iCurveWidth), m_crCurve};
    m_pPen[PenSymbol] = LogPen{PS_SOLID, 1, m_crCurve};
    m_pBrush[BrushFill] = LogBrush{BS_SOLID, m_crCurve};
    dc.SelectBrush(*m_pBrush[BrushFill]);
}

void CGraphDraw::SelectAltCurvePen(DrawContext& dc) {
    SettleCurve(dc);
    m_bFitPenSelected = false;
    dc.SelectPen(m_pOldPen);
    m_pPen[PenCell] = LogPen{PS_SOLID, 1, m_crCell};
    dc.SelectPen(*m_pPen[PenCell]);
}

void CGraphDraw::SelectAltFillBrush(DrawContext& dc) {
    SettleCurve(dc);
    dc.SelectBrush(m_pOldBrush);
    m_pBrush[BrushFill] = LogBrush{BS_SOLID, m_crCell};
    dc.SelectBrush(*m_pBrush[BrushFill]);
    // WINDING also fills the inner regions of a self-crossing outline that the alternate mode can
    // leave open.
    dc.SetPolyFillMode(WINDING);
}

// Replaces one slot's font without selecting it. A slot out of range is ignored, and the text font
// skips the axis share, as in CreateTools.
void CGraphDraw::CreateScaledFont(int slot, LogFont lf) {
    if (slot < 0 || slot >= FontCount) return;
    lf.height = Times(lf.height, m_iFontScale);
    lf.width = Times(lf.width, m_iFontScale);
    if (slot != FontText) lf = AxisShare(lf);
    m_pFont[slot] = lf;
}

LogFont CGraphDraw::AxisShare(LogFont lf) const {
    if (m_iAxisTextPercent >= 100) return lf;
    // The member is public and can bypass the clamp in SetAxisTextPercent, so zero or less is
    // raised to 1 here. Division truncates toward zero: -375 at 50 percent gives -187.
    const int percent = std::max(m_iAxisTextPercent, 1);
    lf.height = int((long long)lf.height * percent / 100);
    lf.width = int((long long)lf.width * percent / 100);
    return lf;
}

void CGraphDraw::MakeAxisFonts() {
    auto scaled = [this](LogFont lf) {
        lf.height = Times(lf.height, m_iFontScale);
        lf.width = Times(lf.width, m_iFontScale);
        return AxisShare(lf);
    };
    m_pFont[FontLabel] = scaled(m_lfLabel);
    m_pFont[FontXTitle] = scaled(m_lfTitle);
    LogFont yTitle = scaled(m_lfTitle);
    // Angles are in tenths of a degree. On screen the title is turned by 2700 whatever
    // m_iTitleRotation says; in print 0 gives 900, 1 gives 2700, and other values keep the title
    // font's own angle.
    if (!m_bPrinting || m_iTitleRotation == 1) {
        yTitle.escapement = yTitle.orientation = 2700;
    } else if (m_iTitleRotation == 0) {
        yTitle.escapement = yTitle.orientation = 900;
    }
    m_pFont[FontYTitle] = yTitle;
}

void CGraphDraw::SetAxisTextPercent(int percent) {
    m_iAxisTextPercent = std::clamp(percent, 1, 100);
    // Without tools there is nothing to rebuild, and the next CreateTools picks up the new share.
    if (m_bToolsCreated) MakeAxisFonts();
}

void CGraphDraw::ClearPage(DrawContext& dc) {
    SettleCurve(dc);
    dc.SetBkColor(m_crBackground);
    dc.SetBkMode(TRANSPARENT);
    SelectBrushSlot(dc, BrushBackground);
    // The rectangle's outline is drawn with the pen, so it too must be in the background colour.
    SelectPenSlot(dc, PenBackground);
    dc.Rectangle(0, 0, 10000, 10000);
}

void CGraphDraw::ClearPlotArea(DrawContext& dc) {
    SettleCurve(dc);
    SelectBrushSlot(dc, BrushBackground);
    dc.FillRect(RECT{m_iLeft, m_iTop, m_iRight, m_iBottom}, m_crBackground);
    SelectPenSlot(dc, PenFrame);
    // The right side is left as it is.
    dc.MoveTo(m_iRight, m_iBottom);
    dc.LineTo(m_iLeft, m_iBottom);
    dc.LineTo(m_iLeft, m_iTop);
    dc.LineTo(m_iRight, m_iTop);
}

void CGraphDraw::SelectPenSlot(DrawContext& dc, int slot) {
    // Selecting a tool that was never created leaves the current one, as the GDI does.
    if (!m_pPen[slot]) return;
    // The pen chosen here replaces a fit pen, so the flag must not claim that one is still
    // selected.
    m_bFitPenSelected = false;
    dc.SelectPen(*m_pPen[slot]);
}

void CGraphDraw::SelectBrushSlot(DrawContext& dc, int slot) {
    if (m_pBrush[slot]) dc.SelectBrush(*m_pBrush[slot]);
}

void CGraphDraw::SelectFontSlot(DrawContext& dc, int slot) {
    if (m_pFont[slot]) SelectFontInto(dc, *m_pFont[slot]);
}

int CGraphDraw::LiveToolCount() const {
    int n = 0;
    for (const auto& p : m_pPen) n += p.has_value();
    for (const auto& b : m_pBrush) n += b.has_value();
    for (const auto& f : m_pFont) n += f.has_value();
    return n;
}

float CGraphDraw::TickDecade(float v, int engineering) {
    return axismath::TickDecade(v, engineering);
}

void CGraphDraw::EngineeringPrefix(float a, float b) {
    // The present prefix goes in as well, because a range of 0 to 0 leaves it unchanged.
    m_strPrefix = axismath::EngineeringPrefix(a, b, m_strPrefix);
}

// Also sets m_fStep: for 2000.1 the step becomes 300 and the count 7.
int CGraphDraw::MajorTickCount(float s) { return axismath::MajorTickCount(s, m_fStep); }

int CGraphDraw::StepCount(float a, float step) { return axismath::StepCount(a, step); }

float CGraphDraw::RoundUpNice(float v) { return axismath::RoundUpNice(v); }

// The three formatters return a reference to the same member, so a caller must copy the text
// before formatting another number.
const std::string& CGraphDraw::FormatAxisNumber(float v) {
    return m_szNumber = axismath::FormatAxisNumber(v);
}

const std::string& CGraphDraw::FormatFixed(float v, int decimals) {
    return m_szNumber = axismath::FormatFixed(v, decimals);
}

const std::string& CGraphDraw::FormatExponent(float v, int decimals) {
    return m_szNumber = axismath::FormatExponent(v, decimals);
}
