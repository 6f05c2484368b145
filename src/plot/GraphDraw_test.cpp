/*
 * Checks the plot drawer by letting it draw into a recording context and reading back the
 * primitives, the selected tools and the members it changes. Most tests set ranges or styles, run
 * the drawing calls in the owners' order through DrawAxes, then look up lines and texts by pen,
 * alignment or content. Expected positions are worked out from the frame, 2000 to 9500 on both
 * axes, and from the synthetic font metrics, so a change to rounding, spacing or fonts shows up as
 * a shifted number. Tests that draw several cases use a fresh drawer for each, because drawing an
 * axis writes the rounded range back into the members.
 */
#include "plot/GraphDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/Globals.h"
#include "platform/RecordingDrawContext.h"

namespace {

using Kind = RecordingDrawContext::Kind;
using Prim = RecordingDrawContext::Primitive;

// Gives each test its own drawer and recording context. The label styles and PointDrawMode are
// globals that outlive a test, so they are reset on both sides of it.
class GraphDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting before the test too keeps it independent of whatever ran earlier in the same
        // process.
        ResetGlobalsForTests();
        PointDrawMode = 0;
    }
    void TearDown() override {
        ResetGlobalsForTests();
        PointDrawMode = 0;
    }

    // The owners' calling order up to the curve.
    void DrawAxes() {
        // Titles come first because drawing the axes completes them with unit and factor, and the
        // tools must exist before ClearPage selects from their slots. ClearPage paints the whole
        // page, so it has to precede the axes.
        g.SetAxisTitles();
        g.CreateTools(dc);
        g.ClearPage(dc);
        g.DrawXAxis(dc);
        g.DrawYAxis(dc);
    }
    // Finds the first text that matches exactly, or null, so callers assert the pointer before
    // reading it. It points into the recording and must be looked up again after a Clear.
    const Prim* Text(const std::string& s) const {
        for (const Prim& p : dc.Primitives())
            if (p.kind == Kind::Text && p.text == s) return &p;
        return nullptr;
    }
    // Texts drawn with the given alignment, in drawing order.
    std::vector<std::string> TextsAligned(int align) const {
        // Alignment tells the texts apart: centred ones are the X labels followed by the X title,
        // right-aligned ones the Y labels. The Y title is left-aligned and appears in neither
        // list.
        std::vector<std::string> out;
        for (const Prim& p : dc.Primitives())
            if (p.kind == Kind::Text && p.textAlign == align) out.push_back(p.text);
        return out;
    }
    // The whole pen is compared, style and width as well as colour, so frame, tick and grid lines
    // do not mix.
    std::vector<const Prim*> LinesWith(const LogPen& pen) const {
        std::vector<const Prim*> out;
        for (const Prim& p : dc.Primitives())
            if (p.kind == Kind::Line && p.pen == pen) out.push_back(&p);
        return out;
    }
    // Both ranges already end on round steps, so the axes leave them as they are and positions can
    // be computed directly from these numbers.
    void SetCvRanges() {
        g.m_fXMin = -0.2f;
        g.m_fXMax = 0.6f;
        g.m_fYMin = -2e-6f;
        g.m_fYMax = 5e-6f;
    }

    RecordingDrawContext dc{1000, 1000};
    CGraphDraw g;
};

// Compares logical end points in drawing order: the same segment drawn the other way does not
// match, which the frame and grid tests depend on. A null pointer gives false.
bool IsLine(const Prim* p, int x1, int y1, int x2, int y2) {
    return p && p->kind == Kind::Line && p->logical[0].x == x1 && p->logical[0].y == y1 &&
           p->logical[1].x == x2 && p->logical[1].y == y2;
}

}  // namespace

TEST_F(GraphDrawTest, DefaultDrawerDrawsRedOnWhiteInTheStandardFrame) {
    DrawAxes();
    const auto& prims = dc.Primitives();
    // Guards the fixed indices below: one page rectangle, then four frame lines.
    ASSERT_GE(prims.size(), 6u);
    // ClearPage: the whole page in the background.
    EXPECT_EQ(prims[0].kind, Kind::Rectangle);
    EXPECT_EQ(prims[0].logical[0].x, 0);
    EXPECT_EQ(prims[0].logical[1].x, 10000);
    EXPECT_EQ(prims[0].logical[1].y, 10000);
    EXPECT_EQ(prims[0].brush, (LogBrush{BS_SOLID, RGB(255, 255, 255)}));
    // The outline pen matches the background, so the page shows no border.
    EXPECT_EQ(prims[0].pen, (LogPen{PS_SOLID, 1, RGB(255, 255, 255)}));
    EXPECT_EQ(prims[0].bkMode, TRANSPARENT);
    // The frame, 10 x the axis thickness wide.
    const LogPen frame{PS_SOLID, 100, RGB(150, 0, 105)};
    EXPECT_EQ(prims[1].pen, frame);
    // The four sides are drawn as one closed path: up the left, along the top, down the right and
    // back along the bottom.
    EXPECT_TRUE(IsLine(&prims[1], 2000, 2000, 2000, 9500));
    EXPECT_TRUE(IsLine(&prims[2], 2000, 9500, 9500, 9500));
    EXPECT_TRUE(IsLine(&prims[3], 9500, 9500, 9500, 2000));
    EXPECT_TRUE(IsLine(&prims[4], 9500, 2000, 2000, 2000));
    EXPECT_FLOAT_EQ(g.m_fXMin, 0.0f);
    EXPECT_FLOAT_EQ(g.m_fXMax, 1.0f);
    EXPECT_FLOAT_EQ(g.m_fYMin, -1e-6f);
    EXPECT_FLOAT_EQ(g.m_fYMax, 1e-6f);
    EXPECT_TRUE(Text("Potential / V"));
    // With a range of 1e-6 either side of zero, the labels are in units of 1e-7 and the title
    // carries that factor.
    EXPECT_TRUE(Text("Current / 1e-7A"));
    // The curve: red, after DrawYAxis prepared the line style.
    EXPECT_EQ(dc.CurrentPen(), (LogPen{PS_SOLID, 1, RGB(255, 0, 0)}));
    g.ReleaseTools(dc);
}

