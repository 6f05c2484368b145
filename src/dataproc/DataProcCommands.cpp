// The DataProc menu: command registration and the frame the commands share.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/AppIds.h"
#include "app/CommandBinding.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "kernels/DataProc.h"
#include "dataproc/DataProcFrame.h"
#include "dataproc/DataProcTable.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "results/ProcessedQuantity.h"
#include "plot/interact/MouseHint.h"
#include "app/DisplayFields.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"
#include "dataproc/SmoothingCommands.h"
#include "dataproc/BaselineCommand.h"
#include "dataproc/DataProcCommands.h"

// Bind takes free functions and CEcDoc members alike, so a handler can change from one form to the
// other by changing its line here.
void AddDataProcCommands(CEcDoc& doc) {
    using namespace AppIds;
    Bind(doc, ID_DATAPROC_SMOOTH, OnDataprocSmooth);
    Bind(doc, ID_DATAPROC_DERIVATIVES, OnDataprocDerivatives);
    Bind(doc, ID_DATAPROC_INTEGRATION, OnDataprocIntegration);
    Bind(doc, ID_DATAPROC_SEMIINTEG, OnDataprocSemiintegandsemideriv);
    Bind(doc, ID_DATAPROC_INTERPOLATION, OnDataprocInterpolation);
    Bind(doc, ID_DATAPROC_LINEARBASELINE, &CEcDoc::OnDataprocLinearbaselinecorrection);
    Bind(doc, ID_DATAPROC_POINTREMOVING, &CEcDoc::OnDataprocDatapointremoving);
    Bind(doc, ID_DATAPROC_POINTMODIFYING, &CEcDoc::OnDataprocDatapointmodifying);
    Bind(doc, ID_DATAPROC_BACKGROUNDSUBTRACTION, &CEcDoc::OnDataprocBackgroundsubtraction);
    Bind(doc, ID_DATAPROC_SIGNALAVERAGING, &CEcDoc::OnDataprocSignalaveraging);
    Bind(doc, ID_DATAPROC_MATHOPERATION, &CEcDoc::OnDataprocMathematicaloperation);
    Bind(doc, ID_DATAPROC_FOURIERSPECTRUM, &CEcDoc::OnDataprocFourierspectrum);
    Bind(doc, ID_DATAPROC_BASELINEFITTING, OnDataprocBaselinefittingsubtraction);
}

