/*
 * Binds the view's run hook to RunExperiment, forwarding document and drawing context.
 */
#include "run/RunViewHooks.h"

#include "app/EcDoc.h"
#include "plot/ViewHooks.h"
#include "run/RunCommands.h"

void RegisterRunViewHooks() {
    TheViewHooks().runExperiment = [](CEcDoc& doc, DrawContext& dc) { RunExperiment(doc, dc); };
}
