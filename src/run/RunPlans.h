#pragma once
#include <cstdint>

// The sampling plans of the DC run loops, as pure functions: the run's parameters, the
// potential resolution and the array capacity in, the instrument's words and the adjusted
// values out. The loops copy a plan into the engine; every table here is testable without a
// port. Arithmetic is single precision where the instrument's tables are, compared with
// double constants.

// ---- Timer, averaging, rounding ----
struct SampleTimerWords {
    int32_t reload = 0;   // 65536 minus the timer ticks per sample
    int32_t mode = 0;     // 0 10 ns ticks, 1 /12, 2 with divider, 3 /12 with divider
    uint32_t divider = 0; // kept from the previous value in modes 0 and 1
};
SampleTimerWords ComputeSampleTimer(float interval, uint32_t previousDivider);

struct AveragingWords {
    int32_t count = 1;  // a power of two
    int32_t shift = 0;
};
AveragingWords ComputeAveraging(float interval, float conversionTime);

// x rounded up to a whole leading digit; 0, negatives and non-finite values come back as
// they are.
float RoundUpLeadingDigitOf(float x);

// ---- Engine constants the plans read ----
struct PlanConstants {
    int32_t fastDataLimit = 262120;   // points at high data rates
    float fastRateLimit = 5765;       // points/s above which that limit applies
    float fastScanLimit = 5.765f;     // V/s above which sweeps are buffered
    float fastIntervalLimit = 0.000195f;
    float conversionTime = 2e-6f;
    float stepOverhead = 8.67e-5f;
};

// ---- CV and LSV ----
enum class CvChannels { Single, TwoChannel };

struct CvPlanInput {
    float initE = 0, highE = 0, lowE = 0, finalE = 0, initPN = 0;
    float scanRate = 0.1f;
    float sweepSegments = 2;      // the dialog's segment count
    float sampleInterval = 0.001f;  // as entered
    int autoSens = 0, enableFinalE = 0;
    int irCompMode = 0, cellRcIndex = 0;
    int auxSignal = 0;            // two-channel: auxiliary voltage instead of i2
    float resolution = 0.0001f;
    int32_t dataLength = 131072;
    float adcFullScale = 10;
    float potentialGain = 1, potentialOffset = 0;  // the 10 V potential calibration pair
    int32_t smpl1 = 1, smpl2 = 0;  // present averaging words (kept where a mode sets none)
    float liveScale = -9;
    CvChannels channels = CvChannels::Single;
    PlanConstants k;
};

struct CvPlan {
    int ok = 0;            // 0: no run (empty window or interval)
    int showIrMessage = 0;
    int32_t currentInterrupt = 0, secondChannel = 0;
    int scanDirection = 0;
    float sampleInterval = 0, scanRate = 0, highE = 0, lowE = 0, segment = 0;
    uint32_t totalPoints = 0;
    int32_t mode = 0;
    int32_t stepsPerTick = 0, firstSweepSteps = 0, sweepSteps = 0, stepsPerSample = 0;
    int32_t smpl1 = 1, smpl2 = 0;
    int32_t fastClockWord = 0, stepCodeHigh = 0, stepCodeLow = 0, startCode = 0;
    float conversionsPerSample = 0;
    int readingsPerSample = 1;   // F
    float timerInterval = 0;     // the interval for the sample timer
    int sendFastSetup = 0;       // command 14 before the run (buffered fast scans)
    float liveScale = -9, liveScale2 = -9;
    float xMin = 0, xMax = 0;
};
CvPlan PlanCv(const CvPlanInput& in);

// Electrode 2 at a constant potential with the electrodes swapped.
struct DualPlan {
    int ok = 0;
    int scanDirection = 0;
    float sampleInterval = 0, highE = 0, lowE = 0, segment = 0;
    uint32_t totalPoints = 0;
    int32_t mode = 0, firstSweepSteps = 0, sweepSteps = 0;
    int32_t smpl1 = 1, smpl2 = 0;
    int32_t readingsWord = 0;  // frame position 30
    float conversionsPerSample = 0;
    float timerInterval = 0;
    float liveScale = -9, liveScale2 = -9;
};
DualPlan PlanCvDual(const CvPlanInput& in);

