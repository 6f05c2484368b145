/*
 * Draws the DrawContext primitives on a Qt paint device, mapping each logical point with LPtoDP so
 * that the painter works in device pixels. A primitive first flushes the held lines, then gets the
 * painter from P(), which begins it if needed and applies a stale state, and draws. Plain thin
 * lines take another path: DoLine collects them in m_held until another primitive, a new colour or
 * End() flushes them. The flags m_dirty, m_heldPenSet and m_penNotState record whose settings the
 * painter carries, so code that changes the painter directly must restore it or mark it stale.
 */
#include "gui/QPainterDrawContext.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QPoint Q(POINT p) { return QPoint(p.x, p.y); }

// A character-height font of this many device pixels when the LOGFONT asks for 0.
constexpr double kDefaultCharHeight = 12.0;

}  // namespace

QPainterDrawContext::QPainterDrawContext(QPaintDevice* device, bool printer)
    : m_device(device), m_printer(printer), m_painter(std::make_unique<QPainter>()) {
    // A StateChanged() call made in the base constructor would not reach this class's override, so
    // the initial state is judged here.
    m_holdable = Holdable();
}

// Held lines may still be waiting here, so the device must outlive the context unless End() was
// called first.
QPainterDrawContext::~QPainterDrawContext() { End(); }

void QPainterDrawContext::SetDevice(QPaintDevice* device) {
    // Must come before the pointer changes: held lines belong to the old device.
    End();
    m_device = device;
    // FontInputs does not include the device, so the kept font has to be dropped by hand.
    m_fontMadeFrom.reset();
    StateChanged();
}

void QPainterDrawContext::End() {
    // Comes first because drawing held lines may itself begin the painter, which the next line
    // then ends.
    DrawHeldLines();
    if (m_painter->isActive()) m_painter->end();
    m_dirty = true;
}

void QPainterDrawContext::DrawEveryLine(bool on) {
    DrawHeldLines();
    m_everyLine = on;
    StateChanged();
}

// Held lines may stay held through a state change, as they are already in device pixels and have
// their colour in m_heldColor. The remembered end must go, since a new mapping would put the same
// logical point on another pixel.
void QPainterDrawContext::StateChanged() {
    m_dirty = true;
    m_haveEnd = false;
    m_holdable = Holdable();
}

// Only lines whose pixels do not depend on what lies under them or on their order: an opaque
// colour copied by an aliased pen one device pixel wide with no pattern, onto an image (a
// printer keeps every line as drawn).
bool QPainterDrawContext::Holdable() const {
    if (m_everyLine || m_printer || !m_device || m_device->devType() != QInternal::Image)
        return false;
    if (m_pen.style != PS_SOLID || m_rop2 != R2_COPYPEN) return false;
    // The same limit as in MakePen, and the two must agree: at 0.1599 pixels per unit a width of 5
    // gives 0.8 and is held, while 30 gives 4.8 and is not.
    return m_pen.width == 0 || m_pen.width * m_map.ScaleX() < 1.0;
}

// Draws one held line, setting the pen only for the first. It then uses m_painter directly,
// because P() would see m_penNotState and put the state's pen back. If the painter cannot begin,
// the line is dropped.
void QPainterDrawContext::DrawHeld(const OneColourLines::Line& l) {
    if (!m_heldPenSet) {
        QPainter* p = P();
        if (!p) return;
        QPen pen(ToQColor(m_heldColor), 0);  // as MakePen makes a solid cosmetic pen
        pen.setCapStyle(Qt::FlatCap);
        p->setPen(pen);
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        // m_penNotState makes the next P() run Apply(), so a later primitive does not draw with
        // the held lines' pen.
        m_heldPenSet = m_penNotState = true;
    }
    ++m_linesPainted;
    m_painter->drawLine(l.x0, l.y0, l.x1, l.y1);
}

// Called ahead of the other primitives so that they land on top of earlier lines; it returns at
// once when nothing is held.
void QPainterDrawContext::DrawHeldLines() {
    if (!m_holding) return;
    m_holding = false;
    m_held.Drain([this](const OneColourLines::Line& l) { DrawHeld(l); });
}

