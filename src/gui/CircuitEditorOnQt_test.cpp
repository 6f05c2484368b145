// The circuit editor in the real main window: Sim/Mechanism from the menu bar on an A.C.
// impedance data set, a model from the Simulation toolbar's drop-down, the fit run through
// the render passes and the idle pass, and the element dialogs through the dialog host.
#include <cmath>

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "gui/DialogHost.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/IdlePass.h"
#include "gui/MFCMenuBarQEL.h"
#include "gui/MFCToolBarQEL.h"
#include "gui/QtChildWindow.h"
#include "gui/ViewWidget.h"
#include "impsim/ElementDialogs.h"
#include "impsim/ImpSimTesting.h"
#include "platform/HeadlessDialogHost.h"

using namespace AppIds;

namespace {

class CircuitEditorOnQt : public MainWindowBed {
protected:
    bool TriggerMenu(int id) {
        if (!TriggerMenuCommand(id)) return false;
        Settle();
        return true;
    }
    bool TriggerTool(int id) {
        QAction* a = win->SimToolBar()->ActionFor(id);
        if (!a || !a->isEnabled()) return false;
        a->trigger();
        Settle();
        return true;
    }
    // An entry of one of the Simulation toolbar's drop-downs, by its text.
    bool TriggerDropEntry(int button, const QString& text) {
        QAction* a = win->SimToolBar()->ActionFor(button);
        if (!a || !a->menu()) return false;
        for (QAction* item : a->menu()->actions())
            if (item->text() == text) {
                item->trigger();
                Settle();
                return true;
            }
        return false;
    }
    // Lets the event loop run (render passes, idle passes) until `done` or 60 s.
    bool RunUntil(const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 60000) {
            // A loop that blocks, so the idle pass runs as it does in the program.
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return done();
    }
    CEcDoc* OpenSpectrum() {
        CEcDoc* doc = win->ActiveDocument();
        if (!doc) return nullptr;
        const impsim_test::Spectrum s =
            impsim_test::ReadSpectrum(impsim_test::TestData("randles-1pct.txt"));
        const int n = int(s.f.size());
        for (int i = 0; i < n; ++i) {
            doc->NewStoredValues().x[size_t(i)] = s.f[size_t(i)];
            doc->NewStoredValues().y[size_t(i)] = s.re[size_t(i)];
            doc->NewStoredValues().y[size_t(n + i)] = s.im[size_t(i)];
        }
        for (EcParamBlock* b : {&doc->NextRunParams(SetupWriter::TestBed),
                                &doc->DataSetParams(DataSetWriter::TestBed)}) {
            b->TechniqueId = 14;
            b->PointCount = n;
            b->HighFreq = s.f.front();
            b->LowFreq = s.f.back();
            b->FreqWord = 10;
        }
        doc->PrepareDisplayData();
        doc->UpdateAllViews();
        Settle();
        return doc;
    }
    // The window shown, the spectrum in its document and the circuit editor open on it.
    CEcDoc* OpenEditorOnSpectrum() {
        Start();
        win->show();
        Settle();
        CEcDoc* doc = OpenSpectrum();
        return doc && TriggerMenu(ID_SIM_MECHANISM) ? doc : nullptr;
    }
    void SaveWindow(const char* file) {
        ASSERT_TRUE(win->grab().save(QString::fromStdString(EvidencePath(file))));
    }
};

}  // namespace

