/*
 * Calibrates eight DACs from voltages measured at +10 V, -10 V and 0 V and keeps the result in the
 * instrument. The drive buttons put out uncorrected levels, the readings are entered, and Derive
 * checks them and forms gains and offsets. Keep then copies these to the process-wide corrections,
 * which the 9 V check buttons need. Writing calibrates again and stores the readings, not the
 * gains; reading fetches them and derives the gains anew.
 */
#include "positioners/Dac27B.h"

#include <cmath>
#include <string>

#include "platform/Clock.h"
#include "platform/Ui.h"
#include "positioners/CalibrationStore.h"
#include "positioners/PositionerErrors.h"
#include "series/SeriesCalibration.h"

namespace {
// The 48 bytes are three sets of eight readings, two bytes each; OnWrite and OnRead both rely on
// this layout.
constexpr int kModel = 2740, kRecord = 244, kRecordBytes = 48;
constexpr int kPlus10 = 1590, kZero = 1592, kMinus10 = 1591, kCalibrate = 1589, kPlus9 = 1593,
              kZero9 = 1594, kMinus9 = 1595, kWrite = 1597, kRead = 380;
// These ids are not consecutive, so they need a table; the other columns count up from a base id.
constexpr int kPlusIds[8] = {1555, 1556, 351, 352, 353, 354, 355, 356};

// clang-format off
constexpr ControlText::ErrorText kErrors[] = {
    {1, "Link failed."},
    {2, "DAC gain out of range."},
    {4, "DAC +10V out of range."},
    {5, "DAC -10V out of range."},
    {6, "DAC 0V out of range."},
    {7, "DAC calibration data is not stored. Please calibrate and save."},
};
// Command 5 carries one code per DAC; 111 and 112 carry the record's address and byte count.
constexpr PanelCommandRow kCommands[] = {
    {5, 8}, {111, 2}, {112, 2},
};
// clang-format on

// A reading as the record keeps it: a 16-bit fraction of 10 V.
int RecordWord(double v) {
    if (!(v > 0)) return 0;
    return v >= 65535 ? 65535 : int(v);
}

// 0, or the error code of the first reading outside its window (magnitudes count), each
// window widened by `slack` volts.
int CheckReadings(const float* plus, const float* minus, const float* zero, float slack = 0) {
    // Comparisons with NaN are false, so a NaN reading counts as outside its window.
    const auto within = [slack](float v, float lo, float hi) {
        return std::fabs(v) >= lo - slack && std::fabs(v) <= hi + slack;
    };
    for (int i = 0; i < 8; ++i)
        if (!within(plus[i], 9.9f, 10.1f)) return 4;
    for (int i = 0; i < 8; ++i)
        if (!within(minus[i], 9.9f, 10.1f)) return 5;
    for (int i = 0; i < 8; ++i)
        if (!within(zero[i], 0, 0.02f)) return 6;
    return 0;
}
}  // namespace

CDac27B::CDac27B() : Dialog(765, "DAC Calibration"), m_link(kCommands) {
    int o = 1;
    const char* const kColumns[5] = {"+10V", "-10V", "0V", "Gain", "Offset"};
    AddControl("DACs", -1, ControlKind::GroupBox);
    for (int col = 0; col < 5; ++col) {
        ControlDef& head = AddControl(kColumns[col], -1, ControlKind::Static);
        head.group = "DACs";
        head.gridRow = 0;
        head.gridCol = col;
    }
    // The column is the outer loop, so the running number goes down all eight DACs of one column
    // before the next.
    for (int col = 0; col < 5; ++col) {
        for (int i = 0; i < 8; ++i) {
            const std::string label = col == 0 ? "DAC " + std::to_string(i + 1) + ": " : "";
            ControlDef* d = nullptr;
            switch (col) {
            // The field limits are wider than the windows of CheckReadings, so a reading of 10.5 V
            // is taken over and then reported as error 4.
            case 0: d = &AddFloat(label, kPlusIds[i], &m_afPlus10V[i], o++, -11, 11); break;
            case 1: d = &AddFloat(label, 1557 + i, &m_afMinus10V[i], o++, -11, 11); break;
            case 2: d = &AddFloat(label, 1565 + i, &m_afZeroV[i], o++, -0.1, 0.1); break;
            case 3: d = &AddFloat(label, 1573 + i, &m_afGain[i], o++); break;
            default: d = &AddFloat(label, 1581 + i, &m_afOffset[i], o++); break;
            }
            d->group = "DACs";
            d->gridRow = i + 1;
            d->gridCol = col;
        }
    }
    AddButton("+10V", kPlus10);
    AddButton("0V", kZero);
    AddButton("-10V", kMinus10);
    AddButton("Calibrate", kCalibrate);
    AddButton("+9V", kPlus9);
    AddButton("0V", kZero9);
    AddButton("-9V", kMinus9);
    AddButton("&Write", kWrite);
    AddButton("&Read", kRead);
}

