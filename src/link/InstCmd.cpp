/*
 * Turns settings in volts, rpm, seconds and amperes into the integer codes the instrument takes,
 * and sends them as numbered commands. The public operations set the member words first and then
 * call SendCommand, which shakes hands, writes the number and picks the parameters for it out of
 * those members. The members are therefore shared state: a word left by one operation goes out
 * with the next command that uses it. Command adds a fixed wait after sending, and failure is
 * reported through m_bLinkOK.
 */
#include "link/InstCmd.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "link/CalibrationGlobals.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"

namespace {
// Length of one wait unit: Command(1, 2) holds for 110 ms after sending.
constexpr uint32_t kTickUnitMs = 55;
// Retries after the first attempt, so at most six handshakes with 100 ms between them.
constexpr int kHandshakeRetries = 5;

// Converting a double outside the range of int is undefined in C++, so large values stop at the
// limits. NaN and both infinities give 0.
int Trunc(double v)
{
    if (!std::isfinite(v)) return 0;
    if (v > 2147483647.0) return 2147483647;
    if (v < -2147483648.0) return int(-2147483647 - 1);
    return int(v);
}
}  // namespace

CInstCmd::CInstCmd() { m_port.m_nModel = m_nModel; }

// 0 V is 32768, the middle of the 16-bit span. With a gain of 1, 10 V gives 32767 / 1.02564 +
// 32768, cut to 64715. The code is not limited here and WriteWord sends 16 bits, so at that gain
// the voltage has to stay within about 10.25 V either way.
int CInstCmd::OutputCode(float volts)
{
    float k = g_fDacGain * 1.02564f;
    return Trunc(double(volts) * 32767.0 / 10.0 / double(k) + 32768.0);
}

int CInstCmd::RotatorCode(float rpm)
{
    float k = g_fDacGain * 1.02564f;
    return Trunc(double(rpm) * 32767.0 / 10000.0 / double(k) + 32768.0);
}

void CInstCmd::PumpMessages() { ::PumpMessages(); }

void CInstCmd::PumpedSleep(uint32_t ms)
{
    // Messages are handled before and after the sleep, not during it.
    PumpMessages();
    Sleep(ms);
    PumpMessages();
}

void CInstCmd::BusyWaitTicks(int n)
{
    // A plain wait, no pumping: nothing else may talk to the instrument meanwhile.
    if (n > 0) Sleep(uint32_t(n) * kTickUnitMs);
}

void CInstCmd::SleepMs(float ms)
{
    if (ms > 0 && std::isfinite(ms)) Sleep(uint32_t(ms));
}

void CInstCmd::WriteWord(int w)
{
    // Low byte first: 3362, which is 0x0D22, goes out as 22 and then 0D.
    m_port.WriteByte(w & 0xFF);
    m_port.WriteByte((w >> 8) & 0xFF);
}

void CInstCmd::SendCommand(int number)
{
    m_port.m_nModel = m_nModel;
    m_bLinkOK = m_port.Handshake();
    for (int i = 0; i < kHandshakeRetries && !m_bLinkOK; ++i) {
        PumpedSleep(100);
        m_bLinkOK = m_port.Handshake();
    }
    if (!m_bLinkOK) return;
    // Cleared after the handshake, so the check at the end concerns the writes of this command
    // alone.
    m_port.m_bWriteFailed = 0;
    WriteWord(number);
    // The first entry is the number of parameter words that follow, so it must be kept in step
    // with the list.
    std::vector<int> words;
    switch (number) {
    case 0: words = {1, m_nCurrRange}; break;
    case 1: case 2: case 31: case 32: case 35: case 37: case 59: case 63: words = {0}; break;
    case 3: words = {1, m_wOut1}; break;
    case 4: words = {1, m_wOut2}; break;
    case 10:
        // The count is fixed at 12: it has to equal the length of m_wTest plus one for
        // m_wCyclesLo.
        words.push_back(12);
        for (int w : m_wTest) words.push_back(w);
        words.push_back(m_wCyclesLo);
        break;
    case 33: case 34: words = {1, m_bStirLevel ? 1 : 0}; break;
    case 36: words = {2, m_wOut2, m_wCellOnWord}; break;
    case 66:
        // 20 is the 8 words listed here plus 4 for each of the three steps, whose 32-bit divider
        // is split into low and high word.
        words = {20, m_wOut1, m_wStep2, m_wStep3, m_bStep1Used, m_bCurrentWord, m_wCyclesLo,
                 m_wCyclesHi, m_nCurrRangeSent};
        for (int k = 0; k < 3; ++k) {
            words.push_back(m_nStepCount[k]);
            words.push_back(m_nStepMode[k]);
            words.push_back(int(m_nStepDivider[k] & 0xFFFF));
            words.push_back(int(m_nStepDivider[k] >> 16));
        }
        break;
    case 74: words = {1, m_nOutRange}; break;
    case 84: words = {1, m_wRotator}; break;
    default: break;  // sent bare
    }
    for (int w : words) WriteWord(w);
    if (m_port.m_bWriteFailed) m_bLinkOK = 0;
}

