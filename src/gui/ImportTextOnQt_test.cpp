// File/Import Text File in the running program: ordinary two-column files become a data set
// named after the file, with every row drawn; a refused file leaves no window behind.
#include <QMdiArea>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/QtChildWindow.h"

namespace {

class ImportTextTest : public MainWindowBed {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = home + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // File/Import Text File on the active window, answered with `path`.
    void Import(const std::string& path) {
        FileAnswer a;
        a.ok = true;
        a.paths = {path};
        ui->QueueFileOpen(a);
        win->Dispatch(AppIds::ID_FILE_IMPORTTEXTFILE);
        Settle();
        win->RunIdlePass();
        Settle();
    }
};

// A sweep from 0 to 0.5 V with a current wave over it.
std::string Rows(int n, const char* sep, const char* eol) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        const double x = 0.5 * i / std::max(1, n - 1);
        char row[64];
        std::snprintf(row, sizeof row, "%.6g%s%.6g%s", x, sep, 1e-6 * std::sin(12.0 * x), eol);
        s += row;
    }
    return s;
}

TEST_F(ImportTextTest, EveryLayoutReadsAllItsRowsIntoAWindowNamedAfterTheFile) {
    struct Case {
        const char* name;
        std::string text;
        int points;
    };
    const Case cases[] = {
        {"comma.txt", Rows(5, ",", "\n"), 5},
        {"comma-blank.csv", Rows(5, ", ", "\n"), 5},
        {"tab.txt", Rows(5, "\t", "\n"), 5},
        {"blanks.txt", Rows(5, "   ", "\n"), 5},
        {"crlf.txt", Rows(5, ",", "\r\n"), 5},
        {"caption.txt", "Potential/V, Current/A\n" + Rows(5, ",", "\n"), 5},
        {"caption-tab.txt", "Potential/V\tCurrent/A\r\n" + Rows(4, "\t", "\r\n"), 4},
        {"trailing.txt", Rows(5, ",", "\n") + "\n\n", 5},
        {"one.txt", "Potential/V, Current/A\n0.1, 2e-6\n", 1},
        {"large.txt", Rows(100000, ",", "\n"), 100000},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = win->Children().size();
        Import(Write(c.name, c.text));
        EXPECT_TRUE(ui->Texts().empty()) << ui->Texts().front();
        ui->boxes.clear();
        ASSERT_EQ(win->Children().size(), before + 1);
        CEcDoc* doc = win->ActiveDocument();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetTitle(), c.name);
        EXPECT_EQ(win->ActiveChild()->windowTitle().toStdString(), c.name);
        EXPECT_EQ(doc->m_data.PointCount, c.points);
        EXPECT_EQ(Disp::ShownEnd(doc->m_setup) - Disp::FirstShownPoint(doc->m_setup), c.points);
    }
    ASSERT_TRUE(win->grab().save(QString::fromStdString(EvidencePath("import-text.png"))));
}

TEST_F(ImportTextTest, ARefusedFileLeavesNoWindowAndSaysWhy) {
    Start();
    const size_t before = win->Children().size();
    Import(Write("words.txt", "no numbers here\njust words\n"));
    EXPECT_EQ(win->Children().size(), before);
    ASSERT_EQ(ui->Texts().size(), 1u);
    Import(Write("empty.txt", ""));
    EXPECT_EQ(win->Children().size(), before);
    EXPECT_EQ(ui->Texts().size(), 2u);
}

// File/Open of a CSV whose captions are not a listing's: the message names the line and
// why, and no window for it exists, not even while the message is shown.
TEST_F(ImportTextTest, AForeignCsvIsRefusedWithItsLineAndNoWindowShowsForIt) {
    struct WatchingUi : ScriptedUi {
        std::function<void()> onBox;
        int MessageBox(const std::string& text, const std::string& caption, int type) override {
            if (onBox) onBox();
            return ScriptedUi::MessageBox(text, caption, type);
        }
    };
    ui.reset();  // the bed's goes first, so the watching one hands back the Ui it found
    auto* watching = new WatchingUi;
    ui.reset(watching);
    Start();
    const size_t before = win->Children().size();
    std::string titleDuringBox;
    size_t windowsDuringBox = 0;
    watching->onBox = [&] {
        windowsDuringBox = win->Children().size();
        titleDuringBox = win->windowTitle().toStdString();
    };
    const std::string path = Write("foreign.csv", "E/V,i/A\r\n0.1,1e-6\r\n0.2,2e-6\r\n");
    ui->QueueFileOpen(FileAnswer{true, {path}, 1, -1});
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_FILE_OPEN));
    Settle();
    ASSERT_EQ(ui->Texts().size(), 1u);
    EXPECT_EQ(ui->Texts()[0],
              "Not a proper data file.\n" + path +
                  "\n\nLine 1: the column captions \"E/V,i/A\" are not those of "
                  "a listing this program writes (for example \"Potential/V, Current/A\").");
    EXPECT_EQ(windowsDuringBox, before);
    EXPECT_EQ(titleDuringBox.find("[]"), std::string::npos) << titleDuringBox;
    EXPECT_EQ(win->Children().size(), before);
    EXPECT_EQ(win->ActiveDocument()->GetTitle(), "Untitled");
}

}  // namespace