bool QPainterDrawContext::Active() const { return m_painter->isActive(); }

// Returns a painter carrying the context's state, or null when there is no device, its size is
// zero or begin() fails; callers then skip the primitive.
QPainter* QPainterDrawContext::P() {
    if (!m_painter->isActive()) {
        if (!m_device || m_device->width() <= 0 || m_device->height() <= 0) return nullptr;
        if (!m_painter->begin(m_device)) return nullptr;
        // A newly begun painter has Qt's default settings.
        m_dirty = true;
    }
    if (m_dirty || m_penNotState) Apply();
    return m_painter.get();
}

QPen QPainterDrawContext::MakePen() const {
    if (m_pen.style == PS_NULL) return QPen(Qt::NoPen);
    QColor color = ToQColor(m_pen.color);
    if (m_rop2 == R2_NOT) color = Qt::black;  // inverting ignores the colour; printers: black
    const double w = m_pen.width * m_map.ScaleX();
    if (m_pen.width == 0 || w < 1.0) {
        QPen pen(color, 0);  // cosmetic: one device pixel at any scale
        pen.setCapStyle(Qt::FlatCap);
        // Qt counts dash lengths in pen widths, here single pixels: PS_DASH is 18 on and 6 off.
        // The flat cap keeps dashes from growing into the gaps.
        switch (m_pen.style) {
        case PS_DASH: pen.setDashPattern({18, 6}); break;
        case PS_DOT: pen.setDashPattern({3, 3}); break;
        case PS_DASHDOT: pen.setDashPattern({9, 6, 3, 6}); break;
        case PS_DASHDOTDOT: pen.setDashPattern({9, 3, 3, 3, 3, 3}); break;
        default: break;
        }
        return pen;
    }
    // Wide pens draw solid with round ends, as the system's geometric pens do.
    QPen pen(color, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

// The Liberation faces share the advance widths of the faces they replace, so text keeps its
// extent. The match is exact, so "arial" goes to Qt unchanged.
QString QPainterDrawContext::MapFace(const std::string& face) {
    if (face == "Arial" || face.empty()) return QStringLiteral("Liberation Sans");
    if (face == "Arial Narrow") return QStringLiteral("Liberation Sans Narrow");
    if (face == "Times New Roman") return QStringLiteral("Liberation Serif");
    if (face == "Courier New") return QStringLiteral("Liberation Mono");
    return QString::fromStdString(face);
}

// Sizes are in device pixels, since the painter has no scaling transform. A height of -400 at
// 0.0699 pixels per unit gives 27.96, so 28 pixels.
QFont QPainterDrawContext::MakeFont(const FontInputs& in) {
    const LogFont& font = in.font;
    QFont f(MapFace(font.faceName));
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Weight 0 leaves the choice open and becomes normal, 400; the clamp keeps to the range Qt
    // accepts.
    f.setWeight(QFont::Weight(std::clamp(font.weight == 0 ? 400 : font.weight, 1, 1000)));
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    double px = std::abs(double(font.height)) * in.scaleY;
    if (font.height == 0) px = kDefaultCharHeight;
    px = std::clamp(px, 1.0, 4000.0);
    // If the 100-pixel probe has a cell of 115, a wanted cell of 34.95 pixels gives a character
    // height of 30.39, so 30.
    if (font.height > 0) {
        // A cell height: scale the character height so ascent + descent fit the cell.
        QFont probe = f;
        probe.setPixelSize(100);
        QFontMetricsF fm(probe);
        const double cell = fm.ascent() + fm.descent();
        if (cell > 0) px = px * 100.0 / cell;
    }
    f.setPixelSize(std::max(1, int(std::lround(px))));
    // Stretch is a percentage of the natural width, so it is measured after the pixel size is set:
    // 8 wanted over 10 natural gives 80.
    if (font.width != 0) {
        QFontMetricsF fm(f);
        const double natural = fm.averageCharWidth();
        const double wanted = std::abs(double(font.width)) * in.scaleX;
        if (natural > 0 && wanted > 0)
            f.setStretch(std::clamp(int(std::lround(wanted / natural * 100.0)), 1, 4000));
    }
    return f;
}

void QPainterDrawContext::Apply() {
    m_dirty = false;
    // Both flags fall because the pen set below is the state's again.
    m_heldPenSet = m_penNotState = false;
    QPainter& p = *m_painter;
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(MakePen());
    if (m_brush.style == BS_NULL)
        p.setBrush(Qt::NoBrush);
    else
        p.setBrush(QBrush(m_rop2 == R2_NOT ? QColor(Qt::black) : ToQColor(m_brush.color)));
    // NotDestination ignores the source colour and flips what is there, so drawing the same shape
    // twice restores the image.
    p.setCompositionMode(Inverting() ? QPainter::RasterOp_NotDestination
                                     : QPainter::CompositionMode_SourceOver);
    p.setFont(CurrentFont());
}

const QFont& QPainterDrawContext::CurrentFont() {
    const FontInputs in{m_font, m_map.ScaleX(), m_map.ScaleY()};
    // An empty optional differs from any value, so the first call and the first after SetDevice()
    // build the font.
    if (m_fontMadeFrom != in) {
        m_qfont = MakeFont(in);
        m_fontMadeFrom = in;
    }
    return m_qfont;
}

// Holds the line if the state allows, otherwise paints it at once. The second path leaves m_end
// alone, which is sound because m_holdable changes only where StateChanged() also clears
// m_haveEnd.
void QPainterDrawContext::DoLine(POINT from, POINT to) {
    if (m_holdable) {
        const POINT a = m_haveEnd && from.x == m_end.x && from.y == m_end.y ? m_endDevice
                                                                             : LPtoDP(from);
        const POINT* mapped = MappedEnd();
        const POINT b = mapped ? *mapped : LPtoDP(to);
        m_haveEnd = true;
        m_end = to;
        m_endDevice = b;
        // m_held keeps no colour of its own, so lines of one colour must be out before the next
        // colour starts.
        if (m_holding && m_heldColor != m_pen.color) DrawHeldLines();
        if (!m_holding) {
            const int columns = m_device->width();
            if (columns != m_heldColumns) {
                m_held.Reset(columns);
                m_heldColumns = columns;
            }
            m_holding = true;
            m_heldColor = m_pen.color;
            // The flag can still be set from before End(); clearing it sends DrawHeld through P(),
            // which begins the painter again.
            m_heldPenSet = false;
        }
        m_held.Add(a.x, a.y, b.x, b.y, [this](const OneColourLines::Line& l) { DrawHeld(l); });
        return;
    }
    DrawHeldLines();
    QPainter* p = P();
    if (!p) return;
    const POINT* mapped = MappedEnd();
    const QPoint a = Q(LPtoDP(from)), b = Q(mapped ? *mapped : LPtoDP(to));
    ++m_linesPainted;
    p->drawLine(a, b);
}

void QPainterDrawContext::Polyline(const POINT* pts, int n) {
    if (!pts || n < 2) return;
    DrawHeldLines();
    QPainter* p = P();
    if (!p) return;
    QPolygon poly(n);
    for (int i = 0; i < n; ++i) poly[i] = Q(LPtoDP(pts[i]));
    m_linesPainted += n - 1;
    p->drawPolyline(poly);
}

void QPainterDrawContext::Polygon(const POINT* pts, int n) {
    if (!pts || n < 2) return;
    DrawHeldLines();
    QPainter* p = P();
    if (!p) return;
    QPolygon poly(n);
    for (int i = 0; i < n; ++i) poly[i] = Q(LPtoDP(pts[i]));
    // One more than for a polyline, as the closing side counts too.
    m_linesPainted += n;
    // In a five-pointed star with crossing sides, the middle is filled under WINDING and left open
    // otherwise.
    p->drawPolygon(poly, m_fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
}

// Sorts the corners, so a rectangle given on a y-up page comes out upright. Corners (30, 167) and
// (180, 251) give 150 x 84 pixels, with columns 30 to 179.
QRect QPainterDrawContext::DeviceRect(int l, int t, int r, int b) const {
    const POINT a = LPtoDP({l, t}), c = LPtoDP({r, b});
    const int x0 = std::min(a.x, c.x), x1 = std::max(a.x, c.x);
    const int y0 = std::min(a.y, c.y), y1 = std::max(a.y, c.y);
    // The right and bottom edges are outside, as in the system's rectangles.
    return QRect(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void QPainterDrawContext::Rectangle(int l, int t, int r, int b) {
    DrawHeldLines();
    QPainter* p = P();
    if (!p) return;
    const QRect rc = DeviceRect(l, t, r, b);
    if (rc.width() < 1 || rc.height() < 1) return;
    // A one-pixel outline covers one pixel more than the rectangle's width and height, hence the
    // trim.
    p->drawRect(rc.adjusted(0, 0, -1, -1));
}

void QPainterDrawContext::FillRect(const RECT& r, COLORREF color) {
    DrawHeldLines();
    QPainter* p = P();
    if (!p) return;
    const QRect rc = DeviceRect(r.left, r.top, r.right, r.bottom);
    if (rc.isEmpty()) return;
    // Fills copy their colour even under R2_NOT. The mode is put back below because P() does not
    // re-apply a state that is not marked stale.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->fillRect(rc, ToQColor(color));
    if (Inverting()) p->setCompositionMode(QPainter::RasterOp_NotDestination);
}

void QPainterDrawContext::DrawImage(const RECT& r, const PixelImage& image) {
    if (image.Empty()) return;
    DrawHeldLines();
    QPainter* p = P();
    if (!p) return;
    const QRect rc = DeviceRect(r.left, r.top, r.right, r.bottom);
    if (rc.isEmpty()) return;
    // The pixels are copied: a recording device (the print preview's pages) keeps the image
    // and plays it back after the caller's buffer is gone.
    const QImage img = QImage(reinterpret_cast<const uchar*>(image.pixels.data()), image.width,
                              image.height, image.width * 4, QImage::Format_RGB32)
                           .copy();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setRenderHint(QPainter::SmoothPixmapTransform, rc.size() != img.size());
    p->drawImage(rc, img);
    // Apply() does not set this hint, so it has to be cleared here.
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (Inverting()) p->setCompositionMode(QPainter::RasterOp_NotDestination);
}

void QPainterDrawContext::Ellipse(int l, int t, int r, int b) {
    DrawHeldLines();
    QPainter* p = P();
    if (!p) return;
    const QRect rc = DeviceRect(l, t, r, b);
    if (rc.width() < 1 || rc.height() < 1) return;
    p->drawEllipse(rc.adjusted(0, 0, -1, -1));
}

// Qt wants sixteenths of a degree. A start right of the centre (0) and an end left of it (180)
// give a span of 2880, the upper half; equal radials give the whole ellipse.
void QPainterDrawContext::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    DrawHeldLines();
    QPainter* p = P();
    if (!p) return;
    const QRect rc = DeviceRect(l, t, r, b).adjusted(0, 0, -1, -1);
    if (rc.width() < 1 || rc.height() < 1) return;
    const QPointF c = QRectF(rc).center();
    const POINT s = LPtoDP({x1, y1}), e = LPtoDP({x2, y2});
    // Angles as seen on the device (y down), counter-clockwise from the start radial.
    const double a1 = std::atan2(-(s.y - c.y()), s.x - c.x()) * 180.0 / M_PI;
    const double a2 = std::atan2(-(e.y - c.y()), e.x - c.x()) * 180.0 / M_PI;
    double span = a2 - a1;
    while (span <= 0) span += 360.0;
    p->drawArc(rc, int(std::lround(a1 * 16)), int(std::lround(span * 16)));
}

void QPainterDrawContext::SetPixel(int x, int y, COLORREF color) {
    DrawHeldLines();
    QPainter* p = P();
    if (!p) return;
    const POINT d = LPtoDP({x, y});
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // A 1 x 1 fill depends on neither pen nor brush.
    p->fillRect(QRect(d.x, d.y, 1, 1), ToQColor(color));
    if (Inverting()) p->setCompositionMode(QPainter::RasterOp_NotDestination);
}

void QPainterDrawContext::TextOut(int x, int y, const std::string& text) {
    if (text.empty()) return;
    DrawHeldLines();
    QPainter* p = P();
    if (!p) return;
    const QString s = QString::fromStdString(text);
    QFontMetricsF fm(CurrentFont(), m_device);
    const double w = fm.horizontalAdvance(s);
    const double ascent = fm.ascent(), descent = fm.descent();
    double dx = 0;
    // TA_CENTER contains the bit of TA_RIGHT, so the whole field is compared rather than single
    // bits; the vertical field below works the same way.
    const int h = m_textAlign & 6;
    if (h == TA_RIGHT)
        dx = -w;
    else if (h == TA_CENTER)
        dx = -w / 2;
    double baseline = ascent;  // top alignment
    const int v = m_textAlign & 24;
    if (v == TA_BASELINE)
        baseline = 0;
    else if (v == TA_BOTTOM)
        baseline = -descent;
    const POINT d = LPtoDP({x, y});
    // The restore at the end returns the painter to what Apply() set, so nothing needs marking
    // stale.
    p->save();
    // Text is never inverted.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Moving the origin first makes the rotation turn about the text's reference point.
    p->translate(d.x, d.y);
    // The escapement turns counter-clockwise in the page's own axes: on a page whose y axis
    // points up (the plot pages) 2700 reads upward, as the axis titles' placement expects.
    if (m_font.escapement) {
        // Extents 999, -699 over 10000, 10000 differ in sign between the axes, so y is flipped and
        // 2700 becomes +270, which Qt turns clockwise. The products are doubles so that large
        // extents cannot overflow.
        const bool yFlipped = m_map.mode != MM_TEXT &&
                              (double(m_map.viewportExt.cy) * m_map.windowExt.cy < 0) !=
                                  (double(m_map.viewportExt.cx) * m_map.windowExt.cx < 0);
        p->rotate((yFlipped ? 1 : -1) * m_font.escapement / 10.0);
    }
    if (m_bkMode == OPAQUE)
        p->fillRect(QRectF(dx, baseline - ascent, w, ascent + descent), ToQColor(m_bkColor));
    p->setPen(ToQColor(m_textColor));
    p->drawText(QPointF(dx, baseline), s);
    p->restore();
}

// Measures in device pixels and divides by the scale, with 1 in place of a zero scale. The height
// is the sum of the rounded parts, so it always equals ascent plus descent.
TextMetrics QPainterDrawContext::GetTextMetrics() {
    QFontMetricsF fm(CurrentFont(), m_device);
    const double sy = m_map.ScaleY() > 0 ? m_map.ScaleY() : 1;
    const double sx = m_map.ScaleX() > 0 ? m_map.ScaleX() : 1;
    TextMetrics tm;
    tm.ascent = int(std::lround(fm.ascent() / sy));
    tm.descent = int(std::lround(fm.descent() / sy));
    tm.height = tm.ascent + tm.descent;
    tm.externalLeading = int(std::lround(std::max(0.0, fm.leading()) / sy));
    tm.aveCharWidth = int(std::lround(fm.averageCharWidth() / sx));
    return tm;
}

SIZE QPainterDrawContext::GetTextExtent(const std::string& text) {
    QFontMetricsF fm(CurrentFont(), m_device);
    const double sy = m_map.ScaleY() > 0 ? m_map.ScaleY() : 1;
    const double sx = m_map.ScaleX() > 0 ? m_map.ScaleX() : 1;
    const double w = fm.horizontalAdvance(QString::fromStdString(text));
    // Rounds the sum, unlike GetTextMetrics: 10.4 and 3.4 at scale 1 give 14 here and 13 there.
    return {int(std::lround(w / sx)), int(std::lround((fm.ascent() + fm.descent()) / sy))};
}

// An unknown index gives 0, as does a context with no device.
int QPainterDrawContext::GetDeviceCaps(int index) const {
    if (!m_device) return 0;
    switch (index) {
    case HORZRES: return m_device->width();
    case VERTRES: return m_device->height();
    case HORZSIZE: return m_device->widthMM();
    case VERTSIZE: return m_device->heightMM();
    case LOGPIXELSX: return m_device->logicalDpiX();
    case LOGPIXELSY: return m_device->logicalDpiY();
    case IS_PRINTER: return m_printer ? 1 : 0;
    default: return 0;
    }
}
