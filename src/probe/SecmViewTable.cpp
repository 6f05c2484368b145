/*
 * Builds a table of box views, each holding the page corners of two opposite faces, and projects
 * the image into the chosen one. The table grows in stages: key views in row 0, columns between
 * them, the other rows, then blended and special columns, each stage reading what the earlier ones
 * wrote. A second table gives the hidden corner, axis edges and tick sides of a view. For the
 * current row and column these yield the silhouette, drawing order and axes, while the projection
 * turns the face corners into node positions and cell outlines.
 */
#include <algorithm>
#include <cstdlib>

#include "probe/SecmPlot3D.h"

// Corner numbering used by the tables below: 0..3 are the corners of face P (the X minimum
// side), 4..7 those of face Q.

namespace {

// Key views of row 0, as terms of the frame: L, R, M (the middle), Y0, Y1 and the measures
// a, b, c; each divided term is truncated on its own.
struct KeyView {
    int column;
    // A corner is a pair of texts, first x and then y. The names in them have to match the terms
    // that BuildKeyViews sets up.
    const char* p[4][2];
    const char* q[4][2];
};
// clang-format off
constexpr KeyView kKeyViews[] = {
    {0,  {{"L+c/2", "Y0"}, {"L+a/2+c", "Y0+b+c"}, {"L+a/2+c", "Y1"}, {"L", "Y0+2b"}},
         {{"R-a/2", "Y0"}, {"R-c/2", "Y0+b+c"}, {"R", "Y1"}, {"R-a/2", "Y0+2b"}}},
    {2,  {{"L+c/2", "Y0+b-c/2"}, {"M-c/10", "Y1-3b/2"}, {"M-c/10", "Y1"}, {"L", "Y1+1000-b+c/2"}},
         {{"M+c/10", "Y0"}, {"R-c/2", "Y0+b"}, {"R", "Y1+1000-b+c/2"}, {"M+c/10", "Y0+b"}}},
    {4,  {{"L+c/2", "Y0+b+c"}, {"R-a/2-c", "Y0+b+c"}, {"R-a/2-c", "Y1"}, {"L", "Y1"}},
         {{"L+a/2", "Y0"}, {"R-c/2", "Y0"}, {"R", "Y0+2b"}, {"L+a/2", "Y0+2b"}}},
    {6,  {{"M-c/10", "Y1-3b/2"}, {"R-c/2", "Y0+b"}, {"R", "Y1-b+c/2"}, {"M-c/10", "Y1"}},
         {{"L+c/2", "Y0+b-c/2"}, {"M+c/10", "Y0"}, {"M+c/10", "Y0+b"}, {"L", "Y1+1000-b+c/2"}}},
    {8,  {{"R-c/2", "Y0+b+c"}, {"R-a/2", "Y0"}, {"R-a/2", "Y0+2b"}, {"R", "Y1"}},
         {{"L+a/2+c", "Y0+b+c"}, {"L+c/2", "Y0"}, {"L", "Y0+2b"}, {"L+a/2+c", "Y1"}}},
    {10, {{"R-c/2", "Y0+b"}, {"M+c/10", "Y0"}, {"M+c/10", "Y0+b"}, {"R", "Y1+1000-b+c/2"}},
         {{"M-c/10", "Y1-3b/2"}, {"L+c/2", "Y0+b-c/2"}, {"L", "Y1-b+c/2"}, {"M-c/10", "Y1"}}},
    {12, {{"R-c/2", "Y0"}, {"L+a/2", "Y0"}, {"L+a/2", "Y0+2b"}, {"R", "Y0+2b"}},
         {{"R-a/2-c", "Y0+b+c"}, {"L+c/2", "Y0+b+c"}, {"L", "Y1"}, {"R-a/2-c", "Y1"}}},
    {14, {{"M+c/10", "Y0"}, {"L+c/2", "Y0+b-c/2"}, {"L", "Y1+1000-b+c/2"}, {"M+c/10", "Y0+b"}},
         {{"R-c/2", "Y0+b"}, {"M-c/10", "Y1-3b/2"}, {"M-c/10", "Y1"}, {"R", "Y1+1000-b+c/2"}}},
    {16, {{"L+a/2", "Y0"}, {"L+c/2", "Y0+b+c"}, {"L", "Y1"}, {"L+a/2", "Y0+2b"}},
         {{"R-c/2", "Y0"}, {"R-a/2-c", "Y0+b+c"}, {"R-a/2-c", "Y1"}, {"R", "Y0+2b"}}},
};

// The turn-row families: quarter tumble (corner of this row from which corner of the row 8
// earlier) and the flat corner each corner takes in rows 4, 12, 20, 28.
struct TurnFamily {
    // Unused places hold -1 and are skipped.
    int columns[4];
    // Four quarter turns bring a corner back. In the first family corner 0 of row 8 comes from
    // corner 1 of row 0, in row 16 from corner 2, in row 24 from corner 3, and in row 32 from
    // corner 0 again.
    int tumble[8];
    // Values index m_ptFlat. Each of its four points appears twice in a line, because a box seen
    // straight on shows its corners in coinciding pairs.
    int flat[4][8];
};
constexpr TurnFamily kTurnFamilies[] = {
    {{0, 1, 15, 16}, {1, 2, 3, 0, 5, 6, 7, 4},
     {{2, 0, 0, 2, 3, 1, 1, 3}, {0, 0, 2, 2, 1, 1, 3, 3}, {0, 2, 2, 0, 1, 3, 3, 1}, {2, 2, 0, 0, 3, 3, 1, 1}}},
    {{3, 4, 5, -1},  {3, 2, 6, 7, 0, 1, 5, 4},
     {{0, 1, 1, 0, 2, 3, 3, 2}, {0, 1, 3, 2, 0, 1, 3, 2}, {2, 3, 3, 2, 0, 1, 1, 0}, {2, 3, 1, 0, 2, 3, 1, 0}}},
    {{7, 8, 9, -1},  {3, 0, 1, 2, 7, 4, 5, 6},
     {{1, 3, 3, 1, 0, 2, 2, 0}, {1, 1, 3, 3, 0, 0, 2, 2}, {3, 1, 1, 3, 2, 0, 0, 2}, {3, 3, 1, 1, 2, 2, 0, 0}}},
    {{11, 12, 13, -1}, {4, 5, 1, 0, 7, 6, 2, 3},
     {{3, 2, 2, 3, 1, 0, 0, 1}, {1, 0, 2, 3, 1, 0, 2, 3}, {1, 0, 0, 1, 3, 2, 2, 3}, {3, 2, 0, 1, 3, 2, 0, 1}}},
};

// Blended columns: row 0 takes two y values across the faces; pairs on one vertical edge;
// in rows 4 and 20 two corners go to the frame's top and two to its bottom.
struct BlendRule {
    int column;
    // For column 2, corner 6 takes its height from corner 3 and corner 5 from corner 0.
    int yTo[2], yFrom[2];
    int pairA[2], pairB[2];
    int top[2], bottom[2];
};
constexpr BlendRule kBlendRules[] = {
    {2,  {6, 5}, {3, 0}, {3, 6}, {0, 5}, {1, 2}, {4, 7}},
    {6,  {2, 1}, {7, 4}, {7, 2}, {4, 1}, {3, 0}, {6, 5}},
    {10, {6, 5}, {3, 0}, {3, 6}, {0, 5}, {4, 7}, {2, 1}},
    {14, {7, 4}, {2, 1}, {2, 7}, {1, 4}, {5, 6}, {0, 3}},
};

// Per-view tables: hidden corner (0..3 of P, 10..13 of Q); axis edges X, Y, value; tick
// sides X, Y, value (0 down, 1 right, 2 left).
enum { D = 0, Rt = 1, Lf = 2 };
// Both ends of the row and column ranges are included. Views outside the ranges, such as rows 0 to
// 4 of column 18, keep the zeros that FillViewTables writes first.
struct ViewRange {
    int columnFrom, columnTo, rowFrom, rowTo;
    int hidden;
    int edge[3];
    int side[3];
};
constexpr ViewRange kViewRanges[] = {
    {0, 1, 0, 4, 1, {0, 5, 8}, {D, Rt, Lf}},     {0, 1, 5, 12, 0, {3, 7, 9}, {D, Lf, Rt}},
    {0, 1, 13, 20, 3, {2, 6, 11}, {D, Rt, Lf}},  {0, 1, 21, 28, 2, {1, 4, 10}, {D, Lf, Rt}},
    {0, 1, 29, 32, 1, {0, 5, 8}, {D, Rt, Lf}},
    {2, 2, 0, 4, 1, {0, 5, 8}, {D, D, Lf}},      {2, 2, 5, 10, 10, {3, 6, 8}, {D, D, Lf}},
    {2, 2, 11, 12, 2, {3, 6, 8}, {D, D, Lf}},    {2, 2, 13, 19, 13, {2, 7, 8}, {D, D, Lf}},
    {2, 2, 20, 27, 2, {1, 4, 8}, {D, D, Lf}},    {2, 2, 28, 32, 1, {0, 5, 8}, {D, D, Lf}},
    {3, 4, 0, 4, 1, {0, 5, 8}, {Lf, D, Lf}},     {3, 4, 5, 12, 11, {0, 6, 9}, {Lf, D, Lf}},
    {3, 4, 13, 20, 12, {3, 7, 9}, {Lf, D, Lf}},  {3, 4, 21, 28, 2, {1, 4, 8}, {Rt, D, Lf}},
    {3, 4, 29, 32, 1, {0, 5, 8}, {Lf, D, Lf}},
    {5, 5, 0, 4, 0, {1, 5, 9}, {Rt, D, Lf}},     {5, 5, 5, 12, 10, {3, 6, 10}, {Lf, D, Rt}},
    {5, 5, 13, 20, 13, {2, 7, 8}, {Rt, D, Lf}},  {5, 5, 21, 28, 3, {0, 4, 11}, {Lf, D, Rt}},
    {5, 5, 29, 32, 0, {1, 5, 9}, {Rt, D, Lf}},
    {6, 6, 0, 4, 0, {1, 5, 9}, {D, D, Lf}},      {6, 6, 5, 12, 11, {2, 6, 9}, {D, D, Lf}},
    {6, 6, 13, 19, 12, {3, 7, 9}, {D, D, Lf}},   {6, 6, 20, 27, 3, {0, 4, 9}, {D, D, Lf}},
    {6, 6, 28, 32, 0, {1, 5, 9}, {D, D, Lf}},
    {7, 7, 0, 4, 0, {1, 5, 9}, {D, Lf, Lf}},     {7, 7, 5, 12, 1, {2, 7, 10}, {D, Rt, Lf}},
    {7, 7, 13, 20, 2, {3, 6, 8}, {D, Lf, Rt}},   {7, 7, 21, 28, 3, {0, 4, 9}, {D, Rt, Lf}},
    {7, 7, 29, 32, 0, {1, 5, 9}, {D, Lf, Lf}},
    {8, 9, 0, 4, 10, {1, 4, 10}, {D, Rt, Lf}},   {8, 9, 5, 12, 11, {2, 6, 11}, {D, Lf, Rt}},
    {8, 9, 13, 20, 12, {3, 7, 9}, {D, Rt, Lf}},  {8, 9, 21, 28, 13, {0, 5, 8}, {D, Lf, Rt}},
    {8, 9, 29, 32, 10, {1, 4, 10}, {D, Rt, Lf}},
    {10, 10, 0, 4, 10, {1, 4, 10}, {D, D, Lf}},  {10, 10, 5, 12, 1, {2, 7, 10}, {D, D, Lf}},
    {10, 10, 13, 19, 2, {3, 6, 10}, {D, D, Lf}}, {10, 10, 20, 27, 13, {0, 5, 10}, {D, D, Lf}},
    {10, 10, 28, 32, 10, {1, 4, 10}, {D, D, Lf}},
    {11, 12, 0, 4, 10, {1, 4, 8}, {Lf, D, Rt}},  {11, 12, 5, 12, 0, {3, 7, 11}, {Rt, D, Lf}},
    {11, 12, 13, 20, 3, {2, 6, 11}, {Lf, D, Lf}}, {11, 12, 21, 28, 13, {0, 5, 10}, {Rt, D, Lf}},
    {11, 12, 29, 32, 10, {1, 4, 10}, {Lf, D, Lf}},
    {13, 13, 0, 4, 11, {0, 4, 11}, {Rt, D, Lf}}, {13, 13, 5, 12, 1, {2, 7, 8}, {Lf, D, Rt}},
    {13, 13, 13, 20, 2, {3, 6, 10}, {Rt, D, Lf}}, {13, 13, 21, 28, 12, {1, 5, 9}, {Lf, D, Rt}},
    {13, 13, 29, 32, 11, {0, 4, 11}, {Rt, D, Lf}},
    {14, 14, 0, 4, 11, {0, 4, 11}, {D, D, Lf}},  {14, 14, 5, 11, 0, {3, 7, 11}, {D, D, Lf}},
    {14, 14, 12, 19, 3, {2, 6, 11}, {D, D, Lf}}, {14, 14, 20, 27, 12, {1, 5, 11}, {D, D, Lf}},
    {14, 14, 28, 32, 11, {0, 4, 11}, {D, D, Lf}},
    {15, 16, 0, 4, 11, {0, 4, 11}, {D, Lf, Lf}}, {15, 16, 5, 12, 10, {3, 6, 8}, {D, Rt, Lf}},
    {15, 16, 13, 20, 13, {2, 7, 8}, {D, Lf, Lf}}, {15, 16, 21, 28, 12, {1, 5, 11}, {D, Rt, Lf}},
    {15, 16, 29, 32, 11, {0, 4, 11}, {D, Lf, Lf}},
    {18, 18, 5, 11, 3, {3, 7, 9}, {Lf, Lf, D}},  {18, 18, 12, 12, 2, {3, 6, 8}, {D, D, Lf}},
    {18, 18, 13, 20, 3, {2, 6, 11}, {D, D, Lf}}, {18, 18, 21, 27, 11, {2, 7, 10}, {Lf, Lf, D}},
    {18, 18, 28, 28, 1, {0, 5, 8}, {D, D, Lf}},
    {19, 19, 5, 12, 12, {2, 6, 11}, {Lf, Lf, D}}, {19, 19, 13, 20, 13, {2, 7, 8}, {D, D, Lf}},
    {19, 19, 21, 28, 12, {0, 5, 8}, {D, Lf, D}},
    {20, 20, 5, 12, 10, {3, 6, 10}, {Lf, Lf, D}}, {20, 20, 13, 20, 12, {3, 7, 9}, {D, D, Lf}},
    {20, 20, 21, 28, 10, {1, 6, 10}, {Rt, Lf, D}},
    {21, 21, 5, 12, 10, {1, 4, 8}, {Lf, Lf, D}}, {21, 21, 13, 20, 2, {3, 6, 10}, {D, D, Lf}},
    {21, 21, 21, 28, 10, {1, 4, 8}, {Lf, Lf, D}},
};

// Silhouette by hidden corner: the six corners around it; its three neighbours are points
// 0, 2 and 4.
struct Silhouette {
    // The hidden corner uses the 10 to 13 numbering for face Q, but the corners beside it count
    // from 0 to 7.
    int hidden;
    // The list leaves out the hidden corner and the one diagonally opposite: for hidden corner 0
    // those are 0 and 6, and the neighbours 1, 4 and 3 stand at places 0, 2 and 4.
    int corners[6];
};
constexpr Silhouette kSilhouettes[] = {
    {0, {1, 5, 4, 7, 3, 2}},  {1, {2, 6, 5, 4, 0, 3}},  {2, {3, 7, 6, 5, 1, 0}},
    {3, {0, 4, 7, 6, 2, 1}},  {10, {7, 3, 0, 1, 5, 6}}, {11, {4, 0, 1, 2, 6, 7}},
    {12, {5, 1, 2, 3, 7, 4}}, {13, {4, 5, 6, 2, 3, 0}},
};
// clang-format on

POINT Mean(POINT a, POINT b) { return POINT{(a.x + b.x) / 2, (a.y + b.y) / 2}; }

}  // namespace

