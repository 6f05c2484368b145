#include "variants/probe/ProbeRunLoops.h"

#include "app/EcDoc.h"
#include "cvsim/PacCurveHook.h"
#include "run/EcRun.h"
#include "run/RunDispatch.h"
#include "variants/probe/PacFit.h"
#include "variants/probe/ProbeDialogs.h"

void RegisterProbeRunLoops()
{
    ProvideRunLoop(RunLoop::Pac, &CEcRun::RunPac);
    ProvideRunLoop(RunLoop::Spc, &CEcRun::RunSpc);
    RegisterProbeDialogs();
    PacCurveCommand() = [](CEcDoc& doc, int fit) { doc.OnSimPacCurve(fit); };
}

void CEcDoc::OnSimPacCurve(int fit) { RunPacCurveCommand(*this, fit); }
