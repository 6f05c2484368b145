#include "run/RunViewHooks.h"

#include "app/EcDoc.h"
#include "plot/ViewHooks.h"

void RegisterRunViewHooks() {
    TheViewHooks().runExperiment = [](CEcDoc& doc, DrawContext& dc) { doc.RunExperiment(dc); };
}
