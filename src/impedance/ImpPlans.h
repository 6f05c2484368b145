#pragma once
// The pure plans of the impedance loops: the frequency list of a scan, the geometry of one
// waveform record, the gain steps and the input and output ranges. No port, no engine:
// every table here is testable alone.
#include <cstdint>
#include <vector>

#include "run/RunPlans.h"

// ---- Frequency schedule ----
inline constexpr int kImpBands = 12;
inline constexpr int kImpMaxPoints = 2599;  // what a fit takes
inline constexpr double kImpLowestFrequency = 1e-5;
inline constexpr double kImpHighestFrequency = 3e6;

// Band 0 is (1e6, 3e6] Hz, band b (10^(6-b), 10^(7-b)], band 11 everything below 1e-4 Hz.
int ImpBandOf(double f);

// A frequency a loop can ask the synthesiser for.
bool ImpFrequencyUsable(double f);

// The scan from high to low: in a band with points per decade above 0, one point per
// 10^(1/ppd); a band at 0 is skipped. Empty when nothing can be measured.
std::vector<float> ImpFrequencyList(float highFreq, float lowFreq,
                                    const int32_t pointsPerDecade[kImpBands]);

// ---- Record geometry ----
inline constexpr int kImpRecordLength = 2048;
inline constexpr double kImpShortestInterval = 4e-6;  // two conversion times
inline constexpr double kImpConversionTime = 2e-6;

struct ImpRecordPlan {
    int ok = 0;
    int coherent = 0;
    int periods = 0;     // M: signal periods in the record
    float interval = 0;  // asked of the sample timer
    SampleTimerWords timer;
    double intervalQ = 0;  // what the timer words give back
    int conversions = 1;   // C per sample
    int runWordE = 3;      // C + 2
    int bin = 0;           // k
};
// f_p the produced frequency, K the periods wanted in a coherent record.
ImpRecordPlan PlanImpRecord(double fp, int periodsWanted, uint32_t previousDivider);

// The sample interval (s) the timer words stand for.
double SampleTimerInterval(const SampleTimerWords& w);

// ---- Gain steps ----
struct ImpGainStages {
    int range = 0, s1 = 0, s2 = 0, s3 = 0;
    int Word120() const { return 64 * s3 + 32 * s2 + 16 * s1 + range; }
    int Stages() const { return s1 + s2 + s3; }
};
inline constexpr int kImpMaxGainStep = 12;
// Step n (capped to 0 .. 12) amplifies the current 10^n.
ImpGainStages ImpGainStagesOf(int step);

// a + 5 - b limited to 0 .. 6.
int ClampFilterIndexOf(int a, int b);
// The filter offset of a frequency.
int ImpFilterOffsetOf(double f);

// Potential input gain 100, 10 or 1 for an rms amplitude at a frequency.
int ImpInputGainOf(double f, double amplitudeRms, int flag);

// Output range of a peak amplitude and its step per code; scale factors outside 0.9 .. 1.1
// count as 1 here (the calibration itself is left alone).
struct AcAmplitudeRange {
    int index = 5;
    float resolution = 0;
};
AcAmplitudeRange AcAmplitudeRangeOf(float peak, const float dacScale[4]);

// ---- Probe sampling ----
// The grid frequency of a band 0..3 with n points (unchanged for other bands).
double SnapImpFrequencyOf(double f, int band, int n);
// The 50 MHz clock divisor for n samples holding whole periods of f; periods through `periods`.
int ImpSampleDivisorOf(double f, int n, int* periods);

// ---- Result rule ----
struct ImpResult {
    float zReal = 0, zImag = 0;
};
// |Z| and the phase of V against the cathodic current (degrees) to Z = E / I, anodic
// current positive.
ImpResult ImpResultOf(float zMod, float zPhase);
