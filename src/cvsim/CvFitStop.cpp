#include "cvsim/CvFitStop.h"

#include "app/EcDoc.h"
#include "cvsim/CvFitEngine.h"
#include "run/RunHooks.h"

void RegisterCvFitStop() {
    StopFitHook() = [](CEcDoc& doc) {
        if (!doc.m_cvFit || !doc.m_cvFit->m_bFitting) return false;
        doc.m_cvFit->m_bStopRequest = 1;
        return true;
    };
}
