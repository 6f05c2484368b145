#pragma once
// Axis auto-ranging: the limits of the document's own points, and of points held outside the
// document's arrays (a loaded file's panel of a parallel plot, a file printed by Print Multiple
// Files), which follow the rules the document's own panels follow, so a file looks the same
// whichever way it is drawn.

struct EcParamBlock;
struct DocAnalysis;
struct DocDataSet;
struct DocPlotState;

// The four limits of a plot's axes.
struct AxisLimits {
    float xMin = -0.1f, xMax = 0.1f, yMin = -1e-6f, yMax = 1e-6f;
    bool operator==(const AxisLimits&) const = default;
};
// The limits a parameter block keeps (X min .. Y max), and the limits put into it.
AxisLimits AxisLimitsOf(const EcParamBlock& block);
void KeepAxisLimits(EcParamBlock& block, const AxisLimits& limits);

// The limits of the document's shown points first..end, as DocPlotState::AutoRangeAxes keeps
// them in the setup set (an axis frozen there keeps the setup set's limits), and of the second
// quantity's points as AutoRangeAuxAxes keeps them in the data set. The paint takes them
// without keeping them in the document.
AxisLimits AutoRangedAxes(const DocPlotState& plot, int first, int end, const DocDataSet& set,
                          const DocAnalysis& analysis);
AxisLimits AutoRangedAuxAxes(int first, int end, const DocDataSet& set);

// Fits the limits kept in `block` (X min .. Y max) to x and y over [first, end) of the `stored`
// points: an axis frozen in `block` keeps its limits, flat limits are moved apart, the time
// axis of a chronoamperometry or chronocoulometry Cottrell form starts at 0 and an impedance
// plane (display form 0 or 7) gets one range on both axes unless an axis is frozen. The
// technique and display form are read from `data`.
AxisLimits HeldPointsLimits(const EcParamBlock& block, const EcParamBlock& data, const float* x,
                            const float* y, long stored, long first, long end);
// The limits of one frame drawn over two curves' limits `a` and `b`, each fitted as above: on
// each axis `block` does not freeze, the lower minimum and the higher maximum (a frozen axis
// keeps `a`'s); an impedance plane of `data` stays square.
AxisLimits JoinedLimits(const AxisLimits& a, const AxisLimits& b, const EcParamBlock& block,
                        const EcParamBlock& data);
void AutoRangeHeldPoints(EcParamBlock& block, const EcParamBlock& data, const float* x,
                         const float* y, long stored, long first, long end);
