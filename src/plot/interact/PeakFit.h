#pragma once
// The line fit and peak measurement of one manual result or mouse baseline, on a copy of the
// displayed range [first, end). Indexes are data indexes; a point outside the copied range
// reads as 0.
#include <cstddef>
#include <vector>

class CPeakFit {
public:
    CPeakFit(long first, long end);
    float X(long i) const { return In(i) ? m_x[std::size_t(i - first)] : 0.0f; }
    float Y(long i) const { return In(i) ? m_y[std::size_t(i - first)] : 0.0f; }
    // The copy of the displayed range.
    std::vector<float> m_x, m_y;

    int sign = 1;  // the polarity convention
    int technique = 0, points = 0, stepPoints = 0;
    long first = 0, end = 0;
    int peakShape = 0;   // 0 Gaussian, 1 diffusive, 2 sigmoidal
    int step = 0;        // 1 forward step, 2 reverse step
    int peakPolarity = 0;
    int direction = 0;   // 0 peak above the baseline, 1 below
    long peak = 0, halfLeft = 0, halfRight = 0;
    long index1 = 0, index2 = 0, index3 = 0, index4 = 0;
    float scanDirection = 0, increment = 0;
    float slope = 0, intercept = 0, correlation = 0;
    float height = 0, halfValue = 0, area = 0, baselineAtPeak = 0;
    float x1 = 0, x2 = 0, x3 = 0, x4 = 0, y1 = 0, y2 = 0, y3 = 0, y4 = 0;

    // 1 when the measurement ran, 0 after a message or a beep.
    int Fit();
    long NearestIndex(float x, long from, long to) const;
    void LinearRegression(long from, long to);
    void MeasureGaussianPeak();
    void MeasureDiffusivePeak();
    void MeasureSigmoidalWave();
    void SubtractLinearBaseline();
    void SubtractConstant();

private:
    bool In(long i) const { return i >= first && i < end; }
    float& YAt(long i) { return m_y[std::size_t(i - first)]; }
    // Height over the clicked baseline through (x1, y1) and (x2, y2).
    float OverBaseline(long i) const;
    // The line through the points nearest x1 and x2 within [from, to); 0 below 3 points.
    int FitLine(long from, long to);
    void FindPeakAndHalf(bool area, bool toPeakOnly);
    void OrderPair(long& a, long& b, float& xa, float& xb, float& ya, float& yb);
};
