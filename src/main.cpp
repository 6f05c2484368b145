// The qel program: the application core in a Qt main window.
#include <QApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/EcApp.h"
#include "gui/EndOnRequest.h"
#include "gui/EventPump.h"
#include "gui/MacroStopKey.h"
#include "gui/ProgramLocale.h"
#include "gui/QtMainWindow.h"
#include "gui/QtUi.h"
#include "platform/Clock.h"
#include "platform/PendingFiles.h"
#include "platform/TermiosSerialPort.h"
#include "platform/Ui.h"
#include "plot/3d/vtk/VTKpipeline.h"
#include "startup/ProgramParts.h"

namespace {

int g_termPipe[2] = {-1, -1};
// What the program has after a request to end (or after its start-up, when it came earlier) to
// end by itself: a wait that processes no events (a reply read without a limit) cannot keep
// it alive past this; SIGALRM then ends it.
constexpr unsigned kTerminateGraceSeconds = 8;
volatile sig_atomic_t g_deadlineArmed = 0;

void ArmDeadline() {
    g_deadlineArmed = 1;
    alarm(kTerminateGraceSeconds);
}

// The signals whose default action ends a program and that come from outside it: a user
// (kill, Ctrl+C, Ctrl+Backslash), a closed terminal, a limit of the system. Each is a request
// to end. The faults of the program itself (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS)
// keep their default: a handler that returned would run into the fault again.
constexpr int kEndingSignals[] = {
    SIGTERM, SIGINT,  SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
    SIGXFSZ, SIGPOLL, SIGVTALRM, SIGPROF, SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// A request to end arms the deadline and wakes the event loop, so a run stops and the cell
// is switched off before the program goes, as with Exit. The deadline is the program's own
// alarm, which the kernel sends (SI_KERNEL); when it comes, temporary files are removed and
// the program ends. A SIGALRM sent by anyone else (kill, a terminal) is a request to end like
// the other signals.
void OnEndingSignal(int signal, siginfo_t* info, void*) {
    if (signal == SIGALRM && g_deadlineArmed && info && info->si_code == SI_KERNEL) {
        RemovePendingFiles();
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(SIGALRM, &dfl, nullptr);
        raise(SIGALRM);  // delivered as this handler returns
        return;
    }
    const int saved = errno;
    ArmDeadline();
    const char byte = 1;
    ssize_t n = ::write(g_termPipe[1], &byte, 1);
    (void)n;
    errno = saved;
}

// A closed output pipe (qel 2>&1 | less, then q) is no reason to end: writes fail with EPIPE.
// A handler rather than SIG_IGN, so programs started from here get the default again.
void OnBrokenPipe(int) {}

void InstallTerminateHandler() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_termPipe) != 0) return;
    struct sigaction sa {};
    sa.sa_sigaction = OnEndingSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART | SA_SIGINFO;
    auto keptAsFound = [](int signal) {
        // A signal ignored or handled at start stays so: "nohup qel" must outlive its
        // terminal, a program started in the background by a shell must not end at the
        // shell's Ctrl+C, and a profiler or sanitizer keeps its own handler.
        struct sigaction old {};
        return sigaction(signal, nullptr, &old) == 0 && old.sa_handler != SIG_DFL;
    };
    sigaction(SIGTERM, &sa, nullptr);
    std::vector<int> ending(std::begin(kEndingSignals), std::end(kEndingSignals));
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) ending.push_back(s);
    for (int signal : ending) {
        if (signal == SIGTERM || keptAsFound(signal)) continue;
        sigaction(signal, &sa, nullptr);
    }
    if (!keptAsFound(SIGPIPE)) {
        struct sigaction pipe {};
        pipe.sa_handler = OnBrokenPipe;
        sigemptyset(&pipe.sa_mask);
        pipe.sa_flags = SA_RESTART;
        sigaction(SIGPIPE, &pipe, nullptr);
    }
}

// Before the libraries' own start-up, which takes a noticeable time in itself: a request to
// end in it then waits for the event loop instead of ending the program at once.
void InstallBeforeLibraries() {
    InstallTerminateHandler();
}
__attribute__((section(".preinit_array"), used)) void (*const kEarlyInstall)() = InstallBeforeLibraries;

}  // namespace

int main(int argc, char** argv) {
    // Before anything is written, so an early request to end waits for the event loop (done
    // already, unless the loader ran no early functions).
    if (g_termPipe[0] < 0) InstallTerminateHandler();

    QApplication qtApp(argc, argv);
    UseDecimalPointForNumbers();  // Qt took the user's locale
    RegisterProgramParts();
    CEcApp app;
    QtUi ui;
    SetUi(&ui);
    RemoveAbandonedFiles();  // temporary files of a save that was killed outright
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

        // Commands run from the main loop (level 1).
        EndOnRequest ending(app, window, 1, ArmDeadline);
        if (g_termPipe[0] >= 0) {
            auto* notifier = new QSocketNotifier(g_termPipe[0], QSocketNotifier::Read, &window);
            QObject::connect(notifier, &QSocketNotifier::activated, &window, [&ending] {
                char byte;
                ssize_t n = ::read(g_termPipe[0], &byte, 1);
                (void)n;
                ending.Request();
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
