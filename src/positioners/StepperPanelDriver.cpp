// The stepper panels' driver side: the eight DACs, their stored coefficients, the guided
// calibration buttons and the waveform table download.
#include <cmath>
#include <iterator>

#include "app/Globals.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "platform/TextFormat.h"
#include "positioners/CalibrationStore.h"
#include "positioners/StepperPanel.h"
#include "probe/ProbeGlobals.h"

namespace {
constexpr int kSetDacs = 459, kRead = 1510, kWrite = 1511, kGenerate = 1465;
constexpr int kDacIds[8] = {1493, 1494, 1495, 1496, 1497, 1498, 1499, 1500};
constexpr int kGainIds[8] = {1501, 1502, 1503, 1504, 1505, 1506, 1507, 1508};
// The offset ids do not run on from the first, so edits are found by DAC index through these
// tables: index 1, DAC2, is 351.
constexpr int kOffsetIds[8] = {1509, 351, 352, 353, 354, 355, 356, 357};
// Eight DACs with three words each, gain, offset and factor, at two bytes a word.
constexpr int kCoefficientBytes = 48;
// Reads of the controller's replies: each byte within the link's limit.
constexpr uint32_t kByteMs = CComPort::kBlockingReadLimitMs;

using Op = StepperCalButton::Op;
using Then = StepperCalButton::Then;
using R = StepperCalButton;

// clang-format off
constexpr StepperCalButton k85VButtons[] = {
    {1543, "3.75V", true, Op::Level, {3.75f, 3.75f}, {1, 1}, R::kNoReading, {}, Then::Set, false},
    {1537, "1.75V", true, Op::Level, {1.75f, 1.75f}, {1, 1}, R::kNoReading, {}, Then::Set, false},
    {1545, "Write Gain", true, Op::Gain, {4, 2}, {1, 1}, R::kNoReading, {}, Then::Write, false},
    {1544, "3.75/1.75", true, Op::Level, {3.75f, 1.75f}, {1, 1}, R::kNoReading, {}, Then::Set, false},
    {1546, "Write Offset", true, Op::Offset, {7.5f, 1.75f}, {2, 1}, R::kNoReading, {}, Then::Write, false},
    {1547, "6.75V or 1.75V", true, Op::Level, {3.375f, 1.75f}, {1, 1}, R::kNoReading, {}, Then::Set, false},
    {1548, "4.5V", false, Op::Level, {4.5f, 0}, {1, 1}, R::kNoReading, {}, Then::Set, false},
    {1549, "0.5V", false, Op::Level, {0.5f, 0}, {1, 1}, R::kNoReading, {}, Then::Set, false},
    {1556, "Write Gain", false, Op::Gain, {4, 0}, {1, 1}, R::kNoReading, {}, Then::Write, false},
    {1555, "2.5V", false, Op::Level, {2.5f, 0}, {1, 1}, R::kNoReading, {}, Then::Set, false},
    {1557, "Write Offset", false, Op::Offset, {4.25f, 0}, {1, 1}, R::kNoReading, {}, Then::Write, false},
    {1558, "2.5V", false, Op::Level, {2.5f, 0}, {1, 1}, R::kNoReading, {}, Then::Set, false},
    {1565, "Adjust Offset", false, Op::Adjust, {}, {1, 1}, R::kNoReading, {}, Then::WriteThenSet, false},
};
// The nominal readings give gain 1 and offset 0: for DAC7, 3 / (4.0 - 1.0) = 1 and (6.0 - 6.0) / 2
// = 0; for DAC1 to DAC6, 2.3 / (4.0 - 1.7) = 1 and 3.75 - 3.75 = 0. A change to a nominal value
// needs the matching numerator or reference changed too.
constexpr StepperCalButton k6VButtons[] = {
    {1773, "High", true, Op::Level, {2.0f, 4.0f}, {1, 1}, R::kHigh78, {4.0f, 4.0f}, Then::Set, true, true},
    {1775, "Low", true, Op::Level, {0.5f, 1.0f}, {1, 1}, R::kLow78, {1.0f, 1.0f}, Then::Set, true},
    {1777, "High / Low", true, Op::Level, {3.0f, 1.5f}, {1, 1}, R::kMid78, {6.0f, 1.5f}, Then::Set, false},
    {1547, "Set DAC 7 or 8", true, Op::Level, {3.0f, 1.5f}, {1, 1}, R::kNoReading, {}, Then::Set, false},
    {1545, "Write Gain", true, Op::Gain, {3, 3}, {1, 1}, R::kNoReading, {}, Then::Write, false},
    {1546, "Write Offset", true, Op::Offset, {6.0f, 1.5f}, {2, 1}, R::kNoReading, {}, Then::Write, false},
    {1779, "High", false, Op::Level, {2.5f, 0}, {1, 1}, R::kHigh16, {4.0f, 0}, Then::Set, true},
    {1781, "Low", false, Op::Level, {1.7f - 1.5f, 0}, {1, 1}, R::kLow16, {1.7f, 0}, Then::Set, true},
    {1783, "Middle", false, Op::Level, {2.25f, 0}, {1, 1}, R::kMid16, {3.75f, 0}, Then::Set, false},
    {1785, "Set Middle", false, Op::Level, {2.25f, 0}, {1, 1}, R::kAmps, {3.75f, 0}, Then::Set, false},
    {1556, "Write Gain", false, Op::Gain, {2.3f, 0}, {1, 1}, R::kNoReading, {}, Then::Write, false},
    {1557, "Write Offset", false, Op::Offset, {3.75f, 0}, {1, 1}, R::kNoReading, {}, Then::Write, false},
    {1565, "Adjust Offset", false, Op::Adjust, {}, {1, 1}, R::kNoReading, {}, Then::WriteThenSet, false},
};
// clang-format on

void Place(ControlDef& d, const char* group, int row, int col) {
    d.group = group;
    d.gridRow = row;
    d.gridCol = col;
}

// g_iBaud is a code, not a rate: 1 stands for 250000 and other values give 115200.
int ConfiguredBaud() { return g_iBaud == 1 ? 250000 : 115200; }
}  // namespace

