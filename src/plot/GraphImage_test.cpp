/*
 * Draws the probe image frame, its cells and the oblique frame into a recording context, then
 * checks the recorded primitives and the layout fields. The fixture supplies a graph with known
 * limits and viewport, so expected coordinates follow by hand from the drawing formulas. Cell
 * tests draw the frame first, because it computes the plot rectangle, and then clear the recording
 * so that the counts cover just the cells. Cases needing other settings build their own graph and
 * pair CreateTools with ReleaseTools.
 */
#include <gtest/gtest.h>

#include <limits>

#include "app/Globals.h"
#include "platform/RecordingDrawContext.h"
#include "plot/GraphDraw.h"

namespace {

using Kind = RecordingDrawContext::Kind;
using Prim = RecordingDrawContext::Primitive;

// Equal 100 um spans on a 200 x 100 viewport make the plot half as wide as it is high in logical
// units, while a 10 um step gives ten columns and ten rows.
class GraphImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before the fields are assigned and the tools are created, so each test begins from
        // reset globals.
        ResetGlobalsForTests();
        g.m_fXMin = 0;
        g.m_fXMax = 100;
        g.m_fYMin = 0;
        g.m_fYMax = 100;
        g.m_fZMin = 0;
        g.m_fZMax = 1e-9f;
        g.m_fImageStep = 10;
        g.m_iViewportX = 200;
        g.m_iViewportY = 100;
        g.CreateTools(dc);
    }
    void TearDown() override { g.ReleaseTools(dc); }
    // Returns the first text that matches exactly, or null. The pointer refers into the recording,
    // so use it before dc is cleared or drawn to again.
    const Prim* Text(const std::string& s) const {
        for (const Prim& p : dc.Primitives())
            if (p.kind == Kind::Text && p.text == s) return &p;
        return nullptr;
    }

    RecordingDrawContext dc{1000, 500};
    CGraphDraw g;
};

}  // namespace

TEST_F(GraphImageTest, FrameKeepsTheScanAspectOnTheDevice) {
    g.DrawSecmImageFrame(dc);
    EXPECT_EQ(g.m_iLeft, 2000);
    // The ratio is 200 / 100 * 100 / 100 = 2, so the width is 7000 / 2 = 3500 units and the height
    // keeps the full 7000.
    EXPECT_EQ(g.m_iRight, 5500);
    EXPECT_EQ(g.m_iBottom, 2000);
    EXPECT_EQ(g.m_iTop, 9000);
    // A scan twice as wide as high on a square viewport: full width, half height.
    CGraphDraw wide;
    RecordingDrawContext rec;
    wide.m_fXMin = 0, wide.m_fXMax = 200, wide.m_fYMin = 0, wide.m_fYMax = 100;
    wide.CreateTools(rec);
    wide.DrawSecmImageFrame(rec);
    EXPECT_EQ(wide.m_iRight, 9000);
    // Here the ratio is 0.5: the height is 3500, and half of it lies on each side of 5500.
    EXPECT_EQ(wide.m_iBottom, 5500 - 1750);
    EXPECT_EQ(wide.m_iTop, 5500 + 1750);
    wide.ReleaseTools(rec);
}

TEST_F(GraphImageTest, FrameLabelsLegendOutlineAndColourBar) {
    g.m_iColourScheme = 2;
    g.DrawSecmImageFrame(dc);
    const int h = SyntheticTextMetrics(*g.m_pFont[CGraphDraw::FontLabel]).height;
    // "0 um" is also the Y minimum's label. The X labels are drawn first, so the search finds the
    // one under the left edge, 220 units below the plot.
    const Prim* x0 = Text("0 um");
    ASSERT_TRUE(x0);
    EXPECT_EQ(x0->logical[0].x, 2000);
    EXPECT_EQ(x0->logical[0].y, 1780);
    EXPECT_EQ(x0->textAlign, TA_CENTER | TA_TOP);
    const Prim* yTop = Text("100 um");
    ASSERT_TRUE(yTop);
    EXPECT_EQ(yTop->logical[0].x, 5500);  // the X maximum, centred under the right edge
    // Legend: five exponent labels of the current, right-aligned at x = 1200.
    const char* legend[] = {"0.00e+0 A", "2.50e-10 A", "5.00e-10 A", "7.50e-10 A", "1.00e-9 A"};
    for (int s = 0; s <= 4; ++s) {
        const Prim* p = Text(legend[s]);
        ASSERT_TRUE(p) << legend[s];
        EXPECT_EQ(p->logical[0].x, 1200);
        EXPECT_EQ(p->logical[0].y, 2000 + s * 7000 / 4 + h / 2);
        EXPECT_EQ(p->textAlign, TA_RIGHT | TA_TOP);
    }
    // The red outline about 1.5 device pixels outside the plot area.
    int outline = 0;
    // The outline is recognised by its solid red pen, since ticks and corner marks are recorded as
    // lines too.
    for (const Prim& p : dc.Primitives())
        if (p.kind == Kind::Line && p.pen == LogPen{PS_SOLID, 1, RGB(255, 0, 0)}) ++outline;
    EXPECT_EQ(outline, 4);
    // The colour bar: 1280 cells from y = 2000 up to just above 9000.
    std::vector<const Prim*> bar;
    for (const Prim& p : dc.Primitives())
        if (p.kind == Kind::FillRect) bar.push_back(&p);
    ASSERT_EQ(bar.size(), 1280u);
    // Corner 0 holds the larger y and corner 1 the smaller, so the first strip's lower edge is
    // read from corner 1 and the last strip's upper edge from corner 0.
    EXPECT_EQ(bar.front()->logical[1].y, 2000);
    EXPECT_EQ(bar.back()->logical[0].y, 2000 + 7000 * 1280 / 1275);
    // Scheme 2 starts at grey 55 for position 0.
    EXPECT_EQ(bar.front()->color, RGB(55, 55, 55));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
}

