/*
 * Four entry points each expand one group's list macro with QEL_PROVIDE_RUN_LOOP, so a group's
 * membership is set by its list; RegisterVariantRunLoops takes the voltammetry list.
 */
#include "loops/VariantRunLoops.h"

#include "run/RunDispatch.h"
#include "loops/GalvanostaticRunLoops.h"
#include "loops/PulseCycleRunLoops.h"
#include "loops/RunLoopList.h"
#include "loops/TimeBaseRunLoops.h"

void RegisterTimeBaseRunLoops() { QEL_TIME_BASE_RUN_LOOPS(QEL_PROVIDE_RUN_LOOP) }

void RegisterVariantRunLoops() { QEL_VOLTAMMETRY_RUN_LOOPS(QEL_PROVIDE_RUN_LOOP) }

void RegisterGalvanostaticRunLoops() { QEL_GALVANOSTATIC_RUN_LOOPS(QEL_PROVIDE_RUN_LOOP) }

void RegisterPulseCycleRunLoops() { QEL_PULSE_CYCLE_RUN_LOOPS(QEL_PROVIDE_RUN_LOOP) }
