#pragma once
#include "link/ComPort.h"
#include "platform/Ui.h"

// The hardware-test object as a service object: its own link, its command sender and the
// calibration load the run engine relies on. Reads are bounded: a reply that does not come
// counts as a failed link and leaves the calibration values as they were.
class CTest23F {
public:
    CTest23F();  // resets the multi-sine calibration tables

    int m_iModel = 2360;
    CComPort m_port;
    int m_bLinkOk = 0;
    CursorKind m_hArrow = CursorKind::Arrow;
    CursorKind m_hWait = CursorKind::Wait;
    int m_iCalAddr = 1;
    int m_iCalCount = 0;
    int m_iLastLo = 0, m_iLastHi = 0;
    float m_fOffsetLimit = 0.12f;
    float m_fScaleMax = 1.1f;
    float m_fScaleMin = 0.9f;
    float m_fRefVolts = 5.0f;
    int m_iLineFreq = 60;

    void SendCommand(int command);
    void WriteWord(int value);
    void WriteByte(int value);
    float ReadWord();  // hi * 256 + lo; a missing byte clears m_bLinkOk
    void ReadDacGainFactor();
    void LoadCalibration();
    // The full self test with its own dialogs; completed with the service dialogs.
    void RunSelfTest() {}
};
