/*
 * Drives one stepper motor and three piezo voltages from the panel's edits and buttons. OnCommand
 * hands each button to its handler, which first pulls the edits in with UpdateData and gives up if
 * that fails. Both moves then query the motor, go on only if Ready() holds, send the instruction
 * and show the last position read. Motor traffic passes through MotorCommand, which leaves its
 * outcome in m_bLinkOk, m_bMotorOk and m_fMotorPos; voltages go through SetDrive and touch only
 * the link flag.
 */
#include "positioners/Mptest26B.h"

#include <cmath>

#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "positioners/ClosedLoopPiezo.h"
#include "positioners/MotorChain.h"
#include "positioners/PositionerErrors.h"

namespace {
constexpr int kReset = 1344, kRelative = 1451, kAbsolute = 1452, kSet = 1455, kPosition = 1453;
// Instruction and device share the first parameter word of command 73, instruction in the high
// byte: an absolute move of motor 1 gives 20 * 256 + 1 = 5121.
constexpr int kInstrReset = 0, kInstrHome = 1, kInstrRenumber = 2, kInstrAbsolute = 20, kInstrRelative = 21;
constexpr int kInstrQuery = 60;

// clang-format off
constexpr PanelCommandRow kCommands[] = {
    {63, 1}, {64, 1}, {65, 1}, {73, 3}, {90, 5},
};
// clang-format on
}  // namespace

CMptest26B::CMptest26B(int model, CursorKind arrow, CursorKind wait)
    : Dialog(0, "Motor and Piezo Test", 302, 158), m_iModel(model), m_hArrow(arrow), m_hWait(wait),
      m_link(kCommands) {
    m_fTravel = m_iMotorLength == 1 ? 56000.0f : 28000.0f;
    int o = 0;
    const char* number = "Stepper Motor Number";
    AddControl(number, -1, ControlKind::GroupBox);
    AddRadio({"Motor 1", "Motor 2", "Motor 3"}, {201, 202, 203}, &m_iMotor, ++o).group = number;
    const char* test = "Stepper Motor Test";
    AddControl(test, -1, ControlKind::GroupBox);
    // The group is named by its box's caption, so both must use the same string.
    const auto place = [](ControlDef& d, const char* group, int row, int col) {
        d.group = group;
        d.gridRow = row;
        d.gridCol = col;
    };
    place(AddButton("Reset", kReset), test, 0, 1);
    place(AddFloat("um", 1456, &m_fRelative, ++o, -28000, 28000), test, 1, 0);
    place(AddButton("Relative Move", kRelative), test, 1, 1);
    place(AddFloat("um", 1457, &m_fAbsolute, ++o, 0, 28000), test, 2, 0);
    place(AddButton("Absolte Move", kAbsolute), test, 2, 1);
    place(AddControl("Current Position (um) :", kPosition, ControlKind::EditText), test, 3, 0);
    const char* hv = "Piezo High Voltage";
    AddControl(hv, -1, ControlKind::GroupBox);
    place(AddFloat("X (V):", 1243, &m_fVoltX, ++o, 0, 150), hv, 0, 0);
    place(AddFloat("Y (V):", 1239, &m_fVoltY, ++o, 0, 150), hv, 1, 0);
    place(AddFloat("Z (V):", 1454, &m_fVoltZ, ++o, 0, 150), hv, 2, 0);
    place(AddButton("Set", kSet), hv, 2, 1);
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
}

bool CMptest26B::OnInitDialog() {
    Dialog::OnInitDialog();
    // The radio index starts at 0 and chain devices at 1, hence the + 1 here and in the handlers.
    MotorCommand(m_iMotor + 1, kInstrQuery, 0);
    ShowPosition();
    return true;
}

void CMptest26B::OnCommand(int id) {
    switch (id) {
    case kReset: OnReset(); break;
    case kRelative: OnRelativeMove(); break;
    case kAbsolute: OnAbsoluteMove(); break;
    case kSet: OnSetVoltages(); break;
    default: break;
    }
}

void CMptest26B::ShowError(int code) { ShowPositionerError(PositionerPanelKind::Mptest26B, code, this); }

void CMptest26B::ShowPosition() { SetDlgItemText(kPosition, Format("%.1f", double(m_fMotorPos))); }

// 75 V becomes 75 / 150 * 10 = 5 V of drive, which DriveWord turns into 32767; 150 V gives 65535.
int CMptest26B::HighVoltageWord(float volts) { return piezo::DriveWord(volts / 150.0f * 10.0f); }

