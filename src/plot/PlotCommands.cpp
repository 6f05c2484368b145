// The View commands of the plot layer.
#include "app/AskRule.h"
#include "app/AppIds.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "export/ListData.h"
#include "plot/EcView.h"
#include "plot/SeriesRecordCache.h"
#include "plot/EquationHelp.h"
#include "plot/PlotCommands.h"

void OnViewEquations(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_VIEW_EQUATIONS)) return;
    CEquationHelp help;
    help.m_nTechnique = doc.m_setup.TechniqueId;
    help.Show();
}

void AddPlotCommands(CEcDoc& doc) {
    // The listing of an overlay lists the files the window's last paint drew over the data set.
    OverlaidFilesHook() = [](const CEcDoc& shown) {
        std::vector<std::string> paths;
        const CEcView* view = CEcView::LastPaintedViewOf(shown);
        if (!view || !view->m_seriesRecords || shown.m_nDisplayMode != 1) return paths;
        for (const DrawnFileUnits& f : view->m_seriesRecords->LastPaintUnits())
            paths.push_back(f.path);
        return paths;
    };
    if (CommandEntry* e = doc.Commands().Find(AppIds::ID_VIEW_EQUATIONS))
        e->handler = [&doc] { OnViewEquations(doc); };
}
