// The program's main road on the Qt main window: Control/Run Experiment against the software
// instrument with its emulated cell, the event loop pumped until the run is over, then the
// data in the document, the automatic save on disk and the data set drawn on the view. The
// linear sweep and the bulk electrolysis with a resize leave pictures in the evidence folder.
#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>
#include <cmath>
#include <filesystem>

#include "DcStreams.h"
#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"
#include "dataproc/AnalysisTable.h"
#include "gui/testing/InstrumentWindowBed.h"
#include "gui/QtChildWindow.h"
#include "gui/ViewWidget.h"
#include "platform/HeadlessDialogHost.h"
#include "run/EcRun.h"
#include "run/RunSequenceTexts.h"
#include "techniques/TechniqueName.h"

namespace {

// The instrument answers in process.
class RunExperimentOnQt : public InstrumentWindowBed {
protected:
    RunExperimentOnQt() : InstrumentWindowBed(false) {}
    void SetUp() override {
        InstrumentWindowBed::SetUp();
        MakeInstrument();
        ServeInProcess();
    }
    // Events until the run is over and its passes have drawn, at most `ms`.
    bool PumpUntilRunEnds(CEcDoc& doc, int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (!doc.m_bRunning && doc.m_bAutoRange) {
                Settle();
                return true;
            }
        }
        return false;
    }
    static int Count(const QImage& img, QRgb colour) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == colour;
        return n;
    }

    // Rows of the image (one per column) where the curve's colour is found, -1 where absent.
    static std::vector<int> CurveRows(const QImage& img, QRgb colour) {
        std::vector<int> rows(size_t(img.width()), -1);
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if (img.pixel(x, y) == colour) {
                    rows[size_t(x)] = y;
                    break;
                }
        return rows;
    }
};

TEST_F(RunExperimentOnQt, CyclicVoltammogramLandsInTheDocumentOnDiskAndOnTheView) {
    Start();
    for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box at start-up: " << t;
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(win->Children().size(), 1u);
    ASSERT_EQ(doc->m_setup.TechniqueId, 0);
    // 0.3 -> -0.3 -> 0.3 V at 1 V/s, 1 mV a point: 1200 points in 1.2 s.
    EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
    SetShortCv(s, 0.3f);
    g_bAutoSave = 1;

    win->Dispatch(AppIds::ID_CONTROL_RUNEXPERIMENT);
    ASSERT_TRUE(PumpUntilRunEnds(*doc, 60000));
    for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box during the run: " << t;
    EXPECT_EQ(doc->m_bRunFailed, 0);
    EXPECT_EQ(Modes().Is(Mode::Busy), 0);

    // The document holds the sweep down and back.
    const int n = doc->m_data.PointCount;
    EXPECT_GE(n, 1150);
    EXPECT_LE(n, 1250);
    ASSERT_GT(n, 2);
    EXPECT_NEAR(doc->AcqX()[0], 0.3f, 0.01f);
    EXPECT_NEAR(doc->AcqX()[n / 2], -0.3f, 0.01f);
    EXPECT_NEAR(doc->AcqX()[n - 1], 0.3f, 0.01f);
    float lo = 0, hi = 0;
    for (int i = 0; i < n; ++i) {
        lo = std::min(lo, doc->AcqY()[i]);
        hi = std::max(hi, doc->AcqY()[i]);
    }
    // The reduction peak of 1 mM at 1 V/s is near 60 uA; the oxidation peak on the way back.
    EXPECT_GT(hi, 3e-5f);
    EXPECT_LT(lo, -3e-5f);

    // The automatic save in the program folder reads back with the same points.
    ASSERT_FALSE(doc->m_strSavePath.empty());
    ASSERT_TRUE(std::filesystem::exists(doc->m_strSavePath)) << doc->m_strSavePath;
    CDataFile rec;
    ASSERT_EQ(CurrentRecordReader().ReadRecord(doc->m_strSavePath, rec), 1);
    EXPECT_EQ(rec.m_data.PointCount, n);
    EXPECT_FLOAT_EQ(rec.m_rawY[n / 4], doc->AcqY()[n / 4]);

    // The view shows the data set: the page of the finished run, not the live plot.
    const QImage img = win->Children()[0]->View().Surface().Image();
    win->grab().save(QString::fromStdString(EvidencePath("run-cv-main-window.png")));
    int ink = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) ink += img.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(ink, 5000);
    EXPECT_GT(Count(img, qRgb(255, 0, 0)), 300);  // the curve
    EXPECT_GT(Count(img, qRgb(0, 0, 255)), 100);  // the peaks in the result panel
}

