#include <algorithm>
#include <iterator>
#include <string>

#include "app/AskRule.h"
#include "app/AppIds.h"
#include "app/DocHost.h"
#include "app/EcDoc.h"
#include "app/FrameLink.h"
#include "app/Globals.h"
#include "cvsim/CvSimCommands.h"
#include "cvsim/CvSimTexts.h"
#include "cvsim/PacCurveHook.h"
#include "cvsim/SimDialogExchange.h"
#include "cvsim/SimDlg.h"
#include "platform/Clock.h"
#include "platform/Ui.h"
#include "catalogue/TechniqueId.h"

void DocCvSimSettings::OnSimMechanism(const DocDataSet& set, DocPlotState& plotState,
                                      DocViews& views) {
    const int on = set.m_setup.TechniqueId == TechniqueId::Impedance ? 1 : 0;
    plotState.m_nSimToolbarMode = on;
    if (on)
        Modes().EnterCircuitEditor();
    else
        Modes().LeaveCircuitEditor();
    if (on) {
        // The circuit editor takes the page: the 3-D plot goes, and its sources with it.
        plotState.m_b3DPlot = 0;
        if (plotState.m_bVtkSourceMade) {
            plotState.ReleaseZplotSource();
            plotState.m_bVtkSourceMade = 0;
        }
    }
    // The frame starts the simulation the active window's technique asks for: this window's.
    g_nCurrentTechnique = set.m_setup.TechniqueId;
    if (FrameLink* frame = CurrentDocHost().Frame())
        frame->SendCommand(AppIds::ID_FRAME_SIMULATION_START);
    views.UpdateAllViews();
}

std::function<void(CEcDoc&, int)>& PacCurveCommand() {
    static std::function<void(CEcDoc&, int)> command;
    return command;
}

namespace {

bool HasMechanismText(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") != std::string::npos;
}

}  // namespace

void OnSimCvsimulate(CEcDoc& doc) {
    DocDataSet& set = doc;
    if (!RuleLetsAct(doc, AppIds::ID_SIM_CVSIMULATE)) return;
    if (set.m_setup.TechniqueId == TechniqueId::ProbeApproach ||
        set.m_setup.TechniqueId == TechniqueId::ProbeScan) {
        if (PacCurveCommand()) PacCurveCommand()(doc, 0);
        return;
    }
    if (set.m_setup.TechniqueId == TechniqueId::Impedance) return;
    // What Sim > Mechanism shows: a new document holds no mechanism text, and the dialog then
    // shows the preset its list selects.
    std::string mechanism = doc.m_strMechanism;
    if (!HasMechanismText(mechanism) && doc.m_nCvSimMode > 0 &&
        doc.m_nCvSimMode < CvSimText::kPresetCount)
        mechanism = CvSimText::kPresets[doc.m_nCvSimMode].text;
    if (!HasMechanismText(mechanism)) {
        MessageBeep(MB_OK);
        ShowMessage(CvSimText::kNoMechanism, CvSimText::kCaptionWarning, MB_OK | MB_ICONWARNING);
        return;
    }
    // The simulation replaces the data set as a run does: the same question first.
    if (g_bOverrideWarning && !doc.m_bDataSaved) {
        MessageBeep(MB_OK);
        if (ShowMessage(CvSimText::kDataOverridden, CvSimText::kCaptionWarning,
                        MB_OKCANCEL | MB_ICONWARNING) == IDCANCEL)
            return;
    }
    set.m_fitError = 1e38f;
    set.m_fitResult = 0;
    CSimDlg dlg;
    FillSimDialog(doc, set, dlg);
    dlg.m_mechanismWork = mechanism;
    int ready = dlg.ParseMechanism() && dlg.CheckKinetics();
    if (ready) {
        CurrentUi().SetCursor(CursorKind::Wait);
        ready = dlg.UpdateEquilibrium();
        CurrentUi().SetCursor(CursorKind::Arrow);
    }
    if (!ready) {
        std::copy(std::begin(doc.m_fSimTableD), std::end(doc.m_fSimTableD), doc.m_eqConc);
        return;
    }
    std::copy(std::begin(dlg.m_eqConc), std::end(dlg.m_eqConc), doc.m_eqConc);
    // The checks may have completed or corrected the values, and the parse may have put
    // back the defaults of a reaction whose line changed kind.
    std::copy(std::begin(dlg.m_kfKo), std::end(dlg.m_kfKo), doc.m_fSimTableA);
    std::copy(std::begin(dlg.m_kbEo), std::end(dlg.m_kbEo), doc.m_fSimTableB);
    std::copy(std::begin(dlg.m_alpha), std::end(dlg.m_alpha), doc.m_fSimTableC);
    TakeSimMechanism(dlg, doc);
    doc.m_strMechanism = mechanism;  // the dialog and a saved file name what was simulated
    doc.m_bSimulating = 1;
    doc.m_bSimStarted = 0;
    PumpMessages();
    doc.UpdateAllViews();
}
