#pragma once
// The live curve's pixels as a test sees them: where a resize check compares the points a run
// draws after a resize with a fresh full redraw at that size.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/ActivityFlags.h"
#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/RecordingDrawContext.h"

class CEcRun;

namespace curve_dots {

constexpr COLORREF kCurve = RGB(200, 0, 0);

struct Dot {
    POINT device;
    Mapping mapping;
    bool operator==(const Dot& o) const {
        return device.x == o.device.x && device.y == o.device.y &&
               o.mapping.viewportOrg.x == mapping.viewportOrg.x &&
               o.mapping.viewportOrg.y == mapping.viewportOrg.y &&
               o.mapping.viewportExt.cx == mapping.viewportExt.cx &&
               o.mapping.viewportExt.cy == mapping.viewportExt.cy;
    }
};

// The curve's pixels drawn after the last clear of the whole client area of `w` x `h`.
inline std::vector<Dot> CurveSinceLastFullClear(const RecordingDrawContext& dc, int w, int h) {
    using Kind = RecordingDrawContext::Kind;
    const auto& prims = dc.Primitives();
    size_t from = 0;
    for (size_t k = 0; k < prims.size(); ++k) {
        const auto& p = prims[k];
        if (p.kind == Kind::Rectangle && p.logical.size() == 2 && p.logical[0].x == 0 &&
            p.logical[1].x == 10000 && p.mapping.viewportOrg.x == 0 &&
            p.mapping.viewportOrg.y == h && p.mapping.viewportExt.cx == w &&
            p.mapping.viewportExt.cy == -h)
            from = k;
    }
    // A point drawn twice in a row (a replot that already held the newest point) counts once.
    std::vector<Dot> out;
    for (size_t k = from; k < prims.size(); ++k) {
        if (prims[k].kind != Kind::Pixel || prims[k].color != kCurve) continue;
        const Dot d{prims[k].device[0], prims[k].mapping};
        if (out.empty() || !(out.back() == d)) out.push_back(d);
    }
    return out;
}

// Dot k the same in the live and the fresh curve; a failure names both.
inline ::testing::AssertionResult SameDot(const std::vector<Dot>& live, const std::vector<Dot>& fresh, size_t k) {
    if (live[k] == fresh[k]) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "dot " << k << " of " << live.size() << ": live (" << live[k].device.x << ", "
           << live[k].device.y << "), redraw (" << fresh[k].device.x << ", " << fresh[k].device.y << ")";
}

// A case of a resize check: its name, and the technique and the settings the run takes.
struct ResizeCase {
    const char* name;
    int technique;
    std::function<void(CEcRun&)> set;
};

// The test name of a parameter with a `name`.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& i) const {
        return i.param.name;
    }
};

// What a resize check took: the dots drawn live since the last full clear and those of a
// fresh redraw, both at the new size.
struct ResizeComparison {
    std::vector<Dot> live, fresh;
    bool compared = false;
};

// Runs `r` into `dc`; the view grows to kW x kH once kResizeAt points are stored (as a window
// enlarged during a run), and once the live plot was redrawn and kCompareAt points are stored
// both curves are taken and the run stopped. The run's end and the counts are checked.
template <class Engine>
ResizeComparison RunWithResize(Engine& r, RecordingDrawContext& dc) {
    constexpr int kResizeAt = 40, kCompareAt = 120, kW = 1200, kH = 900;
    ResizeComparison out;
    bool resized = false;
    SetPumpHook([&] {
        if (!resized && r.PointCount >= kResizeAt) {
            // What the view does when the window is enlarged during a run.
            resized = true;
            g_nViewWidth = kW;
            g_nViewHeight = kH;
            g_bLivePlotRepaint = 1;
        } else if (resized && !out.compared && !g_bLivePlotRepaint && r.PointCount >= kCompareAt) {
            out.compared = true;
            out.live = CurveSinceLastFullClear(dc, kW, kH);
            RecordingDrawContext again(kW, kH);
            again.SetMapMode(MM_ANISOTROPIC);
            again.SetWindowExt(10000, 10000);
            r.InitLivePlot(again);
            out.fresh = CurveSinceLastFullClear(again, kW, kH);
            g_bStopRun = 1;
        }
    });
    EXPECT_EQ(r.Run(dc), 1);
    SetPumpHook({});
    EXPECT_TRUE(out.compared) << r.PointCount;
    EXPECT_GT(out.fresh.size(), size_t(kResizeAt) / 2);
    EXPECT_EQ(out.live.size(), out.fresh.size());
    return out;
}

// The case's settings on `r`, the curve in kCurve, then RunWithResize.
template <class Engine>
ResizeComparison RunCaseWithResize(Engine& r, const ResizeCase& c, RecordingDrawContext& dc) {
    c.set(r);
    r.PlotColours[0] = kCurve;
    return RunWithResize(r, dc);
}

}  // namespace curve_dots
