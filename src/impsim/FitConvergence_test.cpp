// Fits of a constant-phase-element circuit from scattered starts, beside a Levenberg-Marquardt
// least-squares fit of the same data written here in std::complex: the circuit fit must find
// the minimum about as often, and a fit that ends far above the data's scatter must say so.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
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

// R1 + [ (R2 + R3 | C2) | Q1 ], parameters R1, R2, Y0, n, R3, C2.
using Params = std::array<double, 6>;
constexpr int kN = 6;

cd Model7(const Params& p, double w) {
    const cd jw(0, w);
    const cd zq = 1.0 / (p[2] * std::pow(jw, p[3]));
    const cd zc = 1.0 / (jw * p[5]);
    const cd inner = p[1] + p[4] * zc / (p[4] + zc);
    return p[0] + inner * zq / (inner + zq);
}

struct Data {
    std::vector<double> f, re, im;
};

// Normal deviates from the engine's raw output (Box-Muller), the same on every library.
struct Normal {
    std::mt19937_64 engine;
    explicit Normal(uint64_t seed) : engine(seed) {}
    double Uniform() { return (double(engine() >> 11) + 0.5) / 9007199254740992.0; }
    double operator()() {
        return std::sqrt(-2 * std::log(Uniform())) * std::cos(2 * M_PI * Uniform());
    }
};

// 70 points from 100 kHz down, 10 a decade, with relative Gaussian noise on Z' and Z''.
Data MakeData(const Params& truth, double noise, uint64_t seed) {
    Normal g(seed);
    Data d;
    for (int k = 0; k < 70; ++k) {
        const double f = 1e5 * std::pow(10.0, -k / 10.0);
        const cd z = Model7(truth, 2 * M_PI * f);
        d.f.push_back(f);
        d.re.push_back(z.real() + noise * std::abs(z) * g());
        d.im.push_back(z.imag() + noise * std::abs(z) * g());
    }
    return d;
}

// The circuit fit's objective: squared deviations relative to the measured magnitude.
double Objective(const Params& p, const Data& d) {
    double sum = 0;
    for (size_t i = 0; i < d.f.size(); ++i) {
        const cd z = Model7(p, 2 * M_PI * d.f[i]) - cd(d.re[i], d.im[i]);
        sum += std::norm(z) / (d.re[i] * d.re[i] + d.im[i] * d.im[i]);
    }
    return sum;
}

// Levenberg-Marquardt on the logarithms of the scale parameters and on n itself.
Params LevenbergMarquardt(Params p, const Data& d) {
    auto toQ = [](const Params& v) {
        Params q;
        for (int k = 0; k < kN; ++k) q[k] = k == 3 ? v[k] : std::log(v[k]);
        return q;
    };
    auto toP = [](const Params& q) {
        Params v;
        for (int k = 0; k < kN; ++k) v[k] = k == 3 ? std::clamp(q[k], 0.01, 1.0) : std::exp(q[k]);
        return v;
    };
    const size_t m = 2 * d.f.size();
    auto residuals = [&](const Params& q) {
        const Params v = toP(q);
        std::vector<double> r(m);
        for (size_t i = 0; i < d.f.size(); ++i) {
            const cd z = Model7(v, 2 * M_PI * d.f[i]);
            const double s = std::hypot(d.re[i], d.im[i]);
            r[2 * i] = (z.real() - d.re[i]) / s;
            r[2 * i + 1] = (z.imag() - d.im[i]) / s;
        }
        return r;
    };
    auto cost = [](const std::vector<double>& r) {
        double c = 0;
        for (double v : r) c += v * v;
        return c;
    };
    Params q = toQ(p);
    std::vector<double> r = residuals(q);
    double c = cost(r), lambda = 1e-3;
    for (int it = 0; it < 300 && lambda < 1e12; ++it) {
        std::vector<std::array<double, kN>> J(m);
        for (int k = 0; k < kN; ++k) {
            Params qk = q;
            qk[k] += 1e-7;
            const std::vector<double> rk = residuals(qk);
            for (size_t i = 0; i < m; ++i) J[i][k] = (rk[i] - r[i]) / 1e-7;
        }
        double A[kN][kN] = {}, g[kN] = {};
        for (size_t i = 0; i < m; ++i)
            for (int a = 0; a < kN; ++a) {
                g[a] -= J[i][a] * r[i];
                for (int b = 0; b < kN; ++b) A[a][b] += J[i][a] * J[i][b];
            }
        for (;;) {
            double M[kN][kN + 1];
            for (int a = 0; a < kN; ++a) {
                for (int b = 0; b < kN; ++b) M[a][b] = A[a][b] + (a == b ? lambda * A[a][a] : 0);
                M[a][kN] = g[a];
            }
            for (int col = 0; col < kN; ++col) {
                int piv = col;
                for (int row = col + 1; row < kN; ++row)
                    if (std::fabs(M[row][col]) > std::fabs(M[piv][col])) piv = row;
                std::swap(M[col], M[piv]);
                for (int row = col + 1; row < kN; ++row) {
                    const double f = M[row][col] / M[col][col];
                    for (int k = col; k <= kN; ++k) M[row][k] -= f * M[col][k];
                }
            }
            Params step{};
            for (int row = kN - 1; row >= 0; --row) {
                double s = M[row][kN];
                for (int k = row + 1; k < kN; ++k) s -= M[row][k] * step[k];
                step[row] = s / M[row][row];
            }
            Params trial = q;
            for (int k = 0; k < kN; ++k) trial[k] += step[k];
            const std::vector<double> rt = residuals(trial);
            const double ct = cost(rt);
            if (std::isfinite(ct) && ct < c) {
                const bool done = c - ct < 1e-12 * c;
                q = trial, r = rt, c = ct, lambda = std::max(lambda / 10, 1e-12);
                if (done) return toP(q);
                break;
            }
            lambda *= 10;
            if (lambda > 1e12) break;
        }
    }
    return toP(q);
}

