#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "plot/ProbeSurfaceCommon.h"
#include "probe/SecmPlot3D.h"
#include "probe/ProbeSurfaceScenes.h"

using Kind = RecordingDrawContext::Kind;

namespace {

// A plot with a laid-out frame for a window of w x h pixels and the image loaded.
std::unique_ptr<CSecmPlot3D> PlotWith(const ProbeTestImage& img, int w = 800, int h = 600) {
    auto plot = std::make_unique<CSecmPlot3D>();
    plot->m_rcWindow = RECT{0, 0, w, h};
    EXPECT_TRUE(plot->Load(img.source));
    return plot;
}

bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// Inside (or within `slack` units of) a simple polygon, by the crossing count and the
// distance to its edges.
bool InsidePolygon(const POINT* poly, int n, POINT p, double slack) {
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const POINT a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) &&
            p.x < double(b.x - a.x) * double(p.y - a.y) / double(b.y - a.y) + a.x)
            inside = !inside;
    }
    if (inside) return true;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const double ax = poly[j].x, ay = poly[j].y, bx = poly[i].x, by = poly[i].y;
        const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((p.x - ax) * dx + (p.y - ay) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        if (std::hypot(p.x - (ax + t * dx), p.y - (ay + t * dy)) <= slack) return true;
    }
    return false;
}

}  // namespace

TEST(ProbeSurfaceCommon, PaletteEntriesFollowTheIntegerStepping) {
    struct Case {
        int scheme, entry, r, g, b;
    };
    // Worked by hand from the anchors: each step adds (end - start) / 14 to the previous
    // entry, truncated, with the start re-read after the first step.
    const Case cases[] = {
        {3, 1, 255, 246, 246}, {3, 31, 251, 13, 13}, {3, 62, 127, 13, 13}, {3, 63, 128, 0, 0},
        {0, 1, 0, 20, 255},    {0, 31, 24, 255, 8},  {2, 0, 255, 255, 255},
    };
    int pal[kProbeColours][3];
    for (const Case& c : cases) {
        BuildProbePalette(c.scheme, pal);
        EXPECT_EQ(pal[c.entry][0], c.r) << c.scheme << "/" << c.entry;
        EXPECT_EQ(pal[c.entry][1], c.g) << c.scheme << "/" << c.entry;
        EXPECT_EQ(pal[c.entry][2], c.b) << c.scheme << "/" << c.entry;
    }
    for (int s = 0; s < kProbeSchemes; ++s) {
        BuildProbePalette(s, pal);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(pal[0][c], 255);
            EXPECT_EQ(pal[64][c], 0);
            for (int i = 1; i < 64; ++i) EXPECT_TRUE(pal[i][c] >= 0 && pal[i][c] <= 255);
        }
    }
}

TEST(ProbeSurfaceCommon, ExponentsAreShortenedAndTicksFormatted) {
    const std::pair<std::string, std::string> compact[] = {
        {"1.5e-005", "1.5e-5"}, {"1.234e+005", "1.234e5"}, {"1.000e+000", "1.000"},
        {"100", "100"},         {"2e+003", "2e3"},         {"1e+000", "1"},
        {"1.5e-05", "1.5e-5"},  {"", ""},                   {"7", "7"},
    };
    for (const auto& [in, out] : compact) {
        std::string s = in;
        CompactExponent(s);
        EXPECT_EQ(s, out) << in;
    }
    EXPECT_EQ(ProbeTickText(0.00015), "0.00015");
    EXPECT_EQ(ProbeTickText(1.5e-5), "1.5e-5");
    EXPECT_EQ(ProbeTickText(2000), "2e3");
    EXPECT_EQ(ProbeTickText(1), "1");
}

