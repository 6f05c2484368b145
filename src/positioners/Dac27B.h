#pragma once
#include "platform/Dialog.h"
#include "positioners/PanelLink.h"

// "DAC Calibration": the eight outputs driven to +10, 0 and -10 V and measured with an
// external voltmeter; from the readings a gain and an offset per output, kept for the
// process, stored in the instrument's calibration memory and read back, and checked at
// calibrated +9, 0 and -9 V.
class CDac27B : public Dialog {
public:
    CDac27B();
    void OnCommand(int id) override;

    void OnDrive(float volts);         // +10V, 0V, -10V
    void OnCheck(float volts);         // +9V, 0V, -9V through the calibration
    bool OnCalibrate();                // the readings checked and taken over; false on a refusal
    void OnWrite();
    void OnRead();
    void ShowError(int code);
    bool SendCommand(int command);

    static int CodeOf(float volts);
    // 20 / (|P| + |M|); 0 when the readings cannot give a finite gain.
    static float GainOf(float plus, float minus);

    float m_afPlus10V[8] = {}, m_afMinus10V[8] = {}, m_afZeroV[8] = {}, m_afGain[8] = {},
          m_afOffset[8] = {};
    PanelLink m_link;
    int m_bLinkOk = 0;
    int m_iRecordAddress = 0, m_iByteCount = 0;
    int m_aiDacCode[8] = {};

private:
    bool Derive(float slack = 0);
    void Keep();
};
