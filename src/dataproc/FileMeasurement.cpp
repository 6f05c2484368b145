// The measurement of one stored data file, shared by Data File Report and Time Dependence.
#include "dataproc/FileMeasurement.h"

#include <algorithm>
#include <cmath>

#include "app/DisplayFields.h"
#include "app/EcParamBlock.h"
#include "app/NoteMarks.h"
#include "kernels/MarkedPoints.h"
#include "app/Globals.h"
#include "dataproc/FileStamp.h"
#include "datafile/DataFile.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

namespace {

// Turns one stored file into peak positions and heights with a time stamp. The file's parameters
// choose the sweep to search, which is copied at its own indices into a work object, so one range
// serves the copy, the bridging and the search. Marked readings are bridged before the
// semi-derivative or derivative is taken, because either would spread a bad reading to other
// points. The search comes last, on whatever the Y array then holds.
bool MeasuredTechnique(int id) { return TechniqueSets::kFileMeasurement.Has(id); }

// A point index from a float, inside [0, n]; NaN counts as 0.
int IndexWithin(float value, int n) {
    if (!(value > 0)) return 0;
    if (value >= float(n)) return n;
    return int(value);
}

}  // namespace

SearchRange FileSearchRange(const EcParamBlock& p, int n) {
    SearchRange r;
    r.end = std::max(n, 0);
    r.peakDir = p.InitPN;
    const float dE = p.SampleInterval;
    // Without a usable interval the divisions below have no meaning, so the whole record stays
    // selected.
    if (!TechniqueSets::kSelectedSegments.Has(p.TechniqueId) ||
        !(dE != 0) || !std::isfinite(dE))
        return r;
    // A first shown segment below 1 is the first, as the display takes it.
    const int s = std::max(1, int(Disp::FirstShownSegment(p)));
    // With InitPN 0, InitE 0.2, HighE 0.5, LowE -0.5 and a 0.001 interval, first is 700 and sweep
    // 1000: segment 2 covers 700 to 1700 and segment 3 covers 1700 to 2700. The added 0.001 keeps
    // a quotient just under a whole number from being cut to the point before.
    const float first = p.InitPN == 0 ? (p.InitE - p.LowE) / dE : (p.HighE - p.InitE) / dE;
    const float sweep = (p.HighE - p.LowE) / dE;
    if (s == 1) {
        r.start = 0;
        r.end = IndexWithin(first, n);
    } else {
        r.start = IndexWithin(float(s - 2) * sweep + first + 0.001f, n);
        r.end = IndexWithin(float(s - 1) * sweep + first + 0.001f, n);
    }
    r.end = std::max(r.start, r.end);
    // Even segments run against the first one, so the selector flips between 0 and 1.
    if (s % 2 == 0) r.peakDir = 1 - p.InitPN;
    return r;
}

bool MeasureFilePeaks(const std::string& path, int peakShape, int dataType, FilePeaks& out) {
    CDataFile file;
    file.m_bLoading = 1;
    if (!file.m_file.Open(path, DataFileHandle::kRead)) return false;
    if (!file.SerializeBin()) return false;
    const EcParamBlock& p = file.m_data;
    if (!MeasuredTechnique(p.TechniqueId)) return false;
    // The smallest of the three counts rules, so a header that promises more points than were
    // stored can't carry the copies past the arrays.
    const int n = int(std::min<size_t>({size_t(std::max(p.PointCount, 0)), file.StoredX(), file.StoredY()}));
    out = FilePeaks{};
    const DataSetTime t = DataSetTimeOf(p);
    out.stamp = FileStamp(t[0], t[1], t[2], t[3], t[4], t[5]);
    out.overflowed = NoteMarks::Has(file.m_strNote, NoteMarks::kOverflowLead);
    out.badReadings = NoteMarks::Has(file.m_strNote, NoteMarks::kBadLead);
    out.ownShape = p.PeakShape;
    // A file without points still counts as measured: it has its stamp and note flags, and no
    // peaks.
    if (n <= 0) return true;

    CDataProc proc(n);
    if (!proc.IsValid()) return false;
    proc.m_search.polarity = g_bCathodicPositive;
    proc.m_search.shape = peakShape;
    proc.m_search.widthPolarity = Disp::PeakChoice2(p);
    proc.m_search.minWidth = Disp::PeakSearchRange(p);
    proc.m_search.maxWidth = Disp::PeakMaxHalfWidth(p);
    proc.m_search.minHeight = Disp::PeakThreshold(p);
    proc.m_fInterval = p.SampleInterval;
    const SearchRange range = FileSearchRange(p, n);
    proc.m_search.direction = range.peakDir;
    std::copy(file.m_rawX.begin() + range.start, file.m_rawX.begin() + range.end, proc.m_pX + range.start);
    std::copy(file.m_rawY.begin() + range.start, file.m_rawY.begin() + range.end, proc.m_pY + range.start);
    // The readings the run marked are left out of the peaks.
    BridgeMarkedPoints(proc.m_pY, range.start, range.end, NoteMarks::BadPoints(file.m_strNote), 0);
    if (dataType == 1) {
        proc.m_iSemiMode = 0;
        proc.SemiIntegDeriv(0, n);
    } else if (dataType == 2) {
        proc.m_iDerivOrder = 1;
        proc.m_nDerivPoints = 15;
        proc.Derivative(0, n);
    }
    proc.FindPeaks(range.start, range.end);
    // The clamp holds the copies within the fixed arrays of FilePeaks.
    out.count = std::clamp(proc.m_nPeaks, 0, int(CDataProc::kMaxPeaks));
    std::copy(proc.m_fPeakX, proc.m_fPeakX + out.count, out.x);
    std::copy(proc.m_fPeakHeight, proc.m_fPeakHeight + out.count, out.height);
    return true;
}
