/*
 * Checks the three-axis plot by drawing it into a recording context and comparing the recorded
 * lines, texts and mappings with hand-computed page coordinates. Every test gets a fresh plot,
 * fills it from the Randles cell or from lambdas, then calls single steps such as AutoRange or
 * ZoomStep, or a whole Draw. Recorded lines carry no name, so the tests tell outline, grid, ticks
 * and traces apart by pen width and colour. Several checks also rely on drawing order. The
 * zoom-centring flag is global and outlives the plot, so the fixture sets it around each test.
 */
#include "plot/3d/ImpPlot3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/RecordingDrawContext.h"
#include "plot/3d/ImpPlot3DScenes.h"

namespace {

using Kind = RecordingDrawContext::Kind;
using Prim = RecordingDrawContext::Primitive;

// The outline and both kinds of tick share this colour. Only the pen width separates them: 8 for
// the outline and minor ticks, 16 for major ticks.
constexpr COLORREF kBox = RGB(63, 63, 127);

// Owns the plot under test and the searches over recorded primitives. The page is 10000 units each
// way, so on the 1000 x 800 rectangle one pixel is 10 units across and 12.5 units up; expected
// values below use that ratio of 1.25.
class ImpPlot3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A zoom step in an earlier test may have cleared the flag.
        g_bImpPlot3DZoomCentred = 1;
        plot = std::make_unique<CImpPlot3D>();
        plot->m_rcPlot = RECT{0, 0, 1000, 800};
    }
    void TearDown() override { g_bImpPlot3DZoomCentred = 1; }

    // n points of curve 0: frequency 1e5 / (i + 1), Z' and Z'' from the lambdas.
    template <class Re, class Im>
    void Fill(int n, Re re, Im im) {
        // Only curve 0 is written. Values left in curve 1 stay there but are ignored, because the
        // curve count goes back to 1. The picked point, rotation and axis order are not touched,
        // so a test that loops over fills carries them along.
        CImpPlot3D& p = *plot;
        for (int i = 0; i < n; ++i) {
            p.m_data[0][0][i] = 1e5f / float(i + 1);
            p.m_data[0][1][i] = re(i);
            p.m_data[0][2][i] = im(i);
        }
        // m_iLast is one past the last shown point, so 0 .. n is the whole set and any earlier
        // zoom is undone.
        p.m_nCurves = 1, p.m_nPoints = n, p.m_iFirst = 0, p.m_iLast = n, p.m_bHasData = 1;
    }
    // The result keeps drawing order, which lets tests pick ticks by index.
    std::vector<Prim> Lines(const RecordingDrawContext& rec, int width, COLORREF color) const {
        std::vector<Prim> out;
        for (const Prim& p : rec.Primitives())
            if (p.kind == Kind::Line && p.pen.width == width && p.pen.color == color)
                out.push_back(p);
        return out;
    }
    // Returns the first match in drawing order, which matters when two axes carry equal label
    // texts. The pointer leads into the recording, so use it before rec is cleared or drawn on
    // again.
    const Prim* TextPrim(const RecordingDrawContext& rec, const std::string& text) const {
        for (const Prim& p : rec.Primitives())
            if (p.kind == Kind::Text && p.text == text) return &p;
        return nullptr;
    }
    // Either direction counts as the same line, but the end points must match exactly in page
    // units.
    static bool HasLine(const std::vector<Prim>& lines, POINT a, POINT b) {
        for (const Prim& l : lines) {
            const POINT p = l.logical[0], q = l.logical[1];
            if ((p.x == a.x && p.y == a.y && q.x == b.x && q.y == b.y) ||
                (p.x == b.x && p.y == b.y && q.x == a.x && q.y == a.y))
                return true;
        }
        return false;
    }
    std::unique_ptr<CImpPlot3D> plot;
};

// Within 2 page units of the segment a-b.
bool OnSegment(POINT p, POINT a, POINT b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    // t is the foot of the perpendicular from p, 0 at a and 1 at b. The two ends must differ, or
    // len2 is zero.
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
    if (t < -1e-3 || t > 1 + 1e-3) return false;
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    // Compares squared distances, so 4 stands for 2 units. The slack absorbs coordinates truncated
    // to whole units.
    return ex * ex + ey * ey <= 4;
}

// Grid lines of a face P0 P1 P2 P3: those from edge 0-1 to edge 3-2 and those from edge 0-3
// to edge 1-2.
std::pair<int, int> GridCells(const std::vector<Prim>& grid, POINT p0, POINT p1, POINT p2,
                              POINT p3) {
    int across = 0, along = 0;
    for (const Prim& l : grid) {
        const POINT a = l.logical[0], b = l.logical[1];
        // Direction matters here: a line drawn from edge 3-2 to edge 0-1 would not be counted.
        if ((OnSegment(a, p0, p1) && OnSegment(b, p3, p2))) ++across;
        if ((OnSegment(a, p0, p3) && OnSegment(b, p1, p2))) ++along;
    }
    // Inner lines divide a face into one more cell than there are lines, so 9 lines mean 10 cells.
    return {across + 1, along + 1};
}

