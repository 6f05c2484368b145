#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/RecordingDrawContext.h"
#include "probe/RotPlotScene.h"
#include "probe/SecmRotPlot3D.h"

using Kind = RecordingDrawContext::Kind;

namespace {

std::unique_ptr<CSecmRotPlot3D> Plot(int n, float (*value)(int, int), int w = 800, int h = 600) {
    auto p = std::make_unique<CSecmRotPlot3D>();
    p->m_rcClient = RECT{0, 0, w, h};
    for (int i = 0; i < n; ++i) {
        p->m_fX[i] = p->m_fY[i] = float(i);
        for (int j = 0; j < n; ++j) p->Z(i, j) = value(i, j);
    }
    p->m_nX = p->m_nY = n;
    p->m_nPointCount = n * n;
    p->m_iWinEnd[0] = p->m_iWinEnd[1] = n;
    p->ComputeFullRanges();
    p->ComputeColourLevels();
    return p;
}

float Ramp(int i, int) { return float(i); }

}  // namespace

TEST(SecmRotPlot3D, LevelsRunWithTheValueOrAgainstItWhenReversed) {
    auto p = Plot(64, Ramp);
    EXPECT_EQ(p->Level(0, 3), 62);   // smallest, clamped from 64
    EXPECT_EQ(p->Level(63, 3), 1);   // largest
    for (int i = 1; i < 64; ++i) EXPECT_LE(p->Level(i, 0), p->Level(i - 1, 0));
    p->m_bReverse[2] = 1;
    p->ComputeColourLevels();
    EXPECT_EQ(p->Level(0, 3), 1);
    EXPECT_EQ(p->Level(63, 3), 62);
    // A flat image: level 21 and six equal scale labels.
    auto flat = Plot(8, [](int, int) { return 2.5f; });
    EXPECT_EQ(flat->Level(4, 4), 21);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(flat->m_szScaleLabel[k], "2.500");
    EXPECT_EQ(p->m_szScaleLabel[5], "6.300e1");
}

TEST(SecmRotPlot3D, PlotAreaAndRotationTable) {
    auto p = Plot(10, Ramp, 600, 600);
    RecordingDrawContext dc(600, 600);
    p->Draw(dc);
    EXPECT_EQ(p->m_rcPlot[0], 2500);
    EXPECT_EQ(p->m_rcPlot[1], 8500);
    EXPECT_EQ(p->m_rcPlot[2], 2000);
    EXPECT_EQ(p->m_rcPlot[3], 8000);
    // Odd steps lie half-way (truncated) between their even neighbours.
    for (int s = 1; s < 17; s += 2)
        for (int k = 0; k < 5; ++k) {
            const POINT a = p->m_ptFaceA[s - 1][k], b = p->m_ptFaceA[s + 1][k];
            EXPECT_EQ(p->m_ptFaceA[s][k].x, a.x + (b.x - a.x) / 2) << s << "/" << k;
            EXPECT_EQ(p->m_ptFaceA[s][k].y, a.y + (b.y - a.y) / 2) << s << "/" << k;
        }
    // Step 0: a = b = 2000, c = 532 on this area.
    EXPECT_EQ(p->m_ptFaceA[0][0].x, 2500 + 266);
    EXPECT_EQ(p->m_ptFaceA[0][1].y, 2000 + 2000 + 532);
    EXPECT_EQ(p->m_ptFaceB[0][2].x, 8500);
}

TEST(SecmRotPlot3D, TickLabelsWidenAFullAxis) {
    auto p = Plot(8, Ramp);  // X 0..7: span 7, five intervals
    p->MakeTickLabels();
    EXPECT_FLOAT_EQ(p->m_fSpan[0], 8.0f);
    EXPECT_EQ(p->m_szTickLabel[0][1], "1.6");
    float lo = -2.5f, hi = 2.5f;
    WidenToWholeNumbers(lo, hi);
    EXPECT_FLOAT_EQ(lo, -3.0f);
    EXPECT_FLOAT_EQ(hi, 3.0f);
}

