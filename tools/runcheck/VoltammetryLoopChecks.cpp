// The further voltammetry loops on the bench: each run's figures beside the reversible
// couple's closed forms (the cell: E°' = 0, 1 mM, D = 1e-5 cm²/s, Rs and Cdl small).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AcReference.h"
#include "AcTransducerChecks.h"
#include "BenchEngine.h"
#include "RunCheckBench.h"
#include "run/RunDispatch.h"
#include "run/RunPlans.h"
#include "loops/RunLoopList.h"
#include "loops/VoltammetryPlans.h"
#include "catalogue/TechniqueId.h"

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

// The reversible couple's current at the end of each of a run of half periods (the mean over
// its last `window` seconds), each half period at its level, after `lead` seconds at `rest`:
// the superposed Cottrell terms of the level changes (exact for a reversible couple with
// equal D and only O in the bulk).
std::vector<double> HalfPeriodCurrents(const emu::CellParams& p, const std::vector<double>& level, double half,
                                       double window, double rest, double lead)
{
    const double f = p.electrons * kF / (kR * kT);
    auto P = [&](double e) { return 1 / (1 + std::exp(f * (e - p.formalPotential))); };
    std::vector<double> out(level.size(), 0.0);
    for (size_t j = 0; j < level.size(); ++j) {
        const double elapsed = double(j + 1) * half;
        double before = lead > 0 ? P(rest) : 0;
        if (lead > 0) out[j] += before * MeanInvSqrt(elapsed - window + lead, elapsed + lead);
        for (size_t m = 0; m <= j; ++m) {
            const double end = double(j + 1 - m) * half;
            out[j] += (P(level[m]) - before) * MeanInvSqrt(end - window, end);
            before = P(level[m]);
        }
        out[j] *= Cottrell(p);
    }
    return out;
}

// The net peak of the differences y[0..n) over the potentials x: the extreme, interpolated
// by a parabola through its neighbours. False when the extreme is at an end.
bool NetPeak(const std::vector<double>& x, const std::vector<double>& y, double* e, double* height)
{
    const size_t n = y.size();
    size_t k = 1;
    for (size_t i = 1; i + 1 < n; ++i)
        if (std::fabs(y[i]) > std::fabs(y[k])) k = i;
    if (n < 3 || k + 1 >= n) return false;
    const double y0 = y[k - 1], y1 = y[k], y2 = y[k + 1], d = 0.5 * (y0 - y2) / (y0 - 2 * y1 + y2);
    *e = x[k] + d * (x[k + 1] - x[k]);
    *height = std::fabs(y1 - 0.25 * (y0 - y2) * d);
    return true;
}

// Seconds a sample averages, from the run's sampling words: one conversion in mode 0, the
// power-of-two count in mode 1, the count of the ratio rule (low and high 16 bits) above.
double SampleWindow(const CEcRun& r)
{
    const int mode = r.TransferMode % 10;
    double conversions = 1;
    if (mode == 1) conversions = std::max(r.AveragingCount, 1);
    if (mode >= 3) conversions = std::max(1.0, double(r.AveragingShift) * 65536 + double(r.AveragingCount));
    return conversions * double(r.ConversionTime);
}