namespace {
// Corner k (0..7) of a view.
POINT& CornerOf(POINT* p, POINT* q, int k) { return k < 4 ? p[k] : q[k - 4]; }
// The fifth point repeats corner 0 so that a face is a closed outline. A change to corner 0 leaves
// it stale until this runs again.
void Close(POINT* p, POINT* q) {
    p[4] = p[0];
    q[4] = q[0];
}
}  // namespace

// The order matters: the rows need the flat corners and row 0, and the special views need the
// finished rows.
void CSecmPlot3D::BuildViewTable() {
    const int L = m_iFrameLeft, R = m_iFrameRight, Y0 = m_iFrameBottom, Y1 = m_iFrameTop;
    const int e = int(400.0f * m_fAspect);
    const int e15 = int(1.5 * e);
    // The points are top left, top right, bottom left and bottom right. With an aspect of 1 they
    // lie 400 in from the sides and the top, but 600 up from the bottom.
    m_ptFlat[0] = POINT{L + 400, Y1 - e};
    m_ptFlat[1] = POINT{R - 400, Y1 - e};
    m_ptFlat[2] = POINT{L + 400, Y0 + e15};
    m_ptFlat[3] = POINT{R - 400, Y0 + e15};
    BuildKeyViews();
    BuildViewRows();
    BuildSpecialViews();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) Close(m_ptFaceMin[r][c], m_ptFaceMax[r][c]);
}

