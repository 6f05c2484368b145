/*
 * Runs hardware checks on an instrument from one dialog: cell switching, sensitivities, filters,
 * DAC outputs, ADC readings, identity and port. OnCommand looks the pressed button up in a table
 * and calls its handler, which reads the fields, puts the values into members and calls
 * SendCommand. SendCommand picks the words for the command out of those members, so they must be
 * set before it is called. The outcome is shared through m_bLinkOk, which sending and reading both
 * update and which handlers check before they trust a reply.
 */
#include "positioners/Test29C.h"

#include <algorithm>
#include <cmath>

#include "app/Globals.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "positioners/PositionerErrors.h"
#include "series/SeriesCalibration.h"

namespace {
// clang-format off
constexpr ControlText::ErrorText kErrors[] = {
    {1, "Link failed."},
    {2, "Not a valid model."},
    {3, "Turn off and disconnect Amp Booster before hardware test."},
    {4, "Turn off and disconnect L/L Interface adapter before hardware test."},
};
// Each row pairs a command with its number of data words and has to agree with the switch in
// SendCommand: command 6 has 2 here and sends two filter words there.
constexpr PanelCommandRow kCommands[] = {
    {0, 1}, {40, 1}, {1, 0}, {2, 0}, {41, 0}, {62, 0}, {100, 0}, {102, 0}, {3, 1}, {4, 1},
    {5, 1}, {6, 2}, {7, 1}, {8, 1}, {9, 2}, {77, 1}, {80, 2}, {91, 1}, {92, 1}, {93, 1},
    {94, 1}, {111, 2}, {112, 2},
};
// Models of the series with a second current channel.
constexpr int kTwoChannelModels[] = {
    2902, 2912, 2922, 2932, 2942, 2952, 2962, 2972, 2982, 2992,
};
// clang-format on

enum Id {
    // The ids count up from 1001 for fields and from 1101 for buttons, so an entry inserted in the
    // middle renumbers those after it.
    kIdSens1 = 1001, kIdSens2, kIdModel, kIdDac1, kIdDac2, kIdFilter1, kIdFilter2, kIdAdcOffset,
    kIdAdcVolt, kIdDiagnose, kIdComPort, kIdE1, kIdE2, kIdRdeRadio, kIdFullScale, kIdOffset,
    kIdRde, kIdCalibrated, kIdTimes, kIdDelay, kIdI1, kIdI2, kIdE,
    kIdCellOn = 1101, kIdCellOff, kIdSetSens, kIdSetFilters, kIdSetDacs, kIdRead, kIdFindModel,
    kIdSetComPort, kIdReadOffset, kIdAdjustOffset, kIdReadFs, kIdAdjustFs, kIdAdcOffsetCal,
    kIdSensCalib, kIdSelfTest, kIdRepetitive, kIdTestCh2,
};

constexpr const char* kInform = "Inform";
constexpr const char* kIdentityFormat =
    "Model No.: %.0f \nSerial No.: %s\nHardware Version: %d\nFirmware Version: %2.2d.%2.2d\n"
    "Revised Date: %2.2d/%2.2d/%2.2d\nCheck Code:  %d  %d";

int Saturate(double code) {
    // Clamped before the cast, because converting a double outside the range of int is undefined.
    // The cast drops the fraction, which is why the callers add 0.1.
    if (!(code > 0)) return 0;  // NaN too
    return code >= 65535 ? 65535 : int(code);
}
// A gain that cannot divide is taken as none.
double UsableGain(float g) {
    return std::isfinite(g) && g != 0 ? double(g) : 1.0;
}
}  // namespace

