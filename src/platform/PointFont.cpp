/*
 * Converts tenths of a point to device pixels, then to logical units.
 */
#include "platform/PointFont.h"

#include <algorithm>
#include <cmath>

LogFont PointSizeFont(const DrawContext& dc, int tenths, const std::string& face) {
    LogFont f;
    f.faceName = face;
    const double pixels = tenths / 10.0 * dc.GetDeviceCaps(LOGPIXELSY) / 72.0;
    const double perLogical = dc.GetMapping().ScaleY();
    const double height = perLogical > 0 && std::isfinite(perLogical) ? pixels / perLogical : pixels;
    // Negative means character height; 100 tenths at 96 per inch give -13.
    f.height = -int(std::lround(std::min(height, 1e9)));
    return f;
}
