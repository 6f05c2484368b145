/*
 * Drives the three stepper axes through the motor controller: it turns micrometres into counts,
 * sends a command, waits for the one-byte end signal and decodes the position that follows.
 * ReadPosition and MoveRelative both finish in TakePositionReply, which updates the process-wide
 * position globals, while MoveToLimit reads just the end byte and leaves them alone. ResetStage
 * chains limit drives and back-off moves and stores the new origins. Waits may pump messages, so
 * user interface code can run in the middle of a call and raise m_bStopRequest; ResetStage clears
 * that flag only at its end.
 */
#include "positioners/StageController.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/Clock.h"
#include "platform/Dialog.h"
#include "platform/TextFormat.h"
#include "positioners/StepperDriver.h"
#include "probe/ProbeGlobals.h"

namespace {
// clang-format off
constexpr PanelCommandRow kCommands[] = {
    {131, 6}, {133, 6}, {134, 1}, {137, 0},
};
// The stage panel with the piezo: the stage's commands, the cell for the calibration, the
// approach, the piezo controller and the calibration store.
constexpr PanelCommandRow kCommands262C[] = {
    {0, 1}, {1, 0}, {2, 0}, {4, 1}, {79, 6}, {90, 5}, {111, 2}, {112, 2},
    {131, 6}, {133, 6}, {134, 1}, {137, 0},
};
// clang-format on
constexpr int kBusy = 65534, kNoData = 65535;
// Indexed by the attempt number in ReadPosition: the first two busy replies are followed by these
// pauses, and a third is reported as an error before the index could pass the end.
constexpr uint32_t kBusyPausesMs[] = {200, 500};
// Farther than the stage can travel, so a drive toward the limit always reaches it.
constexpr float kLimitRunUm = 55000;
}  // namespace

// The 26C policy names no command table, so the constructor falls back to kCommands.
const StagePolicy kStage26CPolicy = {PositionerPanelKind::Probe26C, 22, false, false, true, 278};
const StagePolicy kStage262CPolicy = {PositionerPanelKind::Probe262C, 25, true, true, false, 278,
                                      kCommands262C, std::size(kCommands262C)};

namespace stage {

// The added 0.001 keeps a quotient that lands a hair under a whole number from losing a count when
// truncated: 100 um gives 100000, or 200000 for type 2. The cap keeps the conversion to 32 bits
// defined.
uint32_t DistanceCount(double um, int type) {
    const double k = type == 2 ? 2.0 : 1.0;
    return uint32_t(std::min(k * (std::fabs(um) / 0.001 + 0.001), 4294967295.0));
}

// A count of 200000 is tried as 100000, 50000 and then 25000, which fits, so the result is 8.
uint32_t SpeedDivisor(uint32_t speedCount) {
    uint32_t m = 1;
    while (speedCount / m > 32767 && m < 0x80000000u) m *= 2;
    return m;
}

// The length of a move is judged at the set speed, even if the maximum is then used. At 200 um/s,
// 50 um would take 0.25 s and so runs at 100 um/s; 150 um would take 0.75 s and runs at the
// maximum, or at 200 with Max Speed off. A speed of zero counts as an endless move, which avoids
// the division.
float MoveSpeed(int axis, double um, float speed, float maxSpeed, bool maxSpeedOn) {
    const double d = std::fabs(um);
    const double seconds = speed > 0 ? d / speed : 1e30;
    if (maxSpeedOn && seconds > 0.5) return axis == 3 && um < 0 ? 0.9f * maxSpeed : maxSpeed;
    if (seconds >= 0.5) return speed;
    return float(2 * d);
}

int FlagWord(bool forward, bool jog) { return (forward ? 1 : 0) | (jog ? 0 : 2) | 4 | 8; }

}  // namespace stage

// The policy is kept by reference, so it must outlive the controller.
StageController::StageController(const StagePolicy& policy, Dialog* panel)
    : m_link(policy.commands ? PanelLink(policy.commands, policy.commandCount) : PanelLink(kCommands)),
      m_policy(policy), m_panel(panel) {}

double& StageController::Absolute(int axis) {
    return axis == 1 ? g_dStagePosX : axis == 2 ? g_dStagePosY : g_dStagePosZ;
}

double& StageController::Origin(int axis) {
    return axis == 1 ? g_dStageZeroX : axis == 2 ? g_dStageZeroY : g_dStageZeroZ;
}

void StageController::ShowError(int code) { ShowPanelError(PositionerErrorTable(m_policy.errors), code, m_panel); }

void StageController::ShowLimitMessage(int n) {
    MessageBeep(MB_OK);
    const char* text = n == 1 ? "Forward limit hit." : n == 2 ? "Reverse limit hit." : n == 3 ? "Zero position reached." : "";
    ShowMessage(text, "Info", MB_OK | MB_ICONWARNING);
    if (m_panel) m_panel->GotoDlgCtrl(m_panel->FocusId());
}

