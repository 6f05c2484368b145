// The Graphics commands of the plot interaction layer.
#include "app/AppIds.h"
#include "app/EcDoc.h"
#include "datafile/FileCommands.h"
#include "plot/interact/ContextMenu.h"

void CEcDoc::AddInteractCommands() {
    using namespace AppIds;
    DataFileDoc::CommitSteps().applyStoredPlot = [](CEcDoc& doc) { doc.ApplyZplotRule(); };
    auto on = [this](int id, auto handler) {
        if (CommandEntry* e = m_commands.Find(id)) e->handler = [this, handler] { Call(handler); };
    };
    on(ID_GRAPHICS_PRESENTDATAPLOT, &CEcDoc::OnGraphicsPresentdataplot);
    on(ID_GRAPHICS_PEAKDEFINITION, &CEcDoc::OnGraphicsPeakdefinition);
    on(ID_GRAPHICS_GRAPHOPTIONS, &CEcDoc::OnGraphicsGraphoptions);
    on(ID_GRAPHICS_COLORANDLEGEND, &CEcDoc::OnGraphicsColorandlegend);
    on(ID_GRAPHICS_FONT, &CEcDoc::OnGraphicsFont);
    // Series, modes, clipboard and the derived plots.
    on(ID_GRAPHICS_OVERLAYPLOTS, &CEcDoc::OnGraphicsOverlayplots);
    on(ID_GRAPHICS_ADDDATATOOVERLAY, &CEcDoc::OnGraphicsAdddatatooverlay);
    on(ID_GRAPHICS_PARALLELPLOTS, &CEcDoc::OnGraphicsParallelplots);
    on(ID_GRAPHICS_ADDDATATOPARALLEL, &CEcDoc::OnGraphicsAdddatatoparallel);
    on(ID_GRAPHICS_REPLOTOVERLAY, &CEcDoc::OnGraphicsReplotoverlay);
    on(ID_GRAPHICS_REPLOTPARALLEL, &CEcDoc::OnGraphicsReplotparallel);
    on(ID_GRAPHICS_MANAGEOVERLAY, &CEcDoc::OnGraphicsManageoverlay);
    on(ID_GRAPHICS_MANAGEPARALLEL, &CEcDoc::OnGraphicsManageparallel);
    on(ID_GRAPHICS_ZOOMIN, &CEcDoc::OnGraphicsZoomin);
    on(ID_GRAPHICS_MANUALRESULTS, &CEcDoc::OnGraphicsManualresults);
    on(ID_GRAPHICS_COPYTOCLIPBOARD, &CEcDoc::OnGraphicsCopytoclipboard);
    on(ID_GRAPHICS_XYPLOT, &CEcDoc::OnGraphicsXyplot);
    on(ID_GRAPHICS_PEAKPARAMETERPLOT, &CEcDoc::OnGraphicsPeakparameterplot);
    on(ID_GRAPHICS_SEMILOGPLOT, &CEcDoc::OnGraphicsSemilogplot);
    on(ID_GRAPHICS_SPECIALPLOTS, &CEcDoc::OnGraphicsSpecialplots);
    ContextMenu::AddViewCommands(*this, m_commands);
}