void CDac27B::OnCommand(int id) {
    switch (id) {
    case kPlus10: OnDrive(10); break;
    case kZero: OnDrive(0); break;
    case kMinus10: OnDrive(-10); break;
    case kCalibrate: OnCalibrate(); break;
    case kPlus9: OnCheck(9); break;
    case kZero9: OnCheck(0); break;
    case kMinus9: OnCheck(-9); break;
    case kWrite: OnWrite(); break;
    case kRead: OnRead(); break;
    default: break;
    }
}

// Zero volts is code 32768, +10 V is 65535 and -10 V is 1. The added 0.1 keeps a result just below
// a whole number from being cut to the next lower code, and corrected levels beyond the range are
// capped.
int CDac27B::CodeOf(float volts) {
    const double v = double(volts) / 10 * 32767 + 32768 + 0.1;
    if (!(v > 0)) return 0;
    return v >= 65535 ? 65535 : int(v);
}

// The gain is 10 V over the mean magnitude: 10.05 and -10.05 give 1 / 1.005, about 0.995. Two zero
// readings would divide by zero and return 0, which Derive's gain window rejects.
float CDac27B::GainOf(float plus, float minus) {
    const float sum = std::fabs(plus) + std::fabs(minus);
    const float g = 1.0f / (sum / 2 / 10);
    return std::isfinite(g) ? g : 0.0f;
}

void CDac27B::ShowError(int code) {
    ShowPanelError(MakeErrorTable(kErrors), code, this);
}

// The words come from members, so the caller must fill the DAC codes or the record address and
// count first.
bool CDac27B::SendCommand(int command) {
    m_link.m_iModel = kModel;
    std::vector<int> words;
    if (command == 5) words.assign(m_aiDacCode, m_aiDacCode + 8);
    if (command == 111 || command == 112) words = {m_iRecordAddress, m_iByteCount};
    const bool sent = m_link.Send(command, words);
    m_bLinkOk = m_link.m_bLinkOk;
    return sent;
}

void CDac27B::OnDrive(float volts) {
    // No correction is applied, because the readings taken at these levels must show the
    // converters' own error.
    for (int& c : m_aiDacCode) c = CodeOf(volts);
    SendCommand(5);
    if (!m_bLinkOk) ShowError(1);
}

void CDac27B::OnCheck(float volts) {
    if (!g_bDacCalibrated) return ShowError(7);
    // Gain and offset are undone before coding: at 9 V, a gain of 0.995 and an offset of 0.01 V
    // give 8.945 V, code 62078.
    for (int i = 0; i < 8; ++i) m_aiDacCode[i] = CodeOf(g_afDacGain[i] * volts - g_afDacOffset[i]);
    SendCommand(5);
}

// Gains and offsets from the readings, shown; the readings and then the gains must lie
// within their windows.
bool CDac27B::Derive(float slack) {
    if (const int e = CheckReadings(m_afPlus10V, m_afMinus10V, m_afZeroV, slack)) return ShowError(e), false;
    for (int i = 0; i < 8; ++i) {
        m_afGain[i] = GainOf(m_afPlus10V[i], m_afMinus10V[i]);
        m_afOffset[i] = m_afZeroV[i];
    }
    // Shown before the gains are tested, so a gain that is refused can still be seen in the
    // dialog.
    UpdateData(false);
    // Readings inside their windows can still fail here: 9.9 V on both sides gives 1.0101, above
    // 1.01.
    for (float g : m_afGain)
        if (!(g >= 0.99f - slack / 10 && g <= 1.01f + slack / 10)) return ShowError(2), false;
    return true;
}

