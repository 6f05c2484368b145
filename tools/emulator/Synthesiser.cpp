/*
 * Turns the wire words into a frequency and peak, and derives the phase on demand from the phase
 * and time of the last change, so no state advances between calls.
 */
#include "Synthesiser.h"

#include <cmath>

#include "EngineLayouts.h"

namespace emu {

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kClockHz = 5e7;
constexpr double kAccumulator = 268435456.0;  // 2^28
}  // namespace

Synthesiser::Setting Synthesiser::Decode(const std::vector<uint16_t>& wire)
{
    const SineSetup s = SineSetup::Decode(wire);
    Setting out;
    double clock = s.words[0] > 0 ? kClockHz / s.words[0] : 0;
    if (s.words[1] == 1) {
        // The slow clock divides once more.
        const int second = 256 - s.words[6];
        clock = second > 0 ? clock / second : 0;
    }
    // The high word counts steps of 2^14: a high word of 3 and a low word of 5 give 3 x 16384 + 5
    // = 49157.
    const double phaseStep = double(s.words[3]) * 16384 + double(s.words[2]);
    out.hz = clock / kAccumulator * phaseStep;
    // A 12-bit converter: higher bits of the word do not reach it.
    out.peak = double(s.words[4] & 0xFFF) / 4095 * (s.words[5] ? 1.0 : 0.1);
    return out;
}

double Synthesiser::PhaseAt(double seconds) const
{
    const double p = std::fmod(m_phase0 + kTwoPi * m_setting.hz * (seconds - m_since), kTwoPi);
    // fmod keeps the sign of its argument, so a time before m_since needs a turn added.
    return p < 0 ? p + kTwoPi : p;
}

void Synthesiser::Start(const std::vector<uint16_t>& wire, double seconds)
{
    m_setting = Decode(wire);
    m_phase0 = 0;
    m_since = seconds;
}

void Synthesiser::Load(const std::vector<uint16_t>& wire, double seconds)
{
    // Taken before m_since and m_setting change, since PhaseAt reads both and the old frequency
    // must cover the time up to now.
    m_phase0 = PhaseAt(seconds);
    m_since = seconds;
    m_setting = Decode(wire);
}

void Synthesiser::Play(const Setting& setting, double seconds)
{
    m_phase0 = PhaseAt(seconds);
    m_since = seconds;
    m_setting = setting;
}

}  // namespace emu