CTest29C::CTest29C() : Dialog(kIdd, "Hardware Test"), m_link(kCommands) {
    std::fill(std::begin(m_aiStore), std::end(m_aiStore), 255);
    // The global port counts from 1 and the list from 0. A port of 0 falls back to the first
    // entry, and one above 12 to the last.
    m_iComPortIndex = std::clamp(g_nComPort - 1, 0, 11);
    // The list position itself is sent as the sensitivity or filter word, so reordering these
    // texts would change what the instrument is told.
    const std::vector<std::string> sens = {"1e-2", "1e-3", "1e-4", "1e-5", "1e-6", "1e-7", "1e-8", "1e-9"};
    const std::vector<std::string> filters = {"0", "4.7 pF", "47 pF", "470 pF", "0.0047 uF", "0.047 uF", "0.47 uF"};
    std::vector<std::string> ports;
    for (int i = 1; i <= 12; ++i) ports.push_back("COM " + std::to_string(i));
    // Running exchange order, raised by one for each field below.
    int o = 1;
    const auto in = [](const char* group, ControlDef& d) -> ControlDef& {
        d.group = group;
        return d;
    };
    const auto button = [&](const char* group, const char* label, int id) { in(group, AddButton(label, id)); };
    for (const char* g : {"Sensitivity", "Filters", "DACs", "ADCs", "DAC Offset and Gain Adj",
                          "Repetitive Hardware Test", "Instrument"})
        AddControl(g, -1, ControlKind::GroupBox);
    in("Sensitivity", AddList("Sens 1", kIdSens1, &m_iSens1, o++, sens));
    in("Sensitivity", AddList("Sens 2", kIdSens2, &m_iSens2, o++, sens));
    in("Instrument", AddInt("Model", kIdModel, &m_iModel, o++, 2900, 2999));
    in("DACs", AddFloat("DAC1", kIdDac1, &m_fDac1, o++, -5, 5));
    in("DACs", AddFloat("DAC2", kIdDac2, &m_fDac2, o++, -5, 5));
    in("Filters", AddList("Filter 1", kIdFilter1, &m_iFilter1, o++, filters));
    in("Filters", AddList("Filter 2", kIdFilter2, &m_iFilter2, o++, filters));
    in("ADCs", AddCheck("Offset", kIdAdcOffset, &m_bAdcOffset, o++));
    in("ADCs", AddCheck("Volt", kIdAdcVolt, &m_bAdcVolt, o++));
    in("Repetitive Hardware Test", AddCheck("Diagnose", kIdDiagnose, &m_bDiagnose, o++));
    in("Instrument", AddList("Port", kIdComPort, &m_iComPortIndex, o++, ports));
    in("DAC Offset and Gain Adj", AddRadio({"E1", "E2", "RDE"}, {kIdE1, kIdE2, kIdRdeRadio}, &m_iDacAdjust, o++));
    in("DAC Offset and Gain Adj", AddFloat("Full Scale (V)", kIdFullScale, &m_fFullScale, o++, 0, 10));
    in("DAC Offset and Gain Adj", AddFloat("Offset (V)", kIdOffset, &m_fOffset, o++, -0.02, 0.02));
    in("DACs", AddFloat("RDE", kIdRde, &m_fRde, o++, 0, 10));
    in("DACs", AddCheck("Calibrated", kIdCalibrated, &m_bCalibrated, o++));
    in("Repetitive Hardware Test", AddInt("Times", kIdTimes, &m_nTimes, o++, 1, 5000));
    in("Repetitive Hardware Test", AddInt("Delay (s)", kIdDelay, &m_nDelay, o++, 0, 10000));
    in("ADCs", AddText("i 1", kIdI1, &m_strI1, o++));
    in("ADCs", AddText("i 2", kIdI2, &m_strI2, o++));
    in("ADCs", AddText("E", kIdE, &m_strE, o++));
    // clang-format off
    const struct {
        const char* group;
        const char* label;
        int id;
    } kButtons[] = {
        {"Instrument", "Cell On", kIdCellOn},
        {"Instrument", "Cell Off", kIdCellOff},
        {"Sensitivity", "Set", kIdSetSens},
        {"Filters", "Set", kIdSetFilters},
        {"DACs", "Set", kIdSetDacs},
        {"ADCs", "Read", kIdRead},
        {"Instrument", "Find Model", kIdFindModel},
        {"Instrument", "Set ComPort", kIdSetComPort},
        {"DAC Offset and Gain Adj", "Read Offset", kIdReadOffset},
        {"DAC Offset and Gain Adj", "Adjust Offset", kIdAdjustOffset},
        {"DAC Offset and Gain Adj", "Read FS", kIdReadFs},
        {"DAC Offset and Gain Adj", "Adjust FS", kIdAdjustFs},
        {"ADCs", "ADC Offset", kIdAdcOffsetCal},
        {"ADCs", "Sens Calib", kIdSensCalib},
        {"Repetitive Hardware Test", "Self Test", kIdSelfTest},
        {"Repetitive Hardware Test", "Repetitive Test", kIdRepetitive},
        {"Repetitive Hardware Test", "Test CH 2", kIdTestCh2},
    };
    // clang-format on
    for (const auto& b : kButtons) button(b.group, b.label, b.id);
    AddButton("OK", IDOK);
}