TEST(ProbeSurfaceCommon, VisibleRangesWidenOutwardToWholeNumbers) {
    const float cases[][4] = {{0.3f, 12.7f, 0.3f, 13.0f}, {-2.5f, -0.5f, -3.0f, -0.5f},
                              {0.0f, 10.0f, 0.0f, 10.0f}, {-1.5f, 2.5f, -2.0f, 3.0f}};
    for (const auto& c : cases) {
        float lo = c[0], hi = c[1];
        WidenToWholeNumbers(lo, hi);
        EXPECT_FLOAT_EQ(lo, c[2]);
        EXPECT_FLOAT_EQ(hi, c[3]);
    }
}

TEST(SecmPlot3D, ColourLevelsFollowTheValueAndTheSignOfTheScan) {
    // Values rising linearly along X: level 64 - q with q = whole 63rds above the minimum.
    const auto ramp = [](int x, int) { return float(x); };
    {
        ProbeTestImage img(64, 4, 1.0f, ramp);
        auto plot = PlotWith(img);
        for (int x = 0; x < 64; ++x) {
            const int expected = std::clamp(64 - x, 1, 62);
            EXPECT_EQ(plot->Level(x, 2), expected) << x;
        }
        EXPECT_EQ(plot->Level(63, 0), 1);
    }
    {
        // One negative distance reverses: the smallest value takes level 1.
        ProbeTestImage img(64, 4, 1.0f, ramp, "neg", -1.0f);
        auto plot = PlotWith(img);
        // Columns are stored reversed for a negative X distance: stored column j holds the
        // value 63 - j, and the levels rise with the value.
        for (int j = 1; j < 64; ++j) EXPECT_LE(plot->Level(j, 1), plot->Level(j - 1, 1));
        EXPECT_EQ(plot->Level(63, 1), 1);  // the smallest value
        int lo = 99, hi = 0;
        for (int x = 0; x < 64; ++x) {
            lo = std::min(lo, plot->Level(x, 1));
            hi = std::max(hi, plot->Level(x, 1));
        }
        EXPECT_EQ(lo, 1);
        EXPECT_EQ(hi, 62);
    }
    {
        ProbeTestImage img(10, 10, 1.0f, [](int, int) { return 3.5f; });
        auto plot = PlotWith(img);
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y) EXPECT_EQ(plot->Level(x, y), 21);
    }
}

TEST(SecmPlot3D, AnEmptyImageAsksForAFileAndKeepsTheLevels) {
    ScriptedUi ui;
    CSecmPlot3D plot;
    plot.Level(0, 0) = 7;
    plot.m_iCount[0] = 0;
    plot.ComputeColourLevels();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Please open M_SECM file.");
    EXPECT_EQ(ui.boxes[0].caption, "Err!");
    EXPECT_EQ(plot.Level(0, 0), 7);
    // Nothing to draw either.
    RecordingDrawContext dc(800, 600);
    plot.m_rcWindow = RECT{0, 0, 800, 600};
    EXPECT_FALSE(plot.Redraw(dc, true));
    EXPECT_TRUE(dc.Primitives().empty());
}

TEST(SecmPlot3D, LoadingClipsCountsAndRefusesBadSteps) {
    ProbeTestImage big(201, 201, 1.0f, [](int x, int y) { return float(x + y); });
    auto plot = PlotWith(big);
    EXPECT_EQ(plot->m_iCount[0], 200);
    EXPECT_EQ(plot->m_iCount[1], 200);
    EXPECT_EQ(plot->m_iCount[2], 40000);
    EXPECT_EQ(plot->m_iEnd[0], 200);
    // The same name again: display flags only.
    ProbeImageSource again = big.source;
    again.wireFrame = 1;
    EXPECT_FALSE(plot->Load(again));
    EXPECT_EQ(plot->m_iWireFrame, 1);
    for (float step : {0.0f, -1.0f, NAN, INFINITY}) {
        ProbeImageSource bad = big.source;
        bad.dataFile = "other";
        bad.step = step;
        EXPECT_FALSE(plot->Load(bad)) << step;
        EXPECT_EQ(plot->m_strDataFile, "synthetic");
    }
    // Negative distances: positions run to 0 and the image is read back to front.
    ProbeTestImage neg(5, 3, 2.0f, [](int x, int y) { return float(10 * y + x); }, "n", -1, -1);
    auto p2 = PlotWith(neg);
    EXPECT_FLOAT_EQ(p2->m_fAxis[0][0], -8.0f);
    EXPECT_FLOAT_EQ(p2->m_fAxis[0][4], 0.0f);
    EXPECT_FLOAT_EQ(p2->Image(0, 0), 24.0f);
    EXPECT_EQ(p2->m_iNegative[2], 0);
}

