/*
 * Drives a three-axis inchworm positioner and its two electrodes from a dialog, over a byte link.
 * The motors report no position, so MoveInchworm repeats each reported drive step on shared
 * globals for address, phase and periods, and UpdateReadings turns those globals into micrometres
 * on a timer. OnMove checks the link, switches the electrodes on if wanted, sends the drive
 * address and then calls MoveInchworm, in that order. MoveInchworm pumps messages between steps,
 * so the timer and OnStop run inside it and reach it through member flags.
 */
#include "positioners/Probe.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "link/ComPort.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "positioners/PositionerErrors.h"
#include "positioners/ProbeStatus.h"
#include "probe/ProbeGlobals.h"
#include "series/SeriesCalibration.h"

namespace {
constexpr int kHelp = 57670, kTimerId = 2, kTimerMs = 200;
constexpr int kProbeCurrent = 449, kSubstrateCurrent = 450;
constexpr int kProbeSensList = 321, kSubstrateSensList = 510;

// clang-format off
struct AxisIds {
    const char* name;
    int clicks, distance, calibrate, abs, rel, zero, travel, rate, move, stop;
};
// Row order is the axis index, which also selects the entries of the pointer tables below and is
// added to the base commands 50, 70, 73 and 76. Reordering the rows would make a button of one
// axis drive another.
constexpr AxisIds kAxes[3] = {
    {"X", 1053, 1037, 1018, 1004, 1005, 1001, 1019, 1022, 1025, 1028},
    {"Y", 1054, 1038, 1040, 351, 352, 1002, 1020, 1023, 1026, 1035},
    {"Z", 1055, 1039, 1041, 353, 354, 1003, 1021, 1024, 1027, 1036},
};
// The second number of a row matches the count of words that the Send calls here pass with that
// command: twelve for 70, five for 76, none for 99. Keep both in step when a command changes.
constexpr PanelCommandRow kCommands[] = {
    {0, 1}, {8, 1}, {1, 0}, {3, 1}, {4, 1}, {6, 2}, {7, 2}, {14, 0}, {15, 0}, {49, 1},
    {50, 1}, {51, 1}, {52, 1}, {63, 2}, {70, 12}, {71, 12}, {72, 12}, {73, 1}, {74, 1}, {75, 1},
    {76, 5}, {77, 5}, {78, 5}, {91, 1}, {92, 1}, {93, 1}, {94, 1}, {99, 0},
};
// clang-format on
const char* const kSensitivities[10] = {"1.e-003", "1.e-004", "1.e-005", "1.e-006", "1.e-007",
                                        "1.e-008", "1.e-009", "1.e-010", "1.e-011", "1.e-012"};
constexpr int kSetupFirst = 57888, kSetupThird = 57889, kSetupTest = 24196, kSetupMove = 37976;
constexpr int kDriveOneVolt = 6553;  // truncate(1.0 / 10 x 65535 + 0.1)

// The per-axis inchworm state, by axis index.
float* const kDistance[3] = {&g_fInchDistanceX, &g_fInchDistanceY, &g_fInchDistanceZ};
float* const kClicks[3] = {&g_fInchClicksX, &g_fInchClicksY, &g_fInchClicksZ};
int* const kAddr[3] = {&g_iInchAddrX, &g_iInchAddrY, &g_iInchAddrZ};
// A phase is 0 or 1 and flips whenever the drive address turns round at either end of its window.
int* const kPhase[3] = {&g_iInchPhaseX, &g_iInchPhaseY, &g_iInchPhaseZ};
// Counts those turns: up by one in a forward move, down by one in a reverse move, back to 0 at the
// reverse limit.
int* const kPeriods[3] = {&g_iInchPeriodsX, &g_iInchPeriodsY, &g_iInchPeriodsZ};
double* const kZero[3] = {&g_dStageZeroX, &g_dStageZeroY, &g_dStageZeroZ};

// Z keeps no turning address of its own because MoveInchworm scales the window by a ratio for X
// and Y alone; Z turns at the common end address.
int TurnOrEnd(int axis) {
    return axis == 0 ? g_iInchTurnAddrX : axis == 1 ? g_iInchTurnAddrY : g_iInchEndAddr;
}

// The group is named by the same string that captions its group box, so the two must stay
// identical.
void Place(ControlDef& d, const char* group, int row, int col) {
    d.group = group;
    d.gridRow = row;
    d.gridCol = col;
}

void InformBox(const std::string& text) { ShowMessage(text, "Inform", MB_OK); }

// A scale of 0 (a dead converter) would turn every reading into infinity.
float UsableScale(float scale) { return scale != 0.0f ? scale : 1.0f; }
}  // namespace