bool CTest29C::OnInitDialog() {
    // The link needs the model before the first command; SendCommand and Connect refresh it in
    // case the field has changed.
    m_link.m_iModel = m_iModel;
    return Dialog::OnInitDialog();
}

void CTest29C::OnCommand(int id) {
    using Handler = void (CTest29C::*)();
    // clang-format off
    static constexpr struct { int id; Handler handler; } kHandlers[] = {
        {kIdCellOn, &CTest29C::OnCellOn},
        {kIdCellOff, &CTest29C::OnCellOff},
        {kIdSetSens, &CTest29C::OnSetSens},
        {kIdSetFilters, &CTest29C::OnSetFilters},
        {kIdSetDacs, &CTest29C::OnSetDacs},
        {kIdRead, &CTest29C::OnRead},
        {kIdFindModel, &CTest29C::OnFindModel},
        {kIdSetComPort, &CTest29C::OnSetComPort},
        {kIdReadOffset, &CTest29C::OnReadOffset},
        {kIdAdjustOffset, &CTest29C::OnAdjustOffset},
        {kIdReadFs, &CTest29C::OnReadFullScale},
        {kIdAdjustFs, &CTest29C::OnAdjustFullScale},
        {kIdAdcOffsetCal, &CTest29C::OnAdcOffset},
        {kIdSensCalib, &CTest29C::CalibrateSensitivity},
        {kIdSelfTest, &CTest29C::OnSelfTest},
        {kIdRepetitive, &CTest29C::OnRepetitiveTest},
        {kIdTestCh2, &CTest29C::OnTestChannel2},
    };
    // clang-format on
    if (id == IDOK) {
        // Ends the dialog directly, without the UpdateData the handlers begin with, so edits no
        // handler has read are not taken over.
        EndDialog(IDOK);
        return;
    }
    // An id that is not in the table is ignored.
    for (const auto& r : kHandlers)
        if (r.id == id) (this->*r.handler)();
}

// ---- sender ---------------------------------------------------------------------------

void CTest29C::SendCommand(int command) {
    m_link.m_iModel = m_iModel;
    // Commands that carry no data fall to the default and go out with this list empty.
    std::vector<int> words;
    switch (command) {
    case 0: case 40: words = {m_iSensWord1}; break;
    case 3: words = {m_iDac1Code}; break;
    case 4: words = {m_iDac2Code}; break;
    case 5: words = {m_iSensWord2}; break;
    case 6: words = {m_iFilterWord[0], m_iFilterWord[1]}; break;
    case 7: words = {m_iSampleCount}; break;
    case 8: words = {m_iRdeCode}; break;
    case 9: words = {m_iInputSelector, m_iSampleCount}; break;
    case 77: words = {m_iRecordAddress}; break;
    case 80: words = {m_iRecordAddress, m_iCmd80Value}; break;
    case 91: words = {m_iWord91}; break;
    case 92: words = {m_iWord92}; break;
    case 93: words = {m_iWord93}; break;
    case 94: words = {m_iWord94}; break;
    case 111: case 112: words = {m_iRecordAddress, m_iByteCount}; break;
    default: break;
    }
    m_link.Send(command, words);
    // Taken over after each send. The read helpers clear it again when a reply falls short, so it
    // has to be checked before the next command.
    m_bLinkOk = m_link.m_bLinkOk;
}

