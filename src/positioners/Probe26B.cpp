/*
 * Drives a probe's three stepper axes and its piezo stage from one dialog. Button and slider
 * handlers read the controls, then send either a motor chain instruction through MotorCommand or a
 * piezo drive through MovePiezoBy and MovePiezoTo. Both paths share the link, whose outcome stays
 * in m_bLinkOk and m_bMotorOk; stepper handlers test these through Ready() before they copy
 * m_fMotorPos into an axis's stage position. Positions and origins live outside the dialog object,
 * and UpdatePositionDisplay turns them back into text and slider settings. OnInitDialog must run
 * first, since it sets travel, centres and ranges and reads where the motors stand.
 */
#include "positioners/Probe26B.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "positioners/MotorChain.h"
#include "positioners/Mptest26B.h"
#include "positioners/PositionerErrors.h"
#include "positioners/PzFile.h"
#include "probe/ProbeGlobals.h"

namespace {
constexpr int kCalibIds[3] = {1345, 1342, 1343};
constexpr int kRangeIds[3] = {1339, 1340, 1341};
constexpr int kSaveToDisk = 381, kLoadFromDisk = 1546, kDummyCalib = 1755;
constexpr int kLength25 = 201, kLength50 = 202, kRetract = 1348, kReset = 1344;
constexpr int kClosedLoopCheck = 450, kScanPiezo = 1458, kMotorTest = 1450, kHelp = 57670;
constexpr int kAbsIds[3] = {1004, 351, 353};
constexpr int kRelIds[3] = {1005, 352, 354};
constexpr int kZeroIds[3] = {1346, 1347, 1008};
constexpr int kMoveIds[3] = {1025, 1026, 1027};
constexpr int kPiezoAbsIds[3] = {1009, 355, 357};
constexpr int kPiezoRelIds[3] = {1010, 356, 358};
constexpr int kPiezoZeroIds[3] = {1011, 1013, 1014};
constexpr int kPiezoMoveIds[3] = {1028, 1029, 1030};
// The sliders' line steps as buttons at either end: [axis][0] toward the low end.
constexpr int kLineIds[3][2] = {{1100, 1101}, {1102, 1103}, {1104, 1105}};
constexpr int kPiezoLineIds[3][2] = {{1110, 1111}, {1112, 1113}, {1114, 1115}};
// Device 0 is used with the renumber and mode instructions, axis + 1 with the moves and queries.
constexpr int kInstrRenumber = 2, kInstrAbsolute = 20, kInstrRelative = 21, kInstrMode = 40, kInstrQuery = 60;
const char* const kAxisName[3] = {"X", "Y", "Z"};
const char* const kNeedsReset = "Stepper motor needs reset. Do you want to proceed?";

// clang-format off
constexpr PanelCommandRow kCommands[] = {
    {0, 1}, {1, 0}, {2, 0}, {3, 1}, {63, 1}, {64, 1}, {65, 1}, {73, 3}, {79, 4}, {90, 5}, {111, 2}, {112, 2},
};
// Captions for the buttons at a slider's two ends; the low one sends a line step left, the high
// one a line step right.
struct SliderEnds {
    const char* low;
    const char* high;
};
constexpr SliderEnds kEnds[3] = {
    {"Left", "Right"},
    {"Rear", "Front"},
    {"Up", "Down"},
};
// clang-format on

int IndexIn(const int* ids, int n, int id) {
    // Callers test for a >= 0, because index 0 is a valid match and -1 means the id is not in the
    // table.
    for (int i = 0; i < n; ++i)
        if (ids[i] == id) return i;
    return -1;
}

void Place(ControlDef& d, const char* group, int row, int col) {
    d.group = group;
    d.gridRow = row;
    d.gridCol = col;
}

// Returns a reference to a global, so callers can assign through it and the position outlives the
// dialog. An axis other than 0 or 1 selects Z.
double& StagePos(int axis) { return axis == 0 ? g_dStagePosX : axis == 1 ? g_dStagePosY : g_dStagePosZ; }
double& StageZero(int axis) { return axis == 0 ? g_dStageZeroX : axis == 1 ? g_dStageZeroY : g_dStageZeroZ; }

// Scales a position to slider units and clamps it, so a position outside the travel pins the
// slider at an end. A zero or negative full scale gives 0 instead of a division by zero; 14000 of
// 28000 gives half of kSliderRange.
int SliderOf(double value, double full) {
    if (!(full > 0)) return 0;
    return int(std::clamp(value / full * CProbe26B::kSliderRange, 0.0, double(CProbe26B::kSliderRange)));
}
}  // namespace

