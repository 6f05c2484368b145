#pragma once
#include <array>
#include <cstdint>

// The 38-word calibration block of the instrument's memory (bytes 0..75, low byte first)
// as values, with its codecs.
inline constexpr int kCalibrationWords = 38;
using CalibrationWords = std::array<uint16_t, kCalibrationWords>;

struct CalibrationBlock {
    float off[4] = {0, 0, 0, 0};  // ADC 1, ADC 2 on 10 V, then on 3 V
    float fs[4] = {1, 1, 1, 1};
    float sens1Scale = 1;
    float ccCap = 1;
    float dacScale[4] = {1, 1, 1, 1};
    float ftGain[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    float ftPhase[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

// A factor word that decodes to 0 or less (a partly erased block) becomes 1, so no code
// divides by it.
CalibrationBlock DecodeCalibrationBlock(const uint16_t* words);
// ftOk 0: the multi-sine table goes out as the neutral words 30000 and 32768.
CalibrationWords EncodeCalibrationBlock(const CalibrationBlock& block, int ftOk);

CalibrationBlock CurrentCalibration();                   // from the process-wide values
void ApplyCalibrationBlock(const CalibrationBlock& b);  // into them (not the DAC gain)