// Square wave: each step's reverse half period (Amplitude back from the step, against the
// scan) comes first and its forward one (Amplitude past it) second, after the quiet time at
// Init E. Both samples against the superposed Cottrell terms of the potentials applied; the
// net peak at E°' with the height of the same superposition. For comparison the textbook square wave (Osteryoung: the forward
// half period first on each step) of the same amplitude and step.
void SwvFigures(const CEcRun& r, const emu::CellParams& p, float initE, float step, float amp)
{
    const int n = r.PointCount;
    // Each half period is sampled over its last stretch: a quarter period where the converter
    // count fits it, the largest power of two of conversions within it in mode 1.
    const double half = 0.5 / double(r.Frequency), w = std::min(SampleWindow(r), half);
    std::printf("%-34s %14.6g s of a %g s half period\n", "  sample window", w, half);
    std::vector<double> applied, textbook, x;
    for (int i = 0; i < n; ++i) {
        const double e = initE + (i + 1) * double(step);
        x.push_back(e);
        applied.push_back(e - amp);
        applied.push_back(e + amp);
        textbook.push_back(e + amp);
        textbook.push_back(e - amp);
    }
    const double quiet = std::max(0.0, double(r.QuietTime));
    const std::vector<double> cf = HalfPeriodCurrents(p, applied, half, w, initE, quiet);
    const std::vector<double> tb = HalfPeriodCurrents(p, textbook, half, w, initE, quiet);
    double peak = 0;
    for (double v : cf) peak = std::max(peak, std::fabs(v));
    double worst = 0;
    std::vector<double> net, cfNet, tbNet;
    for (int j = 0; j < n; ++j) {
        const double forward = r.MainY[n + j], reverse = r.MainY[2 * n + j];
        const double f = cf[size_t(2 * j + 1)], b = cf[size_t(2 * j)];
        worst = std::max(worst, std::fabs(forward - f) / std::max(std::fabs(f), 0.1 * peak));
        worst = std::max(worst, std::fabs(reverse - b) / std::max(std::fabs(b), 0.1 * peak));
        net.push_back(r.MainY[j]);
        cfNet.push_back(f - b);
        tbNet.push_back(tb[size_t(2 * j)] - tb[size_t(2 * j + 1)]);
    }
    Figure("largest deviation from superposition", worst, "", 0, 0.02);
    double e = 0, height = 0, cfE = 0, cfHeight = 0, tbE = 0, tbHeight = 0;
    if (!NetPeak(x, net, &e, &height) || !NetPeak(x, cfNet, &cfE, &cfHeight) || !NetPeak(x, tbNet, &tbE, &tbHeight)) {
        std::printf("no net peak inside the scan\n");
        ++g_failures;
        return;
    }
    // The parabola through the points nearest the peak places it to a fraction of a step; the
    // superposition read on the same potentials shows how far that is for this step.
    const double placing = std::fabs(cfE - p.formalPotential);
    Figure("net peak - E0'", e - p.formalPotential, "V", -0.0005 - placing, 0.0005 + placing);
    Figure("net peak / superposition", height / cfHeight, "", 0.98, 1.02);
    std::printf("%-34s %14.6g A at %+.4f V\n", "  superposition", cfHeight, cfE);
    std::printf("%-34s %14.6g A at %+.4f V (program / it %.4f)\n", "  textbook, forward half first", tbHeight, tbE,
                height / tbHeight);
}

// The frequency the table timer plays the A.C. sine at: N table steps of whole 10 ns timer
// ticks (below 100 Hz the engine keeps the frequency asked for).
double PlayedFrequency(const CEcRun& r)
{
    double ticks = 65536.0 - double(r.TimerWords[0] & 0xFFFF);
    if (r.TimerWords[2] == 1) ticks *= 12;
    if (r.TimerWords[2] == 2) ticks *= double(r.TimerWords[3]);
    if (r.TimerWords[2] == 3) ticks *= 12.0 * double(r.TimerWords[3]);
    return 1 / (5.0 * double(std::max(r.RunWordB, 1)) * ticks * 1e-8);
}

