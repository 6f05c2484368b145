#pragma once
// The pulse cycles of the 56-word run commands on the emulated cell: 69 with a second
// electrode (four sums per cycle: both channels in each pulse), 70 (two cleaning steps and
// four sampled pulses) and 71 (two held potentials and a sampled third, which may move by a
// staircase step per cycle; one or two channels). Each sampled pulse sums its conversions
// over its last third and sends the sums, 5 bytes each, at its end; the cycles repeat until
// the host sends the stop byte.
#include <cstdint>
#include <memory>
#include <vector>

#include "DcStreams.h"

namespace emu {

// What a frame asks for, as the instrument reads it.
struct PulseCycleProgramme {
    int steps = 0;       // steps per cycle
    int sampled = 0;     // sampled pulses per cycle
    int channels = 1;
    int32_t stepCode = 0;  // 71: words 178/179, 16.16 output codes per cycle
};
PulseCycleProgramme DecodePulseCycles(int command, const std::vector<uint16_t>& words);

void AttachPulseCycleStreams(Instrument& inst, std::weak_ptr<EmulatedCell> cell);

}  // namespace emu
