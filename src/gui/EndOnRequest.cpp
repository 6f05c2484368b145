#include "gui/EndOnRequest.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QThread>

#include "app/EcApp.h"
#include "gui/QtMainWindow.h"

namespace {

// Closes the menus and modal windows on top, innermost first: a message box as its Escape
// key does, a dialog as Cancel. Their loops return once the caller's slot is over.
void CloseModalWindows() {
    while (QWidget* popup = QApplication::activePopupWidget())
        if (!popup->close()) break;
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

EndOnRequest::EndOnRequest(CEcApp& app, QtMainWindow& window, int commandLoopLevel,
                           std::function<void()> armDeadline)
    : m_app(app),
      m_window(window),
      m_commandLoopLevel(commandLoopLevel),
      m_armDeadline(std::move(armDeadline)) {
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
}

void EndOnRequest::Request() {
    m_app.OnTerminateRequest();
    if (!m_timer.isActive()) m_timer.start();
}

void EndOnRequest::Tick() {
    CloseModalWindows();
    // Not before start-up is complete: closing earlier would pull the first document from
    // under its construction (a start-up macro ends first, as it was asked to). While
    // start-up goes on and its events flow, the deadline moves with it; from its end it stands.
    if (!m_app.IsStartupComplete()) {
        if (m_armDeadline) m_armDeadline();
        return;
    }
    if (!m_deadlineFromStartup) {
        m_deadlineFromStartup = true;
        if (m_armDeadline) m_armDeadline();
    }
    // A box's loop still open (File/Open's refusal, Save As's question): the command that
    // showed it goes on once the loop has returned, and its document must still be there.
    // The window closes when the loop that dispatches commands runs again.
    if (QThread::currentThread()->loopLevel() > m_commandLoopLevel) return;
    if (m_window.isVisible())
        m_window.close();
    else
        QCoreApplication::quit();  // other top-level windows keep no loop alive
}
