// The hardware test's three calibration records: loads, the procedures that measure them,
// the DAC trims, and the stores.
#include <algorithm>
#include <cmath>

#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "positioners/CalibrationStore.h"
#include "positioners/Test29C.h"
#include "series/SeriesCalibration.h"

namespace {
// Start addresses of the three records. The stores write 12, 8 and 20 bytes there, and each load
// must use the same layout as its store.
constexpr int kDacRecord = 0, kSensRecord = 16, kAdcRecord = 32;
// Sensitivity factors are kept as 16-bit words in steps of 0.00002. The largest word stands for
// about 1.31, above the highest window limit of 1.12.
constexpr int kSensWordScale = 50000;
constexpr const char* kInformation = "Information";

// Acceptance windows of the sensitivity factors, open at both ends, and the value a load
// takes when the stored one lies outside. The calibration checks the same windows, so a
// stored calibration is never replaced on the next load.
struct SensWindow {
    // Each fallback must lie inside its own window, because the calibration also uses it as the
    // factor in force when a measurement is refused.
    float lo, hi, fallback;
    const char* error;  // the measured value goes into it
};
// clang-format off
constexpr SensWindow kSens1_2 = {0.2f, 1.12f, 1.05f, "Error in channel 1 1e-2A/V calibration:  Cal reading =%.4fV, exceeds 0.2-1.12 range."};
constexpr SensWindow kSens1_3 = {0.988f, 1.012f, 1.008f, "Error in channel 1 1e-3A/V calibration:  Cal reading =%.4fV, exceeds 0.988-1.012 range."};
constexpr SensWindow kSens2_2 = {0.2f, 1.08f, 1.04f, "Error in channel 2 1e-2A/V calibration:  Cal reading =%.4fV, exceeds 0.2-1.08 range."};
constexpr SensWindow kSens2_3 = {0.992f, 1.008f, 1.004f, "Error in channel 2 1e-3A/V calibration:  Cal reading =%.4fV, exceeds 0.992-1.008 range."};
// clang-format on

bool Within(float v, const SensWindow& w) {
    // A NaN fails both comparisons and so counts as outside.
    return v > w.lo && v < w.hi;
}
void Bound(float& v, const SensWindow& w) {
    if (!Within(v, w)) v = w.fallback;
}
// Low byte first, the order WordAt expects: 52499 (0xCD13) goes out as 0x13, 0xCD.
void PutWord(std::vector<uint8_t>& out, int w) {
    out.push_back(uint8_t(w & 0xFF));
    out.push_back(uint8_t((w >> 8) & 0xFF));
}
// The index counts words, not bytes, so b must hold at least 2 * i + 2 bytes; nothing is checked
// here.
int WordAt(const std::vector<uint8_t>& b, size_t i) {
    return b[2 * i] | (b[2 * i + 1] << 8);
}
// The index counts four-byte sums, low byte first. The arithmetic is in double because a top byte
// of 128 or more would overflow a 32-bit int.
double SumAt(const std::vector<uint8_t>& b, size_t i) {
    const size_t o = 4 * i;
    return double(b[o]) + 256.0 * b[o + 1] + 65536.0 * b[o + 2] + 16777216.0 * b[o + 3];
}
// A record counts as blank when the bytes read are all 255. The loads probe only the first two or
// four bytes before they read the whole record.
bool AllErased(const std::vector<uint8_t>& b) {
    return std::all_of(b.begin(), b.end(), [](uint8_t v) { return v == 255; });
}
// Truncates, so a factor can lose up to one step: 1.05f lies just below 1.05 and gives 52499,
// which loads back as 1.04998.
int SensWord(float factor) {
    const double w = std::trunc(double(factor) * kSensWordScale);
    return w <= 0 ? 0 : w >= 65535 ? 65535 : int(w);
}
// A 16-bit code of a volts offset or of a gain, saturated.
int OffsetCode(float volts) {
    // Mid-scale 32768 is 0 V and one count is 10/65536 V, the same step as kDacVoltsPerCount. 0.1
    // V gives 655.36, cut to 655, so the code is 33423; +5 V would be 65536 and saturates.
    const double c = std::trunc(double(volts) / 10 * 65536) + 32768;
    return c <= 0 ? 0 : c >= 65535 ? 65535 : int(c);
}
int GainCode(float gain) {
    // A gain of 1 is 32768, so gains of 2 and above saturate at 65535 and negative ones at 0.
    const double c = std::trunc(double(gain) * 32768);
    return c <= 0 ? 0 : c >= 65535 ? 65535 : int(c);
}
}  // namespace

