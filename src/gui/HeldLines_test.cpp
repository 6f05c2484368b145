// Lines of one colour held by the QPainter context and drawn together (merged along columns,
// repeats dropped) must paint exactly what each line handed to the painter as it comes paints.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "gui/OneColourLines.h"
#include "gui/QPainterDrawContext.h"
#include "gui/testing/GraphOnImage.h"

namespace {

constexpr int kW = 160, kH = 120;

struct Rng {
    unsigned state = 2463534242u;
    int operator()(int lo, int hi) {  // [lo, hi]
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        return lo + int(state % unsigned(hi - lo + 1));
    }
};

QImage White() {
    QImage image(kW, kH, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

struct Painted {
    QImage image;
    long lines = 0;
};

// `draw` on a fresh context over a white image, lines held or each drawn as it comes.
Painted Paint(const std::function<void(DrawContext&)>& draw, bool held) {
    Painted out{White()};
    QPainterDrawContext dc(&out.image);
    dc.DrawEveryLine(!held);
    draw(dc);
    dc.End();
    out.lines = dc.LinesPainted();
    return out;
}

LogPen Pen(COLORREF c, int style = PS_SOLID, int width = 0) { return LogPen{style, width, c}; }

// A curve swept back and forth over the same columns, a few rows each, with a row of noise:
// the shape of a CV of many sweeps.
void Sweeps(DrawContext& dc, int sweeps, Rng& rnd) {
    for (int s = 0; s < sweeps; ++s) {
        const bool up = s % 2 == 0;
        dc.MoveTo(up ? 5 : kW - 6, 60);
        for (int k = 0; k < kW - 10; ++k) {
            const int x = up ? 5 + k : kW - 6 - k;
            const int y = (up ? 40 : 80) + (x * x) % 23 / 4 + rnd(0, 1);
            dc.LineTo(x, y);
            dc.LineTo(x, y + rnd(0, 3));
            dc.LineTo(x, y + rnd(-2, 1));
        }
    }
}

// Lines of every kind within columns and across them, some off the image, some beyond 16-bit
// coordinates, many drawn again.
void Soup(DrawContext& dc, Rng& rnd) {
    for (int i = 0; i < 3000; ++i) {
        const int x = rnd(-3, kW + 2), y = rnd(-5, kH + 4);
        dc.MoveTo(x, y);
        switch (rnd(0, 5)) {
        case 0: dc.LineTo(x, y); break;                     // no length
        case 1: dc.LineTo(x, y + rnd(-12, 12)); break;      // along a column, either way
        case 2: dc.LineTo(x, y + 1); dc.LineTo(x, y); break;  // one row, there and back
        case 3: dc.LineTo(x + rnd(-2, 2), y + rnd(-30, 30)); break;
        case 4: dc.LineTo(x + rnd(-40, 40), y + rnd(-40, 40)); break;
        default: dc.LineTo(x, rnd(0, 1) ? 70000 : -70000); break;
        }
    }
}

struct Case {
    std::string name;
    std::function<void(DrawContext&)> draw;
    bool fewerLines;  // the held lines come to far fewer than those asked for
};

std::vector<Case> Cases() {
    return {
        {"a curve swept 200 times",
         [](DrawContext& dc) {
             Rng rnd;
             dc.SelectPen(Pen(RGB(20, 40, 200)));
             Sweeps(dc, 200, rnd);
         },
         true},
        {"lines of every kind, off the image too",
         [](DrawContext& dc) {
             Rng rnd;
             dc.SelectPen(Pen(RGB(200, 0, 0)));
             Soup(dc, rnd);
         },
         false},
        {"more runs in a column than it holds",
         [](DrawContext& dc) {
             dc.SelectPen(Pen(RGB(0, 0, 0)));
             for (int pass = 0; pass < 3; ++pass)
                 for (int r = pass; r < kH; r += 3) {
                     dc.MoveTo(7, r);
                     dc.LineTo(7, r + 1);
                     dc.MoveTo(9, kH - r);
                     dc.LineTo(9, kH - r);
                 }
         },
         false},
        {"two colours taking turns over the same lines",
         [](DrawContext& dc) {
             for (int s = 0; s < 6; ++s) {
                 Rng rnd;
                 dc.SelectPen(Pen(s % 2 ? RGB(0, 150, 0) : RGB(150, 0, 150)));
                 Sweeps(dc, 2, rnd);
             }
         },
         false},
        {"other drawing between lines of one colour",
         [](DrawContext& dc) {
             Rng rnd;
             const LogPen blue = Pen(RGB(20, 40, 200));
             dc.SelectPen(blue);
             Sweeps(dc, 2, rnd);
             dc.FillRect(RECT{20, 30, 60, 90}, RGB(255, 255, 0));
             dc.SetPixel(30, 41, RGB(255, 0, 0));
             dc.SelectPen(Pen(RGB(0, 0, 0)));
             dc.Rectangle(70, 35, 120, 85);
             const POINT tri[] = {{90, 20}, {140, 100}, {100, 110}};
             dc.Polyline(tri, 3);
             dc.SelectPen(blue);
             Sweeps(dc, 2, rnd);
             dc.SetTextColor(RGB(0, 120, 0));
             dc.TextOut(40, 50, "Ep");
             Sweeps(dc, 1, rnd);
         },
         false},
        {"pens that are not held: dashed, inverting, wide",
         [](DrawContext& dc) {
             Rng rnd;
             dc.SelectPen(Pen(RGB(20, 40, 200)));
             Sweeps(dc, 2, rnd);
             dc.SelectPen(Pen(RGB(200, 0, 0), PS_DASH));
             Sweeps(dc, 2, rnd);
             dc.SelectPen(Pen(RGB(20, 40, 200)));
             dc.SetROP2(R2_NOT);
             Sweeps(dc, 3, rnd);
             dc.SetROP2(R2_COPYPEN);
             dc.SelectPen(Pen(RGB(0, 90, 0), PS_SOLID, 3));
             Sweeps(dc, 2, rnd);
         },
         false},
        {"a mapping that changes between lines",
         [](DrawContext& dc) {
             Rng rnd;
             dc.SelectPen(Pen(RGB(20, 40, 200)));
             dc.SetMapMode(MM_ANISOTROPIC);
             dc.SetWindowExt(1000, 1000);
             dc.SetViewportExt(kW - 1, -(kH - 1));
             dc.SetViewportOrg(0, kH - 1);
             for (int i = 0; i < 400; ++i) {
                 dc.MoveTo(rnd(0, 999), rnd(0, 999));
                 dc.LineTo(rnd(0, 999), rnd(0, 999));
                 dc.SetViewportOrg(rnd(-3, 3), kH - 1 + rnd(-3, 3));
                 dc.LineTo(rnd(0, 999), rnd(0, 999));
             }
         },
         false},
    };
}

TEST(HeldLines, PaintWhatEachLineDrawnAsItComesPaints) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Painted every = Paint(c.draw, false);
        const Painted held = Paint(c.draw, true);
        EXPECT_EQ(DifferentPixels(every.image, held.image), 0);
        EXPECT_LE(held.lines, every.lines);
        if (c.fewerLines) {
            EXPECT_LT(held.lines * 20, every.lines);
        }
    }
}

// A full table of other lines is drawn and started afresh; what it drew stays drawn.
TEST(HeldLines, ATableFullOfLinesDrawsThemAndGoesOn) {
    Rng rnd;
    std::vector<OneColourLines::Line> lines;
    for (int i = 0; i < 1500; ++i) {
        const int x = rnd(0, kW - 1), y = rnd(0, kH - 1);
        lines.push_back({x, y, x + rnd(1, 30), y + rnd(-30, 30)});
        if (i % 3 == 0) lines.push_back(lines[size_t(rnd(0, i))]);
    }
    QImage every = White(), held = White();
    long drawn = 0;
    {
        QPainter p(&every);
        p.setPen(QPen(Qt::blue, 0));
        for (const auto& l : lines) p.drawLine(l.x0, l.y0, l.x1, l.y1);
    }
    {
        QPainter p(&held);
        p.setPen(QPen(Qt::blue, 0));
        auto draw = [&](const OneColourLines::Line& l) {
            ++drawn;
            p.drawLine(l.x0, l.y0, l.x1, l.y1);
        };
        OneColourLines h(256);  // a table too small for them all
        h.Reset(kW);
        for (const auto& l : lines) h.Add(l.x0, l.y0, l.x1, l.y1, draw);
        EXPECT_GT(drawn, 0);  // drawn before the end, when the table was full
        h.Drain(draw);
        EXPECT_TRUE(h.Empty());
    }
    EXPECT_EQ(DifferentPixels(every, held), 0);
    EXPECT_LT(drawn, long(lines.size()));
}

}  // namespace
