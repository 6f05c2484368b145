// qel-runcheck: runs one DC technique through the run engine against the in-process software
// instrument with its emulated cell, on virtual time, and prints the run's figures beside
// what electrochemistry predicts. Exit status 0 when every figure is within its tolerance.
//
//   qel-runcheck cv [--rate V/s] [--csv FILE]
//   qel-runcheck lsv [--rate V/s] [--csv FILE]
//   qel-runcheck tafel [--csv FILE]
//   qel-runcheck ca [--csv FILE]
//   qel-runcheck cc [--csv FILE]
//   qel-runcheck be [--csv FILE]
//   qel-runcheck ocpt [--csv FILE]
//   qel-runcheck ocp-after-step [--csv FILE]
//   qel-runcheck imp [--csv FILE]
//   qel-runcheck it|swg|step [--csv FILE]
//   qel-runcheck dpa|dpa2|tpa|ddpa|ipad|ssf|ecn [--csv FILE]
//   qel-runcheck ssf2|step2|it2|actb [--csv FILE]
//   qel-runcheck pac [--substrate insulator|conductor] [--gap UM] [--csv FILE]
//   qel-runcheck spc [--csv FILE]
//   qel-runcheck secm [--csv FILE]
//   qel-runcheck psc [--csv FILE]
//   qel-runcheck zccc [--csv FILE]
//   qel-runcheck secm-cc|psc-cc [--csv FILE]
//   qel-runcheck sisecm [--csv FILE]
//   qel-runcheck secm-imp|secm-cimp [--csv FILE]
//   qel-runcheck psc-imp|psc-cimp [--csv FILE]
//   qel-runcheck dpv|npv|scv|swv|smpl|acv|ftacv|lvdt|hmv [--csv FILE]
//   qel-runcheck loop --technique ID [--set Field=value ...] [--two-channel] [--csv FILE]
//   qel-runcheck cp [--set Field=value ...] [--csv FILE]
//   qel-runcheck gitt|pitt|cpcr|cp2|istep|psa [--csv FILE]
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "DcStreams.h"
#include "EmulatorPort.h"
#include "Instrument.h"
#include "ProbeChecks.h"
#include "RandlesCell.h"
#include "SweepReference.h"
#include "TimeBaseChecks.h"
#include "app/Globals.h"
#include "control/ControlHooks.h"
#include "link/CalibrationGlobals.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/Locations.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "impedance/ImpPlans.h"
#include "impedance/ImpRunLoops.h"
#include "results/Derive.h"
#include "run/EcRun.h"
#include "run/RunFlags.h"
#include "run/RunPlans.h"

#include "RunCheckBench.h"

using namespace runcheck;

namespace runcheck {

int g_failures = 0;

void Figure(const char* name, double value, const char* unit, double low, double high)
{
    const bool ok = value >= low && value <= high && std::isfinite(value);
    if (!ok) ++g_failures;
    std::printf("%-34s %14.6g %-6s [%g, %g] %s\n", name, value, unit, low, high, ok ? "ok" : "OUT OF RANGE");
}

// A least-squares straight line y = a + b x.
struct Line {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    void Add(double x, double y)
    {
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    double Slope() const { return (n * sxy - sx * sy) / (n * sxx - sx * sx); }
    double Intercept() const { return (sy - Slope() * sx) / n; }
};

// The most sensitive range whose full scale holds twice the largest current the run should
// see (A), so no point overflows.
void ChooseRange(CEcRun& r, double amps)
{
    int k = 12;
    while (k > 2 && 2 * amps > 9.8 * std::pow(10.0, -k)) --k;
    r.Sensitivity = float(std::pow(10.0, -k));
    r.SensitivityIndex = k - 1;
}

// A run is only checked where every point was measured: an overflowing point fails it.
void NoOverflow(const CEcRun& r)
{
    Figure("overflowing points", r.Overflow + r.Overflow2, "", 0, 0);
}

bool ApplySets(CEcRun& r, const Options& o, const SetField* first, const SetField* last)
{
    for (const auto& [name, text] : o.sets) {
        const SetField* f = std::find_if(first, last, [&](const SetField& k) { return name == k.name; });
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (f == last || !end || *end || !std::isfinite(v)) {
            std::fprintf(stderr, "qel-runcheck: cannot set %s=%s\n", name.c_str(), text.c_str());
            return false;
        }
        r.*(f->f) = float(v);
    }
    return true;
}

void WriteCsv(const std::string& path, const float* x, const float* y, int n)
{
    if (path.empty()) return;
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "qel-runcheck: cannot write %s\n", path.c_str());
        ++g_failures;
        return;
    }
    for (int k = 0; k < n; ++k) std::fprintf(f, "%.7g,%.7g\n", double(x[k]), double(y[k]));
    std::fclose(f);
}

}  // namespace runcheck

