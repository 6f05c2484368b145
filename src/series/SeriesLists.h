#pragma once
#include <span>
#include <string>
#include <vector>

#include "techniques/SeriesDialog.h"

// Every list of the other series' dialogs, once. The sensitivity lists are named by their
// range: D decades, F 1-5-2 steps, T/G with the 0.2 A/V head, C with the charge entries.
namespace SeriesLists {
extern const SeriesList kD3_9, kD2_9, kD3_12, kD1_12, kD1_7, kT2_10, kT2_12;
extern const SeriesList kF1_12, kF1_10, kG1_12, kF3_11, kFC1_12, kDC3_12;
extern const SeriesList kPolarity, kCathodicAnodic, kDischargeCharge, kScales, kBias;
extern const SeriesList kD2_10, kFilterTypes, kD3_12Sorted;
// The bias list with its 0.01 Hz step.
extern const SeriesList kBias5;
// Points per decade (with and without "0"); FT-ACV total points and points per sine.
extern const SeriesList kPpd7, kPpd6, kFtTotals, kFtPerSine;
// Headed "Automatic" (index 0), then the fixed ranges.
extern const SeriesList kA1_10, kA1_12, kA0_12, kA1_7;

// The sensitivity items of one template that fills its list itself.
inline constexpr const char* kTemplateSens[] = {"2.5e-0", "1.0e-1", "1.0e-2", "1.0e-3", "1.0e-4",
                                                "1.0e-5", "1.0e-6", "1.0e-7", "1.0e-8"};

// Every list above, for the count check.
std::span<const SeriesList* const> All();
}  // namespace SeriesLists
