/*
 * Holds the fixed wording and numbers of the simulator's mechanism editor: messages, presets,
 * dialog labels and control ids. ErrorText turns a numeric code into its message, kLineFormat puts
 * a line number before such a message, and the preset table pairs a list entry with the equations
 * it stands for. Nothing here keeps state, and the definitions are inline, so several sources can
 * include them.
 */
#pragma once

#include "app/RuleTexts.h"

// Texts, captions, ids and presets of the CV simulator's mechanism editor and files.
namespace CvSimText {

inline constexpr const char* kCaptionEditError = "Edit Error";
inline constexpr const char* kLineFormat = "Error in line %i: %s\n";
inline constexpr const char* kLineOnlyFormat = "Error in line %i.\n";
// Description and pattern are separated by a bar and the list ends with two, the form the MFC file
// dialog expects.
inline constexpr const char* kFileFilter = "Data Files (*.sim) |*.sim||";
inline constexpr const char* kFileExtension = "sim";

// The parser's and the files' message codes (0: no box).
// clang-format off
inline const char* ErrorText(int code)
{
    // Codes outside 1 to 17 give an empty string, never null, so the result can go to a %s as it
    // is. The strings are literals: the caller frees nothing.
    switch (code) {
    case 1:  return "Syntex error.";
    case 2:  return "Species should be represented by one letter.";
    case 3:  return "No higher than 2nd order reactions.";
    case 4:  return "This line is empty.";
    case 5:  return "Incomplete equation.";
    case 6:  return "At least one electron transfer is required.";
    case 7:  return "Only one electron is allowed in an equation.";
    case 8:  return "The same species can not appear at both sides.";
    // The live plot has the same limit: m_curveColour in CCvSimEngine has ten entries, 0 for the
    // voltammogram and 1 to 9 for the species. A higher limit needs more colours there.
    case 9:  return "No more than 9 species are allowed.";
    case 10: return "Not a simulation file.";
    case 11: return "File exists, please select from list directory.";
    case 12: return "File must have a .sim extension.";
    case 13: return "Same two species can not appear more than once.";
    // This text and the next contain a %i for the equation number, so they have to pass through a
    // formatting call before they are shown; the other messages are final.
    case 14: return "Negative rate constant appears in equation %i.\nPlease check the kinetic parameters.";
    case 15: return "Potential is beyond the -10V to +10V range in equation %i.\nPlease check the kinetic parameters.";
    case 16: return "Total concentration is zero, please check the concentration.";
    case 17: return "No more than 13 reactions are allowed.";
    default: return "";
    }
}
// clang-format on

// The built-in mechanisms of the "Mechanism Select" list, in its order.
struct Preset {
    const char* entry;
    // One equation per line, each ended by \r\n, the line break of a Windows edit control. The
    // letter e stands for the electron, and the species letters go from D straight to F, as in the
    // last line of EEEE: D + e = F.
    const char* text;
};
// clang-format off
inline constexpr Preset kPresets[] = {
    {"User Input",    ""},
    {"E",             "A + e = B\r\n"},
    {"EE",            "A + e = B\r\nB + e = C\r\n"},
    {"EEE",           "A + e = B\r\nB + e = C\r\nC + e = D\r\n"},
    {"EEEE",          "A + e = B\r\nB + e = C\r\nC + e = D\r\nD + e = F\r\n"},
    {"CE",            "A = B\r\nB + e = C\r\n"},
    {"EC",            "A + e = B\r\nB = C\r\n"},
    {"EC'",           "A + e = B\r\nB = A\r\n"},
    {"ECE",           "A + e = B\r\nB = C\r\nC + e = D\r\n"},
    {"ECEC",          "A + e = B\r\nB = C\r\nC + e = D\r\nD = F\r\n"},
    {"Square Scheme", "A + e = B\r\nC + e = D\r\nA = C\r\nB = D\r\nA + D = C + B\r\n"},
};
// clang-format on
inline constexpr int kPresetCount = int(sizeof(kPresets) / sizeof(kPresets[0]));

inline constexpr const char* kSystems[] = {"Diffusive", "Surface"};

// Sim/CV Simulate.
// The rule that greys Sim > CV Simulate says the same.
inline constexpr const char* kNoMechanism = RuleTexts::kNoMechanism;
inline constexpr const char* kCaptionWarning = "Warning";
inline constexpr const char* kDataOverridden = "Present data will be overridden!";

// Dialogs.
inline constexpr const char* kCaptionSimulation = "Digital Simulation";
inline constexpr const char* kCaptionExpParam = "Cyclic Voltammetry Simulator Parameters";
inline constexpr const char* kCaptionConc = "Concentration and Diffusion Coefficients";
inline constexpr const char* kCaptionSurfaceConc = "Surface Concentration";
inline constexpr const char* kCaptionEquilibrium = "Concentration at Equilibrium";
inline constexpr const char* kCaptionKinetics = "Potentials and Rate Constants";
inline constexpr const char* kCaptionVariables = "Simulation Variables";
inline constexpr const char* kCaptionCvFit = "CV Fitting Parameter";
inline constexpr int kSimDlgResource = 239;

// clang-format off
inline constexpr const char* kMechanismEdit    = "Mechanism &Edit";
inline constexpr const char* kMechanismSelect  = "Mec&hanism Select";
inline constexpr const char* kSystemSelect     = "S&ystem under study";
inline constexpr const char* kDimensionless    = "Dime&nsionless current";
inline constexpr const char* kInitEquilibrium  = "&Initial concentration at the equilibrium";
// With this on, the engine splits the page into a voltammogram panel and a profile panel; the next
// two ranges are the profile panel's upper Y and X limits.
inline constexpr const char* kShowProfile      = "&Display concentration profile during run";
inline constexpr const char* kConcRange        = "Conc Range:";
inline constexpr const char* kDistRange        = "Dist Range:";
// The engine divides this by 1000 and sleeps whole milliseconds, so entries below 1000 add no
// delay.
inline constexpr const char* kDelayLoop        = "Time Delay Loop (usec):";
inline constexpr const char* kButtonHelp       = "&Help";
inline constexpr const char* kButtonRead       = "&Read";
inline constexpr const char* kButtonSave       = "&Save";
inline constexpr const char* kButtonExpParam   = "Exp &Param";
inline constexpr const char* kButtonKinetics   = "&Kinetics";
inline constexpr const char* kButtonConc       = "&Conc";
inline constexpr const char* kButtonEquilibrium = "E&quilibrium";
inline constexpr const char* kButtonVariables  = "&Variables";
inline constexpr const char* kButtonSimulate   = "Si&mulate";
inline constexpr const char* kCannotWrite = "Can not open file for write.";

// The parameter dialogs' labels.
inline constexpr const char* kInitE         = "&Init E (V)";
// For CV, the engine refuses a run whose High E and Low E are less than 0.01 V apart, for example
// 0.300 and 0.295.
inline constexpr const char* kHighE         = "&High E (V)";
inline constexpr const char* kLowE          = "&Low E (V)";
inline constexpr const char* kPolarity      = "Init &P/N";
inline constexpr const char* kScanRate      = "Scan &Rate (V/s)";
inline constexpr const char* kSweepSegments = "S&weep Segments";
inline constexpr const char* kSampleInterval = "Sa&mple Interval (V)";
inline constexpr const char* kPolarities[] = {"Negative", "Positive"};
// Molar, so a 1 mM solution is entered as 0.001. The surface column below counts mol per cm2
// instead, and its numbers do not carry over.
inline constexpr const char* kConcColumn    = "Conc/M";
inline constexpr const char* kDiffColumn    = "D/(cm2/s)";
inline constexpr const char* kSurfaceColumn = "Conc/(mol/cm2)";
inline constexpr const char* kEqColumn      = "Concentration";
inline constexpr const char* kKoColumn      = "ko";
inline constexpr const char* kEoColumn      = "Eo";
inline constexpr const char* kAlphaColumn   = "alpha";
inline constexpr const char* kTemperature   = "&Temperature (Deg C)";
inline constexpr const char* kArea          = "&Area (cm2)";
inline constexpr const char* kResistance    = "&Resistance (ohm)";
inline constexpr const char* kCapacitance   = "&Capacitance (uF)";
inline constexpr const char* kKfColumn      = "kf";
inline constexpr const char* kKbColumn      = "kb";
inline constexpr const char* kDetermined    = "Determined";
inline constexpr const char* kFitTolerance  = "Error";
inline constexpr const char* kFitLow        = "Fit_el(v)";
inline constexpr const char* kFitHigh       = "Fit_eh(v)";
inline constexpr const char* kFitCapacitance = "Capacitance(uF)";
inline constexpr const char* kFix           = "Fix";
inline constexpr const char* kSkip          = "Skip";
inline constexpr const char* kSkipOne       = "Skip = 1";
inline constexpr const char* kSkipEntries[] = {"1", "2", "3", "4"};
inline constexpr const char* kDimensionlessLabel = "Dimensionless";
inline constexpr const char* kCurrentLabel  = "Current";
// clang-format on

}  // namespace CvSimText

