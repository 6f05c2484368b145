// DataProc/Data Point Removing and Data Point Modifying.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/DocPlotState.h"
#include "app/DocProcSettings.h"
#include "app/DocRunState.h"
#include "app/DocViews.h"
#include "dataproc/DataProcDialogs.h"
#include "dataproc/DataProcFrame.h"
#include "dataproc/DataProcTable.h"
#include "platform/Ui.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

using namespace DataProcFrame;
using namespace DataProcText;

namespace {
// Cuts `first` points from the start (or `last` from the end) of each of `signals` signals of
// n points, in X arrays of `xSignals` signals and Y arrays of `signals`. Returns the new n.
long CutSignals(float* x, float* y, long n, int signals, int xSignals, long first, long last) {
    // The signals lie end to end and are closed up to the new length m. With n = 10, first = 2 and
    // two signals, y[2..9] moves to y[0..7] and y[12..19] to y[8..15]. Source and target may
    // overlap, hence memmove. Going upwards through the signals is needed too: a target never
    // reaches into a signal still to be moved.
    const long m = n - first - last;
    for (int s = 0; s < signals; ++s) {
        std::memmove(y + s * m, y + s * n + first, size_t(m) * sizeof(float));
        if (s < xSignals) std::memmove(x + s * m, x + s * n + first, size_t(m) * sizeof(float));
    }
    return m;
}

// The end of the shown range after a cut to m points. For Swv, form 4 spans two lengths of m and
// forms 5 and 6 span three, so 500 points give 1000 or 1500.
int RangeEndFor(int id, int display, long m) {
    if (id != TechniqueId::Swv) return int(m);
    if (display == 4) return int(2 * m);
    if (display == 5 || display == 6) return int(3 * m);
    return int(m);
}
}  // namespace

// Removes points from the start and end of every signal. With override the stored values are cut
// and the display is derived from them again; without it only the display arrays and the data
// set's count and range change.
void DocProcSettings::OnDataprocDatapointremoving(DocDataSet& set, DocPlotState& plot,
                                                  DocRunState& run, DocViews& views) {
    const Parts doc{set, plot, run, views};
    CRemove dlg;
    dlg.m_technique = set.DataParams().TechniqueId;
    dlg.m_override = m_bRemoveOverride;
    if (dlg.DoModal() != IDOK) return;
    // The count comes from the setup set, which a removal without override leaves at its full
    // number.
    const long N = std::max(set.m_setup.PointCount, 0);
    set.DataSetParams(DataSetWriter::Processing).PointCount = int(N);
    m_bRemoveOverride = dlg.m_override;
    const long F = dlg.m_beginning, B = dlg.m_ending;
    if (F == 0 && B == 0) return;
    // More than 100 points must remain: of 1000, removing 899 is accepted and 900 gives error 13.
    // This also keeps the length in CutSignals positive.
    if (F + B >= N - 100) {
        run.ShowError(13);
        return;
    }
    const int id = set.DataParams().TechniqueId;
    int signals = StoredSignals(id), xSignals = signals;
    // A fitted impedance curve travels with its record: X[2N, 3N) and Y[2N, 4N).
    if (id == TechniqueId::Impedance && Disp::FittedData(set.m_setup)) signals = 4, xSignals = 3;
    // Every signal moved must lie within the arrays; for a fitted impedance record that means 4N
    // values. Otherwise the command ends with the data uncut.
    if (long(signals) * N > set.Capacity()) return;
    const int display = Disp::DisplayForm(set.m_setup);
    if (m_bRemoveOverride) {
        long n = N;
        const DocDataSet::StoredValues stored = set.NewStoredValues();
        // The second cut must be given the n returned by the first, since the signals are by then
        // packed at the shorter spacing. With N = 1000, F = 100 and B = 50, n goes to 900 and then
        // 850.
        if (F > 0) n = CutSignals(stored.x, stored.y, n, signals, xSignals, F, 0);
        if (B > 0) n = CutSignals(stored.x, stored.y, n, signals, xSignals, 0, B);
        EcParamBlock& setup = set.NextRunParams(SetupWriter::DataDescribed);
        // Both parameter sets take the new count and the history flag before PrepareDisplayData
        // runs, so that the display is derived from arrays and counts that agree.
        setup.PointCount = set.DataSetParams(DataSetWriter::Processing).PointCount = int(n);
        Disp::ShownEnd(setup) = RangeEndFor(id, display, n);
        setup.ProcPointRemoving = set.DataSetParams(DataSetWriter::Processing).ProcPointRemoving =
            1;
        MarkUnsaved(doc, kTitleRemoving);
        plot.ClearResultMarkers();
        set.PrepareDisplayData();
        ShowResult(doc);
        return;
    }
    long n = N;
    // The same two cuts, made on the display arrays. The setup set, the title and the history flag
    // stay as they are.
    if (F > 0) n = CutSignals(set.m_pDataX.get(), set.m_pDataY.get(), n, signals, xSignals, F, 0);
    if (B > 0) n = CutSignals(set.m_pDataX.get(), set.m_pDataY.get(), n, signals, xSignals, 0, B);
    set.DataSetParams(DataSetWriter::Processing).PointCount = int(n);
    Disp::ShownEnd(set.DataSetParams(DataSetWriter::Processing)) = RangeEndFor(id, display, n);
    plot.ClearResultMarkers();
    views.UpdateAllViews();
}