CProbe::CProbe(int model, CursorKind arrow, CursorKind wait)
    : Dialog(0, "SECM Probe Control", 439, 207), m_link(kCommands), m_hArrow(arrow), m_hWait(wait) {
    m_link.m_iModel = model;
    int o = 0;
    const char* calib = "Inchworm Motor Calibration";
    AddControl(calib, -1, ControlKind::GroupBox);
    Place(AddStatic("Number of Clicks"), calib, 0, 1);
    Place(AddStatic("Distance (um)"), calib, 0, 2);
    for (int a = 0; a < 3; ++a) {
        Place(AddStatic(std::string(kAxes[a].name) + ":"), calib, a + 1, 0);
        // ++o numbers the bound fields in order of creation, across the groups. A field inserted
        // in the middle shifts the numbers of those after it.
        Place(AddFloat("", kAxes[a].clicks, &m_fClicks[a], ++o, 1000, 50000), calib, a + 1, 1);
        Place(AddFloat("", kAxes[a].distance, &m_fDistance[a], ++o, 1000, 50000), calib, a + 1, 2);
        Place(AddButton(std::string("&Calib ") + kAxes[a].name + " Motor", kAxes[a].calibrate), calib, a + 1, 3);
    }
    const char* probe = "Probe Electrode";
    AddControl(probe, -1, ControlKind::GroupBox);
    Place(AddFloat("Probe &E (V) .........", 1006, &m_fProbeE, ++o, -3.276, 3.276), probe, 0, 0);
    Place(AddList("&Sensitivity (A/V) ...", kProbeSensList, &m_iProbeSens, ++o), probe, 1, 0);
    Place(AddCheck("Probe E &On", 1012, &m_bProbeOn, ++o), probe, 2, 0);
    const char* substrate = "Substrate Electrode";
    AddControl(substrate, -1, ControlKind::GroupBox);
    Place(AddFloat("S&ubstrate E (V) ........", 1007, &m_fSubstrateE, ++o, -3.276, 3.276), substrate, 0, 0);
    Place(AddList("Sensiti&vity (A/V) ......", kSubstrateSensList, &m_iSubstrateSens, ++o), substrate, 1, 0);
    Place(AddCheck("Substrate E O&n", 521, &m_bSubstrateOn, ++o), substrate, 2, 0);

    const char* position = "Position";
    AddControl(position, -1, ControlKind::GroupBox);
    Place(AddStatic("Absolute (um)"), position, 0, 1);
    Place(AddStatic("Relative (um)"), position, 0, 2);
    Place(AddStatic("Travel (um)"), position, 0, 4);
    Place(AddStatic("Rate (um/s)"), position, 0, 5);
    for (int a = 0; a < 3; ++a) {
        const AxisIds& ids = kAxes[a];
        Place(AddStatic(std::string(ids.name) + ":"), position, a + 1, 0);
        Place(AddControl("", ids.abs, ControlKind::EditText), position, a + 1, 1);
        Place(AddControl("", ids.rel, ControlKind::EditText), position, a + 1, 2);
        Place(AddButton("&Zero", ids.zero), position, a + 1, 3);
        Place(AddFloat("", ids.travel, &m_fTravel[a], ++o, -50000, 50000), position, a + 1, 4);
        Place(AddFloat("", ids.rate, &m_fRate[a], ++o, 0.001, 200), position, a + 1, 5);
        Place(AddButton("&Move", ids.move), position, a + 1, 6);
        Place(AddButton("S&top", ids.stop), position, a + 1, 7);
    }
    AddFloat("Prode &Radius (um) .....", 1046, &m_fRadius, ++o, 0.001, 100);
    const char* ratio = "Forward and Reverse Distance Ratio";
    AddControl(ratio, -1, ControlKind::GroupBox);
    Place(AddFloat("&X Direction:", 1047, &m_fRatioX, ++o, 0.9, 1.1), ratio, 0, 0);
    Place(AddFloat("&Y Direction:", 1048, &m_fRatioY, ++o, 0.9, 1.1), ratio, 0, 1);
    const char* reading = "Current Reading";
    AddControl(reading, -1, ControlKind::GroupBox);
    Place(AddControl("Probe i (A) ..............", kProbeCurrent, ControlKind::EditText), reading, 0, 0);
    Place(AddControl("Substrate i (A) ........", kSubstrateCurrent, ControlKind::EditText), reading, 1, 0);
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
    AddButton("&Help", kHelp);
}

