// Tafel runs of the emulated cell: the turn after the first segment, the hold at Final E with
// its fresh sweep, and a silent instrument during the hold; the charging current of a sweep
// from its first point.
#include "catalogue/TechniqueId.h"
#include <cmath>
#include <string>

#include "testing/run/DcLoopFixture.h"
#include "catalogue/TechniqueId.h"

namespace {

class RunTafelTest : public DcLoopFixture {
protected:
    std::unique_ptr<CEcRun> Tafel()
    {
        auto r = Engine(3);
        r->InitE = 0.25f;
        r->FinalE = 0;
        r->ScanRate = 0.01f;
        r->SweepSegments = r->SweepSegments2 = 2;
        r->PreelectrolysisTime = 0;  // no hold
        return r;
    }
};

}  // namespace

TEST_F(RunTafelTest, TwoSegmentsTurnAtFinalE)
{
    Attach();
    g_bSaveRetrieve = 1;
    auto r = Tafel();
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 500);
    std::vector<uint16_t> w = LastFrame(13);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[15], 500);
    EXPECT_EQ(w[17], 250);
    EXPECT_EQ(w[19], 4);
    EXPECT_NEAR(r->MainX[0], 0.25, 1e-6);
    EXPECT_NEAR(r->MainX[249], 0.001, 1e-5);
    EXPECT_NEAR(r->MainX[250], 0.0, 1e-5);
    EXPECT_NEAR(r->MainX[251], 0.001, 1e-5);
    for (int k = 0; k < 500; ++k) ASSERT_NEAR(cell->Samples()[size_t(k)].applied, r->MainX[k], 0.0001 + 1e-5) << k;
    // A reduction near E°' on the way down, its reoxidation on the way back.
    EXPECT_GT(r->MainY[249], 0);
    EXPECT_LT(r->MainY[285], 0);  // 35 mV above E°'
    EXPECT_EQ(RunLogRecordBytes(), 500 * 2 * 4);
    EXPECT_FLOAT_EQ(r->InitPN, 0);  // Final E below Init E
    // The natural end sends the stop pair twice.
    std::vector<int> stop = ControlBytesAfter(13);
    EXPECT_EQ(stop, (std::vector<int>{27, 27, 27, 27}));
    EXPECT_EQ(LastText("E = ").rfind("E = +0.249V  i = ", 0), 0u) << LastText("E = ");
    g_bSaveRetrieve = 0;
}

TEST_F(RunTafelTest, HoldAtFinalEThenAFreshSweepBack)
{
    Attach();
    auto r = Tafel();
    r->PreelectrolysisTime = 0.5f;
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_EQ(FrameCount(13), 2);
    EXPECT_GE(FrameCount(7), 4);
    EXPECT_LE(FrameCount(7), 6);
    ASSERT_EQ(r->PointCount, 502);  // both segments with their end points
    EXPECT_NEAR(r->MainX[250], 0.0, 1e-5);
    EXPECT_NEAR(r->MainX[251], 0.0, 1e-5);  // the second segment starts at Final E
    EXPECT_NEAR(r->MainX[252], 0.001, 1e-5);
    EXPECT_NEAR(r->MainX[501], 0.25, 1e-5);
    EXPECT_NE(LastText("Hold Time = ").find("i = +"), std::string::npos);
}

TEST_F(RunTafelTest, SilentHoldEndsTheRunAsALostLink)
{
    Attach();
    inst->RegisterHandler(7, [](emu::Instrument&, const emu::Instrument::Frame&) {});
    auto r = Tafel();
    r->PreelectrolysisTime = 10;
    const uint32_t before = clock.TickCount();
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_EQ(r->PointCount, 251);
    EXPECT_EQ(r->LinkLost, 1);
    EXPECT_EQ(LinkFailedBoxes(), 1);
    EXPECT_EQ(FrameCount(13), 1);
    const uint32_t spent = clock.TickCount() - before;
    EXPECT_LT(spent, 25000u + 8000u);  // the first segment and about a second more
}

// A cell with no couple passes only the double layer's charging current behind its solution
// resistance: Cdl A v (1 - exp(-t / (Ru Cdl A))) from the start of the sweep. A CV without
// quiet time and a Tafel sweep on automatic sensitivity read it from their first points.
TEST_F(RunTafelTest, SweepsReadTheChargingCurrentFromTheirFirstPoint)
{
    emu::CellParams p;
    p.oxidised = p.reduced = 0;
    p.capacitance = 1e-4;  // F/cm^2
    p.resistance = 10;
    struct Case {
        int technique;
        float rate;
    };
    for (const Case c : {Case{TechniqueId::Cv, 0.1f}, Case{TechniqueId::Tafel, 0.01f}}) {
        Attach(p);
        auto r = Engine(c.technique);
        r->InitE = 0.25f;
        r->HighE = 0.25f;
        r->LowE = -0.25f;
        r->FinalE = 0;
        r->ScanRate = c.rate;
        r->SweepSegments = r->SweepSegments2 = 1;
        r->SampleInterval = r->SampleInterval2 = 0.001f;
        r->Sensitivity = 1e-6f;
        r->SensitivityIndex = 5;
        r->AutoSensitivity = c.technique == TechniqueId::Tafel;
        r->PreelectrolysisTime = 0;
        ASSERT_EQ(r->Run(dc), 1) << c.technique;
        ASSERT_GT(r->PointCount, 40) << c.technique;
        const double cap = p.capacitance * p.area, rc = p.resistance * cap;
        // Each point is the mean over its own millivolt; t at its end.
        // The first point's first step still holds the start potential, so it misses one
        // step's charge of its millivolt; every later point carries the whole of it.
        for (int k = 0; k < 40; ++k) {
            const double t1 = k * 0.001 / c.rate, t2 = (k + 1) * 0.001 / c.rate;
            const double want = cap * c.rate * (1 - rc * (std::exp(-t1 / rc) - std::exp(-t2 / rc)) / (t2 - t1));
            EXPECT_NEAR(r->MainY[k] / want, 1.0, k == 0 ? 0.12 : 0.02) << c.technique << " point " << k;
        }
    }
}
