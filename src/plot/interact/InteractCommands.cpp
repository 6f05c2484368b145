// The Graphics commands of the plot interaction layer.
#include "app/AppIds.h"
#include "app/CommandBinding.h"
#include "app/EcDoc.h"
#include "datafile/FileCommands.h"
#include "plot/interact/ContextMenu.h"
#include "plot/interact/InteractCommands.h"

// Ties each Graphics command id to its handler on this document. Bind takes member functions, free
// functions and lambdas alike, so a handler can move out of CEcDoc with only its line here
// changing.
void AddInteractCommands(CEcDoc& doc) {
    using namespace AppIds;
    // CommitSteps() takes no document, so this hook is not tied to doc: registering another
    // document just stores the same function again.
    DataFileDoc::CommitSteps().applyStoredPlot = ApplyZplotRule;
    Bind(doc, ID_GRAPHICS_PRESENTDATAPLOT, OnGraphicsPresentdataplot);
    Bind(doc, ID_GRAPHICS_PEAKDEFINITION, &CEcDoc::OnGraphicsPeakdefinition);
    Bind(doc, ID_GRAPHICS_GRAPHOPTIONS, OnGraphicsGraphoptions);
    Bind(doc, ID_GRAPHICS_COLORANDLEGEND, OnGraphicsColorandlegend);
    Bind(doc, ID_GRAPHICS_FONT, OnGraphicsFont);
    // Series, modes, clipboard and the derived plots.
    Bind(doc, ID_GRAPHICS_OVERLAYPLOTS, OnGraphicsOverlayplots);
    Bind(doc, ID_GRAPHICS_ADDDATATOOVERLAY, OnGraphicsAdddatatooverlay);
    Bind(doc, ID_GRAPHICS_PARALLELPLOTS, OnGraphicsParallelplots);
    Bind(doc, ID_GRAPHICS_ADDDATATOPARALLEL, OnGraphicsAdddatatoparallel);
    // A handler receives the document alone, so the lambda supplies the second argument: 0 selects
    // overlay and 1 parallel, here and for ManageSeries.
    Bind(doc, ID_GRAPHICS_REPLOTOVERLAY, [](CEcDoc& d) { ReplotSeries(d, 0); });
    Bind(doc, ID_GRAPHICS_REPLOTPARALLEL, [](CEcDoc& d) { ReplotSeries(d, 1); });
    Bind(doc, ID_GRAPHICS_MANAGEOVERLAY, [](CEcDoc& d) { ManageSeries(d, 0); });
    Bind(doc, ID_GRAPHICS_MANAGEPARALLEL, [](CEcDoc& d) { ManageSeries(d, 1); });
    Bind(doc, ID_GRAPHICS_ZOOMIN, &CEcDoc::OnGraphicsZoomin);
    Bind(doc, ID_GRAPHICS_MANUALRESULTS, &CEcDoc::OnGraphicsManualresults);
    Bind(doc, ID_GRAPHICS_COPYTOCLIPBOARD, &CEcDoc::OnGraphicsCopytoclipboard);
    Bind(doc, ID_GRAPHICS_XYPLOT, &CEcDoc::OnGraphicsXyplot);
    Bind(doc, ID_GRAPHICS_PEAKPARAMETERPLOT, &CEcDoc::OnGraphicsPeakparameterplot);
    Bind(doc, ID_GRAPHICS_SEMILOGPLOT, &CEcDoc::OnGraphicsSemilogplot);
    Bind(doc, ID_GRAPHICS_SPECIALPLOTS, &CEcDoc::OnGraphicsSpecialplots);
    // The context menu adds its own commands through the same document's doc.Commands(), after the
    // Graphics handlers above are bound.
    ContextMenu::AddViewCommands(doc, doc.Commands());
}
