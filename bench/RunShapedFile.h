#pragma once
// The large files the benchmarks read, as runs write them: each starts from a file a run of
// the program wrote against the software instrument (testdata/datafile: the CV, LSV, CA and
// impedance runs), keeps its header (settings, texts, date, versions, group values) and takes
// as many points as a run of those settings writes at the largest data length:
//   CV          the run's potentials (-0.2 V up to 0.8 V and back) swept at 0.1 V/s in steps
//               of 0.1 mV (the finest step a run takes), laid out by the run's own plan
//               (PlanCv): 10,000 points a segment, 1,677 segments, 16,770,000 points. The
//               currents are the software instrument's cell (a reversible couple at 0.3 V,
//               the reduced form in the bulk) read as its converter reads them, each point
//               the mean current over its millisecond; the cell is simulated over its first
//               two cycles, and every later cycle takes the second cycle's currents, read
//               afresh with noise of its own. The same file in steps of 1 mV (16,777
//               segments of 1,000 points) is kCvInMillivoltSteps.
//   CA          four steps between -0.5 V and 0.5 V sampled every millisecond, 4,194,304
//               points a step: each a Cottrell decay of its own sign on a small steady current;
//   impedance   the run's own frequencies (12 a decade from 100 kHz to 1 Hz, 61 points; no
//               run writes more than 12 a decade): Z' and Z'' of a Randles cell with diffusion
//               as the run stores them, its fitted curve empty. This file is small.
//   LSV         a stress case no run writes: one sweep from -0.2 V to 0.8 V in 16,777,216
//               points, steps of 0.06 uV (a run's LSV of those potentials holds 10,000
//               points); a peak on a rising wave. It keeps the largest arrays a file holds
//               over one segment, with a goal of its own in each benchmark.
// Every current is read the way the converter reads it: Gaussian noise of one count, then
// rounded to a whole count of the range's 32,768 (impedance: noise of one count of its
// magnitude). The points come from a fixed seed, so every file of a shape is the same file.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Cell.h"
#include "app/DisplayFields.h"
#include "catalogue/TechniqueId.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileTable.h"
#include "run/RunPlans.h"

constexpr int kRunShapedValues = 16777216;  // values per array, the largest data length

enum class RunShape { Cv, Lsv, Ca, Impedance };

struct RunShapeRow {
    RunShape shape;
    const char* name;  // as plain_listing and open_to_paint.py name it
    const char* run;   // the run's file under testdata/datafile
    float step = 0;    // a CV's potential step (V)
};

// clang-format off
inline constexpr RunShapeRow kRunShapes[] = {
    {RunShape::Cv,        "cv",  "cv-1000.bin", 0.0001f},
    {RunShape::Lsv,       "lsv", "lsv-run.bin"},
    {RunShape::Ca,        "ca",  "ca-run.bin"},
    {RunShape::Impedance, "imp", "imp-run.bin"},
};
inline constexpr RunShapeRow kCvInMillivoltSteps{RunShape::Cv, "cv-1mv", "cv-1000.bin", 0.001f};
// clang-format on

inline const RunShapeRow* RunShapeNamed(const std::string& name) {
    for (const RunShapeRow& row : kRunShapes)
        if (name == row.name) return &row;
    if (name == kCvInMillivoltSteps.name) return &kCvInMillivoltSteps;
    return nullptr;
}

