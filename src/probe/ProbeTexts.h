#pragma once

// Texts of the probe positioner and probe runs that the engine's error table lacks.
namespace ProbeText {

inline constexpr const char* kStepperNeedsReset =
    "Stepper motor needs reset.\nPlease use the SECM Probe command under the Control menu to "
    "reset the motors.";
inline constexpr const char* kNoPositionData = "No position data is available. Please reset the motor.";
inline constexpr const char* kNoCalibration[3] = {
    "No X piezo calibration data is stored. \nPlease calibrate.",
    "No Y piezo calibration data is stored. \nPlease calibrate.",
    "No Z piezo calibration data is stored. \nPlease calibrate.",
};
// The lower/upper words are reversed against the condition; the texts stay as users know them.
inline constexpr const char* kTiltLower = "Titl adjust exceeds the piezo Z lower range.\nTilt action is cancelled.";
inline constexpr const char* kTiltUpper = "Titl adjust exceeds the piezo Z upper range.\nTilt action is cancelled.";
inline constexpr const char* kScanTooLong =
    "Scan distance exceeds piezo range.\nStepper motor will be used for scanning.";
inline constexpr const char* kPiezoTooSmall =
    "Imaging size exceeds piezo range.\nStepper motor will be used for imaging.";
inline constexpr const char* kCaptionWarning = "Warning";
inline constexpr const char* kCaptionInformation = "Information";
inline constexpr const char* kCaptionError = "Error";
inline constexpr const char* kFastPortNeeded = "Fast Com Port Speed is required for scan rate > 0.5V/s.";
// A frequency below every measuring band would store zeros (or regulate on a stale reading).
inline constexpr const char* kNoMeasuringBand = "No measuring band for this frequency.";

}  // namespace ProbeText
