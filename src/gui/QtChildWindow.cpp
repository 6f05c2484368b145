#include "gui/QtChildWindow.h"

#include <QCloseEvent>
#include <algorithm>

#include "app/EcDoc.h"
#include "app/Globals.h"
#include "gui/ImageSurface.h"
#include "gui/ViewWidget.h"

QtChildWindow::QtChildWindow(CEcDoc& doc, std::function<void(QtChildWindow*)> closing,
                             QWidget* parent)
    : QMdiSubWindow(parent), m_doc(doc), m_view(new ViewWidget), m_closing(std::move(closing)) {
    setWidget(m_view);
    setWindowTitle(QString::fromStdString(doc.GetTitle()));
    m_view->onResized = [this](int w, int h) { m_frame.OnSize(w, h); };
}

QtChildWindow::~QtChildWindow() { Release(); }

void QtChildWindow::Release() {
    if (m_released) return;
    m_released = true;
    print = nullptr;
    viewObject.reset();  // a view object detaches itself
    ViewSurface* surface = &m_view->Surface();
    const auto& views = m_doc.Views();
    if (std::find(views.begin(), views.end(), surface) != views.end()) m_doc.RemoveView(surface);
}

void QtChildWindow::closeEvent(QCloseEvent* event) {
    // The main window removes the window itself when it goes.
    event->ignore();
    if (m_released) return;
    if (!m_frame.OnClose(windowTitle().toStdString())) return;
    if (m_closing) m_closing(this);
}
