#pragma once
// The engines the benches make and run: the definitions behind Bench::Engine, Bench::Run and
// ProbeBench::Engine, for the checks that drive the engine themselves.
#include <memory>

#include "ProbeBench.h"
#include "RunCheckBench.h"
#include "run/EcRun.h"

namespace runcheck {

inline std::unique_ptr<CEcRun> Bench::Engine(int technique)
{
    auto r = std::make_unique<CEcRun>();
    r->TechniqueId = technique;
    r->QuietTime = 0;
    r->Filter1 = r->Filter2 = r->Filter3 = 0;
    r->CurrentPolarity = 1;  // "Cathodic Positive"
    return r;
}

inline int Bench::Run(CEcRun& r) { return r.Run(m_dc); }

inline std::unique_ptr<CEcRun> ProbeBench::Engine(int technique, double sensitivity)
{
    auto r = std::make_unique<CEcRun>();
    r->TechniqueId = technique;
    r->InstrumentModel = 2600;
    r->Port.m_nModel = 2600;
    r->Sensitivity = r->Sensitivity2 = float(sensitivity);
    tip->params.sensitivity = tip->params.sensitivity2 = sensitivity;
    r->PotentialResolution = float(fe->OutputResolution());
    return r;
}

}  // namespace runcheck
