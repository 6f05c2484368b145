#pragma once
// A request to end the program (a signal): runs and macros stop, open boxes, dialogs and
// menus close, and the main window is closed without questions, again and again until it
// goes. A command that was inside a box's loop finishes before its documents are closed.
#include <QObject>
#include <QTimer>
#include <functional>

class CEcApp;
class QtMainWindow;

class EndOnRequest : public QObject {
public:
    // `commandLoopLevel`: the event loop level at which commands are dispatched (the main
    // loop's); `armDeadline` starts or moves the time after which the program ends anyway.
    EndOnRequest(CEcApp& app, QtMainWindow& window, int commandLoopLevel,
                 std::function<void()> armDeadline);
    void Request();

private:
    void Tick();

    CEcApp& m_app;
    QtMainWindow& m_window;
    int m_commandLoopLevel;
    std::function<void()> m_armDeadline;
    QTimer m_timer;
    bool m_deadlineFromStartup = false;
};
