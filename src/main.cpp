// The qel program: the application core in a Qt main window.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/EcApp.h"
#include "gui/EventPump.h"
#include "gui/MacroStopKey.h"
#include "gui/QtMainWindow.h"
#include "gui/QtUi.h"
#include "platform/Clock.h"
#include "platform/TermiosSerialPort.h"
#include "platform/Ui.h"
#include "plot/3d/vtk/VTKpipeline.h"
#include "startup/ProgramParts.h"

namespace {

int g_termPipe[2] = {-1, -1};
// What the program has after a request to end (or after its start-up, when it came earlier) to
// end by itself: a wait that processes no events (a reply read without a limit) cannot keep
// it alive past this, the alarm's default action ends it then.
constexpr unsigned kTerminateGraceSeconds = 8;

// SIGTERM, SIGINT (Ctrl+C) and SIGHUP (the terminal closed) are requests to end: the
// handler arms the deadline and wakes the event loop, so a run stops and the cell is
// switched off before the program goes, as with Exit.
void OnTerminate(int) {
    alarm(kTerminateGraceSeconds);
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
    // A signal ignored at start stays ignored: "nohup qel" must outlive its terminal, and a
    // program started in the background by a shell must not end at the shell's Ctrl+C.
    for (int signal : {SIGINT, SIGHUP}) {
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(signal, &sa, nullptr);
    }
}

// Closes the modal windows on top, innermost first: a message box as its Escape key does,
// a dialog as Cancel. Their loops return once the caller's slot is over.
void CloseModalWindows() {
    QWidget* last = nullptr;
    while (QWidget* w = QApplication::activeModalWidget()) {
        if (w == last) return;  // it refused to go; the deadline ends the program
        last = w;
        if (qobject_cast<QMessageBox*>(w))
            w->close();
        else if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything is written, so an early request to end waits for the event loop.
    InstallTerminateHandler();

    QApplication qtApp(argc, argv);
    RegisterProgramParts();
    CEcApp app;
    QtUi ui;
    SetUi(&ui);
    InstallTermiosSerialPortFactory();  // COM n: $QEL_COM<n> or /dev/ttyS<n-1>
    SetZplotPipelineFactory(MakeVtkZplotPipeline);  // the views' interactive 3-D plots
    SetPumpHook(PumpProgramEvents);
    SetPostHook([](std::function<void()> fn) {
        QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
    });

    int status = 1;
    {
        QtMainWindow window(app);
        ui.SetOwner(&window);
        app.SetFrameLink(&window);
        InstallMacroStopKey(window);

        // A request to end: runs and macros stop, open boxes and dialogs close, and the main
        // window is closed without questions, again and again until it goes. Not before
        // start-up is complete: closing earlier would pull the first document from under its
        // construction (a start-up macro ends first, as it was asked to).
        QTimer terminating;
        terminating.setInterval(50);
        bool deadlineFromStartup = false;
        QObject::connect(&terminating, &QTimer::timeout, &window, [&] {
            CloseModalWindows();
            // While start-up goes on and its events flow, the deadline moves with it; from
            // the end of start-up it stands.
            if (!app.IsStartupComplete()) {
                alarm(kTerminateGraceSeconds);
                return;
            }
            if (!deadlineFromStartup) {
                deadlineFromStartup = true;
                alarm(kTerminateGraceSeconds);
            }
            if (window.isVisible())
                window.close();
            else
                QCoreApplication::quit();  // other top-level windows keep no loop alive
        });
        if (g_termPipe[0] >= 0) {
            auto* notifier = new QSocketNotifier(g_termPipe[0], QSocketNotifier::Read, &window);
            QObject::connect(notifier, &QSocketNotifier::activated, &window, [&app, &terminating] {
                char byte;
                ssize_t n = ::read(g_termPipe[0], &byte, 1);
                (void)n;
                app.OnTerminateRequest();
                if (!terminating.isActive()) terminating.start();
            });
        }

        std::vector<std::string> args(argv + 1, argv + argc);
        if (app.InitInstance(args)) {
            // Exit chosen while the start-up macro ran has closed the window already.
            if (window.isVisible()) qtApp.exec();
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
