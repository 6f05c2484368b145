#pragma once
#include <cstdint>
#include <memory>

#include "Instrument.h"

namespace emu {

// The chain of motor controllers the probe stage of the stepper-and-piezo family sits on,
// reached through command 73: each frame carries one six-byte instruction (device,
// instruction, four data bytes low first) and each motor answers with six bytes of the same
// shape. Positions are microsteps of 0.09921875 um from the home end; 20 moves to an absolute
// count, 21 by a signed one, 23/36/60 report, 1 homes, 2 renumbers, 0 resets without an
// answer. A silent motor answers nothing.
class MotorChainModel {
public:
    static std::shared_ptr<MotorChainModel> Attach(Instrument& inst);

    static constexpr double kMicrostepUm = 0.09921875;
    int32_t microsteps[3] = {};
    int32_t limitMicrosteps = 282205;  // 28000 um, a 25 mm motor's travel
    bool silent[3] = {};
    int resets = 0, renumbers = 0, homes = 0;
    double PositionUm(int motor) const { return microsteps[motor] * kMicrostepUm; }
};

}  // namespace emu
