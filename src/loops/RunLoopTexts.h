#pragma once

// Status lines and messages of the further run loops, in one table; later loops append here.
namespace RunLoopText {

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

}  // namespace RunLoopText

// ---- Time-based loops ----
namespace RunLoopText {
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
// Below the instrument's byte times a paired sample holds no conversion at all.
inline constexpr const char* kStepAuxTooShort = "Smpl Intv is too short to record the auxiliary signal (Aux Rec On if SI>=0.005). Nothing was measured.";
inline constexpr const char* kStepAuxStatus = "t = %+.3fs  i = %+.3eA  Q = %.4eC  V = %.4fV    ";
// clang-format on
}  // namespace RunLoopText

// ---- A.C., transducer and sampling loops ----
namespace RunLoopText {
// clang-format off
inline constexpr const char* kTransmitting = "Transmitting...  ";
inline constexpr const char* kAcvStatus = "E = %+.3fV  i = %+.3eA      ";
inline constexpr const char* kAcvStatusAuto = "E = %+.3fV  i = %+.3eA  AutoSens = %4.0e     ";
inline constexpr const char* kAcvOverflow = "Point %d Overflow!  fMax = %.3f  fMin = %.3f  adcov = %.3f ";
inline constexpr const char* kFtacvStatus = "time=%.4e  E = %+.3fV  i = %+.3eA      ";
inline constexpr const char* kFtacvOverflow = "Point %d Overflow!  f1=%.3f   adcov=%.3f ";
inline constexpr const char* kLvdtStatus = "time = %+.1fs  distance = %.1fum   V0 = %+.6fV    ";
inline constexpr const char* kHmvStatus = "E = %+.3fV  i = %+.3eA     ";
// A Data Points Per Sine outside 4, 8, ..., 256 (a file or a macro can hold one).
inline constexpr const char* kPerSineRefused = "Data Points Per Sine should be 4, 8, 16, 32, 64, 128 or 256. Nothing was measured.";
// A sample interval that cannot be timed (zero, negative or not a number).
inline constexpr const char* kIntervalRefused = "Sample Interval should be greater than 0. Nothing was measured.";
// clang-format on
}  // namespace RunLoopText

// ---- Pulse-cycle loops ----
namespace RunLoopText {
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
}  // namespace RunLoopText

// ---- Current-controlled loops ----
namespace RunLoopText {
// clang-format off
inline constexpr const char* kCpStatus = "Seg = %ld  t = %+.2fs  E = %+.4f              ";
inline constexpr const char* kCpHoldStatus = "Seg = %ld  t = %+.2fs  i = %+.3eA             ";
// A current no range of the instrument carries would run at no current at all.
inline constexpr const char* kCurrentRefused = "Current is beyond the instrument's current ranges. Nothing was measured.";
inline constexpr const char* kStorageIntervalRefused = "Data Storage Intvl should be greater than 0. Nothing was measured.";
// clang-format on
}  // namespace RunLoopText

// ---- Intermittent titration ----
namespace RunLoopText {
// clang-format off
inline constexpr const char* kGittCathodicPulse = "Cathodic Pulse  Seg = %ld  t = %+.2fs  E = %+.3eV             ";
inline constexpr const char* kGittCathodicRest = "Cathodic Rest  Seg = %ld  t = %+.2fs  E = %+.3eV             ";
inline constexpr const char* kGittAnodicPulse = "Anodic Pulse  Seg = %ld  t = %+.2fs  E = %+.3eV             ";
inline constexpr const char* kGittAnodicRest = "Anodic Rest  Seg = %ld  t = %+.2fs  E = %+.3eV             ";
inline constexpr const char* kPittStatus = "Seg = %d  iPN=%d  t = %+.2fs  i = %+.4e  E = %+.4fV             ";
inline constexpr const char* kRampStatus = "t = %+.2fs  E = %+.4f ";
// A ramp that never ends or never starts has no points to plan.
inline constexpr const char* kScanRateRefused = "Current Scan Rate should be greater than 0. Nothing was measured.";
// Below a tenth of a second a point would hold no 0.1 s block at all.
inline constexpr const char* kBlockIntervalRefused = "Data Storage Intvl should be at least 0.1 s. Nothing was measured.";
// Sweep-step functions.
inline constexpr const char* kSsfSweepStatus = "E = %+.3fV  i = %+.3eA ";
inline constexpr const char* kSsfStepStatus = "t = %+.3fs  i = %+.3eA  Q = %.4eC ";
inline constexpr const char* kSsfSegmentSweep = "Segment %d:  Sweep";
inline constexpr const char* kSsfSegmentStep = "Segment %d:  Step";
inline constexpr const char* kSsfTransferSweep = "Post-Run Data transfer: Segment %d - Sweep";
inline constexpr const char* kSsfTransferStep = "Post-Run Data transfer: Segment %d - Step";
inline constexpr const char* kSsfTransferSweepStatus = "E = %+.3fV  i = %+.3eA    ";
// Below the instrument's byte times a paired sample holds no conversion at all.
inline constexpr const char* kSsfAuxTooFast = "Segment %d is too fast to record the auxiliary signal (Aux Rec On if v<=0.2 and Step SI>=0.005). Nothing was measured.";
inline constexpr const char* kSsfAuxSweepStatus = "E = %+.3fV  i = %+.3eA  V = %.4fV                                                   ";
inline constexpr const char* kSsfAuxStepStatus = "t = %+.3fs  i = %+.3eA  Q = %.4eC  V = %.4fV                                     ";
inline constexpr const char* kSsfIntervalRefused = "Sweep S.I. and Step S.I. should be greater than 0. Nothing was measured.";
inline constexpr const char* kSsfScanRateRefused = "Scan Rate should be greater than 0. Nothing was measured.";
// Electrochemical noise.
inline constexpr const char* kEcnCurrentStatus = "t = %+.3fs  i = %+.3eA    ";
inline constexpr const char* kEcnPotentialStatus = "t = %+.3fs  Eoc = %.4fV  V = %.6fV    ";
inline constexpr const char* kEcnBothStatus = "t = %+.3fs  Eoc = %.4fV   i = %+.3eA  V = %.6fV    ";
inline constexpr const char* kEcnCurrentOverflow = "Current Overflow!";
inline constexpr const char* kEcnPotentialOverflow = "Potential Overflow!";
// clang-format on
}  // namespace RunLoopText

// ---- Two-channel chronopotentiometry, multi-current steps, stripping ----
namespace RunLoopText {
// clang-format off
inline constexpr const char* kCpVoltageStatus = "Seg = %ld  t = %+.2fs  E = %+.4fV  V = %+.4fV ";
inline constexpr const char* kCpCurrentSignalStatus = "Seg = %ld  t = %+.2fs  E = %+.4fV  i = %+.4eA ";
// Between these bounds no sampling mode carries both channels.
inline constexpr const char* kTwoChannelIntervalRefused = "Data Storage Intvl from %g s to below %g s cannot record a second channel. Nothing was measured.";
inline constexpr const char* kIstepStatus = "t = %+.2fs  E = %+.4f ";
inline constexpr const char* kIstepLimit = "Potential exceeds limit! Experiment Stopped.";
inline constexpr const char* kIstepAuxRefused = "Aux Rec is not available for Multi-Current Steps. Nothing was measured.";
inline constexpr const char* kPsaStatus = "t = %+.2fs  E = %+.4f   ";
// clang-format on
}  // namespace RunLoopText
