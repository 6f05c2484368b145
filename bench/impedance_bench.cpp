// The host side of one impedance point: 2 x 2048 converter sums to volts and amperes, both
// records transformed, Z at the sine's bin. Beside it, a plain single-bin sum over the same
// records (what a transform of one bin costs at least), and the wire time of one record
// (12,288 bytes, about 0.49 s at 250000 baud): the host must keep far ahead of the line. Both
// report the records' length and the |Z| they found, and fail when these are not the stated
// ones.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <vector>

#include "StatedWork.h"
#include "impedance/ImpEngine.h"
#include "impedance/ImpPlans.h"
#include "impedance/ImpRunState.h"
#include "run/EcRun.h"

namespace {

constexpr int kN = kImpRecordLength;
constexpr int kBin = 9;
constexpr double kWireSeconds = 6.0 * kN * 10 / 250000;

struct Sums {
    std::vector<float> current, potential;
    Sums() : current(kN), potential(kN) {
        for (int j = 0; j < kN; ++j) {
            const double t = 2 * M_PI * kBin * j / kN;
            current[j] = float(2 * (32768 + 8000 * std::sin(t)));
            potential[j] = float(2 * (32768 + 5000 * std::sin(t + 0.6)));
        }
    }
};

void Convert(CEcRun& r, const Sums& s) {
    for (int j = 0; j < kN; ++j) {
        r.SecondX[j] = r.ChannelVolts(s.current[j] / 2) * -r.ActiveSensitivity;
        r.SecondY[j] = r.ChannelVolts2(s.potential[j] / 2) / 100;
    }
}

// Each iteration the sums converted into the run's records, then |Z| as `z(r)` finds it;
// the records' length and the last |Z| against the stated one.
template <class Z>
void ConvertThenZ(benchmark::State& state, double stated, Z z) {
    CEcRun r(4 * kN);
    r.ActiveSensitivity = 1e-3f;
    const Sums s;
    double found = 0;
    for (auto _ : state) {
        Convert(r, s);
        benchmark::DoNotOptimize(found = z(r));
    }
    Stated(state, "record_points", kN, 2048);
    Stated(state, "z_mod", found, stated, kFloatSum);
    state.counters["points/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_HostSideOfOnePoint(benchmark::State& state) {
    ConvertThenZ(state, 6.249999523, [](CEcRun& r) {
        float amplitude = 0;
        benchmark::DoNotOptimize(imp::TransformRecords(r, kN, kBin, &amplitude, nullptr));
        return double(ImpedanceOf(r).m_fZMod);
    });
    state.counters["wire s/record"] = kWireSeconds;
}
BENCHMARK(BM_HostSideOfOnePoint)->Unit(benchmark::kMicrosecond);

// Baseline: the same conversion and one bin of each record by a direct sum.
void BM_ConvertAndOneBinBySum(benchmark::State& state) {
    ConvertThenZ(state, 6.249999743, [](CEcRun& r) {
        std::complex<double> v = 0, i = 0;
        for (int j = 0; j < kN; ++j) {
            const std::complex<double> w = std::polar(1.0, -2 * M_PI * kBin * j / kN);
            i += double(r.SecondX[j]) * w;
            v += double(r.SecondY[j]) * w;
        }
        return std::abs(v) / std::abs(i);
    });
}
BENCHMARK(BM_ConvertAndOneBinBySum)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
