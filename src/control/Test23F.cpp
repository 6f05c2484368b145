/*
 * Talks to the instrument in numbered commands: a method stores its values in members, sends the
 * number, and the command table picks the parameter words out of the object. SendCommand begins
 * each exchange with a handshake and leaves the result in m_bLinkOk, which ReadWord and ReadLong
 * also clear on a timeout, so that flag must be tested before a reply is used. Setters turn volts
 * into codes with the global calibration factors; AdcVolts turns replies back into volts with the
 * object's own offsets and scales. LoadCalibration fetches the stored factors, and setting E1 can
 * trigger it.
 */
#include "control/Test23F.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "control/CalibrationBlock.h"
#include "control/ModelTables.h"
#include "control/ControlTexts.h"
#include "control/Test23FCommands.h"
#include "link/CalibrationGlobals.h"
#include "link/LinkRetry.h"
#include "platform/Clock.h"

using namespace HardwareCommand;

namespace {
constexpr int kDacGainAddress = 84;
// Used both as the count sent to the instrument and as the divisor in AdcVolts, so the two cannot
// drift apart. It must fit a 16-bit word.
constexpr int kAdcAverages = 50000;

// Where each counted command takes its parameter words from (the count goes first); every
// other command, and every command above 143, goes out as its number alone.
using Words = std::vector<int>;
struct CommandRow {
    int command;
    // The row reads the object at the moment of sending, so members must be set before
    // SendCommand.
    Words (*words)(const CTest23F&);
};
using T = const CTest23F&;
Words Acquisition(T t)
{
    // Positions not assigned below go out as zero; the length is fixed at 37 words. Member names
    // with a word number count from 1, so word 19 sits at index 18.
    Words w(37, 0);
    w[9] = t.m_iReload;
    w[10] = t.m_iStage;
    // A 32-bit value travels as its low word, then its high word: 0x00012345 becomes 0x2345 and 1.
    w[11] = int(t.m_uExtra & 0xFFFF);
    w[12] = int(t.m_uExtra >> 16);
    w[15] = int(t.m_uBlockCount & 0xFFFF);
    w[16] = int(t.m_uBlockCount >> 16);
    w[17] = t.m_iBlockPoints;
    w[18] = t.m_iBlockWord19;
    w[19] = t.m_iCalAddr;
    w[20] = t.m_iTrim[1];
    w[22] = t.m_iBlockMode;
    // The small addition keeps a float just under a whole number, such as 2.9999, from truncating
    // to the number below.
    w[24] = int(t.m_fBlockWord25 + 0.001f);
    for (int i = 0; i < 3; ++i) w[size_t(28 + i)] = t.m_iBlockSettings[i];
    return w;
}
Words Three(const int* a) { return {a[0], a[1], a[2]}; }
Words Switch(T t, int i) { return {t.m_iSwitch[i]}; }
// clang-format off
const CommandRow kCommands[] = {
    {0,   [](T t) -> Words { return {t.m_iSens1}; }},
    {1,   [](T) -> Words { return {}; }},
    {2,   [](T) -> Words { return {}; }},
    {3,   [](T t) -> Words { return {t.m_iE1Code}; }},
    {4,   [](T t) -> Words { return {t.m_iE2Code}; }},
    {5,   [](T t) -> Words { return {t.m_iEBiasCode, 0}; }},
    {6,   [](T t) { return Three(t.m_iFilter); }},
    {7,   [](T t) -> Words { return {t.m_iAdcChannel, t.m_iAdcAverages}; }},
    {8,   [](T t) { return Three(t.m_iGain); }},
    {9,   [](T t) -> Words { return {t.m_iAdcFlag[0], t.m_iAdcFlag[1]}; }},
    {10,  [](T t) -> Words { return {t.m_iSelectChannel}; }},
    {11,  [](T t) -> Words { return {t.m_iIBiasCode}; }},
    {23,  [](T t) { return Three(t.m_iSineWords); }},
    {38,  [](T) -> Words { return {}; }},
    {39,  [](T) -> Words { return {}; }},
    {40,  [](T t) -> Words { return {t.m_iGalvSens}; }},
    {41,  [](T) -> Words { return {}; }},
    {47,  [](T) -> Words { return {}; }},
    {48,  [](T) -> Words { return {}; }},
    {52,  Acquisition},
    {56,  Acquisition},
    {57,  [](T t) -> Words { return {t.m_iIrCode}; }},
    {58,  [](T t) -> Words { return {t.m_iWord58}; }},
    {62,  [](T) -> Words { return {}; }},
    {63,  [](T) -> Words { return {}; }},
    {74,  [](T t) -> Words { return {t.m_iOutputRange}; }},
    {77,  [](T t) -> Words { return {t.m_iWord77}; }},
    {84,  [](T t) -> Words { return {t.m_iRdeCode}; }},
    {90,  [](T t) -> Words { return {t.m_iLoop, t.m_iLoop + 5}; }},
    {91,  [](T t) { return Switch(t, 0); }},
    {92,  [](T t) { return Switch(t, 1); }},
    {93,  [](T t) { return Switch(t, 2); }},
    {94,  [](T t) { return Switch(t, 3); }},
    {95,  [](T t) { return Switch(t, 4); }},
    {98,  [](T t) -> Words { return {t.m_iSine, t.m_iSine + 7}; }},
    {102, [](T t) -> Words { return {t.m_iWord102}; }},
    {103, [](T t) -> Words { return {t.m_iE1Code, t.m_iReload, t.m_iStage, int(t.m_uExtra & 0xFFFF), int(t.m_uExtra >> 16)}; }},
    {111, [](T t) -> Words { return {t.m_iCalAddr, t.m_iCalCount}; }},
    {112, [](T t) -> Words { return {t.m_iCalAddr, t.m_iCalCount}; }},
    {113, [](T t) -> Words { return {t.m_iCalAddr, t.m_iTrim[1], t.m_iTrim[2]}; }},
    {120, [](T t) -> Words { return {t.m_iInputMode}; }},
    {121, [](T t) -> Words { return {t.m_iSens2}; }},
    {122, [](T t) { return Three(t.m_iGain2); }},
    {123, [](T t) { return Three(t.m_iEGain); }},
    {126, [](T t) -> Words { return {t.m_iFilter2[0], t.m_iFilter2[1]}; }},
    {141, [](T t) -> Words { return {t.m_iE1Code}; }},
    {142, [](T t) -> Words { return {t.m_iE2Code}; }},
    {143, [](T t) -> Words { return {t.m_iWord143}; }},
};
// clang-format on

constexpr float kE1FullScale[4] = {0.65535f, 0.1f, 0.05f, 0.01f};
}  // namespace

