/*
 * Connects the view to the simulation and fit code by filling a table of hooks. The entries
 * forward to the document or to its fit engine, and the document is passed several times over
 * because the callees take its parts as separate parameters. The edit hook does not start a chosen
 * simulation itself but posts the command to the event loop. RegisterCvSimViewHooks has to run
 * before the view uses these hooks.
 */
#include "cvsim/CvSimViewHooks.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "app/AppIds.h"
#include "app/DocEngines.h"
#include "app/DocHost.h"
#include "app/FrameLink.h"
#include "cvsim/SimDialogExchange.h"
#include "platform/Clock.h"
#include "app/EcDoc.h"
#include "cvsim/CvFitEngine.h"
#include "platform/DrawContext.h"
#include "plot/ViewHooks.h"

namespace {

// The fit window's limits above the plot (in the colour of the window), then the fit's
// report and its elapsed time.
void DrawCvFitLabels(const CEcDoc& doc, DrawContext& dc, int plotLeft) {
    const DocEngines& engines = EnginesOf(doc);
    const CCvFitEngine& fit = *engines.m_cvFit;
    dc.SetTextAlign(TA_CENTER);
    dc.SetTextColor(RGB(127, 127, 255));
    const int y = fit.m_bHeaderShown ? 9500 : 10000;
    const int x0 = plotLeft - 300;
    // Spreads the potential axis over 5800 units, with m_fXMax at offset 0 and m_fXMin at 5800.
    // With limits -0.2 and 0.3, e = 0.05 gives (0.05 - 0.3) * -11600 = 2900, the middle.
    const double scale = 5800.0 / (double(fit.m_fXMin) - double(fit.m_fXMax));
    for (float e : {fit.m_fFitLimitHigh, fit.m_fFitLimitLow}) {
        const double off = (double(e) - fit.m_fXMax) * scale;
        // Equal axis limits make the scale infinite; this test skips such a label before the cast
        // to int, which is undefined for values out of range.
        if (!std::isfinite(off) || std::fabs(off) > 1e9) continue;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.3f", double(e));
        std::string text = buf;
        CCvFitEngine::TrimTrailingZeros(text);
        dc.TextOut(int(off) + x0, y, text + "V");
    }
    dc.SetTextAlign(0);
    engines.m_cvFit->DrawFitReport(dc, 1);
    engines.m_cvFit->DrawElapsedTime(dc, 0);
}

}  // namespace

void RegisterCvSimViewHooks() {
    ViewHooks& h = TheViewHooks();
    h.runCvSimulation = [](CEcDoc& doc, DrawContext& dc) {
        doc.RunCvSimulation(dc, doc, doc, doc, doc, doc, doc);
    };
    h.editCvSimulation = [](CEcDoc& doc, DrawContext& dc) {
        doc.EditCvSimulation(dc, doc, doc);
        // "Simulate" in the dialog: Sim/CV Simulate once this pass is over, with its checks
        // and its question.
        if (TakeSimulateChoice())
            PostToEventLoop([] {
                // The frame is looked up when the posted call runs; if there is none by then, the
                // choice is dropped.
                if (FrameLink* frame = CurrentDocHost().Frame()) frame->SendCommand(AppIds::ID_SIM_CVSIMULATE);
            });
    };
    h.simMechanism = [](CEcDoc& doc) { doc.Call(&DocCvSimSettings::OnSimMechanism); };
    h.cvFitState = [](CEcDoc& doc) -> CvFitViewState* { return EnginesOf(doc).m_cvFit.get(); };
    h.cvFitStateToRead = [](const CEcDoc& doc) -> const CvFitViewState* {
        return EnginesOf(doc).m_cvFit.get();
    };
    h.runCvFitting = [](CEcDoc& doc, DrawContext& dc) {
        doc.RunCvFitting(dc, doc, doc, doc, doc, doc);
    };
    h.drawCvFitWindow = [](const CEcDoc& doc, DrawContext& dc) {
        EnginesOf(doc).m_cvFit->DrawFitWindow(dc);
    };
    h.drawCvFitLabels = DrawCvFitLabels;
}
