#pragma once
#include <memory>

#include "Instrument.h"

namespace emu {

// The eight-output DAC board of the other series: command 5 with eight codes sets all eight
// outputs; each gives its code's ideal volts through its true gain and offset
// (TrueConstants dac8gain, dac8off). Command 5 in any other form goes to the handler that
// was in force.
class SeriesDacs {
public:
    static std::shared_ptr<SeriesDacs> Attach(Instrument& inst);
    // What a voltmeter on output k (0..7) reads.
    double Volts(int k) const;

private:
    explicit SeriesDacs(Instrument& inst) : m_inst(inst) {}
    Instrument& m_inst;
    int m_code[8] = {32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768};
};

}  // namespace emu
