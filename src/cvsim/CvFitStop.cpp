#include "cvsim/CvFitStop.h"

#include "app/DocEngines.h"
#include "cvsim/CvFitEngine.h"
#include "run/RunHooks.h"

void RegisterCvFitStop() {
    StopFitHook() = [](CEcDoc& doc) {
        if (!EnginesOf(doc).m_cvFit || !EnginesOf(doc).m_cvFit->m_bFitting) return false;
        EnginesOf(doc).m_cvFit->m_bStopRequest = 1;
        return true;
    };
}