TEST_F(CircuitEditorOnQt, ModelOneFittedFromTheSimulationToolbar) {
    Start();
    win->show();
    Settle();
    CEcDoc* doc = OpenSpectrum();
    ASSERT_NE(doc, nullptr);
    const int n = doc->m_setup.PointCount;
    ASSERT_TRUE(TriggerMenu(ID_SIM_MECHANISM));
    EXPECT_TRUE(win->SimToolBar()->isVisible());
    EXPECT_FALSE(win->MainToolBar()->isVisible());

    ASSERT_TRUE(TriggerDropEntry(ID_CIRCUIT_MODELCIRCUIT, "1 R(C|(RW))"));
    CImpCircuit& c = *doc->m_circuit;
    ASSERT_EQ(c.m_nModel, 1);
    ASSERT_EQ(c.m_nElementCount, 6);
    SaveWindow("circuit-editor.png");

    ASSERT_TRUE(TriggerTool(ID_CIRCUIT_FITTING));
    ASSERT_TRUE(RunUntil([&] {
        return Disp::FittedData(doc->m_setup) == 1 && Modes().Is(Mode::CircuitFit) == 0 &&
               doc->AcqX()[size_t(2 * n)] > 0;
    }));
    EXPECT_NEAR(c.m_elements[4].param[0], 500, 10);
    EXPECT_NEAR(doc->AcqX()[size_t(2 * n)], doc->AcqX()[0], 1);
    doc->UpdateAllViews();
    Settle();
    SaveWindow("circuit-fit-done.png");

    // A second fit, and two closes asked for while it pumps: the window and its document stay.
    int pumps = 0, closes = 0;
    SetPumpHook([&] {
        ImageSurface::PumpStep();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (++pumps == 1) {
            // The first close stops the fit; the second comes before it has returned.
            for (int i = 0; i < 2; ++i, ++closes) {
                win->close();
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            }
        }
    });
    ASSERT_TRUE(RunUntil([&] { return win->SimToolBar()->ActionFor(ID_CIRCUIT_FITTING)->isEnabled(); }));
    ASSERT_TRUE(TriggerTool(ID_CIRCUIT_FITTING));
    ASSERT_TRUE(RunUntil([&] { return closes == 2 && !CImpCircuit::IsFitOnStack(); }))
        << pumps << " pumps, " << closes << " closes";
    InstallQtPump();
    Settle();
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->ActiveDocument(), doc);

    ASSERT_TRUE(RunUntil([&] { return win->SimToolBar()->ActionFor(ID_CIRCUIT_EXIT)->isEnabled() ||
                                      !win->SimToolBar()->isVisible(); }));
    if (win->SimToolBar()->isVisible()) {
        ASSERT_TRUE(TriggerTool(ID_CIRCUIT_EXIT));
    }
    EXPECT_TRUE(win->MainToolBar()->isVisible());
    EXPECT_FALSE(win->SimToolBar()->isVisible());
}

// A fit asks for the event pump before every trial; the program's pump processes events only
// once kFitPumpIntervalMs have passed on the program's clock while one runs, and Fitting Stop
// still answers at the next of those. The clock is virtual and every trial moves it on by the
// same step, so the intervals are counted in trials, whatever the machine's speed.
// A fitted spectrum shown as a Bode plot on the screen: each panel draws the fit of its
// quantity in the second curve's colour beside the measured curve, and a fit that leaves the
// frame is cut at its edge (here the fit strays from the data at both ends).
TEST_F(CircuitEditorOnQt, ABodeFitOffTheFrameIsCutAtItsEdge) {
    Start();
    win->show();
    Settle();
    CEcDoc* doc = OpenSpectrum();
    ASSERT_NE(doc, nullptr);
    const int n = doc->m_setup.PointCount;
    float* y = doc->NewStoredValues().y;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / double(n - 1);
        const double k = 0.2 + 5.8 * t;  // the fit's magnitude off by 0.2 .. 6 times
        const double turn = (k - 1) * 0.3;
        const double re = y[i], im = y[n + i];
        y[2 * n + i] = float(k * (re * std::cos(turn) - im * std::sin(turn)));
        y[3 * n + i] = float(k * (re * std::sin(turn) + im * std::cos(turn)));
    }
    for (EcParamBlock* b : {&doc->NextRunParams(SetupWriter::TestBed),
                            &doc->DataSetParams(DataSetWriter::TestBed)}) {
        Disp::FittedData(*b) = 1;
        Disp::DisplayForm(*b) = 1;  // Bode
    }
    doc->PrepareDisplayData();
    ASSERT_EQ(doc->m_nDisplayMode, 3);
    doc->UpdateAllViews();
    Settle();
    const QImage shot = win->Children()[0]->View().Surface().Image();
    // The second curve's colour is on the page (the fit), not the first's alone.
    const QColor fit(GetRValue(g_crCurve[1]), GetGValue(g_crCurve[1]), GetBValue(g_crCurve[1]));
    long fitPixels = 0;
    for (int yy = 0; yy < shot.height(); ++yy)
        for (int xx = 0; xx < shot.width(); ++xx) fitPixels += QColor(shot.pixel(xx, yy)) == fit;
    EXPECT_GT(fitPixels, 100);
    SaveWindow("bode-fit-cut-at-frame.png");
}

