/*
 * Checks the coordinate mapping, the state setters, the synthetic text metrics and the recording
 * context, using exact expected numbers. Most drawing cases use a 10000 x 10000 page with y upward
 * on a 640 x 480 view, so a logical unit is 0.064 device units across and 0.048 down. The
 * recording tests draw through the public interface, then inspect the stored primitives and replay
 * them. Setup order matters there: the scalable mode has to come before the extents.
 */
#include <gtest/gtest.h>

#include "platform/DrawContext.h"
#include "platform/RecordingDrawContext.h"

namespace {

bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// The page the core draws on: 10000 x 10000, y upward, onto a 640 x 480 view.
Mapping Page() {
    Mapping m;
    m.mode = MM_ANISOTROPIC;
    m.windowExt = {10000, 10000};
    m.viewportExt = {640, -480};
    // The negative y extent makes device y fall as logical y rises, so the origin must sit at 480:
    // logical 0 lands on 480 and logical 10000 on 0.
    m.viewportOrg = {0, 480};
    return m;
}

// Covers text, anisotropic and isotropic modes in one table, then the inverse mapping and the
// unsigned scales.
TEST(DrawContext, MappingRoundsToTheNearestDeviceUnit) {
    Mapping text;
    // In text mode only the origins matter: x = 15 becomes 15 - 10 + 1 = 6, and y = 30 becomes 30
    // - 20 + 2 = 12.
    text.windowOrg = {10, 20};
    text.viewportOrg = {1, 2};
    Mapping iso;
    iso.mode = MM_ISOTROPIC;
    iso.windowExt = {100, 100};
    iso.viewportExt = {200, -50};  // the smaller scale serves both axes, signs kept
    struct Case {
        Mapping map;
        POINT logical, device;
    };
    const Case cases[] = {
        {text, {10, 20}, {1, 2}},
        {text, {15, 30}, {6, 12}},
        {Page(), {0, 0}, {0, 480}},
        {Page(), {10000, 10000}, {640, 0}},
        {Page(), {5000, 5000}, {320, 240}},
        {Page(), {8, 0}, {1, 480}},     // 0.512 rounds up
        {Page(), {7, 0}, {0, 480}},     // 0.448 rounds down
        {Page(), {-8, 0}, {-1, 480}},   // nearest on the negative side too
        {Page(), {0, 11}, {0, 479}},    // 480 - 0.528
        {iso, {100, 100}, {50, -50}},
        {iso, {-40, 20}, {-20, -10}},
    };
    // For the isotropic rows the raw scales 2 and -0.5 become 0.5 and -0.5, so (-40, 20) gives
    // (-20, -10).
    for (const Case& c : cases) {
        const POINT d = c.map.ToDevice(c.logical);
        EXPECT_TRUE(Same(d, c.device))
            << c.logical.x << "," << c.logical.y << " -> " << d.x << "," << d.y;
    }
    EXPECT_TRUE(Same(Page().ToLogical({320, 240}), {5000, 5000}));
    // Rounding to whole logical units loses nothing on the device here: (16, 21) maps to 1.024 and
    // 478.992, which round back to (1, 479).
    EXPECT_TRUE(Same(Page().ToLogical({1, 479}), {16, 21}));  // 15.625, 20.833
    EXPECT_TRUE(Same(iso.ToLogical({50, -50}), {100, 100}));
    EXPECT_DOUBLE_EQ(Page().ScaleX(), 0.064);
    // The y scale is -0.048 inside the mapping; ScaleY drops the sign because it measures a
    // length.
    EXPECT_DOUBLE_EQ(Page().ScaleY(), 0.048);
    EXPECT_DOUBLE_EQ(iso.ScaleX(), 0.5);
    EXPECT_DOUBLE_EQ(text.ScaleY(), 1.0);
}

// Counts StateChanged calls, which shows whether a setter took effect or returned early. The
// override doesn't call the base class version.
class CountingContext : public RecordingDrawContext {
public:
    int changes = 0;

protected:
    void StateChanged() override { ++changes; }
};

// Goes through the setters in sequence on one context, so each expected old value depends on the
// calls before it.
TEST(DrawContext, SettersReturnThePreviousValueAndGuardTheMapping) {
    CountingContext dc;
    EXPECT_EQ(dc.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
    EXPECT_EQ(dc.SetMapMode(12345), 0) << "unknown modes are refused";
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    SIZE old = dc.SetWindowExt(10000, 10000);
    EXPECT_EQ(old.cx, 1);
    dc.SetViewportExt(640, -480);
    old = dc.SetWindowExt(0, 5);  // a zero extent would divide by zero: ignored
    EXPECT_EQ(old.cx, 10000);
    EXPECT_EQ(dc.GetMapping().windowExt.cy, 10000);
    EXPECT_TRUE(Same(dc.SetViewportOrg(0, 480), {0, 0}));
    EXPECT_TRUE(Same(dc.SetWindowOrg(5, 6), {0, 0}));
    // Puts the window origin back to zero; the LPtoDP check below relies on that.
    EXPECT_TRUE(Same(dc.SetWindowOrg(0, 0), {5, 6}));
    EXPECT_TRUE(Same(dc.LPtoDP({10000, 0}), {640, 480}));

    // Text mode is one to one: extents are reset and further extents ignored.
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowExt(3, 3);
    EXPECT_EQ(dc.GetMapping().windowExt.cx, 1);
    EXPECT_EQ(dc.GetMapping().viewportExt.cy, 1);
    // Returning to text mode resets the extents but not the origins, so y is 7 + 480 = 487.
    EXPECT_TRUE(Same(dc.LPtoDP({7, 7}), {7, 487}));

    LogPen dash{PS_DASH, 3, RGB(1, 2, 3)};
    EXPECT_EQ(dc.SelectPen(dash), LogPen{});
    // Selecting the default pen hands back the dashed one, which shows the first selection was
    // stored.
    EXPECT_EQ(dc.SelectPen(LogPen{}), dash);
    LogBrush none{BS_NULL, 0};
    EXPECT_EQ(dc.SelectBrush(none).color, RGB(255, 255, 255));
    LogFont font;
    font.height = -120;
    font.faceName = "Courier New";
    EXPECT_EQ(dc.SelectFont(font).faceName, "Arial");
    EXPECT_EQ(dc.CurrentFont(), font);
    EXPECT_EQ(dc.SetTextColor(RGB(255, 0, 0)), 0u);
    EXPECT_EQ(dc.SetBkColor(0), RGB(255, 255, 255));
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.SetTextAlign(TA_CENTER | TA_BASELINE), TA_LEFT | TA_TOP);
    EXPECT_EQ(dc.SetROP2(R2_NOT), R2_COPYPEN);
    EXPECT_EQ(dc.SetPolyFillMode(WINDING), ALTERNATE);
    // Seven mapping calls, two pens, one brush, one font and six attributes make 17. The unknown
    // mode, the zero extent and the extent set in text mode add nothing.
    EXPECT_EQ(dc.changes, 17);  // every effective change is heard, refused ones are not

    // A saved state comes back whole; a reset gives a fresh context's.
    const DrawState saved = dc.SaveState();
    // Must stay below the count check, since the reset and the later restore each call
    // StateChanged once.
    dc.ResetState();
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(dc.CurrentFont().faceName, "Arial");
    EXPECT_EQ(dc.GetMapping().viewportOrg.y, 0);
    dc.RestoreState(saved);
    EXPECT_EQ(dc.GetROP2(), R2_NOT);
    EXPECT_EQ(dc.GetMapping().viewportOrg.y, 480);
    EXPECT_EQ(dc.GetTextColor(), RGB(255, 0, 0));
    EXPECT_EQ(GetRValue(dc.GetTextColor()), 255);
    EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
}

// Height -20 gives a 20 unit cell, an ascent of 82 / 5 = 16 and a width of 10. The sample string
// is split into two literals because a hex escape would otherwise take the digits after it as part
// of itself.
TEST(DrawContext, SyntheticMetricsAreDeterministic) {
    LogFont f;
    f.height = -20;
    TextMetrics tm = SyntheticTextMetrics(f);
    EXPECT_EQ(tm.height, 20);
    EXPECT_EQ(tm.ascent + tm.descent, 20);
    EXPECT_EQ(tm.ascent, 16);
    EXPECT_EQ(tm.aveCharWidth, 10);
    // Characters, not bytes: the ohm sign is one glyph.
    EXPECT_EQ(SyntheticTextExtent(f, "\xCE\xA9" "12").cx, 30);
    EXPECT_EQ(SyntheticTextExtent(f, "").cx, 0);
    // Height 0 falls back to the 16 unit cell, whose derived width would be 8; the explicit width
    // 7 below replaces it.
    f.height = 0;
    EXPECT_EQ(SyntheticTextMetrics(f).height, 16);
    f.width = 7;
    EXPECT_EQ(SyntheticTextMetrics(f).aveCharWidth, 7);
}

// Draws one of each kind of primitive, checks what was stored for them, then replays onto another
// context and onto the recording itself.
TEST(DrawContext, RecordingKeepsCoordinatesAndStateAndReplays) {
    RecordingDrawContext rec(640, 480);
    rec.SetMapMode(MM_ANISOTROPIC);
    rec.SetWindowExt(10000, 10000);
    rec.SetViewportExt(640, -480);
    rec.SetViewportOrg(0, 480);
    rec.SelectPen({PS_DOT, 0, RGB(0, 0, 255)});
    EXPECT_TRUE(Same(rec.MoveTo(5000, 5000), {0, 0}));
    rec.LineTo(10000, 10000);
    EXPECT_TRUE(Same(rec.GetCurrentPosition(), {10000, 10000}));
    const POINT tri[] = {{0, 0}, {5000, 0}, {0, 5000}};
    rec.SetPolyFillMode(WINDING);
    rec.Polygon(tri, 3);
    rec.Polyline(tri, 1);  // a single point draws nothing
    rec.FillRect({0, 10000, 10000, 0}, RGB(9, 9, 9));
    rec.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    rec.TextOut(100, 200, "E / V");
    rec.SetPixel(1, 1, RGB(1, 1, 1));
    rec.Ellipse(0, 0, 100, 100);
    rec.Arc(0, 0, 100, 100, 50, 0, 0, 50);
    rec.Rectangle(0, 0, 10, 10);

    const auto& p = rec.Primitives();
    // The line, polygon, fill, text, pixel, ellipse, arc and rectangle make eight; MoveTo and the
    // one-point polyline leave no entry. ASSERT stops the test before the indexing below could run
    // past the end.
    ASSERT_EQ(p.size(), 8u);
    EXPECT_EQ(p[0].kind, RecordingDrawContext::Kind::Line);
    EXPECT_TRUE(Same(p[0].logical[0], {5000, 5000}));
    // 5000 * 0.064 = 320 and 480 - 5000 * 0.048 = 240.
    EXPECT_TRUE(Same(p[0].device[0], {320, 240}));
    EXPECT_TRUE(Same(p[0].device[1], {640, 0}));
    EXPECT_EQ(p[0].pen.style, PS_DOT);
    EXPECT_EQ(p[1].fillMode, WINDING);
    EXPECT_EQ(p[2].color, RGB(9, 9, 9));
    EXPECT_EQ(p[3].textAlign, TA_RIGHT | TA_BOTTOM);
    // The mapping is stored with the primitive, next to its logical and device points.
    EXPECT_EQ(p[3].mapping.viewportOrg.y, 480);
    EXPECT_EQ(rec.Texts(), std::vector<std::string>{"E / V"});
    EXPECT_TRUE(rec.HasText("E / V"));
    // HasText compares the whole string, so a part of it doesn't match.
    EXPECT_FALSE(rec.HasText("E"));
    EXPECT_EQ(rec.Count(RecordingDrawContext::Kind::Arc), 1u);

    // Onto a fresh context in another state: the same primitives come out.
    RecordingDrawContext copy(640, 480);
    // A different raster operation on the target shows that replay applies the recorded state: the
    // rop2 comparison below would fail if the target's own value stayed in force.
    copy.SetROP2(R2_NOT);
    rec.Replay(copy);
    ASSERT_EQ(copy.Primitives().size(), p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = copy.Primitives()[i];
        EXPECT_EQ(a.kind, b.kind) << i;
        // The inner loop indexes both point lists by the size of the first, so unequal sizes have
        // to end the test here.
        ASSERT_EQ(a.device.size(), b.device.size()) << i;
        for (size_t k = 0; k < a.device.size(); ++k) EXPECT_TRUE(Same(a.device[k], b.device[k]));
        EXPECT_EQ(a.pen, b.pen);
        EXPECT_EQ(a.rop2, b.rop2) << i;
        EXPECT_EQ(a.textAlign, b.textAlign);
        EXPECT_EQ(a.color, b.color);
        EXPECT_EQ(a.text, b.text);
    }
    rec.Replay(rec);  // onto itself: the recording is walked as it was
    // Eight recorded plus eight replayed. A walk that also followed the newly added entries would
    // not stop at 16.
    EXPECT_EQ(rec.Primitives().size(), 16u);
}

// Physical sizes follow from pixels and resolution: 640 / 96 * 25.4 = 169.3 gives 169 mm, and 8
// inches * 25.4 = 203.2 gives 203 mm.
TEST(DrawContext, DeviceCaps) {
    RecordingDrawContext screen(640, 480);
    RecordingDrawContext printer(4800, 6600, true);
    DiscardDrawContext discard(300, 200);
    EXPECT_EQ(screen.GetDeviceCaps(HORZRES), 640);
    EXPECT_EQ(screen.GetDeviceCaps(VERTRES), 480);
    EXPECT_EQ(screen.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(screen.GetDeviceCaps(HORZSIZE), 169);  // 640 px at 96 dpi
    EXPECT_EQ(screen.GetDeviceCaps(IS_PRINTER), 0);
    EXPECT_EQ(printer.GetDeviceCaps(IS_PRINTER), 1);
    EXPECT_EQ(printer.GetDeviceCaps(HORZSIZE), 203);  // 8 inches
    EXPECT_EQ(discard.GetDeviceCaps(HORZRES), 300);
    EXPECT_EQ(discard.GetDeviceCaps(VERTRES), 200);
    // The capabilities follow the current size, not the one given at construction.
    screen.Resize(800, 600);
    EXPECT_EQ(screen.GetDeviceCaps(HORZRES), 800);
}

TEST(DrawContext, ImagesAreRecordedBySizeAndChecksum) {
    RecordingDrawContext rec(640, 480);
    rec.SetMapMode(MM_ANISOTROPIC);
    rec.SetWindowExt(10000, 10000);
    rec.SetViewportExt(640, -480);
    rec.SetViewportOrg(0, 480);
    PixelImage img{3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080}};
    // Top is 10000 because y points up, so the rectangle's first corner lands on device (0, 0) and
    // the second on (640, 480).
    rec.DrawImage({0, 10000, 10000, 0}, img);
    PixelImage changed = img;
    // Changes only the lowest bit of the fifth pixel, and the two checksums must still differ.
    changed.pixels[4] = 0xFF000001;  // one pixel, one bit
    rec.DrawImage({0, 10000, 10000, 0}, changed);
    // Empty or inconsistent images draw nothing.
    rec.DrawImage({0, 10000, 10000, 0}, PixelImage{});
    // A 4 x 4 image needs 16 pixels but has one, so Empty() is true for it.
    rec.DrawImage({0, 10000, 10000, 0}, PixelImage{4, 4, {0xFF000000}});

    const auto& p = rec.Primitives();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].kind, RecordingDrawContext::Kind::Image);
    EXPECT_EQ(p[0].imageWidth, 3);
    EXPECT_EQ(p[0].imageHeight, 2);
    EXPECT_TRUE(Same(p[0].device[0], {0, 0}));
    EXPECT_TRUE(Same(p[0].device[1], {640, 480}));
    EXPECT_EQ(p[0].imageChecksum, ImageChecksum(img));
    EXPECT_NE(p[0].imageChecksum, p[1].imageChecksum);
    rec.Replay(rec);  // an image is not replayed: only its checksum is kept
    // Still the two images drawn directly; a replay that drew them again would give four.
    EXPECT_EQ(rec.Primitives().size(), 2u);
}

}  // namespace
