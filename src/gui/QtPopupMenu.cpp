// Pop-up menus of the core (the view's context menu) as a QMenu.
#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "gui/QtUi.h"

namespace {

// Our item images: a small tile whose hue follows the bitmap's id (a check-mark image gets a
// tick on it). Qt scales them to the menu's icon size.
QIcon MenuIcon(int bitmap, bool check) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = QColor::fromHsv((bitmap * 47) % 360, 140, 200);
    p.setBrush(c);
    p.setPen(c.darker(150));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    if (check) {
        p.setPen(QPen(Qt::white, 2));
        p.drawPolyline(QPolygonF({QPointF(4, 8), QPointF(7, 11), QPointF(12, 5)}));
    }
    return QIcon(pm);
}

void Fill(QMenu& menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& m : items) {
        if (m.separator) {
            menu.addSeparator();
        } else if (!m.submenu.empty()) {
            Fill(*menu.addMenu(QString::fromStdString(m.text)), m.submenu);
        } else {
            QAction* a = menu.addAction(QString::fromStdString(m.text));
            a->setData(m.id);
            if (m.bitmap) a->setIcon(MenuIcon(m.bitmap, false));
            if (m.checkBitmap) a->setIcon(MenuIcon(m.checkBitmap, true));
        }
    }
}

}  // namespace

int QtUi::TrackPopupMenu(const std::vector<MenuItem>& items, int x, int y) {
    QMenu menu;
    menu.setObjectName("contextMenu");
    Fill(menu, items);
    // The core speaks device pixels; Qt places menus in logical ones.
    const qreal dpr = qApp->devicePixelRatio();
    QAction* chosen = menu.exec(QPoint(int(x / dpr), int(y / dpr)));
    return chosen ? chosen->data().toInt() : 0;
}
