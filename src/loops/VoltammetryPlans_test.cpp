/*
 * Checks the arithmetic that turns scan settings into run plans: point counts, steps, output
 * offsets, sampling modes and instrument words. Each test fills an input struct or passes plain
 * numbers, asks for one plan and compares its fields with values worked out by hand; one test
 * compares against a brute-force search instead. The recurring rules are that counts must fit both
 * a 16-bit word and the shared buffers, that falling scans mirror the signs of rising ones, and
 * that unusable input gives a plan with ok false. No instrument or document is involved, so the
 * tests are independent of one another.
 */
#include "loops/VoltammetryPlans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using plans::PlanPulse;
using plans::PulseInput;

// Sets the fields the pulse tests share; a test changes single fields of the result afterwards.
// The scan direction comes from initE and finalE alone, so incrE is passed positive for falling
// scans too.
PulseInput Pulse(float initE, float finalE, float incrE, float amplitude, bool npv = false)
{
    PulseInput in;
    in.npv = npv;
    in.initE = initE;
    in.finalE = finalE;
    in.incrE = incrE;
    in.amplitude = amplitude;
    in.sampleWidth = 0.0167f;
    in.capacity = 131072;
    return in;
}

TEST(PulsePlan, RisingAndFallingScans)
{
    struct Case {
        float initE, finalE, incrE, amplitude;
        bool npv;
        uint32_t points;
        // With npv false the two steps add up to one increment: 0.05 - 0.046 = 0.004. With npv
        // true both steps equal the increment and startE is initE itself, yet the last point is
        // still labelled with the final potential.
        float step, first, second, startE, lastE;
        int word270;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0.5f, 0.004f, 0.05f, false, 125, 0.004f, 0.05f, -0.046f, 0.004f, 0.5f, 0},
        {0.5f, 0, 0.004f, 0.05f, false, 125, -0.004f, -0.05f, 0.046f, 0.496f, 0.0f, 0},
        {0, 0.5f, 0.004f, 0.05f, true, 125, 0.004f, 0.004f, 0.004f, 0.0f, 0.5f, 1},
        {0.2f, -0.3f, 0.01f, 0, true, 50, -0.01f, -0.01f, -0.01f, 0.2f, -0.3f, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        const plans::PulsePlan p = PlanPulse(Pulse(c.initE, c.finalE, c.incrE, c.amplitude, c.npv));
        SCOPED_TRACE(c.npv ? "npv" : "dpv");
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.points, c.points);
        EXPECT_FLOAT_EQ(p.step, c.step);
        EXPECT_NEAR(p.firstStep, c.first, 1e-6);
        EXPECT_NEAR(p.secondStep, c.second, 1e-6);
        EXPECT_NEAR(p.startE, c.startE, 1e-6);
        EXPECT_NEAR(p.PotentialOf(p.points - 1), c.lastE, 1e-5);
        EXPECT_EQ(p.word270, c.word270);
    }
}

