#include "plot/PlotScenes.h"

#include <cmath>

#include "app/Globals.h"
#include "platform/RecordingDrawContext.h"
#include "platform/TextFormat.h"
#include "plot/GraphDraw.h"

namespace {

// The logical page on a device rectangle: 10000 x 10000, y upward.
void MapPage(DrawContext& dc, int x, int y, int w, int h) {
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(10000, 10000);
    dc.SetViewportOrg(x, y + h);
    dc.SetViewportExt(w, -h);
}

void CvCurve(CGraphDraw& g, DrawContext& dc, int points) {
    g.m_bPenUp = 1;
    for (int i = 0; i < points; ++i) {
        const double t = double(i) / (points - 1);
        const float x = float(t < 0.5 ? -0.2 + 1.6 * t : 1.4 - 1.6 * t);
        const float y = float(t < 0.5 ? 4e-6 * std::sin(6.28 * t) + 0.5e-6
                                      : -1.8e-6 * std::sin(6.28 * (t - 0.5)) - 0.3e-6);
        g.PlotPoint(dc, x, y);
    }
}

void CvPlot(DrawContext& dc, int w, int h, bool printing) {
    MapPage(dc, 0, 0, w, h);
    CGraphDraw g;
    g.m_bPrinting = printing;
    g.m_iViewportX = w;
    g.m_iViewportY = h;
    g.m_iGridStyle = 5;
    g.m_fXMin = -0.2f;
    g.m_fXMax = 0.6f;
    g.m_fYMin = -2e-6f;
    g.m_fYMax = 5e-6f;
    g.SetAxisTitles();
    g.CreateTools(dc);
    g.ClearPage(dc);
    g.DrawXAxis(dc);
    g.DrawYAxis(dc);
    CvCurve(g, dc, 400);
    g.ReleaseTools(dc);
}

// Panels in a grid of cols x rows over the device.
template <typename F>
void Panels(DrawContext& dc, int w, int h, int cols, int rows, int count, F draw) {
    const int pw = w / cols, ph = h / rows;
    for (int k = 0; k < count; ++k) {
        MapPage(dc, (k % cols) * pw, (k / cols) * ph, pw, ph);
        draw(k, pw, ph);
    }
}

}  // namespace

const std::vector<PlotScene>& PlotScenes() {
    static const std::vector<PlotScene> scenes = {
        {"cv-axes", 800, 600, false},        {"current-engineering", 800, 600, false},
        {"curve-styles", 1500, 900, false},  {"grid-styles", 1200, 800, false},
        {"viewport-2to1", 1200, 600, false}, {"printing", 3300, 2550, true},
        {"image-cells", 1500, 1000, false},
    };
    return scenes;
}

int DrawPlotScene(const std::string& name, DrawContext& dc) {
    const PlotScene* scene = nullptr;
    for (const PlotScene& s : PlotScenes())
        if (s.name == name) scene = &s;
    if (!scene) return 0;
    const int w = scene->width, h = scene->height;
    const int xStyle = g_nXLabelStyle, yStyle = g_nYLabelStyle;
    if (name == "cv-axes" || name == "printing") {
        CvPlot(dc, w, h, scene->printer);
    } else if (name == "current-engineering") {
        g_nYLabelStyle = 1;
        CvPlot(dc, w, h, false);
    } else if (name == "curve-styles" || name == "viewport-2to1") {
        const bool wide = name == "viewport-2to1";
        Panels(dc, w, h, wide ? 2 : 5, wide ? 1 : 3, wide ? 2 : 15, [&](int k, int pw, int ph) {
            CGraphDraw g;
            g.m_iViewportX = pw;
            g.m_iViewportY = ph;
            g.m_iCurveStyle = wide ? (k == 0 ? 3 : 4) : k;
            g.m_iCurveWidth = wide ? 3 : 2;
            g.m_fXMin = 0;
            g.m_fXMax = 10;
            g.m_fYMin = 0;
            g.m_fYMax = 10;
            g.m_bGridX = g.m_bGridY = 0;
            g.SetAxisTitles();
            g.CreateTools(dc);
            g.ClearPage(dc);
            g.DrawXAxis(dc);
            g.DrawYAxis(dc);
            for (int i = 1; i <= 9; ++i) g.PlotPoint(dc, float(i), float(5 + 3 * std::sin(i)));
            g.ReleaseTools(dc);
        });
    } else if (name == "grid-styles") {
        Panels(dc, w, h, 3, 2, 6, [&](int k, int pw, int ph) {
            CGraphDraw g;
            g.m_iViewportX = pw;
            g.m_iViewportY = ph;
            g.m_iGridStyle = k;
            g.m_fXMin = -0.2f;
            g.m_fXMax = 0.6f;
            g.m_fYMin = -2e-6f;
            g.m_fYMax = 5e-6f;
            g.SetAxisTitles();
            g.CreateTools(dc);
            g.ClearPage(dc);
            g.DrawXAxis(dc);
            g.DrawYAxis(dc);
            CvCurve(g, dc, 100);
            g.ReleaseTools(dc);
        });
    } else if (name == "image-cells") {
        Panels(dc, w, h, 3, 2, 6, [&](int k, int pw, int ph) {
            CGraphDraw g;
            g.m_iViewportX = pw;
            g.m_iViewportY = ph;
            g.m_iColourScheme = k;
            g.m_fXMin = 100;
            g.m_fXMax = 200;
            g.m_fYMin = 0;
            g.m_fYMax = 100;
            g.m_fImageStep = 10;
            g.m_fZMin = 0;
            g.m_fZMax = 1e-9f;
            g.CreateTools(dc);
            g.ClearPage(dc);
            g.DrawSecmImageFrame(dc);
            for (int r = 0; r < 10; ++r)
                for (int c = 10; c < 20; ++c)
                    g.FillImageCell(dc, c, r, float(1e-10 * ((c - 10) + r) / 1.8));
            g.ReleaseTools(dc);
        });
    }
    g_nXLabelStyle = xStyle;
    g_nYLabelStyle = yStyle;
    return 1;
}

std::string DumpPrimitives(const RecordingDrawContext& rec) {
    static const char* const kKinds[] = {"line",    "polyline", "polygon", "rectangle", "fillrect",
                                         "ellipse", "arc",      "pixel",   "text"};
    std::string out;
    for (const auto& p : rec.Primitives()) {
        out += kKinds[int(p.kind)];
        for (const POINT& pt : p.logical) out += Format(" %d,%d", pt.x, pt.y);
        out += Format(" pen=%d/%d/%06X brush=%d/%06X", p.pen.style, p.pen.width,
                      unsigned(p.pen.color), p.brush.style, unsigned(p.brush.color));
        if (p.kind == RecordingDrawContext::Kind::Text) {
            out += Format(" font=%s/%d/%d colour=%06X align=%d \"", p.font.faceName.c_str(),
                          p.font.height, p.font.escapement, unsigned(p.textColor), p.textAlign);
            out += p.text + "\"";
        } else if (p.kind == RecordingDrawContext::Kind::FillRect ||
                   p.kind == RecordingDrawContext::Kind::Pixel) {
            out += Format(" colour=%06X", unsigned(p.color));
        }
        out += "\n";
    }
    return out;
}
