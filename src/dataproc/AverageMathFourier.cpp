// DataProc/Signal Averaging, Mathematical Operation and the Fourier transform.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/DocFileNames.h"
#include "app/DocPlotState.h"
#include "app/DocProcSettings.h"
#include "app/DocRunState.h"
#include "datafile/DataFile.h"
#include "kernels/DataProc.h"
#include "dataproc/DataProcDialogs.h"
#include "dataproc/DataProcFrame.h"
#include "dataproc/DataProcTable.h"
#include "platform/Ui.h"
#include "results/Derive.h"
#include "results/PerArea.h"
#include "results/ProcessedQuantity.h"
#include "app/WordFields.h"

using namespace DataProcFrame;
using namespace DataProcText;

namespace {
// Points of the stored signals, held inside the arrays.
long StoredPoints(const DocDataSet& set) {
    // The signals of a technique lie one after another in the arrays, so the total is the points
    // of one signal times the signals. A negative count is taken as 0.
    const long n =
        long(std::max(set.m_setup.PointCount, 0)) * StoredSignals(set.DataParams().TechniqueId);
    return std::min<long>(n, set.Capacity());
}

// Every X of the file within two steps of the document's X over the first `count` points.
bool SameX(const float* x, const std::vector<float>& fileX, long count) {
    // The step comes from the first two X values, so x must have two readable elements even for a
    // smaller count. With a step of 0.001 a value may differ by 0.002; with a step of 0 the values
    // must be equal.
    const float dx = std::fabs(x[1] - x[0]);
    // The file's length is checked before its values are indexed.
    if (long(fileX.size()) < count) return false;
    for (long l = 0; l < count; ++l)
        if (x[l] < fileX[size_t(l)] - 2 * dx || x[l] > fileX[size_t(l)] + 2 * dx) return false;
    return true;
}
}  // namespace

// The sum builds in a scratch array and reaches the data only when every file was read, so a
// stop leaves the data as they were.
void DocProcSettings::OnDataprocSignalaveraging(DocDataSet& set, DocPlotState& plot,
                                                DocRunState& run, DocViews& views,
                                                DocFileNames& names) {
    const Parts doc{set, plot, run, views};
    names.m_strFileFilter = kDataFilter;
    names.m_strFileDialogTitle = kAveragingTitle;
    if (!names.SelectMultipleFiles()) return;
    const long C = StoredPoints(set);
    const int N = set.m_setup.PointCount;
    // The document counts as the first set, which is why `sets` starts at 1. A value of 1 in the
    // document with 2 and 3 in two files gives 6 / 3 = 2. The sum is kept in double so that adding
    // many files loses little precision.
    std::vector<double> sum(set.AcqY(), set.AcqY() + C);
    int sets = 1;
    WaitCursor();
    for (int k = 0; k < names.m_nSeriesFiles; ++k) {
        // Runs once per pass, before the path is used, and also for files that are skipped later.
        names.ParseSelectedFiles();
        CDataFile rec;
        if (!rec.m_file.Open(names.m_strWorkPath, DataFileHandle::kRead)) {
            ShowMessage(kCannotOpen, kCaptionError, MB_OK);
            return;
        }
        // SerializeBin takes no arguments, so the loading flag and the type code must be in the
        // record before the call.
        rec.m_bLoading = 1;
        rec.m_nSignature = DataFileLayout::kTypeCode;
        const int ok = rec.SerializeBin();
        CurrentUi().SetCursor(CursorKind::Arrow);
        // A file that does not load is passed over without being counted, and so is one with
        // another technique or point count. A file that cannot be opened, holds another quantity
        // or has different X values ends the whole command.
        if (!ok) continue;
        names.m_strWorkFileName = names.m_strWorkPath;
        if (rec.m_data.TechniqueId != set.DataParams().TechniqueId) {
            run.ShowError(10);
            continue;
        }
        if (rec.m_data.PointCount != N) {
            run.ShowError(11);
            continue;
        }
        // Values of two quantities averaged are neither: nothing is averaged.
        if (!SameQuantityOrSay(kAveragingName, names.m_strWorkPath, rec.m_data, set.m_setup)) return;
        // SameX covers the length of the file's X only; the Y length is tested here because the
        // sum below indexes C values of it.
        if (!SameX(set.AcqX(), rec.m_rawX, C) || long(rec.m_rawY.size()) < C) {
            run.ShowError(9);
            return;
        }
        for (long l = 0; l < C; ++l) sum[size_t(l)] += rec.m_rawY[size_t(l)];
        ++sets;
        WaitCursor();
    }
    // The divisor is at least 1. When all files were skipped the result is the document's own
    // stored values.
    for (long l = 0; l < C; ++l) set.m_pDataY[l] = float(sum[size_t(l)] / sets);
    // X is taken from the stored values too, so an earlier X result that was only displayed does
    // not remain beside the averaged Y.
    std::memcpy(set.m_pDataX.get(), set.AcqX(), size_t(C) * sizeof(float));
    // The stored values change only with the override; otherwise the average lives in the display
    // arrays.
    if (m_bAverageOverride)
        std::memcpy(set.NewStoredValues().y, set.m_pDataY.get(), size_t(C) * sizeof(float));
    // The first range is for X, which did not change, and the second is for Y, which changed in
    // all stored points.
    Finish(doc, m_bAverageOverride, kTitleAveraging,
           [](EcParamBlock& b) { b.ProcSignalAveraging = 1; }, kNoRange, {0, C});
}

