#include "gui/EventPump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include "app/ActivityFlags.h"
#include "gui/ImageSurface.h"
#include "platform/Clock.h"
#include "platform/HeldDuty.h"

void PumpProgramEvents() {
    // The program's clock, so that the interval can be counted on virtual time.
    static bool pumped = false;
    static uint32_t lastTick = 0;
    const bool fitting = Modes().Depth(Mode::CircuitFitCall) > 0 || Modes().Depth(Mode::CvFit) > 0;
    if (fitting && pumped && GetTickCount() - lastTick < uint32_t(kFitPumpIntervalMs)) return;
    ImageSurface::PumpStep();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    lastTick = GetTickCount();
    pumped = true;
}

void ProcessEventsButInput() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    // The X11 back end keeps the input it skipped aside and reads it again only once the loop
    // is woken anew: without this wake the next full pass would not see it, and a Stop clicked
    // during long work that paints before each pump would never arrive.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

namespace {
QPointer<QTimer> g_heldDutyTimer;  // the newest main window's
}  // namespace

void StartHeldDutyTimer(QObject* owner) {
    auto* timer = new QTimer(owner);
    timer->setInterval(kHeldDutyIntervalMs);
    QObject::connect(timer, &QTimer::timeout, [] { ServeHeldDuty(); });
    g_heldDutyTimer = timer;
    WatchHeldDuty([](bool armed) {
        if (!g_heldDutyTimer) return;
        if (armed)
            g_heldDutyTimer->start();
        else
            g_heldDutyTimer->stop();
    });
}
