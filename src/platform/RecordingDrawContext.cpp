/*
 * Keeps drawing calls as a list of primitives instead of producing pixels. The drawing methods
 * pass their points through Make, which adds a snapshot of the drawing state at that moment, and
 * append the result to m_prims in call order. The queries and Replay walk that list; Replay gives
 * the target each snapshot before it repeats the call in logical coordinates. Device figures come
 * from one helper, which the discarding context shares.
 */
#include "platform/RecordingDrawContext.h"

#include <algorithm>

namespace {

constexpr int kScreenDpi = 96;
constexpr int kPrinterDpi = 600;

// Answers from the size and the kind of device alone; an index not listed gives 0.
int DeviceCaps(int index, int w, int h, bool printer) {
    const int dpi = printer ? kPrinterDpi : kScreenDpi;
    switch (index) {
    case HORZRES: return w;
    case VERTRES: return h;
    // Pixels * 25.4 / dpi in whole numbers, rounded to the nearest by adding half the divisor:
    // 5100 pixels at 600 dpi give (1295400 + 3000) / 6000 = 216. The LL makes the product 64 bits
    // wide, so a large width does not overflow.
    case HORZSIZE: return int((w * 254LL + dpi * 5) / (dpi * 10));  // millimetres
    case VERTSIZE: return int((h * 254LL + dpi * 5) / (dpi * 10));
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    case IS_PRINTER: return printer ? 1 : 0;
    default: return 0;
    }
}

}  // namespace

// Negative sizes become 0, here and in Resize, so the reported resolution is never below zero.
RecordingDrawContext::RecordingDrawContext(int deviceWidth, int deviceHeight, bool printer)
    : m_width(std::max(0, deviceWidth)), m_height(std::max(0, deviceHeight)),
      m_printer(printer) {}

// The state is copied, not referred to, so later changes of pen, font or mapping leave earlier
// primitives as they were drawn.
RecordingDrawContext::Primitive RecordingDrawContext::Make(Kind kind,
                                                           std::vector<POINT> pts) const {
    Primitive p;
    p.kind = kind;
    p.device.reserve(pts.size());
    // This has to run before pts is moved into p.logical, since the move leaves nothing to map.
    for (const POINT& pt : pts) p.device.push_back(m_map.ToDevice(pt));
    p.logical = std::move(pts);
    p.pen = m_pen;
    p.brush = m_brush;
    p.font = m_font;
    p.textColor = m_textColor;
    p.bkColor = m_bkColor;
    p.bkMode = m_bkMode;
    p.textAlign = m_textAlign;
    p.rop2 = m_rop2;
    p.fillMode = m_fillMode;
    p.mapping = m_map;
    return p;
}

void RecordingDrawContext::DoLine(POINT from, POINT to) {
    m_prims.push_back(Make(Kind::Line, {from, to}));
}

void RecordingDrawContext::Polyline(const POINT* pts, int n) {
    // A null pointer or fewer than two points records nothing, so such a call does not show in
    // Count either.
    if (!pts || n < 2) return;
    m_prims.push_back(Make(Kind::Polyline, std::vector<POINT>(pts, pts + n)));
}

void RecordingDrawContext::Polygon(const POINT* pts, int n) {
    if (!pts || n < 2) return;
    m_prims.push_back(Make(Kind::Polygon, std::vector<POINT>(pts, pts + n)));
}

void RecordingDrawContext::Rectangle(int l, int t, int r, int b) {
    m_prims.push_back(Make(Kind::Rectangle, {{l, t}, {r, b}}));
}

void RecordingDrawContext::FillRect(const RECT& rc, COLORREF color) {
    Primitive p = Make(Kind::FillRect, {{rc.left, rc.top}, {rc.right, rc.bottom}});
    p.color = color;
    m_prims.push_back(std::move(p));
}

void RecordingDrawContext::Ellipse(int l, int t, int r, int b) {
    m_prims.push_back(Make(Kind::Ellipse, {{l, t}, {r, b}}));
}

void RecordingDrawContext::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    // The order matters: Replay picks the two box corners and then the two end points by index.
    m_prims.push_back(Make(Kind::Arc, {{l, t}, {r, b}, {x1, y1}, {x2, y2}}));
}

void RecordingDrawContext::SetPixel(int x, int y, COLORREF color) {
    Primitive p = Make(Kind::Pixel, {{x, y}});
    p.color = color;
    m_prims.push_back(std::move(p));
}

void RecordingDrawContext::TextOut(int x, int y, const std::string& text) {
    Primitive p = Make(Kind::Text, {{x, y}});
    p.text = text;
    m_prims.push_back(std::move(p));
}

