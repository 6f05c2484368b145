#pragma once
#include "platform/Dialog.h"
#include "platform/Ui.h"
#include "positioners/PanelLink.h"

// "Motor and Piezo Test": one stepper motor of the motor chain moved absolute or relative,
// reset and homed, and fixed high voltages on the three piezo axes (the instrument's drive
// converters on model 2600, the closed-loop controller on 2610). Opened by the stepper and
// piezo probe panel.
class CMptest26B : public Dialog {
public:
    explicit CMptest26B(int model = 2600, CursorKind arrow = CursorKind::Arrow, CursorKind wait = CursorKind::Wait);
    bool OnInitDialog() override;
    void OnCommand(int id) override;

    void OnReset();
    void OnRelativeMove();
    void OnAbsoluteMove();
    void OnSetVoltages();
    // One chain instruction; sets m_bLinkOk, m_bMotorOk and, for a position reply, m_fMotorPos.
    void MotorCommand(int device, int instruction, float value);
    void ShowPosition();
    void ShowError(int code);
    // The 0 .. 10 V drive word of a high voltage of 0 .. 150 V.
    static int HighVoltageWord(float volts);

    float m_fAbsolute = 15000, m_fRelative = 1000;
    float m_fVoltX = 0, m_fVoltY = 0, m_fVoltZ = 0;
    int m_iMotor = 0, m_iModel;
    int m_bLinkOk = 0, m_bMotorOk = 0, m_iMotorLength = 0;
    float m_fTravel, m_fMotorPos = 0;
    CursorKind m_hArrow, m_hWait;
    PanelLink m_link;

private:
    bool Ready() const { return m_bLinkOk && m_bMotorOk; }
    void SetDrive(int axis, float volts);  // axis 0 X, 1 Y, 2 Z
};
