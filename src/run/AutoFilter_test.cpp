/*
 * Checks the range and filter choices against values worked out by hand, mostly for cyclic
 * voltammetry, where scan rate and sensitivity index suffice as inputs. Further cases cover the
 * accessory and technique overrides, the limits of each index, hand-set filters, and zero,
 * negative or infinite inputs.
 */
#include "run/AutoFilter.h"

#include <gtest/gtest.h>

namespace {

// Everything else keeps its default, notably accessory code 0, so the range starts at index + 1.
CAutoFilter Cv(float rate, int index)
{
    CAutoFilter f;
    f.m_nTechnique = 0;
    f.m_fScanRate = rate;
    f.m_nSensIndex = index;
    return f;
}

}  // namespace

TEST(AutoFilter, CvExamplesGiveRangesStagesAndFilters)
{
    // Index 5 starts at range 6, and exponent 0 is far above the -5 needed to step down.
    CAutoFilter f = Cv(0.1f, 5);
    EXPECT_EQ(f.TimeScaleExponent(), 0);
    f.Choose();
    EXPECT_EQ(f.m_nRange, 6);
    EXPECT_EQ(f.m_bStageA + f.m_bStageB + f.m_bStageC, 0);
    // Up(1000) and Up(200) are both 3, so the different factors still agree on 8 - 3 = 5.
    EXPECT_EQ(f.SweepFilterIndex(), 5);
    EXPECT_EQ(f.BaseFilterIndex(), 5);
    EXPECT_EQ(f.FilterIndexA(), 5);
    EXPECT_EQ(f.m_nGainStage, 4);

    // Index 7 starts at range 8, whose threshold 8 - 11 = -3 is just met: one range down, stage C
    // on.
    CAutoFilter fast = Cv(100, 7);
    EXPECT_EQ(fast.TimeScaleExponent(), -3);
    fast.Choose();
    EXPECT_EQ(fast.m_nRange, 7);
    EXPECT_EQ(fast.m_bStageC, 1);
    EXPECT_EQ(fast.m_bStageA + fast.m_bStageB, 0);
}

TEST(AutoFilter, RangeCapsAtNineSettingStagesCThenBThenA)
{
    struct Case { int index; int range; int a, b, c; };
    const Case cases[] = {{9, 9, 0, 0, 1}, {10, 9, 0, 1, 1}, {11, 9, 1, 1, 1}, {14, 9, 1, 1, 1}};
    for (const Case& k : cases) {
        // Automatic sensitivity must stay off here, or this slow rate would force range 3.
        CAutoFilter f = Cv(0.0001f, k.index);  // slow: no time-scale step
        f.Choose();
        EXPECT_EQ(f.m_nRange, k.range) << k.index;
        EXPECT_EQ(f.m_bStageA, k.a) << k.index;
        EXPECT_EQ(f.m_bStageB, k.b) << k.index;
        EXPECT_EQ(f.m_bStageC, k.c) << k.index;
    }
}

TEST(AutoFilter, AccessoryAndTechniqueOverrides)
{
    CAutoFilter booster = Cv(0.1f, 5);
    // Code 3 uses the sensitivity index unshifted, so the range is 5 and not 6.
    booster.m_nAccessoryCode = 3;
    booster.Choose();
    EXPECT_EQ(booster.m_nRange, 5);

    for (int id : {14, 17, 28}) {
        CAutoFilter f;
        f.m_nTechnique = id;
        f.m_nSensIndex = 6;
        f.Choose();
        EXPECT_EQ(f.m_nRange, 3) << id;
        EXPECT_EQ(f.m_bStageA + f.m_bStageB + f.m_bStageC, 0) << id;
        EXPECT_EQ(f.FilterIndexA(), 1) << id;
        // Index 1 on range 3 works out to stage 3; the final rule of ApplyGainStage clears it.
        EXPECT_EQ(f.m_nGainStage, 0) << id;
    }

    // Below 10 mV/s, automatic sensitivity fixes the range at 3 in place of 7.
    CAutoFilter slow = Cv(0.005f, 6);
    slow.m_bAutoSensitivity = 1;
    slow.Choose();
    EXPECT_EQ(slow.m_nRange, 3);
    EXPECT_EQ(slow.FilterIndexA(), 1);
    EXPECT_EQ(slow.BaseFilterIndex(), 4);

    CAutoFilter acc2 = Cv(0.1f, 7);
    acc2.m_nAccessoryCode = 2;
    acc2.Choose();
    EXPECT_EQ(acc2.m_bFilterOn, 0);
    EXPECT_EQ(acc2.m_nRange, 3);
}

