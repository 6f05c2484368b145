/*
 * Lays out the stepper dialog and turns its motion buttons into controller commands. A move
 * handler first calls CommonStart, which takes the edits and refuses while m_bMoving is set, then
 * has the stepper functions build a word list and hands it to RunMove. RunMove sends the list and
 * polls for an end byte, pumping messages so that a Stop press can set m_bStopRequest from inside
 * the wait. Counts depend on the process-wide g_iStepperType, so the type must be settled before a
 * move is built.
 */
#include "positioners/StepperPanel.h"

#include <cmath>

#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "probe/ProbeGlobals.h"

namespace {
constexpr int kMove = 1025, kStop = 1376, kHome = 1348, kRead = 380, kCycle = 1600, kStopCycle = 1601;
constexpr int kType0 = 212;
// A move's end byte may take as long as the travel at its speed; past that and this
// margin the controller is taken as silent.
constexpr double kEndMarginS = 5.0;

// clang-format off
constexpr StepperVariant k85V = {"8.5V Stepper Motor Control", 922, 388, PositionerPanelKind::Stepper, true, true, &kStepperDriver85V};
constexpr StepperVariant k6V = {"6V Stepper Motor Control", 921, 389, PositionerPanelKind::Stepper2, false, false, &kStepperDriver6V};
// Each row pairs a command with the number of words sent after it: 133 takes the 6 words of a
// speed move, 132 the 9 of an increment move, 140 one word per DAC.
constexpr PanelCommandRow kCommands[] = {
    {131, 6}, {132, 9}, {133, 6}, {134, 1}, {130, 1}, {135, 1}, {136, 1}, {140, 8},
};
// clang-format on

void Place(ControlDef& d, const char* group, int row, int col) {
    d.group = group;
    d.gridRow = row;
    d.gridCol = col;
}
}  // namespace

StepperPanel::StepperPanel(const StepperVariant& variant, int model, CursorKind arrow, CursorKind wait)
    : Dialog(variant.resourceId, variant.caption, 545, variant.heightDlu), m_link(kCommands),
      m_iModel(model), m_hArrow(arrow), m_hWait(wait), m_variant(variant) {
    // Comes before the AddFloat calls because m_fMaxSpeed is handed to them as the upper limit of
    // both speed edits.
    SpeedsForType(g_iStepperType);
    m_fCycleSpeed = m_fMaxSpeed;
    int o = 0;
    const char* mode = "Control Mode";
    AddControl(mode, -1, ControlKind::GroupBox);
    Place(AddFloat("Increment (um) .....", 1463, &m_fIncrement, ++o, 0.001, 0.255), mode, 0, 0);
    Place(AddFloat("Frequency (Hz) .....", 157, &m_fFrequency, ++o, 1, 32767), mode, 1, 0);
    // The speed's upper limit follows the type; OnInitDialog and the type radios set it.
    Place(AddFloat("Speed (um/sec) ...", 1464, &m_fSpeed, ++o, 1, m_fMaxSpeed), mode, 2, 0);
    Place(AddRadio({"Use Increment", "Use Speed"}, {201, 202}, &m_iControlMode, ++o), mode, 3, 0);
    const char* motor = "Motor Selection";
    AddControl(motor, -1, ControlKind::GroupBox);
    Place(AddRadio({"X Moter", "Y Moter", "Z Moter"}, {203, 204, 205}, &m_iAxis, ++o), motor, 0, 0);
    Place(AddFloat("Travel (um) ...........", 1019, &m_fTravel, ++o, -28000, 28000), motor, 1, 0);
    Place(AddButton("Move", kMove), motor, 1, 1);
    Place(AddFloat("Position (um) ........", 1453, &m_fPosition, ++o), motor, 2, 0);
    Place(AddButton("Read", kRead), motor, 2, 1);
    Place(AddButton("Stop", kStop), motor, 3, 0);
    Place(AddButton("Home", kHome), motor, 3, 1);
    const char* type = "Thread and Motor Type";
    AddControl(type, -1, ControlKind::GroupBox);
    Place(AddRadio({"800 um && 1.8 deg", "500 um && 1.8 deg", "500 um && 0.9 deg"}, {212, 213, 214},
                   &m_iMotorType, ++o),
          type, 0, 0);
    const char* cycle = "Cycle";
    AddControl(cycle, -1, ControlKind::GroupBox);
    Place(AddInt("Cycles:", 465, &m_iCycles, ++o, 1, 1000), cycle, 0, 0);
    Place(AddFloat("Speed:", 1602, &m_fCycleSpeed, ++o, 200, m_fMaxSpeed), cycle, 1, 0);
    Place(AddButton("Cycle", kCycle), cycle, 2, 0);
    Place(AddButton("Stop", kStopCycle), cycle, 2, 1);
    AddDriverControls(o);
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
}

