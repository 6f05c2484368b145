// DataProc/Smooth, Derivatives, Integration, Semiinteg and Semideriv, Interpolation.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "app/AppIds.h"
#include "app/AskRule.h"
#include "app/DisplayFields.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "kernels/DataProc.h"
#include "dataproc/DataProcDialogs.h"
#include "dataproc/DataProcFrame.h"
#include "dataproc/DataProcTable.h"
#include "plot/ViewTexts.h"
#include "results/ProcessedQuantity.h"
#include "results/Smoothing.h"
#include "platform/Ui.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"
#include "dataproc/SmoothingCommands.h"

using namespace DataProcFrame;
using namespace DataProcText;

namespace {

// Reads the whole acquisition Y array into a work object, runs `work` on each block, and
// writes the result to the data Y array (and, with `override`, the acquisition Y array).
bool ProcessBlocks(CEcDoc& doc, bool semi, bool override,
                   const std::function<void(CDataProc&)>& setup,
                   const std::function<void(CDataProc&, int, int)>& work) {
    // The work object gets at least one place, so a document with no capacity still gives
    // CDataProc a valid size. The whole capacity is copied in and out, not just the points in use,
    // so values outside the processed blocks come through unchanged.
    const int cap = doc.Capacity();
    CDataProc proc(std::max(cap, 1));
    // Refused before anything is written, so on false both Y arrays are as they were and the
    // callers return without marking a result.
    if (!Ready(proc) || proc.Length() < cap) return false;
    WaitCursor();
    setup(proc);
    std::memcpy(proc.m_pY, doc.AcqY(), size_t(cap) * sizeof(float));
    // All blocks share one work object; each call is told its own index range a to e, which keeps
    // the calculation from running across the border between two blocks.
    for (const auto& [a, e] : ProcessingBlocks(doc, semi)) work(proc, a, e);
    // The data array takes the result in either case; the override flag decides only whether the
    // stored values are replaced as well.
    std::memcpy(doc.m_pDataY.get(), proc.m_pY, size_t(cap) * sizeof(float));
    if (override)
        std::memcpy(doc.NewStoredValues().y, doc.m_pDataY.get(), size_t(cap) * sizeof(float));
    return true;
}

// The chain of the result: a step reads the stored values, so it follows the setup set's chain
// whether or not the result is stored.
ProcessingChain Stepped(const CEcDoc& doc, int halves) {
    // The step is counted in half orders, so that semi-derivatives and semi-integrals can stand in
    // the same chain as whole derivatives and integrals.
    return AfterCalculus(ChainOf(doc.m_setup), halves);
}

}  // namespace

void OnDataprocSmooth(CEcDoc& doc) {
    // The rule is asked before the dialog opens, so a refused command changes no setting.
    if (!RuleLetsAct(doc, AppIds::ID_DATAPROC_SMOOTH)) return;
    CSmooth dlg;
    dlg.m_method = doc.m_nSmoothMethod;
    // The list offers the odd counts from 5 to 49 as index 0 to 22. A stored 9 gives (9 - 5) / 2 =
    // 2, and index 2 turns back into 5 + 2 * 2 = 9; a stored 8 would come back as 7.
    dlg.m_pointsIndex = std::clamp((doc.m_nSmoothPoints - 5) / 2, 0, 22);
    dlg.m_cutoff = doc.m_fSmoothCutoff;
    dlg.m_smoothAfterRun = g_bSmoothAfterRun;
    dlg.m_override = doc.m_bSmoothOverride;
    if (dlg.DoModal() != IDOK) return;
    doc.m_nSmoothMethod = dlg.m_method;
    doc.m_nSmoothPoints = 5 + 2 * dlg.m_pointsIndex;
    doc.m_fSmoothCutoff = dlg.m_cutoff;
    g_bSmoothAfterRun = dlg.m_smoothAfterRun;
    doc.m_bSmoothOverride = dlg.m_override;
    // This test comes after the settings are taken over, so OK keeps the chosen options even when
    // the data on show may not be smoothed.
    if (doc.HoldsDataOfAnotherRun()) {
        AfxMessageBox(kSmoothHeldData, MB_OK | MB_ICONINFORMATION);
        return;
    }
    WaitCursor();
    if (doc.m_setup.PointCount < 1) {
        // The wait cursor is already on at this point and has to be taken back before leaving
        // early.
        CurrentUi().SetCursor(CursorKind::Arrow);
        return;
    }
    ApplySmoothing(doc);
    // Smoothing sets its history flag and records no chain, unlike the calculus commands below,
    // which call RecordChain.
    Finish(doc, doc.m_bSmoothOverride, kTitleSmooth,
           [](EcParamBlock& b) { Disp::SmoothingHistory(b) = 1; });
}

