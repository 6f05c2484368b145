#pragma once
#include <span>
#include <vector>

// A record's sensitivity scale: entry values (A/V, or C/V in the charge range), the snap
// thresholds of the current entries, and an optional charge range used by one technique.
// The same table gives index -> value after a dialog and value -> index in the snaps.
struct RecordScale {
    std::vector<float> values;
    std::vector<double> thresholds;  // one per current entry, largest first
    int chargeTechnique = -1;        // technique whose charge indexes keep their entry
    int chargeFirst = 0, chargeCount = 0;
};

// How an entry's snap threshold is formed.
enum class SnapRule {
    Half,         // 0.5001 x the entry
    LeadingDigit  // the next lower entry with 0.001 added to its leading digit
};

// Decades 10^-first ... (count entries).
RecordScale DecadeScale(int first, int count, SnapRule rule);
// 1, 0.5, 0.2 x 10^-(k/3 + first), count entries.
RecordScale OneTwoFiveScale(int first, int count, SnapRule rule);
// Literal entries and thresholds.
RecordScale LiteralScale(std::span<const float> values, std::span<const double> thresholds);
// Appends charge entries for one technique (values as written, e.g. 1e-6 .. 1e-9).
RecordScale WithCharge(RecordScale s, int technique, std::span<const float> values);

// The entry of an index; false (value unchanged) for an index outside the scale.
bool ScaleValueOfIndex(const RecordScale& s, int index, float& value);

// Value onto the first entry whose threshold it exceeds, index following. With a charge range
// and the charge technique, an index inside the range keeps its entry. A value at or below the
// last threshold (zero, negatives and NaN included) changes nothing.
void SnapToScale(const RecordScale& s, int technique, bool chargeScales, int& index, float& value);

// The values the FT A.C. voltammetry lists offer: total data points and data points per sine.
inline constexpr float kFtacvTotalPoints[] = {8192, 16384, 32768, 65536};
inline constexpr float kFtacvPointsPerSine[] = {4, 8, 16, 32, 64, 128, 256};
