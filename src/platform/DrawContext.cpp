/*
 * Maps logical drawing coordinates to device units and back, keeps the state a drawing context
 * selects, and estimates text size without a font engine. Scales turns the mode and extents into
 * signed factors that both mapping directions share, so the two stay inverse up to rounding. An
 * accepted setter stores its value, calls StateChanged and returns the old one. The map mode has
 * to be set before the extents, because text mode ignores them. Lines run from the stored position
 * to the new one and reach the back-end through DoLine.
 */
#include "platform/DrawContext.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>

namespace {

int RoundToInt(double v) {
    if (std::isnan(v)) return 0;
    // Clamping comes before lround because a value outside the range of long has no defined result
    // there. Halves round away from zero.
    v = std::clamp(v, double(INT_MIN), double(INT_MAX));
    return int(std::lround(v));
}

// Device units per logical unit along each axis, with signs. The isotropic mode uses the
// smaller magnitude on both axes so a logical unit stays square.
void Scales(const Mapping& m, double& sx, double& sy) {
    if (m.mode != MM_ANISOTROPIC && m.mode != MM_ISOTROPIC) {
        sx = sy = 1;
        return;
    }
    // Mapping's fields are public, so a zero window extent can get here without passing
    // SetWindowExt; it counts as 1.
    const int wx = m.windowExt.cx ? m.windowExt.cx : 1;
    const int wy = m.windowExt.cy ? m.windowExt.cy : 1;
    sx = double(m.viewportExt.cx) / wx;
    sy = double(m.viewportExt.cy) / wy;
    if (m.mode == MM_ISOTROPIC) {
        // Raw scales of 2 and -0.5 become 0.5 and -0.5: the size is shared, each axis keeps its
        // direction. A zero on one axis collapses both.
        const double s = std::min(std::fabs(sx), std::fabs(sy));
        sx = std::copysign(s, sx);
        sy = std::copysign(s, sy);
    }
}

}  // namespace

POINT Mapping::ToDevice(POINT logical) const {
    double sx, sy;
    Scales(*this, sx, sy);
    // The subtraction is done in double so that distant origins can't overflow int, and rounding
    // happens once, after the viewport origin is added.
    return {RoundToInt((double(logical.x) - windowOrg.x) * sx + viewportOrg.x),
            RoundToInt((double(logical.y) - windowOrg.y) * sy + viewportOrg.y)};
}

POINT Mapping::ToLogical(POINT device) const {
    double sx, sy;
    Scales(*this, sx, sy);
    // A collapsed viewport has no inverse: everything maps onto the window origin.
    const double x = sx != 0 ? (double(device.x) - viewportOrg.x) / sx : 0;
    const double y = sy != 0 ? (double(device.y) - viewportOrg.y) / sy : 0;
    return {RoundToInt(x + windowOrg.x), RoundToInt(y + windowOrg.y)};
}

void Mapping::SignedScales(double& sx, double& sy) const {
    Scales(*this, sx, sy);
}

double Mapping::ScaleX() const {
    double sx, sy;
    Scales(*this, sx, sy);
    return std::fabs(sx);
}

double Mapping::ScaleY() const {
    double sx, sy;
    Scales(*this, sx, sy);
    return std::fabs(sy);
}

DrawState DrawContext::SaveState() const {
    DrawState s;
    s.map = m_map;
    s.pen = m_pen;
    s.brush = m_brush;
    s.font = m_font;
    s.textColor = m_textColor;
    s.bkColor = m_bkColor;
    s.bkMode = m_bkMode;
    s.textAlign = m_textAlign;
    s.rop2 = m_rop2;
    s.fillMode = m_fillMode;
    s.pos = m_pos;
    return s;
}

// Writes the fields directly, without the checks of the setters.
void DrawContext::RestoreState(const DrawState& s) {
    m_map = s.map;
    m_pen = s.pen;
    m_brush = s.brush;
    m_font = s.font;
    m_textColor = s.textColor;
    m_bkColor = s.bkColor;
    m_bkMode = s.bkMode;
    m_textAlign = s.textAlign;
    m_rop2 = s.rop2;
    m_fillMode = s.fillMode;
    m_pos = s.pos;
    // Called once, after the last field, so a back-end reading the state here sees it complete.
    StateChanged();
}

