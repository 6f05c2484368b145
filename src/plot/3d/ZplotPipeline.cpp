#include "plot/3d/ZplotPipeline.h"

#include <algorithm>
#include <cmath>

#include "app/DocPlotState.h"

namespace {

// Without VTK: built and torn down by the same rules as the real pipeline, it renders
// nothing, so a view in the interactive 3-D plot stays white.
class FakeZplotPipeline : public ZplotPipeline {
public:
    void Attach(CEcDoc* doc) override { m_pDoc = doc; }
    int IsEnabled() const override { return m_bMade; }
    // Turning on while the document's sources are not made leaves the state at 0, so a later call
    // tries again.
    void SetEnabled(int on) override {
        if (on && !m_bMade)
            m_bMade = m_pDoc && PlotStateOf(*m_pDoc).m_bVtkSourceMade ? 1 : 0;
        else if (!on)
            m_bMade = 0;
    }
    void SyncWithDoc() override {}
    PixelImage Image(int, int) override { return {}; }
    void Draw(DrawContext&, int, int, float) override {}
    int MouseButton(Button, bool, int, int, unsigned) override { return 0; }
    int MouseMove(int, int, unsigned) override { return 0; }
    int MouseWheel(int, int, int, unsigned) override { return 0; }
    int KeyChar(char) override { return 0; }

private:
    CEcDoc* m_pDoc = nullptr;
    int m_bMade = 0;
};

// A function-local static is constructed at first use, so a factory can be installed even during
// static initialisation.
ZplotPipelineFactory& Factory() {
    static ZplotPipelineFactory factory;
    return factory;
}

}  // namespace

void SetZplotPipelineFactory(ZplotPipelineFactory factory) {
    Factory() = std::move(factory);
}

std::unique_ptr<ZplotPipeline> MakeZplotPipeline() {
    // The installed factory may itself return null, which also leads to the fake.
    if (Factory()) {
        if (auto p = Factory()()) return p;
    }
    return std::make_unique<FakeZplotPipeline>();
}

SIZE ZplotPrintSize(int height, float aspect) {
    if (height < 1) return {0, 0};
    const double a = std::isfinite(aspect) && aspect > 0 ? double(aspect) : 1.0;
    // For height 5000 and aspect 2 the size is 10000 x 5000; the long side is cut to 4096 and the
    // height follows to 2048.
    double w = std::floor(height * a), h = height;
    const double longSide = std::max(w, h);
    if (longSide > kZplotPrintMaxSide) {
        w = std::floor(w * kZplotPrintMaxSide / longSide);
        h = std::floor(h * kZplotPrintMaxSide / longSide);
    }
    // A very narrow aspect can truncate a side to 0, so each side is kept at 1 or more.
    return {std::max(1, int(w)), std::max(1, int(h))};
}

void DrawZplotImage(DrawContext& dc, int width, int height, const PixelImage& image) {
    const DrawState saved = dc.SaveState();
    // The mapping is reset first so that the rectangles below count in device pixels from the
    // top-left corner.
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    if (image.Empty())
        dc.FillRect({0, 0, width, height}, RGB(255, 255, 255));
    else
        dc.DrawImage({0, 0, width, height}, image);
    dc.RestoreState(saved);
}