// Low byte first, the order in which ReadWord takes a reply apart. Higher bits are dropped.
void CTest23F::WriteWord(int value)
{
    m_port.WriteByte(value & 0xFF);
    m_port.WriteByte((value >> 8) & 0xFF);
}

void CTest23F::WriteByte(int value)
{
    m_port.WriteByte(value & 0xFF);
}

// Sends nothing when the handshake fails. A command with a row goes out as number, count and
// words, even if the count is 0. Setting E1 to 0 V in output range 1 sends 3, 1 and 32768, which
// is the bytes 03 00 01 00 00 80.
void CTest23F::SendCommand(int command)
{
    m_port.m_nModel = m_iModel;
    m_bLinkOk = HandshakeWithRetries(m_port);
    if (!m_bLinkOk) return;
    WriteWord(command);
    for (const CommandRow& row : kCommands) {
        if (row.command != command) continue;
        const Words words = row.words(*this);
        WriteWord(int(words.size()));
        for (int w : words) WriteWord(w);
        return;
    }
}

// Returns 0 on a timeout, which is also a valid reading, so only m_bLinkOk tells them apart. Bytes
// 0x34 and 0x12 give 4660.
float CTest23F::ReadWord()
{
    m_port.m_bTimedOut = 0;
    int lo = m_port.ReadByte();
    // After a missed low byte the high byte is not waited for, which saves a second timeout.
    int hi = m_port.m_bTimedOut ? 0 : m_port.ReadByte();
    if (m_port.m_bTimedOut) {
        m_bLinkOk = 0;
        return 0;
    }
    // Kept only for a complete word; LoadCalibration looks at them to recognise an empty memory.
    m_iLastLo = lo;
    m_iLastHi = hi;
    return float(hi * 256 + lo);
}

float CTest23F::ReadLong()
{
    m_port.m_bTimedOut = 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        int b = m_port.ReadByte();
        if (m_port.m_bTimedOut) {
            m_bLinkOk = 0;
            return 0;
        }
        v |= uint32_t(b & 0xFF) << (8 * i);
    }
    // A float keeps 24 significant bits, so a large sum is rounded. Near 2.4e9 the error is at
    // most 128, under 0.003 of a count once divided by 50000.
    return float(v);
}