int DrawContext::SetMapMode(int mode) {
    const int old = m_map.mode;
    // Refusal returns 0, which is none of the accepted modes, and leaves the mapping untouched.
    // The origins survive any mode change.
    if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return 0;
    m_map.mode = mode;
    if (mode == MM_TEXT) {
        // Text mode is one logical unit per device unit whatever was set before.
        m_map.windowExt = {1, 1};
        m_map.viewportExt = {1, 1};
    }
    StateChanged();
    return old;
}

SIZE DrawContext::SetWindowExt(int cx, int cy) {
    // A refused call also returns the current extent, so the result doesn't tell the caller
    // whether the new one was taken. Negative extents are accepted and flip the axis.
    const SIZE old = m_map.windowExt;
    // Only the scalable modes take extents; a zero extent would divide by zero.
    if (m_map.mode == MM_TEXT || cx == 0 || cy == 0) return old;
    m_map.windowExt = {cx, cy};
    StateChanged();
    return old;
}

SIZE DrawContext::SetViewportExt(int cx, int cy) {
    const SIZE old = m_map.viewportExt;
    if (m_map.mode == MM_TEXT || cx == 0 || cy == 0) return old;
    m_map.viewportExt = {cx, cy};
    StateChanged();
    return old;
}

POINT DrawContext::SetWindowOrg(int x, int y) {
    return Exchange(m_map.windowOrg, POINT{x, y});
}

POINT DrawContext::SetViewportOrg(int x, int y) {
    return Exchange(m_map.viewportOrg, POINT{x, y});
}

LogPen DrawContext::SelectPen(const LogPen& pen) { return Exchange(m_pen, pen); }

LogBrush DrawContext::SelectBrush(const LogBrush& brush) { return Exchange(m_brush, brush); }

LogFont DrawContext::SelectFont(const LogFont& font) { return Exchange(m_font, font); }

COLORREF DrawContext::SetTextColor(COLORREF c) { return Exchange(m_textColor, c); }

COLORREF DrawContext::SetBkColor(COLORREF c) { return Exchange(m_bkColor, c); }

int DrawContext::SetBkMode(int mode) { return Exchange(m_bkMode, mode); }

int DrawContext::SetTextAlign(int align) { return Exchange(m_textAlign, align); }

int DrawContext::SetROP2(int rop) { return Exchange(m_rop2, rop); }

int DrawContext::SetPolyFillMode(int mode) { return Exchange(m_fillMode, mode); }

POINT DrawContext::MoveTo(int x, int y) {
    const POINT old = m_pos;
    // StateChanged isn't called for a move; the position reaches the back-end as the start point
    // of the next DoLine.
    m_pos = {x, y};
    return old;
}

void DrawContext::LineTo(int x, int y) {
    const POINT from = m_pos;
    // The position moves before DoLine runs, so the old one has to be copied first.
    m_pos = {x, y};
    DoLine(from, m_pos);
}

namespace {
constexpr int kDefaultCellHeight = 16;  // a font of height 0 gets the default size

int CellHeight(const LogFont& font) {
    const long h = std::labs(long(font.height));
    if (h == 0) return kDefaultCellHeight;
    return int(std::min<long>(h, INT_MAX));
}
}  // namespace

TextMetrics SyntheticTextMetrics(const LogFont& font) {
    TextMetrics tm;
    tm.height = CellHeight(font);
    // Four fifths of the height, rounded to nearest: 16 gives 66 / 5 = 13, leaving a descent of 3.
    // The long long factor keeps the product from overflowing.
    tm.ascent = int((tm.height * 4LL + 2) / 5);
    tm.descent = tm.height - tm.ascent;
    tm.externalLeading = 0;
    const long w = std::labs(long(font.width));
    // An explicit width wins; otherwise the floor of 1 keeps a font of height 1 from having
    // zero-width characters.
    tm.aveCharWidth = w ? int(std::min<long>(w, INT_MAX)) : std::max(1, tm.height / 2);
    return tm;
}

SIZE SyntheticTextExtent(const LogFont& font, const std::string& text) {
    const TextMetrics tm = SyntheticTextMetrics(font);
    long long chars = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++chars;  // count code points, not bytes
    }
    const long long cx = std::min<long long>(chars * tm.aveCharWidth, INT_MAX);
    return {int(cx), tm.height};
}
