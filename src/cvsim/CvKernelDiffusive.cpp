/*
 * Solves implicit diffusion, electron transfer and chemistry on a grid whose boxes widen away from
 * the electrode. SetUpDiffusion has to succeed first: it sizes the grid, sets the lambdas and
 * fills the profiles with the bulk. DiffusionPoint then derives m_profile from m_profileOld: it
 * builds the row equations, eliminates from the outermost active row inward, solves the electrode
 * row and substitutes back outward. m_reducedRows tells for how many rows the stored elimination
 * holds, so points without second-order steps reuse it until the row count changes.
 */
#include <algorithm>
#include <cmath>

#include "cvsim/CvKernel.h"

namespace {
constexpr double kBeta = 0.2;  // grid expansion factor
}

// Inverts the grid spacing to count the rows within 6 * sqrt(m_lambdaMax * pointIndex) box units,
// the reach of diffusion so far; rows beyond are taken as bulk. With m_lambdaMax 10 and point 1
// the logarithm is 1.649, so rows is 9.24 and 9 are solved, if the grid has that many.
int CvKernel::ActiveRows(double pointIndex) const {
    const double rows =
        std::log(6 * (std::exp(kBeta) - 1) * std::sqrt(m_lambdaMax * pointIndex) + 1) / kBeta + 1;
    return std::clamp(int(std::trunc(rows)), 1, m_nGrid);
}

int CvKernel::SetUpDiffusion(double step, double totalSteps, size_t points) {
    const CvKernelInputs& in = m_in;
    const int n = in.m_nSpecies;
    // A floor for the kinetics: with no constant above 10, a 0.001 V step and equal diffusion
    // coefficients, lambda comes to 10.
    double kmax = 10;
    for (int j = 1; j <= in.m_nReactions; ++j)
        kmax = std::max({kmax, in.m_kfKo[j], in.m_kbEo[j]});
    double dMin = 1, dMax = 0;
    for (int p = 1; p <= n; ++p) {
        dMin = std::min(dMin, in.m_diffCoef[p]);
        dMax = std::max(dMax, in.m_diffCoef[p]);
    }
    dMin = std::max(dMin, 1e-15);
    dMax = std::max(dMax, 1e-15);
    // Caps the largest lambda at 1e20: with this dMin the ratio above loses dMax, kmax and step
    // and leaves 1e17 / 0.001.
    if (dMax / dMin * kmax * step / 0.001 > 1e20) dMin = step * dMax * kmax / 1e17;
    m_lambda.fill(0);
    m_lambda[1] = in.m_diffCoef[1] / dMin * kmax * step / 0.001;
    m_lambdaMax = 0;
    for (int p = 1; p <= n; ++p) {
        // All species share one grid and one time step, so their lambdas must keep the ratios of
        // their diffusion coefficients.
        m_lambda[p] = std::max(in.m_diffCoef[p] / in.m_diffCoef[1] * m_lambda[1], 1e-20);
        m_lambdaMax = std::max(m_lambdaMax, m_lambda[p]);
    }
    const double eb = std::exp(kBeta);
    const double grid = std::log(6 * (eb - 1) * std::sqrt(m_lambdaMax * totalSteps) + 1) / kBeta + 1;
    // Tested before the cast below, because converting a NaN or an out-of-range double to int is
    // undefined.
    if (!std::isfinite(grid) || grid > 1e6) {
        m_setup = CvSetup::BadInput;
        return 0;
    }
    m_nGrid = std::max(1, int(std::trunc(grid)));
    // New lambdas make a kept elimination stale even when the row count happens to match.
    m_reducedRows = -1;
    // Two extra rows: row 0 takes the electrode concentrations, and row m_nGrid + 1 stays at the
    // bulk as the outer boundary.
    if (!Allocate(size_t(m_nGrid) + 2, points)) return 0;
    for (int g = 0; g <= m_nGrid + 1; ++g) m_gridX[size_t(g)] = (std::exp((g - 0.5) * kBeta) - 1) / (eb - 1);
    for (int g = 0; g <= m_nGrid + 1; ++g)
        m_profileOld[size_t(g)] = m_profile[size_t(g)] = m_rhs[size_t(g)] = m_profilePrev[size_t(g)] = m_bulk;
    for (int p = 1; p <= n; ++p) {
        // Row 1 faces the electrode at 0.475 of a box unit, not a neighbouring box, so its inner
        // coefficient has its own form, 2.105 * lambda. Elsewhere in(s + 1) is out(s) * exp(-0.2),
        // the ratio of the two box widths, so whatever leaves one box enters the next in full.
        m_lambdaIn[1][p] = m_lambda[p] * (eb - 1) / (std::exp(kBeta / 2) - 1);
        m_lambdaOut[1][p] = m_lambda[p] * std::exp(-kBeta / 2);
        for (int j = 2; j <= m_nGrid; ++j) {
            m_lambdaIn[size_t(j)][p] = m_lambda[p] * std::exp(2 * kBeta * (1.25 - j));
            m_lambdaOut[size_t(j)][p] = m_lambda[p] * std::exp(2 * kBeta * (0.75 - j));
        }
    }
    m_dt = m_tau / m_stepsPerTau;
    // Distance from the electrode to the first grid point.
    const double dx1 = std::sqrt(in.m_diffCoef[1] * m_dt / m_lambda[1]);
    // The same 0.475 as m_gridX[1], in real length; rate * m_h / D is then a pure number in
    // m_surface.
    m_h = dx1 * (std::exp(kBeta / 2) - 1) / (eb - 1);
    SetIdentity(m_edge);
    return 1;
}

