// DataProc/Baseline Fitting & Subtraction and the automatic search for the peak feet that
// proposes its exclusion windows.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/AppIds.h"
#include "app/AskRule.h"
#include "app/DataStatus.h"
#include "app/DisplayFields.h"
#include "app/EcDoc.h"
#include "kernels/DataProc.h"
#include "dataproc/DataProcDialogs.h"
#include "dataproc/DataProcFrame.h"
#include "dataproc/DataProcTable.h"
#include "platform/Ui.h"
#include "plot/interact/MouseHint.h"
#include "dataproc/BaselineCommand.h"

using namespace DataProcFrame;
using namespace DataProcText;

namespace DataProcFrame {
void PrepareFirstSegmentDisplay(DocDataSet& set);  // BackgroundCommands.cpp
}

namespace {
// The previous automatic result, shared by every document of the process.
float g_previousAutoWindows[10] = {};

// Cuts toward zero to three decimals, so 0.1239 gives 0.123 and -0.1239 gives -0.123. The feet and
// the peaks both pass through here, which lets them be compared as equals later on.
float Milli(float x) { return float(std::trunc(double(x) * 1000.0) / 1000.0); }

void Refuse(const char* text) {
    MessageBeep(MB_ICONWARNING);
    ShowMessage(text, kCaptionError, MB_OK | MB_ICONWARNING);
}
}  // namespace

// Works in four stages: the largest absolute value gives the peak direction, a sliding window
// collects peaks and feet, neighbouring feet that enclose a peak become From/To pairs, and the
// first five pairs become the proposal. Every early return of 0 happens before the document's
// windows are touched.
int FindPeakBoundaries(CEcDoc& doc) {
    constexpr int h = 16;
    const int N = int(std::min<long>(std::max(doc.m_setup.PointCount, 0), doc.Capacity()));
    // The tail search starts at point N - 32 and looks 8 points back, so N = 40 is the smallest
    // count whose first read is point 0.
    if (N < 40) return 0;  // the tail window would reach before the first point
    const float* X = doc.AcqX();
    const float* Y = doc.AcqY();
    const float SI = doc.DataParams().SampleInterval;
    if (X[0] == X[N - 1]) return 0;
    const bool rising = X[0] < X[N - 1];
    int top = -1;
    // Starting below zero lets an all-zero record still choose point 0. A NaN fails the comparison
    // and is passed over, while an infinity is taken and then refused.
    float largest = -1;
    for (int i = 0; i < N; ++i)
        if (std::fabs(Y[i]) > largest) largest = std::fabs(Y[i]), top = i;
    if (top < 0 || !std::isfinite(largest)) return 0;
    // The sign of the largest value decides whether peaks point up or down, and both window tests
    // below turn round with it.
    const bool up = Y[top] > 0;
    std::vector<float> peaks, feet;
    int previousPeak = -1000;
    // The point o counts itself here because the comparison admits equality. The peak test
    // compares strictly and so does not count it.
    auto footCount = [&](int o, int from, int to) {
        int c = 0;
        for (int p = from; p <= to; ++p) c += up ? Y[p] >= Y[o] : Y[p] <= Y[o];
        return c;
    };
    for (int o = h; o <= N - h - 1; ++o) {
        int below = 0;
        for (int p = o - h; p <= o + h - 1; ++p) below += up ? Y[p] < Y[o] : Y[p] > Y[o];
        // The limit is int(25.6) = 25, so at least 26 of the 32 points in the window must lie on
        // the base side of point o.
        if (below > int(h * 1.6)) {
            // Candidates at most two points after the previous one belong to the same peak: the
            // newer replaces the stored one, so a broad top gives one entry instead of several.
            if (o - previousPeak > 2 || peaks.empty()) peaks.push_back(Milli(X[o]));
            else peaks.back() = Milli(X[o]);
            previousPeak = o;
            if (peaks.size() >= 20) return 0;
        }
        if (footCount(o, o - h, o + h - 1) > int(h * 1.6) && feet.size() < 200)
            feet.push_back(Milli(X[o]));
    }
    // The main loop stops 17 points short of the end, so a narrower window covers the tail: 13 of
    // 16 points must agree. Its first points were already tested above, so a foot can be listed
    // twice and the list can step back here.
    for (int o = N - 2 * h; o <= N - h / 2 - 1; ++o)
        if (footCount(o, o - 8, o + 7) > int(8 * 1.6) && feet.size() < 200) feet.push_back(Milli(X[o]));
    if (peaks.empty() || feet.empty()) return 0;
    std::vector<float> pairs;  // From, To, From, To, ...
    for (size_t k = 1; k < feet.size(); ++k) {
        const float a = feet[k - 1], b = feet[k], d = b - a;
        // On a rising axis two feet must lie more than two sample intervals apart, which keeps
        // neighbouring points of one flat stretch from forming a window.
        if (!(rising ? d > 2 * SI : d < 2 * SI)) continue;
        const bool holds = std::any_of(peaks.begin(), peaks.end(), [&](float q) {
            return rising ? a <= q && q <= b : b <= q && q <= a;
        });
        if (!holds) continue;
        // A tenth pair ends the search without a proposal. Of the nine that may be collected, the
        // copy into the result takes the first five.
        if (pairs.size() / 2 == 9) return 0;
        pairs.push_back(a);
        pairs.push_back(b);
    }
    const float q0 = peaks[0];
    const float from = pairs.empty() ? 0 : pairs[0], to = pairs.empty() ? 0 : pairs[1];
    const bool outside = rising ? (q0 < from || q0 > to) : (q0 > from || q0 < to);
    // A first peak that the first pair does not enclose gets a window of its own, from half to one
    // and a half times its position: a peak at 0.400 gives 0.200 to 0.600. With no pairs, both
    // limits are 0 and the same branch supplies the window.
    if (outside) {
        pairs.insert(pairs.begin(), q0 + q0 / 2);
        pairs.insert(pairs.begin(), q0 / 2);
    }
    float result[10] = {};
    for (size_t k = 0; k < 10 && k < pairs.size(); ++k) result[k] = pairs[k];
    bool changed = false;
    for (int k = 0; k < 10; ++k) changed |= std::fabs(result[k] - g_previousAutoWindows[k]) > 1e-6f;
    // The document is written only when the proposal differs from the previous one, so windows
    // edited in the dialog survive when the same search result comes up again.
    if (changed) std::copy(result, result + 10, doc.m_fBaselineWindow);
    std::copy(result, result + 10, g_previousAutoWindows);
    return 1;
}