void OnDataprocDerivatives(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_DATAPROC_DERIVATIVES)) return;
    CDeriv dlg;
    // The dialog counts the orders 1 to 5 from 0; the clamp keeps an out-of-range stored order
    // from selecting a missing entry.
    dlg.m_orderIndex = std::clamp(doc.m_nDerivOrder - 1, 0, 4);
    dlg.m_pointsIndex = std::clamp((doc.m_nDerivPoints - 5) / 2, 0, 22);
    dlg.m_override = doc.m_bDerivOverride;
    if (dlg.DoModal() != IDOK) return;
    doc.m_nDerivOrder = dlg.m_orderIndex + 1;
    doc.m_nDerivPoints = 5 + 2 * dlg.m_pointsIndex;
    doc.m_bDerivOverride = dlg.m_override;
    const int order = doc.m_nDerivOrder;
    // Without a step there is no slope: the data stay as they are and are not named a
    // derivative.
    if (const float step = CommandStep(doc); step == 0 || !std::isfinite(step)) {
        AfxMessageBox(kNoDerivativeStep, MB_OK | MB_ICONWARNING, kCaptionError);
        return;
    }
    // The setup function fills in order, window and step before the first block runs, since
    // Derivative is given nothing but the index range.
    if (!ProcessBlocks(
            doc, false, doc.m_bDerivOverride,
            [&](CDataProc& p) {
                p.m_iDerivOrder = order;
                p.m_nDerivPoints = doc.m_nDerivPoints;
                p.m_fInterval = CommandStep(doc);
            },
            [](CDataProc& p, int a, int e) { p.Derivative(a, e); }))
        return;
    // The chain is worked out before Finish runs and is captured by value, so it rests on the
    // setup set as it stood when the step was made. A second derivative counts as 2 * kDerivative
    // half orders.
    const ProcessingChain chain = Stepped(doc, std::clamp(order, 1, 5) * HalfOrder::kDerivative);
    Finish(doc, doc.m_bDerivOverride, kTitleDerivative, [order, chain](EcParamBlock& b) {
        // Each order has its own history field. The clamped order picks one of them: order 3 takes
        // flags[2], which is ProcDerivative3.
        int32_t* flags[5] = {&b.ProcDerivative1, &b.ProcDerivative2, &b.ProcDerivative3,
                             &b.ProcDerivative4, &b.ProcDerivative5};
        *flags[std::clamp(order, 1, 5) - 1] = 1;
        RecordChain(b, chain);
    });
}

void OnDataprocIntegration(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_DATAPROC_INTEGRATION)) return;
    CInteg dlg;
    dlg.m_override = doc.m_bIntegOverride;
    if (dlg.DoModal() != IDOK) return;
    doc.m_bIntegOverride = dlg.m_override;
    // Integration needs nothing from the dialog but the override flag; the step is the one setting
    // handed to the kernel.
    if (!ProcessBlocks(
            doc, false, doc.m_bIntegOverride,
            [&](CDataProc& p) { p.m_fInterval = CommandStep(doc); },
            [](CDataProc& p, int a, int e) { p.Integrate(a, e); }))
        return;
    const ProcessingChain chain = Stepped(doc, HalfOrder::kIntegral);
    Finish(doc, doc.m_bIntegOverride, kTitleIntegration, [chain](EcParamBlock& b) {
        b.ProcIntegration = 1;
        RecordChain(b, chain);
    });
}

