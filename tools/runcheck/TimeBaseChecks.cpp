#include "TimeBaseChecks.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "AnalogFrontEnd.h"
#include "BenchEngine.h"
#include "CellSignals.h"
#include "DcStreams.h"
#include "EmulatorPort.h"
#include "Instrument.h"
#include "RunCheckBench.h"
#include "app/Globals.h"
#include "control/ControlHooks.h"
#include "impedance/ImpRunLoops.h"
#include "link/CalibrationGlobals.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/Locations.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "run/EcRun.h"
#include "run/RunDispatch.h"
#include "run/RunFlags.h"
#include "loops/PulseCycleRunLoops.h"
#include "loops/RunLoopList.h"
#include "loops/TimeBaseRunLoops.h"
#include "catalogue/TechniqueId.h"

namespace {

using runcheck::Options;
constexpr double kF = 96485.33212, kR = 8.314462618, kPi = 3.14159265358979;
double MeanInvSqrt(double t1, double t2) { return 2 * (std::sqrt(t2) - std::sqrt(t1)) / (t2 - t1); }

// n F A C sqrt(D / pi) of the cell, A s^1/2.
double Cottrell(const emu::CellParams& p)
{
    return p.electrons * kF * p.area * p.oxidised * std::sqrt(p.diffusion / kPi);
}
// The reduced share at the surface of the reversible couple held at e.
double Reduced(const emu::CellParams& p, double e)
{
    return 1 / (1 + std::exp(p.electrons * kF / (kR * (p.temperatureC + 273.15)) * (e - p.formalPotential)));
}

// The instrument with the default cell on an in-process port, and the time-based loops.
class TimeBench : public runcheck::BenchHome, public runcheck::CellInstrument {
public:
    explicit TimeBench(const emu::CellParams& params = emu::CellParams()) : CellInstrument(params)
    {
        RegisterImpedanceRunLoops();
        RegisterControlEngineHooks();
        RegisterTimeBaseRunLoops();
        RegisterPulseCycleRunLoops();
        g_nViewWidth = 800;
        g_nViewHeight = 600;
    }
    std::unique_ptr<CEcRun> Engine(int technique)
    {
        auto r = std::make_unique<CEcRun>();
        r->TechniqueId = technique;
        r->QuietTime = 0;
        r->Filter1 = r->Filter2 = r->Filter3 = 0;
        r->CurrentPolarity = 1;  // "Cathodic Positive"
        r->Sensitivity = 1e-4f;
        r->SensitivityIndex = 3;
        return r;
    }
    int Run(CEcRun& r) { return r.Run(m_dc); }
    // The options' fields into the engine (the check's own where it does not follow them), and
    // unless --set chose one the range that holds twice `amps`. False when the check refused.
    static bool Apply(CEcRun& r, const Options& o, double amps)
    {
        if (!runcheck::ApplySets(r, o)) return false;
        if (!runcheck::WasSet(o, "Sensitivity")) runcheck::ChooseRange(r, amps);
        return true;
    }
    // Seconds between two frames' arrival (the first of `from` before the last of `to`).
    double Between(int from, int to) const
    {
        uint64_t a = 0, b = 0;
        for (const emu::LogEntry& e : inst->Log().Entries()) {
            if (e.kind != emu::LogEntry::Kind::Frame) continue;
            if (e.command == from && b == 0) a = e.timeUs;
            if (e.command == to) b = e.timeUs;
        }
        return double(b - a) / 1e6;
    }

private:
    DiscardDrawContext m_dc{800, 600};
};

int g_bad = 0;

// The check's cell (the default couple unless --cell says otherwise); null when refused.
std::optional<emu::CellParams> Cell(const Options& o, emu::CellParams base = emu::CellParams())
{
    return runcheck::CheckCell(o, base);
}

// A current the default couple gives, scaled to the cell's n F A C sqrt(D).
double Scaled(const emu::CellParams& p, double amps)
{
    return amps * Cottrell(p) / Cottrell(emu::CellParams());
}

void Figure(const char* name, double value, const char* unit, double low, double high)
{
    const bool ok = value >= low && value <= high;
    if (!ok) ++g_bad;
    std::printf("%-40s %14.6g %-6s [%g, %g] %s\n", name, value, unit, low, high, ok ? "ok" : "OUT OF RANGE");
}

void WriteCsv(const std::string& csv, const CEcRun& r)
{
    if (csv.empty()) return;
    FILE* f = std::fopen(csv.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "qel-runcheck: cannot write %s\n", csv.c_str());
        ++g_bad;
        return;
    }
    for (int i = 0; i < r.PointCount; ++i) std::fprintf(f, "%.7g,%.7g\n", double(r.MainX[i]), double(r.MainY[i]));
    std::fclose(f);
}

