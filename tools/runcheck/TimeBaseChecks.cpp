#include "TimeBaseChecks.h"

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "AnalogFrontEnd.h"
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
#include "variants/loops/PulseCycleRunLoops.h"
#include "variants/loops/TimeBaseRunLoops.h"

namespace {

constexpr double kF = 96485.33212, kPi = 3.14159265358979;
// n F A C sqrt(D / pi) of the default cell (1 mM, D 1e-5 cm2/s, 0.0707 cm2), A s^1/2.
const double kCottrell = kF * 0.0707 * 1e-6 * std::sqrt(1e-5 / kPi);
double MeanInvSqrt(double t1, double t2) { return 2 * (std::sqrt(t2) - std::sqrt(t1)) / (t2 - t1); }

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

// i-t at a diffusion-limited potential: i sqrt(t) against n F A C sqrt(D / pi), the time
// counted from the cell switched on.
void CheckIt(const std::string& csv)
{
    TimeBench b;
    auto r = b.Engine(11);
    r->InitE = -0.3f;
    r->HighE = 0.3f;
    r->LowE = -0.3f;
    r->SampleInterval = 0.1f;
    r->RunTime = 10;
    b.Run(*r);
    std::printf("i-t at -0.3 V, 0.1 s for 10 s: %d points\n", r->PointCount);
    Figure("points", r->PointCount, "", 100, 100);
    const double lead = b.Between(2, 26);
    double worst = 0;
    for (int k = 0; k < r->PointCount; ++k) {
        const double t2 = r->MainX[k], t1 = t2 - 0.1;
        const double expected = kCottrell * MeanInvSqrt(t1 + lead, t2 + lead);
        worst = std::fmax(worst, std::fabs(r->MainY[k] / expected - 1));
    }
    Figure("largest deviation from Cottrell", 100 * worst, "%", 0, 1);
    Figure("i at 1 s / Cottrell", r->MainY[9] / (kCottrell * MeanInvSqrt(0.9 + lead, 1.0 + lead)), "", 0.99, 1.01);
    WriteCsv(csv, *r);
}

// The square wave generator: the half periods the instrument made and the time it ran.
void CheckSwg(const std::string& csv)
{
    TimeBench b;
    auto r = b.Engine(35);
    r->InitE = 0.5f;
    r->FinalE = -0.5f;
    r->HighE = 0.5f;
    r->LowE = -0.5f;
    r->SweepSegments = 10;
    r->Frequency = 1;
    b.Run(*r);
    std::printf("square wave 10 cycles at 1 Hz, +0.5 / -0.5 V\n");
    Figure("half periods", double(b.cell->Samples().size()), "", 20, 20);
    // From the run command to the first stop byte.
    uint64_t started = 0, stopped = 0;
    for (const emu::LogEntry& e : b.inst->Log().Entries()) {
        if (e.kind == emu::LogEntry::Kind::Frame && e.command == 73) started = e.timeUs;
        if (e.kind == emu::LogEntry::Kind::Control && e.byte == 27 && started && !stopped) stopped = e.timeUs;
    }
    Figure("run time", double(stopped - started) / 1e6, "s", 10, 10.05);
    (void)csv;
}

// Two potential steps: the reduction current and its reverse, each sample against the
// superposed Cottrell terms.
void CheckStep(const std::string& csv)
{
    TimeBench b;
    auto r = b.Engine(29);
    r->InitE = 0.3f;
    r->HighE = 0.3f;
    r->LowE = -0.3f;
    r->StepE[0] = -0.3f;
    r->StepTime[0] = 0.2f;
    r->StepE[1] = 0.3f;
    r->StepTime[1] = 0.2f;
    r->SampleInterval = r->SampleInterval2 = 0.001f;
    r->SweepSegments = 1;
    b.Run(*r);
    std::printf("steps -0.3 V / +0.3 V, 0.2 s each at 1 ms: %d samples\n", r->PointCount);
    Figure("samples", r->PointCount, "", 400, 400);
    double worst = 0;
    for (int k = 10; k < r->PointCount; ++k) {
        if (k >= 200 && k < 210) continue;  // the double layer's share right after the step
        const double t2 = 0.001 * (k + 1), t1 = t2 - 0.001;
        double expected = kCottrell * MeanInvSqrt(t1, t2);
        if (t1 >= 0.2 - 1e-9) expected -= kCottrell * MeanInvSqrt(t1 - 0.2, t2 - 0.2);
        worst = std::fmax(worst, std::fabs(r->MainY[k] / expected - 1));
    }
    Figure("largest deviation from superposed Cottrell", 100 * worst, "%", 0, 2);
    WriteCsv(csv, *r);
}

// The reduced share at the surface of the default couple (E0' = 0, n = 1, 25 C).
double Reduced(double e) { return 1 / (1 + std::exp(e * kF / (8.314462618 * 298.15))); }

struct Step2 {
    double at, share;
};

// A pulse-cycle record: every sampled pulse's stored current against the superposed Cottrell
// terms of the cycle programme, averaged over the pulse's last third. `steps` are the
// (potential, seconds) of one cycle, `sampled` which of them are stored and in which run.
struct PulseCase {
    const char* title;
    int technique;
    std::vector<std::pair<float, float>> steps;
    std::vector<int> sampled;  // step index of run 0, 1, ...
    int cycles = 10;
};

void CheckPulseCycles(const PulseCase& c, const std::string& csv)
{
    TimeBench b;
    auto r = b.Engine(c.technique);
    float hi = -10, lo = 10;
    for (size_t k = 0; k < c.steps.size(); ++k) {
        r->StepE[k] = c.steps[k].first;
        r->StepTime[k] = c.steps[k].second;
        hi = std::fmax(hi, c.steps[k].first);
        lo = std::fmin(lo, c.steps[k].first);
    }
    r->InitE = r->FinalE = r->StepE[0];
    r->HighE = hi;
    r->LowE = lo;
    r->IncrE = 0;
    r->SweepSegments = float(c.cycles);
    r->Sensitivity2 = r->Sensitivity;
    b.Run(*r);
    const int n = r->PointCount;
    std::printf("%s, %d cycles: %d points\n", c.title, c.cycles, n);
    Figure("points", n, "", c.cycles, c.cycles);
    struct Step {
        double at, share;
    };
    std::vector<Step> history;
    double previous = Reduced(c.steps[0].first), t = 0, worst = 0, largest = 0;
    std::vector<std::vector<double>> expected(c.sampled.size());
    for (int cycle = 0; cycle < c.cycles; ++cycle) {
        std::vector<double> pulse(c.steps.size());
        for (size_t k = 0; k < c.steps.size(); ++k) {
            const double share = Reduced(c.steps[k].first);
            history.push_back({t, share - previous});
            previous = share;
            const double a = t + c.steps[k].second * 2 / 3, e = t + c.steps[k].second;
            double sum = 0;
            for (const Step& s : history) sum += s.share * 2 * (std::sqrt(e - s.at) - std::sqrt(a - s.at)) / (e - a);
            pulse[k] = kCottrell * sum;
            t = e;
        }
        for (size_t q = 0; q < c.sampled.size(); ++q) {
            expected[q].push_back(pulse[size_t(c.sampled[q])]);
            largest = std::fmax(largest, std::fabs(pulse[size_t(c.sampled[q])]));
        }
    }
    for (size_t q = 0; q < c.sampled.size(); ++q)
        for (int k = 0; k < n && k < c.cycles; ++k)
            worst = std::fmax(worst, std::fabs(r->MainY[int(q) * n + k] - expected[q][size_t(k)]) / largest);
    Figure("largest deviation from superposed Cottrell", 100 * worst, "% of max", 0, 2);
    WriteCsv(csv, *r);
}

void CheckDpa(const std::string& csv, bool two)
{
    // Two channels: channel 1 stores the difference of the pulses, channel 2 their mean.
    PulseCase c{two ? "two-channel DPA, clean +0.3 V, pulses -0.3 / 0 V" : "DPA, clean +0.3 V, pulses -0.3 / 0 V",
                18, {{0.3f, 0.2f}, {-0.3f, 0.3f}, {0.0f, 0.3f}}, {1, 2}, 10};
    if (!two) return CheckPulseCycles(c, csv);
    TimeBench b;
    auto r = b.Engine(18);
    for (int k = 0; k < 3; ++k) {
        r->StepE[k] = c.steps[size_t(k)].first;
        r->StepTime[k] = c.steps[size_t(k)].second;
    }
    r->InitE = r->FinalE = 0.3f;
    r->HighE = 0.3f;
    r->LowE = -0.3f;
    r->SweepSegments = 10;
    r->Sensitivity2 = r->Sensitivity;
    // The run clears the switches it is given: the two-channel loop is taken directly.
    SetRunLoop(RunLoop::Dpa, [](CEcRun& e, DrawContext& d) { e.RunDpaTwoChannel(d); });
    b.Run(*r);
    SetRunLoop(RunLoop::Dpa, {});
    const int n = r->PointCount;
    std::printf("%s, 10 cycles: %d points\n", c.title, n);
    Figure("points", n, "", 10, 10);
    std::vector<Step2> history;
    double previous = Reduced(0.3), worst = 0;
    auto stepTo = [&](double at, double e) {
        history.push_back({at, Reduced(e) - previous});
        previous = Reduced(e);
    };
    auto mean = [&](double a, double e) {
        double sum = 0;
        for (const Step2& s : history) sum += s.share * 2 * (std::sqrt(e - s.at) - std::sqrt(a - s.at)) / (e - a);
        return kCottrell * sum;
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
    WriteCsv(csv, *r);
}

// Pulsed detection: each cycle's mean current over its detection window against the
// superposed Cottrell response of the waveform, the scans taken as 0.1 ms steps.
void CheckIpad(const std::string& csv)
{
    TimeBench b;
    auto r = b.Engine(33);
    const float e[6] = {0.3f, -0.3f, 0.3f, 0.2f, 0.5f, 0.0f};
    const float t[6] = {0.2f, 0.2f, 0.2f, 0.2f, 0.1f, 0.1f};
    for (int k = 0; k < 6; ++k) {
        r->StepE[k] = e[k];
        r->StepTime[k] = t[k];
    }
    r->InitE = e[0];
    r->SweepSegments = 10;
    b.Run(*r);
    const int n = r->PointCount;
    std::printf("IPAD, scans +0.3 / -0.3 / +0.3 V of 0.2 s, 10 cycles: %d points\n", n);
    Figure("points", n, "", 10, 10);
    std::vector<Step2> history;
    double previous = Reduced(0.3), worst = 0;
    auto stepTo = [&](double at, double v) {
        history.push_back({at, Reduced(v) - previous});
        previous = Reduced(v);
    };
    auto ramp = [&](double at, double seconds, double from, double to) {
        const int m = int(std::ceil(seconds / 1e-4));
        for (int k = 0; k < m; ++k) stepTo(at + seconds * k / m, from + (to - from) * (k + 1) / m);
    };
    auto mean = [&](double a, double z) {
        double sum = 0;
        for (const Step2& s : history)
            sum += s.share * 2 * (std::sqrt(std::fmax(0.0, z - s.at)) - std::sqrt(std::fmax(0.0, a - s.at)));
        return kCottrell * sum / (z - a);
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
        const double expected = mean(from, hold + edge);
        const double oxidation = hold + edge + t[3] - 0.01;
        stepTo(oxidation, e[4]);
        stepTo(oxidation + t[4], e[5]);
        at = oxidation + t[4] + t[5];
        worst = std::fmax(worst, std::fabs(r->MainY[c] / expected - 1));
    }
    Figure("largest deviation from superposed Cottrell over the window", 100 * worst, "%", 0, 2);
    WriteCsv(csv, *r);
}


// Sweep-step functions: a live sweep against Randles-Sevcik, then a step back to the rest
// potential kept in the instrument (0.1 ms samples) and sent after the run; and a live step
// against Cottrell.
void CheckSsf(const std::string& csv)
{
    const double f = kF / (8.314462618 * 298.15);
    const double ip = 0.4463 * kF * 0.0707 * 1e-6 * std::sqrt(f * 0.1 * 1e-5) + 10e-6 * 0.0707 * 0.1;
    {
        TimeBench b;
        auto r = b.Engine(27);
        r->InitE = 0.3f;
        r->HighE = 0.3f;
        r->LowE = -0.3f;
        for (int k = 0; k < 6; ++k) {
            r->SegInitE[k] = r->SegFinalE[k] = 0.3f;
            r->SegScanRate[k] = 0.1f;
        }
        r->SegFinalE[0] = -0.3f;
        r->StepE[0] = 0.3f;
        r->StepTime[0] = 0.05f;
        r->SampleInterval = 0.001f;
        r->RunTime = 0.0001f;
        b.Run(*r);
        std::printf("sweep +0.3 -> -0.3 V at 0.1 V/s, then 50 ms kept at +0.3 V: %d points\n", r->PointCount);
        Figure("points", r->PointCount, "", 1100, 1100);
        float peak = 0;
        for (int k = 0; k < 600 && k < r->PointCount; ++k) peak = std::fmax(peak, r->MainY[k]);
        Figure("sweep peak / Randles-Sevcik", peak / ip, "", 0.99, 1.01);
        // The kept step oxidises back what the sweep reduced: an anodic current that decays.
        const bool anodic = r->PointCount == 1100 && r->MainY[610] < 0 && r->MainY[1099] < 0 &&
                            std::fabs(r->MainY[1099]) < std::fabs(r->MainY[610]);
        Figure("kept step arrived after the run (1 = yes)", anodic ? 1 : 0, "", 1, 1);
        WriteCsv(csv, *r);
    }
    {
        TimeBench b;
        auto r = b.Engine(27);
        r->InitE = 0.3f;
        r->HighE = 0.3f;
        r->LowE = -0.3f;
        for (int k = 0; k < 6; ++k) {
            r->SegInitE[k] = r->SegFinalE[k] = 0.3f;
            r->SegScanRate[k] = 0.1f;
        }
        r->StepE[0] = -0.3f;
        r->StepTime[0] = 1.0f;
        r->SampleInterval = 0.001f;
        r->RunTime = 0.01f;
        b.Run(*r);
        std::printf("step +0.3 -> -0.3 V, 1 s at 10 ms: %d samples\n", r->PointCount);
        double worst = 0;
        for (int k = 9; k < r->PointCount; ++k) {
            const double t2 = 0.01 * (k + 1), t1 = t2 - 0.01;
            worst = std::fmax(worst, std::fabs(r->MainY[k] / (kCottrell * MeanInvSqrt(t1, t2)) - 1));
        }
        Figure("largest deviation from Cottrell over 0.1-1 s", 100 * worst, "%", 0, 1);
    }
}


// Electrochemical noise on a cell with seeded current and potential noise: each reading is
// the mean of N conversions, so its spread is sigma / sqrt(N); the open-circuit level is the
// cell's rest potential.
void CheckEcn(const std::string& csv)
{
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
            WriteCsv(csv, *r);
        }
    }
}