void OnDataprocSemiintegandsemideriv(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_DATAPROC_SEMIINTEG)) return;
    CConvo dlg;
    dlg.m_mode = doc.m_nSemiMode;
    dlg.m_override = doc.m_bSemiOverride;
    if (dlg.DoModal() != IDOK) return;
    doc.m_nSemiMode = dlg.m_mode;
    doc.m_bSemiOverride = dlg.m_override;
    const int mode = doc.m_nSemiMode;
    const float step = CommandStep(doc);
    // Mode 0 is the semi-derivative, as the choice of chain below shows. The step test applies to
    // that mode alone; the semi-integral passes it by.
    if (mode == 0 && (step == 0 || !std::isfinite(step))) {
        AfxMessageBox(kNoSemiStep, MB_OK | MB_ICONWARNING, kCaptionError);
        return;
    }
    // The true asks ProcessingBlocks for the division into blocks meant for semi-calculus, which
    // the derivative and integration commands do not request.
    if (!ProcessBlocks(
            doc, true, doc.m_bSemiOverride,
            [&](CDataProc& p) {
                p.m_iSemiMode = mode;
                p.m_fInterval = CommandStep(doc);
                p.m_fScanRate = doc.DataParams().ScanRate;
            },
            [](CDataProc& p, int a, int e) { p.SemiIntegDeriv(a, e); }))
        return;
    const ProcessingChain chain =
        Stepped(doc, mode == 0 ? HalfOrder::kSemiDerivative : HalfOrder::kSemiIntegral);
    Finish(doc, doc.m_bSemiOverride, kTitleConvolution, [mode, chain](EcParamBlock& b) {
        (mode == 0 ? b.ProcSemiDerivative : b.ProcSemiIntegral) = 1;
        RecordChain(b, chain);
    });
}

