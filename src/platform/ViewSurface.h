#pragma once
#include <functional>
#include <memory>

class DrawContext;

// What a core view paints into. Invalidate() posts one coalesced render pass through
// PostToEventLoop and never paints synchronously; the render pass calls the paint handler
// on the surface's image context. A run executes inside such a pass. A pass requested while
// the surface is held (a pass still on the stack, or a client context in use) gets a discard
// context of the surface's size.
class ViewSurface {
public:
    using PaintHandler = std::function<void(DrawContext&)>;
    virtual ~ViewSurface();

    void SetPaintHandler(PaintHandler handler) { m_paint = std::move(handler); }
    void Invalidate();
    bool PassPending() const { return m_pending; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void Resize(int width, int height);
    bool Held() const { return m_holds > 0; }

    // Drawing outside a render pass (the GetDC equivalent). The context stays usable while
    // the surface swaps its image (a resize) between drawing calls.
    class ClientDC {
    public:
        explicit ClientDC(ViewSurface& s);
        ~ClientDC();
        DrawContext& operator*() { return *m_dc; }
        DrawContext* operator->() { return m_dc; }
    private:
        ViewSurface& m_s;
        DrawContext* m_dc;
    };

    // Runs the render pass now (what the posted call does).
    void RenderPass();

protected:
    explicit ViewSurface(int width = 640, int height = 480);
    // The context drawing onto the surface's current image.
    virtual DrawContext& ImageContext() = 0;
    // Called after a pass so the image can be shown (GUI: update the widget).
    virtual void PassDone() {}
    // The image changes size (the back-end reallocates it).
    virtual void OnResize(int, int) {}

private:
    friend class ClientDC;
    PaintHandler m_paint;
    int m_width, m_height;
    bool m_pending = false;
    int m_holds = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class RecordingDrawContext;

// A surface on a RecordingDrawContext: headless tests attach it to a document so the
// render-pass road runs without Qt.
class OffscreenViewSurface : public ViewSurface {
public:
    OffscreenViewSurface(int width = 640, int height = 480);
    ~OffscreenViewSurface() override;
    RecordingDrawContext& Recording() { return *m_rec; }
    int PassCount() const { return m_passes; }

protected:
    DrawContext& ImageContext() override;
    void PassDone() override { ++m_passes; }
    void OnResize(int w, int h) override;

private:
    std::unique_ptr<RecordingDrawContext> m_rec;
    int m_passes = 0;
};
