// The overlay plot's legend drawn with the program's fonts on windows of a 1366 x 768 screen:
// every text it writes (long file names, the note of a file left out) lies whole
// inside the window, none runs off its right edge.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/RecordReader.h"
#include "gui/QPainterDrawContext.h"
#include "gui/testing/GuiTestBed.h"
#include "plot/EcView.h"
#include "testing/plot/ViewScenes.h"

namespace {

// Each text drawn, with where it starts and ends across the device, in pixels.
class TextSpans : public QPainterDrawContext {
public:
    using QPainterDrawContext::QPainterDrawContext;
    struct Span {
        std::string text;
        int left, right;
    };
    void TextOut(int x, int y, const std::string& text) override {
        const int width = GetTextExtent(text).cx;
        const int from = LPtoDP({x, y}).x, to = LPtoDP({x + width, y}).x;
        const int w = std::abs(to - from);
        const int align = GetTextAlign() & (TA_CENTER | TA_RIGHT);
        const int left = align == TA_CENTER ? from - w / 2 : align == TA_RIGHT ? from - w : from;
        spans.push_back({text, left, left + w});
        QPainterDrawContext::TextOut(x, y, text);
    }
    std::vector<Span> spans;
};

class LegendFitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalsForTests();
        ResetViewGlobalsForTests();
        SetRecordReader(&files);
    }
    void TearDown() override {
        SetRecordReader(nullptr);
        ResetGlobalsForTests();
        ResetViewGlobalsForTests();
    }
    SceneReader files;
};

}  // namespace

TEST_F(LegendFitsTest, OverlayLegendTextsLieWholeInsideTheWindow) {
    const std::string folder = "/data/ferrocene";
    const std::vector<std::string> names = {
        "cv.bin",
        "ferrocene-in-acetonitrile-0.1M-TBAPF6-glassy-carbon-100mVs-run-03.bin",
        "ferrocene_in_acetonitrile_after_polishing_with_alumina_0.05um_second_electrode.bin",
        "chronoamperometry-of-the-same-solution-three-steps.bin",
    };
    auto cv = ViewSceneDocument("cv");
    auto ca = ViewSceneDocument("ca-3-steps");
    ASSERT_TRUE(cv && ca);
    for (size_t k = 0; k + 1 < names.size(); ++k) files.Add(folder + "/" + names[k], *cv);
    files.Add(folder + "/" + names.back(), *ca);  // drawn against time: left out, with a note

    const struct {
        int width, height;
    } windows[] = {{1366, 768}, {1366, 640}, {1280, 700}};
    for (const auto& w : windows) {
        SCOPED_TRACE(std::to_string(w.width) + " x " + std::to_string(w.height));
        auto doc = ViewSceneDocument("cv");
        SelectFiles(*doc, folder, names);
        doc->m_nDisplayMode = 1;
        GraphPrefs().showParams = GraphPrefs().showResult = GraphPrefs().showHeader =
            GraphPrefs().showAxis = 1;
        g_nViewWidth = w.width, g_nViewHeight = w.height;
        QImage image(w.width, w.height, QImage::Format_RGB32);
        image.fill(Qt::white);
        TextSpans dc(&image);
        {
            CEcView view(*doc);
            view.OnDraw(dc);
        }
        dc.End();
        // Every further file is named whole (a name taking more than a line goes on in the
        // next), the one left out too; each piece of text lies inside the window.
        std::string written;
        for (const auto& s : dc.spans) written += s.text;
        for (size_t k = 1; k < names.size(); ++k)
            EXPECT_NE(written.find(names[k]), std::string::npos) << names[k];
        for (const auto& s : dc.spans) {
            EXPECT_GE(s.left, 0) << s.text;
            EXPECT_LE(s.right, w.width) << s.text;
        }
        if (w.width == 1366 && w.height == 768)
            image.save(QString::fromStdString(EvidencePath("overlay-legend-1366.png")));
    }
}
