// The program's main road on the Qt main window: Control/Run Experiment against the software
// instrument with its emulated cell, the event loop pumped until the run is over, then the
// data in the document, the automatic save on disk and the data set drawn on the view.
#include <QElapsedTimer>
#include <filesystem>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "DcStreams.h"
#include "EmulatorPort.h"
#include "Instrument.h"
#include "app/AppIds.h"
#include "control/CalibrationGlobals.h"
#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"
#include "gui/GuiTestBed.h"
#include "gui/QtChildWindow.h"
#include "gui/ViewWidget.h"
#include "platform/HeadlessDialogHost.h"
#include "run/RunSequenceTexts.h"
#include "run/RunFlags.h"

namespace {

class RunExperimentOnQt : public MainWindowBed {
protected:
    void SetUp() override {
        MainWindowBed::SetUp();
        ResetCalibrationGlobals();
        ResetRunFlags();
        inst = std::make_shared<emu::Instrument>(emu::Config());
        SetSerialPortFactory([i = inst] { return std::make_unique<emu::EmulatorPort>(i); });
        fe = emu::AnalogFrontEnd::Attach(*inst);
        cellSignals = emu::AttachCellSignals(*inst, fe);
        cell = emu::EmulatedCell::Attach(*inst, fe, emu::CellParams());
    }
    void TearDown() override {
        MainWindowBed::TearDown();
        ResetRunFlags();
        ResetCalibrationGlobals();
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

    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::CellSignals> cellSignals;
    std::shared_ptr<emu::EmulatedCell> cell;
};

TEST_F(RunExperimentOnQt, CyclicVoltammogramLandsInTheDocumentOnDiskAndOnTheView) {
    Start();
    for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box at start-up: " << t;
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(win->Children().size(), 1u);
    ASSERT_EQ(doc->m_setup.TechniqueId, 0);
    // 0.3 -> -0.3 -> 0.3 V at 1 V/s, 1 mV a point: 1200 points in 1.2 s.
    EcParamBlock& s = doc->m_setup;
    s.InitE = s.HighE = 0.3f;
    s.LowE = -0.3f;
    s.InitPN = 0;
    s.ScanRate = 1.0f;
    s.SweepSegments = 2;
    s.SampleInterval = 0.001f;
    s.QuietTime = 0;
    s.Sensitivity = 1e-4f;
    s.SensitivityIndex = 3;
    g_bAutoSave = 1;

    win->Dispatch(AppIds::ID_CONTROL_RUNEXPERIMENT);
    ASSERT_TRUE(PumpUntilRunEnds(*doc, 60000));
    for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box during the run: " << t;
    EXPECT_EQ(doc->m_bRunFailed, 0);
    EXPECT_EQ(g_bBusy, 0);

    // The document holds the sweep down and back.
    const int n = doc->m_data.PointCount;
    EXPECT_GE(n, 1150);
    EXPECT_LE(n, 1250);
    ASSERT_GT(n, 2);
    EXPECT_NEAR(doc->m_pAcqX[0], 0.3f, 0.01f);
    EXPECT_NEAR(doc->m_pAcqX[n / 2], -0.3f, 0.01f);
    EXPECT_NEAR(doc->m_pAcqX[n - 1], 0.3f, 0.01f);
    float lo = 0, hi = 0;
    for (int i = 0; i < n; ++i) {
        lo = std::min(lo, doc->m_pAcqY[i]);
        hi = std::max(hi, doc->m_pAcqY[i]);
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
    EXPECT_FLOAT_EQ(rec.m_rawY[n / 4], doc->m_pAcqY[n / 4]);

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

// "Check Connection Before Run" set in Control/Run Status and an instrument whose reference
// or counter electrode is off: Run Experiment from the menu asks before the run, and
// declining ends it before the run command.
TEST_F(RunExperimentOnQt, DisconnectedElectrodeIsReportedBeforeTheRun) {
    Start();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    EcParamBlock& s = doc->m_setup;
    s.InitE = s.HighE = 0.3f;
    s.LowE = -0.3f;
    s.ScanRate = 1.0f;
    s.SweepSegments = 2;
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

}  // namespace