// Each row names one text that the legend must contain. The Z limits are not set on these graphs,
// so the expected numbers depend on the defaults of CGraphDraw. A maximum of 1e-9 rounds to
// "0.0000 V" and "0 deg" at the fixed precision of those two formats.
TEST_F(GraphImageTest, LegendTextsByQuantity) {
    struct Case {
        int quantity, currentFormat, impedanceForm, invert;
        const char* top;
    } cases[] = {
        {0, 0, 0, 1, "-1.00e-9 A"}, {0, 1, 0, 0, "1e-9 um"},    {2, 0, 0, 0, "1e-9 um"},
        {1, 0, 0, 0, "0.0000 V"},   {3, 0, 0, 0, "1.000e-9 Log Z"}, {3, 0, 1, 0, "0 deg"},
        {3, 0, 4, 0, "1.000e-9 ohm"},
    };
    for (const Case& c : cases) {
        CGraphDraw d;
        RecordingDrawContext rec;
        d.m_fXMax = d.m_fYMax = 100;
        d.m_iImageQuantity = c.quantity;
        d.m_iImageCurrentFormat = c.currentFormat;
        d.m_iImageImpedanceForm = c.impedanceForm;
        d.m_bInvertCurrent = c.invert;
        d.CreateTools(rec);
        d.DrawSecmImageFrame(rec);
        EXPECT_TRUE(rec.HasText(c.top)) << c.top;
        d.ReleaseTools(rec);
    }
    // No legend text is prepared for other quantities.
    CGraphDraw other;
    RecordingDrawContext rec;
    other.m_iImageQuantity = 4;
    other.CreateTools(rec);
    other.DrawSecmImageFrame(rec);
    // The four remaining texts are the X and Y limits.
    EXPECT_EQ(rec.Texts().size(), 4u);
    other.ReleaseTools(rec);
}

// The positions fall in different bands of the schemes. For scheme 1, position 640 gives c = 200,
// and 30 * 54 / 50 + 150 = 182 red. For scheme 3, position -400 gives -125 + 110 = -15, whose low
// byte is 241.
TEST_F(GraphImageTest, ColourSchemes) {
    struct Case {
        int scheme, position;
        COLORREF expected;
    } cases[] = {
        {0, 0, RGB(255, 0, 0)},      {0, 300, RGB(211, 255, 0)},  {0, 600, RGB(0, 255, 88)},
        {0, 800, RGB(0, 223, 255)},  {0, 1279, RGB(255, 0, 255)}, {1, 0, RGB(0, 135, 0)},
        {1, 500, RGB(108, 255, 108)}, {1, 640, RGB(182, 255, 150)}, {1, 800, RGB(234, 255, 150)},
        {1, 900, RGB(251, 243, 150)}, {1, 1279, RGB(192, 150, 2)}, {2, 1279, RGB(255, 255, 255)},
        {3, 100, RGB(141, 0, 0)},    {3, 1000, RGB(255, 167, 167)}, {4, 1000, RGB(167, 255, 167)},
        {5, 100, RGB(0, 0, 141)},    {5, 1000, RGB(167, 167, 255)},
        // Off the scale the single-colour schemes wrap their components.
        {3, 1500, RGB(255, 323 - 256, 323 - 256)}, {3, -400, RGB(-15, 0, 0)},
    };
    for (const Case& c : cases) {
        g.m_iColourScheme = c.scheme;
        // A marker colour set before each call shows whether the call replaced it and keeps one
        // case from passing on the colour of the last.
        g.m_crCell = RGB(1, 2, 3);
        g.SetColourFromScale(c.position);
        EXPECT_EQ(g.m_crCell, c.expected) << c.scheme << " at " << c.position;
    }
    // "Multi-color" and unknown schemes keep the previous colour.
    for (int scheme : {0, 6, -1}) {
        // For scheme 0 these lie just below, just above and far above the scale; for the unknown
        // schemes the position does not matter.
        for (int position : {-1, 1280, 5000}) {
            g.m_iColourScheme = scheme;
            g.m_crCell = RGB(1, 2, 3);
            g.SetColourFromScale(position);
            EXPECT_EQ(g.m_crCell, RGB(1, 2, 3)) << scheme << " at " << position;
        }
    }
}

