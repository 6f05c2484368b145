// Axis auto-ranging: limits fitted to the points that will be drawn.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/DocAnalysis.h"
#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/DocPlotState.h"
#include "results/AutoRange.h"
#include "results/Derive.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"

namespace {

struct Limits {
    float* min;
    float* max;
};

// Lanes of four floats; the compiler turns the comparisons below into vector minimum and
// maximum instructions, which it would not do for the plain loop (they ignore the sign of a
// zero).
typedef float Lanes __attribute__((vector_size(16)));
typedef int LaneMask __attribute__((vector_size(16)));

Lanes Load(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The first value equal to `m` in [first, end): of two equal values the first is kept, which
// only tells +0 from -0.
float FirstEqual(const float* v, long first, long end, float m) {
    if (m != 0) return m;
    for (long i = first; i < end; ++i)
        if (v[i] == 0) return v[i];
    return m;
}

// The lowest and highest value of v over [first, end), NaN left out, in blocks of sixteen.
// With `finiteOnly` the infinities are left out too (a second, slower look that only data
// holding an infinity needs). Equal values may come from any of them.
template <bool finiteOnly>
void MinMax(const float* v, long first, long end, float& a, float& b) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kMax = std::numeric_limits<float>::max();
    const Lanes inf = {kInf, kInf, kInf, kInf}, most = {kMax, kMax, kMax, kMax};
    const LaneMask magnitude = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    // A NaN never compares below or above, so the running value stays; left out values take
    // the part of infinities that never win.
    Lanes lo[4] = {inf, inf, inf, inf}, hi[4] = {-inf, -inf, -inf, -inf};
    long i = first;
    for (; i + 16 <= end; i += 16) {
        for (int k = 0; k < 4; ++k) {
            Lanes forLo = Load(v + i + 4 * k), forHi = forLo;
            if constexpr (finiteOnly) {
                const LaneMask finite = Lanes(LaneMask(forLo) & magnitude) <= most;
                forLo = finite ? forLo : inf;
                forHi = finite ? forHi : -inf;
            }
            lo[k] = forLo < lo[k] ? forLo : lo[k];
            hi[k] = forHi > hi[k] ? forHi : hi[k];
        }
    }
    a = kInf, b = -kInf;
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 4; ++j) a = std::min(a, lo[k][j]), b = std::max(b, hi[k][j]);
    for (; i < end; ++i) {
        const float e = v[i];
        if (finiteOnly ? !std::isfinite(e) : std::isnan(e)) continue;
        a = std::min(a, e);
        b = std::max(b, e);
    }
}

// Fits the limits to the finite values of v over [first, end); an empty range takes the value
// at first. With no finite value the limits stay as they were. Of equal values the first is
// kept, as a point-by-point pass keeps it.
void Fit(const float* v, long first, long end, Limits l) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    float a, b;
    MinMax<false>(v, first, end, a, b);
    if (a == -kInf || b == kInf) MinMax<true>(v, first, end, a, b);
    if (!(a <= b)) return;  // no finite value
    *l.min = FirstEqual(v, first, end, a);
    *l.max = FirstEqual(v, first, end, b);
}

// Moves flat limits apart: a span below a ten-thousandth of the value (a steady potential,
// smoothed) would have its axis labelled with one number at both ends ("0.3 to 0.3"), so it
// takes 1 % of the value on either side, or `zeroStep` around 0.
void Widen(Limits l, double zeroStep) {
    constexpr float kFlat = 1e-4f;
    float& lo = *l.min;
    float& hi = *l.max;
    const float m = (std::fabs(lo) + std::fabs(hi)) / 2;
    if ((hi - lo) / m < kFlat) lo = hi = lo + (hi - lo) / 2;
    if (lo == hi) {
        const float d = lo == 0 ? float(zeroStep) : float(std::fabs(lo * 0.01));
        lo = lo - d;
        hi = hi + d;
    }
}

struct Range {
    long first, end;
};

// A curve with every point on its lowest or highest value, running along one of them (a
// charging current that only turns at the vertex, a potential stepped between two levels),
// would lie on the plot's frame, where the axes put those limits: a tenth of its span keeps it
// in sight. A line from one limit to the other stays as it is. Any point in between ends the
// look, so an ordinary curve costs a point or two.
void KeepOffTheFrame(const float* v, Range r, Limits l) {
    float& lo = *l.min;
    float& hi = *l.max;
    if (!v || r.end <= r.first || !(lo < hi)) return;  // flat limits: Widen moves them
    bool along = false;
    for (long i = r.first; i < r.end; ++i) {
        if (v[i] > lo && v[i] < hi) return;
        along = along || (i > r.first && v[i] == v[i - 1]);
    }
    if (!along) return;
    const float d = (hi - lo) / 10;
    lo -= d;
    hi += d;
}

Range Points(long stored, long first, long end) {
    stored = std::max(stored, 0L);
    first = std::clamp(first, 0L, stored);
    end = std::clamp(end, first, stored);
    if (end == first && first < stored) end = first + 1;
    return {first, end};
}

Range Points(const DocDataSet& set, long first, long end) {
    const long stored = set.m_pDataX && set.m_pDataY ? set.m_nCapacity : 0;
    return Points(stored, first, end);
}

