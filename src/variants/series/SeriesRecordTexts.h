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
// clang-format on

}  // namespace SeriesText
