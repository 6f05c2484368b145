// qel-runcheck: runs one DC technique through the run engine against the in-process software
// instrument with its emulated cell, on virtual time, and prints the run's figures beside
// what electrochemistry predicts. Exit status 0 when every figure is within its tolerance.
// Exit status 1 when a figure is out of range or a run did not complete, 2 when the command
// line, the cell or a field is one the check cannot take. `qel-runcheck --help` lists the checks
// with the fields and cell values each one follows.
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
#include "BenchEngine.h"
#include "CellSignals.h"
#include "DcStreams.h"
#include "EmulatorPort.h"
#include "Instrument.h"
#include "ProbeChecks.h"
#include "RandlesCell.h"
#include "SweepReference.h"
#include "TimeBaseChecks.h"
#include "app/DisplayFields.h"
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

#include "catalogue/DisplayFormNames.h"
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

// A run is only checked where every point was measured: an overflowing point fails it. The
// run keeps one flag a channel, not a count.
void NoOverflow(const CEcRun& r)
{
    Figure("a channel overflowed (1 = yes)", (r.Overflow || r.Overflow2) ? 1 : 0, "", 0, 0);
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

// Each reading's potential moved `volts` the way the sweep goes there.
void MoveAlongSweep(Curve& c, double volts)
{
    const size_t n = c.e.size();
    if (n < 2) return;
    std::vector<double> moved(n);
    for (size_t k = 0; k < n; ++k) {
        const double ahead = k + 1 < n ? c.e[k + 1] - c.e[k] : c.e[k] - c.e[k - 1];
        moved[k] = c.e[k] + (ahead < 0 ? -volts : volts);
    }
    c.e = moved;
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
    c.rateConstant = p.rateConstant;
    c.transfer = p.transfer;
    return c;
}

double Frt(const emu::CellParams& p) { return p.electrons * kF / (kR * (p.temperatureC + 273.15)); }

// Randles-Sevcik: 0.4463 nFAC sqrt(nFvD / RT).
double RandlesSevcik(const emu::CellParams& p, double rate)
{
    return 0.4463 * p.electrons * kF * p.area * p.oxidised * std::sqrt(Frt(p) * rate * p.diffusion);
}

// exp(x^2) erfc(x) for x >= 0, by its asymptotic series where exp(x^2) would overflow.
double ScaledErfc(double x)
{
    if (x < 5) return std::exp(x * x) * std::erfc(x);
    const double u = 1 / (2 * x * x);
    return (1 - u + 3 * u * u - 15 * u * u * u) / (x * std::sqrt(kPi));
}

// The current (A, cathodic positive) t seconds after a step from where nothing reacts to E.
// Reversible: Cottrell's nFAC sqrt(D / pi t) times the reduced share 1 / (1 + e^(f (E - E°')));
// with k°: nFAC kf e^(H² t) erfc(H sqrt(t)), H = (kf + kb) / sqrt(D).
double StepCurrent(const emu::CellParams& p, double e, double t)
{
    const double n = p.electrons, eta = Frt(p) * (e - p.formalPotential);
    const double scale = n * kF * p.area * p.oxidised;
    if (!(p.rateConstant > 0)) return scale * std::sqrt(p.diffusion / (kPi * t)) / (1 + std::exp(eta));
    const double kf = p.rateConstant * std::exp(-p.transfer * eta);
    const double kb = p.rateConstant * std::exp((1 - p.transfer) * eta);
    const double h = (kf + kb) / std::sqrt(p.diffusion);
    return scale * kf * ScaledErfc(h * std::sqrt(t));
}

// A run that returned early or stored too few points: a failure.
bool Completed(int ran, const CEcRun& r, int least)
{
    if (ran && r.PointCount >= least) return true;
    std::printf("the run did not complete (%d points)\n", r.PointCount);
    ++g_failures;
    return false;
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

// The figures of a voltammogram: the cathodic peak above the first 100 mV's mean (the
// double layer's charging current), the anodic one of the return sweep (if any) from zero.
struct SweepFigures {
    double epc = NAN, ipc = NAN, epa = NAN;
};

SweepFigures MeasureSweep(const Curve& c, bool cyclic)
{
    SweepFigures f;
    const int n = int(c.i.size()), half = cyclic ? n / 2 : n;
    if (n < 40) return f;
    // The baseline over the first 100 mV, in readings of the sweep's step.
    const double step = std::fabs(c.e[1] - c.e[0]);
    const int lead = std::clamp(step > 0 ? int(std::lround(0.1 / step)) : 100, 1, n / 4);
    double base = 0;
    for (int k = 0; k < lead; ++k) base += c.i[size_t(k)];
    base /= lead;
    f.ipc = Peak(c, 0, half, 1, base, &f.epc);
    if (cyclic) Peak(c, half, n, -1, 0, &f.epa);
    return f;
}

// The time the instrument held the cell at the start potential, from switching it on to the
// sweep's start: near E°' the hold already converts part of the couple at the electrode.
double HoldBeforeSweep(emu::Instrument& inst)
{
    double on = NAN;
    for (const emu::LogEntry& e : inst.Log().Frames()) {
        if (e.command == 2) on = double(e.timeUs);
        if (e.command == 13) return std::isfinite(on) ? (double(e.timeUs) - on) / 1e6 : 0;
    }
    return 0;
}

// The turning potentials of a CV as the run ordered its window: the limit the first
// direction heads for, then the other, alternately, one a segment.
std::vector<double> CvVertices(const CEcRun& r)
{
    std::vector<double> v;
    bool high = r.InitPN != 0;
    const int segments = std::max(1, int(std::lround(r.SweepSegments)));
    for (int k = 0; k < segments; ++k, high = !high) v.push_back(high ? r.HighE : r.LowE);
    return v;
}

// The reading where each segment of a sweep program begins, and the end.
std::vector<int> SegmentStarts(const runcheck::SweepProgram& program, int n)
{
    std::vector<int> at{0};
    double e = program.start, length = 0;
    for (double v : program.vertices) {
        length += std::fabs(v - e);
        e = v;
        at.push_back(std::min(n, int(std::lround(length / program.reading))));
    }
    at.back() = n;
    return at;
}

// How far a peak found at the readings of a sweep (mV) may lie from the reference's: half a
// millivolt, or the step between readings when that is wider (the reading nearest the top
// stands for it).
double PeakPlacingMv(double readingVolts)
{
    return std::max(0.5, std::isfinite(readingVolts) ? readingVolts * 1000 : 0.0);
}

// A voltammogram beside its reference wherever the sweep starts: every reading, and in each
// segment the peak of the wave it sweeps through (cathodic going negative, anodic going
// positive), where the reference has one inside the segment.
void CompareWithReference(const Curve& run, const Curve& ref, const runcheck::SweepProgram& program)
{
    const int n = int(std::min(run.i.size(), ref.i.size()));
    double scale = 0, worst = 0;
    for (int k = 0; k < n; ++k) scale = std::max(scale, std::fabs(ref.i[size_t(k)]));
    for (int k = 0; k < n; ++k) worst = std::max(worst, std::fabs(run.i[size_t(k)] - ref.i[size_t(k)]));
    Figure("first reading - reference", run.i[0] - ref.i[0], "A", -0.005 * scale, 0.005 * scale);
    Figure("largest |i - reference| / ref peak", scale > 0 ? worst / scale : 0, "", 0, 0.01);
    const std::vector<int> at = SegmentStarts(program, n);
    double e = program.start;
    for (size_t s = 0; s + 1 < at.size(); ++s) {
        const double sign = program.vertices[s] < e ? 1 : -1;
        e = program.vertices[s];
        const int from = at[s], to = at[s + 1];
        int best = from;
        for (int k = from; k < to; ++k)
            if (sign * ref.i[size_t(k)] > sign * ref.i[size_t(best)]) best = k;
        if (best - 8 < from || best + 8 >= to) continue;  // no wave inside this segment
        double refAt = 0, runAt = 0;
        const double refPeak = Peak(ref, from, to, sign, 0, &refAt);
        const double runPeak = Peak(run, from, to, sign, 0, &runAt);
        char name[64];
        std::snprintf(name, sizeof name, "segment %zu %s peak at", s + 1, sign > 0 ? "cathodic" : "anodic");
        const double placing = PeakPlacingMv(program.reading);
        Figure(name, runAt * 1000, "mV", refAt * 1000 - placing, refAt * 1000 + placing);
        std::snprintf(name, sizeof name, "segment %zu %s peak current", s + 1, sign > 0 ? "cathodic" : "anodic");
        Figure(name, runPeak, "A", std::min(refPeak * 0.995, refPeak * 1.005), std::max(refPeak * 0.995, refPeak * 1.005));
    }
}

// The default cell: n = 1, E°' = 0, 1 mM, D = 1e-5 cm²/s, A = 0.0707 cm², Rs = 10 ohm,
// Cdl = 10 uF/cm², 25 °C; E°' + 0.3 -> E°' - 0.3 -> E°' + 0.3 V at 1 mV per point, beside the
// reference sweep of the same cell. Init E on High E unless --set gives it: then the run
// orders the window and the first direction as a user's run does, and the voltammogram is
// compared with the reference reading by reading.
void CheckCv(const Options& o)
{
    const std::optional<emu::CellParams> cell = CheckCell(o, emu::CellParams());
    if (!cell) return;
    const emu::CellParams& p = *cell;
    Bench b{p};
    auto r = b.Engine(0);
    r->HighE = float(p.formalPotential + 0.3);
    r->LowE = float(p.formalPotential - 0.3);
    r->ScanRate = 0.1f;
    r->SweepSegments = r->SweepSegments2 = 2;
    r->SampleInterval = 0.001f;
    if (!ApplySets(*r, o)) return;
    const bool ownStart = WasSet(o, "InitE");
    if (!ownStart) r->InitE = r->HighE;
    r->SampleInterval2 = r->SampleInterval;
    const double rate = r->ScanRate, theory = RandlesSevcik(p, rate);
    if (!WasSet(o, "Sensitivity")) ChooseRange(*r, theory + p.capacitance * p.area * rate);
    b.inst->Log().Clear();
    // At least half the readings of one sweep across the window, at the step the run took.
    const int least = int(std::min(200.0, 0.5 * (r->HighE - r->LowE) / std::max(r->SampleInterval, 1e-4f)));
    if (!Completed(b.Run(*r), *r, least)) return;
    runcheck::SweepProgram program;
    program.start = r->InitE;
    program.vertices = CvVertices(*r);
    program.rate = rate;
    program.reading = r->SampleInterval;
    program.hold = HoldBeforeSweep(*b.inst);
    const Curve runCurve = RunCurve(*r);
    Curve refCurve = ReferenceCurve(ReferenceCell(p), program);
    // A sample of more than a millivolt is stored at the middle of the span it averaged (in
    // whole millivolts), a buffered scan's at its end; the reference's reading where it began:
    // both placed alike.
    const bool buffered = r->TransferMode == 0 || r->TransferMode == 1;
    if (program.reading > 0.001001)
        MoveAlongSweep(refCurve, buffered ? std::trunc(program.reading / 0.0001 + 0.5) * 0.0001
                                          : std::trunc(program.reading * 1000 / 2) / 1000);
    std::printf("cv at %g V/s: %d points\n", rate, r->PointCount);
    NoOverflow(*r);
    if (ownStart) {
        CompareWithReference(runCurve, refCurve, program);
        WriteCsv(o.csv, r->MainX, r->MainY, r->PointCount);
        return;
    }
    const SweepFigures run = MeasureSweep(runCurve, true);
    const SweepFigures ref = MeasureSweep(refCurve, true);
    // Without a couple the current is the double layer's alone, charged through Ru: Cdl A v in
    // every reading of the steady sweep, less in the first and in the one that turns at the
    // vertex, by the RC form of the output's steps (0.1 mV at the start of each tick): a step
    // leaves q = e^(-tick / Ru Cdl A) of its charge for each later tick, so a reading of N
    // ticks from rest takes Cdl A v (1 - S), and one that turns Cdl A v (1 - 2 S) the other
    // way, S = q (1 - q^N) / (N (1 - q)).
    if (p.oxidised == 0 && p.reduced == 0) {
        const double charging = p.capacitance * p.area * rate;
        const int turn = r->PointCount / 2;
        const double ticks = std::max(1.0, std::round(program.reading / 1e-4));
        const double rc = p.resistance * p.capacitance * p.area;
        const double q = rc > 0 ? std::exp(-program.reading / rate / ticks / rc) : 0;
        const double lag = q < 1 ? q * (1 - std::pow(q, ticks)) / (ticks * (1 - q)) : 1;
        Figure("first reading / Cdl A v", r->MainY[0] / charging, "", 1 - lag - 0.005, 1 - lag + 0.005);
        Figure("reading at the vertex / -Cdl A v", -r->MainY[turn] / charging, "", 1 - 2 * lag - 0.005,
               1 - 2 * lag + 0.005);
        WriteCsv(o.csv, r->MainX, r->MainY, r->PointCount);
        return;
    }
    const double separation = (ref.epa - ref.epc) * 1000;
    // Each peak is found at the reading nearest its top: the separation is good to a step.
    const double placing = PeakPlacingMv(program.reading);
    Figure("peak separation dEp", (run.epa - run.epc) * 1000, "mV", separation - placing, separation + placing);
    // A reversible couple swept well past E°' both ways has its peaks straddle E°'; a slow one's,
    // one whose sweep turns near E°', or one whose peaks Ru moves by more than a millivolt (the
    // ohmic drop of each peak differs), are where the reference puts them.
    const double turnFromE0 = std::min(std::fabs(r->HighE - p.formalPotential), std::fabs(r->LowE - p.formalPotential));
    const bool closedForm = !(p.rateConstant > 0) && turnFromE0 >= 0.2 && p.resistance * ref.ipc < 0.001;
    const double mid = closedForm ? p.formalPotential * 1000 : (ref.epa + ref.epc) / 2 * 1000;
    const double midTolerance = std::max(closedForm ? 2.0 : 1.0, placing / 2);
    Figure("mid-peak potential (Epa+Epc)/2", (run.epa + run.epc) / 2 * 1000, "mV", mid - midTolerance, mid + midTolerance);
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
    const std::optional<emu::CellParams> cell = CheckCell(o, emu::CellParams());
    if (!cell) return;
    const emu::CellParams& p = *cell;
    const double e0 = p.formalPotential;
    Bench b{p};
    auto r = b.Engine(3);
    r->InitE = float(e0 + 0.2);
    r->FinalE = float(e0 - 0.2);
    r->ScanRate = 0.01f;
    r->SweepSegments = r->SweepSegments2 = 2;
    r->PreelectrolysisTime = 2;
    const double peak = RandlesSevcik(p, 0.01);
    ChooseRange(*r, peak);
    if (!ApplySets(*r, o)) return;
    b.inst->Log().Clear();
    if (!Completed(b.Run(*r), *r, 700)) return;
    const int n = r->PointCount, first = n / 2;
    std::printf("tafel: %d points\n", n);
    NoOverflow(*r);

    runcheck::SweepProgram program;
    program.start = r->InitE;
    program.vertices = {r->FinalE};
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
    Disp::Segments(set) = 2;
    Disp::DisplayForm(set) = kFirstForm;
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
    const double finalMv = double(r->FinalE) * 1000;
    Figure("potential held", heldAt * 1000, "mV", finalMv - 0.05, finalMv + 0.05);
    Figure("hold, output set to second sweep", hold, "s", 2.0, 2.05);
    // The instrument's first reading after the gap the hold leaves in its readings.
    const std::vector<emu::CellSample>& samples = b.cell->Samples();
    double resumed = NAN;
    for (size_t k = 1; k < samples.size(); ++k)
        if (samples[k].time - samples[k - 1].time > 1.0) resumed = samples[k].applied;
    Figure("second sweep's first reading at", resumed * 1000, "mV", finalMv - 0.05, finalMv + 0.05);
    WriteCsv(o.csv, r->MainX, r->MainY, n);
}

// Chronoamperometry: one 1 s step from `from` to `to` V sampled every 1 ms.
std::unique_ptr<CEcRun> StepEngine(Bench& b, double from, double to)
{
    auto r = b.Engine(4);
    r->InitE = r->HighE = float(from);
    r->LowE = float(to);
    r->InitPN = 0;
    r->SweepSegments = r->SweepSegments2 = 1;
    r->PulseWidth = 1;
    r->SampleInterval = r->SampleInterval2 = 0.001f;
    return r;
}

// The range that holds a step's first sample (the double layer's charge and
// 2 nFAC sqrt(D t / pi) over one interval), unless --set chose one.
void StepRange(CEcRun& r, const Options& o, const emu::CellParams& p)
{
    r.SampleInterval2 = r.SampleInterval;
    if (WasSet(o, "Sensitivity")) return;
    const double t = r.SampleInterval;
    const double cottrell = p.electrons * kF * p.area * p.oxidised * std::sqrt(p.diffusion / kPi);
    const double layer = p.capacitance * p.area * std::fabs(r.HighE - r.LowE);
    ChooseRange(r, (layer + 2 * cottrell * std::sqrt(t)) / t);
}

// One sweep from 0.3 to -0.3 V: the reversible peak at E°' - 1.109 RT/nF at the interface,
// which the applied potential reaches ip Rs later, and a point reports the mean current
// of the millivolt after it (half a point past its potential); the peak current beside the
// reference sweep and beside Randles-Sevcik's, which the resistance lowers by the ratio the
// reference gives with and without it.
void CheckLsv(const Options& o)
{
    const std::optional<emu::CellParams> cell = CheckCell(o, emu::CellParams());
    if (!cell) return;
    const emu::CellParams& p = *cell;
    Bench b{p};
    auto r = b.Engine(1);
    r->HighE = float(p.formalPotential + 0.3);
    r->LowE = float(p.formalPotential - 0.3);
    r->ScanRate = 0.1f;
    r->SweepSegments = r->SweepSegments2 = 1;
    r->SampleInterval = 0.001f;
    if (!ApplySets(*r, o)) return;
    r->InitE = r->HighE;
    r->FinalE = r->LowE;
    r->SampleInterval2 = r->SampleInterval;
    const double rate = r->ScanRate, theory = RandlesSevcik(p, rate);
    if (!WasSet(o, "Sensitivity")) ChooseRange(*r, theory + p.capacitance * p.area * rate);
    if (!Completed(b.Run(*r), *r, 200)) return;
    runcheck::SweepProgram program;
    program.start = r->HighE;
    program.vertices = {r->LowE};
    program.rate = rate;
    program.reading = r->SampleInterval;
    runcheck::SweepCell reference = ReferenceCell(p);
    const SweepFigures run = MeasureSweep(RunCurve(*r), false);
    const SweepFigures ref = MeasureSweep(ReferenceCurve(reference, program), false);
    reference.resistance = 0;
    const SweepFigures bare = MeasureSweep(ReferenceCurve(reference, program), false);
    const double corrected = theory * ref.ipc / bare.ipc;
    const double expected = p.formalPotential - 1.109 / Frt(p) - run.ipc * p.resistance + program.reading / 2;
    std::printf("lsv at %g V/s: %d points\n", rate, r->PointCount);
    NoOverflow(*r);
    Figure("peak potential Ep, reference", run.epc * 1000, "mV", ref.epc * 1000 - 1, ref.epc * 1000 + 1);
    // The textbook peak is a reversible couple's; the resistance's delay is ip Rs only while
    // that is small beside RT/nF.
    const bool reversible = !(p.rateConstant > 0);
    if (reversible && run.ipc * p.resistance < 0.001)
        Figure("peak potential Ep, textbook", run.epc * 1000, "mV", expected * 1000 - 1, expected * 1000 + 1);
    Figure("peak current ip, reference", run.ipc, "A", ref.ipc * 0.995, ref.ipc * 1.005);
    if (reversible) Figure("peak current ip, against R-S with Rs", run.ipc, "A", corrected * 0.995, corrected * 1.005);
    std::printf("%-34s %14.6g A\n", "  reference ip", ref.ipc);
    std::printf("%-34s %14.6g A\n", "  Randles-Sevcik, no Rs", theory);
    WriteCsv(o.csv, r->MainX, r->MainY, r->PointCount);
}

// The default cell stepped from E°' + 0.3 to E°' - 0.3 V for 1 s at 1 ms; every point from
// 0.1 s beside the step's closed form (Cottrell; with k° the kinetic step's).
void CheckCa(const Options& o)
{
    const std::optional<emu::CellParams> cell = CheckCell(o, emu::CellParams());
    if (!cell) return;
    const emu::CellParams& p = *cell;
    Bench b{p};
    auto r = StepEngine(b, p.formalPotential + 0.3, p.formalPotential - 0.3);
    if (!ApplySets(*r, o)) return;
    StepRange(*r, o, p);
    if (!Completed(b.Run(*r), *r, 10)) return;
    double lo = 1e9, hi = -1e9;
    for (int k = 0; k < r->PointCount; ++k) {
        const double t = r->MainX[k];
        if (t < 0.1 || t > r->PulseWidth + 1e-6) continue;
        const double v = r->MainY[k] / StepCurrent(p, r->LowE, t);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    std::printf("ca: %d points, step to %g V for %g s\n", r->PointCount, double(r->LowE), double(r->PulseWidth));
    NoOverflow(*r);
    Figure("lowest i / closed form, 0.1 s on", lo, "", 0.97, 1.03);
    Figure("highest i / closed form, 0.1 s on", hi, "", 0.97, 1.03);
    std::printf("%-34s %14.6g A\n", "  closed form at 1 s", StepCurrent(p, r->LowE, 1));
    WriteCsv(o.csv, r->MainX, r->MainY, r->PointCount);
}

// Chronocoulometry: two 1 s steps from Init E E°' + 0.3 V to Final E E°' - 0.3 V and back, the charge
// integrated from the sampled current. The first step's Anson line Q = 2 nFAC sqrt(D t / pi)
// + Cdl A dE, the second's Q(tau) - Q(t) against sqrt(tau) + sqrt(t - tau) - sqrt(t) with the
// same slope and intercept.
void CheckCc(const Options& o)
{
    const std::optional<emu::CellParams> cell = CheckCell(o, emu::CellParams());
    if (!cell) return;
    const emu::CellParams& p = *cell;
    Bench b{p};
    auto r = b.Engine(5);
    r->InitE = float(p.formalPotential + 0.3);
    r->FinalE = float(p.formalPotential - 0.3);
    r->SweepSegments = r->SweepSegments2 = 2;
    r->PulseWidth = 1;
    r->SampleInterval = 0.001f;
    if (!ApplySets(*r, o)) return;
    r->SampleInterval2 = r->SampleInterval;
    const double anson = 2 * p.electrons * kF * p.area * p.oxidised * std::sqrt(p.diffusion / kPi);
    const double layer = p.capacitance * p.area * (r->InitE - r->FinalE);
    const double t = r->SampleInterval;
    if (!WasSet(o, "Sensitivity")) ChooseRange(*r, (layer + anson * std::sqrt(t)) / t);
    if (!Completed(b.Run(*r), *r, 20)) return;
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
    // 1 % of the layer's charge, but never less than the fit's own spread (a few 1e-4 of the
    // diffusion charge at 1 s), which a cell without a double layer still shows.
    const double slack = std::max(0.01 * std::fabs(layer), 2e-4 * anson);
    Figure("Anson intercept, forward step", forward.Intercept(), "C", layer - slack, layer + slack);
    Figure("Anson slope, reverse step", reverse.Slope(), "C/s^.5", anson * 0.995, anson * 1.005);
    Figure("Anson intercept, reverse step", reverse.Intercept(), "C", layer - slack, layer + slack);
    std::printf("%-34s %14.6g C/s^.5\n", "  2 nFAC sqrt(D / pi)", anson);
    std::printf("%-34s %14.6g C\n", "  Cdl A dE", layer);
    WriteCsv(o.csv, r->MainX, r->MainY, r->PointCount);
}

// A stirred cell: V = 1 cm³, A = 1 cm², δ = 10 um; electrolysed at E°' - 0.3 V to 5 % of the
// initial current (End Current Ratio): the charge is the part of n F V C that left.
void CheckBe(const Options& o)
{
    emu::CellParams stirred;
    stirred.area = 1;
    stirred.volume = 1;
    stirred.layer = 1e-3;
    const std::optional<emu::CellParams> cell = CheckCell(o, stirred);
    if (!cell) return;
    const emu::CellParams& p = *cell;
    Bench b{p};
    auto r = b.Engine(12);
    r->InitE = float(p.formalPotential - 0.3);
    r->SampleInterval = 1;
    // Long enough for the end ratio: the current falls by e every V delta / (D A).
    r->RunTime = float(std::max(10000.0, 10 * p.volume * p.layer / (p.diffusion * p.area)));
    r->EndCurrentRatio = 5;
    // The initial plateau n F A D C / delta.
    ChooseRange(*r, p.electrons * kF * p.area * p.diffusion * p.oxidised / p.layer);
    if (!ApplySets(*r, o)) return;
    r->SampleInterval2 = r->SampleInterval;
    if (!Completed(b.Run(*r), *r, 3)) return;
    const int m = r->PointCount;
    const double charge = r->MainY[m - 1], left = r->EndCurrentRatio / 100;
    const double full = p.electrons * kF * p.volume * p.oxidised;
    std::printf("be: %d points, %.0f s\n", m, double(r->MainX[m - 1]));
    NoOverflow(*r);
    Figure("final current / initial", 100 * r->MainY[2 * m - 1] / r->MainY[m], "%", 90 * left, 100 * left);
    Figure("charge", charge, "C", (1 - left) * full * 0.98, (1 - left) * full * 1.02);
    std::printf("%-34s %14.6g C\n", "  (1 - end ratio) n F V C", (1 - left) * full);
    WriteCsv(o.csv, r->MainX, r->MainY, m);
}

// The rest potential recorded at 0.1 s for 10 s, then 262120 samples at 10 us that fill the
// 131072-point arrays.
void CheckOcpt(const Options& o)
{
    // The resting cell's reading is its rest potential whatever the couple: the cell values
    // are named as ignored and the check keeps its own.
    if (!CheckCell(o, emu::CellParams())) return;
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

// The open-circuit record after a 1 s step to E°' - 0.3 V (O reduced at the diffusion limit from
// the fresh cell): the record's preconditioning holds -0.3 V for 1 s and switches the cell off,
// then the potential every 10 ms for 11 s. With equal D, C_O(0, tau + s) / C* = 1 - (2 / pi)
// atan sqrt(tau / s) and E(s) = E°' + (RT / nF) ln(C_O / (C* - C_O)), s from the switch-off.
void CheckOcpAfterStep(const Options& o)
{
    const std::optional<emu::CellParams> cell = CheckCell(o, emu::CellParams());
    if (!cell) return;
    const emu::CellParams& p = *cell;
    Bench b{p};
    auto r = b.Engine(26);
    r->PrecondOn = 1;
    r->PrecondE1 = float(p.formalPotential - 0.3);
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
    std::printf("ocp after a 1 s step to %g V: %d points\n", double(r->PrecondE1), m);
    // The record's points are the instrument's samples in order (a last one may follow the stop).
    if (m < 1000 || samples.size() < size_t(m) || !std::isfinite(on) || !std::isfinite(off)) {
        std::printf("the open-circuit record does not match the instrument's samples\n");
        ++g_failures;
        return;
    }
    const double tau = off - on;
    Figure("step length tau", tau, "s", 0.99, 1.01);
    const double rtf = 1 / Frt(p);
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
// about 0 V, on a Randles cell (Rs 100 ohm, Rct 1 kohm, Cdl 1 uF, Eeq 0, or the circuit --cell
// gives): every point at the
// frequency the synthesiser produced and within 1 % of the circuit's impedance there.
void CheckImp(const Options& o)
{
    if (!CheckCell(o, emu::CellParams())) return;
    emu::RandlesParams cell;
    cell.rs = 100;
    cell.rct = 1000;
    cell.cdl = 1e-6;
    if (const std::optional<emu::RandlesParams> given = CheckCircuit(o)) cell = *given;
    Bench b{emu::CellParams(), &cell};
    auto r = b.Engine(14);
    r->ImpMode = 1;
    r->InitE = 0;
    r->Amplitude = 0.005f;
    r->HighFreq = 100000;
    r->LowFreq = 0.1f;
    if (!ApplySets(*r, o)) return;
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

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (const int parsed = ParseArguments(argc, argv, o)) return parsed == 1 ? 0 : 2;
    if (o.technique == "cv") CheckCv(o);
    else if (o.technique == "lsv") CheckLsv(o);
    else if (o.technique == "ca") CheckCa(o);
    else if (o.technique == "cc") CheckCc(o);
    else if (o.technique == "tafel") CheckTafel(o);
    else if (o.technique == "be") CheckBe(o);
    else if (o.technique == "ocpt") CheckOcpt(o);
    else if (o.technique == "ocp-after-step") CheckOcpAfterStep(o);
    else if (o.technique == "imp") CheckImp(o);
    else if (const int probeFailed = RunProbeCheck(o); probeFailed >= 0) g_failures += probeFailed;
    else if (const int failed = RunTimeBaseCheck(o); failed >= 0) g_failures += failed;
    else if (RunGalvanostaticCheck(o)) {
    }
    else if (!RunVoltammetryCheck(o)) {
        Refuse("no check " + o.technique);
    }
    if (g_refused) return 2;
    return g_failures ? 1 : 0;
}
