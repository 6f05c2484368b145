#pragma once
#include <array>
#include <vector>

// The sources of the 3-D impedance plot as plain values: the document builds them from an
// A.C. impedance data set, and the view's VTK pipeline turns them into its own objects.

// The two plot types (the document's m_iVtkZplotType).
enum ZplotType { kZplotNyquist = 0, kZplotBode = 1 };

struct ZplotPoint {
    double x = 0, y = 0, z = 0;
};

// A two-point line cell; the indexes are into the points of its own set.
struct ZplotLine {
    int from = 0, to = 0;
};

// An axis-aligned box, its bounds in VTK's order.
struct ZplotBox {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
    std::array<double, 6> Bounds() const { return {xmin, xmax, ymin, ymax, zmin, zmax}; }
};

// One point set and its line cells: what becomes one poly data.
struct ZplotPolyData {
    std::vector<ZplotPoint> points;
    std::vector<ZplotLine> lines;
};

struct ZplotSource {
    // The five sets. Sets 0 to 3 hold one point per data point joined by n - 1 lines; the
    // drop lines hold two points per data point, each pair one line.
    enum Set { kCurve = 0, kFloor = 1, kBackWall = 2, kSideWall = 3, kDropLines = 4 };
    static constexpr int kSetCount = 5;
    // The cube markers sit on the points of sets 0 to 3: a cube of edge kMarkerEdge centred
    // on each point, scaled by markerSize.
    static constexpr int kMarkedSets = 4;
    static constexpr double kMarkerEdge = 1.0;

    // Built since the last release. A build that fails leaves nothing made.
    bool made = false;
    ZplotPolyData sets[kSetCount];
    // The data box: the bounds of the curve after the Nyquist rule and the padding of zero
    // extents. The floor is z = zmin, the back wall y = ymax, the side wall x = xmin, and the
    // outline box covers it exactly.
    ZplotBox box;
    double markerSize = 0;  // a tenth of the box's smallest extent

    // No points to show (never built, released, or no usable data point).
    bool Empty() const { return sets[kCurve].points.empty(); }
    const ZplotBox& OutlineBox() const { return box; }

    // Builds every set from n data points of an A.C. impedance data set: freq[i] in Hz,
    // zre[i] = Z' and zim[i] = Z'' in ohm. Nyquist plots (Z', log f, -Z''), Bode plots
    // (log f, phase in degrees, log |Z|). A point with a coordinate that is not finite (a
    // frequency or a modulus of 0, NaN) is left out. Answers kAlreadyMade, changing
    // nothing, while a build stands; kUnknownType, leaving nothing made, for another type.
    enum class Result { kBuilt, kAlreadyMade, kUnknownType };
    Result Build(int type, const float* freq, const float* zre, const float* zim, long n);
    // Back to nothing made.
    void Release() { *this = ZplotSource{}; }
};
