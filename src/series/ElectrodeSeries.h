#pragma once
#include <vector>

#include "series/SeriesRecord.h"

// What the checks of the eight-electrode records (series 27 and 31) share.
namespace ElectrodeSeries {

// SWV: the channels share 25 kHz (warning 3).
void SwvShare(const CheckContext& c, float& frequency, int channels);

// The sweep interval, the CA and CC pulse chain, the pulse grids on 1 ms, and the TPA
// increment (its spare entries in `tpaSpare`).
std::vector<CheckStep> SweepAndPulseGrids(const char* tpaSpare);

// The checks of the 27A and 31 records: potentials and the step potentials (`potentials`)
// onto 1 mV, the channels' shares (`multichannel`), the windows, the grids, the pulse period
// (`periodFitsPulse`), SCV sampling, the SHACV frequency limit and the FT ACV share.
std::vector<CheckStep> Pipeline(const char* potentials, const char* tpaSpare, CheckRule multichannel,
                                CheckRule periodFitsPulse, CheckRule ftacvShare);

}  // namespace ElectrodeSeries