// i-t at a diffusion-limited potential (E°' - 0.3 V), 0.1 s for 10 s. The record's t is its
// own: counted from the start of acquisition at the run command, each stored point at the end
// of its last reading, so the first point stands at one interval. The cell has held the
// potential since it was switched on before that (the pre-run steps, the quiet time and the
// start), so its current is Cottrell's counted from the cell-on step: each stored point is
// the mean of n F A C sqrt(D / pi) t^-1/2 over its window shifted by that lead, times the
// reduced share at the potential. The lead is not assumed: it is also fitted from the record
// (with the Cottrell constant) and must agree with the time the instrument logged.
void CheckIt(const Options& o)
{
    const std::optional<emu::CellParams> cell = Cell(o);
    if (!cell) return;
    const emu::CellParams& p = *cell;
    TimeBench b(p);
    auto r = b.Engine(11);
    r->InitE = float(p.formalPotential - 0.3);
    r->SampleInterval = 0.1f;
    r->RunTime = 10;
    // The first reading's mean, with a lead of at least 20 ms.
    if (!TimeBench::Apply(*r, o, Cottrell(p) * MeanInvSqrt(0.02, 0.02 + r->SampleInterval))) return;
    r->HighE = std::max(r->InitE, 0.0f) + 0.3f;
    r->LowE = std::min(r->InitE, 0.0f) - 0.3f;
    b.Run(*r);
    const double spacing = r->SampleInterval, share = Reduced(p, r->InitE);
    const int expected = int(r->RunTime / spacing + 0.5);
    // A full buffer keeps every second point as it is and later points average twice as many
    // readings: the readings the instrument made give the halvings (the spacing over the
    // reading step, a power of two), and so the readings behind each stored point.
    const double readings = double(b.cell->Samples().size());
    const double perPoint = r->PointCount > 0 ? readings * spacing / r->MainX[r->PointCount - 1] : 1;
    const double step = spacing / std::exp2(std::max(0.0, std::round(std::log2(std::max(perPoint, 1.0)))));
    const double full = double(r->DataLength > 0 ? r->DataLength : CEcRun::kMinDataLength);
    auto window = [&](double t) {
        const double m = std::round(t / step);
        return m <= full ? step : step * std::exp2(std::ceil(std::log2(m / full)));
    };
    std::printf("i-t at %g V, %g s for %g s: %d points\n", double(r->InitE), spacing, double(r->RunTime),
                r->PointCount);
    Figure("points", r->PointCount, "", expected - 1, expected + 1);
    if (r->PointCount < 3) return;
    const double lead = b.Between(2, 26);
    std::printf("t is the record's: from the start of acquisition at the run command, each point at\n"
                "the end of its readings (the first at %g s); the cell was switched on at the\n"
                "potential %.1f ms before t = 0, so Cottrell is counted from t + %.1f ms\n",
                double(r->MainX[0]), lead * 1000, lead * 1000);
    // A converter step: 20 V over 16 bits of the range. A long record on the range of its first
    // points reads its late currents to a few steps.
    const double lsb = r->Sensitivity * 20.0 / 65536;

    // The record alone: the lead tau and the constant K of i = K (t + tau)^-1/2 (window means)
    // that fit it best, each point weighted by 0.1 % of itself or a converter step.
    auto fit = [&](double tau, double* k) {
        double yg = 0, gg = 0, yy = 0;
        for (int j = 0; j < r->PointCount; ++j) {
            const double t2 = r->MainX[j], t1 = t2 - window(t2);
            const double g = MeanInvSqrt(t1 + tau, t2 + tau);
            const double w = 1 / std::pow(std::fmax(0.001 * std::fabs(r->MainY[j]), lsb), 2);
            yg += w * r->MainY[j] * g;
            gg += w * g * g;
            yy += w * double(r->MainY[j]) * r->MainY[j];
        }
        *k = gg > 0 ? yg / gg : 0;
        return yy - *k * yg;  // the weighted residual at the best K
    };
    // The lead holds the quiet time as well as the set-up: the search reaches past both.
    double lo = 0, hi = std::max(1.0, 0.5 * double(r->RunTime)) + 2 * std::max(0.0, double(r->QuietTime)), k = 0;
    for (int it = 0; it < 100 && hi - lo > 1e-6; ++it) {
        const double a = lo + 0.382 * (hi - lo), c = lo + 0.618 * (hi - lo);
        if (fit(a, &k) < fit(c, &k)) hi = c;
        else lo = a;
    }
    const double tau = 0.5 * (lo + hi);
    fit(tau, &k);
    Figure("Cottrell constant fitted / n F A C sqrt(D/pi)", k / (share * Cottrell(p)), "", 0.99, 1.01);
    // A long lead flattens the decay, and the fit pins it less closely: 2 ms or 0.2 % of it.
    const double slack = std::max(2.0, 2.0 * lead);  // ms; lead in s
    Figure("lead fitted from the record", tau * 1000, "ms", lead * 1000 - slack, lead * 1000 + slack);

    // Each point within 1 % of Cottrell's from the cell-on step, or of a converter step where
    // that is larger.
    double worst = 0, worstSteps = 0;
    for (int j = 0; j < r->PointCount; ++j) {
        const double t2 = r->MainX[j], t1 = t2 - window(t2);
        const double want = share * Cottrell(p) * MeanInvSqrt(t1 + lead, t2 + lead);
        worst = std::fmax(worst, std::fabs(r->MainY[j] / want - 1));
        worstSteps = std::fmax(worstSteps, std::fabs(r->MainY[j] - want) / std::fmax(0.01 * std::fabs(want), lsb));
    }
    std::printf("%-40s %14.6g %%\n", "  largest deviation from Cottrell", 100 * worst);
    Figure("largest |i - Cottrell| / (1 % or 1 step)", worstSteps, "", 0, 1);
    // The stored point nearest 1 s, beside Cottrell from the cell-on step and, as a Cottrell
    // plot of the listed times alone would read it, from t = 0.
    int one = 0;
    for (int j = 0; j < r->PointCount; ++j)
        if (std::fabs(r->MainX[j] - 1.0) < std::fabs(r->MainX[one] - 1.0)) one = j;
    if (r->MainX[0] < 1) {
        const double t2 = r->MainX[one], t1 = t2 - window(t2);
        char name[64];
        std::snprintf(name, sizeof name, "i at %.3g s / Cottrell of t + lead", t2);
        Figure(name, r->MainY[one] / (share * Cottrell(p) * MeanInvSqrt(t1 + lead, t2 + lead)), "", 0.99, 1.01);
        std::printf("%-40s %14.6g (Cottrell of the listed t alone)\n", "  the same from t = 0",
                    r->MainY[one] / (share * Cottrell(p) * MeanInvSqrt(t1, t2)));
    }
    WriteCsv(o.csv, *r);
}

