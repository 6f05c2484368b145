/*
 * Ties RunLoop keys to the CEcRun member functions that carry them out. Only pointers to members
 * are handed over, with no CEcRun object, so registering starts no run.
 */
#include "variants/loops/VariantRunLoops.h"

#include "run/EcRun.h"
#include "run/RunDispatch.h"

void RegisterVariantRunLoops()
{
    ProvideRunLoop(RunLoop::Dpv, &CEcRun::RunDpv);
    ProvideRunLoop(RunLoop::DpvTwoChannel, &CEcRun::RunDpvTwoChannel);
    // Smpl takes two keys: this one draws on PreviewSmplWaveform, the last on RunSmpl.
    ProvideRunLoop(RunLoop::SmplPreview, &CEcRun::PreviewSmplWaveform);
    ProvideRunLoop(RunLoop::Scv, &CEcRun::RunScv);
    ProvideRunLoop(RunLoop::ScvTwoChannel, &CEcRun::RunScvTwoChannel);
    ProvideRunLoop(RunLoop::Dnpv, &CEcRun::RunDnpv);
    ProvideRunLoop(RunLoop::Swv, &CEcRun::RunSwv);
    ProvideRunLoop(RunLoop::SwvTwoChannel, &CEcRun::RunSwvTwoChannel);
    ProvideRunLoop(RunLoop::Acv, &CEcRun::RunAcv);
    ProvideRunLoop(RunLoop::Ftacv, &CEcRun::RunFtacv);
    ProvideRunLoop(RunLoop::Lvdt, &CEcRun::RunLvdtDirect);
    ProvideRunLoop(RunLoop::Hmv, &CEcRun::RunHmv);
    ProvideRunLoop(RunLoop::Smpl, &CEcRun::RunSmpl);
}
