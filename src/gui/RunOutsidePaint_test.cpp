// Control/Run Experiment from the menu bar against the software instrument behind a
// pseudo-terminal, as qel-emu serves it: the run starts in the render pass queued on the
// event loop, never inside the widget's paint event, and draws its live plot on the view's
// off-screen image.
#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <stdlib.h>

#include "DcStreams.h"
#include "app/AppIds.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/MFCMenuBarQEL.h"
#include "gui/QtChildWindow.h"
#include "gui/ViewWidget.h"
#include "link/CalibrationGlobals.h"
#include "run/RunFlags.h"
#include "run/RunProcedure.h"
#include "run/testing/EmulatedCellRig.h"

namespace {

// Delivers the view's paint events itself, so it knows when one is in progress.
class PaintGuard : public QObject {
public:
    int depth = 0, paints = 0;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Paint || depth > 0) return false;
        ++depth;
        ++paints;
        static_cast<QObject*>(watched)->event(e);
        --depth;
        return true;
    }
};

class RunOutsidePaint : public MainWindowBed, protected EmulatedCellRig {
protected:
    void SetUp() override {
        MainWindowBed::SetUp();
        if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
        ResetCalibrationGlobals();
        ResetRunFlags();
        MakeInstrument();
        ASSERT_EQ(ServeOnPty(), 1);
    }
    void TearDown() override {
        RunProcedure::SetEngineRun({});
        MainWindowBed::TearDown();
        StopServing();
        ResetRunFlags();
        ResetCalibrationGlobals();
    }
};

TEST_F(RunOutsidePaint, CvFromTheControlMenuRunsInTheRenderPassAndDrawsOffScreen) {
    Start();
    win->show();
    Settle();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(win->Children().size(), 1u);
    ViewWidget& view = win->Children()[0]->View();
    PaintGuard guard;
    view.installEventFilter(&guard);

    EcParamBlock& s = doc->m_setup;
    ASSERT_EQ(s.TechniqueId, 0);
    s.InitE = s.HighE = 0.3f;
    s.LowE = -0.3f;
    s.InitPN = 0;
    s.ScanRate = 1.0f;
    s.SweepSegments = 2;
    s.SampleInterval = 0.001f;
    s.QuietTime = 0;
    s.Sensitivity = 1e-4f;
    s.SensitivityIndex = 3;

    // The engine's Run, watched: where it is entered from, and the image it leaves.
    int runs = 0, runsInPaint = 0;
    QImage live;
    RunProcedure::SetEngineRun([&](CEcRun& engine, DrawContext& dc) {
        ++runs;
        runsInPaint += guard.depth > 0;
        const int ok = RunProcedure::RunEngineDefault(engine, dc);
        live = view.Surface().Image().copy();
        return ok;
    });

    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_CONTROL_RUNEXPERIMENT));
    EXPECT_EQ(runs, 0);  // armed; the render pass starts it
    EXPECT_EQ(doc->m_bRunning, 1);
    ProcessEventsWhile([&] { return runs == 0 || doc->m_bRunning; }, 60000);
    for (const std::string& text : ui->Texts()) ADD_FAILURE() << "box: " << text;
    ASSERT_EQ(runs, 1);
    EXPECT_EQ(runsInPaint, 0);
    EXPECT_GT(guard.paints, 0);  // the guard saw the view paint
    EXPECT_EQ(doc->m_bRunFailed, 0);
    EXPECT_EQ(doc->m_bRunning, 0);
    EXPECT_GE(doc->m_data.PointCount, 1150);
    bool sweep = false;
    for (const emu::LogEntry& e : inst->Log().Frames()) sweep = sweep || e.command == 13;
    EXPECT_TRUE(sweep);

    // The live plot as the run left it on the off-screen image.
    ASSERT_FALSE(live.isNull());
    ASSERT_TRUE(live.save(QString::fromStdString(EvidencePath("run-cv-live-plot-on-image.png"))));
    const QRgb background = live.pixel(live.width() - 2, live.height() - 2);
    int ink = 0;
    for (int y = 0; y < live.height(); ++y)
        for (int x = 0; x < live.width(); ++x) ink += live.pixel(x, y) != background;
    EXPECT_GT(ink, 3000);
}

}  // namespace
