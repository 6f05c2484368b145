// Display derivation and axis auto-ranging on full-size data sets (16,777,216 points; the
// impedance set 8,388,608 points, two signals) beside a plain copy of the same arrays, and
// each form that needs log10, sqrt or atan2 beside a plain loop computing the same functions
// over the same arrays (from the acquisition arrays into the display arrays). Each reports its
// points and a sum of the magnitudes of what it wrote, and fails when they are not those
// docs/benchmarks.md states.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "StatedWork.h"
#include "app/DisplayFields.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "testing/ProgramParts.h"

namespace {

constexpr long kPoints = 16777216;

// One document with full-size arrays, filled once.
CEcDoc& Doc() {
    static CEcDoc* doc = [] {
        auto* d = new CEcDoc;
        d->m_nCapacity = int(kPoints);
        auto cleared = [] { return DocArray(new float[size_t(kPoints)]()); };
        d->TakeStoredArrays(cleared(), cleared());
        for (auto* p : {&d->m_pDataX, &d->m_pDataY, &d->m_pAuxX, &d->m_pAuxY}) *p = cleared();
        return d;
    }();
    return *doc;
}

void Fill(CEcDoc& d, int id, long n) {
    d.NextRunParams(SetupWriter::TestBed) = EcParamBlock{};
    d.NextRunParams(SetupWriter::TestBed).TechniqueId = id;
    d.NextRunParams(SetupWriter::TestBed).PointCount = int(n);
    Disp::ElectrodeArea(d.NextRunParams(SetupWriter::TestBed)) = 1;
    Disp::QcmF0(d.NextRunParams(SetupWriter::TestBed)) = 8e6f;
    Disp::FirstShownSegment(d.NextRunParams(SetupWriter::TestBed)) = 1;
    const DocDataSet::StoredValues stored = d.NewStoredValues();
    float* x = stored.x;
    float* y = stored.y;
    for (long i = 0; i < kPoints; ++i) {
        x[i] = 1e-3f * float(i % 100000 + 1);
        y[i] = 1e-6f * std::sin(1e-3f * float(i));
    }
}

// The points written and what they add up to: n values in each display array, and in the
// second half of each when the form fills two halves.
void Written(benchmark::State& state, long n, long filled, double stated) {
    CEcDoc& d = Doc();
    Stated(state, "points", double(n), n == kPoints ? 16777216 : 8388608);
    Stated(state, "result",
           SumOfMagnitudes(d.m_pDataX.get(), filled) + SumOfMagnitudes(d.m_pDataY.get(), filled),
           stated, kFloatSum);
}

void Derive(benchmark::State& state, int id, long n, int form, void (*setup)(EcParamBlock&),
            double stated) {
    CEcDoc& d = Doc();
    Fill(d, id, n);
    Disp::DisplayForm(d.NextRunParams(SetupWriter::TestBed)) = form;
    if (setup) setup(d.NextRunParams(SetupWriter::TestBed));
    d.DataSetParams(DataSetWriter::TestBed) = d.m_setup;
    for (auto _ : state) {
        d.PrepareDisplayData();
        benchmark::DoNotOptimize(d.m_pDataY[size_t(n / 2)]);
    }
    state.SetItemsProcessed(state.iterations() * n);
    // Once more into cleared arrays, so that nothing an earlier benchmark left is counted.
    std::memset(d.m_pDataX.get(), 0, size_t(kPoints) * sizeof(float));
    std::memset(d.m_pDataY.get(), 0, size_t(kPoints) * sizeof(float));
    d.PrepareDisplayData();
    Written(state, n, kPoints, stated);
}

void BM_PlainCopy(benchmark::State& state) {
    CEcDoc& d = Doc();
    Fill(d, 0, kPoints);  // whichever benchmark ran before
    for (auto _ : state) {
        std::memcpy(d.m_pDataX.get(), d.AcqX(), size_t(kPoints) * sizeof(float));
        std::memcpy(d.m_pDataY.get(), d.AcqY(), size_t(kPoints) * sizeof(float));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    Written(state, kPoints, kPoints, 837989594.4);
}

// A sweep from 0 V between -1 and 1 V, positive first, in `segments` segments over the points,
// all of them shown.
void SweepSegments(EcParamBlock& s, int segments) {
    s.InitE = 0, s.HighE = 1, s.LowE = -1, s.InitPN = 1;
    s.SampleInterval = float(segments) / float(kPoints);
    Disp::LastShownSegment(s) = segments;
}

void BM_DeriveCvThreeSegments(benchmark::State& state) {
    Derive(
        state, 0, kPoints, 0,
        [](EcParamBlock& s) {
            SweepSegments(s, 3);
            Disp::Segments(s) = 3;
        },
        837989594.4);
}
void BM_DeriveTafelLogI(benchmark::State& state) {
    Derive(state, 3, kPoints, 0, [](EcParamBlock& s) { SweepSegments(s, 1); }, 943703415);
}
void BM_DeriveCottrell(benchmark::State& state) {
    Derive(
        state, 4, kPoints, 1,
        [](EcParamBlock& s) { Disp::PointsPerStep(s) = int(kPoints / 2), Disp::Segments(s) = 2; },
        9571219.816);
}
void BM_DeriveBode(benchmark::State& state) {
    Derive(state, 14, kPoints / 2, 1, nullptr, 832191194.2);
}

void BM_AutoRangeAxes(benchmark::State& state) {
    CEcDoc& d = Doc();
    Fill(d, 0, kPoints);
    std::memcpy(d.m_pDataX.get(), d.AcqX(), size_t(kPoints) * sizeof(float));
    std::memcpy(d.m_pDataY.get(), d.AcqY(), size_t(kPoints) * sizeof(float));
    for (auto _ : state) {
        d.AutoRangeAxes(0, int(kPoints), d, d);
        benchmark::DoNotOptimize(Disp::YMax(d.m_setup));
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    Stated(state, "points", double(kPoints), 16777216);
    Stated(state, "x_min", Disp::XMin(d.m_setup), 0.001000000047, kFloatSum);
    Stated(state, "x_max", Disp::XMax(d.m_setup), 100.0000076, kFloatSum);
    Stated(state, "y_min", Disp::YMin(d.m_setup), -9.999999975e-07, kFloatSum);
    Stated(state, "y_max", Disp::YMax(d.m_setup), 9.999999975e-07, kFloatSum);
}

// A plain loop beside a derivation, on the acquisition of technique `id`: point(i, X, Y, x, y)
// for each of n points, from the acquisition arrays X, Y into the display arrays x, y.
template <class Point>
void Plain(benchmark::State& state, int id, long n, long filled, double stated, Point point) {
    CEcDoc& d = Doc();
    Fill(d, id, kPoints);
    const float* X = d.AcqX();
    const float* Y = d.AcqY();
    float* x = d.m_pDataX.get();
    float* y = d.m_pDataY.get();
    for (auto _ : state) {
        for (long i = 0; i < n; ++i) point(i, X, Y, x, y);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    Written(state, n, filled, stated);
}

// log10 |I| of every point, the potential copied beside it.
void BM_PlainLog10(benchmark::State& state) {
    Plain(state, 3, kPoints, kPoints, 943703401, [](long i, const float* X, const float* Y, float* x, float* y) {
        x[i] = X[i];
        y[i] = std::log10(std::fabs(Y[i]));
    });
}

// 1/sqrt(t) of every point, the current copied beside it.
void BM_PlainInverseSqrt(benchmark::State& state) {
    Plain(state, 4, kPoints, kPoints, 3349835.216, [](long i, const float* X, const float* Y, float* x, float* y) {
        x[i] = 1.0f / std::sqrt(X[i]);
        y[i] = Y[i];
    });
}

// Per frequency: log10 f, log10 |Z| and the phase atan2, into the two halves.
void BM_PlainBodeFunctions(benchmark::State& state) {
    constexpr long n = kPoints / 2;
    Plain(state, 14, n, 2 * n, 832191244.5, [](long i, const float* X, const float* Y, float* x, float* y) {
        const float a = Y[i], b = Y[n + i];
        const float logF = std::log10(X[i]);
        x[i] = x[n + i] = logF;
        y[i] = std::log10(std::sqrt(a * a + b * b));
        y[n + i] = -std::atan2(b, a) * 57.29578f;
    });
}

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLog10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainInverseSqrt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBodeFunctions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeriveCvThreeSegments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeriveTafelLogI)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeriveCottrell)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeriveBode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoRangeAxes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
