/*
 * Turns volts and times into instrument codes, chooses ranges, and evaluates the answers of the iR
 * compensation test. The functions keep no state: a search function gets the current index and
 * flags, returns the next ones, and the caller measures again until it is told to stop. Figures
 * that cannot be computed come back as NaN and pass through the later arithmetic, so the caller
 * must test Ru and RC before using them.
 */
#include "control/IrTestMath.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "control/Fourier.h"

namespace IrTestMath {

namespace {
// Truncation towards zero that saturates at the ends of [lo, hi]; NaN gives lo.
int64_t Saturate(double v, int64_t lo, int64_t hi) {
    // The limits are checked before the cast, because converting a double that does not fit the
    // integer type is undefined. The negated comparison is what catches NaN.
    if (!(v >= double(lo))) return lo;
    if (v >= double(hi)) return hi;
    return int64_t(v);
}
int Word(double v) { return int(Saturate(v, 0, 65535)); }
}  // namespace

bool UsesStepMethod(float amplitude, int optionCode) {
    // The method is picked by the digits below a millivolt, in units of 10 uV: 0.05 V gives 5000,
    // remainder 0, and multi-sine; 0.05006 V gives 5006, remainder 6, and the step. The 1e-6 makes
    // up for float rounding.
    const int64_t n = Saturate((double(amplitude) + 1e-6) * 100000.0, 0, INT64_MAX / 2) % 100;
    return n >= 6 || optionCode == 3;
}

// One code is 0.1 mV around 32768. The 0.1 keeps a product just below a whole number from losing a
// code in the truncation.
int StepCode(double volts) { return Word(volts * 10000.0 + 32768.0 + 0.1); }

TestPotential TestPotentialCode(double volts, double dacGain) {
    double k = double(float(dacGain) * 1.02564f);
    if (!std::isfinite(k) || k <= 0) k = 1.02564;
    // Computes the code with 16 fractional bits and splits it. With the fallback factor, 1 V is
    // about 35962.79: code 35962 and a fraction near 51500.
    const int64_t c =
        Saturate((volts * 32767.0 / 10.0 / k + 32768.0) * 65536.0 + 0.1, 0, 0xFFFFFFFFLL);
    return {int(c >> 16), int(c & 0xFFFF)};
}

int CompLevelCode(double volts) { return Word(volts * 65535.0 / 10.0 + 0.1); }

int SampleTimerWord(int ticks) { return Word(65536.0 - ticks); }

double GainScale(int index, int optionCode) {
    if (index == 0) return optionCode == 3 ? 2.0 : 1.0;
    if (index >= 1 && index <= 12) return std::pow(10.0, -index);
    return 0.0;
}

// Builds a ladder in which each index up to 12 cuts the scale by ten, partly with the range and
// partly with the switches. Indexes 2 and 3 share s2 and differ in range; 4 and 5 share range 3
// and differ in s1.
GainSetting GainFor(int index, int optionCode) {
    GainSetting g;
    g.scale = GainScale(index, optionCode);
    // clang-format off
    if (index <= 0)      { g.range = 0; }
    else if (index == 1) { g.range = 1; }
    else if (index == 2) { g.range = 1; g.s2 = 1; }
    else if (index == 3) { g.range = 2; g.s2 = 1; }
    else if (index == 4) { g.range = 3; g.s2 = 1; }
    else if (index == 5) { g.range = 3; g.s1 = g.s2 = 1; }
    else if (index == 6) { g.range = 4; g.s1 = g.s2 = 1; }
    else                 { g.range = index - 3; g.s1 = g.s2 = g.s3 = 1; }
    // clang-format on
    if (optionCode == 3) {
        if (index <= 1) {
            g.scale = 0.2;
            g.range = 0;
            g.s3 = index == 1 ? 1 : 0;
        } else {
            g.range -= 1;
        }
    }
    return g;
}

PotentialGain PotentialGainFor(double amplitude) {
    // An amplitude of 0.002 V gives 0.014 and a gain of 100, 0.01 V gives 0.07 and 10, 0.05 V
    // gives 0.35 and 1.
    const double x = 7.0 * amplitude;
    if (x <= 0.02) return {1, 1, 0, 100};
    if (x <= 0.2) return {0, 1, 0, 10};
    return {0, 0, 0, 1};
}

RangeStep StepRanging(double peak, int t, bool rangedDown, double downAbove, double stopAbove) {
    if (peak > downAbove) {
        if (t <= 0) return {true, 0, rangedDown};
        return {false, t - 1, true};
    }
    // A search that has stepped down stops even on a weak signal, otherwise it would climb back
    // into the overload. With limits 3 and 0.15, a peak of 0.1 V at t = 3 moves on to 4.
    if (peak > stopAbove || rangedDown || t >= 7) return {true, t, rangedDown};
    return {false, t + 1, rangedDown};
}

namespace {
double OverloadLimit(int g) { return g == 0 ? 0.12 : g == 1 ? 1.2 : 2.4; }
}  // namespace

SineSearch FirstSineSearch(double vMin, double vMax, int g, int c, bool steppedDown) {
    const double l = OverloadLimit(g);
    if (vMax > l || vMin < -l) {
        if (g <= 0) return {true, 0, steppedDown};
        return {false, g - 1, true};
    }
    const double l2 = g == 0 ? 0.01 : g == 1 ? 0.1 : 0.2;
    if (vMax > l2 || vMin < -l2 || steppedDown || c >= 12 || g >= 6) return {true, g, steppedDown};
    return {false, g + 1, steppedDown};
}

int SecondSineSearch(double vMin, double vMax, int g) {
    // Goes up when the swing is under 0.2 V and clear of the ends. A result of -1 tells the caller
    // to keep the gain.
    if (vMax < 2.45 && vMin > -2.45 && vMax - vMin < 0.2) return g >= kMaxSineGain ? -1 : g + 1;
    const double l = OverloadLimit(g);
    if (vMax <= l && vMin >= -l) return -1;
    return g <= 0 ? -1 : g - 1;
}

LineFit FitLine(const float* x, const float* y, int start, int end) {
    LineFit f;
    const int n = end - start;
    // The range is half open, so end itself is not read. An empty range or equal x values give
    // NaN.
    if (n <= 0) return {NAN, NAN, NAN};
    double mx = 0, my = 0;
    for (int i = start; i < end; ++i) mx += x[i], my += y[i];
    mx /= n;
    my /= n;
    double sxx = 0, sxy = 0, syy = 0;
    for (int i = start; i < end; ++i) {
        const double dx = x[i] - mx, dy = y[i] - my;
        sxx += dx * dx, sxy += dx * dy, syy += dy * dy;
    }
    f.slope = sxx > 0 ? sxy / sxx : NAN;
    f.intercept = my - f.slope * mx;
    f.correlation = sxx * syy > 0 ? sxy / std::sqrt(sxx * syy) : NAN;
    return f;
}

FitWindow DecayWindow(const float* y, int n, double hi, double lo, int minWidth) {
    int u = 0;
    for (int i = 1; i < n - 1; ++i)
        if (y[i] > y[u]) u = i;
    const double peak = n > 0 ? y[u] : 0;
    // The window opens at least four samples after the peak, once the signal is below hi times the
    // peak, and closes below lo times it. If either end falls too near the end of the record, the
    // middle half is used: 250 to 750 of 1000.
    int v = u + 4;
    while (v < n - 1 && !(y[v] < hi * peak)) ++v;
    int w = v + 4;
    while (w < n - 1 && !(y[w] < lo * peak)) ++w;
    if (v > n - 10 || w > n - 2) {
        v = int(0.25 * n);
        w = int(0.75 * n);
    }
    if (w - v < minWidth) w = v + minWidth;
    if (w > n) w = n;
    if (v > w) v = w;
    return {v, w};
}

SlowSampling SecondPassSampling(double rc) {
    // Ticks are 10 ns, so the caller's 400 points span 200 ms here, then 20 ms and 2 ms for the
    // faster cells.
    if (rc > 200000) return {50000, 200};
    if (rc > 20000) return {5000, 50};
    return {500, 20};
}

int RampTimerTicks(double rc, int previous) {
    if (rc < 1000) return 500;
    if (rc > 10000) return 50000;
    if (rc > 1000) return 5000;
    return previous;
}

SineOutput SineOutputFor(double peak, double dacScale0, double dacScale1) {
    // A calibration factor more than a tenth away from 1 is ignored, so a missing one cannot
    // distort the table.
    auto usable = [](double g) { return g >= 0.9 && g <= 1.1 ? g : 1.0; };
    if (peak > 3.2767) return {0, 0.0002};
    if (peak > 0.58) return {1, 0.0001};
    if (peak > 0.089) return {2, usable(dacScale0) * 0.65535 / 32768};
    if (peak > 0.045) return {3, usable(dacScale1) * 0.1 / 32768};
    // 0.1 mV per code is the step of range 1: the table must go out on that range.
    return {1, 0.0001};
}

int SineTableCode(int sample, double amplitudePerHarmonic, double step) {
    double s = 0;
    for (int k = 0; k < kHarmonics; ++k) {
        // 5120 samples make one full period of harmonic 1. The phase offsets are part of the
        // waveform and shape its peak.
        const float angle = float(sample) * float(kHarmonic[k]) * 6.2831855f / 5120.0f +
                            float(kPhaseDegrees[k]) * 3.1415927f / 180.0f;
        s += double(SinF(angle)) * amplitudePerHarmonic;
    }
    return Word(32768.0 - s / step + 0.001);
}

Impedance ImpedanceOf(double vRe, double vIm, double iRe, double iIm) {
    const double i2 = iRe * iRe + iIm * iIm;
    Impedance z;
    // Complex division of V by I, done by multiplying with the conjugate of I. Zero current gives
    // NaN.
    z.re = i2 > 0 ? (vRe * iRe + vIm * iIm) / i2 : NAN;
    z.im = i2 > 0 ? (vIm * iRe - vRe * iIm) / i2 : NAN;
    z.mag = std::sqrt(z.re * z.re + z.im * z.im);
    return z;
}

double CapacitanceOf(int harmonic, double imZ) {
    // Uses C = 1 / (2 pi f |Im Z|), so the sign of the imaginary part does not matter.
    const double d = harmonic * kBaseHz * 6.2831855 * imZ;
    return d != 0 ? std::fabs(1.0 / d) : NAN;
}

double NextLevel(double level, double target) {
    if (level < 80)
        level += 5;
    else if (level < 90)
        level += 2;
    else
        level += 1;
    // The last step is cut to land on the target: from 80 with a target of 81 the result is 81,
    // not 82.
    return target <= level ? target : level;
}

double StepBack(double level) {
    // The step depends on the level passed in, so 80 goes to 78 and 90 to 89. Levels under 5 end
    // at 0.
    if (level < 80)
        level -= 5;
    else if (level < 90)
        level -= 2;
    else
        level -= 1;
    return level < 0 ? 0 : level;
}

bool LevelAccepted(double a, double b, double c, double overshootPercent) {
    const double o = a - b, p = a - c;
    // A flat answer (p = 0) shows no decay: it is not taken as stable.
    if (p == 0) return false;
    // The first test accepts a second sample that has moved from a towards c. Otherwise the
    // excursion is compared with the whole change: 10, 11, 5 is 1 / 5 = 20 %, accepted for a limit
    // of 25 and refused for 10.
    return o / p > 0 || overshootPercent / 100 > std::fabs(o) / std::fabs(p);
}

bool CheckClipped(double va, double vb, double vc) {
    constexpr double kEnd = 9.99;  // V: within three codes of the converter's end
    return (va >= kEnd && vb >= kEnd && vc >= kEnd) || (va <= -kEnd && vb <= -kEnd && vc <= -kEnd);
}

double SensitivityHolding(double amps, int optionCode) {
    const double current = std::fabs(amps);
    // Starts at the largest resistance, so the first hit is the most sensitive range that keeps
    // the voltage within 8 V: 2.5 mA gives 2.5 V on 1000 ohm and returns 0.001 A/V. Zero means
    // that no range fits.
    for (int index = 8; index >= 0; --index) {
        const double rf = std::pow(10.0, optionCode == 3 ? index + 1 : index);
        if (current * rf <= 8.0) return 1.0 / rf;
    }
    return 0;
}

namespace {
std::string Fixed(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}
}  // namespace

// The decimals follow ru, not the value shown, so a small remainder has the same precision as the
// Ru beside it.
std::string FormatOhms(double value, double ru) { return Fixed(ru > 500 ? "%.1f" : "%.2f", value); }

std::string FormatRc(double rc) { return rc > 10000 ? ">10000" : FormatOhms(rc, rc); }

}  // namespace IrTestMath