// Puts the stored values in the display arrays, narrows the shown range to the signal or segment
// chosen, and switches the plot to point modifying. The data set's display fields are changed to
// match; the edits themselves happen elsewhere.
void DocProcSettings::OnDataprocDatapointmodifying(DocDataSet& set, DocPlotState& plot,
                                                   DocRunState&, DocViews& views) {
    // Noted before anything is changed, because the last test compares the new range with them.
    const int oldFirst = Disp::FirstShownPoint(set.m_data), oldEnd = Disp::ShownEnd(set.m_data);
    CModifySelector sel;
    sel.m_override = m_bModifyOverride;
    sel.m_technique = set.DataParams().TechniqueId;
    sel.m_choice = m_nModifyChoice;
    if (!sel.Ask()) return;
    const int id = set.DataParams().TechniqueId;
    int choice = sel.m_choice;
    m_bModifyOverride = sel.m_override;
    // A choice beyond the last segment falls back to that segment: 4 on data with two segments
    // becomes 2. The capped value is also the one remembered for the next call.
    if (TechniqueSets::kSegmentProcessing.Has(id) &&
        choice > int(Disp::Segments(set.DataParams())))
        choice = int(Disp::Segments(set.DataParams()));
    m_nModifyChoice = choice;
    const long N = std::clamp<long>(set.m_setup.PointCount, 0, set.Capacity());
    set.DataSetParams(DataSetWriter::Processing).TechniqueId = id;
    Disp::DisplayForm(set.DataSetParams(DataSetWriter::Processing)) = kFirstForm;
    Disp::DataChoice(set.DataSetParams(DataSetWriter::Processing)) = 0;
    // The stored values are shown, in their own unit.
    set.DataSetParams(DataSetWriter::Processing).CurrentDensity = 0;
    Disp::FirstShownSegment(set.DataSetParams(DataSetWriter::Processing)) =
        Disp::LastShownSegment(set.DataSetParams(DataSetWriter::Processing)) = choice;
    long first = 0, end = N;
    // All stored signals are copied, not just the chosen one, so indices in the display arrays
    // match those of the stored values. The capacity bounds the copy.
    const long copy = std::min<long>(N * StoredSignals(id), set.Capacity());
    std::memcpy(set.m_pDataX.get(), set.AcqX(), size_t(copy) * sizeof(float));
    std::memcpy(set.m_pDataY.get(), set.AcqY(), size_t(copy) * sizeof(float));
    const float* ax = set.AcqX();
    const float* ay = set.AcqY();
    switch (id) {
    case TechniqueId::Be:
        // The second signal follows directly behind the first, so choice 1 shows [N, 2N).
        if (choice == 1) first = N, end = 2 * N;
        Disp::DisplayForm(set.DataSetParams(DataSetWriter::Processing)) = choice;
        break;
    case TechniqueId::Impedance: {
        // Logarithms of the real or the negated imaginary part against log frequency.
        const long base = choice == 1 ? N : 0;
        // X is read at i but written at base + i, beside its Y value. An imaginary part of -100 is
        // negated and gives 2; a value that isn't positive has no logarithm and is set to -3.
        for (long i = 0; i < N && base + i < set.Capacity(); ++i) {
            const float v = choice == 1 ? -ay[base + i] : ay[base + i];
            set.m_pDataX[base + i] = ax[i] > 0 ? std::log10(ax[i]) : -3.0f;
            set.m_pDataY[base + i] = v > 0 ? std::log10(v) : -3.0f;
        }
        first = base, end = base + N;
        Disp::DisplayForm(set.DataSetParams(DataSetWriter::Processing)) =
            choice == 1 ? PointModifyForm::ImaginaryPart : PointModifyForm::RealPart;
        break;
    }
    case TechniqueId::ImpedanceTime: case TechniqueId::ImpedancePotential:
        if (choice == 1) first = N, end = 2 * N;
        Disp::DisplayForm(set.DataSetParams(DataSetWriter::Processing)) =
            choice == 1 ? PointModifyForm::ImaginaryPart : PointModifyForm::RealPart;
        break;
    default:
        if (TechniqueSets::kSweepModes.Has(id)) {
            // SelectSegmentRange leaves its result in the setup set; the range is read from there
            // and passed to the data set below.
            set.SelectSegmentRange(choice, choice);
            first = Disp::FirstShownPoint(set.m_setup), end = Disp::ShownEnd(set.m_setup);
            Disp::DisplayForm(set.DataSetParams(DataSetWriter::Processing)) =
                id == TechniqueId::Tafel ? 1 : 0;
        } else if (TechniqueSets::kThreeSections.Has(id)) {
            // With N = 500, choice 2 shows 1000 to 1500; a choice other than 1 or 2 keeps the
            // first section.
            if (choice == 1 || choice == 2) first = choice * N, end = (choice + 1) * N;
        }
        break;
    }
    Disp::FirstShownPoint(set.DataSetParams(DataSetWriter::Processing)) = int(first);
    Disp::ShownEnd(set.DataSetParams(DataSetWriter::Processing)) = int(end);
    plot.m_nMarkState1 = 0;  // mouse baseline
    plot.m_bZoomMode = 0;
    plot.m_nManualResultsMode = 0;
    plot.m_bAutoRange = 1;
    plot.m_nMarkState2 = 1;  // point modifying
    plot.m_bPointModifying = 1;
    // A zoom fits the range it was made for, so it is dropped when the range moves. For the three
    // impedance techniques this happens even if the range is the same.
    if (id == TechniqueId::Impedance || id == TechniqueId::ImpedanceTime ||
        id == TechniqueId::ImpedancePotential || first != oldFirst || end != oldEnd) {
        plot.m_bZoomed = 0;
        views.UpdateAllViews();
    }
}