void CTest23F::ReadDacGainFactor()
{
    // A gain of exactly 1 doubles as the mark for "not read yet"; with any other value the
    // instrument is not asked again.
    if (g_fDacGain == 1.0f) {
        ::Sleep(50);
        m_iCalAddr = kDacGainAddress;
        m_iCalCount = 4;
        SendCommand(kCmdReadCalibration);
        if (!m_bLinkOk) return;
        int b[4];
        for (int& v : b) {
            v = m_port.ReadByteTimed(100);
            if (m_port.m_bTimedOut) {
                m_bLinkOk = 0;
                return;
            }
        }
        // Four 0xFF bytes are taken as nothing stored, and the gain stays 1.
        if (b[0] == 0xFF && b[1] == 0xFF && b[2] == 0xFF && b[3] == 0xFF) return;
        // The four bytes, lowest first, form a number scaled by 2 to the 31st: 00 00 00 80 gives
        // 1.0. A result more than 2 percent off is replaced by 1.
        double x = (double(b[3]) * 16777216.0 + b[2] * 65536.0 + b[1] * 256.0 + b[0]) / 32768 / 65536;
        g_fDacGain = (x < 0.98 || x > 1.02) ? 1.0f : float(x);
    }
    m_fRefVolts = 5 * g_fDacGain;
}

// Probes the first word, then reads the whole block, corrects implausible values and applies it
// last. A link failure on the way leaves the block unapplied.
void CTest23F::LoadCalibration()
{
    ::Sleep(20);
    // Back to 1 so that ReadDacGainFactor really reads again.
    g_fDacGain = 1;
    ReadDacGainFactor();
    if (!m_bLinkOk) return;
    m_iCalAddr = 0;
    m_iCalCount = 2;
    SendCommand(kCmdReadCalibration);
    if (!m_bLinkOk) return;
    // The returned number is not needed; the test below uses the two bytes it leaves behind.
    ReadWord();
    if (!m_bLinkOk) return;
    if (m_iLastLo == 0xFF && m_iLastHi == 0xFF) {
        MessageBeep(MB_ICONERROR);
        if (ShowMessage(ControlText::kNoCalibration, ControlText::kCaptionError, MB_OKCANCEL | MB_ICONQUESTION) != IDCANCEL)
            CalibrateAdc();
        return;
    }
    // The count is in bytes, two for each word; the address is still 0 from the probe.
    m_iCalCount = 2 * kCalibrationWords;
    SendCommand(kCmdReadCalibration);
    if (!m_bLinkOk) return;
    uint16_t w[kCalibrationWords];
    for (uint16_t& v : w) {
        v = uint16_t(ReadWord());
        if (!m_bLinkOk) return;  // a short reply changes nothing
    }
    CalibrationBlock block = DecodeCalibrationBlock(w);
    // Each value is judged alone: a bad offset becomes 0 and a bad scale 1, the neutral values,
    // while the rest of the block is kept.
    if (std::fabs(block.off[0]) > m_fOffsetLimit) block.off[0] = 0;
    if (std::fabs(block.off[1]) > m_fOffsetLimit) block.off[1] = 0;
    for (int i = 0; i < 2; ++i)
        if (block.fs[i] > m_fScaleMax || block.fs[i] < m_fScaleMin) block.fs[i] = 1;
    if (double(block.ccCap) > 1.15 || double(block.ccCap) < 0.85) block.ccCap = 1;
    ApplyCalibrationBlock(block);
}

void CTest23F::ShowError(int code)
{
    MessageBeep(MB_ICONWARNING);
    // Link failures are counted as well as shown. A code that is not in the table only beeps.
    if (code == 1) ++m_nLinkFailuresShown;
    for (const ControlText::ErrorText& e : ControlText::kErrors)
        if (e.code == code) ShowMessage(e.text, ControlText::kCaptionError, MB_OK | MB_ICONWARNING);
}

// --- setters ---

void CTest23F::SetSensitivity(int k)
{
    // As in the other setters, the member is stored first because the command row reads it, and
    // the wait comes before any further command.
    m_iSens1 = k;
    SendCommand(0);
    ::Sleep(18);
}

void CTest23F::SetSensitivity2(int k)
{
    m_iSens2 = k;
    SendCommand(121);
    ::Sleep(5);
}

void CTest23F::SetOutputRange(int r)
{
    m_iOutputRange = r;
    SendCommand(74);
    ::Sleep(5);
}

void CTest23F::SetAdcRanges(int a, int b)
{
    m_iAdcFlag[0] = a;
    m_iAdcFlag[1] = b;
    // The volt ranges must match the flags sent, because AdcVolts scales with them. The offsets
    // and scales are not touched here; UseCalibrationSet chooses those.
    m_fAdcRange1 = a ? 10.0f : 3.0f;
    m_fAdcRange2 = b ? 10.0f : 3.0f;
    SendCommand(9);
    ::Sleep(10);
}