namespace DataProcFrame {


// Depends on the technique alone; a recorded second channel is not counted.
int StoredSignals(int id) {
    if (TechniqueSets::kThreeSections.Has(id)) return 3;
    if (id == TechniqueId::Be || id == TechniqueId::Impedance || id == TechniqueId::ImpedanceTime ||
        id == TechniqueId::ImpedancePotential)
        return 2;
    return 1;
}

bool SecondSignal(const DocDataSet& set) { return Disp::SecondChannel(set.DataParams()) != 0; }

// Wider than SecondSignal, which ProcessingBlocks uses: an auxiliary signal or QCM data count here
// too.
bool AnySecondSignal(const DocDataSet& set) {
    return Disp::SecondChannel(set.DataParams()) || Disp::AuxSignalRecording(set.DataParams()) ||
           Disp::QcmFlag(set.DataParams());
}

float CommandStep(const DocDataSet& set) {
    // The step of the data held, never of the next run.
    const EcParamBlock& p = set.DataParams();
    const int id = p.TechniqueId;
    // These techniques sample by potential, so the step is divided by the scan rate to give time:
    // 0.001 V at 0.1 V/s is 0.01 s.
    if (id == TechniqueId::Cv || id == TechniqueId::Lsv) return p.SampleInterval / p.ScanRate;
    // An impedance series is measured at the interval or potential step of its own dialog.
    if (id == TechniqueId::ImpedanceTime && p.SampleInterval2 > 0) return p.SampleInterval2;
    if (id == TechniqueId::ImpedancePotential) return p.IncrE;
    // Also reached by an impedance-time series whose own interval is not above 0. The step can be
    // 0, so a command that divides by it must check first.
    return p.SampleInterval;
}

// Returns half-open index ranges to be processed separately, so that no calculation runs across
// the join of two signals. Signals lie N points apart: 100 points with a second signal give {0,
// 100} and {100, 200}. With semi set, the second signal is left out for Ca, Cc and SweepStep only.
Blocks ProcessingBlocks(const DocDataSet& set, bool semi) {
    const int N = std::max(set.m_setup.PointCount, 0);
    const int id = set.DataParams().TechniqueId;
    const bool second = SecondSignal(set);
    Blocks b;
    auto signals = [&](int count) {
        for (int s = 0; s < count; ++s) b.push_back({s * N, (s + 1) * N});
    };
    if (id == TechniqueId::Ca || id == TechniqueId::Cc) {
        signals(second && !semi ? 2 : 1);
    } else if (TechniqueSets::kThreeSections.Has(id)) {
        signals(second ? 6 : 3);
    } else if (id == TechniqueId::ImpedanceTime || id == TechniqueId::ImpedancePotential) {
        signals(2);
    } else if (id == TechniqueId::SweepStep) {
        // Each segment is a block of its own, and one of 3 points or fewer is skipped. Boundaries
        // 50, 52 and 120 give {0, 50} and {52, 120}. The max keeps prev from falling back when a
        // later boundary is smaller, such as an unused 0.
        int prev = 0;
        for (int k = 0; k < 12; ++k) {
            const int end = Disp::SegmentBoundary(set.m_setup, k);
            if (end - prev > 3) {
                b.push_back({prev, end});
                if (second && !semi) b.push_back({prev + N, end + N});
            }
            prev = std::max(prev, end);
        }
    } else {
        signals(second ? 2 : 1);
    }
    // Nothing outside the arrays, whatever the stored counts say.
    const int cap = set.Capacity();
    Blocks kept;
    // The end is clamped against the clamped start, so a range never runs backwards. With a
    // capacity of 250, {200, 300} becomes {200, 250}, while {300, 400} shrinks to nothing and is
    // dropped.
    for (auto [a, e] : b) {
        a = std::clamp(a, 0, cap);
        e = std::clamp(e, a, cap);
        if (e > a) kept.push_back({a, e});
    }
    return kept;
}

// Tells the user itself, so on false the caller just returns without touching the work arrays.
bool Ready(const CDataProc& proc) {
    if (proc.IsValid()) return true;
    MessageBeep(0);
    ShowMessage(DataProcText::kNoMemory, DataProcText::kCaptionError, MB_OK | MB_ICONWARNING);
    return false;
}

void WaitCursor() { CurrentUi().SetCursor(CursorKind::Wait); }

bool SameQuantityOrSay(const char* command, const std::string& path, const EcParamBlock& file,
                       const EcParamBlock& present) {
    if (SameQuantity(file, present)) return true;
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // path as the name.
    const std::string name = path.substr(path.find_last_of("/\\") + 1);
    ShowMessage(Format(DataProcText::kOtherQuantity, command, name.c_str(), QuantityWords(file).c_str(),
                       QuantityWords(present).c_str()),
                DataProcText::kCaptionError, MB_OK | MB_ICONWARNING);
    return false;
}

// For results written into the stored data. The CV fit is dropped as well, since it describes the
// current that was there before.
void MarkUnsaved(const Parts& doc, const char* title) {
    doc.set.SetTitle(title);
    doc.run.m_bDataSaved = 0;
    doc.set.SetModifiedFlag(1);
    doc.set.NewDataWritten();
    ForgetCvFit(doc.set, doc.plot);
}

// With no points to show, error 37 takes the place of the repaint.
void ShowResult(const Parts& doc) {
    if (Disp::ShownEnd(doc.set.m_data) <= Disp::FirstShownPoint(doc.set.m_data)) {
        doc.run.ShowError(37);
        return;
    }
    CurrentUi().SetCursor(CursorKind::Arrow);
    doc.views.UpdateAllViews();
}

// Derives the display from values that bringIn supplies for the length of the call, leaving the
// stored ones as they were. The setup is copied first and put back last, so whatever the
// derivation changes in it does not reach the next run.
void DeriveUnstored(DocDataSet& set,
                    const std::function<void(const DocDataSet::StoredValues&)>& bringIn,
                    const std::function<void()>& derive) {
    const EcParamBlock keptSetup = set.m_setup;
    set.WithStandInValues(bringIn, [&] {
        if (derive)
            derive();
        else
            set.PrepareDisplayData();
    });
    set.NextRunParams(SetupWriter::DataDescribed) = keptSetup;
}

void DeriveUnstored(DocDataSet& set, const Range& x, const Range& y) {
    DeriveUnstored(set, [&set, x, y](const DocDataSet::StoredValues& stored) {
        const long cap = set.Capacity();
        // The result lies in the display arrays, which the derivation fills anew, so it has to be
        // copied out first. Ranges are cut to the capacity, and an empty one copies nothing.
        auto bring = [cap](const float* from, float* to, Range r) {
            r.first = std::clamp(r.first, 0L, cap);
            r.second = std::clamp(r.second, r.first, cap);
            std::copy(from + r.first, from + r.second, to + r.first);
        };
        bring(set.m_pDataX.get(), stored.x, x);
        bring(set.m_pDataY.get(), stored.y, y);
    });
}

// Common end of the commands. With override the caller must already have written the result to the
// stored data; without it the result is taken from the display arrays over the ranges x and y.
void Finish(const Parts& doc, bool override, const char* title,
            const std::function<void(EcParamBlock&)>& setHistory, const Range& x,
            const Range& y) {
    doc.plot.ClearResultMarkers();
    if (override) {
        MarkUnsaved(doc, title);
        if (setHistory) {
            // Both parameter sets get the history, the setup because the display is derived from
            // it next.
            setHistory(doc.set.NextRunParams(SetupWriter::DataDescribed));
            setHistory(doc.set.DataSetParams(DataSetWriter::Processing));
        }
        doc.set.PrepareDisplayData();
    } else {
        // Must precede setHistory: deriving renews the data set's parameters from the setup, which
        // would wipe a mark made earlier. The setup itself stays unmarked because the stored
        // values are unprocessed.
        DeriveUnstored(doc.set, x, y);
        // The display holds the result: the data set says so, and the plot's titles, units
        // and results follow it until the stored values are shown again.
        if (setHistory) setHistory(doc.set.DataSetParams(DataSetWriter::Processing));
    }
    ShowResult(doc);
}

}  // namespace DataProcFrame