TEST_F(GraphImageTest, CellsFillFromTheScanOrigin) {
    g.DrawSecmImageFrame(dc);
    // Removes the frame and the 1280 colour bar strips, which would otherwise be counted with the
    // cell.
    dc.Clear();
    g.m_iColourScheme = 3;
    // Scan 0..100 um in 10 um cells: 10 columns of 350 logical units, 10 rows of 700.
    g.FillImageCell(dc, 2, 3, 0.5e-9f);
    ASSERT_EQ(dc.Count(Kind::FillRect), 1u);
    const Prim& cell = dc.Primitives().back();
    const int cw = 200 * 3500 / 10000 / 10 + 1, ux = 10000 / 200 + 1;
    const int ch = 100 * 7000 / 10000 / 10 + 1, uy = 10000 / 100 + 1;
    EXPECT_EQ(cell.logical[0].x, 2000 + 2 * 350);
    EXPECT_EQ(cell.logical[1].x, 2000 + 2 * 350 + cw * ux);
    EXPECT_EQ(cell.logical[0].y, 9000 - 3 * 700);  // rows run downward
    EXPECT_EQ(cell.logical[1].y, 9000 - 3 * 700 - ch * uy);
    // The value is half the range: position 640, c = 200, and 200 - 145 = 55 for green and blue.
    EXPECT_EQ(cell.color, RGB(255, 55, 55));
    EXPECT_EQ(dc.CurrentBrush().color, RGB(255, 55, 55));
    EXPECT_EQ(dc.GetPolyFillMode(), WINDING);

    // A negative X direction fills from the right edge leftwards.
    g.m_fImageX = -500;
    g.m_fXMin = -100;
    g.m_fXMax = 0;
    g.FillImageCell(dc, 1, 3, 0.5e-9f);
    const Prim& right = dc.Primitives().back();
    EXPECT_EQ(right.logical[1].x, 5500 - 350);
    EXPECT_EQ(right.logical[0].x, 5500 - 350 - cw * ux);
}

TEST_F(GraphImageTest, CellsThatCannotBePlacedAreNotDrawn) {
    g.DrawSecmImageFrame(dc);
    dc.Clear();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In order: a step wider than the scan gives half a column, a zero step an infinite count, a
    // negative step a negative count and a NaN step no count; then come an empty colour range and
    // a missing value.
    struct Case {
        float step, zMax, value;
    } cases[] = {{200, 1e-9f, 0}, {0, 1e-9f, 0}, {-5, 1e-9f, 0}, {nan, 1e-9f, 0},
                 {10, 0, 0},      {10, 1e-9f, nan}};
    for (const Case& c : cases) {
        g.m_fImageStep = c.step;
        g.m_fZMax = c.zMax;
        g.FillImageCell(dc, 1, 1, c.value);
    }
    EXPECT_TRUE(dc.Primitives().empty());
    // A value far off the scale is still drawn (in the wrapped colour), without overflow.
    g.m_fImageStep = 10;
    g.m_fZMax = 1e-9f;
    g.m_iColourScheme = 1;
    // The scale position is cut to 1e9 before conversion, and the colour arithmetic then runs in
    // 64 bits.
    g.FillImageCell(dc, 1, 1, 1e30f);
    EXPECT_EQ(dc.Count(Kind::FillRect), 1u);
}

// Opposite corners of the box pin down the projection: the three minima land on the front bottom
// left and the three maxima on the back top right.
TEST_F(GraphImageTest, ObliqueFrameAndMeshLine) {
    g.m_iImageQuantity = 3;
    g.m_iImageImpedanceForm = 1;
    g.m_fZMax = 1;
    g.DrawSecm3DFrame(dc);
    EXPECT_TRUE(dc.HasText("Phase"));
    EXPECT_TRUE(dc.HasText("Distance"));
    const POINT origin = g.Project3D(0, 0, 0);
    EXPECT_EQ(origin.x, g.m_iLeft);
    EXPECT_EQ(origin.y, g.m_iBottom);
    const POINT far = g.Project3D(100, 100, 1);
    EXPECT_EQ(far.x, g.m_iRight);
    EXPECT_EQ(far.y, g.m_iTop);
    // Drops the frame's own lines, so the count of two is the number of segments joining the three
    // points.
    dc.Clear();
    const float x[3] = {0, 50, 100}, y[3] = {0, 0, 0}, z[3] = {0, 0.5f, 1};
    g.DrawSecm3DLine(dc, x, y, z, 3);
    EXPECT_EQ(dc.Count(Kind::Line), 2u);
}
