// A.C. impedance from Control/Run Experiment of the main window's menu bar, against the
// software instrument with a Randles cell behind a pseudo-terminal: the run starts in the
// render pass, every point matches the circuit, the automatic save reads back, and the Bode
// and Nyquist pages are drawn.
#include <stdlib.h>

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <cmath>
#include <complex>
#include <filesystem>

#include "DcStreams.h"
#include "app/AppIds.h"
#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/MFCMenuBarQEL.h"
#include "gui/QtChildWindow.h"
#include "gui/ViewWidget.h"
#include "gui/testing/ImpedanceScanSetup.h"
#include "link/CalibrationGlobals.h"
#include "run/RunFlags.h"
#include "run/RunProcedure.h"
#include "run/testing/EmulatedCellRig.h"

namespace {

std::complex<double> RandlesZ(double f) {
    const std::complex<double> jwc(0, 2 * M_PI * f * 1e-6);
    return 100.0 + 1.0 / (jwc + 1.0 / 1000.0);
}

class PaintDepth : public QObject {
public:
    int depth = 0;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Paint || depth > 0) return false;
        ++depth;
        static_cast<QObject*>(watched)->event(e);
        --depth;
        return true;
    }
};

class ImpedanceRunOnQt : public MainWindowBed, protected EmulatedCellRig {
protected:
    void SetUp() override {
        MainWindowBed::SetUp();
        if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
        ResetCalibrationGlobals();
        ResetRunFlags();
        ASSERT_EQ(ServeRandlesOnPty(*this), 1);
        TakeQtWarnings();
    }
    void TearDown() override {
        RunProcedure::SetEngineRun({});
        MainWindowBed::TearDown();
        StopServing();
        ResetRunFlags();
        ResetCalibrationGlobals();
    }
    static int Ink(const QImage& img) {
        const QRgb background = img.pixel(img.width() - 2, img.height() - 2);
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) != background;
        return n;
    }
};

TEST_F(ImpedanceRunOnQt, ScanFromTheControlMenuMatchesTheCircuit) {
    Start();
    win->show();
    Settle();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(win->Children().size(), 1u);
    ViewWidget& view = win->Children()[0]->View();
    PaintDepth paint;
    view.installEventFilter(&paint);

    SetImpedanceScan(*doc, 100000, 1, 1);  // to Bode
    g_bAutoSave = 1;

    int runs = 0, runsInPaint = 0;
    QImage live;
    RunProcedure::SetEngineRun([&](CEcRun& engine, DrawContext& dc) {
        ++runs;
        runsInPaint += paint.depth > 0;
        const int ok = RunProcedure::RunEngineDefault(engine, dc);
        live = view.Surface().Image().copy();
        return ok;
    });

    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_CONTROL_RUNEXPERIMENT));
    EXPECT_EQ(runs, 0);  // armed; the render pass starts it
    ProcessEventsWhile([&] { return runs == 0 || doc->m_bRunning; }, 120000);
    for (const std::string& text : ui->Texts()) ADD_FAILURE() << "box: " << text;
    ASSERT_EQ(runs, 1);
    EXPECT_EQ(runsInPaint, 0);
    EXPECT_EQ(doc->m_bRunFailed, 0);
    EXPECT_EQ(doc->m_bRunning, 0);

    // 100 kHz to 1 Hz at 6 a decade: 31 points, Z' at [0, N) and Z'' at [N, 2N).
    const int n = 31;
    ASSERT_GE(doc->m_data.PointCount, n);
    for (int i = 0; i < n; ++i) {
        const double f = doc->m_pAcqX[i];
        const std::complex<double> want = RandlesZ(f);
        const std::complex<double> got(doc->m_pAcqY[i], doc->m_pAcqY[n + i]);
        EXPECT_EQ(doc->m_pAcqX[n + i], doc->m_pAcqX[i]) << i;
        EXPECT_LE(std::abs(got - want), 0.01 * std::abs(want))
            << "f " << f << " got " << got << " want " << want;
        EXPECT_NEAR(std::abs(got), std::abs(want), 0.01 * std::abs(want)) << f;
        const double phase = std::arg(got) * 180 / M_PI, wantPhase = std::arg(want) * 180 / M_PI;
        EXPECT_NEAR(phase, wantPhase, std::max(0.01 * std::fabs(wantPhase), 0.2)) << f;
    }

    // The automatic save reads back with the same points.
    ASSERT_FALSE(doc->m_strSavePath.empty());
    ASSERT_TRUE(std::filesystem::exists(doc->m_strSavePath)) << doc->m_strSavePath;
    CDataFile rec;
    ASSERT_EQ(CurrentRecordReader().ReadRecord(doc->m_strSavePath, rec), 1);
    EXPECT_EQ(rec.m_data.PointCount, doc->m_data.PointCount);
    for (int i : {0, 15, n - 1}) {
        EXPECT_FLOAT_EQ(rec.m_rawY[i], doc->m_pAcqY[i]);
        EXPECT_FLOAT_EQ(rec.m_rawY[n + i], doc->m_pAcqY[n + i]);
    }

    // The live plot at the last point, the finished Bode page, and the Nyquist choice.
    ASSERT_FALSE(live.isNull());
    EXPECT_GT(Ink(live), 2000);
    ASSERT_TRUE(live.save(QString::fromStdString(EvidencePath("imp-live-plot.png"))));
    const QImage bode = view.Surface().Image().copy();
    EXPECT_GT(Ink(bode), 2000);
    ASSERT_TRUE(win->grab().save(QString::fromStdString(EvidencePath("imp-run-main-window.png"))));
    // The Nyquist choice: one form on the present page (the Bode form had asked for two
    // quantities, and derivation does not take that back).
    doc->m_setup.SegmentSelect = doc->m_data.SegmentSelect = 0;
    doc->m_nDisplayMode = 0;
    doc->PrepareDisplayData();
    doc->UpdateAllViews();
    Settle();
    const QImage nyquist = view.Surface().Image().copy();
    EXPECT_GT(Ink(nyquist), 2000);
    EXPECT_NE(nyquist, bode);
    ASSERT_TRUE(win->grab().save(QString::fromStdString(EvidencePath("imp-nyquist.png"))));
    for (const std::string& w : TakeQtWarnings()) ADD_FAILURE() << "Qt warning: " << w;
}

}  // namespace
