#include "variants/loops/VariantRunLoops.h"

#include "run/EcRun.h"
#include "run/RunDispatch.h"

void RegisterVariantRunLoops()
{
    ProvideRunLoop(RunLoop::Dpv, &CEcRun::RunDpv);
    ProvideRunLoop(RunLoop::DpvTwoChannel, &CEcRun::RunDpvTwoChannel);
    ProvideRunLoop(RunLoop::SmplPreview, &CEcRun::PreviewSmplWaveform);
    ProvideRunLoop(RunLoop::Scv, &CEcRun::RunScv);
    ProvideRunLoop(RunLoop::ScvTwoChannel, &CEcRun::RunScvTwoChannel);
    ProvideRunLoop(RunLoop::Dnpv, &CEcRun::RunDnpv);
    ProvideRunLoop(RunLoop::Swv, &CEcRun::RunSwv);
    ProvideRunLoop(RunLoop::SwvTwoChannel, &CEcRun::RunSwvTwoChannel);
}