void CMptest26B::MotorCommand(int device, int instruction, float value) {
    Sleep(100);
    const std::optional<motor::Instruction> in = motor::Build(device, instruction, value);
    // An instruction that can't be built ends here, before anything is sent, and leaves both flags
    // as they were.
    if (!in) return ShowError(2);
    m_link.m_iModel = m_iModel;
    motor::Instruction reply;
    const motor::Exchange r =
        motor::Send(m_link, *in, motor::ReplyLimitMs(m_iMotorLength == 1 ? 50 : 25), &reply);
    m_bLinkOk = m_link.m_bLinkOk;
    if (r == motor::Exchange::LinkFailed) return ShowError(1);
    // An instruction without an answer leaves m_bMotorOk alone, so the flag may date from an
    // earlier command.
    if (motor::Answers(instruction)) {
        if (r == motor::Exchange::NoReply) {
            m_bMotorOk = 0;
            return ShowError(4);
        }
        m_bMotorOk = 1;
        // One microstep is 0.09921875 um: a reply of 151181 reads as 14999.98984375 um, shown as
        // 15000.0.
        if (motor::CarriesPosition(instruction)) m_fMotorPos = float(reply.data) * 0.09921875f;
    }
    Sleep(100);
}

void CMptest26B::OnAbsoluteMove() {
    if (!UpdateData(true)) return;
    // The query refreshes both flags, so a dead link or silent motor stops the move. No travel
    // check follows, because the edit's own range of 0 to 28000 bounds the target.
    MotorCommand(m_iMotor + 1, kInstrQuery, 0);
    if (!Ready()) return;
    CurrentUi().SetCursor(m_hWait);
    MotorCommand(m_iMotor + 1, kInstrAbsolute, m_fAbsolute);
    CurrentUi().SetCursor(m_hArrow);
    ShowPosition();
}

void CMptest26B::OnRelativeMove() {
    if (!UpdateData(true)) return;
    MotorCommand(m_iMotor + 1, kInstrQuery, 0);
    if (!Ready()) return;
    // The target builds on the position just queried, not on the displayed one. From about 27500
    // um a step of 1000 gives 28500, beyond 28000, so error 5 appears and no move is sent.
    const float target = m_fMotorPos + m_fRelative;
    if (target < 0 || target > m_fTravel) return ShowError(5);
    CurrentUi().SetCursor(m_hWait);
    MotorCommand(m_iMotor + 1, kInstrRelative, m_fRelative);
    CurrentUi().SetCursor(m_hArrow);
    ShowPosition();
}

void CMptest26B::OnReset() {
    if (!UpdateData(true)) return;
    if (ShowMessage("Stepper motor will reset. Please make sure there are no electrodes and tip on the cell/sample "
                    "holder.",
                    "Warning", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // Reset has no answer: the motor flag is still the last reply's.
    MotorCommand(m_iMotor + 1, kInstrReset, 0);
    if (!Ready()) return;
    CurrentUi().SetCursor(m_hWait);
    Sleep(500);
    // Renumbering goes to device 0, not to the selected motor; homing then addresses the motor by
    // its number again.
    MotorCommand(0, kInstrRenumber, 0);
    if (!Ready()) return;
    CurrentUi().SetCursor(m_hWait);
    Sleep(500);
    MotorCommand(m_iMotor + 1, kInstrHome, 0);
    CurrentUi().SetCursor(m_hArrow);
    ShowPosition();
}

void CMptest26B::SetDrive(int axis, float volts) {
    const int word = HighVoltageWord(volts);
    m_link.m_iModel = m_iModel;
    // No message here: a failed handshake leaves the voltage where it was.
    if (m_iModel == 2600) {
        // Models differ in framing: 2600 has one command per axis (63, 64, 65) with a single word,
        // the other branch one command, 90, with the axis as 4, 5 or 6 in its first word.
        m_bLinkOk = m_link.Send(63 + axis, {word});
        Sleep(2);
    } else {
        m_bLinkOk = m_link.Send(90, {4 + axis, 1, word, 0, 0});
        Sleep(5);
    }
}

void CMptest26B::OnSetVoltages() {
    if (!UpdateData(true)) return;
    // Other models have no drive frame here, so the button sends nothing for them.
    if (m_iModel != 2600 && m_iModel != 2610) return;
    const float volts[3] = {m_fVoltX, m_fVoltY, m_fVoltZ};
    for (int axis = 0; axis < 3; ++axis) {
        SetDrive(axis, volts[axis]);
        Sleep(10);
    }
}
