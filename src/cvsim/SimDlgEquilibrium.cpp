#include <algorithm>
#include <cmath>
#include <vector>

#include "cvsim/CvKernel.h"
#include "cvsim/SimDlg.h"

namespace {

bool IsDeterminedIn(const int* list, int count, int k) {
    for (int d = 1; d <= count; ++d)
        if (list[d] == k) return true;
    return false;
}

}  // namespace

int CSimDlg::SolveEquilibrium() {
    const int n = std::clamp(m_nSpecies, 0, kSimMaxSpecies);
    const int reactions = std::clamp(m_nReactions, 0, kSimMaxReactions);
    SmallMatrix a{};
    SmallVector b{};
    int row = 0;
    for (int k = 1; k <= reactions && row < n; ++k) {
        if (IsDeterminedIn(m_determined, m_nDetermined, k)) continue;
        ++row;
        a[row][m_chemReaction[k][1]] = m_K[k];
        a[row][m_chemReaction[k][3]] = -1;
        a[row][0] = 0;  // a missing species (index 0) plays no part
    }
    // Conservation of matter over the groups of species the reactions link.
    std::vector<int> group(size_t(n) + 1, 0);
    int groups = 0;
    while (row < n) {
        int start = 0;
        if (groups == 0 && reactions >= 1 && m_chemReaction[1][1] > 0) start = m_chemReaction[1][1];
        for (int s = 1; s <= n && start == 0; ++s)
            if (group[size_t(s)] == 0) start = s;
        if (start == 0 || group[size_t(start)] != 0) break;
        ++groups;
        group[size_t(start)] = groups;
        for (int pass = 0; pass < n; ++pass)
            for (int k = 1; k <= reactions; ++k) {
                if (IsDeterminedIn(m_determined, m_nDetermined, k)) continue;
                const int x = m_chemReaction[k][1], y = m_chemReaction[k][3];
                if (x == 0 || y == 0) continue;
                if (group[size_t(x)] == groups && group[size_t(y)] == 0) group[size_t(y)] = groups;
                if (group[size_t(y)] == groups && group[size_t(x)] == 0) group[size_t(x)] = groups;
            }
        ++row;
        for (int s = 1; s <= n; ++s)
            if (group[size_t(s)] == groups) {
                a[row][s] = 1;
                b[row] += m_c[s];
            }
    }
    SmallMatrix inverse;
    InvertMatrix(n, a, inverse);
    SmallVector c{};
    MultiplyMatrixVector(n, inverse, b, c);
    bool secondOrder = false;
    for (int k = 1; k <= reactions; ++k)
        if (!IsDeterminedIn(m_determined, m_nDetermined, k) &&
            (m_chemReaction[k][2] != 0 || m_chemReaction[k][4] != 0))
            secondOrder = true;
    if (secondOrder && SolveMassAction()) return 1;
    for (int s = 1; s <= n; ++s) m_c[s] = c[s];
    return 1;
}

// The equilibrium of mass action: every reaction that is not determined balances,
// K times the product of its reactants against the product of its products, while every
// moiety keeps its amount. Relaxes by linearised implicit steps of growing length from the
// starting composition (each step conserves every moiety exactly); 0 when that does not
// settle on non-negative concentrations.
int CSimDlg::SolveMassAction() {
    const int n = std::clamp(m_nSpecies, 0, kSimMaxSpecies);
    const int reactions = std::clamp(m_nReactions, 0, kSimMaxReactions);
    struct Balance {
        int reactants[2], products[2];
        double kf, kb;
    };
    std::vector<Balance> balances;
    for (int k = 1; k <= reactions; ++k) {
        if (IsDeterminedIn(m_determined, m_nDetermined, k)) continue;
        const int* r = m_chemReaction[k];
        if (!(m_K[k] >= 0) || !std::isfinite(m_K[k])) return 0;
        const double scale = std::max(1.0, m_K[k]);
        balances.push_back({{r[1], r[2]}, {r[3], r[4]}, m_K[k] / scale, 1 / scale});
    }
    SmallVector t{};
    double total = 0;
    for (int s = 1; s <= n; ++s) {
        t[s] = m_c[s];
        total += std::fabs(t[s]);
        if (t[s] < 0) return 0;
    }
    if (!(total > 0)) return 0;
    auto side = [&](const int* species, const SmallVector& c, int skip) {
        double v = 1;
        for (int i = 0; i < 2; ++i)
            if (species[i] != 0 && i != skip) v *= c[species[i]] / total;
        return v;
    };
    double dt = 1e-3;
    for (int iteration = 0; iteration < 4000; ++iteration) {
        SmallVector f{};
        SmallMatrix j{};
        for (const Balance& b : balances) {
            const double rate = b.kf * side(b.reactants, t, -1) - b.kb * side(b.products, t, -1);
            SmallVector dr{};
            for (int i = 0; i < 2; ++i) {
                if (b.reactants[i]) dr[b.reactants[i]] += b.kf * side(b.reactants, t, i) / total;
                if (b.products[i]) dr[b.products[i]] -= b.kb * side(b.products, t, i) / total;
            }
            for (int i = 0; i < 2; ++i)
                for (int sign : {-1, 1}) {
                    const int s = sign < 0 ? b.reactants[i] : b.products[i];
                    if (s == 0) continue;
                    f[s] += sign * rate * total;
                    for (int x = 1; x <= n; ++x) j[s][x] += sign * dr[x] * total;
                }
        }
        SmallMatrix m{};
        SmallVector rhs{};
        for (int s = 1; s <= n; ++s) {
            for (int x = 1; x <= n; ++x) m[s][x] = (s == x ? 1.0 : 0.0) - dt * j[s][x];
            double jt = 0;
            for (int x = 1; x <= n; ++x) jt += j[s][x] * t[x];
            rhs[s] = t[s] + dt * (f[s] - jt);
        }
        SmallMatrix inverse;
        ::InvertMatrix(n, m, inverse);
        SmallVector next{};
        MultiplyMatrixVector(n, inverse, rhs, next);
        double change = 0;
        bool negative = false;
        for (int s = 1; s <= n; ++s) {
            if (!std::isfinite(next[s])) return 0;
            if (next[s] < -1e-13 * total) negative = true;
            if (next[s] < 0) next[s] = 0;  // round-off below an exhausted species
            change = std::max(change, std::fabs(next[s] - t[s]));
        }
        if (negative) {  // too long a step: shorten it and try again
            dt /= 4;
            if (dt < 1e-30) return 0;
            continue;
        }
        t = next;
        if (change <= 1e-15 * total && dt > 1e12) {
            for (int s = 1; s <= n; ++s) m_c[s] = t[s];
            return 1;
        }
        dt = std::min(dt * 4, 1e30);
    }
    return 0;
}