bool CProbe::OnInitDialog() {
    Dialog::OnInitDialog();
    for (int list : {kProbeSensList, kSubstrateSensList}) {
        // The list is emptied before it is filled, and the selection is set further down because
        // it needs the ten entries in place.
        ResetContent(list);
        for (const char* s : kSensitivities) AddString(list, s);
    }
    SetCurSel(kProbeSensList, m_iProbeSens);
    SetCurSel(kSubstrateSensList, m_iSubstrateSens);
    for (int a = 0; a < 3; ++a) {
        SetDlgItemText(kAxes[a].travel, Format("%.1f", double(m_fTravel[a])));
        SetDlgItemText(kAxes[a].rate, Format("%.1f", double(m_fRate[a])));
    }
    SetTimer(kTimerId, kTimerMs);
    // Fills the position and current fields at once instead of leaving them blank until the first
    // timer tick.
    UpdateReadings();
    return true;
}

void CProbe::OnCommand(int id) {
    for (int a = 0; a < 3; ++a) {
        if (id == kAxes[a].move) return OnMove(a);
        if (id == kAxes[a].stop) return OnStop(a);
        if (id == kAxes[a].zero) return OnZero(a);
        if (id == kAxes[a].calibrate) return OnCalibrateMotor(a);
    }
}

void CProbe::OnTimer(int) { UpdateReadings(); }

void CProbe::UpdateReadings() {
    RaiseInchwormTurningAddresses();
    for (int a = 0; a < 3; ++a) {
        // The position is rebuilt from the tracked turns, address and phase together with the
        // calibrated distance and clicks. Nothing is asked of the instrument here, so this can run
        // in the middle of a move.
        m_fPos[a] = float(InchwormAxisPosition(*kPeriods[a], *kDistance[a], *kClicks[a], *kAddr[a],
                                               g_iInchStartAddr, TurnOrEnd(a), *kPhase[a]));
        SetDlgItemText(kAxes[a].abs, Format("%.4f", double(m_fPos[a])));
        SetDlgItemText(kAxes[a].rel, Format("%.4f", double(m_fPos[a] - float(*kZero[a]))));
    }
    SetDlgItemText(kProbeCurrent, ElectrodeCurrentText(g_bProbeOn, g_fLiveCurrent1));
    SetDlgItemText(kSubstrateCurrent, ElectrodeCurrentText(g_bSubstrateOn, g_fLiveCurrent2));
}

