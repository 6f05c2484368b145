// The user's texts placed on the plot, drawn with every paint of a data plot.
#include <algorithm>
#include <cstring>

#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/DocPlotState.h"
#include "app/Globals.h"
#include "plot/EcView.h"
#include "plot/ViewPaint.h"

namespace {

// Takes the bits as they are: 0x3F800000 becomes 1.0, where a cast would convert the integer's
// value.
float WordAsFloat(int32_t w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

}  // namespace

void CEcView::DrawInsertedTexts(DrawContext& dc) {
    const CEcDoc& doc = ShownDoc();
    const DocPlotState& plot = PlotStateOf(doc);
    const DocDataSet& set = DataSetOf(doc);
    if (plot.m_bXYPlot || plot.m_bCalibrationShown || plot.m_bStdAdditionShown ||
        plot.m_bTimeDependenceShown)
        return;
    LogFont work = g_lfInsertText;
    work.height *= m_nFontScale;
    work.width *= m_nFontScale;
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    dc.SetViewportOrg(m_nOriginX, m_nOriginY);
    dc.SetViewportExt(m_nExtentX, -m_nExtentY);
    dc.SetTextColor(g_crInsertText);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    {
        const LogFont before = dc.SelectFont(work);
        const TextMetrics tm = dc.GetTextMetrics();
        m_nLineHeight = tm.height + tm.externalLeading;
        dc.SelectFont(before);
    }
    const int form = Disp::DisplayForm(set.m_setup);
    for (const DocDataSet::Annotation& a : PageTextsOf(doc, m_pPrintRecord).annotations) {
        // The first word ties a text to one display form; in another form it is skipped.
        if (a.words[0] != form) continue;
        const int lx = DataToLogicalX(WordAsFloat(a.words[2]));
        const int ly = DataToLogicalY(WordAsFloat(a.words[3]));
        // Only the anchor is tested, edges included, so a text that starts inside may run past the
        // plot.
        if (lx < m_nPlotLeft || lx > m_nPlotRight || ly < m_nPlotBottom || ly > m_nPlotTop)
            continue;
        // The limit keeps 10 x rotation within 36000, so an extreme stored value cannot overflow
        // the int.
        const int rotation = std::clamp(a.words[1], -3600, 3600);
        LogFont f = work;
        if (!m_bPrinting) {
            f.escapement = f.orientation = 10 * rotation;
        } else if (g_nYTitleRotation == 0) {
            // Font angles are in tenths of a degree: 45 becomes 450 on screen and 3600 - 450 =
            // 3150 here. With g_nYTitleRotation at 1 the screen angle is used in print too; with
            // other values the font keeps the angles of g_lfInsertText.
            f.escapement = f.orientation = 3600 - 10 * rotation;
        } else if (g_nYTitleRotation == 1) {
            f.escapement = f.orientation = 10 * rotation;
        }
        const LogFont before = dc.SelectFont(f);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(lx, ly, a.text);
        dc.SelectFont(before);
    }
}