TEST_F(GraphDrawTest, CvAxesRoundLabelAndTitle) {
    SetCvRanges();
    DrawAxes();
    EXPECT_FLOAT_EQ(g.m_fXMin, -0.2f);
    EXPECT_FLOAT_EQ(g.m_fXMax, 0.6f);
    // The step is 0.1 V, so 0.8 V gives 8 major divisions of 5 minor ones, 40 in all, and 7500 /
    // 40 = 187.5 page units each.
    EXPECT_EQ(g.m_iXMinorPerMajor, 5);
    EXPECT_EQ(g.m_iXDivisions, 40);
    EXPECT_FLOAT_EQ(g.m_fXDivisionWidth, 187.5f);
    EXPECT_EQ(TextsAligned(TA_CENTER | TA_TOP),
              (std::vector<std::string>{"-0.20", "-0.10", "0", "0.10", "0.20", "0.30", "0.40",
                                        "0.50", "0.60", "Potential / V"}));
    const Prim* zero = Text("0");
    ASSERT_TRUE(zero);
    // Zero lies 0.2 V from the left end, a quarter of the range and so 10 of the 40 divisions:
    // 2000 + 1875 = 3875.
    EXPECT_EQ(zero->logical[0].x, 2000 + int(10 * 187.5f));
    EXPECT_EQ(zero->logical[0].y, 1800);
    EXPECT_EQ(zero->textColor, g.m_crLabel);
    const Prim* xTitle = Text("Potential / V");
    ASSERT_TRUE(xTitle);
    // The title is centred on the frame: (2000 + 9500) / 2 = 5750.
    EXPECT_EQ(xTitle->logical[0].x, 5750);
    EXPECT_EQ(xTitle->logical[0].y, 1000);
    EXPECT_EQ(xTitle->textColor, g.m_crTitle);

    // Y: 14 divisions of 0.5 (no halving below 16), labels in units of 1e-6.
    EXPECT_FLOAT_EQ(g.m_fYMin, -2e-6f);
    EXPECT_FLOAT_EQ(g.m_fYMax, 5e-6f);
    const std::vector<std::string> yLabels = TextsAligned(TA_RIGHT | TA_TOP);
    // Fourteen divisions have fifteen ticks. Labels are drawn from the top down, so 5.0 comes
    // first and zero is at index 10, ten steps of 0.5 lower.
    ASSERT_EQ(yLabels.size(), 15u);
    EXPECT_EQ(yLabels.front(), "5.0");
    EXPECT_EQ(yLabels[10], "0");
    EXPECT_EQ(yLabels.back(), "-2.0");
    // Labels sit half a text height above their tick; the metrics are those of the label font.
    const TextMetrics label = SyntheticTextMetrics(*g.m_pFont[CGraphDraw::FontLabel]);
    // Each of the 14 major divisions has 5 minor ones, so a minor division is 7500 / 70, about
    // 107.14 units.
    const float width = 7500.0f / (14 * 5);
    const Prim* four = Text("4.0");
    ASSERT_TRUE(four);
    EXPECT_EQ(four->logical[0].x, 1850);
    // 4.0 lies two major steps below the top, which is 10 minor divisions or 1071 units after
    // truncation.
    EXPECT_EQ(four->logical[0].y, 9500 + label.height / 2 - int(10 * width));
    EXPECT_EQ(g.m_iLabelHeight, label.height);
    EXPECT_EQ(g.m_iLabelCharWidth, label.aveCharWidth);
    // The Y title stands left of the longest label, centred by its length.
    const Prim* yTitle = Text("Current / 1e-6A");
    ASSERT_TRUE(yTitle);
    const TextMetrics title = SyntheticTextMetrics(*g.m_pFont[CGraphDraw::FontYTitle]);
    EXPECT_EQ(yTitle->font.escapement, 2700);
    EXPECT_EQ(yTitle->textAlign, TA_LEFT | TA_TOP);
    // The factor 4 is the length of the longest label, "-2.0"; the title moves left by that many
    // label characters at 0.9 of their average width.
    EXPECT_EQ(yTitle->logical[0].x, 2000 - 600 - title.height - int(4 * 0.9 * label.aveCharWidth));
    // "Current / 1e-6A" has 15 characters, so half of 15 average widths is taken off the frame's
    // middle, 2000 + 3750, along with a fixed 200.
    EXPECT_EQ(yTitle->logical[0].y, 2000 + 3750 - 200 - 15 * title.aveCharWidth / 2);
    // What DrawYAxis leaves for the texts that follow.
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetTextAlign(), TA_LEFT | TA_TOP);
    EXPECT_EQ(dc.CurrentFont(), *g.m_pFont[CGraphDraw::FontText]);
    EXPECT_EQ(g.m_pFont[CGraphDraw::FontText]->faceName, "Arial Narrow");
    g.ReleaseTools(dc);
}

