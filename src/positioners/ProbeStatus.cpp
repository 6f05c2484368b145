/*
 * Shows probe positions and electrode currents in modeless panels that a timer refreshes every 200
 * ms. The base class builds the axis grids and runs the timer, and each panel's Refresh turns
 * global state into text. CXyz works its positions out from drive addresses and whole periods,
 * while CXyz26B prints stage and piezo positions that are already in globals. The Zero buttons
 * store a position as the new zero, also in globals, and move nothing.
 */
#include "positioners/ProbeStatus.h"

#include <cstdint>

#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "probe/ProbeGlobals.h"

namespace {
constexpr int kTimerId = 2, kPeriodMs = 200;
constexpr int kProbeCurrent = 449, kSubstrateCurrent = 450;
constexpr const char* kAbsolute = "Absolute (um)";
constexpr const char* kRelative = "Relative (um)";

// clang-format off
constexpr ProbeStatusPanel::AxisRow kInchRows[3] = {
    {"X:", 1004, 1005, 1001},
    {"Y:", 351, 352, 1002},
    {"Z:", 353, 354, 1003},
};
// Absolute and relative ids match kInchRows, but the Zero ids differ, so each panel must look up
// its buttons in its own table.
constexpr ProbeStatusPanel::AxisRow kStepperRows[3] = {
    {"X:", 1004, 1005, 1346},
    {"Y:", 351, 352, 1347},
    {"Z:", 353, 354, 1008},
};
constexpr ProbeStatusPanel::AxisRow kPiezoRows[3] = {
    {"X:", 1009, 1010, 1011},
    {"Y:", 355, 356, 1013},
    {"Z:", 357, 358, 1014},
};
// clang-format on

void Cell(ControlDef& d, const char* group, int row, int col) {
    d.group = group;
    d.gridRow = row;
    d.gridCol = col;
}

// Returns the row, which is also the axis number 0 to 2 that the zero handlers take, or -1 for an
// id that is not a Zero button in this table.
int ZeroAxisOf(const ProbeStatusPanel::AxisRow (&rows)[3], int id) {
    for (int i = 0; i < 3; ++i)
        if (rows[i].zeroId == id) return i;
    return -1;
}

void ShowCurrents(Dialog& dlg) {
    dlg.SetDlgItemText(kProbeCurrent, ElectrodeCurrentText(g_bProbeOn, g_fLiveCurrent1));
    dlg.SetDlgItemText(kSubstrateCurrent, ElectrodeCurrentText(g_bSubstrateOn, g_fLiveCurrent2));
}

// Pointers to the globals, so a zero set in one panel also counts in the other.
double* const kStageZero[3] = {&g_dStageZeroX, &g_dStageZeroY, &g_dStageZeroZ};
}  // namespace

ProbeStatusPanel::ProbeStatusPanel(int resourceId, int widthDlu, int heightDlu)
    : Dialog(resourceId, "Probe Status", widthDlu, heightDlu) {}

// Row 0 holds the two headings, so axis i goes into row i + 1. The axis letter is the label of the
// absolute field and has no cell of its own.
void ProbeStatusPanel::AddAxisGrid(const char* group, const AxisRow (&rows)[3], const char* zero) {
    AddControl(group, -1, ControlKind::GroupBox);
    Cell(AddControl(kAbsolute, -1, ControlKind::Static), group, 0, 0);
    Cell(AddControl(kRelative, -1, ControlKind::Static), group, 0, 1);
    for (int i = 0; i < 3; ++i) {
        Cell(AddControl(rows[i].label, rows[i].absId, ControlKind::EditText), group, i + 1, 0);
        Cell(AddControl("", rows[i].relId, ControlKind::EditText), group, i + 1, 1);
        Cell(AddControl(zero, rows[i].zeroId, ControlKind::Button), group, i + 1, 2);
    }
}

void ProbeStatusPanel::AddCurrents() {
    AddControl("Probe i (A)", kProbeCurrent, ControlKind::EditText);
    AddControl("Substr i (A)", kSubstrateCurrent, ControlKind::EditText);
}

bool ProbeStatusPanel::OnInitDialog() {
    Dialog::OnInitDialog();
    // Filled once by hand, or the fields would stay empty until the first timer tick.
    Refresh();
    SetTimer(kTimerId, kPeriodMs);
    return true;
}

void ProbeStatusPanel::OnTimer(int) { Refresh(); }

int ProbeStatusPanel::Create() { return CurrentUi().ShowModeless(*this); }

// One period is distance / clicks long, and the address tells how much of the current one is done.
// With distance 100, clicks 50, 3 periods, start 1000, turn 2000 and address 1250, phase 1 gives 3
// * 2 + 2 * 0.25 = 6.5. In any other phase the drive is measured back from the turn, which gives
// 7.5. Zero clicks or an empty span yield 0 instead of a division by zero.
double InchwormAxisPosition(int periods, float distance, float clicks, int address, int start,
                            int turnOrEnd, int phase) {
    const double u = clicks != 0 ? double(distance) / double(clicks) : 0.0;
    // The drive addresses are unsigned 32-bit quantities.
    const uint32_t span = uint32_t(turnOrEnd) - uint32_t(start);
    const uint32_t covered = phase == 1 ? uint32_t(address) - uint32_t(start)
                                        : uint32_t(turnOrEnd) - uint32_t(address);
    const double fraction = span != 0 ? double(covered) / double(span) : 0.0;
    return periods * u + u * fraction;
}

