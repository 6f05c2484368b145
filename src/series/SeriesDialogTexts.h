/*
 * Holds the wording of the parameter dialogs as compile-time constants: titles, labels, option
 * lists and two printf formats for sensitivity items. SeriesText is reopened for one family of
 * techniques after another but stays a single namespace, so a name defined in one block is visible
 * in the later ones and cannot be defined twice. GatedDialogText borrows shared texts through
 * using-declarations and builds some arrays from SeriesText constants, so SeriesText has to come
 * first. It also defines versions of its own under names SeriesText has too, kInitE for example,
 * so the namespace decides which wording appears. In the option arrays the order counts as much as
 * the words.
 */
#pragma once

// The texts of the other series' parameter dialogs, as their templates show them (their
// spellings and trailing blanks included).
namespace SeriesText {
// Printf format for a sensitivity item: a leading digit, then the exponent padded with zeros to
// three places. Arguments 1 and 2 give 1.e-002, and 2 and 1 give 2.e-001. The minus sign is part
// of the text, so the exponent is passed as a positive number; passing -2 would print 1.e--02.
inline constexpr const char* kSensItem = "%d.e-%03d";
inline constexpr const char* kAutomatic = "Automatic";
// Takes a third argument for the unit and does not pad the exponent: 1, 6 and kAmpsPerVolt give
// 1.e-6 A/V, where the digits alone through kSensItem would read 1.e-006. The %s needs a C string,
// so a std::string has to be passed through c_str().
inline constexpr const char* kUnitItem = "%d.e-%d %s";
inline constexpr const char* kAmpsPerVolt = "A/V";
inline constexpr const char* kCoulombsPerVolt = "C/V";
// These three fixed items are spelled exactly as kSensItem prints them: from 2 and 1 here, 1 and 1
// for kOneTenth, 4 and 2 for kFourHundredths. Keep them in step with that format. The names test
// compares list items as strings and expects, for instance, 2.e-001 at the top of the CSsf list
// when its selector is 1.
inline constexpr const char* kTwoTenths = "2.e-001";
inline constexpr const char* kOneTenth = "1.e-001";
inline constexpr const char* kFourHundredths = "4.e-002";
// Entries count from zero, so Negative is 0 and Positive is 1. Reordering an option array such as
// this one changes the text an index stands for, and the compiler has no way to notice.
inline constexpr const char* kPolarity[] = {"Negative", "Positive"};
inline constexpr const char* kCathodicAnodic[] = {"Cathodic", "Anodic"};
inline constexpr const char* kDischargeCharge[] = {"Discharge", "Charge"};
inline constexpr const char* kScales[] = {"1", "2", "3"};
// On is index 3 here but index 4 in kBiasFive, which has an extra 0.01 Hz choice at index 1 that
// moves the later entries up by one. An index is therefore good only for the array it belongs to:
// 1 reads "Below 1 Hz" here and "Below 0.01 Hz" there.
inline constexpr const char* kBias[] = {"Off", "Below 1 Hz", "Below 100 Hz", "On"};

// Titles.
inline constexpr const char* kCaTitle = "Chronoamperometry Parameters";
// One letter apart from kCaTitle. Folding the two into one constant would change the title of
// whichever dialog uses the other spelling.
inline constexpr const char* kCaTitleTypo = "Cheonoamperometry Parameters";
inline constexpr const char* kCaTitleFor = "Parameters for Chronoamperometry";
inline constexpr const char* kCvTitle = "Cyclic Voltammetry Parameters";
inline constexpr const char* kCvTitleFor = "Parameters for Cyclic Voltammetry";
inline constexpr const char* kCvTitleSingular = "Cyclic Voltammetry Parameter";

// Labels shared by the families.
inline constexpr const char* kInitE = "&Init E (V) ........................";
// The & is not displayed. Windows underlines the letter after it and makes it the access key, so
// this label answers to Alt+H. If two labels in one dialog claim the same letter, the key no
// longer leads straight to one field, so a new & needs a letter the dialog has not used. The dots
// are ordinary characters of the text, which makes labels with a different number of dots unequal
// strings.
inline constexpr const char* kHighE = "&High E (V) .....................";
inline constexpr const char* kLowE = "&Low E (V) ......................";
// Has no access key. kLsvFinalE is the same wording with F as its key, and kCcFinalE has that key
// and a longer run of dots, so the three cannot stand in for one another.
inline constexpr const char* kFinalE = "Final E (V) ....................";
inline constexpr const char* kScanPolarity = "Initial Scan &Polarity........";
// Uses P, the same key as kScanPolarity, so the two suit dialogs that show one or the other but
// not both.
inline constexpr const char* kStepPolarity = "Initial Step &Polarity.........";
inline constexpr const char* kScanRate = "Scan &Rate (V/s) ...........";
inline constexpr const char* kSweepSegments = "S&weep Segments ..........";
// A sweep's interval is given in volts and a step's, in kSampleIntervalS, in seconds, so a number
// cannot be carried from one field to the other unchanged. The scan rate links them: 0.001 V at
// 0.1 V/s is one point every 0.01 s. The keys differ as well, M here and V there.
inline constexpr const char* kSampleIntervalV = "Sa&mple Interval (V) .......";
inline constexpr const char* kSampleIntervalS = "Sample Inter&val (sec) ....";
inline constexpr const char* kQuietTime = "&Quiet Time (sec) ............";
inline constexpr const char* kSensitivity = "&Sensitivity (A/V) ............";
inline constexpr const char* kNumberOfSteps = "&Number of Steps ...........";
inline constexpr const char* kPulseWidth = "Pulse &Width (sec) ..........";
inline constexpr const char* kScanCompleteCycles = "Scan Complete Cycles";
inline constexpr const char* kEnableFinalE = "Enable Final E";
inline constexpr const char* kE1On = "E1 On";
inline constexpr const char* kIndependentCell = "Independent Cell";
// The digits in names like this one are the limit with its decimal point dropped: 025 is 0.25, 05
// is 0.5, 01 is 0.1, 001 is 0.01 and 0005 is 0.005. The leading zeros therefore matter, as kAux01
// and kAutoSens001 are a factor of ten apart, while kQcm1 and kSwap25 stand for whole numbers, 1
// and 25 V/s.
inline constexpr const char* kAux025 = "Auxiliary Signal Recording if Scan Rate <= 0.25 V/s";
inline constexpr const char* kAux025Typo = "Auxiliary Singal Recording if Scan Rate <= 0.25 V/s";
inline constexpr const char* kAux05 = "Auxiliary Signal Recording if Scan Rate <= 0.5 V/s";
inline constexpr const char* kAux01 = "Auxiliary Signal Recording if Scan Rate <= 0.1 V/s";
inline constexpr const char* kQcm025 = "QCM On if Scan Rate <= 0.25 V/s";
inline constexpr const char* kQcm1 = "QCM On if Scan Rate <= 1V/s";
// The limit is only wording at this point. Editing the number changes what the user reads and
// nothing about when the option takes effect, so the text and the code that applies the limit have
// to be changed together.
inline constexpr const char* kAutoSens001 = "&Auto Sens if Scan Rate <= 0.01 V/s";
inline constexpr const char* kAutoSens0005 = "&Auto Sens if Scan Rate <= 0.005 V/s";
inline constexpr const char* kHiRes05 = "High Resolution ADC if Scan Rate <= 0.5 V/s";
inline constexpr const char* kHiRes02 = "High Resolution ADC if Scan Rate <= 0.2 V/s";
inline constexpr const char* kSwap = "Swap Electrode 1 and 2";
// Ends in one blank, and kLsvSwap25 in two. They look alike on screen but compare as different
// strings, so trimming or evening out the blanks inside the quotes would alter the text.
inline constexpr const char* kSwap25 = "Swap Electrode 1 and 2 if Scan Rate is <= 25 V/s ";

// Linear sweep voltammetry.
inline constexpr const char* kLsvTitle = "Linear Sweep Voltammetry Parameters";
inline constexpr const char* kLsvFinalE = "&Final E (V) ....................";
inline constexpr const char* kOcpCenter = "&Open Circuit Potential as the Center Potential";
// Differs from kQcm1 only in the small "on", as kLsvQcm025 does from kQcm025. A case-sensitive
// comparison keeps each pair apart.
inline constexpr const char* kLsvQcm1 = "QCM on if Scan Rate <= 1V/s";
inline constexpr const char* kLsvQcm025 = "QCM on if Scan Rate <= 0.25 V/s";
inline constexpr const char* kLsvTitleTypo = "Linear Sweep voltammetry Parametrs";
inline constexpr const char* kOcptTitle = "Open Circuit Potential - Time Parameters";
// The closing blank is the whole difference from kOcptTitle.
inline constexpr const char* kOcptTitleBlank = "Open Circuit Potential - Time Parameters ";
inline constexpr const char* kOcptTitleShort = "Open Circuit Potential Parameters";
inline constexpr const char* kOcptTitleVs = "Parameters for Open Circuit Potential vs Time";
inline constexpr const char* kOcptTitleFor = "Parameters for Open Circuit Potential - Time";
inline constexpr const char* kRunTime = "Run Time (sec) ..............";
inline constexpr const char* kOcptQcm = "QCM On When SI >= 0.005 s";
inline constexpr const char* kQcmTitle = "Quartz Crystal Microbalance Parameters";
inline constexpr const char* kSonicTitle = "Parameters for CP with  Sonication";
inline constexpr const char* kSwgTitle = "Parameters for Sqaure Wave Generator";
inline constexpr const char* kOtherTitle = "Other Controls";
inline constexpr const char* kCurrentA = "Current (A)";
inline constexpr const char* kOnTimer = "On Timer (s)";
inline constexpr const char* kOffTimer = "Off Timer (s)";
inline constexpr const char* kSonicationTimer = "Sonication Timer (s)";
// The percent sign is plain text, as it is in kEndCurrentRatio and kCurrentTolerance. Such labels
// must never be handed to a printf-style function as the format, where "%)" would be read as a
// conversion; pass them as an argument to %s instead.
inline constexpr const char* kSonicationIntensity = "Sonication Intensity (%)";
inline constexpr const char* kSampleIntervalSShort = "Sample Interval (s)";
inline constexpr const char* kNumberOfCycles = "Number of Cycles";
inline constexpr const char* kSonicationOnWhen = "Sonication On When";
// Read after the kSonicationOnWhen label: index 0 means sonication runs while the current is off,
// index 1 while it is on. Zero does not mean that sonication is disabled.
inline constexpr const char* kSonicationOptions[] = {"Current Off", "Current On"};
inline constexpr const char* kStepEi = "Step Ei (V)";
inline constexpr const char* kStepEf = "Step Ef (V)";
inline constexpr const char* kFrequencyHz = "Frequency (Hz)";
inline constexpr const char* kWeDischarge = "WE Static Discharge Protection";
// Index 0 is not a plain "off": by its wording the protection is dropped at high sensitivity only.
// The plain pair is kOffOn, where 0 is Off and 1 is On.
inline constexpr const char* kWeDischargeOptions[] = {"Off at High Sensitivity", "On All Times"};
inline constexpr const char* kSpectrometer = "Spectrometer Control";
inline constexpr const char* kOffOn[] = {"Off", "On"};
inline constexpr const char* kFanControl = "Fan Control";
inline constexpr const char* kFanDuringRun = "Fan On during Run";
inline constexpr const char* kFanBetweenRuns = "Fan On between Runs";
inline constexpr const char* kLsvSwap25 = "Swap Electrode 1 and 2 if Scan Rate is <= 25 V/s  ";

// Chronoamperometry check boxes.
inline constexpr const char* kCaQcm0001 = "QCM On When Sample Interval >= 0.001 s";
// Conditions on the sample interval are lower limits, while those on the scan rate are upper
// limits. Both point the same way, since a longer interval or, at a fixed interval in volts, a
// slower scan leaves more time per point. An interval of 0.01 s meets this text and one of 0.001 s
// does not.
inline constexpr const char* kCaQcm0005 = "QCM On When Sample Interval >= 0.005 s";
inline constexpr const char* kCaAux0005 = "Auxiliary Signal Recording When Sample Interval >= 0.005 s";
inline constexpr const char* kCaAux001 = "Auxiliary Signal Recording When Sample Interval >= 0.01 s";
inline constexpr const char* kCaAux0005Typo = "Auxiliary Signal Recording When Sample Inteval >= 0.005 s";
// States the same 0.01 s limit as kCaAux001 with "if" in place of "When".
inline constexpr const char* kCaAuxIf001 = "Auxiliary Signal Recording if Sample Interval >= 0.01 s";
inline constexpr const char* kCaSwap = "Swap electrodes when one step and one hold, and SI >=0.001s";

// The electrode blocks.
inline constexpr const char* kOn = "On";
inline constexpr const char* kScan = "Scan";
inline constexpr const char* kStep = "Step";
inline constexpr const char* kSsf = "SSF";
inline constexpr const char* kElectrodeSens = "Sensitivity (A/V) .....";
inline constexpr const char* kElectrodePotential = "Potential (V) ...........";
inline constexpr const char* kDifferentialE = "Differential E (V) ...";
inline constexpr const char* kAcCoupling = "AC Coupling";
inline constexpr const char* kGain10 = "Gain 10";
inline constexpr const char* kAllGroup = "Channel 2-8 All ";
inline constexpr const char* kAllSens = "Sensitivity (A/V):";
inline constexpr const char* kE2to8 = "E2-8 (V):";
inline constexpr const char* kCopyUp = "^";
inline constexpr const char* kElectrodes = "Electrodes";
inline constexpr const char* kElectrode2 = "Electrode 2";
// Starts at electrode 2, so electrode n sits at index n - 2: electrode 2 at 0 and electrode 8 at
// 6. There are seven entries, and looping to eight would read past the end. The first has the same
// text as kElectrode2, but it is a separate literal that has to be edited separately.
inline constexpr const char* kElectrodeRows[] = {"Electrode 2", "Electrode 3", "Electrode 4",
                                                 "Electrode 5", "Electrode 6", "Electrode 7",
                                                 "Electrode 8"};
inline constexpr const char* kScanMode = "Scan Mode";
inline constexpr const char* kStepMode = "Step Mode";
inline constexpr const char* kModeOptions[] = {"Simultaneous", "Sequential"};
// Off is index 0, so the two scanning choices are 2 and 3 and a constant potential is 1. The plain
// on-or-off view of the second electrode is the separate kE2On text.
inline constexpr const char* kE2ModeOptions[] = {"Off", "Constant E", "Scan", "Diff Scan"};
inline constexpr const char* kAlsoApplyTo = "Also apply to";
// Channel n sits at index n - 1, one place off from kElectrodeRows, which begins at 2. Index 1 is
// CH2 here and Electrode 3 there, so one loop counter cannot serve both arrays without an offset.
inline constexpr const char* kChannels[] = {"CH1", "CH2", "CH3", "CH4", "CH5", "CH6", "CH7", "CH8"};
inline constexpr const char* kAll = "All";
}  // namespace SeriesText

