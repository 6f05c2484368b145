// Every model circuit and a constant phase element alone, fitted to noisy spectra from the
// models' default values and from starts ten times off, beside a least-squares fit of the same
// data written here in std::complex (Levenberg-Marquardt from several starts): the circuit fit
// ends within 10 % of that minimum, or says it may not have found it.
//
// The normal suite runs a slice; QEL_FULL_FIT_TABLES=1 runs the whole table (every circuit x
// noise 0, 0.5, 1, 3, 5 % x 8 draws x both starts) and prints its worst ratio.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "impsim/ImpSimTesting.h"
#include "platform/Clock.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"

using namespace impsim;
using cd = std::complex<double>;

namespace {

// The circuit's values, element by element (elements 3 up, five values each).
using Values = std::vector<std::array<double, 5>>;

// Each element's impedance, written from its textbook form.
cd Element(int kind, const std::array<double, 5>& p, double w) {
    const cd jw(0, w);
    switch (kind) {
    case kResistor: return p[0];
    case kCapacitor: return 1.0 / (jw * p[0]);
    case kInductor: return jw * p[0];
    case kWarburg: return cd(1, -1) / (p[0] * std::sqrt(2 * w));
    case kCpe: return 1.0 / (p[0] * std::pow(jw, p[1]));
    case kOpenDiffusion:
        return cd(1, -1) * std::tanh(cd(1, 1) * p[1] * std::sqrt(w / 2)) / (p[0] * std::sqrt(2 * w));
    default: ADD_FAILURE() << "kind " << kind; return 0;
    }
}

cd Par(cd a, cd b) { return a * b / (a + b); }

// The model's impedance from its elements (index 0 is element 3). Circuit 0 is a constant phase
// element alone.
cd Circuit(int model, const std::vector<int>& kinds, const Values& v, double w) {
    auto z = [&](int element) { return Element(kinds[size_t(element - 3)], v[size_t(element - 3)], w); };
    switch (model) {
    case 0: return z(3);
    case 1: return z(3) + Par(z(4) + z(5), z(6));
    case 2: return z(3) + Par(z(4), z(5));
    case 3:
    case 4: return z(3) + Par(z(4), z(5)) + z(6);
    case 5:
    case 10: return Par(z(4), z(3) + Par(z(5), z(6)));
    case 6:
    case 7:
    case 8: return z(3) + Par(z(5), z(4) + Par(z(6), z(7)));
    case 9: return z(3) + Par(z(4), z(5)) + Par(z(6), z(7));
    default: ADD_FAILURE() << "model " << model; return 0;
    }
}

// True values of each circuit, element by element in the model's order.
Values Truth(int model) {
    switch (model) {
    case 0: return {{1e-4, 0.8}};
    case 1: return {{20}, {500}, {1e-3}, {2e-5}};
    case 2: return {{20}, {500}, {2e-5}};
    case 3: return {{20}, {300}, {1e-5}, {1e-3, 3}};
    case 4: return {{20}, {300}, {1e-5}, {2e-3}};
    case 5: return {{200}, {1e-6}, {1e-4}, {1000}};
    case 6: return {{15}, {250}, {1e-5}, {1200}, {2e-4}};
    case 7: return {{15}, {250}, {3e-5, 0.9}, {1200}, {2e-4}};
    case 8: return {{15}, {250}, {3e-5, 0.85}, {1200}, {2e-4, 0.9}};
    case 9: return {{10}, {100}, {1e-6}, {1000}, {1e-3}};
    default: return {{100}, {1e-6}, {0.5}, {500}};
    }
}

std::unique_ptr<CImpCircuit> MakeCircuit(int model) {
    auto c = std::make_unique<CImpCircuit>();
    if (model > 0) {
        c->LoadModel(model);
    } else {
        const int q = impsim_test::Add(*c, kCpe);
        c->m_elements[q].fixed[1] = 0;  // the exponent is fitted too
        c->Connect(1, -q);
        c->Connect(q, -2);
    }
    return c;
}

// Where the free values sit: element and value index, in the order the fit collects them.
struct Slot {
    int element, k;
    bool exponent;
};
std::vector<Slot> FreeSlots(const CImpCircuit& c) {
    std::vector<Slot> s;
    for (int i = 3; i <= c.m_nElementCount; ++i) {
        const ImpElement& e = c.m_elements[i];
        if (e.freeCount <= 0) continue;
        for (int k = 0; k < std::min(e.paramCount, 5); ++k)
            if (!e.fixed[k]) s.push_back({i, k, IsExponent(e.kind, k)});
    }
    return s;
}

struct Normal {
    std::mt19937_64 engine;
    explicit Normal(uint64_t seed) : engine(seed) {}
    double Uniform() { return (double(engine() >> 11) + 0.5) / 9007199254740992.0; }
    double operator()() { return std::sqrt(-2 * std::log(Uniform())) * std::cos(2 * M_PI * Uniform()); }
};

struct Data {
    std::vector<double> w, re, im;
};

// 7 points a decade from 100 kHz down to 0.01 Hz, relative Gaussian noise on both parts.
Data MakeData(int model, const std::vector<int>& kinds, const Values& truth, double noise,
              uint64_t seed) {
    Normal g(seed);
    Data d;
    for (int k = 0; k <= 49; ++k) {
        const double f = 1e5 * std::pow(10.0, -k / 7.0);
        const cd z = Circuit(model, kinds, truth, 2 * M_PI * f);
        d.w.push_back(2 * M_PI * f);
        d.re.push_back(z.real() + noise * std::abs(z) * g());
        d.im.push_back(z.imag() + noise * std::abs(z) * g());
    }
    return d;
}

// The least-squares objective: squared deviations relative to the measured magnitude.
struct Problem {
    int model;
    std::vector<int> kinds;
    Values base;  // fixed values stay as they are here
    std::vector<Slot> slots;
    const Data* data;

