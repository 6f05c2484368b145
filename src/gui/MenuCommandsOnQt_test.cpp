// Every item of the real menu bar reaches a command some target registered at start: each
// folder adds its own commands, so a folder whose commands were never added leaves its menu
// items without a handler. Walked with a document open and again with none.
#include <QMenuBar>
#include <set>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "gui/testing/GuiTestBed.h"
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
    // The route the menus ask when they open: every item has a handler there, but for the
    // few that only ever show greyed, which have a state rule that keeps them disabled.
    void ExpectEveryItemBound(const char* bar) {
        const std::set<int> greyedOnly = {AppIds::ID_FILE_SEND_MAIL, AppIds::ID_CONTROL_SECMPROBE};
        const std::vector<MenuItem> items = Items();
        ASSERT_FALSE(items.empty()) << bar;
        const CommandRoute route = win->Route();
        for (const MenuItem& item : items) {
            CommandState state;
            const bool bound = route.QueryState(item.id, state);
            if (greyedOnly.count(item.id))
                EXPECT_TRUE(bound && !state.enabled) << bar << ": " << item.path << " is not greyed";
            else if (!route.HasHandler(item.id))
                ADD_FAILURE() << bar << ": " << item.path << " (" << item.id << ") has no handler";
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