// Assembles the equations of one pass. The electrode matrix is rebuilt even when the row blocks
// are kept, because its rates depend on the potential.
void CvKernel::BuildMatrices() {
    const int n = m_in.m_nSpecies, rows = m_nActive;
    // Only second-order steps change the right-hand sides; without them the solve reads the
    // old profile itself.
    if (m_bNonlinear)
        for (int l = 0; l <= rows; ++l) m_rhs[size_t(l)] = m_profileOld[size_t(l)];
    // Blocks whose elimination is kept are the same as last time (first-order chemistry adds
    // to them only, not to the right-hand sides).
    const bool blocksKept = !m_bNonlinear && m_reducedRows == rows;
    for (int l = 1; l <= rows && !blocksKept; ++l) {
        SmallMatrix& b = m_block[size_t(l)];
        for (int i = 1; i <= n; ++i) {
            // Chemistry is added to the blocks in place, so terms from an earlier pass must be
            // cleared or they would pile up.
            std::fill(b[i].begin() + 1, b[i].begin() + n + 1, 0.0);
            b[i][i] = 1 + m_lambdaIn[size_t(l)][i] + m_lambdaOut[size_t(l)][i];
        }
    }
    SetIdentity(m_surface);
    StartRates(m_electrodeE, 0);
    for (int k = 0; k < m_nTransfers; ++k) {
        const Transfer& t = m_transfer[size_t(k)];
        const int a = t.reactant, b = t.product;
        const double da = m_in.m_diffCoef[a], db = m_in.m_diffCoef[b];
        // Flux balance D * (C1 - C0) / m_h = net consumption, solved for C1. With forward * m_h /
        // da = 0.5 and no backward rate, C1 is 1.5 * C0 for the reactant.
        m_surface[a][a] += t.forward * m_h / da;
        m_surface[a][b] -= t.backward * m_h / da;
        m_surface[b][a] -= t.forward * m_h / db;
        m_surface[b][b] += t.backward * m_h / db;
    }
    if (m_chemVisits.empty() || blocksKept) return;
    for (int l = 1; l <= rows; ++l)
        AddChemistry(m_profilePrev[size_t(l)], m_block[size_t(l)], m_rhs[size_t(l)]);
}

