// Every item of the real menu bar reaches a command some target registered at start: each
// folder adds its own commands, so a folder whose commands were never added leaves its menu
// items bound to nothing. Walked with a document open and again with none.
#include <QMenuBar>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "gui/GuiTestBed.h"
#include "platform/Commands.h"

namespace {

struct MenuItem {
    int id;
    std::string path;  // "&File/&Open...\tCtrl+O", for the message
};

class MenuCommandsOnQt : public MainWindowBed {
protected:
    static void Collect(QMenu* menu, const std::string& path, std::vector<MenuItem>& out) {
        for (QAction* a : menu->actions()) {
            const std::string here = path + "/" + a->text().toStdString();
            if (a->menu()) {
                Collect(a->menu(), here, out);
                continue;
            }
            const int id = a->data().toInt();
            if (!a->isSeparator() && id > 0) out.push_back({id, here});
        }
    }
    std::vector<MenuItem> Items() {
        std::vector<MenuItem> out;
        for (QAction* top : win->MenuBar()->actions())
            if (top->menu()) Collect(top->menu(), top->text().toStdString(), out);
        return out;
    }
    // The route the menus ask when they open: an item is bound when a target has a handler
    // or a state rule for it, and a state rule without a handler must leave it disabled
    // (clicking it would do nothing).
    void ExpectEveryItemBound(const char* bar) {
        const std::vector<MenuItem> items = Items();
        ASSERT_FALSE(items.empty()) << bar;
        const CommandRoute route = win->Route();
        for (const MenuItem& item : items) {
            CommandState state;
            if (!route.QueryState(item.id, state))
                ADD_FAILURE() << bar << ": " << item.path << " (" << item.id << ") is bound to nothing";
            else if (state.enabled && !route.HasHandler(item.id))
                ADD_FAILURE() << bar << ": " << item.path << " (" << item.id
                              << ") is enabled without a handler";
        }
    }
};

TEST_F(MenuCommandsOnQt, EveryItemOfBothMenuBarsIsBoundToACommand) {
    Start();
    ASSERT_EQ(win->Children().size(), 1u);
    ExpectEveryItemBound("document menu");

    // Closing the last window loads the menu bar of an empty frame.
    win->Dispatch(AppIds::ID_FILE_CLOSE);
    Settle();
    ASSERT_TRUE(win->Children().empty());
    ExpectEveryItemBound("empty frame menu");
}

}  // namespace
