/*
 * Derives each reaction's equilibrium constant from the entered kinetics, makes the set consistent
 * and computes the equilibrium concentrations. Where reactions form closed cycles, CycleSearch
 * finds them and CloseCycles works out the constants that the others already fix;
 * ComputeThermodynamics then overwrites m_K and m_kbEo of those dependent reactions.
 * ComputeEquilibrium recalculates the constants from the corrected values before calling the
 * solver, so it has to run after ComputeThermodynamics. All of it relies on the records that
 * BuildReactions fills.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "cvsim/CvKernel.h"
#include "cvsim/SimDlg.h"

namespace {

bool IsTransfer(const int* r) { return r[2] == kElectronPlus || r[2] == kElectronMinus; }

// Partial constants of every reaction: P[p][i][j] is the equilibrium ratio of the species at
// position j to the one at position i (0 unknown); P[p][0][0] the overall constant.
struct Partials {
    double P[14][5][5] = {};
    int single[14] = {};  // neither side has a second species
    void Reset(const int (*chem)[5], int reactions) {
        for (auto& p : P)
            for (auto& row : p)
                for (double& v : row) v = 0;
        for (int p = 1; p <= reactions; ++p) {
            single[p] = chem[p][2] == 0 && chem[p][4] == 0;
            // With one species per side the overall constant equals the ratio from position 1 to
            // 3. A ratio of 1 for the two empty places lets PairRule reach it.
            if (single[p]) P[p][2][4] = P[p][4][2] = 1;
        }
    }
    // Keeps the two directions reciprocal; v must not be 0.
    void Set(int p, int i, int j, double v) {
        P[p][i][j] = v;
        P[p][j][i] = 1 / v;
    }
    // Fills the other member of a pair from the overall constant, or the overall constant
    // from a complete pair.
    void PairRule(int p) {
        // The overall constant is c3*c4/(c1*c2), which splits into ratios in two ways: 1 to 3
        // times 2 to 4, or 1 to 4 times 2 to 3. With an overall constant of 6 and a 1 to 3 ratio
        // of 2, the 2 to 4 ratio becomes 3.
        static const int pairs[2][2][2] = {{{1, 3}, {2, 4}}, {{1, 4}, {2, 3}}};
        for (const auto& pr : pairs) {
            const double a = P[p][pr[0][0]][pr[0][1]], b = P[p][pr[1][0]][pr[1][1]];
            const double overall = P[p][0][0];
            // Only zero entries are filled, so a ratio that is already known is not overwritten.
            if (overall > 0 && a > 0 && b == 0) Set(p, pr[1][0], pr[1][1], overall / a);
            else if (overall > 0 && b > 0 && a == 0) Set(p, pr[0][0], pr[0][1], overall / b);
            else if (overall == 0 && a > 0 && b > 0) P[p][0][0] = a * b;
        }
    }
};

struct Step {
    // in and out are record positions 1 to 4, on opposite sides of the reaction.
    int reaction, in, out;
};
using Cycle = std::vector<Step>;

// Depth-first search for closed chains of steps: a step crosses one reaction from the
// position the chain enters at to a position on the other side; the next step enters another
// reaction at an occurrence of the species reached.
class CycleSearch {
public:
    // The whole search runs in the constructor and leaves its result in cycles. The table is kept
    // as a pointer, not copied.
    CycleSearch(const int (*chem)[5], int reactions, int species) : m_chem(chem) {
        m_occ.resize(size_t(species) + 1);
        for (int s = 1; s <= species; ++s)
            for (int p = 1; p <= reactions; ++p)
                for (int pos = 1; pos <= 4; ++pos) {
                    if (chem[p][pos] != s) continue;
                    // A species doubled on one side, as in A+A=B, is listed once, under the first
                    // of its two positions.
                    if (pos == 2 && chem[p][2] == chem[p][1]) continue;
                    if (pos == 4 && chem[p][4] == chem[p][3]) continue;
                    m_occ[size_t(s)].push_back({p, pos});
                }
        for (int s = 1; s <= species; ++s) {
            std::vector<int> distinct;
            for (const auto& o : m_occ[size_t(s)])
                if (std::find(distinct.begin(), distinct.end(), o.first) == distinct.end())
                    distinct.push_back(o.first);
            // A chain has to come back to its start through another reaction, so a species found
            // in only one cannot start a cycle.
            if (distinct.size() < 2) continue;
            for (const auto& o : m_occ[size_t(s)]) {
                m_start = s;
                Cycle chain;
                Enter(chain, o.first, o.second);
            }
        }
    }
    std::vector<Cycle> cycles;

private:
    // A position may serve once per chain, as entry or as exit, which keeps the recursion finite.
    bool Used(const Cycle& chain, int r, int pos) const {
        for (const Step& st : chain)
            if ((st.reaction == r && st.in == pos) || (st.reaction == r && st.out == pos)) return true;
        return false;
    }
    void Enter(Cycle& chain, int r, int pos) {
        if (Used(chain, r, pos)) return;
        const bool left = pos <= 2;
        const int exits[2][2] = {{1, 2}, {3, 4}};
        for (int out : exits[left ? 1 : 0]) {
            const int reached = m_chem[r][out];
            // Empty places and electrons are both 0 in this table and lead to no further species.
            if (reached == 0 || Used(chain, r, out)) continue;
            if ((out == 2 && m_chem[r][2] == m_chem[r][1]) || (out == 4 && m_chem[r][4] == m_chem[r][3]))
                continue;
            // For A=B, B=C, A=C the chain from A crosses reaction 1 from 1 to 3, reaction 2 from 1
            // to 3 and reaction 3 from 3 to 1, where it meets A again and is stored. The pop below
            // restores the chain for the next exit.
            chain.push_back({r, pos, out});
            if (reached == m_start && chain.size() >= 2) {
                Store(chain);
            } else if (chain.size() < 2 * 14) {
                // A step takes two of a reaction's four positions, so 13 reactions allow 26 steps,
                // below the cap of 28.
                for (const auto& o : m_occ[size_t(reached)])
                    if (o.first != r) Enter(chain, o.first, o.second);
            }
            chain.pop_back();
        }
    }
    void Store(const Cycle& c) {
        auto has = [&](int r, int pos) {
            for (const Step& st : c)
                if (st.reaction == r && (st.in == pos || st.out == pos)) return true;
            return false;
        };
        // The same ring can turn up from several starts and in both directions. Equal length and
        // the same positions mean it is already stored.
        for (const Cycle& old : cycles) {
            if (old.size() != c.size()) continue;
            bool inside = true;
            for (const Step& st : old) inside = inside && has(st.reaction, st.in) && has(st.reaction, st.out);
            if (inside) return;
        }
        cycles.push_back(c);
    }
    const int (*m_chem)[5];
    std::vector<std::vector<std::pair<int, int>>> m_occ;
    int m_start = 0;
};

// Sets the single unknown step of each cycle so that the product around it is 1, until a
// sweep sets nothing; then the overall constants that known pairs give.
void CloseCycles(Partials& k, const std::vector<Cycle>& cycles, int reactions) {
    // Each change turns a zero entry into a known one, so the sweeps come to an end.
    for (bool changed = true; changed;) {
        changed = false;
        for (const Cycle& c : cycles) {
            int unknown = -1, count = 0;
            double product = 1;
            for (size_t s = 0; s < c.size(); ++s) {
                const double v = k.P[c[s].reaction][c[s].in][c[s].out];
                if (v == 0) {
                    unknown = int(s);
                    ++count;
                } else {
                    product *= v;
                }
            }
            // Two unknowns must wait until another cycle settles one of them. A product that
            // overflowed or sank to 0 is not used.
            if (count != 1 || !(product > 0) || !std::isfinite(product)) continue;
            const Step& st = c[size_t(unknown)];
            // With 2 for A=B and 3 for B=C, the step back through A=C gets 1/6, and Set stores 6
            // for its forward direction.
            k.Set(st.reaction, st.in, st.out, 1 / product);
            // Passes the new ratio on to the reaction's other pair or overall constant, so later
            // cycles in this sweep can use it.
            k.PairRule(st.reaction);
            changed = true;
        }
    }
    for (int p = 1; p <= reactions; ++p) k.PairRule(p);
}

}  // namespace

double CSimDlg::EquilibriumConstant(int k) const {
    const int* r = m_reaction[k];
    if (IsTransfer(r)) {
        const double a = m_alpha[k], x = double(m_initE) - m_kbEo[k];
        // Callers must have set m_tempK, in kelvin, before this point.
        const double f = kSimFaraday / (kSimGasConstant * m_tempK);
        // The quotient reduces to exp(-f * x), so m_alpha cancels out; a starting potential equal
        // to m_kbEo gives 1.
        const double K = std::exp(-a * f * x) / std::exp((1 - a) * f * x);
        return r[2] == kElectronMinus ? 1 / K : K;
    }
    // This also catches two zero rates, which would otherwise fall through to 1e20.
    if (m_kbEo[k] == m_kfKo[k]) return 1;
    if (m_kbEo[k] != 0) return double(m_kfKo[k]) / m_kbEo[k];
    return 1e20;
}

// The working concentrations and their total; 0 after error 16 (the equilibrium
// concentrations are then the starting ones).
int CSimDlg::TakeConcentrations() {
    // A refused mechanism can leave m_nSpecies above the size of the arrays.
    const int n = std::clamp(m_nSpecies, 0, kSimMaxSpecies);
    m_totalConc = 0;
    for (int i = 1; i <= n; ++i) {
        m_c[i] = m_conc[i];
        m_totalConc += m_c[i];
    }
    if (m_totalConc != 0) return 1;
    ReportError(16);
    for (int i = 1; i <= 9; ++i) m_eqConc[i] = m_conc[i];
    return 0;
}

// A zero total ends the work at once, leaving the kinetic values, m_K and the determined list as
// they were.
void CSimDlg::ComputeThermodynamics() {
    const int n = std::clamp(m_nSpecies, 0, kSimMaxSpecies);
    const int reactions = std::clamp(m_nReactions, 0, kSimMaxReactions);
    if (!TakeConcentrations()) return;
    m_tempK = double(m_temperature) + 273.15;
    for (int k = 1; k <= reactions; ++k) {
        if (IsTransfer(m_reaction[k])) {
            m_kfKo[k] = std::fabs(m_kfKo[k]);
            if (m_kbEo[k] < -10 || m_kbEo[k] > 10) m_kbEo[k] = 0;
        } else {
            m_kfKo[k] = std::fabs(m_kfKo[k]);
            m_kbEo[k] = std::fabs(m_kbEo[k]);
        }
        m_K[k] = EquilibriumConstant(k);
        m_c[0] = 1;
    }
    m_nDetermined = 0;
    for (int& d : m_determined) d = 0;
    for (int k = 0; k < 14; ++k)
        for (int f = 0; f < 5; ++f) {
            // Electron codes become 0 here, because a shared electron must not link two reactions
            // into a cycle.
            const int v = m_reaction[k][f];
            m_chemReaction[k][f] = f >= 1 && v > 0 && v <= n ? v : 0;
        }
    if (reactions <= 1) return;
    const CycleSearch search(m_chemReaction, reactions, n);
    Partials partial;
    partial.Reset(m_chemReaction, reactions);
    for (int k = 1; k <= reactions; ++k) {
        // Reactions are taken in order, so the last one to complete a cycle becomes the determined
        // one: with A=B, B=C, A=C that is reaction 3.
        if (partial.P[k][0][0] != 0) {
            m_determined[++m_nDetermined] = k;
            continue;
        }
        partial.P[k][0][0] = 1;  // known from here on; any positive value serves
        partial.PairRule(k);
        CloseCycles(partial, search.cycles, reactions);
    }
    // Clears the trial values, then repeats the propagation with the real constants of the
    // independent reactions only.
    partial.Reset(m_chemReaction, reactions);
    auto determined = [&](int k) {
        for (int d = 1; d <= m_nDetermined; ++d)
            if (m_determined[d] == k) return true;
        return false;
    };
    for (int k = 1; k <= reactions; ++k) {
        if (determined(k)) continue;
        partial.P[k][0][0] = m_K[k];
        partial.PairRule(k);
        CloseCycles(partial, search.cycles, reactions);
    }
    for (int k = 1; k <= reactions; ++k) m_K[k] = partial.P[k][0][0];
    const double rtf = kSimGasConstant * m_tempK / kSimFaraday;
    for (int d = 1; d <= m_nDetermined; ++d) {
        const int k = m_determined[d];
        if (IsTransfer(m_reaction[k])) {
            const double lnK = std::log(m_K[k]);
            // Solves the formula of EquilibriumConstant for the potential. The sign flips for an
            // oxidation, whose constant is inverted there.
            m_kbEo[k] = float(m_reaction[k][2] == kElectronPlus ? m_initE + rtf * lnK : m_initE - rtf * lnK);
        } else {
            // Keeps the entered forward rate and adapts the backward one: a rate of 10 with a
            // constant of 5 gives 2.
            m_kbEo[k] = m_K[k] == 0 ? float(double(m_kfKo[k]) * 1e20) : float(m_kfKo[k] / m_K[k]);
        }
    }
}

// ComputeThermodynamics already brings the entered values into range, so errors 14 and 15 can
// arise only when it stopped early on a zero total.
int CSimDlg::CheckKinetics() {
    BuildReactions();
    ComputeThermodynamics();
    const int reactions = std::clamp(m_nReactions, 0, kSimMaxReactions);
    for (int k = 1; k <= reactions; ++k) {
        bool determined = false;
        for (int d = 1; d <= m_nDetermined; ++d) determined = determined || m_determined[d] == k;
        if (m_kfKo[k] < 0) {
            m_line = k;
            ReportError(14);
            return 0;
        }
        // The m_kbEo of a determined reaction was calculated, not entered, so the limits below do
        // not apply to it.
        if (determined) continue;
        if (IsTransfer(m_reaction[k]) && (m_kbEo[k] > 10 || m_kbEo[k] < -10)) {
            m_line = k;
            ReportError(15);
            return 0;
        }
        if (!IsTransfer(m_reaction[k]) && m_kbEo[k] < 0) {
            m_line = k;
            ReportError(14);
            return 0;
        }
    }
    // The negated comparison replaces NaN as well as zero and negative values.
    for (float& d : m_diffCoef)
        if (!(d > 0)) d = 1e-20f;
    return 1;
}

int CSimDlg::ComputeEquilibrium() {
    const int n = std::clamp(m_nSpecies, 0, kSimMaxSpecies);
    if (!TakeConcentrations()) return 0;
    m_tolerance = 1e-8;
    m_tempK = double(m_temperature) + 273.15;
    // ComputeThermodynamics may have changed m_kbEo of determined reactions, so the constants are
    // taken afresh.
    for (int k = 1; k <= std::clamp(m_nReactions, 0, kSimMaxReactions); ++k) m_K[k] = EquilibriumConstant(k);
    m_c[0] = 1;
    SolveEquilibrium();
    for (int i = 1; i <= n; ++i) m_eqConc[i] = float(m_c[i]);
    return 1;
}

int CSimDlg::UpdateEquilibrium() {
    BuildReactions();
    ComputeThermodynamics();
    return ComputeEquilibrium();
}

// The leading :: selects the free function, here and in GaussJordan below; without it the member
// would call itself.
void CSimDlg::InvertMatrix(int n, const SmallMatrix& a, SmallMatrix& inverse) const {
    ::InvertMatrix(n, a, inverse);
}

void CSimDlg::GaussJordan(int n, SmallMatrix& a) const { ::GaussJordan(n, a); }
