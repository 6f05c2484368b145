// How well the fit's window fixes the double-layer capacitance. Its charging current shows
// where the forward and backward scans part without a faradaic current; a window that holds
// little of that leaves the capacitance to trade against the kinetic values, and the value the
// search ends at says nothing by itself.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cvsim/CvFitEngine.h"

namespace {

// Inverts the symmetric n x n matrix a in place (Gauss-Jordan with partial pivoting); false when
// it is singular.
bool Invert(std::vector<double>& a, int n) {
    std::vector<double> inv(size_t(n * n), 0.0);
    for (int i = 0; i < n; ++i) inv[size_t(i * n + i)] = 1;
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(a[size_t(r * n + c)]) > std::fabs(a[size_t(pivot * n + c)])) pivot = r;
        const double p = a[size_t(pivot * n + c)];
        if (!(std::fabs(p) > 1e-300)) return false;
        for (int k = 0; k < n; ++k) {
            std::swap(a[size_t(c * n + k)], a[size_t(pivot * n + k)]);
            std::swap(inv[size_t(c * n + k)], inv[size_t(pivot * n + k)]);
        }
        for (int k = 0; k < n; ++k) a[size_t(c * n + k)] /= p, inv[size_t(c * n + k)] /= p;
        for (int r = 0; r < n; ++r) {
            if (r == c) continue;
            const double f = a[size_t(r * n + c)];
            if (f == 0) continue;
            for (int k = 0; k < n; ++k) {
                a[size_t(r * n + k)] -= f * a[size_t(c * n + k)];
                inv[size_t(r * n + k)] -= f * inv[size_t(c * n + k)];
            }
        }
    }
    a = inv;
    return true;
}

}  // namespace

// The covariance of the free values is s^2 (J'J)^-1, with J the derivatives of the fitted curve
// at the points of the window by the free values and s^2 the mean square of the residuals; the
// capacitance's standard error is the root of its diagonal entry. The fit's state is left as
// the result's own evaluation leaves it.
double CCvFitEngine::CapacitanceSigma() {
    const int R = std::clamp(m_nReactions, 0, 13);
    const int capSlot = 3 * R + 1;
    if (m_bDimensionless || m_bCapacitanceFix || m_nFree <= m_nFreeNoCap) return -1;
    std::vector<int> slots;
    for (int i = 1; i <= std::min(m_nFreeNoCap, 42); ++i) slots.push_back(m_map[i]);
    slots.push_back(capSlot);
    const int n = int(slots.size());
    const long evaluations = m_nEvaluations;
    const double seconds = m_simulationSeconds;
    const int stride = m_stride;
    std::vector<size_t> window;
    for (size_t i = 0; i < size_t(m_nPoints); i += size_t(std::max(stride, 1)))
        if (m_program[i] > m_fEvalLow && m_program[i] < m_fEvalHigh) window.push_back(i);
    const size_t m = window.size();
    double sigma = -1;
    auto curve = [&](double* v, std::vector<double>& out) {
        double w[44];
        std::copy(v, v + 44, w);
        EvaluateParameters(w, 1);
        std::copy(w, w + 44, v);  // the value the evaluation took, after its clamps
        out.resize(m);
        for (size_t k = 0; k < m; ++k) out[k] = m_simulated[window[k]];
    };
    if (m > size_t(n) + 1) {
        double base[44];
        std::copy(std::begin(m_best), std::end(m_best), base);
        std::vector<double> at, up, down;
        curve(base, at);
        double squares = 0;
        for (size_t k = 0; k < m; ++k) {
            const double r = double(m_measured[window[k]]) - at[k];
            squares += r * r;
        }
        std::vector<double> J(m * size_t(n));
        bool usable = std::isfinite(squares);
        for (int j = 0; j < n && usable; ++j) {
            const int slot = slots[size_t(j)];
            const double x = base[slot];
            const double h = std::max(std::fabs(x) * 1e-3, 1e-6);
            double plus[44], minus[44];
            std::copy(base, base + 44, plus);
            std::copy(base, base + 44, minus);
            plus[slot] = x + h;
            minus[slot] = x - h;
            curve(plus, up);
            curve(minus, down);
            const double taken = plus[slot] - minus[slot];
            if (!(std::fabs(taken) > 0)) {
                usable = false;
                break;
            }
            for (size_t k = 0; k < m; ++k) J[k * size_t(n) + size_t(j)] = (up[k] - down[k]) / taken;
        }
        std::vector<double> A(size_t(n * n), 0.0);
        for (int a = 0; a < n && usable; ++a)
            for (int b = 0; b <= a; ++b) {
                double sum = 0;
                for (size_t k = 0; k < m; ++k) sum += J[k * size_t(n) + size_t(a)] * J[k * size_t(n) + size_t(b)];
                A[size_t(a * n + b)] = A[size_t(b * n + a)] = sum;
            }
        if (usable && Invert(A, n)) {
            const double variance = squares / double(m - size_t(n)) * A[size_t((n - 1) * n + n - 1)];
            if (variance >= 0 && std::isfinite(variance)) sigma = std::sqrt(variance);
        }
    }
    EvaluateParameters(m_best, 1);
    m_nEvaluations = evaluations;
    m_simulationSeconds = seconds;
    return sigma;
}