// clang-format off
const StepperDriverVariant kStepperDriver85V = {
    8.5f, 5.0f, 2.5f, 3.375f, 1.75f, 4.7f, 0.1f, 5.0f, 2, true,
    {{1540, "7/8 High:", 7.5f, 3.7f, 7.7f}, {1542, "7/8 Low:", 3.5f, 1.7f, 7.0f}, {1541, "7/8 Middle:", 7.5f, 1.7f, 7.8f},
     {1550, "High:", 6.25f, 6.0f, 6.5f}, {1554, "Low:", 2.25f, 2.0f, 2.5f}, {1553, "Middle:", 4.25f, 4.0f, 4.5f},
     {1563, "Amp 1:", 4.25f, 4.0f, 4.5f}, {1564, "Amp 2:", 4.25f, 4.0f, 4.5f}},
    k85VButtons, int(std::size(k85VButtons)),
};
// The values are matched to the fields by position. The edits must keep the Reading order, since
// m_fCal is indexed by it and OnCalibrationButton finds high, low and middle by offset.
const StepperDriverVariant kStepperDriver6V = {
    7.5f, 4.5f, 2.25f, 3.0f, 1.5f, 4.3f, 2.5f, 4.8f, 1, false,
    {{1774, "7/8 High:", 4.0f, 3.9f, 4.1f}, {1776, "7/8 Low:", 1.0f, 0.9f, 1.1f}, {1778, "7/8 Middle:", 6.0f, 1.4f, 6.1f},
     {1780, "High:", 4.0f, 3.9f, 4.1f}, {1782, "Low:", 1.7f, 1.4f, 1.8f}, {1784, "Middle:", 3.75f, 3.65f, 3.85f},
     {1786, "Amp 1:", 3.75f, 3.65f, 3.85f}, {1787, "Amp 2:", 3.75f, 3.65f, 3.85f}},
    k6VButtons, int(std::size(k6VButtons)),
};
// clang-format on

