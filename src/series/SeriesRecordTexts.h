/*
 * Builds, at compile time, the tables that pair a warning code with its text for the series
 * records. Short tables are plain arrays; longer ones are put together by Join from runs of shared
 * texts, which Common reads through kW23, and runs of a record's own texts, which Own wraps. Codes
 * rise within each table and none is repeated, but there are gaps, so a row's position does not
 * give its code.
 */
#pragma once
#include <algorithm>
#include <array>

#include "techniques/RecordRules.h"

// The warning texts of the series records, by code. A code without a row shows an empty box.
namespace SeriesText {

// clang-format off
inline constexpr RecordWarning kWarnings27[] = {
    {0, "Scan rate readjusted for multichannal measurements."},
    {1, "Sampling interval readjusted for multichannal measurements."},
    {2, "At least one channel needs to be selected."},
};
// Codes 0 to 2 are not worded letter for letter as in the table above, so the two tables keep
// separate rows.
inline constexpr RecordWarning kWarnings27A[] = {
    {0, "Scan rate readjusted for multichannel measurements."},
    {1, "Sampling interval readjusted for multichannel measurements."},
    {2, "At least one channel needs to be selected."},
    {3, "Frequency readjusted for multichannel measurements."},
    {4, "CA pulse width readjusted for minimum 10 point."},
    {5, "CC pulse width readjusted for minimum 100 point."},
    {10, "Scan rate is adjusted to maximum 10000v/s."},
    {11, "Frequency is adjusted to maximum 5000Hz."},
    {12, "Sample interval is adjusted to 2e-6s."},
    {13, "Maximum freq = 276 / data set. Frequency is automatically adjusted."},
};
// There is no row for 25, so code 26 sits at index 4, right after 24.
inline constexpr RecordWarning kWarnings28B[] = {
    {21, "Minimum sample interval 0.001V when scan rate is greater than 0.001V/s."},
    {22, "When scan potential range exceeds 6.5535V, sample interval 0.0005V is not valid. It is adjusted to 0.001V"},
    {23, "When scan potential range exceeds 6.5535V, sample interval 0.00015V is not valid. It is adjusted to 0.0002V"},
    {24, "Minimum sample interval 0.001V, if EQCM or Auxliary channel enabled or Auto sensitivity."},
    {26, "Minimum sample interval 1e-6 sec."},
};
// clang-format on

}  // namespace SeriesText

// ---- the 25 and 26 series -------------------------------------------------------------------
// Where a text is the selected series' own, the table points at that one constant.
#include "techniques/TechniqueTexts.h"

