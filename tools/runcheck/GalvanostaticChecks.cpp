// The current-controlled loops on the bench: each run's figures beside the closed forms of
// a reversible couple under planar semi-infinite diffusion (E°' = 0, n = 1, 1 mM,
// D = 1e-5 cm²/s, A = 0.0707 cm², Rs and Cdl small).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "RunCheckBench.h"
#include "app/ActivityFlags.h"
#include "platform/Clock.h"
#include "run/RunDispatch.h"
#include "variants/loops/GalvanostaticRunLoops.h"

namespace runcheck {

namespace {

// The fields --set may name, by the engine's names.
// clang-format off
const SetField kFields[] = {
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
    return ApplySets(r, o, std::begin(kFields), std::end(kFields));
}

// Chronopotentiometry: a cathodic current until Low E, then (two segments) the anodic one
// back to High E. Sand's transition time, the quarter-wave potential and the reverse
// transition of a third of the forward one.
void CheckCp(const Options& o)
{
    const emu::CellParams p = ClosedFormCell();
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
    Bench b{ClosedFormCell()};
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

// Galvanostatic intermittent titration: cathodic pulses of 5 uA, 2 s, with 3 s rests; each
// stored potential beside the Nernst potential of the superposed surface concentrations.
void CheckGitt(const Options& o)
{
    const emu::CellParams p = ClosedFormCell();
    Bench b{p};
    RegisterGalvanostaticRunLoops();
    auto r = b.Engine(45);
    const double i = 5e-6, pulse = 2, rest = 3, interval = 0.5;
    r->Current = r->AnodicCurrent = float(i);
    r->StepTime[0] = r->StepTime[1] = float(pulse);
    r->StepTime[2] = r->StepTime[3] = float(rest);
    r->HighE = 0.5f;
    r->LowE = -0.5f;
    r->SampleInterval = float(interval);
    r->SweepSegments = 1;
    SetPumpHook([&] {
        if (r->PointCount >= 36) g_bStopRun = 1;
    });
    const int ran = b.Run(*r);
    SetPumpHook({});
    ClearRunLoops();
    std::printf("gitt: %d points\n", r->PointCount);
    WriteCsv(o.csv, r->MainX, r->MainY, r->PointCount);
    if (!ran || r->PointCount < 36) {
        std::printf("the run did not complete\n");
        ++g_failures;
        return;
    }
    const double frt = kF / (kR * kT);
    const double k = 2 / (kF * p.area * std::sqrt(kPi * p.diffusion));
    auto nernst = [&](double t) {
        double lost = 0;
        for (double start = 0; start < t; start += pulse + rest) {
            lost += i * std::sqrt(t - start);
            if (t > start + pulse) lost -= i * std::sqrt(t - start - pulse);
        }
        const double ox = p.oxidised - k * lost;
        return std::log(ox / (p.oxidised - ox)) / frt;
    };
    double worst = 0;
    for (int n = 1; n < 36; ++n) {
        double mean = 0;
        for (int j = 0; j < 200; ++j) mean += nernst(interval * (n + (j + 0.5) / 200));
        mean /= 200;
        if (std::fabs(r->MainY[n] - mean) > std::fabs(worst)) worst = r->MainY[n] - mean;
    }
    Figure("largest E - Nernst of the superposition", worst * 1000, "mV", -3, 3);
    Figure("charge of 4 pulses / (i t)", b.cell->Model().PassedCharge() / (i * pulse * 4), "", 0.999, 1.001);
}

// Potentiostatic intermittent titration: 0.05 V steps from the rest potential down to
// -0.2 V and back up to 0.3 V, 2 s pulses and 3 s rests; each point's current beside the
// superposed Cottrell terms of the steps.
void CheckPitt(const Options& o)
{
    const emu::CellParams p = ClosedFormCell();
    Bench b{p};
    RegisterGalvanostaticRunLoops();
    auto r = b.Engine(46);
    r->HighE = 0.3f;
    r->LowE = -0.2f;
    r->IncrE = 0.05f;
    r->InitPN = 0;
    r->StepTime[0] = 2;
    r->StepTime[1] = 3;
    r->SampleInterval = 1;
    r->SweepSegments = 2;
    const int ran = b.Run(*r);
    ClearRunLoops();
    const int n = r->PointCount;
    std::printf("pitt: %d points\n", n);
    WriteCsv(o.csv, r->MainX, r->MainY, 2 * n);
    if (!ran || n < 3) {
        std::printf("the run did not complete\n");
        ++g_failures;
        return;
    }
    Figure("points", n, "", 95, 95);
    const double f = kF / (kR * kT);
    auto reduced = [&](double e) { return 1 / (1 + std::exp(f * e)); };
    auto stepE = [](int m) { return m < 9 ? 0.2 - 0.05 * m : -0.15 + 0.05 * (m - 9); };
    const double cottrell = kF * p.area * p.oxidised * std::sqrt(p.diffusion / kPi);
    double worst = 0;
    for (int k = 0; k < n; ++k) {
        double expected = 0, before = 0;
        for (int m = 0; m * 5.0 < k + 1.0; ++m) {
            const double pm = reduced(stepE(m)), a = std::max(k - 5.0 * m, 0.0), z = k + 1 - 5.0 * m;
            expected += (pm - before) * 2 * (std::sqrt(z) - std::sqrt(a)) / (z - a);
            before = pm;
        }
        expected *= cottrell;
        if (std::fabs(expected) < 1e-7) continue;
        const double dev = r->MainY[k] / expected - 1;
        if (std::fabs(dev) > std::fabs(worst)) worst = dev;
    }
    Figure("largest current / Cottrell superposition - 1", worst, "", -0.02, 0.02);
}

// Chronopotentiometry with a current ramp from 0 at 1e-5 A/s: the transition time against
// tau^3/2 = 3 n F A C (pi D)^1/2 / (4 beta).
void CheckCpcr(const Options& o)
{
    const emu::CellParams p = ClosedFormCell();
    Bench b{p};
    RegisterGalvanostaticRunLoops();
    auto r = b.Engine(21);
    const double beta = 1e-5;
    r->Current = 0;
    r->AnodicCurrent = 1e-4f;
    r->ScanRate = float(beta);
    r->SampleInterval = 0.01f;
    r->HighE = 0.5f;
    r->LowE = -0.5f;
    const int ran = b.Run(*r);
    ClearRunLoops();
    std::printf("cpcr: %d points\n", r->PointCount);
    WriteCsv(o.csv, r->MainX, r->MainY, r->PointCount);
    int k = 0;
    while (k < r->PointCount && r->MainY[k] > -0.3f) ++k;
    if (!ran || k >= r->PointCount) {
        std::printf("no transition within the run\n");
        ++g_failures;
        return;
    }
    const double tau = std::pow(3 * kF * p.area * p.oxidised * std::sqrt(kPi * p.diffusion) / (4 * beta), 2.0 / 3.0);
    std::printf("closed-form transition time %.4f s\n", tau);
    Figure("transition time / closed form", r->MainX[k] / tau, "", 0.98, 1.02);
}

// Two-channel chronopotentiometry with the auxiliary input wired to the cell potential: the
// transition time against Sand's, and the second channel beside the first.
void CheckCpTwoChannel(const Options& o)
{
    const emu::CellParams p = ClosedFormCell();
    Bench b{p};
    RegisterGalvanostaticRunLoops();
    auto r = b.Engine(15);
    r->Current = 10e-6f;
    r->AnodicCurrent = 10e-6f;
    r->HighE = 0.5f;
    r->LowE = -0.5f;
    r->SampleInterval = 0.01f;
    r->SweepSegments = 1;
    r->StepTime[0] = r->StepTime[1] = 100;
    r->AuxInputOn = 1;
    const double i = r->Current;
    const int ran = b.Run(*r);
    ClearRunLoops();
    const int n = r->PointCount;
    std::printf("cp2: %d points\n", n);
    WriteCsv(o.csv, r->MainX, r->MainY, n);
    int k = 0;
    while (k < n && r->MainY[k] > r->LowE) ++k;
    if (!ran || k >= n) {
        std::printf("no transition within the run\n");
        ++g_failures;
        return;
    }
    const double sand = p.electrons * kF * p.area * p.oxidised * std::sqrt(kPi * p.diffusion) / 2;
    Figure("transition time / Sand's", r->MainX[k] / std::pow(sand / i, 2), "", 0.98, 1.02);
    double worst = 0;
    for (int j = 0; j < n; ++j) worst = std::max(worst, double(std::fabs(r->MainY[n + j] - r->MainY[j])));
    Figure("largest |channel 2 - channel 1|", worst * 1000, "mV", 0, 3);
}

// Multi-current steps: 8 uA, rest, 4 uA, one second each; the potentials against the Nernst
// potential of the superposed sqrt(t) terms.
void CheckIstep(const Options& o)
{
    const emu::CellParams p = ClosedFormCell();
    Bench b{p};
    RegisterGalvanostaticRunLoops();
    auto r = b.Engine(32);
    const double steps[3] = {8e-6, 0, 4e-6};
    for (int j = 0; j < 12; ++j) r->StepE[j] = r->StepTime[j] = 0;
    for (int j = 0; j < 3; ++j) r->StepE[j] = float(steps[j]), r->StepTime[j] = 1;
    r->SampleInterval = 0.01f;
    r->SweepSegments = 1;
    r->HighE = 0.5f;
    r->LowE = -0.5f;
    r->CurrentPolarity = 1;
    const int ran = b.Run(*r);
    ClearRunLoops();
    std::printf("istep: %d points\n", r->PointCount);
    WriteCsv(o.csv, r->MainX, r->MainY, r->PointCount);
    if (!ran || r->PointCount != 300) {
        std::printf("the run did not complete\n");
        ++g_failures;
        return;
    }
    const double f = kF / (kR * kT), k = 2 / (kF * p.area * std::sqrt(kPi * p.diffusion));
    auto nernst = [&](double t) {
        double lost = 0, before = 0;
        for (int j = 0; j < 3 && t > j; ++j) {
            lost += (steps[j] - before) * std::sqrt(t - j);
            before = steps[j];
        }
        const double ox = p.oxidised - k * lost;
        return std::log(ox / (p.oxidised - ox)) / f;
    };
    double worst = 0;
    for (int j = 0; j < 300; ++j) {
        if (j % 100 < 2) continue;  // the double layer's moments after a change
        double mean = 0;
        for (int q = 1; q <= 4; ++q) mean += nernst(0.01 * (j + q / 4.0)) / 4;
        worst = std::max(worst, std::fabs(r->MainY[j] - mean));
    }
    Figure("largest |E - Nernst of the superposition|", worst * 1000, "mV", 0, 3);
    Figure("charge / sum of i t", b.cell->Model().PassedCharge() / 12e-6, "", 0.999, 1.001);
}

// Potentiometric stripping in a thin layer (E°' = -0.4 V): deposition at -1 V reduces the
// whole layer, 2 uA strips it; the stripping time against the charge balance.
void CheckPsa(const Options& o)
{
    emu::CellParams p = ClosedFormCell();
    p.formalPotential = -0.4;
    p.layer = 2e-4;
    p.volume = 1e-3;
    Bench b{p};
    RegisterGalvanostaticRunLoops();
    auto r = b.Engine(16);
    r->DepositionE = -1.0f;
    r->FinalE = 0;
    r->Current = 2e-6f;
    r->SampleInterval = 0.1f;
    r->DepositionTime = 5;
    r->QuietTime = 1;
    r->StrippingMode = 1;
    r->DepositionEOn = 1;
    const int ran = b.Run(*r);
    ClearRunLoops();
    const int n = r->PointCount;
    std::printf("psa: %d points\n", n);
    WriteCsv(o.csv, r->MainX, r->MainY, n);
    if (!ran || n < 10) {
        std::printf("the run did not complete\n");
        ++g_failures;
        return;
    }
    const double deposit = kF * p.oxidised * (p.volume + p.area * p.layer);
    std::printf("charge of the layer %.4e C\n", deposit);
    Figure("stripping time x current / deposit", r->MainX[n - 1] * 2e-6 / deposit, "", 0.97, 1.03);
}

}  // namespace

bool RunGalvanostaticCheck(const Options& o)
{
    if (o.technique == "cp") CheckCp(o);
    else if (o.technique == "gitt") CheckGitt(o);
    else if (o.technique == "pitt") CheckPitt(o);
    else if (o.technique == "cpcr") CheckCpcr(o);
    else if (o.technique == "cp2") CheckCpTwoChannel(o);
    else if (o.technique == "istep") CheckIstep(o);
    else if (o.technique == "psa") CheckPsa(o);
    else if (o.technique == "loop" && o.techniqueId == 15) CheckCpLoop(o);
    else return false;
    return true;
}

}  // namespace runcheck
