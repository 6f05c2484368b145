#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Instrument.h"

namespace emu {

// The probe positioner behind the instrument: a stepper controller per axis and a piezo
// stage per axis with a position sensor, the closed-loop controller (command 90) and the
// calibration pairs in the calibration memory (command 112 at 88, 96, 104).
//
// Stepper positions are kept in nanometres. A move (133) takes the time its speed gives on
// the instrument's clock, ends at a limit switch at 0 or `travelUm` (status byte 1 forward,
// 2 reverse, else 0) and then sends the final position when the mode mask asks for it (bit
// 4); the byte 27 aborts it where it is and only the position follows. A position reply
// (134, and after a move) is the low word 32768 + 2 x (nm - hi x scale) and the signed high
// word hi, positions halved in drive type 2 on the host, so the instrument doubles them.
class ProbeStage {
public:
    struct Move {
        int axis = 0;
        uint32_t steps = 0, speed = 0;
        int mask = 0;
    };
    struct Piezo {
        double um = 0;            // where the stage is
        double rangeUm = 10000;   // full travel
        uint32_t low = 1000000, high = 9000000;  // sensor code at 0 and at full travel
        int dac = -1;             // last open-loop code, -1 before any
        int closedMoves = 0, openMoves = 0;
        uint32_t lastTarget = 0;  // last closed-loop target code
        uint32_t Code() const;
    };

    static std::shared_ptr<ProbeStage> Attach(Instrument& inst);

    double StepperUm(int axis) const { return double(stepperNm[axis]) / 1000.0; }
    void SetStepperUm(int axis, double um) { stepperNm[axis] = int64_t(um * 1000.0); }
    // Writes the three piezo calibration pairs into the calibration memory.
    void StoreCalibration(Instrument& inst) const;

    int driveType = 0;         // the host's drive type: 2 halves positions on the host
    double scale = 16000;      // nm per high-word count
    double travelUm = 50000;
    int64_t stepperNm[3] = {25000000, 25000000, 25000000};
    Piezo piezo[3];
    std::vector<Move> moves;   // every 133 received
    int gainWords[3] = {};     // sub-command 11
    int centred = 0;           // sub-command 10 count
    std::vector<std::vector<uint16_t>> lineSetups;  // the words of every 78
    bool noData = false;       // position replies say 65535 (set from the fault plan)
    int resetEnds = 0;         // every 137 (end of a panel's reset)
    // Where the sample stops an approach (79) on each axis: the stepper and the piezo's
    // extension together may not pass it. Far away: no boundary.
    double surfaceUm[3] = {1e9, 1e9, 1e9};
    int approaches = 0;

    std::vector<uint8_t> PositionReply(int axis) const;
};

}  // namespace emu
