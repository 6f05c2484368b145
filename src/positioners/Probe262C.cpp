/*
 * Adds a three-axis piezo stage, its calibration and its closed loop to a stepper stage panel.
 * Piezo commands go through Command90, and the positions live in shared state behind
 * piezo::AxisPosition and piezo::AxisOrigin. OnInitDialog finds the controller, reads the
 * calibration records, sends the loop gains and checks the axes before it enables the loop.
 * MovePiezoBy and MovePiezoTo refuse an uncalibrated axis. A calibration pumps messages while it
 * waits, and m_bCalibrating makes the handlers ignore commands and sliders meanwhile.
 */
#include "positioners/Probe262C.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "positioners/CalibrationStore.h"
#include "positioners/PzFile.h"
#include "probe/ProbeGlobals.h"

namespace {
constexpr int kPiezoMoveIds[3] = {1028, 1029, 1030};
constexpr int kPiezoZeroIds[3] = {1011, 1013, 1014};
constexpr int kPiezoAbsIds[3] = {1009, 355, 357};
constexpr int kPiezoRelIds[3] = {1010, 356, 358};
constexpr int kRangeIds[3] = {1339, 1340, 1341};
constexpr int kCalibIds[3] = {1345, 1342, 1343};
// The first id is the button that runs the three axes in turn; the other three are X, Y and Z,
// which is why the lookup in OnCommand starts at the second entry.
constexpr int kDummyIds[4] = {1755, 1757, 1758, 1759};
constexpr int kSaveToDisk = 381, kLoadFromDisk = 1546, kScanPiezo = 1458;
constexpr int kPiezoLineIds[3][2] = {{1110, 1111}, {1112, 1113}, {1114, 1115}};
const char* const kAxisName[3] = {"X", "Y", "Z"};
// A reading that strays more than this fraction of the span from the target fails the loop.
constexpr double kLoopTolerance = 0.05;
constexpr uint32_t kApproachMs = 60000;

int IndexIn(const int* ids, int n, int id) {
    for (int i = 0; i < n; ++i)
        if (ids[i] == id) return i;
    return -1;
}
}  // namespace

CProbe262C::CProbe262C() : CProbe26C(kStage262CPolicy, 2620, 605, 294, "Stepper Stage ") {
    // A record holds eight bytes of 255 until one is read, loaded or measured.
    for (auto& r : m_record) r.fill(255);
    int o = 100;
    auto place = [](ControlDef& d, const char* group, int row, int col) {
        d.group = group;
        d.gridRow = row;
        d.gridCol = col;
    };
    const char* calib = "Piezo Stage Calibration";
    AddControl(calib, -1, ControlKind::GroupBox);
    place(AddStatic("Full Range (um)"), calib, 0, 1);
    for (int a = 0; a < 3; ++a) {
        place(AddStatic(std::string(kAxisName[a]) + ":"), calib, a + 1, 0);
        place(AddFloat("", kRangeIds[a], &m_fRange[a], ++o, 50, 200), calib, a + 1, 1);
        place(AddButton(std::string("&") + kAxisName[a] + " Calib", kCalibIds[a]), calib, a + 1, 2);
    }
    place(AddButton("Save to Disk", kSaveToDisk), calib, 4, 1);
    place(AddButton("Load From Disk", kLoadFromDisk), calib, 4, 2);
    place(AddButton("Dummy Calib  X Y Z", kDummyIds[0]), calib, 5, 0);
    for (int a = 0; a < 3; ++a) place(AddButton(kAxisName[a], kDummyIds[a + 1]), calib, 5, a + 1);

    const char* pos = "Piezo Stage Position";
    AddControl(pos, -1, ControlKind::GroupBox);
    place(AddStatic("Absolute (um)"), pos, 0, 1);
    place(AddStatic("Relative (um)"), pos, 0, 2);
    for (int a = 0; a < 3; ++a) {
        place(AddStatic(std::string(kAxisName[a]) + ":"), pos, a + 1, 0);
        place(AddControl("", kPiezoAbsIds[a], ControlKind::EditText), pos, a + 1, 1);
        place(AddControl("", kPiezoRelIds[a], ControlKind::EditText), pos, a + 1, 2);
        place(AddButton("&Zero", kPiezoZeroIds[a]), pos, a + 1, 3);
    }
    const char* travel = "Piezo Travel (um)";
    AddControl(travel, -1, ControlKind::GroupBox);
    for (int a = 0; a < 3; ++a) {
        place(AddFloat(std::string(kAxisName[a]) + ":", 1022 + a, &m_fPiezoMove[a], ++o, -100, 100), travel, a, 0);
        place(AddButton("&Move", kPiezoMoveIds[a]), travel, a, 1);
    }
    const char* sliders = "Piezo Sliders";
    AddControl(sliders, -1, ControlKind::GroupBox);
    const char* ends[3][2] = {{"Left", "Right"}, {"Rear", "Front"}, {"Up", "Down"}};
    for (int a = 0; a < 3; ++a) {
        place(AddStatic(kAxisName[a]), sliders, a, 0);
        place(AddButton(ends[a][0], kPiezoLineIds[a][0]), sliders, a, 1);
        place(AddControl("", kPiezoSlider[a], ControlKind::Progress), sliders, a, 2);
        Ctl(kPiezoSlider[a]).progressMax = kSliderRange;
        place(AddButton(ends[a][1], kPiezoLineIds[a][1]), sliders, a, 3);
    }
    AddButton("Scan Piezo", kScanPiezo);
    AddCheck("Closed-loop Piezo", 450, &m_bClosedLoop, ++o);
}

