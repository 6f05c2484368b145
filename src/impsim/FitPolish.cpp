// The searches stop where their steps stop paying, which on a noisy spectrum is often well above
// the least-squares minimum, and in a basin of the wrong shape as often as not. A damped
// Gauss-Newton descent (Levenberg-Marquardt) finishes what they began, from where they ended, from
// where the fit began and from a few starts read from the spectrum; the lowest end is the result.
#include <algorithm>
#include <cmath>
#include <vector>

#include "impsim/EditorTexts.h"
#include "impsim/ImpCircuit.h"
#include "platform/Clock.h"

using namespace impsim;

namespace {

constexpr int kIterations = 150;
constexpr double kDifference = 1e-3;   // step of the difference quotients, working coordinates
constexpr double kLambdaCeiling = 1e10;
// Ends within this share of each other are one minimum, and so are ends within the floats'
// own rounding of the error per point (a noise-free spectrum's minimum is that rounding).
constexpr double kSameMinimum = 1e-3;
constexpr double kRoundingPerPoint = 1e-9;

// Solves a x = b in place (Gaussian elimination with partial pivoting); false when singular.
bool Solve(std::vector<double>& a, std::vector<double>& b, int n) {
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(a[size_t(r * n + c)]) > std::fabs(a[size_t(pivot * n + c)])) pivot = r;
        if (!(std::fabs(a[size_t(pivot * n + c)]) > 1e-300)) return false;
        if (pivot != c) {
            for (int k = 0; k < n; ++k) std::swap(a[size_t(c * n + k)], a[size_t(pivot * n + k)]);
            std::swap(b[size_t(c)], b[size_t(pivot)]);
        }
        for (int r = c + 1; r < n; ++r) {
            const double f = a[size_t(r * n + c)] / a[size_t(c * n + c)];
            if (f == 0) continue;
            for (int k = c; k < n; ++k) a[size_t(r * n + k)] -= f * a[size_t(c * n + k)];
            b[size_t(r)] -= f * b[size_t(c)];
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        double s = b[size_t(r)];
        for (int k = r + 1; k < n; ++k) s -= a[size_t(r * n + k)] * b[size_t(k)];
        b[size_t(r)] = s / a[size_t(r * n + r)];
    }
    for (int r = 0; r < n; ++r)
        if (!std::isfinite(b[size_t(r)])) return false;
    return true;
}

}  // namespace

// The free parameters in the descent's coordinates: the logarithm of a scale, an exponent as it
// is; each held inside its kind's bounds.
struct CImpCircuit::DescentSpace {
    int n = 0;
    double lo[kMaxFree], hi[kMaxFree];
    bool exponent[kMaxFree];
};

CImpCircuit::DescentSpace CImpCircuit::MakeDescentSpace() const {
    DescentSpace s;
    for (int i = 3; i <= m_nElementCount; ++i) {
        const ImpElement& e = m_elements[i];
        if (e.freeCount <= 0) continue;
        for (int k = 0; k < std::min(e.paramCount, 5); ++k) {
            if (e.fixed[k] || s.n >= m_nFreeTotal) continue;
            const bool exponent = IsExponent(e.kind, k);
            const double lo = std::max(double(e.lower[k]), exponent ? -1e30 : 1e-30);
            const double hi = std::max(double(e.upper[k]), lo);
            s.exponent[s.n] = exponent;
            s.lo[s.n] = exponent ? lo : std::log(lo);
            s.hi[s.n] = exponent ? hi : std::log(hi);
            ++s.n;
        }
    }
    return s;
}

