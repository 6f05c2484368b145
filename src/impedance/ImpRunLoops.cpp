#include "impedance/ImpRunLoops.h"

#include "run/EcRun.h"
#include "run/RunDispatch.h"
#include "run/RunHooks.h"

void RegisterImpedanceRunLoops() {
    ProvideRunLoop(RunLoop::ImpFt, &CEcRun::RunImpFt);
    ProvideRunLoop(RunLoop::ImpSingleFreq, &CEcRun::RunImpSingleFreq);
    ProvideRunLoop(RunLoop::ImpSingleFreqAlt, &CEcRun::RunImpSingleFreqAlt);
    ProvideRunLoop(RunLoop::ImpGalvanostatic, &CEcRun::RunImpGalvanostatic);
    ProvideRunLoop(RunLoop::Impt, RunImpt);
    RunEngineHooks().impedanceZeroCheck = [](CEcRun& r, DrawContext& dc) {
        r.ImpPreRunCheck(dc);
    };
}
