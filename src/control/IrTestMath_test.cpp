/*
 * Checks the pure arithmetic of the iR test with fixed inputs and no instrument, dialog or link.
 * The cases follow the order of a measurement: choice of method, output codes, gains and range
 * searches, then the fits, the impedance and the level ramp. Inputs cluster at limits and just
 * beside them, so a moved threshold shows up as a wrong code or index. The tests share no state
 * and can run in any order.
 */
#include "control/IrTestMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace IrTestMath;

namespace {

// The amplitude arrives as a float, so the decimals have to be recovered from an inexact value:
// 0.05f must not look as if it had a fourth decimal, while 0.0105f must.
TEST(IrTestMath, MethodFromTheAmplitudesDecimals) {
    EXPECT_TRUE(UsesStepMethod(0.0506f, 0));
    EXPECT_FALSE(UsesStepMethod(0.05f, 0));
    EXPECT_TRUE(UsesStepMethod(0.05f, 3));
    EXPECT_FALSE(UsesStepMethod(0.25f, 0));
    EXPECT_TRUE(UsesStepMethod(0.0105f, 0));
}

TEST(IrTestMath, CodesSaturateAtTheirWords) {
    EXPECT_EQ(StepCode(0), 32768);
    EXPECT_EQ(StepCode(-0.0253), 32768 - 253);
    EXPECT_EQ(StepCode(10), 65535);
    EXPECT_EQ(StepCode(-10), 0);
    // NAN fails ordinary range comparisons, so it needs a defined result of its own before any
    // conversion to int, which would be undefined behaviour.
    EXPECT_EQ(StepCode(NAN), 0);
    // 9.999 x 65535 / 10 is 65528.4, and the fraction is dropped.
    EXPECT_EQ(CompLevelCode(9.999), 65528);
    EXPECT_EQ(CompLevelCode(0), 0);
    EXPECT_EQ(CompLevelCode(25), 65535);
    EXPECT_EQ(CompLevelCode(-1), 0);
    EXPECT_EQ(SampleTimerWord(100), 65436);
    EXPECT_EQ(SampleTimerWord(50000), 15536);
    // 65536 - 70000 is negative, and saturating to 0 keeps it from wrapping into a plausible but
    // wrong period.
    EXPECT_EQ(SampleTimerWord(70000), 0);
    // Test E: the main DAC's 16.16 code of E on the DAC gain k x 1.02564.
    EXPECT_EQ(TestPotentialCode(0, 1).code, 0x8000);
    EXPECT_EQ(TestPotentialCode(0, 1).fraction, 0);
    // The product is taken in float and only then widened. A product in double differs by enough
    // to move the low bits of the 16.16 code, which the fraction check would notice.
    const double k = double(1.0f * 1.02564f);
    // For 1 V the sum is about 35962.8, so the code is 35962 and the remaining 0.8 goes into the
    // fraction. The 0.1 added after scaling keeps a value just under an integer from truncating
    // one too low.
    const double c = (1.0 * 32767 / 10 / k + 32768) * 65536 + 0.1;
    EXPECT_EQ(TestPotentialCode(1.0, 1).code, int(int64_t(c) >> 16));
    EXPECT_EQ(TestPotentialCode(1.0, 1).fraction, int(int64_t(c) & 0xFFFF));
    EXPECT_EQ(TestPotentialCode(100, 1).code, 0xFFFF);
    EXPECT_EQ(TestPotentialCode(0, 0).code, 0x8000);  // no gain loaded: nominal
}

TEST(IrTestMath, GainTable) {
    EXPECT_EQ(GainScale(0, 0), 1.0);
    // Option 3 gives 2 here but 0.2 from GainFor below: the two methods have separate tables, and
    // their index 0 entries are not interchangeable.
    EXPECT_EQ(GainScale(0, 3), 2.0);
    EXPECT_DOUBLE_EQ(GainScale(12, 0), 1e-12);
    EXPECT_EQ(GainScale(13, 0), 0.0);
    EXPECT_EQ(GainScale(-1, 0), 0.0);
    struct Case {
        int index, option, range, s1, s2, s3;
        double scale;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 1},    {1, 0, 1, 0, 0, 0, 0.1},  {2, 0, 1, 0, 1, 0, 1e-2},
        {3, 0, 2, 0, 1, 0, 1e-3}, {4, 0, 3, 0, 1, 0, 1e-4}, {5, 0, 3, 1, 1, 0, 1e-5},
        {6, 0, 4, 1, 1, 0, 1e-6}, {7, 0, 4, 1, 1, 1, 1e-7}, {12, 0, 9, 1, 1, 1, 1e-12},
        {0, 3, 0, 0, 0, 0, 0.2},  {1, 3, 0, 0, 0, 1, 0.2},  {3, 3, 1, 0, 1, 0, 1e-3},
    };
    for (const Case& c : cases) {
        const GainSetting g = GainFor(c.index, c.option);
        EXPECT_EQ(g.range, c.range) << c.index << "/" << c.option;
        // The switches sit above the range in bits 4, 5 and 6, so index 7 packs to 4 + 16 + 32 +
        // 64 = 116. A range above 15 would run into s1.
        EXPECT_EQ(g.Packed(), c.range + 16 * c.s1 + 32 * c.s2 + 64 * c.s3) << c.index;
        EXPECT_DOUBLE_EQ(g.scale, c.scale) << c.index;
    }
    struct Pot {
        double amplitude;
        int s1, s2, factor;
    } pots[] = {{0.0028, 1, 1, 100}, {0.01, 0, 1, 10}, {0.05, 0, 0, 1}};
    // Each switch that closes stands for a factor of ten: none gives 1, s2 alone 10, s1 and s2
    // together 100.
    for (const Pot& p : pots) {
        const PotentialGain g = PotentialGainFor(p.amplitude);
        EXPECT_EQ(g.s1, p.s1);
        EXPECT_EQ(g.s2, p.s2);
        EXPECT_EQ(g.s3, 0);
        EXPECT_EQ(g.factor, p.factor);
    }
}