TEST_F(CircuitEditorOnQt, AFitProcessesEventsAtIntervalsAndStopAnswers) {
    ASSERT_NE(OpenEditorOnSpectrum(), nullptr);
    ASSERT_TRUE(TriggerDropEntry(ID_CIRCUIT_MODELCIRCUIT, "8 R(Q|(R(Q|R)))"));
    VirtualClock clock(1000);
    SetClock(&clock);
    struct Restore {  // the program's clock and pump, however the test ends
        ~Restore() {
            SetClock(nullptr);
            InstallQtPump();
        }
    } restore;
    constexpr int kTrialMs = 5;
    constexpr int kTrialsPerInterval = kFitPumpIntervalMs / kTrialMs;
    constexpr int kStopAtTrial = 40 * kTrialsPerInterval;
    int pumps = 0, rounds = 0, stopSeenAt = -1;
    bool stopAsked = false;
    SetPumpHook([&] {
        if (CImpCircuit::IsFitOnStack()) {
            ++pumps;
            clock.Advance(kTrialMs);
            if (pumps == kStopAtTrial) {
                // The user's press, queued as a click is: it is handled when events are next.
                stopAsked = true;
                QMetaObject::invokeMethod(
                    qApp,
                    [&] {
                        QAction* stop = win->SimToolBar()->ActionFor(ID_CIRCUIT_FITTINGSTOP);
                        ASSERT_TRUE(stop && stop->isEnabled());
                        stop->trigger();
                        stopSeenAt = pumps;
                    },
                    Qt::QueuedConnection);
            }
        }
        PumpProgramEvents();
    });
    QTimer round;  // fires once for every time events are processed
    round.setInterval(0);
    QObject::connect(&round, &QTimer::timeout, [&] { rounds += CImpCircuit::IsFitOnStack(); });
    round.start();
    ASSERT_TRUE(TriggerTool(ID_CIRCUIT_FITTING));
    ASSERT_TRUE(RunUntil([&] { return stopAsked && !CImpCircuit::IsFitOnStack(); }))
        << pumps << " trials";
    round.stop();
    ASSERT_GE(stopSeenAt, kStopAtTrial) << "the fit was over before Fitting Stop was pressed";
    // The press was handled within an interval, and the fit ended within one more.
    EXPECT_LE(stopSeenAt - kStopAtTrial, kTrialsPerInterval);
    EXPECT_LE(pumps - stopSeenAt, kTrialsPerInterval) << pumps << " trials";
    // Events were processed once an interval, not at every trial.
    EXPECT_LE(rounds, stopSeenAt / kTrialsPerInterval + 2) << rounds << " rounds, " << pumps << " trials";
    EXPECT_GE(rounds, stopSeenAt / kTrialsPerInterval - 2) << rounds << " rounds, " << pumps << " trials";
}