// Two-channel i-t in a stirred cell: the current settles to n F A D C / delta, and the
// auxiliary channel reads the held potential.
void CheckItTwoChannel(const std::string& csv)
{
    emu::CellParams stirred;
    stirred.layer = 0.001;
    const double plateau = kF * 0.0707 * 1e-5 * 1e-6 / 0.001;
    TimeBench b(stirred);
    auto r = b.Engine(11);
    r->InitE = -0.3f;
    r->HighE = 0.3f;
    r->LowE = -0.3f;
    r->SampleInterval = 0.1f;
    r->RunTime = 3;
    r->AuxInputOn = 1;
    b.Run(*r);
    const int n = r->PointCount;
    std::printf("two-channel i-t at -0.3 V in a stirred cell, 0.1 s for 3 s: %d points\n", n);
    Figure("points", n, "", 29, 30);
    double worstI = 0, worstV = 0;
    for (int k = 10; k < n; ++k) {
        worstI = std::fmax(worstI, std::fabs(std::fabs(r->MainY[k]) / plateau - 1));
        worstV = std::fmax(worstV, std::fabs(std::fabs(r->MainY[n + k]) - 0.3));
    }
    Figure("largest deviation from the stirred plateau after 1 s", 100 * worstI, "%", 0, 1);
    Figure("largest deviation of channel 2 from the held 0.3 V", 1000 * worstV, "mV", 0, 2);
    WriteCsv(csv, *r);
}

