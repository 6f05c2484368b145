#pragma once
// Seven circuits as a user draws them in the editor, with 70-point spectra carrying 0.5 %
// relative noise and start values away from the truth: what the fit's tests and benchmark run.
//   0 Randles                R1 - (R2 | C)
//   1 CPE                    R1 - (R2 | Q), Q's exponent free
//   2 two RC in series       R1 - (R2 | C1) - (R3 | C2)
//   3 Randles with Warburg   R1 - ((R2 - W) | C)
//   4 nested                 R1 - (R2 | (C1 - (R3 | C2)))
//   5 two CPE in series      R1 - (R2 | Q1) - (R3 | Q2), both exponents free
//   6 Warburg beside a CPE   R1 - ((R2 - W) | Q), Q's exponent free
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "impsim/ImpCircuit.h"

namespace impsim_fit {

using cd = std::complex<double>;

inline cd Par(cd a, cd b) { return a * b / (a + b); }
inline cd Cap(double C, double w) { return 1.0 / (cd(0, w) * C); }
inline cd Cpe(double y0, double n, double w) { return 1.0 / (y0 * std::pow(cd(0, w), n)); }
inline cd War(double y0, double w) { return cd(1, -1) / (y0 * std::sqrt(2 * w)); }

// A parameter of the drawn circuit: element number, parameter index, true value.
struct Value {
    int element, index;
    double truth;
};

struct FitCircuit {
    const char* name;
    std::vector<int> kinds;                 // elements 3, 4, ... in order
    std::vector<std::pair<int, int>> wires;  // connectors: +k right of element k, -k left
    std::vector<Value> values;
    cd (*z)(double w);
};

inline const std::vector<FitCircuit>& Circuits() {
    using namespace impsim;
    static const std::vector<FitCircuit> all = {
        {"randles",
         {kResistor, kResistor, kCapacitor},
         {{1, -3}, {3, -4}, {3, -5}, {4, -2}, {5, -2}},
         {{3, 0, 20}, {4, 0, 500}, {5, 0, 2e-5}},
         [](double w) { return 20.0 + Par(500.0, Cap(2e-5, w)); }},
        {"cpe",
         {kResistor, kResistor, kCpe},
         {{1, -3}, {3, -4}, {3, -5}, {4, -2}, {5, -2}},
         {{3, 0, 15}, {4, 0, 800}, {5, 0, 1e-5}, {5, 1, 0.85}},
         [](double w) { return 15.0 + Par(800.0, Cpe(1e-5, 0.85, w)); }},
        {"two_rc_series",
         {kResistor, kResistor, kCapacitor, kResistor, kCapacitor},
         {{1, -3}, {3, -4}, {3, -5}, {4, -6}, {5, -6}, {5, -7}, {6, -2}, {7, -2}},
         {{3, 0, 10}, {4, 0, 100}, {5, 0, 1e-6}, {6, 0, 1000}, {7, 0, 1e-4}},
         [](double w) { return 10.0 + Par(100.0, Cap(1e-6, w)) + Par(1000.0, Cap(1e-4, w)); }},
        {"randles_warburg",
         {kResistor, kResistor, kWarburg, kCapacitor},
         {{1, -3}, {3, -4}, {4, -5}, {5, -2}, {3, -6}, {6, -2}},
         {{3, 0, 20}, {4, 0, 500}, {5, 0, 1e-3}, {6, 0, 2e-5}},
         [](double w) { return 20.0 + Par(500.0 + War(1e-3, w), Cap(2e-5, w)); }},
        {"nested",
         {kResistor, kResistor, kCapacitor, kResistor, kCapacitor},
         {{1, -3}, {3, -4}, {4, -2}, {3, -5}, {5, -6}, {5, -7}, {6, -2}, {7, -2}},
         {{3, 0, 15}, {4, 0, 1000}, {5, 0, 1e-5}, {6, 0, 200}, {7, 0, 1e-3}},
         [](double w) { return 15.0 + Par(1000.0, Cap(1e-5, w) + Par(200.0, Cap(1e-3, w))); }},
        {"two_cpe",
         {kResistor, kResistor, kCpe, kResistor, kCpe},
         {{1, -3}, {3, -4}, {3, -5}, {4, -6}, {5, -6}, {5, -7}, {6, -2}, {7, -2}},
         {{3, 0, 10}, {4, 0, 100}, {5, 0, 1e-6}, {5, 1, 0.9}, {6, 0, 1000}, {7, 0, 1e-4}, {7, 1, 0.8}},
         [](double w) {
             return 10.0 + Par(100.0, Cpe(1e-6, 0.9, w)) + Par(1000.0, Cpe(1e-4, 0.8, w));
         }},
        {"randles_warburg_cpe",
         {kResistor, kResistor, kWarburg, kCpe},
         {{1, -3}, {3, -4}, {4, -5}, {5, -2}, {3, -6}, {6, -2}},
         {{3, 0, 20}, {4, 0, 500}, {5, 0, 1e-3}, {6, 0, 2e-5}, {6, 1, 0.85}},
         [](double w) { return 20.0 + Par(500.0 + War(1e-3, w), Cpe(2e-5, 0.85, w)); }},
    };
    return all;
}

// Normal deviates from the engine's raw output (Box-Muller), the same on every library.
struct Normal {
    std::mt19937_64 engine;
    explicit Normal(uint64_t seed) : engine(seed) {}
    double Uniform() { return (double(engine() >> 11) + 0.5) / 9007199254740992.0; }
    double operator()() {
        return std::sqrt(-2 * std::log(Uniform())) * std::cos(2 * M_PI * Uniform());
    }
};

constexpr int kPoints = 70;

// The circuit drawn (no model number), its spectrum from 100 kHz down, ten points a decade,
// with relative noise on both parts, the fit window over every point, and start values: scales
// 1.6 or 0.6 times the truth in turn, an exponent at 0.7.
inline std::unique_ptr<CImpCircuit> Load(const FitCircuit& k, double noise = 0.005,
                                         uint64_t seed = 5) {
    auto c = std::make_unique<CImpCircuit>();
    for (size_t j = 0; j < k.kinds.size(); ++j) {
        const int i = ++c->m_nElementCount;
        switch (k.kinds[j]) {
        case impsim::kResistor: c->InitResistor(); break;
        case impsim::kCapacitor: c->InitCapacitor(); break;
        case impsim::kWarburg: c->InitWarburg(); break;
        case impsim::kCpe: {
            c->InitCpe();
            ImpElement& e = c->m_elements[i];
            e.fixed[1] = 0;
            e.freeCount = 2;
            e.lower[1] = impsim::kBounds[impsim::kCpe].lower[1];
            e.upper[1] = impsim::kBounds[impsim::kCpe].upper[1];
            break;
        }
        default: c->InitInductor(); break;
        }
        c->m_elements[i].x = 2500 + 1000 * int(j);
        c->m_elements[i].y = 5000;
    }
    for (const auto& [a, b] : k.wires) c->Connect(a, b);
    int turn = 0;
    for (const Value& v : k.values) {
        const bool exponent = v.index == 1;
        c->m_elements[v.element].param[v.index] =
            float(exponent ? 0.7 : v.truth * (turn++ % 2 == 0 ? 1.6 : 0.6));
    }
    for (int i = 3; i <= c->m_nElementCount; ++i)
        for (int j = 0; j < 5; ++j) c->m_fixedValues[i][j] = c->m_elements[i].param[j];
    Normal g(seed);
    for (int i = 0; i < kPoints; ++i) {
        const double f = 1e5 * std::pow(10.0, -i / 10.0);
        const cd z = k.z(2 * M_PI * f);
        c->m_f[i] = float(f);
        c->m_zRe[i] = float(z.real() + noise * std::abs(z) * g());
        c->m_zIm[i] = float(z.imag() + noise * std::abs(z) * g());
    }
    c->m_nMeasuredCount = c->m_nPointCount = kPoints;
    c->m_nFirstPoint = 0;
    c->m_nEndPoint = c->m_nWindowCount = kPoints;
    return c;
}

}  // namespace impsim_fit