void CSecmPlot3D::BuildKeyViews() {
    const int L = m_iFrameLeft, R = m_iFrameRight, Y0 = m_iFrameBottom, Y1 = m_iFrameTop;
    // a and b are a third of the frame's width and height. A frame of 6000 by 6000 gives a = b =
    // 2000 and c = 532, so L+c/2 lies 266 to the right of the left edge.
    const int a = int((R - L) / 3.0), b = int((Y1 - Y0) / 3.0), c = int((a + b) * 0.133);
    const FrameTerm terms[] = {{"L", L},          {"R", R},          {"M", (L + R) / 2},
                               {"Y0", Y0},        {"Y1", Y1},        {"a", a},
                               {"b", b},          {"c", c},          {"a/2", a / 2},
                               {"c/2", c / 2},    {"c/10", c / 10},  {"2b", 2 * b},
                               {"3b/2", (3 * b) / 2}};
    const auto at = [&](const char* const xy[2]) {
        return POINT{EvaluateFrameExpression(xy[0], terms, 13),
                     EvaluateFrameExpression(xy[1], terms, 13)};
    };
    for (const KeyView& k : kKeyViews) {
        for (int i = 0; i < 4; ++i) {
            m_ptFaceMin[0][k.column][i] = at(k.p[i]);
            m_ptFaceMax[0][k.column][i] = at(k.q[i]);
        }
        Close(m_ptFaceMin[0][k.column], m_ptFaceMax[0][k.column]);
        // This copy also overwrites the later columns of row 0, so column 0 has to be the first
        // entry of kKeyViews; key views stored before it would be lost.
        if (k.column == 0) {
            // The front view stands in everywhere until the builders fill their entries.
            for (int r = 0; r < kRows; ++r)
                for (int c = 1; c < kColumns; ++c) {
                    std::copy_n(m_ptFaceMin[0][0], 5, m_ptFaceMin[r][c]);
                    std::copy_n(m_ptFaceMax[0][0], 5, m_ptFaceMax[r][c]);
                }
        }
    }
    // The odd columns come from their even neighbours. Above column 16 those neighbours include
    // front view copies, not key views.
    for (int i = 0; i <= 9; ++i) InterpolateViews(0, 2 * i, 2 * i + 2);
    // These corrections replace interpolated corners, so they have to follow the loop above. They
    // pull some corners out to the frame's edge and shift others by a tenth of its width.
    const int w10 = (R - L) / 10;
    POINT* p = m_ptFaceMin[0][5];
    POINT* q = m_ptFaceMax[0][5];
    p[2].x = R;
    // Giving corners 0 and 3 the same x makes the edge between them upright.
    p[0].x = p[3].x;
    p[1].x += w10;
    q[3].x = L;
    p = m_ptFaceMin[0][7];
    q = m_ptFaceMax[0][7];
    p[2].x = R;
    p[3].x -= w10;
    p[0].x = p[3].x;
    q[0].x -= w10;
    q[3].x = L;
    p = m_ptFaceMin[0][13];
    q = m_ptFaceMax[0][13];
    q[3].x = R;
    q[0].x += w10;
    p[2].x = L;
    // Corner 0 was moved in these columns, so their closing points have to be renewed.
    for (int c : {5, 7, 13}) Close(m_ptFaceMin[0][c], m_ptFaceMax[0][c]);
}