TEST(IrTestMath, RangeSearches) {
    // Step method: an overload at index 0 ends there; a small signal climbs to 7.
    EXPECT_TRUE(StepRanging(5, 0, false, 3, 0.15).stop);
    // 5 V exceeds the 3 V limit, so index 3 drops to 2 and the flag is set. The flag must be
    // carried into the next pass, or a weak signal there would climb again and the search could
    // swing between two ranges.
    const RangeStep down = StepRanging(5, 3, false, 3, 0.15);
    EXPECT_FALSE(down.stop);
    EXPECT_EQ(down.t, 2);
    EXPECT_TRUE(down.rangedDown);
    EXPECT_TRUE(StepRanging(0.1, 2, true, 3, 0.15).stop);  // after a step down: settle
    EXPECT_EQ(StepRanging(0.1, 3, false, 3, 0.15).t, 4);
    EXPECT_TRUE(StepRanging(0.1, 7, false, 3, 0.15).stop);
    // 0.2 V lies between the two limits, so the range already suits the signal.
    EXPECT_TRUE(StepRanging(0.2, 3, false, 3, 0.15).stop);
    // Multi-sine, first search: stops rising at 6, after 12 passes, or at 0 on overload.
    EXPECT_TRUE(FirstSineSearch(-0.05, 0.05, 6, 3, false).stop);
    EXPECT_EQ(FirstSineSearch(-0.05, 0.05, 5, 3, false).g, 6);
    EXPECT_TRUE(FirstSineSearch(-0.05, 0.05, 2, 12, false).stop);
    EXPECT_TRUE(FirstSineSearch(-0.2, 0.2, 0, 0, false).stop);
    EXPECT_EQ(FirstSineSearch(-1.5, 1.5, 1, 0, false).g, 0);
    // Second search: small signals rise, but not past the end of the gain table.
    EXPECT_EQ(SecondSineSearch(-0.05, 0.05, 11), 12);
    EXPECT_EQ(SecondSineSearch(-0.05, 0.05, 12), -1);
    EXPECT_EQ(SecondSineSearch(-3, 3, 5), 4);
    EXPECT_EQ(SecondSineSearch(-1, 1, 5), -1);
    // An overload at index 0 has no lower gain to go to, so the search stops instead of returning
    // an index below the table.
    EXPECT_EQ(SecondSineSearch(-3, 3, 0), -1);
}