// Pulse families.
namespace SeriesText {
inline constexpr const char* kDdpaTitle = "Double Differential Pulse Amperometry Parameters";
inline constexpr const char* kDdpaTitleShort = "Double Differential Pulse Amperometry";
inline constexpr const char* kDdpaTitleFor = "Parameters for Double Differential Pulse Amperometry";
inline constexpr const char* kFirstDpa = "First DPA";
inline constexpr const char* kSecondDpa = "Second DPA";
inline constexpr const char* kOpenCircuitCleaning = "Open Circuit during Cleaning";
inline constexpr const char* kCleaningE1 = "&Cleaning E1 (V)";
inline constexpr const char* kCleaningE2 = "Cleanin&g E2 (V)";
// The four pulse potentials take their digits as access keys, which leaves the letters to the
// other fields. The pulse times cannot use the same digits, so they mark successive letters of the
// word instead: P, U, L and E for T1 to T4.
inline constexpr const char* kPulseE1 = "Pulse E&1 (V)";
inline constexpr const char* kPulseE2 = "Pulse E&2 (V)";
inline constexpr const char* kPulseE3 = "Pulse E&3 (V)";
inline constexpr const char* kPulseE4 = "Pulse E&4 (V)";
inline constexpr const char* kRunningTime = "&Running Time (sec)";
inline constexpr const char* kCleaningTime1 = "Cleaning &Time (sec)";
// Shows the same words as kCleaningTime1 but has N as its key instead of T, so that two cleaning
// times in one dialog can each be reached. Using one constant for both fields would make them
// share a key.
inline constexpr const char* kCleaningTime2 = "Clea&ning Time (sec)";
inline constexpr const char* kPulseT1 = "&Pulse T1 (sec)";
inline constexpr const char* kPulseT2 = "P&ulse T2 (sec)";
inline constexpr const char* kPulseT3 = "Pu&lse T3 (sec)";
inline constexpr const char* kPulseT4 = "Puls&e T4 (sec)";
inline constexpr const char* kScalesDuringRun = "Scales &during Run";
inline constexpr const char* kExternalTrigger = "&External Trigger Start";
}  // namespace SeriesText

