#pragma once
#include <string>

#include "platform/Dialog.h"

// "Hardware Test Results": the self test's measured values and the report written from
// them. WriteReport is pure (no box, no beep), so the layouts can be compared as text and
// the quiet repetitive test can judge the values without showing anything.
class CSelftest : public Dialog {
public:
    static constexpr int kIdd = 235;
    static constexpr int kIdReport = 349;
    static constexpr int kIdHelp = 9;

    CSelftest();
    bool OnInitDialog() override;
    void OnCommand(int id) override;

    // Fills m_strReport (lines end in CR LF) and clears m_bAnalogOk at every failed check.
    void WriteReport();
    void BuildReport();  // the analog part
    void AppendLine();   // m_szLine and CR LF

    int m_bHasChannel2 = 0;
    int m_bHasGalvanostat = 0;
    int m_bDigitalOk = 1;
    int m_bAnalogOk = 1;
    int m_bDetailed = 0;
    int m_iRomYear = 1980, m_iRomMonth = 1, m_iRomDay = 1;
    float m_fRomVersion = 0;
    float m_fEOffset = 0;
    float m_fOffset[14] = {};  // 1..6 channel 1 at 1e-1..1e-6 A/V, 7..12 channel 2
    float m_fSens[6] = {};     // ratios at 1e-1..1e-6 A/V
    float m_fGain[3] = {}, m_fEGain[3] = {};
    float m_fGalvReading = 0;
    int m_iCheck[2] = {0, 0};  // the identity's two last bytes, kept but not shown
    std::string m_szLine;
    std::string m_strReport;

private:
    void Line(const std::string& text);
    void Blank() { Line(""); }
    void BriefLayout();
    void DetailedLayout();
    void GalvanostatLines();
};
