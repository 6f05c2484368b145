#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Dialog.h"

// The child windows of the MDI area as the Windows dialog sees them.
class MdiPort {
public:
    struct Window {
        intptr_t handle = 0;
        std::string title;
        bool closeDisabled = false;
    };
    virtual ~MdiPort() = default;
    virtual std::vector<Window> Windows() = 0;  // in z-order
    virtual intptr_t ActiveWindow() = 0;
    virtual bool Exists(intptr_t handle) = 0;
    virtual bool IsMinimized(intptr_t handle) = 0;
    virtual void Activate(intptr_t handle) = 0;
    virtual void Restore(intptr_t handle) = 0;
    virtual void Minimize(intptr_t handle) = 0;
    // Sends a close request; the window applies its own rules.
    virtual void Close(intptr_t handle) = 0;
    virtual void Cascade() = 0;
    virtual void Tile(bool horizontal) = 0;
};

// Window/Windows...: a list of the open windows with buttons to activate, close, arrange and
// minimise them. Save never saves: data sets are saved with Save As.
class CMFCWindowsManagerDialogQEL : public Dialog {
public:
    static constexpr int kResourceId = 16927;
    static constexpr int kList = 16923;
    static constexpr int kActivate = 16920;
    static constexpr int kSave = 16921;
    static constexpr int kCloseWindows = 16922;
    static constexpr int kTileHorz = 16924;
    static constexpr int kMinimize = 16925;
    static constexpr int kCascade = 16926;
    static constexpr int kTileVert = 16928;
    static constexpr int kHelp = 57670;

    CMFCWindowsManagerDialogQEL(MdiPort& mdi, bool helpButton);

    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void OnSelChange(int id) override;
    void OnDblClk(int id) override;

    void FillWindowList();
    void SelectActive();
    void UpdateButtons();
    void OnActivate();
    void OnSave();
    void OnCloseWindows();
    void OnMinimize();
    void MDIMessage(int arrange);  // 0 cascade, 1 tile horizontally, 2 tile vertically

    bool m_bMDIActions = true;
    bool m_bHelpButton = false;
    std::vector<intptr_t> m_lstCloseDisabled;
    std::vector<intptr_t> m_lstSaveDisabled;

private:
    std::vector<intptr_t> SelectedHandles();
    MdiPort& m_mdi;
};

inline constexpr const char* kWindowsSaveText = "Data not saved. Please use the Save As command.";