// The range comes from the panel's field, not from the stored calibration, so an edited range
// takes effect in the next target or gain computed.
piezo::Calibration CProbe262C::Cal(int axis) const {
    piezo::Calibration c = m_cal[axis];
    c.rangeUm = m_fRange[axis];
    return c;
}

// Sub-commands add the axis index to a base: 1 moves in the closed loop, 4 sets the drive voltage,
// 7 and 15 read the sensor. 0 looks for the controller, 10 enables the loop and 11 sends the
// gains. Pass at most three words, since the message carries no more.
bool CProbe262C::Command90(int sub, int mode, std::initializer_list<int> words) {
    // Words a sub-command leaves out keep their last values.
    size_t k = 0;
    for (int w : words) m_iWord[k++] = w;
    m_stage.m_link.m_iModel = 2620;
    const bool ok = m_stage.m_link.Send(90, {sub, mode, m_iWord[0], m_iWord[1], m_iWord[2]});
    m_stage.m_bLinkOk = ok ? 1 : 0;
    return ok;
}

// Returns the sensor value or -1. A failed send shows an error and clears m_bLinkOk, while a reply
// that does not come gives -1 with no box and leaves m_bLinkOk set; OnLoadFromDisk relies on that
// difference.
int32_t CProbe262C::ReadSensor(int sub, int bytes) {
    if (!Command90(sub, 0)) {
        ShowError(1);
        return -1;
    }
    // Zeroed so that a three-byte reading leaves the fourth byte 0.
    uint8_t b[4] = {};
    const bool got = m_stage.m_link.ReadBytes(b, size_t(bytes), 1000);
    // A controller that adds a top byte to a three-byte reading must not shift the next reply.
    while (m_stage.m_link.m_port.ReadByteNoWait() >= 0) {
    }
    return got ? int32_t(piezo::SensorValue(b)) : -1;
}

void CProbe262C::CheckClosedLoopController() {
    if (m_bControllerFound) return;
    if (!Command90(0, 0)) return ShowError(1);
    // The controller is taken as present on a reply of 2. Once found it is not asked again.
    if (m_stage.m_link.ReadByteTimed(1000) == 2)
        m_bControllerFound = 1;
    else
        ShowError(9);
    Sleep(5);
}

// A negative result is a link failure. With 0 the axis stays as it was, so an axis without a
// usable record remains uncalibrated and its moves are refused.
void CProbe262C::ReadPiezoCalibration(int axis) {
    m_stage.m_link.m_iModel = 2620;
    const int got = ReadPiezoRecord(m_stage.m_link, kRecordAddress[axis], kAxisName[axis], m_record[axis], m_cal[axis]);
    if (got < 0) {
        m_stage.m_bLinkOk = 0;
        return ShowError(1);
    }
    if (got == 0) return;
    m_iGain[axis] = piezo::LoopGain(Cal(axis));
    m_bCalibrated[axis] = 1;
    if (m_bClosedLoop) {
        // With the loop on, the true position is taken from the sensor so that the tracked value
        // matches the piezo.
        const int32_t v = ReadSensor(15 + axis, 4);
        if (v >= 0) piezo::AxisPosition(axis) = piezo::Position(Cal(axis), float(v));
    }
}

