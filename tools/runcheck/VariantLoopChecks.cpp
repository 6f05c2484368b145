// The further voltammetry loops on the bench: each run's figures beside the reversible
// couple's closed forms (the cell: E°' = 0, 1 mM, D = 1e-5 cm²/s, Rs and Cdl small).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AcTransducerChecks.h"
#include "RunCheckBench.h"
#include "run/RunDispatch.h"
#include "run/RunPlans.h"
#include "variants/loops/VariantPlans.h"

namespace runcheck {

namespace {

double Cottrell(const emu::CellParams& p)
{
    return p.electrons * kF * p.area * p.oxidised * std::sqrt(p.diffusion / kPi);
}
// The mean of t^-1/2 over a converter's window [t1, t2].
double MeanInvSqrt(double t1, double t2) { return 2 * (std::sqrt(t2) - std::sqrt(t1)) / (t2 - t1); }

// The run's fields from --set (the check names those it does not follow), with the bounds of
// the scan taken from where it starts and ends.
bool Apply(CEcRun& r, const Options& o)
{
    if (!ApplySets(r, o)) return false;
    r.HighE = std::max(r.InitE, r.FinalE);
    r.LowE = std::min(r.InitE, r.FinalE);
    return true;
}

// The defaults of a pulse run: 50 mV pulses of 50 ms every 0.5 s, sampled over their last 5 ms.
void PulseDefaults(CEcRun& r, bool npv)
{
    r.InitE = npv ? 0.15f : 0.1f;
    r.FinalE = npv ? -0.15f : -0.05f;
    r.IncrE = npv ? 0.01f : 0.005f;
    r.Amplitude = 0.05f;
    r.Period = npv ? 2.0f : 0.5f;
    r.PulseWidth = 0.05f;
    r.SampleWidth = 0.005f;
    r.Sensitivity = 1e-4f;
    r.SensitivityIndex = 3;
}

void DpvFigures(const CEcRun& r, const emu::CellParams& p)
{
    const int n = r.PointCount;
    const float* y = r.MainY;
    const bool falling = r.FinalE < r.InitE;
    // The extreme of the difference current: negative for a falling scan with a positive pulse.
    const int k = int((falling == (r.Amplitude > 0) ? std::min_element(y, y + n) : std::max_element(y, y + n)) - y);
    if (k < 1 || k > n - 2) {
        std::printf("no peak inside the scan\n");
        ++g_failures;
        return;
    }
    const double d = (y[k - 1] - y[k + 1]) / (2 * (y[k - 1] - 2 * y[k] + y[k + 1]));
    const double peakE = r.MainX[k] + d * (r.MainX[k + 1] - r.MainX[k]);
    const double peak = std::fabs(y[k] - 0.25 * (y[k - 1] - y[k + 1]) * d);
    const double dE = falling ? -r.Amplitude : r.Amplitude;
    const double sigma = std::exp(p.electrons * kF * dE / (2 * kR * kT));
    const double theory = Cottrell(p) * MeanInvSqrt(r.PulseWidth - r.SampleWidth, r.PulseWidth) *
                          std::fabs((1 - sigma) / (1 + sigma));
    const double theoryE = p.formalPotential - dE / 2;
    Figure("peak height / closed form", peak / theory, "", 0.97, 1.03);
    std::printf("%-34s %14.6g A\n", "  closed form", theory);
    Figure("peak potential", peakE, "V", theoryE - 0.003, theoryE + 0.003);
}

void NpvFigures(const CEcRun& r, const emu::CellParams& p)
{
    const int n = r.PointCount;
    const float* y = r.MainY;
    const double f = p.electrons * kF / (kR * kT);
    const double theory = Cottrell(p) * MeanInvSqrt(r.PulseWidth - r.SampleWidth, r.PulseWidth);
    const double limit = y[n - 1] * (1 + std::exp(f * (r.MainX[n - 1] - p.formalPotential)));
    Figure("limiting current / Cottrell", limit / theory, "", 0.98, 1.02);
    int k = 0;
    while (k < n - 1 && y[k + 1] < limit / 2) ++k;
    if (k >= n - 1) {
        std::printf("no half-wave inside the scan\n");
        ++g_failures;
        return;
    }
    const double half = r.MainX[k] + (limit / 2 - y[k]) / (y[k + 1] - y[k]) * (r.MainX[k + 1] - r.MainX[k]);
    Figure("half-wave potential", half, "V", p.formalPotential - 0.003, p.formalPotential + 0.003);
}

// Staircase: each current against the superposed Cottrell terms of the steps applied (exact
// for the reversible couple): the largest deviation, relative to the larger of the point's
// own value and a tenth of the peak.
void ScvFigures(const CEcRun& r, const emu::CellParams& p)
{
    const int n = r.PointCount;
    const double f = p.electrons * kF / (kR * kT), T = r.Period, w = r.SampleWidth;
    auto P = [&](double e) { return 1 / (1 + std::exp(f * (e - p.formalPotential))); };
    std::vector<double> cf(size_t(n), 0.0);
    double peak = 0;
    for (int j = 0; j < n; ++j) {
        double before = 0;
        for (int m = 0; m <= j; ++m) {
            const double end = (j + 1 - m) * T;
            cf[size_t(j)] += (P(r.MainX[m]) - before) * MeanInvSqrt(end - w, end);
            before = P(r.MainX[m]);
        }
        cf[size_t(j)] *= Cottrell(p);
        peak = std::max(peak, std::fabs(cf[size_t(j)]));
    }
    double worst = 0;
    for (int j = 0; j < n; ++j)
        worst = std::max(worst, std::fabs(r.MainY[j] - cf[size_t(j)]) / std::max(std::fabs(cf[size_t(j)]), 0.1 * peak));
    Figure("largest deviation from superposition", worst, "", 0, 0.02);
}

// Square wave: the forward and reverse samples against the superposed Cottrell terms of the
// half periods applied (the forward level Amplitude past its step, the reverse level Amplitude
// back from the next step), and the net peak half a step before E°' in the scan's direction
// (where the two levels straddle E°' evenly).
void SwvFigures(const CEcRun& r, const emu::CellParams& p, float initE, float step, float amp)
{
    const int n = r.PointCount;
    const double f = p.electrons * kF / (kR * kT), half = 0.5 / double(r.Frequency), w = half / 2;
    auto P = [&](double e) { return 1 / (1 + std::exp(f * (e - p.formalPotential))); };
    std::vector<double> level, cf(size_t(2 * n), 0.0);
    for (int i = 0; i < n; ++i) {
        level.push_back(initE + (i + 1) * double(step) + amp);
        level.push_back(initE + (i + 2) * double(step) - amp);
    }
    double peak = 0;
    for (int j = 0; j < 2 * n; ++j) {
        double before = 0;
        for (int m = 0; m <= j; ++m) {
            const double end = (j + 1 - m) * half;
            cf[size_t(j)] += (P(level[size_t(m)]) - before) * MeanInvSqrt(end - w, end);
            before = P(level[size_t(m)]);
        }
        cf[size_t(j)] *= Cottrell(p);
        peak = std::max(peak, std::fabs(cf[size_t(j)]));
    }
    double worst = 0;
    for (int j = 0; j < 2 * n; ++j) {
        const float y = r.MainY[(j % 2 ? 2 * n : n) + j / 2];
        worst = std::max(worst, std::fabs(y - cf[size_t(j)]) / std::max(std::fabs(cf[size_t(j)]), 0.1 * peak));
    }
    Figure("largest deviation from superposition", worst, "", 0, 0.02);
    int k = 1;
    for (int i = 1; i < n - 1; ++i)
        if (std::fabs(r.MainY[i]) > std::fabs(r.MainY[k])) k = i;
    if (k + 1 >= n) return;
    const double y0 = r.MainY[k - 1], y1 = r.MainY[k], y2 = r.MainY[k + 1];
    const double xPeak = r.MainX[k] + double(step) * 0.5 * (y0 - y2) / (y0 - 2 * y1 + y2);
    Figure("net peak - E0' + step/2", xPeak - p.formalPotential + step / 2, "V", -0.003, 0.003);
}

// x, net, forward and reverse of a square-wave run (packed as three runs of its points).
void WriteSwvCsv(const std::string& path, const CEcRun& r)
{
    if (path.empty()) return;
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "qel-runcheck: cannot write %s\n", path.c_str());
        ++g_failures;
        return;
    }
    const int n = r.PointCount;
    for (int k = 0; k < n; ++k)
        std::fprintf(f, "%.7g,%.7g,%.7g,%.7g\n", double(r.MainX[k]), double(r.MainY[k]), double(r.MainY[n + k]),
                     double(r.MainY[2 * n + k]));
    std::fclose(f);
}

