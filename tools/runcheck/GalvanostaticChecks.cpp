// The current-controlled loops on the bench: each run's figures beside the closed forms of
// a reversible couple under planar semi-infinite diffusion (E°' = 0, n = 1, 1 mM,
// D = 1e-5 cm²/s, A = 0.0707 cm², Rs and Cdl small).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchEngine.h"
#include "RunCheckBench.h"
#include "app/ActivityFlags.h"
#include "platform/Clock.h"
#include "run/RunDispatch.h"
#include "loops/GalvanostaticRunLoops.h"

namespace runcheck {

namespace {

// The check's cell (the closed-form couple unless --cell says otherwise); null when refused.
std::optional<emu::CellParams> Cell(const Options& o, emu::CellParams base = ClosedFormCell())
{
    return CheckCell(o, base);
}

// Sand's constant i tau^1/2 = n F A C (pi D)^1/2 / 2 (A s^1/2).
double Sand(const emu::CellParams& p)
{
    return p.electrons * kF * p.area * p.oxidised * std::sqrt(kPi * p.diffusion) / 2;
}

double Frt(const emu::CellParams& p) { return p.electrons * kF / (kR * (p.temperatureC + 273.15)); }

// A current written for the closed-form couple, scaled to the cell's Sand constant so the
// programme keeps its shape (transition times and depletion as written).
double Scaled(const emu::CellParams& p, double amps) { return amps * Sand(p) / Sand(ClosedFormCell()); }

// Chronopotentiometry: a cathodic current i_f until Low E, then (two segments) the anodic
// current i_r back to High E. Sand's transition time, the quarter-wave potential, and the
// reverse transition: R made over the forward time t1 has its surface concentration
// 2 / (nFA sqrt(pi D)) (i_f sqrt(t) - (i_f + i_r) sqrt(t - t1)), which is gone when
// i_f sqrt(t1 + tau2) = (i_f + i_r) sqrt(tau2), so tau2 = t1 i_f² / ((i_f + i_r)² - i_f²)
// (t1 / 3 for equal currents).
void CheckCp(const Options& o)
{
    const std::optional<emu::CellParams> cell = Cell(o);
    if (!cell) return;
    const emu::CellParams& p = *cell;
    Bench b{p};
    RegisterGalvanostaticRunLoops();
    auto r = b.Engine(15);
    r->Current = r->AnodicCurrent = float(Scaled(p, 10e-6));
    r->HighE = float(p.formalPotential + 0.5);
    r->LowE = float(p.formalPotential - 0.5);
    r->SampleInterval = 0.005f;
    r->SweepSegments = 2;
    r->InitPN = 0;
    r->StepTime[0] = r->StepTime[1] = 100;
    if (!ApplySets(*r, o)) return;
    const double i = r->Current, reverse = r->AnodicCurrent;
    const int ran = b.Run(*r);
    ClearRunLoops();
    std::printf("cp: %d points, %.3g uA cathodic, %.3g uA anodic\n", r->PointCount, i * 1e6, reverse * 1e6);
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
    const double tau = std::pow(Sand(p) / i, 2);
    std::printf("Sand's transition time %.4f s\n", tau);
    if (forward < 0) {
        std::printf("no transition within the run\n");
        ++g_failures;
        return;
    }
    // The transition is seen at the first point past it: up to a sample interval on top of 2 %.
    Figure("transition time / Sand's", r->MainX[forward] / tau, "", 0.98, 1.02 + r->SampleInterval / tau);
    // E at tau/4 between the points either side of it, by their own times.
    int quarter = 0;
    while (quarter + 1 < forward && r->MainX[quarter + 1] < tau / 4) ++quarter;
    double atQuarter = r->MainY[quarter];
    if (quarter + 1 <= forward && r->MainX[quarter] < tau / 4 && r->MainX[quarter + 1] > r->MainX[quarter]) {
        const double u = (tau / 4 - r->MainX[quarter]) / (r->MainX[quarter + 1] - r->MainX[quarter]);
        atQuarter += std::min(u, 1.0) * (r->MainY[quarter + 1] - r->MainY[quarter]);
    }
    Figure("E(tau/4) - E0'", (atQuarter - p.formalPotential) * 1000, "mV", -3, 3);
    if (r->SweepSegments >= 2 && reverse > 0) {
        const double t1 = r->MainX[forward];
        const double tau2 = t1 * i * i / ((i + reverse) * (i + reverse) - i * i);
        std::printf("reverse transition time %.4f s (t1 = %.4f s)\n", tau2, t1);
        // Both ends are seen at the first point past them: a sample interval on top of 3 %.
        const double slack = 0.03 + r->SampleInterval / tau2;
        if (back > forward)
            Figure("reverse transition / closed form", (r->MainX[back] - t1) / tau2, "", 1 - slack, 1 + slack);
        else Figure("reverse transition within the run (1 = yes)", 0, "", 1, 1);
    }
}

// Galvanostatic intermittent titration: cathodic pulses of 5 uA, 2 s, with 3 s rests; each
// stored potential beside the Nernst potential of the superposed surface concentrations.
void CheckGitt(const Options& o)
{
    const std::optional<emu::CellParams> cell = Cell(o);
    if (!cell) return;
    const emu::CellParams& p = *cell;
    Bench b{p};
    RegisterGalvanostaticRunLoops();
    auto r = b.Engine(45);
    const double i = Scaled(p, 5e-6), pulse = 2, rest = 3, interval = 0.5;
    r->Current = r->AnodicCurrent = float(i);
    r->StepTime[0] = r->StepTime[1] = float(pulse);
    r->StepTime[2] = r->StepTime[3] = float(rest);
    r->HighE = float(p.formalPotential + 0.5);
    r->LowE = float(p.formalPotential - 0.5);
    r->SampleInterval = float(interval);
    r->SweepSegments = 1;
    if (!ApplySets(*r, o)) return;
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
    const double frt = Frt(p);
    const double k = 2 / (p.electrons * kF * p.area * std::sqrt(kPi * p.diffusion));
    auto nernst = [&](double t) {
        double lost = 0;
        for (double start = 0; start < t; start += pulse + rest) {
            lost += i * std::sqrt(t - start);
            if (t > start + pulse) lost -= i * std::sqrt(t - start - pulse);
        }
        const double ox = p.oxidised - k * lost;
        return p.formalPotential + std::log(ox / (p.oxidised - ox)) / frt;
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

// Potentiostatic intermittent titration: 0.05 V steps from E°' + 0.2 V down to E°' - 0.2 V
// and back up to E°' + 0.3 V, 2 s pulses and 3 s rests; each point's current beside the
// superposed Cottrell terms of the steps.
void CheckPitt(const Options& o)
{
    const std::optional<emu::CellParams> cell = Cell(o);
    if (!cell) return;
    const emu::CellParams& p = *cell;
    const double e0 = p.formalPotential;
    Bench b{p};
    RegisterGalvanostaticRunLoops();
    auto r = b.Engine(46);
    r->HighE = float(e0 + 0.3);
    r->LowE = float(e0 - 0.2);
    r->IncrE = 0.05f;
    r->InitPN = 0;
    r->StepTime[0] = 2;
    r->StepTime[1] = 3;
    r->SampleInterval = 1;
    r->SweepSegments = 2;
    if (!ApplySets(*r, o)) return;
    // The 1e-6 A/V range of the closed-form couple, scaled with the cell.
    if (!WasSet(o, "Sensitivity")) ChooseRange(*r, Scaled(p, 2e-6));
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
    const double f = Frt(p);
    auto reduced = [&](double e) { return 1 / (1 + std::exp(f * e)); };
    auto stepE = [](int m) { return m < 9 ? 0.2 - 0.05 * m : -0.15 + 0.05 * (m - 9); };
    const double cottrell = p.electrons * kF * p.area * p.oxidised * std::sqrt(p.diffusion / kPi);
    // A step's double-layer charge falls in the point that starts with it (the cell's time
    // constant is microseconds); the first potential is on before the record starts.
    const double layer = p.capacitance * p.area;
    double worst = 0;
    for (int k = 0; k < n; ++k) {
        double expected = 0, before = 0;
        for (int m = 0; m * 5.0 < k + 1.0; ++m) {
            const double pm = reduced(stepE(m)), a = std::max(k - 5.0 * m, 0.0), z = k + 1 - 5.0 * m;
            expected += (pm - before) * 2 * (std::sqrt(z) - std::sqrt(a)) / (z - a);
            before = pm;
        }
        expected *= cottrell;
        if (k % 5 == 0 && k > 0) expected += layer * (stepE(k / 5 - 1) - stepE(k / 5));
        if (std::fabs(expected) < Scaled(p, 1e-7)) continue;
        const double dev = r->MainY[k] / expected - 1;
        if (std::fabs(dev) > std::fabs(worst)) worst = dev;
    }
    Figure("largest current / Cottrell superposition - 1", worst, "", -0.02, 0.02);
}

// Chronopotentiometry with a current ramp from 0 at 1e-5 A/s (for the closed-form couple): the
// transition time against tau^3/2 = 3 n F A C (pi D)^1/2 / (4 beta).
void CheckCpcr(const Options& o)
{
    const std::optional<emu::CellParams> cell = Cell(o);
    if (!cell) return;
    const emu::CellParams& p = *cell;
    Bench b{p};
    RegisterGalvanostaticRunLoops();
    auto r = b.Engine(21);
    const double beta = Scaled(p, 1e-5);
    r->Current = 0;
    r->AnodicCurrent = float(Scaled(p, 1e-4));
    r->ScanRate = float(beta);
    r->SampleInterval = 0.01f;
    r->HighE = float(p.formalPotential + 0.5);
    r->LowE = float(p.formalPotential - 0.5);
    if (!ApplySets(*r, o)) return;
    const int ran = b.Run(*r);
    ClearRunLoops();
    std::printf("cpcr: %d points\n", r->PointCount);
    WriteCsv(o.csv, r->MainX, r->MainY, r->PointCount);
    int k = 0;
    while (k < r->PointCount && r->MainY[k] > p.formalPotential - 0.3) ++k;
    if (!ran || k >= r->PointCount) {
        std::printf("no transition within the run\n");
        ++g_failures;
        return;
    }
    const double tau = std::pow(3 * Sand(p) / (2 * beta), 2.0 / 3.0);
    std::printf("closed-form transition time %.4f s\n", tau);
    Figure("transition time / closed form", r->MainX[k] / tau, "", 0.98, 1.02);
}

// Two-channel chronopotentiometry with the auxiliary input wired to the cell potential: the
// transition time against Sand's, and the second channel beside the first.
void CheckCpTwoChannel(const Options& o)
{
    const std::optional<emu::CellParams> cell = Cell(o);
    if (!cell) return;
    const emu::CellParams& p = *cell;
    Bench b{p};
    RegisterGalvanostaticRunLoops();
    auto r = b.Engine(15);
    r->Current = r->AnodicCurrent = float(Scaled(p, 10e-6));
    r->HighE = float(p.formalPotential + 0.5);
    r->LowE = float(p.formalPotential - 0.5);
    r->SampleInterval = 0.01f;
    r->SweepSegments = 1;
    r->StepTime[0] = r->StepTime[1] = 100;
    r->AuxInputOn = 1;
    if (!ApplySets(*r, o)) return;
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
    Figure("transition time / Sand's", r->MainX[k] / std::pow(Sand(p) / i, 2), "", 0.98, 1.02);
    // Up to the transition: past it the potential runs away within the point, beyond what
    // the channels' ranges are set for.
    double worst = 0;
    for (int j = 0; j < k; ++j) worst = std::max(worst, double(std::fabs(r->MainY[n + j] - r->MainY[j])));
    Figure("largest |channel 2 - channel 1| to the transition", worst * 1000, "mV", 0, 3);
}

// Multi-current steps: 8 uA, rest, 4 uA (for the closed-form couple), one second each; the
// potentials against the Nernst
// potential of the superposed sqrt(t) terms.
void CheckIstep(const Options& o)
{
    const std::optional<emu::CellParams> cell = Cell(o);
    if (!cell) return;
    const emu::CellParams& p = *cell;
    Bench b{p};
    RegisterGalvanostaticRunLoops();
    auto r = b.Engine(32);
    const double steps[3] = {Scaled(p, 8e-6), 0, Scaled(p, 4e-6)};
    for (int j = 0; j < 12; ++j) r->StepE[j] = r->StepTime[j] = 0;
    for (int j = 0; j < 3; ++j) r->StepE[j] = float(steps[j]), r->StepTime[j] = 1;
    r->SampleInterval = 0.01f;
    r->SweepSegments = 1;
    r->HighE = float(p.formalPotential + 0.5);
    r->LowE = float(p.formalPotential - 0.5);
    r->CurrentPolarity = 1;
    if (!ApplySets(*r, o)) return;
    const int ran = b.Run(*r);
    ClearRunLoops();
    std::printf("istep: %d points\n", r->PointCount);
    WriteCsv(o.csv, r->MainX, r->MainY, r->PointCount);
    if (!ran || r->PointCount != 300) {
        std::printf("the run did not complete\n");
        ++g_failures;
        return;
    }
    const double f = Frt(p), k = 2 / (p.electrons * kF * p.area * std::sqrt(kPi * p.diffusion));
    auto nernst = [&](double t) {
        double lost = 0, before = 0;
        for (int j = 0; j < 3 && t > j; ++j) {
            lost += (steps[j] - before) * std::sqrt(t - j);
            before = steps[j];
        }
        const double ox = p.oxidised - k * lost;
        return p.formalPotential + std::log(ox / (p.oxidised - ox)) / f;
    };
    double worst = 0;
    for (int j = 0; j < 300; ++j) {
        if (j % 100 < 2) continue;  // the double layer's moments after a change
        double mean = 0;
        for (int q = 1; q <= 4; ++q) mean += nernst(0.01 * (j + q / 4.0)) / 4;
        worst = std::max(worst, std::fabs(r->MainY[j] - mean));
    }
    Figure("largest |E - Nernst of the superposition|", worst * 1000, "mV", 0, 3);
    Figure("charge / sum of i t", b.cell->Model().PassedCharge() / (steps[0] + steps[1] + steps[2]), "", 0.999, 1.001);
}

// Potentiometric stripping in a thin layer (E°' = -0.4 V unless --cell moves it): deposition at
// E°' - 0.6 V reduces the whole layer, 2 uA (for the default layer) strips it; the stripping
// time against the charge balance.
void CheckPsa(const Options& o)
{
    emu::CellParams thin = ClosedFormCell();
    thin.formalPotential = -0.4;
    thin.layer = 2e-4;
    thin.volume = 1e-3;
    const std::optional<emu::CellParams> cell = Cell(o, thin);
    if (!cell) return;
    const emu::CellParams& p = *cell;
    Bench b{p};
    RegisterGalvanostaticRunLoops();
    auto r = b.Engine(16);
    // The stripping current in the same proportion to the layer's limiting current
    // n F A D C / delta as 2 uA to the default layer's.
    auto limit = [](const emu::CellParams& c) { return c.electrons * c.area * c.diffusion * c.oxidised / c.layer; };
    const double current = 2e-6 * limit(p) / limit(thin);
    r->DepositionE = float(p.formalPotential - 0.6);
    r->FinalE = float(p.formalPotential + 0.4);
    r->Current = float(current);
    r->SampleInterval = 0.1f;
    // Ten of the stirred layer's time constants V delta / (D A): the whole layer deposited.
    r->DepositionTime = float(std::max(5.0, 10 * p.volume * p.layer / (p.diffusion * p.area)));
    r->QuietTime = 1;
    r->StrippingMode = 1;
    r->DepositionEOn = 1;
    if (!ApplySets(*r, o)) return;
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
    const double deposit = p.electrons * kF * p.oxidised * (p.volume + p.area * p.layer);
    std::printf("charge of the layer %.4e C\n", deposit);
    Figure("stripping time x current / deposit", r->MainX[n - 1] * current / deposit, "", 0.97, 1.03);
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
    else return false;
    return true;
}

}  // namespace runcheck