void CvKernel::SolveBlockTridiagonal() {
    const int n = m_in.m_nSpecies, rows = m_nActive;
    // Must remain the same condition as blocksKept in BuildMatrices, which leaves the blocks
    // unbuilt on the strength of it.
    if (!m_bNonlinear && m_reducedRows == rows) return;  // the same blocks, the same elimination
    m_reducedRows = m_bNonlinear ? -1 : rows;
    m_reducedBlock[size_t(rows)] = m_block[size_t(rows)];
    InvertMatrix(n, m_reducedBlock[size_t(rows)], m_reducedInverse[size_t(rows)]);
    // Folds each outer row into its inner neighbour: B'(s) = B(s) - out(s) * inverse(B'(s + 1)) *
    // in(s + 1). For one species with lambda 10 and two rows, row 2 is 14.47 and row 1 becomes
    // 31.10 - 9.048 * 7.408 / 14.47 = 26.47.
    for (int s = rows - 1; s >= 1; --s) {
        const SmallMatrix& w = m_reducedInverse[size_t(s + 1)];
        const GridRow& out = m_lambdaOut[size_t(s)];
        const GridRow& in = m_lambdaIn[size_t(s + 1)];
        SmallMatrix& reduced = m_reducedBlock[size_t(s)];
        reduced = m_block[size_t(s)];
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) reduced[i][j] -= out[i] * w[i][j] * in[j];
        InvertMatrix(n, reduced, m_reducedInverse[size_t(s)]);
    }
    // The diagonal inverses side by side, for the sweeps through the rows of every point.
    if (m_diagonalBlocks)
        for (int s = 1; s <= rows; ++s)
            for (int i = 1; i <= n; ++i) m_inverseDiagonal[size_t(s)][i] = m_reducedInverse[size_t(s)][i][i];
}

void CvKernel::ReduceRightHandSide() {
    const int n = m_in.m_nSpecies, rows = m_nActive;
    const std::vector<GridRow>& rhs = m_bNonlinear ? m_rhs : m_profileOld;
    GridRow& last = m_reducedRhs[size_t(rows)];
    // The row past the last active one is known rather than solved for, so its term moves to the
    // right-hand side.
    for (int i = 1; i <= n; ++i)
        last[i] = rhs[size_t(rows)][i] + m_lambdaOut[size_t(rows)][i] * rhs[size_t(rows) + 1][i];
    if (m_diagonalBlocks) {
        // Without chemistry every species is a chain of its own through the rows: two chains at
        // a time are carried in registers, so a row does not wait for the store of the last.
        for (int i = 1; i <= n; i += 2) {
            const int k = std::min(i + 1, n);  // the same species again when n is odd
            double a = last[i], b = last[k];
            for (int s = rows - 1; s >= 1; --s) {
                const GridRow& w = m_inverseDiagonal[size_t(s + 1)];
                const GridRow& out = m_lambdaOut[size_t(s)];
                const GridRow& own = rhs[size_t(s)];
                // The brackets repeat the order of operations of the full-block loop below;
                // regrouping them could change the last bits of the current.
                a = own[i] + out[i] * (w[i] * a);
                b = own[k] + out[k] * (w[k] * b);
                m_reducedRhs[size_t(s)][i] = a;
                m_reducedRhs[size_t(s)][k] = b;
            }
        }
        return;
    }
    for (int s = rows - 1; s >= 1; --s) {
        const SmallMatrix& w = m_reducedInverse[size_t(s + 1)];
        const GridRow& next = m_reducedRhs[size_t(s + 1)];
        GridRow& r = m_reducedRhs[size_t(s)];
        for (int i = 1; i <= n; ++i) {
            double sum = 0;
            for (int j = 1; j <= n; ++j) sum += w[i][j] * next[j];
            r[i] = rhs[size_t(s)][i] + m_lambdaOut[size_t(s)][i] * sum;
        }
    }
}

// The electrode row: C1 = S C0 (with the edge matrix the identity), so
// (B'1 S - Lambda_in,1) C0 = R'1; the concentrations at the electrode go to m_profile[0].
template <int N>
void CvKernel::SolveElectrodeRow() {
    SmallMatrix surfaceSystem, surfaceInverse;
    small_matrix::Multiply<N>(m_reducedBlock[1], m_surface, surfaceSystem);
    for (int i = 1; i <= N; ++i) surfaceSystem[i][i] -= m_lambdaIn[1][i];
    small_matrix::Invert<N>(surfaceSystem, surfaceInverse);
    small_matrix::Multiply<N>(surfaceInverse, m_reducedRhs[1], m_profile[0]);
}

