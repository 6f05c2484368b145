#pragma once

#include "catalogue/DisplayFormNames.h"

// Texts and ids of the other series' dialogs.
namespace SeriesText {
inline constexpr int kHelpButton = 57670;
inline constexpr const char* kRunStatus = "Run Status";
inline constexpr const char* kBinFilter = "Data Files (*.bin) |*.bin||";
inline constexpr const char* kOverridePresentData = "&Override Present Data";
inline constexpr const char* kOverride = "Override";

// One text list chosen by the technique of the data.
struct TechniqueList {
    int technique;
    const char* const* items;
    int count;
};

// The segments of the sweep-step functions, as the segment lists show them.
inline constexpr const auto& kSweepStepSegments = kSweepStepFormTitles;
}  // namespace SeriesText