namespace run_shaped {

// Reads a run's file whole; false when it is not there or not a data file.
inline bool ReadRun(const std::string& path, CDataFile& r) {
    r.m_bLoading = 1;
    r.m_bShowErrors = 0;
    const bool ok = r.m_file.Open(path, DataFileHandle::kRead) && r.SerializeBin();
    r.m_file.Close();
    return ok;
}

// The noise the files are made with: one count from a fixed seed. QEL_BENCH_NOISE (a factor)
// and QEL_BENCH_SEED (another seed) make other files of the same shape, only to see that the
// benchmarks' statements of their files fail on them.
struct FixtureNoise {
    double scale = 1;
    uint64_t seed = 0x9E3779B97F4A7C15ULL;
    static const FixtureNoise& Chosen() {
        static const FixtureNoise chosen = [] {
            FixtureNoise n;
            if (const char* s = std::getenv("QEL_BENCH_NOISE")) n.scale = std::atof(s);
            if (const char* s = std::getenv("QEL_BENCH_SEED"); s && std::strtoull(s, nullptr, 0))
                n.seed = std::strtoull(s, nullptr, 0);
            return n;
        }();
        return chosen;
    }
};

// Unit Gaussian numbers (xorshift, four uniforms summed) times the chosen factor.
class Noise {
public:
    double Next() {
        double sum = 0;
        for (int k = 0; k < 4; ++k) {
            m_s ^= m_s << 13, m_s ^= m_s >> 7, m_s ^= m_s << 17;
            sum += double(m_s >> 11) * 0x1.0p-53;
        }
        return (sum - 2.0) * 1.7320508075688772 * m_scale;
    }

private:
    uint64_t m_s = FixtureNoise::Chosen().seed;
    double m_scale = FixtureNoise::Chosen().scale;
};

// A current as the converter gives it on a range of full scale `fullScale` amperes.
inline float Read(double amps, double fullScale, Noise& noise) {
    const double count = fullScale / 32768;
    return float(std::nearbyint(amps / count + noise.Next()) * count);
}

inline double Sigmoid(double u) { return 1 / (1 + std::exp(-u)); }

// The current of a reversible couple at `e0` swept through E at `rising` (the oxidation way
// up, the reduction back), for a peak of about `peak` amperes: the wave times the diffusion
// layer's growth after it.
inline double Couple(double e, double e0, bool rising, double peak) {
    const double f = 38.92;  // F / RT at 25 C, 1/V
    const double u = (e - e0) * f;
    if (rising) return 1.4 * peak * Sigmoid(u) / std::sqrt(1 + 0.7 * std::max(0.0, u));
    // Coming back: the tail of the way up, then the reduction peak.
    const double tail = 1.4 * peak * Sigmoid(u) / std::sqrt(1 + 0.7 * std::max(0.0, 0.5 * f - u));
    return tail * 0.35 - 1.4 * 0.8 * peak * Sigmoid(-u) / std::sqrt(1 + 0.7 * std::max(0.0, -u));
}

// The CV's sweep rate, a rate of the run's (one point a millisecond at the finest step).
constexpr float kCvScanRate = 0.1f;

// The software instrument's cell for the CV: a reversible couple at 0.3 V with its reduced
// form in the bulk, so that the sweep up oxidises it and the sweep back reduces it again.
inline emu::CellParams CvCell() {
    emu::CellParams p;
    p.formalPotential = 0.3;
    p.oxidised = 0;
    p.reduced = 1e-6;
    return p;
}

// The CV's layout as the run's plan makes it: as many segments as the largest data length
// holds at the header's potentials and `step`; false when the plan refuses them.
inline bool PlanLargeCv(const EcParamBlock& d, float step, CvPlan& plan) {
    CvPlanInput in;
    in.initE = d.InitE, in.highE = d.HighE, in.lowE = d.LowE, in.finalE = d.FinalE;
    in.initPN = d.InitPN;
    in.scanRate = kCvScanRate;
    in.sampleInterval = step;
    in.dataLength = kRunShapedValues;
    const double first = d.InitPN ? double(d.HighE) - d.InitE : double(d.InitE) - d.LowE;
    const double span = double(d.HighE) - d.LowE;
    const double perSegment = std::round(span / step);
    in.sweepSegments = float(std::floor((kRunShapedValues - std::round(first / step)) / perSegment) + 1);
    plan = PlanCv(in);
    return plan.ok && plan.totalPoints > 0 && plan.totalPoints <= uint32_t(kRunShapedValues);
}

inline bool Cv(CDataFile& r, float step) {
    EcParamBlock& d = r.m_data;
    CvPlan plan;
    if (!PlanLargeCv(d, step, plan)) return false;
    const int n = int(plan.totalPoints);
    const double si = plan.sampleInterval, dt = si / plan.scanRate;
    const int perSegment = int(std::lround((double(plan.highE) - plan.lowE) / si));
    const int first = int(std::lround((d.InitPN ? double(plan.highE) - d.InitE : double(d.InitE) - plan.lowE) / si));
    if (first != perSegment) return false;  // the sweeps start at a vertex, as the run's do
    d.PointCount = n;
    d.SampleInterval = float(si);
    d.ScanRate = plan.scanRate;
    Disp::Segments(d) = plan.segment;
    Disp::ShownEnd(d) = n;
    r.m_rawX.assign(size_t(n), 0.0f);
    r.m_rawY.assign(size_t(n), 0.0f);
    const double fullScale = d.Sensitivity;
    const bool up = d.InitPN != 0;
    // The cell's first two cycles; its currents scaled so the oxidation peak is 0.4 of the
    // range, as a run's sensitivity is chosen for its peak.
    const int cycle = 2 * perSegment, simulated = std::min(n, 2 * cycle);
    std::vector<double> amps(static_cast<size_t>(simulated));
    emu::Cell cell(CvCell());
    auto potential = [&](int i) {
        const int k = i % cycle;
        const bool rising = (k < perSegment) == up;
        const int at = k < perSegment ? k : k - perSegment;
        return rising ? double(plan.lowE) + si * at : double(plan.highE) - si * at;
    };
    double peak = 0;
    for (int i = 0; i < simulated; ++i) {
        const double before = cell.PassedCharge(), t = (i + 1) * dt;
        cell.AdvanceTo(t, potential(i), std::min(dt, 0.001));
        amps[size_t(i)] = (cell.PassedCharge() - before) / dt;
        peak = std::max(peak, std::fabs(amps[size_t(i)]));
    }
    const double scale = peak > 0 ? 0.4 * fullScale / peak : 0;
    Noise noise;
    for (int i = 0; i < n; ++i) {
        r.m_rawX[size_t(i)] = float(potential(i));
        const int from = i < simulated ? i : cycle + i % cycle;
        r.m_rawY[size_t(i)] = Read(amps[size_t(from)] * scale, fullScale, noise);
    }
    return true;
}

inline void Lsv(CDataFile& r) {
    EcParamBlock& d = r.m_data;
    const int n = kRunShapedValues;
    r.m_rawX.assign(size_t(n), 0.0f);
    r.m_rawY.assign(size_t(n), 0.0f);
    const double from = d.InitE, to = d.FinalE, step = (to - from) / n;
    d.PointCount = n;
    d.SampleInterval = float(std::fabs(step));
    Disp::ShownEnd(d) = n;
    const double fullScale = d.Sensitivity, peak = 0.15 * fullScale;
    Noise noise;
    for (int i = 0; i < n; ++i) {
        const double e = from + step * i;
        r.m_rawX[size_t(i)] = float(e);
        // A reduction peak at -0.05 V after a falling wave, as the run's cell draws it.
        const double amps = 0.05 * fullScale * (1 - 2 * Sigmoid((e + 0.1) * 38.92)) -
                            std::fabs(Couple(e, -0.05, true, peak));
        r.m_rawY[size_t(i)] = Read(amps, fullScale, noise);
    }
}

inline void Ca(CDataFile& r) {
    EcParamBlock& d = r.m_data;
    const int n = kRunShapedValues;
    const int steps = std::max(1, int(Disp::Segments(d)));
    // Sampled every millisecond, as the run is; the steps as long as that many points need.
    d.SampleInterval = 0.001f;
    d.PulseWidth = float(double(d.SampleInterval) * (n / steps));
    d.PointCount = n;
    Disp::ShownEnd(d) = n;
    r.m_rawX.assign(size_t(n), 0.0f);
    r.m_rawY.assign(size_t(n), 0.0f);
    const double fullScale = d.Sensitivity, dt = d.SampleInterval;
    const int perStep = n / steps;
    Noise noise;
    for (int i = 0; i < n; ++i) {
        const int k = std::min(steps - 1, i / perStep);
        const double t = (i - k * perStep + 1) * dt;  // since the step
        r.m_rawX[size_t(i)] = float((i + 1) * dt);
        const double sign = k % 2 == 0 ? 1 : -1;
        const double amps = sign * std::min(0.9, 0.05 / std::sqrt(t)) * fullScale + 0.002 * fullScale;
        r.m_rawY[size_t(i)] = Read(amps, fullScale, noise);
    }
}

// The run's own frequencies (its point count, from its high to its low frequency, evenly
// on a logarithmic scale), four values a point as the run stores them.
inline void Impedance(CDataFile& r) {
    EcParamBlock& d = r.m_data;
    const int n = std::max(2, int(d.PointCount)), values = 4 * n;
    Disp::ShownEnd(d) = n;
    const double high = d.HighFreq, low = d.LowFreq;
    const double rs = 10, rct = 5, sigma = 3330, cdl = 2e-5;
    Noise noise;
    r.m_rawX.assign(size_t(values), 0.0f);
    r.m_rawY.assign(size_t(values), 0.0f);
    for (int i = 0; i < n; ++i) {
        const double f = high * std::pow(low / high, double(i) / (n - 1));
        const double w = 6.283185307179586 * f;
        const std::complex<double> warburg = sigma / std::sqrt(w) * std::complex<double>(1, -1);
        const std::complex<double> faradaic = rct + warburg;
        const std::complex<double> z = rs + faradaic / (1.0 + std::complex<double>(0, w * cdl) * faradaic);
        const double count = std::abs(z) / 32768;
        r.m_rawX[size_t(i)] = r.m_rawX[size_t(n + i)] = float(f);
        r.m_rawY[size_t(i)] = float(std::nearbyint(z.real() / count + noise.Next()) * count);
        r.m_rawY[size_t(n + i)] = float(std::nearbyint(z.imag() / count + noise.Next()) * count);
    }
}

}  // namespace run_shaped