TEST(AutoFilter, IndexesAreClampedPerFilter)
{
    // 1e-5 V/s: 8 - up(0.1) = 8; 1e5 V/s gives a negative sweep index.
    CAutoFilter slow = Cv(1e-5f, 5);
    EXPECT_EQ(slow.SweepFilterIndex(), 8);
    // The sweep index is 8 - Up(1e9) = -1, clamped to 0; Filter 2 starts from the same -1 but has
    // 1 as its lower limit.
    CAutoFilter fast = Cv(1e5f, 5);
    EXPECT_EQ(fast.SweepFilterIndex(), 0);
    EXPECT_EQ(fast.BaseFilterIndex(), 0);
    EXPECT_EQ(fast.FilterIndexA(), 1);
    CAutoFilter ca;
    ca.m_nTechnique = 4;
    ca.m_fSampleInterval2 = 100;  // dn(1e9) = 9 -> 8
    EXPECT_EQ(ca.BaseFilterIndex(), 8);
    EXPECT_EQ(ca.ProbeFilterIndex(), 8);
    ca.m_fSampleInterval2 = 1e-9f;  // dn(0.01) = -1 -> 0
    EXPECT_EQ(ca.BaseFilterIndex(), 0);
    // Filter 4 automatic without a second gain stage is "None".
    CAutoFilter f4 = Cv(0.1f, 5);
    EXPECT_EQ(f4.FilterIndexB(), 1);
    EXPECT_EQ(f4.m_nGainStage2, 0);
    // A hand-set index is dropped too while the second gain stage is 0.
    f4.m_nFilter4 = 5;
    EXPECT_EQ(f4.SecondFilterIndex(), 1);
}

TEST(AutoFilter, ManualFilterTwoKeepsItsIndexWithAGainStage)
{
    CAutoFilter f = Cv(0.1f, 5);  // range 6
    f.m_nFilter2 = 4;
    EXPECT_EQ(f.GainStage(), 4);
    EXPECT_EQ(f.m_nGainStage, 3);
    f.m_nFilter2 = 8;  // stage 7 -> 6, index range + 1
    EXPECT_EQ(f.GainStage(), 7);
    EXPECT_EQ(f.m_nGainStage, 6);
    // m_nFilter2 is still 8, but the accessory bypasses it.
    f.m_nAccessoryCode = 1;
    EXPECT_EQ(f.GainStage(), 1);
    EXPECT_EQ(f.m_nGainStage, 0);
}

TEST(AutoFilter, FaultyInputsNeitherHangNorConvertUndefinedValues)
{
    CAutoFilter neg;
    neg.m_nSensIndex = -1;
    // Code 3 is needed to get a negative range, since the other path would shift -1 to 0.
    neg.m_nAccessoryCode = 3;
    neg.Choose();
    EXPECT_EQ(neg.m_nRange, 0);

    for (int id : {0, 1, 3, 4, 5, 12, 26, 27, 33, 39}) {
        CAutoFilter f;
        f.m_nTechnique = id;
        // A zero rate makes 0.059 / rate infinite, which TruncLog10 has to turn into 0.
        f.m_fScanRate = 0;
        f.m_fSampleInterval = 0;
        f.m_fSampleInterval2 = 0;
        f.m_fScanRate39 = 0;
        f.m_fSampleInterval39 = 0;
        f.m_nSensIndex = 5;
        f.Choose();
        for (int v : {f.SweepFilterIndex(), f.BaseFilterIndex(), f.ProbeFilterIndex()}) {
            EXPECT_GE(v, 0) << id;
            EXPECT_LE(v, 8) << id;
        }
        int a = f.FilterIndexA(), b = f.FilterIndexB();
        EXPECT_GE(a, 1) << id;
        EXPECT_LE(a, 8) << id;
        EXPECT_GE(b, 1) << id;
        EXPECT_LE(b, 8) << id;
        EXPECT_GE(f.FilterIndexD(), 1) << id;
    }
    EXPECT_EQ(CAutoFilter::TruncLog10(0), 0);
    EXPECT_EQ(CAutoFilter::TruncLog10(-1), 0);
    // The product overflows to infinity.
    EXPECT_EQ(CAutoFilter::TruncLog10(1e300 * 1e300), 0);
    EXPECT_EQ(CAutoFilter::TruncLog10(1e-100), -30);
}
