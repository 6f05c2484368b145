#pragma once
// The graph drawer over a white image through the QPainter context, as the tests that draw one
// curve two ways and compare the pictures pixel for pixel set it up: 10,000 logical units
// across the whole image each way, Y up, the drawer's ranges, curve style, width and colour
// given, its tools, curve pen and symbol made. The context counts the lines it was asked for.
#include <QImage>

#include "gui/QPainterDrawContext.h"
#include "plot/GraphDraw.h"

// Counts the lines the drawer asks for, drawing them as usual.
class LineCountingContext : public QPainterDrawContext {
public:
    using QPainterDrawContext::QPainterDrawContext;
    long lines = 0;

protected:
    void DoLine(POINT from, POINT to) override {
        ++lines;
        QPainterDrawContext::DoLine(from, to);
    }
};

struct GraphRanges {
    float xMin = 0, xMax = 1, yMin = 0, yMax = 1;
};

class GraphOnImage {
public:
    GraphOnImage(int width, int height, const GraphRanges& r, int style, int curveWidth,
                 COLORREF color)
        : image(White(width, height)), dc(&image) {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(10000, 10000);
        dc.SetViewportOrg(0, height - 1);
        dc.SetViewportExt(width - 1, -(height - 1));
        g.m_iViewportX = width - 1;
        g.m_iViewportY = height - 1;
        g.m_fXMin = r.xMin, g.m_fXMax = r.xMax, g.m_fYMin = r.yMin, g.m_fYMax = r.yMax;
        g.m_iCurveStyle = style;
        g.m_iCurveWidth = curveWidth;
        g.m_crCurve = color;
        g.CreateTools(dc);
        g.ResetCurvePen(dc);
        g.PrepareSymbol(dc);
    }
    GraphOnImage(const GraphOnImage&) = delete;
    GraphOnImage& operator=(const GraphOnImage&) = delete;

    // Ends the curve (drawing what it still holds) and the painting; the lines drawn.
    long Finish() {
        g.EndCurve(dc);
        g.ReleaseTools(dc);
        dc.End();
        return dc.lines;
    }

    QImage image;  // before the context, which paints on it
    LineCountingContext dc;
    CGraphDraw g;

private:
    static QImage White(int width, int height) {
        QImage blank(width, height, QImage::Format_RGB32);
        blank.fill(Qt::white);
        return blank;
    }
};

// Pixels in which two images of one size differ (-1 when their sizes differ).
inline long DifferentPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != QImage::Format_RGB32 ||
        b.format() != QImage::Format_RGB32)
        return -1;
    long n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) n += p[x] != q[x];
    }
    return n;
}