CProbe26B::CProbe26B(int model, CursorKind arrow, CursorKind wait)
    : Dialog(0, "SECM Probe Control", 458, 311), m_iModel(model), m_hArrow(arrow), m_hWait(wait), m_link(kCommands) {
    for (auto& r : m_record) r.fill(255);
    // Running number for the data-bound fields in the order they are added: 1 to 3 for the ranges,
    // 4 to 6 for home axis, motor length and closed loop, 7 to 12 for the travels.
    int o = 0;
    const char* calib = "Piezo Stage Calibration";
    AddControl(calib, -1, ControlKind::GroupBox);
    Place(AddStatic("Full Range (um)"), calib, 0, 1);
    for (int a = 0; a < 3; ++a) {
        Place(AddStatic(std::string(kAxisName[a]) + ":"), calib, a + 1, 0);
        Place(AddFloat("", kRangeIds[a], &m_fRange[a], ++o, 5, 150), calib, a + 1, 1);
        Place(AddButton(std::string("&") + kAxisName[a] + " Calib", kCalibIds[a]), calib, a + 1, 2);
    }
    Place(AddButton("Save to Disk", kSaveToDisk), calib, 4, 1);
    Place(AddButton("Load from Disk", kLoadFromDisk), calib, 4, 2);
    Place(AddButton("Dummy Calib", kDummyCalib), calib, 5, 1);

    const char* home = "Stepper Motor Home and Reset";
    AddControl(home, -1, ControlKind::GroupBox);
    // The member holds the index of the choice, so 0 to 2 name an axis and 3 means all of them.
    Place(AddRadio({"X", "Y", "Z", "All"}, {203, 204, 205, 206}, &m_iHomeAxis, ++o), home, 0, 0);
    Place(AddButton("Re&tract", kRetract), home, 1, 0);
    Place(AddButton("&Reset", kReset), home, 1, 1);
    const char* length = "Stepper Motor Length";
    AddControl(length, -1, ControlKind::GroupBox);
    // Index 0 is 25 mm and 1 is 50 mm; code elsewhere compares the member with 1.
    Place(AddRadio({"&25 mm", "&50 mm"}, {kLength25, kLength50}, &m_iMotorLength, ++o), length, 0, 0);
    AddCheck("Closed-loop Piezo", kClosedLoopCheck, &m_bClosedLoop, ++o);
    AddButton("Scan Piezo", kScanPiezo);

    // The stepper and the piezo stage show the same columns: positions, Zero, travel, Move,
    // and a slider with its two ends.
    const struct {
        const char* group;
        const char* sliders;
        const int *abs, *rel, *zero, *move, *bars;
        const int (*lines)[2];
        int travelId;
        float* travel;
        double lo, hi;
    } stages[2] = {
        {"Stepper Motor Position", "Stepper Motor Sliders", kAbsIds, kRelIds, kZeroIds, kMoveIds, kStepperSlider,
         kLineIds, 1019, m_fMove, -50000, 50000},
        {"Piezo Stage Position", "Piezo Stage Sliders", kPiezoAbsIds, kPiezoRelIds, kPiezoZeroIds, kPiezoMoveIds,
         kPiezoSlider, kPiezoLineIds, 1022, m_fPiezoMove, -100, 100},
    };
    for (const auto& s : stages) {
        AddControl(s.group, -1, ControlKind::GroupBox);
        Place(AddStatic("Absolute (um)"), s.group, 0, 1);
        Place(AddStatic("Relative (um)"), s.group, 0, 2);
        Place(AddStatic("Travel (um)"), s.group, 0, 4);
        for (int a = 0; a < 3; ++a) {
            Place(AddStatic(std::string(kAxisName[a]) + ":"), s.group, a + 1, 0);
            Place(AddControl("", s.abs[a], ControlKind::EditText), s.group, a + 1, 1);
            Place(AddControl("", s.rel[a], ControlKind::EditText), s.group, a + 1, 2);
            Place(AddButton("&Zero", s.zero[a]), s.group, a + 1, 3);
            // Travel fields use consecutive ids from travelId: 1019 to 1021 for the stepper and
            // 1022 to 1024 for the piezo stage.
            Place(AddFloat("", s.travelId + a, &s.travel[a], ++o, s.lo, s.hi), s.group, a + 1, 4);
            Place(AddButton("&Move", s.move[a]), s.group, a + 1, 5);
        }
        AddControl(s.sliders, -1, ControlKind::GroupBox);
        for (int a = 0; a < 3; ++a) {
            Place(AddStatic(kAxisName[a]), s.sliders, a, 0);
            Place(AddButton(kEnds[a].low, s.lines[a][0]), s.sliders, a, 1);
            Place(AddControl("", s.bars[a], ControlKind::Progress), s.sliders, a, 2);
            // The bar must have the same full scale as SliderOf and OnHScroll, or slider settings
            // and positions would no longer convert into each other.
            Ctl(s.bars[a]).progressMax = kSliderRange;
            Place(AddButton(kEnds[a].high, s.lines[a][1]), s.sliders, a, 3);
        }
    }
    AddButton("Motor Test", kMotorTest);
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
    AddButton("&Help", kHelp);
}

