/*
 * Turns impedance data into the point sets, lines and box of the 3-D plot. Build first maps each
 * data point to plot coordinates and drops those that are not finite, then fixes the box, and only
 * then projects the curve onto the walls, since the projections lie on the final bounds. Line
 * cells refer to points by position, so the order in which points are added matters.
 */
#include "app/ZplotSource.h"

#include <algorithm>
#include <cmath>

namespace {

// The plot coordinates of one data point, in single precision as the plot has always
// computed them.
ZplotPoint PlotPoint(int type, float freq, float zre, float zim) {
    const float logFreq = std::log10(freq);
    if (type == kZplotNyquist) return {zre, logFreq, -zim};
    // Phase in degrees: Z' = 100 and Z'' = -100 give -45.
    const float phase = std::atan2(zim, zre) * 180.0f / 3.1415926535f;
    const float modulus = std::sqrt(zre * zre + zim * zim);
    return {logFreq, phase, std::log10(modulus)};
}

bool Finite(const ZplotPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// A zero extent at v becomes v -+ 10 % (-+ 1 at 0): a single frequency still gives a box.
void PadZeroExtent(double& lo, double& hi) {
    if (hi != lo) return;
    const double v = lo;
    // The absolute value keeps lo below hi for negative v: -5 becomes -5.5 to -4.5.
    const double d = v == 0 ? 1.0 : std::fabs(0.1 * v);
    lo = v - d;
    hi = v + d;
}

ZplotBox BoundsOf(const std::vector<ZplotPoint>& points) {
    ZplotBox b;
    if (points.empty()) return b;
    // Starts from the first point, because the box's default zeros would otherwise always count as
    // data.
    b.xmin = b.xmax = points[0].x;
    b.ymin = b.ymax = points[0].y;
    b.zmin = b.zmax = points[0].z;
    for (const ZplotPoint& p : points) {
        b.xmin = std::min(b.xmin, p.x), b.xmax = std::max(b.xmax, p.x);
        b.ymin = std::min(b.ymin, p.y), b.ymax = std::max(b.ymax, p.y);
        b.zmin = std::min(b.zmin, p.z), b.zmax = std::max(b.zmax, p.z);
    }
    return b;
}

}  // namespace

ZplotSource::Result ZplotSource::Build(int type, const float* freq, const float* zre,
                                       const float* zim, long n) {
    if (made) return Result::kAlreadyMade;
    if (type != kZplotNyquist && type != kZplotBode) return Result::kUnknownType;
    // Set even if no point turns out usable: the result is then kBuilt with an empty curve, and
    // another build needs a Release first.
    made = true;

    std::vector<ZplotPoint>& curve = sets[kCurve].points;
    for (long i = 0; i < n; ++i) {
        const ZplotPoint p = PlotPoint(type, freq[i], zre[i], zim[i]);
        if (Finite(p)) curve.push_back(p);
    }
    // Leaves before count - 1 is formed below, which would wrap around for an unsigned zero.
    if (curve.empty()) return Result::kBuilt;

    box = BoundsOf(curve);
    // Merged before padding, so an axis without extent takes the other's span instead of an
    // artificial one.
    if (type == kZplotNyquist) {
        // Z' and -Z'' share one scale.
        box.xmax = box.zmax = std::max(box.xmax, box.zmax);
        box.xmin = box.zmin = std::min(box.xmin, box.zmin);
    }
    PadZeroExtent(box.xmin, box.xmax);
    PadZeroExtent(box.ymin, box.ymax);
    PadZeroExtent(box.zmin, box.zmax);

    const size_t count = curve.size();
    for (int k = kFloor; k <= kSideWall; ++k) sets[k].points.reserve(count);
    sets[kDropLines].points.reserve(2 * count);
    for (const ZplotPoint& p : curve) {
        sets[kFloor].points.push_back({p.x, p.y, box.zmin});
        sets[kBackWall].points.push_back({p.x, box.ymax, p.z});
        sets[kSideWall].points.push_back({box.xmin, p.y, p.z});
        sets[kDropLines].points.push_back(p);
        // Point i of the curve lands at 2 * i and its foot at 2 * i + 1, the pair its drop line
        // joins.
        sets[kDropLines].points.push_back({p.x, p.y, box.zmin});
    }
    for (int k = kCurve; k <= kSideWall; ++k) {
        std::vector<ZplotLine>& lines = sets[k].lines;
        lines.reserve(count - 1);
        for (int i = 0; i + 1 < int(count); ++i) lines.push_back({i, i + 1});
    }
    std::vector<ZplotLine>& drops = sets[kDropLines].lines;
    drops.reserve(count);
    for (int i = 0; i < int(count); ++i) drops.push_back({2 * i, 2 * i + 1});

    // Padding has made every extent non-zero, so the markers never vanish. Extents of 50, 2 and 50
    // give 0.2.
    markerSize = 0.1 * std::min({box.xmax - box.xmin, box.ymax - box.ymin, box.zmax - box.zmin});
    return Result::kBuilt;
}