// Control ids of the Digital Simulation dialog.
namespace CvSimId {
// clang-format off
inline constexpr int kMechanismEdit   = 1000;
// The ids run from 1000 to 1017 without a gap or a repeat, in the order of the labels in
// CvSimText. Many share a label's name, and only the namespace tells the two apart.
inline constexpr int kMechanismSelect = 1001;
inline constexpr int kSystemSelect    = 1002;
inline constexpr int kDimensionless   = 1003;
inline constexpr int kInitEquilibrium = 1004;
inline constexpr int kShowProfile     = 1005;
inline constexpr int kConcRange       = 1006;
inline constexpr int kDistRange       = 1007;
inline constexpr int kDelayLoop       = 1008;
inline constexpr int kHelp            = 1009;
inline constexpr int kRead            = 1010;
inline constexpr int kSave            = 1011;
inline constexpr int kExpParam        = 1012;
inline constexpr int kKinetics        = 1013;
inline constexpr int kConc            = 1014;
inline constexpr int kEquilibrium     = 1015;
inline constexpr int kVariables       = 1016;
// Choosing Simulate starts nothing inside the dialog: EditCvSimulation records the choice and the
// view hook posts the menu command for after the paint pass.
inline constexpr int kSimulate        = 1017;
// clang-format on
}  // namespace CvSimId