// A stop request does not shorten this wait. The unsigned tick difference stays right when the
// tick counter wraps.
void StageController::Wait(uint32_t ms) {
    const bool pump = !m_policy.pumpGated || m_bPumpMessages;
    if (!pump) return Sleep(ms);
    const uint32_t start = GetTickCount();
    while (GetTickCount() - start < ms) {
        Sleep(1);
        PumpMessages();
    }
}

void StageController::ShowTimeLeft(const std::string& text) {
    if (m_panel && m_policy.timeLeftId) m_panel->SetDlgItemText(m_policy.timeLeftId, text);
}

// The write-failure flag is cleared first, so m_bLinkOk tells of this command alone and not of an
// earlier one.
bool StageController::Send(int command, std::initializer_list<int> words) {
    m_link.m_iModel = m_iModel;
    m_link.m_port.m_bWriteFailed = 0;
    const bool ok = m_link.Send(command, words) && !m_link.m_port.m_bWriteFailed;
    m_bLinkOk = ok ? 1 : 0;
    return ok;
}

void StageController::DrainReplies() {
    while (m_link.m_port.ReadByteNoWait() >= 0) {
    }
}

// Without position data the stored position keeps its old value and the motor is marked as failed,
// which makes LinkAndMotorOk false for the calling sequence.
void StageController::TakePositionReply(int axis, int address, int periods) {
    if (address == kNoData) {
        m_bMotorOk = 0;
        return ShowError(2);
    }
    const stepper::Position p = stepper::DecodePosition(address, periods, g_dStepperScale, g_iStepperType);
    m_dLastPos = p.um;
    if (axis >= 1 && axis <= 3) Absolute(axis) = p.um;
}

// Both reply words are read before the busy test, so a retry does not find the second word of the
// last reply still waiting. If the first word times out, the second is not waited for.
void StageController::ReadPosition(int axis) {
    Wait(50);
    m_iAxis = axis;
    for (int attempt = 0;; ++attempt) {
        if (!Send(134, {axis})) return ShowError(1);
        const int address = m_link.ReadWordTimed(CComPort::kBlockingReadLimitMs);
        const int periods = address < 0 ? -1 : m_link.ReadWordTimed(CComPort::kBlockingReadLimitMs);
        if (address < 0 || periods < 0) {
            // A controller that does not answer is one the panel cannot talk to.
            m_bMotorOk = 0;
            return ShowError(14);
        }
        if (address != kBusy) return TakePositionReply(axis, address, periods);
        if (attempt == 2) {
            m_bMotorOk = 0;
            return ShowError(14);
        }
        Wait(kBusyPausesMs[attempt]);
    }
}

// The end byte is looked for before the stop flag and the time limit, so a move that has already
// ended is reported as ended. The limit is capped at 4.0e9 ms to fit 32 bits.
int StageController::WaitForEnd(double seconds, bool countdown) {
    const uint32_t limitMs = uint32_t(std::min((seconds + kMoveMarginS) * 1000.0, 4.0e9));
    const uint32_t start = GetTickCount();
    for (;;) {
        const int b = m_link.m_port.ReadByteNoWait();
        if (b >= 0) return b;
        if (m_bStopRequest) {
            m_link.WriteByte(27);
            return -1;
        }
        if (GetTickCount() - start >= limitMs) {
            // A move that never ends is stopped, not waited for forever.
            m_link.WriteByte(27);
            m_bMotorOk = 0;
            ShowError(4);
            return -2;
        }
        const double at = double(GetTickCount() - start) / 1000.0;
        const uint32_t slice = GetTickCount();
        // The port is polled about every 100 ms; a stop request cuts the slice short, so ESC goes
        // out without waiting for the rest of it.
        while (GetTickCount() - slice < 100 && !m_bStopRequest) {
            Sleep(1);
            if (!m_policy.pumpGated || m_bPumpMessages) PumpMessages();
        }
        if (countdown) ShowTimeLeft(Format("%.1f", std::max(seconds - at, 0.0)));
    }
}