void CSecmPlot3D::InterpolateViews(int row, int from, int to) {
    if (to - from < 2) return;
    for (int f = 0; f < 2; ++f) {
        auto& face = f == 0 ? m_ptFaceMin[row] : m_ptFaceMax[row];
        for (int k = 0; k < 4; ++k) {
            // The step is truncated before it is multiplied: a distance of 101 over two columns
            // gives a step of 50, and the middle column lies 50 from the first.
            const int sx = (face[to][k].x - face[from][k].x) / (to - from);
            const int sy = (face[to][k].y - face[from][k].y) / (to - from);
            for (int j = from + 1; j < to; ++j)
                face[j][k] = POINT{face[from][k].x + (j - from) * sx,
                                   face[from][k].y + (j - from) * sy};
        }
        for (int j = from + 1; j < to; ++j) face[j][4] = face[j][0];
    }
}

// The rows are filled from coarse to fine: multiples of 8 by turning corners, 4, 12, 20 and 28
// from the flat points, then the remaining even rows and last the odd ones as means.
void CSecmPlot3D::BuildViewRows() {
    for (const TurnFamily& fam : kTurnFamilies) {
        for (int column : fam.columns) {
            if (column < 0) continue;
            // The rows have to be taken upwards, since row 16 reads row 8, which this loop has
            // just written.
            for (int row = 8; row <= 32; row += 8) {
                POINT* sp = m_ptFaceMin[row - 8][column];
                POINT* sq = m_ptFaceMax[row - 8][column];
                POINT* dp = m_ptFaceMin[row][column];
                POINT* dq = m_ptFaceMax[row][column];
                for (int k = 0; k < 8; ++k) CornerOf(dp, dq, k) = CornerOf(sp, sq, fam.tumble[k]);
                Close(dp, dq);
            }
            for (int f = 0; f < 4; ++f) {
                const int row = 4 + 8 * f;
                POINT* dp = m_ptFaceMin[row][column];
                POINT* dq = m_ptFaceMax[row][column];
                for (int k = 0; k < 8; ++k) {
                    POINT pt = m_ptFlat[fam.flat[f][k]];
                    // The flat views of rows 12, 20 and 28 stand 100 units to the right of the one
                    // in row 4.
                    if (row != 4) pt.x += 100;
                    CornerOf(dp, dq, k) = pt;
                }
                Close(dp, dq);
            }
        }
    }
    // Row 32 closes the turn by repeating row 0. Columns outside the families need this copy,
    // because the means for rows 30 and 31 depend on row 32.
    for (int c = 0; c < kColumns; ++c) {
        std::copy_n(m_ptFaceMin[0][c], 5, m_ptFaceMin[32][c]);
        std::copy_n(m_ptFaceMax[0][c], 5, m_ptFaceMax[32][c]);
    }
    const auto meanRow = [&](int row, int above, int below) {
        for (int c = 0; c < kColumns; ++c)
            for (int k = 0; k < 5; ++k) {
                m_ptFaceMin[row][c][k] = Mean(m_ptFaceMin[above][c][k], m_ptFaceMin[below][c][k]);
                m_ptFaceMax[row][c][k] = Mean(m_ptFaceMax[above][c][k], m_ptFaceMax[below][c][k]);
            }
    };
    // Row 2 lies between rows 0 and 4, and row 6 between 4 and 8. The odd rows have to wait for
    // this pass, as row 1 reads row 2.
    for (int row = 2; row <= 30; row += 4) meanRow(row, row - 2, row + 2);
    for (int row = 1; row <= 31; row += 2) meanRow(row, row - 1, row + 1);
    // Blending comes last because it reads both neighbouring columns in rows 1 to 32. Those
    // neighbours belong to the turn families, so no blended column depends on another.
    for (int column : {2, 6, 10, 14}) BlendColumn(column);
}

