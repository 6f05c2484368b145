#include "impedance/ImpPlans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(ImpSchedule, BandOfFrequency) {
    const struct {
        double f;
        int band;
    } cases[] = {
        {3e6, 0},   {1e6, 1},   {100000, 2}, {1000, 4},  {1, 7},
        {1e-5, 11}, {1.5e6, 0}, {0.5, 7},    {1e-7, 11},
    };
    for (const auto& c : cases) EXPECT_EQ(ImpBandOf(c.f), c.band) << c.f;
}

TEST(ImpSchedule, ListFollowsPointsPerDecadeBandByBand) {
    int32_t ppd[kImpBands];
    std::fill(ppd, ppd + kImpBands, 12);
    std::vector<float> list = ImpFrequencyList(100000, 1, ppd);
    ASSERT_EQ(list.size(), 61u);
    EXPECT_EQ(list.front(), 100000.0f);
    EXPECT_GE(list.back(), 1.0f * (1 - 1e-6));
    EXPECT_NEAR(list[12], 10000, 0.01);

    std::vector<float> wide = ImpFrequencyList(100000, 0.1f, ppd);
    EXPECT_EQ(wide.size(), 73u);

    // Band 4 at 0 points per decade leaves (100, 1000] out.
    ppd[4] = 0;
    list = ImpFrequencyList(100000, 1, ppd);
    for (float f : list) EXPECT_FALSE(f > 100.0001f && f <= 1000.0001f) << f;
    // After the last point above 1000 Hz the scan goes on just below 100 Hz.
    auto next = std::find_if(list.begin(), list.end(), [](float f) { return f < 1100; });
    ASSERT_NE(next, list.end());
    EXPECT_NEAR(*next, 100, 0.001);

    // The same frequency at both ends gives that one point.
    std::fill(ppd, ppd + kImpBands, 12);
    EXPECT_EQ(ImpFrequencyList(1000, 1000, ppd).size(), 1u);

    // Nothing to measure.
    std::fill(ppd, ppd + kImpBands, 0);
    EXPECT_TRUE(ImpFrequencyList(100000, 1, ppd).empty());
    std::fill(ppd, ppd + kImpBands, 12);
    for (float bad : {0.0f, -1.0f, NAN, INFINITY, 5e6f})
        EXPECT_TRUE(ImpFrequencyList(bad, 1, ppd).empty()) << bad;
}

TEST(ImpSchedule, ListStopsAtTheFitLimit) {
    int32_t ppd[kImpBands];
    std::fill(ppd, ppd + kImpBands, 1000000);
    EXPECT_EQ(ImpFrequencyList(3e6f, 1e-5f, ppd).size(), size_t(kImpMaxPoints));
}

TEST(ImpRecordPlan, GeometryOfTheRecord) {
    // 1000 Hz as the synthesiser makes it: undersampled over 11 periods, the first count
    // whose 10 ns timer steps hold them whole (9 periods in 4.39 us would be 0.01 short).
    const double fp1k = 5368 * 5e7 / 268435456.0;
    ImpRecordPlan p = PlanImpRecord(fp1k, 1, 0);
    EXPECT_FALSE(p.coherent);
    EXPECT_EQ(p.periods, 11);
    EXPECT_EQ(65536 - p.timer.reload, 537);
    EXPECT_EQ(p.timer.mode, 0);
    EXPECT_EQ(p.conversions, 2);
    EXPECT_EQ(p.runWordE, 4);
    EXPECT_EQ(p.bin, 11);

    p = PlanImpRecord(99.9868, 1, 0);
    EXPECT_TRUE(p.coherent);
    EXPECT_EQ(p.bin, 1);

    p = PlanImpRecord(99999.83, 1, 0);
    EXPECT_GE(std::min(p.bin, kImpRecordLength - p.bin), 8);
    EXPECT_GE(std::abs(p.bin - kImpRecordLength / 2), 8);
    // The bin is where the sine folds with the interval the timer really gives.
    const double cycles = 99999.83 * p.intervalQ * kImpRecordLength;
    EXPECT_NEAR(std::fmod(cycles, kImpRecordLength), p.bin, 0.5);

    p = PlanImpRecord(0.01, 1, 0);
    EXPECT_EQ(p.timer.mode, 2);
    EXPECT_EQ(p.conversions, 255);
    EXPECT_NEAR(p.intervalQ, 1 / (0.01 * 2048), 1e-6);

    EXPECT_FALSE(PlanImpRecord(0, 1, 0).ok);
    EXPECT_FALSE(PlanImpRecord(NAN, 1, 0).ok);
}