TEST_F(GraphDrawTest, EngineeringExpressionUsesThePrefix) {
    // Label style 1 selects the engineering form for each axis. These are globals, which the
    // fixture puts back afterwards.
    g_nYLabelStyle = 1;
    g_nXLabelStyle = 1;
    SetCvRanges();
    DrawAxes();
    // The factor 1e-6 appears as the prefix "u" in front of the unit, and the labels keep the
    // values they have with the factor.
    EXPECT_TRUE(Text("Current / uA"));
    EXPECT_EQ(g.m_strPrefix, "u");
    EXPECT_TRUE(Text("5.0"));
    // The engineering X axis shows potentials in mV.
    EXPECT_TRUE(Text("Potential / mV"));
    EXPECT_TRUE(Text("-200"));
    // Just the labels are in mV; the range written back stays in volts, the unit the points are
    // plotted in.
    EXPECT_FLOAT_EQ(g.m_fXMax, 0.6f);
}

TEST_F(GraphDrawTest, YAxisAnisotropicTitlePlacement) {
    SetCvRanges();
    // A viewport twice as wide as high makes a horizontal logical unit cover twice the distance of
    // a vertical one. For the turned title, its height across the page is therefore halved and its
    // character advance along the page doubled.
    g.m_iViewportX = 200;
    g.m_iViewportY = 100;
    DrawAxes();
    const Prim* yTitle = Text("Current / 1e-6A");
    ASSERT_TRUE(yTitle);
    const TextMetrics label = SyntheticTextMetrics(*g.m_pFont[CGraphDraw::FontLabel]);
    const TextMetrics title = SyntheticTextMetrics(*g.m_pFont[CGraphDraw::FontYTitle]);
    EXPECT_EQ(yTitle->logical[0].x,
              2000 - 600 - title.height / 2 - int(4 * 0.9 * label.aveCharWidth));
    EXPECT_EQ(yTitle->logical[0].y, 2000 + 3750 - 200 - 15 * (title.aveCharWidth * 2) / 2);
}

TEST_F(GraphDrawTest, RangeRoundingCases) {
    // Divisions count the minor ones, so the major count is divisions / minor. In the first case
    // -0.5 to 1.0 has 15 steps of 0.1; the 5 below zero become 6, the 16 are halved to 8 steps of
    // 0.2, and 8 x 4 gives 32. In the second, 0.01 to 0.09 has 8 steps of 0.01 with 5 minor
    // divisions each, 40 in all.
    struct Case {
        int technique;
        float min, max;
        int longDivisions;
        float roundedMin, roundedMax;
        int divisions, minor;
    } cases[] = {
        // Across zero above 12 divisions: both sides raised to even, halved, step doubled.
        {0, -0.5f, 1.0f, 0, -0.6f, 1.0f, 32, 4},
        // One side of zero, rounded outward.
        // (a step of 0.01 has 5 minor divisions, though 0.01f x 100 lies just below 1).
        {0, 0.013f, 0.087f, 0, 0.01f, 0.09f, 40, 5},
        {0, -0.87f, -0.13f, 0, -0.9f, -0.1f, 40, 5},
        // Long Divisions across zero: the step comes from RoundUpNice, no extension.
        {0, -0.37f, 0.91f, 4, -0.3699872f, 0.9099872f, 12, 3},
        // Non-potential X: a large magnitude is shown with a factor.
        {4, 0, 20000, 0, 0, 20000, 40, 4},
    };
    for (const Case& c : cases) {
        // A new drawer per case, since DrawXAxis overwrites the range it was given and changes the
        // titles.
        CGraphDraw d;
        RecordingDrawContext rec;
        d.m_iTechnique = c.technique;
        d.m_fXMin = c.min;
        d.m_fXMax = c.max;
        d.m_iXLongDivisions = c.longDivisions;
        d.SetAxisTitles();
        d.CreateTools(rec);
        d.DrawXAxis(rec);
        EXPECT_NEAR(d.m_fXMin, c.roundedMin, 1e-6) << c.min << ".." << c.max;
        EXPECT_NEAR(d.m_fXMax, c.roundedMax, 1e-6) << c.min << ".." << c.max;
        EXPECT_EQ(d.m_iXDivisions, c.divisions) << c.min << ".." << c.max;
        EXPECT_EQ(d.m_iXMinorPerMajor, c.minor) << c.min << ".." << c.max;
        d.ReleaseTools(rec);
    }
}

TEST_F(GraphDrawTest, LargeXValuesGetAFactorInTheTitle) {
    // Technique 4 puts time on the X axis. At 20000 the title takes the factor 1e+4, so the last
    // label reads 2.0.
    g.m_iTechnique = 4;
    g.m_fXMin = 0;
    g.m_fXMax = 20000;
    DrawAxes();
    EXPECT_TRUE(Text("Time / 1e+4sec"));
    EXPECT_TRUE(Text("2.0"));
}

