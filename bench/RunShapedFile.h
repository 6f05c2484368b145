#pragma once
// The large files the benchmarks read, as runs write them: each starts from a file a run of
// the program wrote against the software instrument (testdata/datafile: the CV, LSV, CA and
// impedance runs), keeps its header (settings, texts, date, versions, group values) and gives
// it 16,777,216 values per array in the run's own shape, with the sweep or step values
// changed only as far as that many points need:
//   CV          two segments from -0.2 V to 0.8 V and back (the run's Init, High and Low E):
//               a reversible couple at 0.3 V, an oxidation peak going up and its reduction
//               peak coming back on the diffusion tail, and the charging current that flips
//               sign at the vertex;
//   LSV         one sweep from -0.2 V to 0.8 V: a peak on a rising wave, as the cell draws it;
//   CA          four steps between -0.5 V and 0.5 V, each a Cottrell decay of its own sign on
//               a small steady current;
//   impedance   4,194,304 frequencies from 100 kHz to 1 Hz (the run's range; four values a
//               point fill the arrays): a Randles cell with diffusion, Z' and Z'' as the run
//               stores them, its fitted curve empty.
// Every current is read the way the converter reads it: Gaussian noise of one count, then
// rounded to a whole count of the range's 32,768 (impedance: noise of one count of its
// magnitude). The points come from a fixed seed, so every file of a shape is the same file.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/DisplayFields.h"
#include "catalogue/TechniqueId.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileTable.h"

constexpr int kRunShapedValues = 16777216;  // values per array, the largest data length

enum class RunShape { Cv, Lsv, Ca, Impedance };

struct RunShapeRow {
    RunShape shape;
    const char* name;  // as plain_listing and open_to_paint.py name it
    const char* run;   // the run's file under testdata/datafile
};

// clang-format off
inline constexpr RunShapeRow kRunShapes[] = {
    {RunShape::Cv,        "cv",  "cv-1000.bin"},
    {RunShape::Lsv,       "lsv", "lsv-run.bin"},
    {RunShape::Ca,        "ca",  "ca-run.bin"},
    {RunShape::Impedance, "imp", "imp-run.bin"},
};
// clang-format on

inline const RunShapeRow* RunShapeNamed(const std::string& name) {
    for (const RunShapeRow& row : kRunShapes)
        if (name == row.name) return &row;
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

// Unit Gaussian numbers from a fixed seed (xorshift, four uniforms summed).
class Noise {
public:
    double Next() {
        double sum = 0;
        for (int k = 0; k < 4; ++k) {
            m_s ^= m_s << 13, m_s ^= m_s >> 7, m_s ^= m_s << 17;
            sum += double(m_s >> 11) * 0x1.0p-53;
        }
        return (sum - 2.0) * 1.7320508075688772;
    }

private:
    uint64_t m_s = 0x9E3779B97F4A7C15ULL;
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

inline void Cv(CDataFile& r) {
    EcParamBlock& d = r.m_data;
    const int n = kRunShapedValues, half = n / 2;
    const double low = d.LowE, high = d.HighE, step = (high - low) / half;
    d.PointCount = n;
    d.SampleInterval = float(step);
    Disp::ShownEnd(d) = n;
    const double fullScale = d.Sensitivity, peak = 0.4 * fullScale, charging = 0.02 * fullScale;
    Noise noise;
    for (int i = 0; i < n; ++i) {
        const bool rising = i < half;
        const double e = rising ? low + step * i : high - step * (i - half);
        r.m_rawX[size_t(i)] = float(e);
        const double amps = Couple(e, 0.3, rising, peak) + (rising ? charging : -charging);
        r.m_rawY[size_t(i)] = Read(amps, fullScale, noise);
    }
}

inline void Lsv(CDataFile& r) {
    EcParamBlock& d = r.m_data;
    const int n = kRunShapedValues;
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
    // Long steps, as a 16M-point record of a few steps takes them: the run's steps, each of
    // 100 s, sampled as often as that many points need.
    d.PulseWidth = 100.0f;
    d.PointCount = n;
    d.SampleInterval = float(double(d.PulseWidth) * steps / n);
    Disp::ShownEnd(d) = n;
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

inline void Impedance(CDataFile& r) {
    EcParamBlock& d = r.m_data;
    const int values = kRunShapedValues, n = values / 4;
    d.PointCount = n;
    Disp::ShownEnd(d) = n;
    const double high = d.HighFreq, low = d.LowFreq;
    const double rs = 10, rct = 5, sigma = 3330, cdl = 2e-5;
    Noise noise;
    std::fill(r.m_rawX.begin(), r.m_rawX.end(), 0.0f);
    std::fill(r.m_rawY.begin(), r.m_rawY.end(), 0.0f);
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
// `r`; false when the run's file could not be read.
inline bool MakeRunShaped(const RunShapeRow& row, CDataFile& r,
                          const std::string& sourceRoot = QEL_SOURCE_DIR) {
    if (!run_shaped::ReadRun(sourceRoot + "/testdata/datafile/" + row.run, r)) return false;
    r.m_rawX.assign(kRunShapedValues, 0.0f);
    r.m_rawY.assign(kRunShapedValues, 0.0f);
    r.m_rawAux.clear();
    switch (row.shape) {
    case RunShape::Cv: run_shaped::Cv(r); break;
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