// A menu held open in the middle of a fast CV holds the run's loop for 30 s (of the program's
// clock) while the instrument streams on: once it closes, the run takes every point streamed
// meanwhile, one sample interval after the other, and ends without a word.
TEST_F(RunExperimentOnQt, AMenuHeldOpenMidRunLosesNoPoint) {
    Start();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    SetShortCv(doc->NextRunParams(SetupWriter::TestBed), 0.3f);  // 1200 points at 1 kHz
    VirtualClockOnQt virtualTime;
    VirtualClock& clock = virtualTime.clock;
    int pumps = 0;
    uint32_t heldMs = 0;
    SetPumpHook([&] {
        if (doc->m_bRunStarted && heldMs == 0 && ++pumps == 200) {
            QMenu menu;
            menu.addAction(QStringLiteral("Graph Options..."));
            const uint32_t opened = GetTickCount();
            QTimer::singleShot(0, &menu, [&] {
                clock.Advance(30000);
                menu.close();
            });
            menu.exec(QPoint(20, 20));
            heldMs = GetTickCount() - opened;
        }
        PumpProgramEvents();
    });
    win->Dispatch(AppIds::ID_CONTROL_RUNEXPERIMENT);
    ASSERT_TRUE(PumpUntilRunEnds(*doc, 60000));
    EXPECT_GE(heldMs, 30000u);
    for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box: " << t;
    EXPECT_EQ(doc->m_bRunFailed, 0);
    EXPECT_EQ(doc->m_bRunStopped, 0);
    ExpectWholeShortCv(*doc, 0.3f);
}

// "Check Connection Before Run" set in Control/Run Status and an instrument whose reference
// or counter electrode is off: Run Experiment from the menu asks before the run, and
// declining ends it before the run command.
TEST_F(RunExperimentOnQt, DisconnectedElectrodeIsReportedBeforeTheRun) {
    Start();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
    s.InitE = s.HighE = 0.3f;
    s.LowE = -0.3f;
    s.ScanRate = 1.0f;
    Disp::Segments(s) = 2;
    s.SampleInterval = 0.001f;
    s.QuietTime = 0;
    ui->QueueDialog("Run Status", [](HeadlessDialogHost& h) {
        h.SetCheck(506, 1);
        h.Press(IDOK);
    });
    win->Dispatch(AppIds::ID_CONTROL_RUNSTATUS);
    Settle();
    ASSERT_EQ(g_bCheckConnection, 1);
    ASSERT_EQ(inst->ApplyFault("electrode-disconnected"), 1);
    inst->Log().Clear();

    ui->QueueAnswer(IDCANCEL);
    win->Dispatch(AppIds::ID_CONTROL_RUNEXPERIMENT);
    QElapsedTimer t;
    t.start();
    while (doc->m_bRunning && t.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    Settle();
    EXPECT_EQ(doc->m_bRunning, 0);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{RunText::kConnectionQuestion});
    int runCommands = 0, checks = 0;
    for (const emu::LogEntry& e : inst->Log().Frames()) {
        runCommands += e.command == 13;
        checks += e.command == 12;
    }
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(runCommands, 0);
    EXPECT_EQ(doc->m_bRunFailed, 1);
}