void OnDataprocInterpolation(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_DATAPROC_INTERPOLATION)) return;
    CInsert dlg;
    dlg.m_factor = doc.m_nInterpFactor;
    dlg.m_override = doc.m_bInterpOverride;
    if (dlg.DoModal() != IDOK) return;
    doc.m_nInterpFactor = dlg.m_factor;
    doc.m_bInterpOverride = dlg.m_override;
    // The clamp limits the factor used here to 1 to 64, while the document keeps the number as it
    // was entered.
    const int f = std::clamp(doc.m_nInterpFactor, 1, 64);
    const long N = std::max(doc.m_setup.PointCount, 0);
    const int id = doc.DataParams().TechniqueId;
    // Counts the sections of N points that lie one behind the other in the Y array. Section b
    // starts at b * N before the interpolation and at b * M after it.
    const int blocks = (id == TechniqueId::Ca || id == TechniqueId::Cc ||
                        id == TechniqueId::ImpedanceTime || id == TechniqueId::ImpedancePotential)
                           ? 2
                       : TechniqueSets::kThreeSections.Has(id) ? 3
                                                               : 1;
    // Checked before anything changes, so a refusal leaves the point count as it was.
    if (long(blocks) * N * f > doc.Capacity() || N < 2) {
        // Fewer than two points are refused too, because the spacing dX below is taken from the
        // first two X values. Three sections of 1000 points with a factor of 8 need 24000 places.
        doc.ShowError(5);
        return;
    }
    // Finds the smallest power of two that is not below N, so 1000 points give 1024. With a factor
    // of 4 the work object then has 4096 places, enough for the 4000 results.
    long pow2 = 2;
    while (pow2 < N) pow2 <<= 1;
    CDataProc proc(pow2 * f);
    if (!Ready(proc)) return;
    WaitCursor();
    const long M = N * f;
    // The count is raised before the arrays are filled, so the code below must go on using N for
    // the old length and M for the new one.
    doc.DataSetParams(DataSetWriter::Processing).PointCount = int(M);
    const float* acqX = doc.AcqX();
    const float* acqY = doc.AcqY();
    float* dataX = doc.m_pDataX.get();
    float* dataY = doc.m_pDataY.get();
    for (int b = 0; b < blocks; ++b) {
        // Each section is interpolated by itself from the untouched acquisition values, so no
        // curve is drawn between the end of one section and the start of the next.
        std::memcpy(proc.m_pY, acqY + b * N, size_t(N) * sizeof(float));
        proc.FftInterpolate(0, int(N), f);
        std::memcpy(dataY + b * M, proc.m_pY, size_t(M) * sizeof(float));
    }
    const float dX = acqX[1] - acqX[0];
    // The sweep the data were measured with, never the next run's.
    const EcParamBlock& measured = doc.DataParams();
    // M points must span the same range as the N points did, so an interval of 0.001 with a factor
    // of 4 becomes 0.00025.
    doc.DataSetParams(DataSetWriter::Processing).SampleInterval =
        measured.SampleInterval / float(f);
    if (TechniqueSets::kSegmentProcessing.Has(id)) {
        // The potential axis of a sweep, generated again and reflected at the vertices.
        const float high = measured.HighE, low = measured.LowE, step = std::fabs(dX / float(f));
        // Starts one fine step before the first point, because the loop steps before it stores.
        // With acqX[0] = 0.5, dX = -0.001 and f = 2, x begins at 0.5005 and the first value stored
        // is 0.5.
        float x = acqX[0] - dX / float(f);
        float dir = measured.InitPN == 1 ? 1.0f : -1.0f;
        for (long q = 0; q < M; ++q) {
            x += dir * step;
            // An overshoot is folded back by the same distance and the direction turns: with high
            // = 0.5, a value of 0.5003 becomes 0.4997.
            if (x > high) x = high - (x - high), dir = -dir;
            else if (x < low) x = low + (low - x), dir = -dir;
            dataX[q] = x;
        }
    } else {
        // Fills the gaps linearly from the old points: with f = 4, q = 5 gives acqX[1] plus a
        // quarter of dX. The spacing of the first two points is used for all gaps.
        for (long q = 0; q < M; ++q) dataX[q] = acqX[q / f] + float(q % f) * dX / float(f);
        // The other sections share the X axis of the first, so it is repeated for each of them.
        for (int b = 1; b < blocks; ++b) std::memcpy(dataX + b * M, dataX, size_t(M) * sizeof(float));
    }
    Disp::FirstShownPoint(doc.DataSetParams(DataSetWriter::Processing)) = 0;
    Disp::ShownEnd(doc.DataSetParams(DataSetWriter::Processing)) =
        int(id == TechniqueId::Swv ? 3 * M : M);
    doc.ClearResultMarkers();
    if (doc.m_bInterpOverride) {
        // The data set is copied to the setup set first; the history flag is then set in both, so
        // they agree on it.
        doc.CopyDataToSetup();
        doc.NextRunParams(SetupWriter::DataDescribed).ProcInterpolation =
            doc.DataSetParams(DataSetWriter::Processing).ProcInterpolation = 1;
        MarkUnsaved(doc, kTitleInterpolation);
        doc.PrepareDisplayData();
    } else {
        const long shown = std::min<long>(long(blocks) * M, doc.Capacity());
        // Without override the result goes into the stored values handed to this function. Point
        // count, interval and shown range are set along with them, since M points under the old
        // count would not describe the same curve.
        DeriveUnstored(doc, [&doc, M, shown](const DocDataSet::StoredValues& stored) {
            EcParamBlock& setup = doc.NextRunParams(SetupWriter::DataDescribed);
            setup.PointCount = int(M);
            setup.SampleInterval = doc.m_data.SampleInterval;
            Disp::FirstShownPoint(setup) = Disp::FirstShownPoint(doc.m_data);
            Disp::ShownEnd(setup) = Disp::ShownEnd(doc.m_data);
            std::copy(doc.m_pDataX.get(), doc.m_pDataX.get() + shown, stored.x);
            std::copy(doc.m_pDataY.get(), doc.m_pDataY.get() + shown, stored.y);
        });
    }
    ShowResult(doc);
}