// Checks the unrotated view against the box constants. With a = 1666, b = 3100 and s = 635 the
// floor corner A1 is (2000 + 833 + 635, 1200 + 3735) = (3468, 4935), and B0 lies at x = 2000 +
// 3332 + 635 = 5967.
TEST_F(ImpPlot3DTest, StartViewBoxGridsAxesAndTitles) {
    FillRandlesCell(*plot);
    RecordingDrawContext rec(1000, 800);
    ASSERT_TRUE(plot->Draw(rec));
    const CImpPlot3D& p = *plot;
    // The box of the constants: depth vector (a/2 + s, b + s), face B at x0 + 2a + s.
    const int a = 1666, b = 3100, s = 635;
    EXPECT_EQ(p.m_nSkew, s);
    // Corners of a face run front floor, back floor, back top, front top, so corner 3 stands above
    // corner 0 and corner 2 above corner 1.
    const POINT A0 = p.FaceA(0, 0), A1 = p.FaceA(0, 1), A2 = p.FaceA(0, 2), A3 = p.FaceA(0, 3);
    const POINT B0 = p.FaceB(0, 0), B1 = p.FaceB(0, 1), B2 = p.FaceB(0, 2);
    EXPECT_EQ(A0.x, 2000);
    EXPECT_EQ(A0.y, 1200);
    EXPECT_EQ(A1.x, 2000 + a / 2 + s);
    EXPECT_EQ(A1.y, 1200 + b + s);
    EXPECT_EQ(A3.y, 1200 + 2 * b);
    EXPECT_EQ(B0.x, 2000 + 2 * a + s);

    // The nine edges bound the floor, face A and the back wall. The three edges that meet at
    // corner 3 of face B are not looked for.
    const auto outline = Lines(rec, 8, kBox);
    for (auto [from, to] : {std::pair{A0, A1},
                            {A1, B1},
                            {B1, B0},
                            {B0, A0},  // floor
                            {A0, A3},
                            {A3, A2},
                            {A2, B2},
                            {B2, B1},
                            {A1, A2}})
        EXPECT_TRUE(HasLine(outline, from, to)) << from.x << "," << from.y;

    // Each call names the corners in the order that puts the wanted edges first. For face A, edge
    // 0-1 is the upright A0-A3, so the first count is the 10 vertical divisions and the second the
    // 6 in depth.
    const auto grid = Lines(rec, 8, RGB(200, 200, 200));
    EXPECT_EQ(GridCells(grid, A0, A3, A2, A1), std::make_pair(10, 6));   // face A
    EXPECT_EQ(GridCells(grid, A1, A2, B2, B1), std::make_pair(10, 10));  // back wall
    EXPECT_EQ(GridCells(grid, A0, A1, B1, B0), std::make_pair(6, 10));   // floor

    // Major ticks: horizontal 200 down with centred labels, depth 160 right with left-aligned
    // labels, vertical 160 left at x = 2000.
    const auto ticks = Lines(rec, 16, kBox);
    // An axis with n divisions has n + 1 major ticks. They are recorded as horizontal, depth,
    // vertical, so the groups start at indices 0, 11 and 18.
    ASSERT_EQ(ticks.size(), 11u + 7u + 11u);
    for (int q = 0; q <= 10; ++q) {
        const Prim& t = ticks[size_t(q)];
        // The axis is 3967 units long and each position is truncated: q = 1 gives 2000 + 396 =
        // 2396.
        EXPECT_EQ(t.logical[0].x, 2000 + int(q * 3967 / 10.0));
        EXPECT_EQ(t.logical[0].y, 1200);
        EXPECT_EQ(t.logical[1].y, 1000);
    }
    EXPECT_EQ(ticks[10].logical[0].x, 5967);
    for (int q = 0; q <= 6; ++q) {
        const Prim& t = ticks[size_t(11 + q)];
        EXPECT_EQ(t.logical[1].x - t.logical[0].x, 160);
        EXPECT_EQ(t.logical[1].y, t.logical[0].y);
    }
    // The depth axis follows the edge from B0 (5967, 1200) to B1 (6998, 4935).
    EXPECT_EQ(ticks[11].logical[0].x, 5967);
    EXPECT_EQ(ticks[11].logical[0].y, 1200);
    EXPECT_EQ(ticks[17].logical[0].x, 6998);
    EXPECT_EQ(ticks[17].logical[0].y, 4935);
    for (int q = 0; q <= 10; ++q) {
        const Prim& t = ticks[size_t(18 + q)];
        EXPECT_EQ(t.logical[0].x, 2000);
        EXPECT_EQ(t.logical[1].x, 1840);
        // The box is 6200 high at the front, so ten divisions are 620 each and the last tick is at
        // 7400.
        EXPECT_EQ(t.logical[0].y, 1200 + q * 620);
    }
    // Z' and Z'' can share a span and then have equal texts. The centred alignment expected below
    // is that of the horizontal axis, whose label has to be the first match.
    const Prim* first = TextPrim(rec, p.m_szLabel[1][0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->textAlign, TA_CENTER | TA_TOP);
    const Prim* hz = TextPrim(rec, "1e5");
    ASSERT_NE(hz, nullptr);
    EXPECT_EQ(hz->textAlign, TA_LEFT | TA_TOP);
    // The label begins where the 160 unit tick ends.
    EXPECT_EQ(hz->logical[0].x, 5967 + 160);

    for (const char* title : {"Z'(Ohm)", "Freq(Hz)", "-Z\"(Ohm)"}) {
        const Prim* t = TextPrim(rec, title);
        ASSERT_NE(t, nullptr) << title;
        EXPECT_EQ(t->textColor, RGB(0, 127, 127));
        EXPECT_EQ(t->font.faceName, "Arial Narrow");
    }
    // Fonts: the page's height at 1000 x 800, upright labels, a vertical Z'' title and a
    // depth title along the axis as the device shows it.
    EXPECT_EQ(first->font.height, -10 * int(15 * 1.25f));
    EXPECT_EQ(first->font.weight, 800);
    EXPECT_EQ(first->font.escapement, 0);
    EXPECT_EQ(TextPrim(rec, "-Z\"(Ohm)")->font.escapement, 2700);
    // A page slope becomes a screen slope by dividing by 1.25, since a pixel covers more units
    // upwards than across: 3735 / 1031 / 1.25 is about 2.90, an angle of 709 tenths of a degree.
    // The expected escapement is therefore 3600 - 709 = 2891.
    const double slope = (4935.0 - 1200) / (6998 - 5967) / 1.25;
    EXPECT_EQ(TextPrim(rec, "Freq(Hz)")->font.escapement,
              3600 - int(std::atan(slope) * 1800 / 3.142593));
    // Minor ticks (the outline's pen): four per division on each axis, 100 down on the
    // horizontal axis, 80 right on the depth axis, 80 left of the vertical one.
    int minor = 0;
    for (const Prim& l : outline) {
        const int dx = l.logical[1].x - l.logical[0].x, dy = l.logical[1].y - l.logical[0].y;
        if ((dx == 0 && dy == -100) || (dx == 80 && dy == 0)) ++minor;
    }
    // This makes 104. Ticks of the vertical axis are matched by dx == 80 as well, so they have to
    // run from their outer end towards the axis.
    EXPECT_EQ(minor, 4 * (10 + 6 + 10));
}

TEST_F(ImpPlot3DTest, RotationTableKeyframesAndInterpolation) {
    const CImpPlot3D& p = *plot;
    // Face 0 reads FaceA and any other value FaceB. The expected cells use integer arithmetic, so
    // the offset is truncated before it is added: layout 60 gives 7000 - 516 = 6484, and layout 61
    // gives (2000 + 917, 4617 + 198) = (2917, 4815).
    struct Row {
        int layout, face, corner, x, y;
    };
    // clang-format off
    const Row rows[] = {
        {16, 0, 1, 5967, 4300}, {24, 1, 2, 7000, 7400}, {40, 0, 0, 4717, 4618}, {40, 1, 1, 4499, 1200},
        {48, 0, 3, 5967, 9230}, {56, 0, 0, 7000, 4617}, {56, 1, 1, 2000, 1200}, {64, 1, 0, 6998, 4935},
        {72, 0, 1, 2000, 2750},
        // Between keyframes: c(i0) + (c(i1) - c(i0)) (i - i0) / (i1 - i0), truncated.
        { 8, 0, 0, 2000, 2750}, { 8, 1, 0, 5967 + (3031 - 5967) / 2, 1200},
        {60, 0, 0, 7000 + (5967 - 7000) * 4 / 8, 1200},  // from the second row of 56
        {61, 1, 1, 2000 + (3468 - 2000) * 5 / 8, 4617 + (4935 - 4617) * 5 / 8},
        {73, 0, 1, 3468, 4935}, {79, 1, 2, 6998, 9230}, {80, 0, 3, 2000, 7400},
    };
    // clang-format on
    for (const Row& r : rows) {
        const POINT c = r.face == 0 ? p.FaceA(r.layout, r.corner) : p.FaceB(r.layout, r.corner);
        EXPECT_EQ(c.x, r.x) << "layout " << r.layout << " face " << r.face << " corner "
                            << r.corner;
        EXPECT_EQ(c.y, r.y) << "layout " << r.layout << " face " << r.face << " corner "
                            << r.corner;
    }
    // Corner 4 repeats corner 0 in each layout, so a face can be walked as a closed outline. One
    // coordinate of each face is compared.
    for (int L = 0; L < CImpPlot3D::kLayouts; ++L) {
        EXPECT_EQ(p.FaceA(L, 4).x, p.FaceA(L, 0).x);
        EXPECT_EQ(p.FaceB(L, 4).y, p.FaceB(L, 0).y);
    }
}

TEST_F(ImpPlot3DTest, TheVerticalAxisStandsAtTheLeftmostFloorCorner) {
    CImpPlot3D& p = *plot;
    struct Case {
        int layout;
        bool faceA;
        int corner;  // the leftmost floor corner; the axis rises above it
    };
    const Case cases[] = {{0, true, 0},   {24, true, 0}, {32, false, 0},
                          {56, false, 0}, {64, true, 1}, {72, true, 1}};
    for (const Case& c : cases) {
        p.m_iRotation = c.layout;
        RecordingDrawContext rec(1000, 800);
        p.Draw(rec);
        const POINT base = c.faceA ? p.FaceA(c.layout, c.corner) : p.FaceB(c.layout, c.corner);
        // The top above floor corner 0 is corner 3 and above corner 1 it is corner 2, hence 3 -
        // corner.
        const POINT top =
            c.faceA ? p.FaceA(c.layout, 3 - c.corner) : p.FaceB(c.layout, 3 - c.corner);
        const auto ticks = Lines(rec, 16, kBox);
        // Guards the index below: with fewer than 11 ticks the unsigned subtraction would wrap
        // round.
        ASSERT_GE(ticks.size(), 11u);
        for (size_t q = 0; q < 11; ++q) {
            // The vertical axis is drawn last, so its ticks are the final 11, from the floor up.
            const Prim& t = ticks[ticks.size() - 11 + q];
            EXPECT_EQ(t.logical[0].x, base.x) << c.layout;
            EXPECT_EQ(t.logical[1].x, base.x - 160) << c.layout;
        }
        EXPECT_EQ(ticks.back().logical[0].y, top.y) << c.layout;
        EXPECT_TRUE(HasLine(Lines(rec, 8, kBox), base, top)) << c.layout;
    }
}

TEST_F(ImpPlot3DTest, DragStepsTurnTheBoxBothWays) {
    CImpPlot3D& p = *plot;
    // Moves of 100 units or less keep the layout and the anchor.
    p.m_ptDragOrigin = {5000, 5000};
    p.m_ptDrag = {4900, 5000};
    // A key request is pending as well. Rotate has to clear it even when the drag is too short to
    // turn the box.
    p.m_bKeyRequest = 1, p.m_nKey = 72;
    EXPECT_FALSE(p.Rotate());
    EXPECT_EQ(p.m_ptDragOrigin.x, 5000);
    EXPECT_EQ(p.m_bKeyRequest, 0);
    EXPECT_EQ(p.m_nKey, 0);
    // Repeats the same drag. Each accepted step moves the origin to the pointer, so the next
    // position is set dx away from the new origin and every step is again dx long.
    auto drag = [&](int dx, int steps) {
        std::vector<int> seen;
        for (int k = 0; k < steps; ++k) {
            p.m_ptDrag = {p.m_ptDragOrigin.x + dx, 5000};
            EXPECT_TRUE(p.Rotate());
            EXPECT_EQ(p.m_ptDragOrigin.x, p.m_ptDrag.x);  // measured from the last step
            seen.push_back(p.m_iRotation);
        }
        return seen;
    };
    std::vector<int> left = drag(-101, 79);
    // From layout 0 the leftward steps count 1 to 78 and the 79th lands on 0, so layout 79 is not
    // reached this way. Dragging right from 0 does reach it.
    for (int k = 0; k < 78; ++k) EXPECT_EQ(left[size_t(k)], k + 1);
    EXPECT_EQ(left.back(), 0);
    std::vector<int> right = drag(101, 3);
    EXPECT_EQ(right, (std::vector<int>{79, 78, 77}));
    p.m_iRotation = 79;
    // A longer drag still turns by one layout, here from 79 round to 0.
    EXPECT_EQ(drag(-150, 1), std::vector<int>{0});
}

TEST_F(ImpPlot3DTest, WheelStepsOf81PointsNarrowAroundTheMiddle) {
    Fill(
        81, [](int i) { return 10.0f + i; }, [](int i) { return -1.0f - i; });
    CImpPlot3D& p = *plot;
    // Pairs of first and last shown index. m_iLast is exclusive, so one is taken off.
    std::vector<std::pair<int, int>> seen;
    RecordingDrawContext rec(1000, 800);
    for (int k = 0; k < 13; ++k) {
        p.m_bWheelRequest = 1;
        p.m_nWheelDelta = 120;
        p.Draw(rec);
        EXPECT_EQ(p.m_bWheelRequest, 0);
        seen.emplace_back(p.m_iFirst, p.m_iLast - 1);
    }
    std::vector<std::pair<int, int>> expected = {{4, 76}, {3, 77}};
    // From 6 .. 74 to 33 .. 47 both ends close in by 3 points a step, which is 81 / 25 truncated.
    // With the two pairs before and the one after, these ten pairs make the 13 steps.
    for (int f = 6; f <= 33; f += 3) expected.emplace_back(f, 80 - f);
    expected.emplace_back(35, 44);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(p.m_nPicked, 40);
    EXPECT_EQ(rec.Count(Kind::Ellipse), 0u);  // the middle point gets no ring
    // Zooming out widens step by step back to the whole set.
    for (int k = 0; k < 30; ++k) {
        // ZoomStep is called directly, so no wheel request is needed. Thirty steps are more than
        // twice the 13 that narrowed the range, so the ends must also stop at 0 and 81 instead of
        // running past them.
        p.m_nWheelDelta = -120;
        p.ZoomStep();
    }
    EXPECT_EQ(p.m_iFirst, 0);
    EXPECT_EQ(p.m_iLast, 81);
}

TEST_F(ImpPlot3DTest, FirstWheelStepAfterAPickCentresOnIt) {
    CImpPlot3D& p = *plot;
    // For 81 points and pick 20 the range becomes 0 .. 41, then a step of 3 makes it 3 .. 38. For
    // 200 points and pick 150 it becomes 101 .. 200, then a step of 8 makes it 109 .. 192. Pick 79
    // leaves only 78 .. 81, which is too narrow to close in by 3 from each side, and 74 .. 81 is
    // expected.
    struct Case {
        int n, picked, first, last;
    };
    // Below the middle: 0 .. 2C + 1, then one step of n/25 each side; above: the mirror,
    // 2C - n + 1 .. n.
    const Case cases[] = {
        {81, 20, 3, 38}, {81, 60, 43, 78}, {81, 79, 74, 81}, {200, 150, 109, 192}};
    for (const Case& c : cases) {
        Fill(
            c.n, [](int i) { return 1.0f + i; }, [](int i) { return -1.0f - i; });
        // The step under test clears the flag, so each case has to set it again.
        g_bImpPlot3DZoomCentred = 1;
        p.m_nPicked = c.picked;
        p.m_nWheelDelta = 120;
        p.ZoomStep();
        EXPECT_EQ(p.m_iFirst, c.first) << c.n << " " << c.picked;
        EXPECT_EQ(p.m_iLast, c.last) << c.n << " " << c.picked;
        EXPECT_EQ(g_bImpPlot3DZoomCentred, 0);
    }
}

TEST_F(ImpPlot3DTest, FewerThanFivePointsIgnoreTheWheel) {
    for (int n : {1, 3, 4}) {
        Fill(
            n, [](int i) { return 1.0f + i; }, [](int i) { return -1.0f - i; });
        CImpPlot3D& p = *plot;
        // Tried with the first point picked and with index 2, which for n = 1 lies beyond the
        // data.
        for (int picked : {0, 2}) {
            p.m_nPicked = picked;
            p.m_bWheelRequest = 1;
            p.m_nWheelDelta = 120;
            RecordingDrawContext rec(1000, 800);
            EXPECT_TRUE(p.Draw(rec));
            EXPECT_EQ(p.m_iFirst, 0) << n;
            EXPECT_EQ(p.m_iLast, n) << n;
            // The request is used up although the range did not change; otherwise it would still
            // be pending at the next draw.
            EXPECT_EQ(p.m_bWheelRequest, 0);
            // One point: the box and axes, no curve.
            EXPECT_EQ(Lines(rec, 48, RGB(255, 0, 0)).size() + rec.Count(Kind::Polyline),
                      n == 1 ? 0u : 1u);
        }
    }
}

TEST_F(ImpPlot3DTest, LabelsOfASharedSpanAndOfKiloOhms) {
    // Z' 12.3 .. 50 and -Z'' 20 .. 87.6: the whole set shares 12.3 .. 87.6, rounded to 76.
    Fill(
        11, [](int i) { return 12.3f + 3.77f * i; }, [](int i) { return -20.0f - 6.76f * i; });
    CImpPlot3D& p = *plot;
    p.AutoRange();
    p.MakeLabels();
    // 87.6 - 12.3 = 75.3 goes up to 76, so the ten divisions are 7.6 each: 12.3, 19.9 and so on to
    // 88.3.
    EXPECT_FLOAT_EQ(p.m_fRange[1], 76);
    EXPECT_FLOAT_EQ(p.m_fRange[2], 76);
    for (int row : {1, 2}) {
        EXPECT_EQ(p.m_szLabel[row][0], "12.3");
        EXPECT_EQ(p.m_szLabel[row][1], "19.9");
        EXPECT_EQ(p.m_szLabel[row][10], "88.3");
    }
    EXPECT_EQ(p.AxisTitle(2), "-Z\"(Ohm)");
    // Frequencies 1e5 / (i + 1) on six divisions.
    EXPECT_EQ(p.m_szLabel[0][0], "1e5");
    // The last frequency is 1e5 / 11 = 9090.9. The format %4.2g alone would give 9.1e+03, so the
    // plus and the leading zero of the exponent have to be removed.
    EXPECT_EQ(p.m_szLabel[0][6], "9.1e3");

    // Above 1000 ohm: units of 1000 and the prefix K.
    Fill(
        11, [](int i) { return 200.0f + 450.0f * i; }, [](int i) { return -10.0f - 30.0f * i; });
    p.AutoRange();
    p.MakeLabels();
    EXPECT_EQ(p.AxisTitle(0), "Z'(KOhm)");
    EXPECT_EQ(p.AxisTitle(2), "-Z\"(KOhm)");
    // The shared values run from 10 to 4700, and the span of 4690 goes up to whole thousands.
    // Divisions are then 500 ohm, so the labels are 0.01, 0.51 and at the end 5.01, printed as
    // 5.0.
    EXPECT_FLOAT_EQ(p.m_fRange[1], 5000);
    EXPECT_EQ(p.m_szLabel[1][0], "0.01");
    EXPECT_EQ(p.m_szLabel[1][1], "0.51");
    EXPECT_EQ(p.m_szLabel[1][10], "5.0");

    // Spans of at most one unit are kept; small values print with two decimals and no
    // final zero.
    Fill(
        11, [](int i) { return 0.1f * i + 0.01f; }, [](int i) { return -0.1f * i - 0.01f; });
    p.AutoRange();
    p.MakeLabels();
    // The values run from 0.01 to 1.01 and the span stays 1.0 without rounding. The last label,
    // 1.01, is expected with one decimal as 1.0.
    EXPECT_FLOAT_EQ(p.m_fRange[1], 1.0f);
    EXPECT_EQ(p.m_szLabel[1][0], "0.01");
    EXPECT_EQ(p.m_szLabel[1][4], "0.41");
    EXPECT_EQ(p.m_szLabel[1][5], "0.51");
    EXPECT_EQ(p.m_szLabel[1][10], "1.0");
}

// The span of the box is rounded up to whole units, also when only a little is over: the
// largest values stay inside the box (a measured Randles cell spans about 0 .. 1100 ohm).
TEST_F(ImpPlot3DTest, TheRoundedSpanHoldsEveryPoint) {
    // Spans just above a whole unit must go up: 1100 becomes 2000 because large spans count in
    // thousands, 12.05 becomes 13 and 1.1 becomes 2. The exact span of 4000 must stay as it is.
    struct Case {
        float lo, hi, range;
    };
    const Case cases[] = {
        {1, 1101, 2000}, {12, 24.05f, 13}, {10, 11.1f, 2}, {12.3f, 87.6f, 76}, {200, 4200, 4000},
    };
    CImpPlot3D& p = *plot;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hi);
        // Z' runs over the full lo .. hi while -Z'' covers only the lower 40 percent of it, so Z'
        // alone sets the top of the shared span.
        Fill(
            11, [&](int i) { return c.lo + (c.hi - c.lo) * float(i) / 10; },
            [&](int i) { return -(c.lo + 0.4f * (c.hi - c.lo) * float(i) / 10); });
        RecordingDrawContext rec(1000, 800);
        ASSERT_TRUE(p.Draw(rec));
        EXPECT_FLOAT_EQ(p.m_fRange[1], c.range);
        EXPECT_FLOAT_EQ(p.m_fRange[2], c.range);
        // Layout 0: the box spans x 2000 .. 7000 and y 1200 .. 9230.
        for (int i = 0; i < 11; ++i) {
            // A span rounded down would project the largest values beyond these corners of the
            // box.
            EXPECT_LE(p.m_ptCurve[0][i].x, 7000) << i;
            EXPECT_LE(p.m_ptCurve[0][i].y, 9230) << i;
        }
    }
}

