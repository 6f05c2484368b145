#pragma once
#include <string>

// The arithmetic of the iR compensation test: instrument codes, gain settings, the decisions
// of its range searches, the transient fit, the multi-sine impedance and the level ramp.
// Pure functions; every code that goes on the wire saturates to its word.
namespace IrTestMath {

// The twelve test harmonics of the multi-sine (of a 976.5625 Hz base) and their phases.
inline constexpr int kHarmonics = 12;
inline constexpr int kHarmonic[kHarmonics] = {99, 83, 68, 56, 47, 38, 32, 26, 22, 18, 15, 12};
inline constexpr int kPhaseDegrees[kHarmonics] = {75, 282, 145, 211, 47, 345, 184, 258, 310, 106, 324, 12};
inline constexpr double kBaseHz = 976.5625;

// An amplitude with non-zero fourth and fifth decimals (0.0506) picks the step method; 0.05
// the multi-sine. Option code 3 always takes the step method.
bool UsesStepMethod(float amplitude, int optionCode);

int StepCode(double volts);                 // 0.1 mV per step, 0x8000 at 0 V
struct TestPotential {
    int code = 0x8000;  // the main DAC's word
    int fraction = 0;   // the 16 bits below it, not sent
};
TestPotential TestPotentialCode(double volts, double dacGain);
int CompLevelCode(double volts);            // level output, 10 V full scale
int SampleTimerWord(int ticks);             // 0x10000 minus the period in 10 ns ticks

// A/V of a gain index of the multi-sine method: 10^-index for 1..12; 1 (2 with option code
// 3) for 0; 0 for any other.
double GainScale(int index, int optionCode);
struct GainSetting {
    double scale = 0;  // A/V
    int range = 0;     // range word
    int s1 = 0, s2 = 0, s3 = 0;
    int Packed() const { return range + 16 * s1 + 32 * s2 + 64 * s3; }
};
GainSetting GainFor(int index, int optionCode);
struct PotentialGain {
    int s1 = 0, s2 = 0, s3 = 0;
    int factor = 1;
};
PotentialGain PotentialGainFor(double amplitude);

// The step method's ranging: what the peak (V at the converter) of pass t decides.
struct RangeStep {
    bool stop = false;
    int t = 0;
    bool rangedDown = false;
};
RangeStep StepRanging(double peak, int t, bool rangedDown, double downAbove, double stopAbove);

// The multi-sine gain searches. First: the current channel's extremes at gain g, pass count
// c and the step-down flag. Second: returns the next gain, or -1 to stop; it raises no
// further than index 12, where the scale table ends.
inline constexpr int kMaxSineGain = 12;
struct SineSearch {
    bool stop = false;
    int g = 0;
    bool steppedDown = false;
};
SineSearch FirstSineSearch(double vMin, double vMax, int g, int c, bool steppedDown);
int SecondSineSearch(double vMin, double vMax, int g);

// Least squares through (x[i], y[i]) for start <= i < end.
struct LineFit {
    double slope = 0, intercept = 0, correlation = 0;
};
LineFit FitLine(const float* x, const float* y, int start, int end);

// The fit window of a decaying transient y[0..n): v where it first falls below hi of its
// peak (from 4 past the peak), w where it then falls below lo; the middle half when the
// search runs off the end; at least minWidth wide.
struct FitWindow {
    int v = 0, w = 0;
};
FitWindow DecayWindow(const float* y, int n, double hi, double lo, int minWidth);

// Sampling periods of the second transient pass for an RC (us): timer ticks and step word 4.
struct SlowSampling {
    int ticks = 0, stepWord4 = 0;
};
SlowSampling SecondPassSampling(double rcMicroseconds);
// The ramp's check sampling: ticks for an RC, `previous` at exactly 1000 us.
int RampTimerTicks(double rcMicroseconds, int previous);

// The multi-sine output: range word and table step (V per code) for the table's peak. A DAC
// scale outside 0.9..1.1 counts as 1 here; the calibration keeps what it loaded.
struct SineOutput {
    int range = 1;
    double step = 0.0001;
};
SineOutput SineOutputFor(double peak, double dacScale0, double dacScale1);
int SineTableCode(int sample, double amplitudePerHarmonic, double step);

// Z = V / I per harmonic; not finite when |I| is 0.
struct Impedance {
    double re = 0, im = 0, mag = 0;
};
Impedance ImpedanceOf(double vRe, double vIm, double iRe, double iIm);
double CapacitanceOf(int harmonic, double imZ);  // F, from the reactance at h x base

// The level ramp: the next level towards the target (percent) and one step back.
double NextLevel(double level, double target);
double StepBack(double level);
// The check of one level from its three samples a, b, c (A).
bool LevelAccepted(double a, double b, double c, double overshootPercent);
// The three check samples (V at the converter) all at the same end of its span: the step's
// current does not fit the range, and the samples say nothing of the cell's answer.
bool CheckClipped(double va, double vb, double vc);
// The most sensitive range (its sensitivity, A/V) that holds `amps` with a fifth of its span
// to spare; 0 when not even the least sensitive does.
double SensitivityHolding(double amps, int optionCode);

// The result fields: "%.1f" above 500 ohm, else "%.2f"; RC above 10000 us ">10000".
std::string FormatOhms(double value, double ru);
std::string FormatRc(double rc);

}  // namespace IrTestMath
