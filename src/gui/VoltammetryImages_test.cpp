// Live-plot frames of the pulse, staircase and square-wave voltammetry runs as pictures: a
// differential pulse peak, the two curves of a two-channel staircase and a square-wave scan,
// run against the software instrument's emulated cell and drawn by the QPainter context on
// an image written to the evidence folder.
#include <algorithm>

#include "gui/testing/LiveRunImages.h"
#include "run/RunDispatch.h"
#include "loops/RunLoopList.h"
#include "loops/VoltammetryRunLoops.h"

namespace {

class VoltammetryImages : public LiveRunImages {
protected:
    void SetUp() override
    {
        LiveRunImages::SetUp();
        RegisterVoltammetryRunLoops();
        emu::CellParams p;  // a reversible couple at E°' = 0, 1 mM
        p.formalPotential = 0;
        p.resistance = 1;
        p.capacitance = 1e-7;
        Attach(p);
    }
    std::unique_ptr<CEcRun> Scan(int technique, float initE, float finalE, float incrE)
    {
        auto r = PictureEngine(technique, 1e-4f);
        r->InitE = initE;
        r->FinalE = finalE;
        r->HighE = std::max(initE, finalE);
        r->LowE = std::min(initE, finalE);
        r->IncrE = incrE;
        return r;
    }
};

}  // namespace

TEST_F(VoltammetryImages, DifferentialPulsePeak)
{
    auto r = Scan(6, 0.2f, -0.2f, 0.005f);
    r->Amplitude = 0.05f;
    r->Period = 0.2f;
    r->PulseWidth = 0.05f;
    r->SampleWidth = 0.005f;
    EXPECT_GT(RunToImage(*r, "live-plot-dpv.png"), 100);
    EXPECT_EQ(r->PointCount, 80);
}

TEST_F(VoltammetryImages, TwoChannelStaircase)
{
    // The run clears the second-electrode switches it was given: the loop is taken directly.
    SetRunLoop(RunScv, [](CEcRun& e, DrawContext& d) { RunScvTwoChannel(e, d); });
    auto r = Scan(2, 0.3f, -0.3f, 0.005f);
    r->SweepSegments = 2;
    r->Period = 0.05f;
    r->SampleWidth = 0.005f;
    EXPECT_GT(RunToImage(*r, "live-plot-scv-two-channel.png"), 100);
    EXPECT_EQ(r->PointCount, 240);
}

TEST_F(VoltammetryImages, SquareWaveScan)
{
    auto r = Scan(8, 0.2f, -0.2f, 0.004f);
    r->Amplitude = 0.025f;
    r->Frequency = 25;
    EXPECT_GT(RunToImage(*r, "live-plot-swv.png"), 100);
    EXPECT_EQ(r->PointCount, 100);
}