// The sine-modulated record: the mean current over the record is the diffusion-limited
// (Cottrell) one the sine rides on.
void CheckActb(const std::string& csv)
{
    TimeBench b;
    auto r = b.Engine(44);
    r->InitE = r->FinalE = -0.3f;
    r->HighE = 0.3f;
    r->LowE = -0.3f;
    r->SampleInterval = 0.1f;
    r->RunTime = 5;
    r->Frequency = 10;
    r->Amplitude = 0.01f;
    b.Run(*r);
    std::printf("AC amperometry at -0.3 V, 10 Hz 10 mV sine, 0.1 s for 5 s: %d points\n", r->PointCount);
    Figure("points", r->PointCount, "", 50, 50);
    const double lead = b.Between(2, 26);
    double measured = 0, expected = 0;
    for (int k = 5; k < r->PointCount; ++k) {
        measured += r->MainY[k];
        expected += kCottrell * MeanInvSqrt(r->MainX[k] - 0.1 + lead, r->MainX[k] + lead);
    }
    Figure("mean current / Cottrell", expected != 0 ? measured / expected : 0, "", 0.99, 1.01);
    WriteCsv(csv, *r);
}

// Auxiliary recording: the software instrument wires the auxiliary input to the cell
// potential, so the second channel is the applied programme itself.
void CheckAuxRecording(int technique, const std::string& csv)
{
    TimeBench b;
    auto r = b.Engine(technique);
    r->InitE = 0.3f;
    r->HighE = 0.3f;
    r->LowE = -0.3f;
    r->AuxInputOn = 1;
    // The sweep table of technique 27 holds steps 7 to 12 of technique 29: empty for it.
    for (int k = 0; k < 6; ++k) {
        r->SegInitE[k] = r->SegFinalE[k] = technique == 27 ? 0.3f : 0.0f;
        r->SegScanRate[k] = 0.1f;
    }
    r->StepE[0] = -0.3f;
    r->StepTime[0] = 0.2f;
    r->StepE[1] = 0.3f;
    r->StepTime[1] = 0.2f;
    if (technique == 27) {
        r->SegFinalE[0] = -0.3f;  // sweep 1, then steps 1 and 2 with sweep 2 left out
        r->SampleInterval2 = 0.002f;
        r->RunTime = 0.01f;
    } else {
        r->SampleInterval = r->SampleInterval2 = 0.01f;
        r->SweepSegments = 1;
    }
    b.Run(*r);
    const int n = r->PointCount;
    const int expected = technique == 27 ? 300 + 20 + 20 : 40;
    std::printf("%s with auxiliary recording: %d points, each with its voltage\n",
                technique == 27 ? "sweep +0.3 -> -0.3 V at 0.1 V/s, steps -0.3 / +0.3 V" : "steps -0.3 / +0.3 V", n);
    Figure("points", n, "", expected, expected);
    double worst = 0;
    for (int k = 0; k < n && n == expected; ++k) {
        // A sweep point's voltage is the ramp's mean over its 2 mV, a step's its Step E.
        const bool sweep = technique == 27 && k < 300;
        const bool first = technique == 27 ? k < 320 : k < 20;
        const double applied = sweep ? r->MainX[k] + 0.001 : first ? -0.3 : 0.3;
        worst = std::fmax(worst, std::fabs(r->MainY[n + k] - applied));
    }
    Figure("largest voltage deviation from the applied potential", 1000 * worst, "mV", 0, 0.2);
    WriteCsv(csv, *r);
}

}  // namespace

