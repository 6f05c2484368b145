#pragma once
#include <cstdint>
#include <memory>

#include "Instrument.h"
#include "PositionerMotorChain.h"
#include "ProbeStage.h"

namespace emu {

// The probe rig whose three stepper motors sit on the motor chain and carry the piezo stage:
// the closed-loop controller answers its presence check with 90, and command 73's sibling 79
// (a repeat limit, then one chain instruction) repeats a relative motor move until the probe
// touches the sample or the limit is used up. The probe's tip is the motor's position plus
// the piezo's extension (minus it on Z, which approaches downwards); the sample is a plane at
// `surfaceUm` per axis. The contact search answers one status byte: 3 touched, 1 the limit
// ran out, 2 the motor did not answer; the byte 27 stops it where it is, without a reply.
class ProbeRig {
public:
    static std::shared_ptr<ProbeRig> Attach(Instrument& inst, std::shared_ptr<ProbeStage> stage,
                                            std::shared_ptr<MotorChainModel> chain);

    // Z (motor 3) approaches with falling positions.
    static constexpr int kExtendSign[3] = {1, 1, -1};
    static constexpr uint64_t kStepUs = 2000;  // one repeated instruction and its answer
    double surfaceUm[3] = {1e9, 1e9, -1e9};
    int searches = 0;
    std::weak_ptr<ProbeStage> stage;
    std::weak_ptr<MotorChainModel> chain;

    // Where the tip of an axis is, in micrometres.
    double TipUm(int axis) const;
    bool Touches(int axis) const;
};

}  // namespace emu