TEST(PulsePlan, CountsNeverWrapTheWordOrOverrunTheBuffers)
{
    // 10 / 0.0001 asks for 100000 points, more than a 16-bit count can hold.
    PulseInput in = Pulse(0, 10, 0.0001f, 0.05f);  // 100000 points asked
    EXPECT_EQ(PlanPulse(in).points, 65535u);
    in.capacity = 1000;
    EXPECT_EQ(PlanPulse(in).points, 1000u);
    in.twoChannel = true;
    EXPECT_EQ(PlanPulse(in).points, 500u);
    // Two channels are still on, so each gets 131072 / 2 = 65536 places, one more than the word
    // can hold; the word limit decides. The huge final potential also needs limiting before
    // conversion, since casting an out-of-range float to an integer is undefined.
    in.capacity = 131072;
    in.finalE = 1e30f;
    EXPECT_EQ(PlanPulse(in).points, 65535u);
    // NaN compares false with everything, so a plain "not positive" test would let it through;
    // infinity is positive and needs its own refusal.
    for (float bad : {0.0f, -0.004f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        in.incrE = bad;
        EXPECT_FALSE(PlanPulse(in).ok) << bad;
    }
}

TEST(PulsePlan, TwoChannelKeepsMode3JustBelow256)
{
    PulseInput in = Pulse(0, 0.5f, 0.004f, 0.05f);
    // With a conversion time of 1 the sample width is itself the ratio: 255.5 truncates to a count
    // of 255, the last one mode 3 takes with two channels. One channel already gets mode 4 at the
    // same width.
    in.conversionTime = 1;
    in.sampleWidth = 255.5f;
    EXPECT_EQ(PlanPulse(in).sampling.mode, 4);
    in.twoChannel = true;
    const plans::PulsePlan p = PlanPulse(in);
    EXPECT_EQ(p.sampling.mode, 3);
    EXPECT_EQ(p.sampling.countLow, 255);
    in.sampleWidth = 256;
    EXPECT_EQ(PlanPulse(in).sampling.mode, 4);
}

TEST(DnpvOffset, HighAndLowLimits)
{
    struct Case {
        // The offset is what a limit exceeds 6.5534 by: 8 - 6.5534 = 1.4466, and -7 + 6.5534 =
        // -0.4466.
        float highE, lowE, offset;
    };
    // clang-format off
    const Case cases[] = {
        {1, -1, 0},
        {8, -1, 1.4466f},
        {1, -7, -0.4466f},
        {8, -7, -0.4466f},  // both outside: Low E decides
    };
    // clang-format on
    for (const Case& c : cases) {
        const plans::DnpvOffset d = plans::PlanDnpvOffset(0.1f, 0.5f, c.highE, c.lowE, 0.05f, 6.5534f);
        EXPECT_NEAR(d.offset, c.offset, 1e-5) << c.highE << " " << c.lowE;
        // The two outputs must add up to the 0.1 V start whatever the offset: -1.3466 + 1.4466 =
        // 0.1.
        EXPECT_NEAR(d.firstOutput, 0.1f - c.offset, 1e-5);
        EXPECT_NEAR(d.secondOutput, c.offset, 1e-6);
        EXPECT_NEAR(d.pulseLevel, 0.15f, 1e-6);
    }
    // The pulse follows the scan direction: 0.1 + 0.05 rising, 0.5 - 0.05 falling.
    EXPECT_NEAR(plans::PlanDnpvOffset(0.5f, 0.1f, 1, -1, 0.05f, 6.5534f).pulseLevel, 0.45f, 1e-6);
}

TEST(SmplWords, PeriodFilterAndCount)
{
    EXPECT_EQ(plans::PlanSmpl(1e-6f, 1000, 1000, 131072).period, 156);
    // Read as signed 16-bit words, the three filter values are -20, -10 and -200.
    EXPECT_EQ(plans::PlanSmpl(1e-6f, 50000, 1000, 131072).filter, 65516);
    EXPECT_EQ(plans::PlanSmpl(1e-6f, 5000, 1000, 131072).filter, 65526);
    EXPECT_EQ(plans::PlanSmpl(1e-6f, 200000, 1000, 131072).filter, 65336);
    EXPECT_EQ(plans::PlanSmpl(1e-6f, 1000, 1000, 131072).points, 1000u);
    // 65536 would wrap to 0 in a 16-bit word, so the count stops one short.
    EXPECT_EQ(plans::PlanSmpl(1e-6f, 1000, 65536, 131072).points, 65535u);
    // Absurd intervals saturate the word instead of wrapping it.
    EXPECT_EQ(plans::PlanSmpl(1e30f, 1000, 16, 131072).period, 0);
    EXPECT_EQ(plans::PlanSmpl(-1e30f, 1000, 16, 131072).period, 65535);
    EXPECT_EQ(plans::PlanSmpl(std::numeric_limits<float>::quiet_NaN(), 1000, 16, 131072).period, 0);
}

// The divisor by exhaustive search over whole period counts: for each divisor, the number of
// whole periods nearest (in ratio) to what 2048 samples span.
int BruteDivisor(double f)
{
    int kept = 0;
    double best = 100;
    for (int d = 50; d <= 254; ++d) {
        // For 1000 Hz and d = 50 this is 2.048 periods; the nearest whole count is 2, an error of
        // 0.024.
        const double span = d / 5e7 * 2048 * f;  // periods in the record
        double err = 1e300;
        for (int n = 1; n <= int(span) + 1; ++n) err = std::min(err, std::fabs(span / n - 1));
        // The margin keeps rounding noise from replacing an equally good earlier divisor, so ties
        // go to the smallest.
        if (err < best - 1e-15) {
            best = err;
            kept = d;
        }
    }
    return kept;
}

TEST(SmplPreview, DivisorMatchesExhaustiveSearch)
{
    // At 3 Hz even divisor 254 spans only about 0.03 of a period, so n = 1 is the sole candidate
    // and the longest record wins.
    for (double f : {1000.0, 2441.40625, 12345.0, 50000.0, 99999.0, 3.0})
        EXPECT_EQ(plans::SmplPreviewDivisor(float(f)), BruteDivisor(float(f))) << f;
    // 24414.0625 Hz: every divisor spans whole periods; the first is kept.
    EXPECT_EQ(plans::SmplPreviewDivisor(24414.0625f), 50);
}

}  // namespace