TEST_F(GraphDrawTest, YHalvesOnlyAbove16Divisions) {
    // The range has 15 steps of 0.1, fewer than Y's limit of 16, so it stays as given. The X axis,
    // whose limit is 12, widens the same numbers to -0.6 in RangeRoundingCases.
    g.m_fYMin = -0.5f;
    g.m_fYMax = 1.0f;
    DrawAxes();
    EXPECT_FLOAT_EQ(g.m_fYMin, -0.5f);
    EXPECT_FLOAT_EQ(g.m_fYMax, 1.0f);
    EXPECT_TRUE(Text("Current / A"));
}

TEST_F(GraphDrawTest, LongXLabelsLoseATrailingZeroAndEverySecondLabel) {
    g.m_fXMin = 10000.0f;
    g.m_fXMax = 10000.4f;
    DrawAxes();
    const std::vector<std::string> labels = TextsAligned(TA_CENTER | TA_TOP);
    // One more tick than there are major divisions. Keeping every second tick from the first
    // leaves (majors + 1) / 2 labels; 9 ticks would keep 5.
    const int majors = g.m_iXDivisions / g.m_iXMinorPerMajor + 1;
    ASSERT_EQ(int(labels.size()), (majors + 1) / 2 + 1);  // + the title
    EXPECT_EQ(labels[0], "10000.0");
    EXPECT_EQ(labels[1], "10000.1");
    // The loop stops before the last entry, which is the title and may be longer than eight
    // characters.
    for (size_t i = 0; i + 1 < labels.size(); ++i) EXPECT_LE(labels[i].size(), 8u);
}

// On a panel beside others, nine labels 937.5 units apart, each five glyphs of half the
// font's height: all shown while a glyph's width stays free between two, else every second,
// third..., never two that meet. Elsewhere all nine are shown as before.
TEST_F(GraphDrawTest, XLabelsAreThinnedOnlyWhereTheyMeet) {
    struct Case {
        int height;  // of the label font, before the screen's scale of 25
        size_t every;
    };
    // Six glyph widths, five of text and one free, must fit between two labels. Height -12 gives
    // 300 units and glyphs of 150, so 900 fits into 937.5; at -13 it is 975, and every second
    // label goes. Height -25 needs 1875, exactly two spacings, and -26 needs 1950, which takes a
    // third.
    for (const Case& c : {Case{-8, 1}, Case{-12, 1}, Case{-13, 2}, Case{-15, 2}, Case{-25, 2},
                          Case{-26, 3}, Case{-40, 4}}) {
        dc.Clear();
        // Starts again from default members, so neither the rounded range nor the label step of
        // the last case carries over.
        g = CGraphDraw();
        g.m_lfLabel.height = c.height;
        g.m_bSpaceLabels = 1;
        SetCvRanges();
        DrawAxes();
        std::vector<const Prim*> labels;
        for (const Prim& p : dc.Primitives())
            if (p.kind == Kind::Text && p.textAlign == (TA_CENTER | TA_TOP) &&
                p.text != "Potential / V")
                labels.push_back(&p);
        // The count is 9 / every rounded up, because the first label is kept: 5 for every second,
        // 3 for every third or fourth.
        EXPECT_EQ(labels.size(), (9 + c.every - 1) / c.every) << c.height;
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front()->text, "-0.20") << c.height;
        for (size_t k = 1; k < labels.size(); ++k) {
            const int apart = labels[k]->logical[0].x - labels[k - 1]->logical[0].x;
            // Positions are whole page units while the spacing is 937.5, so a difference of up to
            // one unit is allowed.
            EXPECT_NEAR(apart, 937.5 * double(c.every), 1) << c.height;
            // "-0.20" is the longest of the labels, so its extent serves as the bound for each
            // neighbouring pair.
            const int wide = SyntheticTextExtent(labels[k]->font, "-0.20").cx;
            EXPECT_GE(apart, wide) << c.height;
        }
    }
    dc.Clear();
    g = CGraphDraw();
    // The largest font again, but with m_bSpaceLabels at its default of 0: nine labels and the
    // title are all drawn, even where they overlap.
    g.m_lfLabel.height = -40;
    SetCvRanges();
    DrawAxes();
    EXPECT_EQ(TextsAligned(TA_CENTER | TA_TOP).size(), 10u);
}

TEST_F(GraphDrawTest, AxesOffStillRoundAndWriteBackTheRanges) {
    // The calls are written out below instead of using DrawAxes, because ClearPage would record a
    // rectangle and the empty recording could not be checked.
    g.m_bDrawAxes = 0;
    g.m_fXMin = -0.19f;
    g.m_fXMax = 0.58f;
    g.m_fYMin = -1.9e-6f;
    g.m_fYMax = 4.7e-6f;
    g.SetAxisTitles();
    g.CreateTools(dc);
    g.DrawXAxis(dc);
    g.DrawYAxis(dc);
    EXPECT_TRUE(dc.Primitives().empty());
    // Points are still mapped through these ranges when no axes are shown, so rounding must happen
    // either way: -0.19 to 0.58 becomes -0.2 to 0.6.
    EXPECT_FLOAT_EQ(g.m_fXMin, -0.2f);
    EXPECT_FLOAT_EQ(g.m_fXMax, 0.6f);
    EXPECT_FLOAT_EQ(g.m_fYMin, -2e-6f);
    EXPECT_FLOAT_EQ(g.m_fYMax, 5e-6f);
    EXPECT_EQ(g.m_strXTitle, "Potential");  // titles are completed only when drawn
}

