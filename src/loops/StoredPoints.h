#pragma once
// Bounded storage of the time-based run loops. Readings are averaged into stored points; when
// the buffer is full the stored points are halved and every later point averages twice as
// many readings, so a run of any length fits the buffers. One series or several (the pulse
// currents of a cycle, the channels of a two-channel run) share the time axis and are halved
// together; series s lives at y + s x (length / series), as the live plot's repaint and the
// end copies expect.
#include <cstdint>

class CEcRun;
class DrawContext;

namespace loops {

// How a full buffer is halved. Either way the time of a pair's later point remains.
enum class Compaction {
    KeepLater,  // each pair's later point remains as it was
    PairMeans,  // each pair becomes the mean of its two points
};

class StoredPoints {
public:
    static constexpr int kMaxSeries = 4;

    // `length`: the points the buffers hold (the run's usable length); `series`: 1 to 4.
    // Series s starts at y + s x (length / series); each holds an even number of points, so
    // that halving pairs them all. A layout whose series could not hold two points stores
    // nothing (Valid() is false).
    StoredPoints(float* x, float* y, int length, int series, Compaction how);

    bool Valid() const { return m_perSeries >= 2; }
    int PerSeries() const { return m_perSeries; }
    int Series() const { return m_series; }

    // Back to an empty store with one reading per point (the run's start and Zero Time).
    void Restart();

    // One reading, one value per series. When it completes a point, the point is stored
    // (time t, the mean of its readings) and the result is its index; else -1.
    int Add(float t, const float* values);
    int Add(float t, float value) { return Add(t, &value); }

    // After the stored point has been shown and checked: halve the store when it is full.
    // True when it did; the readings per point have then doubled.
    bool CompactIfFull();

    int Count() const { return m_count; }
    int64_t Readings() const { return m_readings; }
    int64_t ReadingsPerPoint() const { return m_perPoint; }
    // Compactions since the last restart (the stored spacing is the reading step x 2^n).
    int Compactions() const { return m_compactions; }
    float X(int k) const { return m_x[k]; }
    float Y(int s, int k) const { return m_y[s * m_stride + k]; }
    float* YSeries(int s) const { return m_y + s * m_stride; }

private:
    float* m_x;
    float* m_y;
    int m_stride = 0;     // distance between the series
    int m_perSeries = 0;  // points a series holds
    int m_series = 1;
    Compaction m_how;
    int m_count = 0;
    int64_t m_perPoint = 1;
    int64_t m_missing = 1;
    int m_compactions = 0;
    int64_t m_readings = 0;
    double m_sums[kMaxSeries] = {};
};

// The panel selected now again: cleared, its axes drawn with their titles, every stored point
// of a series (the first by default) plotted (after the time axis grew).
void RedrawStoredCurve(CEcRun& r, DrawContext& dc, const StoredPoints& s, int series = 0);

}  // namespace loops
