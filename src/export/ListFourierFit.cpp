// The Fourier transform listing (in place of the data lines) and the impedance fitting
// listing (after the measured lines).
#include <algorithm>
#include <cmath>

#include "export/ListData.h"
#include "platform/TextFormat.h"
#include "results/Derive.h"
#include "results/SpectrumUnit.h"

namespace {
constexpr float kPi = 3.1415927410125732f;
}

void CListData::WriteSpectrum() {
    const long n = std::max(0, m_nPoints);
    const long k = std::max(1, m_iTextInt);
    const int digits = m_nSigFigs - 1;
    // The real and imaginary columns come with a magnitude of at most 32768 points, and only
    // when the record holds them.
    const bool complexColumns = m_iFtKind == 0 && n <= 32768 && long(m_pY.size()) >= 3 * n;
    m_szLine = "FT Components";
    AppendSeparator();
    m_szLine += SpectrumTitle("FT Coefficients", m_strFtUnit, m_bFtLog != 0);
    if (complexColumns) {
        for (const char* c : {"Real", "Imaginary"}) {
            AppendSeparator();
            m_szLine += SpectrumTitle(c, m_strFtUnit, m_bFtLog != 0);
        }
        AppendSeparator();
        m_szLine += "Phase";
    }
    EmitLine();
    EmitLine();
    // Up to the Nyquist frequency, as the plot shows it: the coefficients above it mirror
    // those below, at frequencies the sampling cannot tell from them.
    const long listed = Derive::SpectrumShownEnd(n);
    for (long i = k - 1; i < listed; i += k) {
        m_szLine = FormatFixed(X(i), std::min(digits, 6));
        AppendSeparator();
        m_szLine += FormatExp(Y(i), digits);
        if (complexColumns) {
            const float re = Y(n + i), im = Y(2 * n + i);
            AppendSeparator();
            m_szLine += FormatExp(re, digits);
            AppendSeparator();
            m_szLine += FormatExp(im, digits);
            AppendSeparator();
            // The argument of the coefficient the Real and Imaginary columns list.
            m_szLine += FormatFixed(std::atan2(im, re) * 180.0f / kPi, 1);
        }
        EmitLine();
    }
}

void CListData::WriteImpedanceFit() {
    const long n = std::max(0, m_nPoints);
    const long k = std::max(1, m_iTextInt);
    const int digits = m_nSigFigs - 1;
    m_szLine = "Fitting data: ";
    EmitLine();
    // The fitted Z' and Z'' are the third and fourth blocks; a record without them has no
    // fitting lines.
    if (long(m_pY.size()) < 4 * n) return;
    if (m_iImpFit_End == 0) m_iImpFit_End = int(n);
    const long be = std::max(0, m_iImpFit_Be);
    const long end = std::min<long>(m_iImpFit_End, n);
    for (long i = be + k - 1; i < end; i += k) {
        const float a = Y(2 * n + i), b = Y(3 * n + i);
        m_szLine = FormatExp(X(i), digits);
        AppendSeparator();
        m_szLine += FormatExp(a, digits);
        AppendSeparator();
        m_szLine += FormatExp(b, digits);
        if (!m_b3ColImp) {
            AppendSeparator();
            m_szLine += FormatExp(std::sqrt(a * a + b * b), digits);
            AppendSeparator();
            m_szLine += FormatFixed(-std::atan2(b, a) * 180.0f / kPi, 1);
        }
        EmitLine();
    }
}
