#include "gui/QPainterDrawContext.h"

#include <algorithm>

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "gui/testing/GuiTestBed.h"

namespace {

constexpr int kW = 1000, kH = 700;

// The page the core draws on: 10000 x 10000 logical units, y upward, the logical origin on
// the bottom-left device pixel.
void PageMapping(DrawContext& dc, int w, int h) {
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(10000, 10000);
    dc.SetViewportOrg(0, h - 1);
    dc.SetViewportExt(w - 1, -(h - 1));
}

QImage White(int w = kW, int h = kH) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

int CountNonWhite(const QImage& img, QRect area = QRect()) {
    if (area.isNull()) area = img.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) ++n;
    return n;
}

QRect InkBox(const QImage& img) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
    return box;
}

// One text on a white page in a font 400 units high: the picture and the device point the
// text is placed at.
struct TextShot {
    QImage img;
    POINT at;
};
TextShot DrawText(const char* text, POINT at, int align, int escapement = 0, int orientation = 0,
                  int bkMode = TRANSPARENT, COLORREF bkColor = RGB(255, 255, 255)) {
    TextShot shot{White(), {}};
    QPainterDrawContext dc(&shot.img);
    PageMapping(dc, kW, kH);
    LogFont f;
    f.height = -400;
    f.escapement = escapement;
    f.orientation = orientation;
    dc.SelectFont(f);
    dc.SetBkMode(bkMode);
    dc.SetBkColor(bkColor);
    dc.SetTextAlign(align);
    dc.TextOut(at.x, at.y, text);
    dc.End();
    shot.at = dc.LPtoDP(at);
    return shot;
}

// Every primitive of the context: pen styles at widths 0 and 30, fills, ellipse, arc, both
// polygon fill modes, text at each alignment opaque and transparent and at escapement 900,
// and an inverted band.
void TestPage(DrawContext& dc, int w, int h) {
    PageMapping(dc, w, h);
    const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
    for (int i = 0; i < 5; ++i) {
        dc.SelectPen({styles[i], 0, RGB(0, 0, 160)});
        dc.MoveTo(300, 9500 - i * 300);
        dc.LineTo(3300, 9500 - i * 300);
        dc.SelectPen({styles[i], 30, RGB(160, 0, 0)});
        dc.MoveTo(3600, 9500 - i * 300);
        dc.LineTo(6600, 9500 - i * 300);
    }
    dc.SelectPen({PS_SOLID, 0, 0});
    dc.SelectBrush({BS_SOLID, RGB(120, 200, 120)});
    dc.Rectangle(300, 7600, 1800, 6400);
    dc.FillRect(RECT{2000, 7600, 3500, 6400}, RGB(250, 200, 60));
    dc.SelectBrush({BS_SOLID, RGB(120, 160, 240)});
    dc.Ellipse(3700, 7600, 5200, 6400);
    dc.SelectBrush({BS_NULL, 0});
    dc.SelectPen({PS_SOLID, 20, RGB(200, 0, 200)});
    dc.Arc(5400, 7600, 6900, 6400, 6900, 7000, 5400, 7000);
    const POINT star[] = {{7500, 6400}, {8100, 7800}, {8700, 6400}, {7200, 7300}, {9000, 7300}};
    dc.SelectPen({PS_SOLID, 0, 0});
    dc.SelectBrush({BS_SOLID, RGB(240, 120, 120)});
    dc.SetPolyFillMode(ALTERNATE);
    dc.Polygon(star, 5);
    POINT star2[5];
    for (int i = 0; i < 5; ++i) star2[i] = {star[i].x, star[i].y - 1800};
    dc.SetPolyFillMode(WINDING);
    dc.Polygon(star2, 5);

    LogFont f;
    f.height = -300;
    f.faceName = "Arial";
    dc.SelectFont(f);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 255, 150));
    const int aligns[] = {TA_LEFT | TA_TOP, TA_CENTER | TA_BASELINE, TA_RIGHT | TA_BOTTOM};
    for (int i = 0; i < 3; ++i) {
        dc.SetTextAlign(aligns[i]);
        dc.SetBkMode(i == 1 ? TRANSPARENT : OPAQUE);
        dc.SelectPen({PS_SOLID, 0, RGB(255, 0, 0)});
        dc.MoveTo(1500 + i * 2500 - 100, 3500);
        dc.LineTo(1500 + i * 2500 + 100, 3500);
        dc.TextOut(1500 + i * 2500, 3500, "Align Qg");
    }
    f.escapement = 900;
    dc.SelectFont(f);
    dc.SetTextAlign(TA_LEFT | TA_BASELINE);
    dc.TextOut(9300, 500, "Rotated");
    dc.SetROP2(R2_NOT);
    dc.SelectPen({PS_SOLID, 80, 0});
    dc.MoveTo(300, 1500);
    dc.LineTo(8800, 1500);
    dc.SetROP2(R2_COPYPEN);
}

