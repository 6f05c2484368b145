/*
 * Chooses the stretch of a data set that a peak search scans and runs the search on it.
 * SearchSweep gets a half-open index range and a scan direction from SearchedRange, loads the
 * search settings, copies the points to the same indices in the processor and bridges the marked
 * ones before looking for peaks.
 */
#include "plot/interact/SweepRange.h"

#include <algorithm>
#include <cmath>

#include "app/DisplayFields.h"
#include "kernels/DataProc.h"
#include "kernels/MarkedPoints.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

namespace {
// Truncation of an index computed in floating point, held inside [0, n].
long IndexIn(double v, long n) {
    // NaN fails the comparison and gives 0; converting it to long would be undefined.
    if (!std::isfinite(v)) return v > 0 ? n : 0;
    return long(std::clamp(std::trunc(v), 0.0, double(n)));
}
}  // namespace

bool SearchedRange(const EcParamBlock& p, long n, SweepRange& r) {
    const int id = p.TechniqueId;
    r = SweepRange{0, n, p.InitPN};
    if (id == TechniqueId::SweepStep) {
        r.start = std::clamp<long>(Disp::FirstShownPoint(p), 0, n);
        r.end = std::clamp<long>(Disp::ShownEnd(p), r.start, n);
        return true;
    }
    if (!TechniqueSets::kSelectedSegments.Has(id)) return true;
    const double si = p.SampleInterval;
    if (!(si > 0) || !std::isfinite(si)) return false;
    const int s = std::max(1, int(Disp::FirstShownSegment(p)));
    const double f = p.InitPN == 0 ? (double(p.InitE) - p.LowE) / si : (double(p.HighE) - p.InitE) / si;
    const double span = (double(p.HighE) - p.LowE) / si;
    if (s == 1) {
        r.end = IndexIn(f, n);
    } else {
        // With limits 0 and 1, start 0.5 rising from InitPN 0 and interval 0.125, f is 4 and span
        // 8: segment 2 covers 4 to 12, segment 3 covers 12 to 20. The 0.001 keeps a quotient just
        // under a whole number from losing a point.
        r.start = IndexIn((s - 2) * span + f + 0.001, n);
        r.end = std::max(r.start, IndexIn(f + (s - 1) * span + 0.001, n));
    }
    r.direction = s % 2 == 1 ? p.InitPN : 1 - p.InitPN;
    return true;
}

bool SearchSweep(CDataProc& proc, const EcParamBlock& p, const float* x, const float* y, long n,
                 int shape, SweepRange& r, const std::vector<long>& marked) {
    if (!proc.IsValid() || proc.Length() < n || !SearchedRange(p, n, r)) return false;
    SetPeakSearchInputs(proc, p);
    if (shape >= 0) proc.m_search.shape = shape;
    proc.m_search.direction = r.direction;
    std::copy(x + r.start, x + r.end, proc.m_pX + r.start);
    std::copy(y + r.start, y + r.end, proc.m_pY + r.start);
    BridgeMarkedPoints(proc.m_pY, r.start, r.end, marked, 0);
    proc.FindPeaks(int(r.start), int(r.end));
    return true;
}