    Values With(const std::vector<double>& x) const {
        Values v = base;
        for (size_t j = 0; j < slots.size(); ++j) v[size_t(slots[j].element - 3)][size_t(slots[j].k)] = x[j];
        return v;
    }
    std::vector<double> Residuals(const std::vector<double>& x) const {
        const Values v = With(x);
        std::vector<double> r;
        for (size_t i = 0; i < data->w.size(); ++i) {
            const cd z = Circuit(model, kinds, v, data->w[i]);
            const double s = std::hypot(data->re[i], data->im[i]);
            r.push_back((z.real() - data->re[i]) / s);
            r.push_back((z.imag() - data->im[i]) / s);
        }
        return r;
    }
    double Objective(const std::vector<double>& x) const {
        double c = 0;
        for (double v : Residuals(x)) c += v * v;
        return std::isfinite(c) ? c : 1e300;
    }
};

// Levenberg-Marquardt in double on the logarithms of the scales and on the exponents (0.01..1).
std::vector<double> LeastSquares(const Problem& p, std::vector<double> x) {
    const size_t n = x.size();
    auto toQ = [&](const std::vector<double>& v) {
        std::vector<double> q(n);
        for (size_t j = 0; j < n; ++j) q[j] = p.slots[j].exponent ? v[j] : std::log(v[j]);
        return q;
    };
    auto toX = [&](const std::vector<double>& q) {
        std::vector<double> v(n);
        for (size_t j = 0; j < n; ++j)
            v[j] = p.slots[j].exponent ? std::clamp(q[j], 0.01, 1.0) : std::exp(q[j]);
        return v;
    };
    std::vector<double> q = toQ(x);
    std::vector<double> r = p.Residuals(toX(q));
    auto cost = [](const std::vector<double>& v) {
        double c = 0;
        for (double e : v) c += e * e;
        return std::isfinite(c) ? c : 1e300;
    };
    double c = cost(r), lambda = 1e-3;
    const size_t m = r.size();
    for (int it = 0; it < 500; ++it) {
        std::vector<std::vector<double>> J(m, std::vector<double>(n));
        for (size_t k = 0; k < n; ++k) {
            std::vector<double> qk = q;
            qk[k] += 1e-7;
            const std::vector<double> rk = p.Residuals(toX(qk));
            for (size_t i = 0; i < m; ++i) J[i][k] = (rk[i] - r[i]) / 1e-7;
        }
        std::vector<std::vector<double>> A(n, std::vector<double>(n));
        std::vector<double> g(n);
        for (size_t i = 0; i < m; ++i)
            for (size_t a = 0; a < n; ++a) {
                g[a] -= J[i][a] * r[i];
                for (size_t b = 0; b < n; ++b) A[a][b] += J[i][a] * J[i][b];
            }
        bool moved = false;
        while (lambda < 1e14) {
            std::vector<std::vector<double>> M = A;
            std::vector<double> s = g;
            for (size_t a = 0; a < n; ++a) M[a][a] += lambda * std::max(A[a][a], 1e-20);
            for (size_t col = 0; col < n; ++col) {
                size_t piv = col;
                for (size_t row = col + 1; row < n; ++row)
                    if (std::fabs(M[row][col]) > std::fabs(M[piv][col])) piv = row;
                std::swap(M[col], M[piv]);
                std::swap(s[col], s[piv]);
                for (size_t row = col + 1; row < n; ++row) {
                    const double f = M[row][col] / M[col][col];
                    for (size_t k = col; k < n; ++k) M[row][k] -= f * M[col][k];
                    s[row] -= f * s[col];
                }
            }
            for (size_t row = n; row-- > 0;) {
                for (size_t k = row + 1; k < n; ++k) s[row] -= M[row][k] * s[k];
                s[row] /= M[row][row];
            }
            std::vector<double> trial = q;
            for (size_t k = 0; k < n; ++k) trial[k] += s[k];
            const std::vector<double> rt = p.Residuals(toX(trial));
            const double ct = cost(rt);
            if (ct < c) {
                const bool done = c - ct < 1e-13 * c;
                q = trial, r = rt, c = ct, lambda = std::max(lambda / 10, 1e-15);
                moved = !done;
                break;
            }
            lambda *= 10;
        }
        if (!moved) break;
    }
    return toX(q);
}

struct Case {
    int model;
    double noise;
    int draw;
    bool offStart;  // start ten times off the truth, else the model's default values
};

struct Outcome {
    double ratio;
    bool warned;
};

Outcome RunCase(const Case& k) {
    auto c = MakeCircuit(k.model);
    std::vector<int> kinds;
    for (int i = 3; i <= c->m_nElementCount; ++i) kinds.push_back(c->m_elements[i].kind);
    const std::vector<Slot> slots = FreeSlots(*c);
    Values base;
    for (int i = 3; i <= c->m_nElementCount; ++i) {
        std::array<double, 5> v{};
        for (int j = 0; j < 5; ++j) v[size_t(j)] = c->m_elements[i].param[j];
        base.push_back(v);
    }
    const Values truthValues = Truth(k.model);
    Values truth = base;
    for (size_t e = 0; e < truthValues.size(); ++e)
        for (size_t j = 0; j < 5; ++j)
            if (truthValues[e][j] != 0) truth[e][j] = truthValues[e][j];
    const Data d = MakeData(k.model, kinds, truth, k.noise, uint64_t(1000 * k.model + 17 * k.draw + 1));
    const Problem problem{k.model, kinds, base, slots, &d};

    std::vector<double> truthX, defaultX, start;
    Normal g(uint64_t(7919 * k.model + k.draw));
    for (const Slot& s : slots) {
        const double t = truth[size_t(s.element - 3)][size_t(s.k)];
        truthX.push_back(t);
        defaultX.push_back(base[size_t(s.element - 3)][size_t(s.k)]);
        if (s.exponent)
            start.push_back(t > 0.7 ? t - 0.25 : t + 0.2);
        else
            start.push_back(g.Uniform() < 0.5 ? t * 10 : t / 10);
    }
    if (!k.offStart) start = defaultX;
    for (size_t j = 0; j < slots.size(); ++j)
        c->m_elements[slots[j].element].param[slots[j].k] = float(start[j]);
    for (int i = 3; i <= c->m_nElementCount; ++i)
        for (int j = 0; j < 5; ++j) c->m_fixedValues[i][j] = c->m_elements[i].param[j];

    impsim_test::Spectrum sp;
    for (size_t i = 0; i < d.w.size(); ++i) {
        sp.f.push_back(float(d.w[i] / (2 * M_PI)));
        sp.re.push_back(float(d.re[i]));
        sp.im.push_back(float(d.im[i]));
    }
    impsim_test::LoadData(*c, sp);
    EXPECT_EQ(c->PrepareFitData(), 1);
    c->m_fError = 1e20f;
    g_bImpFitStop = 0;
    RecordingDrawContext dc;
    c->Fit(dc);
    std::vector<double> got;
    for (const Slot& s : slots) got.push_back(c->m_elements[s.element].param[s.k]);
    const double ours = problem.Objective(got);
    double minimum = ours;
    for (const std::vector<double>& from : {truthX, defaultX, start, got})
        minimum = std::min(minimum, problem.Objective(LeastSquares(problem, from)));
    // Noise-free data: the floats of the spectrum are the floor of any fit.
    const double floor = 1e-9 * double(d.w.size());
    const double ratio = (ours + floor) / (minimum + floor);
    const bool warned = c->m_bUnsureFit || c->m_bPoorFit;
    EXPECT_TRUE(ratio <= 1.1 || warned)
        << "model " << k.model << ", noise " << k.noise << ", draw " << k.draw
        << (k.offStart ? ", start x10 off" : ", default start") << ": objective " << ours
        << ", minimum " << minimum;
    return {ratio, warned};
}

void RunTable(const std::vector<Case>& cases) {
    ScriptedUi ui;
    VirtualClock clock;
    SetClock(&clock);
    double worst = 0, worstUnwarned = 0;
    int warned = 0;
    for (const Case& k : cases) {
        const Outcome o = RunCase(k);
        worst = std::max(worst, o.ratio);
        if (!o.warned) worstUnwarned = std::max(worstUnwarned, o.ratio);
        warned += o.warned;
        if (o.ratio > 1.1)
            std::printf("[ model %d noise %.3f draw %d %s ] ratio %.3f%s\n", k.model, k.noise, k.draw,
                        k.offStart ? "off" : "default", o.ratio, o.warned ? " (said)" : "");
    }
    std::printf("[ %zu fits ] worst ratio to the minimum %.4f, worst without a word %.4f, %d said "
                "they may not have reached it\n",
                cases.size(), worst, worstUnwarned, warned);
    SetClock(nullptr);
}

bool FullTables() {
    const char* v = std::getenv("QEL_FULL_FIT_TABLES");
    return v && *v == '1';
}

}  // namespace

