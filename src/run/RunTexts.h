#pragma once

// Texts and captions of the run engine's run-time control.
namespace RunText {

inline constexpr const char* kCaptionError = "Error";
// The second line of "Link failed." when the end sequence did not reach the instrument.
inline constexpr const char* kCellMayBeOn = "The cell may still be switched on.";
inline constexpr const char* kCaptionInformation = "Information";
inline constexpr const char* kCaptionInfo = "Info";
// A reading whose reply broke its frame's form (kept as read, named at the end of the run).
inline constexpr const char* kBadReading = "Bad reading!";

// What a run made of a value the user set, said when the run starts and kept with its data.
inline constexpr const char* kPolarityAboveHigh =
    "Init P/N set to N: Init E (%g V) is above High E (%g V), so the run goes negative first.";
inline constexpr const char* kPolarityAtHigh =
    "Init P/N set to N: Init E (%g V) is at High E, so the run goes negative first.";
inline constexpr const char* kPolarityBelowLow =
    "Init P/N set to P: Init E (%g V) is below Low E (%g V), so the run goes positive first.";
inline constexpr const char* kPolarityAtLow =
    "Init P/N set to P: Init E (%g V) is at Low E, so the run goes positive first.";
inline constexpr const char* kIntervalPerPulse = "Sample interval set to %g s (pulse width/%d).";
inline constexpr const char* kCaptionNote = "Note";
// Readings the run could not check for bytes lost on the line (kept as read).
inline constexpr const char* kFastReadingsUntold =
    "Readings came too close together to be timed: a reading that lost bytes on the line cannot be told from the next.";
inline constexpr const char* kBufferedReadingsUntold =
    "Readings were sent together after the scan: a reading that lost bytes on the line cannot be told from the next.";

inline const char* AbortText(int mode)
{
    switch (mode) {
    case 1: return "Current overflow. Abort experiment.";
    case 2: return "Current reached the high limit level. Abort experiment.";
    case 3: return "Current reached the low limit level. Abort experiment.";
    case 4: return "Charge reached the protection level. Abort experiment.";
    case 5: return "signal change rate reached the minimum level. Abort experiment.";
    default: return "";
    }
}

inline const char* PositionerLimitText(int code)
{
    switch (code) {
    case 1: return "Forward limit hit.";
    case 2: return "Reverse limit hit.";
    case 3: return "Zero position reached.";
    default: return "";
    }
}

// A technique whose run loop this build does not have: the run ends without data.
inline constexpr const char* kNoRunLoop = "This build has no run loop for this technique. Nothing was measured.";

inline constexpr const char* kRemainingFormat = "%.1fs remaining     ";
inline constexpr const char* kCheckingRemainingFormat = "Wait for checking... %.1fs remaining.   ";
inline constexpr const char* kChecking = "Wait for checking...    ";
inline constexpr const char* kWaitingForTrigger = "Waiting for trigger...";
inline constexpr const char* kTimeoutTrace = "t=%.1fms  \n";

}  // namespace RunText