// The address and count travel in the sender's parameter words, so both must be set before command
// 112 goes out. Use the contents of out only after a true return.
bool CTest29C::ReadRecord(int address, int count, std::vector<uint8_t>& out) {
    m_iRecordAddress = address;
    m_iByteCount = count;
    SendCommand(112);
    if (!m_bLinkOk) return false;
    out.assign(size_t(count), 0);
    if (!m_link.ReadBytes(out.data(), out.size(), CComPort::kBlockingReadLimitMs)) {
        // Missing bytes count as a lost link, so callers can test m_bLinkOk alone.
        m_bLinkOk = 0;
        return false;
    }
    return true;
}

bool CTest29C::StoreRecord(int address, const std::vector<uint8_t>& bytes) {
    // The handshake comes first: a link that is down says so instead of failing the exchange.
    m_link.m_iModel = m_iModel;
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk) {
        ShowError(1);
        return false;
    }
    m_iRecordAddress = address;
    m_iByteCount = int(bytes.size());
    CalibrationStoreRequest request;
    request.command = 111;
    request.words = {address, m_iByteCount};
    request.data = bytes;
    request.closingReply = true;
    request.verify = true;
    request.address = address;
    const int result = StoreCalibrationRecord(m_link, request);
    // The exchange works on the link object, so its state is copied back for callers that test the
    // dialog's own flag.
    m_bLinkOk = m_link.m_bLinkOk;
    // Zero means stored, a negative result is reported as a link failure, and a positive one is an
    // error of the exchange itself.
    if (result == 0) return true;
    if (result < 0) ShowError(1);
    else ShowError(8);  // after the exchange's own "Error n." box: the empty "Error" box
    return false;
}

// True means only that the link held. A blank record or one with a zero gain also returns true,
// leaving the process-wide corrections and g_bDacCalibrated as they were.
bool CTest29C::LoadDacCalibration() {
    std::vector<uint8_t> b;
    if (!ReadRecord(kDacRecord, 2, b)) return false;
    if (AllErased(b)) {
        ShowInfo("No DAC calibration data is stored. \nPlease check with the vendor.", kInformation);
        return true;
    }
    if (!ReadRecord(kDacRecord, 12, b)) return false;
    // Six words: offset and gain for the first output, the same for the second, then the
    // rotating-disk pair. Word 4 is skipped because that output has no offset trim;
    // OnAdjustFullScale stores 0 there.
    m_iDac1OffsetCode = WordAt(b, 0);
    m_iDac1GainCode = WordAt(b, 1);
    m_iDac2OffsetCode = WordAt(b, 2);
    m_iDac2GainCode = WordAt(b, 3);
    m_iRdeOffsetCode = 0;
    m_iRdeGainCode = WordAt(b, 5);
    // A gain of 0 would make every calibrated code infinite: such a record is not taken.
    if (m_iDac1GainCode == 0 || m_iDac2GainCode == 0 || m_iRdeGainCode == 0) return true;
    // Undoes OffsetCode and GainCode: 33423 is 655 counts above mid-scale, about 0.09995 V, and a
    // gain word of 32768 is 1.0.
    g_afDacOffset[0] = float((m_iDac1OffsetCode - 32768) * kDacVoltsPerCount);
    g_afDacGain[0] = float(m_iDac1GainCode / 32768.0);
    g_afDacOffset[1] = float((m_iDac2OffsetCode - 32768) * kDacVoltsPerCount);
    g_afDacGain[1] = float(m_iDac2GainCode / 32768.0);
    g_afDacOffset[2] = 0;
    g_afDacGain[2] = float(m_iRdeGainCode / 32768.0);
    g_bDacCalibrated = 1;
    return true;
}

