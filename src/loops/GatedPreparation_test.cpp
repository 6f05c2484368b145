// The run routine's preparation of the gated time-based and segmented techniques, stage by
// stage: window and first direction, window checks of the pulse amperometric records, the
// expected run time the readers count down, and the step table the multi-potential steps
// take from the sweep table.
#include <string>

#include "testing/run/RunTestFixture.h"

namespace {

class GatedPreparationTest : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        AttachAnsweringFake();
        r = NewEngine();
    }
    std::unique_ptr<CEcRun> r;
};

}  // namespace

TEST_F(GatedPreparationTest, WindowAndFirstDirectionFollowInitAndFinalE)
{
    struct Case {
        int id;
        float init, final_;
        float high, low, polarity;
    };
    // clang-format off
    const Case cases[] = {
        {27, 0.1f,  0.5f, 0.5f, 0.1f,  1},
        {29, 0.5f,  0.1f, 0.5f, 0.1f,  0},
        {31, -0.2f, 0.3f, 0.3f, -0.2f, 1},
        {35, 0.4f,  0.4f, 0.4f, 0.4f,  0},  // equal: not below, so negative first
        {37, 0.0f,  0.2f, 0.2f, 0.0f,  1},
        {44, 0.2f, -0.6f, 0.2f, -0.6f, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        r->TechniqueId = c.id;
        r->InitE = c.init;
        r->FinalE = c.final_;
        r->HighE = 5;
        r->LowE = -5;
        r->InitPN = 7;
        r->PrepareWindow();
        EXPECT_EQ(r->HighE, c.high) << c.id;
        EXPECT_EQ(r->LowE, c.low) << c.id;
        EXPECT_EQ(r->InitPN, c.polarity) << c.id;
    }
}

TEST_F(GatedPreparationTest, PulseAmperometricWindowsSpanEveryPotentialTheyApply)
{
    struct Case {
        int id;
        float e[6];
        float init, final_, incrE;
        int ok;
        float high, low, resolution;
        int error;  // the run error shown, 0 for none
    };
    // clang-format off
    const Case cases[] = {
        {18, {0.3f, -0.3f, 0.1f, 9, 9, 9},         0.0f,  0.5f,   0,      1, 0.5f,  -0.3f, 0.0001f, 0},
        {19, {4.0f, -3.0f, 0.0f, 9, 9, 9},         0.0f,  0.0f,   0,      1, 4.0f,  -3.0f, 0.0002f, 0},
        {20, {0.2f, -0.4f, 0, 0.1f, 0.3f, -0.1f},  5.0f,  -5.0f,  0,      1, 0.3f,  -0.4f, 0.0001f, 0},
        {19, {7.0f, -7.0f, 0.0f, 9, 9, 9},         0.0f,  0.0f,   0,      0, 7.0f,  -7.0f, 0.0002f, 13},
        {19, {0.1f, 0.2f, 0.3f, 9, 9, 9},          0.0f,  0.305f, 0.001f, 0, 0.305f, 0.0f, 0.0001f, 14},
        {19, {0.1f, 0.2f, 0.3f, 9, 9, 9},          0.0f,  0.305f, 0,      1, 0.305f, 0.0f, 0.0001f, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.e[0] << " " << c.incrE);
        r->TechniqueId = c.id;
        for (int k = 0; k < 6; ++k) r->StepE[k] = c.e[k];
        r->InitE = c.init;
        r->FinalE = c.final_;
        r->IncrE = c.incrE;
        const size_t shown = ui->Texts().size();
        if (c.error) ui->QueueAnswer(IDOK);
        EXPECT_EQ(r->CheckWindow(), c.ok);
        EXPECT_FLOAT_EQ(r->HighE, c.high);
        EXPECT_FLOAT_EQ(r->LowE, c.low);
        EXPECT_FLOAT_EQ(r->PotentialResolution, c.resolution);
        EXPECT_EQ(ui->Texts().size(), shown + (c.error ? 1 : 0));
        if (c.error == 13) {
            EXPECT_NE(ui->Texts().back().find("13.1"), std::string::npos);
        }
    }
}

TEST_F(GatedPreparationTest, ExpectedRunTimesAndTheStepTableOfMultiPotentialSteps)
{
    struct Case {
        int id;
        float incrE;
        float want;
    };
    // Step times 0.1 to 0.6 s, 10 cycles; a staircase from 0.3 to 0.5 V in 10 mV steps.
    // clang-format off
    const Case cases[] = {
        {18, 0,     6},
        {19, 0,     6},
        {19, 0.01f, 12},
        {20, 0,     21},
        {33, 0,     21},
    };
    // clang-format on
    for (const Case& c : cases) {
        r->TechniqueId = c.id;
        for (int k = 0; k < 6; ++k) r->StepTime[k] = 0.1f * float(k + 1);
        r->StepE[2] = 0.3f;
        r->FinalE = 0.5f;
        r->IncrE = c.incrE;
        r->SweepSegments = 10;
        r->RunDuration = -1;
        r->PrepareDuration();
        EXPECT_NEAR(r->RunDuration, c.want, 1e-4) << c.id << " " << c.incrE;
    }

    // Steps 7 to 12 come from the sweep table's Init E and Final E words.
    r->TechniqueId = 29;
    for (int k = 0; k < 6; ++k) {
        r->SegInitE[k] = -0.1f * float(k + 1);
        r->SegFinalE[k] = 2.0f * float(k + 1);
    }
    r->PrepareDuration();
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(r->StepE[6 + k], -0.1f * float(k + 1)) << k;
        EXPECT_EQ(r->StepTime[6 + k], 2.0f * float(k + 1)) << k;
    }
}