void WriteTwoChannelCsv(const std::string& path, const CEcRun& r, bool two)
{
    if (path.empty()) return;
    const int n = r.PointCount;
    if (!two) return WriteCsv(path, r.MainX, r.MainY, n);
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "qel-runcheck: cannot write %s\n", path.c_str());
        ++g_failures;
        return;
    }
    for (int k = 0; k < n; ++k)
        std::fprintf(f, "%.7g,%.7g,%.7g\n", double(r.MainX[k]), double(r.MainY[k]), double(r.MainY[n + k]));
    std::fclose(f);
}

// One run of a further loop, called directly through the dispatch row (the gate is not asked).
void CheckLoop(const Options& o, int technique)
{
    const std::optional<emu::CellParams> cell = CheckCell(o, ClosedFormCell());
    if (!cell) return;
    const emu::CellParams& p = *cell;
    const std::optional<emu::RandlesParams> circuit = CheckCircuit(o);
    Bench b{p, circuit ? &*circuit : nullptr};
    auto r = b.Engine(technique);
    const bool pulse = technique == 6 || technique == 7;
    if (pulse) PulseDefaults(*r, technique == 7);
    if (technique == 2) {
        r->InitE = 0.3f;
        r->FinalE = -0.3f;
        r->IncrE = 0.005f;
        r->Period = 0.1f;
        r->SampleWidth = 0.01f;
        r->SweepSegments = 2;
        r->Sensitivity = 1e-4f;
        r->SensitivityIndex = 3;
    }
    if (technique == 8) {
        r->InitE = 0.2f;
        r->FinalE = -0.2f;
        r->IncrE = 0.004f;
        r->Amplitude = 0.025f;
        r->Frequency = 25;
        r->Sensitivity = 1e-4f;
        r->SensitivityIndex = 3;
    }
    if (technique == 27) {
        // One sweep down and back up to the rest potential's step.
        r->InitE = 0.3f;
        for (int k = 0; k < 6; ++k) {
            r->SegInitE[k] = r->SegFinalE[k] = 0.3f;
            r->SegScanRate[k] = 0.1f;
        }
        r->SegFinalE[0] = -0.3f;
        r->StepE[0] = 0.3f;
        r->StepTime[0] = 1;
        r->SampleInterval = 0.001f;
        r->RunTime = 0.01f;
        r->Sensitivity = 1e-4f;
        r->SensitivityIndex = 3;
    }
    // The checks' own programmes are written for the closed-form cell with E°' = 0: they move
    // with the cell's E°', and their 1e-4 A/V range with its current.
    const bool written = pulse || technique == 2 || technique == 8 || technique == 27;
    if (written) {
        const float e0 = float(p.formalPotential);
        r->InitE += e0;
        r->FinalE += e0;
        r->StepE[0] += e0;
        for (int k = 0; k < 6; ++k) r->SegInitE[k] += e0, r->SegFinalE[k] += e0;
    }
    if (!Apply(*r, o)) return;
    if (written && !WasSet(o, "Sensitivity")) ChooseRange(*r, 1e-4 * Cottrell(p) / Cottrell(ClosedFormCell()));
    const float initE = r->InitE, swvStep = r->FinalE < r->InitE ? -r->IncrE : r->IncrE;
    const float swvAmp = r->FinalE < r->InitE ? -r->Amplitude : r->Amplitude;
    r->Sensitivity2 = r->Sensitivity;
    r->SensitivityIndex2 = r->SensitivityIndex;
    if (o.twoChannel && pulse) SetRunLoop(RunLoop::Dpv, [](CEcRun& e, DrawContext& dc) { e.RunDpvTwoChannel(dc); });
    if (o.twoChannel && technique == 2) SetRunLoop(RunLoop::Scv, [](CEcRun& e, DrawContext& dc) { e.RunScvTwoChannel(dc); });
    if (o.twoChannel && technique == 8) SetRunLoop(RunLoop::Swv, [](CEcRun& e, DrawContext& dc) { e.RunSwvTwoChannel(dc); });
    const bool two = o.twoChannel && (pulse || technique == 2 || technique == 8);
    const int ran = b.Run(*r);
    ClearRunLoops();
    std::printf("technique %d%s: %d points\n", technique, o.twoChannel ? " (two channels)" : "", r->PointCount);
    if (!ran || r->PointCount < 3) {
        std::printf("the run did not complete\n");
        ++g_failures;
        return;
    }
    NoOverflow(*r);
    if (technique == 6) DpvFigures(*r, p);
    if (technique == 7) NpvFigures(*r, p);
    if (technique == 2 && !two) ScvFigures(*r, p);
    if (technique == 8 && !two) {
        SwvFigures(*r, p, initE, swvStep, swvAmp);
        return WriteSwvCsv(o.csv, *r);
    }
    WriteTwoChannelCsv(o.csv, *r, two);
}

