#pragma once
// What a benchmark did (its points, evaluations, result), reported as counters and held to what
// docs/benchmarks.md states: a run that did other work measured something else, so its time
// must not stand beside the page's figures, and the run fails.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/TextFormat.h"

// Counts `got` as `name` and fails the run unless it is `stated`, within `tolerance` of it
// relative to its size (0: exactly). Results summed from floats keep a small tolerance: the
// maths library may round its last bit differently on another processor. With QEL_BENCH_LEARN
// set in the environment nothing fails and the counters are all there is: how the values to
// state are read from a run after an intended change (a failed run reports no counters).
inline bool Stated(benchmark::State& state, const char* name, double got, double stated,
                   double tolerance = 0) {
    state.counters[name] = got;
    if (std::fabs(got - stated) <= tolerance * std::fabs(stated)) return true;
    static const bool learning = std::getenv("QEL_BENCH_LEARN") != nullptr;
    if (!learning && !state.error_occurred())
        state.SkipWithError(Format("%s is %.17g where %.17g is stated", name, got, stated).c_str());
    return false;
}

// The tolerance of a result summed in double from float values.
inline constexpr double kFloatSum = 1e-6;

// The sum of the magnitudes of n values: a result that changes with any value's change (a plain
// sum of a curve crossing zero would cancel). A value that is not finite (the logarithm of a
// zero current) counts as 1, so that one such value does not hide all the others.
template <class T>
inline double SumOfMagnitudes(const T* v, long n) {
    double sum = 0;
    for (long i = 0; i < n; ++i) sum += std::isfinite(double(v[i])) ? std::fabs(double(v[i])) : 1;
    return sum;
}

// The same for a result as the program prints it (a peak's "0.329" V): the text must be the
// one stated. Its counter is the text's length, so that a learning run shows where to look;
// the texts themselves are printed on stderr when learning.
inline bool StatedText(benchmark::State& state, const char* name, const std::string& got,
                       const std::string& stated) {
    state.counters[name] = double(got.size());
    static const bool learning = std::getenv("QEL_BENCH_LEARN") != nullptr;
    if (learning) std::fprintf(stderr, "%s: \"%s\"\n", name, got.c_str());
    if (got == stated) return true;
    if (!learning && !state.error_occurred())
        state.SkipWithError(Format("%s is \"%s\" where \"%s\" is stated", name, got.c_str(),
                                   stated.c_str()).c_str());
    return false;
}

// What a curve's values are, stated apart so that a failure names what changed: the sum of
// the magnitudes of its potentials (X), of its currents (Y), and the noise: the sum of the
// magnitudes of the differences of neighbouring currents, which half or twice the noise, or
// noise from another seed, moves far beyond its tolerance while the currents' sum hardly
// changes (rounded noise averages out).
struct CurveValues {
    double potentials = 0, currents = 0, noise = 0;
};
inline CurveValues ValuesOf(const float* x, const float* y, long n) {
    CurveValues v;
    v.potentials = SumOfMagnitudes(x, n);
    v.currents = SumOfMagnitudes(y, n);
    for (long i = 1; i < n; ++i) {
        const double d = double(y[i]) - double(y[i - 1]);
        v.noise += std::isfinite(d) ? std::fabs(d) : 1;
    }
    return v;
}

// The tolerances those sums need. Potentials are made by plain arithmetic and summed in one
// order: only the summation's rounding, the same on every processor. Currents are whole counts
// of the converter computed through the maths library, whose last bit may differ elsewhere and
// move a count now and then: a few counts in the 16M points, far below what a change of the
// noise moves (some thousands of counts).
inline constexpr double kArithmeticSum = 1e-12;
inline constexpr double kCountedSum = 1e-10;

// Fails the run unless the curve's values are those stated; the counters and the message name
// what differs, prefixed by `what` (the file, the document's arrays).
inline bool StatedValues(benchmark::State& state, const std::string& what, const CurveValues& got,
                         const CurveValues& stated) {
    const std::string potentials = what + " potentials", currents = what + " currents",
                      noise = what + " noise";
    // Each is counted, whichever fails first: a learning run shows them all.
    const bool p = Stated(state, potentials.c_str(), got.potentials, stated.potentials, kArithmeticSum);
    const bool c = Stated(state, currents.c_str(), got.currents, stated.currents, kCountedSum);
    const bool n = Stated(state, noise.c_str(), got.noise, stated.noise, kCountedSum);
    return p && c && n;
}