void CProbe262C::SendGains() {
    // Each gain is sent at 99 percent and cut to 16 bits: 1000 goes out as 990.
    if (!Command90(11, 3, {int(m_iGain[0] * 0.99) & 0xFFFF, int(m_iGain[1] * 0.99) & 0xFFFF,
                           int(m_iGain[2] * 0.99) & 0xFFFF}))
        ShowError(1);
}

void CProbe262C::EnableClosedLoop() {
    // The loop is enabled for the three axes together, so one uncalibrated axis keeps it off.
    if (!(m_bCalibrated[0] && m_bCalibrated[1] && m_bCalibrated[2])) return;
    if (!Command90(10, 0)) return ShowError(1);
    Sleep(1);
}

// Moves relative to the tracked position. With a range of 100 um, a position of 95 and a step of
// 10, the target 105 is refused with code 3. A step of 0 sends the present target again, as
// CheckAxis does.
void CProbe262C::MovePiezoBy(int axis, float um) {
    const float target = piezo::AxisPosition(axis) + um;
    // The margin of 0.001 um lets through a target that float rounding pushed just past an end, as
    // can happen after the twenty small steps of OnPiezoMove.
    if (target < -0.001f || target > m_fRange[axis] + 0.001f) return ShowError(3);
    if (!m_bCalibrated[axis]) return ShowError(10 + axis);
    piezo::AxisPosition(axis) = target;
    // Without the closed loop the move ends here, with the tracked position changed and no command
    // sent.
    if (!m_bClosedLoop) return;
    const uint32_t t = piezo::Target(Cal(axis), target);
    if (!Command90(1 + axis, 3, {piezo::TargetLow(t), piezo::TargetHigh(t),
                                 piezo::SettleWord(m_iSettleCode[axis], m_iSettleMs[axis])}))
        return ShowError(1);
    // The settle time is waited out here, so the next command does not arrive while the loop is
    // still settling.
    Sleep(uint32_t(m_iSettleMs[axis]));
}

void CProbe262C::MovePiezoTo(int axis, float um) {
    if (um < -0.001f || um > m_fRange[axis] + 0.001f) return ShowError(3);
    if (!m_bCalibrated[axis]) return ShowError(10 + axis);
    // Kept so that a failed send can put the position back and the display shows the old place
    // again.
    const float before = piezo::AxisPosition(axis);
    piezo::AxisPosition(axis) = um;
    if (m_bClosedLoop) {
        const uint32_t t = piezo::Target(Cal(axis), um);
        if (!Command90(1 + axis, 3, {piezo::TargetLow(t), piezo::TargetHigh(t),
                                     piezo::SettleWord(m_iSettleCode[axis], m_iSettleMs[axis])})) {
            piezo::AxisPosition(axis) = before;
            ShowError(1);
        } else {
            Sleep(uint32_t(m_iSettleMs[axis]));
        }
    }
    UpdatePositionDisplay();
}

void CProbe262C::OnPiezoMove(int axis) {
    if (Busy() || !UpdateData(true)) return;
    const float at = piezo::AxisPosition(axis);
    float d = m_fPiezoMove[axis];
    const float target = at + d;
    if (target > m_fRange[axis]) {
        ShowError(3);
        // The move is shortened, not dropped: from 95 um with a range of 100, a travel of 10
        // becomes 5 after the error box.
        d = m_fRange[axis] - at;
    }
    if (target < 0) {
        ShowError(3);
        d = -at;
    }
    if (m_bClosedLoop) {
        if (!m_bCalibrated[axis]) return ShowError(10 + axis);
        // Nineteen short steps with a short settle, the last with the full settle, so the loop
        // follows without overshoot.
        m_iSettleMs[axis] = 16;
        m_iSettleCode[axis] = 4;
        for (int k = 0; k < 19; ++k) {
            // A travel of 5 um is made in steps of 0.25 um.
            MovePiezoBy(axis, d / 20);
            if (!m_stage.m_bLinkOk) break;
        }
        // These longer settings stay in force afterwards, so slider moves use them too.
        m_iSettleMs[axis] = 64;
        m_iSettleCode[axis] = 6;
        if (m_stage.m_bLinkOk) MovePiezoBy(axis, d / 20);
        EnableClosedLoop();
    }
    UpdatePositionDisplay();
}

