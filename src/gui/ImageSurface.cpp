/*
 * Keeps one persistent picture per surface and draws on it through a single long-lived context,
 * whose painter is ended before the image is read, replaced or shown. A pass runs from PassBegins
 * to PassDone; in between, PumpStep shows the partial picture at intervals and hands it to the
 * surfaces that follow it. Client drawing outside a pass is shown by ClientDone.
 */
#include "gui/ImageSurface.h"

#include <QElapsedTimer>
#include <QPainter>
#include <algorithm>
#include <memory>
#include <vector>

#include "gui/QPainterDrawContext.h"

namespace {

std::vector<ImageSurface*>& Surfaces() {
    static std::vector<ImageSurface*> list;
    return list;
}

qint64 NowMs() {
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    return timer.elapsed();
}

// A zero or negative size becomes 1, so a 0 x 300 window still gets a 1 x 300 image that a painter
// can open.
QImage WhiteImage(int w, int h) {
    QImage img(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

constexpr qint64 kShowIntervalMs = 33;  // 30 images a second while a pass draws

}  // namespace

ImageSurface::ImageSurface(int width, int height, std::function<void()> show)
    : ViewSurface(width, height),
      m_image(WhiteImage(width, height)),
      m_dc(std::make_unique<QPainterDrawContext>(&m_image)),
      m_show(std::move(show)) {
    Surfaces().push_back(this);
}

ImageSurface::~ImageSurface() {
    m_dc->End();
    auto& list = Surfaces();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void ImageSurface::EndPainting() { m_dc->End(); }

DrawContext& ImageSurface::ImageContext() { return *m_dc; }

// Counting from the start of the pass means one shorter than 33 ms is shown only by PassDone.
void ImageSurface::PassBegins() {
    m_inPass = true;
    m_lastShow = NowMs();
}

void ImageSurface::PassDone() {
    m_inPass = false;
    ++m_passes;
    m_dc->End();
    if (m_show) m_show();
}

// The old picture stays unscaled at the top left: growing from 200 to 300 wide leaves columns 200
// to 299 white, and shrinking crops.
void ImageSurface::OnResize(int w, int h) {
    m_dc->End();
    QImage next = WhiteImage(w, h);
    {
        QPainter p(&next);
        p.drawImage(0, 0, m_image);
    }
    m_image = std::move(next);
    m_dc->SetDevice(&m_image);
}

std::function<void(DrawContext&)> ImageSurface::ImageCopy() {
    if (m_image.isNull()) return {};
    // A deep copy of the client area as drawn so far; the pass's painter begins again on its
    // next primitive.
    m_dc->End();
    // The returned call shares ownership of this copy, so it stays usable after the surface
    // changes or is gone.
    auto copy = std::make_shared<QImage>(m_image.copy());
    return [copy](DrawContext& target) {
        auto* q = dynamic_cast<QPainterDrawContext*>(&target);
        if (!q || !q->Device()) return;
        q->End();
        QPainter p(q->Device());
        p.drawImage(0, 0, *copy);
    };
}

void ImageSurface::PumpStep() {
    const std::vector<ImageSurface*> list = Surfaces();
    const qint64 now = NowMs();
    for (ImageSurface* s : list) {
        s->m_dc->End();
        // With the last show at 1000, a step at 1020 shows nothing and one at 1033 does.
        if (s->m_inPass && now - s->m_lastShow >= kShowIntervalMs) {
            s->m_lastShow = now;
            if (s->m_show) s->m_show();
            // The windows that show this pass's picture too take it as it stands.
            for (ImageSurface* f : list)
                if (f != s && f->FollowedSurface() == s && !f->Covered()) f->CopyImageOf(*s);
        }
    }
}

void ImageSurface::CopyImageOf(ViewSurface& source) {
    auto* from = dynamic_cast<ImageSurface*>(&source);
    if (!from || from->m_image.isNull() || m_image.isNull()) return;
    from->m_dc->End();
    // Qt allows one painter at a time on an image, so this surface's own must end too.
    m_dc->End();
    {
        QPainter p(&m_image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(m_image.rect(), from->m_image);
    }
    if (m_show) m_show();
}

void ImageSurface::SetCursor(const ViewCursor& c) {
    ViewSurface::SetCursor(c);
    if (cursor) cursor(c);
}

void ImageSurface::ClientDone() {
    // Drawing outside a pass (a rubber band, the read-out) shows at once.
    if (m_inPass) return;
    m_dc->End();
    if (m_show) m_show();
}
