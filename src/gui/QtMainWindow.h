#pragma once
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "app/FrameLink.h"
#include "app/MFCWindowsManagerDialogQEL.h"
#include "app/MainFrame.h"

class CEcApp;
class CMFCMenuBarQEL;
class CMFCToolBarQEL;
class IdlePass;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QtChildWindow;
class ToolBarCustomizeDialog;

// The program's main window: MDI tabs of the data-set windows, the menu bar, the main and
// Simulation toolbars and the two-pane status bar, serving the application (FrameLink) and
// the frame logic (MainWindowPort).
class QtMainWindow : public QMainWindow, public FrameLink, public MainWindowPort, public MdiPort {
    Q_OBJECT
public:
    explicit QtMainWindow(CEcApp& app);
    ~QtMainWindow() override;

    // What a new view window gets attached with; by default the document's plot window.
    using ViewAttacher = std::function<void(QtChildWindow&)>;
    void SetViewAttacher(ViewAttacher attach) { m_attach = std::move(attach); }

    CMainFrame& Frame() { return *m_frame; }
    CMFCToolBarQEL* MainToolBar() const { return m_toolBar; }
    CMFCToolBarQEL* SimToolBar() const { return m_simToolBar; }
    CMFCMenuBarQEL* MenuBar() const { return m_menuBar; }
    QMdiArea* MdiArea() const { return m_mdi; }
    QLabel* StatusPane() const { return m_statusPane; }
    QLabel* StatusText() const { return m_statusText; }
    // The message pane's text as given, before it is broken into lines.
    const QString& StatusMessage() const { return m_statusMessage; }
    std::vector<QtChildWindow*> Children() const;
    QtChildWindow* ActiveChild() const;
    ToolBarCustomizeDialog* CustomizeDialog() const;
    IdlePass* Idle() const { return m_idle; }
    // The route of a command: the active document, the frame, the application.
    CommandRoute Route() const;
    void Dispatch(int id);
    // One idle pass now (the visible toolbars' states).
    void RunIdlePass();

    // FrameLink
    int CreateMainFrame() override;
    int CreateDocumentWindow(CEcDoc& doc) override;
    void DestroyDocumentWindow(CEcDoc& doc) override;
    void ActivateDocumentWindow(CEcDoc& doc) override;
    CEcDoc* ActiveDocument() override;
    void ShowMainWindow() override;
    void RestoreBarState() override;
    void SendCommand(int id) override;
    void RefreshCommandUI() override;
    void SetWindowText(const std::string& text) override;
    std::string GetWindowText() override;
    void SetStatusPaneText(int pane, const std::string& text) override;
    void RestoreIfMinimized() override;

    // MainWindowPort
    RECT GetWindowRect() override;
    void SetWindowRect(const RECT& rc) override;
    void ShowToolbars(bool mainVisible, bool simVisible) override;
    void ShowStatusBar(bool visible) override;
    void EnableQuickCustomize(bool on) override;
    void MaximizeActiveChild() override;
    void RecalcLayout() override;
    void SendCommandToAllWindows(int id) override;
    int CloseAllDocuments() override;
    void CaptureBarLayout() override;
    void ApplyBarLayout() override;
    void RefreshBars() override;
    void RedrawButton(int id) override;
    void OpenCustomizeDialog() override;
    void RunWindowsDialog() override;
    void ActivateNextChild(bool previous) override;
    void ActivateNextPane(bool previous) override;
    void RequestClose() override;
    void CloseActiveChild() override;
    void NewWindow() override;
    void PrintSetup() override;
    void PrintActiveView(bool preview) override;
    void EnterContextHelpMode() override;
    void LeaveContextHelpMode() override;
    int ActiveHelpContext() override;

    // MdiPort (the Windows dialog)
    std::vector<Window> Windows() override;
    intptr_t ActiveWindow() override;
    bool Exists(intptr_t handle) override;
    bool IsMinimized(intptr_t handle) override;
    void Activate(intptr_t handle) override;
    void Restore(intptr_t handle) override;
    void Minimize(intptr_t handle) override;
    void Close(intptr_t handle) override;
    void Cascade() override;
    void Tile(bool horizontal) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The windows as tabs (the usual view) or as windows of their own, which the Windows
    // dialog's minimise and arrangements need; a window maximised brings the tabs back.
    void ShowAsTabs();
    // The window titles: the document's, numbered when the document has several windows.
    void RefreshChildTitles();
    void ShowAsSubWindows();
    QtChildWindow* AddChild(CEcDoc& doc);
    bool ChildClosing(QtChildWindow* child);
    // After a maximised window went: the one at the front is maximised too.
    void KeepFrontWindowMaximised();
    void OnSubWindowActivated(QMdiSubWindow* window);
    void LoadMenus();
    void FillWindowList(QMenu* menu, QAction* before);
    void InstallAccelerators();
    QtChildWindow* FromHandle(intptr_t handle) const;
    // The frame's own text followed by the active data set's name.
    void UpdateTitle();

    CEcApp& m_app;
    std::unique_ptr<CMainFrame> m_frame;
    QMdiArea* m_mdi = nullptr;
    CMFCToolBarQEL* m_toolBar = nullptr;
    CMFCToolBarQEL* m_simToolBar = nullptr;
    CMFCMenuBarQEL* m_menuBar = nullptr;
    QLabel* m_statusPane = nullptr;
    QLabel* m_statusText = nullptr;  // the message pane: a long text on more lines
    QString m_statusMessage;         // its text as given
    void LayOutStatusText();
    IdlePass* m_idle = nullptr;
    QPointer<ToolBarCustomizeDialog> m_pDlgCustomize;
    ViewAttacher m_attach;
    QtChildWindow* m_lastActive = nullptr;
    bool m_destroying = false;
    QObject* m_helpModeFilter = nullptr;
    QString m_frameText;
};
