// The sampling scheme's preview through the run routine: no instrument traffic, the divisor
// of whole periods, the 64 blocks folded and the figures reported.
#include <cmath>
#include <string>

#include "run/RunPlans.h"
#include "variants/loops/VariantPlans.h"
#include "variants/loops/testing/VariantLoopFixture.h"

namespace {

using SamplingLoopTest = VariantLoopFixture;

TEST_F(SamplingLoopTest, PreviewSendsNothingAndFoldsWholePeriods)
{
    Attach();
    auto r = Engine(38);
    r->SimulationOn = 1;
    r->Frequency = 1000;
    r->Amplitude = 0.1f;
    r->Phase = 30;
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(ControlBytes().empty());
    const double f = ComputeSine(1000, 0.1f).produced;
    EXPECT_EQ(r->SmplDivisor, plans::SmplPreviewDivisor(float(f)));
    EXPECT_FLOAT_EQ(r->SampleInterval, float(r->SmplDivisor) / 5e7f);
    EXPECT_EQ(r->PointCount, 2048);
    // Folded: each of the first 2048 values is the mean of the 64 samples 2048 apart.
    for (int j : {0, 517, 2047}) {
        double sum = 0;
        for (int b = 0; b < 64; ++b) {
            const double x = double(b * 2048 + j) * r->SampleInterval;
            sum += std::sin(2 * 3.14159265358979 * f * x + 30.0 / 360 * 2 * 3.14159265358979);
        }
        EXPECT_NEAR(r->MainY[j], sum / 64, 2e-4) << j;
    }
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, "Inform");
    // 999.87 Hz produced; 171 ticks of 50 MHz hold 7 periods in 2048 samples to 0.05 %.
    EXPECT_NEAR(f, 999.87, 0.005);
    EXPECT_EQ(r->SmplDivisor, 171);
    EXPECT_EQ(ui->boxes[0].text, "m_iNN=2048  freq=999.87  phase=30.00  point=2048  m_si=3.42000e-006 iCnt=131072  ");
}

}  // namespace
