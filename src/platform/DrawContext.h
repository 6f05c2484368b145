#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A GDI-like drawing interface. The core draws on a logical page (usually the anisotropic
// 10000 x 10000 page with y upward) and the back-ends map it onto devices: the recording
// context for tests, QPainter contexts in the GUI for screen, images, PDF and printers.

using COLORREF = uint32_t;  // 0x00BBGGRR
constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF(uint8_t(r)) | (COLORREF(uint8_t(g)) << 8) | (COLORREF(uint8_t(b)) << 16);
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }

struct POINT {
    int x = 0, y = 0;
    bool operator==(const POINT&) const = default;
};
struct SIZE {
    int cx = 0, cy = 0;
    bool operator==(const SIZE&) const = default;
};
struct RECT { int left = 0, top = 0, right = 0, bottom = 0; };

// Device pixels, rows from the top, each pixel 0xFFRRGGBB (opaque). A rendered 3-D plot
// reaches a context this way.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // width * height values
    bool Empty() const {
        return width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height);
    }
};

inline constexpr int MM_TEXT = 1;
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
inline constexpr int BS_SOLID = 0;
inline constexpr int BS_NULL = 1;
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_COPYPEN = 13;
// Text alignment flags (combine one horizontal with one vertical).
inline constexpr int TA_LEFT = 0;
inline constexpr int TA_RIGHT = 2;
inline constexpr int TA_CENTER = 6;
inline constexpr int TA_TOP = 0;
inline constexpr int TA_BOTTOM = 8;
inline constexpr int TA_BASELINE = 24;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int IS_PRINTER = 1000;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;

struct LogPen {
    int style = PS_SOLID;
    int width = 0;  // logical units; 0 = one device pixel
    COLORREF color = 0;
    bool operator==(const LogPen&) const = default;
};

struct LogBrush {
    int style = BS_SOLID;
    COLORREF color = 0;
    bool operator==(const LogBrush&) const = default;
};

struct LogFont {
    int height = 0;  // logical units; negative = character height, positive = cell height
    int width = 0;
    int escapement = 0;  // tenths of a degree
    int orientation = 0;
    int weight = FW_NORMAL;
    bool italic = false, underline = false, strikeOut = false;
    int charSet = 0, outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    std::string faceName = "Arial";
    bool operator==(const LogFont&) const = default;
};

struct TextMetrics {
    int height = 0, ascent = 0, descent = 0, externalLeading = 0, aveCharWidth = 0;
};

// Logical <-> device mapping shared by every back-end (rounds to the nearest device unit).
struct Mapping {
    int mode = MM_TEXT;
    POINT windowOrg, viewportOrg;
    SIZE windowExt{1, 1}, viewportExt{1, 1};
    POINT ToDevice(POINT logical) const;
    POINT ToLogical(POINT device) const;
    // Device size of a logical length along x and y (absolute values).
    double ScaleX() const;
    double ScaleY() const;
    // Device units per logical unit along each axis, with signs (what ToDevice multiplies by).
    void SignedScales(double& sx, double& sy) const;
    bool operator==(const Mapping&) const = default;
};

// Everything a context selects or sets, as one value (saved and restored around a borrowed
// context, re-applied by a replay).
struct DrawState {
    Mapping map;
    LogPen pen;
    LogBrush brush{BS_SOLID, 0x00FFFFFF};
    LogFont font;
    COLORREF textColor = 0, bkColor = 0x00FFFFFF;
    int bkMode = OPAQUE, textAlign = TA_LEFT | TA_TOP, rop2 = R2_COPYPEN;
    int fillMode = ALTERNATE;
    POINT pos;
    bool operator==(const DrawState&) const = default;
};

class DrawContext {
public:
    virtual ~DrawContext() = default;

    // The whole state; ResetState() returns to a fresh context's (what a paint starts with).
    DrawState SaveState() const;
    void RestoreState(const DrawState& state);
    void ResetState() { RestoreState(DrawState{}); }

