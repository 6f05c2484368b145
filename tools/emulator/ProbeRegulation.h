#pragma once
#include <memory>
#include <vector>

#include "Instrument.h"
#include "ProbeTip.h"

namespace emu {

// The height regulation mode of command 89 (words: conversions per reading, axis). Until the
// host's byte 27 it takes messages of its own:
//   1, mask, countLo, countHi   one Z stepper increment (count in nm, mask bit 0 towards the
//                               substrate); answers a 4-byte sum of the tip current and one byte;
//   2, dac                      the open-loop Z piezo code, or with `closedLoop`
//   2, codeLo, codeHi, settle   the closed-loop sensor code; answers a 4-byte sum.
// Each reading takes its conversions' time on the instrument's clock, and the substrate drifts
// by `driftUmPerS` (away from the tip when positive) over that regulation clock, so a
// regulated height can be checked against a known rate.
class ProbeRegulation {
public:
    static std::shared_ptr<ProbeRegulation> Attach(Instrument& inst, std::shared_ptr<ProbeTip> tip);

    std::shared_ptr<ProbeTip> tip;
    bool closedLoop = false;
    double driftUmPerS = 0;
    double conversionUs = 2;   // one conversion
    int stepperMoves = 0, piezoMoves = 0;
    double lastStepperReading = 0;  // tip current (A) after the latest stepper increment
    double elapsedS = 0;       // regulation clock: the conversions read so far
    // The tip current (A) of the last reading before each byte 27 that left the mode: where a
    // regulation ended.
    std::vector<double> endReadings;
};

}  // namespace emu
