// A macro started with the program ("-runmacro:") has nobody at its boxes: every message it
// would have shown reaches the window's status bar, also when its log cannot be written (the
// trouble with the log then in a box that does not wait), and a file that cannot be read is
// named.
#include <QStatusBar>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "gui/testing/GuiTestBed.h"

namespace {

class UnattendedMacroOnQt : public MainWindowBed {
protected:
    void StartWith(const std::string& macroPath) {
        app = std::make_unique<CEcApp>();
        win = std::make_unique<QtMainWindow>(*app);
        win->resize(1024, 640);
        app->SetFrameLink(win.get());
        ASSERT_EQ(app->InitInstance({"-runmacro:" + macroPath}), 1);
        Settle();
    }
    std::string StatusBar() { return win->StatusMessage().toStdString(); }
};

TEST_F(UnattendedMacroOnQt, EveryFailureReachesTheStatusBar) {
    struct Case {
        const char* name;
        bool logWritable;
        bool fileThere;
        const char* status;  // the status bar holds it after the start
    };
    const Case cases[] = {
        {"a run whose link fails", true, true, "Error: Link failed."},
        {"the same without a macro log", false, true, "Link failed."},
        {"a file that is not there", true, false, "Can not open file for read. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        // A folder at the log's name: no file can be made there.
        if (!c.logWritable) std::filesystem::create_directory(home + "/macro.log");
        const std::string path = home + "/start.txt";
        if (c.fileThere) std::ofstream(path) << "tech: cv\nei: 0\neh: 0.1\nel: -0.1\nqt: 0\nrun\n";
        StartWith(path);
        EXPECT_NE(StatusBar().find(c.status), std::string::npos) << StatusBar();
        if (!c.fileThere) {
            EXPECT_NE(StatusBar().find(path), std::string::npos) << StatusBar();
        }
        // The log's trouble in a box of its own, once, naming the log.
        const std::vector<std::string>& notices = ui->notices;
        const auto told = std::count_if(notices.begin(), notices.end(), [](const std::string& n) {
            return n.find("macro.log cannot be written") != std::string::npos;
        });
        EXPECT_EQ(told, c.logWritable ? 0 : 1);
    }
}

}  // namespace
