#pragma once
#include "run/RunDispatch.h"

// The scanning-probe run loops, one technique a line (the entry kinds are RunDispatch.h's):
// imaging and the scan curves pick a loop by measurement mode.
#define QEL_PROBE_RUN_LOOPS(T, F, L)                                                       \
    T(ProbeImage, SelectSecm) L(RunSecm) L(RunSecmConstantCurrent) L(RunSecmImpedance)     \
        L(RunSecmConstantImpedance)                                                        \
    T(ProbeApproach, SelectPac) L(RunPac)                                                  \
    T(ProbeScan, SelectPsc) L(RunPsc) L(RunPscConstantCurrent) L(RunPscImpedance)          \
        L(RunPscConstantImpedance)                                                         \
    F(SurfacePatterning, RunSpc)                                                           \
    F(SurfaceInterrogation, RunSisecm)                                                     \
    F(ZProbe, RunZccc)

QEL_DECLARE_RUN_LOOPS(QEL_PROBE_RUN_LOOPS)

// Hands the probe run loops to the engine's loop table and the probe curves' simulation and
// fit to the Sim menu (called once at start).
void RegisterProbeRunLoops();

// The flags of the probe runs that draw probe values (imaging, approach, scan curves); the
// substrate current is their second channel when it is on.
void MarkProbeRun(CEcRun& r);
// The loop of the measurement mode, of those for modes 1 to 4 (0 runs the first); none above.
RunLoop ByProbeMode(const CEcRun& r, const RunLoop (&byMode)[4]);

class CEcDoc;
// The document's surface pattern into the engine's first probe image (every cell off where
// the document has none).
void CopyPatternToEngine(const CEcDoc& doc, CEcRun& r);
