/*
 * Works out where a 3D box's axes, ticks and texts go, using plain arithmetic with no state kept
 * between calls. A data range becomes tick steps and first tick positions, which the label routine
 * can walk to print one text per major tick. Separately, projected corners are reduced to one edge
 * position per direction, and a position together with the box gives the edge's end points. The
 * edge choice relies on one shared numbering of corners and positions, so the pair table, the
 * corner table and the neighbour rule must change together.
 */
#include "plot/3d/CubeAxesMath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace cubeaxes {

TickSpacing ComputeTickSpacing(double a, double b) {
    const double lo = std::min(a, b);
    const double r = std::max(a, b) - lo;
    double unit = 1.0;
    if (std::isfinite(r) && r > 0.0) {
        double p = std::log10(r);
        // The nudge away from zero guards exact powers of ten: if the logarithm of 1000 came out
        // just under 3, truncation would give the unit 100 instead of 1000.
        if (p != 0.0) p = std::copysign(std::fabs(p) + 1e-9, p);
        // Truncation rounds toward zero, so ranges below 1 need one more step down: 0.5 has
        // logarithm -0.301, becomes -1.301 and gives the unit 0.1.
        if (p < 0.0) p -= 1.0;
        unit = std::pow(10.0, std::trunc(p));
        // Below the smallest normal numbers the decade underflows: no ticks to speak of.
        if (!(unit > 0.0) || !std::isfinite(unit)) unit = 1.0;
    }
    const double n = std::trunc(r / unit);
    const double count = (std::isfinite(n) && n > 0.5) ? n + 1.0 : (std::isfinite(n) ? n : 0.0);
    double divisor = 1.0;
    // The second test overrides the first, so their order matters. A range of 2.3 has count 3 and
    // step 1 / 2 = 0.5; a range of 10 has count 2 and step 10 / 5 = 2.
    if (count < 5.0) divisor = 2.0;
    if (count <= 2.0) divisor = 5.0;
    TickSpacing t;
    t.majorStep = unit / divisor;
    t.minorStep = unit / divisor / 10.0;
    // Truncation already moves a negative start up into the range (-3.2 with step 1 gives -3), but
    // moves a positive one below it, hence the extra step.
    const double up = lo > 0.0 ? 1.0 : 0.0;
    t.firstMajor = t.majorStep * (std::trunc(lo * (1.0 / t.majorStep)) + up);
    t.firstMinor = t.minorStep * (std::trunc(lo * (1.0 / t.minorStep)) + up);
    return t;
}

namespace {

// True for text with exactly one conversion of a double (flags, width, precision, then one of
// a e f g in either case) and any number of "%%".
bool IsSingleDoubleFormat(const char* format) {
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0", *p)) ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') ++p;
        }
        // A single l changes nothing for a double. A capital L would ask for a long double, and
        // the next test rejects it.
        if (*p == 'l') ++p;
        // The end of the text is tested first because strchr also finds the terminating zero; a
        // lone "%" would otherwise pass and the loop would step beyond the string.
        if (!*p || !std::strchr("aAeEfFgG", *p)) return false;
        ++conversions;
    }
    return conversions == 1;
}

std::string Printf(const char* format, double value) {
    // The first call only measures. The length excludes the terminating zero, so the buffer gets
    // one character more, which the final resize drops; a failed or empty print gives an empty
    // string.
    const int n = std::snprintf(nullptr, 0, format, value);
    if (n <= 0) return std::string();
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, value);
    text.resize(static_cast<size_t>(n));
    return text;
}

}  // namespace

std::string FormatLabel(const char* format, double value) {
    return Printf(format && IsSingleDoubleFormat(format) ? format : kDefaultLabelFormat, value);
}

std::vector<std::string> AxisLabels(double start, double step, double end, double factor,
                                    const char* format) {
    // The cap also ends the loop when the step is zero or too small to change v. A NaN start fails
    // the comparison at once and gives no labels.
    int count = 0;
    for (double v = start; v <= end && count < kMaxLabels; v += step) ++count;
    std::vector<std::string> labels;
    labels.reserve(static_cast<size_t>(count));
    // Repeats the additions of the counting loop, so rounding cannot make the two disagree. The
    // factor affects only the printed number, not the comparison with end.
    double v = start;
    for (int j = 0; j < count; ++j, v += step) labels.push_back(FormatLabel(format, factor * v));
    return labels;
}

