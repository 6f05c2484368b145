#pragma once
#include <functional>

#include "platform/Dialog.h"
#include "positioners/PanelLink.h"

// The earlier "System Setup": COM1..COM9 or automatic detection, line frequency, axis and
// polarity conventions, language family, data length and the storage options. It applies
// the port itself; everything else is for its caller.
class CSystem : public Dialog {
public:
    CSystem();
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void OnOK() override;
    void OnCancel() override;

    int m_bOverrideWarning = 0, m_bSaveRetrieveData = 0;
    int m_iComPort = -1, m_iLanguage = -1, m_iDataLength = -1;
    int m_bSaveTextFile = 0, m_bCheckComIdle = 0, m_bAutoDetectPort = 1, m_bAutoSave = 0;
    int m_bCathodicPositive = 1, m_bPositiveLeft = 1, m_bPositiveUp = 1;
    int m_iLineFrequency = 0;
    int m_iSavedComPort = 0;
    int m_bSavedLinkUp = 0;  // the link was up on the saved port when the dialog opened
    int m_bSetPortPressed = 0, m_bPortFound = 0, m_iModel = 0;
    PanelLink m_link;

    // The application's port operations (replaceable so the dialog can be checked alone).
    std::function<void()> m_reconnect;  // scan for the instrument, boxes silenced
    std::function<int()> m_reopenPort;  // open g_nComPort; 0 when it fails

    void AutoDetectPort();
    void OnSetComPort();
    void ShowError(int code);

private:
    void EnablePortRadios();
    void ShowConventions();
    int m_shown[4] = {-1, -1, -1, -1};  // the four convention pairs: shown, not exchanged
    int m_portChanged = 0;  // this dialog moved the link to another port
};