// The square wave generator: the half periods the instrument made and the time it ran.
void CheckSwg(const Options& o)
{
    const std::optional<emu::CellParams> cell = Cell(o);
    if (!cell) return;
    TimeBench b(*cell);
    auto r = b.Engine(35);
    r->InitE = 0.5f;
    r->FinalE = -0.5f;
    r->HighE = 0.5f;
    r->LowE = -0.5f;
    r->SweepSegments = 10;
    r->Frequency = 1;
    if (!runcheck::ApplySets(*r, o)) return;
    b.Run(*r);
    // The instrument makes the whole cycles; the run lasts the count as given.
    const double cycles = std::floor(r->SweepSegments + 0.001), seconds = double(r->SweepSegments) / r->Frequency;
    std::printf("square wave %g cycles at %g Hz, +0.5 / -0.5 V\n", double(r->SweepSegments), double(r->Frequency));
    Figure("half periods", double(b.cell->Samples().size()), "", 2 * cycles, 2 * cycles);
    // From the run command to the first stop byte.
    uint64_t started = 0, stopped = 0;
    for (const emu::LogEntry& e : b.inst->Log().Entries()) {
        if (e.kind == emu::LogEntry::Kind::Frame && e.command == 73) started = e.timeUs;
        if (e.kind == emu::LogEntry::Kind::Control && e.byte == 27 && started && !stopped) stopped = e.timeUs;
    }
    Figure("run time", double(stopped - started) / 1e6, "s", seconds, seconds + 0.05);
}

// Two potential steps (E°' - 0.3 V, then E°' + 0.3 V, 0.2 s each at 1 ms, or as set): each
// sample against the superposed Cottrell terms of the reversible couple's surface shares.
void CheckStep(const Options& o)
{
    const std::optional<emu::CellParams> cell = Cell(o);
    if (!cell) return;
    const emu::CellParams& p = *cell;
    TimeBench b(p);
    auto r = b.Engine(29);
    const float e0 = float(p.formalPotential);
    r->InitE = e0 + 0.3f;
    r->StepE[0] = e0 - 0.3f;
    r->StepTime[0] = 0.2f;
    r->StepE[1] = e0 + 0.3f;
    r->StepTime[1] = 0.2f;
    r->SampleInterval = 0.001f;
    r->SweepSegments = 1;
    if (!TimeBench::Apply(*r, o, Scaled(p, 1e-4))) return;
    r->SampleInterval2 = r->SampleInterval;
    r->HighE = std::max({r->InitE, r->StepE[0], r->StepE[1]});
    r->LowE = std::min({r->InitE, r->StepE[0], r->StepE[1]});
    b.Run(*r);
    const double si = r->SampleInterval, t1 = r->StepTime[0], t2 = r->StepTime[1];
    const int first = int(t1 / si + 0.5), expected = first + int(t2 / si + 0.5);
    std::printf("steps %g V / %g V, %g s / %g s at %g s: %d samples\n", double(r->StepE[0]), double(r->StepE[1]), t1,
                t2, si, r->PointCount);
    Figure("samples", r->PointCount, "", expected, expected);
    const double p0 = Reduced(p, r->InitE), p1 = Reduced(p, r->StepE[0]), p2 = Reduced(p, r->StepE[1]);
    double worst = 0, largest = 0;
    std::vector<double> want(size_t(std::max(r->PointCount, 0)));
    for (int k = 0; k < r->PointCount; ++k) {
        const double z = si * (k + 1), a = z - si;
        double expected = (p1 - p0) * MeanInvSqrt(a, z);
        if (a >= t1 - 1e-9) expected += (p2 - p1) * MeanInvSqrt(a - t1, z - t1);
        want[size_t(k)] = Cottrell(p) * expected;
        largest = std::fmax(largest, std::fabs(want[size_t(k)]));
    }
    for (int k = 0; k < r->PointCount; ++k) {
        // The double layer's share right after each step.
        if (k < 10 || (k >= first && k < first + 10)) continue;
        worst = std::fmax(worst, std::fabs(r->MainY[k] - want[size_t(k)]) / std::fmax(std::fabs(want[size_t(k)]), 0.01 * largest));
    }
    Figure("largest deviation from superposed Cottrell", 100 * worst, "%", 0, 2);
    WriteCsv(o.csv, *r);
}

