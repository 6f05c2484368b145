/*
 * Draws the named review pages of the probe surface plot from a synthetic hill. A scene name is
 * turned into a setup, and DrawOne loads the image into a new plot, applies the view and draws it,
 * so scenes share no plot state.
 */
#include "probe/ProbeSurfaceScenes.h"

#include <memory>

#include "probe/SecmPlot3D.h"

namespace {

constexpr int kW = 800, kH = 600;

// One plot drawn as a scene asks: the image, the view and what the user did to it.
struct SceneSetup {
    int n = 50;
    float xSign = 1;
    int row = 0, column = 0;
    int mirror[3] = {0, 1, 0};  // the front view of a scan with positive distances
    int wireFrame = 0, scheme = 0;
    bool select = false;
};

void DrawOne(const SceneSetup& s, DrawContext& dc, RECT window, POINT origin = {}) {
    ProbeTestImage img = HillImage(s.n, "scene", s.xSign);
    CSecmPlot3D plot;
    plot.m_rcWindow = window;
    plot.m_ptDeviceOrigin = origin;
    // Copies the source but not the pixels: its image pointer still refers to the values in `img`,
    // which must outlive the drawing.
    ProbeImageSource src = img.source;
    std::copy_n(s.mirror, 3, src.mirror);
    // A backwards scan flips the X mirror, here from 0 to 1.
    if (s.xSign < 0) src.mirror[0] = 1 - src.mirror[0];
    src.wireFrame = s.wireFrame;
    src.colourScheme = s.scheme;
    src.valueTitle = "Current/A";
    src.title = "Synthetic probe image";
    plot.Load(src);
    plot.m_iRow = s.row;
    plot.m_iColumn = s.column;
    if (s.select) {
        // The plot is drawn once before Node is asked for a place on the page, and again below to
        // show the selection.
        plot.Redraw(dc, true);
        // The hill is centred on n / 2, so for 50 points this is node 25, 25.
        const POINT peak = plot.Node(s.n / 2, s.n / 2);
        plot.OnDoubleClick(peak.x, peak.y);
    }
    plot.Redraw(dc, true);
}

}  // namespace

const std::vector<PlotScene>& ProbeSurfaceScenes() {
    static const std::vector<PlotScene> scenes = {
        {"secm3d-front", kW, kH, false},     {"secm3d-tumbled", kW, kH, false},
        {"secm3d-wireframe", kW, kH, false}, {"secm3d-colourmap", 3 * 400, 2 * 300, false},
        {"secm3d-selected", kW, kH, false},  {"secm3d-negative", kW, kH, false},
        {"secm3d-large", kW, kH, false},
    };
    return scenes;
}

int DrawProbeSurfaceScene(const std::string& name, DrawContext& dc) {
    const RECT window{0, 0, kW, kH};
    SceneSetup s;
    // The defaults are the front view; the empty branch keeps this name from ending as unknown.
    if (name == "secm3d-front") {
    } else if (name == "secm3d-tumbled") {
        s.row = 8;
        s.column = 3;
    } else if (name == "secm3d-wireframe") {
        s.wireFrame = 1;
        s.column = 2;
        s.row = 2;
    } else if (name == "secm3d-colourmap") {
        // The flat colour-scale view in each scheme, three a row.
        for (int scheme = 0; scheme < 6; ++scheme) {
            SceneSetup c;
            c.row = 20;
            c.scheme = scheme;
            std::fill_n(c.mirror, 3, 0);
            // Scheme 4 lands in column 1 of row 1, at 400, 300.
            DrawOne(c, dc, RECT{0, 0, 400, 300}, POINT{400 * (scheme % 3), 300 * (scheme / 3)});
        }
        // Returns here because the tiles are the whole page; the common call below would draw a
        // front view over them.
        return 1;
    } else if (name == "secm3d-selected") {
        s.select = true;
        s.column = 1;
        s.row = 1;
    } else if (name == "secm3d-negative") {
        s.xSign = -1;
    } else if (name == "secm3d-large") {
        s.n = 200;
        s.column = 15;
        s.row = 1;
    } else {
        return 0;
    }
    DrawOne(s, dc, window);
    return 1;
}
