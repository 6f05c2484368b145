/*
 * Holds the message and status formats shown while a run is prepared and started, as inline
 * constants that can be included in several sources.
 */
#pragma once

// Texts of the run sequence, the run preparation and the pre-run steps (the run engine's text
// table continued).
namespace RunText {

inline constexpr const char* kConnectionQuestion =
    "Reference or counter electrode may not be connected. Please check the connection.\n\nContinue "
    "to run?";
inline constexpr const char* kNoPositiveFeedbackWithAutoSens =
    "No positive feedback iR Comp with automatic sensitivity.";
inline constexpr const char* kIrCompFormat = "iR Comp = %.1f ohm";
// Entry 0 shows "Precond 1", so the index is one below the printed number.
inline constexpr const char* kPrecondFormat[3] = {
    "Precond 1: %.3fV  %.1fs           ",
    "Precond 2: %.3fV  %.1fs           ",
    "Precond 3: %.3fV  %.1fs           ",
};
// Takes time, current and charge in that order, all as double; the plus flag prints the sign of
// positive values too.
inline constexpr const char* kDepositionFormat =
    "Deposition Time = %.1fs  i = %+.3eA  Q = %+.3eC             ";
inline constexpr const char* kQuietFormat = "Quiet Time = %.1fs         ";
inline constexpr const char* kQuietCurrentFormat = "Quiet Time = %.1fs  i= %.3eA        ";
inline constexpr const char* kQuietXTitle = "Time";
inline constexpr const char* kQuietXUnit = "sec";
inline constexpr const char* kQuietYTitle = "Current";
inline constexpr const char* kQuietYUnit = "A";

}  // namespace RunText