// Chronocoulometry and bulk electrolysis.
namespace SeriesText {
inline constexpr const char* kCcTitle = "Chronocoulometry Parameters";
inline constexpr const char* kCcTitleFor = "Parameters for Chronocoulometry";
inline constexpr const char* kCcFinalE = "&Final E (V) .....................";
inline constexpr const char* kCcPulseWidth = "Pulse Width (sec) ..........";
inline constexpr const char* kCcQuietTime = "&Quiet Time (sec) ...........";
// Leaves the unit open because a charge scale is in C/V and a current scale in A/V. kUnitItem is
// the format that writes the unit into the item itself, with kCoulombsPerVolt or kAmpsPerVolt as
// its last argument.
inline constexpr const char* kCcChargeSens = "&Sensitivity (C or A/V) ....";
inline constexpr const char* kBeTitle = "Bulk Electrolysis with Coulometry Parameters";
inline constexpr const char* kBeTitleLower = "Bulk Electrolysis with coulometry Parameters";
inline constexpr const char* kBeTitleShort = "Bulk Electrolysis with Coulometry";
inline constexpr const char* kBeTitlePlain = "Bulk Electrolysis Parameters";
inline constexpr const char* kPreE = "&Preelectrolysis E (V) ............";
inline constexpr const char* kPreTime = "Preelectrolysis &Time (s) .......";
inline constexpr const char* kElectrolysisE = "&Electrolysis E (V) .................";
inline constexpr const char* kEndCurrentRatio = "End Current &Ratio (%) .........";
inline constexpr const char* kDataStorageInterval = "&Data Storage Interval (s)......";
inline constexpr const char* kBeSensitivity = "&Sensitivity (A/V) ................";
// The form without a condition. kAutoSens001 and kAutoSens0005 begin with the same words and the
// same A key but go on to name a scan-rate limit.
inline constexpr const char* kAutoSensPlain = "&Auto Sens";
}  // namespace SeriesText

// AC voltammetry.
namespace SeriesText {
inline constexpr const char* kAcvTitle = "AC Voltammetry Parameters";
inline constexpr const char* kAcvTitleDots = "A.C. Voltammetry Parameters";
// One of three wordings for the same technique. kShacvTitle writes "A.C." with points, and the
// constant of that name in GatedDialogText spells out "Second", so check the namespace before
// reusing any of them.
inline constexpr const char* kAcvSecondHarmonic = "2nd Harmonic AC Voltammetry Parameters";
inline constexpr const char* kAutoSensScale = "&Auto Sensitivity Scale";
inline constexpr const char* kAmplitude = "&Amplitude (V)";
inline constexpr const char* kAcvFinalE = "&Final E (V)";
inline constexpr const char* kFrequency = "&Frequency (Hz)";
inline constexpr const char* kIncrE = "Incr &E (V)";
inline constexpr const char* kSamplePeriod = "&Sample Period (sec)";
inline constexpr const char* kBiasDcCurrent = "Bias DC Current";
inline constexpr const char* kQcmOn = "QCM On";
}  // namespace SeriesText

// Differential normal pulse voltammetry and differential pulse amperometry.
namespace SeriesText {
inline constexpr const char* kDnpvTitle = "Differential Normal Pulse Voltammetry Parameters";
// Only the closing blank separates this from kDnpvTitle.
inline constexpr const char* kDnpvTitleBlank = "Differential Normal Pulse Voltammetry Parameters ";
inline constexpr const char* kDnpvTitleFor = "Parameters for Differential Normal Pulse Voltammetry";
inline constexpr const char* kDnpvTitleShort = "Differential Normal Pulse Voltammetry";
inline constexpr const char* kOpenCircuitInitialE = "Open Circuit at Initial E";
inline constexpr const char* kPulsePeriod = "&Pulse Period (sec)";
inline constexpr const char* kFirstPulseWidth = "1st Pulse &Width (sec)";
// Both pulse widths use W. In a dialog that shows the two together, Windows moves the focus from
// one to the other on repeated presses instead of going straight to a field.
inline constexpr const char* kSecondPulseWidth = "2nd Pulse &Width (sec)";
inline constexpr const char* kSamplingWidth = "&Sampling Width (sec)";
inline constexpr const char* kDpaTitle = "Differential Pulse Amperometry Parameters";
inline constexpr const char* kDpaTitleFor = "Parameters for Differential Pulse Amperometry";
inline constexpr const char* kCleaningE = "&Cleaning E (V)";
inline constexpr const char* kDpaPulseE2 = "P&ulse E&2 (V)";
inline constexpr const char* kInitialE = "Initial E (V)";
inline constexpr const char* kRunningTimePlain = "Running Time (sec)";
// Has no access key, unlike kPulseT2, which shows the same words with U marked.
inline constexpr const char* kDpaPulseT2 = "Pulse T2 (sec)";
}  // namespace SeriesText

// Differential pulse voltammetry.
namespace SeriesText {
inline constexpr const char* kDpvTitle = "Differential Pulse Voltammetry Parameters";
inline constexpr const char* kDpvTitleShort = "Differential Pulse Voltammetry";
inline constexpr const char* kDpvTitleTypo = "Differential Pulse Voltammetry Parametes";
inline constexpr const char* kDpvPulseWidth = "Pulse &Width (sec)";
}  // namespace SeriesText

