// The positioner steps the probe imaging loops share.
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "run/EcRun.h"
#include "probe/ProbeEngine.h"
#include "probe/ProbeGlobals.h"
#include "probe/ProbeRegulationParts.h"

namespace {

class RasterPositionerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProbeGlobalsForTests();
        g_nDataLength = CEcRun::kMinDataLength;
        g_fPiezoRangeX = g_fPiezoRangeY = 80;
    }
    void TearDown() override { ResetProbeGlobalsForTests(); }
    ScriptedUi ui;
};

}  // namespace

TEST_F(RasterPositionerTest, StepperTakesChosenOrOversizedRastersWarningOnlyWhereThePiezoWasChosen)
{
    const struct { bool stepperOnly; int mode; float dx, dy; int kind, modeAfter; bool warned; } cases[] = {
        {false, 0, 50, 50, 1, 0, false},
        {false, 0, 90, 10, 0, 0, false},   // automatic: the stepper without a word
        {false, 1, 10, 10, 0, 1, false},   // the user's stepper holds for a small raster
        {false, 2, 80, 80, 1, 2, false},   // exactly the piezo's travel still fits
        {false, 2, 10, -81, 0, 2, true},   // either axis, either direction
        {false, 2, 81, 0, 0, 2, true},
        {true, 2, 10, 10, 0, 1, false},    // no XY piezo: the stepper, recorded as the mode
    };
    for (const auto& c : cases) {
        CEcRun r;
        r.PositionerMode = c.mode;
        ui.boxes.clear();
        EXPECT_EQ(ChooseRasterPositioner(r, c.dx, c.dy, c.stepperOnly), c.kind) << c.mode << " " << c.dx;
        EXPECT_EQ(r.PositionerMode, c.modeAfter) << c.mode << " " << c.dx;
        ASSERT_EQ(ui.boxes.size(), c.warned ? 1u : 0u) << c.mode << " " << c.dx;
        if (c.warned) {
            EXPECT_NE(ui.boxes[0].text.find("exceeds piezo range"), std::string::npos);
        }
    }
}

TEST_F(RasterPositionerTest, StepperTravelMustHoldTheWholeRasterFromWhereTheStageStands)
{
    CEcRun r;
    ProbeOf(r).m_fStepperTravel = 1000;
    g_dStagePosX = 100, g_dStagePosY = 900;
    const struct { float dx, dy; bool fits; } cases[] = {
        {-100, 100, true},  // both ends of the travel are inside
        {-101, 0, false},
        {0, 101, false},
        {900, -900, true},
        {901, 0, false},
    };
    for (const auto& c : cases) {
        ui.boxes.clear();
        EXPECT_EQ(StepperCoversRaster(r, c.dx, c.dy), c.fits) << c.dx << " " << c.dy;
        EXPECT_EQ(ui.boxes.size(), c.fits ? 0u : 1u) << c.dx << " " << c.dy;
    }
}