TEST_F(ImpPlot3DTest, AutoRangeSignsSharingAndTheSecondChannel) {
    CImpPlot3D& p = *plot;
    // Each case describes two straight rows of 11 values by start and step. The whole set shares
    // one range: Z' 10 .. 60 and -Z'' 1 .. 21 give 1 .. 60 on both axes. When zoomed, each axis
    // keeps its own range.
    struct Case {
        const char* what;
        float reLo, reStep, imLo, imStep;
        bool zoomed;
        float minRe, maxRe, minIm, maxIm;
        const char* zimTitle;
    };
    // clang-format off
    const Case cases[] = {
        {"Z'' negative, whole set", 10, 5, -1, -2, false,  1, 60,  1, 60, "-Z\""},
        {"Z'' negative, zoomed",    10, 5, -1, -2, true,  15, 55,  3, 19, "-Z\""},
        {"Z'' positive",            10, 5,  1,  2, false,  1, 60,  1, 60, "Z\""},
        {"Z' touching 0",            0, 5,  1,  2, false, -50, 21, -50, 21, "-Z\""},
    };
    // clang-format on
    for (const Case& c : cases) {
        Fill(
            11, [&](int i) { return c.reLo + c.reStep * i; },
            [&](int i) { return c.imLo + c.imStep * i; });
        // Leaves out the first and the last point, so Z' is 15 .. 55 and -Z'' is 3 .. 19.
        if (c.zoomed) p.m_iFirst = 1, p.m_iLast = 10;
        p.AutoRange();
        EXPECT_FLOAT_EQ(p.m_fMin[1], c.minRe) << c.what;
        EXPECT_FLOAT_EQ(p.m_fMax[1], c.maxRe) << c.what;
        EXPECT_FLOAT_EQ(p.m_fMin[2], c.minIm) << c.what;
        EXPECT_FLOAT_EQ(p.m_fMax[2], c.maxIm) << c.what;
        EXPECT_EQ(p.m_szTitle[2], c.zimTitle) << c.what;
    }
    // Z'' all negative: the plotted values and labels are positive.
    Fill(
        11, [](int i) { return 10.0f + i; }, [](int i) { return -5.0f - i; });
    p.AutoRange();
    p.MakeLabels();
    EXPECT_EQ(p.m_fSign[2], -1);
    for (const std::string& l : p.m_szLabel[2]) EXPECT_EQ(l.find('-'), std::string::npos) << l;
    // A second channel widens the shared range.
    for (int i = 0; i < 11; ++i) {
        // Channel 1 holds Z' 8 .. 38 and -Z'' 2 .. 32, against 10 .. 20 and 5 .. 15 in channel 0.
        // Both ends of the shared range therefore come from channel 1, and their distance of 36 is
        // already whole.
        p.m_data[1][0][i] = p.m_data[0][0][i];
        p.m_data[1][1][i] = 8.0f + 3 * i;
        p.m_data[1][2][i] = -2.0f - 3 * i;
    }
    p.m_nCurves = 2;
    p.AutoRange();
    EXPECT_FLOAT_EQ(p.m_fMin[1], 2);
    EXPECT_FLOAT_EQ(p.m_fMax[1], 38);
    EXPECT_FLOAT_EQ(p.m_fRange[1], 36);
    // All values equal: no span.
    Fill(
        11, [](int) { return 5.0f; }, [](int) { return 5.0f; });
    p.AutoRange();
    // With all values equal there is no span to divide by, and the range is set to this marker.
    // Fill has put the curve count back to 1, so channel 1 cannot supply a span.
    EXPECT_FLOAT_EQ(p.m_fRange[1], -111);
}

