/*
 * Hands the technique lists to the run dispatch family by family, so a program registers the
 * families it needs before a run.
 */
#include "loops/VoltammetryRunLoops.h"

#include "run/RunDispatch.h"
#include "run/RunHooks.h"
#include "catalogue/TechniqueId.h"
#include "loops/GalvanostaticRunLoops.h"
#include "loops/PulseCycleRunLoops.h"
#include "loops/RunLoopList.h"
#include "loops/TimeBaseRunLoops.h"

void RegisterTimeBaseRunLoops() { QEL_PROVIDE_RUN_LOOPS(QEL_TIME_BASE_RUN_LOOPS) }

void RegisterVoltammetryRunLoops()
{
    QEL_PROVIDE_RUN_LOOPS(QEL_VOLTAMMETRY_RUN_LOOPS)
    RunEngineHooks().samplingPreview = PreviewSmplWaveform;
    RunEngineHooks().displacementRecord = RunLvdtDirect;
}

void RegisterGalvanostaticRunLoops() { QEL_PROVIDE_RUN_LOOPS(QEL_GALVANOSTATIC_RUN_LOOPS) }

// Dpa's rule sits in the time-base list but its two-channel loop in this one, so that run needs
// both registered.
void RegisterPulseCycleRunLoops() { QEL_PROVIDE_RUN_LOOPS(QEL_PULSE_CYCLE_RUN_LOOPS) }
