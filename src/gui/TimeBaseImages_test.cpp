// Live-plot frames of the time-based records as pictures: the stacked panels of the
// amperometric record and the two columns of the two-channel differential pulse record, run
// against the software instrument's emulated cell and drawn by the QPainter context on an
// image written to the evidence folder.
#include "gui/testing/LiveRunImages.h"
#include "run/RunDispatch.h"
#include "loops/PulseCycleRunLoops.h"
#include "loops/RunLoopList.h"
#include "loops/TimeBaseRunLoops.h"

namespace {

class TimeBaseImages : public LiveRunImages {
protected:
    void SetUp() override
    {
        LiveRunImages::SetUp();
        RegisterTimeBaseRunLoops();
        RegisterPulseCycleRunLoops();
        Attach();
    }
    std::unique_ptr<CEcRun> Engine(int technique) { return PictureEngine(technique, 1e-4f); }
};

}  // namespace

TEST_F(TimeBaseImages, StackedAmperometricPanels)
{
    auto r = Engine(11);
    r->InitE = -0.3f;  // the Cottrell decay after the step
    r->HighE = 0.3f;
    r->LowE = -0.3f;
    r->SampleInterval = 0.05f;
    r->RunTime = 5;
    r->PanelCount = 3;
    EXPECT_GT(RunToImage(*r, "live-plot-it-stacked.png"), 100);
    EXPECT_EQ(r->PointCount, 100);
}

TEST_F(TimeBaseImages, TwoColumnDifferentialPulses)
{
    auto r = Engine(18);
    const float e[3] = {0.3f, -0.3f, 0.0f}, t[3] = {0.2f, 0.3f, 0.3f};
    for (int k = 0; k < 3; ++k) {
        r->StepE[k] = e[k];
        r->StepTime[k] = t[k];
    }
    r->InitE = r->FinalE = 0.3f;
    r->HighE = 0.3f;
    r->LowE = -0.3f;
    r->SweepSegments = 30;
    // The run clears the second-electrode switches it was given: the loop is taken directly.
    SetRunLoop(RunDpa, [](CEcRun& x, DrawContext& d) { RunDpaTwoChannel(x, d); });
    EXPECT_GT(RunToImage(*r, "live-plot-dpa-two-channel.png"), 50);
    EXPECT_EQ(r->PointCount, 30);
}

TEST_F(TimeBaseImages, SweepAndStepSegments)
{
    // A sweep through the couple's wave, then a step back past it; the picture holds the last
    // segment, the step's decay.
    auto r = Engine(27);
    r->InitE = 0.3f;
    r->HighE = 0.3f;
    r->LowE = -0.3f;
    for (int k = 0; k < 6; ++k) {
        r->SegInitE[k] = r->SegFinalE[k] = 0.3f;
        r->SegScanRate[k] = 0.1f;
        r->StepE[k] = 0.3f;
        r->StepTime[k] = 0;
    }
    r->SegInitE[0] = 0.3f;
    r->SegFinalE[0] = -0.3f;
    r->StepE[0] = 0.3f;
    r->StepTime[0] = 2;
    r->SampleInterval2 = 0.002f;  // Sweep S.I.
    r->RunTime = 0.02f;           // Step S.I.
    EXPECT_GT(RunToImage(*r, "live-plot-ssf.png"), 50);
}

TEST_F(TimeBaseImages, SweepStepSegmentsWithTheAuxiliaryVoltage)
{
    // The step after the sweep: its current on the left, the cell potential (the auxiliary
    // input of the software instrument) on the right.
    auto r = Engine(27);
    r->InitE = 0.3f;
    r->HighE = 0.3f;
    r->LowE = -0.3f;
    r->AuxInputOn = 1;
    for (int k = 0; k < 6; ++k) {
        r->SegInitE[k] = r->SegFinalE[k] = 0.3f;
        r->SegScanRate[k] = 0.1f;
        r->StepE[k] = 0.3f;
        r->StepTime[k] = 0;
    }
    r->SegFinalE[0] = -0.3f;
    r->StepE[0] = -0.1f;
    r->StepTime[0] = 2;
    r->SampleInterval2 = 0.002f;  // Sweep S.I.
    r->RunTime = 0.02f;           // Step S.I.
    EXPECT_GT(RunToImage(*r, "live-plot-ssf-two-channel.png"), 50);
    EXPECT_EQ(r->PointCount, 400);
}