// A.C. voltammetry: every step's magnitude against an implicit finite-difference simulation
// of the same rest, staircase, sine and quarter sums (each step settled for 50 ms, then its K
// periods), and at E°' and 40 mV either side against the reversible closed form
// 2/pi n²F²AC√(ωD)ΔE / (4RT cosh²), both at the frequency the timer plays. The first step,
// which follows the set-up's own time at Init E as well as the quiet time, is left out of the
// comparison with the simulation.
void AcvFigures(const CEcRun& r, const emu::CellParams& p, float initE, float step)
{
    const int n = r.PointCount;
    AcCell cell;
    cell.electrons = p.electrons;
    cell.formalPotential = p.formalPotential;
    cell.bulk = p.oxidised;
    cell.diffusion = p.diffusion;
    cell.area = p.area;
    cell.resistance = p.resistance;
    cell.capacitance = p.capacitance;
    cell.kelvin = p.temperatureC + 273.15;
    AcProgram program;
    program.before = initE;
    program.lead = r.QuietTime;
    program.step = step;
    program.steps = n;
    program.period = r.Period;
    program.amplitude = r.Amplitude;
    program.frequency = PlayedFrequency(r);
    program.settle = 0.05;
    program.cycles = int(r.SweepSegments);
    const std::vector<AcReading> ref = SimulateAcStaircase(cell, program);
    if (int(ref.size()) != n) {
        std::printf("the simulation cannot measure this program\n");
        ++g_failures;
        return;
    }
    double peak = 0, worst = 0;
    for (const AcReading& a : ref) peak = std::max(peak, a.magnitude);
    for (int i = 1; i < n; ++i)
        worst = std::max(worst, std::fabs(r.MainY[i] - ref[size_t(i)].magnitude) /
                                    std::max(ref[size_t(i)].magnitude, 0.1 * peak));
    Figure("largest deviation from the simulation", worst, "", 0, 0.02);
    struct At {
        const char* name;
        double offset, tolerance;
    };
    const At at[] = {{"magnitude at E0' / closed form", 0, 0.03},
                     {"magnitude at E0' - 40 mV / closed form", -0.04, 0.05},
                     {"magnitude at E0' + 40 mV / closed form", 0.04, 0.05}};
    for (const At& a : at) {
        const double e = p.formalPotential + a.offset;
        int k = 0;
        for (int i = 1; i < n; ++i)
            if (std::fabs(r.MainX[i] - e) < std::fabs(r.MainX[k] - e)) k = i;
        if (std::fabs(r.MainX[k] - e) > std::fabs(step) / 2 + 1e-6) continue;  // not in the scan
        const double cf = AcClosedForm(cell, program.frequency, r.Amplitude, r.MainX[k]);
        Figure(a.name, r.MainY[k] / cf, "", 1 - a.tolerance, 1 + a.tolerance);
        std::printf("%-34s %14.6g A at %+.4f V\n", "  closed form", cf, double(r.MainX[k]));
    }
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
    const bool pulse = technique == TechniqueId::Dpv || technique == TechniqueId::Npv;
    if (pulse) PulseDefaults(*r, technique == TechniqueId::Npv);
    if (technique == TechniqueId::Staircase) {
        r->InitE = 0.3f;
        r->FinalE = -0.3f;
        r->IncrE = 0.005f;
        r->Period = 0.1f;
        r->SampleWidth = 0.01f;
        r->SweepSegments = 2;
        r->Sensitivity = 1e-4f;
        r->SensitivityIndex = 3;
    }
    if (technique == TechniqueId::Swv) {
        r->InitE = 0.2f;
        r->FinalE = -0.2f;
        r->IncrE = 0.004f;
        r->Amplitude = 0.025f;
        r->Frequency = 25;
        r->Sensitivity = 1e-4f;
        r->SensitivityIndex = 3;
    }
    if (technique == TechniqueId::Acv) {
        // A 5 mV sine on 2 mV steps across E°', 0.5 s a step.
        r->InitE = -0.08f;
        r->FinalE = 0.08f;
        r->IncrE = 0.002f;
        r->Amplitude = 0.005f;
        r->Frequency = 73;
        r->Period = 0.5f;
        r->QuietTime = 2;
        r->Sensitivity = 1e-4f;
        r->SensitivityIndex = 3;
    }
    if (technique == TechniqueId::SweepStep) {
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
    const bool written = pulse || technique == TechniqueId::Staircase || technique == TechniqueId::Swv || technique == TechniqueId::SweepStep;
    if (written) {
        const float e0 = float(p.formalPotential);
        r->InitE += e0;
        r->FinalE += e0;
        r->StepE[0] += e0;
        for (int k = 0; k < 6; ++k) r->SegInitE[k] += e0, r->SegFinalE[k] += e0;
    }
    if (!Apply(*r, o)) return;
    if (written && !WasSet(o, "Sensitivity")) ChooseRange(*r, 1e-4 * Cottrell(p) / Cottrell(ClosedFormCell()));
    const float initE = r->InitE, step = r->FinalE < r->InitE ? -r->IncrE : r->IncrE;
    const float amp = r->FinalE < r->InitE ? -r->Amplitude : r->Amplitude;
    r->Sensitivity2 = r->Sensitivity;
    r->SensitivityIndex2 = r->SensitivityIndex;
    if (o.twoChannel && pulse) SetRunLoop(RunDpv, [](CEcRun& e, DrawContext& dc) { RunDpvTwoChannel(e, dc); });
    if (o.twoChannel && technique == TechniqueId::Staircase) SetRunLoop(RunScv, [](CEcRun& e, DrawContext& dc) { RunScvTwoChannel(e, dc); });
    if (o.twoChannel && technique == TechniqueId::Swv) SetRunLoop(RunSwv, [](CEcRun& e, DrawContext& dc) { RunSwvTwoChannel(e, dc); });
    const bool two = o.twoChannel && (pulse || technique == TechniqueId::Staircase || technique == TechniqueId::Swv);
    const int ran = b.Run(*r);
    ClearRunLoops();
    std::printf("technique %d%s: %d points\n", technique, o.twoChannel ? " (two channels)" : "", r->PointCount);
    if (!ran || r->PointCount < 3) {
        std::printf("the run did not complete\n");
        ++g_failures;
        return;
    }
    NoOverflow(*r);
    if (technique == TechniqueId::Dpv) DpvFigures(*r, p);
    if (technique == TechniqueId::Npv) NpvFigures(*r, p);
    if (technique == TechniqueId::Staircase && !two) ScvFigures(*r, p);
    if (technique == TechniqueId::Acv) AcvFigures(*r, p, initE, step);
    if (technique == TechniqueId::Swv && !two) {
        SwvFigures(*r, p, initE, step, amp);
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

bool RunVoltammetryCheck(const Options& o)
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
