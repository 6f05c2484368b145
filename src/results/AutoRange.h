#pragma once
// Axis limits of points held outside the document's arrays: a loaded file's panel of a
// parallel plot, a file printed by Print Multiple Files. They follow the rules the document's
// own panels follow, so a file looks the same whichever way it is drawn.

struct EcParamBlock;

// Fits the limits kept in `block` (X min .. Y max) to x and y over [first, end) of the `stored`
// points: an axis frozen in `block` keeps its limits, flat limits are moved apart, the time
// axis of a chronoamperometry or chronocoulometry Cottrell form starts at 0 and an impedance
// plane (display form 0 or 7) gets one range on both axes unless an axis is frozen. The
// technique and display form are read from `data`.
void AutoRangeHeldPoints(EcParamBlock& block, const EcParamBlock& data, const float* x,
                         const float* y, long stored, long first, long end);
