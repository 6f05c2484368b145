#pragma once
#include <functional>
#include <memory>

#include "platform/DrawContext.h"

class CEcDoc;

// The framework's button and key flags of the mouse handlers.
inline constexpr unsigned kMK_LBUTTON = 1, kMK_RBUTTON = 2, kMK_SHIFT = 4, kMK_CONTROL = 8,
                          kMK_MBUTTON = 16;

// The view's interactive 3-D impedance plot as the view sees it, free of VTK. The view
// follows the document's m_b3DPlot with SetEnabled and SyncWithDoc at every update, shows
// Image() as the whole client area while the plot is built, prints it with Draw and hands
// it the mouse. The VTK pipeline implements it in the Qt program; elsewhere a fake stands in
// that builds nothing to show, so the view stays white.
class ZplotPipeline {
public:
    virtual ~ZplotPipeline() = default;

    // The document the pipeline serves; the view gives it before every use.
    virtual void Attach(CEcDoc* doc) = 0;
    // 1 while the pipeline is built.
    virtual int IsEnabled() const = 0;
    // Builds (on) or tears down (off) the pipeline, only on a change of state; nothing is
    // built while the document's sources are not made.
    virtual void SetEnabled(int on) = 0;
    // Follows the document: plot type, title, information text, "Projections Only".
    virtual void SyncWithDoc() = 0;
    // The plot rendered at width x height device pixels; empty when nothing is built.
    virtual PixelImage Image(int width, int height) = 0;
    // Printing: the plot rendered at (height x aspect) x height, capped on its long side,
    // scaled onto the context's page; the screen size stays width x height.
    virtual void Draw(DrawContext& dc, int width, int height, float aspect) = 0;

    // The mouse over the view, in device pixels with y downward; `flags` are the view's
    // kMK_* flags. Each answers 1 when the plot changed and the view should redraw.
    enum class Button { kLeft, kMiddle, kRight };
    virtual int MouseButton(Button button, bool down, int x, int y, unsigned flags) = 0;
    virtual int MouseMove(int x, int y, unsigned flags) = 0;
    // `delta` in multiples of 120 per wheel step, forward positive.
    virtual int MouseWheel(int delta, int x, int y, unsigned flags) = 0;
    // A character typed over the view.
    virtual int KeyChar(char c) = 0;
};

// The printed plot's pixel size: (height x aspect, truncated) x height, scaled down so its
// long side is at most kZplotPrintMaxSide; an aspect that is not a positive number counts
// as 1, a height below 1 gives 0 x 0.
inline constexpr int kZplotPrintMaxSide = 4096;
SIZE ZplotPrintSize(int height, float aspect);

// The image over the whole device area width x height (the view's client area, a printed
// page), or white when it is empty; the context's state is left as it was.
void DrawZplotImage(DrawContext& dc, int width, int height, const PixelImage& image);

using ZplotPipelineFactory = std::function<std::unique_ptr<ZplotPipeline>()>;
// The program installs the VTK pipeline's factory at start-up; an empty factory brings the
// fake back.
void SetZplotPipelineFactory(ZplotPipelineFactory factory);
// A new pipeline from the installed factory, else the fake.
std::unique_ptr<ZplotPipeline> MakeZplotPipeline();
