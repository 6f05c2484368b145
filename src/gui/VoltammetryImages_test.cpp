// Live-plot frames of the pulse, staircase and square-wave voltammetry runs as pictures: a
// differential pulse peak, the two curves of a two-channel staircase and a square-wave scan,
// run against the software instrument's emulated cell and drawn by the QPainter context on
// an image written to the evidence folder.
#include <QImage>

#include <algorithm>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "DcStreams.h"
#include "gui/testing/LiveRunPicture.h"
#include "run/RunDispatch.h"
#include "run/testing/RunTestFixture.h"
#include "loops/RunLoopList.h"
#include "loops/VariantRunLoops.h"

namespace {

class VoltammetryImages : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        ClearRunLoops();
        RegisterVariantRunLoops();
        inst = AttachEmulator();
        fe = emu::AnalogFrontEnd::Attach(*inst);
        cellSignals = emu::AttachCellSignals(*inst, fe);
        emu::CellParams p;  // a reversible couple at E°' = 0, 1 mM
        p.formalPotential = 0;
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
    std::unique_ptr<CEcRun> Scan(int technique, float initE, float finalE, float incrE)
    {
        auto r = NewEngine();
        r->TechniqueId = technique;
        r->InitE = initE;
        r->FinalE = finalE;
        r->HighE = std::max(initE, finalE);
        r->LowE = std::min(initE, finalE);
        r->IncrE = incrE;
        r->QuietTime = 0;
        r->Sensitivity = r->Sensitivity2 = 1e-4f;
        r->SensitivityIndex = 3;
        r->Filter1 = r->Filter2 = r->Filter3 = 0;
        r->CurrentPolarity = 1;
        StyleForPicture(*r);
        return r;
    }
    // Runs the engine onto an 800 x 600 picture, saves it and counts the points' pixels.
    int RunToImage(CEcRun& r, const char* file)
    {
        const QImage image = RunOntoPicture(r, file);
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) red += image.pixel(x, y) == qRgb(255, 0, 0);
        return red;
    }

    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::CellSignals> cellSignals;
    std::shared_ptr<emu::EmulatedCell> cell;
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
    SetRunLoop("RunScv", [](CEcRun& e, DrawContext& d) { RunScvTwoChannel(e, d); });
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