void CProbe::OnZero(int axis) {
    // Refreshes m_fPos first, so the zero is taken from the current position and not from the last
    // timer tick.
    UpdateReadings();
    *kZero[axis] = m_fPos[axis];
    SetDlgItemText(kAxes[axis].rel, Format("%.4f", 0.0));
}

// Chooses how far the drive address jumps per step and how many jumps make up the travel. With
// span 5700, 2 um per click and 10 um/s, f is 5, the divisor is (1000 - 50) / 5 = 190 and the step
// is 30; a travel of 20 um is 10 clicks, so the count is 5700 x 10 / 30 = 1900.
CProbe::MovePlan CProbe::PlanMove(int span, float umPerClick, float rate, float travel) {
    const double f = double(rate) / double(umPerClick);  // clicks per second
    int step = span;
    // Above about 83.3 clicks per second one step spans the whole window. Below that 1000 - 10f
    // stays positive, and the floor of 1 keeps a very slow rate from giving a step of 0, which
    // would never advance and would divide by zero in the count.
    if (!(12.0 * f > 1000.0)) step = std::max(1, int(double(span) / ((1000.0 - 10.0 * f) / f)));
    const double count = double(span) * (double(travel) / double(umPerClick)) / double(step);
    // The count travels as 32 bits, and converting a larger double to uint32_t would be undefined,
    // hence the clamp.
    return {step, uint32_t(std::clamp(count, 0.0, 4294967295.0))};
}

// Indexes follow kSensitivities, from 1e-3 down to 1e-12 A/V. The gain code stops at 6 and the
// rest goes to the extra stage: index 8 gives code 6, extra 2 and 1e-11 A/V.
CProbe::Gain CProbe::GainOf(int index) {
    index = std::clamp(index, 0, 9);
    const float perVolt = float(std::pow(10.0, -(index + 3)));
    return index <= 6 ? Gain{index, 0, perVolt} : Gain{6, index - 6, perVolt};
}

// Maps volts to an offset 16-bit code: 0 V gives 32768 and 3 V gives 62768. The fields' limits of
// -3.276 and 3.276 V give 8 and 65528, inside the range. The 0.01 stops a product just under a
// whole number from being truncated one too low.
int CProbe::PotentialCode(float volts) { return int(double(volts) / 3.2768 * 32768 + 32768 + 0.01); }

// A 24-bit reading with zero at mid-scale: 0 is -20 V, 8388608 is 0 V and 16777215 is just under
// +20 V.
float CProbe::ConverterVolts(uint32_t raw) { return float((double(raw) - 8388608.0) * 20.0 / 8388608.0); }

bool CProbe::Send(int command, std::initializer_list<int> words) {
    // The flag reflects the latest command only, so a caller that looks at m_bLinkOk after several
    // sends sees the result of the last one.
    m_bLinkOk = m_link.Send(command, words) && !m_link.m_port.m_bWriteFailed ? 1 : 0;
    return m_bLinkOk != 0;
}

int CProbe::ReadByte(uint32_t ms) {
    const int b = m_link.ReadByteTimed(ms);
    // The time-out is taken from the port's flag, not from the value returned, so callers can test
    // for a negative number.
    return m_link.m_port.m_bTimedOut ? -1 : b;
}

bool CProbe::ReadVolts(float& volts) {
    uint8_t b[3] = {};
    if (!m_link.ReadBytes(b, 3, CComPort::kBlockingReadLimitMs)) return false;
    // The bytes arrive lowest first.
    volts = ConverterVolts(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16);
    return true;
}

bool CProbe::ReadConverter(int setup, int channelWord, int read, float& volts) {
    // The converter acknowledges its set-up with one byte. That byte must be taken off the link
    // before the read command, or it would be counted as the first byte of the reading.
    if (!Send(setup, {channelWord, kSetupTest}) || ReadByte(CComPort::kBlockingReadLimitMs) < 0) return false;
    return Send(read) && ReadVolts(volts);
}

void CProbe::LinkFailedBox() {
    MessageBeep(0);
    ShowMessage("Link Failed.", "Error", MB_OK);
}