bool CTest29C::LoadAdcCalibration() {
    std::vector<uint8_t> b;
    if (!ReadRecord(kAdcRecord, 4, b)) return false;
    if (AllErased(b)) {
        if (ShowMessage("No ADC calibration data is stored. \nDo you want to calibrate now?", "Error",
                        MB_OKCANCEL | MB_ICONQUESTION) != IDCANCEL)
            CalibrateAdcOffsets();
        // Whether the user calibrated or declined, the result tells only if the link is still up.
        return m_bLinkOk != 0;
    }
    m_iSampleCount = kSamples;
    if (!ReadRecord(kAdcRecord, 20, b)) return false;
    g_fAdcOffset1 = float(SumVolts(SumAt(b, 0)));
    // With one channel the second slot was never measured and still holds its 255 filler, which
    // would decode as a huge sum.
    g_fAdcOffset2 = m_bTwoChannel ? float(SumVolts(SumAt(b, 1))) : 0.0f;
    g_fAdcOffset3 = float(SumVolts(SumAt(b, 2)));
    // The record holds raw sums, not scales, so the scales are worked out again as in
    // CalibrateAdcOffsets. This must come before the bounds below, since an offset reset to 0
    // would shift the difference.
    g_fAdcScale1 = float(std::fabs(SumVolts(SumAt(b, 3)) - g_fAdcOffset1) / 2);
    g_fAdcScale3 = float(std::fabs(SumVolts(SumAt(b, 4)) - g_fAdcOffset3));
    g_fAdcScale2 = g_fAdcScale3;
    // The 0.3 V limit is wider than the 0.2 V the calibration accepts, so an offset that passed
    // there is not dropped here.
    for (float* off : {&g_fAdcOffset1, &g_fAdcOffset2, &g_fAdcOffset3})
        if (std::fabs(*off) > 0.3f) *off = 0;
    for (float* scale : {&g_fAdcScale1, &g_fAdcScale2, &g_fAdcScale3})
        if (*scale > 1.1f || *scale < 0.9f) *scale = 1.0f;
    return true;
}

bool CTest29C::LoadSensCalibration() {
    std::vector<uint8_t> b;
    if (!ReadRecord(kSensRecord, 4, b)) return false;
    if (AllErased(b)) {
        if (ShowMessage("No sensitivity calibration data is stored. \nDo you want to calibrate now?", "Error",
                        MB_OKCANCEL | MB_ICONQUESTION) != IDCANCEL)
            CalibrateSensitivity();
        return m_bLinkOk != 0;
    }
    if (!ReadRecord(kSensRecord, 8, b)) return false;
    g_fSensGain1_2 = float(WordAt(b, 0)) / kSensWordScale;
    g_fSensGain1_3 = float(WordAt(b, 1)) / kSensWordScale;
    // With one channel the second channel's factors are not taken from the record; the values
    // already in force are only bounded below.
    if (m_bTwoChannel) {
        g_fSensGain2_2 = float(WordAt(b, 2)) / kSensWordScale;
        g_fSensGain2_3 = float(WordAt(b, 3)) / kSensWordScale;
    }
    Bound(g_fSensGain1_2, kSens1_2);
    Bound(g_fSensGain1_3, kSens1_3);
    Bound(g_fSensGain2_2, kSens2_2);
    Bound(g_fSensGain2_3, kSens2_3);
    return true;
}

void CTest29C::OnAdcOffset() {
    if (!UpdateData(true)) return;
    CheckTwoChannel();
    CalibrateAdcOffsets();
}