void CTest23F::SetE1(float volts)
{
    // The code depends on the output range in force, so SetOutputRange has to come first; changing
    // the range later does not recompute it.
    m_iE1Code = E1Code(volts);
    SendCommand(3);
    ::Sleep(2);
}

void CTest23F::SetE2(float volts)
{
    m_iE2Code = DacCode(volts);
    SendCommand(4);
    ::Sleep(2);
}

void CTest23F::SetEBias(float volts)
{
    m_iEBiasCode = DacCode(volts);
    SendCommand(5);
    ::Sleep(2);
}

void CTest23F::SetIBias(float volts)
{
    m_iIBiasCode = DacCode(volts);
    SendCommand(11);
    ::Sleep(2);
}

void CTest23F::SetIrLevel(float volts)
{
    m_iIrCode = IrLevelCode(volts);
    SendCommand(57);
    ::Sleep(2);
}

void CTest23F::SetRdeSpeed(float volts)
{
    m_iRdeCode = DacCode(volts);
    SendCommand(84);
    ::Sleep(2);
}

void CTest23F::FiltersOff()
{
    // Both arrays are filled before their own command, since each command sends its array as it
    // stands.
    m_iFilter[0] = 0, m_iFilter[1] = 0, m_iFilter[2] = 2;
    SendCommand(kCmdFilters);
    m_iFilter2[0] = 0, m_iFilter2[1] = 2;
    SendCommand(kCmdFilters2);
    ::Sleep(3);
}

void CTest23F::ZeroDacs()
{
    SetE1(0);
    ::Sleep(2);
    // Without a link the remaining four commands would each go through their own handshake
    // retries. Later failures do not stop the sequence, and m_bLinkOk then reflects the last
    // command. The RDE output is not part of this.
    if (!m_bLinkOk) return;
    SetE2(0);
    ::Sleep(2);
    SetEBias(0);
    ::Sleep(2);
    SetIBias(0);
    ::Sleep(2);
    SetIrLevel(0);
    ::Sleep(2);
}

void CTest23F::SetGainStages(int a, int b, int c)
{
    m_iGain[0] = a, m_iGain[1] = b, m_iGain[2] = c;
    SendCommand(8);
    ::Sleep(5);
}

void CTest23F::SetGain2Stages(int a, int b, int c)
{
    m_iGain2[0] = a, m_iGain2[1] = b, m_iGain2[2] = c;
    SendCommand(122);
    ::Sleep(5);
}

void CTest23F::SetEGainStages(int a, int b, int c)
{
    m_iEGain[0] = a, m_iEGain[1] = b, m_iEGain[2] = c;
    SendCommand(123);
    ::Sleep(5);
}

void CTest23F::SetInputMode(int a, int b, int c, int d)
{
    // Packs four settings into one word: a in the low four bits, then b, c and d as single bits. a
    // must be below 16 and the others 0 or 1, or they spill into each other; 3, 1, 0, 1 gives 83.
    m_iInputMode = a + 16 * b + 32 * c + 64 * d;
    SendCommand(120);
    ::Sleep(5);
}

void CTest23F::SetSwitch(int index, int x, int sleepMs)
{
    m_iSwitch[index] = x;
    // Index 0..4 maps to commands 91..95, whose rows read the same index.
    SendCommand(91 + index);
    ::Sleep(uint32_t(sleepMs));
}

void CTest23F::SetSwitch91(int x) { SetSwitch(0, x, 3); }
void CTest23F::SetSwitch92(int x) { SetSwitch(1, x, 5); }
void CTest23F::SetSwitch93(int x) { SetSwitch(2, x, 5); }
void CTest23F::SetSwitch94(int x) { SetSwitch(3, x, 3); }

// --- codes ---

namespace {
// Out-of-range values clamp before the conversion; in-range ones truncate toward zero.
int TruncToWord(double x)
{
    if (!(x > 0)) return 0;  // NaN too
    // The limit is tested before the cast because converting a double too large for int is
    // undefined.
    return x >= 65535 ? 65535 : int(x);
}
}  // namespace