namespace {

plans::ScvInput Scv(float initE, float finalE, float incrE, float segments)
{
    plans::ScvInput in;
    in.initE = initE;
    in.finalE = finalE;
    in.incrE = incrE;
    in.segments = segments;
    in.sampleWidth = 0.0167f;
    in.stepPeriod = 0.1f;
    in.dataLength = 131072;
    in.maxPoints = 262120;
    return in;
}

TEST(ScvPlan, GridDecimationAndSampling)
{
    plans::ScvPlan p = plans::PlanScv(Scv(0, 0.5f, 0.003f, 2));
    // 0.5 / 0.003 is 166.67, cut to 166 whole steps; the final potential moves back to 166 x 0.003
    // = 0.498 V.
    EXPECT_EQ(p.points, 166u);
    EXPECT_NEAR(p.finalE, 0.498f, 1e-6);
    EXPECT_EQ(p.total, 332u);
    EXPECT_EQ(p.k, 1);
    EXPECT_NEAR(plans::PlanScv(Scv(0.5f, 0, 0.003f, 1)).finalE, 0.002f, 1e-6);

    p = plans::PlanScv(Scv(0, 10000 * 0.001f, 0.001f, 10));  // 100000 steps
    // 100000 steps exceed the 16-bit total, so the step is doubled, which halves each segment to
    // 5000 points.
    EXPECT_EQ(p.k, 2);
    EXPECT_NEAR(p.step, 0.002f, 1e-9);
    EXPECT_EQ(p.points, 5000u);
    EXPECT_EQ(p.total, 50000u);

    plans::ScvInput in = Scv(0, 0.5f, 0.003f, 1);
    // Only 0.1 ms remains of the step after sampling, which selects power-of-two averaging; the
    // 0.1 s period below leaves ample time.
    in.stepPeriod = in.sampleWidth + 0.0001f;
    EXPECT_TRUE(plans::PlanScv(in).powerOfTwo);
    in.stepPeriod = 0.1f;
    p = plans::PlanScv(in);
    EXPECT_FALSE(p.powerOfTwo);
    EXPECT_EQ(p.sampling.mode, 4);
    EXPECT_EQ(p.sampling.countLow, 8350);

    EXPECT_FALSE(plans::PlanScv(Scv(0, 0.5f, 0, 1)).ok);
    EXPECT_FALSE(plans::PlanScv(Scv(0, 0.5f, -1, 1)).ok);
}

// Two channels never lay out more points than half the buffers hold, and the 16-bit total
// word never wraps.
TEST(ScvPlan, TwoChannelTotalsFitTheBuffers)
{
    // Half of 4000 makes the buffer the limit; for the other two lengths the 65535 word limit is
    // lower.
    for (int length : {131072, 4000, 1000000}) {
        for (float period : {0.1f, 0.0168f}) {
            plans::ScvInput in = Scv(0, 1, 0.00001f, 3);  // 300000 steps
            in.twoChannel = true;
            in.dataLength = length;
            in.stepPeriod = period;
            const plans::ScvPlan p = plans::PlanScv(in);
            EXPECT_LE(p.total, uint32_t(std::min(length / 2, 65535))) << length << " " << period;
            EXPECT_LE(p.points * uint32_t(p.segments), p.total);
        }
    }
}

}  // namespace