struct Step2 {
    double at, share;
};

// A pulse-cycle record: every sampled pulse's stored current against the superposed Cottrell
// terms of the cycle programme, averaged over the pulse's last third. `steps` are the
// (potential from E°', seconds) of one cycle, `sampled` which of them are stored and in which
// run; the run's own steps and cycles (--set) are what the reference follows.
struct PulseCase {
    const char* title;
    int technique;
    std::vector<std::pair<float, float>> steps;
    std::vector<int> sampled;  // step index of run 0, 1, ...
    int cycles = 10;
};

void CheckPulseCycles(const PulseCase& c, const Options& o)
{
    const std::optional<emu::CellParams> cell = Cell(o);
    if (!cell) return;
    const emu::CellParams& p = *cell;
    TimeBench b(p);
    auto r = b.Engine(c.technique);
    for (size_t k = 0; k < c.steps.size(); ++k) {
        r->StepE[k] = float(p.formalPotential + c.steps[k].first);
        r->StepTime[k] = c.steps[k].second;
    }
    r->IncrE = 0;
    r->SweepSegments = float(c.cycles);
    if (!runcheck::ApplySets(*r, o)) return;
    // The programme as the run has it.
    const size_t m = c.steps.size();
    const int cycles = int(r->SweepSegments + 0.001);
    float hi = -10, lo = 10;
    for (size_t k = 0; k < m; ++k) {
        hi = std::fmax(hi, r->StepE[k]);
        lo = std::fmin(lo, r->StepE[k]);
    }
    r->InitE = r->FinalE = r->StepE[0];
    r->HighE = hi;
    r->LowE = lo;
    struct Step {
        double at, share;
    };
    std::vector<Step> history;
    double previous = Reduced(p, r->StepE[0]), t = 0, worst = 0, largest = 0;
    std::vector<std::vector<double>> expected(c.sampled.size());
    for (int cycle = 0; cycle < cycles; ++cycle) {
        std::vector<double> pulse(m);
        for (size_t k = 0; k < m; ++k) {
            const double share = Reduced(p, r->StepE[k]), seconds = r->StepTime[k];
            history.push_back({t, share - previous});
            previous = share;
            const double a = t + seconds * 2 / 3, e = t + seconds;
            double sum = 0;
            for (const Step& s : history) sum += s.share * 2 * (std::sqrt(e - s.at) - std::sqrt(a - s.at)) / (e - a);
            pulse[k] = Cottrell(p) * sum;
            t = e;
        }
        for (size_t q = 0; q < c.sampled.size(); ++q) {
            expected[q].push_back(pulse[size_t(c.sampled[q])]);
            largest = std::fmax(largest, std::fabs(pulse[size_t(c.sampled[q])]));
        }
    }
    if (!runcheck::WasSet(o, "Sensitivity")) runcheck::ChooseRange(*r, largest);
    r->Sensitivity2 = r->Sensitivity;
    r->SensitivityIndex2 = r->SensitivityIndex;
    b.Run(*r);
    const int n = r->PointCount;
    std::printf("%s, %d cycles: %d points\n", c.title, cycles, n);
    Figure("points", n, "", cycles, cycles);
    for (size_t q = 0; q < c.sampled.size(); ++q)
        for (int k = 0; k < n && k < cycles; ++k)
            worst = std::fmax(worst, std::fabs(r->MainY[int(q) * n + k] - expected[q][size_t(k)]) / largest);
    Figure("largest deviation from superposed Cottrell", 100 * worst, "% of max", 0, 2);
    WriteCsv(o.csv, *r);
}

