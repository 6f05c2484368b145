#pragma once
#include <memory>

#include "Instrument.h"

namespace emu {

// The closed-loop piezo controller as its service panel drives it through command 90:
// tracking targets in 2 nm counts, three 16-bit DACs of 0..10 V, three 24-bit converters
// (mid-scale 8388608 at 0 um, one count short of the top at the full 100 um travel) whose
// readings follow the stage, the converters' data rate and gain, and the high-voltage
// filter. Sub-command 0 (presence) stays with the handler below it.
class ClosedLoopPanelController {
public:
    static std::shared_ptr<ClosedLoopPanelController> Attach(Instrument& inst);

    static constexpr double kTravelUm = 100.0;
    double um[3] = {};        // where each axis stands
    double targetUm[3] = {};  // last tracking targets
    int dac[3] = {};          // last DAC words
    bool tracking = false;
    int rateCode = 161, gain = 4, hvFilter = 0;

    uint32_t ConverterCode(int axis) const;
};

}  // namespace emu
