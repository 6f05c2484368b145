/*
 * Holds the constants the circuit editor shares: pens, colours, message texts, key codes and the
 * numbers of its pending modes. Two small functions sort out the modes that place an element and
 * give the kind to place. Several texts are printf-style formats, so their arguments must agree
 * with them in type and order.
 */
#pragma once
#include "platform/DrawContext.h"

// The circuit editor's colours, pens, texts and the Simulation toolbar's pending modes.
namespace impsim::editor {

// Indexes into the four global circuit pens.
inline constexpr int kThinPen = 0, kTerminalPen = 1, kEraserPen = 2, kSelectionPen = 3;

inline constexpr COLORREF kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0), kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255), kDarkRed = RGB(127, 0, 0);
inline constexpr COLORREF kWarnRed = RGB(190, 0, 0);

inline constexpr const char* kEditorFace = "Arial Narrow";

// clang-format off
inline constexpr const char* kShorted = "shorted!";
// The 17 leaves room for the two terminals, which together with it make the 19 records a circuit
// may have.
inline constexpr const char* kTooManyElements = "Number of Elements can't over 17 \xE4\xB8\xAA";
inline constexpr const char* kCaptionInform = "Inform";
inline constexpr const char* kNotAllowed = "Can not Allow!";
inline constexpr const char* kRepeatLink = "Repeat link!";
inline constexpr const char* kTooManyWires = "The on-line is too many!";
inline constexpr const char* kTooManyTwists = "The twist is too many!";
inline constexpr const char* kBadTarget = "The target is not appropriate...";
inline constexpr const char* kInvalidCircuit = "Invalid circuit!";
inline constexpr const char* kCaptionInvalid = "Error!";
inline constexpr const char* kNoData = "No data Available.";
inline constexpr const char* kOutOfRange = "Frequency out of range. Corrected.";
inline constexpr const char* kCaptionErrorBox = "Error";
inline constexpr const char* kAllFixed = "All parameter be fixed .....";
// Takes two long values, first the pairs left out and then the total.
inline constexpr const char* kPairsSkipped =
    "%ld of %ld point pairs gave no positive, finite R and C and were left out of the fit.";
// Takes one int, unlike the long values of the text above.
inline constexpr const char* kPointsLeftOut =
    "%d point(s) without a positive frequency (0 Hz or below) or with an undefined value were left "
    "out of the fit.";
inline constexpr const char* kRearrangement = "ReArr = %d";
// The trailing blanks are part of the status texts. The scene test looks for the time text with
// its blanks, so trimming them makes it fail.
inline constexpr const char* kStatusError = "Error = %10.4g     ";
// Takes seconds as a double, not the milliseconds the circuit stores: 2900 ms has to arrive as
// 2.9.
inline constexpr const char* kStatusTime = "Time = %.1f sec    ";
inline constexpr const char* kWindowTitle = "%s - %s";
inline constexpr const char* kSimUnsaved = "Sim Unsaved";
inline constexpr const char* kSimulatedData =
    "The data set is a simulated spectrum, not a measurement. Open measured data to fit.";
inline constexpr const char* kPoorFit = "Poor fit: error far above the data's scatter";
inline constexpr const char* kUnsureFit =
    "May not be the best fit: only one start reached this error. Fit again from other values.";
inline constexpr const char* kUnsureFitAboveScatter =
    "May not be the best fit: no start came near the data's scatter. Fit again from other values.";
// clang-format on

// Pending modes of the editor.
inline constexpr int kModeUndo = 1, kModeRedo = 2, kModeRearrange = 3, kModeMove = 4;
// The gaps are not free: 6..10 and 31..35 are the placing modes, and 51..60 load the models.
inline constexpr int kModeCut = 5, kModeRead = 11, kModeSave = 12, kModeSimulate = 14;
// The circuit-fit scene writes the fit mode as a plain 15, so a change here has to be made there
// too.
inline constexpr int kModeFit = 15, kModeStop = 16, kModeClear = 17;
inline constexpr int kModeRight = 26, kModeLeft = 27, kModeUp = 28, kModeDown = 29;
// Mode 53 stands for model 3.
inline constexpr int kModeModel = 50;  // + model number 1..10

// Scan codes of the editor's keys.
inline constexpr int kKeyEsc = 1, kKeyUp = 72, kKeyLeft = 75, kKeyRight = 77, kKeyDown = 80;
inline constexpr int kKeyDelete = 83;

// A placing mode waits for the click that places its element.
inline constexpr bool IsPlacingMode(int mode) {
    // These two ranges have to stay the same as those in KindOfMode, or a mode would wait for a
    // click with no kind to place.
    return (mode >= 6 && mode <= 10) || (mode >= 31 && mode <= 35);
}
// The kind a placing mode places.
inline constexpr int KindOfMode(int mode) {
    // Modes 6..10 give kinds 1..5 and 31..35 give kinds 6..10, so mode 8 places kind 3 and mode 33
    // kind 8. Other modes give 0, the empty kind.
    return mode >= 6 && mode <= 10 ? mode - 5 : mode >= 31 && mode <= 35 ? mode - 25 : 0;
}

}  // namespace impsim::editor