class DrawContextTest : public ::testing::Test {};

TEST_F(DrawContextTest, TestPageOnAnImageAndAsALandscapePdf) {
    QImage img = White();
    {
        QPainterDrawContext dc(&img);
        TestPage(dc, kW, kH);
    }
    ASSERT_TRUE(img.save(QString::fromStdString(EvidencePath("draw-context.png"))));
    // The inverted band turned the white under it black.
    EXPECT_EQ(img.pixel(500, kH - 1 - int(1500 * (kH - 1) / 10000.0)), qRgb(0, 0, 0));

    const QString pdf = QString::fromStdString(EvidencePath("draw-context.pdf"));
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setResolution(300);
    {
        QPainterDrawContext dc(&writer, true);
        EXPECT_GT(dc.GetDeviceCaps(HORZSIZE), dc.GetDeviceCaps(VERTSIZE));
        EXPECT_EQ(dc.GetDeviceCaps(IS_PRINTER), 1);
        TestPage(dc, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    }
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                  bytes.count("/Type /Page "),
              1);
}

TEST_F(DrawContextTest, LineAtLogicalZeroLandsOnTheBottomRow) {
    QImage img = White();
    QPainterDrawContext dc(&img);
    PageMapping(dc, kW, kH);
    dc.MoveTo(1000, 0);
    dc.LineTo(9000, 0);
    dc.End();
    EXPECT_GT(CountNonWhite(img, QRect(0, kH - 1, kW, 1)), 500);
    EXPECT_EQ(CountNonWhite(img, QRect(0, 0, kW, kH - 1)), 0);
}

TEST_F(DrawContextTest, InvertingTwiceRestoresTheImage) {
    QImage img = White();
    {
        QPainterDrawContext dc(&img);
        TestPage(dc, kW, kH);  // something under the band
    }
    const QImage before = img.copy();
    QPainterDrawContext dc(&img);
    PageMapping(dc, kW, kH);
    dc.SetROP2(R2_NOT);
    for (int pass = 0; pass < 2; ++pass) {
        dc.SelectPen({PS_SOLID, 0, RGB(255, 0, 0)});
        dc.MoveTo(200, 200);
        dc.LineTo(9800, 9700);
        dc.SelectPen({PS_SOLID, 30, 0});
        dc.MoveTo(200, 5000);
        dc.LineTo(9800, 5100);
        if (pass == 0) {
            dc.End();
            EXPECT_NE(img, before);
        }
    }
    dc.End();
    EXPECT_EQ(img, before);
}

TEST_F(DrawContextTest, FontsPensAndTextPlacement) {
    // Escapement 900 reads upward: taller than wide.
    {
        const QRect box = InkBox(DrawText("Rotated text", {5000, 3000}, TA_LEFT | TA_TOP, 900).img);
        EXPECT_GT(box.height(), 2 * box.width());
    }
    // On the y-up plot page escapement 2700 reads upward from its start, with the glyph tops
    // facing left: the axis titles are placed for that (start below the middle, body to the
    // right of x).
    {
        const TextShot shot = DrawText("Current / A", {3000, 3000}, TA_LEFT | TA_TOP, 2700, 2700);
        const QRect box = InkBox(shot.img);
        const POINT start = shot.at;
        EXPECT_GT(box.height(), 2 * box.width());
        EXPECT_LE(box.bottom(), start.y + 2);  // above the start point
        EXPECT_GE(box.left(), start.x - 2);    // right of it
    }
    // A negative height is the character height, a positive one the cell: the cell font is
    // smaller at the same number.
    {
        QImage img = White();
        QPainterDrawContext dc(&img);
        PageMapping(dc, kW, kH);
        LogFont f;
        f.height = -500;
        dc.SelectFont(f);
        const TextMetrics charHeight = dc.GetTextMetrics();
        f.height = 500;
        dc.SelectFont(f);
        const TextMetrics cell = dc.GetTextMetrics();
        EXPECT_GT(charHeight.height, cell.height);
        EXPECT_NEAR(cell.height, 500, 40);
        // Selecting returns the previous object.
        const LogFont prev = dc.SelectFont(LogFont{});
        EXPECT_EQ(prev.height, 500);
        const LogPen pen{PS_DASH, 7, RGB(1, 2, 3)};
        dc.SelectPen(pen);
        EXPECT_EQ(dc.SelectPen(LogPen{}), pen);
    }
    // Width 0 is one pixel at any scale; a dashed pen of width 30 draws solid.
    for (int scale : {1, 4}) {
        QImage img = White(kW * scale, kH);
        QPainterDrawContext dc(&img);
        PageMapping(dc, kW * scale, kH);
        dc.SelectPen({PS_SOLID, 0, 0});
        dc.MoveTo(1000, 5000);
        dc.LineTo(1000, 9000);
        dc.End();
        const QRect box = InkBox(img);
        EXPECT_EQ(box.width(), 1) << scale;
    }
    {
        QImage img = White();
        QPainterDrawContext dc(&img);
        PageMapping(dc, kW, kH);
        dc.SelectPen({PS_DASH, 30, 0});
        dc.MoveTo(1000, 5000);
        dc.LineTo(9000, 5000);
        dc.End();
        const int row = kH - 1 - int(std::lround(5000 * (kH - 1) / 10000.0));
        const int from = int(std::lround(1000 * (kW - 1) / 10000.0)) + 3;
        const int to = int(std::lround(9000 * (kW - 1) / 10000.0)) - 3;
        EXPECT_EQ(CountNonWhite(img, QRect(from, row, to - from, 1)), to - from);
    }
    // Right/top alignment: the text ends left of the point and hangs below it.
    {
        const TextShot shot = DrawText("Right", {5000, 5000}, TA_RIGHT | TA_TOP);
        const QRect box = InkBox(shot.img);
        const POINT p = shot.at;
        EXPECT_LE(box.right(), p.x);
        EXPECT_GT(box.right(), p.x - 10);
        EXPECT_GE(box.top(), p.y);
        EXPECT_LT(box.top(), p.y + 15);
    }
}