TEST(SecmRotPlot3D, KeysAndDragsTurnTheBoxAndChangeTheAxisMode) {
    CSecmRotPlot3D p;
    const auto key = [&](int code) {
        p.m_nKey = code;
        return p.OnViewInput(0, 0);
    };
    p.m_iStep = 16;
    EXPECT_TRUE(key(77));
    EXPECT_EQ(p.m_iStep, 0);
    EXPECT_TRUE(key(75));
    EXPECT_EQ(p.m_iStep, 16);
    for (int k = 0; k < 3; ++k) key(72);
    EXPECT_EQ(p.m_iAxisMode, 0);
    key(80);
    EXPECT_EQ(p.m_iAxisMode, 2);
    EXPECT_TRUE(key(11));  // 0 in axis mode 2: mode 0, step kept
    EXPECT_EQ(p.m_iAxisMode, 0);
    EXPECT_EQ(p.m_iStep, 16);
    EXPECT_TRUE(key(82));  // again: the step resets
    EXPECT_EQ(p.m_iStep, 0);
    EXPECT_FALSE(key(30));
    EXPECT_EQ(p.m_nKey, 0);
    // Drags: 29 units nothing, 100 units right three steps down.
    p.m_iStep = 8;
    p.m_ptLastMouse = POINT{400, 300};
    EXPECT_FALSE(p.OnViewInput(429, 300));
    EXPECT_TRUE(p.OnViewInput(500, 300));
    EXPECT_EQ(p.m_iStep, 5);
    EXPECT_EQ(p.m_ptLastMouse.x, 500);
}

TEST(SecmRotPlot3D, WheelZoomsAndKeepsFiveNodes) {
    auto p = Plot(200, Ramp);
    EXPECT_FALSE(p->OnMouseWheel(0));
    EXPECT_TRUE(p->OnMouseWheel(120));
    EXPECT_EQ(p->m_iWinStart[0], 10);
    EXPECT_EQ(p->m_iWinEnd[0], 190);
    EXPECT_FALSE(p->m_bFullAxis[0]);
    for (int k = 0; k < 100; ++k) p->OnMouseWheel(120);
    EXPECT_GE(p->m_iWinEnd[0] - p->m_iWinStart[0], 5);
    EXPECT_LE(p->m_iWinStart[0], 100 - 5);
    EXPECT_GE(p->m_iWinEnd[0], 100 + 6);
    // Only the low 16 bits count: 0x10000 is no turn.
    EXPECT_FALSE(p->OnMouseWheel(0x10000));
    // A tiny image with a selection steps by one.
    auto small = Plot(4, Ramp);
    small->m_bSelectionValid = true;
    small->m_iSelRow = small->m_iSelCol = 1;
    small->OnMouseWheel(120);
    EXPECT_GE(small->m_iWinEnd[0] - small->m_iWinStart[0], 4);
}

TEST(SecmRotPlot3D, DrawingCountsAndSelection) {
    auto p = Plot(20, Ramp);
    RecordingDrawContext dc(800, 600);
    p->Draw(dc);
    const auto quads = std::count_if(dc.Primitives().begin(), dc.Primitives().end(),
                                     [](const auto& x) { return x.kind == Kind::Polygon; });
    EXPECT_EQ(quads, 20 * 20 + 59);
    // Nine inner grid lines a direction on the floor and on each of the two walls.
    const auto grid = std::count_if(dc.Primitives().begin(), dc.Primitives().end(),
                                    [](const auto& x) { return x.pen.color == RGB(160, 160, 160); });
    EXPECT_EQ(grid, 3 * 2 * 9);
    // Mesh without colour: one polyline per row and per column.
    p->m_bMesh = 1;
    p->m_bColour = 0;
    dc.Clear();
    p->Draw(dc);
    EXPECT_EQ(dc.Count(Kind::Polyline), size_t(40 + 2));  // and the floor and wall outlines
    // Selection: the largest nearby value; all zeros select nothing.
    const POINT n = p->Proj(10, 10);
    EXPECT_TRUE(p->HitTest(int(n.x / p->m_fPageScaleX), int((10000 - n.y) / p->m_fPageScaleY)));
    EXPECT_GE(p->m_iSelRow, 10);
    auto zero = Plot(10, [](int, int) { return 0.0f; });
    zero->Draw(dc);
    const POINT z = zero->Proj(5, 5);
    EXPECT_FALSE(zero->HitTest(int(z.x / zero->m_fPageScaleX), int((10000 - z.y) / zero->m_fPageScaleY)));
    // Without points only the box.
    CSecmRotPlot3D empty;
    empty.m_rcClient = RECT{0, 0, 800, 600};
    empty.m_nPointCount = 0;
    dc.Clear();
    empty.Draw(dc);
    EXPECT_EQ(dc.Count(Kind::Polygon), 0u);
    EXPECT_EQ(dc.Count(Kind::Text), 0u);
    // An empty client area draws without dividing by zero.
    empty.m_rcClient = RECT{};
    empty.Draw(dc);
}

TEST(SecmRotPlot3D, ReviewScenesDraw) {
    for (const PlotScene& s : RotPlotScenes()) {
        RecordingDrawContext dc(s.width, s.height);
        EXPECT_EQ(DrawRotPlotScene(s.name, dc), 1) << s.name;
        EXPECT_GT(dc.Count(Kind::Polygon) + dc.Count(Kind::Polyline), 40u) << s.name;
    }
}
