// The results section: the peaks of each CV segment or of an LSV, the Cottrell and Anson
// lines of chronoamperometry and chronocoulometry, the charge of bulk electrolysis.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

#include "app/NoteMarks.h"
#include "kernels/DataProc.h"
#include "kernels/MarkedPoints.h"
#include "export/ExportTable.h"
#include "export/ListColumns.h"
#include "export/ListData.h"
#include "platform/TextFormat.h"
#include "results/PerArea.h"
#include "techniques/SweepPlan.h"
#include "catalogue/TechniqueId.h"

namespace {

bool NoResults(int id) {
    switch (id) {
    case TechniqueId::Tafel: case TechniqueId::Impedance: case TechniqueId::Cp:
    case TechniqueId::Psa: case TechniqueId::ImpedanceTime: case TechniqueId::CpCurrentRamp:
    case TechniqueId::ProbeImage: case TechniqueId::ProbeApproach: case TechniqueId::ProbeScan:
    case TechniqueId::Ocpt:
    case TechniqueId::SweepStep: case TechniqueId::ImpedancePotential: case TechniqueId::MultiStep:
    case TechniqueId::Qcm: case TechniqueId::MultiCurrentStep: case TechniqueId::SurfacePatterning:
    case TechniqueId::Noise: case TechniqueId::CpChargeDischarge: case TechniqueId::Gitt:
    case TechniqueId::Pitt:
        return true;
    default: return false;
    }
}

bool Amperometric(int id) {
    return id == TechniqueId::AmperometricIt || id == TechniqueId::Dpa || id == TechniqueId::Ddpa ||
           id == TechniqueId::Ipad;
}

// A truncation that a file's numbers cannot make undefined.
bool ToIndex(float v, long& out) {
    if (!std::isfinite(v) || v < -2147483648.0f || v > 2147483520.0f) return false;
    out = long(v);
    return true;
}

// The CV segments of one current: [first, end) of segment k, or false when the stored sweep
// values give no usable boundaries (the data are then one segment).
struct CvSegments {
    bool usable = false;
    float t = 0, w = 0;
    bool Range(int k, long n, bool second, long& first, long& end) const {
        long a = 0, b = 0;
        if (k == 1) {
            if (!ToIndex(second ? t : t + 0.1f, b)) return false;
        } else if (!ToIndex(float(k - 2) * w + t + 0.001f, a) ||
                   !ToIndex(float(k - 1) * w + t + 0.001f, b)) {
            return false;
        }
        first = std::clamp(a, 0L, n);
        end = std::clamp(b, first, n);
        return true;
    }
};

CvSegments SegmentsOf(const CListData& r, bool second) {
    CvSegments s;
    const float si = r.m_fSampleInterval;
    if (!std::isfinite(si) || si <= 0) return s;
    const float d = r.m_fInitPN != 0 ? (r.m_fHighE - r.m_fInitE) / si : (r.m_fInitE - r.m_fLowE) / si;
    s.t = second ? d : d + 0.1f;
    s.w = (r.m_fHighE - r.m_fLowE) / si;
    long probe = 0;
    s.usable = std::isfinite(s.t) && std::isfinite(s.w) && ToIndex(s.t + 0.1f, probe);
    return s;
}

}  // namespace

void CListData::SetPeakInputs(CDataProc& proc) const {
    proc.m_search.polarity = m_iPolarity;
    proc.m_iTechnique = m_iTechnique;
    proc.m_search.shape = m_iPeakShape;
    proc.m_search.widthPolarity = m_iPeakPolarity;
    proc.m_search.minWidth = m_fPeakRange;
    proc.m_search.maxWidth = m_fPeakWidthMax;
    proc.m_search.minHeight = m_fPeakThreshold;
    proc.m_search.direction = m_fInitPN;
    proc.m_fInterval = m_fSampleInterval;
    proc.m_fPeakRef = m_fSens;
}