namespace SeriesText {

// Codes start at 1 here, so a table that needs code 0 has to bring that row through Own. The
// pointer carries no length.
inline constexpr const char* const* kW23 = TechText::kWarnings;  // code c at index c - 1

// Codes First..Last with the texts of the selected series.
template <int First, int Last>
constexpr std::array<RecordWarning, size_t(Last - First + 1)> Common() {
    // Both bounds count, so Common<6, 7> has two rows and Common<16, 16> has one. First must be at
    // least 1: a read before the start of kW23 is no constant expression, and the constexpr table
    // would not compile.
    std::array<RecordWarning, size_t(Last - First + 1)> out{};
    // Two offsets meet here: in Common<20, 25>, code 20 goes to row 0 but takes its text from
    // kW23[19].
    for (int c = First; c <= Last; ++c) out[size_t(c - First)] = {c, kW23[c - 1]};
    return out;
}
// A record's own rows.
template <size_t N>
constexpr std::array<RecordWarning, N> Own(const RecordWarning (&rows)[N]) {
    // The braced rows at the call are a temporary array, so they are copied; the texts are
    // literals and outlive it.
    return std::to_array(rows);
}
// Runs joined into one table, in order.
template <size_t... N>
constexpr std::array<RecordWarning, (N + ... + 0)> Join(const std::array<RecordWarning, N>&... runs) {
    std::array<RecordWarning, (N + ... + 0)> out{};
    // Start of the next run. The comma fold works from left to right and copies before it
    // advances: runs of 2, 3 and 1 rows land at 0, 2 and 5. Nothing is sorted and duplicates are
    // not dropped, so the callers must keep their code ranges apart.
    size_t k = 0;
    ((std::copy(runs.begin(), runs.end(), out.begin() + k), k += runs.size()), ...);
    return out;
}

// One wording for the tables below that have code 26; kWarnings28B stands above this constant and
// spells the text itself.
inline constexpr const char* kMinimumInterval1us = "Minimum sample interval 1e-6 sec.";

// clang-format off
inline constexpr auto kWarnings26D = Join(
    Common<1, 18>(),
    Own({{19, "(Increment distance / increment time) should not exceed maximum motor moving speed (1500um/s). Automatically increase the increment time."}}),
    Common<20, 25>(),
    Own({{26, kMinimumInterval1us},
         {27, "Only Piezo can be used for constant current mode. Amperometry mode will be used."}}));
inline constexpr auto kWarnings26 = Join(
    Own({{0, "Minimum 0.1 sec pulse width for two channel measurement."},
         {1, "Maximum 20 Hz for two channel measurement."}}),
    Common<2, 4>(),
    Own({{5, "Maximum 0.25V/s scan rate for differential CV scan."}}));
// Codes 1, 5 and 8 have texts of this record's own, which is why the shared run is split around
// them.
inline constexpr auto kWarnings26B = Join(
    Own({{1, "Maximum 20 V/s for two channel measurement."}}),
    Common<2, 4>(),
    Own({{5, "Scan rate must be less than 0.25V/s for electrode swap."}}),
    Common<6, 7>(),
    Own({{8, "No constant current mode for Z scan. Automatically changed to Amperometric mode."}}),
    Common<9, 11>());
// Codes 5, 15 to 19 and 25 have no row here.
inline constexpr auto kWarnings25D = Join(
    Common<1, 4>(),
    Common<6, 13>(),
    Own({{14, "Maximum 1000 Hz for two channel measurements. Automatically changed to 1000 Hz."}}),
    Common<20, 23>(),
    Own({{24, "Minimum sample interval 0.001V, if automatic sensitivity or with auxiliary singal recording."},
         {26, kMinimumInterval1us}}));
inline constexpr RecordWarning kWarnings29A[] = {
    {1, "Maximum 5 V/s for two channel measurement."},
    {2, "Maximum 10 V/s for CV or LSV. Scan rate is adjusted to 10V/s."},
    {3, "Maximum 40 V/s for two channel measurement."},
    {4, "Minimum sample interval is 2e-5 sec for two channel measurement."},
    {20, "Too many data points. Automatically increase the sample interval."},
};
// Rows 10 to 13 read as in kWarnings27A, but codes 4 and 5 are absent.
inline constexpr RecordWarning kWarnings31[] = {
    {0, "Scan rate readjusted for multichannal measurements."},
    {1, "Sampling interval readjusted for multichannal measurements."},
    {2, "At least one channel needs to be selected."},
    {3, "Frequency readjusted for multichannal measurements."},
    {10, "Scan rate is adjusted to maximum 10000v/s."},
    {11, "Frequency is adjusted to maximum 5000Hz."},
    {12, "Sample interval is adjusted to 2e-6s."},
    {13, "Maximum freq = 276 / data set. Frequency is automatically adjusted."},
};
// Code 16 is a shared run of one row because both its neighbours, 15 and 17, are the record's own.
inline constexpr auto kWarnings26C = Join(
    Common<1, 4>(),
    Common<6, 14>(),
    Own({{15, "The max freq for galvanostatic impedance is 1000 Hz. Automatically changed to 1000 Hz."}}),
    Common<16, 16>(),
    Own({{17, "(Incrment distance / increment time) should not exceed maximum motor moving speed (3000um/s). Automatically increase the increment time."}}),
    Common<20, 20>(),
    Own({{26, kMinimumInterval1us}}));
inline constexpr RecordWarning kWarnings25[] = {
    {0, "Minimum 0.1 sec pulse width for two channel measurement."},
    {1, "Maximum 20 Hz for two channel measurement."},
};
inline constexpr RecordWarning kWarnings24C[] = {
    {26, kMinimumInterval1us},
};
// Fifteen rows: code 20 follows 13 at index 13, and 26 is last.
inline constexpr auto kWarnings25C = Join(Common<1, 13>(), Common<20, 20>(), Own({{26, kMinimumInterval1us}}));
inline constexpr RecordWarning kWarnings23C[] = {
    {26, kMinimumInterval1us},
};
// clang-format on

// ---- the 21, 22 and 23 series --------------------------------------------------------------
// clang-format off
inline constexpr auto kWarnings21B = Join(
    Common<21, 23>(),
    Own({{24, "Minimum sample interval 0.001V, if EQCM or Auxliary channel enabled or Auto sensitivity."}}));
// clang-format on

// ---- the 32 series -----------------------------------------------------------------------
// clang-format off
inline constexpr RecordWarning kWarnings32[] = {
    {1, "No potential hold if polarity change is time priority."},
    {2, "Minimum valid step should be 1 second. It resets to zero if less than 1 second."},
    {3, "At least 5 points are needed for a step. Step widths are automatically adjusted."},
};
// clang-format on

}  // namespace SeriesText