// Chronopotentiometry, its current-ramp form and multi-current steps.
namespace SeriesText {
inline constexpr const char* kCpTitle = "Chronopotentiometry Parameters";
inline constexpr const char* kCpTitleOf = "Parameters of Chronopotentiometry";
inline constexpr const char* kNumberOfSegments = "&Number of Segments";
inline constexpr const char* kHighELimit = "&High E Limit (V)";
inline constexpr const char* kLowELimit = "&Low E Limit (V)";
inline constexpr const char* kHighELimitColon = "&High E Limit (V) :";
inline constexpr const char* kLowELimitColon = "&Low E Limit (V) :";
inline constexpr const char* kCathodicCurrent = "&Cathodic Current (A)";
inline constexpr const char* kAnodicCurrent = "&Anodic Current (A)";
inline constexpr const char* kDataStorageIntvl = "&Data Storage Intvl (sec)";
inline constexpr const char* kCathodicTimeTypo = "Cathdic &Time (sec)";
inline constexpr const char* kCathodicTime = "Cathodic &Time (sec)";
inline constexpr const char* kAnodicTime = "Anodic Ti&me (sec)";
inline constexpr const char* kInitialPolarity = "&Initial Polarity";
inline constexpr const char* kSwitchingPriority = "Current Switching Priority";
// Each option has its own access key, P and E, so the & belongs to the entries and not to the
// kSwitchingPriority heading. Where these texts are used outside a control that understands the
// mark, it would show up as a literal character.
inline constexpr const char* kPriorityOptions[] = {"&Potential", "Tim&e"};
// The same words as kCaAux0005, kept under a second name. An edit to one does not reach the other.
inline constexpr const char* kCpAux0005 = "Auxiliary Signal Recording When Sample Interval >= 0.005 s";
// The limit is ten times shorter than in kCpAux0005: an interval of 0.001 s meets this text but
// not that one. The names differ by a single zero, so they are easily confused.
inline constexpr const char* kCpAux00005 = "Auxiliary Signal Recording When Sample Interval >= 0.0005 s";
inline constexpr const char* kCpAux001 = "Auxiliary Signal Recording When Sample Interval >= 0.01 s";
inline constexpr const char* kCpQcm = "QCM On if Sample Interval >= 0.005s";
inline constexpr const char* kHighEHold = "High E Hold Time (sec)";
inline constexpr const char* kLowEHold = "Low E Hold Time (sec)";
inline constexpr const char* kLowEHoldLower = "Low E Hold time (sec)";
inline constexpr const char* kChargingCurrent = "&Charging Current (A)";
inline constexpr const char* kDischargingCurrent = "&Discharging Current (A)";
inline constexpr const char* kDischargeTime = "Discharge Ti&me (sec)";
// The charge and discharge labels replace the cathodic and anodic ones. This one takes T as
// kCathodicTime does, and kDischargeTime takes M as kAnodicTime does, so the two times keep
// separate keys in either wording.
inline constexpr const char* kChargeTime = "Charge &Time (sec)";
inline constexpr const char* kCpcrTitle = "Chronopotentiometry with Current Ramp Parameters";
inline constexpr const char* kInitialCurrent = "&Initial Current (A)";
inline constexpr const char* kFinalCurrent = "&Final Current (A)";
inline constexpr const char* kCurrentScanRate = "Current Scan Rate (A/s)";
inline constexpr const char* kCpcsTitle = "Multi-Current Steps Parameters";
inline constexpr const char* kCpcsTitleFor = "Parameters for Multi-Current Steps";
inline constexpr const char* kNoOfCycles = "No. of Cycles";
inline constexpr const char* kSmplIntv = "Smpl Intv (s)";
inline constexpr const char* kStepTime = "Step Time (s)";
inline constexpr const char* kSteps = "Steps";
// Step n sits at index n - 1, up to step 12 at index 11. The array takes its length from the
// entries, so code that loops with std::size follows a change here, while a fixed count of 12
// would not.
inline constexpr const char* kStepCurrents[] = {"Step 1 (A)", "Step 2 (A)", "Step 3 (A)", "Step 4 (A)",
                                                "Step 5 (A)", "Step 6 (A)", "Step 7 (A)", "Step 8 (A)",
                                                "Step 9 (A)", "Step 10 (A)", "Step 11 (A)", "Step 12 (A)"};
}  // namespace SeriesText

// Square wave, staircase and normal pulse voltammetry.
namespace SeriesText {
inline constexpr const char* kSwvTitle = "Square Wave Voltammetry Parameters";
inline constexpr const char* kSwvTitleFor = "Parameters for Square Wave Voltammetry";
inline constexpr const char* kScvTitle = "Staircase Voltammetry Parameters";
inline constexpr const char* kNpvTitle = "Normal Pulse Voltammetry Parameters";
inline constexpr const char* kNpvTitleShort = "Normal Pulse Voltammetry";
inline constexpr const char* kNpvTitleFor = "Parameters for Normal Pulse Voltammetry";
// The dotted form of kIncrE. The suffixes do not follow one pattern across the namespace: here the
// bare name has no dots and "Dots" adds them, while kInitE has dots and kInitEPlain drops them.
// Look at the string itself before choosing between such names.
inline constexpr const char* kIncrEDots = "Incr &E (V) .......................";
inline constexpr const char* kAmplitudeDots = "&Amplitude (V) ..................";
inline constexpr const char* kFrequencyDots = "&Frequency (Hz) ...............";
inline constexpr const char* kStepPeriod = "Step &Period (sec) ...........";
inline constexpr const char* kSamplingWidthDots = "&Sampling Width (sec) .......";
inline constexpr const char* kPulsePeriodDots = "Pulse Period (sec) ............";
}  // namespace SeriesText

// Amperometric i-t curve.
namespace SeriesText {
inline constexpr const char* kItTitle = "Amperometric i-t Curve Parameters";
inline constexpr const char* kItTitleShort = "Amperometric i-t Curve";
inline constexpr const char* kRunningTimeDots = "Running Time (sec) ........";
inline constexpr const char* kSamplingTimeDots = "Sampling Time (sec) .......";
inline constexpr const char* kScalesLabel = "Scales during Run";
inline constexpr const char* kItAux0005 = "Auxiliary Signal Recording When SI >= 0.005 s";
// Excludes the limit itself. At exactly 0.005 s this text says no recording, whereas kItAux0005,
// with >=, says recording; at 0.006 s both say yes.
inline constexpr const char* kItAuxAbove0005 = "Auxiliary Signal Recording When SI > 0.005 s";
inline constexpr const char* kItAuxAbove001 = "Auxiliary Signal Recording When SI > 0.01 s";
inline constexpr const char* kAuxPlain = "Auxiliary Signal Recording";
inline constexpr const char* kItHiRes = "High Resolution ADC if SI >= 0.002s";
inline constexpr const char* kItQcm0001 = "QCM On When SI >= 0.001 s";
inline constexpr const char* kExternalTriggerPlain = "External Trigger Start";
inline constexpr const char* kRealTimeFilter = "Real-Time Filter";
inline constexpr const char* kFilterRows[] = {"1st Filter", "2nd Filter"};
inline constexpr const char* kFilterType = "Type";
inline constexpr const char* kFilterCutoff = "Cutoff Freq (Hz)";
inline constexpr const char* kFilterPoints = "Points";
// None is index 0, so a filter whose index is zero is switched off, and the real filter types
// begin at 1. kFilterRows names two filters, each of which can have its own choice from this list.
inline constexpr const char* kFilterTypes[] = {"None", "Moving Avg", "Blackman", "Hamming"};
inline constexpr const char* kE2On = "E2 On";
inline constexpr const char* kI2On = "i2 On";
inline constexpr const char* kMode = "Mode";
inline constexpr const char* kChargeDischargeE = "Charge-Discharge E (V)";
}  // namespace SeriesText

