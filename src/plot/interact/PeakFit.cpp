// Line fit, peak, wave and baseline routines of the manual results and the mouse baseline.
// Everything is in 32-bit floats, as the plot shows it.
#include "plot/interact/PeakFit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "plot/interact/InteractTable.h"
#include "platform/Ui.h"
#include "catalogue/TechniqueId.h"

namespace {

// Fits a line or measures a peak or wave on a float copy of the displayed points, which the caller
// fills along with the clicked positions and settings before calling Fit. Fit turns the positions
// into indexes, orders them, refuses ranges that are too short and then runs one measurement,
// whose results stay in the public fields. Peaks are measured from the line through the first two
// clicked points, waves between two such lines. The two subtraction routines stand apart from Fit
// and change the copied Y values in place.
int Complain(const char* text) {
    MessageBeep(0);
    ShowMessage(text, Interact::kCaptionError, MB_OK | MB_ICONWARNING);
    return 0;
}

}  // namespace

// A negative start becomes 0 and an end before the start becomes the start, so the sizes below
// cannot go negative: (-3, 5) holds 5 points, (8, 4) holds none.
CPeakFit::CPeakFit(long f, long e) : first(std::max(0L, f)), end(std::max(std::max(0L, f), e)) {
    m_x.assign(size_t(end - first), 0.0f);
    m_y.assign(size_t(end - first), 0.0f);
}

