// Semi-integration by the first-order Grünwald sum (the weights are the coefficients of
// (1 - z)^(-1/2)), and the semi-derivative as the semi-integral of the first derivative.
#include <cmath>

#include "dataproc/DataProc.h"

void CDataProc::SemiIntegral(int start, int end) {
    if (!RangeOk(start, end)) return;
    const int n = end - start;
    if (m_fInterval < 0) m_fInterval = -m_fInterval;
    const double g = std::sqrt(double(m_fInterval));
    m_pRe[0] = 1.0f;
    for (int k = 1; k < n; ++k) m_pRe[k] = m_pRe[k - 1] * float(2 * k - 1) / float(2 * k);
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        for (int j = 0; j <= i; ++j) sum += double(m_pRe[i - j]) * double(m_pY[start + j]);
        m_pIm[start + i] = float(g * sum);
    }
    for (int i = start; i < end; ++i) m_pY[i] = m_pIm[i];
}

void CDataProc::SemiIntegDeriv(int start, int end) {
    if (!RangeOk(start, end) || end - start < 5) return;
    if (m_fInterval < 0) m_fInterval = -m_fInterval;
    if (m_iSemiMode == 0) {
        m_iOrder = 1;
        m_nWindow = 7;
        SgConvolve(start, end);
        for (int i = start; i < end; ++i) m_pY[i] = m_pRe[i] / m_fInterval;
    }
    SemiIntegral(start, end);
}
