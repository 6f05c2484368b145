// Overlay and parallel plots chosen through their commands, on data files of several
// techniques written to a temporary folder: what the window is titled, what the legend
// names, which curves are drawn, and texts of side-by-side panels that keep clear of each
// other at the window sizes a lab's screens give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/AppIds.h"
#include "app/Globals.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "plot/interact/GraphicsTexts.h"
#include "testing/plot/interact/InteractTestFixture.h"

using namespace AppIds;
using namespace Graphics;
namespace fs = std::filesystem;

namespace {

// A recording whose glyphs keep their shape on any mapping, as a screen font's do: a glyph
// is half as wide as it is high on the device, however unequal the two logical scales are.
class GlyphShapedContext : public RecordingDrawContext {
public:
    using RecordingDrawContext::RecordingDrawContext;
    TextMetrics GetTextMetrics() override {
        TextMetrics tm = RecordingDrawContext::GetTextMetrics();
        tm.aveCharWidth = std::max(1, int(CharWidth(m_font, m_map) / m_map.ScaleX()));
        return tm;
    }
    SIZE GetTextExtent(const std::string& text) override {
        SIZE s = RecordingDrawContext::GetTextExtent(text);
        s.cx = int(Width(m_font, m_map, text) / m_map.ScaleX());
        return s;
    }
    // Device width of one glyph.
    static double CharWidth(const LogFont& f, const Mapping& m) {
        return SyntheticTextMetrics(f).height * m.ScaleY() / 2;
    }
    // Device width of a text: a point or a minus sign half a glyph, as in a screen font.
    static double Width(const LogFont& f, const Mapping& m, const std::string& text) {
        double glyphs = 0;
        for (char c : text) glyphs += c == '.' || c == '-' ? 0.5 : 1;
        return glyphs * CharWidth(f, m);
    }
};

struct Box {
    double left, top, right, bottom;
    std::string text;
};

// The device rectangle a text covers, turned as the screen context turns it.
Box BoxOf(const RecordingDrawContext::Primitive& p) {
    const double h = SyntheticTextMetrics(p.font).height * p.mapping.ScaleY();
    const double w = GlyphShapedContext::Width(p.font, p.mapping, p.text);
    const int ha = p.textAlign & 6, va = p.textAlign & 24;
    const double u0 = ha == TA_RIGHT ? -w : ha == TA_CENTER ? -w / 2 : 0;
    const double v0 = va == TA_BOTTOM ? -h : va == TA_BASELINE ? -0.8 * h : 0;
    const Mapping& m = p.mapping;
    const bool yFlipped = m.mode != MM_TEXT && (double(m.viewportExt.cy) * m.windowExt.cy < 0) !=
                                                   (double(m.viewportExt.cx) * m.windowExt.cx < 0);
    const double a = (yFlipped ? 1 : -1) * p.font.escapement / 10.0 * M_PI / 180;
    Box b{1e9, 1e9, -1e9, -1e9, p.text};
    for (double u : {u0, u0 + w})
        for (double v : {v0, v0 + h}) {
            const double x = p.device[0].x + u * std::cos(a) - v * std::sin(a);
            const double y = p.device[0].y + u * std::sin(a) + v * std::cos(a);
            b.left = std::min(b.left, x), b.right = std::max(b.right, x);
            b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
        }
    return b;
}

// Two texts that share more than a pixel each way (cells that meet at a corner, a label's
// rounding, are apart).
bool Overlap(const Box& a, const Box& b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left) > 1 &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > 1;
}

}  // namespace

class MultiFilePlotTest : public InteractFixture {
protected:
    void SetUp() override {
        InteractFixture::SetUp();
        // The fixture files of a CV, an LSV, a Tafel plot and a chronoamperometry.
        for (int t : {1, 3, 4}) DocWith(t);
        ui->boxes.clear();
    }
    std::string PathOf(const char* scene) { return Home() + "/" + scene + ".bin"; }
    void Choose(std::initializer_list<const char*> scenes) {
        FileAnswer a;
        a.ok = true;
        for (const char* s : scenes) a.paths.push_back(PathOf(s));
        ui->QueueFileOpen(a);
    }
    bool Invoke(CEcDoc& d, int id) { return d.Commands().Invoke(id); }
};

// Two, three and four panels at the sizes of a lab's windows, a laptop's screen and less,
// half of one and a narrow one: no text of the page runs into another or off the page's
// sides. A Tafel plot's potentials (-0.75 .. -0.45) give the longest row of labels.
TEST_F(MultiFilePlotTest, ParallelPanelTextsKeepClearOfEachOther) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{1366, 768}, {1280, 720}, {1024, 600}, {800, 600},
                          {683, 768},  {640, 480},  {500, 600}};
    g_bShowHeader = 1;
    for (int further : {1, 2, 3}) {
        CEcDoc& d = DocWith(0);
        if (further == 1) Choose({"tafel"});
        if (further == 2) Choose({"tafel", "lsv"});
        if (further == 3) Choose({"tafel", "lsv", "ca-cottrell"});
        ASSERT_TRUE(Invoke(d, ID_GRAPHICS_PARALLELPLOTS));
        ASSERT_EQ(d.m_nDisplayMode, 2);
        for (const Size& s : sizes) {
            GlyphShapedContext dc(s.w, s.h);
            CEcView v(d);
            g_nLastTechnique = d.m_setup.TechniqueId;
            g_nLastEditorFlag = d.m_nSimToolbarMode;
            v.OnDraw(dc);
            std::vector<Box> boxes;
            for (const auto& p : dc.Primitives())
                if (p.kind == RecordingDrawContext::Kind::Text && !p.text.empty())
                    boxes.push_back(BoxOf(p));
            const std::string where = std::to_string(further + 1) + " panels at " +
                                      std::to_string(s.w) + "x" + std::to_string(s.h);
            // Each panel's potentials are labelled (the Tafel panel at least at both ends
            // of a thinned row).
            size_t tafelLabels = 0;
            for (const Box& b : boxes) tafelLabels += b.text.rfind("-0.", 0) == 0 && b.text.size() == 5;
            EXPECT_GE(tafelLabels, 3u) << where;
            for (size_t i = 0; i < boxes.size(); ++i) {
                EXPECT_GE(boxes[i].left, -1) << boxes[i].text << " " << where;
                EXPECT_LE(boxes[i].right, s.w + 1) << boxes[i].text << " " << where;
                for (size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_FALSE(Overlap(boxes[i], boxes[j]))
                        << "\"" << boxes[i].text << "\" and \"" << boxes[j].text << "\", "
                        << where;
            }
        }
    }
}
