#pragma once
#include <string>

#include "platform/Dialog.h"

// "Peak Parameters Plot": the plot type, the peak potential window, the line fit options,
// the known values of the rotating-disk report, and the data files ("Select &Files").
class CIpV : public Dialog {
public:
    CIpV();
    int m_bFit = 1;
    float m_fEpFrom = 0, m_fEpTo = 0;
    int m_iPlotType = 1;
    int m_bTwoPotential = 0;
    float m_fConcentration = 0.001f, m_fDiameter = 4, m_fViscosity = 0.01f, m_fElectrons = 1,
          m_fDiffusion = 5e-6f;
    int m_bZeroIntercept = 0, m_bReport = 0, m_iReported = 4;
    int m_bFilesChosen = 0, m_nFileCount = 0;
    std::string m_strInitialFolder, m_strFileList;

    void OnCommand(int id) override;
    void OnOK() override;

private:
    void OnSelectFiles();
};
