// The view's interactive 3-D plot: built by the document's switch, its image as the whole
// paint, printed at the page aspect, and the mouse handed to it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/DisplayFields.h"
#include "testing/DocTestFixture.h"
#include "app/DocDataSet.h"
#include "app/DocPlotState.h"
#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ViewSurface.h"
#include "plot/EcView.h"
#include "plot/3d/ZplotPipeline.h"

using Kind = RecordingDrawContext::Kind;

namespace {

// Four different pixels, so the checksum compared later identifies this picture and not merely
// some image of the same size.
const PixelImage kImage{2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000}};

// What the view asked of its pipeline.
struct PipelineLog {
    // Tests compare this count before and after an action to tell a paint that reads the document
    // again from one that just shows the plot as it stands.
    int syncs = 0;
    // Each call overwrites the sizes and the aspect, so a test sees the latest request and not a
    // history.
    int imageW = 0, imageH = 0;
    int drawW = 0, drawH = 0;
    float drawAspect = 0;
    // Switching and input share one list in call order, which is why the mouse test clears it
    // after its first pass.
    std::vector<std::string> events;
};

// Takes the place of the real renderer: it draws nothing, notes what it was asked in the caller's
// log and answers with fixed results. The log is held by reference, so a test can read it while
// the view owns the pipeline.
class StubPipeline : public ZplotPipeline {
public:
    explicit StubPipeline(PipelineLog& log) : m_log(log) {}
    void Attach(CEcDoc* doc) override { m_doc = doc; }
    int IsEnabled() const override { return m_made; }
    // The result depends on the document as well as on the request: without made sources the
    // pipeline stays off, yet "on" is still logged. Attach must come before switching on, because
    // m_doc is dereferenced then; switching off stops at the first operand.
    void SetEnabled(int on) override {
        m_made = on && PlotStateOf(*m_doc).m_bVtkSourceMade ? 1 : 0;
        m_log.events.push_back(on ? "on" : "off");
    }
    void SyncWithDoc() override { ++m_log.syncs; }
    // The picture stays 2 by 2 whatever size is asked for, so covering the client area is left to
    // the view.
    PixelImage Image(int w, int h) override {
        m_log.imageW = w, m_log.imageH = h;
        return kImage;
    }
    void Draw(DrawContext&, int w, int h, float aspect) override {
        m_log.drawW = w, m_log.drawH = h, m_log.drawAspect = aspect;
    }
    // A result of 1 reports that the plot changed, which the mouse test sees as a pending pass.
    // The button is logged as its enum number, so a left press at 10,20 reads "button 0 down 10,20
    // 1".
    int MouseButton(Button b, bool down, int x, int y, unsigned flags) override {
        m_log.events.push_back("button " + std::to_string(int(b)) + (down ? " down " : " up ") +
                               Where(x, y, flags));
        return 1;
    }
    int MouseMove(int x, int y, unsigned flags) override {
        m_log.events.push_back("move " + Where(x, y, flags));
        return flags & kMK_LBUTTON ? 1 : 0;  // only a drag moves the camera
    }
    int MouseWheel(int delta, int x, int y, unsigned flags) override {
        m_log.events.push_back("wheel " + std::to_string(delta) + " " + Where(x, y, flags));
        return 1;
    }
    int KeyChar(char c) override {
        m_log.events.push_back(std::string("key ") + c);
        return 1;
    }

private:
    // Flags are written in decimal: the middle button (16) with Shift (4) gives 20.
    static std::string Where(int x, int y, unsigned f) {
        return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(f);
    }
    PipelineLog& m_log;
    CEcDoc* m_doc = nullptr;
    int m_made = 0;
};