void CListData::PeakLines(const CDataProc& proc, bool secondCurrent) {
    if (proc.m_nPeaks <= 0) {
        EmitLine();
        return;
    }
    const int id = m_iTechnique;
    const bool timed =
        !secondCurrent && (Amperometric(id) || (id == TechniqueId::Tpa && m_fIncrE == 0));
    // A sweep's peaks carry the units of what its current column holds (a derivative, a
    // density...); the other techniques' results keep theirs.
    const bool sweep = id == TechniqueId::Cv || id == TechniqueId::Lsv;
    const PeakUnits sweepUnits = SweepPeakUnits(*this);
    const std::string heightUnit = sweep ? sweepUnits.height : "A";
    for (int p = 0; p < std::min(proc.m_nPeaks, CDataProc::kMaxPeaks); ++p) {
        const float h = proc.m_fPeakHeight[p];
        if (h == 0) continue;
        if (m_iPeakShape == 2) {
            if (m_bRepPeakE) m_szLine = Format("Ew = %.3fV", double(proc.m_fPeakX[p])), EmitLine();
            if (m_bRepPeakI) m_szLine = "iw = " + FormatExp(h, 3) + heightUnit, EmitLine();
            EmitLine();
            continue;
        }
        if (m_bRepPeakE) {
            m_szLine = timed ? Format("tp = %.2fs", double(proc.m_fPeakX[p]))
                             : Format("Ep = %.3fV", double(proc.m_fPeakX[p]));
            EmitLine();
        }
        if (m_bRepHalfE) m_szLine = Format("Eh = %.3fV", double(proc.m_fHalfX[p])), EmitLine();
        if (m_bRepHalfE && m_iPeakShape == 0)
            m_szLine = Format("Ehw = %.3fV", double(proc.m_fHalfWidth[p])), EmitLine();
        if (m_bRepPeakI) m_szLine = "ip = " + FormatExp(h, 3) + heightUnit, EmitLine();
        if (m_bRepArea) {
            float area = proc.m_fPeakArea[p];
            std::string unit = "VA";
            if (secondCurrent || sweep || (id == TechniqueId::Tpa && m_fIncrE == 0)) {
                area /= m_fScanRate;
                unit = sweep ? sweepUnits.area : "C";
            } else if (Amperometric(id)) {
                unit = "C";
            }
            m_szLine = (m_iPeakShape == 0 ? "Ap = " : "Ah = ") + FormatExp(area, 3) + unit;
            EmitLine();
        }
        EmitLine();
    }
}

void CListData::WriteResults() {
    const int id = m_iTechnique;
    if (m_nPoints <= 4 || Spectrum() || NoResults(id)) return;
    if (!m_bScreen &&
        ((m_bDigiSim && (id == TechniqueId::Cv || id == TechniqueId::Lsv)) ||
         (m_b3ColImp && (id == TechniqueId::Impedance || id == TechniqueId::ImpedanceTime ||
                         id == TechniqueId::ImpedancePotential))))
        return;
    const int first = m_iFirst, last = m_iLast, shape = m_iPeakShape;
    WriteChannelResults(1);
    if (m_bSecondWE) {
        m_szLine = "Current 2:";
        EmitLine();
        EmitLine();
        WriteSecondCurrent();
    }
    m_iFirst = first, m_iLast = last, m_iPeakShape = shape;
}

namespace {

// Chronoamperometry (Cottrell: i against 1/sqrt(t)) and chronocoulometry (Anson: Q against
// sqrt(t)) work point i of the forward and, with two steps, the reverse step: its finite
// (x, y) handed to `visit`, nothing for a point that has none. `xs` and `ys` hold the n
// points of the current.
template <class Visit>
void StepPoint(const CListData& r, const float* xs, const float* ys, long i, long n, long s,
               bool coulometry, Visit& visit) {
    auto x = [&](long k) { return xs[k]; };
    auto y = [&](long k) { return ys[k]; };
    float px = 0, py = 0;
    if (i < std::min(s, n)) {
        px = coulometry ? std::sqrt(x(i)) : 1.0f / std::sqrt(x(i));
        py = y(i);
    } else if (r.m_fSegments > 1.1f && s > 0 && i >= s && i < std::min(2 * s, n)) {
        const float dt = x(i) - x(s - 1);
        if (coulometry) {
            px = std::sqrt(x(s - 1)) + std::sqrt(dt) - std::sqrt(x(i));
            py = y(i) - y(s - 1);
        } else {
            px = 1.0f / std::sqrt(dt) - 1.0f / std::sqrt(x(i));
            py = y(i);
        }
    }
    if (std::isfinite(px) && std::isfinite(py)) visit(px, py);
}

}  // namespace

void CListData::WriteChannelResults(int channel) {
    if (channel == 1) {
        m_szLine = "Results:";
        EmitLine();
        EmitLine();
        // The readings the run marked are left out of every result below.
        const int named = int(NoteMarks::BadPoints(m_strNote).size());
        const int count = NoteMarks::BadCount(m_strNote);
        if (named > 0) {
            m_szLine = count > named ? Format(ExportTexts::kBadLeftOutOf, named, count)
                       : named == 1  ? std::string(ExportTexts::kBadLeftOutOne)
                                     : Format(ExportTexts::kBadLeftOut, named);
            EmitLine();
            EmitLine();
        }
    }
    m_szLine = Format("Channel %d:", channel);
    EmitLine();
    EvaluateCurrent(false);
}

void CListData::WriteSecondCurrent() { EvaluateCurrent(true); }