void StageController::MoveRelative(int axis, double um) {
    if (m_bStopRequest || std::fabs(um) < 9.999e-10) return;
    m_iAxis = axis;
    const float s = stage::MoveSpeed(axis, um, m_fSpeed, m_fMaxSpeed, m_bMaxSpeed != 0);
    const uint32_t speed = stepper::MoveCount(s, g_iStepperType);
    const uint32_t distance = stage::DistanceCount(um, g_iStepperType);
    // Drops moves too small for the divisor: 0.001 um with type 0 is one count against a divisor
    // of 1, and 1 is less than 1.001, so nothing is sent.
    if (double(distance) < double(stage::SpeedDivisor(speed)) + 0.001) return;
    const int flags = stage::FlagWord(um > 0, m_bJog != 0);
    const double seconds = speed ? double(distance) / double(speed) : 0.0;
    // The 32-bit counts travel low word first: a distance of 100000 goes out as 34464 and 1.
    if (!Send(133, {axis, int(distance & 0xFFFF), int(distance >> 16), int(speed & 0xFFFF), int(speed >> 16), flags}))
        return ShowError(1);
    const int end = WaitForEnd(seconds, true);
    if (end == -2) return;
    if (end == -1) {
        MessageBeep(MB_OK);
        ShowTimeLeft("0");
        Wait(100);
        // Whatever the controller says after the stop is not the fresh query's answer.
        DrainReplies();
        return ReadPosition(axis);
    }
    if (end == 1 || end == 2) ShowLimitMessage(end);
    if (end == 33) {
        m_bMotorOk = 0;
        return ShowError(14);
    }
    ShowTimeLeft("0");
    // After its end byte the controller sends the position, also when a limit was hit, so these
    // two words must be read here or they would be taken for the next command's reply.
    const int address = m_link.ReadWordTimed(CComPort::kBlockingReadLimitMs);
    const int periods = address < 0 ? -1 : m_link.ReadWordTimed(CComPort::kBlockingReadLimitMs);
    if (address < 0 || periods < 0) {
        m_bMotorOk = 0;
        return ShowError(14);
    }
    TakePositionReply(axis, address, periods);
}

void StageController::MoveToLimit(int axis, bool showMessage) {
    if (m_bStopRequest) return;
    m_iAxis = axis;
    const float s = axis == 3 ? 0.9f * m_fMaxSpeed : m_fMaxSpeed;
    const uint32_t speed = stepper::MoveCount(s, g_iStepperType);
    const uint32_t distance = stepper::MoveCount(kLimitRunUm, g_iStepperType);
    if (!Send(131, {axis, int(distance & 0xFFFF), int(distance >> 16), int(speed & 0xFFFF), int(speed >> 16),
                    stage::FlagWord(false, false)}))
        return ShowError(1);
    // At the default 800 um/s the 55000 um run allows about 69 s plus the margin. The limit switch
    // normally ends it sooner.
    const int end = WaitForEnd(speed ? double(distance) / double(speed) : 0.0, false);
    if (end < 0) return;
    if (end == 33) ShowError(14);
    if (!showMessage) return;
    if (end == 2)
        ShowLimitMessage(3);
    else
        MessageBeep(MB_OK);
}

// Maximum speed is forced for the whole reset and the user's setting is put back on both ways out.
bool StageController::ResetStage() {
    const int savedMaxSpeed = m_bMaxSpeed;
    m_bMaxSpeed = 1;
    if (ShowMessage("Stepper motor will reset. Please make sure there are no electrodes and tip on the cell/sample "
                    "holder.",
                    "Warning", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        m_bMaxSpeed = savedMaxSpeed;
        return false;
    }
    if (m_policy.cursorOnReset) CurrentUi().SetCursor(m_hWait);
    m_bMoving = 1;
    // Each homed axis backs off from its limit, and where it ends is its new origin.
    const auto backOff = [this](int axis) {
        MoveRelative(axis, m_fBackOff[axis - 1]);
        // A failed or stopped back-off must not define an origin, since m_dLastPos may then be
        // from an earlier move or from a point short of the target.
        if (LinkAndMotorOk() && !m_bStopRequest) Absolute(axis) = Origin(axis) = m_dLastPos;
    };
    bool homed = false;
    if (m_iHomeAxis >= 0 && m_iHomeAxis <= 2) {
        const int axis = m_iHomeAxis + 1;
        MoveToLimit(axis, false);
        if (LinkAndMotorOk()) {
            Wait(500);
            backOff(axis);
            homed = true;
        }
    } else {
        // Z goes first because its reverse direction lifts it, so X and Y travel with Z raised. If
        // this drive fails, X and Y are not moved.
        MoveToLimit(3, false);
        if (LinkAndMotorOk()) {
            Wait(500);
            MoveToLimit(1, false);
            Wait(500);
            MoveToLimit(2, false);
            Wait(500);
            // Z backs off last, once X and Y are in place. After a Stop the remaining calls return
            // at once, as the flag is still set.
            for (int axis = 1; axis <= 3; ++axis) backOff(axis);
            homed = true;
        }
    }
    if (m_policy.cursorOnReset) CurrentUi().SetCursor(m_hArrow);
    // `homed` only says that the sequence was run through, so errors and a Stop are tested again
    // before the positions are declared valid.
    if (homed && LinkAndMotorOk() && !m_bStopRequest) g_bStageValid = 1;
    m_bMaxSpeed = savedMaxSpeed;
    m_bMoving = 0;
    m_bStopRequest = 0;
    return true;
}

void StageController::SendEndOfReset() {
    if (!Send(137, {})) ShowError(1);
}
