// Window/New Window of a document that then runs: the second window draws the live plot as the
// first does (the two side by side), and alone when the first was closed before the run. After
// the run each window draws the data set itself.
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <algorithm>
#include "gui/EventPump.h"
#include <string>

#include "RandlesCell.h"
#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "catalogue/TechniqueId.h"
#include "gui/QtChildWindow.h"
#include "gui/QtMainWindow.h"
#include "gui/ViewWidget.h"
#include "gui/testing/ImpedanceScanSetup.h"
#include "gui/testing/InstrumentWindowBed.h"
#include "techniques/TechniqueName.h"

namespace {

class SecondWindowLiveOnQt : public InstrumentWindowBed {
protected:
    SecondWindowLiveOnQt() : InstrumentWindowBed(false) {}
    void SetUp() override {
        InstrumentWindowBed::SetUp();
        MakeInstrument();
        cell->UseRandles(emu::RandlesParams());
        ServeInProcess();
    }
    // The pixels of a picture that differ from its bottom-right background, per ten thousand
    // (windows side by side differ in size).
    static int Ink(const QImage& img) {
        if (img.width() < 2 || img.height() < 2) return 0;
        const QRgb background = img.pixel(img.width() - 2, img.height() - 2);
        long n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) != background;
        return int(n * 10000 / (long(img.width()) * img.height()));
    }
    // A run of a few seconds of the technique.
    static void SetUpRun(CEcDoc& doc, int technique) {
        EcParamBlock& s = doc.NextRunParams(SetupWriter::TestBed);
        if (technique == TechniqueId::Impedance) {
            SetImpedanceScan(doc, 100000, 10, 0);
            return;
        }
        SelectTechnique(doc, technique);
        doc.SetDefaultParameters();
        if (technique == TechniqueId::Cv) {
            SetShortCv(s, 0.3f);
            s.ScanRate = 0.2f;  // 6 s down and back
        } else {
            s.InitE = 0, s.HighE = 0.2f, s.LowE = -0.2f, s.InitPN = 1;
            Disp::Segments(s) = 2, s.PulseWidth = 2, s.SampleInterval = 0.002f, s.QuietTime = 0;
            s.Sensitivity = 1e-4f, s.SensitivityIndex = 3;
        }
    }
    ViewWidget& ViewOf(size_t k) { return win->Children()[k]->View(); }
};

TEST_F(SecondWindowLiveOnQt, ASecondWindowDrawsTheLivePlotOfTheRun) {
    Start();
    win->show();
    QApplication::setActiveWindow(win.get());
    Settle();
    struct Case {
        int technique;
        bool before;      // the second window opened before the run
        bool closeFirst;  // the first window closed before the run
    };
    std::vector<Case> cases;
    // (New Window is not offered while a run holds the document: the window is opened before.)
    for (const int t : {TechniqueId::Cv, TechniqueId::Ca, TechniqueId::Impedance})
        for (const Case c : {Case{t, true, false}, Case{t, true, true}}) cases.push_back(c);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.technique) + " opened before" +
                     (c.closeFirst ? ", first window closed" : ""));
        // A new document of its own for the case.
        ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_FILE_NEW));
        Settle();
        CEcDoc* doc = win->ActiveDocument();
        ASSERT_NE(doc, nullptr);
        SetUpRun(*doc, c.technique);
        auto windowsOf = [&] {
            std::vector<size_t> k;
            for (size_t i = 0; i < win->Children().size(); ++i)
                if (&win->Children()[i]->Document() == doc) k.push_back(i);
            return k;
        };
        if (c.before) {
            ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_WINDOW_NEW));
            Settle();
            ASSERT_EQ(windowsOf().size(), 2u);
            if (c.closeFirst) {
                win->Children()[windowsOf()[0]]->close();
                Settle();
                ASSERT_EQ(windowsOf().size(), 1u);
            } else {
                // Side by side: both can be seen while the run draws in one of them.
                win->Children()[0]->mdiArea()->tileSubWindows();
                Settle();
            }
        }
        ui->boxes.clear();
        // The run goes on inside the render pass that started it: what a user does meanwhile
        // is done from the pumps of its waits.
        struct Seen {
            bool looked = false;
            std::vector<int> inks;  // the most each window showed
            size_t windows = 0;
        } seen;
        // From a second into the run, what every window shows, every quarter second while the
        // run goes on: a window keeps the most it showed, so that a loaded machine, whose
        // pictures come later, sees the same as a fast one.
        QElapsedTimer sinceStart;
        qint64 nextLook = 1000;
        SetPumpHook([&] {
            PumpProgramEvents();
            if (!doc->m_bRunStarted || !doc->m_bRunning) return;
            if (!sinceStart.isValid()) sinceStart.start();
            if (sinceStart.elapsed() < nextLook) return;
            nextLook = sinceStart.elapsed() + 250;
            const std::vector<size_t> windows = windowsOf();
            if (!seen.looked && c.technique == TechniqueId::Cv && c.before && !c.closeFirst)
                win->grab().save(QString::fromStdString(EvidencePath("second-window-live-cv.png")));
            seen.looked = true;
            seen.windows = windows.size();
            seen.inks.resize(windows.size(), 0);
            for (size_t k = 0; k < windows.size(); ++k)
                seen.inks[k] = std::max(seen.inks[k], Ink(ViewOf(windows[k]).Surface().Image()));
        });
        win->Dispatch(AppIds::ID_CONTROL_RUNEXPERIMENT);
        ProcessEventsWhile([&] { return doc->m_bRunning || !doc->m_bAutoRange; }, 120000);
        InstallQtPump();
        ASSERT_FALSE(doc->m_bRunning);
        EXPECT_EQ(doc->m_bRunFailed, 0);
        Settle();
        // Every window of the document showed the live plot as the one the run draws in.
        ASSERT_TRUE(seen.looked) << "the run ended before the windows were looked at";
        ASSERT_EQ(seen.windows, c.before && c.closeFirst ? 1u : 2u);
        const int most = *std::max_element(seen.inks.begin(), seen.inks.end());
        EXPECT_GT(most, 100);  // a page with axes, texts and a curve, not a blank window
        for (size_t k = 0; k < seen.inks.size(); ++k) {
            EXPECT_GT(seen.inks[k], most / 2) << "window " << k;
        }
        // After the run each window, brought to the front, draws the data set itself.
        for (size_t k : windowsOf()) {
            win->Children()[k]->mdiArea()->setActiveSubWindow(win->Children()[k]);
            Settle();
            EXPECT_EQ(ViewOf(k).Surface().FollowedSurface(), nullptr);
            EXPECT_GT(Ink(ViewOf(k).Surface().Image()), 100) << "window " << k;
        }
        for (const std::string& text : ui->Texts()) ADD_FAILURE() << "box: " << text;
    }
}

