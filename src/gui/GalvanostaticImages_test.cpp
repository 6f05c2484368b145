// Live-plot frames of the current-controlled records as pictures: chronopotentiometry with
// potential holds (the potential panel above the hold currents) and the pulse-rest record of
// the galvanostatic titration, run against the software instrument's emulated cell and drawn
// by the QPainter context on an image written to the evidence folder.
#include "gui/testing/LiveRunImages.h"
#include "run/RunDispatch.h"
#include "loops/GalvanostaticRunLoops.h"

namespace {

class GalvanostaticImages : public LiveRunImages {
protected:
    void SetUp() override
    {
        LiveRunImages::SetUp();
        RegisterGalvanostaticRunLoops();
        emu::CellParams p;
        p.formalPotential = 0;
        p.oxidised = 1e-6;
        p.reduced = 1e-6;
        p.resistance = 1;
        p.capacitance = 1e-7;
        Attach(p);
    }
    // The current is the instrument's to set: no sensitivity.
    std::unique_ptr<CEcRun> Engine(int technique) { return PictureEngine(technique, 0); }
};

}  // namespace

TEST_F(GalvanostaticImages, ChronopotentiometryWithHolds)
{
    auto r = Engine(15);
    r->Current = r->AnodicCurrent = 20e-6f;
    r->HighE = 0.3f;
    r->LowE = -0.3f;
    r->SampleInterval = 0.01f;
    r->SweepSegments = 3;
    r->InitPN = 1;
    r->SwitchByTime = 1;
    r->StepTime[0] = r->StepTime[1] = 0.5f;
    r->StepTime[2] = 0.2f;
    r->StepTime[3] = 0.3f;
    const auto [upper, lower] = RunToHalves(*r, "live-plot-cp-holds.png");
    EXPECT_EQ(r->DualPanel, 1);
    EXPECT_EQ(r->PointCount, 150 + 70);
    // The potentials in the upper panel, the hold currents in the lower one.
    EXPECT_GT(upper, 100);
    EXPECT_GT(lower, 50);
}

TEST_F(GalvanostaticImages, TitrationPulsesAndRests)
{
    auto r = Engine(45);
    r->Current = r->AnodicCurrent = 5e-6f;
    r->StepTime[0] = r->StepTime[1] = 2;
    r->StepTime[2] = r->StepTime[3] = 3;
    r->HighE = 0.5f;
    r->LowE = -0.5f;
    r->SampleInterval = 0.1f;  // the x axis spans 1000 points: a hundred seconds
    r->SweepSegments = 1;
    r->InitPN = 0;
    const auto [upper, lower] = RunToHalves(*r, "live-plot-gitt.png");
    EXPECT_GT(r->PointCount, 200);
    EXPECT_GT(upper + lower, 100);
}