TEST_F(GraphDrawTest, Technique35DrawsNoYAxis) {
    g.m_iTechnique = 35;
    g.m_iCurveStyle = 3;
    g.m_fYMin = -0.3f;
    g.m_fYMax = 0.7f;
    g.SetAxisTitles();
    g.CreateTools(dc);
    // CreateTools has just selected the background pen; remembering it reveals a pen change made
    // inside DrawYAxis.
    const LogPen before = dc.CurrentPen();
    g.DrawYAxis(dc);
    EXPECT_TRUE(dc.Primitives().empty());
    EXPECT_FLOAT_EQ(g.m_fYMin, -0.3f);
    EXPECT_EQ(dc.CurrentPen(), before);  // no PrepareSymbol
    EXPECT_EQ(dc.GetPolyFillMode(), ALTERNATE);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    // The state left for later texts is set up even though no axis is drawn.
    EXPECT_EQ(dc.CurrentFont(), *g.m_pFont[CGraphDraw::FontText]);
}

TEST_F(GraphDrawTest, SolidGridLinesAlternateDirection) {
    SetCvRanges();
    g.m_iGridStyle = 5;
    DrawAxes();
    // Grid lines are picked out by their own colour, as tick and frame pens use the axis colour.
    const auto grid = LinesWith(LogPen{PS_SOLID, 1, g.m_crGrid});
    // X: 8 major divisions -> 7 lines; Y: 14 -> 13 lines.
    ASSERT_EQ(grid.size(), 20u);
    // The minor width is truncated before it is multiplied by the 5 minor divisions: int(187.5) =
    // 187 and x = 2935, not 2937.
    const int x1 = 2000 + 5 * int(1 * 187.5f);
    EXPECT_TRUE(IsLine(grid[0], x1, 2000, x1, 9500));
    const int x2 = 2000 + 5 * int(2 * 187.5f);
    // The second line runs from the top back down, the opposite way to the first.
    EXPECT_TRUE(IsLine(grid[1], x2, 9500, x2, 2000));
    const float yw = 7500.0f / 70;
    const int y1 = 2000 + 5 * int(1 * yw);
    // Index 7 is the first horizontal line, after the 7 vertical ones. With a minor width of
    // 107.14 it lies at 2000 + 5 x 107 = 2535, and the next at 2000 + 5 x 214 = 3070.
    EXPECT_TRUE(IsLine(grid[7], 2000, y1, 9500, y1));
    const int y2 = 2000 + 5 * int(2 * yw);
    EXPECT_TRUE(IsLine(grid[8], 9500, y2, 2000, y2));
}

TEST_F(GraphDrawTest, PointGridAndGridSwitches) {
    SetCvRanges();
    g.m_iGridStyle = 0;
    DrawAxes();
    // X grid: 7 columns x 69 Y divisions; Y grid: 13 rows x 39 X divisions.
    EXPECT_EQ(dc.Count(Kind::Pixel), 7u * 69 + 13u * 39);
    for (const Prim& p : dc.Primitives())
        if (p.kind == Kind::Pixel) {
            EXPECT_EQ(p.color, g.m_crGrid);
        }

    CGraphDraw off;
    RecordingDrawContext rec;
    off.m_bGridX = off.m_bGridY = 0;
    // The dashed style is used here because no other pen made by CreateTools is dashed, so any
    // dash in the recording would be a grid line.
    off.m_iGridStyle = 2;
    off.SetAxisTitles();
    off.CreateTools(rec);
    off.DrawXAxis(rec);
    off.DrawYAxis(rec);
    for (const Prim& p : rec.Primitives()) EXPECT_NE(p.pen.style, PS_DASH);
    off.ReleaseTools(rec);
}

TEST_F(GraphDrawTest, GridPenStyles) {
    // The index is the grid style; 0 and 1 both give a dotted pen.
    const int expected[] = {PS_DOT, PS_DOT, PS_DASH, PS_DASHDOT, PS_DASHDOTDOT, PS_SOLID};
    for (int style = 0; style <= 5; ++style) {
        CGraphDraw d;
        RecordingDrawContext rec;
        d.m_iGridStyle = style;
        d.CreateTools(rec);
        ASSERT_TRUE(d.m_pPen[CGraphDraw::PenGrid]);
        EXPECT_EQ(d.m_pPen[CGraphDraw::PenGrid]->style, expected[style]);
        d.ReleaseTools(rec);
    }
    // A style off the list makes no grid pen; releasing stays harmless.
    g.m_iGridStyle = 6;
    g.CreateTools(dc);
    EXPECT_FALSE(g.m_pPen[CGraphDraw::PenGrid]);
    // Of the 14 slots, 8 pens, 2 brushes and 4 fonts, just the grid pen is empty; the curve pen
    // exists because the default curve style is 0.
    EXPECT_EQ(g.LiveToolCount(), 13);
    g.ReleaseTools(dc);
    // The second call finds no tools and must not select the saved ones again or fail.
    g.ReleaseTools(dc);
    EXPECT_EQ(g.LiveToolCount(), 0);
}

