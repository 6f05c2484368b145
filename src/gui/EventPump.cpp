#include "gui/EventPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "app/ActivityFlags.h"
#include "gui/ImageSurface.h"

void PumpProgramEvents() {
    static QElapsedTimer sinceLast;
    if (g_nImpFitDepth > 0 && sinceLast.isValid() && sinceLast.elapsed() < kFitPumpIntervalMs)
        return;
    ImageSurface::PumpStep();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    sinceLast.start();
}