void CProbe262C::OnPiezoZero(int axis) {
    if (Busy()) return;
    // Moves nothing; the relative reading is measured from this point from now on.
    piezo::AxisOrigin(axis) = piezo::AxisPosition(axis);
    UpdatePositionDisplay();
}

// Compares the sensor with the straight line through the calibration. With low 1000000, high
// 9000000, a range of 100 um and a position of 50 um, 5000000 is expected, and up to 400000 either
// way is accepted. Five tries give a slow axis time to arrive.
bool CProbe262C::CheckAxis(int axis) {
    const piezo::Calibration c = Cal(axis);
    for (int tries = 0; tries < 5; ++tries) {
        MovePiezoBy(axis, 0);
        Sleep(100);
        const int32_t v = ReadSensor(7 + axis, 3);
        // A failed reading, or a calibration whose two ends are equal, uses up a try, since no
        // span exists to compare with.
        if (v < 0 || !(c.high != c.low || c.rangeUm == 0)) continue;
        const double expected = c.low + (c.high - c.low) / c.rangeUm * piezo::AxisPosition(axis);
        if (std::fabs(double(v) - expected) / double(c.high - c.low) <= kLoopTolerance) return true;
    }
    return false;
}

bool CProbe262C::OnInitDialog() {
    // Calls Dialog directly and not the parent panel's version, so the stage start-up is done by
    // the steps below.
    Dialog::OnInitDialog();
    for (int id : kDummyIds) ShowWindow(id, false);
    m_stage.m_iModel = 2620;
    Sleep(20);
    m_stage.ReadPosition(1);
    // The first failure ends the reading of the motors, and the piezo part below is then skipped
    // as well.
    for (int axis = 2; axis <= 3 && m_stage.LinkAndMotorOk(); ++axis) {
        Sleep(20);
        m_stage.ReadPosition(axis);
    }
    if (m_stage.LinkAndMotorOk()) {
        Sleep(20);
        CheckClosedLoopController();
        if (m_stage.m_bLinkOk && m_bControllerFound) {
            for (int a = 0; a < 3; ++a) {
                Sleep(10);
                ReadPiezoCalibration(a);
            }
            Sleep(10);
            SendGains();
            Sleep(10);
            if (m_bClosedLoop) {
                bool all = true;
                for (int a = 0; a < 3 && all; ++a) {
                    // An uncalibrated axis is passed over without an error; EnableClosedLoop then
                    // declines because it wants all three.
                    if (!m_bCalibrated[a] || CheckAxis(a)) continue;
                    ShowError(13);
                    all = false;
                }
                if (all) EnableClosedLoop();
            } else {
                for (int a = 0; a < 3; ++a) {
                    // In open loop the axes are marked calibrated without a record, so that moves
                    // are not refused for the lack of one.
                    m_bCalibrated[a] = 1;
                    MovePiezoBy(a, 0);
                }
            }
        }
    }
    CurrentUi().SetCursor(m_stage.m_hArrow);
    m_stage.m_bPumpMessages = 1;
    UpdateData(false);
    SetDlgItemText(278, "0");
    UpdatePositionDisplay();
    CheckStageAfterStartUp();
    return true;
}

void CProbe262C::UpdatePositionDisplay() {
    CProbe26C::UpdatePositionDisplay();
    for (int a = 0; a < 3; ++a) {
        const float p = piezo::AxisPosition(a);
        SetDlgItemText(kPiezoAbsIds[a], Format("%.3f", double(p)));
        SetDlgItemText(kPiezoRelIds[a], Format("%.3f", double(p - piezo::AxisOrigin(a))));
        pz::ShowRange(*this, kRangeIds[a], m_fRange[a]);
        // Scales the position to the slider and clamps it at both ends. A range of 0 gives 0 and
        // avoids the division.
        const int s = m_fRange[a] > 0 ? int(std::fmin(std::fmax(p / m_fRange[a] * kSliderRange, 0.f), float(kSliderRange))) : 0;
        SetProgress(kPiezoSlider[a], s);
        // Both values are read back from the control, so the next scroll event compares with what
        // is really shown.
        m_nPiezoSlider[a] = m_nPrevPiezoSlider[a] = Ctl(kPiezoSlider[a]).progress;
    }
    EndSequence();
}