TEST_F(ImpPlot3DTest, ArrangementsCycleThroughTheSixOrders) {
    CImpPlot3D& p = *plot;
    // Each field gives the slot that holds the quantity: 0 horizontal, 1 depth, 2 vertical. The
    // seventh row equals the first because the cycle closes after six changes.
    struct Order {
        int zre, freq, zim;
    };
    const Order orders[] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0},
                            {0, 2, 1}, {1, 0, 2}, {0, 1, 2}};
    for (int k = 0; k < 7; ++k) {
        // Round 0 checks the arrangement a new plot starts with.
        if (k > 0) p.ExchangeAxes();
        const Order& o = orders[k];
        EXPECT_EQ(p.m_iAxisOrder, k % 6);
        // m_iSlotRow goes from slot to data row, where row 0 is the frequency, 1 is Z' and 2 is
        // Z''.
        EXPECT_EQ(p.m_iSlotRow[o.zre], 1) << k;
        EXPECT_EQ(p.m_iSlotRow[o.freq], 0) << k;
        EXPECT_EQ(p.m_iSlotRow[o.zim], 2) << k;
        EXPECT_EQ(p.m_szTitle[o.zre], "Z'");
        EXPECT_EQ(p.m_szTitle[o.freq], "Freq");
        EXPECT_EQ(p.m_szTitle[o.zim], "-Z\"");
        EXPECT_EQ(p.m_szUnit[o.freq], "Hz");
        EXPECT_EQ(p.m_szUnit[o.zim], "Ohm");
        // Division counts move with the quantity: frequency keeps 6 and both impedance parts keep
        // 10 in whichever slot they stand.
        EXPECT_EQ(p.m_fDivisions[o.zre], 10);
        EXPECT_EQ(p.m_fDivisions[o.freq], 6);
        EXPECT_EQ(p.m_fDivisions[o.zim], 10);
    }
    // Through a draw: the up-arrow request takes the next arrangement once.
    FillRandlesCell(p);
    p.m_bKeyRequest = 1, p.m_nKey = 72;
    RecordingDrawContext rec(1000, 800);
    p.Draw(rec);
    EXPECT_EQ(p.m_iAxisOrder, 1);
    EXPECT_EQ(p.m_bKeyRequest, 0);
    EXPECT_EQ(p.m_nKey, 0);
    EXPECT_TRUE(rec.HasText("Freq(Hz)"));
    p.Draw(rec);
    EXPECT_EQ(p.m_iAxisOrder, 1);
}

