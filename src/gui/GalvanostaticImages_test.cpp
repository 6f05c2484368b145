// Live-plot frames of the current-controlled records as pictures: chronopotentiometry with
// potential holds (the potential panel above the hold currents) and the pulse-rest record of
// the galvanostatic titration, run against the software instrument's emulated cell and drawn
// by the QPainter context on an image written to the evidence folder.
#include <QImage>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "DcStreams.h"
#include "gui/testing/LiveRunPicture.h"
#include "run/RunDispatch.h"
#include "run/testing/RunTestFixture.h"
#include "loops/GalvanostaticRunLoops.h"

namespace {

class GalvanostaticImages : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        ClearRunLoops();
        RegisterGalvanostaticRunLoops();
        inst = AttachEmulator();
        fe = emu::AnalogFrontEnd::Attach(*inst);
        cellSignals = emu::AttachCellSignals(*inst, fe);
        emu::CellParams p;
        p.formalPotential = 0;
        p.oxidised = 1e-6;
        p.reduced = 1e-6;
        p.resistance = 1;
        p.capacitance = 1e-7;
        cell = emu::EmulatedCell::Attach(*inst, fe, p);
        g_nViewWidth = 800;
        g_nViewHeight = 600;
    }
    void TearDown() override
    {
        ClearRunLoops();
        RunFixture::TearDown();
    }
    std::unique_ptr<CEcRun> Engine(int technique)
    {
        auto r = NewEngine();
        r->TechniqueId = technique;
        r->QuietTime = 0;
        r->Filter1 = r->Filter2 = r->Filter3 = 0;
        r->CurrentPolarity = 1;
        StyleForPicture(*r);
        return r;
    }
    // Runs the engine onto an 800 x 600 picture, saves it and counts the red pixels of the
    // upper and the lower half.
    std::pair<int, int> RunToImage(CEcRun& r, const char* file)
    {
        const QImage image = RunOntoPicture(r, file);
        int upper = 0, lower = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 0, 0)) ++(y < image.height() / 2 ? upper : lower);
        return {upper, lower};
    }

    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::CellSignals> cellSignals;
    std::shared_ptr<emu::EmulatedCell> cell;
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
    const auto [upper, lower] = RunToImage(*r, "live-plot-cp-holds.png");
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
    const auto [upper, lower] = RunToImage(*r, "live-plot-gitt.png");
    EXPECT_GT(r->PointCount, 200);
    EXPECT_GT(upper + lower, 100);
}