// The wait is made even when the command could not be sent.
void CInstCmd::Command(int number, int waitUnits)
{
    SendCommand(number);
    BusyWaitTicks(waitUnits);
}

void CInstCmd::CellOff() { Command(1, 2); }
void CInstCmd::CellOn() { Command(2, 2); }
void CInstCmd::PurgeOn() { Command(31, 2); }
void CInstCmd::PurgeOff() { Command(32, 2); }
void CInstCmd::StirOn() { Command(33, 2); }
void CInstCmd::StirOff() { Command(34, 2); }
void CInstCmd::Knock() { Command(35, 2); }

void CInstCmd::CellOnAtPotential()
{
    m_wOut2 = OutputCode(m_fCellOnE);
    Command(36, 2);
}

void CInstCmd::CellOffAndZero()
{
    SendCommand(37);
    m_wOut2 = OutputCode(0);
    Command(4, 2);
}

void CInstCmd::RotatorOn()
{
    m_wRotator = RotatorCode(m_fRotatorRpm);
    Command(84, 2);
    g_bRotatorOn = 1;
}

void CInstCmd::RotatorOff()
{
    // The code RotatorCode gives for 0 rpm.
    m_wRotator = 0x8000;
    Command(84, 2);
    g_bRotatorOn = 0;
}

// Stores the code and sends nothing; it goes out with the next command 4 or 36, unless another
// operation replaces it first.
void CInstCmd::SetPotentialCode(float e) { m_wOut2 = OutputCode(e); }

// Works in units of 10 ns and picks the finest mode that fits; the count is 65536 minus the units
// to wait. 0.1 ms is 10000 units: mode 0, count 55536. 5 ms is 500000, too many for 16 bits, so
// mode 1 divides by 12: 41666, count 23870.
void CInstCmd::TimeBase(float seconds)
{
    // 64-bit arithmetic: t * 1e8 leaves 32 bits from about 43 s on.
    float a = float(double(seconds) * 1e8);
    // StartStepFunctions subtracts a little from its times, so a time of 0 arrives here negative
    // and is taken as 0.
    if (!std::isfinite(a) || a < 0) a = 0;
    if (a < 65536.0f) {
        m_nTbMode = 0;
        m_nTbCount = 65536 - int(a);
        return;
    }
    if (a < 786432.0f) {
        m_nTbMode = 1;
        m_nTbCount = 65536 - int(a / 12.0f);
        return;
    }
    uint64_t ta = uint64_t(double(a));
    // The added 1 keeps the quotient below 65536 and so the count at 1 or more. For 1 s, 1e8 /
    // 65536 is 1525 and a fraction, the divider 1526, the quotient 65530 and the count 6.
    uint64_t d = uint64_t(double(a) / 65536.0) + 1;
    if (d < 65536) {
        m_nTbMode = 2;
        m_nTbDivider = uint32_t(d);
        m_nTbCount = int(65536 - int64_t(ta / d));
        return;
    }
    // Beyond about 43 s the divider no longer fits 16 bits, so the fixed division by 12 is
    // combined with a divider. 100 s gives divider 12716 and count 2.
    float a2 = a / 12.0f;
    uint64_t ta2 = uint64_t(double(a2));
    uint64_t d2 = uint64_t(double(a2) / 65536.0) + 1;
    if (d2 > 0xFFFFFFFFull) d2 = 0xFFFFFFFFull;
    m_nTbMode = 3;
    m_nTbDivider = uint32_t(d2);
    m_nTbCount = int(65536 - int64_t(ta2 / d2));
}