TEST_F(ImpPlot3DTest, HitTestFindsProjectedPointsOnly) {
    CImpPlot3D& p = *plot;
    EXPECT_EQ(p.HitTestPoint({4000, 4000}), -5);  // no data
    FillRandlesCell(p);
    RecordingDrawContext rec(1000, 800);
    p.Draw(rec);
    // The projected points are written by Draw, so hit testing needs a draw after the data
    // changes.
    const POINT at = p.m_ptCurve[0][30];
    EXPECT_EQ(p.HitTestPoint(at), 30);
    // An offset of 99 units on both axes at once still counts as a hit.
    EXPECT_EQ(p.HitTestPoint({at.x + 99, at.y - 99}), 30);
    // One unit left of the box edge at x = 2000 gives -5. A place inside the box with no point
    // near it gives -6, so the two misses can be told apart.
    EXPECT_EQ(p.HitTestPoint({1999, 4000}), -5);
    EXPECT_EQ(p.HitTestPoint({4000, 10501}), -5);
    EXPECT_EQ(p.HitTestPoint({6900, 9000}), -6);
    // The device point 16 pixels right of and below the pointer reaches the same index.
    const POINT dev{int(at.x / p.m_fScaleX), int((10000 - at.y) / p.m_fScaleY)};
    EXPECT_EQ(p.HitTestPoint(p.DeviceToLogical(dev)), 30);
    // A picked point off the middle is ringed on the screen as a circle.
    p.m_nPicked = 30 - 7;
    // Drops the first drawing, so the ellipse count belongs to the second one alone.
    rec.Clear();
    p.Draw(rec);
    ASSERT_EQ(rec.Count(Kind::Ellipse), 1u);
    for (const Prim& e : rec.Primitives()) {
        if (e.kind != Kind::Ellipse) continue;
        EXPECT_EQ(e.pen.width, 32);
        EXPECT_EQ(e.pen.color, RGB(0, 0, 0));
        const POINT c = p.m_ptCurve[0][23];
        // The ring reaches 2 pixels each way: 20 units at 10 a pixel across, 25 units at 12.5 a
        // pixel up. Equal page distances would give an oval on the screen.
        EXPECT_EQ(e.logical[0].x, c.x - 20);
        EXPECT_EQ(e.logical[0].y, c.y + 25);
        EXPECT_EQ(e.device[1].x - e.device[0].x, e.device[1].y - e.device[0].y);
    }
}

