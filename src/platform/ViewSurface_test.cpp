#include <gtest/gtest.h>

#include <memory>

#include "platform/Clock.h"
#include "platform/DrawContext.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ViewSurface.h"

namespace {

class ViewSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetPostHook({});
        DrainPostedCalls();
    }
    void TearDown() override {
        DrainPostedCalls();
        SetPumpHook({});
    }
};

TEST_F(ViewSurfaceTest, InvalidatePostsOneCoalescedPass) {
    OffscreenViewSurface s(320, 200);
    int passes = 0;
    s.SetPaintHandler([&](DrawContext& dc) {
        ++passes;
        dc.TextOut(0, 0, "pass");
    });
    s.Invalidate();
    s.Invalidate();
    s.Invalidate();
    EXPECT_EQ(passes, 0) << "never paints synchronously";
    EXPECT_TRUE(s.PassPending());
    EXPECT_EQ(PostedCallCount(), 1u);
    PumpMessages();
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(s.PassCount(), 1);
    EXPECT_FALSE(s.PassPending());
    EXPECT_EQ(s.Recording().Texts(), std::vector<std::string>{"pass"});

    // A pass run directly serves the request already posted.
    s.Invalidate();
    s.RenderPass();
    PumpMessages();
    EXPECT_EQ(passes, 2);
}

TEST_F(ViewSurfaceTest, SurfaceGoneBeforeItsPassRunsIsNotTouched) {
    int passes = 0;
    {
        OffscreenViewSurface s;
        s.SetPaintHandler([&](DrawContext&) { ++passes; });
        s.Invalidate();
    }
    EXPECT_EQ(DrainPostedCalls(), 1);  // ASan reports any use of the freed surface
    EXPECT_EQ(passes, 0);
}

TEST_F(ViewSurfaceTest, SurfaceDestroyedInsideItsOwnPass) {
    auto s = std::make_unique<OffscreenViewSurface>();
    bool after = false;
    s->SetPaintHandler([&](DrawContext&) {
        s.reset();  // e.g. the document closed from a pump during a run
        after = true;
    });
    s->Invalidate();
    PumpMessages();
    EXPECT_TRUE(after);
    EXPECT_FALSE(s);
}

// A run executes inside the pass and pumps; a pass requested meanwhile (an update of all
// views, a resize) runs nested on a discard context of the surface's size.
TEST_F(ViewSurfaceTest, NestedPassDuringARunDrawsNowhere) {
    OffscreenViewSurface s(640, 480);
    int depth = 0, nested = 0;
    DrawContext* image = nullptr;
    s.SetPaintHandler([&](DrawContext& dc) {
        if (depth > 0) {
            ++nested;
            EXPECT_NE(&dc, image);
            EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 800);  // the size at the time of the pass
            EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 600);
            dc.TextOut(0, 0, "nested");
            return;
        }
        ++depth;
        image = &dc;
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(10000, 10000);
        dc.SetViewportExt(640, -480);
        dc.TextOut(0, 0, "before");
        EXPECT_TRUE(s.Held());
        s.Resize(800, 600);  // requests a pass, which arrives while the run holds the surface
        PumpMessages();
        // The run's context survived the image swap and kept its mapping.
        EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 800);
        dc.TextOut(0, 0, "after");
        --depth;
    });
    s.Invalidate();
    PumpMessages();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(s.PassCount(), 1) << "a nested pass shows nothing";
    EXPECT_FALSE(s.Held());
    EXPECT_EQ(s.Recording().Texts(), (std::vector<std::string>{"before", "after"}));

    // The next outermost pass starts from a fresh context state.
    s.SetPaintHandler([&](DrawContext& dc) {
        EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
        dc.TextOut(1, 1, "fresh");
    });
    s.Invalidate();
    PumpMessages();
    EXPECT_EQ(s.PassCount(), 2);
    ASSERT_EQ(s.LastPassStart(), 2u);
    EXPECT_EQ(s.Recording().Primitives()[2].text, "fresh");
}

TEST_F(ViewSurfaceTest, ClientContextHoldsTheSurfaceAndKeepsThePassState) {
    OffscreenViewSurface s(100, 100);
    std::vector<std::string> seen;
    s.SetPaintHandler([&](DrawContext& dc) { dc.TextOut(0, 0, "pass"); });
    {
        ViewSurface::ClientDC dc(s);
        EXPECT_TRUE(s.Held());
        dc->SetROP2(R2_NOT);
        dc->MoveTo(0, 0);
        dc->LineTo(10, 10);  // a rubber band
        s.Invalidate();
        PumpMessages();  // arrives while the client context is in use
        EXPECT_EQ(s.PassCount(), 0);
        s.Resize(200, 150);
        dc->LineTo(20, 20);  // still drawing on the surface after its image changed
        EXPECT_EQ((*dc).GetDeviceCaps(HORZRES), 200);
    }
    EXPECT_FALSE(s.Held());
    EXPECT_EQ(s.Recording().Count(RecordingDrawContext::Kind::Line), 2u);
    EXPECT_EQ(s.Recording().Primitives()[1].rop2, R2_NOT);
    EXPECT_FALSE(s.Recording().HasText("pass"));
    PumpMessages();  // the resize's pass, now that the surface is free
    EXPECT_TRUE(s.Recording().HasText("pass"));

    // Borrowed during a pass, the client context leaves the pass's state as it found it.
    s.SetPaintHandler([&](DrawContext& dc) {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetViewportOrg(0, 150);
        {
            ViewSurface::ClientDC client(s);
            EXPECT_EQ(client->GetMapMode(), MM_TEXT);
            client->SetViewportOrg(0, 0);
        }
        EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
        EXPECT_EQ(dc.GetMapping().viewportOrg.y, 150);
    });
    s.Invalidate();
    PumpMessages();
    EXPECT_EQ(s.PassCount(), 2);

    // A client context outliving its surface does not touch it when it ends.
    auto gone = std::make_unique<OffscreenViewSurface>();
    auto client = std::make_unique<ViewSurface::ClientDC>(*gone);
    gone.reset();
    client.reset();
}

}  // namespace