// A linear sweep goes once from Init E to Final E; the record's segment count of 2, which
// the LSV dialog never shows, does not send it back.
TEST_F(RunExperimentOnQt, LinearSweepGoesOnceToFinalE) {
    Start();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    SelectTechnique(*doc, 1);
    EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
    s.InitE = -0.25f;
    s.FinalE = 0.25f;
    s.ScanRate = 0.5f;
    s.SampleInterval = s.SampleInterval2 = 0.001f;
    Disp::Segments(s) = s.SweepSegments2 = 2;  // the record's default; the LSV dialog has none
    s.QuietTime = 0;
    s.Sensitivity = 1e-4f;
    s.SensitivityIndex = 3;

    win->Dispatch(AppIds::ID_CONTROL_RUNEXPERIMENT);
    ASSERT_TRUE(PumpUntilRunEnds(*doc, 60000));
    for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box: " << t;
    const int n = doc->m_data.PointCount;
    EXPECT_NEAR(n, 500, 1);
    ASSERT_GT(n, 2);
    for (int k = 1; k < n; ++k) ASSERT_GT(doc->AcqX()[k], doc->AcqX()[k - 1]) << k;
    EXPECT_NEAR(doc->AcqX()[n - 1], 0.25f, 0.0011f);  // within one sample interval
    win->grab().save(QString::fromStdString(EvidencePath("run-lsv-one-sweep.png")));
    // One branch on the view: no column of the plot holds the curve twice apart.
    const QImage img = win->Children()[0]->View().Surface().Image();
    int columns = 0;
    for (int x = 0; x < img.width(); ++x) {
        int first = -1, last = -1;
        for (int y = 0; y < img.height(); ++y)
            if (img.pixel(x, y) == qRgb(255, 0, 0)) {
                if (first < 0) first = y;
                last = y;
            }
        if (first >= 0) {
            ++columns;
            EXPECT_LT(last - first, img.height() / 8) << "column " << x;
        }
    }
    EXPECT_GT(columns, 100);
}

// A bulk electrolysis whose window is enlarged during the run: the points drawn before the
// resize and after it form one curve on one scale.
TEST_F(RunExperimentOnQt, BulkElectrolysisKeepsOneCurveWhenTheWindowGrows) {
    Start();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    SelectTechnique(*doc, 12);
    EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
    s.InitE = -0.3f;
    s.SampleInterval = s.SampleInterval2 = 0.1f;
    Disp::RunDuration(s) = 12;
    s.AutoSensitivity = 0;
    s.Sensitivity = 1e-4f;
    s.SensitivityIndex = 3;
    ViewWidget& view = win->Children()[0]->View();
    QImage live;
    // A third into the run the window grows; two thirds in, the live plot is taken.
    QTimer::singleShot(4000, win.get(), [&] { win->resize(1300, 860); });
    QTimer::singleShot(8000, win.get(), [&] {
        live = view.Surface().Image().copy();
        win->grab().save(QString::fromStdString(EvidencePath("run-be-resized-live.png")));
    });
    win->Dispatch(AppIds::ID_CONTROL_RUNEXPERIMENT);
    ASSERT_TRUE(PumpUntilRunEnds(*doc, 60000));
    for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box: " << t;
    ASSERT_FALSE(live.isNull());
    EXPECT_GT(live.width(), 1024 - 200);  // the live plot was drawn at the new size
    // One decaying curve: from left to right the relative current never rises (the points
    // drawn before the resize and after it on the same scale).
    const std::vector<int> rows = CurveRows(live, qRgb(255, 0, 0));
    int drawn = 0, previous = -1;
    for (int y : rows) {
        if (y < 0) continue;
        ++drawn;
        EXPECT_GE(y, previous - 2) << "a point above the one before it";
        previous = y;
    }
    EXPECT_GT(drawn, 20);
}

