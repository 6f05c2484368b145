// Side sections of the step and probe-substrate techniques this build does not offer; only
// a record filled by a test reaches them.
#include <algorithm>
#include <cmath>

#include "export/ListData.h"

namespace {

// Point count of a step of the given length, 0 for lengths that give none.
long StepPoints(float duration, float dx) {
    const float v = duration / dx + 0.001f;
    if (!std::isfinite(v) || v < 0 || v > 1e9f) return 0;
    return long(v);
}

}  // namespace

// One line per step pair (the end of each pair of steps), or, after point removal, one
// line per pair of points.
void CListData::WriteStepPairs() {
    const long n = std::max(0, m_nPoints);
    const int digits = m_nSigFigs - 1;
    auto line = [&](long x, long a, long b) {
        m_szLine = FormatExp(X(x), digits);
        AppendSeparator();
        m_szLine += FormatExp(Y(a), digits);
        AppendSeparator();
        m_szLine += FormatExp(Y(b), digits);
        EmitLine();
    };
    if (m_iTextInt != 1234) {
        for (long i = 0; i < n; i += 2) line(i + 1, i, i + 1);
        return;
    }
    const float dx = X(1) - X(0);
    if (!(dx > 0) || !std::isfinite(dx)) return;
    // Steps 1..6 come from the first step table, 7..12 from the third.
    long count[12];
    for (int j = 0; j < 12; ++j) count[j] = StepPoints(j < 6 ? m_fStepT[j] : m_fSweepFinalE[j - 6], dx);
    long start = 0;
    for (;;) {
        bool any = false;
        for (int j = 0; j < 12; j += 2) {
            const long e1 = start + count[j] - 1;
            const long e2 = start + count[j] + count[j + 1];
            if (count[j] > 1) {
                any = true;
                if (e2 > n) return;
                line(e2 - 1, e1, e2 - 1);
            }
            start = e2;
        }
        if (!any) return;
    }
}

// The probe's points, stored after the substrate's.
void CListData::WriteProbeCurrents() {
    m_szLine = "Probe:";
    EmitLine();
    m_szLine = std::string(m_iProbeStep == 0 ? "Potential/V" : "Time/sec") + CaptionSeparator() + "i/A";
    EmitLine();
    const long n = std::max(0, m_nPoints);
    const long k = std::max(1, m_iTextInt);
    const long end = std::min<long>(n + std::max(0, m_nHoldPoints), long(m_pY.size()));
    for (long i = n + k - 1; i < end; i += k) {
        m_szLine = FormatFixed(X(i), 3);
        AppendSeparator();
        m_szLine += FormatExp(Y(i), m_nSigFigs - 1);
        EmitLine();
    }
}
