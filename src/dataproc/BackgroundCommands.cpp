// DataProc/Linear Baseline Correction and Background Subtraction.
#include <algorithm>
#include "app/DataStatus.h"
#include <cmath>
#include <cstring>
#include <strings.h>

#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/DocPlotState.h"
#include "app/DocProcSettings.h"
#include "app/DocRunState.h"
#include "app/DocViews.h"
#include "app/Globals.h"
#include "datafile/DataFile.h"
#include "dataproc/DataProcDialogs.h"
#include "dataproc/DataProcFrame.h"
#include "dataproc/DataProcTable.h"
#include "platform/Ui.h"
#include "plot/interact/InteractTable.h"
#include "plot/interact/MouseHint.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

using namespace DataProcFrame;
using namespace DataProcText;

namespace DataProcFrame {
// The display derived with only the first selected segment for the sweeps (restored after),
// and the id-8 display word held to two signals.
void PrepareFirstSegmentDisplay(DocDataSet& set) {
    // The form and segment words are changed in the setup set because PrepareDisplayData derives
    // the display from it.
    const int id = set.DataParams().TechniqueId;
    if (id == TechniqueId::Swv && Disp::DisplayForm(set.m_setup) >= SwvForm::ForwardAndReverse)
        Disp::DisplayForm(set.NextRunParams(SetupWriter::DataDescribed)) = SwvForm::Forward;
    const bool sweep = TechniqueSets::kSegmentProcessing.Has(id);
    // The last segment is remembered before it is overwritten. While the display is derived, first
    // and last are equal, which limits a sweep to one segment. The display form changed above is
    // not put back.
    const int last = Disp::LastShownSegment(set.m_setup);
    if (sweep)
        Disp::LastShownSegment(set.NextRunParams(SetupWriter::DataDescribed)) =
            Disp::FirstShownSegment(set.m_setup);
    set.PrepareDisplayData();
    if (sweep) Disp::LastShownSegment(set.NextRunParams(SetupWriter::DataDescribed)) = last;
}
}  // namespace DataProcFrame

void DocProcSettings::OnDataprocLinearbaselinecorrection(DocDataSet& set, DocPlotState& plot,
                                                         DocRunState& run, DocViews& views) {
    // OK does not correct anything yet. The command prepares the display and arms the view, and
    // the subtraction waits for the line the user draws.
    CBaseline dlg;
    dlg.m_override = m_bBaselineOverride;
    if (dlg.DoModal() != IDOK) return;
    m_bBaselineOverride = dlg.m_override;
    plot.ClearResultMarkers();
    PrepareFirstSegmentDisplay(set);
    // The shown range is known only after the display was derived. If it is empty there is nothing
    // to draw a line on, so the view is not armed.
    if (Disp::ShownEnd(set.m_data) <= Disp::FirstShownPoint(set.m_data)) {
        run.ShowError(37);
        return;
    }
    // Zooming is switched off before the line mode starts, so that the next drag is not taken as a
    // zoom.
    plot.m_bZoomMode = 0;
    plot.m_nMarkState1 = 1;  // the next line drawn in the view is subtracted
    ShowModeHint(plot, Interact::kHintBaseline);
    views.UpdateAllViews();
}

void DocProcSettings::OnDataprocBackgroundsubtraction(DocDataSet& set, DocPlotState& plot,
                                                      DocRunState& run, DocViews& views) {
    const Parts doc{set, plot, run, views};
    FileChoice choice;
    choice.title = kBackgroundTitle;
    choice.filters = kDataFilter;
    choice.initialPath = g_strDataFolder;
    choice.checkLabel = kOverrideBox;
    // The override box is part of the file dialog, so its state travels with the choice and comes
    // back in the answer.
    choice.checkState = m_bBkgndOverride;
    const FileAnswer answer = CurrentUi().ChooseFileToOpen(choice);
    if (!answer.ok || answer.paths.empty()) return;
    // Kept as soon as a file was chosen, even if that file is refused further down.
    m_bBkgndOverride = answer.checkState;
    const std::string& path = answer.paths[0];
    const size_t dot = path.find_last_of('.');
    // The text after the last dot is compared without regard to case, so "BIN" passes and a name
    // without a dot is refused.
    if (dot == std::string::npos || strcasecmp(path.c_str() + dot + 1, "bin") != 0) {
        run.ShowError(6);
        return;
    }
    CDataFile rec;
    if (!rec.m_file.Open(path, DataFileHandle::kRead)) {
        ShowMessage(kCannotOpen, kCaptionError, MB_OK);
        return;
    }
    rec.m_bLoading = 1;
    rec.m_nSignature = DataFileLayout::kTypeCode;
    WaitCursor();
    const int ok = rec.SerializeBin();
    CurrentUi().SetCursor(CursorKind::Arrow);
    if (!ok) return;
    const int id = set.DataParams().TechniqueId;
    if (rec.m_data.TechniqueId != id) {
        run.ShowError(7);
        return;
    }
    if (!SameQuantityOrSay(kSubtractionName, path, rec.m_data, set.m_setup)) return;
    const long N = std::max(set.m_setup.PointCount, 0);
    const long fileN = rec.m_data.PointCount;
    // The file may have more points than the document, but not fewer: every document point needs a
    // partner to subtract.
    if (fileN < N) {
        run.ShowError(8);
        return;
    }
    int signals = StoredSignals(id);
    if (signals == 1 && Disp::SecondChannel(rec.m_data)) signals = 2;
    // With no points C is 0, so the loops below do not run and the index helper never divides by
    // N.
    const long C = std::min<long>(signals * N, set.Capacity());
    // Signal s of the file starts at s times the file's own point count.
    auto at = [&](long l) { return size_t((l / N) * fileN + l % N); };
    const float* x = set.AcqX();
    const float dx = std::fabs(x[1] - x[0]);
    for (long l = 0; l < C; ++l) {
        // With 100 points in the document and 120 in the file, point 105 is point 5 of the second
        // signal, so the file index is 120 + 5 = 125.
        const size_t k = at(l);
        const bool xStored = k < rec.m_rawX.size();
        // A Y value is required for each point, while X is compared only where the file has one.
        // The whole file is checked before the first value is written, so a refusal leaves the
        // data unchanged.
        if (k >= rec.m_rawY.size() || (xStored && (x[l] < rec.m_rawX[k] - 2 * dx ||
                                                    x[l] > rec.m_rawX[k] + 2 * dx))) {
            run.ShowError(9);
            return;
        }
    }
    // New stored values are requested only after the file has passed, and only with the override.
    float* const stored = m_bBkgndOverride ? set.NewStoredValues().y : nullptr;
    for (long l = 0; l < C; ++l) {
        const size_t k = at(l);
        if (k < rec.m_rawX.size()) set.m_pDataX[l] = rec.m_rawX[k];
        // The difference starts from the stored value, so repeating the command without the
        // override does not subtract the background twice.
        set.m_pDataY[l] = set.AcqY()[l] - rec.m_rawY[k];
        if (stored) stored[l] = set.m_pDataY[l];
    }
    // The recorded range is that of Y, over the points of all subtracted signals.
    Finish(doc, m_bBkgndOverride, kTitleBkgndSub,
           [](EcParamBlock& b) { b.ProcBackgroundSubtraction = 1; }, kNoRange, {0, C});
}