// Replaces a column by the mean of its neighbours, then corrects the corners that averaging would
// leave at the wrong width. A column without a rule is left as it is.
void CSecmPlot3D::BlendColumn(int column) {
    const BlendRule* rule = nullptr;
    for (const BlendRule& r : kBlendRules)
        if (r.column == column) rule = &r;
    if (!rule) return;
    POINT* p0 = m_ptFaceMin[0][column];
    POINT* q0 = m_ptFaceMax[0][column];
    // Row 0 keeps its key view apart from these two heights, and its x values then serve as the
    // reference for the rows below.
    for (int i = 0; i < 2; ++i) CornerOf(p0, q0, rule->yTo[i]).y = CornerOf(p0, q0, rule->yFrom[i]).y;
    Close(p0, q0);
    int xa[2], xb[2], xm[2];
    for (int i = 0; i < 2; ++i) {
        xa[i] = CornerOf(p0, q0, rule->pairA[i]).x;
        xb[i] = CornerOf(p0, q0, rule->pairB[i]).x;
        xm[i] = (xa[i] + xb[i]) / 2;
    }
    // Row 32 is included, so in these columns it no longer has to equal row 0.
    for (int row = 1; row <= 32; ++row) {
        POINT* p = m_ptFaceMin[row][column];
        POINT* q = m_ptFaceMax[row][column];
        for (int k = 0; k < 5; ++k) {
            p[k] = Mean(m_ptFaceMin[row][column - 1][k], m_ptFaceMin[row][column + 1][k]);
            q[k] = Mean(m_ptFaceMax[row][column - 1][k], m_ptFaceMax[row][column + 1][k]);
        }
        for (int i = 0; i < 2; ++i) {
            POINT& A = CornerOf(p, q, rule->pairA[i]);
            POINT& B = CornerOf(p, q, rule->pairB[i]);
            // The higher corner of a pair takes the x that pairA had in row 0 and the lower one
            // that of pairB. When the turn carries one corner past the other they change places,
            // and at equal height both stand in the middle.
            if (A.y > B.y) {
                A.x = xa[i];
                B.x = xb[i];
            } else if (B.y > A.y) {
                B.x = xa[i];
                A.x = xb[i];
            } else {
                A.x = B.x = xm[i];
            }
        }
        // In these two rows the chosen corners are stretched to the full height of the frame,
        // replacing the averaged heights.
        if (row == 4 || row == 20)
            for (int i = 0; i < 2; ++i) {
                CornerOf(p, q, rule->top[i]).y = m_iFrameTop;
                CornerOf(p, q, rule->bottom[i]).y = m_iFrameBottom;
            }
        Close(p, q);
    }
}

