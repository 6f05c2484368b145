/*
 * Add sums readings until a point is complete and writes its mean into the caller's buffers, which
 * are neither allocated nor freed here. CompactIfFull then halves a full store in place and
 * doubles the readings the next point needs. Call it after each stored point, because Add relies
 * on a free slot.
 */
#include "loops/StoredPoints.h"

#include <cassert>

#include "run/EcRun.h"

namespace loops {

StoredPoints::StoredPoints(float* x, float* y, int length, int series, Compaction how)
    : m_x(x), m_y(y), m_how(how)
{
    if (series < 1) series = 1;
    if (series > kMaxSeries) series = kMaxSeries;
    m_series = series;
    m_stride = (x && y && length > 0) ? length / series : 0;
    // Rounds down to even: length 10 with 2 series gives stride 5 and 4 points each, the fifth
    // slot staying unused.
    m_perSeries = m_stride & ~1;
}

void StoredPoints::Restart()
{
    m_count = 0;
    m_perPoint = 1;
    m_missing = 1;
    m_compactions = 0;
    m_readings = 0;
    for (double& s : m_sums) s = 0;
}

int StoredPoints::Add(float t, const float* values)
{
    ++m_readings;
    for (int s = 0; s < m_series; ++s) m_sums[s] += values[s];
    if (--m_missing > 0) return -1;
    if (!Valid()) {
        // Nowhere to store: the readings are counted, nothing is written.
        m_missing = m_perPoint;
        for (double& s : m_sums) s = 0;
        return -1;
    }
    const int k = m_count;
    assert(k < m_perSeries);
    // The point takes the time of its last reading, not the middle of its window.
    m_x[k] = t;
    for (int s = 0; s < m_series; ++s) {
        m_y[s * m_stride + k] = float(m_sums[s] / double(m_perPoint));
        m_sums[s] = 0;
    }
    m_missing = m_perPoint;
    m_count = k + 1;
    return k;
}

bool StoredPoints::CompactIfFull()
{
    if (!Valid() || m_count < m_perSeries) return false;
    const int half = m_perSeries / 2;
    // Halving in place works front to back because the source index 2j+1 is always ahead of j.
    for (int j = 0; j < half; ++j) m_x[j] = m_x[2 * j + 1];
    for (int s = 0; s < m_series; ++s) {
        float* y = m_y + s * m_stride;
        for (int j = 0; j < half; ++j)
            y[j] = m_how == Compaction::KeepLater ? y[2 * j + 1] : (y[2 * j] + y[2 * j + 1]) / 2;
    }
    m_count = half;
    // A buffer of two points halves once per stored point: the count would run out of bits
    // only after 2^62 readings.
    if (m_perPoint < (int64_t(1) << 62)) m_perPoint *= 2;
    m_missing = m_perPoint;
    ++m_compactions;
    return true;
}

void RedrawStoredCurve(CEcRun& r, DrawContext& dc, const StoredPoints& s, int series)
{
    r.Plot.SetAxisTitles();
    r.Plot.ClearPage(dc);
    r.Plot.DrawXAxis(dc);
    r.Plot.DrawYAxis(dc);
    r.Plot.m_bPenUp = 1;
    for (int j = 0; j < s.Count(); ++j) r.PlotFolded(dc, s.X(j), s.Y(series, j));
}

}  // namespace loops
