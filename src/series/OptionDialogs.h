#pragma once
#include <string>

#include "platform/Dialog.h"

// "Graph Options" of the eight-channel series: plot elements, axes, segments, the data list
// of the technique, phase, which channels show and how several files are laid out.
class COption27 : public Dialog {
public:
    COption27();
    bool OnInitDialog() override;
    void OnCommand(int id) override;

    int m_bPrnAxis = 0, m_bPrnBaseline = 0, m_bPrnHeader = 0, m_bPrnParam = 0, m_bPrnResult = 0;
    int m_bEvsRef = 0;
    int m_bScrAxis = 0, m_bScrBaseline = 0, m_bScrHeader = 0, m_bScrParam = 0, m_bScrResult = 0;
    int m_bXFreeze = 0, m_bXGrid = 0, m_bXInvert = 0, m_bXTitle = 0;
    int m_bYFreeze = 0, m_bYGrid = 0, m_bYInvert = 0, m_bYTitle = 0;
    float m_fElectrodeArea = 0;
    int m_iSegFrom = 0, m_iSegTo = 0;
    std::string m_strHeader, m_strNote, m_strRefElectrode;
    float m_fXFreezeTo = 0, m_fXFreezeFrom = 0, m_fXScale = 0;
    std::string m_strXTitle, m_strXUnit;
    float m_fYFreezeTo = 0, m_fYFreezeFrom = 0, m_fYScale = 0;
    std::string m_strYTitle, m_strYUnit;
    int m_bCurrentDensity = 0;
    int m_bChannel[8] = {};
    int m_iMultiFile = -1;
    int m_iDataType = -1;
    int m_bSameChannel = 0;
    float m_fPhase = 0;
    int m_bCvTime = 0, m_bSaveSelected = 0;
    int m_bAllChannels = 0, m_bChannels1to4 = 0, m_bChannels5to8 = 0;
    int m_bApplyOverlay = 0;
    int m_bCursorLock = 0;
    int m_iTechnique = 0;

private:
    void OnAllChannels();
    void OnChannelHalf(int first);  // 0: channels 1-4, 4: channels 5-8
    int m_lockRadio = -1;  // shown only; the two buttons set m_bCursorLock
};

// The data list of a technique (empty for one without a list).
int Option27DataCount(int technique);
const char* Option27DataItem(int technique, int index);
