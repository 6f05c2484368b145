#pragma once
// Texts and fixed values of the three-axis impedance plot.
namespace ImpPlot3DTexts {
inline constexpr const char* kTitleZre = "Z'";
inline constexpr const char* kTitleFreq = "Freq";
inline constexpr const char* kTitleMinusZim = "-Z\"";
inline constexpr const char* kTitleZim = "Z\"";
inline constexpr const char* kUnitOhm = "Ohm";
inline constexpr const char* kUnitHz = "Hz";
inline constexpr const char* kPrefixKilo = "K";
inline constexpr const char* kAxisTitle = "%s(%s%s)";
inline constexpr const char* kFreqLabel = "%4.2g";
inline constexpr const char* kValueLabel = "%3.1f";
inline constexpr const char* kSmallValueLabel = "%4.2f";
inline constexpr const char* kFontFace = "Arial Narrow";
// The plot cursor's resource id.
inline constexpr int kCursorId = 23352;
}  // namespace ImpPlot3DTexts