TEST_F(ImpPlot3DTest, CurvesTracesAndDropLines) {
    CImpPlot3D& p = *plot;
    FillRandlesCell(p);
    RecordingDrawContext rec(1000, 800);
    p.Draw(rec);
    ASSERT_EQ(rec.Count(Kind::Polyline), 1u);
    for (const Prim& pl : rec.Primitives())
        if (pl.kind == Kind::Polyline) {
            EXPECT_EQ(pl.logical.size(), 61u);
            EXPECT_EQ(pl.pen.width, 48);
        }
    // Floor trace and drop lines: two lines a point.
    EXPECT_EQ(Lines(rec, 16, RGB(255, 150, 150)).size(), 2u * 61u);
    // Drop lines stand upright and measure -Z'' of the Randles cell (10 + 100 / (1 + j w 100
    // 20e-6)) on the box's height at that depth: 6200 at the front, 4295 at the back.
    for (int i = 0; i < 61; ++i) {
        const double w = 2 * 3.14159265358979 * std::pow(10.0, 5.0 - 0.1 * i),
                     wrc = w * 100 * 20e-6;
        // The closed form of -Z'' is worked out here without RandlesCellPoint, so a mistake there
        // would show. It peaks at 50 ohm where w R C = 1, at about 80 Hz.
        const double minusZim = 100 * wrc / (1 + wrc * wrc);
        // Frequencies are evenly spaced on the log axis, so point i lies i / 60 of the way back.
        // At i = 30 the box is 6200 - 952.5 = 5247.5 high.
        const double height = 6200 - 1905 * i / 60.0;
        const double drop = height * (minusZim - p.m_fMin[2]) / p.m_fRange[2];
        EXPECT_EQ(p.m_ptFoot[0][i].x, p.m_ptCurve[0][i].x) << i;
        // The tolerance covers the truncation of both ends to whole units.
        EXPECT_NEAR(p.m_ptCurve[0][i].y - p.m_ptFoot[0][i].y, drop, 3) << i;
    }
    // Both curves: the second one in blue.
    for (int i = 0; i < 61; ++i)
        for (int r = 0; r < 3; ++r) p.m_data[1][r][i] = p.m_data[0][r][i] * (r == 0 ? 1 : 1.1f);
    p.m_nCurves = 2;
    rec.Clear();
    p.Draw(rec);
    EXPECT_EQ(rec.Count(Kind::Polyline), 2u);
    // The second trace is told from the first by its thinner pen and its colour, again with two
    // lines a point.
    EXPECT_EQ(Lines(rec, 8, RGB(150, 150, 255)).size(), 2u * 61u);
}

