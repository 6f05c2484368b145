/*
 * Fetches CV fit state through one shared hook table.
 */
#include "plot/ViewHooks.h"

ViewHooks& TheViewHooks() {
    // Built on first call, so static initialisation order is harmless.
    static ViewHooks hooks;
    return hooks;
}

CvFitViewState* CvFitStateOf(CEcDoc& doc) {
    const ViewHooks& h = TheViewHooks();
    return h.cvFitState ? h.cvFitState(doc) : nullptr;
}

const CvFitViewState* CvFitStateOf(const CEcDoc& doc) {
    const ViewHooks& h = TheViewHooks();
    // Filling cvFitState alone still gives null here.
    return h.cvFitStateToRead ? h.cvFitStateToRead(doc) : nullptr;
}
