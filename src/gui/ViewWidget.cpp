#include "gui/ViewWidget.h"

#include <QBitmap>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "gui/ImageSurface.h"
#include "plot/3d/ImpPlot3DTexts.h"
#include "plot/3d/PlotCursor.h"

namespace {

// The three-axis plot's monochrome cursor, hot spot at its top-left corner.
QCursor ThreeAxisCursor() {
    const auto rows = ThreeAxisCursorRows();
    QImage img(32, 32, QImage::Format_Mono);
    img.fill(0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (ThreeAxisCursorPixel(rows, x, y)) img.setPixel(x, y, 1);
    const QBitmap bits = QBitmap::fromImage(img);
    return QCursor(bits, bits, 0, 0);
}

}  // namespace

ViewWidget::ViewWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Shown at once: a long pass (a run, a simulation) pumps its events from inside a queued
    // call, where the window system's deferred update requests may never be delivered.
    m_surface = std::make_unique<ImageSurface>(640, 480, [this] { repaint(); });
    ImageSurface& s = *m_surface;
    s.cursor = [this](const ViewCursor& c) {
        switch (c.kind) {
        case ViewCursor::Hidden: setCursor(Qt::BlankCursor); return;
        // Our cursors of the circuit elements: a cross until their images are drawn.
        case ViewCursor::Resource:
            if (c.id == ImpPlot3DTexts::kCursorId)
                setCursor(ThreeAxisCursor());
            else
                setCursor(Qt::CrossCursor);
            return;
        case ViewCursor::Standard: break;
        }
        switch (c.shape) {
        case CursorKind::Arrow: setCursor(Qt::ArrowCursor); break;
        case CursorKind::Wait: setCursor(Qt::WaitCursor); break;
        case CursorKind::Cross: setCursor(Qt::CrossCursor); break;
        case CursorKind::UpArrow: setCursor(Qt::UpArrowCursor); break;
        case CursorKind::SizeNS: setCursor(Qt::SizeVerCursor); break;
        case CursorKind::SizeWE: setCursor(Qt::SizeHorCursor); break;
        }
    };
    s.screenOrigin = [this] {
        const QPoint g = mapToGlobal(QPoint(0, 0));
        const qreal dpr = devicePixelRatioF();
        return POINT{int(std::lround(g.x() * dpr)), int(std::lround(g.y() * dpr))};
    };
}

ViewWidget::~ViewWidget() = default;

void ViewWidget::paintEvent(QPaintEvent*) {
    // Only the copy: the core never runs from here, and the image is never touched.
    QPainter p(this);
    QImage img = m_surface->Image();
    img.setDevicePixelRatio(devicePixelRatioF());
    p.drawImage(0, 0, img);
}

void ViewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const qreal dpr = devicePixelRatioF();
    const int w = int(std::lround(width() * dpr)), h = int(std::lround(height() * dpr));
    // A window behind another's tab is laid out with no height: it shows nothing at that size,
    // and its page keeps its own. A run drawing there goes on drawing the whole page, which the
    // document's other windows show, and the view size the run reads stays the page's.
    if (w <= 0 || h <= 0) return;
    m_surface->Resize(w, h);
    if (onResized) onResized(w, h);
}

QPoint ViewWidget::DevicePoint(QPointF p) const {
    const qreal dpr = devicePixelRatioF();
    return QPoint(int(std::lround(p.x() * dpr)), int(std::lround(p.y() * dpr)));
}

void ViewWidget::mousePressEvent(QMouseEvent* e) {
    const QPoint d = DevicePoint(e->position());
    if (input.press) input.press(int(e->button()), d.x(), d.y(), int(e->modifiers()));
}

void ViewWidget::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint d = DevicePoint(e->position());
    if (input.release) input.release(int(e->button()), d.x(), d.y(), int(e->modifiers()));
}

void ViewWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint d = DevicePoint(e->position());
    if (input.doubleClick) input.doubleClick(int(e->button()), d.x(), d.y(), int(e->modifiers()));
}

void ViewWidget::mouseMoveEvent(QMouseEvent* e) {
    const QPoint d = DevicePoint(e->position());
    if (input.move) input.move(d.x(), d.y(), int(e->buttons()));
}

void ViewWidget::wheelEvent(QWheelEvent* e) {
    const QPoint d = DevicePoint(e->position());
    if (input.wheel) input.wheel(e->angleDelta().y(), d.x(), d.y());
}

void ViewWidget::keyPressEvent(QKeyEvent* e) {
    if (input.key)
        input.key(e->key(), int(e->modifiers()));
    else
        QWidget::keyPressEvent(e);
}

void ViewWidget::contextMenuEvent(QContextMenuEvent* e) {
    const QPoint d = DevicePoint(e->pos());
    if (input.contextMenu)
        input.contextMenu(d.x(), d.y(), e->reason() == QContextMenuEvent::Keyboard);
}

void ViewWidget::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    if (input.enter) input.enter();
}
