/*
 * Converts between physical values and the integer words of the motor controller and its driver
 * side: move counts, step timing, command word lists, position replies, DAC settings and waveform
 * tables. The functions share no state and send nothing; callers pass the results on. Whether a
 * step is done in float or double, and whether doubling for motor type 2 comes before or after
 * truncation, changes the resulting words, so the order of the arithmetic matters.
 */
#include "positioners/StepperDriver.h"

#include <cmath>

#include "control/Fourier.h"

namespace stepper {

namespace {
// As a float this is slightly more than 0.001, so quotients come out slightly low: 1 um gives
// 999.99994, which MoveCount truncates to 999.
constexpr float kCountUm = 0.001f;

// Written as !(v > 0) so that NaN also gives 0; large values are held at the top because
// converting them would be undefined.
uint32_t Truncated(double v) {
    if (!(v > 0)) return 0;
    return v >= 4294967295.0 ? UINT32_MAX : uint32_t(v);
}
}  // namespace

// The sign is dropped, as direction travels in the flag word. Doubling precedes truncation, so
// 0.0018 um gives 3 for type 2, not 2.
uint32_t MoveCount(float magnitude, int type) {
    float q = std::fabs(magnitude) / kCountUm;
    if (type == 2) q *= 2;
    return Truncated(q);
}

uint32_t CycleSpeedCount(float speed, int type) {
    float q = std::fabs(speed) / kCountUm + 0.001f;
    if (type == 2) q *= 2;
    return Truncated(q);
}

// The 0.001 makes up for the low quotient only up to about 21 um: 1 um gives 1000, but 100 um
// still gives 99999.
uint32_t CycleDistanceCount(double distance, int type) {
    double q = std::fabs(distance) / double(kCountUm) + 0.001;
    if (type == 2) q *= 2;
    return Truncated(q);
}

// At 200 um/s the speed is halved three times, so the divisor is 8: a leg of 0.009 um is sent, one
// of 0.007 um is not.
bool CycleLegSent(float speed, double distance, int type) {
    if (std::fabs(distance) < 9.999e-10) return false;
    float s = std::fabs(speed) / kCountUm + 0.001f;
    if (type == 2) s *= 2;
    double c = std::fabs(distance) / double(kCountUm) + 0.001;
    if (type == 2) c *= 2;
    double m = 1;
    while (s > 32767) {
        s /= 2;
        m *= 2;
    }
    return !(m + 0.001 > c);
}

// The reload is 65536 less the ticks to count: 0.0001 s is 10000 ticks and gives 55536. The second
// bound is 12 x 65536, so ticks / 12 still fits; 0.005 s gives 41666 and a reload of 23870.
Timer ComputeTimer(float period, int repeatBefore) {
    const float t = period * 100000000.0f;
    Timer out;
    out.repeat = repeatBefore;
    if (!(t >= 0)) return {65536, 0, repeatBefore};  // nothing sensible to time: the longest reload
    if (t < 65536) {
        out.reload = 65536 - int(t);
    } else if (t < 786432) {
        out.reload = 65536 - int(t / 12);
        out.prescaler = 1;
    } else {
        const double ticks = std::fmin(double(t), 4294967295.0);
        const uint32_t whole = uint32_t(ticks);
        // Rounding the repeat count up keeps each part below 65536 ticks, so the reload is at
        // least 1. For 1 s, 1526 repeats of 65530 ticks give a reload of 6.
        const uint32_t n = uint32_t(ticks / 65536) + 1;
        out.prescaler = 2;
        out.repeat = int(n);
        out.reload = int(65536 - whole / n);
    }
    return out;
}

// Here doubling follows truncation, unlike in MoveCount: 0.0018 gives 1 and then 2 for type 2.
int IncrementWord(float increment, int type) {
    const float w = increment * 1000 + 0.001f;
    int word = !(w > 0) ? 0 : w >= 65535 ? 65535 : int(w);
    if (type == 2) word = word * 2 > 65535 ? 65535 : word * 2;
    return word;
}

// A last partial step is dropped: a travel of 10 in increments of 3 gives 3. A zero or negative
// increment gives 0.
int StepCount(float travel, float increment) {
    if (!(increment != 0)) return 0;
    const float q = std::fabs(travel) / increment;
    return !(q > 0) ? 0 : q >= 2147483647.0f ? 2147483647 : int(q);
}

int FlagWord(bool forward, bool bit1, bool bit2, bool bit3) {
    return int(forward) + 2 * int(bit1) + 4 * int(bit2) + 8 * int(bit3);
}

std::vector<int> SpeedModeWords(int axis, uint32_t distance, uint32_t speed, int flags) {
    return {6, axis, int(distance & 0xFFFF), int(distance >> 16), int(speed & 0xFFFF), int(speed >> 16), flags};
}

// The leading 9 counts the words after it, so it must change with the list.
std::vector<int> IncrementModeWords(int axis, const Timer& t, uint32_t steps, int increment, int flags) {
    const uint32_t repeat = uint32_t(t.repeat);
    return {9, axis, t.reload, t.prescaler, int(repeat & 0xFFFF), int(repeat >> 16), int(steps & 0xFFFF),
            int(steps >> 16), increment, flags};
}

// With a scale of 2000, address 33768 and periods 65535 mean half address 500 and -1 period:
// (-2000 + 500) / 1000 = -1.5 um, or -0.75 um for type 2.
Position DecodePosition(int address, int periods, double scale, int type) {
    Position p;
    if (address == 65535) return p;
    p.valid = true;
    p.halfAddress = (address - 32768) / 2.0;
    p.periods = periods > 32767 ? periods - 65536 : periods;
    p.um = (p.periods * scale + p.halfAddress) / 1000;
    if (type == 2) p.um /= 2;
    return p;
}

namespace {
int Word(double v) { return v <= 0 ? 0 : v >= 65535.0 ? 65535 : int(v); }
}  // namespace

int DacWord(float volts) { return Word(double(volts / 5.0f * 65535.0f + 0.1f)); }

int GainWord(float gain) { return Word(double(gain * 32768.0f)); }

float GainOf(int word) { return float(word) / 32768.0f; }

// -1 V is -13107.2 steps, which becomes 52428.8 and then the word 52428. Truncating after the wrap
// moves negative values down to the next step.
int OffsetWord(float volts) {
    const float steps = volts * 65536.0f / 5.0f;
    // Zero and below wrap into 16 bits: 0 V is the word 0.
    return volts > 0 ? Word(double(steps)) : int(std::trunc(double(steps + 65536.0f))) & 0xFFFF;
}

// The word 32768 reads as +2.5 V, matching what OffsetWord gives for 2.5 V.
float OffsetOf(int word) {
    return word > 32768 ? float(word - 65536) * 5.0f / 65536.0f : float(word) * 5.0f / 65536.0f;
}

int WaveformWord(float volts) { return Word(double(volts * 65536.0f / 5.0f + 0.001f)); }

std::vector<int> WaveformTable(int shape, int n, float amplitude, float centre, float depth) {
    constexpr float kPi = 3.1415927410125732f;
    std::vector<int> out;
    if (n <= 0) return out;
    out.reserve(size_t(n));
    const float half = amplitude / 2.0f;
    const int q = n / 4;
    constexpr int kPhaseModulatedSine = 1, kTriangle = 2;  // else a sine
    // For n = 8 the offsets from the centre, in halves of the amplitude, are 0, 0.5, 1, 0.5, 0,
    // -0.5, -1, -0.5; each section leaves its end point to the next, so no peak is doubled.
    if (shape == kTriangle) {
        for (int i = 0; i < q; ++i) out.push_back(WaveformWord(centre + float(i) / float(q) * half));
        for (int i = 0; i < 2 * q; ++i) out.push_back(WaveformWord(centre + half - float(i) / float(q) * half));
        for (int i = 0; i < q; ++i) out.push_back(WaveformWord(centre - half + float(i) / float(q) * half));
        return out;
    }
    for (int i = 0; i < n; ++i) {
        const float phase = float(i) / float(n);
        float angle = 2.0f * kPi * phase;
        // Dividing by q, a quarter of the table, makes the modulating sine run four cycles in one
        // period of the wave.
        if (shape == kPhaseModulatedSine) angle = 2.0f * kPi * (phase + depth * SinF(2.0f * kPi * float(i) / float(q)));
        out.push_back(WaveformWord(SinF(angle) * half + centre));
    }
    return out;
}

}  // namespace stepper
