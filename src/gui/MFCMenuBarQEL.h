#pragma once
#include <QMenuBar>
#include <functional>
#include <vector>

#include "app/MainFrame.h"

class CommandRoute;

// The menu bar built from a menu definition; items evaluate their state handlers when their
// menu opens.
class CMFCMenuBarQEL : public QMenuBar {
    Q_OBJECT
public:
    using RouteFn = std::function<CommandRoute()>;
    // Fills the Window menu's list of open windows (items inserted before `before`).
    using WindowListFn = std::function<void(QMenu* menu, QAction* before)>;
    CMFCMenuBarQEL(std::function<void(int)> dispatch, RouteFn route, WindowListFn windows,
                   QWidget* parent);

    // Builds the menus of `items` in the order of `titles`.
    void Load(const std::vector<MenuItemDef>& items, const std::vector<std::string>& titles);
    int LoadedMenu() const { return m_loaded; }
    void SetLoadedMenu(int resource) { m_loaded = resource; }
    static void UpdateMenu(QMenu* menu, const CommandRoute& route);

private:
    std::function<void(int)> m_dispatch;
    RouteFn m_route;
    WindowListFn m_windows;
    int m_loaded = -1;
};
