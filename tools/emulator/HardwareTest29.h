#pragma once
#include <memory>

#include "Instrument.h"

namespace emu {

// The hardware-test command set of the other two-potential series: two sensitivities
// (commands 0, 5), DAC1, DAC2 and the rotating-disk output (3, 4, 8, and 80 for the trim
// procedure's raw codes), the switch words 91..94, and the converter sums of current
// channel 1 (7: count) and of current channel 2 or the potential input (9: selector, count).
// With the cell off the current inputs see the internal test resistors (DAC / 10^(4-k)),
// with word 91 (channel 1) or 94 (channel 2) a 1 kOhm dummy cell (DAC / 10^(1-k)); the
// potential input sees DAC1 / 2. Every path carries the errors below, which a calibration
// has to find.
class HardwareTest29 {
public:
    struct Truth {
        double dacGain[3] = {1.002, 0.997, 1.0};   // DAC1, DAC2, RDE: volts per ideal volt
        double dacOff[3] = {0.003, -0.002, 0.0};   // V
        double adcOff[3] = {0.012, -0.018, 0.006}; // current 1, current 2, potential (V)
        double adcFs[3] = {1.0, 1.0, 1.01};
        double range1[8] = {1.05, 1.004, 1, 1, 1, 1, 1, 1};  // channel 1 per sensitivity index
        double range2[8] = {1.03, 0.998, 1, 1, 1, 1, 1, 1};
    };
    static std::shared_ptr<HardwareTest29> Attach(Instrument& inst);

    Truth truth;
    int sens1 = 0, sens2 = 0;
    int code[3] = {32768, 32768, 32768};  // DAC1, DAC2, RDE as last set
    int word[4] = {0, 0, 0, 0};           // 91..94
    int filter[2] = {0, 0};
    int trimOutput = -1, trimValue = 0;   // command 80

    // What a voltmeter reads on output k (0 DAC1, 1 DAC2, 2 RDE).
    double OutputVolts(int k) const;
    // The input of converter c (0 current 1, 1 current 2, 2 potential) before its errors.
    double InputVolts(int c) const;
    uint32_t Sum(int c, int samples) const;

private:
    explicit HardwareTest29(Instrument& inst) : m_inst(inst) {}
    Instrument& m_inst;
};

}  // namespace emu