int RunTimeBaseCheck(const std::string& name, const std::string& csv)
{
    g_bad = 0;
    if (name == "it") CheckIt(csv);
    else if (name == "swg") CheckSwg(csv);
    else if (name == "step") CheckStep(csv);
    else if (name == "dpa") CheckDpa(csv, false);
    else if (name == "dpa2") CheckDpa(csv, true);
    else if (name == "tpa")
        CheckPulseCycles({"TPA, +0.3 / +0.1 / -0.3 V", 19, {{0.3f, 0.2f}, {0.1f, 0.3f}, {-0.3f, 0.5f}}, {2}}, csv);
    else if (name == "ddpa")
        CheckPulseCycles({"DDPA, two cleaning steps and four pulses", 20,
                          {{0.3f, 0.25f}, {-0.3f, 0.25f}, {0.0f, 0.25f}, {0.3f, 0.25f}, {-0.1f, 0.25f}, {-0.3f, 0.25f}},
                          {1, 2, 4, 5}},
                         csv);
    else if (name == "ipad") CheckIpad(csv);
    else if (name == "ssf") CheckSsf(csv);
    else if (name == "ecn") CheckEcn(csv);
    else if (name == "ssf2") CheckAuxRecording(27, csv);
    else if (name == "step2") CheckAuxRecording(29, csv);
    else if (name == "it2") CheckItTwoChannel(csv);
    else if (name == "actb") CheckActb(csv);
    else return -1;
    return g_bad;
}