// Scanning probe: imaging, patterning, approach and scan curves.
namespace SeriesText {
inline constexpr const char* kSecmTitle = "Scanning Electrochemical Microscope Parameters";
inline constexpr const char* kSpcTitle = "Surface Patterned Conditioning Parameters";
inline constexpr const char* kPacTitle = "Probe Approach Curve Parameters";
inline constexpr const char* kPxcTitle = "Probe Scan Curve Parameters";
inline constexpr const char* kProbeElectrode = "Probe Electrode";
inline constexpr const char* kSubstrateElectrode = "Substrate Electrode";
inline constexpr const char* kReposition = "Reposition Probe before Run";
inline constexpr const char* kProbeTravel = "Probe Travel";
inline constexpr const char* kLongTravel = "Long Travel Direction";
inline constexpr const char* kSecmMode = "SECM Mode";
inline constexpr const char* kSamplingScheme = "Data Sampling Scheme";
inline constexpr const char* kConstantCurrentMode = "Constant Current Mode";
inline constexpr const char* kMotorSelection = "Motor Selection";
inline constexpr const char* kApproachSpeed = "Approach Speed";
inline constexpr const char* kPulseBeforeSampling = "Probe E Pulse before Sampling";
inline constexpr const char* kStopAtCurrent = "Probe Stop at Current Level";
inline constexpr const char* kStopAtLevel = "Probe Stop at Current/Potential Level";
inline constexpr const char* kScanDirection = "Scan Direction";
inline constexpr const char* kProbeE = "Probe E (V)";
inline constexpr const char* kProbeE1 = "Probe E1 (V)";
inline constexpr const char* kProbeE2 = "Probe E2 (V)";
inline constexpr const char* kSubstrateE = "Substrate E (V)";
inline constexpr const char* kSubstrateE1 = "Substrate E1 (V)";
inline constexpr const char* kSubstrateE2 = "Substrate E2 (V)";
inline constexpr const char* kHoldTime1 = "Hold Time 1 (s)";
inline constexpr const char* kHoldTime2 = "Hold Time 2 (s)";
inline constexpr const char* kSensPlain = "Sensitivity (A/V)";
inline constexpr const char* kEOn = "E On";
inline constexpr const char* kMaxIncr = "Max. Incr (um)";
inline constexpr const char* kWithdrawDist = "Withdraw Dist (um)";
inline constexpr const char* kWithdrawDistance = "Withdraw Distance (um)";
inline constexpr const char* kQuietTimeS = "Quiet Time (s)";
inline constexpr const char* kXDistance = "X Distance (um)";
inline constexpr const char* kYDistance = "Y Distance (um)";
inline constexpr const char* kIncrDist = "Incr. Dist. (um)";
inline constexpr const char* kIncrTime = "Incr Time (s)";
inline constexpr const char* kIncrTimeDot = "Incr. Time (s)";
inline constexpr const char* kReturnToOrigin = "Return to Origin after Run";
inline constexpr const char* kApproachSurface = "Approach Surface before Imaging";
inline constexpr const char* kCurrentTolerance = "Current Tolerance (%)";
inline constexpr const char* kConstantCurrentA = "Constant Current (A)";
inline constexpr const char* kMaxZIncr = "Max Z Incr (um)";
inline constexpr const char* kHighResAdc = "High Resolution ADC";
inline constexpr const char* kCreateNewPattern = "Create New Pattern";
inline constexpr const char* kPulseE = "Pulse E (V)";
inline constexpr const char* kPulseDuration = "Pulse Duration (s)";
inline constexpr const char* kDelayTime = "Delay time (s)";
inline constexpr const char* kE1PulseOn = "E1 Pulse On";
inline constexpr const char* kTravelDistance = "Travel Distance (um)";
inline constexpr const char* kBelow = "<";
inline constexpr const char* kAbove = ">";
// The choice also fixes the unit of the number that goes with it: at index 0 it is a percentage,
// at index 1 a current in amperes. A value of 50 is an ordinary ratio but an enormous current, so
// the number means nothing without the index.
inline constexpr const char* kRepositionOptions[] = {"End i Ratio (%)", "End i Level (A)"};
inline constexpr const char* kLongOptions[] = {"X Axis as Long Direction", "Y Axis as Long Direction"};
inline constexpr const char* kSecmModeOptions[] = {"Amperometry", "Potentiometry", "Constant Current"};
inline constexpr const char* kSchemeOptions[] = {"Single Direction", "Both Directions"};
inline constexpr const char* kMotorOptions[] = {"Auto", "Stepper", "Piezo"};
inline constexpr const char* kSpeedOptions[] = {"Normal", "Fast"};
inline constexpr const char* kStopOptions[] = {"Ratio (%)", "Absolute (A)"};
// Index 1 is an absolute level in this array, in kStopOptions and in kNoStopLevelOptions, but
// index 0 is not the same in all three: here and in kNoStopLevelOptions it means no stop, while in
// kStopOptions it means a stop at a ratio. Exchanging the arrays would turn a ratio stop into
// none.
inline constexpr const char* kNoStopOptions[] = {"No", "Absolute (A)"};
inline constexpr const char* kNoStopLevelOptions[] = {"No", "Abs i (A) / E (V)"};
// X, Y and Z are 0, 1 and 2. kLongOptions keeps the same order for its two axes, so 0 is X and 1
// is Y in both.
inline constexpr const char* kAxisOptions[] = {"X", "Y", "Z"};
// Hydrodynamic modulation voltammetry and the Tafel plot.
inline constexpr const char* kHmvTitle = "Hydrodynamic Modulation Voltammetry Parameters";
inline constexpr const char* kRotationRate = "&Rotation Rate (rpm) .........";
inline constexpr const char* kModulFrequency = "Modul &Frequency (Hz) ........";
inline constexpr const char* kModulAmplitude = "Modul &Amplitude (rpm) .......";
inline constexpr const char* kHmvCycles = "Number of &cycles ...............";
// Potentiometric stripping analysis.
inline constexpr const char* kPsaTitle = "Potentiometric Stripping Analysis Parameters";
inline constexpr const char* kPsaTitleShort = "Potentiometric Stripping Analysis";
// The key is D here, while the constant of the same name in GatedDialogText marks E and has no
// dots.
inline constexpr const char* kDepositionE = "&Deposition E (V) ..............";
inline constexpr const char* kDepositionTime = "Deposition &Time (sec) .......";
inline constexpr const char* kStripCurrent = "S&tripping Current (A) ........";
inline constexpr const char* kSampleIntervalCapS = "Sa&mple Interval (S) ..........";
// Second-harmonic A.C. voltammetry.
inline constexpr const char* kShacvTitle = "2nd Harmonic A.C. Voltammetry Parameters";
// Impedance - time and impedance - potential.
inline constexpr const char* kImptTitle = "Impedance - Time Parameters";
inline constexpr const char* kImpeTitle = "Impedance - Potential Parameters";
inline constexpr const char* kCyclesBelow10Hz = "&Cycles (below 10 Hz)";
inline constexpr const char* kBiasFive[] = {"Off", "Below 0.01 Hz", "Below 1 Hz", "Below 100 Hz", "On"};
// Points per decade of the impedance grids, with and without the "0" that skips a band.
inline constexpr const char* kPointsPerDecade[] = {"12", "6", "4", "3", "2", "1", "0"};
// Fourier-transform A.C. voltammetry.
inline constexpr const char* kFtacvTitle = "FT AC Voltammetry Parameters";
inline constexpr const char* kFtacvTitleTypo = "Fourier Transform AC Voltammetry Paramaters";
inline constexpr const char* kTotalDataPoints = "Total Data Points";
inline constexpr const char* kDataPointsPerSine = "Data Points Per Sine";
// Each total is twice the one before, so entry i is 8192 shifted left by i: index 2 gives 32768.
// Powers of two suit the radix-2 form of the Fourier transform, and an added size should keep to
// them.
inline constexpr const char* kFtacvTotals[] = {"8192", "16384", "32768", "65536"};
// Entry i is 4 shifted left by i, so index 3 gives 32. As these are powers of two no larger than
// the smallest total, each pairing with kFtacvTotals holds a whole number of sine periods: 8192
// points at 256 per sine are 32 periods, and at 4 per sine 2048.
inline constexpr const char* kFtacvPointsPerSine[] = {"4", "8", "16", "32", "64", "128", "256"};
// Triple pulse amperometry.
inline constexpr const char* kTpaTitle = "Triple Pulse Amperometry Parameters";
inline constexpr const char* kTpaTitleFor = "Parameters for Triple Pulse Amperometry";
inline constexpr const char* kPotential1 = "Potential 1";
inline constexpr const char* kPotential2 = "Potential 2";
inline constexpr const char* kPotential3 = "Potential 3";
inline constexpr const char* kTpaE = "E (V)";
inline constexpr const char* kDuration = "Duration (s)";
inline constexpr const char* kOpenCircuit = "Open Circuit";
// Integrated pulsed amperometric detection.
inline constexpr const char* kIpadTitle = "Parameters for Integrated Pulsed Amperometric Detection";
// The order is shared with kIpadLabels in GatedDialogText, which lists six potentials and then six
// times. Step i, counted from zero, has its potential label at i and its time label at i + 6: for
// the forward scan, i = 1, these are "Peak E (V)" at 1 and "Scan Time (s)" at 7. Reordering the
// steps means reordering both halves there.
inline constexpr const char* kIpadSteps[] = {"Step 1: Start", "Step 2: Forward Scan", "Step 3: Reverse Scan",
                                             "Step 4: Hold", "Step 5: Oxidation", "Step 6: Reduction"};
inline constexpr const char* kStartE = "Start E (V)";
inline constexpr const char* kPeakE = "Peak E (V)";
inline constexpr const char* kReturnE = "Return E (V)";
inline constexpr const char* kHoldE = "Hold E (V)";
inline constexpr const char* kOxdE = "Oxd E (V)";
inline constexpr const char* kRedE = "Red E (V)";
inline constexpr const char* kHoldTimeS = "Hold Time (s)";
inline constexpr const char* kScanTimeS = "Scan Time (s)";
inline constexpr const char* kOxdTime = "Oxd Time (s)";
inline constexpr const char* kRedTime = "Red Time (s)";
}  // namespace SeriesText