void StepperPanel::AddDriverControls(int& o) {
    // Called from the constructor. The members get the variant's values before their controls are
    // added, and o carries the control order on from the motion side.
    const StepperDriverVariant& v = *m_variant.driver;
    for (int i = 0; i < 6; ++i) m_fDac[i] = v.dac16;
    m_fDac[6] = v.dac7;
    m_fDac[7] = v.dac8;
    // The factors have no edit; they stay at 1 until OnReadCalibration replaces them, and are
    // written back with the gains and offsets.
    for (int i = 0; i < 8; ++i) m_fGain[i] = m_fFactor[i] = 1.0f;
    m_fAmplitude = v.amplitude;
    for (int i = 0; i < 8; ++i) m_fCal[i] = v.edits[i].value;

    const char* dacs = "DAC Setting";
    AddControl(dacs, -1, ControlKind::GroupBox);
    const char* const dacLabels[8] = {"&DAC1:", "DAC&2:", "DAC3:", "DAC4:", "DAC5:", "DAC6:", "DAC7:", "DAC8:"};
    for (int i = 0; i < 8; ++i)
        Place(AddFloat(dacLabels[i], kDacIds[i], &m_fDac[i], ++o, 0, 5), dacs, i % 4, i / 4);
    Place(AddButton("Se&t", kSetDacs), dacs, 4, 1);
    const char* cal = "DAC Calibration";
    AddControl(cal, -1, ControlKind::GroupBox);
    for (int i = 0; i < 8; ++i) {
        // Only the first gain has limits on its edit; OnWriteCalibration checks the range of all
        // eight.
        ControlDef& g = i == 0 ? AddFloat("Gain 1:", kGainIds[0], &m_fGain[0], ++o, 0.9, 1.1)
                               : AddFloat(Format("Gain %d:", i + 1), kGainIds[i], &m_fGain[i], ++o);
        // Four DACs to a column pair: DAC6, index 5, goes to row 1 with its gain in column 2 and
        // its offset in column 3.
        Place(g, cal, i % 4, 2 * (i / 4));
        Place(AddFloat(Format("Offset %d:", i + 1), kOffsetIds[i], &m_fOffset[i], ++o), cal, i % 4, 2 * (i / 4) + 1);
    }
    Place(AddButton("Read", kRead), cal, 4, 0);
    Place(AddButton("Write", kWrite), cal, 4, 1);
    const char* wave = "Waveform Generation";
    AddControl(wave, -1, ControlKind::GroupBox);
    Place(AddFloat("Amplitude (V) ........", 154, &m_fAmplitude, ++o, v.ampLo, v.ampHi), wave, 0, 0);
    Place(AddInt("Waveform:", 1520, &m_iWaveform, ++o, 0, v.waveformMax), wave, 1, 0);
    Place(AddButton("Generate", kGenerate), wave, 1, 1);

    const char* g78 = "DAC7 - DAC8 Setting";
    AddControl(g78, -1, ControlKind::GroupBox);
    Place(AddRadio({"DAC7", "DAC8"}, {206, 207}, &m_iDac78Sel, ++o), g78, 0, 0);
    const char* g16 = "DAC1 - DAC6 Setting";
    AddControl(g16, -1, ControlKind::GroupBox);
    Place(AddRadio({"DAC1", "DAC2", "DAC3", "DAC4", "DAC5", "DAC6"}, {208, 209, 210, 211, 1198, 1215}, &m_iDacSel, ++o),
          g16, 0, 0);
    for (int i = 0; i < 8; ++i) {
        const StepperCalEdit& e = v.edits[i];
        const bool in78 = i < 3;
        // The first three edits belong to DAC7 and DAC8. Both groups start at row 1, below the
        // radios, so index 3 is row 1 of the other group.
        Place(AddFloat(e.label, e.id, &m_fCal[i], ++o, e.lo, e.hi), in78 ? g78 : g16, 1 + (in78 ? i : i - 3), 0);
    }
    // Each group counts its own rows, so a button's place follows from its order in the table
    // among those of the same group.
    int row78 = 1, row16 = 1;
    for (int k = 0; k < v.buttonCount; ++k) {
        const StepperCalButton& b = v.buttons[k];
        Place(AddButton(b.label, b.id), b.dac78 ? g78 : g16, b.dac78 ? row78++ : row16++, 1);
    }
}

bool StepperPanel::DriverCommand(int id) {
    switch (id) {
    case kSetDacs: OnSetDacs(); return true;
    case kRead: OnReadCalibration(); return true;
    case kWrite: OnWriteCalibration(); return true;
    case kGenerate: OnGenerateWaveform(); return true;
    default: break;
    }
    // Only this panel's own table is searched, because ids such as 1547 occur in both tables with
    // different levels.
    const StepperDriverVariant& v = *m_variant.driver;
    for (int k = 0; k < v.buttonCount; ++k) {
        if (v.buttons[k].id != id) continue;
        OnCalibrationButton(v.buttons[k]);
        return true;
    }
    return false;
}

// Sends all eight levels even when one has changed. CommonStart reloads m_fDac from the edits, so
// a caller that sets a level in code must show it with UpdateData(false) first.
void StepperPanel::OnSetDacs() {
    if (!CommonStart()) return;
    std::vector<int> words;
    for (float d : m_fDac) words.push_back(stepper::DacWord(d));
    m_link.m_iModel = m_iModel;
    if (!m_link.Send(140, words)) ShowError(1);
}