void DocProcSettings::OnDataprocMathematicaloperation(DocDataSet& set, DocPlotState& plot,
                                                      DocRunState& run, DocViews& views) {
    const Parts doc{set, plot, run, views};
    CMathOp dlg;
    // The dialog starts from the last settings, and they are written back only after OK, so Cancel
    // leaves them as they were.
    dlg.m_override = m_bMathOverride;
    dlg.m_operation = m_nMathOperation;
    dlg.m_data = m_nMathData;
    dlg.m_operand = m_fMathOperand;
    if (dlg.DoModal() != IDOK) return;
    m_bMathOverride = dlg.m_override;
    m_nMathOperation = dlg.m_operation;
    m_nMathData = dlg.m_data;
    m_fMathOperand = dlg.m_operand;
    // Only a division needs a non-zero operand.
    if (m_nMathOperation == 3 && m_fMathOperand == 0) {
        // The zero has already been copied into the settings, so it is replaced by 1 for the next
        // time the dialog opens. No data are touched.
        m_fMathOperand = 1;
        run.ShowError(0);
        return;
    }
    const long base = StoredPoints(set);
    long C = base;
    float* data = nullptr;
    const float* acq = nullptr;
    long offset = 0;  // of the operated values in their arrays
    // Selection 0 is X, 2 is the second signal and the remaining case is Y. X covers both signals
    // when there is a second one, since both have their own stretch of the array.
    if (m_nMathData == 0) {
        if (AnySecondSignal(set)) C = std::min<long>(2 * base, set.Capacity());
        data = set.m_pDataX.get(), acq = set.AcqX();
    } else if (m_nMathData == 2) {
        if (!AnySecondSignal(set)) {
            run.ShowError(34);
            return;
        }
        // The second signal starts right after the first, so its length is limited to the room
        // left behind `base`.
        C = std::min<long>(base, set.Capacity() - base);
        offset = base;
        data = set.m_pDataY.get() + base, acq = set.AcqY() + base;
    } else {
        data = set.m_pDataY.get(), acq = set.AcqY();
    }
    // At least one element is requested, so a document without points does not ask for an empty
    // work area.
    CDataProc proc(std::max(C, 1L));
    if (!Ready(proc)) return;
    WaitCursor();
    // The input is the stored data and not what is displayed. Adding 1 twice to a stored 5 without
    // the override therefore shows 6 both times.
    std::memcpy(proc.m_pY, acq, size_t(C) * sizeof(float));
    proc.m_nPoints = int(C);
    proc.m_fOperand = m_fMathOperand;
    proc.MathOperation(m_nMathOperation);
    std::memcpy(data, proc.m_pY, size_t(C) * sizeof(float));
    if (m_bMathOverride) {
        const DocDataSet::StoredValues stored = set.NewStoredValues();
        // The result goes back to the same offset it was read from, so the first signal is
        // untouched when the second is operated on.
        float* const into = (m_nMathData == 0 ? stored.x : stored.y) + offset;
        std::memcpy(into, proc.m_pY, size_t(C) * sizeof(float));
    }
    const int selection = m_nMathData;
    const long from = selection == 2 ? base : 0;
    // The range is half open: with 100 points a signal, the second one gives 100 to 200.
    const Range result{from, from + C};
    // The operation reads the stored values: the result's chain follows the setup set's.
    const ProcessingChain chain = AfterMath(ChainOf(set.m_setup), MathOp(std::clamp(m_nMathOperation, 0, 8)));
    // The lambda holds its own copies of the selection and the chain, both fixed before Finish
    // changes anything. An operation on the second signal sets neither flag and records no chain.
    Finish(doc, m_bMathOverride, kTitleMathOp, [selection, chain](EcParamBlock& b) {
        if (selection == 0) b.ProcXMath = 1;
        else if (selection == 1) b.ProcYMath = 1, RecordChain(b, chain);
    }, selection == 0 ? result : kNoRange, selection == 0 ? kNoRange : result);
}