TEST(SecmPlot3D, TickLabelsGrowAFullRangeByOneStep) {
    struct Case {
        int points;
        float step;
        float range, tickStep;
    };
    // Positions 0..points-1 steps; the range after widening, then + step unless it divides.
    const Case cases[] = {{13, 1.0f, 13.0f, 2.6f}, {11, 1.0f, 10.0f, 2.0f}};
    for (const Case& c : cases) {
        ProbeTestImage img(c.points, c.points, c.step, [](int x, int) { return float(x); });
        auto plot = PlotWith(img);
        plot->BuildTickLabels();
        EXPECT_FLOAT_EQ(plot->m_fRange[0], c.range) << c.points;
        EXPECT_EQ(plot->m_szTick[0][1], ProbeTickText(c.tickStep)) << c.points;
    }
}

TEST(SecmPlot3D, FrameFollowsTheWindowShape) {
    ProbeTestImage img(20, 20, 1.0f, [](int x, int y) { return float(x * y); });
    struct Case {
        int w, h, L, R, Y0, Y1;
    };
    const Case cases[] = {{800, 600, 2500, 8499, 1500, 9500}, {600, 800, 2500, 8500, 2666, 10666},
                          {640, 480, 2500, 8499, 1500, 9500}};
    for (const Case& c : cases) {
        auto plot = PlotWith(img, c.w, c.h);
        RecordingDrawContext dc(c.w, c.h);
        ASSERT_TRUE(plot->Redraw(dc, true));
        EXPECT_EQ(plot->m_iFrameLeft, c.L);
        EXPECT_EQ(plot->m_iFrameRight, c.R) << c.w;
        EXPECT_EQ(plot->m_iFrameBottom, c.Y0);
        EXPECT_EQ(plot->m_iFrameTop, c.Y1);
        // ToPage inverts the page mapping within one unit.
        for (POINT dev : {POINT{0, 0}, POINT{123, 45}, POINT{c.w - 1, c.h - 1}}) {
            const POINT page = plot->ToPage(dev.x, dev.y);
            const POINT back = dc.LPtoDP(page);
            EXPECT_LE(std::abs(back.x - dev.x), 1);
            EXPECT_LE(std::abs(back.y - dev.y), 1);
        }
    }
}

TEST(SecmPlot3D, FrontViewCornersAreExact) {
    CSecmPlot3D plot;
    plot.m_iFrameLeft = 2500;
    plot.m_iFrameRight = 8500;
    plot.m_iFrameBottom = 1500;
    plot.m_iFrameTop = 9500;
    plot.m_fAspect = 0.75f;
    plot.BuildViewTable();
    const POINT P[4] = {{2810, 1500}, {4120, 4786}, {4120, 9500}, {2500, 6832}};
    const POINT Q[4] = {{7500, 1500}, {8190, 4786}, {8500, 9500}, {7500, 6832}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(SamePoint(plot.m_ptFaceMin[0][0][k], P[k])) << k;
        EXPECT_TRUE(SamePoint(plot.m_ptFaceMax[0][0][k], Q[k])) << k;
    }
    EXPECT_TRUE(SamePoint(plot.m_ptFaceMin[0][0][4], P[0]));
    // Row 32 repeats row 0 except in the blended columns; the special columns hold the
    // front view outside their rows.
    for (int c = 0; c < 22; ++c) {
        if (c == 2 || c == 6 || c == 10 || c == 14) continue;
        for (int k = 0; k < 5; ++k)
            EXPECT_TRUE(SamePoint(plot.m_ptFaceMin[32][c][k], plot.m_ptFaceMin[0][c][k])) << c;
    }
    for (int c = 18; c <= 21; ++c)
        for (int r : {0, 3, 29, 32})
            for (int k = 0; k < 5; ++k)
                EXPECT_TRUE(SamePoint(plot.m_ptFaceMax[r][c][k], Q[k % 4])) << r << "/" << c;
    // The colour-scale view is flat: the value has no extent.
    for (int k : {0, 1})
        EXPECT_TRUE(SamePoint(plot.m_ptFaceMin[20][0][k], plot.m_ptFaceMin[20][0][3 - k]));
}

