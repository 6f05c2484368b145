// Differential pulse and two-channel staircase voltammetry through a real pseudo-terminal, in
// real time: the points as the line delivers them, each at its pulse period, to the end of
// the run, and the layout the data set keeps.
#include <cmath>

#include "run/RunDispatch.h"
#include "testing/run/EmulatedCellRig.h"
#include "loops/RunLoopList.h"
#include "testing/loops/VoltammetryLoopFixture.h"

namespace {

class VoltammetryOverPty : public VoltammetryLoopFixture {
protected:
    void SetUp() override
    {
        VoltammetryLoopFixture::SetUp();
        if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
        SetClock(nullptr);  // the line runs in real time
        rig.MakeInstrument();
        emu::CellParams p = ClosedFormCell();
        rig.cell = emu::EmulatedCell::Attach(*rig.inst, rig.fe, p);
        inst = rig.inst;
        ASSERT_TRUE(rig.LinkOverPty());
    }
    void TearDown() override
    {
        rig.Unlink();
        VoltammetryLoopFixture::TearDown();
    }
    EmulatedCellRig rig;
};

TEST_F(VoltammetryOverPty, DifferentialPulseRunsToItsLastPoint)
{
    // Points 50 ms apart, each reading timed on its own: the cell's pulses cost more than
    // real time in a loaded or instrumented build, so they come late but whole, never as a
    // backlog that outlasts the loop's silence limit. Faster pulse streams are held to their
    // count, which an instrument slower than its clock fails: the lost-bytes table runs them.
    auto r = Scan(6, 0.15f, -0.15f, 0.01f);
    r->Amplitude = 0.05f;
    r->Period = 0.05f;
    r->PulseWidth = 0.01f;
    r->SampleWidth = 0.005f;
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_EQ(r->LinkLost, 0);
    EXPECT_EQ(r->Stopped, 0);
    ASSERT_EQ(r->PointCount, 30);
    EXPECT_FLOAT_EQ(r->MainX[29], -0.15f);
    // The reversible peak lies at E°' + 25 mV on this falling scan, its difference negative.
    int k = 0;
    for (int i = 1; i < 30; ++i)
        if (r->MainY[i] < r->MainY[k]) k = i;
    EXPECT_NEAR(r->MainX[k], 0.025, 0.0101);
    EXPECT_LT(r->MainY[k], 0);
    EXPECT_LT(std::fabs(r->MainY[0]), std::fabs(r->MainY[k]) / 10);
    EXPECT_LT(std::fabs(r->MainY[29]), std::fabs(r->MainY[k]) / 10);
}

TEST_F(VoltammetryOverPty, TwoChannelStaircaseKeepsBothCurvesToTheEnd)
{
    SetRunLoop(RunScv, [](CEcRun& e, DrawContext& d) { RunScvTwoChannel(e, d); });
    auto r = Scan(2, 0.0f, 0.2f, 0.01f);
    r->SweepSegments = 2;
    r->Period = 0.02f;
    r->SampleWidth = 0.002f;
    r->Sensitivity2 = r->Sensitivity;
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_EQ(r->LinkLost, 0);
    EXPECT_EQ(r->Stopped, 0);
    const int n = r->PointCount;
    ASSERT_EQ(n, 40);
    EXPECT_NEAR(r->MainX[19], 0.19f, 1e-5);
    EXPECT_NEAR(r->MainX[20], 0.2f, 1e-5);  // the second segment starts at the turn
    EXPECT_NEAR(r->MainX[39], 0.01f, 1e-5);
    // The second electrode is the same couple on the same steps: its curve matches the first.
    for (int i = 0; i < n; ++i) {
        EXPECT_FLOAT_EQ(r->MainX[n + i], r->MainX[i]);
        EXPECT_NEAR(r->MainY[n + i], r->MainY[i], 0.01 * std::fabs(r->MainY[i]) + 1e-9) << i;
    }
}

}  // namespace
