#pragma once
#include "platform/Dialog.h"
#include "platform/Ui.h"

// "iR Compensation": the compensation settings and the results of the last test, exchanged
// with the caller. The test itself belongs to the service dialogs.
class CIRComp2 : public Dialog {
public:
    CIRComp2();
    bool OnInitDialog() override;
    void OnCommand(int id) override;

    // Current-sensing resistance (ohm) of range index 0..8: 10^i, ten times that with
    // accessory code 3. Any other index has no limit: -1.
    static double SensitivityFromIndex(int index, int optionCode);

    float m_stepAmplitude = 0, m_compLevel = 0, m_manualResistance = 0, m_testE = 0,
          m_overshoot = 0;
    int m_cellRcIndex = -1;
    CursorKind m_arrowCursor = CursorKind::Arrow, m_waitCursor = CursorKind::Wait;
    int m_testDone = 0, m_nextRun = 0, m_modeAlways = 0, m_autoComp = 1, m_compSwitch = 0;
    int m_ciAllowed = 1, m_technique = 0, m_model = 2360, m_runGainIndex = 0;
    int m_enableChoice = 0, m_compRangeX10 = 0, m_optionCode = 0, m_knockCount = 0;
    float m_scanRate = 0.1f, m_sampleInterval = 0.01f;
    float m_resultRu = 0, m_resultRc = 0, m_resultLevel = 0, m_resultCompR = 0,
          m_resultUncompR = 0;
};