// Each row needs its inner neighbour, C(row) = inverse * (R' + in * C(row - 1)), so the electrode
// row is solved first and the sweep runs outward.
void CvKernel::SubstituteBack() {
    const int n = m_in.m_nSpecies, rows = m_nActive;
    small_matrix::WithSize(n, [this](auto size) { SolveElectrodeRow<size()>(); });
    const GridRow& c = m_profile[0];
    SmallVector r{};
    if (m_diagonalBlocks) {
        // The species' chains two at a time, as in the reduction.
        for (int i = 1; i <= n; i += 2) {
            const int k = std::min(i + 1, n);
            double a = c[i], b = c[k];
            for (int row = 1; row <= rows; ++row) {
                const GridRow& w = m_inverseDiagonal[size_t(row)];
                const GridRow& own = m_reducedRhs[size_t(row)];
                const GridRow& in = m_lambdaIn[size_t(row)];
                a = w[i] * (own[i] + in[i] * a);
                b = w[k] * (own[k] + in[k] * b);
                m_profile[size_t(row)][i] = a;
                m_profile[size_t(row)][k] = b;
            }
        }
        return;
    }
    for (int row = 1; row <= rows; ++row) {
        const SmallMatrix& w = m_reducedInverse[size_t(row)];
        const GridRow& prev = m_profile[size_t(row - 1)];
        for (int i = 1; i <= n; ++i) r[i] = m_reducedRhs[size_t(row)][i] + m_lambdaIn[size_t(row)][i] * prev[i];
        SmallVector c2{};
        MultiplyMatrixVector(n, w, r, c2);
        for (int i = 1; i <= n; ++i) m_profile[size_t(row)][i] = c2[i];
    }
}

void CvKernel::SolveStep() {
    SolveBlockTridiagonal();
    ReduceRightHandSide();
    SubstituteBack();
}

// Leaves m_profileOld untouched, so a point can be computed again at another m_electrodeE.
// Second-order steps are linearised about the previous pass, hence the repeats; when passLimit
// runs out, the last pass stands.
void CvKernel::DiffusionPoint(int passLimit) {
    const int n = m_in.m_nSpecies;
    const int rows = m_nActive;
    // One pass solves a point without second-order steps, and that pass reads neither the
    // profile it overwrites nor a previous pass's: the copies serve the repeated passes.
    if (m_bNonlinear)
        for (int l = 0; l <= rows; ++l) m_profile[size_t(l)] = m_profileOld[size_t(l)];
    for (int pass = 1; pass <= passLimit; ++pass) {
        if (m_bNonlinear)
            for (int l = 0; l <= rows; ++l) m_profilePrev[size_t(l)] = m_profile[size_t(l)];
        BuildMatrices();
        SolveStep();
        if (!m_bNonlinear) break;
        bool again = false;
        for (int l = 0; l <= rows; ++l) {
            for (int p = 1; p <= n; ++p) {
                double& c = m_profile[size_t(l)][p];
                // A negative value is clipped and forces another pass. So does a change above 20
                // %: 0.50 after 0.39 differs by 0.22 of itself and repeats, 0.50 after 0.41 by
                // 0.18 and does not.
                if (c < 0) {
                    c = 0;
                    again = true;
                } else if (c > 1e-20 && std::fabs(c - m_profilePrev[size_t(l)][p]) / c > 0.2) {
                    again = true;
                }
            }
        }
        if (!again) break;
    }
    m_psi = m_faradaic = 0;
    if (m_nTransfers == 0) return;
    const double dRef = m_in.m_diffCoef[m_transfer[0].reactant];
    const double psiScale = std::sqrt(m_tau / dRef);
    // The 1000 converts mol/L to mol/cm3, to match lengths in cm.
    const double ampScale = kSimFaraday * m_in.m_area * m_totalConc / 1000;
    for (int k = 0; k < m_nTransfers; ++k) {
        const Transfer& t = m_transfer[size_t(k)];
        const double cr = m_profile[0][t.reactant], cp = m_profile[0][t.product];
        // Reduction counts as positive; a reversed transfer has the oxidised form as its product,
        // so its net rate is taken the other way.
        const double q = t.reversed ? t.backward * cp - t.forward * cr : t.forward * cr - t.backward * cp;
        m_psi += psiScale * q;
        m_faradaic += q * ampScale;
    }
}

void CvKernel::DiffusionSweep(CvKernelHooks& hooks) { WaveformSweep(hooks); }