void CDac27B::Keep() {
    for (int i = 0; i < 8; ++i) g_afDacGain[i] = m_afGain[i], g_afDacOffset[i] = m_afOffset[i];
    g_bDacCalibrated = 1;
}

bool CDac27B::OnCalibrate() {
    if (!UpdateData(true) || !Derive()) return false;
    Keep();
    return true;
}

void CDac27B::OnWrite() {
    // The corrections are taken over before the transfer, so they stay in force even if storing
    // fails.
    if (!OnCalibrate()) return;
    m_link.m_iModel = kModel;
    m_iRecordAddress = kRecord, m_iByteCount = kRecordBytes;
    CalibrationStoreRequest req;
    req.words = {m_iRecordAddress, m_iByteCount};
    req.ownHandshake = true;
    // Low byte first, as OnRead puts the words together again.
    const auto put = [&req](int w) {
        req.data.push_back(uint8_t(w & 0xFF));
        req.data.push_back(uint8_t((w >> 8) & 0xFF));
    };
    // The magnitude is stored with 32768 for 10 V, rounded by the added half: 10.05 V becomes
    // 32932. The minus readings lose their sign, which the window check and GainOf ignore.
    for (float p : m_afPlus10V) put(RecordWord(std::fabs(p) / 10 * 32768 + 0.5));
    for (float m : m_afMinus10V) put(RecordWord(std::fabs(m) / 10 * 32768 + 0.5));
    // Zero readings need their sign, so they are shifted by 32768: 0.01 V is stored as 32801.
    for (float z : m_afZeroV) put(RecordWord(z / 10 * 32768 + 32768.5));
    const int r = StoreCalibrationRecord(m_link, req);
    m_bLinkOk = m_link.m_bLinkOk;
    if (r == -1) return ShowError(1);
    if (r == 6) return ShowError(8);
    if (r == 0)
        ShowMessage("DAC gain and offset coefficients saved successfully.", "Information",
                    MB_OK | MB_ICONNONE);
}

void CDac27B::OnRead() {
    m_link.m_iModel = kModel;
    if (!m_link.Handshake()) return ShowError(1);
    Sleep(100);
    m_iRecordAddress = kRecord, m_iByteCount = kRecordBytes;
    if (!SendCommand(112)) return ShowError(1);
    uint8_t bytes[kRecordBytes] = {};
    // A record that does not come within the byte time is a failed link, not a calibration.
    if (!m_link.ReadBytes(bytes, 2, 1000)) return ShowError(1);
    // Two FF bytes mark a record that was never stored. No valid one starts so, since the first
    // word of a reading within 9.9 to 10.1 V lies between 32440 and 33096.
    const bool empty = bytes[0] == 0xFF && bytes[1] == 0xFF;
    // The rest is read even for an empty record, so that its 46 bytes are not left on the link to
    // be taken for the next answer.
    if (!m_link.ReadBytes(bytes + 2, kRecordBytes - 2, 1000)) return ShowError(1);
    if (empty) return ShowError(7);
    const auto word = [&bytes](int k) { return double(bytes[2 * k] | (bytes[2 * k + 1] << 8)); };
    // Checked before anything is taken over: a damaged record leaves the dialog and the
    // process-wide corrections as they were.
    float plus[8], minus[8], zero[8];
    for (int i = 0; i < 8; ++i) {
        plus[i] = float(word(i) / 32768 * 10);
        minus[i] = float(word(8 + i) / 32768 * 10);
        zero[i] = float((word(16 + i) - 32768) / 32768 * 10);
    }
    // The record's resolution is allowed for: a calibration stored at a window's edge reads
    // back as accepted.
    const float slack = 10.0f / 32768;
    if (const int e = CheckReadings(plus, minus, zero, slack)) return ShowError(e);
    // Derive works on the dialog's members, so the readings must be copied first. If it then
    // refuses a gain, the new values stay in the dialog but the process-wide corrections are
    // unchanged.
    for (int i = 0; i < 8; ++i) m_afPlus10V[i] = plus[i], m_afMinus10V[i] = minus[i], m_afZeroV[i] = zero[i];
    if (Derive(slack)) Keep();
}