TEST(SecmPlot3D, EveryNodeLiesInsideItsViewsSilhouette) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    ProbeTestImage img(12, 9, 1.0f, [&](int, int) { return u(rng); });
    auto plot = PlotWith(img);
    RecordingDrawContext dc(800, 600);
    ASSERT_TRUE(plot->Redraw(dc, false));
    // Every coordinate is truncated three times on its way from the box's corners to a
    // node, so a node on an edge-on face may stand a few units outside. The views between
    // the key rows are averages of two boxes, not boxes, and may bend a face out of their
    // silhouette: the check holds for the turn row and the quarter and flat rows.
    constexpr double kSlack = 12.0;
    int views = 0;
    for (int row = 0; row < 33; row += 4)
        for (int col = 0; col < 17; ++col) {
            plot->m_iRow = row;
            plot->m_iColumn = col;
            plot->PrepareView();
            ++views;
            for (int x = 0; x < 12; ++x)
                for (int y = 0; y < 9; ++y)
                    ASSERT_TRUE(InsidePolygon(plot->m_ptSilhouette, 6, plot->Node(x, y), kSlack))
                        << "row " << row << " column " << col << " node " << x << "," << y;
        }
    EXPECT_EQ(views, 9 * 17);
}

TEST(SecmPlot3D, DrawingOrderAndViewNamesFollowTheMirrorFlags) {
    ProbeTestImage img(20, 20, 1.0f, [](int x, int y) { return float(x + y); });
    auto plot = PlotWith(img);
    RecordingDrawContext dc(800, 600);
    struct Case {
        int mirror[3];
        int order;
        const char* name;
    };
    const Case cases[] = {{{0, 1, 0}, 0, "Front           "},
                          {{1, 0, 0}, 3, "reAr            "},
                          {{0, 0, 0}, 1, nullptr},
                          {{1, 1, 0}, 2, nullptr}};
    for (const Case& c : cases) {
        std::copy_n(c.mirror, 3, plot->m_iMirror);
        dc.Clear();
        ASSERT_TRUE(plot->Redraw(dc, true));
        EXPECT_EQ(plot->m_iOrder, c.order) << c.mirror[0] << c.mirror[1];
        if (c.name) {
            EXPECT_TRUE(dc.HasText(c.name));
        } else {
            EXPECT_FALSE(dc.HasText("Front           "));
            EXPECT_TRUE(dc.HasText(std::string(36, ' ')));
        }
    }
    // The menu is always there.
    for (const char* t : {"[&B] BottoM          ", "[&C] Color Scale Poot", "Press &Key or LButtonDblClk:"})
        EXPECT_TRUE(dc.HasText(t)) << t;
}