TEST_F(ImpPlot3DTest, SecondCurveRepeatsHideBehindTheirPredecessor) {
    CImpPlot3D& p = *plot;
    FillRandlesCell(p);
    // The second set starts with three copies of one value and holds one value twice later.
    for (int i = 0; i < 61; ++i) {
        p.m_data[1][0][i] = p.m_data[0][0][i];
        // Indices 0, 1 and 2 all take the value of point 2, while the frequencies stay different.
        // Without special handling these equal impedances would be spread along the depth axis.
        p.m_data[1][1][i] = p.m_data[0][1][std::max(i, 2)];
        p.m_data[1][2][i] = p.m_data[0][2][std::max(i, 2)];
    }
    p.m_data[1][1][40] = p.m_data[1][1][39], p.m_data[1][2][40] = p.m_data[1][2][39];
    p.m_nCurves = 2;
    RecordingDrawContext rec(1000, 800);
    p.Draw(rec);
    // Repeats at the start have no predecessor to hide behind, so they take the place of point 3,
    // the first with a new value.
    for (int i : {0, 1, 2}) EXPECT_EQ(p.m_ptCurve[1][i].x, p.m_ptCurve[1][3].x) << i;
    // A later repeat takes the place of the point before it, and its foot on the floor moves with
    // it.
    EXPECT_EQ(p.m_ptCurve[1][40].y, p.m_ptCurve[1][39].y);
    EXPECT_EQ(p.m_ptFoot[1][40].x, p.m_ptFoot[1][39].x);
}