// A run saved as x.bin, then two more runs in its window: the window now holds a run, so
// File/Open of x.bin opens the file again in a window of its own, and the run stays.
TEST_F(RunExperimentOnQt, FileOpenedBeforeTwoRunsOpensAgainAfterThem) {
    const std::string path = home + "/x.bin";
    Start();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    // Short sweeps: 0.1 -> -0.1 -> 0.1 V at 1 V/s.
    EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
    s.TechniqueId = 0;
    SetShortCv(s, 0.1f);
    g_bAutoSave = 0;
    auto run = [&] {
        ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_CONTROL_RUNEXPERIMENT));
        ASSERT_TRUE(PumpUntilRunEnds(*doc, 60000));
        win->RunIdlePass();
        Settle();
    };
    auto open = [&] {
        ui->QueueFileOpen(FileAnswer{true, {path}, 1, -1});
        ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_FILE_OPEN));
        Settle();
    };
    run();
    ui->QueueFileSave(FileAnswer{true, {path}, 1, -1});
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_FILE_SAVE_AS));
    Settle();
    ASSERT_EQ(doc->GetTitle(), "x.bin");
    const int points = doc->m_data.PointCount;
    ASSERT_GT(points, 300);
    // The file's own window is brought forward, not read again.
    open();
    ASSERT_EQ(win->Children().size(), 1u);

    run();
    run();
    for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box: " << t;
    EXPECT_EQ(doc->GetTitle(), "Run Unsaved");
    EXPECT_EQ(doc->GetPathName(), "");

    open();
    ASSERT_EQ(win->Children().size(), 2u);
    CEcDoc* again = win->ActiveDocument();
    ASSERT_NE(again, doc);
    EXPECT_EQ(again->GetTitle(), "x.bin");
    EXPECT_EQ(again->GetPathName(), path);
    EXPECT_EQ(again->m_data.PointCount, points);
    EXPECT_EQ(doc->GetTitle(), "Run Unsaved");
    open();
    EXPECT_EQ(win->Children().size(), 2u);
    EXPECT_EQ(win->ActiveDocument(), again);
    win->grab().save(QString::fromStdString(EvidencePath("reopen-after-runs.png")));
}

// A run started in a window that shows a file: once its live plot begins, the window, its tab
// and the main window's title name the run, not the file; a run that ends before its first
// point leaves the file shown, and its name.
TEST_F(RunExperimentOnQt, RunInAWindowShowingAFileIsNamedAsARunFromItsStart) {
    const std::string path = home + "/x.bin";
    Start();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    SetShortCv(doc->NextRunParams(SetupWriter::TestBed), 0.1f);
    g_bAutoSave = 0;
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_CONTROL_RUNEXPERIMENT));
    ASSERT_TRUE(PumpUntilRunEnds(*doc, 60000));
    win->RunIdlePass();
    ui->QueueFileSave(FileAnswer{true, {path}, 1, -1});
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_FILE_SAVE_AS));
    win->RunIdlePass();
    Settle();
    QtChildWindow* child = win->Children()[0];
    ASSERT_EQ(child->windowTitle().toStdString(), "x.bin");

    struct Seen {
        std::string doc, tab, main;
    };
    std::vector<Seen> seen;
    // What the window says once the run's live plot has begun.
    RunProcedure::SetEngineRun([&](CEcRun& engine, DrawContext& dc) {
        engine.OnMeasurementStart = [&, start = engine.OnMeasurementStart] {
            if (start) start();
            seen.push_back({doc->GetTitle(), child->windowTitle().toStdString(),
                            win->windowTitle().toStdString()});
        };
        return RunProcedure::RunEngineDefault(engine, dc);
    });
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_CONTROL_RUNEXPERIMENT));
    ASSERT_TRUE(PumpUntilRunEnds(*doc, 60000));
    win->RunIdlePass();
    Settle();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].doc, "Run Unsaved");
    EXPECT_EQ(seen[0].tab, "Run Unsaved");
    EXPECT_NE(seen[0].main.find("[Run Unsaved]"), std::string::npos) << seen[0].main;
    EXPECT_EQ(child->windowTitle().toStdString(), "Run Unsaved");

    // Saved again, then a run refused at the connection check: its live plot never began, so
    // the window keeps the file's name throughout.
    ui->QueueFileSave(FileAnswer{true, {path}, 1, -1});
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_FILE_SAVE_AS));
    win->RunIdlePass();
    Settle();
    ASSERT_EQ(child->windowTitle().toStdString(), "x.bin");
    const int points = doc->m_data.PointCount;
    auto failingRun = [&] {
        ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_CONTROL_RUNEXPERIMENT));
        ProcessEventsWhile([&] { return doc->m_bRunning != 0; }, 60000);
        win->RunIdlePass();
        Settle();
        EXPECT_EQ(doc->m_bRunFailed, 1);
        EXPECT_EQ(doc->GetTitle(), "x.bin");
        EXPECT_EQ(child->windowTitle().toStdString(), "x.bin");
        EXPECT_NE(win->windowTitle().toStdString().find("[x.bin]"), std::string::npos);
        EXPECT_EQ(doc->m_data.PointCount, points);
        EXPECT_EQ(doc->GetPathName(), path);
    };
    g_bCheckConnection = 1;
    ASSERT_EQ(inst->ApplyFault("electrode-disconnected"), 1);
    ui->QueueAnswer(IDCANCEL);
    failingRun();
    EXPECT_EQ(seen.size(), 1u);

    // A run whose stream stalls before its first point: named as a run while it waited, then the
    // file's name again.
    g_bCheckConnection = 0;
    inst->ClearFaults();
    ASSERT_EQ(inst->ApplyFault("stall-after=0"), 1);
    failingRun();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].tab, "Run Unsaved");
}