void CheckDpa(const Options& o, bool two)
{
    // Two channels: channel 1 stores the difference of the pulses, channel 2 their mean.
    PulseCase c{two ? "two-channel DPA, clean E0' + 0.3 V, pulses E0' - 0.3 / E0'"
                    : "DPA, clean E0' + 0.3 V, pulses E0' - 0.3 / E0'",
                18, {{0.3f, 0.2f}, {-0.3f, 0.3f}, {0.0f, 0.3f}}, {1, 2}, 10};
    if (!two) return CheckPulseCycles(c, o);
    const std::optional<emu::CellParams> cell = Cell(o);
    if (!cell) return;
    const emu::CellParams& p = *cell;
    const float e0 = float(p.formalPotential);
    TimeBench b(p);
    auto r = b.Engine(18);
    for (int k = 0; k < 3; ++k) {
        r->StepE[k] = e0 + c.steps[size_t(k)].first;
        r->StepTime[k] = c.steps[size_t(k)].second;
    }
    r->InitE = r->FinalE = e0 + 0.3f;
    r->HighE = e0 + 0.3f;
    r->LowE = e0 - 0.3f;
    r->SweepSegments = 10;
    if (!TimeBench::Apply(*r, o, Scaled(p, 1e-4))) return;
    r->Sensitivity2 = r->Sensitivity;
    r->SensitivityIndex2 = r->SensitivityIndex;
    // The run clears the switches it is given: the two-channel loop is taken directly.
    SetRunLoop(RunDpa, [](CEcRun& e, DrawContext& d) { RunDpaTwoChannel(e, d); });
    b.Run(*r);
    SetRunLoop(RunDpa, {});
    const int n = r->PointCount;
    std::printf("%s, 10 cycles: %d points\n", c.title, n);
    Figure("points", n, "", 10, 10);
    std::vector<Step2> history;
    double previous = Reduced(p, e0 + 0.3), worst = 0;
    auto stepTo = [&](double at, double e) {
        history.push_back({at, Reduced(p, e0 + e) - previous});
        previous = Reduced(p, e0 + e);
    };
    auto mean = [&](double a, double e) {
        double sum = 0;
        for (const Step2& s : history) sum += s.share * 2 * (std::sqrt(e - s.at) - std::sqrt(a - s.at)) / (e - a);
        return Cottrell(p) * sum;
    };
    for (int k = 0; k < n; ++k) {
        const double t0 = 0.8 * k;
        stepTo(t0, 0.3);
        stepTo(t0 + 0.2, -0.3);
        const double i1 = mean(t0 + 0.4, t0 + 0.5);
        stepTo(t0 + 0.5, 0.0);
        const double i2 = mean(t0 + 0.7, t0 + 0.8);
        worst = std::fmax(worst, std::fabs(r->MainY[k] - (i1 - i2)) / std::fabs(i1));
        worst = std::fmax(worst, std::fabs(r->MainY[n + k] - (i1 + i2) / 2) / std::fabs(i1));
    }
    Figure("largest deviation from superposed Cottrell", 100 * worst, "% of i1", 0, 2);
    WriteCsv(o.csv, *r);
}

// Pulsed detection: each cycle's mean current over its detection window against the
// superposed Cottrell response of the waveform, the scans taken as 0.1 ms steps, and the
// double layer's charge over the window.
void CheckIpad(const Options& o)
{
    const std::optional<emu::CellParams> cell = Cell(o);
    if (!cell) return;
    const emu::CellParams& p = *cell;
    TimeBench b(p);
    auto r = b.Engine(33);
    const float e0 = float(p.formalPotential);
    const float e[6] = {e0 + 0.3f, e0 - 0.3f, e0 + 0.3f, e0 + 0.2f, e0 + 0.5f, e0};
    const float t[6] = {0.2f, 0.2f, 0.2f, 0.2f, 0.1f, 0.1f};
    for (int k = 0; k < 6; ++k) {
        r->StepE[k] = e[k];
        r->StepTime[k] = t[k];
    }
    r->InitE = e[0];
    r->SweepSegments = 10;
    if (!TimeBench::Apply(*r, o, Scaled(p, 1e-4))) return;
    b.Run(*r);
    const int n = r->PointCount;
    std::printf("IPAD, scans E0' + 0.3 / - 0.3 / + 0.3 V of 0.2 s, 10 cycles: %d points\n", n);
    Figure("points", n, "", 10, 10);
    std::vector<Step2> history;
    double previous = Reduced(p, e[0]), worst = 0;
    auto stepTo = [&](double at, double v) {
        history.push_back({at, Reduced(p, v) - previous});
        previous = Reduced(p, v);
    };
    auto ramp = [&](double at, double seconds, double from, double to) {
        const int m = int(std::ceil(seconds / 1e-4));
        for (int k = 0; k < m; ++k) stepTo(at + seconds * k / m, from + (to - from) * (k + 1) / m);
    };
    auto mean = [&](double a, double z) {
        double sum = 0;
        for (const Step2& s : history)
            sum += s.share * 2 * (std::sqrt(std::fmax(0.0, z - s.at)) - std::sqrt(std::fmax(0.0, a - s.at)));
        return Cottrell(p) * sum / (z - a);
    };
    const double tick = 1.5259e-05, edge = 655 * tick, scan = 13107 * tick;
    double at = 0;
    for (int c = 0; c < n; ++c) {
        stepTo(at, e[0]);
        const double from = at + t[0] - 0.01;
        ramp(from + edge, scan, e[0], e[1]);
        ramp(from + edge + scan, scan, e[1], e[2]);
        const double hold = from + edge + 2 * scan;
        stepTo(hold, e[3]);
        // With the double layer's charge from the window's first potential to its last.
        const double layer = p.capacitance * p.area * (e[0] - e[3]) / (hold + edge - from);
        const double expected = mean(from, hold + edge) + layer;
        const double oxidation = hold + edge + t[3] - 0.01;
        stepTo(oxidation, e[4]);
        stepTo(oxidation + t[4], e[5]);
        at = oxidation + t[4] + t[5];
        worst = std::fmax(worst, std::fabs(r->MainY[c] / expected - 1));
    }
    Figure("largest deviation from superposed Cottrell over the window", 100 * worst, "%", 0, 2);
    WriteCsv(o.csv, *r);
}