float CImpCircuit::Descend(const DescentSpace& s, bool& settled) {
    settled = false;
    const int n = s.n;
    const int first = std::max(m_nFirstPoint, 0), end = std::min(m_nEndPoint, kFitSize);
    if (n < 1 || end <= first) return Evaluate();
    const size_t m = size_t(2 * (end - first));
    float values[kMaxFree];
    CollectFree(values);
    std::vector<double> q(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        const double v = values[j];
        q[size_t(j)] = std::clamp(s.exponent[j] ? v : std::log(std::max(v, 1e-30)), s.lo[j], s.hi[j]);
    }
    auto put = [&](const std::vector<double>& x) {
        for (int j = 0; j < n; ++j)
            values[j] = float(s.exponent[j] ? x[size_t(j)] : std::exp(x[size_t(j)]));
        SetFree(values);
    };
    // The fit's own error terms, (simulated - measured) / |measured| in each part.
    auto residuals = [&](const std::vector<double>& x, std::vector<double>& r) {
        put(x);
        SimulateAll();
        r.resize(m);
        double sum = 0;
        for (int i = first; i < end; ++i) {
            const double w = std::sqrt(std::max(double(m_weight[i]), 1e-300));
            const size_t k = size_t(2 * (i - first));
            r[k] = (double(m_simRe[i]) - m_measRe[i]) / w;
            r[k + 1] = (double(m_simIm[i]) - m_measIm[i]) / w;
            sum += r[k] * r[k] + r[k + 1] * r[k + 1];
        }
        return std::isfinite(sum) ? sum : 1e300;
    };
    std::vector<double> r, rPlus, rMinus, trialR;
    double cost = residuals(q, r);
    std::vector<double> J(m * size_t(n)), A(size_t(n * n)), g(static_cast<size_t>(n)), step(static_cast<size_t>(n));
    double lambda = 1e-3;
    for (int it = 0; it < kIterations && !g_bImpFitStop; ++it) {
        for (int j = 0; j < n; ++j) {
            std::vector<double> x = q;
            const double up = std::min(q[size_t(j)] + kDifference, s.hi[j]);
            const double down = std::max(q[size_t(j)] - kDifference, s.lo[j]);
            if (!(up > down)) {
                for (size_t i = 0; i < m; ++i) J[i * size_t(n) + size_t(j)] = 0;
                continue;
            }
            x[size_t(j)] = up;
            residuals(x, rPlus);
            x[size_t(j)] = down;
            residuals(x, rMinus);
            for (size_t i = 0; i < m; ++i)
                J[i * size_t(n) + size_t(j)] = (rPlus[i] - rMinus[i]) / (up - down);
        }
        for (int a = 0; a < n; ++a) {
            double ga = 0;
            for (size_t i = 0; i < m; ++i) ga -= J[i * size_t(n) + size_t(a)] * r[i];
            g[size_t(a)] = ga;
            for (int b = 0; b <= a; ++b) {
                double sum = 0;
                for (size_t i = 0; i < m; ++i)
                    sum += J[i * size_t(n) + size_t(a)] * J[i * size_t(n) + size_t(b)];
                A[size_t(a * n + b)] = A[size_t(b * n + a)] = sum;
            }
        }
        bool improved = false;
        while (lambda < kLambdaCeiling) {
            std::vector<double> M = A;
            for (int a = 0; a < n; ++a)
                M[size_t(a * n + a)] += lambda * std::max(A[size_t(a * n + a)], 1e-12);
            step = g;
            if (Solve(M, step, n)) {
                std::vector<double> trial = q;
                for (int j = 0; j < n; ++j)
                    trial[size_t(j)] = std::clamp(q[size_t(j)] + step[size_t(j)], s.lo[j], s.hi[j]);
                const double trialCost = residuals(trial, trialR);
                if (trialCost < cost) {
                    const double gain = (cost - trialCost) / cost;
                    q = trial, r = trialR, cost = trialCost;
                    lambda = std::max(lambda / 5, 1e-12);
                    improved = true;
                    if (gain < 1e-7) settled = true;
                    break;
                }
            }
            lambda *= 8;
        }
        // No step down at any damping: the floats of the simulation hold no lower point here.
        if (!improved) settled = true;
        if (settled) break;
    }
    put(q);
    return Evaluate();
}

void CImpCircuit::PolishFit(const float* entry) {
    m_bUnsureFit = 0;
    if (m_nFreeTotal < 1 || m_nWindowCount < 1 || g_bImpFitStop) return;
    // The searches narrow the bounds around their readings; a descent may go anywhere its kinds
    // allow.
    for (int i = 3; i <= m_nElementCount; ++i)
        if (m_elements[i].freeCount > 0) SetParameterBounds(i);
    RestoreFixed();
    const DescentSpace space = MakeDescentSpace();
    const int n = space.n;
    float best[kMaxFree], searched[kMaxFree];
    CollectFree(searched);
    std::copy(searched, searched + n, best);
    float bestError = Evaluate();
    bool bestSettled = false;
    int agreeing = 0, ends = 0;
    const double slack = kRoundingPerPoint * m_nWindowCount;
    auto descendFrom = [&](const float* start) {
        SetFree(start);
        bool settled = false;
        const float error = Descend(space, settled);
        if (!std::isfinite(error)) return;
        ++ends;
        const double margin = kSameMinimum * bestError + slack;
        const bool same = std::fabs(double(error) - bestError) <= margin;
        if (same) ++agreeing;
        else if (error < bestError) agreeing = 1;
        if (error < bestError) {
            bestSettled = settled || (same && bestSettled);
            bestError = error;
            CollectFree(best);
        } else if (same) {
            bestSettled = bestSettled || settled;
        }
    };
    descendFrom(searched);
    if (entry) descendFrom(entry);
    const float scatter = DataScatter();
    auto aboveScatter = [&] {
        const float rms = std::sqrt(bestError / float(std::max(m_nWindowCount, 1)));
        return scatter >= 0 && std::isfinite(rms) &&
               rms > std::max(kUnsureScatterRatio * scatter, kPoorFitFloor);
    };
    float fresh[kMaxFree];
    for (int k = 0; !g_bImpFitStop; ++k) {
        if (k >= 3 && (k >= 3 + kFurtherFreshStarts || !aboveScatter())) break;
        PumpMessages();
        SetFree(best);
        if (!FreshStart(k, nullptr)) break;
        CollectFree(fresh);
        descendFrom(fresh);
    }
    SetFree(best);
    m_fError = m_fBestError = Evaluate();
    // A minimum only one start reached, or a descent still going when it was stopped, may not be
    // the lowest; nor may one that every start left far above the data's scatter (a minimum of
    // the wrong shape they all fell into). The fit says so.
    if (g_bImpFitStop) return;
    if (!bestSettled || (ends > 1 && agreeing < 2)) m_bUnsureFit = kUnsureOneStart;
    else if (aboveScatter()) m_bUnsureFit = kUnsureAboveScatter;
}

const char* CImpCircuit::UnsureFitText() const {
    return m_bUnsureFit == kUnsureAboveScatter ? editor::kUnsureFitAboveScatter : editor::kUnsureFit;
}
