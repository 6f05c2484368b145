/*
 * Supplies the fixed wording the DC run loops show: plain messages, plus printf-style formats that
 * a loop fills with a point's values. The formats come in variants by what is known or measured,
 * such as an Eoc value, a second current or voltage, or an automatic sensitivity. A caller has to
 * pick the variant first and then pass arguments in exactly that variant's order, because swapped
 * doubles still print, only under the wrong label.
 */
#pragma once

// Status lines and messages of the DC run loops.
namespace LoopText {

// The limit is only wording here: the 0.04 must be kept equal to the one the check behind the
// message uses.
inline constexpr const char* kIrCompScanRate = "No Current Interrupt iR Comp when scan rate is greater than 0.04V/s.";
inline constexpr const char* kIrCompInterval = "No Current Interrupt iR Comp when sample interval is less than 0.02 sec.";
inline constexpr const char* kCaptionInfo = "Info";
// The step techniques' plan gave the run fewer points than set: the user is told the values
// the run takes (they are also what the data set records).
inline constexpr const char* kTooManyPoints =
    "Too many data points. Automatically increase the sample interval.";
// Each pair gives the value taken before the value set: 0.002, 0.001, 2, 4 reads "Sample interval
// 0.002 s (0.001 s set), 2 steps (4 set)."
inline constexpr const char* kStepPlanChanged = "Sample interval %g s (%g s set), %d steps (%d set).";
inline constexpr const char* kPostRunTransfer = "Wait for post-run data transfer ...";
inline constexpr const char* kIrReading = "Current interrupt iR Comp = %.4fV   ";
inline constexpr const char* kOverflow = "Overflow!";
inline constexpr const char* kOverflow1 = "Ch 1 Overflow!";
inline constexpr const char* kOverflow2 = "Ch 2 Overflow!";
inline constexpr const char* kWaitingForTrigger = "Waiting for trigger...";

// %ld needs a long, so an int segment count has to be cast. The plus flag prints a sign on
// positive values too: 0.1 shows as +0.1000V.
inline constexpr const char* kCvStatus = "Seg = %ld  E = %+.4fV  i = %+.3eA  Q = %+.3eC  ";
inline constexpr const char* kCvStatusAuto = "Seg = %ld  E = %+.4fV  i = %+.3eA  Q = %+.3eC  AutoSens=%.1e  ";
// Eoc comes before E and there is no segment number, so the CV argument list does not fit.
inline constexpr const char* kLsvEocStatus = "Eoc = %+.4fV  E = %+.4fV  i = %+.3eA  Q = %+.3eC  ";
inline constexpr const char* kLsvEocStatusAuto = "Eoc = %+.4fV  E = %+.4fV  i = %+.3eA  Q = %+.3eC  AutoSens=%.1e  ";
inline constexpr const char* kLsvStatus = "E = %+.4fV  i = %+.3eA  Q = %+.3eC  ";
inline constexpr const char* kLsvStatusAuto = "E = %+.4fV  i = %+.3eA  Q = %+.3eC  AutoSens=%.1e  ";

inline constexpr const char* kCaStatus = "t = %+.6fs  i = %+.3eA ";
inline constexpr const char* kCaStatusAux = "t = %+.6fs  i1 = %+.3eA  V = %+.4fV  ";
inline constexpr const char* kCaStatusI2 = "t = %+.6fs  i1 = %+.3eA  i2 = %+.3eA  ";
inline constexpr const char* kCaDiagnostic = "m_si=%.3e  uiCase1=%d  uiSmpl1=%d  uiSmpl2=%d \n";
inline constexpr const char* kCcStatus = "t = %+.6fs  Q = %+.3eC      ";
// One decimal of time: points at 0.01 s and 0.04 s both read +0.0s.
inline constexpr const char* kOcptStatus = "t = %+.1fs  E = %+.4f  ";

// The third argument is a string set between the doubles; with kPercent the label reads "i%=".
inline constexpr const char* kBeStatusAuto = "t=%.1fs  i= %+.4eA  i%s=%.2f  Q=%+.4eC  AutoSens=%.0e     ";
inline constexpr const char* kBeStatusManual = "t=%.1fs  i= %+.4eA  i%s=%.2f  Q=%+.4eC  ManualSens=%.0e     ";
// Without the string and the ratio, Q follows the current directly.
inline constexpr const char* kBePreStatusAuto = "t=%.1fs  i= %+.4eA  Q=%+.4eC  AutoSens=%.0e      ";
inline constexpr const char* kBePreStatusManual = "t=%.1fs  i= %+.4eA  Q=%+.4eC  ManualSens=%.0e      ";
inline constexpr const char* kPreelectrolysis = "Preelectrolysis";
// Passed as an argument, where a single % prints as it is; inside a format it would start a
// conversion.
inline constexpr const char* kPercent = "%";

inline constexpr const char* kTafelStatusAuto = "E = %+.3fV  i = %+.3eA  Log i/A = %+.3f  AutoSens = %.1e ";
inline constexpr const char* kTafelStatusManual = "E = %+.3fV  i = %+.3eA  Log i/A = %+.3f  ManuSens = %.1e ";
inline constexpr const char* kTafelHold = "Hold Time = %.1fs  i = %+.3eA";

// Two-channel sweeps: [technique row][second channel is V][mode 54/74].
inline constexpr const char* kCv2I2 = "Seg = %ld  E = %+.4fV  i1 = %+.3eA  Q1 = %+.3eC  i2 = %+.3eA   ";
inline constexpr const char* kCv2I2Auto = "Seg = %ld  E = %+.4fV  i1 = %+.3eA  Q1 = %+.3eC  i2 = %+.3eA  AutoSens=%.1e  AutoSens2=%.1e    ";
inline constexpr const char* kCv2V = "Seg = %ld  E = %+.4fV  i1 = %+.3eA  Q1 = %+.3eC  V = %+.4fV   ";
// The sensitivity stands before V here, whereas the i2 variant puts both sensitivities after i2.
inline constexpr const char* kCv2VAuto = "Seg = %ld  E = %+.4fV  i1 = %+.3eA  Q1 = %+.3eC  AutoSens=%.1e  V = %+.4fV      ";
inline constexpr const char* kLsv2EocI2 = "Eoc = %+.4fV  E = %+.4fV  i1 = %+.3eA  Q1 = %+.3eC  i2 = %+.3eA   ";
inline constexpr const char* kLsv2EocI2Auto = "Eoc = %+.4fV  E = %+.4fV  i1 = %+.3eA  Q1 = %+.3eC  i2 = %+.3eA  AutoSens=%.1e  AutoSens2=%.1e    ";
inline constexpr const char* kLsv2EocV = "Eoc = %+.4fV  E = %+.4fV  i1 = %+.3eA  Q1 = %+.3eC  V = %+.4fV   ";
inline constexpr const char* kLsv2EocVAuto = "Eoc = %+.4fV  E = %+.4fV  i1 = %+.3eA  Q1 = %+.3eC  AutoSens=%.1e  V = %+.4fV       ";
inline constexpr const char* kLsv2I2 = "E = %+.4fV  i1 = %+.3eA  Q1 = %+.3eC  i2 = %+.3eA   ";
inline constexpr const char* kLsv2I2Auto = "E = %+.4fV  i1 = %+.3eA  Q1 = %+.3eC  i2 = %+.3eA  AutoSens=%.1e  AutoSens2=%.1e    ";
inline constexpr const char* kLsv2V = "E = %+.4fV  i1 = %+.3eA  Q1 = %+.3eC  V = %+.4fV   ";
// Same order as the other V variants with a sensitivity: AutoSens first, V last.
inline constexpr const char* kLsv2VAuto = "E = %+.4fV  i1 = %+.3eA  Q1 = %+.3eC  AutoSens=%.1e  V = %+.4fV     ";

}  // namespace LoopText
