// The View commands of the plot layer.
#include "app/AskRule.h"
#include "app/AppIds.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "plot/EquationHelp.h"
#include "plot/PlotCommands.h"

void OnViewEquations(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_VIEW_EQUATIONS)) return;
    CEquationHelp help;
    help.m_nTechnique = doc.m_setup.TechniqueId;
    help.Show();
}

void AddPlotCommands(CEcDoc& doc) {
    if (CommandEntry* e = doc.Commands().Find(AppIds::ID_VIEW_EQUATIONS))
        e->handler = [&doc] { OnViewEquations(doc); };
}
