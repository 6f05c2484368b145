/*
 * Holds the user-visible reasons as string constants, with no logic: the rule that greys a command
 * picks one. Being inline constexpr pointers to literals, they can be included in several source
 * files without a second definition, and a pointer to a text stays valid for the whole program.
 * Where a text has a line break, the part before it states the condition and the part after it
 * names the step that ends it. Menu paths are spelled out in the words, so a renamed menu item
 * needs its texts changed here too.
 */
#pragma once

// Why a command is greyed, in the user's words, with the way out. The modes' own reasons are
// in app/ModeTexts.h.
namespace RuleTexts {
inline constexpr const char* kNoData =
    "There are no data in this window.\nOpen a file or run an experiment first.";
inline constexpr const char* kTooFewPoints = "There are too few data points for this command.";
inline constexpr const char* kAllChannels =
    "All channels are shown.\nChoose one channel in the Channel menu first.";
inline constexpr const char* kSpectrum =
    "A Fourier spectrum is shown.\nReturn with Graphics > Present Data Plot first.";
// Shares its way out with kSpectrum, so both texts must follow if that menu command moves.
inline constexpr const char* kCombinedPlot =
    "Overlay or parallel plots are shown.\nReturn with Graphics > Present Data Plot first.";
inline constexpr const char* kNotForTechnique =
    "The technique chosen in Setup > Technique does not offer this command.";
inline constexpr const char* kZoomed =
    "The plot is zoomed.\nReturn to the full range with Graphics > Zoom Out first.";
inline constexpr const char* kScanReversed = "Not for a scan reversed during its run.";
inline constexpr const char* kNoRun = "No run is under way.";
// The limit is plain text that nothing here ties to a number in code; a rule that changes its
// threshold must change these words as well.
inline constexpr const char* kFastScan = "Not offered at scan rates above 0.5 V/s.";
inline constexpr const char* kSequentialChannels =
    "Not offered while the channels run one after another.";
// As with the scan rate, the 2 ms is wording only and has to agree with the rule that shows it.
inline constexpr const char* kFastSampling =
    "Not offered at sample intervals below 2 ms.";
inline constexpr const char* kNoRetrieve =
    "Nothing was kept for retrieval.\nTurn on Save Retrieve Data in Setup > System first.";
inline constexpr const char* kHighSensitivity = "Not offered at the sensitivity chosen.";
// Two conditions hold together here: automatic sensitivity and a rate of 10 mV/s or less, the
// limit itself included.
inline constexpr const char* kAutoSensitivitySlowScan =
    "The filter is chosen for you at scan rates of 10 mV/s and below with automatic sensitivity.";
inline constexpr const char* kPolarographic = "Not offered for a polarographic run.";
inline constexpr const char* kNoRotator = "This instrument model has no rotating disk control.";
inline constexpr const char* kNotOverlay = "Start with Graphics > Overlay Plots first.";
inline constexpr const char* kNotParallel = "Start with Graphics > Parallel Plots first.";
inline constexpr const char* kNoFileList = "No files were chosen for these plots yet.";
inline constexpr const char* kNoMechanism =
    "No reaction mechanism has been entered. Enter one in Sim > Mechanism, then simulate.";
inline constexpr const char* kFitWaits = "The CV simulation waits for the CV fit to end.";
inline constexpr const char* kImageShown = "Not offered while an image is shown.";
inline constexpr const char* kNoCircuitEditor =
    "The circuit editor is not open.\nOpen it with Sim > Mechanism in an impedance window.";
inline constexpr const char* kCircuitIncomplete = "The circuit is not complete yet.";
inline constexpr const char* kNothingToUndo = "There is nothing to undo.";
inline constexpr const char* kNothingToRedo = "There is nothing to redo.";
inline constexpr const char* kNothingSelected = "Select an element or a wire first.";
inline constexpr const char* kCircuitEmpty = "The circuit holds nothing to clear.";
inline constexpr const char* kNoFit = "No circuit fit is running.";
inline constexpr const char* kNoPlotMenu =
    "Open the plot's menu with the right mouse button first.";
inline constexpr const char* kNoMail = "This program sends no mail.";
inline constexpr const char* kProbeNotConnected =
    "The scanning probe's panel is not part of this program.";
}  // namespace RuleTexts
