#pragma once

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
inline constexpr const char* kSweepStepSegments[] = {
    "Segment 1:  Sweep", "Segment 2:  Step", "Segment 3:  Sweep", "Segment 4:  Step",
    "Segment 5:  Sweep", "Segment 6:  Step", "Segment 7:  Sweep", "Segment 8:  Step",
    "Segment 9:  Sweep", "Segment 10: Step", "Segment 11: Sweep", "Segment 12: Step",
    "All Sweep Segments", "All Step Segments", "All Segments"};
}  // namespace SeriesText