void OnDataprocBaselinefittingsubtraction(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_DATAPROC_BASELINEFITTING)) return;
    // The return value is not needed: after a search that gave up, the dialog opens with the
    // windows the document already had. A new proposal stays in the document even if the dialog is
    // cancelled.
    FindPeakBoundaries(doc);
    CBaseCorr dlg;
    std::copy(doc.m_fBaselineWindow, doc.m_fBaselineWindow + 10, dlg.m_windows);
    dlg.m_order = doc.m_nBaselineOrder;
    dlg.m_action = doc.m_nBaselineAction;
    dlg.m_algorithm = doc.m_nBaselineAlgorithm;
    if (dlg.DoModal() != IDOK) return;
    std::copy(dlg.m_windows, dlg.m_windows + 10, doc.m_fBaselineWindow);
    doc.m_nBaselineOrder = dlg.m_order;
    doc.m_nBaselineAction = dlg.m_action;
    doc.m_nBaselineAlgorithm = dlg.m_algorithm;
    doc.ClearResultMarkers();
    PrepareFirstSegmentDisplay(doc);
    const int first = Disp::FirstShownPoint(doc.m_data),
              end = std::min(Disp::ShownEnd(doc.m_data), doc.Capacity());
    if (end - first < 1 || first < 0) {
        doc.ShowError(37);
        return;
    }
    const float* ax = doc.AcqX();
    const float* ay = doc.AcqY();
    float lo[5], hi[5];
    const float si = std::fabs(doc.DataParams().SampleInterval);
    // The permitted range is one sample interval wider than the data at both ends, so a window
    // that ends exactly on the first or last point passes the strict comparison below.
    const float v = std::min(ax[first], ax[end - 1]) - si, w = std::max(ax[first], ax[end - 1]) + si;
    for (int k = 0; k < 5; ++k) {
        // A falling sweep can store From above To, so the two are put in order before use. A pair
        // of zeros marks an unused window and skips the range check.
        lo[k] = std::min(doc.m_fBaselineWindow[2 * k], doc.m_fBaselineWindow[2 * k + 1]);
        hi[k] = std::max(doc.m_fBaselineWindow[2 * k], doc.m_fBaselineWindow[2 * k + 1]);
        if ((lo[k] != 0 || hi[k] != 0) && !(v < lo[k] && hi[k] < w)) {
            Refuse(kBeyondLimit);
            return;
        }
    }
    const int n = end - first;
    CDataProc proc(n);
    if (!Ready(proc)) return;
    int kept = 0;
    for (int i = first; i < end; ++i) {
        const int k = i - first;
        proc.m_pX[k] = ax[i];
        proc.m_pY[k] = ay[i];
        bool excluded = false;
        // Both comparisons are strict: points on a window's edge stay in the fit, and an unused
        // window of 0 to 0 excludes nothing.
        for (int q = 0; q < 5; ++q) excluded |= lo[q] < ax[i] && ax[i] < hi[q];
        if (excluded) continue;
        // Two sets are filled in one pass: m_pX and m_pY get all n points, m_pRe and m_pIm just
        // the kept ones, packed without gaps.
        proc.m_pRe[kept] = ax[i];
        proc.m_pIm[kept] = ay[i];
        ++kept;
    }
    const int order = doc.m_nBaselineOrder;
    // Kept points that share one abscissa carry no polynomial: refused like too few points.
    const bool oneAbscissa =
        kept > 0 && std::all_of(proc.m_pRe, proc.m_pRe + kept, [&](float x) { return x == proc.m_pRe[0]; });
    // A polynomial of order m has m + 1 coefficients, so a cubic needs at least four kept points.
    if (kept < order + 1 || (order >= 1 && oneAbscissa)) {
        Refuse(kNotEnoughPoints);
        return;
    }
    // These fields must be set before the fit, since FitBaselineSampled takes no arguments.
    proc.m_nPoints = n;
    proc.m_nFitPoints = kept;
    proc.m_iOrder = order;
    if (doc.m_nBaselineAlgorithm == 0) proc.FitBaselineOrthogonal(kept, order);
    else if (doc.m_nBaselineAlgorithm == 1) proc.FitBaselineSampled();
    // The baseline counts from 0 at the first shown point, so stored point i belongs to b[i -
    // first].
    const float* b = proc.m_pExtra;
    float* dx = doc.m_pDataX.get();
    float* dy = doc.m_pDataY.get();
    // The baseline is fitted to the stored values; what is shown goes through the display
    // derivation, so that it keeps the units and form of the plot (current density).
    const auto derive = [&doc] { PrepareFirstSegmentDisplay(doc); };
    const auto baselineStored = [&](const DocDataSet::StoredValues& stored) {
        std::copy(b, b + n, stored.y + first);
    };
    // The view choices come before the action: with either of them set, the branch that replaces
    // the stored values is not reached.
    if (dlg.m_viewBaseline || (!dlg.m_viewDifference && doc.m_nBaselineAction == 0)) {
        DeriveUnstored(doc, baselineStored, derive);
        // Copies are taken because the next derive() fills the display arrays again from the data.
        const std::vector<float> shownX(dx + first, dx + end), shownB(dy + first, dy + end);
        derive();
        // The baseline follows the data; past the arrays it is written with a stride.
        const int room = doc.Capacity() - end;
        int stride = 1;
        // Finds the smallest stride whose samples, plus one place for the last point, fit the
        // room. With n = 1000 and room = 400, stride 2 needs 501 places and stride 3 needs 335, so
        // 3 is used.
        if (n > room)
            for (stride = 2; stride < n && (n + stride - 1) / stride + 1 > room;) ++stride;
        int written = 0;
        if (room >= 1) {
            for (int k = 0; k < n && written < room; k += stride, ++written) {
                dy[end + written] = shownB[size_t(k)];
                dx[end + written] = shownX[size_t(k)];
            }
            // Adds the last point when the stride stepped over it, so the drawn baseline reaches
            // the end of the data.
            if (stride > 1 && written < room && (n - 1) % stride != 0) {
                dy[end + written] = shownB[size_t(n - 1)];
                dx[end + written] = shownX[size_t(n - 1)];
                ++written;
            }
        }
        // The shown range now takes in the appended baseline as well, which is what makes it
        // appear beside the data.
        Disp::FirstShownPoint(doc.DataSetParams(DataSetWriter::Processing)) = first;
        Disp::ShownEnd(doc.DataSetParams(DataSetWriter::Processing)) = end + written;
    } else if (dlg.m_viewDifference) {
        DeriveUnstored(
            doc,
            [&](const DocDataSet::StoredValues& stored) {
                for (int i = first; i < end; ++i) stored.y[i] -= b[i - first];
            },
            derive);
        ShowDataStatus(doc, CorrectedPointsText(kBaseCorr, doc, first, end, false));
    } else if (doc.m_nBaselineAction == 1 || doc.m_nBaselineAction == 2) {
        float* const stored = doc.NewStoredValues().y;
        for (int i = first; i < end; ++i)
            stored[i] = doc.m_nBaselineAction == 1 ? stored[i] - b[i - first] : b[i - first];
        derive();
        // The stored data changed: ask before they are lost.
        doc.NextRunParams(SetupWriter::DataDescribed).ProcBaseline =
            doc.DataSetParams(DataSetWriter::Processing).ProcBaseline = 1;
        MarkUnsaved(doc, kTitleBaseline);
        // A sweep shows and corrects one segment: say which points the stored data changed in.
        ShowDataStatus(doc, CorrectedPointsText(kBaseCorr, doc, first, end, true));
    }
    doc.UpdateAllViews();
}