// Sweep-step functions: a live sweep against Randles-Sevcik, then a step back to the rest
// potential kept in the instrument (0.1 ms samples) and sent after the run; and a live step
// against Cottrell.
void CheckSsf(const Options& o)
{
    const std::optional<emu::CellParams> cell = Cell(o);
    if (!cell) return;
    const emu::CellParams& p = *cell;
    const float hi = float(p.formalPotential + 0.3), lo = float(p.formalPotential - 0.3);
    const double f = p.electrons * kF / (kR * (p.temperatureC + 273.15));
    const double ip = 0.4463 * p.electrons * kF * p.area * p.oxidised * std::sqrt(f * 0.1 * p.diffusion) +
                      p.capacitance * p.area * 0.1;
    {
        TimeBench b(p);
        auto r = b.Engine(27);
        r->InitE = hi;
        r->HighE = hi;
        r->LowE = lo;
        for (int k = 0; k < 6; ++k) {
            r->SegInitE[k] = r->SegFinalE[k] = hi;
            r->SegScanRate[k] = 0.1f;
        }
        r->SegFinalE[0] = lo;
        r->StepE[0] = hi;
        r->StepTime[0] = 0.05f;
        r->SampleInterval = 0.001f;
        r->RunTime = 0.0001f;
        if (!TimeBench::Apply(*r, o, Scaled(p, 1e-4))) return;
        b.Run(*r);
        std::printf("sweep E0' + 0.3 -> - 0.3 V at 0.1 V/s, then 50 ms kept at + 0.3 V: %d points\n", r->PointCount);
        Figure("points", r->PointCount, "", 1100, 1100);
        float peak = 0;
        for (int k = 0; k < 600 && k < r->PointCount; ++k) peak = std::fmax(peak, r->MainY[k]);
        Figure("sweep peak / Randles-Sevcik", peak / ip, "", 0.99, 1.01);
        // The kept step oxidises back what the sweep reduced: an anodic current that decays.
        const bool anodic = r->PointCount == 1100 && r->MainY[610] < 0 && r->MainY[1099] < 0 &&
                            std::fabs(r->MainY[1099]) < std::fabs(r->MainY[610]);
        Figure("kept step arrived after the run (1 = yes)", anodic ? 1 : 0, "", 1, 1);
        WriteCsv(o.csv, *r);
    }
    {
        TimeBench b(p);
        auto r = b.Engine(27);
        r->InitE = hi;
        r->HighE = hi;
        r->LowE = lo;
        for (int k = 0; k < 6; ++k) {
            r->SegInitE[k] = r->SegFinalE[k] = hi;
            r->SegScanRate[k] = 0.1f;
        }
        r->StepE[0] = lo;
        r->StepTime[0] = 1.0f;
        r->SampleInterval = 0.001f;
        r->RunTime = 0.01f;
        if (!TimeBench::Apply(*r, o, Scaled(p, 1e-4))) return;
        b.Run(*r);
        std::printf("step E0' + 0.3 -> - 0.3 V, 1 s at 10 ms: %d samples\n", r->PointCount);
        double worst = 0;
        for (int k = 9; k < r->PointCount; ++k) {
            const double t2 = 0.01 * (k + 1), t1 = t2 - 0.01;
            worst = std::fmax(worst, std::fabs(r->MainY[k] / (Reduced(p, lo) * Cottrell(p) * MeanInvSqrt(t1, t2)) - 1));
        }
        Figure("largest deviation from Cottrell over 0.1-1 s", 100 * worst, "%", 0, 1);
    }
}


