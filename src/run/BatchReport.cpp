/*
 * Turns the saved runs of a batch into a text report of tab-separated fields. Runs are read back
 * one after another, and each becomes a line that starts with file, date and time, followed by
 * results chosen by technique: regressions for steps, peaks for sweeps, charges for electrolysis.
 * The analysis helpers append to the same string, and where they lack usable data they add
 * nothing, so a line can end after the time. Peak search settings are gathered once from globals
 * and the document's setup, then applied to all lines.
 */
#include "run/BatchReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/DocFileNames.h"
#include "app/Globals.h"
#include "app/NoteMarks.h"
#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"
#include "kernels/DataProc.h"
#include "kernels/MarkedPoints.h"
#include "platform/BinaryFile.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/DocRunTexts.h"
#include "run/RepetitiveRunDialogs.h"
#include "catalogue/TechniqueId.h"

namespace {

// Each name carries its own trailing space, since the format in DateField puts none between month
// and day.
const char* const kMonths[12] = {"Jan. ", "Feb. ", "Mar. ", "Apr. ", "May ",   "June ",
                                 "July ", "Aug. ", "Sept. ", "Oct. ", "Nov. ", "Dec. "};

std::string DateField(const EcParamBlock& d) {
    const int month = d.DateTime2;
    // The check keeps the table index within 0 to 11. Month 5, day 3, year 2024 gives "May 3,
    // 2024"; a month out of range leaves day and year without a name.
    if (month >= 1 && month <= 12)
        return Format("%s%i, %d", kMonths[month - 1], d.DateTime3, d.DateTime1);
    return Format("%i%d", d.DateTime3, d.DateTime1);
}

// Slope, intercept and correlation of the points of [from, to) whose transformed X is finite.
void RegressionSet(const std::vector<float>& xs, const std::vector<float>& ys, std::string& out) {
    const int n = int(xs.size());
    // Sized for at least one point, even when the lists are empty. Both lists must have the same
    // length, as ys is indexed by the size of xs.
    CDataProc proc(n > 0 ? n : 1);
    int k = 0;
    for (int j = 0; j < n; ++j) {
        // Drops the pair when either value is not finite, for example 1/sqrt(t) at t = 0. The kept
        // pairs are packed to the front, so the fit runs over k points, not n.
        if (!std::isfinite(xs[size_t(j)]) || !std::isfinite(ys[size_t(j)])) continue;
        proc.m_pX[k] = xs[size_t(j)];
        proc.m_pY[k] = ys[size_t(j)];
        ++k;
    }
    proc.LinearRegression(0, k);
    out += Format("Slp = %.3e\t", double(proc.m_fSlope));
    out += Format("Int = %.3e\t", double(proc.m_fIntercept));
    out += Format("Cor = %.5f\t", double(proc.m_fCorrCoef));
}

void StepResults(const CDataFile& rec, std::string& out) {
    const EcParamBlock& d = rec.m_data;
    const bool ca = d.TechniqueId == TechniqueId::Ca;
    const long stored = long(std::min(rec.m_rawX.size(), rec.m_rawY.size()));
    // A record may hold fewer points than its header claims; all indexing below stays under the
    // smaller number.
    const long count = std::min<long>(d.PointCount, stored);
    const long m = Disp::PointsPerStep(d);
    if (m <= 0) return;
    const std::vector<float>& t = rec.m_rawX;
    const std::vector<float>& y = rec.m_rawY;
    auto firstStep = [&](long from, long to, std::vector<float>& xs, std::vector<float>& ys) {
        for (long j = from; j < std::min(to, count); ++j) {
            const double tj = t[size_t(j)];
            // The fit is against 1/sqrt(t) for Ca and sqrt(t) otherwise.
            xs.push_back(float(ca ? 1.0 / std::sqrt(tj) : std::sqrt(tj)));
            ys.push_back(y[size_t(j)]);
        }
    };
    std::vector<float> xs, ys;
    // Skips the first fifth of the step: with m = 1000, points 200 to 999 are fitted. Multiplying
    // before dividing matters in integer arithmetic, and below m = 5 nothing is skipped.
    firstStep(m * 2 / 10, m, xs, ys);
    RegressionSet(xs, ys, out);
    // The second fit needs a second step, and m must not exceed count because the point at m - 1
    // is read next.
    if (Disp::Segments(d) < 1.1f || Disp::Segments(d) < 1.999f || m > count) return;
    const double tau = t[size_t(m - 1)];
    const double yTau = y[size_t(m - 1)];
    xs.clear();
    ys.clear();
    // The same fifth is skipped after the switch: m = 1000 gives points 1200 to 1999, cut off at
    // count. Time tau is that of the first step's last point. With tau = 1 and t = 1.25, X is 2 -
    // 0.894 = 1.106 for Ca, otherwise 1 + 0.5 - 1.118 = 0.382, with Y then taken relative to the
    // value at tau.
    for (long j = m * 2 / 10 + m; j < std::min(2 * m, count); ++j) {
        const double tj = t[size_t(j)];
        if (ca) {
            xs.push_back(float(1.0 / std::sqrt(tj - tau) - 1.0 / std::sqrt(tj)));
            ys.push_back(y[size_t(j)]);
        } else {
            xs.push_back(float(std::sqrt(tau) + std::sqrt(tj - tau) - std::sqrt(tj)));
            ys.push_back(float(y[size_t(j)] - yTau));
        }
    }
    RegressionSet(xs, ys, out);
}

// The peaks the search found, in the order found.
void PeakResults(const CDataProc& proc, int shape, bool sweep, float scanRate, std::string& out) {
    // Shape 2 reports a position and height but no area; shape 0 labels the area Ap, and shape 1
    // Ah.
    for (int k = 0; k < proc.m_nPeaks && k < CDataProc::kMaxPeaks; ++k) {
        const double height = proc.m_fPeakHeight[k];
        if (height == 0) continue;
        if (shape == 2) {
            out += Format("Ew (V) = %.3f\t", double(proc.m_fPeakX[k]));
            out += Format("iw (A) = %.3e\t", height);
            continue;
        }
        out += Format("Ep (V) = %.3f\t", double(proc.m_fPeakX[k]));
        out += Format("ip (A) = %.3e\t", height);
        // Dividing volt-amperes by volts per second gives coulombs: 2e-6 VA at 0.1 V/s is 2e-5 C.
        // With sweep set, the caller must have ruled out a zero scan rate, as CvResults does.
        const double area = sweep ? double(proc.m_fPeakArea[k]) / double(scanRate)
                                  : double(proc.m_fPeakArea[k]);
        out += Format(shape == 0 ? "Ap (%s) = %.3e\t" : "Ah (%s) = %.3e\t", sweep ? "C" : "VA",
                      area);
    }
}

// Cyclic voltammetry: the peaks of every sweep segment, the segment found from the potentials
// and the sample interval, the search on the raw curve or on its chosen transform.
void CvResults(const CDataFile& rec, const BatchReportSettings& set, std::string& out) {
    const EcParamBlock& d = rec.m_data;
    const double dx = d.SampleInterval;
    // No segment can be found without a sample interval, nor an area without a scan rate.
    if (!(dx > 0) || !std::isfinite(dx) || !(d.ScanRate > 0) || !std::isfinite(d.ScanRate))
        return;
    const long stored = long(std::min(rec.m_rawX.size(), rec.m_rawY.size()));
    const long count = std::min<long>(d.PointCount, stored);
    if (count <= 0) return;
    // Length of the first segment in samples, from the initial potential to the limit it heads
    // for; w is the length of a full sweep between both limits.
    const double p1 = d.InitPN != 0 ? (double(d.HighE) - d.InitE) / dx
                                    : (double(d.InitE) - d.LowE) / dx;
    const double w = (double(d.HighE) - d.LowE) / dx;
    if (!std::isfinite(p1) || !std::isfinite(w)) return;
    // Clamps before converting, because a double outside the range of long has no defined
    // conversion. Negative results are raised to 0 later.
    auto index = [](double v) { return long(std::clamp(v, -1.0, 2147483647.0)); };

    CDataProc proc(count);
    if (proc.Length() < count) return;  // no memory for the work arrays
    // Settings count shapes from 1 with 0 as default, the search from 0: 1, 2, 3 become 0, 1, 2,
    // and the default becomes 1, the same as "Diffusive".
    const int shape = set.peakShape != 0 ? set.peakShape - 1 : 1;
    proc.m_search.polarity = set.polarity;
    proc.m_iTechnique = d.TechniqueId;
    proc.m_search.shape = shape;
    proc.m_search.widthPolarity = set.peakChoice2;
    proc.m_search.minWidth = set.peakWidth;
    proc.m_search.maxWidth = set.peakMaxHalfWidth;
    proc.m_search.minHeight = set.peakThreshold;
    proc.m_fPeakRef = d.Sensitivity;
    proc.m_fScanRate = d.ScanRate;
    // The readings the run marked are left out of the peaks.
    const std::vector<long> marked = NoteMarks::BadPoints(rec.m_strNote);
    // With p1 = 600 and w = 1000 the segments are 0 to 599, 600 to 1599, 1600 to 2599. The added
    // 0.001 keeps a rounded-down 1599.9999 from being truncated to 1599. The segment count is
    // tested after the work, so the first segment is searched in any case, and a count of 2.5
    // allows a third pass.
    for (long g = 1;; ++g) {
        long from = 0, to = index(p1);
        if (g > 1) {
            from = index(double(g - 2) * w + p1 + 0.001);
            to = index(double(g - 1) * w + p1 + 0.001);
        }
        from = std::max(from, 0L);
        to = std::min(to, count);
        if (from >= count) break;
        if (to > from) {
            // Copied to the same indexes as in the record, so from, to and the marked points fit
            // both. Bridging works on this copy and must come before a transform, which would
            // otherwise take in the marked readings.
            std::copy(rec.m_rawX.begin() + from, rec.m_rawX.begin() + to, proc.m_pX + from);
            std::copy(rec.m_rawY.begin() + from, rec.m_rawY.begin() + to, proc.m_pY + from);
            BridgeMarkedPoints(proc.m_pY, from, to, marked, 0);
            proc.m_fInterval = float(dx);
            if (set.dataType == 1) {
                proc.m_iSemiMode = 0;
                proc.SemiIntegDeriv(int(from), int(to));
            } else if (set.dataType == 2) {
                proc.m_iDerivOrder = 1;
                proc.m_nDerivPoints = 15;
                proc.Derivative(int(from), int(to));
            }
            // Set again so that the search starts from the raw interval, whatever the transform
            // did with the field.
            proc.m_fInterval = float(dx);
            // Direction alternates by segment: with InitPN = 1 it runs 1, 0, 1.
            proc.m_search.direction = float(g % 2 == 1 ? d.InitPN : 1 - d.InitPN);
            proc.FindPeaks(int(from), int(to));
            PeakResults(proc, shape, true, d.ScanRate, out);
        }
        // A segment count beyond the points, or no full segment, ends the passes.
        if (double(g) >= double(Disp::Segments(d)) || !(w >= 1)) break;
    }
}

void ElectrolysisResults(const CDataFile& rec, std::string& out) {
    const EcParamBlock& d = rec.m_data;
    const long n = d.PointCount;
    const long stored = long(std::min(rec.m_rawX.size(), rec.m_rawY.size()));
    // The first n values of Y are read as charge and the next n as current, so twice the point
    // count must be stored.
    if (n <= 0 || 2 * n > stored) return;
    const std::vector<float>& x = rec.m_rawX;
    const std::vector<float>& y = rec.m_rawY;
    const double total = y[size_t(n - 1)];
    out += Format("Total Q (C) = %.3e\t", total);
    // Without pre-electrolysis the last current serves as background; otherwise the stored
    // residual current does. Net charge is the total less background times end time: 0.5 C - 0.001
    // A * 100 s = 0.4 C.
    if (d.PreelectrolysisTime < 0.00001f) {
        const double endI = y[size_t(2 * n - 1)];
        out += Format("End i (A) = %.3e\t", endI);
        out += Format("Net Q (C) = %.3e\t", total - double(x[size_t(2 * n - 1)]) * endI);
    } else {
        out += Format("Residue i (A) = %.3e\t", double(d.ElectrolysisResult));
        out += Format("Net Q (C) = %.3e\t",
                      total - double(d.ElectrolysisResult) * double(x[size_t(2 * n - 1)]));
    }
}

}  // namespace

