#include "probe/ProbeRunLoops.h"

#include <algorithm>

#include "app/EcDoc.h"
#include "cvsim/PacCurveHook.h"
#include "run/EcRun.h"
#include "run/RunDispatch.h"
#include "run/RunHooks.h"
#include "techniques/catalogue/TechniqueId.h"
#include "probe/PacFit.h"
#include "probe/ProbeDialogs.h"
#include "probe/ProbeEngine.h"

void RegisterProbeRunLoops()
{
    ProvideRunLoop(RunLoop::Pac, RunPac);
    ProvideRunLoop(RunLoop::Spc, RunSpc);
    ProvideRunLoop(RunLoop::Secm, RunSecm);
    ProvideRunLoop(RunLoop::Psc, RunPsc);
    ProvideRunLoop(RunLoop::Zccc, RunZccc);
    ProvideRunLoop(RunLoop::SecmConstantCurrent, RunSecmConstantCurrent);
    ProvideRunLoop(RunLoop::PscConstantCurrent, RunPscConstantCurrent);
    ProvideRunLoop(RunLoop::Sisecm, RunSisecm);
    ProvideRunLoop(RunLoop::SecmImpedance, RunSecmImpedance);
    ProvideRunLoop(RunLoop::SecmConstantImpedance, RunSecmConstantImpedance);
    ProvideRunLoop(RunLoop::PscImpedance, RunPscImpedance);
    ProvideRunLoop(RunLoop::PscConstantImpedance, RunPscConstantImpedance);
    RunEngineHooks().redrawProbeImage = [](CEcRun& r, DrawContext& dc, bool dual) {
        if (dual) RedrawProbeImageDual(r, dc);
        else RedrawProbeImage(r, dc);
    };
    RunEngineHooks().fillProbeEngine = [](const CEcDoc& doc, CEcRun& r) {
        if (r.TechniqueId == TechniqueId::SurfacePatterning) CopyPatternToEngine(doc, r);
    };
    RegisterProbeDialogs();
    PacCurveCommand() = [](CEcDoc& doc, int fit) { doc.OnSimPacCurve(fit); };
}

void CEcDoc::OnSimPacCurve(int fit) { RunPacCurveCommand(*this, fit); }

void CopyPatternToEngine(const CEcDoc& doc, CEcRun& r)
{
    if (!r.ProbeImage) return;
    const size_t cells = size_t(CEcRun::kProbeImageSide) * CEcRun::kProbeImageSide;
    // A pattern of any other size is not this raster's: it counts as absent.
    if (doc.m_fPattern.size() == cells) std::copy(doc.m_fPattern.begin(), doc.m_fPattern.end(), r.ProbeImage);
    else std::fill(r.ProbeImage, r.ProbeImage + cells, 0.0f);
}
