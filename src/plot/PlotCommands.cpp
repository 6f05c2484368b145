// The View commands of the plot layer.
#include "app/AppIds.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "plot/EquationHelp.h"

void CEcDoc::OnViewEquations() {
    if (m_bRunning || g_bSimulationMode || g_bCircuitEditMode) return;
    CEquationHelp help;
    help.m_nTechnique = m_setup.TechniqueId;
    help.Show();
}

void CEcDoc::AddPlotCommands() {
    if (CommandEntry* e = m_commands.Find(AppIds::ID_VIEW_EQUATIONS))
        e->handler = [this] { OnViewEquations(); };
}