// Fills columns 18 to 21 for rows 5 to 28. Rows 13 to 20 are plain means of two columns; rows 5 to
// 12 are averaged, fitted to the frame and copied 16 rows on.
void CSecmPlot3D::BuildSpecialViews() {
    static constexpr int kPairs[4][2] = {{1, 11}, {5, 15}, {9, 3}, {13, 7}};
    static constexpr int kUpper[4] = {1, 15, 5, 3};
    static constexpr int kLower[4] = {7, 9, 11, 13};
    for (int row = 13; row <= 20; ++row)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 5; ++k) {
                m_ptFaceMin[row][18 + j][k] =
                    Mean(m_ptFaceMin[row][kPairs[j][0]][k], m_ptFaceMin[row][kPairs[j][1]][k]);
                m_ptFaceMax[row][18 + j][k] =
                    Mean(m_ptFaceMax[row][kPairs[j][0]][k], m_ptFaceMax[row][kPairs[j][1]][k]);
            }
    const auto swapY = [](POINT* f, int a, int b) { std::swap(f[a].y, f[b].y); };
    const auto swapX = [](POINT* f, int a, int b) { std::swap(f[a].x, f[b].x); };
    for (int row = 5; row <= 12; ++row)
        for (int j = 0; j < 4; ++j) {
            const int col = 18 + j;
            POINT* p = m_ptFaceMin[row][col];
            POINT* q = m_ptFaceMax[row][col];
            for (int k = 0; k < 5; ++k) {
                // For row 5 and column 18 this averages row 5 of column 1 with row 21 of column 7.
                p[k] = Mean(m_ptFaceMin[row][kUpper[j]][k], m_ptFaceMin[row + 16][kLower[j]][k]);
                q[k] = Mean(m_ptFaceMax[row][kUpper[j]][k], m_ptFaceMax[row + 16][kLower[j]][k]);
            }
            // Fitting comes before the copy, so both halves start from the same fitted corners and
            // differ just by the swaps below.
            FitViewToFrame(row, col);
            POINT* cp = m_ptFaceMin[row + 16][col];
            POINT* cq = m_ptFaceMax[row + 16][col];
            std::copy_n(p, 5, cp);
            std::copy_n(q, 5, cq);
            // The swaps depend on the column: 18 changes the copy, 19 the original, and 21
            // exchanges the heights of the two faces in both. Column 20 has none, so its two
            // halves stay equal.
            if (col == 18)
                for (POINT* f : {cp, cq}) {
                    swapY(f, 0, 1);
                    swapY(f, 2, 3);
                }
            if (col == 19)
                for (POINT* f : {p, q}) {
                    swapY(f, 0, 1);
                    swapY(f, 2, 3);
                    swapX(f, 0, 3);
                    swapX(f, 1, 2);
                }
            if (col == 21)
                for (int k = 0; k < 4; ++k) {
                    std::swap(p[k].y, q[k].y);
                    std::swap(cp[k].y, cq[k].y);
                }
            // Swaps can move corner 0, so the outlines are closed after them.
            Close(p, q);
            Close(cp, cq);
        }
    // These two rows take over the blended views of column 2. The range table gives them the same
    // hidden corner, edges and tick sides as column 2 has there, so a change in one place needs
    // the other.
    for (int row : {12, 28}) {
        std::copy_n(m_ptFaceMin[row][2], 5, m_ptFaceMin[row][18]);
        std::copy_n(m_ptFaceMax[row][2], 5, m_ptFaceMax[row][18]);
    }
}

// Spreads or shrinks a view about the centre until its outermost corner meets a margin of 450
// units. The corners on one side move by the same distance, so this is a shift outwards, not a
// scaling.
void CSecmPlot3D::FitViewToFrame(int row, int column) {
    const int L = m_iFrameLeft, R = m_iFrameRight, Y0 = m_iFrameBottom, Y1 = m_iFrameTop;
    const int cx = (L + R) / 2, cy = (Y0 + Y1) / 2 + 100;
    const int xl = L + 450, xr = R - 450;
    const int yb = Y0 + int(450.0f * m_fAspect), yt = Y1 - int(450.0f * m_fAspect);
    POINT* p = m_ptFaceMin[row][column];
    POINT* q = m_ptFaceMax[row][column];
    const POINT* order[8] = {&p[0], &q[0], &p[1], &q[1], &p[2], &q[2], &p[3], &q[3]};
    const POINT* ex = order[0];
    const POINT* ey = order[0];
    for (const POINT* c : order) {
        // The strict comparison keeps the earlier corner when two lie equally far out.
        if (std::abs(c->x - cx) > std::abs(ex->x - cx)) ex = c;
        if (std::abs(c->y - cy) > std::abs(ey->y - cy)) ey = c;
    }
    // The gaps are worked out before the loop because ex and ey point at corners that the loop
    // moves. With the frame from 2500 to 8500, an outermost x of 3450 gives 3450 - 2950 = 500, so
    // corners left of the centre go 500 left and the others 500 right. A negative gap pulls them
    // inwards.
    const int gx = ex->x < cx ? ex->x - xl : xr - ex->x;
    const int gy = ey->y < cy ? ey->y - yb : yt - ey->y;
    for (POINT* f : {p, q})
        for (int k = 0; k < 4; ++k) {
            f[k].x += f[k].x < cx ? -gx : gx;
            f[k].y += f[k].y < cy ? -gy : gy;
        }
    Close(p, q);
}

