/*
 * Checks the calibration codecs, the time base of CTest23F and its judgement of one multi-sine
 * component. The codec test sets a few fields away from their defaults, encodes them, and compares
 * chosen words with hand-worked values before decoding again. The other two tests run tables of
 * cases, each printing its inputs when it fails.
 */
#include "control/CalibrationBlock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "control/Test23F.h"

namespace {

TEST(CalibrationBlock, CodecsRoundTripAndRepairZeroFactors)
{
    CalibrationBlock b;
    b.off[0] = 0.0012f;
    b.off[3] = -0.0015f;
    b.fs[1] = 0.9981f;
    b.sens1Scale = 1.02f;
    b.dacScale[2] = 1.003f;
    b.ftGain[4] = 1.004f;
    b.ftPhase[11] = -0.5f;
    CalibrationWords w = EncodeCalibrationBlock(b, 1);
    // 0.0012 * 32768 + 32768 is 32807.3, and the cut gives 32807.
    EXPECT_EQ(w[0], int(0.0012 * 32768 + 32768));
    EXPECT_EQ(w[8], 33423);  // 1.02
    EXPECT_EQ(w[18], 30119);  // trunc of the single-precision product
    // Word 37 is the last phase: -0.5 * 1000 + 32768 = 32268.
    EXPECT_EQ(w[37], 32268);
    CalibrationBlock d = DecodeCalibrationBlock(w.data());
    EXPECT_EQ(EncodeCalibrationBlock(d, 1), w);  // decoded words encode to themselves
    EXPECT_NEAR(d.fs[1], 0.9981, 1.0 / 32768);

    CalibrationWords neutral = EncodeCalibrationBlock(b, 0);
    for (int i = 14; i < 26; ++i) EXPECT_EQ(neutral[size_t(i)], 30000);
    for (int i = 26; i < 38; ++i) EXPECT_EQ(neutral[size_t(i)], 32768);

    // Word 6 is fs[2] and word 12 is dacScale[2], the two fields checked after decoding.
    w[6] = 0;   // a partly erased block: no factor of 0
    w[12] = 0;
    d = DecodeCalibrationBlock(w.data());
    EXPECT_EQ(d.fs[2], 1.0f);
    EXPECT_EQ(d.dacScale[2], 1.0f);

    b.fs[0] = -1;  // encodes clamp instead of wrapping
    b.off[1] = 5;
    w = EncodeCalibrationBlock(b, 1);
    EXPECT_EQ(w[4], 0);
    EXPECT_EQ(w[1], 65535);
}

TEST(CalibrationBlock, TimeBaseStages)
{
    struct Case { float seconds; int reload; int stage; uint32_t extra; };
    // Expected reloads count down from 65536 in units of 10 ns: 2e-7 s is 20 units, hence 65516.
    // Stage 1 divides the units by 12, and the later stages also by the extra count or by that
    // count alone: 1 s is 100000000 / 1526 = 65530, so the reload is 6.
    const Case cases[] = {
        {2e-7f, 65516, 0, 0},
        {0.005f, 65536 - int(500000 / 12), 1, 0},
        {1.0f, 65536 - int(100000000u / 1526u), 2, 1526},
        {60000.0f, 65536 - int(uint64_t(6e12 / 12) / 7629395u), 3, 7629395},
    };
    for (const Case& c : cases) {
        CTest23F t;
        t.SetTimeBase(c.seconds);
        EXPECT_EQ(t.m_iStage, c.stage) << c.seconds;
        EXPECT_NEAR(t.m_iReload, c.reload, 1) << c.seconds;
        if (c.stage >= 2) {
            EXPECT_NEAR(double(t.m_uExtra), double(c.extra), 1) << c.seconds;
        }
    }
}

TEST(CalibrationBlock, MultiSineComponentLimits)
{
    // Potential over reference of about -1000 with a given magnitude and raw angle.
    struct Case { double magnitude; double angleDeg; int ok; double phase; };
    // The expected phase is the angle less 180 degrees, wrapped: 170 gives -10 and -178 gives 2.
    // Gain and phase are still checked where ok is 0.
    const Case cases[] = {
        {1000, 180, 1, 0}, {980, 180, 1, 0}, {1020, 180, 1, 0}, {979.9, 180, 0, 0},
        {1020.1, 180, 0, 0}, {1000, 170, 0, -10}, {1000, -178, 1, 2}, {1000, 177.5, 1, -2.5},
    };
    for (const Case& c : cases) {
        double a = c.angleDeg * M_PI / 180;
        float gain = 0, phase = 0;
        int ok = 1;
        CTest23F::FtComponent(float(c.magnitude * std::cos(a)), float(c.magnitude * std::sin(a)), 1, 0, &gain,
                              &phase, &ok);
        EXPECT_EQ(ok, c.ok) << c.magnitude << " " << c.angleDeg;
        EXPECT_NEAR(phase, c.phase, 1e-3);
        EXPECT_NEAR(gain, c.magnitude / 1000, 1e-6);
    }
    float gain = 0, phase = 0;
    int ok = 1;
    CTest23F::FtComponent(1, 0, 0, 0, &gain, &phase, &ok);  // a reference bin of 0
    EXPECT_EQ(ok, 0);
}

}  // namespace