// Sets m_nCurrRange as well as returning the scaled current. Each limit in the table scales to 3,
// so 0.002 A takes index 3 and returns 2.0. Zero takes the most sensitive range, and above 0.3 A
// the current is halved.
float CInstCmd::CurrentRangeFor(float current)
{
    float a = std::fabs(current);
    static const struct {
        float limit;
        int index;
        float scale;
    } kRanges[] = {{3e-9f, 9, 1e9f}, {3e-8f, 8, 1e8f}, {3e-7f, 7, 1e7f}, {3e-6f, 6, 1e6f},
                   {3e-5f, 5, 1e5f}, {3e-4f, 4, 1e4f}, {3e-3f, 3, 1e3f}, {0.03f, 2, 100.0f},
                   {0.3f, 1, 10.0f}};
    for (const auto& r : kRanges) {
        if (a <= r.limit) {
            m_nCurrRange = r.index;
            return current * r.scale;
        }
    }
    m_nCurrRange = 0;
    return current / 2.0f;
}

void CInstCmd::StoreTimeBase(int slot, float seconds)
{
    // TimeBase leaves its result in the shared m_nTb fields, so it is copied to the slot before
    // the next call overwrites it.
    TimeBase(seconds);
    m_nStepMode[slot] = m_nTbMode;
    m_nStepDivider[slot] = uint32_t(m_nTbDivider);
    m_nStepCount[slot] = m_nTbCount;
}

void CInstCmd::StartStepFunctions()
{
    m_bCurrentWord = 0;
    float e[3] = {m_fE1, m_fE2, m_fE3};
    float mn = std::fmin(std::fmin(e[0], e[1]), e[2]);
    float mx = std::fmax(std::fmax(e[0], e[1]), e[2]);
    float res;
    if (mx <= 3.2767f && mn >= -3.2767f) {
        m_nOutRange = 1;
        res = 0.0001f;
    } else {
        m_nOutRange = 0;
        res = 0.0002f;
    }
    Command(74, 1);

    // Levels beyond the wide range are reached by an offset on the second output. With a top level
    // of 8 V, v is 1.4465 and the remaining 6.5535 V lands on code 65535.
    float v = 0;
    if (m_nOutRange == 0) {
        if (mx > 6.5535f) v = mx - 6.5535f;
        if (mn < -6.5535f) v = mn + 6.5535f;
    }
    // Trunc cuts, so the 0.1 keeps a quotient that rounding left just under a whole number from
    // losing a step. In the fine range 1 V gives 42768.
    auto level = [&](float x) { return Trunc(double(x - v) / double(res) + 32768.0 + 0.1); };
    m_wOut1 = level(e[0]);
    m_wStep2 = level(e[1]);
    m_wStep3 = level(e[2]);
    m_wOut2 = OutputCode(v);
    SendCommand(4);
    // A first step shorter than about 0.1 ms is left out, so the output must start at the second
    // level.
    if (m_fT1 < 0.000099999f) m_wOut1 = m_wStep2;
    Command(3, 1);

    if (m_fT1 < 0.000099999f) {
        m_bStep1Used = 0;
    } else {
        m_bStep1Used = 1;
        StoreTimeBase(0, m_fT1 - 3.5e-6f);
    }
    StoreTimeBase(1, m_fT2 - 3.5e-6f);
    StoreTimeBase(2, m_fT3 - 3.5e-6f);
    uint32_t cycles = std::isfinite(m_fCycles) && m_fCycles > 0 ? uint32_t(std::fmin(m_fCycles, 4294967295.0f)) : 0;
    // 70000 cycles go out as 4464 and 1.
    m_wCyclesLo = int(cycles & 0xFFFF);
    m_wCyclesHi = int(cycles >> 16);

    if (m_bCurrentSteps) {
        m_bCurrentWord = 1;
        res = 0.0001f;
        m_nOutRange = 0;
        float c, d;
        // A zero level scales to zero (both currents 0 would otherwise give 0/0).
        if (std::fabs(m_fE3) <= std::fabs(m_fE2)) {
            c = CurrentRangeFor(m_fE2);
            d = m_fE2 != 0 ? c / m_fE2 * m_fE3 : 0.0f;
        } else {
            d = CurrentRangeFor(m_fE3);
            c = m_fE3 != 0 ? d / m_fE3 * m_fE2 : 0.0f;
        }
        // The sign is reversed for currents: c = 2 becomes 12768 and d = -1 becomes 42768.
        m_wStep2 = Trunc(32768.0 - double(c) / 0.0001 + 0.1);
        m_wStep3 = Trunc(32768.0 - double(d) / 0.0001 + 0.1);
        m_nCurrRangeSent = m_nCurrRange;
    }
    Command(66, 2);
}

