// Multi-potential steps against the software instrument and its emulated cell, on virtual
// time: the segment table on the wire, the superposed Cottrell currents of a step sequence,
// the keep-last mode, 5-byte sums and the refusal before any traffic.
#include <cmath>
#include <vector>

#include "loops/RunLoopList.h"
#include "run/RunDispatch.h"
#include "testing/run/DcLoopFixture.h"
#include "loops/TimePlans.h"
#include "loops/TimeBaseRunLoops.h"

namespace {

constexpr double kF = 96485.33212;
constexpr double kPi = 3.14159265358979323846;
const double kCottrell = kF * 0.0707 * 1e-6 * std::sqrt(1e-5 / kPi);
double MeanInvSqrt(double t1, double t2) { return 2 * (std::sqrt(t2) - std::sqrt(t1)) / (t2 - t1); }

class StepLoopTest : public DcLoopFixture {
protected:
    void SetUp() override
    {
        DcLoopFixture::SetUp();
        RegisterTimeBaseRunLoops();
    }
    void TearDown() override
    {
        g_nTextPointInterval = 1;
        DcLoopFixture::TearDown();
    }
    std::unique_ptr<CEcRun> Steps(std::initializer_list<std::pair<float, float>> steps, float interval, float cycles)
    {
        auto r = Engine(29);
        r->InitE = 0.3f;  // no current: the default cell holds only the oxidised form
        r->HighE = 0.3f;
        r->LowE = -0.3f;
        int i = 0;
        for (auto [e, t] : steps) {
            r->StepE[i] = e;
            r->StepTime[i] = t;
            ++i;
        }
        r->SampleInterval = r->SampleInterval2 = interval;  // the run takes the second
        r->SweepSegments = cycles;
        return r;
    }
};

}  // namespace

TEST_F(StepLoopTest, AStepSequenceGivesTheSuperposedCottrellCurrents)
{
    Attach();
    auto r = Steps({{-0.3f, 0.2f}, {0.3f, 0.2f}}, 0.001f, 1);
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 400);
    const std::vector<uint16_t> w = LastFrame(82);
    ASSERT_EQ(w.size(), 152u);
    EXPECT_EQ(w[72], 200);  // points of steps 1 and 2
    EXPECT_EQ(w[73], 200);
    EXPECT_EQ(w[74], 0);
    EXPECT_EQ(w[84], r->PotentialCode(-0.3f) & 0xFFFF);
    EXPECT_EQ(w[96], 1);
    EXPECT_EQ(w[97], 1);
    EXPECT_EQ(w[98], 0);
    EXPECT_EQ(w[114], 37);
    EXPECT_EQ(w[115 + 15], 400);  // word 266
    EXPECT_EQ(w[115 + 28], 1);    // word 291: cycles
    EXPECT_TRUE(ControlBytesAfter(82).empty());  // the instrument ends by itself
    // Reduction from 0 s, its reverse from 0.2 s: i = K (<t^-1/2> - <(t - 0.2)^-1/2>).
    for (int k : {9, 49, 199, 209, 259, 399}) {
        const double t2 = 0.001 * (k + 1), t1 = t2 - 0.001;
        double expected = kCottrell * MeanInvSqrt(t1, t2);
        if (t1 >= 0.2 - 1e-9) expected -= kCottrell * MeanInvSqrt(t1 - 0.2, t2 - 0.2);
        EXPECT_NEAR(r->MainX[k], t2, 1e-6);
        EXPECT_NEAR(r->MainY[k], expected, 0.02 * std::fabs(expected)) << k;
    }
}

TEST_F(StepLoopTest, KeepLastStoresEachStepsLastSample)
{
    Attach();
    g_nTextPointInterval = plans::kKeepLastStepMarker;
    auto r = Steps({{-0.3f, 0.01f}, {0.0f, 0.0f}, {0.3f, 0.005f}}, 0.001f, 2);
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 4);
    const float at[4] = {0.010f, 0.015f, 0.025f, 0.030f};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(r->MainX[k], at[k], 1e-6) << k;
}

TEST_F(StepLoopTest, LongSamplesTravelAsFiveByteSums)
{
    Attach();
    auto r = Steps({{-0.3f, 1.0f}, {0.3f, 1.0f}}, 0.5f, 1);
    ASSERT_EQ(r->Run(dc), 1);
    const std::vector<uint16_t> w = LastFrame(82);
    ASSERT_EQ(w.size(), 152u);
    EXPECT_EQ(w[115 + 19], 5);  // sampling mode
    EXPECT_EQ(w[115 + 22], 3);  // the count's high 16 bits ride in the block's word 263
    ASSERT_EQ(r->PointCount, 4);
    // In step with the stream: the reduction current, then its reverse, every sample.
    for (int k = 0; k < 4; ++k) {
        const double t2 = 0.5 * (k + 1), t1 = t2 - 0.5;
        double expected = kCottrell * MeanInvSqrt(t1, t2);
        if (k >= 2) expected -= kCottrell * MeanInvSqrt(t1 - 1, t2 - 1);
        // A step's first sample also carries the double layer's charge, Cdl A dE (RC ~ 7 us).
        const double layer = 10e-6 * 0.0707 * 0.6 / 0.5;
        if (k == 0) expected += layer;
        if (k == 2) expected -= layer;
        EXPECT_NEAR(r->MainY[k], expected, 0.02 * std::fabs(expected)) << k;
    }
}