CStepper::CStepper(int model, CursorKind arrow, CursorKind wait) : StepperPanel(k85V, model, arrow, wait) {}
CStepper2::CStepper2(int model, CursorKind arrow, CursorKind wait) : StepperPanel(k6V, model, arrow, wait) {}

// Resets the travel and the cycle speed as well as the limit, so values typed there are lost on a
// type change; m_fSpeed is left alone. On the 8.5 V panel type 1 gives 1500 um/s and 500 um.
void StepperPanel::SpeedsForType(int type) {
    if (!m_variant.speedsByType) {
        m_fMaxSpeed = m_fCycleSpeed = 800;
        m_fTravel = 500;
    } else {
        m_fMaxSpeed = m_fCycleSpeed = type == 0 ? 3000.0f : type == 1 ? 1500.0f : 650.0f;
        m_fTravel = type == 0 ? 800.0f : 500.0f;
    }
    // The lookup finds nothing during construction, when the edits are not yet added; later calls
    // move their limits.
    if (ControlDef* d = MutableControl(1464)) d->max = m_fMaxSpeed;
    if (ControlDef* d = MutableControl(1602)) d->max = m_fMaxSpeed;
}

bool StepperPanel::OnInitDialog() {
    // Replaces the member's initial 2 with the process-wide type before the base class sets up the
    // dialog.
    m_iMotorType = g_iStepperType;
    return Dialog::OnInitDialog();
}

void StepperPanel::OnCommand(int id) {
    if (DriverCommand(id)) return;
    switch (id) {
    case kMove: OnMove(); break;
    case kStop:
    case kStopCycle: OnStop(); break;
    case kHome: if (m_variant.homeAndCycle) OnHome(); break;
    case kRead: OnReadPosition(); break;
    case kCycle: if (m_variant.homeAndCycle) OnCycle(); break;
    case 212: case 213: case 214: OnMotorType(id - kType0); break;
    default: break;
    }
}

void StepperPanel::ShowError(int code) { ShowPositionerError(m_variant.errors, code, this); }

void StepperPanel::ShowLimitMessage(int n) {
    MessageBeep(MB_OK);
    const char* text = n == 1 ? "Forward limit hit." : n == 2 ? "Reverse limit hit." : n == 3 ? "Zero position reached." : "";
    ShowMessage(text, "Info", MB_OK | MB_ICONWARNING);
    GotoDlgCtrl(FocusId());
}

// Takes the edits before it looks at the busy flag, so a refused press has still updated the
// members. On false the caller must return at once, as the message has been dealt with.
bool StepperPanel::CommonStart() {
    if (!UpdateData(true)) return false;
    if (m_bMoving) {
        ShowError(9);
        return false;
    }
    return true;
}