void CProbe262C::OnHScroll(int code, int thumb, int bar) {
    if (m_bCalibrating) return;
    const int a = IndexIn(kPiezoSlider, 3, bar);
    if (a < 0) return CProbe26C::OnHScroll(code, thumb, bar);
    if (Busy()) {
        // The slider goes back to its last place, since no move will follow it.
        SetProgress(bar, m_nPrevPiezoSlider[a]);
        return;
    }
    if (!UpdateData(true)) return;
    const int pos = panel_slider::After(Ctl(bar).progress, code, thumb);
    SetProgress(bar, pos);
    m_nPiezoSlider[a] = pos;
    // Scroll events that leave the slider where it was send nothing. At half the slider range, a
    // full range of 100 um gives a target of 50 um.
    if (m_nPiezoSlider[a] != m_nPrevPiezoSlider[a])
        MovePiezoTo(a, float(m_nPiezoSlider[a]) / kSliderRange * m_fRange[a]);
    m_nPrevPiezoSlider[a] = m_nPiezoSlider[a];
    EndSequence();
}

void CProbe262C::DriveVoltage(int axis, float volts) {
    if (!Command90(4 + axis, 1, {piezo::DriveWord(volts)})) return ShowError(1);
    Sleep(5);
}

// A drive ramp in equal steps, 5 ms apart, ending on `to`, so the piezo is never jolted.
void CProbe262C::Ramp(int axis, float from, float to, int steps) {
    // From 0.5 to 9.5 V, 20 steps are 0.45 V each and 500 steps are 0.018 V each. The pause here
    // adds to the one in DriveVoltage, so 500 steps take at least 5 s.
    for (int i = 0; i < steps; ++i) {
        DriveVoltage(axis, from + (to - from) / float(steps) * float(i));
        Sleep(5);
    }
    DriveVoltage(axis, to);
}

bool CProbe262C::StoreRecord(int axis, const uint8_t* bytes) {
    CalibrationStoreRequest req;
    req.words = {kRecordAddress[axis], 8};
    req.data.assign(bytes, bytes + 8);
    req.closingReply = false;
    m_stage.m_link.m_iModel = 2620;
    const int r = StoreCalibrationRecord(m_stage.m_link, req);
    // The store of a piezo record has no closing byte; one that comes is not the next reply.
    while (m_stage.m_link.m_port.ReadByteNoWait() >= 0) {
    }
    if (r < 0) ShowError(1);
    // Callers must treat false as not stored; a positive result gives false without an error box.
    return r == 0;
}

void CProbe262C::OnSaveToDisk() {
    if (Busy() || !UpdateData(true)) return;
    for (int a = 0; a < 3; ++a) {
        Sleep(10);
        // The records are read afresh from the controller, so the file gets what is stored there,
        // not what this panel last held. The ranges come from the fields.
        ReadPiezoCalibration(a);
        if (!m_stage.m_bLinkOk) return;
    }
    if (!(m_bCalibrated[0] && m_bCalibrated[1] && m_bCalibrated[2])) return;
    const int r = pz::SaveChosen({m_record[0], m_record[1], m_record[2]}, {m_fRange[0], m_fRange[1], m_fRange[2]});
    // Positive results are error codes, 0 is success, and a negative one ends without a message.
    if (r > 0) return ShowError(r);
    if (r == 0) GotoDlgCtrl(FocusId());
}

