#pragma once

// Status lines and messages of the further run loops, in one table; later loops append here.
namespace VariantLoopText {

// clang-format off
inline constexpr const char* kOverflow = "Overflow!";
inline constexpr const char* kOverflowCh1 = "Ch 1 Overflow!";
inline constexpr const char* kOverflowCh2 = "Ch 2 Overflow!";
inline constexpr const char* kOverflowCH1 = "CH 1 Overflow!";
inline constexpr const char* kOverflowCH2 = "CH 2 Overflow!";
inline constexpr const char* kPulseStatus = "E = %+.3fV  i = %+.3eA ";
inline constexpr const char* kPulseStatus2 = "E = %+.3fV  i1 = %+.3eA  i2 = %+.3eA  ";
inline constexpr const char* kDnpvStatus = "E = %+.3fV  i = %+.3eA  ";
inline constexpr const char* kSmplStatus = "t = %+.3fs  i = %+.3eA ";
inline constexpr const char* kSmplInform = "m_iNN=%d  freq=%.2f  phase=%.2f  point=%.0f  m_si=%.5e iCnt=%d  ";
inline constexpr const char* kCaptionInform = "Inform";
inline constexpr const char* kCaptionError = "Error";
// A potential step that cannot be taken (zero, negative or not a number).
inline constexpr const char* kIncrERefused = "Incr E should be greater than 0. Nothing was measured.";
// A frequency that cannot be run (zero, negative or not a number).
inline constexpr const char* kFrequencyRefused = "Frequency should be greater than 0. Nothing was measured.";
// clang-format on

}  // namespace VariantLoopText

// ---- Time-based loops ----
namespace VariantLoopText {
// clang-format off
inline constexpr const char* kItStatus = "t = %+.3fs  i = %+.3eA  Q = %+.3eC ";
inline constexpr const char* kIrReading = "Current interrupt iR Comp = %.4fV   ";
inline constexpr const char* kIrCompInterval = "No Current Interrupt iR Comp when sample interval is less than 0.02 sec.";
inline constexpr const char* kCaptionInfo = "Info";
inline constexpr const char* kSwgCycles = "Cycles = %ld          ";
inline constexpr const char* kSwgCyclesExp = "Cycles = %.12e                            ";
inline constexpr const char* kSwgRemaining = "Remaining Cycles = %ld          ";
inline constexpr const char* kSwgRemainingExp = "Remaining Cycles = %.12e                                       ";
inline constexpr const char* kSwgSeconds = "%.1f sec remaining           ";
inline constexpr const char* kSwgSecondsExp = "%.11e sec remaining                             ";
inline constexpr const char* kStepStatus = "t = %+.3fs  i = %+.3eA  Q = %.4eC    ";
// Auxiliary recording of the steps has no reader in this build.
inline constexpr const char* kItTwoDebug = "f1 = %+.4f  f2 = %+.4f  uiCase1=%d ";
inline constexpr const char* kItTwoAuxStatus = "t = %+.3fs  i1 = %+.4eA  Q1 = %+.3eC  V = %+.4fV  ";
inline constexpr const char* kItTwoStatus = "t = %+.3fs  i1 = %+.4eA i2 = %+.4eA  Q1 = %+.3eC sens2=%.3e  ";
inline constexpr const char* kDpaStatus = "t = %+.2fs  i = %+.3eA    ";
inline constexpr const char* kStepAuxRefused = "Aux Rec is not available for Multi-Potential Steps. Nothing was measured.";
// clang-format on
}  // namespace VariantLoopText

// ---- Pulse-cycle loops ----
namespace VariantLoopText {
// clang-format off
inline constexpr const char* kOverflowI1 = "i1 Overflow!";
inline constexpr const char* kOverflowI2 = "i2 Overflow!";
inline constexpr const char* kOverflowCh1Tpa = "Ch1 Overflow!";
inline constexpr const char* kOverflowCh2Tpa = "Ch2 Overflow!";
inline constexpr const char* kDpa2Status = "t = %+.2fs i1 = %+.3eA  i2 = %+.3eA  ";
inline constexpr const char* kTpaStatus = "t = %+.2fs  i = %+.3eA  ";
inline constexpr const char* kTpaStaircaseStatus = "E = %.3f, i = %+.3eA  ";
inline constexpr const char* kTpaStatus2 = "t = %+.2fs  i1 = %+.3eA  i2 = %+.3eA  ";
inline constexpr const char* kTpaStaircaseStatus2 = "E = %.3f, i1 = %+.3eA  i2 = %+.3eA  ";
inline constexpr const char* kDdpaStatus = "t = %+.2fs  i1 = %+.3eA  i2 = %+.3eA ";
// A cycle without duration (a file or a macro can hold one) would never end.
inline constexpr const char* kZeroCycle = "All steps are zero time.";
inline constexpr const char* kIpadStatus = "t = %+.3fs  i = %+.3eA  Q = %+.3eC ";
inline constexpr const char* kIpadPointOverflow = "Point %d Overflow!  Max=%.0fV  Min=%.0fV";
// Every cycle is stored, so no more cycles than the record holds can be run.
inline constexpr const char* kIpadTooManyCycles = "No. of Cycles is larger than the data length (%d). Reduce the number of cycles.";
// clang-format on
}  // namespace VariantLoopText
