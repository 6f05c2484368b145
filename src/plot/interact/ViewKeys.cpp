// Keys over the view (by scan code) and the cursor shapes of the circuit editor and the 3-D
// plots.
#include "app/DataStatus.h"
#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/DocEngines.h"
#include "app/DocPlotState.h"
#include "app/DocRunState.h"
#include "app/DocViews.h"
#include "app/Globals.h"
#include "catalogue/DisplayFormNames.h"
#include "impsim/ImpCircuit.h"
#include "plot/CvFitViewState.h"
#include "plot/EcView.h"
#include "plot/ViewHooks.h"
#include "plot/3d/ImpPlot3D.h"
#include "plot/3d/ImpPlot3DTexts.h"
#include "plot/3d/ZplotPipeline.h"
#include "platform/ViewSurface.h"
#include "catalogue/TechniqueId.h"

namespace {

// Scan codes of the keys the view acts on.
constexpr int kEsc = 1, kR = 19, kUp = 72, kLeft = 75, kRight = 77, kDown = 80, kDelete = 83;

}  // namespace

void CEcView::OnKeyDown(unsigned, unsigned, unsigned flags) {
    CEcDoc& doc = *m_pDoc;
    const int code = int(flags & 0xFF);
    if (Is3DPlotLive()) {
        // Of the keys the view hears, only "r" means something to the 3-D plot: reset the view.
        if (code == kR && m_pZplot->KeyChar('r')) RedrawZplot();
        return;
    }
    if (EnginesOf(doc).m_circuit)
        EnginesOf(doc).m_circuit->m_nPendingKey = code;  // the editor reads it as it draws
    if (CvFitViewState* fit = CvFitStateOf(doc); fit && fit->m_bFitting) {
        if (code == kEsc) fit->m_bStopRequest = 1;
        return;
    }
    if (Modes().Is(Mode::CircuitEditor)) {
        const bool editKey = code == kDelete || code == kRight || code == kLeft || code == kUp ||
                             code == kDown;
        if (Modes().Is(Mode::CircuitFit) ? code == kEsc : editKey) ViewsOf(doc).UpdateAllViews();
        return;
    }
    if (ProbeInputLive()) {
        ProbeKeyDown(code);
        return;
    }
    DocPlotState& plot = PlotStateOf(doc);
    if (code == kEsc && plot.WaitsForMouse()) {
        // Esc gives up the gesture the plot waits for: a measurement leaves its mode as its
        // command does, a baseline is not drawn.
        m_bDragging = 0;
        if (plot.m_nManualResultsMode)
            plot.OnGraphicsManualresults(DataSetOf(doc), RunStateOf(doc), ViewsOf(doc));
        plot.m_nMarkState1 = 0;
        if (!plot.WaitsForMouse()) ShowModeHint(plot, "");
        ViewsOf(doc).UpdateAllViews();
        return;
    }
    if (DataSetOf(doc).m_setup.TechniqueId == TechniqueId::Impedance &&
        Disp::DisplayForm(DataSetOf(doc).m_data) == ImpForm::Interactive3DGraphics) {
        CImpPlot3D& plot = *m_impPlot3D;
        plot.m_bKeyRequest = 0;
        plot.m_nKey = 0;
        if (code == kUp || code == kDown) {
            plot.m_bKeyRequest = 1;
            plot.m_nKey = code;
            ViewsOf(doc).UpdateAllViews();
        }
    }
}

int CEcView::OnSetCursor() {
    const CEcDoc& doc = *m_pDoc;
    if (!m_pSurface) return 0;
    if (Modes().Is(Mode::CircuitEditor)) {
        int kind = 0;
        if (const CImpCircuit* c = EnginesOf(doc).m_circuit.get()) {
            const int sel = c->m_nSelectedElement, mode = c->m_nPendingMode;
            if (sel > 2 && sel <= c->m_nElementCount) kind = c->m_elements[sel].kind;
            else if (mode >= 6 && mode <= 10) kind = mode - 5;
            else if (mode >= 31 && mode <= 35) kind = mode - 25;
        }
        if (kind >= 1 && kind <= 10) {
            const int id = kind == 8 ? 904 : kind == 9 ? 903 : 895 + kind;
            m_pSurface->SetCursor(ViewCursor::FromResource(id));
        } else {
            m_pSurface->SetCursor(ViewCursor::Shape(CursorKind::Arrow));
        }
        return 1;
    }
    if (m_b3DHover) {
        const int tech = DataSetOf(doc).m_setup.TechniqueId, view = PlotStateOf(doc).m_nGraphWordB;
        const bool live = (tech == TechniqueId::ProbeImage && (view == ProbeViewForm::TurnedSurface || view == ProbeViewForm::TiltedSurface)) ||
                          (tech == TechniqueId::Impedance && view == ImpForm::Interactive3DGraphics);
        m_pSurface->SetCursor(live ? ViewCursor::FromResource(ImpPlot3DTexts::kCursorId)
                                   : ViewCursor::None());
        return 1;
    }
    return 0;
}