struct Outcome {
    double objective;
    bool poor;
};

Outcome CircuitFit(const Params& start, const Data& d) {
    RecordingDrawContext dc;
    auto c = std::make_unique<CImpCircuit>();
    c->LoadModel(7);
    const int element[kN][2] = {{3, 0}, {4, 0}, {5, 0}, {5, 1}, {6, 0}, {7, 0}};
    for (int k = 0; k < kN; ++k) c->m_elements[element[k][0]].param[element[k][1]] = float(start[k]);
    impsim_test::Spectrum s;
    for (size_t i = 0; i < d.f.size(); ++i) {
        s.f.push_back(float(d.f[i]));
        s.re.push_back(float(d.re[i]));
        s.im.push_back(float(d.im[i]));
    }
    impsim_test::LoadData(*c, s);
    EXPECT_EQ(c->PrepareFitData(), 1);
    c->m_fError = 1e20f;
    g_bImpFitStop = 0;
    c->Fit(dc);
    Params got;
    for (int k = 0; k < kN; ++k) got[k] = c->m_elements[element[k][0]].param[element[k][1]];
    return {Objective(got, d), c->m_bPoorFit != 0};
}

}  // namespace

TEST(FitConvergence, CpeCircuitFromScatteredStartsAsOftenAsLeastSquares) {
    ScriptedUi ui;
    VirtualClock clock;
    SetClock(&clock);
    const Params truth = {15, 250, 1e-5, 0.82, 1200, 2e-4};
    struct Case {
        double noise, spread;
        uint64_t seed;
    };
    for (const Case& k : {Case{0.02, 20, 7}, Case{0.005, 3.2, 11}}) {
        SCOPED_TRACE(testing::Message() << "noise " << k.noise << ", starts within x" << k.spread);
        const Data d = MakeData(truth, k.noise, k.seed);
        const double best = Objective(LevenbergMarquardt(truth, d), d);
        Normal g(k.seed * 977);
        int ours = 0, reference = 0;
        for (int run = 0; run < 10; ++run) {
            Params start = truth;
            for (int j = 0; j < kN; ++j)
                start[j] = j == 3 ? 0.55 + 0.44 * g.Uniform()
                                  : truth[j] * std::pow(k.spread, 2 * g.Uniform() - 1);
            const double lm = Objective(LevenbergMarquardt(start, d), d);
            const Outcome fit = CircuitFit(start, d);
            const bool found = fit.objective < 1.1 * best;
            reference += lm < 1.1 * best;
            ours += found;
            // A fit that missed the minimum says so.
            EXPECT_TRUE(found || fit.poor) << "start " << run << ": objective " << fit.objective
                                           << ", minimum " << best;
            std::printf("[ start %d ] circuit fit %.4g%s, least squares %.4g, minimum %.4g\n", run,
                        fit.objective, fit.poor ? " (poor)" : "", lm, best);

        }
        EXPECT_GE(ours, reference - 1) << "circuit fit " << ours << " of 10, least squares "
                                       << reference << " of 10";
    }
    SetClock(nullptr);
}

