#pragma once
// The potential programmes of the pulse and staircase run commands, applied to the emulated
// cell: each point is a few phases of fixed potential, and each sample is the mean current
// over a window at the end of a phase, sent as the sum of the sampling mode's conversions.
#include <cstdint>
#include <memory>
#include <vector>

#include "DcStreams.h"

namespace emu {

// Command 19's frame (the differential and normal pulse runs), in the instrument's reading.
struct PulseBlock {
    int startCode = 0;        // word 1
    int32_t secondStep = 0;   // words 3 (low), 4 (high): 16.16 output codes
    int32_t firstStep = 0;    // words 5, 6
    double phaseSeconds[2] = {0, 0};  // words 9-12 and 13-16
    int points = 0;           // word 17
    int mode = 0;             // word 20
    int normalPulse = 0;      // word 21: 1 returns to the start potential between pulses
    double conversions = 1;   // words 22, 23
    int trigger = 0;          // word 28
    static PulseBlock Decode(const std::vector<uint16_t>& words);
};

// Command 72's frame (the differential normal pulse run, no count: it runs until stopped).
struct DnpvBlock {
    int baseCode = 0;         // word 1 (and 2)
    int pulseCode = 0;        // word 3
    int32_t step = 0;         // words 4, 5
    int mode = 0;             // word 6
    double phaseSeconds[4] = {0, 0, 0, 0};  // words 9-24
    double conversions = 1;   // words 25, 26
    int trigger = 0;          // word 28
    static DnpvBlock Decode(const std::vector<uint16_t>& words);
};

// Seconds of one conversion of the converters.
inline constexpr double kConversionSeconds = 2e-6;

// Registers the run commands of the pulse, staircase and square-wave voltammetries.
void AttachWaveformStreams(Instrument& inst, std::weak_ptr<EmulatedCell> cell);

}  // namespace emu