void CProbe::ShowError(int code) { ShowPositionerError(PositionerPanelKind::Probe, code, this); }

// The 55 ms cover the whole wait, not each byte: other values, such as leftovers of an earlier
// reply, are skipped and the next read gets what time remains. The unsigned subtraction stays
// right when the tick count wraps.
bool CProbe::CheckLink() {
    if (!Send(99)) return false;
    const uint32_t start = GetTickCount();
    for (;;) {
        const uint32_t spent = GetTickCount() - start;
        if (spent >= 55) break;
        const int b = ReadByte(55 - spent);
        if (b == 0 || b == 1) return true;
        if (b < 0) break;
    }
    m_bLinkOk = 0;
    return false;
}

void CProbe::SetGains(int probeCode, int substrateCode) {
    // The && is there for its short circuit: the second gain is not sent when the first send
    // failed. The pause follows in either case.
    Send(0, {probeCode}) && Send(8, {substrateCode});
    Sleep(100);
}

void CProbe::OnMove(int axis) {
    // A second Move can arrive while the first one pumps messages; it is refused here because both
    // would use the same link and state.
    if (m_bMoving) return ShowError(6);
    if (!UpdateData(true)) return;
    const float travel = m_fTravel[axis];
    float rate = m_fRate[axis];
    if (travel == 0 || rate == 0) return;
    // A short travel runs at its own length per second.
    if (2 * std::fabs(travel) < rate) {
        // With a travel of 10 um and a rate of 30 um/s the rate becomes 10 um/s; a rate of 20 um/s
        // would stay. The new rate is written back to its field, which ElectrodesOn reads again.
        rate = m_fRate[axis] = std::fabs(travel);
        UpdateData(false);
    }
    if (!CheckLink()) return LinkFailedBox();
    const bool electrodes = m_bProbeOn || m_bSubstrateOn;
    if (electrodes) {
        ElectrodesOn();
        // ElectrodesOn has already shown its own box for a lost link, so this leaves without
        // another.
        if (!m_bLinkOk) return;
    }
    // Sends the drive address that the tracked state holds for this axis, so that the steps
    // counted afterwards start from the same address.
    if (!Send(50 + axis, {*kAddr[axis]})) return LinkFailedBox();
    MoveInchworm(rate, travel, axis);
    if (electrodes) ElectrodesOff();
}