TEST(SwvPlan, CountRangeOffsetStepsAndSampling)
{
    auto plan = [](float initE, float finalE, float frequency, bool fast = false, bool two = false) {
        plans::SwvInput in;
        in.initE = initE;
        in.finalE = finalE;
        in.incrE = 0.004f;
        in.amplitude = 0.025f;
        in.frequency = frequency;
        in.fastLink = fast;
        in.twoChannel = two;
        in.capacity = 131072;
        return plans::PlanSwv(in);
    };
    const plans::SwvPlan up = plan(-0.2f, 0.6f, 25);
    EXPECT_EQ(up.points, 200u);  // 0.0001 keeps 199.99999 from truncating to 199
    // Twice the amplitude; the second step returns all but one increment, 0.004 - 0.05 = -0.046.
    EXPECT_FLOAT_EQ(up.firstStep, 0.05f);
    EXPECT_FLOAT_EQ(up.secondStep, -0.046f);
    EXPECT_FLOAT_EQ(up.StartE(), -0.2f - 0.025f + 0.004f);
    const plans::SwvPlan down = plan(0.6f, -0.2f, 25);
    EXPECT_FLOAT_EQ(down.step, -0.004f);
    EXPECT_FLOAT_EQ(down.firstStep, -0.05f);
    EXPECT_FLOAT_EQ(down.secondStep, 0.046f);

    // The offset brings the exceeded end back to the limit: 5 - 3 = 2, -4 + 3 = -1, -6.5 + 6 =
    // -0.5.
    struct Range { float initE, finalE; int range; float limit, offset; };
    // clang-format off
    const Range ranges[] = {
        {-1, 1, 1, 3, 0},
        {-2, 4.5f, 0, 6, 0},       // 6.5 V wide: the 6 V output
        {0, 5, 1, 3, 2},           // High E above 3 V
        {-4, 2, 1, 3, -1},         // Low E below -3 V
        {-6.5f, 4, 0, 6, -0.5f},   // both outside 6 V: Low E decides
    };
    // clang-format on
    for (const Range& c : ranges) {
        const plans::SwvPlan p = plan(c.initE, c.finalE, 25);
        EXPECT_EQ(p.outputRange, c.range) << c.initE << " " << c.finalE;
        EXPECT_FLOAT_EQ(p.potentialLimit, c.limit) << c.initE << " " << c.finalE;
        EXPECT_FLOAT_EQ(p.offset, c.offset) << c.initE << " " << c.finalE;
        EXPECT_FLOAT_EQ(p.base, c.initE - c.offset);
    }

    // Counts are a quarter period in units of 2 µs: 10 ms at 25 Hz gives 5000, 0.5 ms at 500 Hz
    // gives 250. A count of 0 marks rows whose divisor stays 1.
    struct Sampling { float frequency; bool fast, two; int mode; bool powerOfTwo; int count; };
    // clang-format off
    const Sampling sampling[] = {
        {25000, false, false, 0, false, 0},
        {500, false, false, 1, true, 0},
        {500, true, false, 3, false, 250},    // ratio rule on 0.0005 s
        {25, false, false, 4, false, 5000},
        {12000, false, true, 0, false, 0},
        {500, false, true, 1, true, 0},
        {500, true, true, 3, false, 250},
    };
    // clang-format on
    for (const Sampling& c : sampling) {
        const plans::SwvPlan p = plan(0, 0.5f, c.frequency, c.fast, c.two);
        EXPECT_EQ(p.sampling.mode, c.mode) << c.frequency;
        EXPECT_EQ(p.powerOfTwo, c.powerOfTwo) << c.frequency;
        EXPECT_FLOAT_EQ(p.sampling.divisor, c.count ? float(c.count) : 1.0f) << c.frequency;
    }
    // Three (six) curves share the buffers; a count never passes the 16-bit word.
    EXPECT_EQ(plan(0, 600, 25).points, 131072u / 3);
    // 600 V in 4 mV steps asks for 150000 points; the buffer shares, 43690 and 21845, are below
    // the word limit and decide.
    EXPECT_EQ(plan(0, 600, 25, false, true).points, 131072u / 6);
    // Nothing to divide by: refused by the plan.
    EXPECT_FALSE(plan(0, 0.5f, 0).ok);
    EXPECT_FALSE(plan(0, 0.5f, std::numeric_limits<float>::quiet_NaN()).ok);
}