// The cases the reports named (model 7 at 3 %, model 8 from a start off at 0.5 and 2 %), the
// full table's worst, and every circuit once from its default start on a noisy spectrum.
TEST(FitMinimum, EveryCircuitEndsAtTheLeastSquaresMinimumOrSaysItMayNot) {
    std::vector<Case> cases;
    for (int model = 0; model <= 10; ++model) cases.push_back({model, 0.03, 0, false});
    for (int draw = 1; draw <= 3; ++draw) cases.push_back({7, 0.03, draw, false});
    for (double noise : {0.005, 0.02}) cases.push_back({8, noise, 1, true});
    cases.push_back({6, 0.0, 0, true});
    cases.push_back({9, 0.05, 2, true});
    // The full table's worst without a word: every start fell into a minimum four times the
    // least-squares one, far above the data's scatter.
    cases.push_back({3, 0.05, 3, true});
    RunTable(cases);
}

TEST(FitMinimum, FullTable) {
    if (!FullTables()) GTEST_SKIP() << "QEL_FULL_FIT_TABLES=1 runs every circuit, noise, draw and start";
    std::vector<Case> cases;
    for (int model = 0; model <= 10; ++model)
        for (double noise : {0.0, 0.005, 0.01, 0.03, 0.05})
            for (int draw = 0; draw < 8; ++draw)
                for (bool off : {false, true}) cases.push_back({model, noise, draw, off});
    RunTable(cases);
}