TEST_F(DrawContextTest, OpaqueTextFillsItsCell) {
    const TextShot shot =
        DrawText("iii", {2000, 6000}, TA_LEFT | TA_TOP, 0, 0, OPAQUE, RGB(0, 255, 0));
    EXPECT_EQ(shot.img.pixel(shot.at.x + 1, shot.at.y + 1), qRgb(0, 255, 0));
}

TEST_F(DrawContextTest, ImageIsScaledUprightOntoItsLogicalRectangle) {
    // 2 x 2 pixels: red, green on top; blue, black below.
    const PixelImage src{2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000}};
    QImage img = White();
    QPainterDrawContext dc(&img);
    PageMapping(dc, kW, kH);  // y upward: the image must still come out upright
    dc.DrawImage({5000, 10000, 10000, 5000}, src);
    dc.End();
    const POINT tl = dc.LPtoDP({5000, 10000}), br = dc.LPtoDP({10000, 5000});
    const QRect area = QRect(QPoint(tl.x, tl.y), QPoint(br.x - 1, br.y - 1));
    EXPECT_EQ(InkBox(img), area);
    // The middle of each quarter holds its pixel's colour (smoothing blends only near the seams).
    const int qx = area.width() / 4, qy = area.height() / 4;
    const auto near = [&](int x, int y, QRgb want) {
        const QRgb got = img.pixel(x, y);
        return std::abs(qRed(got) - qRed(want)) < 8 && std::abs(qGreen(got) - qGreen(want)) < 8 &&
               std::abs(qBlue(got) - qBlue(want)) < 8;
    };
    EXPECT_TRUE(near(area.left() + qx, area.top() + qy, qRgb(255, 0, 0)));
    EXPECT_TRUE(near(area.right() - qx, area.top() + qy, qRgb(0, 255, 0)));
    EXPECT_TRUE(near(area.left() + qx, area.bottom() - qy, qRgb(0, 0, 255)));
    EXPECT_TRUE(near(area.right() - qx, area.bottom() - qy, qRgb(0, 0, 0)));
    // An empty image leaves the page as it is.
    const QImage before = img.copy();
    dc.DrawImage({0, 10000, 10000, 0}, PixelImage{});
    dc.End();
    EXPECT_EQ(img, before);
}

TEST_F(DrawContextTest, ImageOnAPreviewPageOwnsItsPixels) {
    // The preview records its pages and plays them back when it shows them, after the caller's
    // buffer has been reused. Three columns, so an RGB row is not a multiple of four bytes.
    PixelImage src{3, 2, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF}};
    QPrinter printer;
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewWidget preview(&printer);
    preview.resize(600, 450);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* page) {
        QPainterDrawContext dc(page, true);
        dc.DrawImage({0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)}, src);
        dc.End();
        std::fill(src.pixels.begin(), src.pixels.end(), 0xFF00FF00u);
    });
    preview.fitInView();
    preview.updatePreview();
    const QImage shot = preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Red above blue across the page, and nothing of the later green.
    int red = 0, blue = 0, green = 0;
    long long redY = 0, blueY = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y);
            const bool r = qRed(c) > 200, g = qGreen(c) > 200, b = qBlue(c) > 200;
            if (r && !g && !b) ++red, redY += y;
            if (b && !r && !g) ++blue, blueY += y;
            if (g && !r && !b) ++green;
        }
    ASSERT_GT(red, 1000);
    ASSERT_GT(blue, 1000);
    EXPECT_EQ(green, 0);
    EXPECT_LT(redY / red, blueY / blue);
}

}  // namespace