void CSecmPlot3D::FillViewTables() {
    // Zeros go in first so that views outside the ranges hold defined values.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            m_iHiddenCorner[r][c] = 0;
            for (int k = 0; k < 3; ++k) m_iAxisEdge[r][c][k] = m_iTickSide[r][c][k] = 0;
        }
    for (const ViewRange& v : kViewRanges)
        for (int c = v.columnFrom; c <= v.columnTo; ++c)
            for (int r = v.rowFrom; r <= v.rowTo; ++r) {
                m_iHiddenCorner[r][c] = v.hidden;
                for (int k = 0; k < 3; ++k) {
                    m_iAxisEdge[r][c][k] = v.edge[k];
                    m_iTickSide[r][c][k] = v.side[k];
                }
            }
}

// Needs FillViewTables and the finished face table. Values from 10 count corners on face Q, so 12
// means its corner 2.
void CSecmPlot3D::FindHiddenCorner() {
    const int V = m_iHiddenCorner[m_iRow][m_iColumn];
    POINT* p = m_ptFaceMin[m_iRow][m_iColumn];
    POINT* q = m_ptFaceMax[m_iRow][m_iColumn];
    m_ptHidden = V < 10 ? p[std::clamp(V, 0, 3)] : q[std::clamp(V - 10, 0, 3)];
    // The first entry stands in if no silhouette matches the value.
    const Silhouette* s = &kSilhouettes[0];
    for (const Silhouette& each : kSilhouettes)
        if (each.hidden == V) s = &each;
    for (int i = 0; i < 6; ++i) m_ptSilhouette[i] = CornerOf(p, q, s->corners[i]);
    // The seventh point repeats the first and closes the outline.
    m_ptSilhouette[6] = m_ptSilhouette[0];
}

void CSecmPlot3D::ChooseDrawingOrder() {
    const int V = m_iHiddenCorner[m_iRow][m_iColumn];
    // Bit 2 is set when the hidden corner lies on face Q, and bit 1 when it is corner 1 or 2 of
    // its face. Corner 11 thus gives 3, and corner 0 gives 0.
    int order = (V > 0 && V < 3) ? 1 : (V == 0 || V == 3) ? 0 : (V > 10 && V < 13) ? 3 : 2;
    // Turning the X data round exchanges the near and far ends, so its bit flips: order 3 becomes
    // 1. Two reversals cancel. The Y bit below flips just for scan kind 0.
    if (m_iNegative[0] != m_iMirror[0]) order ^= 2;
    if (m_iNegative[1] != m_iMirror[1] && m_iScanKind == 0) order ^= 1;
    m_iOrder = order;
}

// Edges 0 to 3 join a corner of P to the same corner of Q, 4 to 7 run from the corner 0 side to
// the corner 1 side, and 8 to 11 from the corner 0 side to the corner 3 side.
void CSecmPlot3D::PlaceAxes() {
    const POINT* p = m_ptFaceMin[m_iRow][m_iColumn];
    const POINT* q = m_ptFaceMax[m_iRow][m_iColumn];
    const auto place = [&](int k, POINT from, POINT to, float divisions) {
        m_ptAxisOrigin[k] = from;
        m_fAxisStepX[k] = float(to.x - from.x) / divisions;
        m_fAxisStepY[k] = float(to.y - from.y) / divisions;
    };
    for (int k = 0; k < 3; ++k) {
        const int edge = m_iAxisEdge[m_iRow][m_iColumn][k];
        // Fewer than one division counts as one, which keeps the step finite. The axis order read
        // here is the one Project sets for the scan kind.
        const float divisions = std::max(1.0f, m_fDivisions[m_iAxisOrder[k]]);
        if (edge < 4) {
            place(k, p[edge], q[edge], divisions);
        } else if (edge < 8) {
            // Edge 6 runs from corner 7 to corner 6, both on face Q.
            static constexpr int kFrom[4] = {0, 4, 7, 3}, kTo[4] = {1, 5, 6, 2};
            POINT* pp = const_cast<POINT*>(p);
            POINT* qq = const_cast<POINT*>(q);
            place(k, CornerOf(pp, qq, kFrom[edge - 4]), CornerOf(pp, qq, kTo[edge - 4]), divisions);
        } else {
            // Edge 10 runs from corner 5 to corner 6.
            static constexpr int kFrom[4] = {0, 4, 5, 1}, kTo[4] = {3, 7, 6, 2};
            POINT* pp = const_cast<POINT*>(p);
            POINT* qq = const_cast<POINT*>(q);
            place(k, CornerOf(pp, qq, kFrom[edge - 8]), CornerOf(pp, qq, kTo[edge - 8]),
                  divisions);
        }
    }
}

