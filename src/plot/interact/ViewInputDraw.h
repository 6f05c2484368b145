#pragma once
// Drawing outside the paint for the view's mouse and key handlers: a client context of the
// view's surface with the page mapping of the last paint, and the inverting figures that a
// second drawing removes.
#include <memory>
#include <optional>

#include "platform/DrawContext.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ViewSurface.h"
#include "plot/EcView.h"

class ClientPage {
public:
    explicit ClientPage(const CEcView& view) {
        if (view.Surface())
            m_client.emplace(*view.Surface());
        else
            m_discard = std::make_unique<DiscardDrawContext>(1, 1);
        view.SetPageMapping(Dc());
    }
    DrawContext& Dc() { return m_client ? **m_client : *m_discard; }

private:
    std::optional<ViewSurface::ClientDC> m_client;
    std::unique_ptr<DiscardDrawContext> m_discard;
};

inline void InvertLine(DrawContext& dc, POINT a, POINT b) {
    const int rop = dc.SetROP2(R2_NOT);
    dc.MoveTo(a.x, a.y);
    dc.LineTo(b.x, b.y);
    dc.SetROP2(rop);
}

// The crosshair: arms of 100 units across and `h` up and down.
inline void DrawCross(DrawContext& dc, POINT p, int h) {
    dc.MoveTo(p.x - 100, p.y);
    dc.LineTo(p.x + 100, p.y);
    dc.MoveTo(p.x, p.y - h);
    dc.LineTo(p.x, p.y + h);
}

inline void InvertCross(DrawContext& dc, POINT p, int h) {
    const int rop = dc.SetROP2(R2_NOT);
    DrawCross(dc, p, h);
    dc.SetROP2(rop);
}

// The rubber rectangle with corners `a` (moving) and `b` (anchor).
inline void InvertRectangle(DrawContext& dc, POINT a, POINT b) {
    const int rop = dc.SetROP2(R2_NOT);
    dc.MoveTo(a.x, a.y);
    dc.LineTo(a.x, b.y);
    dc.LineTo(b.x, b.y);
    dc.LineTo(b.x, a.y);
    dc.LineTo(a.x, a.y);
    dc.SetROP2(rop);
}