class ViewZplotTest : public DocFixture {
protected:
    // The view globals outlive a single test, and the printing test overwrites the view size, so
    // they are reset before each document is made.
    void SetUp() override {
        DocFixture::SetUp();
        ResetViewGlobalsForTests();
        doc = &NewDoc();
        // An A.C. impedance data set shown as the interactive 3-D plot.
        const long n = 40;
        // Both parameter blocks get the same technique, count and shown range, so code that reads
        // either one finds points 0 to 39; the end index, 40, is exclusive.
        for (EcParamBlock* b : {&DataSetOf(*doc).NextRunParams(SetupWriter::TestBed),
                                &DataSetOf(*doc).DataSetParams(DataSetWriter::TestBed)}) {
            b->TechniqueId = 14;
            b->PointCount = int32_t(n);
            Disp::FirstShownPoint(*b) = 0;
            Disp::ShownEnd(*b) = int32_t(n);
        }
        // x falls by a factor of ten every eight points: 100000 at i = 0, 10000 at i = 8 and about
        // 1.33 at i = 39. The stored and the displayed arrays get identical values.
        for (long i = 0; i < n; ++i) {
            DataSetOf(*doc).NewStoredValues().x[i] = DataSetOf(*doc).m_pDataX[i] =
                float(std::pow(10.0, 5 - i / 8.0));
            // y holds two columns one after the other: the first n values run from 10 to 49, the
            // next n from 0 to -39, so the array needs room for 2n values.
            DataSetOf(*doc).NewStoredValues().y[i] = DataSetOf(*doc).m_pDataY[i] = float(10 + i);
            DataSetOf(*doc).NewStoredValues().y[n + i] = DataSetOf(*doc).m_pDataY[n + i] =
                float(-i);
        }
        PlotStateOf(*doc).m_bAutoRange = 1;
        PlotStateOf(*doc).m_nGraphWordB = 4;
    }
    // The view refers to the document, so it goes before the fixture is torn down. The factory is
    // emptied because its lambda captures a log local to one test and must not be called from the
    // next.
    void TearDown() override {
        view.reset();
        SetZplotPipelineFactory({});
        DocFixture::TearDown();
    }
    // Each call records into a new context, so the primitives counted belong to one paint. The
    // view must have been created first.
    std::unique_ptr<RecordingDrawContext> Paint(int w = 800, int h = 600) {
        auto rec = std::make_unique<RecordingDrawContext>(w, h);
        view->OnDraw(*rec);
        return rec;
    }
    CEcDoc* doc = nullptr;
    std::unique_ptr<CEcView> view;
};

TEST_F(ViewZplotTest, WithoutVtkTheLivePlotLeavesTheViewWhite) {
    view = std::make_unique<CEcView>(*doc);
    // Switched on by Setup/Technique alone: no sources, so nothing is built.
    PlotStateOf(*doc).m_b3DPlot = 1;
    PlotStateOf(*doc).m_bVtkSourceMade = 0;
    auto rec = Paint();
    EXPECT_EQ(view->Is3DPlotLive(), 0);
    // More than one primitive marks the 2-D plot; the live plot is recorded as exactly one.
    EXPECT_GT(rec->Primitives().size(), 1u);

    // Now both flags are set and the plot counts as live although no factory is installed. With no
    // image to show, the paint is a single white rectangle over the client area.
    PlotStateOf(*doc).m_bVtkSourceMade = 1;
    rec = Paint();
    EXPECT_EQ(view->Is3DPlotLive(), 1);
    ASSERT_EQ(rec->Primitives().size(), 1u);
    const auto& fill = rec->Primitives()[0];
    EXPECT_EQ(fill.kind, Kind::FillRect);
    EXPECT_EQ(fill.color, RGB(255, 255, 255));
    EXPECT_EQ(fill.device[0].x, 0);
    EXPECT_EQ(fill.device[0].y, 0);
    EXPECT_EQ(fill.device[1].x, 800);
    EXPECT_EQ(fill.device[1].y, 600);

    // Clearing this flag is enough to return to the 2-D plot, even though the sources are still
    // marked as made.
    PlotStateOf(*doc).m_b3DPlot = 0;
    rec = Paint();
    EXPECT_EQ(view->Is3DPlotLive(), 0);
    EXPECT_GT(rec->Primitives().size(), 1u);
}

