// The piezo calibration of the stepper and piezo probe panel: the stored records, the
// closed-loop start-up, the contact calibrations, the dummy calibration and the .pz files.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "positioners/CalibrationStore.h"
#include "positioners/MotorChain.h"
#include "positioners/Probe26B.h"
#include "positioners/PzFile.h"
#include "probe/ProbeGlobals.h"

namespace {
constexpr int kRangeIds[3] = {1339, 1340, 1341};
constexpr int kInstrRelative = 21, kInstrMode = 40, kInstrQuery = 60;
// A contact search repeats its step at most this often; its answer may take this long.
constexpr int kSearchRepeats = 5000;
constexpr uint32_t kSearchMs = 60000;
// The loop follows when a reading lies within this fraction of the span of its target.
constexpr double kLoopTolerance = 0.05;
// A sensor span narrower than this means the converter does not work.
constexpr int64_t kMinSpan = 10000;
const char* const kAxisName[3] = {"X", "Y", "Z"};
}  // namespace

int64_t CProbe26B::ReadSensor(int sub, int bytes) {
    if (!Command90(sub, 0)) {
        ShowError(1);
        return -1;
    }
    uint8_t b[4] = {};
    const bool got = m_link.ReadBytes(b, size_t(bytes), CComPort::kBlockingReadLimitMs);
    // A controller that sends a top byte with a three-byte reading must not shift the next reply.
    while (m_link.m_port.ReadByteNoWait() >= 0) {
    }
    if (!got) {
        ShowError(9);
        return -1;
    }
    return int64_t(b[0]) | int64_t(b[1]) << 8 | int64_t(b[2]) << 16 | int64_t(b[3]) << 24;
}

void CProbe26B::ReadPiezoCalibration(int axis) {
    m_link.m_iModel = m_iModel;
    const int got = ReadPiezoRecord(m_link, kRecordAddress[axis], kAxisName[axis], m_record[axis], m_cal[axis]);
    m_bLinkOk = m_link.m_bLinkOk;
    if (got < 0) {
        m_bLinkOk = 0;
        return ShowError(1);
    }
    if (got == 0) return;
    m_iGain[axis] = piezo::LoopGain(Cal(axis));
    m_bCalibrated[axis] = 1;
    if (m_bClosedLoop) {
        const int64_t v = ReadSensor(15 + axis, 4);
        if (v >= 0) piezo::AxisPosition(axis) = piezo::Position(Cal(axis), float(v));
    }
}

bool CProbe26B::CheckAxisLoop(int axis) {
    const double low = m_cal[axis].low, high = m_cal[axis].high, range = m_fRange[axis];
    for (int tries = 0; tries < 5; ++tries) {
        MovePiezoBy(axis, 0);
        Sleep(132);
        const int64_t r = ReadSensor(7 + axis, 3);
        if (r < 0 || high == low || range <= 0) continue;
        const double expected = low + (high - low) / range * piezo::AxisPosition(axis);
        if (std::fabs(double(r) - expected) / std::fabs(high - low) <= kLoopTolerance) return true;
    }
    return false;
}

void CProbe26B::ClosedLoopStartUp() {
    CheckClosedLoopController();
    if (!m_bLinkOk || !m_bControllerFound) return;
    for (int a = 0; a < 3; ++a) ReadPiezoCalibration(a);
    const auto word = [this](int a) { return int(double(m_iGain[a]) * 0.99) & 0xFFFF; };
    if (!Command90(11, 3, {word(0), word(1), word(2)})) return ShowError(1);
    Sleep(1);
    for (int a = 0; a < 3; ++a) {
        if (m_bCalibrated[a] && !CheckAxisLoop(a)) return ShowError(13);
    }
    EnableClosedLoop();
}

std::array<uint8_t, 8> CProbe26B::MakeRecord(int axis) const {
    const double h = std::trunc(double(m_fRange[axis]) * 100);
    const int hundredths = h <= 0 ? 0 : h >= 65535 ? 65535 : int(h);
    return piezo::Record(uint32_t(m_cal[axis].low), uint32_t(m_cal[axis].high), hundredths);
}

