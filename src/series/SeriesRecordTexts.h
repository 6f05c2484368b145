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

inline constexpr const char* const* kW23 = TechText::kWarnings;  // code c at index c - 1

// clang-format off
inline constexpr RecordWarning kWarnings26D[] = {
    {1, kW23[0]},
    {2, kW23[1]},
    {3, kW23[2]},
    {4, kW23[3]},
    {5, kW23[4]},
    {6, kW23[5]},
    {7, kW23[6]},
    {8, kW23[7]},
    {9, kW23[8]},
    {10, kW23[9]},
    {11, kW23[10]},
    {12, kW23[11]},
    {13, kW23[12]},
    {14, kW23[13]},
    {15, kW23[14]},
    {16, kW23[15]},
    {17, kW23[16]},
    {18, kW23[17]},
    {19, "(Increment distance / increment time) should not exceed maximum motor moving speed (1500um/s). Automatically increase the increment time."},
    {20, kW23[19]},
    {21, kW23[20]},
    {22, kW23[21]},
    {23, kW23[22]},
    {24, kW23[23]},
    {25, kW23[24]},
    {26, "Minimum sample interval 1e-6 sec."},
    {27, "Only Piezo can be used for constant current mode. Amperometry mode will be used."},
};
// clang-format on

}  // namespace SeriesText

namespace SeriesText {

// clang-format off
inline constexpr RecordWarning kWarnings26[] = {
    {0, "Minimum 0.1 sec pulse width for two channel measurement."},
    {1, "Maximum 20 Hz for two channel measurement."},
    {2, kW23[1]},
    {3, kW23[2]},
    {4, kW23[3]},
    {5, "Maximum 0.25V/s scan rate for differential CV scan."},
};
// clang-format on

}  // namespace SeriesText

namespace SeriesText {

// clang-format off
inline constexpr RecordWarning kWarnings26B[] = {
    {1, "Maximum 20 V/s for two channel measurement."},
    {2, kW23[1]},
    {3, kW23[2]},
    {4, kW23[3]},
    {5, "Scan rate must be less than 0.25V/s for electrode swap."},
    {6, kW23[5]},
    {7, kW23[6]},
    {8, "No constant current mode for Z scan. Automatically changed to Amperometric mode."},
    {9, kW23[8]},
    {10, kW23[9]},
    {11, kW23[10]},
};
// clang-format on

}  // namespace SeriesText

namespace SeriesText {

// clang-format off
inline constexpr RecordWarning kWarnings25D[] = {
    {1, kW23[0]},
    {2, kW23[1]},
    {3, kW23[2]},
    {4, kW23[3]},
    {6, kW23[5]},
    {7, kW23[6]},
    {8, kW23[7]},
    {9, kW23[8]},
    {10, kW23[9]},
    {11, kW23[10]},
    {12, kW23[11]},
    {13, kW23[12]},
    {14, "Maximum 1000 Hz for two channel measurements. Automatically changed to 1000 Hz."},
    {20, kW23[19]},
    {21, kW23[20]},
    {22, kW23[21]},
    {23, kW23[22]},
    {24, "Minimum sample interval 0.001V, if automatic sensitivity or with auxiliary singal recording."},
    {26, kWarnings26D[25].text},
};
inline constexpr RecordWarning kWarnings29A[] = {
    {1, "Maximum 5 V/s for two channel measurement."},
    {2, "Maximum 10 V/s for CV or LSV. Scan rate is adjusted to 10V/s."},
    {3, "Maximum 40 V/s for two channel measurement."},
    {4, "Minimum sample interval is 2e-5 sec for two channel measurement."},
    {20, "Too many data points. Automatically increase the sample interval."},
};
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
inline constexpr RecordWarning kWarnings26C[] = {
    {1, kW23[0]},
    {2, kW23[1]},
    {3, kW23[2]},
    {4, kW23[3]},
    {6, kW23[5]},
    {7, kW23[6]},
    {8, kW23[7]},
    {9, kW23[8]},
    {10, kW23[9]},
    {11, kW23[10]},
    {12, kW23[11]},
    {13, kW23[12]},
    {14, kW23[13]},
    {15, "The max freq for galvanostatic impedance is 1000 Hz. Automatically changed to 1000 Hz."},
    {16, kW23[15]},
    {17, "(Incrment distance / increment time) should not exceed maximum motor moving speed (3000um/s). Automatically increase the increment time."},
    {20, kW23[19]},
    {26, kWarnings26D[25].text},
};
inline constexpr RecordWarning kWarnings25[] = {
    {0, "Minimum 0.1 sec pulse width for two channel measurement."},
    {1, "Maximum 20 Hz for two channel measurement."},
};
inline constexpr RecordWarning kWarnings24C[] = {
    {26, kWarnings26D[25].text},
};
inline constexpr RecordWarning kWarnings25C[] = {
    {1, kW23[0]},
    {2, kW23[1]},
    {3, kW23[2]},
    {4, kW23[3]},
    {5, kW23[4]},
    {6, kW23[5]},
    {7, kW23[6]},
    {8, kW23[7]},
    {9, kW23[8]},
    {10, kW23[9]},
    {11, kW23[10]},
    {12, kW23[11]},
    {13, kW23[12]},
    {20, kW23[19]},
    {26, kWarnings26D[25].text},
};
inline constexpr RecordWarning kWarnings23C[] = {
    {26, kWarnings26D[25].text},
};
// clang-format on

// ---- the 21, 22 and 23 series --------------------------------------------------------------
// clang-format off
inline constexpr RecordWarning kWarnings21B[] = {
    {21, kW23[20]},
    {22, kW23[21]},
    {23, kW23[22]},
    {24, "Minimum sample interval 0.001V, if EQCM or Auxliary channel enabled or Auto sensitivity."},
};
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