TEST_F(ViewZplotTest, LivePlotIsTheWholePaintFollowsTheDocumentAndPrints) {
    PipelineLog log;
    // Installed before the view exists, so the view gets the stub whenever it asks for a pipeline.
    SetZplotPipelineFactory([&log] { return std::make_unique<StubPipeline>(log); });
    view = std::make_unique<CEcView>(*doc);
    PlotStateOf(*doc).m_b3DPlot = 1;
    PlotStateOf(*doc).m_bVtkSourceMade = 1;

    auto rec = Paint(800, 600);
    EXPECT_EQ(view->Is3DPlotLive(), 1);
    EXPECT_EQ(log.syncs, 1);
    EXPECT_EQ(log.imageW, 800);
    EXPECT_EQ(log.imageH, 600);
    ASSERT_EQ(rec->Primitives().size(), 1u);
    const auto& img = rec->Primitives()[0];
    EXPECT_EQ(img.kind, Kind::Image);
    // The checksum shows that the pixels are the pipeline's own, and the corners below that they
    // are spread over the full 800 by 600.
    EXPECT_EQ(img.imageChecksum, ImageChecksum(kImage));
    EXPECT_EQ(img.device[0].x, 0);
    EXPECT_EQ(img.device[0].y, 0);
    EXPECT_EQ(img.device[1].x, 800);
    EXPECT_EQ(img.device[1].y, 600);
    // Every update syncs; the context menu stays shut over the live plot.
    Paint(800, 600);
    EXPECT_EQ(log.syncs, 2);
    EXPECT_TRUE(view->IsContextMenuBlocked());

    // Printing renders at the page aspect from the last client size, without a sync.
    RecordingDrawContext printer(4800, 3300, true);
    view->PrintOnto(printer);
    EXPECT_EQ(log.syncs, 2);
    // The size is that of the last paint, not the printer's 4800 by 3300 pixels; the page enters
    // through the aspect alone.
    EXPECT_EQ(log.drawW, 800);
    EXPECT_EQ(log.drawH, 600);
    // HORZSIZE and VERTSIZE are the page's physical size in millimetres, so the aspect holds even
    // where a printer's horizontal and vertical resolutions differ.
    EXPECT_FLOAT_EQ(log.drawAspect, float(printer.GetDeviceCaps(HORZSIZE)) /
                                        float(printer.GetDeviceCaps(VERTSIZE)));

    // Switched off: torn down, the 2-D plot again.
    PlotStateOf(*doc).m_b3DPlot = 0;
    rec = Paint();
    // The paint itself notices the cleared flag and switches the pipeline off; no separate call is
    // made for it.
    EXPECT_EQ(log.events.back(), "off");
    EXPECT_EQ(view->Is3DPlotLive(), 0);
    EXPECT_EQ(rec->Count(Kind::Image), 0u);
}

// Other windows are laid out after this one showed its plot (a window hidden behind a tab is
// sized to nothing): the page is still rendered from this window's own size, narrow or wide.
TEST_F(ViewZplotTest, PrintingTakesThisWindowsSizeNotTheWindowLaidOutLast) {
    PipelineLog log;
    SetZplotPipelineFactory([&log] { return std::make_unique<StubPipeline>(log); });
    view = std::make_unique<CEcView>(*doc);
    PlotStateOf(*doc).m_b3DPlot = 1;
    PlotStateOf(*doc).m_bVtkSourceMade = 1;
    const struct {
        int w, h;
    } shown[] = {{700, 502}, {1366, 642}, {320, 200}};
    // These stand for sizes left behind by another window, including zero heights that could give
    // no usable picture. Each is combined with every shown size and both page orientations, 24
    // prints in all.
    const struct {
        int w, h;
    } others[] = {{112, 0}, {0, 0}, {1366, 642}, {700, 502}};
    for (const auto& s : shown)
        for (const auto& o : others) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " after " +
                         std::to_string(o.w) + "x" + std::to_string(o.h));
            Paint(s.w, s.h);
            // Written after the paint on purpose: a print that read these globals would ask for
            // 112 by 0 where 700 by 502 is expected.
            g_nViewWidth = o.w, g_nViewHeight = o.h;  // another window's resize
            for (bool landscape : {true, false}) {
                RecordingDrawContext printer(landscape ? 4800 : 3300, landscape ? 3300 : 4800, true);
                view->PrintOnto(printer);
                EXPECT_EQ(log.drawW, s.w);
                EXPECT_EQ(log.drawH, s.h);
                // A landscape page has an aspect above 1 and a portrait page one below it,
                // whatever the shape of the window.
                EXPECT_EQ(log.drawAspect > 1, landscape);
            }
        }
}