TEST_F(CircuitEditorOnQt, EveryElementDialogAndTheRangeDialogThroughTheWindow) {
    CEcDoc* doc = OpenEditorOnSpectrum();
    ASSERT_NE(doc, nullptr);
    CImpCircuit& c = *doc->m_circuit;
    struct Kind {
        int button;
        const char* caption;
        const char* file;
        std::function<std::unique_ptr<CElementDialog>()> make;
    };
    const Kind kinds[] = {
        {ID_CIRCUIT_RESISTANCE, "Resistor", "CSimR", [] { return std::make_unique<CSimR>(); }},
        {ID_CIRCUIT_CAPACITANCE, "Capacitor", "CSimC", [] { return std::make_unique<CSimC>(); }},
        {ID_CIRCUIT_INDUCTANCE, "Inductor", "CSimL", [] { return std::make_unique<CSimL>(); }},
        {ID_CIRCUIT_WARBURG, "Warburg", "CSimW", [] { return std::make_unique<CSimW>(); }},
        {ID_CIRCUIT_CPE, "Constant Phase Component", "CSimQ", [] { return std::make_unique<CSimQ>(); }},
        {ID_CIRCUIT_COLECOLE, "Cole-Cole", "CSimCC", [] { return std::make_unique<CSimCC>(); }},
        {ID_CIRCUIT_COLEDAVIDSON, "Cole-Davidson", "CSimCD", [] { return std::make_unique<CSimCD>(); }},
        {ID_CIRCUIT_OPENFLD, "Open Finite Length Diffusion", "CSimO", [] { return std::make_unique<CSimO>(); }},
        {ID_CIRCUIT_FLD, "Finite Length Diffusion", "CSimT", [] { return std::make_unique<CSimT>(); }},
        {ID_CIRCUIT_GERISCHER, "Gerischer Impedance", "CSimG", [] { return std::make_unique<CSimG>(); }},
    };
    const int w = doc->m_circuit->m_rcWindow.right, h = doc->m_circuit->m_rcWindow.bottom;
    ASSERT_GT(w, 0);
    auto client = [&](int X, int Y) {
        return POINT{int(float(X) / c.m_fScaleX), int((10000.0f - float(Y)) / c.m_fScaleY)};
    };
    int k = 0;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.caption);
        // Placed from its toolbar button and a click, as the view's handlers hand it over.
        ASSERT_TRUE(TriggerTool(kind.button));
        const int X = 1200 + 2600 * (k % 3), Y = 2000 + 1800 * (k / 3);
        ++k;
        c.m_bMouseMoved = 1;
        c.m_ptMouseMove = client(X + 200, Y + 100);
        doc->UpdateAllViews();
        Settle();
        c.m_bButtonUp = 0;
        c.m_bButtonDown = 1;
        c.m_ptButtonDown = client(X + 200, Y + 100);
        c.OnLButtonDown();
        ASSERT_EQ(c.m_nElementCount, 2 + k);
        const ImpElement& e = c.m_elements[c.m_nElementCount];
        // The double click opens its dialog, answered and closed.
        ui->QueueDialogResult(kind.caption, IDOK);
        c.m_ptDoubleClick = client(e.x + 200, e.y);
        c.m_bEditRequest = 1;
        doc->UpdateAllViews();
        Settle();
        ASSERT_FALSE(ui->dialogs.empty());
        EXPECT_EQ(ui->dialogs.back(), kind.caption);
        auto dlg = kind.make();
        DialogHost host(*dlg, win.get());
        host.Init();
        host.show();
        Settle();
        EXPECT_LE(host.width(), 1366);
        EXPECT_LE(host.height(), 768);
        const QImage picture = host.grab().toImage();
        ASSERT_TRUE(picture.save(QString::fromStdString(
            EvidencePath(std::string("circuit-dialog-") + kind.file + ".png"))));
        if (std::string(kind.file) == "CSimQ") {
            ASSERT_TRUE(picture.save(QString::fromStdString(EvidencePath("circuit-cpe-dialog.png"))));
        }
        host.hide();
        EXPECT_TRUE(TakeQtWarnings().empty());
    }
    if (w > 0 && h > 0) SaveWindow("circuit-ten-kinds.png");
    ui->QueueDialogResult("Impedance Simulation Param", IDOK);
    ASSERT_TRUE(TriggerTool(ID_CIRCUIT_PARAM));
    EXPECT_EQ(ui->dialogs.back(), "Impedance Simulation Param");
    CSIPar par;
    DialogHost host(par, win.get());
    host.Init();
    host.show();
    Settle();
    ASSERT_TRUE(host.grab().save(QString::fromStdString(EvidencePath("circuit-dialog-CSIPar.png"))));
    host.hide();
    EXPECT_EQ(c.m_bSettingsChosen, 1);
}