// One current: the first (second false) or the second working electrode's, read from the
// second blocks of X and Y at the same indexes.
void CListData::EvaluateCurrent(bool second) {
    const long n = m_nPoints;
    const int id = m_iTechnique;
    const long base = second ? n : 0;
    // The search reads the record's own arrays where they hold the whole current; a record
    // shorter than its point count is searched over a copy read as the listing reads it.
    // The readings the run marked are left out of a copy.
    std::unique_ptr<float[]> xs, ys;
    float* x = base + n <= long(m_pX.size()) ? m_pX.data() + base : nullptr;
    float* y = base + n <= long(m_pY.size()) ? m_pY.data() + base : nullptr;
    const std::vector<long> marked = NoteMarks::BadPoints(m_strNote);
    if (n > 0 && (!x || !y || !marked.empty())) {
        xs.reset(new (std::nothrow) float[size_t(n)]);
        ys.reset(new (std::nothrow) float[size_t(n)]);
        if (xs && ys)
            for (long i = 0; i < n; ++i) xs[size_t(i)] = X(base + i), ys[size_t(i)] = Y(base + i);
        x = xs.get(), y = ys.get();
        BridgeMarkedPoints(y, 0, n, marked, 0);
    }
    CDataProc proc(x, y, n);
    if (proc.Length() < n) {
        m_bNoMemory = true;
        return;
    }
    SetPeakInputs(proc);
    if (second && (id == TechniqueId::Cc || id == TechniqueId::Be)) {
        EmitLine();  // nothing is evaluated for the second current of these
        return;
    }
    if (id == TechniqueId::Ca || id == TechniqueId::Cc) {
        // No count of points per step: the data are one step, as the plot takes them.
        const long s = m_nStepPoints > 0 ? long(m_nStepPoints) : n;
        const bool coulometry = id == TechniqueId::Cc;
        const int written = m_fSegments < 1.999f ? 1 : 2;
        const StepLineUnits units = StepLineUnitsOf(id, StepsOf(*this), m_bPerArea != 0);
        for (int k = 0; k < written; ++k) {
            // The first fifth of each step is left out.
            const long a = s * 2 / 10 + k * s;
            const long end = std::max(a, std::min((k + 1) * s, n));
            proc.LinearRegressionOf([&](auto visit) {
                for (long i = a; i < end; ++i) StepPoint(*this, x, y, i, n, s, coulometry, visit);
            });
            m_szLine = k == 0 ? "Forward:" : "Reverse:";
            EmitLine();
            m_szLine = "Slp = " + FormatExp(proc.m_fSlope, 3) + " " + units.slope, EmitLine();
            m_szLine = "Int = " + FormatExp(proc.m_fIntercept, 3) + " " + units.intercept, EmitLine();
            m_szLine = Format("Cor = %.5f", double(proc.m_fCorrCoef)), EmitLine();
            EmitLine();
        }
        return;
    }
    if (id == TechniqueId::Be) {
        m_szLine = "Total Q = " + FormatExp(Y(n - 1), 4) + "C", EmitLine();
        if (m_fPreelecTime < 0.00001f)
            m_szLine = "End i = " + FormatExp(Y(2 * n - 1), 4) + "A";
        else
            m_szLine = "Residue i = " + FormatExp(m_fResidueI, 4) + "A";
        EmitLine();
        EmitLine();
        return;
    }

    auto search = [&](long a, long end) {
        m_iFirst = int(a), m_iLast = int(end);
        if (!second && (Amperometric(id) || (id == TechniqueId::Tpa && m_fIncrE == 0)))
            proc.FindPeaksByWidth(int(a), int(end));
        else
            proc.FindPeaks(int(a), int(end));
    };
    const CvSegments seg = id == TechniqueId::Cv ? SegmentsOf(*this, second) : CvSegments{};
    if (id == TechniqueId::Cv && seg.usable) {
        // A part segment at the end is listed as the window shows it, as a segment of its
        // own (1.5 segments are two) when it found a peak; a count below 1 lists the first.
        long segments = m_fSegments >= 1 ? LastPlannedSegment(m_fSegments) : 1;
        // The stored count is only a plan: no more segments are listed than points are
        // there, and none that start past the last point.
        segments = std::min(segments, std::max(1L, n));
        for (long k = 1; k <= std::max(1L, segments); ++k) {
            if (k < m_iSegFrom || k > m_iSegTo) continue;
            long a = 0, end = 0;
            if (!seg.Range(int(k), n, second, a, end) || (k > 1 && a >= n)) break;
            proc.m_search.direction = k % 2 == 1 ? m_fInitPN : 1 - m_fInitPN;
            search(a, end);
            const bool reports = m_bRepPeakE || m_bRepPeakI ||
                                 (m_iPeakShape != 2 && (m_bRepHalfE || m_bRepArea));
            if (!NamesSegment(end - a, proc.m_fPeakHeight,
                              std::min(proc.m_nPeaks, CDataProc::kMaxPeaks), reports))
                continue;
            m_szLine = Format("Segment %ld:", k);
            EmitLine();
            PeakLines(proc, second);
        }
        return;
    }
    // LSV and the rest: the caller's working range, the whole data set when it gives none.
    long a = std::clamp<long>(m_iFirst, 0, n), end = std::clamp<long>(m_iLast, 0, n);
    if (end <= a) a = 0, end = n;
    search(a, end);
    PeakLines(proc, second);
}
