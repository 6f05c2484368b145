#pragma once
// Command 85 on the emulated cell: the six-step pulsed detection waveform (hold, forward and
// reverse scans, hold, oxidation, reduction) from its segment table, repeated until the host
// stops it; per cycle the window's highest and lowest conversion and its sum.
#include <cstdint>
#include <memory>
#include <vector>

#include "DcStreams.h"

namespace emu {

struct PulsedDetectionProgramme {
    int codes[6] = {32768, 32768, 32768, 32768, 32768, 32768};  // output codes of the steps
    double seconds[6] = {};  // held steps 1, 4, 5, 6 (the scans are counted in ticks)
    int edgeTicks = 0, forwardTicks = 0, reverseTicks = 0;
    int window = 1;  // word 262 of the common block: conversions in the window sum
};
PulsedDetectionProgramme DecodePulsedDetection(const std::vector<uint16_t>& words);

void AttachPulsedDetectionStream(Instrument& inst, std::weak_ptr<EmulatedCell> cell);

}  // namespace emu