std::string ComposeTitle(const char* title, const char* units) {
    std::string text = title ? title : "";
    if (units && *units) text += std::string(" / ") + units;
    return text;
}

namespace {

// (a, b) of an edge position: 0 for the minimum, 1 for the maximum of the two other
// coordinates, in axis order.
constexpr int kPair[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

}  // namespace

// Direction and position wrap around, negatives included (-1 means z, or position 3). Direction 1
// at position 1 takes the pair (0, 1): x at its minimum, z at its maximum, and y running from
// minimum to maximum.
std::array<Point, 2> EdgeEnds(int direction, int position, const Box& box) {
    const int d = ((direction % 3) + 3) % 3;
    const int p = ((position % 4) + 4) % 4;
    const int others[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    Point start{};
    for (int k = 0; k < 2; ++k) {
        const int axis = others[d][k];
        start[axis] = box[2 * axis + kPair[p][k]];
    }
    Point end = start;
    start[d] = box[2 * d];
    end[d] = box[2 * d + 1];
    return {start, end};
}

Positions CornerEdges(int corner) {
    // clang-format off
    static constexpr int kTable[3][8] = {
        {0, 0, 3, 3, 1, 1, 2, 2},  // x edge
        {0, 3, 0, 3, 1, 2, 1, 2},  // y edge
        {0, 3, 1, 2, 0, 3, 1, 2},  // z edge
    };
    // clang-format on
    const int c = corner & 7;
    // Corner 2 has only y at its maximum. Its x edge therefore has the pair (1, 0), position 3;
    // its y edge (0, 0), position 0; its z edge (0, 1), position 1.
    return {kTable[0][c], kTable[1][c], kTable[2][c]};
}

// The strict comparison keeps the lowest corner number on a tie, and NaN depths never win, so
// corner 0 remains when no depth qualifies.
int ClosestCorner(const ProjectedCorners& corners) {
    int best = 0;
    double depth = kSearchStart;
    for (int c = 0; c < 8; ++c)
        if (corners[c].depth < depth) {
            depth = corners[c].depth;
            best = c;
        }
    return best;
}

int FurthestCorner(const ProjectedCorners& corners) {
    int best = 0;
    double depth = -kSearchStart;
    for (int c = 0; c < 8; ++c)
        if (corners[c].depth > depth) {
            depth = corners[c].depth;
            best = c;
        }
    return best;
}

namespace {

// Coinciding corners give the zero vector rather than a division by zero; its dot products are
// then 0.
Point UnitVector(const ProjectedCorner& from, const ProjectedCorner& to) {
    Point v{to.x - from.x, to.y - from.y, to.depth - from.depth};
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0.0)
        for (double& c : v) c /= length;
    return v;
}

double Dot(const Point& a, const Point& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

}  // namespace

Positions OuterEdgePositions(const ProjectedCorners& corners) {
    // Start at the corner nearest the display origin.
    int s = 0;
    double nearest = kSearchStart;
    for (int c = 0; c < 8; ++c) {
        const double r2 = corners[c].x * corners[c].x + corners[c].y * corners[c].y;
        if (r2 < nearest) {
            nearest = r2;
            s = c;
        }
    }
    // First edge: the one from s that runs to the right with the smallest slope.
    int firstEnd = 0, second = 0, third = 0, firstDir = 0;
    double bestSlope = kSearchStart;
    for (int d = 0; d < 3; ++d) {
        const int n = Neighbour(s, d);
        const double den = corners[n].x - corners[s].x;
        const double num = corners[n].y - corners[s].y;
        // Requiring a positive run excludes vertical edges and the division by zero. If no edge
        // qualifies, the initial zeros stand and all three positions come out as 0.
        if (den > 0.0 && num / den < bestSlope) {
            firstEnd = n;
            second = Neighbour(s, (d + 1) % 3);
            third = Neighbour(s, (d + 2) % 3);
            firstDir = d;
            bestSlope = num / den;
        }
    }
    const Point u1 = UnitVector(corners[s], corners[firstEnd]);
    const Point u2 = UnitVector(corners[s], corners[second]);
    const Point u3 = UnitVector(corners[s], corners[third]);
    int secondEnd, secondDir;
    // The smaller dot product means the wider angle to the first edge, so the second edge is the
    // one that spreads further from it.
    if (Dot(u1, u3) <= Dot(u1, u2)) {
        secondEnd = third;
        secondDir = (firstDir + 2) % 3;
    } else {
        secondEnd = second;
        secondDir = (firstDir + 1) % 3;
    }
    // The directions 0, 1 and 2 add up to 3, so this is the one left over. Its edge starts at the
    // far end of the first or second edge, whichever leads to the corner nearer the viewer; a tie
    // goes to the second.
    const int thirdDir = 3 - firstDir - secondDir;
    const int p = Neighbour(secondEnd, thirdDir);
    const int q = Neighbour(firstEnd, thirdDir);
    int thirdA, thirdB;
    if (corners[p].depth <= corners[q].depth) {
        thirdA = secondEnd;
        thirdB = p;
    } else {
        thirdA = firstEnd;
        thirdB = q;
    }
    Positions positions{};
    // Both ends of an edge have the same table entry for its direction, so either corner would
    // identify it.
    positions[firstDir] = CornerEdges(std::min(s, firstEnd))[firstDir];
    positions[secondDir] = CornerEdges(std::min(s, secondEnd))[secondDir];
    positions[thirdDir] = CornerEdges(std::min(thirdA, thirdB))[thirdDir];
    return positions;
}

Positions ChooseEdgePositions(int flyMode, const ProjectedCorners& corners) {
    switch (flyMode) {
        case kClosestTriad:
            return CornerEdges(ClosestCorner(corners));
        case kFurthestTriad:
            return CornerEdges(FurthestCorner(corners));
        case kOuterEdges:
            return OuterEdgePositions(corners);
        // The static modes land here too and get the three edges that meet at the minimum corner.
        default:
            return Positions{0, 0, 0};
    }
}

bool CountRenderPass(int& renderPasses, int inertia) {
    const int old = renderPasses;
    // A counter that has run for years starts over rather than overflow.
    renderPasses = old == INT_MAX ? 1 : old + 1;
    // With inertia 3 this is true on renders 1, 3, 6 and 9. An inertia below 1 counts as 1, which
    // avoids a modulo by zero and chooses every time.
    return old == 0 || renderPasses % std::max(inertia, 1) == 0;
}

const char* FlyModeName(int flyMode) {
    switch (flyMode) {
        case kClosestTriad:
            return "CLOSEST_TRIAD";
        case kFurthestTriad:
            return "FURTHEST_TRIAD";
        case kStaticTriad:
            return "STATIC_TRIAD";
        case kStaticEdges:
            return "STATIC_EDGES";
        default:
            return "OUTER_EDGES";
    }
}

// Two percent of the mean extent: a box of 3 by 4 by 5 gives 0.08.
double MajorTickSize(const Box& b) {
    return ((b[1] - b[0]) + (b[3] - b[2]) + (b[5] - b[4])) * 0.02 / 3.0;
}

TextScales ComputeTextScales(const Box& b, double maxLabelLength, double maxTitleLength,
                             bool xUnitsShown) {
    const double l = std::max(maxLabelLength, 0.0);
    const double t = std::max(maxTitleLength, 0.0);
    const double dx = b[1] - b[0], dy = b[3] - b[2];
    const double diagonal = std::sqrt(dx * dx + dy * dy);
    TextScales s;
    // With the later doubling, scale times longest label is 8 percent of the diagonal. Without any
    // label the 1.0 avoids dividing by zero, but the factors below still apply and make it 2.0.
    s.label = l > 0.0 ? 0.04 * diagonal / l : 1.0;
    s.title = t > 0.0 ? 0.1 * diagonal / t : 1.0;
    if (xUnitsShown) s.title *= 2.0;
    s.label *= 2.0;
    s.title /= 1.5;
    return s;
}

}  // namespace cubeaxes
