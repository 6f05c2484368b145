#include "control/System2.h"

CSystem2::CSystem2() : Dialog(701, "System Setup") {
    AddRadio({"Com &1", "Com &2", "Com &3", "Com &4", "Com &5", "Com &6", "Com &7", "Com &8",
              "Com &9"},
             {1222, 1223, 1224, 1225, 1226, 1227, 1228, 1229, 1230}, &m_nPortIndex, 1)
        .group = "Communication Port";
    AddRadio({"Standard", "Fast"}, {211, 1198}, &m_iBaud, 2).group = "Com Port Speed";
    AddRadio({"60 Hz", "50 Hz"}, {209, 210}, &m_nLineFreqIndex, 3).group = "Line Frequency";
    AddList("Data Length:", 1248, &m_nDataLength, 4,
            {"128K", "256K", "512K", "1024K", "2048K", "4096K", "8192K", "16384K"});
    AddRadio({"English", "Oriental"}, {201, 202}, &m_nLanguage, 5).group = "Windows";
    AddRadio({"&Cathodic Positive", "&Anodic Positive"}, {203, 204}, &m_nPolarity, 6).group =
        "Current Polarity";
    AddRadio({"Positive &Left", "Positive &Right"}, {205, 206}, &m_nPotAxis, 7).group =
        "Potential Axis";
    AddRadio({"Positive &Up", "Positive &Down"}, {207, 208}, &m_nCurrAxis, 8).group =
        "Current Axis";
    AddCheck("Present Data Override Warning", 450, &m_bOverrideWarning, 9);
    AddCheck("Save retrieve data during run", 452, &m_bSaveRetrieve, 10);
    AddCheck("Save Text File As Well", 1262, &m_bSaveTextToo, 11);
    AddCheck("Check Com port while idling", 1630, &m_bCheckComIdle, 12);
    AddCheck("Auto data save after run", 1761, &m_bAutoSave, 13);
    AddCheck("Au&tomatically detect Com port", 1724, &m_bAutoDetect, 14);
    AddButton("&Set Com Port", 1598);
    AddButton("ADC Calibration", 1373);
}

void CSystem2::OnCommand(int id) {
    if (id == 1598) {
        m_bSetComPort = 1;
        OnOK();
    }
}
