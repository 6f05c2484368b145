#pragma once
// The main window with the software instrument and its emulated cell: the calibration and the
// run flags start clean, and the engine's run and the port are put back after each test.
#include "PtyTransport.h"
#include "app/AppIds.h"
#include "gui/ViewWidget.h"
#include "gui/testing/GuiTestBed.h"
#include "link/CalibrationGlobals.h"
#include "platform/Clock.h"
#include "run/RunFlags.h"
#include "run/RunProcedure.h"
#include "testing/run/EmulatedCellRig.h"

// Delivers a widget's paint events itself, so it knows when one is in progress.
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

// The program's clock made virtual for one test; the real clock and Qt's own pump come back at
// its end.
struct VirtualClockOnQt {
    VirtualClock clock{GetTickCount()};
    VirtualClockOnQt() { SetClock(&clock); }
    ~VirtualClockOnQt() {
        SetClock(nullptr);
        InstallQtPump();
    }
    VirtualClockOnQt(const VirtualClockOnQt&) = delete;
    VirtualClockOnQt& operator=(const VirtualClockOnQt&) = delete;
};

class InstrumentWindowBed : public MainWindowBed, protected EmulatedCellRig {
protected:
    // onPty: the instrument is served behind a pseudo-terminal; the test is skipped where none
    // can be opened.
    explicit InstrumentWindowBed(bool onPty = true) : onPty_(onPty) {}

    void SetUp() override {
        MainWindowBed::SetUp();
        if (onPty_ && !emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
        ResetCalibrationGlobals();
        ResetRunFlags();
    }
    void TearDown() override {
        RunProcedure::SetEngineRun({});
        MainWindowBed::TearDown();
        StopServing();
        ResetRunFlags();
        ResetCalibrationGlobals();
    }

    // Run Experiment from the menu bar, the engine's Run watched on `view`: it is armed by the
    // command and starts in the render pass, never inside a paint of the view, once, and ends
    // within `ms` without a box or a failure. `live` is the view's image as the run left it.
    struct WatchedRun {
        PaintGuard guard;
        int runs = 0, runsInPaint = 0;
        QImage live;
    };
    void RunWatched(CEcDoc& doc, ViewWidget& view, WatchedRun& w, int ms) {
        view.installEventFilter(&w.guard);
        RunProcedure::SetEngineRun([&w, &view](CEcRun& engine, DrawContext& dc) {
            ++w.runs;
            w.runsInPaint += w.guard.depth > 0;
            const int ok = RunProcedure::RunEngineDefault(engine, dc);
            w.live = view.Surface().Image().copy();
            return ok;
        });
        ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_CONTROL_RUNEXPERIMENT));
        EXPECT_EQ(w.runs, 0);  // armed; the render pass starts it
        EXPECT_EQ(doc.m_bRunning, 1);
        ProcessEventsWhile([&] { return w.runs == 0 || doc.m_bRunning; }, ms);
        for (const std::string& text : ui->Texts()) ADD_FAILURE() << "box: " << text;
        ASSERT_EQ(w.runs, 1);
        EXPECT_EQ(w.runsInPaint, 0);
        EXPECT_EQ(doc.m_bRunFailed, 0);
        EXPECT_EQ(doc.m_bRunning, 0);
    }
    // The pixels of a picture that differ from its bottom-right background.
    static int Ink(const QImage& img) {
        const QRgb background = img.pixel(img.width() - 2, img.height() - 2);
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) != background;
        return n;
    }

private:
    bool onPty_;
};
