#pragma once
#include <vector>

#include "app/EcParamBlock.h"

class CDataProc;
struct PeakSearchInputs;

// The part of a data set that the peak parameter and semilog plots search: the selected
// sweep segment of a CV (the first shown segment), else every point.
struct SweepRange {
    long start = 0, end = 0;
    float direction = 0;  // the scan direction given to the search
};

// False when the range cannot be computed (a Sample Interval that is not positive).
bool SearchedRange(const EcParamBlock& p, long n, SweepRange& r);

// The shape-based search of a data set's own peak definition over its searched range:
// `proc` (n points) gets x and y over the range and the peak list. `shape` -1 keeps the
// data set's peak shape; the `marked` points (the data set's bad readings, 0-based) are left
// out. False when nothing could be searched.
bool SearchSweep(CDataProc& proc, const EcParamBlock& p, const float* x, const float* y, long n,
                 int shape, SweepRange& r, const std::vector<long>& marked);

// The peak search settings of a data set (with the result panel's mapping).
PeakSearchInputs PeakSearchInputsOf(const EcParamBlock& d);
void SetPeakSearchInputs(CDataProc& proc, const EcParamBlock& d);
