#pragma once

// Texts of the instrument service objects.
namespace ControlText {
inline constexpr const char* kCaptionError = "Error";
inline constexpr const char* kNoCalibration =
    "No ADC calibration data is stored. \nDo you want to calibrate now?";
}  // namespace ControlText
