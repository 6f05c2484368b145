#pragma once
#include <vector>

#include "link/ComPort.h"
#include "platform/Dialog.h"
#include "platform/Ui.h"

// "iR Compensation": the compensation settings and the results of the last test, exchanged
// with the caller. Test measures the cell's Ru and RC at Test E by a potential step or a
// multi-sine on the dialog's own link, then raises the compensation level towards the
// target while watching the current for ringing.
class CIRComp2 : public Dialog {
public:
    CIRComp2();
    bool OnInitDialog() override;
    void OnCommand(int id) override;

    // Current-sensing resistance (ohm) of range index 0..8: 10^i, ten times that with
    // accessory code 3. Any other index has no limit: -1.
    static double SensitivityFromIndex(int index, int optionCode);

    // Handlers.
    void OnTest();
    void OnNextRun();
    void OnEnableAuto();
    void OnEnableManual();
    void OnCurrentInterrupt();
    void ShowError(int code);

    float m_stepAmplitude = 0, m_compLevel = 0, m_manualResistance = 0, m_testE = 0,
          m_overshoot = 0;
    int m_cellRcIndex = -1;
    CursorKind m_arrowCursor = CursorKind::Arrow, m_waitCursor = CursorKind::Wait;
    CComPort m_port;
    int m_testDone = 0, m_nextRun = 0, m_modeAlways = 0, m_autoComp = 1, m_compSwitch = 0;
    int m_ciAllowed = 1, m_rangeDown = 0, m_linkOk = 0, m_technique = 0, m_model = 2360,
        m_runGainIndex = 0;
    int m_enableChoice = 0, m_compRangeX10 = 0, m_optionCode = 0, m_knockCount = 0;
    float m_scanRate = 0.1f, m_sampleInterval = 0.01f;
    float m_resultRu = 0, m_resultRc = 0, m_resultLevel = 0, m_resultCompR = 0,
          m_resultUncompR = 0;
    double m_feedbackR = 0;  // ohm, of the last range the test used

    // The test's command words (what the next command of that number sends).
    int m_stepCode1 = 0x8000, m_stepCode2 = 0x8000, m_testECode = 0x8000, m_testEFraction = 0;
    int m_biasFlag = 0, m_levelCode = 0, m_gainIndex = 0, m_gainSwitch[3] = {0, 0, 0};
    int m_switchWord[3] = {1, 0, 1};
    int m_sampleTimer = 0, m_stepWord4 = 0, m_averages = 0, m_pointCount = 0;
    int m_sineWords[3] = {0, 0, 0};  // command 23
    int m_outputRange = 1, m_packedGain = 0, m_potentialGain[3] = {0, 0, 0},
        m_fourElectrodeWord = 0;
    int m_sineCountWord = 0, m_sineWord19 = 0, m_sineAverages = 0;
    double m_currentScale = 0;  // A/V of the multi-sine's present gain

    // Transient samples and the multi-sine's transform arrays and impedance tables.
    std::vector<float> m_x, m_y;
    float m_re[2048] = {}, m_im[2048] = {};
    float m_zRe[12] = {}, m_zIm[12] = {}, m_zMag[12] = {};

private:
    // The test, in IrTest.cpp. Each returns false when the link was lost.
    void SendCommand(int command);
    void WriteWord(int w);
    void Wait(uint32_t ms);
    bool Prepare();
    void SendStep();
    void SendTestPotential(uint32_t waitMs);
    bool RunStepTest(double* ru, double* rc);
    bool RunMultiSineTest(double* ru, double* rc);
    bool Transient(int ticks, int averages, int points, float* baseline, float* peak);
    bool SineAcquisition(int n, int word19, int countWord, double* vMin, double* vMax);
    bool DownloadTable(int length, int address, const std::vector<uint8_t>& bytes);
    void SetGain(int index);
    int SelectPotentialGain();
    bool Ramp(double ru, double rc);
    void EndTest();
    void ShowResults(double ru, double rc);
    void Fail(int code);
    bool m_lost = false;  // the link failed during this test
};