// Sends the plan of one move, then follows the reply bytes: 0 is a step done, 1 announces two
// converter readings, 2 and 3 are the limits and 4 is the end. It blocks until the move is over,
// with m_bMoving set throughout.
void CProbe::MoveInchworm(float rate, float travel, int axis) {
    m_bStopRequest = 0;
    m_bMoving = 1;
    const int direction = travel >= 0 ? 1 : 0;
    travel = std::fabs(travel);
    const int start = g_iInchStartAddr;
    int turn = g_iInchEndAddr;
    if (!direction && axis < 2) {
        const float ratio = axis == 0 ? m_fRatioX : m_fRatioY;
        // The reverse window of X and Y is shortened or stretched by the distance ratio. With
        // start 0, end 50000 and ratio 0.98 the address turns at 49000.
        turn = start + int(double(g_iInchEndAddr - start) * double(ratio) + 0.0001);
    }
    if (axis == 0) g_iInchTurnAddrX = turn;
    if (axis == 1) g_iInchTurnAddrY = turn;
    const int span = turn - start;
    // Micrometres per click from the calibration, for example 5000 um over 10000 clicks is 0.5.
    const float u = *kDistance[axis] / *kClicks[axis];
    const MovePlan plan = PlanMove(span, u, rate, travel);
    uint32_t n = plan.count;
    const int s = plan.step;

    int& addr = *kAddr[axis];
    int& phase = *kPhase[axis];
    int& periods = *kPeriods[axis];
    // Each way out from here on goes through this, so m_bMoving cannot stay set and block later
    // moves.
    const auto endMove = [this] {
        m_bStopRequest = 0;
        m_bMoving = 0;
        Sleep(55);
        MessageBeep(0);
    };
    if (!Send(73 + axis, {phase}) || ReadByte(CComPort::kBlockingReadLimitMs) < 0) {
        ShowError(1);
        return endMove();
    }
    // 1 means the address climbs first, which is the case for forward with phase 1 and for reverse
    // with phase 0.
    int match = (direction == 0) == (phase == 0) ? 1 : 0;
    // The step count goes out as two 16-bit words, low word first: 70000 becomes 4464 and 1.
    if (!Send(70 + axis, {54, 25, 118, 40, 180, 10, s, match, direction, int(n & 0xFFFF), int(n >> 16), turn})) {
        ShowError(1);
        return endMove();
    }
    const int periodStep = direction ? 1 : -1;
    for (;;) {
        const int b = ReadByte(kStepByteLimitMs);
        if (b < 0) {
            // The drive went silent: stop it where it is.
            m_link.WriteByte(27);
            ShowError(1);
            break;
        }
        if (b == 0) {
            if (match) {
                // A step past the turning address is folded back. With turn 6000, address 5990 and
                // step 30 the new address is 5980: 10 up, then 20 down. The direction, phase and
                // turn count change with it, and the branch below does the same at the start
                // address.
                if (turn < addr + s) addr = 2 * turn - s - addr, match = 0, phase = !phase, periods += periodStep;
                else addr += s;
            } else {
                if (addr - s < start || addr < s) addr = s + 2 * start - addr, match = 1, phase = !phase, periods += periodStep;
                else addr -= s;
            }
            if (n > 0) --n;
        } else if (b == 1) {
            float a = 0, c = 0;
            // Both readings are taken even if one electrode is off, since leaving three bytes on
            // the link would make them look like step bytes.
            if (!ReadVolts(a) || !ReadVolts(c)) {
                ShowError(1);
                break;
            }
            const float scale = UsableScale(g_fAdcScale1);
            g_fLiveCurrent1 = -((a - g_fAdcOffset1) / scale) * m_fProbeAV;
            // The second channel enters with its sign reversed before the offset is removed, and
            // it shares the first channel's scale. UpdateReadings shows these values at the next
            // timer tick.
            g_fLiveCurrent2 = -((-c - g_fAdcOffset2) / scale) * m_fSubstrateAV;
        } else if (b == 2) {
            InformBox("Reverse limit hit!");
            // The reverse limit is the origin of the count, so the tracked position is set back to
            // it here.
            periods = 0;
            addr = start;
            break;
        } else if (b == 3) {
            InformBox("Forward limit hit!");
            break;
        } else if (b == 4) {
            break;
        }
        if (n == 0) break;
        // Lets the timer refresh the fields and the Stop button reach OnStop, whose request is
        // tested right after.
        PumpMessages();
        PumpMessages();
        if (m_bStopRequest) break;
    }
    endMove();
}

// Runs nested inside MoveInchworm's message pump. It stops the drive at once, and the loop ends
// when control returns to it.
void CProbe::OnStop(int) {
    if (!m_bMoving) return;
    m_link.WriteByte(27);
    m_bStopRequest = 1;
    if (m_bProbeOn || m_bSubstrateOn) ElectrodesOff();
}

