/*
 * Converts between micrometres, sensor readings and controller words, and gives access to the
 * process-wide axis positions and origins. Unusable calibrations yield 0 instead of a division by
 * zero.
 */
#include "positioners/ClosedLoopPiezo.h"

#include <cmath>

#include "probe/ProbeGlobals.h"

namespace piezo {

namespace {
// The negated test also turns NaN into 0, and the cap comes before the cast because converting an
// out-of-range value is undefined.
template <class T>
T Truncated(double v, double hi) {
    if (!(v > 0)) return 0;
    return v >= hi ? T(hi) : T(v);
}
}  // namespace

// A falling calibration (high below low) is accepted here but gives 0 in Position. The position is
// not limited to the range, so one beyond it extrapolates.
uint32_t Target(const Calibration& c, float um) {
    if (!(c.rangeUm != 0) || !(c.high != c.low)) return 0;
    const float t = c.low + (c.high - c.low) / c.rangeUm * um;
    return Truncated<uint32_t>(t, 4294967295.0);
}

float Position(const Calibration& c, float sensor) {
    if (!(c.high > c.low) || sensor < c.low || sensor > c.high) return 0;
    return (sensor - c.low) * c.rangeUm / (c.high - c.low);
}

int32_t LoopGain(const Calibration& c) {
    const float span = c.high - c.low;
    if (!(span > 0)) return 0;
    return Truncated<int32_t>(double(58982.3984375f / span * 65536.0f), 2147483647.0);
}

int DriveWord(float volts) {
    return Truncated<int>(double(volts * 65535.0f / 10.0f), 65535.0);
}

// Any axis other than 0 and 1 selects Z.
float& AxisPosition(int axis) { return axis == 0 ? g_fPiezoPosX : axis == 1 ? g_fPiezoPosY : g_fPiezoPosZ; }
float& AxisOrigin(int axis) { return axis == 0 ? g_fPiezoZeroX : axis == 1 ? g_fPiezoZeroY : g_fPiezoZeroZ; }

}  // namespace piezo