TEST_F(ImpPlot3DTest, PrintingFillsThePageWidthInThePageProportions) {
    CImpPlot3D& p = *plot;
    FillRandlesCell(p);
    p.m_bPrinting = 1;
    RecordingDrawContext printer(3300, 2550, true);
    p.Draw(printer);
    const int res = printer.GetDeviceCaps(HORZRES);
    // The page height in pixels follows from the width in pixels and the paper's size in
    // millimetres, which keeps the printed page in proportion.
    const double h =
        double(res) * printer.GetDeviceCaps(VERTSIZE) / printer.GetDeviceCaps(HORZSIZE);
    const Mapping& m = printer.Primitives().front().mapping;
    EXPECT_EQ(m.viewportExt.cx, res);
    // The extent is negative because page y runs upwards while device y runs downwards. The origin
    // therefore sits at the bottom, h pixels down.
    EXPECT_NEAR(m.viewportExt.cy, -h, 1);
    EXPECT_NEAR(m.viewportOrg.y, h, 1);
    EXPECT_FLOAT_EQ(p.m_fScaleX, 10000.0f / float(res));
    // The same draw on the screen keeps the window's size.
    p.m_bPrinting = 0;
    RecordingDrawContext screen(1000, 800);
    p.Draw(screen);
    // Back to the width of m_rcPlot, so printing must not have overwritten the window rectangle.
    EXPECT_EQ(screen.Primitives().front().mapping.viewportExt.cx, 1000);
}

TEST_F(ImpPlot3DTest, AThousandDrawsLeaveTheContextAsFound) {
    CImpPlot3D& p = *plot;
    FillRandlesCell(p);
    RecordingDrawContext rec(1000, 800);
    // Values that differ from what the plot sets itself, so a state that is not restored shows up
    // in the comparison.
    rec.SetMapMode(MM_ANISOTROPIC);
    rec.SetViewportExt(1000, 800);
    rec.SelectFont(LogFont{});
    rec.SetTextColor(RGB(1, 2, 3));
    rec.SetTextAlign(TA_BASELINE);
    const DrawState before = rec.SaveState();
    size_t perDraw = 0;
    for (int k = 0; k < 1000; ++k) {
        // Every kind of pending request on the way.
        p.m_bKeyRequest = k % 7 == 0;
        p.m_bRedraw[0] = p.m_bRedraw[1] = k % 5 == 0;
        p.m_bWheelRequest = k % 11 == 0;
        // Wheel requests fall on multiples of 11 and alternate: in at 0, out at 11, in at 22.
        p.m_nWheelDelta = k % 22 == 0 ? 120 : -120;
        // Without clearing, the recording would hold all draws so far and the size below would not
        // be that of one draw.
        rec.Clear();
        p.Draw(rec);
        perDraw = std::max(perDraw, rec.Primitives().size());
    }
    const DrawState after = rec.SaveState();
    EXPECT_EQ(after.font, before.font);
    EXPECT_EQ(after.pen, before.pen);
    EXPECT_EQ(after.brush, before.brush);
    EXPECT_EQ(after.textColor, before.textColor);
    EXPECT_EQ(after.textAlign, before.textAlign);
    EXPECT_EQ(after.map.mode, before.map.mode);
    EXPECT_EQ(after.map.viewportExt.cy, before.map.viewportExt.cy);
    EXPECT_EQ(after.map.windowExt.cx, before.map.windowExt.cx);
    // An upper bound on the work of a single draw, taken over all thousand of them.
    EXPECT_LT(perDraw, 2000u);
}

TEST_F(ImpPlot3DTest, BrokenInputDrawsWithinThePage) {
    CImpPlot3D& p = *plot;
    // One NaN and one infinity go into Z', and a negative infinity into Z'', each amid ordinary
    // values. Ranges and projection both have to cope with them.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    Fill(
        50, [&](int i) { return i == 7   ? nan
                                : i == 9 ? inf
                                         : 10.0f + i; },
        [&](int i) { return i == 3 ? -inf : -1.0f - i; });
    p.m_nPoints = 100000;  // more than the arrays hold
    p.m_iLast = 100000;
    p.m_nCurves = 9;
    // Far beyond the last layout, so using it directly as an index would leave the rotation table.
    p.m_iRotation = 500;
    RecordingDrawContext rec(1000, 800);
    EXPECT_TRUE(p.Draw(rec));
    // Draw limits the counts in the plot's own fields, which is why they can be read back here.
    EXPECT_LE(p.m_nPoints, CImpPlot3D::kMaxPoints);
    EXPECT_LE(p.m_nCurves, 2);
    // A window without size draws nothing.
    p.m_rcPlot = RECT{0, 0, 0, 800};
    rec.Clear();
    p.Draw(rec);
    EXPECT_TRUE(rec.Primitives().empty());
}

}  // namespace
