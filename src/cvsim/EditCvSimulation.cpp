#include "app/DocCvSimSettings.h"
#include "app/DocDataSet.h"
#include "app/DocRunState.h"
#include "cvsim/SimDialogExchange.h"
#include "cvsim/SimDlg.h"
#include "platform/Ui.h"
#include "catalogue/TechniqueId.h"

namespace {
bool g_simulateChosen = false;
}  // namespace

bool TakeSimulateChoice() {
    const bool chosen = g_simulateChosen;
    g_simulateChosen = false;
    return chosen;
}

void DocCvSimSettings::EditCvSimulation(DrawContext&, const DocRunState& run, DocDataSet& set) {
    g_simulateChosen = false;
    if (run.m_bRunning) return;
    CSimDlg dlg;
    if (set.m_setup.TechniqueId == TechniqueId::Impedance) return;
    FillSimDialog(*this, set, dlg);
    if (CurrentUi().DoModal(dlg) != IDOK) return;
    g_simulateChosen = dlg.m_bSimulateChosen != 0;
    // The parse first: a reaction whose line changed kind takes back its defaults.
    dlg.m_mechanismWork = dlg.m_mechanism;
    const int parsed = dlg.ParseMechanism();
    TakeSimDialogValues(dlg, *this, set);
    // The species and reaction tables follow only a mechanism that parses and whose
    // kinetics and equilibrium hold; the dialog has reported any failure.
    if (!parsed) return;
    dlg.BuildReactions();
    dlg.ComputeThermodynamics();
    if (dlg.CheckKinetics() && dlg.UpdateEquilibrium()) TakeSimMechanism(dlg, *this);
}