void CProbe26B::ShowError(int code) { ShowPositionerError(PositionerPanelKind::Probe26B, code, this); }

// Copies the model to the link on each call because m_iModel is a separate public member. The
// write flag is cleared first so that an earlier failure is not charged to this command, and
// success needs both a true result and a clear flag.
bool CProbe26B::Send(int command, std::initializer_list<int> words) {
    m_link.m_iModel = m_iModel;
    m_link.m_port.m_bWriteFailed = 0;
    m_bLinkOk = m_link.Send(command, words) && !m_link.m_port.m_bWriteFailed ? 1 : 0;
    return m_bLinkOk != 0;
}

// Builds one instruction, exchanges it and leaves the outcome in the members instead of returning
// it. Errors are shown here, so callers only test Ready() and stop without a second message.
void CProbe26B::MotorCommand(int device, int instruction, float value) {
    Sleep(100);
    const std::optional<motor::Instruction> in = motor::Build(device, instruction, value);
    if (!in) return ShowError(2);
    m_link.m_iModel = m_iModel;
    motor::Instruction reply;
    // The time allowed for the reply is chosen by motor length, so m_iMotorLength must match the
    // fitted motor.
    const motor::Exchange r = motor::Send(m_link, *in, motor::ReplyLimitMs(m_iMotorLength == 1 ? 50 : 25), &reply);
    m_bLinkOk = r != motor::Exchange::LinkFailed;
    if (!m_bLinkOk) return ShowError(1);
    // Only instructions that answer can change m_bMotorOk, and only those whose reply carries a
    // position can change m_fMotorPos; after others it still holds an older value.
    if (motor::Answers(instruction)) {
        m_bMotorOk = r == motor::Exchange::Done;
        if (!m_bMotorOk) return ShowError(4);
        if (motor::CarriesPosition(instruction)) m_fMotorPos = float(motor::Micrometres(reply.data));
    }
    Sleep(100);
}

// A failed query leaves the axis's last known position in place.
void CProbe26B::QueryAxis(int axis) {
    MotorCommand(axis + 1, kInstrQuery, 0);
    if (Ready()) StagePos(axis) = m_fMotorPos;
}

void CProbe26B::UpdatePositionDisplay() {
    for (int a = 0; a < 3; ++a) {
        // Z is shown inverted: it grows as the motor position falls.
        const double pos = StagePos(a);
        const bool z = a == 2;
        // With a Z centre of 17000 and a motor position of 16000, the absolute field shows 1000.0.
        SetDlgItemText(kAbsIds[a], Format("%.1f", z ? m_fCentre[a] - pos : pos - m_fCentre[a]));
        SetDlgItemText(kRelIds[a], Format("%.1f", z ? StageZero(a) - pos : pos - StageZero(a)));
        SetDlgItemText(kPiezoAbsIds[a], Format("%.3f", double(piezo::AxisPosition(a))));
        SetDlgItemText(kPiezoRelIds[a], Format("%.3f", double(piezo::AxisPosition(a) - piezo::AxisOrigin(a))));
        pz::ShowRange(*this, kRangeIds[a], m_fRange[a]);
        // Z is mirrored here too: position 16000 in a travel of 28000 puts the slider at
        // 12000/28000 of its range. MoveStepperTo undoes the same mirroring.
        SetProgress(kStepperSlider[a], SliderOf(z ? m_fTravel - pos : pos, m_fTravel));
        SetProgress(kPiezoSlider[a], SliderOf(piezo::AxisPosition(a), m_fRange[a]));
        // Current and previous values are both taken from the bar just set. Otherwise OnHScroll
        // would take this redraw for a change by the user and start a move.
        m_nSlider[a] = m_nPrevSlider[a] = Ctl(kStepperSlider[a]).progress;
        m_nPiezoSlider[a] = m_nPrevPiezoSlider[a] = Ctl(kPiezoSlider[a]).progress;
    }
}