// Places a node by three interpolations in turn: along X between the faces, which gives a
// cross-section of four corners; along Y within it, which gives the two ends of a value line; and
// along that line by the image value. A window of fewer than two nodes in either direction leaves
// the old nodes and cells in place.
void CSecmPlot3D::Project(const POINT* faceP, const POINT* faceQ) {
    if (m_iEnd[0] - m_iFirst[0] < 2 || m_iEnd[1] - m_iFirst[1] < 2) return;
    // Nodes outside the window are reset to the zero point.
    std::fill(m_ptNode.begin(), m_ptNode.end(), POINT{});
    POINT P[4], Q[4];
    // The faces are copied so that the exchanges below leave the view table unchanged.
    std::copy_n(faceP, 4, P);
    std::copy_n(faceQ, 4, Q);
    if (m_iScanKind == 0) {
        m_iAxisOrder[0] = 0, m_iAxisOrder[1] = 1, m_iAxisOrder[2] = 2;
    } else if (m_iScanKind == 1) {
        m_iAxisOrder[0] = 0, m_iAxisOrder[1] = 2, m_iAxisOrder[2] = 1;
        // Exchanging corners 1 and 3 swaps the Y edge with the value edge, to match the axis order
        // set above.
        std::swap(P[1], P[3]);
        std::swap(Q[1], Q[3]);
    } else if (m_iScanKind == 2) {
        m_iAxisOrder[0] = 2, m_iAxisOrder[1] = 1, m_iAxisOrder[2] = 0;
        // Here the X and value edges change places. The right-hand sides read the original faces,
        // because P and Q are being overwritten.
        P[2] = faceQ[1];
        P[3] = faceQ[0];
        Q[0] = faceP[3];
        Q[1] = faceP[2];
    }
    // A flat span would divide by zero: it counts as 1, and a flat image lies at the
    // middle of the box.
    const auto span = [](float r) { return r != 0.0f ? r : 1.0f; };
    const float rx = span(m_fRange[0]), ry = span(m_fRange[1]), rv = span(m_fRange[2]);
    const bool flat = m_fRange[2] == 0.0f;
    const bool flipX = m_iNegative[0] != m_iMirror[0];
    const bool flipY = m_iNegative[1] != m_iMirror[1];
    const bool flipV = m_iNegative[2] != m_iMirror[2];
    float dXx[4], dXy[4];
    for (int k = 0; k < 4; ++k) {
        dXx[k] = float(Q[k].x - P[k].x) / rx;
        dXy[k] = float(Q[k].y - P[k].y) / rx;
    }
    for (int x = m_iFirst[0]; x < m_iEnd[0]; ++x) {
        const float ux = m_fAxis[0][x] - m_fMin[0];
        POINT F[4];
        for (int k = 0; k < 4; ++k) {
            const int ox = int(ux * dXx[k]), oy = int(ux * dXy[k]);
            // A flipped axis measures the same offset back from the far face. With corners at 1000
            // and 3000, a range of 10 and ux = 2.5, ox is 500 and x becomes 1500, or 2500 when
            // flipped.
            F[k] = flipX ? POINT{Q[k].x - ox, Q[k].y - oy} : POINT{P[k].x + ox, P[k].y + oy};
        }
        // F[0] to F[1] is the Y edge at the start of the value axis and F[3] to F[2] the one at
        // its end. They can differ in length, so each has its own slope.
        const float dY0x = float(F[1].x - F[0].x) / ry, dY0y = float(F[1].y - F[0].y) / ry;
        const float dY1x = float(F[2].x - F[3].x) / ry, dY1y = float(F[2].y - F[3].y) / ry;
        for (int y = m_iFirst[1]; y < m_iEnd[1]; ++y) {
            const float uy = m_fAxis[1][y] - m_fMin[1];
            const int a0x = int(uy * dY0x), a0y = int(uy * dY0y);
            const int a1x = int(uy * dY1x), a1y = int(uy * dY1y);
            const POINT G0 = flipY ? POINT{F[1].x - a0x, F[1].y - a0y} : POINT{F[0].x + a0x, F[0].y + a0y};
            const POINT G1 = flipY ? POINT{F[2].x - a1x, F[2].y - a1y} : POINT{F[3].x + a1x, F[3].y + a1y};
            const float uv = flat ? 0.5f * rv : Image(x, y) - m_fMin[2];
            // G0 and G1 are the two ends of the value axis at this node, and the value is set off
            // between them.
            const float dZx = float(G1.x - G0.x) / rv, dZy = float(G1.y - G0.y) / rv;
            const int ox = int(uv * dZx), oy = int(uv * dZy);
            Node(x, y) = flipV ? POINT{G1.x - ox, G1.y - oy} : POINT{G0.x + ox, G0.y + oy};
        }
    }
    // The cells copy node positions, so they have to be rebuilt after the nodes.
    BuildCells();
}

void CSecmPlot3D::BuildCells() {
    if (m_iEnd[0] - m_iFirst[0] < 2 || m_iEnd[1] - m_iFirst[1] < 2) return;
    const int last = m_iEnd[1] - 1;
    for (int x = m_iFirst[0]; x < m_iEnd[0]; ++x)
        for (int y = m_iFirst[1]; y < m_iEnd[1]; ++y) {
            // A cell joins its node to the previous row and the next column, going round as (x-1,
            // y), (x, y), (x, y+1), (x-1, y+1). In the first row or last column the missing
            // neighbours fall back on the node itself, so the cell shrinks to a line, and to a
            // point where both meet.
            POINT* c = Cell(x, y);
            for (int i = 0; i < 4; ++i) c[i] = Node(x, y);
            if (x > m_iFirst[0]) c[0] = Node(x - 1, y);
            if (y < last) c[2] = Node(x, y + 1);
            if (x > m_iFirst[0] && y < last) c[3] = Node(x - 1, y + 1);
            // The closing point is copied last, after c[0] has its final value.
            c[4] = c[0];
        }
}