TEST(IrTestMath, LineFitAndDecayWindow) {
    float x[10], y[10];
    for (int i = 0; i < 10; ++i) x[i] = float(i), y[i] = float(3 * i - 2);
    // The end is exclusive, so points 2 to 8 enter the fit.
    LineFit f = FitLine(x, y, 2, 9);
    EXPECT_NEAR(f.slope, 3, 1e-9);
    EXPECT_NEAR(f.intercept, -2, 1e-9);
    EXPECT_NEAR(f.correlation, 1, 1e-9);
    // With a single point the spread in x is zero and the slope becomes 0 / 0. Callers have to
    // test for NaN before using the result.
    f = FitLine(x, y, 4, 5);  // one point: no slope
    EXPECT_TRUE(std::isnan(f.slope));
    // exp(-i / 100): falls below 0.95 of the peak at 6 and below 0.55 at 60.
    std::vector<float> d(1000), flat(1000, 1.0f);
    for (int i = 0; i < 1000; ++i) d[size_t(i)] = std::exp(-i / 100.0f);
    // exp(-0.05) is 0.951 and exp(-0.06) is 0.942, so sample 6 is the first below 0.95; likewise
    // 0.554 at 59 and 0.549 at 60 bracket the lower limit.
    FitWindow w = DecayWindow(d.data(), 1000, 0.95, 0.55, 5);
    EXPECT_EQ(w.v, 6);
    EXPECT_EQ(w.w, 60);
    w = DecayWindow(flat.data(), 1000, 0.95, 0.55, 5);  // no decay: the middle half
    EXPECT_EQ(w.v, 250);
    EXPECT_EQ(w.w, 750);
    // The minimum width of 10 exceeds the 8 samples, and the window must still end inside the
    // array that FitLine will read.
    w = DecayWindow(flat.data(), 8, 0.8, 0.25, 10);
    EXPECT_LE(w.w, 8);
}

TEST(IrTestMath, SamplingChoices) {
    EXPECT_EQ(SecondPassSampling(2000.1).ticks, 500);
    EXPECT_EQ(SecondPassSampling(2000.1).stepWord4, 20);
    EXPECT_EQ(SecondPassSampling(20000.1).ticks, 5000);
    EXPECT_EQ(SecondPassSampling(20000.1).stepWord4, 50);
    // 50000 ticks of 10 ns are 500 us and still fit the 16-bit timer word, as 65536 - 50000 =
    // 15536.
    EXPECT_EQ(SecondPassSampling(200001).ticks, 50000);
    EXPECT_EQ(SecondPassSampling(200001).stepWord4, 200);
    EXPECT_EQ(RampTimerTicks(999, 7), 500);
    EXPECT_EQ(RampTimerTicks(1000, 7), 7);
    EXPECT_EQ(RampTimerTicks(1000.1, 7), 5000);
    EXPECT_EQ(RampTimerTicks(10001, 7), 50000);
}

