/*
 * Checks how CGraphDraw draws points and symbols by plotting into a RecordingDrawContext and
 * comparing the recorded primitives with coordinates worked out by hand. The fixture's data ranges
 * land on a plot area of 2000..9500 in both directions, so an expected position is 2000 + 7500 x
 * fraction. A test sets the style, runs CreateTools and then PrepareSymbol, plots, inspects the
 * record and ends with ReleaseTools. PointDrawMode is a global read at each point, so the fixture
 * resets it before and after a test.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "app/Globals.h"
#include "platform/RecordingDrawContext.h"
#include "plot/GraphDraw.h"

namespace {

using Kind = RecordingDrawContext::Kind;
using Prim = RecordingDrawContext::Primitive;

class GraphPointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalsForTests();
        PointDrawMode = 0;
        // Ranges as the axes leave them: X 0..1, Y 0..10 on the standard plot area.
        g.m_fXMin = 0;
        g.m_fXMax = 1;
        g.m_fYMin = 0;
        g.m_fYMax = 10;
    }
    void TearDown() override { PointDrawMode = 0; }
    // The style is set first because PrepareSymbol picks pen, brush, fill mode and vertices from
    // it, and CreateTools comes before PrepareSymbol, which selects from the pen slots. Clearing
    // the record last leaves only what the test itself plots.
    void Start(int style) {
        g.m_iCurveStyle = style;
        g.CreateTools(dc);
        g.PrepareSymbol(dc);
        dc.Clear();
    }
    // Keeps the drawing order, so an index into the result means the n-th primitive of that kind;
    // other kinds do not shift it.
    std::vector<std::vector<POINT>> Shapes(Kind kind) const {
        std::vector<std::vector<POINT>> out;
        for (const Prim& p : dc.Primitives())
            if (p.kind == kind) out.push_back(p.logical);
        return out;
    }

    RecordingDrawContext dc{1000, 1000};
    CGraphDraw g;
};

std::vector<POINT> Pts(std::initializer_list<POINT> l) { return l; }

bool Same(const std::vector<POINT>& a, const std::vector<POINT>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    return true;
}

}  // namespace

// A line needs two consecutive points inside the ranges: an outside or non-finite point sets
// m_bPenUp, and the next inside point only moves. The ten points therefore give three lines, and
// the one at 0.9, with an outside neighbour on both sides, leaves no line.
TEST_F(GraphPointsTest, LineMapsPointsAndLiftsThePenOutsideTheRanges) {
    Start(0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    g.PlotPoint(dc, 0.0f, 0.0f);    // moves
    g.PlotPoint(dc, 0.5f, 10.0f);   // on m_fYMax: drawn
    g.PlotPoint(dc, 0.6f, 10.5f);   // above: lifts the pen
    g.PlotPoint(dc, 0.75f, 5.0f);   // moves: a new piece
    g.PlotPoint(dc, 0.875f, 2.0f);  // drawn
    g.PlotPoint(dc, nan, 2.0f);     // lifts
    g.PlotPoint(dc, 0.9f, 1.0f);    // moves
    g.PlotPoint(dc, 0.95f, -inf);   // lifts
    // The X limits are widened by 1e-6 of the span, so this counts as inside. Its offset of about
    // 7500.0009 is cut to 7500, which puts it on the right edge at 9500.
    g.PlotPoint(dc, 1.0f + 1e-7f, 4.0f);  // 1e-7 of the span past m_fXMax: still inside
    g.PlotPoint(dc, 1.0f, 5.0f);
    const auto lines = Shapes(Kind::Line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(Same(lines[0], Pts({{2000, 2000}, {5750, 9500}})));
    EXPECT_TRUE(Same(lines[1], Pts({{7625, 5750}, {8562, 3500}})));
    EXPECT_TRUE(Same(lines[2], Pts({{9500, 5000}, {9500, 5750}})));
    EXPECT_EQ(lines[0].size(), 2u);
    EXPECT_EQ(dc.Primitives()[0].pen, (LogPen{PS_SOLID, 1, RGB(255, 0, 0)}));
    EXPECT_EQ(g.m_bPenUp, 0);
    g.ReleaseTools(dc);
}

// Reversal measures the offset from the opposite edge: X 0.25 gives 9500 - 1875, and Y 10 gives
// 9500 - 7500 = 2000. Style 1 records one pixel per point, so mapped positions can be read
// directly.
TEST_F(GraphPointsTest, ReversedAxesAndDegenerateRanges) {
    Start(1);
    g.m_bReverseX = 1;
    g.PlotPoint(dc, 0.0f, 0.0f);
    g.m_bReverseY = 1;
    g.PlotPoint(dc, 0.25f, 10.0f);
    g.m_fXMax = g.m_fXMin;  // zero width: nothing, and no division by zero
    // X 0 still lies within the collapsed range, so the point passes the range test; it is the ok
    // flag of the page scale that stops it.
    g.PlotPoint(dc, 0.0f, 1.0f);
    const auto px = Shapes(Kind::Pixel);
    ASSERT_EQ(px.size(), 2u);
    EXPECT_EQ(px[0][0].x, 9500);
    EXPECT_EQ(px[0][0].y, 2000);
    EXPECT_EQ(px[1][0].x, 9500 - 1875);
    EXPECT_EQ(px[1][0].y, 2000);
    EXPECT_EQ(dc.Primitives()[0].color, RGB(255, 0, 0));
    g.ReleaseTools(dc);
}

TEST_F(GraphPointsTest, SymbolsLeaveThePenAlone) {
    Start(3);
    // The point below is outside in X. PlotPoint raises m_bPenUp for such a point only in the line
    // style, so with style 3 this value must survive.
    g.m_bPenUp = 0;
    g.PlotPoint(dc, 2.0f, 1.0f);
    EXPECT_EQ(g.m_bPenUp, 0);
    EXPECT_TRUE(dc.Primitives().empty());
    g.ReleaseTools(dc);
}

// The longer viewport side gets the smaller half size, cut to a whole number: 200 x 100 gives Y 15
// and X 15 x 100 / 200 = 7. Width 2 doubles the base, so 300 x 100 gives 30 and 10. A zero
// viewport counts as 1 x 1.
TEST_F(GraphPointsTest, SymbolHalfSizesFollowTheViewport) {
    struct Case {
        int vx, vy, width, hx, hy;
    } cases[] = {{100, 100, 1, 15, 15}, {200, 100, 1, 7, 15}, {100, 200, 1, 15, 7},
                 {300, 100, 2, 10, 30}, {0, 0, 1, 15, 15}};
    for (const Case& c : cases) {
        CGraphDraw d;
        RecordingDrawContext rec;
        d.m_iViewportX = c.vx;
        d.m_iViewportY = c.vy;
        d.m_iCurveWidth = c.width;
        d.CreateTools(rec);
        d.PrepareSymbol(rec);
        EXPECT_EQ(d.m_iSymbolHalfX, c.hx) << c.vx << "x" << c.vy;
        EXPECT_EQ(d.m_iSymbolHalfY, c.hy) << c.vx << "x" << c.vy;
        d.ReleaseTools(rec);
    }
}

// Style 3 would select winding fill and draw ellipses; m_bFourier makes PrepareSymbol and
// PlotPoint work as style 0 while the stored style stays put. Two points then give one line.
TEST_F(GraphPointsTest, FourierDrawsALineWithoutChangingTheStyle) {
    g.m_bFourier = 1;
    g.m_iCurveStyle = 3;
    g.CreateTools(dc);
    g.PrepareSymbol(dc);
    EXPECT_EQ(g.m_iCurveStyle, 3);
    EXPECT_EQ(dc.GetPolyFillMode(), ALTERNATE);
    EXPECT_EQ(dc.CurrentPen().color, RGB(255, 0, 0));
    g.PlotPoint(dc, 0.1f, 1.0f);
    g.PlotPoint(dc, 0.2f, 2.0f);
    EXPECT_EQ(dc.Count(Kind::Line), 1u);
    EXPECT_EQ(dc.Count(Kind::Ellipse), 0u);
    g.ReleaseTools(dc);
}

// One recorded point of every style at (5000, 6000) with half sizes 10 x 20.
TEST_F(GraphPointsTest, EveryStyleDrawsItsShape) {
    // Style 15 has no case in the drawing code, so it covers the default branch, which draws
    // nothing. A failing ASSERT leaves the whole test, so the styles after it are not tried.
    const int X = 5000, Y = 6000;
    for (int style = 0; style <= 15; ++style) {
        CGraphDraw d;
        RecordingDrawContext rec;
        d.m_iViewportX = 150;
        d.m_iViewportY = 100;  // half sizes 10 (X) and 15 (Y)
        d.m_iCurveStyle = style;
        d.CreateTools(rec);
        d.PrepareSymbol(rec);
        const bool solid = style == 3 || style == 5 || style == 7 || style == 9 || style == 11;
        EXPECT_EQ(rec.GetPolyFillMode(), solid ? WINDING : ALTERNATE) << style;
        if (solid) {
            EXPECT_EQ(rec.CurrentBrush(), (LogBrush{BS_SOLID, RGB(255, 0, 0)})) << style;
        } else {
            EXPECT_EQ(rec.CurrentBrush(), (LogBrush{BS_SOLID, RGB(255, 255, 255)})) << style;
        }
        rec.Clear();
        d.m_bPenUp = 0;
        // With the pen down and the position 100 to the left, style 0 has a line to draw.
        // DrawPointAt takes page coordinates, so neither ranges nor scale matter here.
        rec.MoveTo(X - 100, Y);
        d.DrawPointAt(rec, X, Y);
        const auto& p = rec.Primitives();
        auto lineAt = [&](size_t i, int x1, int y1, int x2, int y2) {
            return i < p.size() && p[i].kind == Kind::Line &&
                   Same(p[i].logical, Pts({{x1, y1}, {x2, y2}}));
        };
        switch (style) {
        case 0:
            EXPECT_TRUE(lineAt(0, X - 100, Y, X, Y));
            break;
        case 1:
            ASSERT_EQ(p.size(), 1u);
            EXPECT_EQ(p[0].kind, Kind::Pixel);
            break;
        case 2:
            ASSERT_EQ(p.size(), 1u);
            EXPECT_EQ(p[0].kind, Kind::Arc);
            // Equal start and end points make Arc draw the full outline.
            EXPECT_TRUE(Same(p[0].logical,
                             Pts({{X - 10, Y - 15}, {X + 10, Y + 15}, {X - 10, Y}, {X - 10, Y}})));
            break;
        case 3:
            ASSERT_EQ(p.size(), 1u);
            EXPECT_EQ(p[0].kind, Kind::Ellipse);
            EXPECT_EQ(p[0].brush.color, RGB(255, 0, 0));
            break;
        case 4:
            ASSERT_EQ(p.size(), 4u);
            EXPECT_TRUE(lineAt(0, X - 10, Y - 15, X - 10, Y + 15));
            EXPECT_TRUE(lineAt(3, X + 10, Y - 15, X - 10, Y - 15));
            break;
        case 5:
            ASSERT_EQ(p.size(), 1u);
            EXPECT_EQ(p[0].kind, Kind::FillRect);
            EXPECT_EQ(p[0].color, RGB(255, 0, 0));
            break;
        case 6:
            ASSERT_EQ(p.size(), 4u);
            EXPECT_TRUE(lineAt(0, X, Y - 15, X - 10, Y));
            EXPECT_TRUE(lineAt(3, X + 10, Y, X, Y - 15));
            break;
        case 7:
            ASSERT_EQ(p.size(), 1u);
            EXPECT_EQ(p[0].kind, Kind::Polygon);
            EXPECT_TRUE(Same(p[0].logical, Pts({{X, Y - 15}, {X - 10, Y}, {X, Y + 15}, {X + 10, Y}})));
            break;
        case 8:
            ASSERT_EQ(p.size(), 3u);
            // Offsets are cut towards zero before the sign is applied: 0.57735 x 15 = 8.66 gives
            // 8, and 1.1547 x 15 = 17.32 gives 17.
            EXPECT_TRUE(lineAt(0, X - 10, Y - 8, X + 10, Y - 8));
            EXPECT_TRUE(lineAt(2, X, Y + 17, X - 10, Y - 8));
            break;
        case 9:
            ASSERT_EQ(p.size(), 1u);
            EXPECT_TRUE(Same(p[0].logical, Pts({{X - 10, Y - 8}, {X + 10, Y - 8}, {X, Y + 17}})));
            break;
        case 10:
            ASSERT_EQ(p.size(), 10u);
            EXPECT_TRUE(lineAt(0, X, Y + 15, X - 2, Y + 4));
            EXPECT_TRUE(lineAt(9, X + 2, Y + 4, X, Y + 15));
            break;
        case 11:
            ASSERT_EQ(p.size(), 1u);
            EXPECT_EQ(p[0].kind, Kind::Polygon);
            // The outline of this star crosses itself; ALTERNATE would leave its middle empty.
            EXPECT_EQ(p[0].fillMode, WINDING);
            EXPECT_TRUE(Same(p[0].logical, Pts({{X, Y + 15}, {X - 5, Y - 12}, {X + 9, Y + 4},
                                                {X - 9, Y + 4}, {X + 5, Y - 12}})));
            break;
        case 12:
            ASSERT_EQ(p.size(), 2u);
            EXPECT_TRUE(lineAt(0, X - 10, Y, X + 10, Y));
            EXPECT_TRUE(lineAt(1, X, Y + 15, X, Y - 15));
            break;
        case 13:
            ASSERT_EQ(p.size(), 2u);
            EXPECT_TRUE(lineAt(0, X + 10, Y + 15, X - 10, Y - 15));
            EXPECT_TRUE(lineAt(1, X - 10, Y + 15, X + 10, Y - 15));
            break;
        case 14:
            ASSERT_EQ(p.size(), 3u);
            EXPECT_TRUE(lineAt(0, X - 10, Y, X + 10, Y));
            EXPECT_TRUE(lineAt(1, X + 5, Y + 12, X - 5, Y - 12));
            EXPECT_TRUE(lineAt(2, X - 5, Y + 12, X + 5, Y - 12));
            break;
        default:
            EXPECT_TRUE(p.empty()) << style;
            break;
        }
        // Frames and crosses are drawn with the thin symbol pen, lines with the curve pen.
        for (const Prim& q : p)
            if (q.kind != Kind::Pixel && q.kind != Kind::FillRect) {
                EXPECT_EQ(q.pen, (LogPen{PS_SOLID, 1, RGB(255, 0, 0)})) << style;
            }
        d.ReleaseTools(rec);
    }
}

TEST_F(GraphPointsTest, PointDrawModes) {
    Start(0);
    PointDrawMode = 1;
    g.PlotPoint(dc, 0.0f, 0.0f);
    EXPECT_TRUE(dc.Primitives().empty());
    EXPECT_EQ(dc.GetCurrentPosition().x, 2000);
    PointDrawMode = 2;
    // Mode 1 returns right after the move and does not touch m_bPenUp. A raised pen would turn the
    // next point into a move, leaving one line instead of two.
    g.m_bPenUp = 0;
    g.PlotPoint(dc, 0.5f, 5.0f);
    g.PlotPoint(dc, 1.0f, 10.0f);
    const LogPen fit{PS_SOLID, 0, RGB(0, 63, 63)};
    ASSERT_EQ(dc.Count(Kind::Line), 2u);
    EXPECT_EQ(dc.Primitives()[0].pen, fit);
    EXPECT_EQ(dc.Primitives()[1].pen, fit);
    EXPECT_EQ(dc.Primitives()[0].logical[0].x, 2000);
    // Back to normal: the curve pen is in force again.
    PointDrawMode = 0;
    // The first point in mode 0 runs EndFitPen, which selects the pen that was in force before the
    // fit.
    g.PlotPoint(dc, 0.5f, 1.0f);
    EXPECT_EQ(dc.Primitives().back().pen, (LogPen{PS_SOLID, 1, RGB(255, 0, 0)}));
    // A fit curve still under way at release leaves no fit pen behind.
    PointDrawMode = 2;
    g.PlotPoint(dc, 0.6f, 1.0f);
    const LogPen original = g.m_pOldPen;
    g.ReleaseTools(dc);
    EXPECT_EQ(dc.CurrentPen(), original);
}

TEST_F(GraphPointsTest, ResetCurvePenRecreatesInTheNewColour) {
    Start(0);
    g.m_crCurve = RGB(0, 0, 255);
    // Colour and style both change before the call, so the tools are rebuilt for style 5: symbol
    // pen and fill brush in blue, curve and cell pens empty.
    g.m_iCurveStyle = 5;
    g.ResetCurvePen(dc);
    EXPECT_FALSE(g.m_pPen[CGraphDraw::PenCurve]);
    EXPECT_FALSE(g.m_pPen[CGraphDraw::PenCell]);
    EXPECT_EQ(*g.m_pPen[CGraphDraw::PenSymbol], (LogPen{PS_SOLID, 1, RGB(0, 0, 255)}));
    EXPECT_EQ(dc.CurrentBrush(), (LogBrush{BS_SOLID, RGB(0, 0, 255)}));
    g.PrepareSymbol(dc);
    g.PlotPoint(dc, 0.5f, 5.0f);
    ASSERT_EQ(dc.Count(Kind::FillRect), 1u);
    EXPECT_EQ(dc.Primitives().back().color, RGB(0, 0, 255));
    g.ReleaseTools(dc);
}
