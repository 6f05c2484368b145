// The current-controlled loops on the bench: each run's figures beside the closed forms of
// a reversible couple under planar semi-infinite diffusion (E°' = 0, n = 1, 1 mM,
// D = 1e-5 cm²/s, A = 0.0707 cm², Rs and Cdl small).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "RunCheckBench.h"
#include "run/RunDispatch.h"
#include "variants/loops/GalvanostaticRunLoops.h"

namespace runcheck {

namespace {

emu::CellParams Couple()
{
    emu::CellParams p;
    p.resistance = 1;
    p.capacitance = 1e-7;
    return p;
}

// The fields --set may name, by the engine's names.
struct Field {
    const char* name;
    float CEcRun::*f;
};
// clang-format off
const Field kFields[] = {
    {"Current", &CEcRun::Current},
    {"AnodicCurrent", &CEcRun::AnodicCurrent},
    {"HighE", &CEcRun::HighE},
    {"LowE", &CEcRun::LowE},
    {"SampleInterval", &CEcRun::SampleInterval},
    {"SweepSegments", &CEcRun::SweepSegments},
    {"InitPN", &CEcRun::InitPN},
};
// clang-format on

bool Apply(CEcRun& r, const Options& o)
{
    for (const auto& [name, text] : o.sets) {
        const Field* f = std::find_if(std::begin(kFields), std::end(kFields), [&](const Field& k) { return name == k.name; });
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (f == std::end(kFields) || !end || *end || !std::isfinite(v)) {
            std::fprintf(stderr, "qel-runcheck: cannot set %s=%s\n", name.c_str(), text.c_str());
            return false;
        }
        r.*(f->f) = float(v);
    }
    return true;
}

// Chronopotentiometry: a cathodic current until Low E, then (two segments) the anodic one
// back to High E. Sand's transition time, the quarter-wave potential and the reverse
// transition of a third of the forward one.
void CheckCp(const Options& o)
{
    const emu::CellParams p = Couple();
    Bench b{p};
    RegisterGalvanostaticRunLoops();
    auto r = b.Engine(15);
    r->Current = 10e-6f;
    r->AnodicCurrent = 10e-6f;
    r->HighE = 0.5f;
    r->LowE = -0.5f;
    r->SampleInterval = 0.005f;
    r->SweepSegments = 2;
    r->InitPN = 0;
    r->StepTime[0] = r->StepTime[1] = 100;
    if (!Apply(*r, o)) {
        ++g_failures;
        return;
    }
    const double i = r->Current;
    const int ran = b.Run(*r);
    ClearRunLoops();
    std::printf("cp: %d points, %.0f uA\n", r->PointCount, i * 1e6);
    WriteCsv(o.csv, r->MainX, r->MainY, r->PointCount);
    if (!ran || r->PointCount < 3) {
        std::printf("the run did not complete\n");
        ++g_failures;
        return;
    }
    const int n = r->PointCount;
    int forward = -1, back = -1;
    for (int k = 0; k < n && forward < 0; ++k)
        if (r->MainY[k] < r->LowE) forward = k;
    for (int k = forward + 1; forward >= 0 && k < n && back < 0; ++k)
        if (r->MainY[k] > r->HighE) back = k;
    // Sand: i tau^1/2 = n F A C (pi D)^1/2 / 2.
    const double sand = p.electrons * kF * p.area * p.oxidised * std::sqrt(kPi * p.diffusion) / 2;
    const double tau = std::pow(sand / i, 2);
    std::printf("Sand's transition time %.4f s\n", tau);
    if (forward < 0) {
        std::printf("no transition within the run\n");
        ++g_failures;
        return;
    }
    Figure("transition time / Sand's", r->MainX[forward] / tau, "", 0.98, 1.02);
    const int quarter = std::clamp(int(tau / 4 / r->SampleInterval) - 1, 0, n - 1);
    Figure("E(tau/4) - E0'", r->MainY[quarter] * 1000, "mV", -3, 3);
    if (back > forward) {
        const double t1 = r->MainX[forward];
        Figure("reverse transition / (t1/3)", (r->MainX[back] - t1) / (t1 / 3), "", 0.97, 1.03);
    }
}

// A direct run of the loop with the fields given; the points into the CSV.
void CheckCpLoop(const Options& o)
{
    Bench b{Couple()};
    RegisterGalvanostaticRunLoops();
    auto r = b.Engine(15);
    r->Current = 10e-6f;
    r->AnodicCurrent = 10e-6f;
    r->HighE = 0.5f;
    r->LowE = -0.5f;
    r->SampleInterval = 0.01f;
    r->SweepSegments = 1;
    r->StepTime[0] = r->StepTime[1] = 100;
    if (!Apply(*r, o)) {
        ++g_failures;
        return;
    }
    const int ran = b.Run(*r);
    ClearRunLoops();
    std::printf("technique 15: %d points\n", r->PointCount);
    if (!ran || r->PointCount < 3) {
        std::printf("the run did not complete\n");
        ++g_failures;
    }
    WriteCsv(o.csv, r->MainX, r->MainY, r->PointCount);
}

}  // namespace

bool RunGalvanostaticCheck(const Options& o)
{
    if (o.technique == "cp") CheckCp(o);
    else if (o.technique == "loop" && o.techniqueId == 15) CheckCpLoop(o);
    else return false;
    return true;
}

}  // namespace runcheck