TEST_F(GraphDrawTest, PrintingScalesFontsAndTurnsTheYTitle) {
    struct Case {
        // On screen both rotation settings give 2700. In print 0 turns the title to 900 and 1 to
        // 2700, while 7 matches neither and leaves the title font's own angle, 0.
        int printing, rotation, escapement, scale;
    } cases[] = {{0, 0, 2700, 25}, {0, 1, 2700, 25}, {1, 0, 900, 20}, {1, 1, 2700, 20},
                 {1, 7, 0, 20}};
    for (const Case& c : cases) {
        CGraphDraw d;
        RecordingDrawContext rec;
        d.m_bPrinting = c.printing;
        d.m_iTitleRotation = c.rotation;
        d.CreateTools(rec);
        EXPECT_EQ(d.m_iFontScale, c.scale);
        // The scale multiplies the member heights: -15 becomes -375 on screen and -300 in print,
        // where the scale is 20 and not 25.
        EXPECT_EQ(d.m_pFont[CGraphDraw::FontLabel]->height, -15 * c.scale);
        EXPECT_EQ(d.m_pFont[CGraphDraw::FontXTitle]->height, -21 * c.scale);
        EXPECT_EQ(d.m_pFont[CGraphDraw::FontXTitle]->escapement, 0);
        EXPECT_EQ(d.m_pFont[CGraphDraw::FontYTitle]->escapement, c.escapement)
            << c.printing << " " << c.rotation;
        EXPECT_EQ(d.m_pFont[CGraphDraw::FontYTitle]->orientation, c.escapement);
        d.ReleaseTools(rec);
    }
}

TEST_F(GraphDrawTest, CurveAndAxisPenWidths) {
    g.m_iAxisThickness = 2;
    g.m_iCurveWidth = 3;
    g.CreateTools(dc);
    // Widths are multiples of the members: frame 10 x 2, tick 6 x 2, curve 10 x 3. The symbol pen
    // stays at 1 so outlines remain thin whatever the curve width.
    EXPECT_EQ(g.m_pPen[CGraphDraw::PenFrame]->width, 20);
    EXPECT_EQ(g.m_pPen[CGraphDraw::PenTick]->width, 12);
    EXPECT_EQ(g.m_pPen[CGraphDraw::PenCurve]->width, 30);
    EXPECT_EQ(g.m_pPen[CGraphDraw::PenSymbol]->width, 1);
    g.ReleaseTools(dc);
    g.m_iCurveStyle = 4;  // a symbol style has no curve pen
    g.CreateTools(dc);
    EXPECT_FALSE(g.m_pPen[CGraphDraw::PenCurve]);
    g.ReleaseTools(dc);
    // Sizes from a damaged configuration are held, not overflowed.
    g.m_iAxisThickness = 1 << 30;
    g.m_lfLabel.height = -(1 << 30);
    g.m_iCurveWidth = 1 << 30;
    g.CreateTools(dc);
    g.PrepareSymbol(dc);
    EXPECT_EQ(g.m_pPen[CGraphDraw::PenFrame]->width, 1000000);
    EXPECT_EQ(g.m_pFont[CGraphDraw::FontLabel]->height, -1000000);
    EXPECT_EQ(g.m_iSymbolHalfY, 1000000);
    g.ReleaseTools(dc);
}

TEST_F(GraphDrawTest, ClearPlotAreaLeavesTheRightSide) {
    g.CreateTools(dc);
    g.ClearPlotArea(dc);
    const auto& prims = dc.Primitives();
    // One fill and three frame lines; a fourth line would mean the right side was redrawn.
    ASSERT_EQ(prims.size(), 4u);
    EXPECT_EQ(prims[0].kind, Kind::FillRect);
    EXPECT_EQ(prims[0].color, RGB(255, 255, 255));
    EXPECT_EQ(prims[0].logical[0].x, 2000);
    // Y grows upward on the page, so the rectangle's top is 9500 and its bottom 2000.
    EXPECT_EQ(prims[0].logical[0].y, 9500);
    EXPECT_EQ(prims[0].logical[1].x, 9500);
    EXPECT_EQ(prims[0].logical[1].y, 2000);
    // The pen goes from the lower right corner to the left, up, and back to the right, without
    // closing the path.
    EXPECT_TRUE(IsLine(&prims[1], 9500, 2000, 2000, 2000));
    EXPECT_TRUE(IsLine(&prims[2], 2000, 2000, 2000, 9500));
    EXPECT_TRUE(IsLine(&prims[3], 2000, 9500, 9500, 9500));
    g.ReleaseTools(dc);
}

TEST_F(GraphDrawTest, RedrawsKeepToolsBoundedAndReleaseRestoresTheContext) {
    // Saved before any drawer touches the context; each round must end with exactly these three
    // selected.
    const LogPen pen0 = dc.CurrentPen();
    const LogBrush brush0 = dc.CurrentBrush();
    const LogFont font0 = dc.CurrentFont();
    for (int i = 0; i < 1000; ++i) {
        CGraphDraw d;
        // Steps through 15 curve styles while the range below changes in a cycle of 7, so the
        // rounds combine them differently.
        d.m_iCurveStyle = i % 15;
        d.m_fXMin = -0.2f;
        d.m_fXMax = 0.6f + float(i % 7);
        d.SetAxisTitles();
        d.CreateTools(dc);
        d.ClearPage(dc);
        d.DrawXAxis(dc);
        d.DrawYAxis(dc);
        // The colour changes before ResetCurvePen, which rebuilds the curve tools from the
        // members; the same holds for m_crCell and the two alternative tools further down.
        d.m_crCurve = RGB(i % 256, 0, 0);
        d.ResetCurvePen(dc);
        d.PrepareSymbol(dc);
        d.PlotPoint(dc, 0.1f, 0.0f);
        d.m_crCell = RGB(0, 0, 255);
        d.SelectAltCurvePen(dc);
        d.SelectAltFillBrush(dc);
        d.CreateScaledFont(CGraphDraw::FontLabel, d.m_lfLabel);
        // 14 is the number of slots. Recreating a tool must replace the value in its slot, so the
        // count cannot grow with the number of changes.
        ASSERT_LE(d.LiveToolCount(), 14);
        d.ReleaseTools(dc);
        ASSERT_EQ(d.LiveToolCount(), 0);
        ASSERT_EQ(dc.CurrentPen(), pen0);
        ASSERT_EQ(dc.CurrentBrush(), brush0);
        ASSERT_EQ(dc.CurrentFont(), font0);
        // Drops the recorded primitives, so a thousand drawings do not pile up in memory.
        dc.Clear();
    }
}

