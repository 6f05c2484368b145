// Several data-set windows in the real main window: an A.C. impedance file opened beside the
// first window, then a CV file, each drawn when its tab is shown, the program quiet once
// drawn, and the CV window's commands still its own.
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

#include "app/DisplayFields.h"
#include "cvsim/CvSimTexts.h"
#include "gui/MFCToolBarQEL.h"
#include "gui/testing/RandlesWindowBed.h"

using namespace AppIds;

namespace {

class TwoDocumentsOnQt : public RandlesWindowBed {
protected:
    // Runs the event loop, blocking as the program does, for `ms` milliseconds.
    static void Run(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        Settle();
    }
    // Runs the event loop until `done`; a minute only guards against a hang.
    static bool RunUntil(const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 60000) Run(20);
        return done();
    }
    void Open(const std::string& path) {
        ui->QueueFileOpen(FileAnswer{true, {path}, 1, -1});
        ASSERT_TRUE(TriggerMenuCommand(ID_FILE_OPEN));
        Run(200);
    }
    QtChildWindow* WindowOf(const std::string& title) {
        for (QtChildWindow* c : win->Children())
            if (c->windowTitle().toStdString() == title) return c;
        return nullptr;
    }
    // Pixels of the window's plot that are not white.
    static int Ink(QtChildWindow& c) {
        const QImage img = c.View().Surface().Image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    }
    // Render passes of every window while the program is left alone for half a second.
    int PassesWhileLeftAlone() {
        Run(100);
        auto count = [this] {
            int n = 0;
            for (QtChildWindow* c : win->Children()) n += c->View().Surface().Passes();
            return n;
        };
        const int before = count();
        Run(500);
        return count() - before;
    }
    void Show(QtChildWindow& c, const char* shot) {
        win->Activate(intptr_t(&c));
        ASSERT_TRUE(RunUntil([&] { return win->ActiveChild() == &c && Ink(c) > 2000; }))
            << c.windowTitle().toStdString();
        EXPECT_LE(PassesWhileLeftAlone(), 1) << c.windowTitle().toStdString();
        ASSERT_TRUE(win->grab().save(QString::fromStdString(EvidencePath(shot))));
    }
};

}  // namespace

TEST_F(TwoDocumentsOnQt, ImpedanceAndCvFilesOpenedAfterAFreshStartAreBothDrawn) {
    SaveRandles();
    Start();
    win->resize(1100, 760);
    win->show();
    Run(200);
    ASSERT_EQ(win->Children().size(), 1u);

    Open(RandlesPath());
    ASSERT_EQ(win->Children().size(), 2u);
    QtChildWindow* imp = WindowOf("randles.bin");
    ASSERT_TRUE(imp);
    EXPECT_EQ(win->ActiveChild(), imp);
    EXPECT_EQ(imp->Document().m_setup.TechniqueId, 14);
    EXPECT_TRUE(RunUntil([&] { return Ink(*imp) > 2000; }));
    EXPECT_LE(PassesWhileLeftAlone(), 1);

    Open(std::string(QEL_SOURCE_DIR) + "/testdata/datafile/cv-1000.bin");
    ASSERT_EQ(win->Children().size(), 3u);
    QtChildWindow* cv = WindowOf("cv-1000.bin");
    ASSERT_TRUE(cv);
    EXPECT_EQ(win->ActiveChild(), cv);

    // A window behind another tab keeps its pass until its tab is shown.
    const int impPasses = imp->View().Surface().Passes();
    imp->Document().UpdateAllViews();
    Run(200);
    EXPECT_EQ(imp->View().Surface().Passes(), impPasses);
    Show(*imp, "two-documents-impedance.png");
    EXPECT_GT(imp->View().Surface().Passes(), impPasses);

    // Each window drawn when its tab is shown, back and forth, and nothing left spinning.
    for (int k = 0; k < 2; ++k) {
        Show(*cv, "two-documents-cv.png");
        Show(*imp, "two-documents-impedance.png");
    }

    // Sim/Mechanism on the first, empty CV window opens the CV mechanism editor, though the
    // impedance window was drawn last.
    QtChildWindow* empty = WindowOf("Untitled");
    ASSERT_TRUE(empty);
    win->Activate(intptr_t(empty));
    Run(200);
    ASSERT_TRUE(TriggerMenuCommand(ID_SIM_MECHANISM));
    ASSERT_TRUE(RunUntil([&] { return !ui->dialogs.empty(); }));
    EXPECT_EQ(ui->dialogs.back(), CvSimText::kCaptionSimulation);
    EXPECT_EQ(Modes().Is(Mode::CircuitEditor), 0);
    EXPECT_FALSE(win->SimToolBar()->isVisible());
}

// The circuit editor's Simulate puts a simulation in the window of an opened file: File/Open
// of that file then opens it again beside it, and once more only brings that window forward.
// The main window keeps its width while the editor's toolbar stands in for the main one.
TEST_F(TwoDocumentsOnQt, AFileWhoseWindowNowHoldsASimulationOpensAgain) {
    SaveRandles();
    Start();
    win->resize(1366, 740);
    win->show();
    Run(200);
    const int width = win->width();
    Open(RandlesPath());
    QtChildWindow* imp = WindowOf("randles.bin");
    ASSERT_TRUE(imp);

    ASSERT_TRUE(TriggerMenuCommand(ID_SIM_MECHANISM));
    ASSERT_TRUE(RunUntil([&] { return win->SimToolBar()->isVisible(); }));
    EXPECT_EQ(win->width(), width);
    QAction* models = win->SimToolBar()->ActionFor(ID_CIRCUIT_MODELCIRCUIT);
    ASSERT_TRUE(models && models->menu());
    QAction* first = nullptr;
    for (QAction* item : models->menu()->actions())
        if (item->text() == QStringLiteral("1 R(C|(RW))")) first = item;
    ASSERT_TRUE(first);
    first->trigger();
    Run(200);
    QAction* simulate = win->SimToolBar()->ActionFor(ID_CIRCUIT_SIMULATE);
    ASSERT_TRUE(simulate && simulate->isEnabled());
    simulate->trigger();
    EXPECT_TRUE(RunUntil([&] { return !win->SimToolBar()->isVisible(); }));
    EXPECT_EQ(Disp::SimulatedData(imp->Document().m_setup), 1);
    EXPECT_EQ(imp->Document().GetTitle(), "Sim Unsaved");
    EXPECT_FALSE(win->SimToolBar()->isVisible());
    EXPECT_EQ(win->width(), width);

    Open(RandlesPath());
    ASSERT_EQ(win->Children().size(), 3u);
    QtChildWindow* again = win->ActiveChild();
    ASSERT_NE(again, imp);
    EXPECT_EQ(again->Document().GetTitle(), "randles.bin");
    EXPECT_EQ(again->Document().GetPathName(), RandlesPath());
    EXPECT_EQ(Disp::SimulatedData(again->Document().m_setup), 0);
    EXPECT_EQ(imp->Document().GetTitle(), "Sim Unsaved");
    Open(RandlesPath());
    EXPECT_EQ(win->Children().size(), 3u);
    EXPECT_EQ(win->ActiveChild(), again);
}
