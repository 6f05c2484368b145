#pragma once
#include <string>
#include <vector>

#include "platform/Dialog.h"

// "X-Y Plot": X, Y pairs typed into an editor (one pair a line) or read from an ".xy" file,
// with axis titles, units, header and note; plotted alone, as an overlay or in panels.
class CXYPlot : public Dialog {
public:
    CXYPlot();
    int m_bFit = 0;
    std::string m_strHeader, m_strNote, m_strXTitle, m_strXUnit, m_strYUnit, m_strData,
        m_strYTitle;
    int m_bOverlay = 0, m_bParallel = 0, m_bPlot = 0;
    int m_nTypeCode = 0;
    int m_nVersion = 100;
    int m_nLine = 0, m_nPoints = 0;
    std::string m_strInitialFolder, m_strFileName;
    std::string m_strRest, m_strLine, m_strXToken, m_strYToken;
    std::vector<float> m_x, m_y;

    // Parses m_strRest line by line into the arrays; 1, or 0 after the error box.
    int ParseData();
    int ParseLine();
    void ShowError(int code);

    void OnCommand(int id) override;
    void OnOK() override;

private:
    void OnPlot(int* request);
    void OnRead();
    void OnSave();
};
