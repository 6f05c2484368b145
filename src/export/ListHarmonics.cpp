// The harmonic sections of Fourier-transform AC voltammetry (a technique this build does not
// offer; only a record filled by a test reaches them): per sine period, the AC amplitude,
// the DC current and the first six harmonics, each as the mean absolute deviation of a
// block of points.
#include <cmath>

#include "kernels/DataProc.h"
#include "export/ExportTable.h"
#include "export/ListData.h"

namespace {


long Count(float v) { return std::isfinite(v) && v >= 0 && v < 1e8f ? long(v) : 0; }

}  // namespace

void CListData::WriteHarmonics() {
    const long n = std::max(0, m_nPoints);
    const long period = Count(m_fRunTime);
    const long total = std::min(Count(m_fTotalPoints), n);
    if (period < 1 || n < 1) return;
    const bool twoSweeps = m_fSegments == 2.0f;
    const int digits = m_nSigFigs - 1;

    // One section: a line per block of `length` points of y, the block value signed after
    // the middle of a two-sweep record.
    auto section = [&](const char* title, long length, const float* y, bool dc) {
        m_szLine.clear();
        EmitLine();
        EmitLine();
        m_szLine = title;
        EmitLine();
        m_szLine.clear();
        EmitLine();
        const long blocks = n / length;
        for (long b = 0; b < blocks; ++b) {
            float sx = 0, sy = 0;
            for (long j = b * length; j < (b + 1) * length; ++j) sx += X(j), sy += y[j];
            const float divisor = dc ? m_fRunTime : float(length);
            const float meanX = sx / divisor, meanY = sy / divisor;
            float value = meanY;
            if (!dc) {
                float dev = 0;
                for (long j = b * length; j < (b + 1) * length; ++j) dev += std::fabs(y[j] - meanY);
                value = dev / float(length);
                if (twoSweeps && 2 * b > blocks - 1) value = -value;
            }
            m_szLine = FormatFixed(meanX, 3);
            AppendSeparator();
            m_szLine += FormatExp(value, digits);
            EmitLine();
        }
    };

    std::vector<float> y(size_t(n), 0.0f);
    for (long j = 0; j < n; ++j) y[size_t(j)] = Y(j);
    section(ExportTexts::kAbsoluteAcv, period, y.data(), false);
    section(ExportTexts::kDcVoltammetry, period, y.data(), true);
    if (total < period) return;

    // The baseline through the means of the first and the last period.
    float b0 = 0, b1 = 0;
    for (long j = 0; j < period; ++j) b0 += y[size_t(j)], b1 += y[size_t(total - period + j)];
    b0 /= float(period), b1 /= float(period);
    for (long j = 0; j < total; ++j) y[size_t(j)] -= b0 + float(j) * (b1 - b0) / float(total);

    CDataProc proc(n);
    if (!proc.IsValid()) return;
    for (int h = 1; h <= 6; ++h) {
        const long length = period / h;
        if (length < 1) break;
        std::fill(proc.m_pY, proc.m_pY + n, 0.0f);
        std::copy(y.begin(), y.begin() + total, proc.m_pY);
        proc.FftBandPass(total, h * (total / period));
        section(ExportTexts::kHarmonicTitles[h - 1], length, proc.m_pY, false);
    }
}
