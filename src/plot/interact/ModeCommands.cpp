// Graphics: the zoom and manual-results modes of the view's mouse, and the plot copied to
// the clipboard.
#include "app/DisplayFields.h"
#include "app/DataStatus.h"
#include "app/DocDataSet.h"
#include "app/DocPlotState.h"
#include "app/DocRunState.h"
#include "app/DocViews.h"
#include "app/DocHost.h"
#include "app/FrameLink.h"
#include "app/Globals.h"
#include "platform/Ui.h"
#include "plot/EcView.h"
#include "plot/interact/GraphicsTexts.h"
#include "plot/interact/InteractTable.h"
#include "plot/interact/MouseHint.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

using namespace Graphics;

const char* ManualResultsHint(const EcParamBlock& d) {
    using namespace Interact;
    // The locked cursor keeps the presses from the measurement.
    if (GraphPrefs().cursorLock) return kHintManualLocked;
    switch (d.TechniqueId) {
    case TechniqueId::Impedance: return kHintManualCircle;
    case TechniqueId::Tafel: return kHintManualTafel;
    case TechniqueId::Ca:
    case TechniqueId::Cc: return kHintManualLine;
    default: return d.PeakShape == 2 ? kHintManualWave : kHintManualPeak;
    }
}

void DocPlotState::OnGraphicsZoomin(const DocDataSet& set, DocRunState& run, DocViews& views) {
    const int wasOn = m_bZoomMode;
    m_bZoomMode = !wasOn;
    if (m_nMarkState1 || m_nManualResultsMode) ShowModeHint(*this, "");  // their gesture is gone
    m_nMarkState1 = m_nMarkState2 = m_nManualResultsMode = m_bPointModifying = 0;
    if (Disp::ShownEnd(set.m_data) <= Disp::FirstShownPoint(set.m_data)) {
        run.ShowError(kErrNoData);
        return;
    }
    // Switching the mode off brings the full range back; switching it on waits for the
    // rubber band.
    if (wasOn && m_bZoomed) {
        m_bZoomed = 0;
        views.UpdateAllViews();
    }
}

void DocPlotState::OnGraphicsManualresults(DocDataSet& set, DocRunState& run, DocViews& views) {
    const int first = Disp::FirstShownPoint(set.m_data), end = Disp::ShownEnd(set.m_data);
    const int kind = Disp::DisplayForm(set.m_setup);
    const int wasShown = m_bManualResults;
    const int id = set.m_setup.TechniqueId;
    if (TechniqueSets::kSweepModes.Has(id)) {
        // One segment is measured: the first of the chosen range.
        const int last = Disp::LastShownSegment(set.m_setup);
        Disp::LastShownSegment(set.NextRunParams(SetupWriter::GraphOptions)) =
            Disp::FirstShownSegment(set.m_setup);
        set.PrepareDisplayData();
        Disp::LastShownSegment(set.NextRunParams(SetupWriter::GraphOptions)) = last;
    } else {
        if (id == TechniqueId::Ca || id == TechniqueId::Cc)
            Disp::DisplayForm(set.NextRunParams(SetupWriter::GraphOptions)) =
                StepTimeForm::AgainstRootTime;
        if (id == TechniqueId::Cp || id == TechniqueId::Psa || id == TechniqueId::CpCurrentRamp ||
            id == TechniqueId::Ocpt || id == TechniqueId::MultiCurrentStep ||
            id == TechniqueId::CpChargeDischarge || id == TechniqueId::Gitt)
            Disp::DisplayForm(set.NextRunParams(SetupWriter::GraphOptions)) = PotentialForm::DtDE;
        set.PrepareDisplayData();
    }
    if (Disp::ShownEnd(set.m_data) <= Disp::FirstShownPoint(set.m_data)) {
        run.ShowError(kErrNoData);
        return;
    }
    m_bZoomMode = m_bZoomed = m_nMarkState1 = m_nMarkState2 = m_bPointModifying = 0;
    m_nManualResultsMode = !m_nManualResultsMode;
    m_bManualResults = m_nManualResultsMode;
    if (!m_nManualResultsMode) {
        // Leaving the mode: the chosen segments and the parameter column come back at once
        // rather than the one measured segment staying until some later repaint.
        set.PrepareDisplayData();
        ShowModeHint(*this, "");
        views.UpdateAllViews();
        return;
    }
    ShowModeHint(*this, ManualResultsHint(set.m_data));
    const bool unchanged = first == Disp::FirstShownPoint(set.m_data) &&
                           end == Disp::ShownEnd(set.m_data) &&
                           kind == Disp::DisplayForm(set.m_setup) && wasShown;
    if (!unchanged) views.UpdateAllViews();
}

void DocPlotState::OnGraphicsCopytoclipboard(DocRunState& run, DocViews& views) {
    // The editor's page is the main window's: it is copied as shown, like a run's.
    if (!run.m_bRunning && !Modes().Is(Mode::Simulation) && !Modes().Is(Mode::CircuitEditor)) {
        g_bCopyToClipboard = 1;
        views.UpdateAllViews();
        return;
    }
    // The view is busy with the run: the main window's working area is copied as shown.
    CurrentUi().SetCursor(CursorKind::Wait);
    if (CurrentUi().CopyMainWindowArea() < 0) run.ShowError(kErrClipboard);
    CurrentUi().SetCursor(CursorKind::Arrow);
}