// The sampling scheme's preview: the divisor against an exhaustive search over whole periods.
void CheckSmpl(const Options& o)
{
    const std::optional<emu::CellParams> cell = CheckCell(o, ClosedFormCell());
    if (!cell) return;
    Bench b{*cell};
    auto r = b.Engine(38);
    r->SimulationOn = 1;
    r->Frequency = 1000;
    r->Amplitude = 0.1f;
    if (!Apply(*r, o)) return;
    if (!b.Run(*r)) {
        ++g_failures;
        return;
    }
    const double f = r->Frequency;
    int best = 0;
    double bestErr = 100;
    for (int d = 50; d <= 254; ++d) {
        const double span = d / 5e7 * 2048 * ComputeSine(float(f), r->Amplitude).produced;
        double err = 1e300;
        for (int n = 1; n <= int(span) + 1; ++n) err = std::min(err, std::fabs(span / n - 1));
        if (err < bestErr) bestErr = err, best = d;
    }
    std::printf("smpl preview: divisor %d, %d points folded\n", r->SmplDivisor, r->PointCount);
    Figure("divisor - exhaustive search", r->SmplDivisor - best, "", 0, 0);
    WriteCsv(o.csv, r->MainX, r->MainY, r->PointCount);
}

}  // namespace

bool RunVariantCheck(const Options& o)
{
    if (o.technique == "dpv") CheckLoop(o, 6);
    else if (o.technique == "npv") CheckLoop(o, 7);
    else if (o.technique == "scv") CheckLoop(o, 2);
    else if (o.technique == "swv") CheckLoop(o, 8);
    else if (o.technique == "smpl") CheckSmpl(o);
    else if (o.technique == "loop" && o.techniqueId >= 0) CheckLoop(o, o.techniqueId);
    else return RunAcTransducerCheck(o);
    return true;
}

}  // namespace runcheck
