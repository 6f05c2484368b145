/*
 * Lays out a four-group dialog and turns its buttons into frames of command 90. A handler that
 * sends field values first takes them over with UpdateData, then Ready makes sure the controller
 * has answered, and Sub sends one sub-command at a time and shows a link failure itself. The
 * handlers share m_iValue as the frame's value word, so it has to be set before each Sub call that
 * carries a value. They stop at the first failed Sub, so the later steps of a sequence are not
 * sent.
 */
#include "positioners/CloseLp.h"

#include "platform/Clock.h"
#include "positioners/PositionerErrors.h"

namespace {
constexpr int kTrack = 1375, kStop = 1376, kSetDacs = 462, kRead = 460, kSetRate = 1379;
constexpr uint32_t kPresenceMs = 1000;

// clang-format off
constexpr PanelCommandRow kCommands[] = {
    {90, 5},
};
// The row's position is the data-rate list index, so text, code and wait must stay together.
// Inserting a row above "1,000" would shift both the default selection and the fallback of
// RateCode, which use index 5.
struct RateRow {
    const char* text;
    int code, settleMs;
};
// The converters' data-rate register codes; slow rates need longer to settle.
constexpr RateRow kRates[] = {
    {"30,000", 240, 100},
    {"15,000", 224, 100},
    {"7,500", 208, 100},
    {"3,750", 192, 100},
    {"2,000", 176, 100},
    {"1,000", 161, 100},
    {"500", 146, 100},
    {"100", 130, 100},
    {"60", 114, 100},
    {"50", 99, 100},
    {"30", 83, 100},
    {"25", 67, 120},
    {"15", 51, 180},
    {"10", 35, 300},
    {"5", 19, 600},
    {"2.5", 3, 1200},
};
// clang-format on
constexpr int kRateCount = int(sizeof kRates / sizeof kRates[0]);

std::vector<std::string> RateTexts() {
    std::vector<std::string> out;
    for (const RateRow& r : kRates) out.emplace_back(r.text);
    return out;
}

void Place(ControlDef& d, const char* group, int row, int col) {
    d.group = group;
    d.gridRow = row;
    d.gridCol = col;
}
}  // namespace

CCloseLp::CCloseLp(int model, CursorKind arrow, CursorKind wait)
    : Dialog(920, "Closed Loop Controller", 504, 132), m_hArrow(arrow), m_hWait(wait),
      m_link(kCommands), m_iModel(model) {
    // One running number goes through all groups, incremented before use, so the fields get 1 to
    // 13 in the order they are added here.
    int o = 0;
    const char* track = "XYZ Position Track";
    AddControl(track, -1, ControlKind::GroupBox);
    // The 0 to 100 limits bound the value word as well: 100 becomes 50000 in OnTrack, which still
    // fits 16 bits.
    Place(AddFloat("X:", 349, &m_fTrackX, ++o, 0, 100), track, 0, 0);
    Place(AddFloat("Y:", 350, &m_fTrackY, ++o, 0, 100), track, 1, 0);
    Place(AddFloat("Z:", 353, &m_fTrackZ, ++o, 0, 100), track, 2, 0);
    Place(AddButton("Track", kTrack), track, 0, 1);
    Place(AddButton("Stop", kStop), track, 1, 1);

    const char* dacs = "DACs Direct Set";
    AddControl(dacs, -1, ControlKind::GroupBox);
    Place(AddFloat("X:", 362, &m_fDacX, ++o, 0, 10), dacs, 0, 0);
    Place(AddFloat("Y:", 363, &m_fDacY, ++o, 0, 10), dacs, 1, 0);
    Place(AddFloat("Z:", 364, &m_fDacZ, ++o, 0, 10), dacs, 2, 0);
    Place(AddFloat("U:", 365, &m_fDacU, ++o, 0, 10), dacs, 3, 0);
    Place(AddCheck("HV Filter On", 1370, &m_bHvFilter, ++o), dacs, 0, 1);
    Place(AddButton("Se&t", kSetDacs), dacs, 1, 1);

    const char* reading = "ADS1256 Reading";
    AddControl(reading, -1, ControlKind::GroupBox);
    Place(AddFloat("X:", 387, &m_fReadX, ++o), reading, 0, 0);
    Place(AddFloat("Y:", 361, &m_fReadY, ++o), reading, 1, 0);
    Place(AddFloat("Z:", 366, &m_fReadZ, ++o), reading, 2, 0);
    Place(AddButton("&Read", kRead), reading, 0, 1);

    const char* rate = "Data Rate and Gain";
    AddControl(rate, -1, ControlKind::GroupBox);
    Place(AddList("Data Rate (Hz):", 1377, &m_iDataRate, ++o, RateTexts()), rate, 0, 0);
    // The list index itself is sent as the gain value, so the entries must keep this order. The
    // two entries reading 64 are the values 6 and 7.
    Place(AddList("Gain:", 1378, &m_iGain, ++o, {"1", "2", "4", "8", "16", "32", "64", "64"}), rate, 1, 0);
    Place(AddButton("&Set", kSetRate), rate, 1, 1);

    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
}

void CCloseLp::OnCommand(int id) {
    switch (id) {
    case kTrack: OnTrack(); break;
    case kStop: OnStopTrack(); break;
    case kSetDacs: OnSetDacs(); break;
    case kRead: OnReadConverters(); break;
    case kSetRate: OnSetRateAndGain(); break;
    default: break;
    }
}

