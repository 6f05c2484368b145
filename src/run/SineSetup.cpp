#include <cmath>
#include <cstdint>

#include "run/RunPlans.h"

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
    float k = 1.0f;
    for (const Band& b : kBands)
        if (f > b.above) {
            k = b.k;
            break;
        }
    float a = amplitude * k;
    if (a > 0.707) a = 0.707f;
    float g;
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
    float clock;
    if (f > 100) { w.divider = 1; clock = 5e7f; }
    else if (f > 10) { w.divider = 10; clock = 5e6f; }
    else if (f > 1) { w.divider = 100; clock = 5e5f; }
    else if (f > 0.1) { w.divider = 250; w.slowClock = 1; w.divider2 = 252; clock = 5e4f; }
    else if (f > 0.01) { w.divider = 250; w.slowClock = 1; w.divider2 = 216; clock = 5000; }
    else { w.divider = 250; w.slowClock = 1; w.divider2 = 56; clock = 1000; }
    float unit = clock / 268435456.0f;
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