int StepperPanel::RunMove(int command, const std::vector<int>& words, double seconds) {
    m_link.m_iModel = m_iModel;
    // Cleared first, so the test after Send sees only a failure of this command.
    m_link.m_port.m_bWriteFailed = 0;
    // The controller's word lists lead with their count, which the frame writes itself.
    const std::vector<int> params(words.begin() + 1, words.end());
    if (words.empty() || !m_link.Send(command, params) || m_link.m_port.m_bWriteFailed) {
        m_link.m_bLinkOk = 0;
        ShowError(1);
        return -1;
    }
    // A travel of 800 um at 200 um/s gives 4 s plus the margin, 9000 ms. The cap keeps the value
    // inside 32 bits: 28000 um in 0.001 um steps at 1 Hz would need about 2.8e10 ms.
    const uint32_t limitMs = uint32_t(std::min((seconds + kEndMarginS) * 1000.0, 4.0e9));
    const uint32_t start = GetTickCount();
    for (;;) {
        // Read before the stop flag is tested, so a move that has already ended reports its end
        // byte even if Stop was pressed.
        const int b = m_link.m_port.ReadByteNoWait();
        if (b >= 0) return b;
        if (m_bStopRequest) {
            m_link.WriteByte(27);
            return -2;
        }
        // The unsigned difference stays right when the tick counter wraps past zero.
        if (GetTickCount() - start >= limitMs) {
            // A controller that never ends the move is stopped, not waited for forever.
            m_link.WriteByte(27);
            m_link.m_bLinkOk = 0;
            ShowError(1);
            return -2;
        }
        Sleep(1);
        // Button handlers run from here, inside the move; this is how OnStop gets in, and why the
        // other motions need m_bMoving.
        PumpMessages();
    }
}

void StepperPanel::OnMove() {
    if (!CommonStart()) return;
    m_bMoving = 1;
    const bool forward = m_fTravel >= 0;
    const int axis = m_iAxis + 1;
    int command = 133;
    std::vector<int> words;
    double seconds = 0;
    if (m_iControlMode == 1) {
        // Counts carry only the size of the travel; its direction goes into the flag word through
        // forward.
        const uint32_t speed = stepper::MoveCount(std::fabs(m_fSpeed), g_iStepperType);
        const uint32_t distance = stepper::MoveCount(std::fabs(m_fTravel), g_iStepperType);
        words = stepper::SpeedModeWords(axis, distance, speed, stepper::FlagWord(forward, true, false, true));
        seconds = std::fabs(m_fTravel) / std::max(std::fabs(m_fSpeed), 1e-3f);
    } else {
        // The earlier repeat count is passed in because prescaler codes 0 and 1 keep it: 10000 Hz
        // gives reload 55536, code 0 and the old repeat.
        m_timer = stepper::ComputeTimer(1.0f / m_fFrequency, m_timer.repeat);
        const int increment = stepper::IncrementWord(m_fIncrement, g_iStepperType);
        const int steps = stepper::StepCount(m_fTravel, m_fIncrement);
        // For type 0 an increment of 0.02 um is word 20 and sets the bit from 20 Hz up; 0.015 um
        // is word 15 and leaves it clear.
        const bool bit1 = !(m_fFrequency < 20) && increment >= 20;
        words = stepper::IncrementModeWords(axis, m_timer, uint32_t(steps), increment,
                                            stepper::FlagWord(forward, bit1, false, true));
        command = 132;
        // 800 um in 0.02 um steps is 40000 steps, which take 4 s at 10000 Hz.
        seconds = double(steps) / double(m_fFrequency);
    }
    m_bStopRequest = 0;
    const int end = RunMove(command, words, seconds);
    // Negative results need no message here, since RunMove has shown its own. The busy flag stays
    // set until the message is closed.
    if (end == 1 || end == 2) ShowLimitMessage(end);
    if (end == 33) ShowError(14);
    m_bMoving = 0;
    MessageBeep(MB_OK);
}

void StepperPanel::OnHome() {
    if (!CommonStart()) return;
    m_bMoving = 1;
    const uint32_t speed = stepper::MoveCount(m_fMaxSpeed, g_iStepperType);
    // Runs in reverse for 29000 um, more than the 28000 um the travel edit allows, so that the
    // reverse limit ends the move. End byte 2 is therefore reported as the zero position, not as a
    // limit.
    const uint32_t distance = stepper::MoveCount(29000.0f, g_iStepperType);
    m_bStopRequest = 0;
    const int end = RunMove(131, stepper::SpeedModeWords(m_iAxis + 1, distance, speed, stepper::FlagWord(false, true, false, true)),
                            29000.0 / m_fMaxSpeed);
    if (end == 2) ShowLimitMessage(3);
    m_bMoving = 0;
    MessageBeep(MB_OK);
}

