// Post-run smoothing, range by range, and the two approach-curve routines.
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "app/EcDoc.h"
#include "kernels/DataProc.h"
#include "results/ApproachCurves.h"
#include "results/Derive.h"
#include "results/Smoothing.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

namespace {

using Ranges = std::vector<std::pair<long, long>>;

// Segment loops stop once the segments lie beyond the run (a huge or corrupt count).
bool PastTheRun(const CEcDoc& doc, long n) { return Disp::FirstShownPoint(doc.m_setup) >= n; }

// Ranges are half-open index pairs into the stored Y array, where each further signal follows the
// last in a block of n points: index i of the second signal lies at n + i. The segment and step
// cases work by changing the document's selection and reading back what it then shows; `s` is a
// reference, so shown() sees each new choice.
Ranges SmoothingRanges(CEcDoc& doc, long n) {
    Ranges r;
    const EcParamBlock& s = doc.m_setup;
    EcParamBlock& d = doc.DataSetParams(DataSetWriter::Derivation);
    const bool secondSignal = Disp::SecondChannel(d) || Disp::AuxSignalRecording(d);
    auto shown = [&] {
        return std::make_pair(long(Disp::FirstShownPoint(s)), long(Disp::ShownEnd(s)));
    };
    const int id = s.TechniqueId;
    if (TechniqueSets::kStoredSegmentCount.Has(id)) {
        if (Disp::ScanReversed(s)) {
            const long end = Disp::ShownEnd(d);
            r.push_back({0, end});
            if (secondSignal) r.push_back({n, n + end});
        } else {
            const int form = Disp::DisplayForm(d);
            for (int seg = 1; float(seg) <= Disp::Segments(s); ++seg) {
                // The selection is made under the first form, so it is set again before each one;
                // the user's form returns after the loop.
                Disp::DisplayForm(d) = kFirstForm;
                doc.SelectSegmentRange(seg, seg);
                const auto range = shown();
                r.push_back(range);
                if (secondSignal) r.push_back({range.first + n, range.second + n});
                // Tested after the push, so the last range may start beyond the run;
                // ApplySmoothing clamps it to the store.
                if (PastTheRun(doc, n)) break;
            }
            Disp::DisplayForm(d) = form;
        }
        return r;
    }
    if (TechniqueSets::kImpedanceMeasurement.Has(id)) {
        r.push_back({0, n});
        r.push_back({n, 2 * n});
        return r;
    }
    switch (id) {
    case TechniqueId::Tafel:
        for (int seg = 1; float(seg) <= Disp::Segments(s); ++seg) {
            doc.SelectSegmentRange(seg, seg);
            r.push_back(shown());
            if (PastTheRun(doc, n)) break;
        }
        break;
    case TechniqueId::Ca: case TechniqueId::Cc: {
        // The small addition keeps a count held just under a whole number: 2.9995 becomes 3.0005
        // and gives 3 steps, not 2.
        const long steps = Derive::TruncIndex(double(Disp::NumberOfSteps(s)) + 0.001);
        for (long step = 1; step <= steps && step < 0x7fffffff; ++step) {
            doc.SelectStepSegmentRange(int(step), int(step));
            r.push_back(shown());
            if (PastTheRun(doc, n)) break;
        }
        if (secondSignal) r.push_back({n, 2 * n});
        break;
    }
    case TechniqueId::Swv:
        for (int k = 0; k < (Disp::SecondChannel(d) ? 6 : 3); ++k) r.push_back({k * n, (k + 1) * n});
        break;
    case TechniqueId::Acv: case TechniqueId::SecondHarmonicAcv:
        for (int k = 0; k < 3; ++k) r.push_back({k * n, (k + 1) * n});
        break;
    case TechniqueId::ProbeApproach: case TechniqueId::ProbeScan:
        r.push_back({0, n});
        if (Disp::SecondChannel(d)) r.push_back({n, 2 * n});
        break;
    case TechniqueId::SweepStep: {
        long prev = 0;
        for (int k = 0; k < 12; ++k) {
            const long b = Disp::SegmentBoundary(s, k);
            // Pieces of three points or fewer are left unsmoothed, but `prev` still moves on.
            // Boundaries 100, 102, 300 give 0 to 100 and 102 to 300.
            if (b - prev > 3) r.push_back({prev, b});
            prev = b;
        }
        break;
    }
    case TechniqueId::SpecialStep: {
        // Each positive step time counts for one block of n points; the first block is smoothed
        // even when the count is 0.
        const int c = (s.StepTime1 > 0) + (s.StepTime2 > 0) + (s.StepTime3 > 0);
        r.push_back({0, n});
        if (c > 1) r.push_back({n, 2 * n});
        if (c > 2) r.push_back({2 * n, 3 * n});
        break;
    }
    case TechniqueId::SurfaceInterrogation:
        r.push_back({0, n});
        r.push_back({n, n + Disp::SecondPartPointCount(s)});
        break;
    default:
        r.push_back({0, n});
        if (secondSignal) r.push_back({n, 2 * n});
        break;
    }
    return r;
}

}  // namespace