void StepperPanel::OnReadCalibration() {
    // The busy flag is tested without CommonStart, so the edits are not taken first; their
    // coefficients are about to be replaced.
    if (m_bMoving) return ShowError(9);
    m_link.m_iModel = m_iModel;
    if (!m_link.Send(135, {kCoefficientBytes})) return ShowError(1);
    uint8_t bytes[kCoefficientBytes] = {};
    // The first two bytes are read alone because they tell whether anything is stored.
    if (!m_link.ReadBytes(bytes, 2, kByteMs)) return ShowError(1);
    if (bytes[0] == 0xFF && bytes[1] == 0xFF) {
        // Nothing stored: the rest of the reply is taken off the line, so the next exchange
        // starts in step.
        m_link.ReadBytes(bytes + 2, kCoefficientBytes - 2, kByteMs);
        return ShowError(5);
    }
    if (!m_link.ReadBytes(bytes + 2, kCoefficientBytes - 2, kByteMs)) return ShowError(1);
    for (int i = 0; i < 8; ++i) {
        // Word k of DAC i, low byte first. The last one, i = 7 and k = 2, uses bytes 46 and 47.
        const auto word = [&](int k) { return int(bytes[2 * (3 * i + k)] | bytes[2 * (3 * i + k) + 1] << 8); };
        m_fGain[i] = stepper::GainOf(word(0));
        m_fOffset[i] = stepper::OffsetOf(word(1));
        m_fFactor[i] = stepper::GainOf(word(2));
        // Only the gain and offset texts are set, so values typed in other edits but not yet taken
        // are kept.
        SetDlgItemText(kGainIds[i], Format("%.6f", double(m_fGain[i])));
        SetDlgItemText(kOffsetIds[i], Format("%.5f", double(m_fOffset[i])));
    }
}

void StepperPanel::OnWriteCalibration() {
    if (!CommonStart()) return;
    // Gains must lie within 0.9 to 1.1 and offsets within 0.1 of zero. One value out of range
    // refuses the whole record before anything is sent.
    for (float g : m_fGain)
        if (g < 0.9f || g > 1.1f) return ShowError(3);
    for (float off : m_fOffset)
        if (off < -0.1f || off > 0.1f) return ShowError(4);
    std::vector<uint8_t> data;
    for (int i = 0; i < 8; ++i) {
        // The order of words and bytes must match the decoding in OnReadCalibration.
        for (int w : {stepper::GainWord(m_fGain[i]), stepper::OffsetWord(m_fOffset[i]), stepper::GainWord(m_fFactor[i])}) {
            data.push_back(uint8_t(w & 0xFF));
            data.push_back(uint8_t(w >> 8));
        }
    }
    CalibrationStoreRequest req;
    req.command = 136;
    req.words = {kCoefficientBytes};
    req.data = data;
    req.ownHandshake = true;
    m_link.m_iModel = m_iModel;
    const int r = StoreCalibrationRecord(m_link, req);
    if (r < 0) return ShowError(1);
    if (r == 6) return ShowError(8);
    // Other nonzero results end here without a message from this method and without the read-back.
    if (r != 0) return;
    // What the controller now holds is read back: a store that did not take is no success.
    std::vector<uint8_t> back(kCoefficientBytes);
    // The reply is compared byte for byte with what was sent, so one differing coefficient byte
    // fails the store.
    if (!m_link.Send(135, {kCoefficientBytes}) || !m_link.ReadBytes(back.data(), back.size(), kByteMs) || back != data) {
        ShowStoreError(6);
        return ShowError(8);
    }
    if (m_variant.driver->successBox)
        ShowMessage("DAC gain and offset coefficients saved successfully.", "Information", MB_OK | MB_ICONNONE);
}

// Also false when there is no link port. The caller adds its own code after the 8 shown here: 6
// before a download, 7 when the rate cannot be restored.
bool StepperPanel::SetBaudRate(int baud) {
    SerialPort* port = LinkPort();
    if (port && port->SetBaud(baud)) return true;
    ShowError(8);
    return false;
}