TEST(ImpRecordPlan, BinStaysClearOfZeroAndHalfOverTheWholeRange) {
    for (double f = 3e6; f > 1e-5; f /= 1.0717) {
        const ImpRecordPlan p = PlanImpRecord(f, 1, 0);
        ASSERT_TRUE(p.ok) << f;
        EXPECT_GE(p.bin, 1) << f;
        if (!p.coherent) {
            EXPECT_GE(std::min(p.bin, kImpRecordLength - p.bin), 8) << f;
            EXPECT_GE(std::abs(p.bin - kImpRecordLength / 2), 8) << f;
        }
        EXPECT_GE(p.intervalQ, kImpShortestInterval * 0.99) << f;
    }
}

TEST(ImpRecordPlan, UndersampledRecordHoldsWholePeriods) {
    // Half a period over or short, the sine's image and the DC level leak into its bin: Z off
    // by percents at a few hundred kHz on a capacitive cell.
    int records = 0, whole = 0;
    for (double f = 3e6; f > 100; f /= 1.0317) {
        const ImpRecordPlan p = PlanImpRecord(f, 1, 0);
        if (p.coherent) continue;
        ++records;
        const double cycles = f * p.intervalQ * kImpRecordLength;
        const double off = std::fabs(cycles - std::round(cycles));
        EXPECT_LT(off, 0.2) << f;
        if (off <= 0.005) ++whole;
        EXPECT_EQ(p.bin, int(std::fmod(std::round(cycles), kImpRecordLength))) << f;
    }
    EXPECT_GE(whole, records * 98 / 100) << whole << " of " << records;
    for (double f : {247621.2, 121152.6, 316227.8, 1e6}) {
        const ImpRecordPlan p = PlanImpRecord(f, 1, 0);
        const double cycles = f * p.intervalQ * kImpRecordLength;
        EXPECT_LE(std::fabs(cycles - std::round(cycles)), 0.005) << f;
    }
}

TEST(ImpRecordPlan, ConversionsOfASampleKeepTheSine) {
    // A sample sums C conversions kImpConversionTime apart, which passes the sine by
    // |sin(pi f C dt) / (C sin(pi f dt))|: two of them cancel it at 250 kHz, and a record
    // shrunk that way hides conversions that clip from the range check.
    for (double f = 3e6; f > 1e-5; f /= 1.0317) {
        const ImpRecordPlan p = PlanImpRecord(f, 1, 0);
        ASSERT_TRUE(p.ok) << f;
        const double x = M_PI * f * kImpConversionTime;
        const double pass =
            p.conversions == 1 ? 1 : std::sin(x * p.conversions) / (p.conversions * std::sin(x));
        EXPECT_GT(pass, 0.995) << f << " Hz, " << p.conversions << " conversions";
        EXPECT_LE(p.conversions * kImpConversionTime, p.intervalQ * 1.000001) << f;
    }
    for (double f : {247621.2, 250000.0, 750000.0})
        EXPECT_EQ(PlanImpRecord(f, 1, 0).conversions, 1) << f;
}

TEST(ImpGains, StepTable) {
    const int word120[13] = {0, 1, 33, 34, 35, 51, 52, 116, 117, 118, 119, 120, 121};
    for (int n = 0; n <= 12; ++n) {
        const ImpGainStages g = ImpGainStagesOf(n);
        EXPECT_EQ(g.Word120(), word120[n]) << n;
        // Range r is 10^-r A/V before the stages: step n amplifies 10^n.
        EXPECT_EQ(g.range + g.Stages(), n) << n;
    }
    EXPECT_EQ(ImpGainStagesOf(13).Word120(), 121);
    EXPECT_EQ(ImpGainStagesOf(-2).Word120(), 0);
}