// Keeps the turning address at or above the current one. Otherwise turn minus address would wrap
// to a huge unsigned number and the fraction would exceed 1.
void RaiseInchwormTurningAddresses() {
    if (uint32_t(g_iInchAddrX) > uint32_t(g_iInchTurnAddrX)) g_iInchTurnAddrX = g_iInchAddrX;
    if (uint32_t(g_iInchAddrY) > uint32_t(g_iInchTurnAddrY)) g_iInchTurnAddrY = g_iInchAddrY;
}

// An electrode that is off gives six blanks, which also wipe the last value from the field.
std::string ElectrodeCurrentText(int on, float amperes) {
    return on ? Format("%.3e", double(amperes)) : std::string(6, ' ');
}

// ---- CXyz ----

CXyz::CXyz() : ProbeStatusPanel(941, 185, 57) {
    AddAxisGrid("Position", kInchRows, "Zero");
    AddCurrents();
}

void CXyz::OnCommand(int id) {
    const int axis = ZeroAxisOf(kInchRows, id);
    if (axis >= 0) OnZero(axis);
}

void CXyz::Refresh() {
    // Has to come before the turning addresses are copied into turn[] below.
    RaiseInchwormTurningAddresses();
    const float* distance[3] = {&g_fInchDistanceX, &g_fInchDistanceY, &g_fInchDistanceZ};
    const float* clicks[3] = {&g_fInchClicksX, &g_fInchClicksY, &g_fInchClicksZ};
    const int addr[3] = {g_iInchAddrX, g_iInchAddrY, g_iInchAddrZ};
    const int phase[3] = {g_iInchPhaseX, g_iInchPhaseY, g_iInchPhaseZ};
    const int periods[3] = {g_iInchPeriodsX, g_iInchPeriodsY, g_iInchPeriodsZ};
    // X and Y turn at their own address, Z runs to the end of the range.
    const int turn[3] = {g_iInchTurnAddrX, g_iInchTurnAddrY, g_iInchEndAddr};
    for (int i = 0; i < 3; ++i) {
        // The results stay in m_afPos because OnZero takes the zero from there.
        m_afPos[i] = float(InchwormAxisPosition(periods[i], *distance[i], *clicks[i], addr[i],
                                                g_iInchStartAddr, turn[i], phase[i]));
        m_afRel[i] = m_afPos[i] - float(*kStageZero[i]);
        SetDlgItemText(kInchRows[i].absId, Format("%.4f", double(m_afPos[i])));
        SetDlgItemText(kInchRows[i].relId, Format("%.4f", double(m_afRel[i])));
    }
    ShowCurrents(*this);
}

void CXyz::OnZero(int axis) {
    *kStageZero[axis] = m_afPos[axis];
    // Gives exactly 0, since the float just stored comes back from the double unchanged.
    m_afRel[axis] = m_afPos[axis] - float(*kStageZero[axis]);
    SetDlgItemText(kInchRows[axis].relId, Format("%.4f", double(m_afRel[axis])));
}

// ---- CXyz26B ----

CXyz26B::CXyz26B() : ProbeStatusPanel(942, 378, 84) {
    AddAxisGrid("Stepper Motor Position", kStepperRows, "&Zero");
    AddAxisGrid("Piezo Stage Position", kPiezoRows, "&Zero");
    AddCurrents();
}

// The two tables share no Zero id, so at most one of these handlers runs.
void CXyz26B::OnCommand(int id) {
    if (const int axis = ZeroAxisOf(kStepperRows, id); axis >= 0) OnZeroStepper(axis);
    if (const int axis = ZeroAxisOf(kPiezoRows, id); axis >= 0) OnZeroPiezo(axis);
}

void CXyz26B::Refresh() {
    const double pos[3] = {g_dStagePosX, g_dStagePosY, g_dStagePosZ};
    // Z counts the other way, as the stepper-and-piezo panel shows it.
    const double rel[3] = {g_dStagePosX - g_dStageZeroX, g_dStagePosY - g_dStageZeroY,
                           g_dStageZeroZ - g_dStagePosZ};
    const float piezo[3] = {g_fPiezoPosX, g_fPiezoPosY, g_fPiezoPosZ};
    const float piezoZero[3] = {g_fPiezoZeroX, g_fPiezoZeroY, g_fPiezoZeroZ};
    for (int i = 0; i < 3; ++i) {
        // Stepper positions get one decimal, piezo positions three.
        SetDlgItemText(kStepperRows[i].absId, Format("%.1f", pos[i]));
        SetDlgItemText(kStepperRows[i].relId, Format("%.1f", rel[i]));
        SetDlgItemText(kPiezoRows[i].absId, Format("%.3f", double(piezo[i])));
        SetDlgItemText(kPiezoRows[i].relId, Format("%.3f", double(piezo[i] - piezoZero[i])));
    }
    ShowCurrents(*this);
}

// Takes the position at the moment of the press, which may be newer than the one displayed, then
// redraws so that both agree.
void CXyz26B::OnZeroStepper(int axis) {
    const double* pos[3] = {&g_dStagePosX, &g_dStagePosY, &g_dStagePosZ};
    *kStageZero[axis] = *pos[axis];
    Refresh();
}

void CXyz26B::OnZeroPiezo(int axis) {
    const float* pos[3] = {&g_fPiezoPosX, &g_fPiezoPosY, &g_fPiezoPosZ};
    float* zero[3] = {&g_fPiezoZeroX, &g_fPiezoZeroY, &g_fPiezoZeroZ};
    *zero[axis] = *pos[axis];
    Refresh();
}
