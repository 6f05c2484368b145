/*
 * Lays out a three-axis stage panel and turns its buttons and sliders into calls on m_stage, which
 * carries out the motion. OnCommand finds the pressed id in a table and hands its index to a
 * handler as an axis or a slot. The handlers that start moves here check Busy, read the fields,
 * raise m_bMoving, run the moves, refresh the read-outs and finish with EndSequence. Messages can
 * arrive while a move waits, so m_bMoving keeps a second action out and m_bStopRequest carries
 * Stop into the running sequence.
 */
#include "positioners/Probe26C.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "probe/ProbeGlobals.h"

namespace {
constexpr int kReset = 1344, kStop = 1376, kHelp = 57670, kSlider0 = 1000;
constexpr int kMoveIds[3] = {1025, 1026, 1027};
constexpr int kZeroIds[3] = {1346, 1347, 1008};
constexpr int kAbsIds[3] = {1004, 351, 353};
constexpr int kRelIds[3] = {1005, 352, 354};
constexpr int kSetIds[4] = {1483, 1485, 1486, 1487};
constexpr int kGotoIds[4] = {1484, 1488, 1489, 1490};
constexpr int kStoredId0 = 1471;  // 1471 .. 1482: position 1 X, Y, Z, position 2 X ...
// The sliders' line steps as buttons at either end: ids kLineIds[axis][0] left, [1] right.
constexpr int kLineIds[3][2] = {{1100, 1101}, {1102, 1103}, {1104, 1105}};
// Two slider moves of one axis in the same direction this close together run as one.
constexpr uint32_t kJogWindowMs = 100;

// clang-format off
struct SliderRow {
    const char* label;
    const char* lowEnd;
    const char* highEnd;
};
// The low end of a slider is the smaller coordinate. For Z that is "Up", which is why
// OnGotoPosition treats a smaller Z target as lifting the tip.
constexpr SliderRow kSliders[3] = {
    {"X", "Left", "Right"},
    {"Y", "Rear", "Front"},
    {"Z", "Up", "Down"},
};
// clang-format on

void Place(ControlDef& d, const char* group, int row, int col) {
    d.group = group;
    d.gridRow = row;
    d.gridCol = col;
}

int IndexOf(const int* ids, int n, int id) {
    for (int i = 0; i < n; ++i)
        if (ids[i] == id) return i;
    return -1;
}

const char* const kNeedsReset = "Stepper motor needs reset. Do you want to proceed?";
}  // namespace

// An empty prefix selects the plain "Stage ..." captions in Build.
CProbe26C::CProbe26C(int model, CursorKind arrow, CursorKind wait)
    : Dialog(0, "SECM Probe Control", 532, 213), m_stage(kStage26CPolicy, this) {
    m_stage.m_iModel = model;
    m_stage.m_hArrow = arrow;
    m_stage.m_hWait = wait;
    Build("");
}

// The prefix goes directly in front of the captions, so it has to bring its own trailing space.
CProbe26C::CProbe26C(const StagePolicy& policy, int model, int width, int height, const char* groupPrefix)
    : Dialog(0, "SECM Probe Control", width, height), m_stage(policy, this) {
    m_stage.m_iModel = model;
    Build(groupPrefix);
}

