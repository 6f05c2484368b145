/*
 * Holds the wording of the technique selection and parameter dialogs as compile-time strings,
 * beside the profile keys of the selection dialog. The keys alias ProfileKeys constants, so their
 * spelling has one source. Each parameter dialog has a nested namespace, which lets a name such as
 * kInitE repeat with its own text. Arrays are read by position, so reordering one changes what an
 * index means. Some strings are printf formats whose arguments must match, and long messages are
 * adjacent literals that the compiler joins, so a lost comma would merge two entries.
 */
#pragma once
// Captions, labels, list items, profile keys, warnings and messages of the technique
// catalogue and its parameter dialogs, in one place.

#include "app/ProfileKeys.h"

namespace TechText {

// Profile section and keys of the technique selection dialog (the profile's table of keys).
inline constexpr const char* kSettingsSection = ProfileKeys::kTechniqueSection;
// The kKey prefix separates stored keys from visible labels of the same name: kKeyAlwaysShowParams
// names the profile entry, kAlwaysShowParams is the text on screen.
inline constexpr const char* kKeyAlwaysShowParams = ProfileKeys::kAlwaysShowParams;
inline constexpr const char* kKeyDefaultTechnique = ProfileKeys::kDefaultTechnique;
inline constexpr const char* kKeyRunNow = ProfileKeys::kRunNow;
inline constexpr const char* kKeyShowOnNewDocument = ProfileKeys::kShowOnNewDocument;
inline constexpr const char* kKeyShowOnStartup = ProfileKeys::kShowOnStartup;
inline constexpr const char* kKeyViewAsTree = ProfileKeys::kViewAsTree;
// Names the entry that lists the saved category keys. The expand entries have names that depend on
// the categories, so this list is what tells a reader which ones to look for.
inline constexpr const char* kKeyCategories = ProfileKeys::kCategories;
// A category key is appended to this to form an entry name: with PotentialSweep the profile holds
// ExpandCategoryPotentialSweep.
inline constexpr const char* kKeyExpandPrefix = ProfileKeys::kExpandPrefix;
// Ends each key in the list, the last one included, as in "PotentialSweep|Time-Based|". A name
// without it at the end of the list is not loaded, so writing it only between keys would lose the
// last category.
inline constexpr const char* kCategorySeparator = ProfileKeys::kCategorySeparator;

// Technique selection dialog.
inline constexpr const char* kSelectCaption = "Electrochemical Techniques";
// The lower-case 'cv' in the hint agrees with CTechniqueName::ParseShortName, which ignores case
// but wants the whole name. The & before a letter marks it as the access key, by the usual dialog
// label convention.
inline constexpr const char* kSelectPrompt = "&Technique Selection (type 'cv' to select CV, etc.):";
inline constexpr const char* kPolarographicMode = "&Polarographic Mode";
inline constexpr const char* kViewAsTree = "&View as tree";
inline constexpr const char* kShowOnStartup = "&Show on startup";
inline constexpr const char* kShowOnNewDocument = "Show for &new documents";
inline constexpr const char* kUseCurrentOnStartup = "Use current tech on startup";
// Differs in wording from its profile key AlwaysShowParams. Rewording the label leaves saved
// settings readable; changing the key would not.
inline constexpr const char* kAlwaysShowParams = "Always confirm parameters";
inline constexpr const char* kRunNow = "Run prompt after params";
inline constexpr const char* kTechHelp = "Tech &Help";
inline constexpr const char* kListColumnTitle = "unused column title";
inline constexpr const char* kSelectTechnique = "Please select a technique.";
// These texts also yield the profile keys, by dropping the blanks: "Alternating Current (AC)" is
// stored as "AlternatingCurrent(AC)". Rewording one therefore orphans its saved expansion state,
// and a text must not contain the category separator. Keep the bound equal to the number of texts,
// since a larger one leaves null pointers at the end for loops over the array to follow.
inline constexpr const char* kCategories[7] = {
    "Specialty",
    "Potential Sweep",
    "Potential Step/Pulse",
    "Galvanostatic (controlled current)",
    "Time-Based",
    "Alternating Current (AC)",
    "Other",
};

// Buttons shared by the dialogs.
inline constexpr const char* kOk = "OK";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kHelp = "Help";
// Takes H as access key, which High E in Ca and Cv also uses; kHelp is the same word without a
// key.
inline constexpr const char* kHelpAmp = "&Help";

// Drop-down list items.
inline constexpr const char* kPolarity[2] = {"Negative", "Positive"};
// Position 0 is off and 4 is on; positions 1 to 3 raise the frequency limit from 0.01 to 1 to 100
// Hz.
inline constexpr const char* kBias[5] = {"Off", "Below 0.01 Hz", "Below 1 Hz", "Below 100 Hz",
                                         "On"};
// Imp and ImpSns declare their own kAutomatic, which hides this one inside those namespaces. The
// ImpSns text adds an access key, so the qualifier decides which text is shown.
inline constexpr const char* kAutomatic = "Automatic";
// Spelled out because kDecadeItem can only produce items with mantissa 1; the three-digit exponent
// matches that format.
inline constexpr const char* kSensTwoTenths = "2.e-001";
// Takes an int and pads it to three digits: k = 3 gives "1.e-003" and k = 12 gives "1.e-012". The
// minus sign is part of the text, so a negative k would print two of them.
inline constexpr const char* kDecadeItem = "1.e-%03d";  // 10^-k for k >= 0
// Position i stands for 10^-(6 + i) C/V, so position 2 is 1.e-8 C/V.
inline constexpr const char* kChargeScales[4] = {"1.e-6 C/V", "1.e-7 C/V", "1.e-8 C/V",
                                                 "1.e-9 C/V"};

// Parameter dispatch.
inline constexpr const char* kInvalidTechnique = "Invalid technique ID = %d.";
inline constexpr const char* kReportTo = "Please report this error to ";
// Completes kReportTo, which ends in a blank for this purpose; the full stop here closes the
// joined sentence.
inline constexpr const char* kContact = "the QEL developers.";

// Parameter checks.
inline constexpr const char* kWarningCaption = "Warning";
inline constexpr const char* kInformCaption = "Inform";
// The 1000 Hz and 2 sec limits are plain text here, so a change to the check that shows this
// message has to be repeated in it.
inline constexpr const char* kImptMinInterval =
    "When frequency above 1000 Hz, minimum sample interval is 2 sec.";
// Needs a double argument and rounds it to whole seconds: 2.0 prints as "2", while 0.4 would print
// as "0".
inline constexpr const char* kIntervalAdjusted = "Sample interval is adjusted to %.0f sec.";
inline constexpr const char* kLongDataLength =
    "Sample interval is adjusted due to long data length.";
// States the sampling theorem's limit: a 10 Hz signal needs at least 20 samples per second, so an
// interval above 0.05 sec brings up this case.
inline constexpr const char* kAliasing =
    "Sample frequency is less than twice of signal frequency. Aliasing will occur.";

// Parameter warnings, code 1..26 at index code - 1.
inline constexpr const char* kWarnings[26] = {
    "Maximum 100 V/s for two channel measurements. Automatically changed to 100 V/s.",
    "Minimum 2 points needed for X direction.\nPlease readjust distance or increment.",
    "Minimum 2 points needed for Y direction.\nPlease readjust distance or increment.",
    "Distance can not be zero.\nPlease readjust distance.",
    "Scan rate must be less than 0.25V/s for electrodes swap.",
    "No electrodes swap if both electrode potentials scan.",
    "No electrodes swap if auxiliary channel is turned on.",
    "No constant current mode for Z scan. Automatically change to Amperometric mode.",
    "No auxiliary channel when two current channels are turned on.",
    "No 2nd channel available for potentiometric mode.",
    "No 2nd channel available for constant current mode.",
    "Minimum 2e-5 sec sample interval for two channel measurements. Automatically changed to "
    "2e-5 sec.",
    "Maximum 25K Hz for two channel measurements. Automatically changed to 25K Hz.",
    "No 2nd channel available for impedance mode.",
    "The max freq for galvanostatic impedance is 10000 Hz. Automatically changed to 10000 Hz.",
    "No galvanostatic impedance mode is available. \nAutomatically changed to single "
    "frequency potentiostat mode.",
    "The max freq for FT impedance is 100000 Hz. Automatically changed to 100000 Hz.",
    "Electrode swap works if scan rate is less than 6.25V/s for single channel measurements.",
    "(Incrment distance / increment time) should not exceed maximum motor moving speed "
    "(1500um/s). Automatically increase the increment time.",
    "Too many data points. Automatically increase the sample interval.",
    "Minimum sample interval 0.001V when scan rate is greater than 0.001V/s.",
    "When scan potential range exceeds 6.5535V, sample interval 0.0005V is not valid. It is "
    "adjusted to 0.001V",
    "When scan potential range exceeds 6.5535V, sample interval 0.00015V is not valid. It is "
    "adjusted to 0.0002V",
    "Minimum sample interval 0.001V, if automatic sensitivity or two electrodes swapped.",
    "Swap two electrodes is not allowed for the given parameters.",
    "When ac amplitude is less than 0.2 mV, the max frequency is 100000 Hz. Automatically "
    "changed to 100000 Hz.",
};

// Parameter dialogs: captions and control labels.

namespace Be {
// The access keys in this group are all different: E, R, D, P, T, S and A. Run Time has none, as R
// and T already belong to End Current Ratio and Preelectrolysis Time. Check a new label's letter
// against the group.
inline constexpr const char* kCaption = "Bulk Electrolysis with Coulometry Parameters";
inline constexpr const char* kElectrolysisE = "&Electrolysis E (V) .................";
inline constexpr const char* kEndCurrentRatio = "End Current &Ratio (%) .........";
inline constexpr const char* kRunTime = "Run Time (s) ......................";
inline constexpr const char* kDataStorageInterval = "&Data Storage Interval (s)......";
inline constexpr const char* kPreelectrolysisE = "&Preelectrolysis E (V) ............";
inline constexpr const char* kPreelectrolysisTime = "Preelectrolysis &Time (s) .......";
inline constexpr const char* kSensitivity = "&Sensitivity (A/V) ................";
inline constexpr const char* kAutoSens = "&Auto Sens";
}  // namespace Be
namespace Ca {
inline constexpr const char* kCaption = "Chronoamperometry Parameters";
inline constexpr const char* kInitE = "&Init E (V) ........................";
inline constexpr const char* kHighE = "&High E (V) .....................";
inline constexpr const char* kLowE = "&Low E (V) ......................";
inline constexpr const char* kInitialStepPolarity = "Initial Step &Polarity.........";
inline constexpr const char* kNumberOfSteps = "&Number of Steps ...........";
inline constexpr const char* kPulseWidth = "Pulse &Width (sec) ..........";
inline constexpr const char* kSampleInterval = "Sample Inter&val (sec) ....";
inline constexpr const char* kQuietTime = "&Quiet Time (sec) ............";
inline constexpr const char* kSensitivity = "&Sensitivity (A/V) ............";
// The 0.005 s limit is spelled into the label, so it has to follow any change to the limit itself.
// Cv has the same option without a condition, and Lsv ties it to the scan rate.
inline constexpr const char* kAuxSignalRecording =
    "Auxiliary Signal Recording When Sample Interval >= 0.005 s";
}  // namespace Ca
namespace Cc {
inline constexpr const char* kCaption = "Chronocoulometry Parameters";
inline constexpr const char* kInitE = "&Init E (V) ........................";
inline constexpr const char* kFinalE = "&Final E (V) .....................";
inline constexpr const char* kNumberOfSteps = "&Number of Steps ...........";
inline constexpr const char* kPulseWidth = "Pulse Width (sec) ..........";
inline constexpr const char* kSampleInterval = "Sample Inter&val (sec) ....";
inline constexpr const char* kQuietTime = "&Quiet Time (sec) ............";
// Names two units, unlike the A/V of the other sensitivity labels, because a charge scale is given
// in C/V, as in kChargeScales.
inline constexpr const char* kSensitivity = "&Sensitivity (C or A/V) ....";
}  // namespace Cc
namespace Cv {
inline constexpr const char* kCaption = "Cyclic Voltammetry Parameters";
inline constexpr const char* kInitE = "&Init E (V) ........................";
inline constexpr const char* kHighE = "&High E (V) .....................";
inline constexpr const char* kLowE = "&Low E (V) .....................";
inline constexpr const char* kFinalE = "Final E (V) ....................";
inline constexpr const char* kInitialScanPolarity = "Initial Scan &Polarity........";
inline constexpr const char* kScanRate = "Scan &Rate (V/s) ...........";
// W is the access key here and M in Sample Interval, since S is taken by Sensitivity.
inline constexpr const char* kSweepSegments = "S&weep Segments ..........";
inline constexpr const char* kSampleInterval = "Sa&mple Interval (V) .......";
inline constexpr const char* kQuietTime = "&Quiet Time (sec) ............";
inline constexpr const char* kSensitivity = "&Sensitivity (A/V) ............";
// Carries its scan rate condition in the text, as the Lsv label does; the Be and Tafel labels
// offer automatic sensitivity without one.
inline constexpr const char* kAutoSens = "&Auto Sens if Scan Rate <= 0.01 V/s";
inline constexpr const char* kEnableFinalE = "Enable Final E";
inline constexpr const char* kAuxSignalRecording = "Auxiliary Signal Recording";
}  // namespace Cv
namespace Impe {
inline constexpr const char* kCaption = "Impedance - Potential Parameters";
inline constexpr const char* kInitE = "&Init E (V) ........................";
inline constexpr const char* kFinalE = "&Final E (V) .....................";
inline constexpr const char* kIncrE = "Incr &E (V) .......................";
inline constexpr const char* kAmplitude = "&Amplitude (V) .................";
inline constexpr const char* kFrequency = "&Frequency (Hz) .............";
// Cycles apply below 10 Hz here and in Impt, whereas the Imp grid labels its bands in cycles only
// from 1 Hz down. The two limits are separate, so do not align one text with the other.
inline constexpr const char* kCycles = "&Cycles (below 10 Hz) ....";
inline constexpr const char* kQuietTime = "&Quiet Time (sec) ............";
inline constexpr const char* kBiasDcCurrent = "Bias DC Current ..........";
inline constexpr const char* kSensitivity = "&Sensitivity (A/V) ............";
}  // namespace Impe
namespace Impt {
inline constexpr const char* kCaption = "Impedance - Time Parameters";
inline constexpr const char* kInitE = "&Init E (V) .............................";
inline constexpr const char* kAmplitude = "&Amplitude (V) ......................";
inline constexpr const char* kFrequency = "&Frequency (Hz) ..................";
inline constexpr const char* kSampleInterval = "&Sample Interval (sec) .........";
inline constexpr const char* kRunTime = "&Run Time (sec) ..................";
inline constexpr const char* kCycles = "&Cycles (below 10 Hz) .........";
inline constexpr const char* kQuietTime = "&Quiet Time (sec) .................";
inline constexpr const char* kBiasDcCurrent = "Bias DC Current ...............";
inline constexpr const char* kSensitivity = "&Sensitivity (A/V) .................";
}  // namespace Impt
namespace Lsv {
inline constexpr const char* kCaption = "Linear Sweep Voltammetry Parameters";
inline constexpr const char* kInitE = "&Init E (V) ........................";
inline constexpr const char* kFinalE = "&Final E (V) .....................";
inline constexpr const char* kScanRate = "Scan &Rate (V/s) ............";
inline constexpr const char* kSampleInterval = "Sa&mple Interval (V) ........";
inline constexpr const char* kQuietTime = "&Quiet Time (sec) ............";
inline constexpr const char* kSensitivity = "&Sensitivity (A/V) ............";
// O is free as an access key in this group; the others are I, F, R, M, Q, S and A.
inline constexpr const char* kOcpAsCenterPotential =
    "&Open Circuit Potential as the Center Potential";
inline constexpr const char* kAutoSens = "&Auto Sens if Scan Rate <= 0.01 V/s";
inline constexpr const char* kAuxSignalRecording =
    "Auxiliary Signal Recording if Scan Rate <= 0.25 V/s";
}  // namespace Lsv
namespace Ocpt {
// This group has no initial potential and no sensitivity in A/V, because an open circuit potential
// is measured rather than applied. The two E limits are bounds in volts.
inline constexpr const char* kCaption = "Open Circuit Potential - Time Parameters";
inline constexpr const char* kRunTime = "Run &Time (sec) ..............";
inline constexpr const char* kSampleInterval = "S&ample Interval (sec) .....";
inline constexpr const char* kHighELimit = "&High E Limit (V) ..............";
inline constexpr const char* kLowELimit = "&Low E Limit (V) ..............";
}  // namespace Ocpt
namespace Tafel {
inline constexpr const char* kCaption = "Tafel Plot Parameters";
inline constexpr const char* kInitE = "&Init E (V) ....................................";
inline constexpr const char* kFinalE = "&Final E (V) ................................";
inline constexpr const char* kSweepSegment = "&Sweep Segment ...................";
inline constexpr const char* kHoldTimeAtFinalE = "&Hold Time at Final E (s) .....";
inline constexpr const char* kScanRate = "Scan &Rate (V/s) ....................";
inline constexpr const char* kQuietTime = "&Quiet Time (sec) ...................";
inline constexpr const char* kSensitivity = "&Sensitivity (A/V) ....................";
inline constexpr const char* kAutoSens = "&Auto Sens";
}  // namespace Tafel
namespace Imp {
inline constexpr const char* kCaption = "A.C. Impedance Parameters";
inline constexpr const char* kInitE = "&Init E (V) ............................";
inline constexpr const char* kHighFrequency = "&High Frequency (Hz) .....";
inline constexpr const char* kLowFrequency = "&Low Frequency (Hz) ......";
inline constexpr const char* kAmplitude = "&Amplitude (V) ...................";
inline constexpr const char* kQuietTime = "&Quiet Time (sec) .............";
inline constexpr const char* kSensitivityGroup = "Sensitivity Scale Setting";
// Repeats the outer kAutomatic so that the pair with kManual is complete under the Imp qualifier.
inline constexpr const char* kAutomatic = "Automatic";
inline constexpr const char* kManual = "Manual";
inline constexpr const char* kModeGroup = "Measurement Mode";
// Position selects the mode: 0 FT, 1 single frequency, 2 galvanostatic. kWarnings refers to the
// same three: code 15, at index 14, limits galvanostatic mode to 10000 Hz, code 16 falls back to
// single frequency, and code 17 limits FT to 100000 Hz.
inline constexpr const char* kModes[3] = {"FT", "Single Freq.", "Galvanostatic"};
inline constexpr const char* kGridGroup = "Measuring Time or Cycles and Points";
inline constexpr const char* kAvrgCycles = "Avrg/Cycles";
inline constexpr const char* kPointsPerDecade = "Points / Decade Freq";
// Runs from high to low frequency. Positions 7 to 11, from 1 Hz down, are marked as counted in
// cycles, and the seven above are not. The first band covers only 1M to 3M Hz, less than half a
// decade, while each of the others spans a full one.
inline constexpr const char* kBands[12] = {
    "1M - 3M Hz :",
    "100K - 1M Hz :",
    "10K - 100K Hz :",
    "1K - 10K Hz :",
    "100 - 1K Hz :",
    "10 - 100 Hz :",
    "1 - 10 Hz :",
    "0.1 - 1 Hz (cycles):",
    "0.01 - 0.1 Hz (cycles):",
    "0.001 - 0.01 Hz (cyc):",
    ".0001 - .001 Hz (cyc):",
    ".00001 - .0001 Hz (cyc):",
};
inline constexpr const char* kBiasDcCurrent = "Bias DC Current During Run :";
}  // namespace Imp
namespace ImpSns {
inline constexpr const char* kCaption = "Manual Sensitivity Setting";
inline constexpr const char* kFrequencyRange = "Frequency Range";
inline constexpr const char* kSensitivity = "Sensitivity (A/V)";
inline constexpr const char* kAutomatic = "&Automatic";
// Lists the same twelve ranges in the same order as Imp::kBands, so one index means one band in
// both; insert or move a band in both arrays together. The first seven carry distinct access keys,
// 3, M, K, H, Z, 0 and 1, and the five lowest bands have none.
inline constexpr const char* kBands[12] = {
    "1M - &3M Hz .....................",     "100K - 1&M Hz .................",
    "10&K - 100K Hz .................",      "1K - 10K &Hz .....................",
    "100 - 1000 H&z ..................",     "1&0 - 100 Hz ......................",
    "&1 - 10 Hz ..........................", "0.1 - 1 Hz .........................",
    "0.01 - 0.1 Hz ....................",    "0.001 - 0.01 Hz ................",
    "0.0001 - 0.001 Hz ............",        "0.00001 - 0.0001 Hz .......",
};
}  // namespace ImpSns

}  // namespace TechText