void RecordingDrawContext::DrawImage(const RECT& rc, const PixelImage& image) {
    if (image.Empty()) return;
    Primitive p = Make(Kind::Image, {{rc.left, rc.top}, {rc.right, rc.bottom}});
    p.imageWidth = image.width;
    p.imageHeight = image.height;
    // The pixels are not kept, so two images of the same size can be told apart but not drawn
    // again.
    p.imageChecksum = ImageChecksum(image);
    m_prims.push_back(std::move(p));
}

uint32_t ImageChecksum(const PixelImage& image) {
    uint32_t h = 2166136261u;
    for (uint32_t px : image.pixels) {
        for (int b = 0; b < 4; ++b) {
            // Bytes are taken from the low end by shifting, so the result does not depend on the
            // machine's byte order. Width and height do not enter it: a 2 by 3 and a 3 by 2 image
            // with the same pixels get the same sum, which is why the size is recorded beside it.
            h ^= (px >> (8 * b)) & 0xFFu;
            h *= 16777619u;
        }
    }
    return h;
}

TextMetrics RecordingDrawContext::GetTextMetrics() { return SyntheticTextMetrics(m_font); }

SIZE RecordingDrawContext::GetTextExtent(const std::string& text) {
    return SyntheticTextExtent(m_font, text);
}

int RecordingDrawContext::GetDeviceCaps(int index) const {
    return DeviceCaps(index, m_width, m_height, m_printer);
}

// Changes only what GetDeviceCaps reports; primitives already recorded keep their device points.
void RecordingDrawContext::Resize(int deviceWidth, int deviceHeight) {
    m_width = std::max(0, deviceWidth);
    m_height = std::max(0, deviceHeight);
}

std::vector<std::string> RecordingDrawContext::Texts() const {
    std::vector<std::string> out;
    for (const Primitive& p : m_prims) {
        if (p.kind == Kind::Text) out.push_back(p.text);
    }
    return out;
}

// The whole string has to be equal; a part of a longer text does not count.
bool RecordingDrawContext::HasText(const std::string& text) const {
    return std::any_of(m_prims.begin(), m_prims.end(),
                       [&](const Primitive& p) { return p.kind == Kind::Text && p.text == text; });
}

size_t RecordingDrawContext::Count(Kind kind) const {
    return size_t(std::count_if(m_prims.begin(), m_prims.end(),
                                [&](const Primitive& p) { return p.kind == kind; }));
}

void RecordingDrawContext::Replay(DrawContext& target) const {
    // Copied first: replaying onto itself appends to the list being walked.
    const std::vector<Primitive> prims = m_prims;
    for (const Primitive& p : prims) {
        DrawState s;
        s.map = p.mapping;
        s.pen = p.pen;
        s.brush = p.brush;
        s.font = p.font;
        s.textColor = p.textColor;
        s.bkColor = p.bkColor;
        s.bkMode = p.bkMode;
        s.textAlign = p.textAlign;
        s.rop2 = p.rop2;
        s.fillMode = p.fillMode;
        // The position is the one part of the state set here that is not recorded. Handing the
        // target its own value back keeps RestoreState from moving it.
        s.pos = target.GetCurrentPosition();
        // Has to come before the drawing call, because the logical points below are meant for the
        // recorded mapping. The target is left with the state of the last primitive.
        target.RestoreState(s);
        const std::vector<POINT>& v = p.logical;
        switch (p.kind) {
        case Kind::Line:
            // DoLine is protected, so the line is rebuilt from the public calls, and LineTo needs
            // its start set first.
            target.MoveTo(v[0].x, v[0].y);
            target.LineTo(v[1].x, v[1].y);
            break;
        case Kind::Polyline: target.Polyline(v.data(), int(v.size())); break;
        case Kind::Polygon: target.Polygon(v.data(), int(v.size())); break;
        case Kind::Rectangle: target.Rectangle(v[0].x, v[0].y, v[1].x, v[1].y); break;
        case Kind::FillRect: target.FillRect({v[0].x, v[0].y, v[1].x, v[1].y}, p.color); break;
        case Kind::Ellipse: target.Ellipse(v[0].x, v[0].y, v[1].x, v[1].y); break;
        case Kind::Arc:
            target.Arc(v[0].x, v[0].y, v[1].x, v[1].y, v[2].x, v[2].y, v[3].x, v[3].y);
            break;
        case Kind::Pixel: target.SetPixel(v[0].x, v[0].y, p.color); break;
        case Kind::Text: target.TextOut(v[0].x, v[0].y, p.text); break;
        case Kind::Image: break;
        }
    }
}

// The fixed false means these figures are those of a 96 dpi screen, whatever the size.
int DiscardDrawContext::GetDeviceCaps(int index) const {
    return DeviceCaps(index, m_w, m_h, false);
}
