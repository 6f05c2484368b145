#pragma once
#include <QImage>
#include <functional>
#include <memory>

#include "platform/ViewSurface.h"

class QPainterDrawContext;

// A view surface on a persistent QImage. Render passes draw on the image; the widget's
// paint only copies it to the screen. The drawing context follows the image through a
// resize, so a run's context keeps drawing on whatever image the surface holds.
class ImageSurface : public ViewSurface {
public:
    // `show` asks the widget to put the image on the screen (an update, never a paint).
    ImageSurface(int width, int height, std::function<void()> show);
    ~ImageSurface() override;

    const QImage& Image() const { return m_image; }
    // Ends the painter on the image (the pump does it before events run).
    void EndPainting();
    bool PassInProgress() const { return m_inPass; }
    int Passes() const { return m_passes; }

    // The pump's step for every surface: end painters, and let a surface whose pass is still
    // drawing show its image, at most 30 times a second.
    static void PumpStep();

    // The widget's side of the cursor and the screen position. Capture stays the base's
    // record: Qt's implicit grab from the press already brings the release and the moves
    // outside the window, and an explicit grab would hold the mouse from a box or a dialog
    // opened by a handler.
    std::function<void(const ViewCursor&)> cursor;
    std::function<POINT()> screenOrigin;
    // True while the widget is behind another window's tab.
    std::function<bool()> covered;
    void SetCursor(const ViewCursor& c) override;
    POINT ScreenOrigin() const override { return screenOrigin ? screenOrigin() : POINT{}; }

    using ViewSurface::ImageContext;
    // The image as drawn so far, drawn by the returned call onto a Qt context (the
    // clipboard's image).
    std::function<void(DrawContext&)> ImageCopy() override;

protected:
    DrawContext& ImageContext() override;
    void PassBegins() override;
    void PassDone() override;
    void OnResize(int w, int h) override;
    void ClientDone() override;
    bool Covered() const override { return covered && covered(); }
    void CopyImageOf(ViewSurface& source) override;

private:
    QImage m_image;
    std::unique_ptr<QPainterDrawContext> m_dc;
    std::function<void()> m_show;
    bool m_inPass = false;
    int m_passes = 0;
    qint64 m_lastShow = 0;
};
