#include "gui/QtChildWindow.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <algorithm>

#include "app/DocDataSet.h"
#include "app/DocViews.h"
#include "app/Globals.h"
#include "gui/ImageSurface.h"
#include "gui/ViewWidget.h"

QtChildWindow::QtChildWindow(CEcDoc& doc, std::function<void(QtChildWindow*)> closing,
                             QWidget* parent)
    : QMdiSubWindow(parent), m_doc(doc), m_view(new ViewWidget), m_closing(std::move(closing)) {
    setWidget(m_view);
    setWindowTitle(QString::fromStdString(DataSetOf(doc).GetTitle()));
    m_view->onResized = [this](int w, int h) { m_frame.OnSize(w, h); };
    // The current window, on top, hides a window it wholly covers (every other tab while
    // the windows are maximised). Only a window that can be seen paints, so the paint's
    // process-wide state (technique and editor of the window on the screen) comes from the
    // window the user looks at.
    m_view->Surface().covered = [this] {
        QMdiArea* area = mdiArea();
        QMdiSubWindow* current = area ? area->currentSubWindow() : nullptr;
        return current && current != this && current->isVisible() &&
               current->geometry().contains(geometry());
    };
}

QtChildWindow::~QtChildWindow() {
    Release();
    m_view->Surface().covered = nullptr;  // the view widget outlives this part of the window
}

void QtChildWindow::Release() {
    if (m_released) return;
    m_released = true;
    print = nullptr;
    viewObject.reset();  // a view object detaches itself
    ViewSurface* surface = &m_view->Surface();
    const auto& views = ViewsOf(m_doc).Views();
    if (std::find(views.begin(), views.end(), surface) != views.end())
        ViewsOf(m_doc).RemoveView(surface);
}

void QtChildWindow::UncoverSiblings() {
    // Passes that waited behind this window run once the layout says they can be seen.
    if (QMdiArea* area = mdiArea())
        for (QMdiSubWindow* w : area->subWindowList())
            if (auto* c = qobject_cast<QtChildWindow*>(w))
                if (!c->m_released) c->View().Surface().Uncovered();
}

void QtChildWindow::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    UncoverSiblings();
}

void QtChildWindow::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    UncoverSiblings();
}

void QtChildWindow::changeEvent(QEvent* event) {
    QMdiSubWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) UncoverSiblings();
}

void QtChildWindow::closeEvent(QCloseEvent* event) {
    // The main window removes the window itself when it goes.
    event->ignore();
    if (m_released) return;
    if (!m_frame.OnClose(windowTitle().toStdString())) return;
    if (m_closing) m_closing(this);
}