TEST(SecmPlot3D, DrawsOneCellPerNodeOrOneLinePerGridLine) {
    ProbeTestImage img(30, 20, 1.0f, [](int x, int y) { return float(x * y); });
    auto plot = PlotWith(img);
    const auto polygons4 = [](const RecordingDrawContext& dc) {
        return std::count_if(dc.Primitives().begin(), dc.Primitives().end(), [](const auto& p) {
            return p.kind == Kind::Polygon && p.logical.size() == 4;
        });
    };
    RecordingDrawContext dc(800, 600);
    ASSERT_TRUE(plot->Redraw(dc, true));
    EXPECT_EQ(polygons4(dc), 30 * 20 + 59);  // cells and the colour bar's bands
    // Wire frame without colour: one polyline per grid line, plus the silhouette.
    plot->m_iWireFrame = 1;
    plot->m_iColourMode = 0;
    dc.Clear();
    ASSERT_TRUE(plot->Redraw(dc, true));
    EXPECT_EQ(dc.Count(Kind::Polyline), size_t(30 + 20 + 1));
    EXPECT_EQ(polygons4(dc), 0);
    // Grid density 0: no silhouette and no wall grid.
    plot->m_iGridDensity = 0;
    dc.Clear();
    ASSERT_TRUE(plot->Redraw(dc, true));
    EXPECT_EQ(dc.Count(Kind::Polyline), size_t(30 + 20));
    const auto thinGrid = std::count_if(dc.Primitives().begin(), dc.Primitives().end(),
                                        [](const auto& p) { return p.pen.color == RGB(192, 192, 255); });
    EXPECT_EQ(thinGrid, 0);
}

TEST(SecmPlot3D, GuardsHoldForFlatImagesOneRowAndExtremeWindows) {
    // A flat image lies at the middle of the box.
    ProbeTestImage flat(10, 10, 1.0f, [](int, int) { return 2.0f; });
    auto plot = PlotWith(flat);
    RecordingDrawContext dc(800, 600);
    ASSERT_TRUE(plot->Redraw(dc, true));
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) {
            EXPECT_GT(plot->Node(x, y).y, 0);
            EXPECT_LT(plot->Node(x, y).y, 10000);
        }
    EXPECT_TRUE(dc.HasText("2"));
    // One row: box and axes, no surface.
    ProbeTestImage row(10, 1, 1.0f, [](int x, int) { return float(x); });
    auto p1 = PlotWith(row);
    dc.Clear();
    ASSERT_TRUE(p1->Redraw(dc, true));
    EXPECT_EQ(dc.Count(Kind::Polygon), size_t(59));
    // A window far wider than high makes the erase slices narrower than one unit.
    ProbeTestImage hill = HillImage(200);
    auto wide = PlotWith(hill, 10000, 100);
    RecordingDrawContext wdc(10000, 100);
    ASSERT_TRUE(wide->Redraw(wdc, true));
    EXPECT_LT(wide->m_iFrameRight - wide->m_iFrameLeft, 200);
}

TEST(SecmPlot3D, ViewCommandsSetTheViewAndReturnTheMirrorFlags) {
    CSecmPlot3D plot;
    struct Case {
        int code, row, column, m0, m1, m2;
    };
    const Case cases[] = {{46, 20, 0, 0, 0, 0}, {33, 0, 0, 0, 1, 0}, {30, 0, 0, 1, 0, 0},
                          {38, 0, 5, 1, 0, 0},  {19, 0, 5, 0, 1, 0}, {20, 7, 0, 0, 1, 0},
                          {48, 7, 0, 0, 0, 1}};
    for (const Case& c : cases) {
        int out[3] = {9, 9, 9};
        EXPECT_TRUE(plot.ApplyViewCommand(c.code, out)) << c.code;
        EXPECT_EQ(plot.m_iRow, c.row);
        EXPECT_EQ(plot.m_iColumn, c.column);
        EXPECT_EQ(out[0], c.m0) << c.code;
        EXPECT_EQ(out[1], c.m1) << c.code;
        EXPECT_EQ(out[2], c.m2) << c.code;
        EXPECT_EQ(plot.m_bColourScaleView, c.code == 46);
    }
    // Insert clears the flags only at row 0; Delete only at column 0.
    int out[3] = {9, 9, 9};
    plot.m_iRow = 7;
    plot.m_iColumn = 3;
    EXPECT_FALSE(plot.ApplyViewCommand(82, out));
    EXPECT_EQ(plot.m_iColumn, 0);
    EXPECT_EQ(out[0], 9);
    plot.m_iRow = 0;
    EXPECT_TRUE(plot.ApplyViewCommand(82, out));
    EXPECT_EQ(out[0] + out[1] + out[2], 0);
    plot.m_iColumn = 4;
    plot.m_iRow = 9;
    EXPECT_FALSE(plot.ApplyViewCommand(83, out));
    EXPECT_EQ(plot.m_iRow, 0);
    // Special views need 4 < row < 28.
    plot.m_iRow = 3;
    plot.m_iColumn = 0;
    plot.ApplyViewCommand(2, out);
    EXPECT_EQ(plot.m_iColumn, 0);
    plot.m_iRow = 10;
    plot.ApplyViewCommand(2, out);
    EXPECT_EQ(plot.m_iColumn, 18);
    // Negative X: the front view mirrors X back.
    plot.m_iNegative[0] = 1;
    plot.ApplyViewCommand(33, out);
    EXPECT_EQ(out[0], 1);
}

