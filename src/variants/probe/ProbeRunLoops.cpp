#include "variants/probe/ProbeRunLoops.h"

#include "run/EcRun.h"
#include "run/RunDispatch.h"

void RegisterProbeRunLoops()
{
    ProvideRunLoop(RunLoop::Pac, &CEcRun::RunPac);
    ProvideRunLoop(RunLoop::Spc, &CEcRun::RunSpc);
}