// Analysis/Standard Addition after a run saved automatically: the plot changes no stored data,
// so Exit asks nothing.
TEST_F(RunExperimentOnQt, ExitAfterAnAutoSavedRunAndAStandardAdditionPlotAsksNothing) {
    Start();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    SetShortCv(doc->NextRunParams(SetupWriter::TestBed), 0.1f);
    g_bAutoSave = g_bOverrideWarning = 0;
    ui->QueueDialog("System Setup", [](HeadlessDialogHost& h) {
        h.SetCheck(450, 1);   // Present Data Override Warning
        h.SetCheck(1761, 1);  // Auto data save after run
        h.Press(IDOK);
    });
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_SETUP_SYSTEM));
    Settle();
    for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box: " << t;
    ASSERT_EQ(g_bAutoSave, 1);
    ASSERT_EQ(g_bOverrideWarning, 1);
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_CONTROL_RUNEXPERIMENT));
    ASSERT_TRUE(PumpUntilRunEnds(*doc, 60000));
    win->RunIdlePass();
    Settle();
    ASSERT_TRUE(std::filesystem::exists(doc->m_strSavePath));
    EXPECT_EQ(doc->m_bDataSaved, 1);

    using namespace AnalysisText;
    ui->QueueDialog(kStandardAddition, [](HeadlessDialogHost& h) {
        const char* conc[3] = {"1", "2", "3"};
        const char* height[3] = {"4.1e-06", "6e-06", "7.9e-06"};
        for (int k = 0; k < 3; ++k) h.SetText(kIdConc[k], conc[k]), h.SetText(kIdHeight[k], height[k]);
        h.SetText(kIdUnknownHeight, "2e-06");
        h.Press(kIdPlot);
    });
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_ANALYSIS_STANDARDADDITION));
    Settle();
    win->RunIdlePass();
    Settle();
    EXPECT_EQ(doc->m_bDataSaved, 1);
    for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box: " << t;

    EXPECT_TRUE(TriggerMenuCommand(AppIds::ID_APP_EXIT));
    Settle();
    for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box at exit: " << t;
    EXPECT_EQ(app->GetDocumentCount(), 0);
}

}  // namespace

