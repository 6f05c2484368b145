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