void CTest29C::SetSens1(int index) {
    // Kept after sending: OnRead uses the last word sent, not the list selection, to choose the
    // gain correction.
    m_iSensWord1 = index;
    SendCommand(0);
    ::Sleep(1);
}
void CTest29C::SetSens2(int index) {
    m_iSensWord2 = index;
    SendCommand(5);
    ::Sleep(1);
}
void CTest29C::SetWord91(int w) {
    m_iWord91 = w;
    SendCommand(91);
    ::Sleep(1);
}
void CTest29C::SetWord92(int w) {
    m_iWord92 = w;
    SendCommand(92);
    ::Sleep(1);
}
void CTest29C::SetWord93(int w) {
    m_iWord93 = w;
    SendCommand(93);
    ::Sleep(1);
}
void CTest29C::SetWord94(int w) {
    m_iWord94 = w;
    SendCommand(94);
    ::Sleep(1);
}
void CTest29C::SetDac1(float volts, bool calibrated) {
    // Output 0 selects the gain and offset of DAC1; SetDac2 uses index 1 and the RDE output gain
    // index 2.
    m_iDac1Code = PotentialCode(volts, calibrated, 0);
    SendCommand(3);
    ::Sleep(2);
}
void CTest29C::SetDac2(float volts, bool calibrated) {
    m_iDac2Code = PotentialCode(volts, calibrated, 1);
    SendCommand(4);
    ::Sleep(2);
}
void CTest29C::SetRde(float volts, bool calibrated) {
    m_iRdeCode = RdeCode(volts, calibrated);
    SendCommand(8);
    ::Sleep(2);
}
void CTest29C::ZeroDacs() {
    // A calibrated zero is not always code 32768: the stored offset and gain shift it, so the
    // coefficients should be loaded beforehand.
    SetDac1(0, true);
    if (!m_bLinkOk) {
        ShowError(1);
        return;
    }
    SetDac2(0, true);
}

int CTest29C::PotentialCode(float volts, bool calibrated, int output) {
    const double x = volts;
    // The scale is inverted around mid-range: 0 V gives 32768, and a voltage worth 1000 counts
    // gives 31768. The 0.1 keeps a result that lands just under a whole number from being cut to
    // the one below.
    if (!calibrated) return Saturate(32768 - x / kDacVoltsPerCount + 0.1);
    // The offset is removed first, then the gain divided out. With offset 0 and gain 1.25, a
    // voltage worth 1000 counts becomes 800, so the code is 31968.
    return Saturate(32768 - (x - double(g_afDacOffset[output])) / kDacVoltsPerCount / UsableGain(g_afDacGain[output]) + 0.1);
}

int CTest29C::RdeCode(float volts, bool calibrated) {
    // This output runs upwards from code 0 and one count is worth 1.25 times a potential DAC
    // count. It has a gain correction but no offset, and a negative voltage saturates to 0.
    double code = double(volts) / (kDacVoltsPerCount * 2.5 / 2);
    if (calibrated) code /= UsableGain(g_afDacGain[2]);
    return Saturate(code + 0.1);
}

double CTest29C::SumVolts(double sum, int samples) {
    if (samples <= 0) return 0;
    // Averages the samples, then maps code 32768 to 0 V and the full range to +/-2.5 V: an average
    // of 49152 gives 16384 * 2.5 / 32768 = 1.25 V.
    return (sum / samples - 32768) * 2.5 / 32768;
}

int CTest29C::ReadWordReply() {
    uint8_t b[2] = {0, 0};
    // A short read only clears m_bLinkOk; a value is still returned, so the caller has to check
    // the flag.
    if (!m_link.ReadBytes(b, 2, CComPort::kBlockingReadLimitMs)) m_bLinkOk = 0;
    m_aiReply[0] = b[0];
    m_aiReply[1] = b[1];
    // Low byte first: bytes 16 and 2 give 16 + 512 = 528.
    return b[0] + 256 * b[1];
}

double CTest29C::ReadSumReply() {
    uint8_t b[4] = {0, 0, 0, 0};
    if (!m_link.ReadBytes(b, 4, CComPort::kBlockingReadLimitMs)) {
        m_bLinkOk = 0;
        // SumVolts would turn this 0 into -2.5 V, not 0 V, so a caller has to look at m_bLinkOk
        // before using the voltage.
        return 0;
    }
    for (int i = 0; i < 4; ++i) m_aiReply[i] = b[i];
    // Summed as double because four bytes reach 4294967295, more than an int holds.
    return double(b[0]) + 256.0 * b[1] + 65536.0 * b[2] + 16777216.0 * b[3];
}

