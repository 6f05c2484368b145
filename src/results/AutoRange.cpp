// Axis auto-ranging: limits fitted to the points that will be drawn.
#include <cmath>

#include "app/EcDoc.h"
#include "results/Derive.h"

namespace {

struct Limits {
    float* min;
    float* max;
};

// Fits the limits to the finite values of v over [first, end); an empty range takes the value
// at first. With no finite value the limits stay as they were.
void Fit(const float* v, long first, long end, Limits l) {
    float lo = 0, hi = 0;
    bool any = false;
    for (long i = first; i < end; ++i) {
        const float e = v[i];
        if (!std::isfinite(e)) continue;
        if (!any) lo = hi = e, any = true;
        else if (e < lo) lo = e;
        else if (e > hi) hi = e;
    }
    if (any) *l.min = lo, *l.max = hi;
}

// Moves flat limits apart: first by a relative 1e-8 (which single precision mostly keeps
// equal), then by 1 % of the value, or by `zeroStep` around 0.
void Widen(Limits l, double zeroStep) {
    float& lo = *l.min;
    float& hi = *l.max;
    const float m = (std::fabs(lo) + std::fabs(hi)) / 2;
    if ((hi - lo) / m < 1e-8) {
        lo = float(lo - m * 1e-8);
        hi = float(hi + m * 1e-8);
    }
    if (lo == hi) {
        const float d = lo == 0 ? float(zeroStep) : float(std::fabs(lo * 0.01));
        lo = lo - d;
        hi = hi + d;
    }
}

struct Range {
    long first, end;
};

Range Points(const CEcDoc& doc, long first, long end) {
    const long stored = doc.m_pDataX && doc.m_pDataY ? std::max(doc.m_nCapacity, 0) : 0;
    first = std::clamp(first, 0L, stored);
    end = std::clamp(end, first, stored);
    if (end == first && first < stored) end = first + 1;
    return {first, end};
}

void FitBoth(CEcDoc& doc, EcParamBlock& limits, long first, long end) {
    const Range r = Points(doc, first, end);
    Limits x{&Disp::XMin(limits), &Disp::XMax(limits)};
    Limits y{&Disp::YMin(limits), &Disp::YMax(limits)};
    if (!Disp::XFreeze(limits)) {
        Fit(doc.m_pDataX.get(), r.first, r.end, x);
        const int id = Disp::TechniqueId(doc.m_setup);
        if ((id == 4 || id == 5) && Disp::DisplayForm(doc.m_data) == 1) *x.min = 0;
    }
    Widen(x, 0.01);
    if (!Disp::YFreeze(limits)) Fit(doc.m_pDataY.get(), r.first, r.end, y);
    Widen(y, 1e-8);
}

void SquarePlot(CEcDoc& doc, EcParamBlock& limits) {
    const EcParamBlock& d = doc.m_data;
    const int form = Disp::DisplayForm(d);
    if (Disp::TechniqueId(d) != 14 || (form != 0 && form != 7)) return;
    const float hi = std::max(Disp::XMax(limits), Disp::YMax(limits));
    const float lo = std::min(Disp::XMin(limits), Disp::YMin(limits));
    Disp::XMax(limits) = Disp::YMax(limits) = hi;
    Disp::XMin(limits) = Disp::YMin(limits) = lo;
}

void FloorAtZero(float& v) {
    if (v > 0) v = 0;
}

}  // namespace

void CEcDoc::AutoRangeAxes(int first, int end) {
    EcParamBlock& s = m_setup;
    FitBoth(*this, s, first, end);
    if (!Disp::XFreeze(s) && !Disp::YFreeze(s) && !m_bPeakParamPlot) SquarePlot(*this, s);
    const int id = Disp::TechniqueId(m_data);
    if ((id == 24 || id == 25) && (Disp::SimulatedData(s) || Disp::FittedData(s)))
        Disp::XMin(s) = 0, Disp::YMin(s) = 0;
    const int kind = m_iPeakParamPlotType;
    if (m_bPeakParamPlot && (kind == 0 || kind == 1 || kind == 3 || kind == 4)) {
        FloorAtZero(Disp::XMin(s));
        FloorAtZero(Disp::YMin(s));
    }
    if (m_bCalibrationShown) {
        FloorAtZero(Disp::XMin(s));
        FloorAtZero(Disp::YMin(s));
    }
    if (m_bStdAdditionShown) {
        Disp::XMin(s) = -m_fStdAddExtent;
        FloorAtZero(Disp::YMin(s));
    }
}

void CEcDoc::AutoRangeAuxAxes(int first, int end) {
    EcParamBlock& d = m_data;
    FitBoth(*this, d, first, end);
    if (!Disp::XFreeze(d) && !Disp::YFreeze(d)) SquarePlot(*this, d);
}