namespace {

// The two models with constant phase elements from their default start, on noise-free spectra
// of 75 points from 1 MHz down to 0.05 Hz: R1 + [(R2 + R3 | C2) | Q1] (model 7) and
// R1 + [(R2 + R3 | Q2) | Q1] (model 8, Q2's exponent 0.9). Every resistance is scaled by s and
// every admittance divided by it, so the spectrum keeps its shape over three decades of values.
struct CpeCase {
    int model;
    double n, s;
};

std::vector<double> CpeTruth(const CpeCase& k) {
    std::vector<double> p = {20 * k.s, 150 * k.s, 3e-5 / k.s, k.n, 900 * k.s, 2e-4 / k.s};
    if (k.model == 8) p.push_back(0.9);
    return p;
}

cd CpeModel(int model, const std::vector<double>& p, double w) {
    const cd jw(0, w);
    auto parallel = [](cd a, cd b) { return a * b / (a + b); };
    const cd inner = model == 7 ? 1.0 / (jw * p[5]) : 1.0 / (p[5] * std::pow(jw, p[6]));
    return p[0] + parallel(p[1] + parallel(p[4], inner), 1.0 / (p[2] * std::pow(jw, p[3])));
}

void FitsFromTheDefaultStart(int model) {
    ScriptedUi ui;
    VirtualClock clock;
    SetClock(&clock);
    // Element and parameter of each value of the truth, in its order.
    const int where[7][2] = {{3, 0}, {4, 0}, {5, 0}, {5, 1}, {6, 0}, {7, 0}, {7, 1}};
    for (double n : {0.5, 0.6, 0.7, 0.82, 0.9, 1.0})
        for (double s : {0.1, 1.0, 10.0, 100.0}) {
            const CpeCase k{model, n, s};
            SCOPED_TRACE(testing::Message()
                         << "model " << model << ", n " << n << ", values x" << s);
            const std::vector<double> truth = CpeTruth(k);
            impsim_test::Spectrum sp;
            for (int i = 0; i < 75; ++i) {
                const double f = 1e6 * std::pow(0.05 / 1e6, i / 74.0);
                const cd z = CpeModel(model, truth, 2 * M_PI * f);
                sp.f.push_back(float(f));
                sp.re.push_back(float(z.real()));
                sp.im.push_back(float(z.imag()));
            }
            RecordingDrawContext dc;
            auto c = std::make_unique<CImpCircuit>();
            c->LoadModel(model);
            impsim_test::LoadData(*c, sp);
            ASSERT_EQ(c->PrepareFitData(), 1);
            c->m_fError = 1e20f;
            g_bImpFitStop = 0;
            c->Fit(dc);
            // The minimum, not one of the wrong shape (those lie at 0.1 to 0.2 with values off
            // by factors of ten and more): within a few per cent of the data everywhere and
            // each value near its truth. An exponent of 1 lies on its bound. Noise-free data
            // have no scatter: a fit that stopped short of them (above a tenth of a per cent)
            // says so.
            EXPECT_LT(c->m_fError, 0.02f);
            EXPECT_TRUE(c->m_fError < 1e-3f || c->m_bPoorFit) << "rms " << c->m_fError;
            // A constant phase element's Y0 is read with its exponent, as its admittance at the
            // spectrum's middle frequency: an exponent a little off moves Y0 by far more.
            const double middle = 2 * M_PI * std::sqrt(0.05 * 1e6);
            for (size_t j = 0; j < truth.size(); ++j) {
                const ImpElement& e = c->m_elements[where[j][0]];
                const double got = e.param[where[j][1]];
                if (where[j][1] == 1) {
                    EXPECT_NEAR(got, truth[j], 0.08) << "exponent " << j;
                } else if (e.kind == kCpe) {
                    const double ratio = got * std::pow(middle, double(e.param[1])) /
                                         (truth[j] * std::pow(middle, truth[j + 1]));
                    EXPECT_NEAR(ratio, 1, 0.25) << "admittance " << j << ": Y0 " << got;
                } else {
                    EXPECT_NEAR(got / truth[j], 1, 0.25) << "value " << j << ": " << got;
                }
            }
        }
    SetClock(nullptr);
}

}  // namespace

TEST(FitConvergence, Model7FromItsDefaultStartOverExponentsAndDecades) {
    FitsFromTheDefaultStart(7);
}
TEST(FitConvergence, Model8FromItsDefaultStartOverExponentsAndDecades) {
    FitsFromTheDefaultStart(8);
}