// Takes the three axes from a file and stores them one by one. The first axis that cannot be
// stored ends the loop, and the success message needs three.
void CProbe262C::OnLoadFromDisk() {
    if (Busy()) return;
    std::array<pz::Axis, 3> axes;
    if (const int r = pz::ReadChosen(axes)) {
        if (r > 0) ShowError(r);
        return;
    }
    bool reached = false, stored = true;
    int done = 0;
    for (int a = 0; a < 3 && stored; ++a) {
        m_cal[a].low = float(axes[size_t(a)].low);
        m_cal[a].high = float(axes[size_t(a)].high);
        m_fRange[a] = axes[size_t(a)].rangeUm;
        m_iGain[a] = piezo::LoopGain(Cal(a));
        Sleep(50);
        // Ends the loop only when the command could not be sent; a missing reading alone does not
        // stop the load.
        if (ReadSensor(15 + a, 4) < 0 && !m_stage.m_bLinkOk) break;
        reached = true;
        std::copy(axes[size_t(a)].record.begin(), axes[size_t(a)].record.end(), m_record[a].begin());
        stored = StoreRecord(a, axes[size_t(a)].record.data());
        if (stored) m_bCalibrated[a] = 1, ++done;
    }
    if (done == 3) {
        for (int a = 0; a < 3; ++a) pz::ShowRange(*this, kRangeIds[a], m_fRange[a]);
        ShowMessage("Load from disk and save to FLASH successful.", "Info", MB_OK);
    }
    if (!reached) return;
    for (int a = 0; a < 3; ++a) {
        // 0.5 V is the resting end of the drive, so position and origin both start from 0 there.
        DriveVoltage(a, 0.5f);
        piezo::AxisPosition(a) = piezo::AxisOrigin(a) = 0;
    }
    UpdatePositionDisplay();
    MessageBeep(MB_OK);
    GotoDlgCtrl(FocusId());
}

void CProbe262C::SetPotential(float volts) {
    // Mid-scale 32768 is 0 V; 3 V gives 9830.1 + 32768, truncated to 42598.
    if (!m_stage.m_link.Send(4, {int(volts * 32767 / 10 + 32768)})) return ShowError(1);
    Sleep(2);
}

void CProbe262C::SetSensitivity(int index) {
    if (!m_stage.m_link.Send(0, {index})) return ShowError(1);
    Sleep(18);
}

// Sends the stepper towards the boundary and waits for one reply byte, which it returns. Negative
// results are its own: -1 cancelled, -2 a minute without a reply, -3 the command was not sent.
int CProbe262C::Approach(int axis, float speed, float um) {
    const float k = g_iStepperType == 2 ? 2.0f : 1.0f;
    // Distance and speed are counted in 0.001 units, so 200 um is about 200000, or twice that for
    // stepper type 2. Both exceed 16 bits and go out as a low and a high word.
    const uint32_t distance = uint32_t(k * (um / 0.001f));
    const uint32_t speedCount = uint32_t(speed / 0.001f);
    Sleep(25);
    if (!m_stage.m_link.Send(79, {axis + 1, int(distance & 0xFFFF), int(distance >> 16), int(speedCount & 0xFFFF),
                                  int(speedCount >> 16), 15})) {
        ShowError(1);
        return -3;
    }
    // Up to a minute for the boundary; the user interface runs meanwhile so Cancel can end it.
    const uint32_t start = GetTickCount();
    while (GetTickCount() - start < kApproachMs) {
        const int b = m_stage.m_link.ReadByteTimed(10);
        // 0xFFFF means nothing came within the 10 ms, so polling goes on.
        if (b != 0xFFFF) return b;
        PumpMessages();
        if (m_bCancelCalibration) {
            m_stage.m_link.WriteByte(27);
            return -1;
        }
    }
    return -2;
}

void CProbe262C::OnCancel() {
    if (m_bCalibrating) {
        // Just a request: the panel stays open, and Approach stops the stepper after its next
        // message pump.
        m_bCancelCalibration = 1;
        return;
    }
    CProbe26C::OnCancel();
}