TEST(FtacvPlan, DecimationSegmentsCodesAndRefusals)
{
    // clang-format off
    const struct { int perSine; int d, w292, w293; } decimations[] = {
        {4, 128, 64, 7}, {8, 64, 32, 6}, {16, 32, 16, 5}, {32, 16, 8, 4}, {64, 8, 4, 3}, {128, 4, 2, 2}, {256, 2, 1, 1},
    };
    // clang-format on
    for (const auto& c : decimations) {
        // In each row perSine x decimation is 512, word292 is half the decimation and word293 its
        // base-2 logarithm.
        const plans::FtacvPlan p = plans::PlanFtacv(0, 0.5f, 10, 0.01f, 2000, c.perSine, 1, 131072);
        ASSERT_TRUE(p.ok) << c.perSine;
        EXPECT_EQ(p.decimation, c.d);
        EXPECT_EQ(p.word292, c.w292);
        EXPECT_EQ(p.word293, c.w293);
    }
    EXPECT_EQ(plans::PlanFtacv(0, 0.5f, 10, 0.01f, 2000, 64, 1, 131072).mode, 1);   // D x C = 1.5625 ms
    EXPECT_EQ(plans::PlanFtacv(0, 0.5f, 1000, 0.01f, 2000, 4, 1, 131072).mode, 0);  // 0.25 ms
    const plans::FtacvPlan two = plans::PlanFtacv(0, 0.5f, 10, 0.01f, 2000, 64, 2, 131072);
    // Two segments cover 1 V in 2000 points. Point 1000 is the turn at 0.5 V; 999 steps later the
    // scan is one step short of its start.
    EXPECT_FLOAT_EQ(two.step, 0.0005f);
    EXPECT_EQ(two.amplitudeCode, 110);
    EXPECT_NEAR(two.PotentialOf(1000, 0, 0.5f), 0.5f, 1e-6);
    EXPECT_NEAR(two.PotentialOf(1001, 0, 0.5f), 0.4995f, 1e-6);
    EXPECT_NEAR(two.PotentialOf(1999, 0, 0.5f), 0.0005f, 1e-6);
    // Anything but the seven powers of two would leave D at 0: refused, never divided by.
    for (int perSine : {0, 3, 5, 512, -4}) EXPECT_FALSE(plans::PlanFtacv(0, 0.5f, 10, 0.01f, 2000, perSine, 1, 131072).ok);
    // Frequency and point count are divisors too, for the point interval and the step, so a zero
    // in either is refused.
    EXPECT_FALSE(plans::PlanFtacv(0, 0.5f, 0, 0.01f, 2000, 64, 1, 131072).ok);
    EXPECT_FALSE(plans::PlanFtacv(0, 0.5f, 10, 0.01f, 0, 64, 1, 131072).ok);
    // A huge step saturates its code.
    EXPECT_EQ(plans::PlanFtacv(-1e30f, 1e30f, 10, 0.01f, 1, 64, 1, 131072).stepCode, INT32_MAX);
}
