#pragma once
#include <string>
#include <vector>

class CEcDoc;

// What the application and the document need of the main window: the headless
// implementation serves tests, the Qt main window serves the program.
class FrameLink {
public:
    virtual ~FrameLink() = default;

    // Creates the (hidden) main window with its bars; 1 on success.
    virtual int CreateMainFrame() = 0;
    // Creates the child window and view of a new document and makes it active; 1 on success.
    virtual int CreateDocumentWindow(CEcDoc& doc) = 0;
    // Destroys the child window of a document that is being closed.
    virtual void DestroyDocumentWindow(CEcDoc& doc) = 0;
    // Brings the child window of an open document to the front.
    virtual void ActivateDocumentWindow(CEcDoc& doc) = 0;
    // The document of the active child window, or none.
    virtual CEcDoc* ActiveDocument() = 0;

    virtual void ShowMainWindow() = 0;
    virtual void RestoreBarState() = 0;
    // Sends a command to the main window and returns after it has been handled.
    virtual void SendCommand(int id) = 0;
    // Asks every menu item and toolbar button to refresh its state now.
    virtual void RefreshCommandUI() = 0;
    virtual void SetWindowText(const std::string& text) = 0;
    virtual std::string GetWindowText() = 0;
    virtual void SetStatusPaneText(int pane, const std::string& text) = 0;
    // Restores the main window when it is minimised.
    virtual void RestoreIfMinimized() = 0;
};

// The main window of tests and of programs without a screen: records what it is asked.
class HeadlessFrameLink : public FrameLink {
public:
    int CreateMainFrame() override;
    int CreateDocumentWindow(CEcDoc& doc) override;
    void DestroyDocumentWindow(CEcDoc& doc) override;
    void ActivateDocumentWindow(CEcDoc& doc) override;
    CEcDoc* ActiveDocument() override;
    void ShowMainWindow() override { shown = true; }
    void RestoreBarState() override { ++barRestores; }
    void SendCommand(int id) override { commands.push_back(id); }
    void RefreshCommandUI() override { ++refreshes; }
    void SetWindowText(const std::string& text) override { windowText = text; }
    std::string GetWindowText() override { return windowText; }
    void SetStatusPaneText(int pane, const std::string& text) override;
    void RestoreIfMinimized() override { ++restores; }

    // Tests: refuse the next creations.
    bool failMainFrame = false;
    bool failDocumentWindow = false;

    bool created = false;
    bool shown = false;
    int barRestores = 0;
    int refreshes = 0;
    int restores = 0;
    std::vector<int> commands;
    std::string windowText;
    std::vector<std::string> statusPanes;  // index = pane
    std::vector<CEcDoc*> windows;          // child windows, the active one last
};
