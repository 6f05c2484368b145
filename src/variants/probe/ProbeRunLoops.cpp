/*
 * Connects the probe techniques to the engine, which reaches them through a loop table and hooks
 * instead of calling them by name. Registration fills the table with member functions of CEcRun,
 * sets the hooks for image redraw and engine filling, and ties in the dialogs and the curve
 * command. It has to happen before a probe loop is looked up.
 */
#include "variants/probe/ProbeRunLoops.h"

#include <algorithm>

#include "app/EcDoc.h"
#include "cvsim/PacCurveHook.h"
#include "run/EcRun.h"
#include "run/RunDispatch.h"
#include "run/RunHooks.h"
#include "techniques/catalogue/TechniqueId.h"
#include "variants/probe/PacFit.h"
#include "variants/probe/ProbeDialogs.h"

void RegisterProbeRunLoops()
{
    ProvideRunLoop(RunLoop::Pac, &CEcRun::RunPac);
    ProvideRunLoop(RunLoop::Spc, &CEcRun::RunSpc);
    ProvideRunLoop(RunLoop::Secm, &CEcRun::RunSecm);
    ProvideRunLoop(RunLoop::Psc, &CEcRun::RunPsc);
    ProvideRunLoop(RunLoop::Zccc, &CEcRun::RunZccc);
    ProvideRunLoop(RunLoop::SecmConstantCurrent, &CEcRun::RunSecmConstantCurrent);
    ProvideRunLoop(RunLoop::PscConstantCurrent, &CEcRun::RunPscConstantCurrent);
    ProvideRunLoop(RunLoop::Sisecm, &CEcRun::RunSisecm);
    ProvideRunLoop(RunLoop::SecmImpedance, &CEcRun::RunSecmImpedance);
    ProvideRunLoop(RunLoop::SecmConstantImpedance, &CEcRun::RunSecmConstantImpedance);
    ProvideRunLoop(RunLoop::PscImpedance, &CEcRun::RunPscImpedance);
    ProvideRunLoop(RunLoop::PscConstantImpedance, &CEcRun::RunPscConstantImpedance);
    RunEngineHooks().redrawProbeImage = [](CEcRun& r, DrawContext& dc, bool dual) {
        if (dual) r.RedrawProbeImageDual(dc);
        else r.RedrawProbeImage(dc);
    };
    RunEngineHooks().fillProbeEngine = [](const CEcDoc& doc, CEcRun& r) {
        // Other techniques keep what their image buffer holds; the pattern would overwrite it.
        if (r.TechniqueId == TechniqueId::SurfacePatterning) CopyPatternToEngine(doc, r);
    };
    RegisterProbeDialogs();
    PacCurveCommand() = [](CEcDoc& doc, int fit) { doc.OnSimPacCurve(fit); };
}

void CEcDoc::OnSimPacCurve(int fit) { RunPacCurveCommand(*this, fit); }

void CopyPatternToEngine(const CEcDoc& doc, CEcRun& r)
{
    // Without an allocated image there is nothing to fill. Otherwise the whole square raster is
    // written, so no cells of an earlier pattern remain.
    if (!r.ProbeImage) return;
    const size_t cells = size_t(CEcRun::kProbeImageSide) * CEcRun::kProbeImageSide;
    // A pattern of any other size is not this raster's: it counts as absent.
    if (doc.m_fPattern.size() == cells) std::copy(doc.m_fPattern.begin(), doc.m_fPattern.end(), r.ProbeImage);
    else std::fill(r.ProbeImage, r.ProbeImage + cells, 0.0f);
}