// The probe meets the boundary with the piezo stretched, and again after the piezo has
// retracted: the stepper's extra travel is the piezo's full range.
bool CProbe262C::Calibrate(int axis) {
    // Turns a result of Approach into an error box. Replies 1 and 2 and the negative values count
    // as failure, other bytes as the boundary met. A cancel gives no box, and -3 has already shown
    // one.
    auto failed = [&](int r, int noByteCode, int reverseCode, int forwardCode) {
        if (r == 1) ShowError(forwardCode);
        else if (r == 2) ShowError(reverseCode);
        else if (r == -2) ShowError(noByteCode);
        return r < 0 || r == 1 || r == 2;
    };
    Ramp(axis, 0.5f, 9.5f, 20);
    SetPotential(3.0f);
    SetSensitivity(4);
    if (!m_stage.m_link.Send(2)) ShowError(1);
    Sleep(100);
    // A fast approach finds the boundary roughly; the stage then backs off 100 um, and the slow
    // approach below fixes the point to be measured.
    if (failed(Approach(axis, 100, 5000), 15, 4, 8)) return false;
    Sleep(50);
    m_stage.m_fSpeed = 100;
    m_stage.MoveRelative(axis + 1, -100);
    Sleep(25);
    if (failed(Approach(axis, 20, 200), 15, 4, 16)) return false;
    Sleep(20);
    m_stage.ReadPosition(axis + 1);
    const double p1 = m_stage.m_dLastPos;
    // The sensor is read while the piezo is still stretched, for the upper end of the calibration;
    // the lower end is read after the ramp down.
    const int32_t high = ReadSensor(7 + axis, 3);
    Sleep(2);
    // 500 small steps, since the probe is at the boundary while the piezo retracts.
    Ramp(axis, 9.5f, 0.5f, 500);
    Sleep(10);
    if (failed(Approach(axis, 20, 200), 15, 4, 17)) return false;
    Sleep(20);
    m_stage.ReadPosition(axis + 1);
    const double p2 = m_stage.m_dLastPos;
    const int32_t low = ReadSensor(7 + axis, 3);
    Sleep(2);
    if (high < 0 || low < 0) return false;
    // If the stepper stood at 1200 um and then at 1290 um, the range is 90 um.
    m_fRange[axis] = float(p2 - p1);
    m_cal[axis].low = float(low);
    m_cal[axis].high = float(high);
    m_iGain[axis] = piezo::LoopGain(Cal(axis));
    // The record keeps the range in hundredths of a micrometre within 16 bits: 90 um is 9000, and
    // the clamp caps it at 655.35 um.
    const int hundredths = std::clamp(int(m_fRange[axis] * 100), 0, 65535);
    const std::array<uint8_t, 8> rec = piezo::Record(uint32_t(low), uint32_t(high), hundredths);
    // The copy in m_record and the calibrated mark follow a successful store, so they do not claim
    // a record that was not written.
    if (!StoreRecord(axis, rec.data())) return false;
    m_record[axis] = rec;
    m_bCalibrated[axis] = 1;
    // A sensor swing under 10000 counts brings a warning, but the calibration is kept.
    if (std::abs(high - low) < 10000) ShowError(21);
    return true;
}

void CProbe262C::OnCalibrate(int axis) {
    if (Busy()) return;
    const int savedMaxSpeed = m_stage.m_bMaxSpeed;
    const float savedSpeed = m_stage.m_fSpeed;
    Sleep(25);
    // Backs off 300 um at full speed before the piezo stretches. If this move fails, nothing else
    // has started and just the speed is put back.
    m_stage.m_fSpeed = m_stage.m_fMaxSpeed;
    m_stage.MoveRelative(axis + 1, -300);
    if (!m_stage.LinkAndMotorOk()) {
        m_stage.m_fSpeed = savedSpeed;
        return;
    }
    CurrentUi().SetCursor(m_stage.m_hWait);
    // Set before Calibrate runs, which pumps its own messages in Approach, and set back to 1 after
    // the last stepper move.
    m_stage.m_bPumpMessages = 0;
    m_bCalibrating = 1;
    m_bCancelCalibration = 0;
    Calibrate(axis);
    m_bCalibrating = 0;
    m_bCancelCalibration = 0;
    // The cell is never left on, whatever ended the calibration.
    Sleep(20);
    SetPotential(0);
    SetSensitivity(3);
    if (!m_stage.m_link.Send(1)) ShowError(1);
    Sleep(100);
    // Draws the stepper 200 um away from the boundary before the piezo goes back to its resting
    // voltage.
    m_stage.MoveRelative(axis + 1, -200);
    DriveVoltage(axis, 0.5f);
    CurrentUi().SetCursor(m_stage.m_hArrow);
    m_stage.m_bPumpMessages = 1;
    UpdatePositionDisplay();
    MessageBeep(MB_OK);
    m_stage.m_bMaxSpeed = savedMaxSpeed;
    m_stage.m_fSpeed = savedSpeed;
}