// Building a panel also rewrites the global g_dStepperScale from the stepper type, so it affects
// more than this dialog.
void CProbe26C::Build(const std::string& prefix) {
    g_dStepperScale = StepperScaleForType(g_iStepperType, g_dStepperScale);
    int o = 0;
    const char* home = "Stage Home and Reset";
    AddControl(home, -1, ControlKind::GroupBox);
    Place(AddRadio({"X", "Y", "Z", "All"}, {201, 202, 203, 204}, &m_stage.m_iHomeAxis, ++o), home, 0, 0);
    Place(AddButton("&Reset", kReset), home, 0, 1);
    // The caption stays in a named string because the pointer taken from it is used for several
    // controls; c_str() of a temporary would dangle after its statement.
    const std::string speedCaption = prefix + "Moving Speed (um/sec)";
    const char* speed = speedCaption.c_str();
    AddControl(speed, -1, ControlKind::GroupBox);
    Place(AddFloat("", 1464, &m_stage.m_fSpeed, ++o, 0.001, m_stage.m_fMaxSpeed), speed, 0, 0);
    Place(AddCheck("Max Speed", 1470, &m_stage.m_bMaxSpeed, ++o), speed, 0, 1);

    const std::string storedCaption = prefix + "Position Set and Relocate";
    const char* stored = storedCaption.c_str();
    AddControl(stored, -1, ControlKind::GroupBox);
    const char* axes[3] = {"X:", "Y:", "Z:"};
    for (int c = 0; c < 3; ++c) Place(AddStatic(axes[c]), stored, 0, c + 1);
    for (int r = 0; r < 4; ++r) {
        Place(AddStatic(Format("Position %d", r + 1)), stored, r + 1, 0);
        // Row and column give the id: r = 1, c = 2 is 1471 + 3 + 2 = 1476, the Z of position 2.
        // ShowStored uses the same sum.
        for (int c = 0; c < 3; ++c)
            Place(AddControl("", kStoredId0 + 3 * r + c, ControlKind::EditText), stored, r + 1, c + 1);
        Place(AddButton("Set", kSetIds[r]), stored, r + 1, 4);
        Place(AddButton("Goto", kGotoIds[r]), stored, r + 1, 5);
    }

    const std::string positionCaption = prefix.empty() ? "Stage Position" : prefix + "Position";
    const char* position = positionCaption.c_str();
    AddControl(position, -1, ControlKind::GroupBox);
    Place(AddStatic("Absolute (um)"), position, 0, 1);
    Place(AddStatic("Relative (um)"), position, 0, 2);
    const char* move = "Relative Move (um)";
    AddControl(move, -1, ControlKind::GroupBox);
    for (int a = 0; a < 3; ++a) {
        Place(AddStatic(axes[a]), position, a + 1, 0);
        Place(AddControl("", kAbsIds[a], ControlKind::EditText), position, a + 1, 1);
        Place(AddControl("", kRelIds[a], ControlKind::EditText), position, a + 1, 2);
        Place(AddButton("&Zero", kZeroIds[a]), position, a + 1, 3);
    }
    for (int a = 0; a < 3; ++a) {
        Place(AddFloat(axes[a], 1019 + a, &m_fMove[a], ++o, -50000, 50000), move, a, 0);
        Place(AddButton("&Move", kMoveIds[a]), move, a, 1);
    }

    const std::string slidersCaption = prefix.empty() ? "Stage Sliders" : prefix + "Sliders";
    const char* sliders = slidersCaption.c_str();
    AddControl(sliders, -1, ControlKind::GroupBox);
    for (int a = 0; a < 3; ++a) {
        Place(AddStatic(kSliders[a].label), sliders, a, 0);
        Place(AddButton(kSliders[a].lowEnd, kLineIds[a][0]), sliders, a, 1);
        Place(AddControl("", kSlider0 + a, ControlKind::Progress), sliders, a, 2);
        Place(AddButton(kSliders[a].highEnd, kLineIds[a][1]), sliders, a, 3);
        // With the control's maximum equal to kSliderRange, its progress value can be used as the
        // slider position without conversion.
        Ctl(kSlider0 + a).progressMax = kSliderRange;
    }
    AddControl("Time Left (sec):", 278, ControlKind::EditText);
    AddButton("Stop", kStop);
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
    AddButton("&Help", kHelp);
}

bool CProbe26C::OnInitDialog() {
    Dialog::OnInitDialog();
    Sleep(10);
    m_stage.ReadPosition(1);
    // X is read before the loop because LinkAndMotorOk reports on a read already made. The first
    // failure ends the loop, so the remaining axes are not asked.
    for (int axis = 2; axis <= 3 && m_stage.LinkAndMotorOk(); ++axis) {
        Sleep(10);
        m_stage.ReadPosition(axis);
    }
    Sleep(10);
    CurrentUi().SetCursor(m_stage.m_hArrow);
    UpdateData(false);
    UpdatePositionDisplay();
    CheckStageAfterStartUp();
    return true;
}

// Move and Zero handlers take an axis from 1 to 3, Set and Goto a slot from 0 to 3, hence the + 1
// on the first two. An id found in no table is ignored.
void CProbe26C::OnCommand(int id) {
    if (id == kReset) return OnReset();
    if (id == kStop) return OnStop();
    if (int i = IndexOf(kMoveIds, 3, id); i >= 0) return OnMove(i + 1);
    if (int i = IndexOf(kZeroIds, 3, id); i >= 0) return OnZero(i + 1);
    if (int i = IndexOf(kSetIds, 4, id); i >= 0) return OnSetPosition(i);
    if (int i = IndexOf(kGotoIds, 4, id); i >= 0) return OnGotoPosition(i);
    for (int a = 0; a < 3; ++a) {
        for (int side = 0; side < 2; ++side) {
            if (kLineIds[a][side] != id) continue;
            // A click at a slider's end: the line step, then the end-of-scroll that follows it.
            OnHScroll(side ? kLineRight : kLineLeft, 0, kSlider0 + a);
            OnHScroll(kEndScroll, 0, kSlider0 + a);
            return;
        }
    }
}

// Shows the policy's message as a side effect, so callers just return when it is true.
bool CProbe26C::Busy() {
    if (!m_stage.m_bMoving) return false;
    ShowError(m_stage.Policy().busyCode);
    return true;
}