// The store has no closing byte and no checksum: the record is read back and compared, and
// a record that differs is the store that did not complete.
bool CProbe26B::StoreRecord(int axis, const std::array<uint8_t, 8>& rec) {
    CalibrationStoreRequest req;
    req.words = {kRecordAddress[axis], 8};
    req.data.assign(rec.begin(), rec.end());
    req.closingReply = false;
    m_link.m_iModel = m_iModel;
    const int r = StoreCalibrationRecord(m_link, req);
    m_bLinkOk = r >= 0;
    if (r < 0) ShowError(1);
    if (r != 0) return false;
    // A closing byte the instrument sends anyway is not part of the read-back.
    Sleep(20);
    while (m_link.m_port.ReadByteNoWait() >= 0) {
    }
    uint8_t back[8] = {};
    if (!Send(112, {kRecordAddress[axis], 8})) {
        ShowError(1);
        return false;
    }
    if (!m_link.ReadBytes(back, 8, CComPort::kBlockingReadLimitMs) || !std::equal(rec.begin(), rec.end(), back)) {
        ShowStoreError(6);
        return false;
    }
    return true;
}

bool CProbe26B::ContactSearch(int device, float value) {
    const std::array<int, 3> w = motor::Words(*motor::Build(device, kInstrRelative, value));
    if (!Send(79, {kSearchRepeats, w[0], w[1], w[2]})) {
        ShowError(1);
        return false;
    }
    // The search may take a while: the user interface runs, so Cancel can stop it.
    const uint32_t start = GetTickCount();
    while (GetTickCount() - start < kSearchMs) {
        const int b = m_link.ReadByteTimed(10);
        if (b != 0xFFFF) {
            if (b == 1) ShowError(8);
            if (b == 2) m_bMotorOk = 0, ShowError(4);
            return b != 1 && b != 2;
        }
        PumpMessages();
        if (m_bStopRequest) {
            m_link.WriteByte(27);
            return false;
        }
    }
    m_link.WriteByte(27);
    m_bMotorOk = 0;
    ShowError(4);
    return false;
}

// Touches the sample with the piezo stretched and again with it retracted: the stepper's
// extra travel is the piezo's full range. On the closed-loop controller the sensor's two ends
// are taken too and stored as the axis's record.
bool CProbe26B::Calibrate(int axis) {
    const int device = axis + 1;
    const float dir = axis == 2 ? -1.0f : 1.0f;  // Z approaches downwards
    MotorCommand(device, kInstrMode, 768);
    if (!Ready()) return false;
    Sleep(100);
    if (!ContactSearch(device, dir * 1.0f)) return false;
    Sleep(100);
    MotorCommand(device, kInstrRelative, dir * -250);
    if (Ready()) MotorCommand(device, kInstrRelative, dir * 100);
    if (!Ready()) return false;
    Sleep(100);
    if (!ContactSearch(device, dir * 0.1f)) return false;
    MotorCommand(device, kInstrQuery, 0);
    if (!Ready()) return false;
    const float p1 = m_fMotorPos;
    int64_t high = 0;
    if (m_iModel == 2610) {
        high = ReadSensor(7 + axis, 3);
        if (high < 0) return false;
        Sleep(2);
    }
    for (int i = 0; i < 500 && m_bLinkOk; ++i) {
        DriveVolts(axis, 9.5f - 9.0f / 500 * float(i));
        Sleep(5);
    }
    DriveVolts(axis, 0.5f);
    if (!m_bLinkOk) {
        ShowError(1);
        return false;
    }
    Sleep(100);
    if (!ContactSearch(device, dir * 0.1f)) return false;
    MotorCommand(device, kInstrQuery, 0);
    if (!Ready()) return false;
    const float p2 = m_fMotorPos;
    m_fRange[axis] = axis == 2 ? p1 - p2 : p2 - p1;
    if (m_iModel != 2610) return true;
    const int64_t low = ReadSensor(7 + axis, 3);
    if (low < 0) return false;
    m_cal[axis].low = float(low);
    m_cal[axis].high = float(high);
    m_iGain[axis] = piezo::LoopGain(Cal(axis));
    const std::array<uint8_t, 8> rec = MakeRecord(axis);
    if (!StoreRecord(axis, rec)) return false;
    m_record[axis] = rec;
    m_bCalibrated[axis] = 1;
    if (std::llabs(high - low) < kMinSpan) ShowError(21);
    return true;
}

void CProbe26B::OnCalibrate(int axis) {
    const float dir = axis == 2 ? -1.0f : 1.0f;
    MotorCommand(axis + 1, kInstrRelative, dir * -300);
    if (!Ready()) return;
    CurrentUi().SetCursor(m_hWait);
    DriveVolts(axis, 9.5f);
    SetPotential(10);
    SetSensitivity(0);
    Send(2);
    Sleep(100);
    m_bBusy = 1;
    m_bStopRequest = 0;
    Calibrate(axis);
    m_bBusy = 0;
    m_bStopRequest = 0;
    // Whatever ended it, the cell is switched off and the probe backed off the sample.
    SetPotential(0);
    SetSensitivity(0);
    Send(1);
    Sleep(100);
    if (Ready()) MotorCommand(axis + 1, kInstrRelative, dir * -200);
    DriveVolts(axis, 0.5f);
    if (Ready()) MotorCommand(axis + 1, kInstrMode, 0);
    CurrentUi().SetCursor(m_hArrow);
    UpdatePositionDisplay();
    MessageBeep(MB_OK);
}