TEST_F(GraphDrawTest, DegenerateAndNonFiniteRangesAreOpenedUp) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Covers flat ranges, NaN and infinite ends, a reversed range, and one whose ends are finite
    // but whose span, 6e38, overflows a float. In each case the axes must still come out finite
    // with min below max, or mapping points would divide by zero or by NaN.
    struct Case {
        float min, max;
        float yMin, yMax;
    } cases[] = {
        {1, 1, 2e-6f, 2e-6f},   {0, 0, 0, 0},         {nan, 0.5f, -5, -5},
        {-inf, inf, nan, nan},  {0.6f, -0.2f, 3, -3}, {-3e38f, 3e38f, -3e38f, 3e38f},
    };
    for (const Case& c : cases) {
        CGraphDraw d;
        RecordingDrawContext rec;
        d.m_fXMin = c.min;
        d.m_fXMax = c.max;
        d.m_fYMin = c.yMin;
        d.m_fYMax = c.yMax;
        d.SetAxisTitles();
        d.CreateTools(rec);
        d.DrawXAxis(rec);
        d.DrawYAxis(rec);
        EXPECT_TRUE(std::isfinite(d.m_fXMin) && std::isfinite(d.m_fXMax)) << c.min;
        // Strictly less: equal ends would leave a span of zero.
        EXPECT_LT(d.m_fXMin, d.m_fXMax) << c.min << ".." << c.max;
        EXPECT_TRUE(std::isfinite(d.m_fYMin) && std::isfinite(d.m_fYMax)) << c.yMin;
        EXPECT_LT(d.m_fYMin, d.m_fYMax) << c.yMin << ".." << c.yMax;
        d.ReleaseTools(rec);
    }
    // A flat X range at 1 opens by 1 %, a flat Y range at 0 by 1e-8.
    CGraphDraw d;
    RecordingDrawContext rec;
    d.m_fXMin = d.m_fXMax = 1;
    d.m_fYMin = d.m_fYMax = 0;
    d.CreateTools(rec);
    d.DrawXAxis(rec);
    d.DrawYAxis(rec);
    EXPECT_NEAR(d.m_fXMin, 0.99, 1e-6);
    EXPECT_NEAR(d.m_fXMax, 1.01, 1e-6);
    // The tolerance is far below the 1e-8 being checked; the 1e-6 used for X would accept a range
    // that was still flat.
    EXPECT_NEAR(d.m_fYMin, -1e-8, 1e-14);
    EXPECT_NEAR(d.m_fYMax, 1e-8, 1e-14);
    d.ReleaseTools(rec);
}

TEST_F(GraphDrawTest, CustomTitlesAndGrowingTitles) {
    g.m_bCustomXTitle = 1;
    g.m_strCustomXTitle = "Conc";
    g.m_strCustomXUnit = "M";
    DrawAxes();
    // The custom title and unit replace the technique's own, joined by the separator.
    EXPECT_TRUE(Text("Conc / M"));
    // Without SetAxisTitles the next drawing appends again.
    g.m_bCustomXTitle = 0;
    // Clearing the flag alone does not bring back the default title, since SetAxisTitles is what
    // rebuilds it. DrawXAxis completes the text it finds, so "Conc / M" gains a second " / M".
    g.DrawXAxis(dc);
    EXPECT_EQ(g.m_strXTitle, "Conc / M / M");
    g.ReleaseTools(dc);
}

TEST_F(GraphDrawTest, FormatterMembersKeepTheLastResult) {
    EXPECT_EQ(g.FormatFixed(0.5f, 2), "0.50");
    // The returned text and the member are one string, which the next formatter call overwrites.
    EXPECT_EQ(g.m_szNumber, "0.50");
    EXPECT_EQ(g.FormatExponent(2500.0f, 2), "2.50e+3");
    EXPECT_EQ(g.FormatAxisNumber(0.000015f), "1.5e-5");
    EXPECT_EQ(g.m_szNumber, "1.5e-5");
    // The call returns the count and leaves the step in m_fStep: 7 steps of 300 reach 2100, the
    // first multiple that covers 2000.1.
    EXPECT_EQ(g.MajorTickCount(2000.1f), 7);
    EXPECT_FLOAT_EQ(g.m_fStep, 300.0f);
    // A range of 0 to 0 has no magnitude to choose a prefix from, so the earlier one must survive.
    g.m_strPrefix = "k";
    g.EngineeringPrefix(0, 0);
    EXPECT_EQ(g.m_strPrefix, "k");
}

