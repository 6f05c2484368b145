/*
 * Looks for the least value of a function of several coordinates without needing its derivatives.
 * SearchMinimum runs Descend from each start, runs it again from the point reached with smaller
 * simplexes, and keeps the lowest result. Descend moves a simplex of n + 1 points, replacing the
 * worst or shrinking them all towards the best. Its evaluations go through Value, which counts
 * them against the budget.
 */
#include "testing/walk/WalkMinimum.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Walk {

namespace {

double Value(const MinimumSearch& s, const std::vector<double>& x, int& used) {
    ++used;
    const double v = s.objective(x);
    // A NaN would break the ordering std::sort needs; as 1e300 such a point simply ranks among the
    // worst and is moved away from.
    return std::isfinite(v) ? v : 1e300;
}

// One Nelder-Mead descent from `x` with simplex edges `scale` times the steps.
MinimumFound Descend(const MinimumSearch& s, std::vector<double> x, double scale, int budget) {
    const size_t n = x.size();
    std::vector<std::vector<double>> p(n + 1, x);
    std::vector<double> f(n + 1);
    int used = 0;
    // Point 0 stays at the start itself, so a descent never returns worse than where it began.
    // Each other point is shifted along one coordinate, which needs a non-zero step.
    for (size_t k = 0; k < n; ++k) p[k + 1][k] += scale * s.steps[k];
    for (size_t k = 0; k <= n; ++k) f[k] = Value(s, p[k], used);
    std::vector<size_t> order(n + 1);
    // The budget is checked only between turns; a turn that shrinks spends n + 2 evaluations and
    // may run past it.
    while (used < budget) {
        std::iota(order.begin(), order.end(), size_t(0));
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return f[a] < f[b]; });
        const size_t best = order[0], worst = order[n], second = order[n - 1];
        if (std::fabs(f[worst] - f[best]) <= 1e-12 * std::fabs(f[best]) + 1e-300) break;
        std::vector<double> c(n, 0.0);
        for (size_t k = 0; k <= n; ++k)
            if (k != worst)
                for (size_t j = 0; j < n; ++j) c[j] += p[k][j] / double(n);
        // Points on the line through the centroid `c` (0) and the worst point (1). With c = 2 and
        // worst = 5, t = -1 reflects to -1, -2 expands to -4, and -0.5 and 0.5 contract to 0.5 and
        // 3.5.
        auto along = [&](double t) {
            std::vector<double> y(n);
            for (size_t j = 0; j < n; ++j) y[j] = c[j] + t * (p[worst][j] - c[j]);
            return y;
        };
        const std::vector<double> r = along(-1);
        const double fr = Value(s, r, used);
        if (fr < f[best]) {
            const std::vector<double> e = along(-2);
            const double fe = Value(s, e, used);
            if (fe < fr) p[worst] = e, f[worst] = fe;
            else p[worst] = r, f[worst] = fr;
        } else if (fr < f[second]) {
            p[worst] = r, f[worst] = fr;
        } else {
            const std::vector<double> k = along(fr < f[worst] ? -0.5 : 0.5);
            const double fk = Value(s, k, used);
            if (fk < std::min(fr, f[worst])) {
                p[worst] = k, f[worst] = fk;
            } else {
                // Shrink towards the best.
                for (size_t q = 0; q <= n; ++q) {
                    if (q == best) continue;
                    for (size_t j = 0; j < n; ++j) p[q][j] = p[best][j] + 0.5 * (p[q][j] - p[best][j]);
                    f[q] = Value(s, p[q], used);
                }
            }
        }
    }
    // The last turn changed values after the sort, so the best is looked up afresh.
    const size_t best = size_t(std::min_element(f.begin(), f.end()) - f.begin());
    return {f[best], p[best]};
}

}  // namespace

MinimumFound SearchMinimum(const MinimumSearch& s, const std::vector<std::vector<double>>& starts) {
    MinimumFound found;
    for (const std::vector<double>& start : starts) {
        if (start.size() != s.steps.size() || start.empty()) continue;
        // Restarted at its best point with a smaller simplex until a restart gains nothing.
        MinimumFound here = Descend(s, start, 1.0, s.evaluationsPerStart);
        for (double scale : {0.3, 0.1, 0.03}) {
            const MinimumFound again = Descend(s, here.at, scale, s.evaluationsPerStart / 2);
            // A restart must gain more than a millionth: from 100 it has to fall below 99.9999, or
            // its result is dropped and the smaller scales are not tried.
            if (!(again.value < here.value * (1 - 1e-6))) break;
            here = again;
        }
        // On a tie the earlier start stands. If no start gets below 1e300, `at` stays empty.
        if (here.value < found.value) found = here;
    }
    return found;
}

}  // namespace Walk
