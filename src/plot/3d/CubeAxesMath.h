#pragma once
#include <array>
#include <string>
#include <vector>

// The arithmetic of the cube axes, free of VTK so that it can be checked on its own: tick
// spacing, label and title texts, the box's edges and corners, and the choice of the drawn
// edges from the projected corners. Directions are 0 x, 1 y, 2 z; a box is (xmin, xmax, ymin,
// ymax, zmin, zmax); corner c = ix + 2 iy + 4 iz (0 for a minimum, 1 for a maximum).
namespace cubeaxes {

enum FlyMode {
    kOuterEdges = 0,
    kClosestTriad = 1,
    kFurthestTriad = 2,
    kStaticTriad = 3,
    kStaticEdges = 4
};

// The bound that the depth and distance searches start from (1e38 in single precision).
constexpr double kSearchStart = static_cast<double>(1e38f);
// An axis never carries more labels than this, whatever its tick spacing.
constexpr int kMaxLabels = 200;
constexpr const char* kDefaultLabelFormat = "%-6.4g";

using Box = std::array<double, 6>;
using Point = std::array<double, 3>;
using Positions = std::array<int, 3>;  // an edge position (0..3) per direction

struct TickSpacing {
    double majorStep;
    double minorStep;
    double firstMajor;
    double firstMinor;
};

// Ticks for the range between a and b (either order). A zero or non-finite range has no
// decade: it takes the unit 1.
TickSpacing ComputeTickSpacing(double a, double b);

// Label texts of the major ticks start, start + step, ... up to end (reached by repeated
// addition), each value times `factor` printed with `format`; at most kMaxLabels.
std::vector<std::string> AxisLabels(double start, double step, double end, double factor,
                                    const char* format);

// One double printed with a printf format. A format that is not a single floating-point
// conversion would read arguments that are not there: such a format prints with the default.
std::string FormatLabel(const char* format, double value);

// "title / units", or the title alone when the units are null or empty.
std::string ComposeTitle(const char* title, const char* units);

// The end points of the edge of a direction at a position (0..3) of the box.
std::array<Point, 2> EdgeEnds(int direction, int position, const Box& box);

// The positions of the x, y and z edges that meet at a corner (0..7).
Positions CornerEdges(int corner);

// The neighbour of a corner along a direction.
inline int Neighbour(int corner, int direction) {
    return corner ^ (1 << direction);
}

// A box corner in display coordinates; a smaller depth is nearer the viewer.
struct ProjectedCorner {
    double x;
    double y;
    double depth;
};
using ProjectedCorners = std::array<ProjectedCorner, 8>;

int ClosestCorner(const ProjectedCorners& corners);
int FurthestCorner(const ProjectedCorners& corners);
// One edge per direction along the outline of the projected box.
Positions OuterEdgePositions(const ProjectedCorners& corners);
// The edge positions of a camera-following fly mode (outer edges, closest or furthest triad).
Positions ChooseEdgePositions(int flyMode, const ProjectedCorners& corners);

// Counts a render in the camera-following modes; true when this render re-chooses the edges
// (the first one, then every inertia-th).
bool CountRenderPass(int& renderPasses, int inertia);

// The name printed for a fly mode; any value outside 1..4 prints as the outer edges.
const char* FlyModeName(int flyMode);

// Tick marks: the major size from the box's extents, the minor one half of it.
double MajorTickSize(const Box& box);

struct TextScales {
    double label;
    double title;
};
// Label and title scale from the longest label and title lengths of the three directions,
// the x-y face diagonal of the box and whether the x units are shown.
TextScales ComputeTextScales(const Box& box, double maxLabelLength, double maxTitleLength,
                             bool xUnitsShown);

}  // namespace cubeaxes
