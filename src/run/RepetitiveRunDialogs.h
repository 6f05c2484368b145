#pragma once
#include <cstdint>
#include <string>

#include "link/ComPort.h"
#include "platform/Dialog.h"

// Process-wide report settings of the Repetitive Runs dialog.
extern int g_nRepPeakShape;  // 0 "Default", 1 "Gaussian", 2 "Diffusive", 3 "Sigmoidal"
extern int g_nRepDataType;   // 0 "Original", 1 "Semi-derivative", 2 "derivative"

// "Repetitive Runs": the batch settings. "Repetitive Run" closes the dialog as OK with the
// start flag set.
class CMrun : public Dialog {
public:
    CMrun();
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void OnBrowse();

    int m_nRepCount = 1, m_nRepInterval = 0, m_nRunPrompt = 0;
    int m_bRepAveraging = 0, m_bRepReport = 0;
    int m_nPeakShape = 0, m_nDataType = 0;
    std::string m_strBaseName, m_strFolder;
    int m_bStart = 0;
};

// The countdown between runs: "&Next Run" (OK) or the end of the count continues, "&End Run"
// (Cancel) ends the batch.
class CMrunPrm1 : public Dialog {
public:
    CMrunPrm1();
    bool OnInitDialog() override;
    void OnTimer(int id) override;
    void OnCommand(int id) override;

    std::string m_strBaseName;
    int m_nNextRun = 0, m_nInterval = 0, m_nRemaining = 0, m_nTotal = 0;
    int m_bPaused = 0;
    uint32_t m_nCounted = 0, m_nStartTick = 0;
};

// The manual prompt: "&Ready" (OK) or "&End Run" (Cancel); shows the seconds waited.
class CMrunPrm2 : public Dialog {
public:
    CMrunPrm2();
    bool OnInitDialog() override;
    void OnTimer(int id) override;

    std::string m_strBaseName;
    int m_nNextRun = 0, m_nElapsed = 0, m_nTotal = 0;
    uint32_t m_nCounted = 0, m_nStartTick = 0;
};

// The external-trigger wait: a zero byte from the instrument (the trigger) closes it as OK;
// "&Resume" releases the instrument's wait with the stop byte and starts without the trigger.
class CMrunPrm3 : public Dialog {
public:
    CMrunPrm3();
    bool OnInitDialog() override;
    void OnTimer(int id) override;
    void OnOK() override;

    // The link handshake with the stored model, then the command word (and for 101 its
    // count word 0). Nothing is sent when the handshake fails.
    void SendTriggerCommand(int command);
    void SendWord(int word);
    void SleepMs(int ms);

    std::string m_strBaseName;
    int m_nNextRun = 0, m_nElapsed = 0, m_nTotal = 0;
    CComPort m_port;
    int m_nModel = 2360;
    uint32_t m_nCounted = 0, m_nStartTick = 0;
};
