/*
 * Gives the series records their tables of warning codes and texts. Rows are matched by code, not
 * by position, so the numbers may have gaps, as between 5 and 10, but must agree with the codes
 * the check steps send.
 */
#pragma once
#include "techniques/RecordRules.h"

// The warning texts of the series records, by code. A code without a row shows an empty box.
namespace SeriesText {

// clang-format off
inline constexpr RecordWarning kWarnings27[] = {
    {0, "Scan rate readjusted for multichannal measurements."},
    {1, "Sampling interval readjusted for multichannal measurements."},
    {2, "At least one channel needs to be selected."},
};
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
// Codes 21 to 24 are those SweepIntervalLadder sends: 24 for automatic sensitivity or the step's
// own flag, 21 for the scan rate, 22 and 23 for a potential window over 6.5535.
inline constexpr RecordWarning kWarnings28B[] = {
    {21, "Minimum sample interval 0.001V when scan rate is greater than 0.001V/s."},
    {22, "When scan potential range exceeds 6.5535V, sample interval 0.0005V is not valid. It is adjusted to 0.001V"},
    {23, "When scan potential range exceeds 6.5535V, sample interval 0.00015V is not valid. It is adjusted to 0.0002V"},
    {24, "Minimum sample interval 0.001V, if EQCM or Auxliary channel enabled or Auto sensitivity."},
    {26, "Minimum sample interval 1e-6 sec."},
};
// clang-format on

}  // namespace SeriesText