namespace {

// A sweep as potential and current per point.
struct Curve {
    std::vector<double> e, i;
};

Curve RunCurve(const CEcRun& r)
{
    Curve c;
    for (int k = 0; k < r.PointCount; ++k) {
        c.e.push_back(r.MainX[k]);
        c.i.push_back(r.MainY[k]);
    }
    return c;
}

Curve ReferenceCurve(const runcheck::SweepCell& cell, const runcheck::SweepProgram& program)
{
    Curve c;
    for (const runcheck::SweepReading& p : runcheck::SimulateSweep(cell, program)) {
        c.e.push_back(p.e);
        c.i.push_back(p.i);
    }
    return c;
}

// The reference's cell: the instrument's cell parameters.
runcheck::SweepCell ReferenceCell(const emu::CellParams& p)
{
    runcheck::SweepCell c;
    c.electrons = p.electrons;
    c.formalPotential = p.formalPotential;
    c.bulk = p.oxidised;
    c.diffusion = p.diffusion;
    c.area = p.area;
    c.resistance = p.resistance;
    c.capacitance = p.capacitance;
    c.kelvin = p.temperatureC + 273.15;
    return c;
}

// A peak by a least-squares parabola over 8 points either side of the largest (the
// points lie 1 mV apart and the converter's steps can flatten the top).
double Peak(const Curve& curve, int from, int to, double sign, double offset, double* at)
{
    const std::vector<double>& x = curve.e;
    const std::vector<double>& y = curve.i;
    int best = from;
    for (int k = from; k < to; ++k)
        if (sign * y[size_t(k)] > sign * y[size_t(best)]) best = k;
    *at = x[size_t(best)];
    const int w = 8;
    if (best - w < from || best + w >= to) return sign * y[size_t(best)] - offset;
    double n = 0, su2 = 0, su4 = 0, sy = 0, suy = 0, su2y = 0;
    for (int u = -w; u <= w; ++u) {
        const double v = sign * y[size_t(best + u)];
        n += 1;
        su2 += u * u;
        su4 += double(u) * u * u * u;
        sy += v;
        suy += u * v;
        su2y += u * u * v;
    }
    const double c = (n * su2y - su2 * sy) / (n * su4 - su2 * su2);
    const double bb = suy / su2;
    const double a = (sy - c * su2) / n;
    if (!(c < 0)) return sign * y[size_t(best)] - offset;
    const double u = std::clamp(-bb / (2 * c), -double(w), double(w));
    *at = x[size_t(best)] + u * (x[size_t(best + 1)] - x[size_t(best - 1)]) / 2;
    return a + bb * u + c * u * u - offset;
}

// The figures of a voltammogram: the cathodic peak above the first 100 points' mean (the
// double layer's charging current), the anodic one of the return sweep (if any) from zero.
struct SweepFigures {
    double epc = NAN, ipc = NAN, epa = NAN;
};

SweepFigures MeasureSweep(const Curve& c, bool cyclic)
{
    SweepFigures f;
    const int n = int(c.i.size()), half = cyclic ? n / 2 : n;
    if (n < 200) return f;
    double base = 0;
    for (int k = 0; k < 100; ++k) base += c.i[size_t(k)];
    base /= 100;
    f.ipc = Peak(c, 0, half, 1, base, &f.epc);
    if (cyclic) Peak(c, half, n, -1, 0, &f.epa);
    return f;
}

// n = 1, E°' = 0, 1 mM, D = 1e-5 cm²/s, A = 0.0707 cm², Rs = 10 ohm, Cdl = 10 uF/cm², 25 °C;
// 0.3 -> -0.3 -> 0.3 V at 1 mV per point, beside the reference sweep of the same cell.
void CheckCv(const Options& o)
{
    const emu::CellParams p;
    Bench b{p};
    auto r = b.Engine(0);
    r->InitE = r->HighE = 0.3f;
    r->LowE = -0.3f;
    r->ScanRate = float(o.rate);
    r->SweepSegments = r->SweepSegments2 = 2;
    const double theory = 0.4463 * kF * p.area * p.oxidised * std::sqrt(kF * o.rate * p.diffusion / (kR * kT));
    ChooseRange(*r, theory + p.capacitance * p.area * o.rate);
    r->SampleInterval = r->SampleInterval2 = 0.001f;
    if (!b.Run(*r) || r->PointCount < 200) {
        std::printf("the run did not complete (%d points)\n", r->PointCount);
        ++g_failures;
        return;
    }
    runcheck::SweepProgram program;
    program.start = 0.3;
    program.vertices = {-0.3, 0.3};
    program.rate = o.rate;
    const SweepFigures run = MeasureSweep(RunCurve(*r), true);
    const SweepFigures ref = MeasureSweep(ReferenceCurve(ReferenceCell(p), program), true);
    std::printf("cv at %g V/s: %d points\n", o.rate, r->PointCount);
    NoOverflow(*r);
    const double separation = (ref.epa - ref.epc) * 1000;
    Figure("peak separation dEp", (run.epa - run.epc) * 1000, "mV", separation - 0.5, separation + 0.5);
    Figure("mid-peak potential (Epa+Epc)/2", (run.epa + run.epc) / 2 * 1000, "mV", -2, 2);
    Figure("cathodic peak current ipc", run.ipc, "A", ref.ipc * 0.995, ref.ipc * 1.005);
    std::printf("%-34s %14.6g mV\n", "  reference dEp", separation);
    std::printf("%-34s %14.6g A\n", "  reference ipc", ref.ipc);
    std::printf("%-34s %14.6g A\n", "  Randles-Sevcik, no Rs", theory);
    WriteCsv(o.csv, r->MainX, r->MainY, r->PointCount);
}

// Tafel plot: 0.2 -> -0.2 V at 10 mV/s, a 2 s hold at Final E, and back. The run beside the
// reference sweep of the same cell over the first sweep (where the current is above 1 % of
// its peak), the derived log-current form beside log10 of the stored currents, and the hold:
// the output at Final E for the hold time between the sweeps, the second sweep starting there.
void CheckTafel(const Options& o)
{
    const emu::CellParams p;
    Bench b{p};
    auto r = b.Engine(3);
    r->InitE = 0.2f;
    r->FinalE = -0.2f;
    r->ScanRate = 0.01f;
    r->SweepSegments = r->SweepSegments2 = 2;
    r->PreelectrolysisTime = 2;
    const double peak = 0.4463 * kF * p.area * p.oxidised * std::sqrt(kF * 0.01 * p.diffusion / (kR * kT));
    ChooseRange(*r, peak);
    b.inst->Log().Clear();
    if (!b.Run(*r) || r->PointCount < 700) {
        std::printf("the run did not complete (%d points)\n", r->PointCount);
        ++g_failures;
        return;
    }
    const int n = r->PointCount, first = n / 2;
    std::printf("tafel: %d points\n", n);
    NoOverflow(*r);

    runcheck::SweepProgram program;
    program.start = 0.2;
    program.vertices = {-0.2};
    program.rate = 0.01;
    program.reading = r->SampleInterval;
    const Curve ref = ReferenceCurve(ReferenceCell(p), program);
    double worst = 0;
    for (int k = 0; k < first && k < int(ref.i.size()); ++k)
        if (std::fabs(ref.i[size_t(k)]) > 0.01 * peak)
            worst = std::max(worst, std::fabs(std::log10(r->MainY[k] / ref.i[size_t(k)])));
    Figure("log10 |i| against the reference", worst, "decade", 0, 0.005);

    // The display form 0 of a Tafel data set: log10 |i| against E.
    EcParamBlock set;
    set.TechniqueId = 3;
    set.PointCount = n;
    set.SweepSegments = 2;
    Disp::DisplayForm(set) = 0;
    Disp::FirstShownSegment(set) = 1;
    Disp::LastShownSegment(set) = 2;
    std::vector<float> x(r->MainX, r->MainX + n), y(r->MainY, r->MainY + n);
    DeriveTarget t;
    t.setup = t.data = &set;
    t.docSetup = &set;
    t.srcX = r->MainX;
    t.srcY = r->MainY;
    t.x = x.data();
    t.y = y.data();
    t.stored = n;
    Derive::DeriveTechnique(t);
    double formError = 0;
    for (int k = 0; k < n; ++k)
        formError = std::max(formError, std::fabs(double(y[size_t(k)]) - std::log10(std::fabs(double(r->MainY[k])))));
    Figure("log form - log10 |stored i|", formError, "decade", 0, 1e-6);

    // The hold: from the output set to Final E after the first sweep to the second sweep's
    // start, in the instrument's time; the second sweep's first reading at Final E.
    double setAt = NAN, hold = NAN, heldAt = NAN;
    int sweeps = 0;
    for (const emu::LogEntry& e : b.inst->Log().Frames()) {
        if (e.command == 13 && ++sweeps == 2 && std::isfinite(setAt)) hold = (double(e.timeUs) - setAt) / 1e6;
        if (e.command == 3 && sweeps == 1 && !e.words.empty()) {
            setAt = double(e.timeUs);
            heldAt = (e.words[0] - 32768) * 1e-4;
        }
    }
    Figure("potential held", heldAt * 1000, "mV", -200.05, -199.95);
    Figure("hold, output set to second sweep", hold, "s", 2.0, 2.05);
    // The instrument's first reading after the gap the hold leaves in its readings.
    const std::vector<emu::CellSample>& samples = b.cell->Samples();
    double resumed = NAN;
    for (size_t k = 1; k < samples.size(); ++k)
        if (samples[k].time - samples[k - 1].time > 1.0) resumed = samples[k].applied;
    Figure("second sweep's first reading at", resumed * 1000, "mV", -200.05, -199.95);
    WriteCsv(o.csv, r->MainX, r->MainY, n);
}

// Chronoamperometry: one 1 s step from `from` to `to` V sampled every 1 ms, on the range that
// holds the first sample (the double layer's charge and 2 nFAC sqrt(D t / pi) over 1 ms).
std::unique_ptr<CEcRun> StepEngine(Bench& b, const emu::CellParams& p, double from, double to)
{
    auto r = b.Engine(4);
    r->InitE = r->HighE = float(from);
    r->LowE = float(to);
    r->InitPN = 0;
    r->SweepSegments = r->SweepSegments2 = 1;
    r->PulseWidth = 1;
    const double cottrell = kF * p.area * p.oxidised * std::sqrt(p.diffusion / kPi);
    const double layer = p.capacitance * p.area * std::fabs(from - to);
    ChooseRange(*r, (layer + 2 * cottrell * std::sqrt(1e-3)) / 1e-3);
    r->SampleInterval = r->SampleInterval2 = 0.001f;
    return r;
}

// One sweep from 0.3 to -0.3 V: the reversible peak at E°' - 1.109 RT/nF at the interface,
// which the applied potential reaches ip Rs later, and a point reports the mean current
// of the millivolt after it (half a point past its potential); the peak current beside the
// reference sweep and beside Randles-Sevcik's, which the resistance lowers by the ratio the
// reference gives with and without it.
void CheckLsv(const Options& o)
{
    const emu::CellParams p;
    Bench b{p};
    auto r = b.Engine(1);
    r->InitE = r->HighE = 0.3f;
    r->LowE = r->FinalE = -0.3f;
    r->ScanRate = float(o.rate);
    r->SweepSegments = r->SweepSegments2 = 1;
    const double theory = 0.4463 * kF * p.area * p.oxidised * std::sqrt(kF * o.rate * p.diffusion / (kR * kT));
    ChooseRange(*r, theory + p.capacitance * p.area * o.rate);
    r->SampleInterval = r->SampleInterval2 = 0.001f;
    if (!b.Run(*r) || r->PointCount < 200) {
        std::printf("the run did not complete (%d points)\n", r->PointCount);
        ++g_failures;
        return;
    }
    runcheck::SweepProgram program;
    program.start = 0.3;
    program.vertices = {-0.3};
    program.rate = o.rate;
    runcheck::SweepCell cell = ReferenceCell(p);
    const SweepFigures run = MeasureSweep(RunCurve(*r), false);
    const SweepFigures ref = MeasureSweep(ReferenceCurve(cell, program), false);
    cell.resistance = 0;
    const SweepFigures bare = MeasureSweep(ReferenceCurve(cell, program), false);
    const double corrected = theory * ref.ipc / bare.ipc;
    const double expected = p.formalPotential - 1.109 * kR * kT / kF - run.ipc * p.resistance + program.reading / 2;
    std::printf("lsv at %g V/s: %d points\n", o.rate, r->PointCount);
    NoOverflow(*r);
    Figure("peak potential Ep, reference", run.epc * 1000, "mV", ref.epc * 1000 - 1, ref.epc * 1000 + 1);
    // The resistance's delay is ip Rs only while that is small beside RT/nF.
    if (run.ipc * p.resistance < 0.001)
        Figure("peak potential Ep, textbook", run.epc * 1000, "mV", expected * 1000 - 1, expected * 1000 + 1);
    Figure("peak current ip, reference", run.ipc, "A", ref.ipc * 0.995, ref.ipc * 1.005);
    Figure("peak current ip, against R-S with Rs", run.ipc, "A", corrected * 0.995, corrected * 1.005);
    std::printf("%-34s %14.6g A\n", "  reference ip", ref.ipc);
    std::printf("%-34s %14.6g A\n", "  Randles-Sevcik, no Rs", theory);
    WriteCsv(o.csv, r->MainX, r->MainY, r->PointCount);
}

// The same cell stepped from +0.3 to -0.3 V for 1 s at 1 ms.
void CheckCa(const Options& o)
{
    const emu::CellParams p;
    Bench b{p};
    auto r = StepEngine(b, p, 0.3, -0.3);
    const double theory = kF * 0.0707 * 1e-6 * std::sqrt(1e-5 / kPi);
    if (!b.Run(*r) || r->PointCount < 1000) {
        std::printf("the run did not complete (%d points)\n", r->PointCount);
        ++g_failures;
        return;
    }
    double lo = 1e9, hi = -1e9;
    for (int k = 99; k < 1000; ++k) {
        const double v = r->MainY[k] * std::sqrt(double(r->MainX[k]));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    std::printf("ca: %d points\n", r->PointCount);
    NoOverflow(*r);
    Figure("lowest i*sqrt(t), 0.1..1 s", lo, "A s^.5", theory * 0.97, theory * 1.03);
    Figure("highest i*sqrt(t), 0.1..1 s", hi, "A s^.5", theory * 0.97, theory * 1.03);
    std::printf("%-34s %14.6g A s^.5\n", "  Cottrell prediction", theory);
    WriteCsv(o.csv, r->MainX, r->MainY, r->PointCount);
}

// Chronocoulometry: two 1 s steps from Init E 0.3 V to Final E -0.3 V and back, the charge
// integrated from the sampled current. The first step's Anson line Q = 2 nFAC sqrt(D t / pi)
// + Cdl A dE, the second's Q(tau) - Q(t) against sqrt(tau) + sqrt(t - tau) - sqrt(t) with the
// same slope and intercept.
void CheckCc(const Options& o)
{
    const emu::CellParams p;
    Bench b{p};
    auto r = b.Engine(5);
    r->InitE = 0.3f;
    r->FinalE = -0.3f;
    r->SweepSegments = r->SweepSegments2 = 2;
    r->PulseWidth = 1;
    const double anson = 2 * kF * p.area * p.oxidised * std::sqrt(p.diffusion / kPi);
    const double layer = p.capacitance * p.area * 0.6;
    ChooseRange(*r, (layer + anson * std::sqrt(1e-3)) / 1e-3);
    r->SampleInterval = r->SampleInterval2 = 0.001f;
    if (!b.Run(*r) || r->PointCount < 2000) {
        std::printf("the run did not complete (%d points)\n", r->PointCount);
        ++g_failures;
        return;
    }
    // Least-squares lines over 10 ms .. 1 s of each step (the charge is cathodic positive).
    const int m = r->PointCount / 2;
    const double tau = r->MainX[m - 1];
    Line forward, reverse;
    for (int k = 0; k < m; ++k)
        if (r->MainX[k] >= 0.01) forward.Add(std::sqrt(double(r->MainX[k])), r->MainY[k]);
    for (int k = m; k < 2 * m; ++k) {
        const double t = r->MainX[k];
        if (t - tau < 0.01) continue;
        reverse.Add(std::sqrt(tau) + std::sqrt(t - tau) - std::sqrt(t), r->MainY[m - 1] - r->MainY[k]);
    }
    std::printf("cc: %d points\n", r->PointCount);
    NoOverflow(*r);
    Figure("Anson slope, forward step", forward.Slope(), "C/s^.5", anson * 0.995, anson * 1.005);
    Figure("Anson intercept, forward step", forward.Intercept(), "C", layer * 0.99, layer * 1.01);
    Figure("Anson slope, reverse step", reverse.Slope(), "C/s^.5", anson * 0.995, anson * 1.005);
    Figure("Anson intercept, reverse step", reverse.Intercept(), "C", layer * 0.99, layer * 1.01);
    std::printf("%-34s %14.6g C/s^.5\n", "  2 nFAC sqrt(D / pi)", anson);
    std::printf("%-34s %14.6g C\n", "  Cdl A dE", layer);
    WriteCsv(o.csv, r->MainX, r->MainY, r->PointCount);
}

// A stirred cell: V = 1 cm³, A = 1 cm², δ = 10 um; electrolysed at -0.3 V to 5 % of the
// initial current.
void CheckBe(const Options& o)
{
    emu::CellParams p;
    p.area = 1;
    p.volume = 1;
    p.layer = 1e-3;
    Bench b{p};
    auto r = b.Engine(12);
    r->InitE = -0.3f;
    r->Sensitivity = 1e-3f;
    r->SensitivityIndex = 2;
    r->SampleInterval = r->SampleInterval2 = 1;
    r->RunTime = 10000;
    r->EndCurrentRatio = 5;
    if (!b.Run(*r) || r->PointCount < 3) {
        std::printf("the run did not complete (%d points)\n", r->PointCount);
        ++g_failures;
        return;
    }
    const int m = r->PointCount;
    const double charge = r->MainY[m - 1];
    const double full = kF * 1 * 1e-6;
    std::printf("be: %d points, %.0f s\n", m, double(r->MainX[m - 1]));
    NoOverflow(*r);
    Figure("final current / initial", 100 * r->MainY[2 * m - 1] / r->MainY[m], "%", 4.5, 5.0);
    Figure("charge", charge, "C", 0.95 * full * 0.98, 0.95 * full * 1.02);
    std::printf("%-34s %14.6g C\n", "  0.95 n F V C", 0.95 * full);
    WriteCsv(o.csv, r->MainX, r->MainY, m);
}

// The rest potential recorded at 0.1 s for 10 s, then 262120 samples at 10 us that fill the
// 131072-point arrays.
void CheckOcpt(const Options& o)
{
    emu::CellParams p;
    p.restPotential = 0.2468;
    {
        Bench b{p};
        auto r = b.Engine(26);
        r->SampleInterval = r->SampleInterval2 = 0.1f;
        r->RunTime = 10;
        r->HighE = 1;
        r->LowE = -1;
        b.Run(*r);
        double worst = 0;
        for (int k = 0; k < r->PointCount; ++k) worst = std::max(worst, std::fabs(r->MainY[k] - p.restPotential));
        std::printf("ocpt at 0.1 s: %d points\n", r->PointCount);
        Figure("points", r->PointCount, "", 100, 100);
        Figure("largest error of the potential", worst * 1e6, "uV", 0, 10.0 / 32768 * 1e6);
        WriteCsv(o.csv, r->MainX, r->MainY, r->PointCount);
    }
    Bench b{p};
    auto r = b.Engine(26);
    r->SampleInterval = r->SampleInterval2 = 1e-5f;
    r->RunTime = 2.6212f;
    r->HighE = 1;
    r->LowE = -1;
    b.Run(*r);
    const int m = r->PointCount;
    std::printf("ocpt at 10 us: %d points of %d samples\n", m, 262120);
    Figure("points after halving", m, "", 65536 + 65524, 65536 + 65524);
    Figure("final interval", r->SampleInterval * 1e6, "us", 19.999, 20.001);
    Figure("last potential", m > 0 ? r->MainY[m - 1] : NAN, "V", p.restPotential - 10.0 / 32768,
           p.restPotential + 10.0 / 32768);
}

// The open-circuit record after a 1 s step to -0.3 V (O reduced at the diffusion limit from
// the fresh cell): the record's preconditioning holds -0.3 V for 1 s and switches the cell off,
// then the potential every 10 ms for 11 s. With equal D, C_O(0, tau + s) / C* = 1 - (2 / pi)
// atan sqrt(tau / s) and E(s) = E°' + (RT / nF) ln(C_O / (C* - C_O)), s from the switch-off.
void CheckOcpAfterStep(const Options& o)
{
    emu::CellParams p;
    Bench b{p};
    auto r = b.Engine(26);
    r->PrecondOn = 1;
    r->PrecondE1 = -0.3f;
    r->PrecondT1 = 1;
    r->SampleInterval = r->SampleInterval2 = 0.01f;
    r->RunTime = 11;
    r->HighE = 1;
    r->LowE = -1;
    b.Run(*r);
    // The step: from the last output setting with the cell on to the cell switched off.
    double on = NAN, off = NAN;
    bool cellOn = false;
    for (const emu::LogEntry& e : b.inst->Log().Frames()) {
        if (std::isfinite(off)) break;
        if (e.command == 2) cellOn = true;
        if (cellOn && (e.command == 3 || e.command == 4)) on = double(e.timeUs) / 1e6;
        if (e.command == 1 && cellOn) off = double(e.timeUs) / 1e6;
    }
    const std::vector<emu::CellSample>& samples = b.cell->Samples();
    const int m = r->PointCount;
    std::printf("ocp after a 1 s step to -0.3 V: %d points\n", m);
    // The record's points are the instrument's samples in order (a last one may follow the stop).
    if (m < 1000 || samples.size() < size_t(m) || !std::isfinite(on) || !std::isfinite(off)) {
        std::printf("the open-circuit record does not match the instrument's samples\n");
        ++g_failures;
        return;
    }
    const double tau = off - on;
    Figure("step length tau", tau, "s", 0.99, 1.01);
    const double rtf = kR * kT / kF;
    auto closedForm = [&](double s) {
        const double c = 1 - 2 / kPi * std::atan(std::sqrt(tau / s));
        return p.formalPotential + rtf * std::log(c / (1 - c));
    };
    double worst = 0;
    for (int k = 0; k < m; ++k) {
        const double s = samples[size_t(k)].time - off;
        if (s >= 0.05 && s <= 10) worst = std::max(worst, std::fabs(r->MainY[k] - closedForm(s)));
    }
    // The record's own set-up after the switch-off takes about 0.1 s: earlier times have no
    // point.
    const double earliest = samples[0].time - off;
    std::printf("%-34s %14.6g s\n", "  first point after the step", earliest);
    for (double want : {0.05, 0.1, 0.5, 1.0, 5.0, 10.0}) {
        if (want < earliest - 0.005) {
            std::printf("E at s = %.3f s: before the first point\n", want);
            continue;
        }
        int best = 0;
        for (int k = 0; k < m; ++k)
            if (std::fabs(samples[size_t(k)].time - off - want) < std::fabs(samples[size_t(best)].time - off - want))
                best = k;
        const double s = samples[size_t(best)].time - off;
        char name[64];
        std::snprintf(name, sizeof name, "E at s = %.3f s", s);
        const double e = closedForm(s) * 1000;
        Figure(name, r->MainY[best] * 1000, "mV", e - 2, e + 2);
    }
    Figure("largest error, s = 0.05 .. 10 s", worst * 1000, "mV", 0, 2);
    WriteCsv(o.csv, r->MainX, r->MainY, m);
}

// A.C. impedance by single frequencies, 100 kHz -> 0.1 Hz at 12 points per decade, 5 mV rms
// about 0 V, on a Randles cell (Rs 100 ohm, Rct 1 kohm, Cdl 1 uF, Eeq 0): every point at the
// frequency the synthesiser produced and within 1 % of the circuit's impedance there.
void CheckImp(const Options& o)
{
    emu::RandlesParams cell;
    cell.rs = 100;
    cell.rct = 1000;
    cell.cdl = 1e-6;
    Bench b{emu::CellParams(), &cell};
    auto r = b.Engine(14);
    r->ImpMode = 1;
    r->InitE = 0;
    r->Amplitude = 0.005f;
    r->HighFreq = 100000;
    r->LowFreq = 0.1f;
    int32_t* ppd[kImpBands] = {&r->PointsPerDecade10M, &r->PointsPerDecade1M, &r->PointsPerDecade100k,
                               &r->PointsPerDecade10k, &r->PointsPerDecade1k,  &r->PointsPerDecade100,
                               &r->PointsPerDecade10,  &r->PointsPerDecade1,   &r->PointsPerDecade0_1,
                               &r->PointsPerDecade0_01, &r->PointsPerDecade0_001, &r->PointsPerDecade0_0001};
    int32_t perDecade[kImpBands];
    for (int k = 0; k < kImpBands; ++k) *ppd[k] = perDecade[k] = 12;
    const std::vector<float> asked = ImpFrequencyList(r->HighFreq, r->LowFreq, perDecade);
    b.Run(*r);
    const int m = r->PointCount;
    std::printf("imp, single frequency: %d points\n", m);
    Figure("points", m, "", double(asked.size()), double(asked.size()));
    const emu::RandlesCell circuit(cell);
    std::printf("%12s %12s %12s %12s %12s %9s\n", "f/Hz", "Z'/ohm", "Z\"/ohm", "closed Z'", "closed Z\"", "error/%");
    std::vector<float> zim(size_t(std::max(m, 0)));
    int bad = 0;
    for (int i = 0; i < m && i < int(asked.size()); ++i) {
        const double fp = r->MainX[i], re = r->MainY[i], im = r->MainY[m + i];
        zim[size_t(i)] = float(im);
        const std::complex<double> z = circuit.Impedance(fp, 0);
        const double error = std::abs(std::complex<double>(re, im) - z) / std::abs(z);
        // Z' and Z" each within 1 % where the value is at least 1 % of |Z|.
        auto partOk = [&](double got, double want) {
            return std::fabs(want) < 0.01 * std::abs(z) || std::fabs(got - want) <= 0.01 * std::fabs(want);
        };
        const bool ok = error <= 0.01 && partOk(re, z.real()) && partOk(im, z.imag()) &&
                        float(fp) == ComputeSine(asked[size_t(i)], r->Amplitude).produced;
        if (!ok) ++bad;
        std::printf("%12.6g %12.6g %12.6g %12.6g %12.6g %9.4f%s\n", fp, re, im, z.real(), z.imag(), 100 * error,
                    ok ? "" : "  OUT OF RANGE");
    }
    if (bad) ++g_failures;
    if (!o.csv.empty()) {
        FILE* f = std::fopen(o.csv.c_str(), "w");
        if (!f) {
            std::fprintf(stderr, "qel-runcheck: cannot write %s\n", o.csv.c_str());
            ++g_failures;
            return;
        }
        for (int i = 0; i < m; ++i)
            std::fprintf(f, "%.7g,%.7g,%.7g\n", double(r->MainX[i]), double(r->MainY[i]), double(zim[size_t(i)]));
        std::fclose(f);
    }
}

int Usage()
{
    std::fprintf(stderr, "usage: qel-runcheck cv|lsv|tafel|ca|cc|be|ocpt|ocp-after-step|imp|it|swg|step [--rate V/s] [--csv FILE]\n"
                         "       qel-runcheck pac|spc [--substrate insulator|conductor] [--gap UM] [--csv FILE]\n"
                         "       qel-runcheck secm [--csv FILE]\n"
                         "       qel-runcheck psc [--csv FILE]\n"
                         "       qel-runcheck zccc [--csv FILE]\n"
                         "       qel-runcheck secm-cc|psc-cc [--csv FILE]\n"
                         "       qel-runcheck sisecm [--csv FILE]\n"
                         "       qel-runcheck secm-imp|secm-cimp [--csv FILE]\n"
                         "       qel-runcheck psc-imp|psc-cimp [--csv FILE]\n"
                         "       qel-runcheck dpv|npv|scv|swv|smpl|acv|ftacv|lvdt|hmv [--csv FILE]\n"
                         "       qel-runcheck dpa|dpa2|tpa|ddpa|ipad|ssf|ecn [--csv FILE]\n"
                         "       qel-runcheck ssf2|step2|it2|actb [--csv FILE]\n"
                         "       qel-runcheck cp [--set Field=value ...] [--csv FILE]\n"
                         "       qel-runcheck gitt|pitt|cpcr|cp2|istep|psa [--csv FILE]\n"
                         "       qel-runcheck loop --technique ID [--set Field=value ...] [--two-channel] [--csv FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--csv" && i + 1 < argc) o.csv = argv[++i];
        else if (a == "--rate" && i + 1 < argc) {
            char* end = nullptr;
            o.rate = std::strtod(argv[++i], &end);
            if (!end || *end || !(o.rate > 0) || o.rate > 100) return Usage();
        } else if (a == "--technique" && i + 1 < argc) {
            char* end = nullptr;
            const long id = std::strtol(argv[++i], &end, 10);
            if (!end || *end || id < 0 || id > 1000) return Usage();
            o.techniqueId = int(id);
        } else if (a == "--set" && i + 1 < argc) {
            const std::string kv = argv[++i];
            const size_t eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) return Usage();
            o.sets.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
        } else if (a == "--substrate" && i + 1 < argc) {
            o.substrate = argv[++i];
            if (o.substrate != "insulator" && o.substrate != "conductor") return Usage();
        } else if (a == "--gap" && i + 1 < argc) {
            char* end = nullptr;
            o.gap = std::strtod(argv[++i], &end);
            if (!end || *end || !(o.gap >= 5) || o.gap > 1000) return Usage();
        } else if (a == "--two-channel") {
            o.twoChannel = true;
        } else if (a == "--png") {
            std::printf("--png: the plot images are drawn by the graphical front end; not available here\n");
        } else if (o.technique.empty() && a[0] != '-') o.technique = a;
        else return Usage();
    }
    if (o.technique == "cv") CheckCv(o);
    else if (o.technique == "lsv") CheckLsv(o);
    else if (o.technique == "ca") CheckCa(o);
    else if (o.technique == "cc") CheckCc(o);
    else if (o.technique == "tafel") CheckTafel(o);
    else if (o.technique == "be") CheckBe(o);
    else if (o.technique == "ocpt") CheckOcpt(o);
    else if (o.technique == "ocp-after-step") CheckOcpAfterStep(o);
    else if (o.technique == "imp") CheckImp(o);
    else if (o.technique == "pac") g_failures += CheckPac(o.substrate, o.gap, o.csv);
    else if (o.technique == "spc") g_failures += CheckSpc(o.csv);
    else if (o.technique == "secm") g_failures += CheckSecm(o.csv);
    else if (o.technique == "psc") g_failures += CheckPsc(o.csv);
    else if (o.technique == "zccc") g_failures += CheckZccc(o.csv);
    else if (o.technique == "secm-cc") g_failures += CheckSecmConstantCurrent(o.csv);
    else if (o.technique == "psc-cc") g_failures += CheckPscConstantCurrent(o.csv);
    else if (o.technique == "sisecm") g_failures += CheckSisecm(o.csv);
    else if (const int imageFailed = RunProbeImpedanceImageCheck(o.technique, o.csv); imageFailed >= 0)
        g_failures += imageFailed;
    else if (o.technique == "psc-imp") g_failures += CheckPscImp(o.csv);
    else if (o.technique == "psc-cimp") g_failures += CheckPscCimp(o.csv);
    else if (const int failed = RunTimeBaseCheck(o.technique, o.csv); failed >= 0) g_failures += failed;
    else if (RunGalvanostaticCheck(o)) {
    }
    else if (!RunVariantCheck(o)) return Usage();
    return g_failures ? 1 : 0;
}