// The windows as tabs (the main window's own layout): the run draws in the window it started
// from; the user turns to the other window's tab during the run, and back, and each window
// brought to the front shows the live plot, not a white page. The windows behind the current
// tab are laid out with no height: the window the run draws in keeps its page's size there, so
// the other window, which shows that page, is not handed a white one.
TEST_F(SecondWindowLiveOnQt, ATabTurnedToDuringTheRunShowsTheLivePlot) {
    Start();
    win->show();
    QApplication::setActiveWindow(win.get());
    Settle();
    for (const int technique : {TechniqueId::Cv, TechniqueId::Ca}) {
        SCOPED_TRACE(technique);
        ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_FILE_NEW));
        Settle();
        CEcDoc* doc = win->ActiveDocument();
        ASSERT_NE(doc, nullptr);
        SetUpRun(*doc, technique);
        ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_WINDOW_NEW));
        Settle();
        std::vector<QtChildWindow*> windows;
        for (QtChildWindow* w : win->Children())
            if (&w->Document() == doc) windows.push_back(w);
        ASSERT_EQ(windows.size(), 2u);
        ASSERT_EQ(win->Children()[0]->mdiArea()->viewMode(), QMdiArea::TabbedView);
        ui->boxes.clear();
        // A second into the run the first window's tab is chosen, a second later the second's:
        // each time, once the window had a moment to show, its picture is looked at.
        std::vector<int> inks;
        QElapsedTimer sinceStart;
        int turned = 0;
        SetPumpHook([&] {
            PumpProgramEvents();
            if (!doc->m_bRunStarted || turned >= 4) return;
            if (!sinceStart.isValid()) sinceStart.start();
            const qint64 at = sinceStart.elapsed();
            if (turned % 2 == 0 && at >= 1000 * (turned / 2 + 1)) {
                QtChildWindow* next = windows[turned == 0 ? 0 : 1];
                next->mdiArea()->setActiveSubWindow(next);
                ++turned;
            } else if (turned % 2 == 1 && at >= 1000 * (turned / 2 + 1) + 300 && doc->m_bRunning) {
                QtChildWindow* shown = windows[turned == 1 ? 0 : 1];
                inks.push_back(Ink(shown->View().Surface().Image()));
                if (technique == TechniqueId::Cv && turned == 1)
                    win->grab().save(QString::fromStdString(EvidencePath("second-window-tab-cv.png")));
                ++turned;
            }
        });
        win->Dispatch(AppIds::ID_CONTROL_RUNEXPERIMENT);
        ProcessEventsWhile([&] { return doc->m_bRunning || !doc->m_bAutoRange; }, 120000);
        InstallQtPump();
        ASSERT_FALSE(doc->m_bRunning);
        EXPECT_EQ(doc->m_bRunFailed, 0);
        Settle();
        ASSERT_EQ(inks.size(), 2u) << "the run ended before both tabs were looked at";
        for (size_t k = 0; k < inks.size(); ++k) EXPECT_GT(inks[k], 100) << "look " << k;
        for (const std::string& text : ui->Texts()) ADD_FAILURE() << "box: " << text;
    }
}

}  // namespace
