// The file dialogs the program opens (Open, Open of several files, Save As, Save As with a box
// under the name) on a 1366 x 768 screen: each lies within the screen, its Name column shows a
// long data file name whole and no column runs past the right edge of the list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <iterator>
#include <string>

#include "gui/QtUi.h"
#include "gui/testing/GuiTestBed.h"

namespace {

const char* const kNames[] = {
    "ferrocene-in-acetonitrile-0.1M-TBAPF6-glassy-carbon-100mVs-run-03.bin",
    "ferrocene_in_acetonitrile_after_polishing_with_alumina_0.05um_second_electrode.bin",
    "cv.bin",
};

struct Seen {
    bool shown = false, listed = false;
    QRect frame, screen;
    int nameColumn = 0, nameNeeds = 0, columns = 0, list = 0;
};

// Whether the dialog open as a modal window lists every file of the folder (Qt reads the
// folder on a thread of its own).
bool Listed() {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* tree = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    return tree && tree->model()->rowCount(tree->rootIndex()) >= int(std::size(kNames));
}

// What the dialog open as a modal window shows, then the dialog cancelled.
void Look(Seen& seen) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    seen.shown = true;
    seen.listed = Listed();
    seen.frame = dialog->frameGeometry();
    seen.screen = dialog->screen()->availableGeometry();
    if (auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const QHeaderView* header = tree->header();
        seen.nameColumn = header->sectionSize(0);
        for (int k = 0; k < header->count(); ++k)
            if (!header->isSectionHidden(k)) seen.columns += header->sectionSize(k);
        seen.list = tree->viewport()->width();
        int widest = 0;
        for (const char* name : kNames)
            widest = std::max(widest, tree->fontMetrics().horizontalAdvance(QString::fromUtf8(name)));
        // The icon before the name and the cell's margins on both sides.
        const int icon = tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree);
        seen.nameNeeds = widest + icon + 16;
    }
    dialog->reject();
}

}  // namespace

TEST(FileDialogOnSmallScreen, LongNamesShowWholeWithinTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(screen.size(), QSize(1366, 768)) << "the program's screen is set by its environment";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : kNames) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("data");
    }
    const struct {
        const char* name;
        bool save, multiple;
        const char* box;
    } dialogs[] = {
        {"Open", false, false, ""},
        {"Open of several files", false, true, ""},
        {"Save As", true, false, ""},
        {"Save As with a box", true, false, "Save the text file as well"},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        QtUi ui(nullptr);
        FileChoice c;
        c.title = d.name;
        c.filters = "Data Files (*.bin)|*.bin|All Files (*.*)|*.*||";
        c.defaultExt = "bin";
        c.initialPath = dir.path().toStdString();
        c.multiple = d.multiple;
        c.checkLabel = d.box;
        Seen seen;
        // Looked at once the folder's rows are in (the bound only ends a dialog that never
        // lists them).
        QTimer poll;
        int polls = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!QApplication::activeModalWidget()) return;
            if (!Listed() && ++polls < 1200) return;
            poll.stop();
            Look(seen);
        });
        poll.start(25);
        const FileAnswer answer = d.save ? ui.ChooseFileToSave(c) : ui.ChooseFileToOpen(c);
        EXPECT_FALSE(answer.ok);
        ASSERT_TRUE(seen.shown);
        EXPECT_TRUE(seen.listed);
        EXPECT_TRUE(seen.screen.contains(seen.frame))
            << seen.frame.width() << " x " << seen.frame.height() << " at " << seen.frame.x()
            << ", " << seen.frame.y();
        EXPECT_GE(seen.nameColumn, seen.nameNeeds);
        EXPECT_LE(seen.columns, seen.list);
    }
}
