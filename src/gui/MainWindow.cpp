#include "gui/MainWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "app/EcApp.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "platform/Commands.h"
#include "platform/Ui.h"

namespace {
constexpr int kIdleIntervalMs = 250;
}

MainWindow::MainWindow(CEcApp& app) : m_app(app) {}

MainWindow::~MainWindow() {
    if (m_app.Frame() == this) m_app.SetFrameLink(nullptr);
}

int MainWindow::CreateMainFrame() {
    setWindowTitle(QStringLiteral("QEL"));
    resize(1024, 640);
    m_mdi = new QMdiArea(this);
    m_mdi->setViewMode(QMdiArea::TabbedView);
    m_mdi->setTabsClosable(false);
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainWindow::OnSubWindowActivated);
    m_statusPane = new QLabel(this);
    statusBar()->addPermanentWidget(m_statusPane);
    statusBar()->showMessage(QStringLiteral("For Help, press F1"));
    // The framework's idle processing: state handlers (and with them the idle status hook)
    // run while nothing else happens.
    m_idleTimer = new QTimer(this);
    connect(m_idleTimer, &QTimer::timeout, this, [this] { m_app.RunIdlePass(); });
    m_idleTimer->start(kIdleIntervalMs);
    return 1;
}

int MainWindow::CreateDocumentWindow(CEcDoc& doc) {
    if (!m_mdi) return 0;
    auto* body = new QWidget;
    QMdiSubWindow* window = m_mdi->addSubWindow(body);
    window->setWindowTitle(QString::fromStdString(doc.GetTitle()));
    window->showMaximized();
    m_children.push_back({&doc, window});
    return 1;
}

void MainWindow::DestroyDocumentWindow(CEcDoc& doc) {
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [&doc](const Child& c) { return c.doc == &doc; });
    if (it == m_children.end()) return;
    QMdiSubWindow* window = it->window;
    m_children.erase(it);
    m_mdi->removeSubWindow(window);
    delete window;
}

void MainWindow::ActivateDocumentWindow(CEcDoc& doc) {
    for (const Child& c : m_children)
        if (c.doc == &doc) m_mdi->setActiveSubWindow(c.window);
}

void MainWindow::OnSubWindowActivated(QMdiSubWindow* window) {
    if (!window) return;  // the application lost the focus: the last child stays current
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [window](const Child& c) { return c.window == window; });
    if (it == m_children.end()) return;
    Child c = *it;
    m_children.erase(it);
    m_children.push_back(c);
}

CEcDoc* MainWindow::ActiveDocument() { return m_children.empty() ? nullptr : m_children.back().doc; }

void MainWindow::ShowMainWindow() {
    show();
    // Document titles may have changed while the window was hidden.
    for (const Child& c : m_children)
        c.window->setWindowTitle(QString::fromStdString(c.doc->GetTitle()));
}

void MainWindow::SendCommand(int id) {
    // Routed as menu commands are: the active document first, then the application.
    CommandRoute route;
    if (CEcDoc* doc = ActiveDocument()) route.Push(&doc->Commands());
    route.Push(&m_app.Commands());
    route.Invoke(id);
}

void MainWindow::SetWindowText(const std::string& text) {
    setWindowTitle(QString::fromStdString(text));
}

std::string MainWindow::GetWindowText() { return windowTitle().toStdString(); }

void MainWindow::SetStatusPaneText(int pane, const std::string& text) {
    if (pane == 0)
        statusBar()->showMessage(QString::fromStdString(text));
    else if (m_statusPane)
        m_statusPane->setText(QString::fromStdString(text));
}

void MainWindow::RestoreIfMinimized() {
    if (isMinimized()) showNormal();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A run or simulation executes inside this window's event loop: its document must stay.
    if (g_bBusy) {
        ShowMessage("Please terminate the present experiment or simulation before closing the "
                    "application.",
                    "Warning", MB_OK | MB_ICONWARNING);
        event->ignore();
        return;
    }
    // Each document asks its own question; one that stays keeps the window open.
    if (!m_app.CloseAllDocuments()) {
        event->ignore();
        return;
    }
    if (m_idleTimer) m_idleTimer->stop();
    event->accept();
}