// Measures the offsets with both outputs at 0 V, then the scales with the first output at 2 V. The
// globals receive converted volts while m_aiStore collects the raw reply bytes, and only a full
// set within limits is stored.
void CTest29C::CalibrateAdcOffsets() {
    m_link.m_iModel = m_iModel;
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk) {
        ShowError(1);
        return;
    }
    // Slots that are not measured keep the blank pattern, as the second one does on a one-channel
    // instrument.
    std::fill(std::begin(m_aiStore), std::end(m_aiStore), 255);
    SetDac1(0, true);
    SetDac2(0, true);
    if (!m_bLinkOk) return;
    SetSens1(1);
    SetSens2(1);
    SendCommand(1);
    SetFilters(0, 0);
    ::Sleep(100);
    m_iSampleCount = kSamples;
    // Each sum goes to the store as the instrument sent it.
    const auto keep = [this](int slot) {
        for (int i = 0; i < 4; ++i) m_aiStore[4 * slot + i] = m_aiReply[i];
    };
    g_fAdcOffset1 = float(ReadChannel1());
    // Must follow its reading directly, because m_aiReply holds just one reply and the next
    // reading replaces it.
    keep(0);
    if (m_bTwoChannel) {
        g_fAdcOffset2 = float(ReadInput(0));
        keep(1);
    }
    g_fAdcOffset3 = float(ReadInput(1));
    keep(2);
    SetDac1(2, true);
    SetSens1(4);
    ::Sleep(300);
    // The step is 2 V, so the change is halved: a reading that moves by 2.01 V gives a scale of
    // 1.005. The third input's change is used undivided and must be near 1 V to pass.
    g_fAdcScale1 = float(std::fabs(ReadChannel1() - g_fAdcOffset1) / 2);
    keep(3);
    g_fAdcScale3 = float(std::fabs(ReadInput(1) - g_fAdcOffset3));
    keep(4);
    // The second scale is not measured but copied from the third, so the check below need not test
    // the third separately.
    g_fAdcScale2 = g_fAdcScale3;
    SetDac1(0, true);
    SetSens1(1);
    ::Sleep(100);
    // A reply that does not come clears m_bLinkOk, so one test here covers the whole series of
    // readings. It follows the return to 0 V, which is thus attempted on either path.
    if (!m_bLinkOk) {
        ShowError(1);
        return;
    }
    // Written as a negated comparison so that a NaN counts as bad.
    const auto offBad = [](float v) { return !(std::fabs(v) <= 0.2f); };
    const auto scaleBad = [](float v) { return !(v <= 1.1f && v >= 0.9f); };
    if (offBad(g_fAdcOffset1) || offBad(g_fAdcOffset2) || offBad(g_fAdcOffset3) || scaleBad(g_fAdcScale1) ||
        scaleBad(g_fAdcScale2)) {
        ShowMessage(Format(" off1=%.4fV, off2=%.4fV, off3=%.4fV \n scale1=%.4f, scale2=%.4f, scale3=%.4f",
                           double(g_fAdcOffset1), double(g_fAdcOffset2), double(g_fAdcOffset3),
                           double(g_fAdcScale1), double(g_fAdcScale2), double(g_fAdcScale3)),
                    "ADC offset test error! Turn off the instrument and turn on again.", MB_OK);
        // The box above shows the measured values first; then just the bad ones are neutralised,
        // and nothing is stored.
        for (float* off : {&g_fAdcOffset1, &g_fAdcOffset2, &g_fAdcOffset3})
            if (offBad(*off)) *off = 0;
        for (float* scale : {&g_fAdcScale1, &g_fAdcScale2, &g_fAdcScale3})
            if (scaleBad(*scale)) *scale = 1;
        return;
    }
    std::vector<uint8_t> bytes(std::begin(m_aiStore), std::end(m_aiStore));
    if (StoreRecord(kAdcRecord, bytes)) ShowInfo("ADC offset check and save successful", kInformation);
}

