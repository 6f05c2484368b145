#pragma once
#include <cstdint>
#include <vector>

namespace emu {

// The sine synthesiser behind commands 128 and 98: a 28-bit phase accumulator on a divided
// 50 MHz clock and a 12-bit amplitude on one of two ranges. 128 loads the words and starts
// the sine at phase 0; 98 (and the probe acquisition 99) load words and keep the phase
// continuous; an amplitude code of 0 is off.
class Synthesiser {
public:
    struct Setting {
        double hz = 0;    // the frequency the accumulator produces
        double peak = 0;  // V
    };
    // The seven words in wire order ([6], [1], [0], [2], [3], [4], [5]).
    static Setting Decode(const std::vector<uint16_t>& wire);

    void Start(const std::vector<uint16_t>& wire, double seconds);
    void Load(const std::vector<uint16_t>& wire, double seconds);
    // A downloaded table played at `hz` with its peak: the phase stays continuous.
    void Play(const Setting& setting, double seconds);

    double Hz() const { return m_setting.hz; }
    double Peak() const { return m_setting.peak; }
    bool On() const { return m_setting.peak > 0 && m_setting.hz > 0; }
    // Phase (radians, 0..2 pi) at instrument time `seconds`: the sine is Peak() sin(phase).
    double PhaseAt(double seconds) const;

private:
    Setting m_setting;
    double m_phase0 = 0, m_since = 0;
};

}  // namespace emu