TEST_F(GraphDrawTest, UnitScaleReadsPrefixesOfTheDrawnUnit) {
    struct Case {
        const char* drawn;
        const char* shown;
        double scale;
    };
    // The scale is the number of shown units in one drawn unit: 1 A is 1e6 uA, and 1 Hz is 1e-3
    // kHz. The micro sign is written as its two UTF-8 bytes, in a literal kept apart from the "A",
    // because A is a hex digit and would otherwise be read as part of the escape. "M" over amperes
    // is no prefixed ampere and scales by 1.
    for (const Case& c : {Case{"A", "uA", 1e6}, Case{"A", "mA", 1e3}, Case{"A", "nA", 1e9},
                          Case{"A", "pA", 1e12}, Case{"A", "\xC2\xB5" "A", 1e6},
                          Case{"(A/cm^2)", "(mA/cm^2)", 1e3}, Case{"V", "mV", 1e3},
                          Case{"V vs SCE", "mV vs SCE", 1e3}, Case{"Hz", "kHz", 1e-3},
                          Case{"ohm", "Mohm", 1e-6}, Case{"sec", "msec", 1e3},
                          // Not the drawn unit: the labels keep the drawn values.
                          Case{"A", "A", 1}, Case{"A", "M", 1}, Case{"A", "", 1},
                          Case{"V", "mA", 1}, Case{"", "m", 1}, Case{"(A/cm^2)", "(", 1}}) {
        // The ratio is compared with 1, so the tolerance is relative and suits scales from 1e-6 to
        // 1e12 alike.
        EXPECT_NEAR(CGraphDraw::UnitScale(c.drawn, c.shown) / c.scale, 1.0, 1e-6)
            << c.drawn << " -> " << c.shown;
    }
}

// A unit typed in Graph Options as a prefix of the drawn one: the ticks read in it, the title
// carries only the factor those ticks still need, and the curve's range is the drawn one.
TEST_F(GraphDrawTest, CustomUnitLabelsTheTicksInThatUnit) {
    struct Case {
        const char* unit;
        const char* title;
        const char* top;     // the highest tick's label
        const char* bottom;  // the lowest
    };
    // The top of the range is 5e-6 A. That is 5e-3 mA, which still needs a factor of 1e-3, and 5
    // uA, which needs none; 5000 nA is shown in full, while 5e6 pA takes the factor 1e+6. "M" is
    // not a form of the ampere, so the drawn values and their factor 1e-6 remain.
    for (const Case& c : {Case{"A", "Current / 1e-6A", "5.0", "-2.0"},
                          Case{"mA", "Current / 1e-3mA", "5.0", "-2.0"},
                          Case{"uA", "Current / uA", "5.0", "-2.0"},
                          Case{"\xC2\xB5" "A", "Current / \xC2\xB5" "A", "5.0", "-2.0"},
                          Case{"nA", "Current / nA", "5000", "-2000"},
                          Case{"pA", "Current / 1e+6pA", "5.0", "-2.0"},
                          Case{"M", "Current / 1e-6M", "5.0", "-2.0"}}) {
        SCOPED_TRACE(c.unit);
        dc.Clear();
        // A fresh drawer, so titles, units and ranges from the previous unit do not carry over.
        g = CGraphDraw();
        SetCvRanges();
        g.m_bCustomYTitle = 1;
        g.m_strCustomYTitle = "Current";
        g.m_strCustomYUnit = c.unit;
        DrawAxes();
        EXPECT_TRUE(Text(c.title)) << g.m_strYTitle;
        const std::vector<std::string> labels = TextsAligned(TA_RIGHT | TA_TOP);
        ASSERT_FALSE(labels.empty());
        // Y labels are drawn from the top down, so the first is the highest tick.
        EXPECT_EQ(labels.front(), c.top);
        EXPECT_EQ(labels.back(), c.bottom);
        // The points are still plotted in amperes, so the range must come back unscaled.
        EXPECT_FLOAT_EQ(g.m_fYMin, -2e-6f);
        EXPECT_FLOAT_EQ(g.m_fYMax, 5e-6f);
        g.ReleaseTools(dc);
    }
    // The X axis the same way: potentials under "mV".
    dc.Clear();
    g = CGraphDraw();
    SetCvRanges();
    g.m_bCustomXTitle = 1;
    g.m_strCustomXTitle = "Potential";
    g.m_strCustomXUnit = "mV";
    DrawAxes();
    EXPECT_TRUE(Text("Potential / mV"));
    const std::vector<std::string> x = TextsAligned(TA_CENTER | TA_TOP);
    ASSERT_GE(x.size(), 2u);
    // -0.2 V times 1e3 reads -200 under mV, and the range below stays in volts.
    EXPECT_EQ(x.front(), "-200");
    EXPECT_FLOAT_EQ(g.m_fXMin, -0.2f);
    EXPECT_FLOAT_EQ(g.m_fXMax, 0.6f);
    g.ReleaseTools(dc);
    // A special plot's own titles name its quantity: its values are labelled as drawn.
    dc.Clear();
    g = CGraphDraw();
    SetCvRanges();
    g.m_bCustomYTitle = 1;
    // With scaling off, "uA" is plain text: the labels keep the drawn values, and the title shows
    // their factor 1e-6 in front of the unit.
    g.m_bScaleToCustomUnits = 0;
    g.m_strCustomYTitle = "ip";
    g.m_strCustomYUnit = "uA";
    DrawAxes();
    EXPECT_TRUE(Text("ip / 1e-6uA"));
    g.ReleaseTools(dc);
}