CProbe26B::Dummy CProbe26B::DummyCalibrate(int axis) {
    CurrentUi().SetCursor(m_hWait);
    for (int i = 0; i < 500; ++i) {
        SetPiezoVoltage(axis, 9.0f / 500 * float(i) + 0.5f);
        Sleep(5);
    }
    SetPiezoVoltage(axis, 9.5f);
    Sleep(1000);
    const int64_t high = ReadSensor(7 + axis, 3);
    Sleep(2);
    for (int i = 0; i < 500; ++i) {
        SetPiezoVoltage(axis, 9.5f - 9.0f / 500 * float(i));
        Sleep(5);
    }
    SetPiezoVoltage(axis, 0.5f);
    CurrentUi().SetCursor(m_hArrow);
    Sleep(1000);
    m_fRange[axis] = 86;
    const int64_t low = ReadSensor(7 + axis, 3);
    Sleep(2);
    if (high < 0 || low < 0) return Dummy::ExchangeFailed;
    m_cal[axis].low = float(low);
    m_cal[axis].high = float(high);
    m_iGain[axis] = piezo::LoopGain(Cal(axis));
    if (std::llabs(high - low) < kMinSpan) {
        ShowError(22 + axis);
        return Dummy::Broken;
    }
    const std::array<uint8_t, 8> rec = MakeRecord(axis);
    if (!StoreRecord(axis, rec)) return Dummy::ExchangeFailed;
    m_record[axis] = rec;
    m_bCalibrated[axis] = 1;
    return Dummy::Stored;
}

void CProbe26B::OnDummyCalibrateAll() {
    for (int a = 0; a < 3; ++a) {
        const Dummy d = DummyCalibrate(a);
        if (d == Dummy::Broken) return;
        if (d == Dummy::ExchangeFailed) break;
    }
    CurrentUi().SetCursor(m_hArrow);
    for (int a = 0; a < 3; ++a) SetPiezoVoltage(a, 0.5f);
    for (int a = 0; a < 3; ++a) piezo::AxisPosition(a) = piezo::AxisOrigin(a) = 0;
    UpdatePositionDisplay();
    MessageBeep(MB_OK);
}

void CProbe26B::OnSaveToDisk() {
    if (!UpdateData(true)) return;
    for (int a = 0; a < 3; ++a) {
        Sleep(10);
        ReadPiezoCalibration(a);
        if (!m_bLinkOk) return;
    }
    if (!(m_bCalibrated[0] && m_bCalibrated[1] && m_bCalibrated[2])) return;
    const int r = pz::SaveChosen({m_record[0], m_record[1], m_record[2]}, {m_fRange[0], m_fRange[1], m_fRange[2]});
    if (r > 0) return ShowError(r);
    if (r == 0) GotoDlgCtrl(FocusId());
}

void CProbe26B::OnLoadFromDisk() {
    std::array<pz::Axis, 3> axes;
    if (const int r = pz::ReadChosen(axes)) {
        if (r > 0) ShowError(r);
        return;
    }
    bool reached = false;
    int stored = 0;
    for (int a = 0; a < 3; ++a) {
        const pz::Axis& x = axes[size_t(a)];
        m_cal[a].low = float(x.low);
        m_cal[a].high = float(x.high);
        m_fRange[a] = x.rangeUm;
        m_iGain[a] = piezo::LoopGain(Cal(a));
        Sleep(10);
        if (ReadSensor(15 + a, 4) < 0) break;
        reached = true;
        m_record[a] = x.record;
        if (!StoreRecord(a, x.record)) break;
        m_bCalibrated[a] = 1;
        ++stored;
    }
    if (stored == 3) {
        for (int a = 0; a < 3; ++a) pz::ShowRange(*this, kRangeIds[a], m_fRange[a]);
        ShowMessage("Load from disk and save to FLASH successful.", "Info", MB_OK | MB_ICONNONE);
    }
    if (!reached) return;
    for (int a = 0; a < 3; ++a) SetPiezoVoltage(a, 0.5f);
    for (int a = 0; a < 3; ++a) piezo::AxisPosition(a) = piezo::AxisOrigin(a) = 0;
    UpdatePositionDisplay();
    MessageBeep(MB_OK);
    GotoDlgCtrl(FocusId());
}