TEST_F(StepLoopTest, EmptyStepsAreRefusedBeforeAnyRunCommand)
{
    Attach();
    auto r = Steps({{-0.3f, 0.0005f}}, 0.001f, 1);
    ui->QueueAnswer(IDOK);
    r->Run(dc);
    EXPECT_EQ(FrameCount(82), 0);
    ASSERT_FALSE(ui->Texts().empty());
    EXPECT_EQ(ui->Texts().back().rfind("All steps are empty", 0), 0u);
    EXPECT_EQ(r->PointCount, 0);

    // The special step functions run nothing at all.
    auto s = Engine(31);
    s->Run(dc);
    EXPECT_EQ(s->PointCount, 0);
}

TEST_F(StepLoopTest, FastSamplingIsHeldToTheBuffers)
{
    Attach();
    // 1.8 s at 10 us would be 180000 samples: more than the buffers hold, fewer than the
    // block limit. The interval doubles once and every sample lands inside the buffers.
    auto r = Steps({{-0.3f, 0.6f}, {0.3f, 0.6f}, {-0.3f, 0.6f}}, 0.00001f, 1);
    ASSERT_EQ(r->Run(dc), 1);
    const std::vector<uint16_t> w = LastFrame(82);
    ASSERT_EQ(w.size(), 152u);
    EXPECT_EQ(w[115 + 19], 1);  // power-of-two averaging
    EXPECT_EQ(w[115 + 15] | w[115 + 16] << 16, 90000);
    EXPECT_NEAR(r->SampleInterval, 2e-5, 1e-10);
    EXPECT_EQ(r->PointCount, 90000);
    EXPECT_NEAR(r->MainX[89999], 1.8, 1e-4);
}

TEST_F(StepLoopTest, AuxiliaryRecordingKeepsTheCellPotentialAsASecondChannel)
{
    Attach();
    // The software instrument wires the auxiliary input to the cell potential.
    auto r = Steps({{-0.3f, 0.2f}, {0.3f, 0.2f}}, 0.01f, 1);
    r->AuxInputOn = 1;
    EXPECT_EQ(SelectRunLoop(*r), RunStep);
    EXPECT_TRUE(r->SecondChannelData);
    ASSERT_EQ(r->Run(dc), 1);
    const std::vector<uint16_t> w = LastFrame(82);
    ASSERT_EQ(w.size(), 152u);
    EXPECT_EQ(w[115 + 19], 14);  // word 269: paired sums
    const int n = r->PointCount;
    ASSERT_EQ(n, 40);
    for (int k : {4, 19, 24, 39}) {
        const double t2 = 0.01 * (k + 1), t1 = t2 - 0.01;
        double expected = kCottrell * MeanInvSqrt(t1, t2);
        if (k >= 20) expected -= kCottrell * MeanInvSqrt(t1 - 0.2, t2 - 0.2);
        EXPECT_NEAR(r->MainY[k], expected, 0.02 * std::fabs(expected)) << k;
        EXPECT_NEAR(r->MainY[n + k], k < 20 ? -0.3 : 0.3, 2e-4) << k;
        EXPECT_NEAR(r->MainX[n + k], r->MainX[k], 1e-9) << k;
    }
}

TEST_F(StepLoopTest, AuxiliaryRecordingHalvesTheBudgetAndRefusesIntervalsWithoutConversions)
{
    Attach();
    // Six 0.2 s steps, 10 cycles at 1 ms: 12000 samples, more than half of a 16K record.
    auto r = Steps({{-0.3f, 0.2f}, {0.3f, 0.2f}, {-0.3f, 0.2f}, {0.3f, 0.2f}, {-0.3f, 0.2f}, {0.3f, 0.2f}},
                   0.001f, 10);
    r->AuxInputOn = 1;
    r->DataLength = 16384;
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_NEAR(r->SampleInterval, 0.002, 1e-9);
    const int n = r->PointCount;
    ASSERT_EQ(n, 6000);
    EXPECT_NEAR(r->MainY[n + 0], -0.3, 2e-4);
    EXPECT_NEAR(r->MainY[n + 150], 0.3, 2e-4);
    EXPECT_NEAR(r->MainY[n + n - 1], 0.3, 2e-4);

    // At 0.5 ms the instrument's byte times leave no conversion for a pair.
    auto s = Steps({{-0.3f, 0.1f}}, 0.0005f, 1);
    s->AuxInputOn = 1;
    ui->QueueAnswer(IDOK);
    s->Run(dc);
    EXPECT_EQ(FrameCount(82), 1);
    ASSERT_FALSE(ui->Texts().empty());
    EXPECT_EQ(ui->Texts().back().rfind("Smpl Intv is too short", 0), 0u);
    EXPECT_TRUE(s->LoopRefused);
    EXPECT_EQ(s->PointCount, 0);
}