void CTest29C::CheckTwoChannel() {
    // Works from m_iModel, so it has to follow the UpdateData that reads the model field.
    m_bTwoChannel = std::find(std::begin(kTwoChannelModels), std::end(kTwoChannelModels), m_iModel) !=
                    std::end(kTwoChannelModels);
}

void CTest29C::ShowError(int code) {
    ShowPanelError(MakeErrorTable(kErrors), code, this);
}

void CTest29C::ShowInfo(const std::string& text, const char* caption) {
    ShowMessage(text, caption, MB_OK);
}

// ---- handlers ---------------------------------------------------------------------------

void CTest29C::OnCellOn() {
    if (!UpdateData(true)) return;
    CheckTwoChannel();
    SendCommand(2);
    if (!m_bLinkOk) {
        ShowError(1);
        return;
    }
    ::Sleep(2);
    // Only models with a second channel get word 94, and only after the cell-on command went out.
    if (m_bTwoChannel) SetWord94(1);
}

void CTest29C::OnCellOff() {
    if (!UpdateData(true)) return;
    SendCommand(1);
    if (!m_bLinkOk) ShowError(1);
}

void CTest29C::OnSetSens() {
    if (!UpdateData(true)) return;
    CheckTwoChannel();
    SetSens1(m_iSens1);
    if (!m_bLinkOk) {
        ShowError(1);
        return;
    }
    // Skipped for one-channel models, whatever the second list shows.
    if (m_bTwoChannel) SetSens2(m_iSens2);
}

void CTest29C::SetFilters(int a, int b) {
    m_iFilterWord[0] = a;
    m_iFilterWord[1] = b;
    SendCommand(6);
}

void CTest29C::OnSetFilters() {
    if (!UpdateData(true)) return;
    SetFilters(m_iFilter1, m_iFilter2);
    if (!m_bLinkOk) ShowError(1);
}

void CTest29C::OnSetDacs() {
    if (!UpdateData(true)) return;
    CheckTwoChannel();
    // Loaded before the first code is computed, because the conversions read the gains and offsets
    // from globals.
    LoadDacCalibration();
    const bool cal = m_bCalibrated != 0;
    SetDac1(m_fDac1, cal);
    if (!m_bLinkOk) {
        ShowError(1);
        return;
    }
    SetDac2(m_fDac2, cal);
    SetRde(m_fRde, cal);
}

double CTest29C::ReadChannel1() {
    // The caller sets m_iSampleCount first. It is both the word sent and the divisor of the
    // returned sum, so it must not change in between.
    SendCommand(7);
    return m_bLinkOk ? SumVolts(ReadSumReply(), m_iSampleCount) : 0;
}

double CTest29C::ReadInput(int selector) {
    // OnRead uses selector 0 for the second current and 1 for the potential.
    m_iInputSelector = selector;
    SendCommand(9);
    return m_bLinkOk ? SumVolts(ReadSumReply(), m_iSampleCount) : 0;
}

bool CTest29C::Connect() {
    if (!UpdateData(true)) return false;
    CheckTwoChannel();
    // The handshake uses the link's model, so the field is read and copied over first. On failure
    // the error has already been shown, and callers simply return.
    m_link.m_iModel = m_iModel;
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk) {
        ShowError(1);
        return false;
    }
    ::Sleep(100);
    return true;
}

