#include "gui/EventPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "app/ActivityFlags.h"
#include "gui/ImageSurface.h"

void PumpProgramEvents() {
    static QElapsedTimer sinceLast;
    const bool fitting = g_nImpFitDepth > 0 || g_nCvFitDepth > 0;
    if (fitting && sinceLast.isValid() && sinceLast.elapsed() < kFitPumpIntervalMs) return;
    ImageSurface::PumpStep();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    sinceLast.start();
}
