#pragma once
#include <cstddef>
#include <functional>
#include <memory>

#include "platform/DrawContext.h"
#include "platform/Ui.h"

class DrawContext;
struct DrawState;

// The widget's cursor: one of the standard shapes, none (the cursor lock's crosshair takes
// its place), or a cursor of the system's own by resource id.
struct ViewCursor {
    enum Kind { Standard, Hidden, Resource };
    Kind kind = Standard;
    CursorKind shape = CursorKind::Arrow;
    int id = 0;
    static ViewCursor Shape(CursorKind k) { return {Standard, k, 0}; }
    static ViewCursor None() { return {Hidden, CursorKind::Arrow, 0}; }
    static ViewCursor FromResource(int id) { return {Resource, CursorKind::Arrow, id}; }
    bool operator==(const ViewCursor&) const = default;
};

// What a core view paints into. Invalidate() posts one coalesced render pass through
// PostToEventLoop and never paints synchronously; the render pass calls the paint handler
// on the surface's image context. A run executes inside such a pass. A pass requested while
// the surface is held (a pass still on the stack, or a client context in use) gets a discard
// context of the surface's size. The outermost pass and a client context start from a fresh
// context state (as a paint's context does); a client context restores the state it found,
// so borrowing the image context during a pass leaves the pass's drawing state intact.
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
        ClientDC(const ClientDC&) = delete;
        ClientDC& operator=(const ClientDC&) = delete;
    private:
        ViewSurface& m_s;
        DrawContext* m_dc;
        std::shared_ptr<bool> m_alive;  // the surface may go away before the context
        std::unique_ptr<DrawState> m_saved;
    };

    // Runs the render pass now (what the posted call does).
    void RenderPass();
    // The surface can be seen again: a pass that waited while it was covered runs now.
    void Uncovered();

    // Mouse capture (button-up and moves outside the window still arrive) and the cursor
    // shown over the surface. The base records them; the GUI's surface shows the cursor.
    virtual void SetCapture() { m_captured = true; }
    virtual void ReleaseCapture() { m_captured = false; }
    bool HasCapture() const { return m_captured; }
    virtual void SetCursor(const ViewCursor& cursor) { m_cursor = cursor; }
    const ViewCursor& Cursor() const { return m_cursor; }
    // The surface's top-left corner in screen pixels (context menus open in screen units).
    virtual POINT ScreenOrigin() const { return {0, 0}; }

    // A deep copy of the current image, as a routine that draws it onto a context of the
    // image's size (the clipboard copy); empty when the back-end cannot copy its image.
    virtual std::function<void(DrawContext&)> ImageCopy() { return {}; }

    // Another surface whose long pass draws what this one is to show too (a run drawing in
    // the first window of a document that has a second): this surface shows that surface's
    // image, fitted to its own size, now and each time that surface shows its image, until
    // it is set again (null: its own passes draw it).
    void FollowImageOf(ViewSurface* source);
    ViewSurface* FollowedSurface() const;

protected:
    explicit ViewSurface(int width = 640, int height = 480);
    // The context drawing onto the surface's current image.
    virtual DrawContext& ImageContext() = 0;
    // Called before the paint handler of a pass that draws on the image.
    virtual void PassBegins() {}
    // Called after a pass so the image can be shown (GUI: update the widget).
    virtual void PassDone() {}
    // The image changes size (the back-end reallocates it).
    virtual void OnResize(int, int) {}
    // A client context drew outside a pass and was released (GUI: show the image).
    virtual void ClientDone() {}
    // The surface cannot be seen (GUI: a window behind another tab): the posted pass waits
    // for Uncovered, as a covered window gets no paint.
    virtual bool Covered() const { return false; }
    // Puts the followed surface's image, fitted to this surface's size, on this one and shows
    // it (GUI: the image copied; headless: nothing to copy).
    virtual void CopyImageOf(ViewSurface&) {}

private:
    friend class ClientDC;
    PaintHandler m_paint;
    int m_width, m_height;
    bool m_pending = false;
    bool m_waiting = false;  // a pass was asked for while the surface was covered
    int m_holds = 0;
    bool m_captured = false;
    ViewCursor m_cursor;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    ViewSurface* m_followed = nullptr;
    std::weak_ptr<bool> m_followedAlive;  // the followed surface may go first
};

class RecordingDrawContext;

// A surface on a RecordingDrawContext: headless tests attach it to a document so the
// render-pass road runs without Qt.
class OffscreenViewSurface : public ViewSurface {
public:
    OffscreenViewSurface(int width = 640, int height = 480);
    ~OffscreenViewSurface() override;
    RecordingDrawContext& Recording() { return *m_rec; }
    std::function<void(DrawContext&)> ImageCopy() override;
    int PassCount() const { return m_passes; }
    // Index in Recording().Primitives() where the last pass drawing on the image began.
    size_t LastPassStart() const { return m_lastPassStart; }

protected:
    DrawContext& ImageContext() override;
    void PassBegins() override;
    void PassDone() override { ++m_passes; }
    void OnResize(int w, int h) override;

private:
    std::unique_ptr<RecordingDrawContext> m_rec;
    int m_passes = 0;
    size_t m_lastPassStart = 0;
};
