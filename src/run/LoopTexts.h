#pragma once

// Status lines and messages of the DC run loops.
namespace LoopText {

inline constexpr const char* kIrCompScanRate = "No Current Interrupt iR Comp when scan rate is greater than 0.04V/s.";
inline constexpr const char* kIrCompInterval = "No Current Interrupt iR Comp when sample interval is less than 0.02 sec.";
inline constexpr const char* kCaptionInfo = "Info";
inline constexpr const char* kPostRunTransfer = "Wait for post-run data transfer ...";
inline constexpr const char* kIrReading = "Current interrupt iR Comp = %.4fV   ";
inline constexpr const char* kOverflow = "Overflow!";
inline constexpr const char* kOverflow1 = "Ch 1 Overflow!";
inline constexpr const char* kOverflow2 = "Ch 2 Overflow!";
inline constexpr const char* kWaitingForTrigger = "Waiting for trigger...";

inline constexpr const char* kCvStatus = "Seg = %ld  E = %+.4fV  i = %+.3eA  Q = %+.3eC  ";
inline constexpr const char* kCvStatusAuto = "Seg = %ld  E = %+.4fV  i = %+.3eA  Q = %+.3eC  AutoSens=%.1e  ";
inline constexpr const char* kLsvEocStatus = "Eoc = %+.4fV  E = %+.4fV  i = %+.3eA  Q = %+.3eC  ";
inline constexpr const char* kLsvEocStatusAuto = "Eoc = %+.4fV  E = %+.4fV  i = %+.3eA  Q = %+.3eC  AutoSens=%.1e  ";
inline constexpr const char* kLsvStatus = "E = %+.4fV  i = %+.3eA  Q = %+.3eC  ";
inline constexpr const char* kLsvStatusAuto = "E = %+.4fV  i = %+.3eA  Q = %+.3eC  AutoSens=%.1e  ";

}  // namespace LoopText
