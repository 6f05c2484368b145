// The Graphics commands of the plot interaction layer.
#include "app/AppIds.h"
#include "app/EcDoc.h"
#include "datafile/FileCommands.h"
#include "plot/interact/ContextMenu.h"
#include "plot/interact/InteractCommands.h"

void AddInteractCommands(CEcDoc& doc) {
    using namespace AppIds;
    DataFileDoc::CommitSteps().applyStoredPlot = ApplyZplotRule;
    auto on = [&doc](int id, auto handler) {
        if (CommandEntry* e = doc.Commands().Find(id))
            e->handler = [&doc, handler] { doc.Call(handler); };
    };
    auto onDoc = [&doc](int id, void (*handler)(CEcDoc&)) {
        if (CommandEntry* e = doc.Commands().Find(id))
            e->handler = [&doc, handler] { handler(doc); };
    };
    onDoc(ID_GRAPHICS_PRESENTDATAPLOT, OnGraphicsPresentdataplot);
    on(ID_GRAPHICS_PEAKDEFINITION, &CEcDoc::OnGraphicsPeakdefinition);
    onDoc(ID_GRAPHICS_GRAPHOPTIONS, OnGraphicsGraphoptions);
    onDoc(ID_GRAPHICS_COLORANDLEGEND, OnGraphicsColorandlegend);
    onDoc(ID_GRAPHICS_FONT, OnGraphicsFont);
    // Series, modes, clipboard and the derived plots.
    onDoc(ID_GRAPHICS_OVERLAYPLOTS, OnGraphicsOverlayplots);
    onDoc(ID_GRAPHICS_ADDDATATOOVERLAY, OnGraphicsAdddatatooverlay);
    onDoc(ID_GRAPHICS_PARALLELPLOTS, OnGraphicsParallelplots);
    onDoc(ID_GRAPHICS_ADDDATATOPARALLEL, OnGraphicsAdddatatoparallel);
    onDoc(ID_GRAPHICS_REPLOTOVERLAY, [](CEcDoc& d) { ReplotSeries(d, 0); });
    onDoc(ID_GRAPHICS_REPLOTPARALLEL, [](CEcDoc& d) { ReplotSeries(d, 1); });
    onDoc(ID_GRAPHICS_MANAGEOVERLAY, [](CEcDoc& d) { ManageSeries(d, 0); });
    onDoc(ID_GRAPHICS_MANAGEPARALLEL, [](CEcDoc& d) { ManageSeries(d, 1); });
    on(ID_GRAPHICS_ZOOMIN, &CEcDoc::OnGraphicsZoomin);
    on(ID_GRAPHICS_MANUALRESULTS, &CEcDoc::OnGraphicsManualresults);
    on(ID_GRAPHICS_COPYTOCLIPBOARD, &CEcDoc::OnGraphicsCopytoclipboard);
    on(ID_GRAPHICS_XYPLOT, &CEcDoc::OnGraphicsXyplot);
    on(ID_GRAPHICS_PEAKPARAMETERPLOT, &CEcDoc::OnGraphicsPeakparameterplot);
    on(ID_GRAPHICS_SEMILOGPLOT, &CEcDoc::OnGraphicsSemilogplot);
    on(ID_GRAPHICS_SPECIALPLOTS, &CEcDoc::OnGraphicsSpecialplots);
    ContextMenu::AddViewCommands(doc, doc.Commands());
}
