#pragma once
#include <array>
#include <cstdint>

// The closed-loop piezo controller's conversions between micrometres and sensor readings,
// per axis from its calibration (the sensor readings at the low and high end of the drive
// range and the axis's full range), in single precision and truncated as the controller
// expects them.
namespace piezo {

struct Calibration {
    float low = 0, high = 0;  // sensor readings at 0.5 V and 9.5 V
    float rangeUm = 0;
};

// The sensor target of a position; 0 when the calibration spans nothing.
uint32_t Target(const Calibration& c, float um);
// Words 1 and 2 of a closed-loop move.
inline int TargetLow(uint32_t t) { return int(t & 0xFFFF); }
inline int TargetHigh(uint32_t t) { return int(t >> 16); }
// The position of a sensor reading; 0 outside the calibrated span.
float Position(const Calibration& c, float sensor);
// The loop gain 0.9 x 65536 x 65536 / (high - low), truncated; 0 when it cannot be formed.
int32_t LoopGain(const Calibration& c);
// The open-loop drive word of 0 .. 10 V (0.5 V is 3276, 9.5 V is 62258).
int DriveWord(float volts);
// Word 3 of a closed-loop move.
inline int SettleWord(int code, int ms) { return (code & 0xFF) * 256 + (ms & 0xFF); }
// A 24-bit sensor reply, low byte first.
inline uint32_t SensorValue(const uint8_t b[3]) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16;
}
// The eight-byte record the instrument keeps per axis: the low and the high sensor reading
// (three bytes each, low byte first) and the full range in hundredths of a micrometre (two
// bytes, low first). Each panel rounds its range to hundredths its own way.
inline std::array<uint8_t, 8> Record(uint32_t low, uint32_t high, int hundredths) {
    return {uint8_t(low),       uint8_t(low >> 8),   uint8_t(low >> 16),         uint8_t(high),
            uint8_t(high >> 8), uint8_t(high >> 16), uint8_t(hundredths & 0xFF), uint8_t(hundredths >> 8)};
}

// The process-wide piezo positions and origins, axis 0 X, 1 Y, 2 Z.
float& AxisPosition(int axis);
float& AxisOrigin(int axis);

}  // namespace piezo
