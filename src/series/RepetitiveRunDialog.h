#pragma once
#include <string>

#include "platform/Dialog.h"

// "Repetitive Runs" of another series: runs, interval, prompt, averaging, report file and the
// base name each run is saved under.
class CMrun29 : public Dialog {
public:
    CMrun29();
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void OnBrowse();

    int m_bAverage = 0;
    std::string m_strBaseName;
    int m_nRuns = 0;
    int m_iPrompt = -1;
    int m_bReport = 0;
    int m_iDataType = -1;
    int m_iPeakShape = -1;
    int m_nInterval = 0;
    int m_bStartNow = 0;
    std::string m_strFolder;
};

// The impedance simulation window's toolbar class: nothing of its own.
class CTBimpsim {};
