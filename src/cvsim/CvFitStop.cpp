/*
 * Installs a stop hook that flags the running fit rather than ending it here.
 */
#include "cvsim/CvFitStop.h"

#include "app/DocEngines.h"
#include "cvsim/CvFitEngine.h"
#include "run/RunHooks.h"

void RegisterCvFitStop() {
    StopFitHook() = [](CEcDoc& doc) {
        CCvFitEngine* fit = EnginesOf(doc).m_cvFit.get();
        // With no fit running, no request is left behind.
        if (!fit || !fit->m_bFitting) return false;
        fit->m_bStopRequest = 1;
        return true;
    };
}
