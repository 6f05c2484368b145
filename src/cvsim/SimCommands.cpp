#include <algorithm>
#include <iterator>

#include "app/EcDoc.h"
#include "app/Globals.h"
#include "cvsim/SimDlg.h"
#include "platform/Clock.h"
#include "platform/Ui.h"

namespace {

// A hidden Digital Simulation dialog holding the document's simulation settings.
void FillSimDialog(const CEcDoc& doc, CSimDlg& dlg) {
    const EcParamBlock& s = doc.m_setup;
    dlg.m_bShowProfile = doc.m_bSimShowProfile;
    dlg.m_bInitEquilibrium = doc.m_bSimEquilibrium;
    dlg.m_bDimensionless = doc.m_bSimDimensionless;
    dlg.m_technique = s.TechniqueId;
    dlg.m_mechanismIndex = doc.m_nCvSimMode;
    dlg.m_system = doc.m_nSimSystem;
    dlg.m_initE = s.InitE;
    dlg.m_highE = s.HighE;
    dlg.m_lowE = s.LowE;
    dlg.m_polarity = s.InitPN;
    dlg.m_sweepSegments = s.SweepSegments;
    dlg.m_scanRate = s.ScanRate;
    dlg.m_sampleInterval = s.SampleInterval;
    dlg.m_temperature = doc.m_fSimTemperature;
    dlg.m_resistance = doc.m_fSimResistance;
    dlg.m_capacitance = doc.m_fSimCapacitance;
    dlg.m_concRange = doc.m_concRange;
    dlg.m_distRange = doc.m_distRange;
    dlg.m_delayLoop = int(doc.m_delayLoop);
    dlg.m_mechanism = doc.m_strMechanism;
    std::copy(std::begin(doc.m_fSimTableA), std::end(doc.m_fSimTableA), dlg.m_kfKo);
    std::copy(std::begin(doc.m_fSimTableB), std::end(doc.m_fSimTableB), dlg.m_kbEo);
    std::copy(std::begin(doc.m_fSimTableC), std::end(doc.m_fSimTableC), dlg.m_alpha);
    std::copy(std::begin(doc.m_fSimTableD), std::end(doc.m_fSimTableD), dlg.m_conc);
    std::copy(std::begin(doc.m_fSimTableE), std::end(doc.m_fSimTableE), dlg.m_diffCoef);
    dlg.m_nSpecies = doc.m_nSimMechCount1;
    dlg.m_nReactions = doc.m_nSimMechCount2;
    std::copy(std::begin(doc.m_nSimCodes), std::end(doc.m_nSimCodes), dlg.m_speciesLetter);
    std::copy(std::begin(doc.m_nSimMatrix), std::end(doc.m_nSimMatrix), dlg.m_reactionText);
}

}  // namespace

void CEcDoc::OnSimCvsimulate() {
    if (m_bRunning || g_bCircuitEditMode) return;
    m_fitError = 1e38f;
    m_fitResult = 0;
    CSimDlg dlg;
    if (m_setup.TechniqueId == 14) return;
    FillSimDialog(*this, dlg);
    dlg.m_mechanismWork = m_strMechanism;
    int ready = dlg.ParseMechanism() && dlg.CheckKinetics();
    if (ready) {
        CurrentUi().SetCursor(CursorKind::Wait);
        ready = dlg.UpdateEquilibrium();
        CurrentUi().SetCursor(CursorKind::Arrow);
    }
    if (!ready) {
        std::copy(std::begin(m_fSimTableD), std::end(m_fSimTableD), m_eqConc);
        return;
    }
    std::copy(std::begin(dlg.m_eqConc), std::end(dlg.m_eqConc), m_eqConc);
    std::copy(std::begin(dlg.m_kbEo), std::end(dlg.m_kbEo), m_fSimTableB);
    m_nSimMechCount1 = dlg.m_nSpecies;
    m_nSimMechCount2 = dlg.m_nReactions;
    std::copy_n(dlg.m_speciesLetter, 10, m_nSimCodes);
    std::copy(std::begin(dlg.m_reactionText), std::end(dlg.m_reactionText), m_nSimMatrix);
    m_bSimulating = 1;
    m_bSimStarted = 0;
    PumpMessages();
    UpdateAllViews();
}
