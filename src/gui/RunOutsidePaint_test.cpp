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
#include "gui/testing/InstrumentWindowBed.h"
#include "gui/MFCMenuBarQEL.h"
#include "gui/QtChildWindow.h"
#include "gui/ViewWidget.h"

namespace {

class RunOutsidePaint : public InstrumentWindowBed {
protected:
    void SetUp() override {
        InstrumentWindowBed::SetUp();
        if (IsSkipped()) return;
        MakeInstrument();
        ASSERT_EQ(ServeOnPty(), 1);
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

    EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
    ASSERT_EQ(s.TechniqueId, 0);
    SetShortCv(s, 0.3f);

    WatchedRun run;
    RunWatched(*doc, view, run, 60000);
    if (HasFatalFailure()) return;
    EXPECT_GT(run.guard.paints, 0);  // the guard saw the view paint
    EXPECT_GE(doc->m_data.PointCount, 1150);
    bool sweep = false;
    for (const emu::LogEntry& e : inst->Log().Frames()) sweep = sweep || e.command == 13;
    EXPECT_TRUE(sweep);

    // The live plot as the run left it on the off-screen image.
    const QImage& live = run.live;
    ASSERT_FALSE(live.isNull());
    ASSERT_TRUE(live.save(QString::fromStdString(EvidencePath("run-cv-live-plot-on-image.png"))));
    EXPECT_GT(Ink(live), 3000);
}

}  // namespace
