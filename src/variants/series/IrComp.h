#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Dialog.h"

// The earlier "iR Compensation": test settings, automatic or manual compensation, once or
// always, and the results of a test when there are any. Its Test button does nothing and it
// sends nothing; the test-support routines it carries take and return plain numbers.
class CIrComp : public Dialog {
public:
    CIrComp();
    bool OnInitDialog() override;
    void OnCommand(int id) override;

    float m_fStepAmplitude = 0, m_fCompLevel = 0, m_fManualResistance = 0, m_fTestPotential = 0,
          m_fOvershoot = 0;
    int m_bTested = 0, m_bCompNextRun = 0, m_bAlways = 0, m_bAutomatic = 1;
    float m_fResistance = 0, m_fRcConstant = 0, m_fCompResult = 0, m_fUncompResistance = 0;
    int m_iModel = 0;  // the link's model, 2360 once opened
    int m_iMode = 0;   // 3: the first sensitivity scale doubles

    // Gain and range search state.
    int m_iGain = 0, m_iRange = 0, m_iHighestRange = 0, m_bOverload = 0;
    int m_iCode16 = 0;
    int m_iCodeHigh = 0, m_iCodeLow = 0;
    double m_dSlope = 0, m_dIntercept = 0, m_dCorrelation = 0;
    float m_fMeasured = 0;
    std::vector<float> m_fX, m_fY;     // samples of FitLine (2048 each)
    std::vector<float> m_fRe, m_fIm;   // the spectrum's real and imaginary parts (2048 each)

    // 1: measure again after a gain or range change; 0: settled.
    int AutoRangeStep(float peak);
    int VoltsToCode16(float volts);   // trunc(V * 65535 / 10 + 0.1), within 0..65535
    uint32_t VoltsToCode32(float volts);
    // Least squares over samples start..end-1, clipped to the buffers; 0 when fewer than 2.
    int FitLine(int start, int end);
    double SensitivityScale(int index) const;
    // In-place radix-2 transform of `count` points (a power of two up to 2048); false else.
    bool Fft(int count);
    // The instrument-side routines of this variant have no effect.
    void SendCommand(int) {}
    int ReadValue() { return 0; }
    int MeasureValue();  // stores 0: nothing is measured
    void ShowError(int code);

private:
    void ShowNextRunBox();
    void ShowResults();
    int m_shownEnable = -1, m_shownMode = -1;  // the radios, shown from their members
    std::string m_shownResult[4];
};