void DocProcSettings::OnDataprocFourierspectrum(DocDataSet& set, DocPlotState& plot,
                                                DocRunState& run, DocViews& views) {
    const Parts doc{set, plot, run, views};
    CFt dlg;
    dlg.m_technique = set.DataParams().TechniqueId;
    dlg.m_override = m_bFourierOverride;
    dlg.m_xScale = m_nFourierXScale;
    dlg.m_yScale = m_nFourierYScale;
    dlg.m_expression = m_nFourierExpression;
    if (dlg.DoModal() != IDOK) return;
    m_bFourierOverride = dlg.m_override;
    m_nFourierXScale = dlg.m_xScale;
    m_nFourierYScale = dlg.m_yScale;
    m_nFourierExpression = dlg.m_expression;
    const long N = std::min<long>(std::max(set.m_setup.PointCount, 0), set.Capacity());
    // A transform needs two points, so the command stops here before any data change.
    if (N < 2) {
        run.ShowError(37);
        return;
    }
    // Finds the smallest power of two that holds all points: 1000 points give 1024 and a work area
    // of 3072. Above 32768 there is room for the transform alone, so 40000 points give 65536.
    long pow2 = 2;
    while (pow2 < N) pow2 <<= 1;
    // The side blocks reach 3 times the transform length.
    CDataProc proc(std::max<long>(N, pow2 <= 32768 ? 3 * pow2 : pow2));
    if (!Ready(proc)) return;
    WaitCursor();
    proc.m_iTechnique = set.DataParams().TechniqueId;
    proc.m_nPoints = int(N);
    proc.m_fInterval = set.DataParams().SampleInterval;
    proc.m_fScanRate = set.DataParams().ScanRate;
    proc.m_fStepTime = set.DataParams().StepTime1;
    proc.m_iFourierAxis = m_nFourierXScale;
    proc.m_bFourierLog = m_nFourierYScale;
    proc.m_iFourierType = m_nFourierExpression;
    // The transform reads the stored values, so processing that is only displayed does not enter
    // the spectrum.
    std::memcpy(proc.m_pX, set.AcqX(), size_t(N) * sizeof(float));
    std::memcpy(proc.m_pY, set.AcqY(), size_t(N) * sizeof(float));
    proc.FourierSpectrum(0, int(N));
    // FourierSpectrum replaces the point count with that of the spectrum, so it is read after the
    // call and held to the size of the display arrays.
    const long M = std::min<long>(proc.m_nPoints, set.Capacity());
    set.DataSetParams(DataSetWriter::Processing).PointCount = int(M);
    Disp::FirstShownPoint(set.DataSetParams(DataSetWriter::Processing)) = 0;
    Disp::ShownEnd(set.DataSetParams(DataSetWriter::Processing)) = int(Derive::SpectrumShownEnd(M));
    Disp::FourierXScale(set.DataSetParams(DataSetWriter::Processing)) = m_nFourierXScale;
    Disp::FourierYScale(set.DataSetParams(DataSetWriter::Processing)) = m_nFourierYScale;
    Disp::FourierExpression(set.DataSetParams(DataSetWriter::Processing)) = m_nFourierExpression;
    std::memcpy(set.m_pDataX.get(), proc.m_pX, size_t(M) * sizeof(float));
    // For expression 0 with up to 0x8000 points Y holds two more blocks behind the spectrum, and
    // they are copied along: 512 points copy 1536 values. Otherwise the copy ends with the
    // spectrum.
    long written = M;
    if (m_nFourierExpression == 0 && M <= 0x8000) written = std::min<long>(3 * M, set.Capacity());
    std::memcpy(set.m_pDataY.get(), proc.m_pY, size_t(written) * sizeof(float));
    // The stored values were transformed, not a step shown without Override: the spectrum is
    // titled from their history.
    CopyProcessingHistory(set.m_setup, set.DataSetParams(DataSetWriter::Processing));
    plot.ClearResultMarkers();
    if (m_bFourierOverride) {
        // The setup set takes the display data here, so the counts, scales, values and history
        // above must already be in place.
        set.CopyDataToSetup();
        MarkUnsaved(doc, kTitleFourier);
        Disp::SpectrumDisplay(set.NextRunParams(SetupWriter::DataDescribed)) =
            1;  // the spectrum is shown as it stands
        set.PrepareDisplayData();
    }
    // Tested after the override branch, because PrepareDisplayData may have set the shown range
    // anew.
    if (Disp::ShownEnd(set.m_data) <= Disp::FirstShownPoint(set.m_data)) {
        run.ShowError(37);
        return;
    }
    // The display holds the spectrum until it is derived again. Without Override Present Data
    // the setup set does not ask for it: the next derivation shows the measured values again.
    Disp::SpectrumDisplay(set.NextRunParams(SetupWriter::DataDescribed)) = m_bFourierOverride ? 1 : 0;
    Disp::SpectrumDisplay(set.DataSetParams(DataSetWriter::Processing)) = 1;
    ShowResult(doc);
}