// Both flags drop together at the end of a sequence, after its last move. Clearing the stop
// request earlier would let the axes still to come run.
void CProbe26C::EndSequence() {
    m_stage.m_bMoving = 0;
    m_stage.m_bStopRequest = 0;
}

void CProbe26C::CheckStageAfterStartUp() {
    bool valid = true;
    for (int axis = 1; axis <= 3; ++axis) valid = valid && StageController::Absolute(axis) <= m_stage.m_fTravel;
    // The flag is stored before the question, so a user who declines leaves it at 0.
    g_bStageValid = valid ? 1 : 0;
    if (!valid) {
        if (!AskReset("Stage needs reset. Do you want to proceed?")) return;
        OnReset();
    }
    UpdatePositionDisplay();
}

bool CProbe26C::AskReset(const char* text) {
    return ShowMessage(text, "Warning", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

void CProbe26C::UpdatePositionDisplay() {
    for (int a = 0; a < 3; ++a) {
        const double abs = StageController::Absolute(a + 1);
        SetDlgItemText(kAbsIds[a], Format("%.3f", abs));
        SetDlgItemText(kRelIds[a], Format("%.3f", abs - StageController::Origin(a + 1)));
        const double pos = abs / m_stage.m_fTravel * kSliderRange;
        // Half of the travel gives half of the range: 25000 um of 50000 is 12500 of 25000. The
        // clamp is done on the double, since converting an out-of-range double to int is
        // undefined.
        SetProgress(kSlider0 + a, int(std::clamp(pos, 0.0, double(kSliderRange))));
        // Both values are read back from the control after rounding, so the next scroll event
        // finds no difference and does not start a move of its own.
        m_nSlider[a] = m_nPrevSlider[a] = Ctl(kSlider0 + a).progress;
    }
    for (int slot = 0; slot < 4; ++slot) ShowStored(slot);
}

void CProbe26C::ShowStored(int slot) {
    for (int c = 0; c < 3; ++c) SetDlgItemText(kStoredId0 + 3 * slot + c, Format("%.3f", m_adStored[slot][c]));
}

// UpdateData brings in the chosen home axis before ResetStage runs. A busy stage or a rejected
// field ends here, before anything is sent.
void CProbe26C::OnReset() {
    if (Busy() || !UpdateData(true)) return;
    if (m_stage.ResetStage()) UpdatePositionDisplay();
    // The controller is told the reset is over even when the user declined it.
    m_stage.SendEndOfReset();
}

// Returns 1 when all three axes answer and lie between -1000 um and the travel. After an accepted
// reset it still returns 0, so the caller drops its action and the user has to ask again.
int CProbe26C::CheckAllAxes() {
    for (int axis = 1; axis <= 3; ++axis) {
        m_stage.ReadPosition(axis);
        if (!m_stage.LinkAndMotorOk()) return 0;
        // m_dLastPos belongs to the latest read, so this test must stay inside the loop, behind
        // ReadPosition.
        if (m_stage.m_dLastPos > m_stage.m_fTravel || m_stage.m_dLastPos < -1000) {
            if (AskReset(kNeedsReset)) OnReset();
            return 0;
        }
    }
    Sleep(5);
    return 1;
}

void CProbe26C::OnMove(int axis) {
    if (Busy() || !UpdateData(true)) return;
    m_stage.ReadPosition(axis);
    if (!m_stage.LinkAndMotorOk()) return;
    const double at = StageController::Absolute(axis);
    if (at > m_stage.m_fTravel || at < -1000) {
        if (!AskReset(kNeedsReset)) return;
        OnReset();
        if (axis != 1) return;
    }
    const double d = m_fMove[axis - 1];
    // The position is fetched again instead of using "at", which is stale if a reset has just run.
    const double target = StageController::Absolute(axis) + d;
    // From 25000 um with a travel of 50000, a move of 25000 is accepted because it ends on the
    // limit, while 25000.5 is refused with code 5.
    if (target > m_stage.m_fTravel || target < 0) return ShowError(5);
    Sleep(10);
    m_stage.m_bMoving = 1;
    m_stage.m_bStopRequest = 0;
    m_stage.MoveRelative(axis, d);
    UpdatePositionDisplay();
    EndSequence();
}

// Stores the controller's current coordinates without reading the motor or moving it. The three
// text boxes show m_adStored and are not read back.
void CProbe26C::OnSetPosition(int slot) {
    if (Busy()) return;
    if (!AskReset("Current position will be overridden. Do you want to proceed?")) return;
    for (int c = 0; c < 3; ++c) m_adStored[slot][c] = StageController::Absolute(c + 1);
    ShowStored(slot);
}

void CProbe26C::OnGotoPosition(int slot) {
    // CheckAllAxes stands last because it talks to the motor controller; the cheaper refusals come
    // first.
    if (Busy() || !UpdateData(true) || !CheckAllAxes()) return;
    m_stage.m_bMoving = 1;
    m_stage.m_bStopRequest = 0;
    // Goto runs with the maximum speed switched on whatever the check box says, and the user's
    // choice is put back after the moves.
    const int savedMaxSpeed = m_stage.m_bMaxSpeed;
    m_stage.m_bMaxSpeed = 1;
    const double* to = m_adStored[slot];
    // The tip goes up before the lateral moves and down after them.
    const bool zFirst = to[2] < g_dStagePosZ;
    // With Z at 25000 and a target of 20000 the axes run 3, 1, 2. From 20000 to 31000.333 they run
    // 1, 2, 3, and an equal Z also goes last.
    if (zFirst) m_stage.MoveTo(3, to[2]);
    m_stage.MoveTo(1, to[0]);
    m_stage.MoveTo(2, to[1]);
    if (!zFirst) m_stage.MoveTo(3, to[2]);
    m_stage.m_bMaxSpeed = savedMaxSpeed;
    UpdatePositionDisplay();
    EndSequence();
}

// Moves the origin, not the stage: the relative read-out becomes 0.000 and the absolute one stays.
void CProbe26C::OnZero(int axis) {
    if (Busy()) return;
    StageController::Origin(axis) = StageController::Absolute(axis);
    UpdatePositionDisplay();
}

// Raises a flag for the sequence in progress to notice; it does not stop the motor itself. With
// nothing moving the press has no effect.
void CProbe26C::OnStop() {
    if (m_stage.m_bMoving) m_stage.m_bStopRequest = 1;
}

// The controller is a member of this dialog, so closing is refused while one of its moves is still
// on the call stack.
void CProbe26C::OnOK() {
    if (!Busy()) Dialog::OnOK();
}

void CProbe26C::OnCancel() {
    if (!Busy()) Dialog::OnCancel();
}

void CProbe26C::OnHScroll(int code, int thumb, int bar) {
    const int a = bar - kSlider0;
    if (a < 0 || a > 2) return;
    if (m_stage.m_bMoving) {
        // One exchange at a time: the slider goes back to where the stage is.
        SetProgress(bar, m_nPrevSlider[a]);
        if (m_stage.Policy().refuseSliders) ShowError(m_stage.Policy().busyCode);
        return;
    }
    if (!UpdateData(true)) return;
    // The positions are taken before this event's own change is applied. A line step or thumb drag
    // therefore only shifts the slider, and the end-of-scroll that follows sees the difference
    // from m_nPrevSlider and moves the stage.
    for (int i = 0; i < 3; ++i) m_nSlider[i] = Ctl(kSlider0 + i).progress;
    const int pos = panel_slider::After(Ctl(bar).progress, code, thumb);
    SetProgress(bar, pos);

    const int savedMaxSpeed = m_stage.m_bMaxSpeed;
    m_stage.m_bMaxSpeed = 1;
    m_stage.m_bMoving = 1;
    m_stage.m_bStopRequest = 0;
    for (int i = 0; i < 3; ++i) {
        if (m_nSlider[i] == m_nPrevSlider[i]) continue;
        const int direction = m_nSlider[i] > m_nPrevSlider[i] ? 1 : 0;
        const uint32_t now = GetTickCount();
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms. Time and direction are kept per axis, so moving Y does not break a run on X.
        m_stage.m_bJog = now - m_uSliderEnd[i] < kJogWindowMs && direction == m_iPrevDirection[i];
        // Position 12750 of 25000 on a travel of 50000 um is a target of 25500 um. The cast keeps
        // the division from being done in integers.
        m_stage.MoveTo(i + 1, double(m_nSlider[i]) / kSliderRange * m_stage.m_fTravel);
        m_iPrevDirection[i] = direction;
        // Taken after MoveTo returns, so the window measures the pause between moves and not the
        // length of a move.
        m_uSliderEnd[i] = GetTickCount();
    }
    m_stage.m_bJog = 0;
    m_stage.m_bMaxSpeed = savedMaxSpeed;
    // Calling UpdatePositionDisplay here would set the slider back to the stage's place and lose
    // the step before its end-of-scroll arrives.
    for (int i = 0; i < 3; ++i) m_nPrevSlider[i] = m_nSlider[i];
    // Text read-outs follow the stage; the slider this event moved keeps its new place.
    for (int i = 0; i < 3; ++i) {
        const double abs = StageController::Absolute(i + 1);
        SetDlgItemText(kAbsIds[i], Format("%.3f", abs));
        SetDlgItemText(kRelIds[i], Format("%.3f", abs - StageController::Origin(i + 1)));
    }
    EndSequence();
}