void CInstCmd::StopStepFunctions()
{
    // A bare byte without handshake or framing; the wait gives it time to act before Command(3, 1)
    // starts a handshake.
    m_port.WriteByte(27);
    BusyWaitTicks(2);
    m_wOut1 = 0x8000;
    Command(3, 1);
    m_wOut2 = OutputCode(0);
    Command(4, 2);
}

// Returns 0 without a link, 1 when no byte came or it was 255, and otherwise the byte plus 2, so
// that a reply of 0 stays distinct as 2.
int CInstCmd::QueryOptions()
{
    SendCommand(63);
    if (!m_bLinkOK) return 0;
    int b = m_port.ReadByteTimed(200);
    if (b == 0xFFFF || b == 255) return 1;
    return b + 2;
}

float CInstCmd::ReadTest(int kind)
{
    static const int kSetupA[11] = {0, 3362, 33064, 40, 0, 2850, 15625, 0, 0, 0, 2};
    // Refilled on each call because kind 2 changes the first two words. A result of 0 can also
    // mean that the link failed or the reply ran out.
    for (int i = 0; i < 11; ++i) m_wTest[i] = kSetupA[i];
    if (kind == 1) m_wCyclesLo = 3702;
    if (kind == 2) {
        m_wTest[0] = 8320;
        m_wTest[1] = 31250;
    }
    SendCommand(10);
    if (!m_bLinkOK) return 0;
    if (kind == 2) {
        float x = m_port.ReadUInt24();
        if (m_port.m_bTimedOut) return 0;
        // Centred on 2 to the power 23: that reading gives 0, and a reading of 0 gives 8.75.
        return float((x - 8388608.0) * 10.0 / 8388608.0 * -0.25 * 3.5);
    }
    float a = m_port.ReadUInt32();
    if (m_port.m_bTimedOut) return 0;
    float b = m_port.ReadUInt32();
    if (m_port.m_bTimedOut) return 0;
    if (kind == 1)
        return float(-(b / 3702.0 - 2048.0) * 10.0 / 2048.0 + (a / 3702.0 - 2048.0) * 10.0 / 2048.0);
    // The difference of two readings centred on 250000: a = 300000 with b = 250000 gives 1.0.
    return float((a - 250000.0) * 5.0 / 250000.0 - (b - 250000.0) * 5.0 / 250000.0);
}

float CInstCmd::ReadTestValueA() { return ReadTest(0); }
float CInstCmd::ReadTestValueB() { return ReadTest(1); }
float CInstCmd::ReadTestValueC() { return ReadTest(2); }