// Electrochemical noise on a cell with seeded current and potential noise: each reading is
// the mean of N conversions, so its spread is sigma / sqrt(N); the open-circuit level is the
// cell's rest potential.
void CheckEcn(const Options& o)
{
    // The noise is the cell's own, whatever its couple: the cell values are named as ignored.
    if (!Cell(o)) return;
    emu::CellParams p;
    p.noiseAmps = 1e-5;
    p.noiseVolts = 1e-3;
    for (int mode : {0, 1}) {
        TimeBench b(p);
        auto r = b.Engine(37);
        r->NoiseMode = mode;
        r->SampleInterval = 0.1f;
        r->RunTime = 200;
        b.Run(*r);
        const int n = r->PointCount;
        std::printf("ECN %s, 0.1 s for 200 s: %d points\n", mode == 0 ? "current" : "potential", n);
        Figure("points", n, "", 2000, 2000);
        if (n < 2) continue;
        double mean = 0, var = 0;
        for (int k = 0; k < n; ++k) mean += r->MainY[k];
        mean /= n;
        for (int k = 0; k < n; ++k) var += (r->MainY[k] - mean) * (r->MainY[k] - mean);
        const double sd = std::sqrt(var / (n - 1));
        const double expected = (mode == 0 ? p.noiseAmps : p.noiseVolts) / std::sqrt(49503.0);
        Figure("standard deviation / sigma over sqrt(N)", sd / expected, "", 0.9, 1.1);
        if (mode == 1) {
            Figure("open-circuit level - rest potential", 1000 * (r->OpenCircuitE - p.restPotential), "mV", -0.1, 0.1);
            WriteCsv(o.csv, *r);
        }
    }
}

// Two-channel i-t in a stirred cell (delta 10 um) at E°' - 0.3 V: the current settles to
// n F A D C / delta times the reduced share, and the auxiliary channel reads the held potential.
void CheckItTwoChannel(const Options& o)
{
    emu::CellParams stirred;
    stirred.layer = 0.001;
    const std::optional<emu::CellParams> cell = Cell(o, stirred);
    if (!cell) return;
    const emu::CellParams& p = *cell;
    TimeBench b(p);
    auto r = b.Engine(11);
    r->InitE = float(p.formalPotential - 0.3);
    r->SampleInterval = 0.1f;
    r->RunTime = 3;
    r->AuxInputOn = 1;
    if (!TimeBench::Apply(*r, o, Scaled(p, 1e-4))) return;
    r->HighE = std::max(r->InitE, 0.0f) + 0.3f;
    r->LowE = std::min(r->InitE, 0.0f) - 0.3f;
    const double plateau = Reduced(p, r->InitE) * p.electrons * kF * p.area * p.diffusion * p.oxidised / p.layer;
    b.Run(*r);
    const int n = r->PointCount;
    const double settled = 11 * p.layer * p.layer / p.diffusion;  // eleven diffusion times delta^2 / D
    std::printf("two-channel i-t at %g V in a stirred cell, %g s for %g s: %d points\n", double(r->InitE),
                double(r->SampleInterval), double(r->RunTime), n);
    const int expected = int(r->RunTime / r->SampleInterval + 0.5);
    Figure("points", n, "", expected - 1, expected);
    double worstI = 0, worstV = 0;
    for (int k = 0; k < n; ++k) {
        if (r->MainX[k] < settled) continue;
        worstI = std::fmax(worstI, std::fabs(std::fabs(r->MainY[k]) / plateau - 1));
        worstV = std::fmax(worstV, std::fabs(std::fabs(r->MainY[n + k]) - std::fabs(r->InitE)));
    }
    Figure("largest deviation from the stirred plateau, settled", 100 * worstI, "%", 0, 1);
    Figure("largest deviation of channel 2 from the held potential", 1000 * worstV, "mV", 0, 2);
    WriteCsv(o.csv, *r);
}

// The sine-modulated record at E°' - 0.3 V: the mean current over the record is the
// diffusion-limited (Cottrell) one the sine rides on, t from the cell switched on as in i-t.
void CheckActb(const Options& o)
{
    const std::optional<emu::CellParams> cell = Cell(o);
    if (!cell) return;
    const emu::CellParams& p = *cell;
    TimeBench b(p);
    auto r = b.Engine(44);
    r->InitE = r->FinalE = float(p.formalPotential - 0.3);
    r->HighE = float(p.formalPotential + 0.3);
    r->LowE = float(p.formalPotential - 0.3);
    r->SampleInterval = 0.1f;
    r->RunTime = 5;
    r->Frequency = 10;
    r->Amplitude = 0.01f;
    if (!TimeBench::Apply(*r, o, Scaled(p, 1e-4))) return;
    b.Run(*r);
    const double spacing = r->SampleInterval;
    std::printf("AC amperometry at %g V, 10 Hz 10 mV sine, %g s for %g s: %d points\n", double(r->InitE), spacing,
                double(r->RunTime), r->PointCount);
    const int points = int(r->RunTime / spacing + 0.5);
    Figure("points", r->PointCount, "", points, points);
    const double lead = b.Between(2, 26);
    double measured = 0, expected = 0;
    for (int k = 5; k < r->PointCount; ++k) {
        measured += r->MainY[k];
        expected += Reduced(p, r->InitE) * Cottrell(p) * MeanInvSqrt(r->MainX[k] - spacing + lead, r->MainX[k] + lead);
    }
    Figure("mean current / Cottrell", expected != 0 ? measured / expected : 0, "", 0.99, 1.01);
    WriteCsv(o.csv, *r);
}

