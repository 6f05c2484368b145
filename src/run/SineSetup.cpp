/*
 * Converts a requested sine frequency and amplitude into synthesiser words, and an impedance into
 * its phase in degrees. The amplitude is corrected for loss, capped and scaled to a range; the
 * frequency then picks a clock band, whose clock fixes the phase step. The frequency really
 * produced is returned with the words, since the step is a whole number.
 */
#include <cmath>
#include <cstdint>

#include "run/RunPlans.h"

SineClockBand SineClockFor(float f)
{
    // clang-format off
    if (f > 100)  return {5e7f, 0, 0,   1};
    if (f > 10)   return {5e6f, 0, 0,   10};
    if (f > 1)    return {5e5f, 0, 0,   100};
    if (f > 0.1)  return {5e4f, 1, 252, 250};
    if (f > 0.01) return {5000, 1, 216, 250};
    return               {1000, 1, 56,  250};
    // clang-format on
}

SineSetupWords ComputeSine(float f, float amplitude)
{
    SineSetupWords w;
    // The synthesiser's loss at high frequencies, made good by a larger amplitude; each band
    // includes its upper limit.
    struct Band { double above; float k; };
    static const Band kBands[] = {
        {2.9e6, 5.3333335f}, {2.6e6, 4.4444447f}, {2.1e6, 3.3333333f}, {1.7e6, 2.739726f},
        {1.4e6, 2.2727273f}, {1.2e6, 1.9047619f}, {1e6, 1.6666666f},   {820000, 1.5384616f},
        {680000, 1.4084507f}, {560000, 1.25f},    {460000, 1.2048193f}, {380000, 1.1111112f},
        {310000, 1.081081f}, {260000, 1.0526316f}, {210000, 1.0416666f}, {170000, 1.0256411f},
        {140000, 1.0152284f}, {120000, 1.0050251f}};
    // The bands run from the highest limit down, so the first match must win; at 120000 or below
    // the factor stays 1.
    float k = 1.0f;
    for (const Band& b : kBands)
        if (f > b.above) {
            k = b.k;
            break;
        }
    float a = amplitude * k;
    if (a > 0.707) a = 0.707f;
    float g;
    // The range is chosen after the loss correction. Small amplitudes are scaled up tenfold to use
    // more of the code span: 0.005 gives 0.05, then 0.0707, code 289.
    if (a < 0.1) {
        g = 10 * a;
        w.range = 0;
    } else {
        g = a;
        w.range = 1;
    }
    g = g * 1.414f;
    if (g > 1.0) g = 1.0f;
    if (!(g > 0)) g = 0;
    w.amplitude = int32_t(g * 4095);
    const SineClockBand band = SineClockFor(f);
    w.divider = band.divider;
    w.slowClock = band.slowClock;
    w.divider2 = band.divider2;
    float unit = band.clock / 268435456.0f;
    // The small addition keeps rounding error from dropping a whole step. At 1000 Hz the unit is
    // about 0.18626 Hz, so the step is 5368 and about 999.87 Hz is produced.
    float q = f / unit + 0.001f;
    // The 28-bit accumulator takes no more.
    uint32_t p = q > 0 && std::isfinite(q) ? uint32_t(std::min(double(q), 268435455.0)) : 0;
    w.phaseLow = int32_t(p % 16384);
    w.phaseHigh = int32_t(p / 16384);
    w.produced = unit * float(p);
    return w;
}

float ImpedancePhase(float zReal, float zImag)
{
    if (zReal == 0 && zImag == 0) return 0;
    return float(std::atan2(double(zImag), double(zReal)) * 180 / 3.1415927);
}