void CTest29C::CalibrateSensitivity() {
    const char* question =
        m_bTwoChannel ? "1e-2A/V and 1e-3A/V sensitivity test. Please connect two 1K ohm resistors for both channel "
                        "of dummy cell.\nDo you want to proceed?"
                      : "1e-2A/V and 1e-3A/V sensitivity test. Please connect a 1K ohm resistors for dummy cell.\nDo "
                        "you want to proceed?";
    if (ShowMessage(question, "Info", MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL) return;
    m_iSampleCount = kSamples;
    // The test voltages are set as calibrated and the ADC offsets are subtracted from the
    // readings, so both records must be loaded first.
    if (!LoadDacCalibration()) {
        ShowError(1);
        return;
    }
    if (!LoadAdcCalibration()) return;
    m_iSampleCount = kSamples;
    SetSens1(0);
    SetSens2(0);
    SetWord93(1);
    SetWord92(1);
    SetWord91(1);
    SetWord94(0);
    // Returns the change in reading between +v and -v, a swing of 2v. A constant offset cancels in
    // the difference.
    const auto pair1 = [this](float v) {
        SetDac1(v, true);
        ::Sleep(10);
        const double r1 = ReadChannel1() - g_fAdcOffset1;
        SetDac1(-v, true);
        ::Sleep(10);
        return ReadChannel1() - g_fAdcOffset1 - r1;
    };
    SetDac2(0, true);
    // Swinging 8 V across 1K ohm changes the current by 8 mA, which is 0.8 V at 1e-2 A/V. A
    // measured change of 0.84 V therefore gives 1.05.
    const float h = float(std::fabs(pair1(4) / 0.8));
    SetSens1(1);
    // Here the swing is 4 V, so 4 mA, which is 4 V at 1e-3 A/V.
    const float a = float(std::fabs(pair1(2) / 4));
    SetDac1(0, true);
    SetWord91(0);
    // Equal to the second channel's fallbacks; they stand when there is only one channel.
    float c = 1.04f, b = 1.004f;
    if (m_bTwoChannel) {
        const auto pair2 = [this](float v) {
            SetDac2(v, true);
            ::Sleep(10);
            const double q1 = ReadInput(0) - g_fAdcOffset2;
            SetDac2(-v, true);
            ::Sleep(10);
            return ReadInput(0) - g_fAdcOffset2 - q1;
        };
        SetSens1(0);
        SetSens2(0);
        SetDac2(4, true);
        SetWord94(1);
        c = float(std::fabs(pair2(4) / 0.8));
        SetSens2(1);
        b = float(std::fabs(pair2(2) / 4));
        SetWord94(0);
    }
    SetWord93(0);
    SetWord92(0);
    if (!m_bLinkOk) {
        ShowError(1);
        return;
    }
    // Preset so that a refused factor leaves its fallback in force rather than an older value.
    g_fSensGain1_2 = kSens1_2.fallback;
    g_fSensGain2_2 = kSens2_2.fallback;
    g_fSensGain1_3 = kSens1_3.fallback;
    g_fSensGain2_3 = kSens2_3.fallback;
    bool failed = false;
    // Each factor is checked even after a failure, so the user sees every bad reading, but a
    // single failure prevents the store.
    const auto check = [&failed](float v, const SensWindow& w, float& into) {
        if (Within(v, w)) {
            into = v;
            return;
        }
        ShowMessage(Format(w.error, double(v)), "Error!", MB_OK);
        failed = true;
    };
    check(h, kSens1_2, g_fSensGain1_2);
    check(a, kSens1_3, g_fSensGain1_3);
    if (m_bTwoChannel) {
        check(c, kSens2_2, g_fSensGain2_2);
        check(b, kSens2_3, g_fSensGain2_3);
    } else {
        g_fSensGain2_2 = c;
        g_fSensGain2_3 = b;
    }
    if (failed) return;
    std::vector<uint8_t> bytes;
    // The order must match LoadSensCalibration. All four words are written even with one channel,
    // keeping the record at 8 bytes.
    for (float f : {g_fSensGain1_2, g_fSensGain1_3, g_fSensGain2_2, g_fSensGain2_3}) PutWord(bytes, SensWord(f));
    if (StoreRecord(kSensRecord, bytes))
        ShowInfo("Sensitivity 1e-2A/V and 1e-3A/V check and save successful", kInformation);
}

// ---- DAC offset and full-scale trims ----------------------------------------------------

void CTest29C::OnReadOffset() {
    if (!UpdateData(true)) return;
    m_iRecordAddress = m_iDacAdjust;
    if (m_iDacAdjust == 1) {
        SetDac1(0, true);
        m_iRecordAddress = 1;
    }
    // Zero output is mid-scale for the two potentials but code 0 for the rotating-disk output.
    m_iCmd80Value = m_iDacAdjust == 2 ? 0 : 32768;
    SendCommand(80);
    if (!m_bLinkOk) ShowError(1);
}

void CTest29C::OnAdjustOffset() {
    if (!UpdateData(true)) return;
    m_iRecordAddress = m_iDacAdjust;
    // The second output's offset is entered with the opposite sign: 0.01 V becomes -0.01 V, which
    // is -65 counts and code 32703.
    const float offset = m_iDacAdjust == 1 ? -m_fOffset : m_fOffset;
    const int code = OffsetCode(offset);
    // Taken back from the code, so the correction in force equals what a later load would decode.
    const float volts = float((code - 32768) * kDacVoltsPerCount);
    switch (m_iDacAdjust) {
    case 0: m_iDac1OffsetCode = code; g_afDacOffset[0] = volts; break;
    case 1: m_iDac2OffsetCode = code; g_afDacOffset[1] = volts; break;
    default:
        // The rotating-disk output has no offset trim.
        m_iRdeOffsetCode = 0;
        g_afDacOffset[2] = 0;
        return;
    }
    m_iCmd80Value = code;
    SendCommand(80);
    if (!m_bLinkOk) ShowError(1);
}

void CTest29C::OnReadFullScale() {
    if (!UpdateData(true)) return;
    m_iRecordAddress = m_iDacAdjust;
    switch (m_iDacAdjust) {
    // 29492 counts are about 4.5 V, the nominal full scale that OnAdjustFullScale divides by. It
    // is added to the trimmed zero, for example 32768 + 29492 = 62260.
    case 0: m_iCmd80Value = std::min(m_iDac1OffsetCode + 29492, 65535); break;
    case 1:
        SetDac1(0, true);
        m_iRecordAddress = 1;
        m_iCmd80Value = std::min(m_iDac2OffsetCode + 29492, 65535);
        break;
    default: m_iCmd80Value = 47185; break;
    }
    SendCommand(80);
    if (!m_bLinkOk) ShowError(1);
}

void CTest29C::OnAdjustFullScale() {
    if (!UpdateData(true)) return;
    const float fs = std::fabs(m_fFullScale);
    // A full scale of 0 would make the gain 0 and every calibrated code infinite.
    if (!(fs > 0)) {
        MessageBeep(0);
        return;
    }
    m_iRecordAddress = m_iDacAdjust;
    const int out = std::clamp(m_iDacAdjust, 0, 2);
    // Gain is the entered full scale over the nominal one: 4.59 V for a potential gives 1.02 and
    // gain code 33423.
    const float gain = out == 2 ? fs / 9 : fs / 4.5f;
    g_afDacGain[out] = gain;
    const int gainCode = GainCode(gain);
    if (out == 2) {
        m_iRdeGainCode = gainCode;
        m_iCmd80Value = std::clamp(int(std::trunc(47185 / double(gain))), 0, 65535);
    } else {
        (out == 0 ? m_iDac1GainCode : m_iDac2GainCode) = gainCode;
        const int offsetCode = out == 0 ? m_iDac1OffsetCode : m_iDac2OffsetCode;
        // Sends the corrected code so the trim shows at once. With gain 1.02, 29492 shrinks to
        // about 28913.7, giving 61681 when the offset code is 32768.
        m_iCmd80Value = std::clamp(int(std::trunc(29492 / double(gain) + 32768)) + offsetCode - 32768, 0, 65535);
    }
    SendCommand(80);
    if (!m_bLinkOk) {
        ShowError(1);
        return;
    }
    // Only the rotating-disk step writes the record, with all three outputs' codes together. Trims
    // of the two potentials stay in memory until then.
    if (out != 2) return;
    std::vector<uint8_t> bytes;
    // The word order must match LoadDacCalibration, including the 0 in the rotating-disk offset's
    // place.
    for (int w : {m_iDac1OffsetCode, m_iDac1GainCode, m_iDac2OffsetCode, m_iDac2GainCode, 0, m_iRdeGainCode})
        PutWord(bytes, w);
    if (StoreRecord(0, bytes)) {
        g_bDacCalibrated = 1;
        ShowInfo("ADC offset check and save successful", kInformation);
    }
}
