/*
 * Turns a flat list of item definitions into menus and refreshes a menu each time it is about to
 * show. Load ties an action's trigger to m_dispatch with its command id, and a menu's aboutToShow
 * to a handler that first has m_windows refill the window list and then runs UpdateMenu. Item
 * states are therefore as old as the last opening of their menu.
 */
#include "gui/MFCMenuBarQEL.h"

#include <QMenu>
#include <map>

#include "app/ToolBarQEL.h"
#include "platform/Commands.h"

namespace {
constexpr const char* kPlainText = "qelText";
constexpr const char* kWindowList = "qelWindowList";
}  // namespace

CMFCMenuBarQEL::CMFCMenuBarQEL(std::function<void(int)> dispatch, RouteFn route,
                               WindowListFn windows, QWidget* parent)
    : QMenuBar(parent), m_dispatch(std::move(dispatch)), m_route(std::move(route)),
      m_windows(std::move(windows)) {
    setObjectName(QString::number(BarIds::kMenuBar));
}

void CMFCMenuBarQEL::Load(const std::vector<MenuItemDef>& items,
                          const std::vector<std::string>& titles) {
    clear();
    for (const std::string& title : titles) {
        QMenu* menu = addMenu(QString::fromStdString(title));
        QAction* listMark = nullptr;
        for (const MenuItemDef& d : items) {
            // An item whose menu matches none of the titles is left out; the rest keep their order
            // from the list.
            if (d.menu != title) continue;
            if (d.id == 0) {
                menu->addSeparator();
                continue;
            }
            // A negative id places the window list: the separator stays as the anchor that
            // m_windows inserts before.
            if (d.id < 0) {
                listMark = menu->addSeparator();
                listMark->setProperty(kWindowList, true);
                continue;
            }
            QString text = QString::fromStdString(d.text);
            QAction* act = menu->addAction(text);
            act->setData(d.id);
            act->setProperty(kPlainText, text);
            act->setStatusTip(QString::fromStdString(CToolBarQEL::StatusPrompt(d.id)));
            const int id = d.id;
            connect(act, &QAction::triggered, this, [this, id] { m_dispatch(id); });
        }
        connect(menu, &QMenu::aboutToShow, this, [this, menu, listMark] {
            if (listMark && m_windows) {
                // Drop the previous list, then list the windows again.
                for (QAction* a : menu->actions())
                    if (a->property("qelWindowItem").toBool()) {
                        // Entries are recognised by this property alone, so m_windows has to set
                        // it on what it inserts, or old entries would pile up.
                        menu->removeAction(a);
                        a->deleteLater();
                    }
                m_windows(menu, listMark);
            }
            UpdateMenu(menu, m_route());
        });
    }
}

void CMFCMenuBarQEL::UpdateMenu(QMenu* menu, const CommandRoute& route) {
    for (QAction* a : menu->actions()) {
        const int id = a->data().toInt();
        // An action without data, such as one whose id was not set, reads as 0 and keeps its
        // state.
        if (a->isSeparator() || id <= 0) continue;
        CommandState s;
        route.QueryState(id, s);
        a->setEnabled(s.enabled);
        a->setCheckable(s.checked != 0);
        a->setChecked(s.checked != 0);
        if (s.hasText) {
            // Text from the state handler wins over the loaded text, and the item is shown again
            // in case an earlier refresh hid it.
            a->setText(QString::fromStdString(s.text));
            a->setVisible(true);
        } else if (a->property(kPlainText).toString().isEmpty()) {
            a->setVisible(false);  // a recent-file slot without a file
        }
    }
}
