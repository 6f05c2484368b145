// The software instrument's impedance records: a 2048-record acquisition synthesised as the
// instrument sends it (each conversion quantised, two channels), beside a plain loop that
// evaluates both sines for every conversion. Both report the records and conversions and the
// sum of every record's two channel sums, and fail when these are not the stated ones.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ImpedanceAcquisition.h"
#include "StatedWork.h"

namespace {

constexpr int kRecords = 2048;

// The stated sum of all records' channel sums at 2, 24 and 255 conversions a record.
double StatedSum(int conversions) {
    return conversions == 2 ? 268563624 : conversions == 24 ? 3222906975 : 3.424275181e+10;
}

void Report(benchmark::State& state, int conversions, double sum) {
    Stated(state, "records", kRecords, 2048);
    Stated(state, "conversions", conversions,
           conversions == 2 || conversions == 24 ? conversions : 255);
    Stated(state, "sum", sum, StatedSum(conversions), 1e-9);
}

emu::RecordDrive Drive(int conversions)
{
    emu::RecordDrive d;
    d.conversions = conversions;
    d.interval = conversions * 2e-6 + 0.39e-6;
    d.omega = 2 * 3.14159265358979 * 999.868;
    d.offset[0] = 0.01;
    d.amplitude[0] = std::complex<double>(-0.3, 0.4);
    d.amplitude[1] = std::complex<double>(0.7, 0);
    return d;
}

void BM_RecordSynthesiser(benchmark::State& state)
{
    emu::RecordSynthesiser records(Drive(int(state.range(0))), {});
    uint8_t out[6];
    for (auto _ : state) {
        for (int j = 0; j < kRecords; ++j) {
            records.Record(j, out);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
    double sum = 0;
    for (int j = 0; j < kRecords; ++j) {
        records.Record(j, out);
        for (int k = 0; k < 2; ++k)
            sum += double(out[3 * k] | out[3 * k + 1] << 8 | out[3 * k + 2] << 16);
    }
    Report(state, int(state.range(0)), sum);
}
BENCHMARK(BM_RecordSynthesiser)->Arg(2)->Arg(24)->Arg(255);

void BM_PlainSineEveryConversion(benchmark::State& state)
{
    const emu::RecordDrive d = Drive(int(state.range(0)));
    double total = 0;
    for (auto _ : state) {
        total = 0;
        for (int j = 0; j < kRecords; ++j) {
            uint32_t sum[2] = {0, 0};
            for (int c = 0; c < d.conversions; ++c) {
                const double theta = d.phase0 + d.omega * (j * d.interval + c * d.conversionTime);
                for (int k = 0; k < 2; ++k) {
                    const double v = d.offset[k] + std::abs(d.amplitude[k]) * std::sin(theta + std::arg(d.amplitude[k]));
                    const double code = std::clamp(v * d.adc[k].perVolt + d.adc[k].atZero, 0.0, 65535.0);
                    sum[k] += uint32_t(code + 0.5);
                }
            }
            benchmark::DoNotOptimize(sum);
            total += double(sum[0]) + double(sum[1]);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
    Report(state, d.conversions, total);
}
BENCHMARK(BM_PlainSineEveryConversion)->Arg(2)->Arg(24)->Arg(255);

}  // namespace

BENCHMARK_MAIN();