// 0 V is code 32768. In range 1 a step is 0.1 mV, so 1 V gives 42768; in range 0 it is 0.2 mV and
// 1 V gives 37768.
int CTest23F::E1Code(float volts)
{
    // A first offset of exactly 0 counts as calibration not loaded. Only ranges 2 and up need the
    // stored scales, and m_bCalibrating holds the load off. The load sends commands of its own
    // before the E1 command.
    if (g_fAdcOff1 == 0 && m_iOutputRange >= 2 && !m_bCalibrating) LoadCalibration();
    double v = volts;
    double resolution = 0.0001;
    if (m_iOutputRange == 0) {
        resolution = 0.0002;
    } else if (m_iOutputRange == 1) {
        v = std::clamp(v, -3.2767, 3.2767);
    } else if (m_iOutputRange >= 2 && m_iOutputRange <= 5) {
        // Ranges 2..5 use elements 0..3 of both tables. At the positive limit the sum reaches
        // 65536, which TruncToWord brings down to 65535.
        float f = g_fDacScale[m_iOutputRange - 2] * kE1FullScale[m_iOutputRange - 2];
        v = std::clamp(v, -double(f), double(f));
        resolution = double(f) / 32768;
    }
    // The tiny addition lifts a quotient that rounding left just below a whole code.
    return TruncToWord(v / resolution + 32768 + 0.00001);
}

int CTest23F::DacCode(float volts) const
{
    // Dividing by the gain corrects the converter's measured error. With a gain of 1, 5 V gives
    // 48741, and 10 V gives 64715, still inside the word.
    float k = g_fDacGain * 1.02564f;
    return TruncToWord(double(volts) * 32767 / 10 / double(k) + 32768);
}

int CTest23F::IrLevelCode(float volts)
{
    // This scale has no middle zero: 0..10 V spans 0..65535, 5 V gives 32767, and negative volts
    // become 0.
    return TruncToWord(double(volts) * 65535 / 10);
}

// --- readers ---

int CTest23F::ReadOptions()
{
    SendCommand(kCmdOptions);
    if (!m_bLinkOk) return 0;
    int b = m_port.ReadByteTimed(200);
    if (m_port.m_bTimedOut || b > 254) return 1;
    return b + 2;
}

float CTest23F::AdcVolts(double sum, int adc) const
{
    float range = adc == 0 ? m_fAdcRange1 : m_fAdcRange2;
    float off = adc == 0 ? m_fAdcOff1 : m_fAdcOff2;
    float fs = adc == 0 ? m_fAdcFs1 : m_fAdcFs2;
    // The mean is centred on 32768, scaled to volts and then corrected by offset and scale. A mean
    // of 49152 in the 10 V range with offset 0 and scale 1 gives 5 V.
    return float(((sum / kAdcAverages - 32768) * range / 32768 - off) / fs);
}

void CTest23F::ReadAdc(int channel)
{
    m_iAdcChannel = channel;
    m_iAdcAverages = kAdcAverages;
    SendCommand(kCmdReadAdc);
    if (!m_bLinkOk) {
        // Only a failed handshake is shown; a timeout in the reply returns quietly with m_bLinkOk
        // cleared.
        ShowError(1);
        return;
    }
    float s1 = ReadLong();
    if (!m_bLinkOk) return;
    // The second argument is the converter: channels 1 and 2 use the first, 3 and 4 the second.
    // Another number reads one sum and drops it.
    switch (channel) {
    case 1: m_fI1 = AdcVolts(s1, 0); break;
    case 2: m_fE = AdcVolts(s1, 0); break;
    case 3: m_fI2 = AdcVolts(s1, 1); break;
    case 4: m_fExt = AdcVolts(s1, 1); break;
    case 5: {
        // Channel 5 replies with two sums, one from each converter. Both must arrive before either
        // value is stored, so I1 and E stay a pair.
        float s2 = ReadLong();
        if (!m_bLinkOk) return;
        m_fI1 = AdcVolts(s1, 0);
        m_fE = AdcVolts(s2, 1);
        break;
    }
    default: break;
    }
}

void CTest23F::UseCalibrationSet(bool tenVolt)
{
    // Both converters switch together. AdcVolts works from these copies, so a newly loaded
    // calibration needs another call here.
    m_fAdcOff1 = tenVolt ? g_fAdcOff1 : g_fAdcOff1Lo;
    m_fAdcFs1 = tenVolt ? g_fAdcFs1 : g_fAdcFs1Lo;
    m_fAdcOff2 = tenVolt ? g_fAdcOff2 : g_fAdcOff2Lo;
    m_fAdcFs2 = tenVolt ? g_fAdcFs2 : g_fAdcFs2Lo;
}

void CTest23F::UpdateModelFlags()
{
    m_iSecondChannel = 0;
    m_iGalvanostat = 0;
    for (int model : kGalvanostatModels)
        if (model != 0 && model == m_iModel) m_iGalvanostat = 1;
}