// ---- Tafel ----
struct TafelPlanInput {
    float highE = 0, lowE = 0, initPN = 0, scanRate = 0.001f, segment = 1;
    int autoSens = 0;
    float resolution = 0.0001f;
    int32_t dataLength = 131072;
    int32_t smpl1 = 1, smpl2 = 0;
    PlanConstants k;
};
struct TafelPlan {
    int ok = 0;
    float sampleInterval = 0.001f;
    float timerInterval = 0;
    int32_t firstSweepSteps = 0, sweepSteps = 0, stepsPerSample = 0;
    uint32_t totalPoints = 0;
    int32_t mode = 4, smpl1 = 1, smpl2 = 0;
    float conversionsPerSample = 0;
};
TafelPlan PlanTafel(const TafelPlanInput& in);

// ---- Chronoamperometry and chronocoulometry ----
enum class StepLoop { Ca, CaTwoChannel, Cc };

struct StepPlanInput {
    float sampleInterval = 0.001f;  // as entered
    float pulseWidth = 0.25f;
    float steps = 1;
    int irCompMode = 0, cellRcIndex = 0;
    int chargeRange = 0;         // chronocoulometry on the integrator (index 12 and above)
    int32_t capacity = 131072;   // the data length setting's points
    int32_t smpl1 = 1, smpl2 = 0;
    StepLoop loop = StepLoop::Ca;
    PlanConstants k;
};
struct StepPlan {
    int ok = 0;
    int showIrMessage = 0;
    int setCurrentInterrupt = 0;  // 1: currentInterrupt below is the frame word
    int32_t currentInterrupt = 0;
    float sampleInterval = 0, pulseWidth = 0, steps = 0;
    int32_t dataLength = 0;
    int32_t pointsPerStep = 0;
    uint32_t totalPoints = 0;
    int32_t mode = 0, smpl1 = 1, smpl2 = 0;
    float conversionsPerSample = 0;
    int sampleTimerTwice = 0;  // two-channel mode 20 sets the timer again
    int tooManyPoints = 0;     // the interval was raised or the steps cut to fit the arrays
    int pointsPerPulse = 0;    // 100 or 5: the interval was lowered to give a pulse that many
};
StepPlan PlanSteps(const StepPlanInput& in);

// Integrator range of a chronocoulometry charge index (12..15).
struct IntegratorRange {
    float scale = 1e-6f;
    int bits[3] = {0, 0, 0};
};
IntegratorRange IntegratorRangeOf(int index);

// ---- Open circuit potential - time ----
struct OcptPlanInput {
    float sampleInterval = 0.1f;  // as entered
    float runTime = 100;
    int lineFrequency = 60;
    int32_t smpl1 = 1, smpl2 = 0;
    PlanConstants k;
};
struct OcptPlan {
    float sampleInterval = 0;
    uint32_t totalPoints = 0;
    int32_t mode = 0, smpl1 = 1, smpl2 = 0;
    float integrationTime = 0;  // modes 4 and 5
    float conversionsPerSample = 0;
};
OcptPlan PlanOcpt(const OcptPlanInput& in);

// ---- Sine synthesiser ----
struct SineSetupWords {
    int32_t divider2 = 0, slowClock = 0, divider = 1, phaseLow = 0, phaseHigh = 0, amplitude = 0,
            range = 0;
    float produced = 0;
};
SineSetupWords ComputeSine(float frequency, float amplitude);
// The synthesiser's clock band of a frequency: the clock (Hz), the slow pre-divider (enable
// and value) and the divider. Each band includes its upper limit (exactly 100 Hz: 5 MHz).
struct SineClockBand {
    float clock = 5e7f;
    int32_t slowClock = 0, divider2 = 0, divider = 1;
};
SineClockBand SineClockFor(float frequency);

// ---- Impedance phase ----
// Phase of Z' + jZ'' in degrees; 0 for a zero impedance.
float ImpedancePhase(float zReal, float zImag);