TEST(SecmPlot3D, ArrowsAndDragsStepThroughTheViewTable) {
    ProbeTestImage img(10, 10, 1.0f, [](int x, int y) { return float(x * y); });
    auto plot = PlotWith(img);
    RecordingDrawContext dc(800, 600);
    const auto key = [&](int code) {
        plot->m_iCommand = code;
        return plot->OnViewInput(dc, 0, 0);
    };
    struct Case {
        int row, column, code, row2, column2;
    };
    const Case cases[] = {
        {0, 0, 77, 0, 16},  {0, 16, 75, 0, 0},   {32, 0, 80, 0, 0},  {0, 0, 72, 32, 0},
        {10, 18, 72, 9, 2}, {12, 3, 75, 12, 3},  {20, 0, 75, 19, 1}, {5, 5, 53, 5, 5},
        {6, 16, 75, 6, 0},  {6, 21, 75, 6, 0},  {3, 16, 75, 3, 0},
    };
    for (const Case& c : cases) {
        plot->m_iRow = c.row;
        plot->m_iColumn = c.column;
        EXPECT_EQ(key(c.code), 1);
        EXPECT_EQ(plot->m_iRow, c.row2) << c.row << "/" << c.column << " key " << c.code;
        EXPECT_EQ(plot->m_iColumn, c.column2) << c.row << "/" << c.column << " key " << c.code;
        EXPECT_EQ(plot->m_iCommand, 0);
    }
    // Drags: 199 units do nothing and keep the start; 200 turn one column back.
    plot->m_iRow = 0;
    plot->m_iColumn = 4;
    plot->m_ptLastMouse = POINT{5000, 5000};
    EXPECT_EQ(plot->OnViewInput(dc, 5199, 5000), 0);
    EXPECT_EQ(plot->m_ptLastMouse.x, 5000);
    EXPECT_EQ(plot->OnViewInput(dc, 5200, 5000), 1);
    EXPECT_EQ(plot->m_iColumn, 3);
    EXPECT_EQ(plot->m_ptLastMouse.x, 5200);
    // Turning only: a vertical drag does nothing.
    plot->m_bTiltEnabled = false;
    EXPECT_EQ(plot->OnViewInput(dc, 5200, 9000), 0);
    EXPECT_EQ(plot->m_iRow, 0);
    // A changed view is drawn at once.
    dc.Clear();
    plot->m_bTiltEnabled = true;
    key(77);
    EXPECT_GT(dc.Count(Kind::Polygon), 0u);
}

TEST(SecmPlot3D, MenuBandsAnswerTheirCommand) {
    CSecmPlot3D plot;
    plot.m_iFrameBottom = 1500;
    const int h = ProbeMenuBandHeight();
    ASSERT_GT(h, 10);
    EXPECT_EQ(plot.HitTestViewButtons(8050, 1500 + 10), 20);
    EXPECT_EQ(plot.HitTestViewButtons(8050, 1500), 0);
    EXPECT_EQ(plot.HitTestViewButtons(8050, 1500 - 10), 48);
    EXPECT_EQ(plot.HitTestViewButtons(8050, 1500 + 5 * h + 10), 46);
    EXPECT_EQ(plot.HitTestViewButtons(7999, 1500 + 10), 0);
    EXPECT_EQ(plot.HitTestViewButtons(8050, 1500 + 6 * h + 1), 0);
}