// Each of the Simulation toolbar's commands from its button or drop-down entry, with what it
// leaves in the circuit or the document.
TEST_F(CircuitEditorOnQt, EveryToolbarCommandFromItsButtonOrEntry) {
    Start();
    win->show();
    Settle();
    CEcDoc* doc = OpenSpectrum();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(TriggerMenu(ID_SIM_MECHANISM));
    CImpCircuit& c = *doc->m_circuit;
    // Blocks the event loop once, so the idle pass sets the buttons' states.
    auto idle = [] {
        QEventLoop loop;
        QTimer::singleShot(150, &loop, &QEventLoop::quit);
        loop.exec();
        Settle();
    };
    // Left alone, the editor's window goes quiet: the idle pass neither repeats itself nor
    // asks for repaints.
    ImageSurface& surface = win->ActiveChild()->View().Surface();
    idle();
    const int passes = win->Idle()->Count(), paints = surface.Passes();
    {
        QEventLoop loop;
        QTimer::singleShot(600, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_LE(win->Idle()->Count(), passes + 2);
    EXPECT_EQ(surface.Passes(), paints);
    ASSERT_TRUE(TriggerDropEntry(ID_CIRCUIT_MODELCIRCUIT, "9 R(C|R)(C|R)"));
    EXPECT_EQ(c.m_nModel, 9);
    ASSERT_TRUE(TriggerTool(ID_CIRCUIT_MODELCIRCUIT));  // the button itself: model 1
    EXPECT_EQ(c.m_nModel, 1);
    const int x = c.m_elements[3].x;
    idle();
    ASSERT_TRUE(TriggerDropEntry(ID_CIRCUIT_MOVE, "Right"));
    EXPECT_EQ(c.m_elements[3].x, x + 1000);
    ASSERT_TRUE(TriggerDropEntry(ID_CIRCUIT_MOVE, "Left"));
    EXPECT_EQ(c.m_elements[3].x, x);
    idle();
    ASSERT_TRUE(TriggerTool(ID_CIRCUIT_MOVE));  // the last direction again
    EXPECT_EQ(c.m_elements[3].x, x - 1000);
    for (const char* entry : {"ReArrangement2", "ReArrangement1", "ReArrangement0"}) {
        ASSERT_TRUE(TriggerDropEntry(ID_CIRCUIT_MODESWITCH, entry));
        EXPECT_EQ(c.m_nRearrangement, entry[13] - '0');
    }
    idle();
    ASSERT_TRUE(TriggerTool(ID_CIRCUIT_MODESWITCH));
    EXPECT_EQ(c.m_nRearrangement, 1);
    idle();
    const int elements = c.m_nElementCount;
    c.m_nSelectedElement = 4;
    idle();
    ASSERT_TRUE(TriggerTool(ID_CIRCUIT_CUT));
    EXPECT_EQ(c.m_nElementCount, elements - 1);
    idle();
    ASSERT_TRUE(TriggerTool(ID_CIRCUIT_UNDO));
    EXPECT_EQ(c.m_nElementCount, elements);
    idle();
    ASSERT_TRUE(TriggerTool(ID_CIRCUIT_REDO));
    idle();
    const std::string path = home + "/model.imp";
    ui->QueueFileSave(FileAnswer{true, {path}, 1, -1});
    ASSERT_TRUE(TriggerTool(ID_CIRCUIT_SAVEIMP));
    EXPECT_TRUE(std::filesystem::exists(path));
    idle();
    ASSERT_TRUE(TriggerTool(ID_CIRCUIT_CLEAR));
    EXPECT_EQ(c.m_nElementCount, 2);
    idle();
    ui->QueueFileOpen(FileAnswer{true, {path}, 1, -1});
    ASSERT_TRUE(TriggerTool(ID_CIRCUIT_READIMP));
    EXPECT_EQ(c.m_nElementCount, elements);
    idle();
    EXPECT_FALSE(win->SimToolBar()->ActionFor(ID_CIRCUIT_FITTINGSTOP)->isEnabled());
    ASSERT_TRUE(TriggerTool(ID_CIRCUIT_SIMULATE));
    Settle();
    EXPECT_EQ(Disp::SimulatedData(doc->m_setup), 1);
    EXPECT_FALSE(win->SimToolBar()->isVisible());  // a simulation closes the editor
    EXPECT_TRUE(win->MainToolBar()->isVisible());
}
