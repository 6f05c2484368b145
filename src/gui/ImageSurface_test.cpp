#include "gui/ImageSurface.h"

#include <QImage>
#include <QPixmap>
#include <cmath>

#include "gui/testing/GuiTestBed.h"
#include "gui/QPainterDrawContext.h"
#include "gui/ViewWidget.h"
#include "platform/RecordingDrawContext.h"

namespace {

class RunProtocolTest : public ::testing::Test {
protected:
    void SetUp() override { InstallQtPump(); }
    void TearDown() override {
        SetPumpHook({});
        SetPostHook({});
        Settle();
    }
    static bool ColumnHasInk(const QImage& img, int x) {
        for (int y = 0; y < img.height(); ++y)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) return true;
        return false;
    }
    static int InkColumns(const QImage& img) {
        int n = 0;
        for (int x = 0; x < img.width(); ++x) n += ColumnHasInk(img, x);
        return n;
    }
};

// A pass that draws like a live plot: 10,000 segments with a pump between them, reading the
// view's size as it goes. Mid-pass the widget is grabbed and then resized.
TEST_F(RunProtocolTest, LivePassSurvivesPumpsAndAResize) {
    ViewWidget view;
    view.resize(400, 300);
    view.show();
    Settle();
    ImageSurface& s = view.Surface();
    ASSERT_EQ(s.Width(), 400);

    constexpr int kSegments = 10000;
    int outerPasses = 0, nestedPasses = 0, nestedDiscards = 0;
    bool inPass = false;
    QImage midGrab;
    int inkAtGrab = -1;
    s.SetPaintHandler([&](DrawContext& dc) {
        if (inPass) {
            ++nestedPasses;
            nestedDiscards += dynamic_cast<DiscardDrawContext*>(&dc) != nullptr;
            return;
        }
        inPass = true;
        ++outerPasses;
        dc.SelectPen({PS_SOLID, 0, RGB(0, 0, 200)});
        POINT last{0, s.Height() / 2};
        for (int i = 1; i <= kSegments; ++i) {
            const int w = s.Width(), h = s.Height();
            const POINT p{int(int64_t(i) * w / kSegments), h / 2 + int(h / 3 * std::sin(i * 0.01))};
            // A resize moves the plot to the new size: the pen lifts there.
            if (std::abs(p.x - last.x) > 2) last = p;
            dc.MoveTo(last.x, last.y);
            dc.LineTo(p.x, p.y);
            last = p;
            PumpMessages();
            if (i == 3000) {
                midGrab = view.grab().toImage();
                inkAtGrab = InkColumns(midGrab);
            }
            if (i == kSegments / 2) view.resize(600, 300);
        }
        inPass = false;
    });
    s.Invalidate();
    for (int i = 0; i < 20 && outerPasses == 0; ++i) QCoreApplication::processEvents();
    Settle();

    EXPECT_EQ(outerPasses, 1);
    EXPECT_GE(nestedPasses, 1);
    EXPECT_EQ(nestedDiscards, nestedPasses);
    ASSERT_FALSE(midGrab.isNull());
    EXPECT_GT(inkAtGrab, 100);   // partial drawing was on screen mid-pass
    EXPECT_LT(inkAtGrab, 130);   // ... and only the part drawn so far
    const QImage& img = s.Image();
    ASSERT_EQ(img.width(), 600);
    ASSERT_EQ(img.height(), 300);
    // Every segment: the first half on the old image, copied to the new one; the second
    // half on the new image at the new size.
    for (int x = 0; x < 200; ++x) EXPECT_TRUE(ColumnHasInk(img, x)) << x;
    for (int x = 300; x < 600; ++x) EXPECT_TRUE(ColumnHasInk(img, x)) << x;
    EXPECT_FALSE(ColumnHasInk(img, 250));
    // The widget shows the image at the end.
    const QImage shown = view.grab().toImage();
    EXPECT_TRUE(ColumnHasInk(shown, 550));
}

TEST_F(RunProtocolTest, PassRequestedWhileAClientContextIsInUseGetsTheDiscardContext) {
    ViewWidget view;
    view.resize(200, 100);
    view.show();
    Settle();
    ImageSurface& s = view.Surface();
    int discards = 0, passes = 0;
    s.SetPaintHandler([&](DrawContext& dc) {
        ++passes;
        discards += dynamic_cast<DiscardDrawContext*>(&dc) != nullptr;
    });
    {
        ViewSurface::ClientDC client(s);
        client->SelectPen({PS_SOLID, 0, 0});
        client->MoveTo(10, 10);
        client->LineTo(100, 50);
        s.Invalidate();
        PumpMessages();
        EXPECT_EQ(passes, 1);
        EXPECT_EQ(discards, 1);
    }
    s.Invalidate();
    Settle();
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(discards, 1);
    // The rubber band drawn through the client context stays on the image.
    EXPECT_NE(s.Image().pixel(55, 30), qRgb(255, 255, 255));
}

TEST_F(RunProtocolTest, ContextStateSurvivesAResize) {
    ViewWidget view;
    view.resize(200, 100);
    view.show();
    Settle();
    ImageSurface& s = view.Surface();
    ViewSurface::ClientDC client(s);
    client->SetMapMode(MM_ANISOTROPIC);
    client->SetWindowExt(100, 100);
    client->SetViewportExt(200, 100);
    const LogPen red{PS_SOLID, 0, RGB(255, 0, 0)};
    client->SelectPen(red);
    view.resize(300, 150);
    client->MoveTo(0, 50);
    client->LineTo(100, 50);
    EXPECT_EQ(client->CurrentPen(), red);
    static_cast<QPainterDrawContext&>(*client).End();
    EXPECT_EQ(s.Image().width(), 300);
    EXPECT_EQ(s.Image().pixel(150, 50), qRgb(255, 0, 0));
}

}  // namespace