    // Mapping.
    int SetMapMode(int mode);
    int GetMapMode() const { return m_map.mode; }
    SIZE SetWindowExt(int cx, int cy);
    SIZE SetViewportExt(int cx, int cy);
    POINT SetWindowOrg(int x, int y);
    POINT SetViewportOrg(int x, int y);
    const Mapping& GetMapping() const { return m_map; }
    POINT LPtoDP(POINT p) const { return m_map.ToDevice(p); }
    POINT DPtoLP(POINT p) const { return m_map.ToLogical(p); }

    // Objects: each Select returns the previous one.
    LogPen SelectPen(const LogPen& pen);
    LogBrush SelectBrush(const LogBrush& brush);
    LogFont SelectFont(const LogFont& font);
    const LogPen& CurrentPen() const { return m_pen; }
    const LogBrush& CurrentBrush() const { return m_brush; }
    const LogFont& CurrentFont() const { return m_font; }

    // State.
    COLORREF SetTextColor(COLORREF c);
    COLORREF SetBkColor(COLORREF c);
    int SetBkMode(int mode);
    int SetTextAlign(int align);
    int SetROP2(int rop);
    int SetPolyFillMode(int mode);
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetBkColor() const { return m_bkColor; }
    int GetBkMode() const { return m_bkMode; }
    int GetTextAlign() const { return m_textAlign; }
    int GetROP2() const { return m_rop2; }
    int GetPolyFillMode() const { return m_fillMode; }

    // Primitives in logical units.
    POINT MoveTo(int x, int y);
    void LineTo(int x, int y);
    // The same for a caller that has mapped (x, y) to `device` already, exactly as the mapping
    // maps it (a dense curve's reduction knows its columns and rows): a back-end that maps
    // each line's ends need not map this one again.
    void LineTo(int x, int y, POINT device) {
        m_endMapped = true;
        m_mappedEnd = device;
        LineTo(x, y);
        m_endMapped = false;
    }
    POINT GetCurrentPosition() const { return m_pos; }
    virtual void Polyline(const POINT* pts, int n) = 0;
    virtual void Polygon(const POINT* pts, int n) = 0;
    virtual void Rectangle(int l, int t, int r, int b) = 0;
    virtual void FillRect(const RECT& rc, COLORREF color) = 0;
    virtual void Ellipse(int l, int t, int r, int b) = 0;
    virtual void Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) = 0;
    virtual void SetPixel(int x, int y, COLORREF color) = 0;
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    // The image scaled onto the logical rectangle (corners in any order); an empty image
    // draws nothing.
    virtual void DrawImage(const RECT& rc, const PixelImage& image) = 0;

    // Queries.
    virtual TextMetrics GetTextMetrics() = 0;  // logical units, current font
    virtual SIZE GetTextExtent(const std::string& text) = 0;  // logical units
    virtual int GetDeviceCaps(int index) const = 0;

protected:
    virtual void DoLine(POINT from, POINT to) = 0;
    // Inside DoLine: the device point of `to` when the caller gave it.
    const POINT* MappedEnd() const { return m_endMapped ? &m_mappedEnd : nullptr; }
    // Back-ends that keep their own state (QPainter) hear about every change.
    virtual void StateChanged() {}
    // Sets one piece of state, tells the back-end and returns what it was.
    template <typename T>
    T Exchange(T& field, const T& value) {
        T old = field;
        field = value;
        StateChanged();
        return old;
    }

    Mapping m_map;
    LogPen m_pen;
    LogBrush m_brush{BS_SOLID, RGB(255, 255, 255)};
    LogFont m_font;
    COLORREF m_textColor = 0, m_bkColor = RGB(255, 255, 255);
    int m_bkMode = OPAQUE, m_textAlign = TA_LEFT | TA_TOP, m_rop2 = R2_COPYPEN;
    int m_fillMode = ALTERNATE;
    POINT m_pos;

private:
    bool m_endMapped = false;
    POINT m_mappedEnd{};
};

// Deterministic font metrics for contexts without a real font engine: a glyph cell
// |height| logical units high, average width height / 2.
TextMetrics SyntheticTextMetrics(const LogFont& font);
SIZE SyntheticTextExtent(const LogFont& font, const std::string& text);
