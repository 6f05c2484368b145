// Chronopotentiometry with both holds and one potentiostatic titration through a real
// pseudo-terminal, in real time: the bytes of the status-byte points and of the 0.1 s blocks
// as the line delivers them, the end of each run and the data layout.
#include <algorithm>
#include <chrono>
#include <thread>

#include "loops/GalvanostaticRunLoops.h"
#include "testing/loops/PtyLoopFixture.h"

namespace {

class GalvanostaticOverPty : public PtyLoopFixture {
protected:
    GalvanostaticOverPty() : PtyLoopFixture(RegisterGalvanostaticRunLoops) {}
    void AttachCell() override
    {
        emu::CellParams p;
        p.oxidised = p.reduced = 1e-6;
        p.formalPotential = 0;
        p.resistance = 1;
        p.capacitance = 1e-7;
        rig.cell = emu::EmulatedCell::Attach(*rig.inst, rig.fe, p);
    }
};

TEST_F(GalvanostaticOverPty, ChronopotentiometryWithBothHoldsThenATitration)
{
    auto cp = Engine(15);
    cp->Current = cp->AnodicCurrent = 20e-6f;
    cp->HighE = 0.3f;
    cp->LowE = -0.3f;
    cp->SampleInterval = 0.01f;
    cp->SweepSegments = 2;
    cp->InitPN = 1;
    cp->SwitchByTime = 1;
    cp->StepTime[0] = cp->StepTime[1] = 0.2f;
    cp->StepTime[2] = cp->StepTime[3] = 0.1f;
    ASSERT_EQ(cp->Run(dc), 1);
    EXPECT_EQ(cp->Stopped, 0);
    EXPECT_EQ(cp->LinkLost, 0);
    // Anodic then cathodic, each with its hold: 40 segment points, then 20 hold points.
    ASSERT_EQ(cp->PointCount, 60);
    ASSERT_EQ(cp->HoldPoints, 20);
    EXPECT_GT(cp->MainY[19], cp->MainY[0]);   // oxidising: the potential rises
    EXPECT_LT(cp->MainY[39], cp->MainY[20]);  // reducing: it falls
    for (int j = 40; j < 50; ++j) EXPECT_LT(cp->MainY[j], 0) << j;  // at High E: anodic
    for (int j = 50; j < 60; ++j) EXPECT_GT(cp->MainY[j], 0) << j;  // at Low E: cathodic
    EXPECT_NEAR(cp->MainX[59], 0.20, 1e-5);  // the holds on their own time base

    auto pitt = Engine(46);
    pitt->HighE = 0.2f;
    pitt->LowE = -0.2f;
    pitt->IncrE = 0.1f;
    pitt->InitPN = 1;
    pitt->StepTime[0] = 0.2f;
    pitt->StepTime[1] = 0.1f;
    pitt->SampleInterval = 0.1f;
    pitt->SweepSegments = 1;
    ASSERT_EQ(pitt->Run(dc), 1);
    EXPECT_EQ(pitt->LinkLost, 0);
    EXPECT_EQ(pitt->Stopped, 0);
    // Steps of 0.1 V up to High E from the rest potential the chronopotentiometry left,
    // three points each; the potentials after the currents.
    const int n = pitt->PointCount;
    ASSERT_GE(n, 3);
    EXPECT_EQ(n % 3, 0);
    EXPECT_NEAR(pitt->MainY[2 * n - 1], 0.2, 0.003);
    EXPECT_NEAR(pitt->MainY[2 * n - 4] - pitt->MainY[2 * n - 1], n > 3 ? -0.1 : 0.0, 0.003);
    EXPECT_LT(pitt->MainY[n - 3], 0);  // stepping up to High E oxidises: anodic
    const std::vector<int> c = [&] {
        std::vector<int> out;
        for (const emu::LogEntry& e : rig.inst->Log().Frames()) out.push_back(e.command);
        return out;
    }();
    EXPECT_NE(std::find(c.begin(), c.end(), 28), c.end());
    EXPECT_NE(std::find(c.begin(), c.end(), 15), c.end());
}

}  // namespace