// The first scale corrects range 2 and the second range 3; ranges 0 and 1 use fixed steps.
TEST(IrTestMath, MultiSineOutputRanges) {
    struct Case {
        double peak, dac0, dac1;
        int range;
        double step;
    } cases[] = {
        {4, 1, 1, 0, 0.0002},
        {1, 1, 1, 1, 0.0001},
        {0.3, 1.05, 1, 2, 1.05 * 0.65535 / 32768},
        {0.3, 1.5, 1, 2, 0.65535 / 32768},  // an implausible scale counts as 1
        {0.0566, 1, 0.95, 3, 0.95 * 0.1 / 32768},
        {0.04, 1, 1, 1, 0.0001},  // 0.1 mV per code belongs to range 1
    };
    for (const Case& c : cases) {
        const SineOutput o = SineOutputFor(c.peak, c.dac0, c.dac1);
        EXPECT_EQ(o.range, c.range) << c.peak;
        EXPECT_DOUBLE_EQ(o.step, c.step) << c.peak;
    }
    // The table's first sample is the sum of the twelve phases' sines.
    double s = 0;
    // At sample 0 the harmonic number drops out and only the phases remain. The sum is subtracted
    // from mid-scale because a positive voltage takes a code below 32768.
    for (int k = 0; k < kHarmonics; ++k) s += std::sin(kPhaseDegrees[k] * M_PI / 180) * 0.007;
    EXPECT_NEAR(SineTableCode(0, 0.007, 0.0001), 32768 - s / 0.0001, 1.0);
}

TEST(IrTestMath, ImpedanceAndCapacitance) {
    const std::complex<double> z(100, -13.58), i(0.3, 0.4), v = z * i;
    const Impedance got = ImpedanceOf(v.real(), v.imag(), i.real(), i.imag());
    EXPECT_NEAR(got.re, 100, 1e-9);
    EXPECT_NEAR(got.im, -13.58, 1e-9);
    EXPECT_NEAR(got.mag, std::abs(z), 1e-9);
    EXPECT_TRUE(std::isnan(ImpedanceOf(1, 0, 0, 0).re));
    // This reactance is about -13.58 ohm, the imaginary part used for z above; the minus sign
    // marks it as capacitive.
    const double x = -1 / (2 * M_PI * 12 * kBaseHz * 1e-6);  // 1 uF at harmonic 12
    EXPECT_NEAR(CapacitanceOf(12, x), 1e-6, 1e-12);
    EXPECT_TRUE(std::isnan(CapacitanceOf(12, 0)));
}

TEST(IrTestMath, LevelRamp) {
    struct Step {
        // Steps are 5 below 80, 2 from 80 and 1 from 90, finer towards full compensation.
        double from, to;
    } up[] = {{0, 5}, {75, 80}, {80, 82}, {88, 90}, {90, 91}, {98, 99}};
    for (const Step& s : up) EXPECT_EQ(NextLevel(s.from, 150), s.to) << s.from;
    // 86 + 2 would pass the target, so the level is cut to 87.
    EXPECT_EQ(NextLevel(86, 87), 87);
    // The step back is chosen by the level being left, so 80 returns to 78 although the ramp came
    // to it from 75. 3 - 5 is held at 0.
    Step back[] = {{80, 78}, {79, 74}, {85, 83}, {90, 89}, {3, 0}};
    for (const Step& s : back) EXPECT_EQ(StepBack(s.from), s.to) << s.from;
    EXPECT_TRUE(LevelAccepted(3, 2, 1, 0));        // a monotonic decay
    EXPECT_FALSE(LevelAccepted(1, 2, 0.5, 50));    // swings back past twice the fall
    EXPECT_TRUE(LevelAccepted(1, 1.1, 0.5, 50));   // a small overshoot within 50 %
    EXPECT_FALSE(LevelAccepted(1, 1.1, 0.5, 10));  // but not within 10 %
    EXPECT_FALSE(LevelAccepted(1, 1, 1, 100));     // no decay at all
}

TEST(IrTestMath, ResultTexts) {
    EXPECT_EQ(FormatOhms(100.456, 100.456), "100.46");
    EXPECT_EQ(FormatOhms(600.44, 600.44), "600.4");
    // The second argument picks the decimals: a small value shown beside an Ru of 600 follows Ru
    // and gets one.
    EXPECT_EQ(FormatOhms(9.876, 600), "9.9");
    EXPECT_EQ(FormatRc(10000.5), ">10000");
    EXPECT_EQ(FormatRc(99.5), "99.50");
}

}  // namespace