// Multi-potential steps, sweep-step and special step functions.
namespace SeriesText {
inline constexpr const char* kMpsTitle = "Multi-Potential Steps Parameters";
inline constexpr const char* kMpsTitleTypo = "Multi-Potental Steps Parameters";
inline constexpr const char* kMpsTitleSingular = "Multi-Potential Step Parameters";
inline constexpr const char* kMpsTitleFor = "Parameters for Multi-Potential Steps";
inline constexpr const char* kSsfTitle = "Sweep-Step Functions Parameters";
inline constexpr const char* kSsfTitleFor = "Parameters for Sweep-Step Functions";
inline constexpr const char* kSsfTitleSingular = "Sweep-Step Function Parameters";
inline constexpr const char* kSstepTitle = "Special Step Functions Paramteres";
inline constexpr const char* kInitEPlain = "Init E (V)";
inline constexpr const char* kFinalEPlain = "Final E (V)";
inline constexpr const char* kScanRatePlain = "Scan Rate (V/s)";
inline constexpr const char* kStepEPlain = "Step E (V)";
// Only the capital S separates this from kQuietTimeS, and kQuietTimeSec writes the unit as "sec".
// GatedDialogText borrows the first two, so both spellings are in reach there.
inline constexpr const char* kQuietTimeCapS = "Quiet Time (S)";
inline constexpr const char* kSensColon = "Sensitivity (A/V) :";
// Steps are sampled by time, in seconds, and sweeps by potential, in volts, as kSweepSI says. The
// two intervals are separate quantities and one cannot be used as the default of the other.
inline constexpr const char* kStepSI = "Step S.I. (s)";
inline constexpr const char* kSweepSI = "Sweep S.I. (V)";
inline constexpr const char* kSmplWidth = "Smpl Width (s)";
// Step n is at index n - 1. GatedDialogText refers to this same array as kSteps, so a change to a
// row or to their number shows in both namespaces.
inline constexpr const char* kStepRows[] = {"Step 1", "Step 2", "Step 3", "Step 4",  "Step 5",  "Step 6",
                                            "Step 7", "Step 8", "Step 9", "Step 10", "Step 11", "Step 12"};
inline constexpr const char* kSequences = "Sequences";
// Sweeps and steps alternate: even indexes, which hold the odd sequence numbers, are sweeps and
// odd indexes are steps. Index 4 is sequence 5, a sweep. Entry 6 has no colon, so building the
// rows from a pattern would not reproduce the list.
inline constexpr const char* kSequenceRows[] = {
    "Sequence 1: Sweep", "Sequence 2: Step",  "Sequence 3: Sweep",  "Sequence 4: Step",
    "Sequence 5: Sweep", "Sequence 6: Step",  "Sequence 7 Sweep",   "Sequence 8: Step",
    "Sequence 9: Sweep", "Sequence 10: Step", "Sequence 11: Sweep", "Sequence 12: Step"};
}  // namespace SeriesText