TEST(SecmPlot3D, WheelZoomsAboutTheCentreOrTheSelection) {
    ProbeTestImage img(100, 100, 1.0f, [](int x, int y) { return float(1 + x + y); });
    auto plot = PlotWith(img);
    RecordingDrawContext dc(800, 600);
    EXPECT_EQ(plot->OnMouseWheel(dc, 0), 0);
    EXPECT_EQ(plot->OnMouseWheel(dc, 120), 1);
    EXPECT_EQ(plot->m_iFirst[0], 5);
    EXPECT_EQ(plot->m_iEnd[0], 95);
    EXPECT_EQ(plot->m_iFirst[1], 5);
    EXPECT_EQ(plot->m_iEnd[1], 95);
    EXPECT_FALSE(plot->m_bFullRange[0]);
    EXPECT_EQ(plot->OnMouseWheel(dc, -120), 1);
    EXPECT_EQ(plot->m_iFirst[0], 1);  // a twentieth of the 90 visible points
    EXPECT_EQ(plot->m_iEnd[0], 99);
    EXPECT_EQ(plot->OnMouseWheel(dc, -120), 1);
    EXPECT_EQ(plot->m_iFirst[0], 0);
    EXPECT_EQ(plot->m_iEnd[0], 100);
    EXPECT_TRUE(plot->m_bFullRange[0]);
    // Zooming far in stops around the centre.
    for (int i = 0; i < 60; ++i) plot->OnMouseWheel(dc, 120);
    EXPECT_LE(plot->m_iFirst[0], 50 - 2);
    EXPECT_GE(plot->m_iEnd[0], 50 + 3);
    // About a selected node of a small image the step is 1.
    ProbeTestImage small(20, 20, 1.0f, [](int x, int y) { return float(1 + x + y); }, "small");
    auto p2 = PlotWith(small);
    p2->m_bSelected = true;
    p2->m_iSelX = 15;
    p2->m_iSelY = 4;
    EXPECT_EQ(p2->OnMouseWheel(dc, 120), 1);
    EXPECT_EQ(p2->m_iFirst[0], 6);   // recentred to 5..20, then one step in
    EXPECT_EQ(p2->m_iEnd[0], 19);
    EXPECT_EQ(p2->m_iFirst[1], 1);   // 0..9, then one step in
    EXPECT_EQ(p2->m_iEnd[1], 8);
    EXPECT_FALSE(p2->m_bZoomCentred);
}

TEST(SecmPlot3D, DoubleClickSelectsTheLargestNearbyNode) {
    // A peak at (6, 3): the nodes around it are lower but also within reach.
    ProbeTestImage img(10, 10, 1.0f, [](int x, int y) {
        return float(100 - std::abs(x - 6) - std::abs(y - 3));
    });
    auto plot = PlotWith(img);
    RecordingDrawContext dc(800, 600);
    ASSERT_TRUE(plot->Redraw(dc, true));
    const POINT n = plot->Node(6, 3);
    EXPECT_EQ(plot->OnDoubleClick(n.x, n.y), 1);
    EXPECT_EQ(plot->m_iSelX, 6);
    EXPECT_EQ(plot->m_iSelY, 3);
    dc.Clear();
    ASSERT_TRUE(plot->Redraw(dc, true));
    EXPECT_EQ(dc.Count(Kind::Ellipse), 1u);
    // Far from every node: nothing.
    EXPECT_EQ(plot->OnDoubleClick(100, 100), 0);
    EXPECT_FALSE(plot->m_bSelected);
    // All values 0: nothing either.
    ProbeTestImage zero(10, 10, 1.0f, [](int, int) { return 0.0f; }, "zero");
    auto p2 = PlotWith(zero);
    ASSERT_TRUE(p2->Redraw(dc, true));
    const POINT z = p2->Node(5, 5);
    EXPECT_EQ(p2->OnDoubleClick(z.x, z.y), 0);
    EXPECT_FALSE(p2->m_bSelected);
}
