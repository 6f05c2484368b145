#pragma once
#include <QMdiSubWindow>
#include <functional>
#include <memory>

#include "app/ChildFrame.h"

class CEcDoc;
class ViewWidget;

// The MDI child window of one view of a document: opens maximised, applies the child frame's
// close rules and publishes its view size. The main window removes it; a close request that
// passes the rules goes to `closing`.
class QtChildWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    QtChildWindow(CEcDoc& doc, std::function<void(QtChildWindow*)> closing, QWidget* parent = nullptr);
    ~QtChildWindow() override;

    CEcDoc& Document() const { return m_doc; }
    ViewWidget& View() const { return *m_view; }
    CChildFrame& Frame() { return m_frame; }
    // Ends the window's part in the document: its view object (which keeps the view count)
    // goes, before the window is removed.
    void Release();
    bool Released() const { return m_released; }

    // The view object attached to this window's surface (the view subsystem's), and its
    // printing.
    std::shared_ptr<void> viewObject;
    std::function<void(bool preview)> print;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UncoverSiblings();

    CEcDoc& m_doc;
    CChildFrame m_frame;
    ViewWidget* m_view;
    std::function<void(QtChildWindow*)> m_closing;
    bool m_released = false;
};