// The run's file of `row` under `sourceRoot`/testdata/datafile made into its large file in
// `r`; false when the run's file could not be read or its plan refused.
inline bool MakeRunShaped(const RunShapeRow& row, CDataFile& r,
                          const std::string& sourceRoot = QEL_SOURCE_DIR) {
    if (!run_shaped::ReadRun(sourceRoot + "/testdata/datafile/" + row.run, r)) return false;
    r.m_rawAux.clear();
    switch (row.shape) {
    case RunShape::Cv: return run_shaped::Cv(r, row.step);
    case RunShape::Lsv: run_shaped::Lsv(r); break;
    case RunShape::Ca: run_shaped::Ca(r); break;
    case RunShape::Impedance: run_shaped::Impedance(r); break;
    }
    return true;
}

// Writes the large file of `row` to `path`; false when it could not be made or written.
inline bool WriteRunShaped(const RunShapeRow& row, const std::string& path) {
    CDataFile r;
    if (!MakeRunShaped(row, r)) return false;
    r.m_bLoading = 0;
    return r.m_file.Open(path, DataFileHandle::kWrite) && r.SerializeBin() && r.m_file.Close();
}

// The run's own file, as a window's small data: the CV a run wrote.
inline std::string RunFile(const RunShapeRow& row, const std::string& sourceRoot = QEL_SOURCE_DIR) {
    return sourceRoot + "/testdata/datafile/" + row.run;
}

// Where a data file's X values begin in its bytes (Y follows them): after the fixed part and
// the strings, each a count of UTF-16 units and then them.
inline size_t ValuesOffset(const char* bytes) {
    size_t at = DataFileLayout::kFixedSize;
    for (int i = 0; i < DataFileLayout::kStringCount; ++i) {
        uint32_t units = 0;
        std::memcpy(&units, bytes + at, 4);
        at += 4 + size_t(units) * 2;
    }
    return at;
}
