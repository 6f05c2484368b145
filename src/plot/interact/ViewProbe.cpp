// The view's side of the probe surface plot: refilling it from the document, drawing it in
// the paint, and handing it the mouse and the keys.
#include <algorithm>
#include <optional>

#include "app/DocDataSet.h"
#include "app/DocPlotState.h"
#include "app/DocViews.h"
#include "app/Globals.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ViewSurface.h"
#include "plot/EcView.h"
#include "plot/ProbeSurface.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"

namespace {

// Key codes: the view commands, and the arrows and diagonals that turn the box.
bool IsViewCommandKey(int code) {
    switch (code) {
    case 82: case 83: case 46: case 33: case 30: case 19: case 38: case 20: case 48: return true;
    default: return false;
    }
}
bool IsTurnKey(int code, bool tumble) {
    if (code == 77 || code == 75) return true;
    return tumble && (code == 53 || code == 43 || code == 72 || code == 80);
}

// A client context of the view's surface, or one that draws nothing without a surface.
class ProbeClient {
public:
    explicit ProbeClient(const CEcView& view) {
        if (view.Surface()) m_client.emplace(*view.Surface());
    }
    DrawContext& Dc() { return m_client ? **m_client : m_discard; }

private:
    std::optional<ViewSurface::ClientDC> m_client;
    DiscardDrawContext m_discard{1, 1};
};

}  // namespace

void CEcView::ProbeMouseMove(unsigned flags, POINT point) {
    ProbeSurface& plot = *TheProbeSurface();
    CEcDoc& doc = *m_pDoc;
    m_b3DHover = 0;
    const POINT page = plot.ToPage(point.x, point.y);
    if (flags == kMK_LBUTTON) {
        if (plot.m_strDataFile != DataSetOf(doc).GetPathName()) {
            plot.m_rcWindow = RECT{0, 0, m_nClientWidth, m_nClientHeight};
            RefreshProbePlot();
        }
        ProbeClient client(*this);
        plot.OnViewInput(client.Dc(), page.x, page.y);
        return;
    }
    // The frame, widened by 16 device units left, right and at the top.
    const RECT f = plot.Frame();
    const POINT pad = plot.ToPage(16, 0);
    const int dx = pad.x, dy = 10000 - plot.ToPage(0, 16).y;
    m_b3DHover = page.x >= f.left - dx && page.x <= f.right + dx && page.y >= f.bottom &&
                 page.y <= f.top + dy;
}

void CEcView::ProbeKeyDown(int code) {
    ProbeSurface& plot = *TheProbeSurface();
    CEcDoc& doc = *m_pDoc;
    if (IsViewCommandKey(code)) {
        int flags[3];
        if (plot.ApplyViewCommand(code, flags))
            std::copy_n(flags, 3, PlotStateOf(doc).m_probe.mirror);
        ViewsOf(doc).UpdateAllViews();
        return;
    }
    if (!IsTurnKey(code, PlotStateOf(doc).m_nGraphWordB == ProbeViewForm::TiltedSurface)) return;
    plot.m_iCommand = code;
    if (plot.m_strDataFile != DataSetOf(doc).GetPathName()) {
        plot.m_rcWindow = RECT{0, 0, m_nClientWidth, m_nClientHeight};
        RefreshProbePlot();
    }
    ProbeClient client(*this);
    plot.OnViewInput(client.Dc(), 0, 0);
}

void CEcView::ProbeDoubleClick(POINT point) {
    ProbeSurface& plot = *TheProbeSurface();
    CEcDoc& doc = *m_pDoc;
    const POINT p = plot.ToPage(point.x, point.y);
    if (p.x > 7900 && 0 < p.y && p.y < 4900) {
        const int code = plot.HitTestViewButtons(p.x, p.y);
        if (code > 0) {
            int flags[3];
            if (plot.ApplyViewCommand(code, flags))
                std::copy_n(flags, 3, PlotStateOf(doc).m_probe.mirror);
            ViewsOf(doc).UpdateAllViews();
        }
    } else {
        const POINT click = plot.ToPage(point.x + 16, point.y + 16);
        plot.m_ptClick = click;
        plot.OnDoubleClick(click.x, click.y);
        ViewsOf(doc).UpdateAllViews();
    }
    plot.m_ptLastMouse = POINT{0, 0};
}

void CEcView::ProbeWheel(short delta) {
    ProbeClient client(*this);
    TheProbeSurface()->OnMouseWheel(client.Dc(), delta);
}