// A.C. impedance with its band grid, and the manual band sensitivities.
namespace SeriesText {
inline constexpr const char* kImpTitle = "A.C. Impedance Parameters";
inline constexpr const char* kImpSnsTitle = "Manual Sensitivity Setting";
inline constexpr const char* kHighFrequency = "High Frequency (Hz)";
inline constexpr const char* kLowFrequency = "Low Frequency (Hz)";
inline constexpr const char* kAmplitudePlain = "Amplitude (V)";
inline constexpr const char* kQuietTimeSec = "Quiet Time (sec)";
inline constexpr const char* kSensScaleSetting = "Sensitivity Scale Setting";
inline constexpr const char* kManual = "Manual";
inline constexpr const char* kBandGrid = "Measuring Time or Cycles and Points";
inline constexpr const char* kCyclesAndPoints = "Cycles and Points";
inline constexpr const char* kAvrgCycles = "Avrg/Cycles";
inline constexpr const char* kTimeCycles = "Time/Cycles";
inline constexpr const char* kCyclesHead = "Cycles";
inline constexpr const char* kPointsPerDecadeFreq = "Points / Decade Freq";
inline constexpr const char* kBiasDuringRun = "Bias DC Current During Run :";
inline constexpr const char* kModeAbove100 = "Measurement Mode above 100 Hz";
inline constexpr const char* kMeasurementMode = "Measurement Mode";
// FT is index 0 here but index 1 in kFtFlagModes, where the index doubles as a flag. An index has
// to be translated before it passes from one array to the other: 1 reads "Single Freq." here and
// "FT" there.
inline constexpr const char* kImpModes[] = {"FT", "Single Freq.", "Galvanostatic"};
// "Single Freq." first: the index is the FT flag.
inline constexpr const char* kFtFlagModes[] = {"Single Freq.", "FT"};
// One time covers two decades, 1 to 10 Hz and 10 to 100 Hz, which the band arrays list as separate
// entries 5 and 4.
inline constexpr const char* kTime1To100 = "1 - 100 Hz (sec)";
inline constexpr const char* kZeroCorrection = "Zero Correction";
// Entry i belongs to band i + 6 of the band arrays, so "Cycles (0.1-1Hz)" at 0 is band 6 and the
// last entry is band 9. Band 10, the lowest, has no entry.
inline constexpr const char* kCycles23[] = {"Cycles (0.1-1Hz)", "Cycles (0.01-0.1Hz)", "Cycles (0.001-0.01Hz)",
                                            "Cycles (.0001-.001Hz)"};
// The decade bands 0 (100 kHz - 1 MHz) to 10 as the three kinds of grid name them.
inline constexpr const char* kBandRowsColon[] = {
    "100K - 1M Hz :",         "10K - 100K Hz :",          "1K - 10K Hz :",
    "100 - 1K Hz :",          "10 - 100 Hz :",            "1 - 10 Hz :",
    "0.1 - 1 Hz (cycles)",    "0.01 - 0.1 Hz (cycles)",   "0.001 - 0.01 Hz (cycles)",
    ".0001 - .001 Hz (cycles)", ".00001 - .0001 Hz (cyc)"};
// The index is the band number: band b runs from 10^(5-b) to 10^(6-b) Hz. Band 0 is 100 kHz to 1
// MHz, band 5 is 1 to 10 Hz and band 10 is 0.00001 to 0.0001 Hz. Unlike kBandRowsColon, these rows
// do not say that the bands below 1 Hz are counted in cycles, so that has to come from the column
// heading.
inline constexpr const char* kBandRows[] = {"100K - 1M Hz",  "10K - 100K Hz",   "1K - 10K Hz",
                                            "100 - 1K Hz",   "10 - 100 Hz",     "1 - 10 Hz",
                                            "0.1 - 1 Hz",    "0.01 - 0.1 Hz",   "0.001 - 0.01 Hz",
                                            ".0001 - .001 Hz", ".00001 - .0001 Hz"};
// Has the same eleven bands in the same order as kBandRows, so one band number fits both. The
// wording is not identical, "100 - 1000 Hz" against "100 - 1K Hz" for band 3, so rows should be
// matched by index and not by text.
inline constexpr const char* kSensBandRows[] = {"100K - 1M Hz",      "10K - 100K Hz",      "1K - 10K Hz",
                                                "100 - 1000 Hz",     "10 - 100 Hz",        "1 - 10 Hz",
                                                "0.1 - 1 Hz",        "0.01 - 0.1 Hz",      "0.001 - 0.01 Hz",
                                                "0.0001 - 0.001 Hz", "0.00001 - 0.0001 Hz"};
}  // namespace SeriesText