void StepperPanel::OnGenerateWaveform() {
    if (!CommonStart()) return;
    const StepperDriverVariant& v = *m_variant.driver;
    // The table goes at 115200 baud unless the link runs fast; whatever happens the link
    // returns to the rate it is configured for.
    const bool fast = g_iBaud == 1;
    if (!fast && !SetBaudRate(115200)) return ShowError(6);
    // Must run on each path after the rate has been changed, so the code below reports errors
    // without returning early.
    const auto restore = [&] {
        if (!fast && !SetBaudRate(ConfiguredBaud())) ShowError(7);
    };
    // The table's length follows the motor type's scale, with the fraction dropped.
    const int n = int(g_dStepperScale);
    const float centre = v.span / 2.0f;
    std::vector<int> words = stepper::WaveformTable(m_iWaveform, n, m_fAmplitude, centre, m_fIncrement);
    // Two closing words follow the table. At 7.5 V supply and 4.5 V span they stand for (3.75 +
    // 2.25) / 2 = 3.0 V and 3.75 - 2.25 = 1.5 V, the panel's DAC7 and DAC8 defaults; the 8.5 V
    // panel gives 3.375 V and 1.75 V in the same way.
    words.push_back(stepper::WaveformWord((v.supply / 2.0f + v.span / 2.0f) / 2.0f));
    words.push_back(stepper::WaveformWord(v.supply / 2.0f - v.span / 2.0f));
    CalibrationStoreRequest req;
    req.command = 130;
    // The length in bytes: two for each of the n table words and four for the closing two. A scale
    // of 16000 makes 32004.
    req.words = {2 * n + 4};
    for (int w : words) {
        req.data.push_back(uint8_t(w & 0xFF));
        req.data.push_back(uint8_t(w >> 8));
    }
    m_link.m_iModel = m_iModel;
    CurrentUi().SetCursor(m_hWait);
    const int r = StoreCalibrationRecord(m_link, req);
    // The arrow comes back before the result is tested, so a message box never appears under the
    // wait cursor.
    CurrentUi().SetCursor(m_hArrow);
    if (r < 0) ShowError(1);
    if (r == 6) ShowError(8);
    if (r == 0) {
        MessageBeep(MB_OK);
        ShowMessage("Waveform table generated successfully.", "Information", MB_OK | MB_ICONNONE);
    }
    restore();
}

// Resets the whole group, not just the selected DAC. The controller keeps the level last sent, but
// the next OnSetDacs will send these defaults.
void StepperPanel::ShowDriverDefaults(bool dac78) {
    const StepperDriverVariant& v = *m_variant.driver;
    if (dac78) {
        m_fDac[6] = v.dac7;
        m_fDac[7] = v.dac8;
    } else {
        for (int i = 0; i < 6; ++i) m_fDac[i] = v.dac16;
    }
    UpdateData(false);
}

void StepperPanel::OnCalibrationButton(const StepperCalButton& b) {
    if (b.noBusyCheck ? !UpdateData(true) : !CommonStart()) return;
    // DAC1 to DAC6 share the first column of the button's values; DAC7 uses the first and DAC8 the
    // second.
    const int sel = b.dac78 ? m_iDac78Sel : 0;
    const int dac = b.dac78 ? 6 + m_iDac78Sel : m_iDacSel;
    // Guards the array indexes below against a radio value out of range.
    if (dac < 0 || dac > 7 || sel < 0 || sel > 1) return;
    if (b.reading == StepperCalButton::kAmps) {
        // Makes both amplitudes equal, so an Adjust before new readings are typed changes nothing.
        m_fCal[6] = m_fCal[7] = b.nominal[sel];
    } else if (b.reading >= 0) {
        m_fCal[b.reading] = b.nominal[sel];
    }
    // The readings of this DAC's group: high, low, middle.
    const float* r = m_fCal + (b.dac78 ? 0 : 3);
    switch (b.op) {
    case Op::Level: m_fDac[dac] = b.a[sel]; break;
    // On the 8.5 V panel, DAC7 readings of 7.6 and 3.5 give 4 / 4.1, about 0.976.
    case Op::Gain: m_fGain[dac] = b.a[sel] / (r[0] - r[1]); break;
    // With a DAC7 reference of 7.5 and divisor 2, a middle reading of 7.4 gives an offset of 0.05.
    case Op::Offset: m_fOffset[dac] = (b.a[sel] - r[2]) / b.div[sel]; break;
    // Half the difference between the amplitudes comes off the present offset: 4.27 and 4.25 lower
    // it by 0.01.
    case Op::Adjust: m_fOffset[dac] = m_fOffset[dac] - (m_fCal[6] - m_fCal[7]) / 2.0f; break;
    }
    // Must come before the calls below: both take the edits again through CommonStart and would
    // otherwise overwrite the new value with the old text.
    UpdateData(false);
    if (b.then == Then::Set) {
        OnSetDacs();
        if (b.showDefaults) ShowDriverDefaults(b.dac78);
        return;
    }
    OnWriteCalibration();
    // OnWriteCalibration returns no result, so the levels are sent whether or not the store
    // succeeded.
    if (b.then == Then::WriteThenSet) OnSetDacs();
}