// Auxiliary recording: the software instrument wires the auxiliary input to the cell
// potential, so the second channel is the applied programme itself.
void CheckAuxRecording(int technique, const Options& o)
{
    const std::optional<emu::CellParams> cell = Cell(o);
    if (!cell) return;
    const emu::CellParams& p = *cell;
    const float hi = float(p.formalPotential + 0.3), lo = float(p.formalPotential - 0.3);
    TimeBench b(p);
    auto r = b.Engine(technique);
    r->InitE = hi;
    r->HighE = hi;
    r->LowE = lo;
    r->AuxInputOn = 1;
    // The sweep table of technique 27 holds steps 7 to 12 of technique 29: empty for it.
    for (int k = 0; k < 6; ++k) {
        r->SegInitE[k] = r->SegFinalE[k] = technique == TechniqueId::SweepStep ? hi : 0.0f;
        r->SegScanRate[k] = 0.1f;
    }
    r->StepE[0] = lo;
    r->StepTime[0] = 0.2f;
    r->StepE[1] = hi;
    r->StepTime[1] = 0.2f;
    if (technique == TechniqueId::SweepStep) {
        r->SegFinalE[0] = lo;  // sweep 1, then steps 1 and 2 with sweep 2 left out
        r->SampleInterval2 = 0.002f;
        r->RunTime = 0.01f;
    } else {
        r->SampleInterval = r->SampleInterval2 = 0.01f;
        r->SweepSegments = 1;
    }
    if (!TimeBench::Apply(*r, o, Scaled(p, 1e-4))) return;
    b.Run(*r);
    const int n = r->PointCount;
    const int expected = technique == TechniqueId::SweepStep ? 300 + 20 + 20 : 40;
    std::printf("%s with auxiliary recording: %d points, each with its voltage\n",
                technique == TechniqueId::SweepStep ? "sweep E0' + 0.3 -> - 0.3 V at 0.1 V/s, steps - 0.3 / + 0.3 V" : "steps E0' - 0.3 / + 0.3 V", n);
    Figure("points", n, "", expected, expected);
    double worst = 0;
    for (int k = 0; k < n && n == expected; ++k) {
        // A sweep point's voltage is the ramp's mean over its 2 mV, a step's its Step E.
        const bool sweep = technique == TechniqueId::SweepStep && k < 300;
        const bool first = technique == TechniqueId::SweepStep ? k < 320 : k < 20;
        const double applied = sweep ? r->MainX[k] + 0.001 : first ? lo : hi;
        worst = std::fmax(worst, std::fabs(r->MainY[n + k] - applied));
    }
    Figure("largest voltage deviation from the applied potential", 1000 * worst, "mV", 0, 0.2);
    WriteCsv(o.csv, *r);
}

}  // namespace

int RunTimeBaseCheck(const runcheck::Options& o)
{
    g_bad = 0;
    const std::string& name = o.technique;
    if (name == "it") CheckIt(o);
    else if (name == "swg") CheckSwg(o);
    else if (name == "step") CheckStep(o);
    else if (name == "dpa") CheckDpa(o, false);
    else if (name == "dpa2") CheckDpa(o, true);
    else if (name == "tpa")
        CheckPulseCycles({"TPA, E0' + 0.3 / + 0.1 / - 0.3 V", 19, {{0.3f, 0.2f}, {0.1f, 0.3f}, {-0.3f, 0.5f}}, {2}}, o);
    else if (name == "ddpa")
        CheckPulseCycles({"DDPA, two cleaning steps and four pulses", 20,
                          {{0.3f, 0.25f}, {-0.3f, 0.25f}, {0.0f, 0.25f}, {0.3f, 0.25f}, {-0.1f, 0.25f}, {-0.3f, 0.25f}},
                          {1, 2, 4, 5}},
                         o);
    else if (name == "ipad") CheckIpad(o);
    else if (name == "ssf") CheckSsf(o);
    else if (name == "ecn") CheckEcn(o);
    else if (name == "ssf2") CheckAuxRecording(27, o);
    else if (name == "step2") CheckAuxRecording(29, o);
    else if (name == "it2") CheckItTwoChannel(o);
    else if (name == "actb") CheckActb(o);
    else return -1;
    return g_bad;
}
