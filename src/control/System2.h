#pragma once
#include "link/ComPort.h"
#include "platform/Dialog.h"

// "System Setup": the process-wide settings of the configuration file, exchanged with the
// caller's members. "&Set Com Port" tests and switches the port at once (or detects the
// instrument) and closes the dialog as OK once the instrument answers; "ADC Calibration"
// runs the converter calibration. Cancel puts back the port and speed found at the start.
class CSystem2 : public Dialog {
public:
    CSystem2();
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void OnOK() override;
    void OnCancel() override;

    void OnSetComPort();
    void OnAdcCalibration();
    void AutoDetectPort();

    int m_nPortIndex = 0;  // port - 1
    int m_iBaud = 0;
    int m_nLineFreqIndex = 0;  // 0 = 60 Hz, 1 = 50 Hz
    int m_nDataLength = 0;
    int m_nLanguage = 0;
    int m_nPolarity = 0;   // 0 cathodic positive, 1 anodic positive
    int m_nPotAxis = 0;    // 0 positive left, 1 positive right
    int m_nCurrAxis = 0;   // 0 positive up, 1 positive down
    int m_bOverrideWarning = 0, m_bAutoSave = 0, m_bSaveRetrieve = 0, m_bSaveTextToo = 0;
    int m_bCheckComIdle = 0, m_bAutoDetect = 0;
    int m_nModel = 2360;
    int m_bSetComPort = 0;
    CComPort m_port;
    int m_nPortAtStart = 1, m_iBaudAtStart = 0;
    int m_bDetected = 0;     // the last detection in this dialog found the instrument
    int m_bAdcLinkOk = 0;    // link result of the last ADC calibration
    static constexpr int kPorts = 12;

private:
    void EnablePortRadios();
};