void CProbe::ElectrodesOn() {
    if (!UpdateData(true)) return;
    if (!CheckLink()) return LinkFailedBox();
    // The converter test runs while the offset is still exactly 0, so normally once for all later
    // moves; a test that resets the offset to 0 is repeated next time.
    if (g_fAdcOffset1 == 0 && !TestAdcOffset()) return;
    const bool ok = Send(94, {1}) && Send(93, {1}) && Send(6, {kSetupFirst, kSetupMove}) &&
                    ReadByte(CComPort::kBlockingReadLimitMs) >= 0 && Send(7, {kSetupFirst, kSetupMove}) &&
                    ReadByte(CComPort::kBlockingReadLimitMs) >= 0;
    if (!ok) {
        m_bLinkOk = 0;
        return LinkFailedBox();
    }
    const Gain p = GainOf(m_iProbeSens), sub = GainOf(m_iSubstrateSens);
    m_fProbeAV = p.perVolt, m_fSubstrateAV = sub.perVolt;
    m_iProbeExtra = p.extra, m_iSubstrateExtra = sub.extra;
    Sleep(55);
    SetGains(p.code, sub.code);
    // Gains and potentials are set before the electrodes are switched on, so they come on at the
    // chosen values.
    if (!(Send(63, {p.extra, sub.extra}) && Send(3, {PotentialCode(m_fProbeE)}) &&
          Send(4, {PotentialCode(m_fSubstrateE)})))
        return LinkFailedBox();
    if (m_bProbeOn) {
        if (!Send(91, {1})) return LinkFailedBox();
        // The shared flag is raised after the command went out, because UpdateReadings uses it to
        // decide what to show as current.
        g_bProbeOn = 1;
    }
    if (m_bSubstrateOn) {
        if (!Send(92, {1})) return LinkFailedBox();
        g_bSubstrateOn = 1;
    }
}

void CProbe::ElectrodesOff() {
    // The flags drop before the link is tried, so the display treats the electrodes as off even if
    // the command fails.
    g_bProbeOn = g_bSubstrateOn = 0;
    if (!CheckLink() || !Send(1)) LinkFailedBox();
}

// Reads three channels at 0 V for the offsets, then two of them at 3 V for the scales. An offset
// of 0.01 V and a reading of 3.04 V give a scale of 1.01.
bool CProbe::TestAdcOffset() {
    const auto failed = [this] {
        // Half-measured corrections would skew every later reading.
        g_fAdcOffset1 = g_fAdcOffset2 = g_fAdcOffset3 = 0;
        g_fAdcScale1 = g_fAdcScale3 = 1;
        m_bLinkOk = 0;
        ShowError(1);
        return false;
    };
    if (!Send(3, {PotentialCode(0)})) return failed();
    SetGains(0, 0);
    if (!Send(63, {0, 0}) || !Send(1)) return failed();
    Sleep(100);
    float v = 0;
    if (!ReadConverter(6, kSetupFirst, 14, v)) return failed();
    g_fAdcOffset1 = v;
    if (!ReadConverter(7, kSetupFirst, 15, v)) return failed();
    g_fAdcOffset2 = v;
    if (!ReadConverter(6, kSetupThird, 14, v)) return failed();
    g_fAdcOffset3 = v;
    if (!Send(3, {PotentialCode(3)})) return failed();
    SetGains(3, 3);
    if (!ReadConverter(6, kSetupFirst, 14, v)) return failed();
    g_fAdcScale1 = (v - g_fAdcOffset1) / 3;
    if (!ReadConverter(6, kSetupThird, 14, v)) return failed();
    // This channel is divided by -3, so a reading that falls as the potential rises gives a
    // positive scale: (-2.99 - 0.01) / -3 = 1.
    g_fAdcScale3 = (v - g_fAdcOffset3) / -3;
    if (!Send(3, {PotentialCode(0)})) return failed();
    SetGains(0, 0);
    if (std::fabs(g_fAdcOffset1) <= 0.05f && std::fabs(g_fAdcOffset2) <= 0.05f) {
        Send(49, {8});
        return true;
    }
    Send(49, {9});
    // Offsets beyond 0.05 V are thrown away in favour of neutral values. The result is still true
    // because the readings did arrive.
    g_fAdcOffset1 = g_fAdcOffset2 = g_fAdcOffset3 = 0;
    g_fAdcScale1 = g_fAdcScale3 = 1;
    ShowMessage("ADC offset test error!\n Turn off the instrument and turn on again.", "Error", MB_OK);
    return true;
}