// The texts of the further techniques' parameter dialogs, as their templates show them
// (spellings included).
namespace GatedDialogText {
// The texts these dialogs share with the other series'.
using SeriesText::kScvTitle, SeriesText::kDpvTitle, SeriesText::kDpvTitleShort,
    SeriesText::kNpvTitle, SeriesText::kSwvTitle, SeriesText::kDnpvTitleShort,
    SeriesText::kAcvTitle, SeriesText::kFtacvTitle, SeriesText::kHmvTitle, SeriesText::kItTitle,
    SeriesText::kDdpaTitleShort, SeriesText::kTpaTitle, SeriesText::kCpTitle,
    SeriesText::kCpcrTitle, SeriesText::kPsaTitle, SeriesText::kMpsTitle, SeriesText::kCpcsTitle,
    SeriesText::kSsfTitleSingular, SeriesText::kCvTitle, SeriesText::kLsvTitle,
    SeriesText::kCaTitle, SeriesText::kAcvFinalE, SeriesText::kFinalEPlain, SeriesText::kIncrE,
    SeriesText::kAmplitude, SeriesText::kFrequency, SeriesText::kDpvPulseWidth,
    SeriesText::kFirstPulseWidth, SeriesText::kSecondPulseWidth, SeriesText::kSamplingWidth,
    SeriesText::kPulsePeriod, SeriesText::kSensPlain, SeriesText::kOpenCircuitInitialE,
    SeriesText::kSamplePeriod, SeriesText::kBiasDcCurrent, SeriesText::kAutoSensScale,
    SeriesText::kScalesDuringRun, SeriesText::kAuxPlain, SeriesText::kOn, SeriesText::kE2On,
    SeriesText::kI2On, SeriesText::kScan, SeriesText::kStep, SeriesText::kElectrode2,
    SeriesText::kInitialE, SeriesText::kCleaningE, SeriesText::kCleaningTime1, SeriesText::kPulseE1,
    SeriesText::kPulseT1, SeriesText::kDpaPulseE2, SeriesText::kDpaPulseT2,
    SeriesText::kNumberOfCycles, SeriesText::kOpenCircuitCleaning, SeriesText::kCleaningE1,
    SeriesText::kPulseE2, SeriesText::kPulseT2, SeriesText::kCleaningE2, SeriesText::kCleaningTime2,
    SeriesText::kPulseE3, SeriesText::kPulseT3, SeriesText::kPulseE4, SeriesText::kPulseT4,
    SeriesText::kFirstDpa, SeriesText::kSecondDpa, SeriesText::kTpaE, SeriesText::kDuration,
    SeriesText::kOpenCircuit, SeriesText::kExternalTrigger, SeriesText::kNoOfCycles,
    SeriesText::kCathodicCurrent, SeriesText::kAnodicCurrent, SeriesText::kHighELimit,
    SeriesText::kLowELimit, SeriesText::kHighEHold, SeriesText::kLowEHoldLower,
    SeriesText::kCathodicTime, SeriesText::kAnodicTime, SeriesText::kInitialPolarity,
    SeriesText::kDataStorageIntvl, SeriesText::kNumberOfSegments, SeriesText::kSwitchingPriority,
    SeriesText::kCpAux00005, SeriesText::kInitialCurrent, SeriesText::kFinalCurrent,
    SeriesText::kCurrentScanRate, SeriesText::kStepEPlain, SeriesText::kStepTime,
    SeriesText::kInitEPlain, SeriesText::kSmplIntv, SeriesText::kQuietTimeS,
    SeriesText::kScanRatePlain, SeriesText::kSweepSI, SeriesText::kStepSI,
    SeriesText::kQuietTimeCapS, SeriesText::kAutoSens001, SeriesText::kAutoSens0005,
    SeriesText::kEnableFinalE, SeriesText::kSwap25, SeriesText::kOcpCenter, SeriesText::kAux01,
    SeriesText::kCaSwap, SeriesText::kCaAux0005, SeriesText::kMeasurementMode,
    SeriesText::kIpadSteps, SeriesText::kPriorityOptions;
// Titles.
inline constexpr const char* kShacvTitle = "Second Harmonic A.C. Voltammetry Parameters";
// A name defined from here on must not also stand in the using list above, since the two
// declarations would clash. To replace a borrowed text with a different wording, take its name out
// of that list first. Code that opens both namespaces with using-directives can still use borrowed
// names, which lead to one object, but a name defined in both, such as kInitE, is ambiguous.
inline constexpr const char* kActbTitle = "AC Amperometry Parameters";
// Shorter than SeriesText::kDpaTitle, which ends in "Parameters". The text with that ending is
// kDpaTitle2 here, so moving code from one namespace to the other changes the title even though
// the name still compiles.
inline constexpr const char* kDpaTitle = "Differential Pulse Amperometry";
inline constexpr const char* kDpaTitle2 = "Differential Pulse Amperometry Parameters";
inline constexpr const char* kIpadTitle = "Integrated Pulsed Amperometric Detection Parameters";
inline constexpr const char* kGittTitle = "Galvanostatic Intermittent Titration Technique Parameters";
inline constexpr const char* kPittTitle = "Potentiometric Intermittent Titration Technique Parameters";
inline constexpr const char* kEcnTitle = "Parameters for Electrochemical Noise Measurement";
inline constexpr const char* kSmplTitle = "Sampling Scheme Parameters";
inline constexpr const char* kLvdtTitle = "Linear Variable Diff Transformer Parameters";

// Labels.
inline constexpr const char* kInitE = "&Init E (V)";
// These labels keep the access keys of their SeriesText namesakes but leave out the dots, so a
// dialog gets the plain form just by naming this namespace.
inline constexpr const char* kHighE = "&High E (V)";
inline constexpr const char* kLowE = "&Low E (V)";
// The same visible words as the borrowed kIncrE, with no access key, which leaves E free for
// another label.
inline constexpr const char* kIncrENoKey = "Incr E (V)";
inline constexpr const char* kStepPeriod = "Step &Period (sec)";
inline constexpr const char* kSweepSegments = "S&weep Segments";
inline constexpr const char* kQuietTime = "&Quiet Time (sec)";
inline constexpr const char* kSensitivity = "&Sensitivity (A/V)";
// Marks N in place of S, so that S stays free for a label such as kSamplingWidth in the same
// dialog. On screen the words match kSensitivity.
inline constexpr const char* kSensitivityN = "Se&nsitivity (A/V)";
inline constexpr const char* kTotalPoints = "&Total Data Points";
inline constexpr const char* kPointsPerSine = "&Data Points Per Sine";
// Three labels here show "Sample Interval (sec)" and differ only in the key: A in this one, none
// in kSmplSampleInterval and S in kLvdtSampleInterval. kSampleIntervalS has the same words too,
// with V marked.
inline constexpr const char* kSampleInterval = "S&ample Interval (sec)";
inline constexpr const char* kRunTime = "Run &Time (sec)";
inline constexpr const char* kRotationRate = "&Rotation Rate (rpm)";
inline constexpr const char* kModulFrequency = "Modul &Frequency (Hz)";
inline constexpr const char* kModulAmplitude = "Modul &Amplitude (rpm)";
inline constexpr const char* kNumberOfCyclesHmv = "&Number of cycles";
inline constexpr const char* kPotential = "Potential (V)";
// kPotential with P as its access key; the two look the same apart from the underline.
inline constexpr const char* kPotentialKey = "&Potential (V)";
inline constexpr const char* kPulse = "Pulse";
// The six steps' potentials, then their times.
inline constexpr const char* kIpadLabels[12] = {
    SeriesText::kStartE,    SeriesText::kPeakE,     SeriesText::kReturnE,   SeriesText::kHoldE,
    SeriesText::kOxdE,      SeriesText::kRedE,      SeriesText::kHoldTimeS, SeriesText::kScanTimeS,
    SeriesText::kScanTimeS, SeriesText::kHoldTimeS, SeriesText::kOxdTime,   SeriesText::kRedTime};
// Index 0 switches the auxiliary input off, so a plain test for non-zero covers both of the other
// choices, but 1 and 2 still have to be told apart.
inline constexpr const char* kAuxOptions[] = {"No", "Ext Voltage", "Current Control"};
inline constexpr const char* kDepositionE = "Deposition &E (V)";
inline constexpr const char* kDepositionTime = "Deposition &Time (sec)";
inline constexpr const char* kStrippingCurrent = "Stripping &Current (A)";
// The two pulse times take M and T as their keys, while the two rest times have none and can be
// reached only with Tab or the mouse.
inline constexpr const char* kAnodicPulseTime = "Anodic Pulse Ti&me (sec)";
inline constexpr const char* kAnodicRestTime = "Anodic Rest Time (sec)";
inline constexpr const char* kCathodicPulseTime = "Cathodic Pulse &Time (sec)";
inline constexpr const char* kCathodicRestTime = "Cathodic Rest time (sec)";
inline constexpr const char* kPotentialIncrement = "Potential Increment (V)";
inline constexpr const char* kPulseTime = "Pulse Ti&me (sec)";
inline constexpr const char* kRestTime = "Rest Time (sec)";
inline constexpr const char* kStepI = "Step i (A)";
inline constexpr const char* kAuxRecStep = "Aux Rec On if SI>=0.005";
// The reference keeps the full array type, with its twelve entries, so range-for and std::size
// still work on it. A plain auto would decay to a pointer and lose the length. Nothing is copied,
// so the rows are edited in SeriesText.
inline constexpr const auto& kSteps = SeriesText::kStepRows;
inline constexpr const auto& kSequences = SeriesText::kSequenceRows;
// Names two limits that must both hold: a scan rate of 0.1 with a step interval of 0.01 meets
// them, but a rate of 0.5 fails whatever the interval is. kAuxRecStep has only the second limit,
// as it has no sweep to consider.
inline constexpr const char* kAuxRecSsf = "Aux Rec On if v<=0.2 and Step SI>=0.005";
inline constexpr const char* kScanPolarity = "Initial Scan &Polarity";
inline constexpr const char* kStepPolarity = "Initial Step &Polarity";
inline constexpr const char* kScanRate = "Scan &Rate (V/s)";
inline constexpr const char* kSampleIntervalV = "Sa&mple Interval (V)";
inline constexpr const char* kSampleIntervalS = "Sample Inter&val (sec)";
inline constexpr const char* kNumberOfSteps = "&Number of Steps";
inline constexpr const char* kDifferentialE = "Differential E (V)";
inline constexpr const char* kPotentialGain = "Potential Gain";
// Entry i is ten to the power i, so index 2 is a gain of 100. The index is not the gain itself,
// and kGainItems is the same scale cut off after 10.
inline constexpr const char* kGainOptions[] = {"1", "10", "100", "1000"};
inline constexpr const char* kModeOptions[] = {"Current", "Potential", "Both"};
inline constexpr const char* kSmplSampleInterval = "Sample Interval (sec)";
inline constexpr const char* kSignalFrequency = "Signal Frequency (Hz)";
inline constexpr const char* kPhase = "Phase (degree)";
inline constexpr const char* kNumberOfPoints = "Number of Points";
inline constexpr const char* kGain[4] = {"Gain 0", "Gain 1", "Gain 2", "Gain 3"};
inline constexpr const char* kChannel = "Channel";
inline constexpr const char* kDummyCell = "Internal Dummy Cell";
inline constexpr const char* kSimulation = "Simulation";
inline constexpr const char* kLvdtSampleInterval = "&Sample Interval (sec)";
inline constexpr const char* kLvdtRunTime = "&Run Time (sec)";

// List items that a template carries itself.
inline constexpr const auto& kTotalPointItems = SeriesText::kFtacvTotals;
// Bound to the SeriesText array and not a copy, so the items offered here and there cannot drift
// apart.
inline constexpr const auto& kPointsPerSineItems = SeriesText::kFtacvPointsPerSine;
inline constexpr const char* kGainItems[] = {"1", "10"};
// The text of an item is not its index. The six named signals take 0 to 5, so the item "5" is at
// index 6 and "8" at index 9. Turning the text into a number to find the entry would land one
// place too low.
inline constexpr const char* kChannelItems[] = {"Current", "Potentiai", "i1", "i2", "Eref", "Vext", "5", "6", "7", "8"};
}  // namespace GatedDialogText