void StepperPanel::OnReadPosition() {
    if (!CommonStart()) return;
    m_link.m_iModel = m_iModel;
    if (!m_link.Send(134, {m_iAxis + 1})) return ShowError(1);
    const int address = m_link.ReadWordTimed(CComPort::kBlockingReadLimitMs);
    // The second word is asked for only if the first arrived, so a silent controller costs one
    // timeout, not two.
    const int periods = address < 0 ? -1 : m_link.ReadWordTimed(CComPort::kBlockingReadLimitMs);
    if (address < 0 || periods < 0) {
        m_link.m_bLinkOk = 0;
        return ShowError(1);
    }
    // With type 0 and a scale of 16000, address 40000 and 3 periods give (40000 - 32768) / 2 =
    // 3616 nm, plus 48 um: 51.616 um.
    const stepper::Position p = stepper::DecodePosition(address, periods, g_dStepperScale, g_iStepperType);
    if (!p.valid) return ShowError(2);
    ShowMessage(Format("address = %.0f,  (address-starting address) / 2 = %.0f,  number of period (16000nm) = %.0f  "
                       "Position (um) = %.3f ",
                       double(address), p.halfAddress, double(p.periods), p.um),
                "Info", MB_OK | MB_ICONWARNING);
}

void StepperPanel::OnMotorType(int type) {
    m_iMotorType = type;
    g_iStepperType = type;
    SpeedsForType(type);
    UpdateData(false);
}

// Returns 0 only when the edits are refused. A type outside 0 to 2 returns 1 with the scale and
// speeds unchanged.
int StepperPanel::ApplyMotorType() {
    if (!UpdateData(true)) return 0;
    g_iStepperType = m_iMotorType;
    if (m_iMotorType < 0 || m_iMotorType > 2) return 1;
    g_dStepperScale = StepperScaleForType(m_iMotorType, g_dStepperScale);
    SpeedsForType(m_iMotorType);
    return 1;
}

// A leg too short to send counts as done and returns true, so the test carries on. So does one
// ended by limit byte 1 or 2.
bool StepperPanel::CycleMove(int axis, double distance) {
    if (std::fabs(distance) < 9.999e-10) return true;
    m_iAxis = axis;
    if (!stepper::CycleLegSent(m_fCycleSpeed, distance, g_iStepperType)) return true;
    const uint32_t speed = stepper::CycleSpeedCount(std::fabs(m_fCycleSpeed), g_iStepperType);
    const uint32_t count = stepper::CycleDistanceCount(std::fabs(distance), g_iStepperType);
    const int end = RunMove(133, stepper::SpeedModeWords(axis + 1, count, speed, stepper::FlagWord(distance >= 0, true, false, true)),
                            std::fabs(distance) / m_fCycleSpeed);
    // A failed link or a faulted motor ends the test rather than driving on.
    m_bCycleOk = end >= 0 && end != 33;
    if (end == 33) ShowError(14);
    return m_bCycleOk && !m_bStopRequest;
}

void StepperPanel::OnCycle() {
    if (!CommonStart()) return;
    m_bStopRequest = 0;
    m_bCycleOk = 1;
    // Set before the warning box, so no other motion can start while it is open.
    m_bMoving = 1;
    if (ShowMessage("Stepper motor will cycle. Please make sure there are no electrodes and tip on the cell/sample holder.",
                    "Warning", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        m_bMoving = 0;
        return;
    }
    const auto leg = [this](double d, bool pause) {
        for (int axis = 0; axis < 3; ++axis) {
            if (!CycleMove(axis, d)) return false;
            if (pause) Sleep(500);
        }
        return true;
    };
    // Counts single sweeps of the three motors, not there-and-back pairs: 1 runs only the -50000
    // leg, and 4 runs -50000, 48000, -46000 and 46000.
    int n = m_iCycles;
    if (leg(-50000, true) && --n > 0 && leg(48000, false) && --n > 0) {
        for (;;) {
            if (!leg(-46000, false) || --n == 0) break;
            if (!leg(46000, false) || --n == 0) break;
        }
    }
    // Shown after a full run, a stop and a failure alike.
    ShowMessage("Cycle ends.", "Info", MB_OK | MB_ICONWARNING);
    m_bMoving = 0;
}