void CTest29C::OnRead() {
    if (!Connect()) return;
    if (m_bAdcVolt) {
        m_iSampleCount = kSamples;
        double i1 = 0, i2 = 0, e = 0;
        if (m_bAdcOffset) {
            if (!LoadDacCalibration() || !LoadAdcCalibration() || !LoadSensCalibration()) return;
            // Set again after the loads, so that the sample count sent with the readings is
            // kSamples even if a load uses the same member.
            m_iSampleCount = kSamples;
            // Removes the ADC offset, then divides by the ADC scale; sensitivity words 0 and 1
            // have a further gain of their own. A reading of 1.01 with offset 0.01, scale 1 and
            // gain 0.5 gives 2.0.
            i1 = (ReadChannel1() - g_fAdcOffset1) / UsableGain(g_fAdcScale1);
            if (m_iSensWord1 == 0) i1 /= UsableGain(g_fSensGain1_2);
            if (m_iSensWord1 == 1) i1 /= UsableGain(g_fSensGain1_3);
            i2 = (ReadInput(0) - g_fAdcOffset2) / UsableGain(g_fAdcScale2);
            if (m_iSensWord2 == 0) i2 /= UsableGain(g_fSensGain2_2);
            if (m_iSensWord2 == 1) i2 /= UsableGain(g_fSensGain2_3);
            // The potential is doubled here, while the uncorrected branch below shows the plain
            // ADC voltage.
            e = (ReadInput(1) - g_fAdcOffset3) * 2 / UsableGain(g_fAdcScale3);
        } else {
            i1 = ReadChannel1();
            i2 = ReadInput(0);
            e = ReadInput(1);
        }
        // Checked before the texts are written, so a failed reading leaves the previous values in
        // place.
        if (!m_bLinkOk) {
            ShowError(1);
            return;
        }
        m_strI1 = Format("%.5fV", i1);
        m_strI2 = Format("%.5fV", i2);
        m_strE = Format("%.5fV", e);
    } else {
        // With a single sample the returned sum is the raw ADC code, shown in hexadecimal:
        // mid-range 32768 appears as 8000H.
        m_iSampleCount = 1;
        std::string* out[3] = {&m_strI1, &m_strI2, &m_strE};
        for (int k = 0; k < 3; ++k) {
            if (k == 0)
                SendCommand(7);
            else {
                // Entries 1 and 2 become selectors 0 and 1; the first current has its own command,
                // 7.
                m_iInputSelector = k - 1;
                SendCommand(9);
            }
            const double v = m_bLinkOk ? ReadSumReply() : 0;
            if (!m_bLinkOk) {
                ShowError(1);
                return;
            }
            *out[k] = Format("%XH", unsigned(v));
        }
    }
    UpdateData(false);
}

void CTest29C::OnFindModel() {
    if (!UpdateData(true)) return;
    SendCommand(62);
    if (!m_bLinkOk) {
        ShowError(1);
        return;
    }
    uint8_t serial[16] = {};
    std::string text;
    const bool got = m_link.ReadBytes(serial, 16, CComPort::kBlockingReadLimitMs);
    // All 16 bytes are copied, but the message prints through c_str() and so stops at the first
    // zero byte.
    for (uint8_t c : serial) text.push_back(char(c));
    uint8_t rest[8] = {};
    // If the serial number did not arrive, the second read is skipped instead of waiting through
    // another time limit.
    if (!got || !m_link.ReadBytes(rest, 8, CComPort::kBlockingReadLimitMs)) {
        m_bLinkOk = 0;
        ShowError(1);
        return;
    }
    // High byte first, unlike the ADC replies: bytes 1 and 44 give 300, shown as 03.00.
    const int firmware = rest[0] * 256 + rest[1];
    // The date comes as one decimal digit per byte, so 2 and 3 make year 23, shown as 2023.
    const int year = rest[2] * 10 + rest[3], month = rest[4] * 10 + rest[5], day = rest[6] * 10 + rest[7];
    // The two check bytes follow the rest of the reply and are read in order, but the message
    // prints the second one first.
    const int check1 = m_link.ReadByteTimed(100), check2 = m_link.ReadByteTimed(100);
    // The hardware version is the code of the serial text's last character, widened with its sign.
    const int hardware = int(int8_t(serial[15]));
    ShowInfo(Format(kIdentityFormat, double(m_iModel), text.c_str(), hardware, firmware / 100, firmware % 100,
                    month, day, 2000 + year, check2, check1),
             kInform);
    UpdateData(false);
}

void CTest29C::OnSetComPort() {
    if (!UpdateData(true)) return;
    // The list counts from 0, so "COM 3" is index 2 and the global port becomes 3. The link flag
    // is cleared because nothing has answered on the new port yet.
    g_nComPort = m_iComPortIndex + 1;
    g_bLinkOK = 0;
    if (m_link.m_port.Open()) ShowInfo("Serial port change successful.", kInform);
}
