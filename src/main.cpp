// The qel program: the application core in a Qt main window.
#include <QApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/EcApp.h"
#include "gui/ImageSurface.h"
#include "gui/QtMainWindow.h"
#include "gui/QtUi.h"
#include "platform/Clock.h"
#include "platform/TermiosSerialPort.h"
#include "platform/Ui.h"
#include "plot/3d/vtk/VTKpipeline.h"

namespace {

int g_termPipe[2] = {-1, -1};

// SIGTERM is a request to close the main window: the handler only wakes the event loop.
void OnTerminate(int) {
    const char byte = 1;
    ssize_t n = ::write(g_termPipe[1], &byte, 1);
    (void)n;
}

void InstallTerminateHandler() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_termPipe) != 0) return;
    struct sigaction sa {};
    sa.sa_handler = OnTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything is written, so an early SIGTERM waits for the event loop.
    InstallTerminateHandler();

    QApplication qtApp(argc, argv);
    CEcApp app;
    QtUi ui;
    SetUi(&ui);
    InstallTermiosSerialPortFactory();  // COM n: $QEL_COM<n> or /dev/ttyS<n-1>
    SetZplotPipelineFactory(MakeVtkZplotPipeline);  // the views' interactive 3-D plots
    // A wait inside a run: no painter stays active while events run, the images of passes
    // still drawing are shown, then the queued calls and the user's input are processed.
    SetPumpHook([] {
        ImageSurface::PumpStep();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    });
    SetPostHook([](std::function<void()> fn) {
        QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
    });

    int status = 1;
    {
        QtMainWindow window(app);
        ui.SetOwner(&window);
        app.SetFrameLink(&window);

        // A request that arrives while start-up pumps messages waits for the event loop:
        // closing earlier would pull the first document from under its construction.
        bool closePending = false;
        if (g_termPipe[0] >= 0) {
            auto* terminate = new QSocketNotifier(g_termPipe[0], QSocketNotifier::Read, &window);
            QObject::connect(terminate, &QSocketNotifier::activated, &window,
                             [&window, &app, &closePending] {
                                 char byte;
                                 ssize_t n = ::read(g_termPipe[0], &byte, 1);
                                 (void)n;
                                 if (app.IsStartupComplete())
                                     window.close();
                                 else
                                     closePending = true;
                             });
        }

        std::vector<std::string> args(argv + 1, argv + argc);
        if (app.InitInstance(args)) {
            if (closePending) QTimer::singleShot(0, &window, &QWidget::close);
            qtApp.exec();
            status = app.ExitInstance();
        } else {
            app.ExitInstance();
        }
        // Documents that are still open close before their window goes.
        app.SetFrameLink(nullptr);
        ui.SetOwner(nullptr);
    }
    SetUi(nullptr);
    SetPumpHook({});
    SetPostHook({});
    return status;
}