// Ranges are collected before anything is written, because selecting a segment can refill the
// display array and would replace smoothed values.
void ApplySmoothing(CEcDoc& doc) {
    const long stored = doc.AcqY() && doc.m_pDataY ? std::max(doc.m_nCapacity, 0) : 0;
    if (stored == 0) return;
    const long n = std::clamp<long>(doc.m_setup.PointCount, 0, stored);
    Ranges ranges = SmoothingRanges(doc, n);
    long used = 0;
    for (auto& [a, b] : ranges) {
        // The start is clamped first and then bounds the end, so a reversed or outlying range
        // becomes empty. With 1000 stored, {900, 1200} becomes {900, 1000} and {1100, 1200}
        // becomes {1000, 1000}.
        a = std::clamp(a, 0L, stored);
        b = std::clamp(b, a, stored);
        used = std::max(used, b);
    }
    // The work object holds the points the ranges reach; the rest of the data length is the
    // acquisition data unchanged.
    CDataProc proc(std::max(used, 1L));
    // Too small a work object ends the call before either array is written.
    if (proc.Length() < used) return;
    proc.m_iTechnique = doc.m_setup.TechniqueId;
    proc.m_iSmoothMode = doc.m_nSmoothMethod;
    proc.m_nSmoothPoints = doc.m_nSmoothPoints;
    proc.m_fInterval = doc.m_setup.SampleInterval;
    proc.m_fCutoff = doc.m_fSmoothCutoff;
    proc.m_fScanRate = doc.m_setup.ScanRate;
    // Smoothing starts from the acquisition values, not the display, so a repeated call does not
    // smooth twice unless the override has stored the result.
    std::memcpy(proc.m_pY, doc.AcqY(), size_t(used) * sizeof(float));
    for (const auto& [a, b] : ranges) proc.Smooth(int(a), int(b));
    std::memcpy(doc.m_pDataY.get(), proc.m_pY, size_t(used) * sizeof(float));
    std::memcpy(doc.m_pDataY.get() + used, doc.AcqY() + used,
                size_t(stored - used) * sizeof(float));
    if (doc.m_bSmoothOverride) {
        std::memcpy(doc.NewStoredValues().y, proc.m_pY, size_t(used) * sizeof(float));
        Disp::SmoothingHistory(doc.NextRunParams(SetupWriter::Derivation)) = 1;
    }
}

float FindApproachDistance(float current) {
    const double v = std::fabs(current);
    double l = 8.0, step = 4.0;
    while (step > 0.0001) {
        bool down;
        if (v <= 1.0) {  // insulating substrate: the current falls as the tip approaches
            const double f = ApproachInsulator(l);
            down = v < f;
        } else {         // conducting substrate: the current rises as the tip approaches
            const double f = ApproachConductor(l);
            down = v > f;
        }
        l += down ? -step : step;
        step /= 2;
    }
    return float(l);
}

// The return value tells how the equation was solved, not how many roots it has: 1 to 3 for a
// closed form with its root in roots[0], 4 for the search, 0 for none. Unfilled entries stay NaN,
// which is how a caller can count the roots.
int SolveApproachEquation(double a, double b, double c, double d, double roots[4],
                          double residuals[4]) {
    for (int k = 0; k < 4; ++k) roots[k] = residuals[k] = std::nan("");
    auto f = [&](double x) { return a / x + b * std::exp(-c / x) - d; };
    auto one = [&](double x, int code) {
        if (!std::isfinite(x)) return 0;
        roots[0] = x;
        residuals[0] = f(x);
        return code;
    };
    if (a == 0) {  // b exp(-c/x) = d
        // d / b must be positive to have a logarithm, and a logarithm of 0 would divide by zero.
        // With b = 2, c = 1, d = 1 the root is 1 / 0.693, about 1.443.
        if (b == 0 || d / b <= 0 || std::log(d / b) == 0) return 0;
        return one(-c / std::log(d / b), 1);
    }
    if (b == 0) return d == 0 ? 0 : one(a / d, 2);  // a/x = d
    if (c == 0) return d == b ? 0 : one(a / (d - b), 3);  // a/x + b = d
    // Brackets on a grid of distances 0.01 .. 100, then bisection within each bracket.
    int found = 0;
    double x0 = 0.01, f0 = f(x0);
    for (int k = 2; k <= 10000 && found < 4; ++k) {
        const double x1 = 0.01 * k, f1 = f(x1);
        // The exponential can overflow at small x when c is negative (c = -10 at x = 0.01 gives
        // exp(1000)), so such cells are skipped. A zero at the right end is left to the next cell,
        // which keeps it from being counted twice.
        if (std::isfinite(f0) && std::isfinite(f1) && (f0 == 0 || f0 * f1 < 0)) {
            double lo = x0, hi = x1, flo = f0;
            // About 34 halvings take a cell from 0.01 to below 1e-12; the count of 1000 is only a
            // cap.
            for (int it = 0; it < 1000 && hi - lo > 1e-12; ++it) {
                const double mid = 0.5 * (lo + hi), fm = f(mid);
                // `lo` moves while the midpoint is on its side of zero, so a sign change stays
                // between `lo` and `hi`.
                if ((flo <= 0) == (fm <= 0)) lo = mid, flo = fm;
                else hi = mid;
            }
            roots[found] = 0.5 * (lo + hi);
            residuals[found] = f(roots[found]);
            ++found;
        }
        x0 = x1;
        f0 = f1;
    }
    return found > 0 ? 4 : 0;
}
