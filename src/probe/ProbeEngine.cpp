/*
 * Creates an engine's probe state on first access, even through a const engine, then returns the
 * held one.
 */
#include "probe/ProbeEngine.h"

#include <memory>

#include "run/EcRun.h"

ProbeRunState& ProbeOf(CEcRun& r)
{
    if (!r.ProbePart) r.ProbePart = std::make_unique<ProbeRunState>();
    return *r.ProbePart;
}

const ProbeRunState& ProbeOf(const CEcRun& r)
{
    if (!r.ProbePart) r.ProbePart = std::make_unique<ProbeRunState>();
    return *r.ProbePart;
}