// Runs the motor back to its reverse limit, lets the user measure that position, then runs it
// forward by the set number of clicks for a second measurement. The distance between the two
// belongs to that click count.
void CProbe::OnCalibrateMotor(int axis) {
    if (m_bMoving) return ShowError(6);
    if (!CheckLink()) return LinkFailedBox();
    const std::string name = kAxes[axis].name;
    if (!Send(50 + axis, {kDriveOneVolt})) return ShowError(1);
    Sleep(55);
    int& addr = *kAddr[axis];
    int& phase = *kPhase[axis];
    int& periods = *kPeriods[axis];
    // The step is the full window, so each step byte stands for one whole sweep of the address.
    const int start = g_iInchStartAddr, end = g_iInchEndAddr, step = end - start;
    Ui& ui = CurrentUi();
    // Every way out of a sweep puts the normal cursor back.
    const auto fail = [&](int code, bool stop) {
        if (stop) m_link.WriteByte(27);
        ui.SetCursor(m_hArrow);
        ShowError(code);
    };
    const auto phaseAck = [&] { return Send(73 + axis, {phase}) && ReadByte(CComPort::kBlockingReadLimitMs) >= 0; };
    ui.SetCursor(m_hWait);
    if (!phaseAck() || !Send(76 + axis, {step, phase == 0 ? 1 : 0, 0, 50000, end})) return fail(1, false);
    bool reverse = false;
    for (int k = 0; k < 50000 && !reverse; ++k) {
        const int b = ReadByte(kStepByteLimitMs);
        if (b < 0) return fail(1, true);
        // The byte carries the new phase, so the tracked phase follows the drive while it runs
        // back.
        if (b == 0 || b == 1) phase = b;
        else if (b == 3) return fail(3, false);
        else if (b == 4) return fail(2, true);
        else if (b == 2) reverse = true;
    }
    if (!reverse) return fail(2, true);  // 50000 steps back without meeting the limit

    ui.SetCursor(m_hArrow);
    InformBox("Please measure the " + name + " motor position 1.");
    // The motor stands at the reverse limit, which becomes the origin: no turns, start address,
    // phase 0.
    periods = 0;
    addr = start;
    phase = 0;
    if (!Send(50 + axis, {start}) || !phaseAck()) return fail(1, false);
    ui.SetCursor(m_hWait);
    // The small addition keeps a click count stored just below a whole number from losing a click.
    const int limit = int(*kClicks[axis] + 0.001f);
    if (!phaseAck() || !Send(76 + axis, {step, phase != 0 ? 1 : 0, 1, limit, end})) return fail(1, false);
    // The sweep ends itself after `limit` clicks; a drive that runs on is stopped.
    for (int k = 0;; ++k) {
        if (k > 50000) return fail(2, true);
        const int b = ReadByte(kStepByteLimitMs);
        if (b < 0) return fail(1, true);
        if (b == 0 || b == 1) {
            ++periods;
            phase = b;
            // After a full sweep the address lies at one end of the window, and the phase byte
            // tells which.
            addr = b ? end : start;
            continue;
        }
        if (b == 2) return fail(4, false);
        if (b == 3) return fail(5, false);
        if (b == 4) break;
    }
    ui.SetCursor(m_hArrow);
    InformBox("Please measure the " + name + " motor position 2.\nEnter the motor moving distance to the " + name +
              " edit box on the left.");
}

void CProbe::OnOK() {
    // Stops the drive and raises the request before closing, so a move that is pumping messages
    // leaves its loop.
    m_link.WriteByte(27);
    m_bStopRequest = 1;
    EndDialog(IDOK);
}

void CProbe::OnCancel() {
    m_link.WriteByte(27);
    m_bStopRequest = 1;
    EndDialog(IDCANCEL);
}
