#pragma once
#include <QMainWindow>
#include <vector>

#include "app/FrameLink.h"

class CEcApp;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTimer;

// The program's main window until the full frame replaces it: an MDI area with one empty
// child window per document, a two-pane status bar, and the close request routed through the
// application's document list.
class MainWindow : public QMainWindow, public FrameLink {
    Q_OBJECT
public:
    explicit MainWindow(CEcApp& app);
    ~MainWindow() override;

    int CreateMainFrame() override;
    int CreateDocumentWindow(CEcDoc& doc) override;
    void DestroyDocumentWindow(CEcDoc& doc) override;
    void ActivateDocumentWindow(CEcDoc& doc) override;
    CEcDoc* ActiveDocument() override;
    void ShowMainWindow() override;
    void RestoreBarState() override {}
    void SendCommand(int id) override;
    void RefreshCommandUI() override {}
    void SetWindowText(const std::string& text) override;
    std::string GetWindowText() override;
    void SetStatusPaneText(int pane, const std::string& text) override;
    void RestoreIfMinimized() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Child {
        CEcDoc* doc;
        QMdiSubWindow* window;
    };
    void OnSubWindowActivated(QMdiSubWindow* window);

    CEcApp& m_app;
    QMdiArea* m_mdi = nullptr;
    QLabel* m_statusPane = nullptr;
    QTimer* m_idleTimer = nullptr;
    std::vector<Child> m_children;  // the active one last
};
