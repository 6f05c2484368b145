#pragma once
#include <QWidget>
#include <functional>
#include <memory>

class ImageSurface;

// What the core view does with the user's input (device coordinates); the plot interaction
// fills these in.
struct ViewInput {
    std::function<void(int button, int x, int y, int modifiers)> press, release, doubleClick;
    std::function<void(int x, int y, int buttons)> move;
    std::function<void(int delta, int x, int y)> wheel;
    std::function<void(int key, int modifiers)> key;
    // `keyboard`: opened by the menu key or Shift+F10 rather than the mouse.
    std::function<void(int x, int y, bool keyboard)> contextMenu;
    std::function<void()> enter;  // the pointer entered the widget
};

// The widget of one view: shows its surface's image and forwards input.
class ViewWidget : public QWidget {
    Q_OBJECT
public:
    explicit ViewWidget(QWidget* parent = nullptr);
    ~ViewWidget() override;

    ImageSurface& Surface() { return *m_surface; }
    ViewInput input;
    // Called after the surface took the new size (the child frame publishes it).
    std::function<void(int w, int h)> onResized;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    QPoint DevicePoint(QPointF p) const;
    std::unique_ptr<ImageSurface> m_surface;
};
