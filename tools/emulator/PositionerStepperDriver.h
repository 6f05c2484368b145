#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Instrument.h"

namespace emu {

// The stepper driver controller's memory side: eight DAC words (140), the 24 calibration
// coefficient words read with 135 and stored with 136, and the waveform table stored with 130,
// both stores through the memory-write exchange into regions of the instrument's memory.
class StepperDriverModel {
public:
    static std::shared_ptr<StepperDriverModel> Attach(Instrument& inst);

    static constexpr int kModelCode = 0x26;  // the stepper panels' handshake
    static constexpr int kCoefficientsAt = 0x8000;
    static constexpr int kTableAt = 0x8100;
    std::array<int, 8> dacs{};
    int tableBytes = 0;          // the byte count of the last 130
    int tableLineSpeed = 0;      // the line speed when it came
    // The words stored at a region (count words, low byte first).
    static std::vector<uint16_t> Words(const Instrument& inst, int at, int count);
};

}  // namespace emu