TEST_F(ViewZplotTest, TheMouseGoesToTheLivePlotAndOnlyAMoveThatChangedItRedraws) {
    PipelineLog log;
    SetZplotPipelineFactory([&log] { return std::make_unique<StubPipeline>(log); });
    view = std::make_unique<CEcView>(*doc);
    OffscreenViewSurface surface(640, 480);
    view->Attach(surface);
    PlotStateOf(*doc).m_b3DPlot = 1;
    PlotStateOf(*doc).m_bVtkSourceMade = 1;
    surface.RenderPass();
    ASSERT_EQ(view->Is3DPlotLive(), 1);
    // The first pass has already synced, so later checks compare with this count instead of zero.
    const int syncs = log.syncs;
    log.events.clear();

    view->OnLButtonDown(kMK_LBUTTON, {10, 20});
    EXPECT_TRUE(surface.PassPending());
    surface.RenderPass();  // shows the moved plot without syncing it
    EXPECT_EQ(log.syncs, syncs);
    EXPECT_EQ(log.imageW, 640);
    // No button is held, so the stub returns 0 and the view must not ask for a pass. The pass
    // rendered just before left none pending, which makes the check meaningful.
    view->OnMouseMove(0, {5, 5});
    EXPECT_FALSE(surface.PassPending()) << "a hover changes nothing";
    view->OnMouseMove(kMK_LBUTTON, {30, 40});
    EXPECT_TRUE(surface.PassPending());
    view->OnLButtonUp(0, {30, 40});
    view->OnRButtonDown(kMK_RBUTTON, {1, 2});
    view->OnRButtonUp(0, {1, 3});
    view->OnMButtonDown(kMK_MBUTTON | kMK_SHIFT, {4, 5});
    view->OnMButtonUp(kMK_SHIFT, {4, 6});
    // A double click reaches the plot as an ordinary press, so the second click of a quick pair
    // can still start a drag.
    view->OnLButtonDblClk(kMK_LBUTTON, {7, 8});
    EXPECT_EQ(view->OnMouseWheel(0, -120, {9, 9}), 1);
    // The first argument is 0 in both calls, so the scan code in the third is what tells the keys
    // apart.
    view->OnKeyDown(0, 1, 72);  // the up arrow means nothing to the plot
    view->OnKeyDown(0, 1, 19);  // "r" resets its view
    // The whole log is compared, so an extra entry, such as one for the arrow key, fails as surely
    // as a missing one. The button numbers are 0 left, 1 middle and 2 right.
    const std::vector<std::string> want = {"button 0 down 10,20 1",
                                           "move 5,5 0",
                                           "move 30,40 1",
                                           "button 0 up 30,40 0",
                                           "button 2 down 1,2 2",
                                           "button 2 up 1,3 0",
                                           "button 1 down 4,5 20",
                                           "button 1 up 4,6 4",
                                           "button 0 down 7,8 1",
                                           "wheel -120 9,9 0",
                                           "key r"};
    EXPECT_EQ(log.events, want);
    // Runs calls that were put off, so a sync postponed by the input would show in the count.
    DrainPostedCalls();
    EXPECT_EQ(log.syncs, syncs);
    // The surface is local to this test while the view lives until TearDown, so the view must let
    // go of it here.
    view->Detach();
}

TEST(ZplotPrintSize, PageAspectCappedOnTheLongSide) {
    struct Case {
        int height;
        float aspect;
        int w, h;
    };
    // Width is height times aspect with the fraction dropped: 600 * 1.4142 = 848.5 gives 848. At
    // 3000 and 1.5 the width would be 4500, so it is capped at 4096 and the height becomes 4096 /
    // 1.5 = 2730. At 5000 and 0.5 the height is capped at 4096 and the width is 2048. A zero
    // height gives an empty size.
    const Case cases[] = {
        {600, 1.5f, 900, 600},                               // truncated width, the height as given
        {600, 1.4142f, 848, 600}, {3000, 1.5f, 4096, 2730},  // the long side capped, the aspect
                                                             // kept
        {5000, 0.5f, 2048, 4096},  // portrait: the height is the long side
        {600, 0.0f, 600, 600},     // unusable aspects count as 1
        {600, NAN, 600, 600},     {600, -2.0f, 600, 600},   {0, 1.5f, 0, 0},
    };
    for (const Case& c : cases) {
        const SIZE s = ZplotPrintSize(c.height, c.aspect);
        EXPECT_EQ(s.cx, c.w) << c.height << " " << c.aspect;
        EXPECT_EQ(s.cy, c.h) << c.height << " " << c.aspect;
    }
}

}  // namespace
