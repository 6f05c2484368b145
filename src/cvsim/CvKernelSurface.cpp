/*
 * Steps species confined to the electrode, with no diffusion grid. SetUpSurface loads the starting
 * amounts; SurfacePoint then takes one implicit step and turns the net transfer rate into psi and
 * a current. Each point starts from m_thetaOld, which these methods read but do not advance.
 */
#include "cvsim/CvKernel.h"

void CvKernel::SetUpSurface() {
    m_theta.fill(0);
    for (int p = 1; p <= m_in.m_nSpecies; ++p) m_theta[p] = m_bulk[p];
    m_dt = m_tau / m_stepsPerTau;
}

void CvKernel::SurfaceStep() {
    const int n = m_in.m_nSpecies;
    SmallMatrix m;
    SetIdentity(m);
    GridRow r{};
    for (int p = 1; p <= n; ++p) r[p] = m_theta[p];
    StartRates(m_electrodeE, 1);
    for (int k = 0; k < m_nTransfers; ++k) {
        const Transfer& t = m_transfer[size_t(k)];
        const int a = t.reactant, b = t.product;
        // Rates here are per m_tau, hence the division. Each column still sums to 1, so transfers
        // conserve matter: forward equal to m_stepsPerTau with no backward rate takes 1 and 0 to
        // 0.5 and 0.5.
        m[a][a] += t.forward / m_stepsPerTau;
        m[a][b] -= t.backward / m_stepsPerTau;
        m[b][a] -= t.forward / m_stepsPerTau;
        m[b][b] += t.backward / m_stepsPerTau;
    }
    GridRow previous{};
    for (int p = 1; p <= n; ++p) previous[p] = m_theta[p];
    AddChemistry(previous, m, r);
    SmallMatrix inverse;
    InvertMatrix(n, m, inverse);
    SmallVector rhs{};
    for (int p = 1; p <= n; ++p) rhs[p] = r[p];
    MultiplyMatrixVector(n, inverse, rhs, m_theta);
}

void CvKernel::SurfacePoint() {
    m_theta = m_thetaOld;
    SurfaceStep();
    m_psi = 0;
    for (int k = 0; k < m_nTransfers; ++k) {
        const Transfer& t = m_transfer[size_t(k)];
        const double cr = m_theta[t.reactant], cp = m_theta[t.product];
        m_psi += t.reversed ? t.backward * cp - t.forward * cr : t.forward * cr - t.backward * cp;
    }
    m_faradaic = m_psi * kSimFaraday * m_in.m_area * m_totalConc / m_tau;
}

void CvKernel::Sweep(CvKernelHooks& hooks) { WaveformSweep(hooks); }
