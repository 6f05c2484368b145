#pragma once
// Texts of the view.
namespace ViewTexts {
inline constexpr const char* kErrorCaption = "Error";
inline constexpr const char* kLandscape =
    "The print orientation should be landscape.\nPlease use Print Setup command to set it "
    "properly.";
inline constexpr const char* kNoReverseStep = "Reverse step does not exist.";
inline constexpr const char* kAboveOrBelowZero =
    "Selection has to be either above or below 0 on the Y axis.";
inline constexpr const char* kNoAxisOperation = "No axis operation is taken for the range selected.";
inline constexpr const char* kLegendCurrent1 = "Current 1";
inline constexpr const char* kLegendCurrent2 = "Current 2";
inline constexpr const char* kLegendZImag = "Z\"";
inline constexpr const char* kLegendZReal = "Z'";
inline constexpr const char* kChannelLabel = "CH %d ";
inline constexpr const char* kChannelLegend = "CH %d";

inline const char* PlotMessage(int n) {
    switch (n) {
    case 1: return kLandscape;
    case 2: return kNoReverseStep;
    case 3: return kAboveOrBelowZero;
    case 4: return kNoAxisOperation;
    default: return "";
    }
}
}  // namespace ViewTexts
