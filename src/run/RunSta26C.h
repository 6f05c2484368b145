#pragma once
#include "platform/Dialog.h"

// "Run Status": the conditions of the next runs. "&Run" closes the dialog as OK and asks
// the caller to start a run.
class CRunSta26C : public Dialog {
public:
    CRunSta26C();
    bool OnInitDialog() override;
    void OnCommand(int id) override;

    int m_checkConnection = 0, m_useOcpAsInitE = 0, m_purgeBetweenRuns = 0,
        m_stirBetweenRuns = 0, m_knockCount = 0;
    float m_abortCurrentHigh = 0, m_abortCharge = 0;
    int m_abortMode = -1;
    float m_quietAbortCurrent = 0;
    int m_quietAbortMode = -1, m_externalTrigger = 0, m_quietDisplay = -1;
    float m_abortCurrentLow = 0, m_abortChangeRate = 0;
    int m_e2OffDuringQuiet = 0, m_currentBiasMode = -1;
    float m_biasCurrent = 0;
    int m_e2On = 0;
    float m_e2 = 0;
    int m_triggerAfterQuiet = -1, m_runRequested = 0, m_smoothAfterRun = 0;
    int m_nextRun = 0, m_autoComp = 1, m_testDone = 0, m_technique = 0;
};
