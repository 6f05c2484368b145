#pragma once

// Texts of the instrument service objects.
namespace ControlText {
inline constexpr const char* kCaptionError = "Error";
inline constexpr const char* kCaptionInformation = "Information";
inline constexpr const char* kCaptionInform = "Inform";
inline constexpr const char* kNoCalibration =
    "No ADC calibration data is stored. \nDo you want to calibrate now?";
inline constexpr const char* kCalibrationSaved = "ADC offset check and save successful";
inline constexpr const char* kCalibrationNotSaved = "ADC offset check failed.";
inline constexpr const char* kFtError = "FT error";
inline constexpr const char* kWriteErrors[5] = {"Error 1.", "Error 2.", "Error 3.", "Error 4.", "Error 5."};

// The converter checks of the ADC calibration: value line and caption.
inline constexpr const char* kAdcOffset1 = "ADC offset1 = %.4fV ";
inline constexpr const char* kAdcOffset1Caption = "ADC1 offset test error.";
inline constexpr const char* kAdcOffset2 = "ADC offset 2 = %.4fV ";
inline constexpr const char* kAdcOffset2Caption = "ADC2 offset test error.";
inline constexpr const char* kAdcScale1 = "ADC scale 1 = %.4f";
inline constexpr const char* kAdcScale1Caption = "ADC1 full scale test error.";
inline constexpr const char* kAdcScale2 = "ADC scale 2 = %.4f";
inline constexpr const char* kAdcScale2Caption = "ADC2 full scale test error.";
inline constexpr const char* kCcCap = " cccap=%.4f ";
inline constexpr const char* kCcCapCaption = "CC Cap test error.";
inline constexpr const char* kDacScale[3] = {"DAC 0.65535 scale = %.4f ", "DAC 0.065535 scale = %.4f ",
                                             "DAC 0.0065535 scale = %.4f "};
inline constexpr const char* kDacScaleCaption[3] = {"DAC 0.65535V scale error.", "DAC 0.065535V scale error.",
                                                    "DAC 0.0065535V scale error."};

// The hardware-test object's error codes.
// clang-format off
struct ErrorText { int code; const char* text; };
inline constexpr ErrorText kErrors[] = {
    {1,  "Link failed."},
    {2,  "Not a valid model."},
    {3,  "Turn off and disconnect Amp Booster before hardware test."},
    {4,  "Turn off and disconnect L/L Interface adapter before hardware test."},
    {5,  "not a proper instrument model."},
    {39, "Closed loop controller does not exist."},
};
// clang-format on
}  // namespace ControlText
