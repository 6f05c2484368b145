/*
 * Turns the starting concentrations in m_c into equilibrium concentrations, in place.
 * SolveEquilibrium first solves a linear system of reaction balances and conservation sums, which
 * suffices when each reaction has one reactant and one product. If a reaction has a second species
 * on either side, SolveMassAction iterates on the full mass action law, and the linear result
 * remains the answer when that fails. Both need m_chemReaction, m_K and the determined list filled
 * beforehand, and both count species and reactions from 1.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "cvsim/CvKernel.h"
#include "cvsim/SimDlg.h"

namespace {

// The list is filled from entry 1, so a count of 0 finds nothing.
bool IsDeterminedIn(const int* list, int count, int k) {
    for (int d = 1; d <= count; ++d)
        if (list[d] == k) return true;
    return false;
}

}  // namespace

int CSimDlg::SolveEquilibrium() {
    // The clamps keep all later indexes inside the fixed-size arrays, whatever the counts hold.
    const int n = std::clamp(m_nSpecies, 0, kSimMaxSpecies);
    const int reactions = std::clamp(m_nReactions, 0, kSimMaxReactions);
    SmallMatrix a{};
    SmallVector b{};
    int row = 0;
    // The rows may not outnumber the n unknown concentrations.
    for (int k = 1; k <= reactions && row < n; ++k) {
        if (IsDeterminedIn(m_determined, m_nDetermined, k)) continue;
        ++row;
        // The row states K times the first reactant minus the first product equals 0. For A = B
        // with K = 4 and a total of 1, it joins the conservation row A + B = 1 and gives A = 0.2
        // and B = 0.8.
        a[row][m_chemReaction[k][1]] = m_K[k];
        a[row][m_chemReaction[k][3]] = -1;
        a[row][0] = 0;  // a missing species (index 0) plays no part
    }
    // Conservation of matter over the groups of species the reactions link.
    std::array<int, kSimMaxSpecies + 1> group{};
    int groups = 0;
    while (row < n) {
        int start = 0;
        // The first group grows from the first reaction's reactant, later ones from the lowest
        // species not yet in a group. No species left ends the loop.
        if (groups == 0 && reactions >= 1 && m_chemReaction[1][1] > 0) start = m_chemReaction[1][1];
        for (int s = 1; s <= n && start == 0; ++s)
            if (group[size_t(s)] == 0) start = s;
        if (start == 0 || group[size_t(start)] != 0) break;
        ++groups;
        group[size_t(start)] = groups;
        // A chain through n species has at most n - 1 links and each pass spreads the group by at
        // least one, so n passes reach every linked species.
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
                // The group's sum keeps its starting amount. A species no reaction links forms a
                // group alone and so keeps its own concentration.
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
    // SolveMassAction starts from m_c and writes it only on success, so the linear result can
    // still be stored after a failure.
    if (secondOrder && SolveMassAction()) return 1;
    for (int s = 1; s <= n; ++s) m_c[s] = c[s];
    return 1;
}

// The equilibrium of mass action: every reaction that is not determined balances,
// K times the product of its reactants against the product of its products, while every
// moiety keeps its amount. The unknowns are the extents of those reactions, so matter is
// conserved by construction; they relax by linearised implicit steps of growing length from
// the starting composition (Newton's method once the steps are long). 0 when that does not
// settle on non-negative concentrations.
int CSimDlg::SolveMassAction() {
    const int n = std::clamp(m_nSpecies, 0, kSimMaxSpecies);
    const int reactions = std::clamp(m_nReactions, 0, kSimMaxReactions);
    struct Balance {
        int reactants[2], products[2];
        double kf, kb;
        SmallVector nu;  // change of each species per unit extent
    };
    std::array<Balance, kSimMaxReactions> balances{};
    int count = 0;
    for (int k = 1; k <= reactions; ++k) {
        if (IsDeterminedIn(m_determined, m_nDetermined, k)) continue;
        const int* r = m_chemReaction[k];
        // Written as a negated comparison so that NaN is refused along with negative constants.
        if (!(m_K[k] >= 0) || !std::isfinite(m_K[k])) return 0;
        // Keeps both rate constants at 1 or below with their ratio still K: 1000 becomes 1 and
        // 0.001, while 0.01 stays 0.01 against 1.
        const double scale = std::max(1.0, m_K[k]);
        Balance b{{r[1], r[2]}, {r[3], r[4]}, m_K[k] / scale, 1 / scale, {}};
        for (int i = 0; i < 2; ++i) {
            // Adding per slot handles repeated species: 2A = B gives -2 for A and 1 for B, and a
            // species on both sides cancels to 0.
            if (b.reactants[i]) b.nu[b.reactants[i]] -= 1;
            if (b.products[i]) b.nu[b.products[i]] += 1;
        }
        balances[size_t(count++)] = b;
    }
    // The extents use vectors and matrices sized for species, so there may be no more reactions
    // than that.
    if (count == 0 || count > kSimMaxSpecies) return 0;
    SmallVector start{};
    double total = 0;
    for (int s = 1; s <= n; ++s) {
        start[s] = m_c[s];
        total += std::fabs(start[s]);
        if (start[s] < 0) return 0;
    }
    // The tolerances below are fractions of the total, so a zero total could not be judged.
    if (!(total > 0)) return 0;
    auto compose = [&](const SmallVector& extent, SmallVector& c) {
        c = start;
        for (int k = 1; k <= count; ++k)
            for (int s = 1; s <= n; ++s) c[s] += balances[size_t(k - 1)].nu[s] * extent[k];
    };
    // Leaving out one slot gives that slot's share of the derivative. For 2A each slot yields A,
    // which adds up to 2A, the derivative of A squared; -1 leaves out none.
    auto product = [](const int* species, const SmallVector& c, int skip) {
        double v = 1;
        for (int i = 0; i < 2; ++i)
            if (species[i] != 0 && i != skip) v *= c[species[i]];
        return v;
    };
    SmallVector extent{}, c{};
    double dt = 1;
    for (int iteration = 0; iteration < 2000; ++iteration) {
        compose(extent, c);
        // Accepted steps may leave tiny negative concentrations from rounding, which would upset
        // the rates.
        for (int s = 1; s <= n; ++s) c[s] = std::max(c[s], 0.0);
        SmallVector rate{};
        SmallMatrix m{};
        for (int k = 1; k <= count; ++k) {
            const Balance& b = balances[size_t(k - 1)];
            rate[k] = b.kf * product(b.reactants, c, -1) - b.kb * product(b.products, c, -1);
            SmallVector dr{};  // d rate / d c
            for (int i = 0; i < 2; ++i) {
                if (b.reactants[i]) dr[b.reactants[i]] += b.kf * product(b.reactants, c, i);
                if (b.products[i]) dr[b.products[i]] -= b.kb * product(b.products, c, i);
            }
            for (int j = 1; j <= count; ++j) {
                double a = 0;
                for (int s = 1; s <= n; ++s) a += dr[s] * balances[size_t(j - 1)].nu[s];
                // The chain rule turns the derivatives by concentration into derivatives by
                // extent. The step then solves (I - dt J) step = dt rate.
                m[k][j] = (k == j ? 1.0 : 0.0) - dt * a;
            }
            rate[k] *= dt;
        }
        SmallMatrix inverse;
        ::InvertMatrix(count, m, inverse);
        SmallVector step{};
        MultiplyMatrixVector(count, inverse, rate, step);
        SmallVector trial = extent, next{};
        for (int k = 1; k <= count; ++k) trial[k] += step[k];
        compose(trial, next);
        double change = 0;
        bool negative = false;
        for (int s = 1; s <= n; ++s) {
            if (!std::isfinite(next[s])) return 0;
            if (next[s] < -1e-14 * total) negative = true;
            change = std::max(change, std::fabs(next[s] - c[s]));
        }
        if (negative) {  // too long a step: shorten it and try again
            // The extents are unchanged at this point, so the retry starts from the same
            // composition, but it still uses up one of the 2000 iterations.
            dt /= 8;
            if (dt < 1e-30) return 0;
            continue;
        }
        extent = trial;
        // A small change counts only at a long step, since a short one moves little anywhere.
        // Growing eightfold from 1, dt first passes 1e20 in the 24th iteration.
        if (change <= 1e-17 * total && dt >= 1e20) {
            compose(extent, c);
            for (int s = 1; s <= n; ++s) m_c[s] = std::max(c[s], 0.0);
            return 1;
        }
        dt = std::min(dt * 8, 1e40);
    }
    // Running out of iterations leaves m_c as it was on entry.
    return 0;
}