void CProbe262C::OnScanPiezo() {
    if (Busy()) return;
    m_stage.m_link.m_iModel = 2620;
    // The link is tested before the question, so the user does not agree to a long scan that
    // cannot start.
    if (!m_stage.m_link.Handshake()) return ShowError(1);
    if (ShowMessage("The voltage scan for piezo devices will take 100 seconds, Please wait.", "Inform",
                    MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    CurrentUi().SetCursor(m_stage.m_hWait);
    auto driveAll = [&](float volts) {
        for (int a = 0; a < 3; ++a) {
            DriveVoltage(a, volts);
            Sleep(20);
        }
    };
    // Rises in steps of 0.019 V, so step 250 is 4.75 V; the second loop comes down from 9.5 V by
    // the same steps. The three axes move together at each step.
    for (int i = 0; i < 500; ++i) driveAll(float(i) * 9.5f / 500);
    for (int i = 0; i < 500; ++i) driveAll(float(500 - i) * 9.5f / 500);
    CurrentUi().SetCursor(m_stage.m_hArrow);
    UpdatePositionDisplay();
    MessageBeep(MB_OK);
    ShowMessage("Scan Done.", "Inform", MB_OK);
}

// Calibrates without the stepper: it reads the sensor at both ends of the drive and takes the
// range as a fixed 86 um.
void CProbe262C::OnDummyCalibrate(int axis) {
    CurrentUi().SetCursor(m_stage.m_hWait);
    DriveVoltage(axis, 0.5f);
    // The long waits let the piezo come to rest before it is ramped or read.
    Sleep(5000);
    Ramp(axis, 0.5f, 9.5f, 500);
    Sleep(1000);
    const int32_t high = ReadSensor(7 + axis, 3);
    Sleep(2);
    Ramp(axis, 9.5f, 0.5f, 500);
    CurrentUi().SetCursor(m_stage.m_hArrow);
    Sleep(1000);
    m_fRange[axis] = 86;
    const int32_t low = ReadSensor(7 + axis, 3);
    Sleep(2);
    if (high >= 0 && low >= 0) {
        m_cal[axis].low = float(low);
        m_cal[axis].high = float(high);
        m_iGain[axis] = piezo::LoopGain(Cal(axis));
        // Leaves before StoreRecord, so a swing that is too small does not replace the record in
        // the controller.
        if (std::abs(high - low) < 10000) return ShowError(22 + axis);
        // 8600 is the fixed range of 86 um in hundredths, as in Calibrate.
        const std::array<uint8_t, 8> rec = piezo::Record(uint32_t(low), uint32_t(high), 8600);
        if (StoreRecord(axis, rec.data())) {
            m_record[axis] = rec;
            m_bCalibrated[axis] = 1;
        }
    }
    CurrentUi().SetCursor(m_stage.m_hArrow);
    DriveVoltage(axis, 0.5f);
    piezo::AxisOrigin(axis) = piezo::AxisPosition(axis) = 0;
    UpdatePositionDisplay();
    MessageBeep(MB_OK);
}

void CProbe262C::OnCommand(int id) {
    // While a calibration waits for the boundary only Cancel (its stop) is heard.
    if (m_bCalibrating) return;
    if (int i = IndexIn(kCalibIds, 3, id); i >= 0) return OnCalibrate(i);
    if (id == kScanPiezo) return OnScanPiezo();
    if (int i = IndexIn(kDummyIds + 1, 3, id); i >= 0) return OnDummyCalibrate(i);
    if (id == kDummyIds[0]) {
        for (int a = 0; a < 3; ++a) {
            // The pause separates the axes, so X starts at once while Y and Z each wait 5 s.
            if (a) Sleep(5000);
            OnDummyCalibrate(a);
        }
        return;
    }
    if (id == kSaveToDisk) return OnSaveToDisk();
    if (id == kLoadFromDisk) return OnLoadFromDisk();
    if (int i = IndexIn(kPiezoMoveIds, 3, id); i >= 0) return OnPiezoMove(i);
    if (int i = IndexIn(kPiezoZeroIds, 3, id); i >= 0) return OnPiezoZero(i);
    for (int a = 0; a < 3; ++a) {
        for (int side = 0; side < 2; ++side) {
            if (kPiezoLineIds[a][side] != id) continue;
            // An end button acts as a one-line scroll of its slider, so it passes the same busy
            // and range checks as a drag.
            OnHScroll(side ? kLineRight : kLineLeft, 0, kPiezoSlider[a]);
            return;
        }
    }
    CProbe26C::OnCommand(id);
}
