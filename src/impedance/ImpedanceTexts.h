#pragma once

// Status lines and messages of the impedance loops.
namespace ImpText {

inline constexpr const char* kNoFrequency = "No frequency to measure.";
inline constexpr const char* kFrequencyStatus = "f = %.4e Hz  Z' = %.4e  Z\" = %.4e      ";
inline constexpr const char* kTimeStatus = "t = %.1f s  Z' = %.4e  Z\" = %.4e      ";
inline constexpr const char* kPotentialStatus = "E = %+.3f V  Z' = %.4e  Z\" = %.4e      ";
inline constexpr const char* kAmplitudeLimited = "Amplitude limited to %.3f V rms";

// Engine error: the DC compensation reached its limit.
inline constexpr int kBiasOverflowError = 15;

}  // namespace ImpText