bool CProbe26B::AskWarning(const char* text) {
    return ShowMessage(text, "Warning", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

// Answers whether a move may go ahead. OnReset asks its own confirmation and can return early, so
// the flag is read again afterwards instead of assuming that the reset took place.
bool CProbe26B::AskResetIfInvalid() {
    if (g_bStageValid) return true;
    if (!AskWarning(kNeedsReset)) return false;
    OnReset();
    return g_bStageValid != 0;
}

bool CProbe26B::OnInitDialog() {
    Dialog::OnInitDialog();
    ShowWindow(kDummyCalib, false);
    // Travel is in micrometres, and so are the centres below.
    m_fTravel = m_iMotorLength == 1 ? 55000.0f : 28000.0f;
    const float centres[2][3] = {{17000, 17000, 17000}, {33000, 40000, 29000}};
    for (int a = 0; a < 3; ++a) {
        m_fCentre[a] = centres[m_iMotorLength == 1][a];
        // A range outside 50 to 150 um, including the initial 0, becomes 85, so later divisions by
        // the range have a usable value.
        if (m_fRange[a] < 50 || m_fRange[a] > 150) m_fRange[a] = 85;
    }
    CurrentUi().SetCursor(m_hWait);
    Sleep(100);
    MotorCommand(0, kInstrRenumber, 0);
    bool ok = Ready();
    // Stops at the first axis that fails, so one broken link does not raise an error message for
    // each axis.
    for (int a = 0; a < 3 && ok; ++a) {
        if (a == 0) Sleep(100);
        QueryAxis(a);
        ok = Ready();
    }
    if (ok) {
        if (ClosedLoop()) {
            ClosedLoopStartUp();
        } else if (m_iModel == 2600 || m_iModel == 2610) {
            // The drive voltages follow the piezo positions kept from earlier.
            for (int a = 0; a < 3; ++a) {
                // The flag has to be set before the call, because MovePiezoBy refuses an
                // uncalibrated axis on model 2610. A move by 0 sends the voltage for the kept
                // position again.
                m_bCalibrated[a] = 1;
                MovePiezoBy(a, 0);
            }
        }
        MotorCommand(0, kInstrMode, 0);
    }
    CurrentUi().SetCursor(m_hArrow);
    UpdateData(false);
    UpdatePositionDisplay();
    g_bStageValid = 1;
    // A position beyond the travel cannot be right for this motor length, so the stage counts as
    // invalid until a reset or a plausible reading in OnMove.
    for (int a = 0; a < 3; ++a)
        if (StagePos(a) > m_fTravel) g_bStageValid = 0;
    if (!g_bStageValid) {
        // Declining leaves the dialog open with the flag at 0, and OnMove will ask again if its
        // own reading is also out of range.
        if (!AskWarning(kNeedsReset)) return true;
        OnReset();
    }
    if (m_iModel == 2600) ShowWindow(kClosedLoopCheck, false);
    UpdatePositionDisplay();
    return true;
}

void CProbe26B::OnCommand(int id) {
    // While a calibration waits for the probe only Cancel, its stop, is heard.
    if (m_bBusy) return;
    if (int a = IndexIn(kMoveIds, 3, id); a >= 0) return OnMove(a);
    if (int a = IndexIn(kPiezoMoveIds, 3, id); a >= 0) return OnPiezoMove(a);
    if (int a = IndexIn(kZeroIds, 3, id); a >= 0) return OnZero(a);
    if (int a = IndexIn(kPiezoZeroIds, 3, id); a >= 0) return OnPiezoZero(a);
    if (int a = IndexIn(kCalibIds, 3, id); a >= 0) return OnCalibrate(a);
    for (int a = 0; a < 3; ++a) {
        for (int side = 0; side < 2; ++side) {
            // Zero stands for no match, which works because no slider has id 0.
            const int bar = kLineIds[a][side] == id ? kStepperSlider[a] : kPiezoLineIds[a][side] == id ? kPiezoSlider[a] : 0;
            if (!bar) continue;
            // A click at a slider's end: the line step, then the end-of-scroll that follows it.
            OnHScroll(side ? kLineRight : kLineLeft, 0, bar);
            OnHScroll(kEndScroll, 0, bar);
            return;
        }
    }
    switch (id) {
    case kLength25: return OnMotorLength25();
    case kLength50: return OnMotorLength50();
    case kRetract: return OnRetract();
    case kReset: return OnReset();
    case kMotorTest: return OnMotorTest();
    case kScanPiezo: return OnScanPiezo();
    case kDummyCalib: return OnDummyCalibrateAll();
    case kSaveToDisk: return OnSaveToDisk();
    case kLoadFromDisk: return OnLoadFromDisk();
    default: break;
    }
}

void CProbe26B::OnOK() {
    if (!m_bBusy) Dialog::OnOK();
}

// During a calibration Cancel only records the stop request; the dialog stays open, and a Cancel
// after the calibration has ended closes it.
void CProbe26B::OnCancel() {
    if (m_bBusy) {
        m_bStopRequest = 1;
        return;
    }
    Dialog::OnCancel();
}

// Moves a stage one notification late: a line step only shifts the bar, and the end-of-scroll
// after it finds the bar different from the previous value and starts the move. This is why
// OnCommand sends both.
void CProbe26B::OnHScroll(int code, int thumb, int bar) {
    if (m_bBusy || !UpdateData(true)) return;
    int* members[6] = {&m_nSlider[0], &m_nSlider[1], &m_nSlider[2], &m_nPiezoSlider[0], &m_nPiezoSlider[1],
                       &m_nPiezoSlider[2]};
    const int bars[6] = {kStepperSlider[0], kStepperSlider[1], kStepperSlider[2],
                         kPiezoSlider[0],   kPiezoSlider[1],   kPiezoSlider[2]};
    // The members hold the sliders as they were before this notification moves one.
    for (int i = 0; i < 6; ++i) *members[i] = Ctl(bars[i]).progress;
    const int pos = panel_slider::After(Ctl(bar).progress, code, thumb);
    SetProgress(bar, pos);
    int* prev[6] = {&m_nPrevSlider[0], &m_nPrevSlider[1], &m_nPrevSlider[2], &m_nPrevPiezoSlider[0],
                    &m_nPrevPiezoSlider[1], &m_nPrevPiezoSlider[2]};
    // Works from a copy because the moves below call UpdatePositionDisplay, which rewrites the
    // slider members during the loop.
    int now[6];
    for (int i = 0; i < 6; ++i) now[i] = *members[i];
    for (int i = 0; i < 6; ++i) {
        if (now[i] == *prev[i]) continue;
        // The fraction of full scale becomes micrometres: half way is 14000 on a 28000 stepper
        // travel, or 42.5 on a piezo range of 85.
        const float f = float(now[i]) / kSliderRange;
        if (i < 3)
            MoveStepperTo(i, f * m_fTravel);
        else
            MovePiezoTo(i - 3, f * m_fRange[i - 3]);
    }
    for (int i = 0; i < 6; ++i) *prev[i] = now[i];
}

// Takes the target in the slider's direction, so Z is mirrored before sending: 10000 of 28000 goes
// out as 18000. After a failure the redraw puts the slider back to the last known position.
void CProbe26B::MoveStepperTo(int axis, float target) {
    CurrentUi().SetCursor(m_hWait);
    MotorCommand(axis + 1, kInstrAbsolute, axis == 2 ? m_fTravel - target : target);
    CurrentUi().SetCursor(m_hArrow);
    if (Ready()) StagePos(axis) = m_fMotorPos;
    UpdatePositionDisplay();
}

// Reads the motor's real position first and adds the typed travel to that, so the move does not
// build on a stale value.
void CProbe26B::OnMove(int axis) {
    if (!UpdateData(true)) return;
    MotorCommand(axis + 1, kInstrQuery, 0);
    if (!Ready()) return;
    // The out-of-range reading is not stored; the stage is marked invalid, and the user must
    // accept a reset before the move can continue.
    if (m_fMotorPos > m_fTravel) {
        g_bStageValid = 0;
    } else {
        StagePos(axis) = m_fMotorPos;
        g_bStageValid = 1;
    }
    if (!AskResetIfInvalid()) return;
    // A positive Z travel lowers the motor position, in line with the display: 500 from 16000
    // gives 15500.
    const double target = axis == 2 ? StagePos(axis) - m_fMove[axis] : StagePos(axis) + m_fMove[axis];
    // A target outside the travel is refused, not shortened: 27900 plus 200 on a 28000 travel
    // shows error 5 and sends no move.
    if (target < 0 || target > m_fTravel) return ShowError(5);
    CurrentUi().SetCursor(m_hWait);
    MotorCommand(axis + 1, kInstrAbsolute, float(target));
    if (Ready()) {
        StagePos(axis) = m_fMotorPos;
        // Reads the other two axes again so the redraw shows fresh values, stopping at the first
        // failure.
        for (int other = 0; other < 3 && Ready(); ++other)
            if (other != axis) QueryAxis(other);
    }
    CurrentUi().SetCursor(m_hArrow);
    UpdatePositionDisplay();
}

// Moves nothing; it only shifts the origin, so the relative field reads 0.0 while the absolute one
// stays as it was.
void CProbe26B::OnZero(int axis) {
    StageZero(axis) = StagePos(axis);
    UpdatePositionDisplay();
}

void CProbe26B::OnPiezoZero(int axis) {
    piezo::AxisOrigin(axis) = piezo::AxisPosition(axis);
    UpdatePositionDisplay();
}

void CProbe26B::OnMotorLength25() {
    m_iMotorLength = 0;
    m_fTravel = 28000;
    for (float& c : m_fCentre) c = 17000;
}

void CProbe26B::OnMotorLength50() {
    if (!AskWarning("If your motor length is 25 mm, please do not select 50 mm option. Otherwise the motor will act "
                    "improperly.")) {
        m_iMotorLength = 0;
        CheckRadioButton(kLength25, kLength50, kLength25);
        return;
    }
    m_iMotorLength = 1;
    CheckRadioButton(kLength25, kLength50, kLength50);
    // These values repeat the 50 mm settings in OnInitDialog and have to be changed together with
    // them.
    m_fTravel = 55000;
    m_fCentre[0] = 33000, m_fCentre[1] = 40000, m_fCentre[2] = 29000;
}

// All axes: Z up first, then Y, X and Z to their home ends; then, for a reset, Z, X and Y to
// their centres, each axis's position and origin taken from its centre move.
void CProbe26B::HomeAll(bool toCentres) {
    MotorCommand(3, kInstrRelative, 10000);
    for (int axis : {1, 0, 2}) {
        if (!Ready()) return;
        MotorCommand(axis + 1, kInstrAbsolute, 0);
        // A retract records the home end as 0 itself, while a reset waits for the position
        // reported by the centre move.
        if (!toCentres && Ready()) StagePos(axis) = 0;
    }
    for (int axis : {2, 0, 1}) {
        // For a retract this ends the method on the first pass, before a centre move is sent.
        if (!toCentres || !Ready()) return;
        MotorCommand(axis + 1, kInstrAbsolute, m_fCentre[axis]);
        // Position and origin get the same value, so the relative field reads 0.0 after a reset.
        if (Ready()) StagePos(axis) = StageZero(axis) = m_fMotorPos;
    }
}

void CProbe26B::OnRetract() {
    if (!UpdateData(true)) return;
    if (!AskWarning("Stepper motor will fully retract. Please make sure there are no electrodes and tip on the "
                    "cell/sample holder."))
        return;
    MotorCommand(0, kInstrRenumber, 0);
    if (!Ready()) return;
    CurrentUi().SetCursor(m_hWait);
    if (m_iHomeAxis >= 0 && m_iHomeAxis < 3) {
        MotorCommand(m_iHomeAxis + 1, kInstrAbsolute, 0);
        // Unlike a reset, a retract keeps the origin, so relative readings still refer to the old
        // zero.
        if (Ready()) StagePos(m_iHomeAxis) = 0;
    } else {
        HomeAll(false);
    }
    CurrentUi().SetCursor(m_hArrow);
    UpdatePositionDisplay();
    g_bStageValid = 1;
}

void CProbe26B::OnReset() {
    if (!UpdateData(true)) return;
    if (!AskWarning("Stepper motor will reset. Please make sure there are no electrodes and tip on the cell/sample "
                    "holder."))
        return;
    MotorCommand(0, kInstrRenumber, 0);
    if (!Ready()) return;
    Sleep(500);
    CurrentUi().SetCursor(m_hWait);
    if (m_iHomeAxis >= 0 && m_iHomeAxis < 3) {
        const int axis = m_iHomeAxis;
        MotorCommand(axis + 1, kInstrAbsolute, 0);
        // Each step depends on the one before: no centre move after a failed home move, and no new
        // position or origin after a failed centre move.
        if (Ready()) MotorCommand(axis + 1, kInstrAbsolute, m_fCentre[axis]);
        if (Ready()) StagePos(axis) = StageZero(axis) = m_fMotorPos;
    } else {
        HomeAll(true);
    }
    CurrentUi().SetCursor(m_hArrow);
    UpdatePositionDisplay();
    g_bStageValid = 1;
}

void CProbe26B::OnMotorTest() {
    m_link.m_iModel = m_iModel;
    m_bLinkOk = m_link.Handshake() ? 1 : 0;
    if (!m_bLinkOk) return ShowError(1);
    {
        // The inner block destroys the test panel before the piezos are driven below.
        CMptest26B test(m_iModel, m_hArrow, m_hWait);
        test.DoModal();
    }
    // The test panel may have left the piezos anywhere: back to 0 V.
    for (int a = 0; a < 3; ++a) {
        DriveVolts(a, 0);
        Sleep(10);
    }
    for (float* p : {&g_fPiezoPosX, &g_fPiezoPosY, &g_fPiezoPosZ}) *p = 0;
    // X is queried whatever the flags hold from before; Y and Z follow only if the previous query
    // worked.
    for (int a = 0; a < 3 && (a == 0 || Ready()); ++a) QueryAxis(a);
    UpdatePositionDisplay();
}

void CProbe26B::OnScanPiezo() {
    m_link.m_iModel = m_iModel;
    m_bLinkOk = m_link.Handshake() ? 1 : 0;
    if (!m_bLinkOk) return ShowError(1);
    if (ShowMessage("The voltage scan for piezo devices will take 100 seconds, Please wait.", "Inform",
                    MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    CurrentUi().SetCursor(m_hWait);
    for (int i = 0; i < 1000; ++i) {
        // A triangle up to 9.5 V and back: step 250 gives 4.75 V, step 500 gives 9.5 V and step
        // 999 gives 0.019 V.
        const float volts = float(i < 500 ? i : 1000 - i) * 9.5f / 500;
        for (int a = 0; a < 3; ++a) {
            DriveVolts(a, volts);
            // These pauses alone add up to 60 seconds over 1000 steps and three axes; the drive
            // calls add 2 or 5 ms each.
            Sleep(20);
        }
    }
    CurrentUi().SetCursor(m_hArrow);
    UpdatePositionDisplay();
    MessageBeep(MB_OK);
    ShowMessage("Scan Done.", "Inform", MB_OK);
}

// ---- Piezo drive ----

piezo::Calibration CProbe26B::Cal(int axis) const {
    // Works on a copy so that the range currently in m_fRange replaces whatever range the stored
    // calibration holds.
    piezo::Calibration c = m_cal[axis];
    c.rangeUm = m_fRange[axis];
    return c;
}

// Sends five words each time, matching the 5 beside command 90 in kCommands. At most three may be
// passed, the size of m_iWord; those left out repeat the last call's values.
bool CProbe26B::Command90(int sub, int mode, std::initializer_list<int> words) {
    size_t k = 0;
    for (int w : words) m_iWord[k++] = w;
    return Send(90, {sub, mode, m_iWord[0], m_iWord[1], m_iWord[2]});
}

void CProbe26B::SetPiezoDac(int axis, float volts) {
    Send(63 + axis, {piezo::DriveWord(volts)});
    Sleep(2);
}

void CProbe26B::SetPiezoVoltage(int axis, float volts) {
    Command90(4 + axis, 1, {piezo::DriveWord(volts)});
    Sleep(5);
}

// Sets a raw voltage without touching the kept piezo position, and ignores the closed-loop tick.
void CProbe26B::DriveVolts(int axis, float volts) {
    if (m_iModel == 2600) SetPiezoDac(axis, volts);
    if (m_iModel == 2610) SetPiezoVoltage(axis, volts);
}

// Turns micrometres into a drive and returns false if sending fails, leaving the message to the
// caller.
bool CProbe26B::DrivePiezo(int axis, float um) {
    if (ClosedLoop()) {
        // The target is split into a low and a high word because the command carries it in two
        // parts.
        const uint32_t t = piezo::Target(Cal(axis), um);
        if (!Command90(1 + axis, 3, {piezo::TargetLow(t), piezo::TargetHigh(t),
                                     piezo::SettleWord(m_iSettleCode[axis], m_iSettleMs[axis])}))
            return false;
        Sleep(uint32_t(m_iSettleMs[axis]));
        return true;
    }
    // Other models have no piezo drive here; returning true lets the kept position follow the
    // request without an error.
    if (m_iModel != 2600 && m_iModel != 2610) return true;
    // The range maps onto 0.5 to 9.5 V: with 85 um, 0 gives 0.5 V, 42.5 gives 5 V and 85 gives 9.5
    // V. A range of 0 or less falls back to 0.5 V.
    const float volts = m_fRange[axis] > 0 ? um / m_fRange[axis] * 9 + 0.5f : 0.5f;
    if (!Send(63 + axis, {piezo::DriveWord(volts)})) return false;
    Sleep(2);
    return true;
}

void CProbe26B::MovePiezoBy(int axis, float um) {
    const float target = piezo::AxisPosition(axis) + um;
    // The 0.001 um margin absorbs rounding, so the last of OnPiezoMove's twenty added steps is not
    // refused at the edge of the range.
    if (target > m_fRange[axis] + 0.001f || target < -0.001f) return ShowError(3);
    // The error code names the axis: 10 for X, 11 for Y, 12 for Z.
    if (m_iModel == 2610 && !m_bCalibrated[axis]) return ShowError(10 + axis);
    piezo::AxisPosition(axis) = target;
    if (!DrivePiezo(axis, target)) ShowError(1);
}

void CProbe26B::MovePiezoTo(int axis, float um) {
    if (um > m_fRange[axis] + 0.001f || um < -0.001f) return ShowError(3);
    if (m_iModel == 2610 && !m_bCalibrated[axis]) return ShowError(10 + axis);
    const float before = piezo::AxisPosition(axis);
    piezo::AxisPosition(axis) = um;
    if (!DrivePiezo(axis, um)) {
        // Restores the old position so that the redraw below returns the slider and text to it.
        piezo::AxisPosition(axis) = before;
        ShowError(1);
    }
    UpdatePositionDisplay();
}

void CProbe26B::OnPiezoMove(int axis) {
    if (!UpdateData(true)) return;
    const float at = piezo::AxisPosition(axis);
    float d = m_fPiezoMove[axis];
    const float sum = at + d;
    if (sum > m_fRange[axis]) {
        ShowError(3);
        // Reports the overrun but still moves to the limit: at 80 of 85 um a travel of 10 becomes
        // 5, made in twenty steps of 0.25.
        d = m_fRange[axis] - at;
    }
    if (sum < 0) {
        ShowError(3);
        d = -at;
    }
    const float sub = d / 20;
    if (ClosedLoop()) {
        if (!m_bCalibrated[axis]) return ShowError(10 + axis);
        // Nineteen short steps with a short settle, the last with the full one, so the loop
        // follows without overshoot.
        m_iSettleMs[axis] = 16, m_iSettleCode[axis] = 4;
        bool ok = true;
        for (int k = 0; k < 19 && ok; ++k) {
            MovePiezoBy(axis, sub);
            ok = m_bLinkOk != 0;
        }
        // The full settle values come back before the failure check, so an early return cannot
        // leave the short ones in force.
        m_iSettleMs[axis] = 64, m_iSettleCode[axis] = 6;
        if (!ok) return;
        MovePiezoBy(axis, sub);
        if (!m_bLinkOk) return;
        EnableClosedLoop();
    } else {
        for (int k = 0; k < 20; ++k) {
            MovePiezoBy(axis, sub);
            if (!m_bLinkOk) return;
        }
    }
    UpdatePositionDisplay();
}

// Does nothing, and shows nothing, until all three axes are calibrated.
void CProbe26B::EnableClosedLoop() {
    if (!(m_bCalibrated[0] && m_bCalibrated[1] && m_bCalibrated[2])) return;
    if (!Command90(10, 0)) return ShowError(1);
    Sleep(1);
}

void CProbe26B::CheckClosedLoopController() {
    if (!Command90(0, 0)) return ShowError(1);
    // The controller counts as found only if it answers with the byte 90; another value or no
    // reply leads to error 9.
    m_bControllerFound = m_link.ReadByteTimed(1000) == 90;
    if (!m_bControllerFound) ShowError(9);
    Sleep(5);
}

void CProbe26B::SetPotential(float volts) {
    // The scale is inverted: 0 V sends 32768, +10 V sends 1 and -10 V sends 65535. Callers must
    // stay within 10 V either way for the word to fit 16 bits.
    Send(3, {int(32768 - volts * 32767 / 10)});
    Sleep(2);
}

void CProbe26B::SetSensitivity(int index) {
    Send(0, {index});
    Sleep(2);
}