// An index outside the table, such as -1 for no selection, gives the 1,000 Hz code 161. SettleMs
// falls back to that row's 100 ms, so the code and the wait still belong together.
int CCloseLp::RateCode(int index) { return index >= 0 && index < kRateCount ? kRates[index].code : kRates[5].code; }
int CCloseLp::SettleMs(int index) { return index >= 0 && index < kRateCount ? kRates[index].settleMs : 100; }

// The raw value is offset binary with zero at 8388608: 0 gives -fullScale, and 12582912 at a full
// scale of 2 gives 4194304 * 2 / 8388608 = 1.0.
float CCloseLp::ReadingOf(int raw, float fullScale) {
    return float(double(raw - 8388608) * fullScale / 8388608.0);
}

void CCloseLp::ShowError(int code) { ShowPositionerError(PositionerPanelKind::CloseLp, code, this); }

// The value word is whatever m_iValue holds, also when the parameter is 0: the start command after
// a track to Z = 10 still carries 5000.
bool CCloseLp::Sub(int sub, int param) {
    m_iSub = sub;
    m_iParam = param;
    m_link.m_iModel = m_iModel;
    // Cleared before each frame so that the test after Send sees write failures of this frame, not
    // of an earlier one.
    m_link.m_port.m_bWriteFailed = 0;
    const bool sent = m_link.Send(90, {m_iSub, m_iParam, m_iValue, 0, 0});
    if (sent && !m_link.m_port.m_bWriteFailed) return true;
    // A byte that did not go out leaves the controller mid-frame: the link is not to be trusted.
    m_link.m_bLinkOk = 0;
    ShowError(1);
    return false;
}

// A failed Sub has already shown its message, so the method returns without a second one. An
// answer other than 2 or 90 leaves the flag at 0, and the next button asks again.
void CCloseLp::CheckController() {
    if (m_bControllerOk) return;
    if (!Sub(0, 0)) return;
    const int answer = m_link.ReadByteTimed(kPresenceMs);
    m_bControllerOk = answer == 2 || answer == 90;
    if (!m_bControllerOk) ShowError(2);
    Sleep(100);
}

// CheckController returns nothing, so its outcome is read from the two flags.
bool CCloseLp::Ready() {
    CheckController();
    return m_link.m_bLinkOk && m_bControllerOk;
}

// Targets go out in steps of 2 nm: 50 um becomes 50 * 1000 / 2 = 25000. UpdateData comes first so
// that a refused field sends nothing, not even the presence check.
void CCloseLp::OnTrack() {
    if (!UpdateData(true) || !Ready()) return;
    const float targets[3] = {m_fTrackX, m_fTrackY, m_fTrackZ};
    for (int axis = 0; axis < 3; ++axis) {
        m_iValue = int(double(targets[axis]) * 1000.0 / 2.0);
        if (!Sub(1 + axis, 1)) return;
        Sleep(60);
    }
    // Reached only when the three targets went out, so tracking does not start on a partly updated
    // set.
    Sub(10, 0);
}

// The fields are not read here, so a target that would be refused cannot hold up a stop.
void CCloseLp::OnStopTrack() {
    if (Ready()) Sub(11, 0);
}

void CCloseLp::OnSetDacs() {
    if (!UpdateData(true) || !Ready()) return;
    // The U output has a field of its own but no sub-command.
    const float volts[3] = {m_fDacX, m_fDacY, m_fDacZ};
    for (int axis = 0; axis < 3; ++axis) {
        // Full scale is 65535 at 10 V and the fraction is cut off: 5 V gives 32767.5 and is sent
        // as 32767.
        m_iValue = int(double(volts[axis]) * 65535.0 / 10.0);
        if (!Sub(4 + axis, 1)) return;
        Sleep(100);
    }
}

void CCloseLp::OnReadConverters() {
    if (!Ready()) return;
    float* out[3] = {&m_fReadX, &m_fReadY, &m_fReadZ};
    // The ids must follow the order of out, since each reading is stored through one array and
    // shown through the other.
    const int ids[3] = {387, 361, 366};
    for (int axis = 0; axis < 3; ++axis) {
        if (!Sub(7 + axis, 0)) return;
        uint8_t bytes[3] = {};
        // A converter that does not answer is a failed link, not a reading.
        if (!m_link.ReadBytes(bytes, 3, CComPort::kBlockingReadLimitMs)) {
            m_link.m_bLinkOk = 0;
            ShowError(1);
            return;
        }
        // The raw bytes are overwritten on each pass, so after a full read m_aiReply holds those
        // of the Z converter.
        for (int k = 0; k < 3; ++k) m_aiReply[k] = bytes[k];
        *out[axis] = ReadingOf(bytes[0] + 256 * bytes[1] + 65536 * bytes[2], m_fFullScale);
        // Each axis is shown as soon as it is read, so a failure on a later axis leaves the new
        // earlier readings in the dialog.
        ExchangeControl(ids[axis], false);
        Sleep(100);
    }
}

// Rate, gain and filter go out in this order, and the rate's settling time is waited after the
// rate and again after the gain. At 2.5 Hz that makes 1200 + 100 + 1200 + 100 = 2600 ms in this
// call.
void CCloseLp::OnSetRateAndGain() {
    if (!UpdateData(true) || !Ready()) return;
    const int settle = SettleMs(m_iDataRate);
    m_iValue = RateCode(m_iDataRate);
    if (!Sub(12, 1)) return;
    Sleep(uint32_t(settle));
    m_iValue = m_iGain;
    if (!Sub(13, 1)) return;
    Sleep(100);
    Sleep(uint32_t(settle));
    // The filter's check box stands in the DAC group, but its state is sent here and not by
    // OnSetDacs.
    m_iValue = m_bHvFilter;
    if (Sub(14, 1)) Sleep(100);
}