// Fields end with a tab, the last one included, so helpers can append without knowing what came
// before.
std::string BatchReportLine(const CDataFile& rec, const std::string& fileField,
                            const BatchReportSettings& settings) {
    const EcParamBlock& d = rec.m_data;
    std::string line = fileField + "\t";
    line += DateField(d) + "\t";
    line += Format("%2.2d:%2.2d:%2.2d\t", d.DateTime4, d.DateTime5, d.DateTime6);
    switch (d.TechniqueId) {
    case TechniqueId::Ca:
    case TechniqueId::Cc:
        StepResults(rec, line);
        break;
    case TechniqueId::Be:
        ElectrolysisResults(rec, line);
        break;
    case TechniqueId::Cv:
        CvResults(rec, settings, line);
        break;
    default:
        // No analysis range is defined for the other techniques: their lines carry the
        // file, date and time.
        break;
    }
    return line;
}

// Shape, data type and polarity come from globals, the remaining limits from the document's own
// setup.
BatchReportSettings BatchReportSettings::Of(const CEcDoc& doc) {
    const DocDataSet& set = DataSetOf(doc);
    BatchReportSettings s;
    s.peakShape = g_nRepPeakShape;
    s.dataType = g_nRepDataType;
    s.polarity = g_bCathodicPositive;
    s.peakChoice2 = Disp::PeakChoice2(set.m_setup);
    s.peakWidth = Disp::PeakSearchRange(set.m_setup);
    s.peakMaxHalfWidth = Disp::PeakMaxHalfWidth(set.m_setup);
    s.peakThreshold = Disp::PeakThreshold(set.m_setup);
    return s;
}

void WriteBatchReport(CEcDoc& doc, const std::string& baseName, int runs) {
    const std::string reportName = baseName + "Rep.txt";
    FileNamesOf(doc).m_strSavePath = reportName;
    // Written to a new name and renamed into place, as every file the user names: nothing
    // planted at the report's name is followed, and a failed write keeps the last report.
    std::string text;
    const BatchReportSettings settings = BatchReportSettings::Of(doc);
    for (int k = 1; k <= runs; ++k) {
        const std::string name = baseName + std::to_string(k) + ".bin";
        // The document's save path follows the file being read, so once a run has been tried it no
        // longer holds the report name.
        FileNamesOf(doc).m_strSavePath = name;
        CDataFile rec;
        // The first unreadable run ends the loop: if run 3 of 5 fails, the report holds runs 1 and
        // 2. The write below is still made, even with empty text.
        if (!CurrentRecordReader().ReadRecord(name, rec)) break;
        text += BatchReportLine(rec, Format("%s%d.bin", baseName.c_str(), k), settings) + "\r\n";
    }
    if (!WriteFileAtomically(reportName, text.data(), text.size()))
        ShowMessage(DocRunText::kCannotOpenReport, DocRunText::kCaptionError, MB_OK);
}
