/*
 * Checks the run loops' sampling plans as plain arithmetic, with no port or instrument. A test
 * fills an input struct, mostly from its defaults, passes it to a planning function and compares
 * the returned words with worked values. Many tests reuse one input and change a field or two
 * between calls, so a later expectation also depends on the assignments above it. The expected
 * numbers pin rounding directions and the side of a limit on which an exact value falls, so a
 * change in single-precision arithmetic can break them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "run/RunPlans.h"

TEST(SampleTimer, ModesReloadsAndDividers)
{
    // Reload is 65536 minus the whole ticks: 0.0001 s is 10000 ticks of 10 ns, giving 55536. 0.005
    // s is 500000 ticks, too many for 16 bits, so one twelfth of them, 41666, gives 23870. 0.1 s
    // needs the divider: 1e7 / 153 is 65359, giving 177. The 0.00065535 and 0.00065536 rows sit on
    // either side of the first mode's limit, 65535 ticks.
    struct Case { float interval; int mode; int reload; uint32_t divider; };
    const Case cases[] = {
        {0.0001f, 0, 55536, 7},        {0.005f, 1, 23870, 7},      {0.1f, 2, 177, 153},
        {50.0f, 3, 2, 6358},           {0.00065535f, 0, 1, 7},     {0.00065536f, 1, 65536 - 5461, 7},
        {0.00786432f, 2, 65536 - 786432 / 13, 13},
    };
    for (const Case& c : cases) {
        SampleTimerWords w = ComputeSampleTimer(c.interval, 7);
        EXPECT_EQ(w.mode, c.mode) << c.interval;
        EXPECT_EQ(w.reload, c.reload) << c.interval;
        EXPECT_EQ(w.divider, c.divider) << c.interval;  // 7: unchanged in modes 0 and 1
    }
    // Nonsense intervals give defined words.
    EXPECT_EQ(ComputeSampleTimer(NAN, 0).mode, 0);
    // A negative interval counts as zero ticks, so the reload is the full 65536.
    EXPECT_EQ(ComputeSampleTimer(-1, 0).reload, 65536);
    EXPECT_EQ(ComputeSampleTimer(INFINITY, 0).mode, 3);
}

TEST(SampleTimer, AveragingCount)
{
    // Half a conversion fits into 1 us, and the count still must not fall below 1.
    AveragingWords a = ComputeAveraging(1e-6f, 2e-6f);
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(a.shift, 0);
    // One second holds 500000 conversions, yet the count stops at 32768, which is 2 to the power
    // 15 and matches the shift of 15.
    a = ComputeAveraging(1.0f, 2e-6f);
    EXPECT_EQ(a.count, 32768);
    EXPECT_EQ(a.shift, 15);
    a = ComputeAveraging(0.000191f - 4e-6f, 2e-6f);  // 93.5 conversions fit: 64
    EXPECT_EQ(a.count, 64);
    EXPECT_EQ(ComputeAveraging(NAN, 2e-6f).count, 1);
}

TEST(SampleTimer, RoundUpLeadingDigit)
{
    struct Case { float in, out; };
    // 9.5 carries into the next decade and 7 is already whole. 1.0000001f is the next float above
    // 1 and already goes up to 2.
    const Case cases[] = {{2.3e-6f, 3e-6f}, {0.00015f, 0.0002f}, {45, 50}, {9.5f, 10}, {7, 7},
                          {10.00005f, 10.00005f}, {1.0000001f, 2}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(RoundUpLeadingDigitOf(c.in), c.out) << c.in;
    EXPECT_EQ(RoundUpLeadingDigitOf(0), 0);
    EXPECT_EQ(RoundUpLeadingDigitOf(-3), -3);
    EXPECT_TRUE(std::isinf(RoundUpLeadingDigitOf(INFINITY)));
    // NaN never equals itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(RoundUpLeadingDigitOf(NAN)));
}

namespace {
// Baseline sweep input. What is not set here keeps the struct's defaults: 0.1 mV resolution, a
// single channel, no automatic sensitivity and a final potential of 0 that is not enabled. The
// interval si is in volts, not seconds.
CvPlanInput Cv(float initE, float highE, float lowE, float sr, float si = 0.001f, float segs = 2)
{
    CvPlanInput in;
    in.initE = initE;
    in.highE = highE;
    in.lowE = lowE;
    in.initPN = 1;
    in.scanRate = sr;
    in.sampleInterval = si;
    in.sweepSegments = segs;
    return in;
}
}  // namespace

TEST(CvPlan, FastScanSearchAndCommand14)
{
    // 300 V/s in 0.1 mV steps asks for 3e6 steps per second. 5e7 / 3e6 is 16.7, so the clock word
    // becomes 17, the real rate is 2941176.5 steps per second, and the plan reports the 294.1 V/s
    // that will be run instead of the 300 entered.
    CvPlanInput in = Cv(0, 0.5f, -0.5f, 300);
    CvPlan p = PlanCv(in);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.mode, 0);
    EXPECT_EQ(p.stepsPerTick, 1);
    EXPECT_FLOAT_EQ(p.scanRate, 294.1f);
    EXPECT_EQ(p.fastClockWord, 17);  // 5e7 / 2941176.5
    EXPECT_TRUE(p.sendFastSetup);
    EXPECT_FLOAT_EQ(p.sampleInterval, 0.001f);
    // Counted in 0.1 mV steps: 0.5 V to the first limit, 1 V for a full sweep, and 1 mV per
    // sample.
    EXPECT_EQ(p.firstSweepSteps, 5000);
    EXPECT_EQ(p.sweepSteps, 10000);
    EXPECT_EQ(p.stepsPerSample, 10);
    EXPECT_EQ(p.smpl1, 500);
    EXPECT_EQ(p.smpl2, 1000);
    // Coarse resolution halves the ticks by doubling the clock.
    in.resolution = 0.0002f;
    p = PlanCv(in);
    // The quotient is 8.5, and the word drops the fraction.
    EXPECT_EQ(p.fastClockWord, 8);  // 5e7 / 5882353
}

TEST(CvPlan, ModesByScanRate)
{
    // The mode number does not follow the scan rate in order: 5.765 V/s gives 4 but 1 V/s gives 3.
    // Exactly 5.765 V/s is not yet a buffered scan. Automatic sensitivity turns mode 4 into 14 and
    // leaves mode 3 as it is.
    struct Case { float sr; int autoSens; int mode; };
    const Case cases[] = {
        {10, 0, 1}, {5.765f, 0, 4}, {5.765f, 1, 14}, {1, 0, 3}, {1, 1, 3}, {0.1f, 1, 14},
        {0.1f, 0, 4}, {0.001f, 0, 5}, {0.0005f, 0, 6},
    };
    for (const Case& c : cases) {
        CvPlanInput in = Cv(0, 0.5f, -0.5f, c.sr);
        in.autoSens = c.autoSens;
        CvPlan p = PlanCv(in);
        EXPECT_EQ(p.mode, c.mode) << c.sr << " " << c.autoSens;
    }
    CvPlanInput in = Cv(0, 0.5f, -0.5f, 0.1f);
    in.autoSens = 1;
    CvPlan p = PlanCv(in);
    // Here the pair is a count and its shift, 512 being 2 to the power 9. The 500 expected in mode
    // 4 below is no power of two.
    EXPECT_EQ(p.smpl1, 512);
    EXPECT_EQ(p.smpl2, 9);
    EXPECT_FLOAT_EQ(p.liveScale, 1e-10f);
    // Mode 4 at 0.1 V/s: 5000 conversions per millivolt in 10 sums of 500.
    in.autoSens = 0;
    p = PlanCv(in);
    EXPECT_EQ(p.smpl1, 500);
    EXPECT_FLOAT_EQ(p.conversionsPerSample, 5000);
    EXPECT_EQ(p.startCode, 32768);
    // The step is split into a high and a low 16-bit word: 3 x 65536 + 18140 = 214748.
    EXPECT_EQ(p.stepCodeHigh, 3);
    EXPECT_EQ(p.stepCodeLow, 18140);  // 0.001 V: 214748 / 65536 codes of a 10 V converter
    // Mode 6 at SR 5.765 with a fine interval: a negative count is held at 0.
    in = Cv(0, 0.5f, -0.5f, 5.765f, 0.0005f);
    p = PlanCv(in);
    EXPECT_EQ(p.mode, 6);
    EXPECT_EQ(p.conversionsPerSample, 0);
    EXPECT_EQ(p.readingsPerSample, 5);
}

TEST(CvPlan, IntervalPointsAndSegments)
{
    CvPlanInput in = Cv(0, 0.5f, -0.5f, 0.1f, 0.0015f, 3);
    EXPECT_FLOAT_EQ(PlanCv(in).sampleInterval, 0.001f);
    in.sampleInterval = 0.001f;
    CvPlan p = PlanCv(in);
    // Three segments from 0 V cover 0.5 + 1 + 1 V, which is 2500 samples of 1 mV. With the final
    // potential enabled at 0 V the last segment stops half way, leaving 2000.
    EXPECT_EQ(p.totalPoints, 2500u);
    EXPECT_EQ(p.segment, 3);
    EXPECT_EQ(p.readingsPerSample, 1);
    in.enableFinalE = 1;
    in.finalE = 0;
    EXPECT_EQ(PlanCv(in).totalPoints, 2000u);
    // A sweep beyond the arrays: the smallest whole millivolt above T / u, at most 20 mV.
    in = Cv(0, 0.5f, -0.5f, 0.1f, 0.001f, 200.5f);
    in.dataLength = 131072;
    p = PlanCv(in);
    EXPECT_FLOAT_EQ(p.sampleInterval, 0.002f);
    // Even at the 20 mV ceiling, 20000 sweeps of 1 V would need about a million points. The
    // interval can grow no further, so the segment count has to be cut.
    in.sweepSegments = 20000;
    p = PlanCv(in);
    EXPECT_FLOAT_EQ(p.sampleInterval, 0.02f);
    EXPECT_LT(p.segment, 20000);
    EXPECT_LE(p.totalPoints, 131072u);
}

TEST(CvPlan, EmptyWindowOrIntervalGivesNoRun)
{
    EXPECT_FALSE(PlanCv(Cv(0, 0.5f, 0.5f, 0.1f)).ok);
    EXPECT_FALSE(PlanCv(Cv(0, 0.5f, -0.5f, 0.1f, 0)).ok);
    // A NaN rate has to be refused explicitly, since a test such as "rate <= 0" is false for NaN
    // and would let it through.
    EXPECT_FALSE(PlanCv(Cv(0, 0.5f, -0.5f, NAN)).ok);
    EXPECT_FALSE(PlanCvDual(Cv(0, -0.5f, 0.5f, 0.1f)).ok);
}

TEST(CvPlan, CurrentInterruption)
{
    CvPlanInput in = Cv(0, 0.5f, -0.5f, 0.1f);
    in.irCompMode = 2;
    in.cellRcIndex = 6;
    CvPlan p = PlanCv(in);
    EXPECT_TRUE(p.showIrMessage);
    EXPECT_EQ(p.currentInterrupt, 0);
    in.scanRate = 0.04f;
    p = PlanCv(in);
    EXPECT_FALSE(p.showIrMessage);
    // The frame word is the cell index plus one, 6 giving 7, so 0 is left to mean no interruption.
    EXPECT_EQ(p.currentInterrupt, 7);
    // The rate is still the 0.04 V/s that was accepted above, so the channel setting alone brings
    // the word back to 0.
    in.channels = CvChannels::TwoChannel;
    EXPECT_EQ(PlanCv(in).currentInterrupt, 0);
}

TEST(CvPlan, TwoChannelModes)
{
    CvPlanInput in = Cv(0, 0.5f, -0.5f, 300);
    in.channels = CvChannels::TwoChannel;
    CvPlan p = PlanCv(in);
    EXPECT_EQ(p.mode, 40);
    EXPECT_EQ(p.secondChannel, 1);
    CvPlanInput base = Cv(0, 0.5f, -0.5f, 300);
    base.channels = CvChannels::Single;
    // The two-channel plan counts twice the points of a single-channel plan with the same input,
    // which matters to whatever sizes or indexes arrays by this total.
    EXPECT_EQ(p.totalPoints, 2 * PlanCv(base).totalPoints);
    struct Case { float sr; int autoSens; int mode; };
    const Case cases[] = {{3, 0, 41}, {1, 0, 42}, {0.1f, 1, 54}, {0.1f, 0, 44}, {0.002f, 0, 45}, {0.0005f, 0, 46}};
    for (const Case& c : cases) {
        in = Cv(0, 0.5f, -0.5f, c.sr);
        in.channels = CvChannels::TwoChannel;
        in.autoSens = c.autoSens;
        // The auxiliary voltage makes the second channel word 2, where a second current gives 1.
        in.auxSignal = 1;
        p = PlanCv(in);
        EXPECT_EQ(p.mode, c.mode) << c.sr;
        EXPECT_EQ(p.secondChannel, 2);
        EXPECT_EQ(p.startCode, 0);
    }
    // The last exponent test that holds wins: 2 x SR = 2 passes the 5 and the 4 tests.
    in = Cv(0, 0.5f, -0.5f, 1);
    in.channels = CvChannels::TwoChannel;
    EXPECT_EQ(PlanCv(in).smpl2, 4);
}

TEST(CvPlan, DualElectrode)
{
    CvPlanInput in = Cv(0, 0.5f, -0.5f, 0.1f, 0.0005f);
    DualPlan p = PlanCvDual(in);
    ASSERT_TRUE(p.ok);
    EXPECT_FLOAT_EQ(p.sampleInterval, 0.001f);
    EXPECT_EQ(p.mode, 64);
    EXPECT_EQ(p.readingsWord, 1);
    struct Case { float sr; int autoSens; int mode; int shift; };
    // A shift of -1 means the row does not check it. Going from 1 to 2 V/s halves the time per
    // sample and takes one off the shift.
    const Case cases[] = {{6, 0, 60, -1}, {4, 0, 61, -1}, {1, 0, 62, 6}, {2, 0, 62, 5}, {0.1f, 1, 74, 0}};
    for (const Case& c : cases) {
        in = Cv(0, 0.5f, -0.5f, c.sr);
        in.autoSens = c.autoSens;
        p = PlanCvDual(in);
        EXPECT_EQ(p.mode, c.mode) << c.sr;
        if (c.shift >= 0) {
            EXPECT_EQ(p.smpl2, c.shift) << c.sr;
        }
    }
    // A span that is no whole number of samples moves the far limit outward.
    in = Cv(0, 0.5f, -0.5005f, 0.1f, 0.002f);
    p = PlanCvDual(in);
    // The span of 1.0005 V is 500.25 samples of 2 mV, rounded up to 501. That makes 1.002 V, and
    // counted from -0.5005 V the high limit lands on 0.5015 V.
    EXPECT_NEAR(p.highE, 0.5015f, 1e-6);
    EXPECT_EQ(p.sweepSteps, 501);
}

TEST(TafelPlan, PointsAndModes)
{
    TafelPlanInput in;
    in.highE = 0.25f;
    in.lowE = 0;
    in.segment = 2;
    in.scanRate = 0.001f;
    TafelPlan p = PlanTafel(in);
    ASSERT_TRUE(p.ok);
    // Two segments of 0.25 V at 1 mV per point, 250 each.
    EXPECT_EQ(p.totalPoints, 500u);
    EXPECT_EQ(p.firstSweepSteps, 250);
    EXPECT_EQ(p.mode, 5);
    in.scanRate = 0.01f;
    p = PlanTafel(in);
    EXPECT_EQ(p.mode, 4);
    // At 0.01 V/s one millivolt lasts 0.1 s, room for 50000 conversions of 2 us.
    EXPECT_FLOAT_EQ(p.conversionsPerSample, 50000);
    in.autoSens = 1;
    EXPECT_EQ(PlanTafel(in).mode, 14);
}

TEST(StepPlan, IntervalTable)
{
    // A 1 ms pulse sampled every 1 ms is refined to 100 points for a single step but only 5 for
    // ten steps. The two intervals below 1 us go down to 6e-7 and 8e-7, and 1e-4 / 6e-7 is cut to
    // 166 whole points.
    struct Case { float si, pw, steps; float outSi; int points; int mode; };
    const Case cases[] = {
        {1e-4f, 1, 1, 1e-4f, 10000, 1},
        {0.001f, 0.001f, 10, 0.0002f, 5, 2},
        {0.001f, 0.001f, 1, 1e-5f, 100, 1},
        {1e-6f, 10, 1, 0.0002f, 50000, 2},
        {7e-7f, 0.0001f, 1, 6e-7f, 166, 0},
        {9.5e-7f, 0.0001f, 1, 8e-7f, 125, 0},
    };
    for (const Case& c : cases) {
        StepPlanInput in;
        in.sampleInterval = c.si;
        in.pulseWidth = c.pw;
        in.steps = c.steps;
        in.capacity = 1048576;
        StepPlan p = PlanSteps(in);
        ASSERT_TRUE(p.ok);
        EXPECT_FLOAT_EQ(p.sampleInterval, c.outSi) << c.si << " " << c.pw;
        EXPECT_EQ(p.pointsPerStep, c.points) << c.si << " " << c.pw;
        EXPECT_EQ(p.mode, c.mode) << c.si << " " << c.pw;
    }
    StepPlanInput in;
    in.sampleInterval = 1e-4f;
    in.pulseWidth = 1;
    in.capacity = 1048576;
    // 1e-4 s is 10000 points per second, above the 5765 limit, so the fast-data limit replaces the
    // larger capacity.
    EXPECT_EQ(PlanSteps(in).dataLength, 262120);
    // Fast sampling never claims more points than the arrays hold.
    in.capacity = 131072;
    EXPECT_EQ(PlanSteps(in).dataLength, 131072);
}

// Only a plan that measures less often than set, or fewer steps, to fit the arrays says so;
// the grid and the minimum points per pulse are no such change.
TEST(StepPlan, TooManyPointsIsFlagged)
{
    // The expected step count equals the entered one in every row, so the flags here come from
    // raised intervals. In the last row 5000 points x 320 steps exceed 131072, while 0.002 s
    // brings them to 80000.
    struct Case { float si, pw, steps; int32_t capacity; int flagged; float outSi, outSteps; };
    const Case cases[] = {
        {1e-4f, 1, 1, 1048576, 0, 1e-4f, 1},
        {0.001f, 0.001f, 1, 1048576, 0, 1e-5f, 1},      // lowered for 100 points per pulse
        {0.00123f, 1, 1, 1048576, 0, 0.0013f, 1},       // onto the timer grid
        {1e-6f, 10, 1, 1048576, 1, 0.0002f, 1},         // too many points per pulse
        {1e-5f, 50, 2, 16777216, 1, 0.0008f, 2},        // too many points for the run
        {0.01f, 1, 320, 131072, 0, 0.01f, 320},
        {1e-4f, 0.5f, 320, 131072, 1, 0.002f, 320},
    };
    for (const Case& c : cases) {
        StepPlanInput in;
        in.sampleInterval = c.si;
        in.pulseWidth = c.pw;
        in.steps = c.steps;
        in.capacity = c.capacity;
        const StepPlan p = PlanSteps(in);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.tooManyPoints, c.flagged) << c.si << " " << c.pw << " " << c.steps;
        EXPECT_FLOAT_EQ(p.sampleInterval, c.outSi) << c.si << " " << c.pw << " " << c.steps;
        EXPECT_FLOAT_EQ(p.steps, c.outSteps) << c.si << " " << c.pw << " " << c.steps;
    }
}

TEST(StepPlan, Mode3AtExactly255AndLongCounts)
{
    // With the instrument's constants mode 3 needs v = 255 exactly; a slower converter shows it.
    StepPlanInput in;
    in.pulseWidth = 10;
    in.steps = 1;
    // A power of two keeps the division exact in single precision, so the quotient is 255 and not
    // a neighbouring value. The overhead is zeroed for the same reason.
    in.k.conversionTime = 1.0f / 16384;
    in.k.stepOverhead = 0;
    in.sampleInterval = 255.0f / 16384;  // above the grid, so unrounded
    StepPlan p = PlanSteps(in);
    EXPECT_EQ(p.mode, 3);
    EXPECT_EQ(p.smpl1, 255);
    EXPECT_EQ(p.smpl2, 0);
    EXPECT_FLOAT_EQ(p.conversionsPerSample, 255);
    in.k = PlanConstants();
    in.sampleInterval = 0.01f;
    p = PlanSteps(in);
    EXPECT_EQ(p.mode, 4);
    // Four step overheads leave 9.6532 ms of the 10 ms, which holds 4826 whole conversions.
    EXPECT_FLOAT_EQ(p.conversionsPerSample, float(int((0.01 - 4 * 8.67e-5) / 2e-6)));
    in.sampleInterval = 1;
    in.pulseWidth = 100;
    p = PlanSteps(in);
    EXPECT_EQ(p.mode, 5);
    EXPECT_EQ(p.smpl2, 7);
}

TEST(StepPlan, ChronocoulometryIntegratorModes)
{
    StepPlanInput in;
    in.loop = StepLoop::Cc;
    in.pulseWidth = 1;
    in.sampleInterval = 0.01f;
    // The integrator adds 10 to the mode: the same fast input gives 11 with it and 1 without.
    in.chargeRange = 1;
    EXPECT_EQ(PlanSteps(in).mode, 12);
    in.sampleInterval = 1e-5f;
    in.pulseWidth = 0.01f;
    EXPECT_EQ(PlanSteps(in).mode, 11);
    in.chargeRange = 0;
    EXPECT_EQ(PlanSteps(in).mode, 1);
    EXPECT_FLOAT_EQ(IntegratorRangeOf(14).scale, 1e-8f);
    EXPECT_EQ(IntegratorRangeOf(14).bits[0], 0);
    EXPECT_EQ(IntegratorRangeOf(15).bits[0], 1);
}

TEST(StepPlan, TwoChannelModes)
{
    struct Case { float si; int mode; };
    const Case cases[] = {{5e-6f, 20}, {2e-4f, 21}, {0.001f, 22}, {0.002f, 24}, {1, 25}};
    for (const Case& c : cases) {
        StepPlanInput in;
        in.loop = StepLoop::CaTwoChannel;
        // A pulse of 1000 samples keeps the minimum points per pulse from changing the interval,
        // so the mode depends on the entered value.
        in.pulseWidth = c.si * 1000;
        in.sampleInterval = c.si;
        in.capacity = 1 << 24;
        EXPECT_EQ(PlanSteps(in).mode, c.mode) << c.si;
    }
}

TEST(OcptPlan, Table)
{
    OcptPlanInput in;
    in.lineFrequency = 50;
    in.sampleInterval = 0.05f;
    OcptPlan p = PlanOcpt(in);
    EXPECT_EQ(p.mode, 4);
    // Two whole 20 ms line periods fit into 0.05 s, and averaging over whole periods cancels mains
    // hum. 0.0123 s is shorter than one period, so there the integration takes the interval less
    // four overheads.
    EXPECT_FLOAT_EQ(p.integrationTime, 0.04f);
    EXPECT_NEAR(p.conversionsPerSample, 20000, 1);
    in.sampleInterval = 0.0123f;
    p = PlanOcpt(in);
    EXPECT_FLOAT_EQ(p.sampleInterval, 0.0123f);
    EXPECT_FLOAT_EQ(p.integrationTime, 0.0123f - 4 * 8.67e-5f);
    in.runTime = 1;
    in.sampleInterval = 3.2e-5f;
    // 3.2e-5 s goes up to the next multiple of 5 us, while 3e-5 s is already on one.
    EXPECT_FLOAT_EQ(PlanOcpt(in).sampleInterval, 3.5e-5f);
    in.sampleInterval = 3e-5f;
    EXPECT_FLOAT_EQ(PlanOcpt(in).sampleInterval, 3e-5f);
    in.sampleInterval = 1e-4f;
    in.runTime = 100;
    p = PlanOcpt(in);
    EXPECT_EQ(p.mode, 2);
    // 100 s at 1e-4 s would be a million points, above the 262120 limit; four times the interval
    // brings it to 250000.
    EXPECT_FLOAT_EQ(p.sampleInterval, 4e-4f);
    EXPECT_EQ(p.totalPoints, 250000u);
}

TEST(SineSetup, Words)
{
    SineSetupWords w = ComputeSine(1000, 0.005f);
    EXPECT_EQ(w.divider2, 0);
    EXPECT_EQ(w.slowClock, 0);
    EXPECT_EQ(w.divider, 1);
    // 1000 x 2^28 / 5e7 is 5368.7, cut to 5368, which is why the frequency produced is 999.87 Hz
    // and not 1000.
    EXPECT_EQ(w.phaseLow, 5368);
    EXPECT_EQ(w.phaseHigh, 0);
    EXPECT_EQ(w.amplitude, 289);
    EXPECT_EQ(w.range, 0);
    EXPECT_NEAR(w.produced, 999.87, 0.01);
    w = ComputeSine(3e6f, 0.2f);
    EXPECT_EQ(w.range, 1);
    EXPECT_EQ(w.amplitude, 4093);
    // 100 Hz itself still belongs to the lower clock band; anything above it runs undivided.
    EXPECT_EQ(ComputeSine(100, 0.01f).divider, 10);
    EXPECT_EQ(ComputeSine(100.5f, 0.01f).divider, 1);
    // 2.9e6 takes 40/9: 0.1 V becomes 0.444 V, a code of 2572.
    EXPECT_EQ(ComputeSine(2.9e6f, 0.1f).amplitude, int(0.1f * 4.4444447f * 1.414f * 4095));
    w = ComputeSine(0.005f, 0.01f);
    EXPECT_EQ(w.divider2, 56);
    EXPECT_EQ(w.slowClock, 1);
}

TEST(ImpedancePhase, Quadrants)
{
    EXPECT_FLOAT_EQ(ImpedancePhase(0, -5), -90);  // plotted as -phase = +90
    // Zero over zero would give NaN, so this case needs its own answer.
    EXPECT_FLOAT_EQ(ImpedancePhase(0, 0), 0);
    EXPECT_NEAR(ImpedancePhase(1, 1), 45, 1e-4);
}
