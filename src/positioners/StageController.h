#pragma once
#include <cstdint>
#include <string>

#include "platform/Ui.h"
#include "positioners/PanelLink.h"
#include "positioners/PositionerErrors.h"

class Dialog;

// What tells the panels that drive the stepper stage apart.
struct StagePolicy {
    PositionerPanelKind errors;
    int busyCode;         // the "motor is moving" code of the panel's table
    bool refuseSliders;   // a slider while moving shows the busy code (else it is ignored)
    bool pumpGated;       // waits let the user interface run only while m_bPumpMessages is set
    bool cursorOnReset;   // busy cursor for the length of a reset
    int timeLeftId;       // the countdown edit, 0 for none
    const PanelCommandRow* commands = nullptr;  // the panel's sender table; none: the stage's
    size_t commandCount = 0;
};
extern const StagePolicy kStage26CPolicy;
extern const StagePolicy kStage262CPolicy;

// The stepper stage's counts, each 0.001 um, as the controller takes them.
namespace stage {
// A relative move's distance count: truncate(k x (|um| / 0.001 + 0.001)), k = 2 for type 2.
uint32_t DistanceCount(double um, int type);
// The smallest power of two that brings a speed count within 15 bits.
uint32_t SpeedDivisor(uint32_t speedCount);
// The speed a relative move runs at: the maximum (0.9 of it lifting Z) for a long move with
// Max Speed ticked, the set speed, or twice the distance so a short move lasts half a second.
float MoveSpeed(int axis, double um, float speed, float maxSpeed, bool maxSpeedOn);
// bit 0 forward, bit 1 unless jogging, bits 2 and 3 always.
int FlagWord(bool forward, bool jog);
}  // namespace stage

// The three stepper axes behind the motor controller: position queries, relative moves,
// drives to the reverse limit and the reset, with the positions kept in the process-wide
// stage globals. The probe panels own one; the motor macro runner builds one per line and
// shows nothing of it but its boxes. Waits are bounded (the travel at the commanded speed
// plus a margin) and let the user interface run, so Stop works; m_bMoving and
// m_bStopRequest belong to the calling sequence, which sets and clears them, so a Stop
// cancels every axis the sequence had still to move.
class StageController {
public:
    explicit StageController(const StagePolicy& policy = kStage26CPolicy, Dialog* panel = nullptr);

    void ReadPosition(int axis);                  // axis 1 X, 2 Y, 3 Z
    void MoveRelative(int axis, double um);
    void MoveTo(int axis, double targetUm) { MoveRelative(axis, targetUm - Absolute(axis)); }
    void MoveToLimit(int axis, bool showMessage);
    // Asks, then homes the axis group of m_iHomeAxis (0 X, 1 Y, 2 Z, 3 all); false when the
    // user declined.
    bool ResetStage();
    void SendEndOfReset();  // command 137, also after a declined reset
    bool LinkAndMotorOk() const { return m_bLinkOk && m_bMotorOk; }
    const StagePolicy& Policy() const { return m_policy; }

    void ShowError(int code);
    void ShowLimitMessage(int n);
    void Wait(uint32_t ms);  // sleeps, letting the user interface run where allowed

    static double& Absolute(int axis);  // g_dStagePosX/Y/Z
    static double& Origin(int axis);    // g_dStageZeroX/Y/Z

    PanelLink m_link;
    int m_iModel = 2600;
    float m_fSpeed = 200, m_fMaxSpeed = 800, m_fTravel = 50000;
    float m_fBackOff[3] = {25000, 25000, 25000};
    int m_bMaxSpeed = 1, m_iHomeAxis = 3;
    int m_bLinkOk = 0, m_bMotorOk = 1;
    int m_bMoving = 0, m_bStopRequest = 0, m_bJog = 0, m_iAxis = 0;
    int m_bPumpMessages = 1;
    double m_dLastPos = 0;
    CursorKind m_hArrow = CursorKind::Arrow, m_hWait = CursorKind::Wait;

    // Beyond the time a move should take, the controller is given this long before it is
    // taken as silent.
    static constexpr double kMoveMarginS = 5.0;

private:
    bool Send(int command, std::initializer_list<int> words);
    // The position reply (two words) with the busy retries; stores the axis's position.
    void TakePositionReply(int axis, int address, int periods);
    // Waits for a move's end byte: the byte, -1 when stopped (ESC sent), -2 when none came in
    // time (ESC sent, code shown).
    int WaitForEnd(double seconds, bool countdown);
    void ShowTimeLeft(const std::string& text);
    void DrainReplies();

    const StagePolicy& m_policy;
    Dialog* m_panel;
};