TEST(ImpGains, FilterInputGainAndOutputRange) {
    const struct {
        int a, b, want;
    } filters[] = {{0, 0, 5}, {0, 1, 4}, {-2, 4, 0}, {-3, 9, 0}, {3, 0, 6}};
    for (const auto& c : filters)
        EXPECT_EQ(ClampFilterIndexOf(c.a, c.b), c.want) << c.a << "," << c.b;

    const struct {
        double f, a;
        int flag, want;
    } gains[] = {
        {1000, 0.005, 0, 100}, {1000, 0.1, 0, 10},  {1000, 0.7, 0, 1},
        {20000, 0.02, 0, 10},  {1000, 0.02, 1, 10},
    };
    for (const auto& c : gains)
        EXPECT_EQ(ImpInputGainOf(c.f, c.a, c.flag), c.want) << c.f << " " << c.a;

    const float scale[4] = {1, 1, 1, 1};
    const struct {
        float peak;
        int index;
    } ranges[] = {{4, 0}, {3.2767f, 1}, {0.58f, 2}, {0.089f, 3}, {0.0089f, 5}, {0.01f, 4}};
    for (const auto& c : ranges)
        EXPECT_EQ(AcAmplitudeRangeOf(c.peak, scale).index, c.index) << c.peak;
    EXPECT_FLOAT_EQ(AcAmplitudeRangeOf(4, scale).resolution, 0.0002f);
    const float off[4] = {1, 1.2f, 1, 1};
    EXPECT_FLOAT_EQ(AcAmplitudeRangeOf(0.05f, off).resolution, 0.1f / 32768);
    const float on[4] = {1, 1.05f, 1, 1};
    EXPECT_FLOAT_EQ(AcAmplitudeRangeOf(0.05f, on).resolution, 1.05f * 0.1f / 32768);
}

TEST(ImpResult, PhaseRuleGivesAnodicImpedance) {
    // A 100 ohm resistor measured against the cathodic current: phase 180 (or -180).
    for (float phase : {180.0f, -180.0f}) {
        const ImpResult z = ImpResultOf(100, phase);
        EXPECT_NEAR(z.zReal, 100, 1e-3);
        EXPECT_NEAR(z.zImag, 0, 1e-3);
    }
    // A capacitor: V lags I by 90 degrees; with the current's sign turned, +90 becomes -90.
    const ImpResult c = ImpResultOf(50, 90);
    EXPECT_NEAR(c.zReal, 0, 1e-3);
    EXPECT_NEAR(c.zImag, -50, 1e-3);
}

TEST(ImpProbe, SnapToTheBandGrid) {
    const struct {
        double f;
        int band;
        double want;
    } cases[] = {
        {949.905, 3, 195 * 10000.0 / 2048},        {134 * 1e7 / 2048, 0, 129 * 1e7 / 2048},
        {64 * 1e7 / 2048, 0, 66 * 1e7 / 2048},     {205 * 1e6 / 2048, 1, 206 * 1e6 / 2048},
        {2001 * 1e5 / 2048, 2, 2000 * 1e5 / 2048}, {123.4, 5, 123.4},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SnapImpFrequencyOf(c.f, c.band, 2048), c.want, 1e-6 * c.want) << c.f;
}

TEST(ImpProbe, DivisorHoldsWholePeriods) {
    int periods = 0;
    // 2048 samples at 50 MHz / d hold 128/3125 x d periods of 1000 Hz: whole first at d 3125.
    const int d = ImpSampleDivisorOf(1000, 2048, &periods);
    const double cycles = 2048.0 * d * 1000 / 5e7;
    EXPECT_NEAR(cycles, std::round(cycles), 1e-6);
    EXPECT_EQ(periods, int(std::round(cycles)));
    EXPECT_EQ(d, 3125);
    EXPECT_EQ(ImpSampleDivisorOf(NAN, 2048, &periods), 1);
}