// `technique` and `form` decide the chronoamperometry rule; the freeze flags are `limits`'.
void FitBoth(AxisLimits& out, const EcParamBlock& limits, const float* xs, const float* ys,
             Range r, int technique, int form) {
    out = AxisLimitsOf(limits);
    Limits x{&out.xMin, &out.xMax};
    Limits y{&out.yMin, &out.yMax};
    if (!Disp::XFreeze(limits)) {
        Fit(xs, r.first, r.end, x);
        if ((technique == TechniqueId::Ca || technique == TechniqueId::Cc) &&
            form == StepTimeForm::AgainstRootTime)
            *x.min = 0;
    }
    Widen(x, 0.01);
    if (!Disp::YFreeze(limits)) {
        Fit(ys, r.first, r.end, y);
        KeepOffTheFrame(ys, r, y);
    }
    Widen(y, 1e-8);
}

void FitBoth(AxisLimits& out, const DocDataSet& set, const EcParamBlock& limits, long first,
             long end) {
    FitBoth(out, limits, set.m_pDataX.get(), set.m_pDataY.get(), Points(set, first, end),
            set.m_setup.TechniqueId, Disp::DisplayForm(set.m_data));
}

void SquarePlot(const EcParamBlock& d, AxisLimits& l) {
    const int form = Disp::DisplayForm(d);
    if (d.TechniqueId != TechniqueId::Impedance ||
        (form != ImpForm::Nyquist && form != ImpForm::Admittance))
        return;
    const float hi = std::max(l.xMax, l.yMax);
    const float lo = std::min(l.xMin, l.yMin);
    l.xMax = l.yMax = hi;
    l.xMin = l.yMin = lo;
}

void FloorAtZero(float& v) {
    if (v > 0) v = 0;
}

}  // namespace

AxisLimits AxisLimitsOf(const EcParamBlock& block) {
    return {Disp::XMin(block), Disp::XMax(block), Disp::YMin(block), Disp::YMax(block)};
}

void KeepAxisLimits(EcParamBlock& block, const AxisLimits& l) {
    Disp::XMin(block) = l.xMin, Disp::XMax(block) = l.xMax;
    Disp::YMin(block) = l.yMin, Disp::YMax(block) = l.yMax;
}

AxisLimits AutoRangedAxes(const DocPlotState& plot, int first, int end, const DocDataSet& set,
                          const DocAnalysis& analysis) {
    const EcParamBlock& s = set.m_setup;
    AxisLimits l;
    FitBoth(l, set, s, first, end);
    if (!Disp::XFreeze(s) && !Disp::YFreeze(s) && !plot.m_bPeakParamPlot) SquarePlot(set.m_data, l);
    const int id = set.m_data.TechniqueId;
    if ((id == TechniqueId::ProbeApproach || id == TechniqueId::ProbeScan) &&
        (Disp::SimulatedData(s) || Disp::FittedData(s)))
        l.xMin = 0, l.yMin = 0;
    const int kind = plot.m_iPeakParamPlotShown;
    if (plot.m_bPeakParamPlot && (kind == 0 || kind == 1 || kind == 3 || kind == 4)) {
        FloorAtZero(l.xMin);
        FloorAtZero(l.yMin);
    }
    if (plot.m_bCalibrationShown) {
        FloorAtZero(l.xMin);
        FloorAtZero(l.yMin);
    }
    if (plot.m_bStdAdditionShown) {
        l.xMin = -analysis.m_fStdAddExtent;
        FloorAtZero(l.yMin);
    }
    return l;
}

AxisLimits AutoRangedAuxAxes(int first, int end, const DocDataSet& set) {
    const EcParamBlock& d = set.m_data;
    AxisLimits l;
    FitBoth(l, set, d, first, end);
    if (!Disp::XFreeze(d) && !Disp::YFreeze(d)) SquarePlot(d, l);
    return l;
}

AxisLimits HeldPointsLimits(const EcParamBlock& block, const EcParamBlock& data, const float* x,
                            const float* y, long stored, long first, long end) {
    if (!x || !y) stored = 0;
    AxisLimits l;
    FitBoth(l, block, x, y, Points(stored, first, end), data.TechniqueId,
            Disp::DisplayForm(data));
    if (!Disp::XFreeze(block) && !Disp::YFreeze(block)) SquarePlot(data, l);
    return l;
}

AxisLimits JoinedLimits(const AxisLimits& a, const AxisLimits& b, const EcParamBlock& block,
                        const EcParamBlock& data) {
    AxisLimits l = a;
    if (!Disp::XFreeze(block)) l.xMin = std::min(a.xMin, b.xMin), l.xMax = std::max(a.xMax, b.xMax);
    if (!Disp::YFreeze(block)) l.yMin = std::min(a.yMin, b.yMin), l.yMax = std::max(a.yMax, b.yMax);
    if (!Disp::XFreeze(block) && !Disp::YFreeze(block)) SquarePlot(data, l);
    return l;
}

void DocPlotState::AutoRangeAxes(int first, int end, DocDataSet& set,
                                 const DocAnalysis& analysis) {
    KeepAxisLimits(set.NextRunParams(SetupWriter::Derivation),
                   AutoRangedAxes(*this, first, end, set, analysis));
}

void DocPlotState::AutoRangeAuxAxes(int first, int end, DocDataSet& set) {
    KeepAxisLimits(set.DataSetParams(DataSetWriter::Derivation),
                   AutoRangedAuxAxes(first, end, set));
}

void AutoRangeHeldPoints(EcParamBlock& block, const EcParamBlock& data, const float* x,
                         const float* y, long stored, long first, long end) {
    KeepAxisLimits(block, HeldPointsLimits(block, data, x, y, stored, first, end));
}