// The strict comparison keeps the first of equally near points. An empty range returns `from`, so
// the result need not be a point of the range.
long CPeakFit::NearestIndex(float x, long from, long to) const {
    long best = from;
    float bestDistance = 1e20f;
    for (long i = from; i < to; ++i) {
        const float d = std::fabs(x - X(i));
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

void CPeakFit::LinearRegression(long from, long to) {
    slope = intercept = correlation = 0;
    const long n = to - from;
    // The results are already zeroed here, so a range of two points or fewer leaves no line from
    // an earlier fit behind.
    if (n <= 2) return;
    float sx = 0, sy = 0;
    for (long i = from; i < to; ++i) sx += X(i), sy += Y(i);
    const float mx = sx / float(n), my = sy / float(n);
    float sxx = 0, syy = 0, sxy = 0;
    // The second pass needs the finished means. For (0,1), (1,3), (2,5) they are 1 and 3, the sums
    // are sxx = 2, sxy = 4 and syy = 8, and the line has slope 2, intercept 1 and correlation 1.
    for (long i = from; i < to; ++i) {
        const float dx = X(i) - mx, dy = Y(i) - my;
        sxx += dx * dx, syy += dy * dy, sxy += dx * dy;
    }
    if (sxx == 0) return;  // all X equal: no line
    slope = sxy / sxx;
    intercept = my - mx * slope;
    const float root = std::sqrt(sxx * syy);
    correlation = root != 0 ? sxy / root : 0.0f;
}

// The coordinates move with their index, so each index still belongs to its own clicked point
// after the swap.
void CPeakFit::OrderPair(long& a, long& b, float& xa, float& xb, float& ya, float& yb) {
    if (a <= b) return;
    std::swap(a, b), std::swap(xa, xb), std::swap(ya, yb);
}

int CPeakFit::Fit() {
    // The small addition keeps a value such as 0.9999 from being cut down to 0. A result other
    // than 0 or 1 leaves direction as the caller set it. Only the wave case relies on it, since
    // the peak measurements work out their own direction.
    const int k = int(scanDirection + 0.001f);
    if (k == 0) direction = sign ? 0 : 1;
    if (k == 1) direction = sign ? 1 : 0;
    switch (technique) {
    case TechniqueId::Tafel:
        index4 = NearestIndex(x4, first, end);
        return FitLine(first, end);
    case TechniqueId::Ca:
    case TechniqueId::Cc:
        if (step == 0) return Complain(Interact::kFitTooFewLine);  // no step was chosen
        // With stepPoints = 100 the reverse step searches indexes 100 to 199 and the forward step
        // 0 to 99.
        return step == 2 ? FitLine(stepPoints, 2L * stepPoints) : FitLine(0, stepPoints);
    default: break;
    }
    index1 = NearestIndex(x1, first, end);
    index2 = NearestIndex(x2, first, end);
    switch (peakShape) {
    case 0:
        OrderPair(index1, index2, x1, x2, y1, y2);
        if (index2 - index1 < 10) return Complain(Interact::kFitTooFewGaussian);
        MeasureGaussianPeak();
        return 1;
    case 1:
        OrderPair(index1, index2, x1, x2, y1, y2);
        if (index2 - index1 < 5) return Complain(Interact::kFitTooFewDiffusive);
        MeasureDiffusivePeak();
        return 1;
    case 2:
        index3 = NearestIndex(x3, first, end);
        index4 = NearestIndex(x4, first, end);
        OrderPair(index1, index2, x1, x2, y1, y2);
        OrderPair(index3, index4, x3, x4, y3, y4);
        // Puts the pair that the wave starts from first: the lower one for direction 0, the higher
        // one for direction 1. The measurement walks upwards from index1 to index4, so the
        // distance can only be tested after this exchange.
        if ((direction == 0 && y1 > y4) || (direction == 1 && y1 < y4)) {
            std::swap(index1, index3), std::swap(index2, index4);
            std::swap(x1, x3), std::swap(x2, x4), std::swap(y1, y3), std::swap(y2, y4);
        }
        if (index4 - index1 < 10) {
            MessageBeep(0);
            return 0;
        }
        MeasureSigmoidalWave();
        return 1;
    default: return 1;
    }
}

int CPeakFit::FitLine(long from, long to) {
    index1 = NearestIndex(x1, from, to);
    index2 = NearestIndex(x2, from, to);
    if (index1 > index2) std::swap(index1, index2);
    // The regression leaves out index2, so a distance of 3 is the least that gives it the three
    // points it needs: 10 and 13 fit points 10, 11 and 12.
    if (index2 - index1 < 3) return Complain(Interact::kFitTooFewLine);
    LinearRegression(index1, index2);
    return 1;
}

float CPeakFit::OverBaseline(long i) const {
    // Two clicks at the same X define no slope, so the baseline is then flat at y1. Through (0,1)
    // and (10,3) it is 2 at X = 5, and a Y of 6 stands 4 above it.
    const float b = x2 != x1 ? (y2 - y1) * (X(i) - x1) / (x2 - x1) + y1 : y1;
    return Y(i) - b;
}

void CPeakFit::FindPeakAndHalf(bool withArea, bool toPeakOnly) {
    float s = 0;
    // The signed sum over the whole range decides the side, so a few points across the baseline do
    // not turn the peak over. A sum of 0 counts as below.
    for (long i = index1; i <= index2; ++i) s += OverBaseline(i);
    direction = s > 0 ? 0 : 1;
    peak = index1, height = 0;
    for (long i = index1; i <= index2; ++i) {
        const float r = OverBaseline(i);
        if (direction == 0 ? r > height : r < height) peak = i, height = r;
    }
    area = 0;
    if (withArea) {
        const long last = toPeakOnly ? peak : index2;
        for (long i = index1; i <= last; ++i) {
            // Each point contributes its height times the distance to the next point; the last has
            // no next within the range and takes the distance before it. The absolute distance
            // makes the scan direction irrelevant, so the area carries the sign of the height.
            const float dx = i < index2 ? X(i + 1) - X(i) : X(i) - X(i - 1);
            const float r = OverBaseline(i);
            if (direction == 0 ? r > 0 : r < 0) area += r * std::fabs(dx);
        }
    }
    auto nearestHalf = [&](long from, long to, long& at) {
        float best = 1e20f;
        at = from;
        for (long i = from; i <= to; ++i) {
            const float m = std::fabs(OverBaseline(i) - height / 2);
            if (m < best) best = m, at = i;
        }
        halfValue = OverBaseline(at);
    };
    nearestHalf(index1, peak, halfLeft);
    // This second call overwrites halfValue, which therefore belongs to the right side after a
    // full peak and to the left side otherwise. With toPeakOnly, halfRight keeps its former value.
    if (!toPeakOnly) nearestHalf(peak, index2 - 1, halfRight);
}

void CPeakFit::MeasureGaussianPeak() { FindPeakAndHalf(true, false); }

void CPeakFit::MeasureDiffusivePeak() { FindPeakAndHalf(true, true); }

void CPeakFit::MeasureSigmoidalWave() {
    const float lo = std::min(y1, y4), hi = std::max(y1, y4);
    peak = index1, height = 0, baselineAtPeak = y1;
    float best = 1e20f;
    for (long i = index1; i <= index4; ++i) {
        const float y = Y(i);
        // Only points strictly between the two clicked levels can be the middle of the wave. If
        // there are none, peak stays at index1 and height at 0.
        if (!(lo < y && y < hi)) continue;
        const float l = x2 != x1 ? y1 + (y2 - y1) * (X(i) - x1) / (x2 - x1) : y1;
        const float u = x4 != x3 ? y4 - (y4 - y3) * (x4 - X(i)) / (x4 - x3) : y4;
        // Looks for the point closest to halfway between the two baselines. With flat baselines at
        // 1 and 5, a point at Y = 3 has distance 0 and the height is 4.
        const float d = std::fabs(std::fabs((l + u) / 2) - std::fabs(y));
        if (d < best) peak = i, height = u - l, baselineAtPeak = l, best = d;
    }
}

void CPeakFit::SubtractLinearBaseline() {
    const long i1 = NearestIndex(x1, first, end), i2 = NearestIndex(x2, first, end);
    // An empty copy also ends here, since both searches return `first`; YAt checks no bounds.
    if (i1 == i2 || x2 == x1) return;
    const float k = (y2 - y1) / (x2 - x1);
    const float atEnd = k * (X(i2) - x1);
    if (i1 < i2) {
        // Takes off only the rise since x1, so the level at x1 stays. With a line through (0,1)
        // and (10,3), X = 5 loses 1 and everything from the second point onwards loses 2, which
        // avoids a jump there. Points before i1 are not touched.
        for (long i = i1; i < i2; ++i) YAt(i) -= k * (X(i) - x1);
        for (long i = i2; i < end; ++i) YAt(i) -= atEnd;
    } else {
        for (long i = i1; i > i2; --i) YAt(i) -= k * (X(i) - x1);
        for (long i = i2; i >= first; --i) YAt(i) -= atEnd;
    }
}

void CPeakFit::SubtractConstant() {
    for (long i = first; i < end; ++i) YAt(i) -= y1;
}
