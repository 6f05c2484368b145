#include "platform/ViewSurface.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/DrawContext.h"
#include "platform/RecordingDrawContext.h"

ViewSurface::ViewSurface(int width, int height)
    : m_width(std::max(0, width)), m_height(std::max(0, height)) {}

ViewSurface::~ViewSurface() { *m_alive = false; }

void ViewSurface::Invalidate() {
    if (m_pending) return;  // one pass serves every request made before it runs
    m_pending = true;
    std::shared_ptr<bool> alive = m_alive;
    PostToEventLoop([this, alive] {
        // The surface may be gone, or its pass already run by a direct RenderPass().
        if (!*alive || !m_pending) return;
        if (Covered()) {
            m_pending = false;
            m_waiting = true;
            return;
        }
        RenderPass();
    });
}

void ViewSurface::Uncovered() {
    if (!m_waiting) return;
    m_waiting = false;
    Invalidate();
}

void ViewSurface::RenderPass() {
    m_pending = false;
    m_waiting = false;
    // Copies: the handler may replace itself, and the surface may be destroyed inside it
    // (a document closed from a pump during a run).
    PaintHandler paint = m_paint;
    std::shared_ptr<bool> alive = m_alive;
    if (m_holds > 0) {
        // Nested: the image belongs to the pass (or client context) still in use.
        DiscardDrawContext discard(m_width, m_height);
        if (paint) paint(discard);
        return;
    }
    ++m_holds;
    DrawContext& dc = ImageContext();
    dc.ResetState();
    PassBegins();
    if (paint) paint(dc);
    if (!*alive) return;
    --m_holds;
    PassDone();
}

void ViewSurface::FollowImageOf(ViewSurface* source) {
    if (source == this) source = nullptr;
    m_followed = source;
    m_followedAlive = source ? source->m_alive : std::shared_ptr<bool>();
    if (source) CopyImageOf(*source);
}

ViewSurface* ViewSurface::FollowedSurface() const {
    const std::shared_ptr<bool> alive = m_followedAlive.lock();
    return alive && *alive ? m_followed : nullptr;
}

void ViewSurface::Resize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == m_width && height == m_height) return;
    m_width = width;
    m_height = height;
    OnResize(width, height);
    Invalidate();
}

ViewSurface::ClientDC::ClientDC(ViewSurface& s)
    : m_s(s), m_dc(&s.ImageContext()), m_alive(s.m_alive),
      m_saved(std::make_unique<DrawState>(m_dc->SaveState())) {
    ++s.m_holds;
    m_dc->ResetState();
}

ViewSurface::ClientDC::~ClientDC() {
    if (!*m_alive) return;
    m_dc->RestoreState(*m_saved);
    if (--m_s.m_holds == 0) m_s.ClientDone();
}

OffscreenViewSurface::OffscreenViewSurface(int width, int height)
    : ViewSurface(width, height),
      m_rec(std::make_unique<RecordingDrawContext>(Width(), Height())) {}

OffscreenViewSurface::~OffscreenViewSurface() = default;

DrawContext& OffscreenViewSurface::ImageContext() { return *m_rec; }

void OffscreenViewSurface::PassBegins() { m_lastPassStart = m_rec->Primitives().size(); }

void OffscreenViewSurface::OnResize(int w, int h) { m_rec->Resize(w, h); }

std::function<void(DrawContext&)> OffscreenViewSurface::ImageCopy() {
    auto copy = std::make_shared<RecordingDrawContext>(*m_rec);
    return [copy](DrawContext& target) { copy->Replay(target); };
}
