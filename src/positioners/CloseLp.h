#pragma once
#include "platform/Dialog.h"
#include "platform/Ui.h"
#include "positioners/PanelLink.h"

// "Closed Loop Controller": the positioner's closed-loop piezo controller driven directly,
// every exchange one command 90 with a sub-command: tracking targets, the three DACs, the
// three converters' readings, their data rate and gain, and the high-voltage filter.
class CCloseLp : public Dialog {
public:
    explicit CCloseLp(int model = 2600, CursorKind arrow = CursorKind::Arrow,
                      CursorKind wait = CursorKind::Wait);
    void OnCommand(int id) override;

    void OnTrack();
    void OnStopTrack();
    void OnSetDacs();
    void OnReadConverters();
    void OnSetRateAndGain();
    // The presence check; once the controller answered it is not asked again.
    void CheckController();
    void ShowError(int code);

    // Rate code and settling wait of a data-rate list index.
    static int RateCode(int index);
    static int SettleMs(int index);
    // A converter's three bytes as a reading of +-fullScale.
    static float ReadingOf(int raw, float fullScale);

    float m_fTrackX = 0, m_fTrackY = 0, m_fTrackZ = 0;
    float m_fDacX = 0, m_fDacY = 0, m_fDacZ = 0, m_fDacU = 0;
    float m_fReadX = 0, m_fReadY = 0, m_fReadZ = 0;
    int m_bHvFilter = 0, m_iDataRate = 5, m_iGain = 4;
    CursorKind m_hArrow, m_hWait;
    PanelLink m_link;
    int m_iModel;
    int m_bControllerOk = 0;
    int m_iSub = 0, m_iParam = 0, m_iValue = 0;  // the frame words; the value is kept
    int m_aiReply[3] = {};
    float m_fFullScale = 2.0f;

private:
    // One sub-command (parameter 1 with a value, 0 without); false after showing the link
    // failure when the handshake or a byte did not go through.
    bool Sub(int sub, int param);
    bool Ready();  // link and controller both answered
};
