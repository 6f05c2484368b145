#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Instrument.h"

namespace emu {

class ProbeStage;
class ProbeTip;

// The inchworm positioner of the probe family: three motors without position sensors, each
// driven by a periodic signal the instrument plays between the start address and a turning
// address, and two electrodes (probe and substrate) with their potentials, gains and
// converters.
//
// Drive (50..52 set the drive address; 73..75 set the phase, answered by 1; 70..72 move;
// 76..78 calibration sweep): a move plays `count` steps of `step` addresses, one step per
// kStepUs, following the address as the host does and answering each step with 0. The motor
// moves `umPerPeriod` per span of addresses, forward or back by the direction word. Its
// travel ends at limit switches (0: reverse, byte 2; travelUm: forward, byte 3); with a probe
// tip attached the Z motor carries the tip and meets the substrate as the forward limit. While
// an electrode is on, every `readingEvery` steps a 1 and the two converters' readings follow.
// A calibration sweep moves one period per step and answers with the phase it ends in; the
// step limit ends it with 4. The byte 27 stops either where it is, with no further byte.
//
// Converters: 6 and 7 set up converters 1 and 2 (first word 57889 selects the third
// channel on converter 1), answered by 1; 14 and 15 read them as three bytes, low first,
// 8388608 + V x 8388608 / 20. With the electrodes off, channel 1 reads the probe potential
// and channel 3 its negative, each through the channel's own offset and scale; with them on,
// channels 1 and 2 read the currents through the selected gains.
//
// Frames of other shapes, or after another model's handshake, keep their older meanings.
class InchwormDrive {
public:
    static constexpr int kModelCode = 0x26;
    static constexpr uint64_t kStepUs = 1000;
    static constexpr int kStartAddr = 3000;

    struct Axis {
        double um = 5000;           // where the motor stands, 0 .. travelUm
        double travelUm = 10000;
        double umPerPeriod = 1.0;   // the motor's true advance per drive period
        int address = kStartAddr;   // the drive address the instrument plays from
        int phase = 0;
    };

    static std::shared_ptr<InchwormDrive> Attach(Instrument& inst);
    // The Z motor carries this tip (its stage's Z stepper follows the motor) and the
    // electrode currents come from it.
    void CarryTip(std::shared_ptr<ProbeTip> tip, std::shared_ptr<ProbeStage> stage);

    // A/V of an electrode from its gain code and extra stage.
    double Sensitivity(int electrode) const;
    double Potential(int electrode) const;  // V, from the last potential code
    // Both currents now (A): the tip's when one is carried, else the fixed ones.
    void Currents(double& probe, double& substrate) const;
    // What a converter reads (V) on a channel (1 probe, 2 substrate, 3 the third).
    double ChannelVolts(int channel) const;
    static std::vector<uint8_t> Reading(double volts);
    // After a Z move with a tip: the stage follows; true when the tip met the substrate.
    bool FollowTip();

    Axis axis[3];
    int gainCode[2] = {0, 0}, extraStage[2] = {0, 0};
    int potentialCode[2] = {32768, 32768};
    bool probeOn = false, substrateOn = false;
    int switches[4] = {};            // 91..94, last word each
    double adcOffset[3] = {0.004, -0.003, 0.002};  // V, converter channels 1..3
    double adcScale[3] = {1.002, 1.0, 0.997};
    double probeAmps = 2.0e-9, substrateAmps = -1.0e-9;  // without a tip
    int readingEvery = 50;
    int converterChannel = 1;        // what converter 1 is set up for (1 or 3)
    int offsetResult = -1;           // the word of the last 49
    int moves = 0, sweeps = 0, stops = 0;
    std::vector<int> phaseAcks;      // axis of every 73..75
    std::shared_ptr<ProbeTip> tip;
    std::shared_ptr<ProbeStage> stage;
};

}  // namespace emu
