#include "app/ChildFrame.h"

#include "app/AppIds.h"
#include "app/DocHost.h"
#include "app/FrameLink.h"
#include "app/Globals.h"
#include "app/ActivityFlags.h"
#include "platform/Ui.h"
#include "catalogue/TechniqueId.h"

namespace {
void SendToMainWindow(int id) {
    if (FrameLink* frame = CurrentDocHost().Frame()) frame->SendCommand(id);
}
}  // namespace

CChildFrame::CChildFrame() { g_bSkipNextPortOpen = 1; }

bool CChildFrame::OnClose(const std::string& title) {
    // The running macro may be working on this window's document: it ends first, and the
    // window is closed by a later request.
    if (Modes().Is(Mode::Macro)) {
        g_bMacroStopRequest = 1;
        ShowMessage(kMacroEndsFirstText, "Warning", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    if (Modes().Is(Mode::Busy)) {
        ShowMessage(kChildBusyText, "Warning", MB_OK | MB_ICONWARNING);
        return false;
    }
    if (g_nCurrentTechnique == TechniqueId::Impedance && Modes().Is(Mode::CircuitEditor)) {
        if (Modes().Is(Mode::CircuitFit) || Modes().Depth(Mode::CircuitFitCall) > 0)
            g_bImpFitStop = 1;
        else
            SendToMainWindow(AppIds::ID_CIRCUIT_EXIT);
        return false;
    }
    if (g_nCurrentTechnique == TechniqueId::Cv && Modes().Depth(Mode::CvFit) > 0 && title == g_strCvFitTitle) {
        SendToMainWindow(AppIds::ID_CONTROL_STOPRUN);
        return false;
    }
    return true;
}

void CChildFrame::OnSize(int cx, int cy) {
    // No nested pump here: the surface's resize requests the render pass that repaints.
    m_rcClient = {0, 0, cx, cy};
    g_nViewWidth = m_rcClient.right;
    g_nViewHeight = m_rcClient.bottom;
}
