// Patterned conditioning against the software instrument: the pattern bytes in raster order
// and the tip currents of on- and off-cells against the steady-state wave.
#include <cmath>
#include <cstdio>

#include "AnalogFrontEnd.h"
#include "ProbeStage.h"
#include "ProbeTip.h"
#include "run/EngineErrors.h"
#include "testing/run/RunTestFixture.h"
#include "probe/ProbeEngine.h"
#include "testing/probe/ProbeTipRig.h"
#include "probe/ProbeGlobals.h"
#include "probe/ProbeImageCells.h"

namespace {

class SpcRunTest : public ProbeRunFixture {
protected:
    std::unique_ptr<CEcRun> Engine(float xDistance, float yDistance)
    {
        AttachTip(AttachEmulator(ProbeInstrumentConfig()), false);
        tip->params.sensitivity = 1e-9;
        auto r = NewEngine();
        r->InstrumentModel = 2600;
        r->Port.m_nModel = 2600;
        r->TechniqueId = 34;
        r->ProbeE = 0.05f;          // Ep1: the foot of the wave
        r->ProbeEOnValue = -0.05f;  // Ep2: near the plateau
        r->Sensitivity = 1e-9f;
        r->XDistance = xDistance;
        r->YDistance = yDistance;
        r->IncrDist = 10;
        r->StepTime[0] = 0.01f;
        r->StepTime[1] = 0.02f;
        r->LongMove = 0;
        // The potential codes in the resolution of the output range in force, as the run's
        // preparation leaves them.
        r->PotentialResolution = float(fe->OutputResolution());
        return r;
    }
    // The currents of the status lines, in order.
    std::vector<double> StatusCurrents() const
    {
        std::vector<double> out;
        for (const std::string& t : dc.Texts()) {
            const size_t at = t.find("i=");
            double v = 0;
            if (t.rfind("X=", 0) == 0 && at != std::string::npos && std::sscanf(t.c_str() + at + 2, "%lf", &v) == 1)
                out.push_back(v);
        }
        return out;
    }
};

TEST_F(SpcRunTest, CheckerboardIsWrittenInRasterOrder)
{
    auto r = Engine(100, 50);
    std::vector<uint8_t> expected;
    for (int iy = 0; iy < 5; ++iy) {
        for (int ix = 0; ix < 10; ++ix) {
            const bool on = (ix + iy) % 2 == 0;
            // Exactly 0.5 is on.
            SetProbeCell(r->ProbeImage, ix, iy, on ? (ix == 0 ? 0.5f : 1.0f) : 0.49f);
            expected.push_back(on ? 1 : 0);
        }
    }
    RunSpc(*r, dc);
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(Frames(80), 5);
    EXPECT_EQ(tip->patternBytes, expected);
    // The host's readings: on-cells over off-cells is the steady-state wave's ratio.
    const std::vector<double> i = StatusCurrents();
    ASSERT_EQ(i.size(), 50u);
    const double f = 96485.33212 / (8.314462618 * 298.15);
    const double wave = (1 / (1 + std::exp(f * -0.05))) / (1 / (1 + std::exp(f * 0.05)));
    for (size_t k = 0; k + 1 < i.size(); k += 2) {
        const double on = expected[k] ? i[k] : i[k + 1], off = expected[k] ? i[k + 1] : i[k];
        EXPECT_NEAR(on / off / wave, 1.0, 0.01) << k;
    }
    // Each line ran forward over 10 cells and came back before the next.
    EXPECT_NEAR(stage->StepperUm(1), 25000 + 40, 0.01);
    // The live image got one cell per written bit, coloured by the bit.
    RecordingDrawContext frame;
    r->Plot.ClearPage(frame);
    r->Plot.DrawSecmImageFrame(frame);
    std::vector<COLORREF> cells;
    for (const auto& p : dc.Primitives())
        if (p.kind == RecordingDrawContext::Kind::FillRect) cells.push_back(p.color);
    const size_t before = frame.Count(RecordingDrawContext::Kind::FillRect);
    ASSERT_EQ(cells.size(), before + 50);
    for (size_t k = 0; k < 50; ++k)
        EXPECT_EQ(cells[before + k] == cells[before], expected[k] == expected[0]) << k;
    EXPECT_NE(cells[before], cells[before + 1]);
    EXPECT_EQ(ProbeOf(*r).m_iRowsDone, 5);
}

TEST_F(SpcRunTest, RefusalsComeBeforeAnyByte)
{
    {
        auto r = Engine(5130, 50);  // 513 cells along X
        RunSpc(*r, dc);
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].text, EngineErrors::Text(EngineErrors::kImageTooLarge));
        EXPECT_EQ(inst->Log().Entries().size(), 0u);
    }
    {
        ui->boxes.clear();
        auto r = Engine(100, 50);
        stage->SetStepperUm(0, 49950);
        RunSpc(*r, dc);
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].text, EngineErrors::Text(34));
        EXPECT_EQ(Frames(80), 0);
        EXPECT_TRUE(tip->patternBytes.empty());
    }
}

TEST_F(SpcRunTest, NegativeDistanceRunsTheLineBackwards)
{
    auto r = Engine(-100, 20);
    RunSpc(*r, dc);
    EXPECT_EQ(tip->patternBytes.size(), 20u);
    for (auto& e : inst->Log().Entries()) {
        if (e.kind != emu::LogEntry::Kind::Frame || e.command != 80) continue;
        ASSERT_EQ(e.words.size(), 30u);
        EXPECT_EQ(e.words[29] & 1, 0);  // the line's step runs in reverse
        EXPECT_EQ(uint32_t(e.words[25]) | (uint32_t(e.words[26]) << 16), 10000u);
    }
    EXPECT_TRUE(ui->boxes.empty());
}

TEST(PrepareRunRaster, ZeroOrUnreadableIncrementIsRefused)
{
    // Reaches only the raster check: the earlier stages pass on an engine's defaults.
    const float increments[] = {0.0f, NAN, 60.0f};
    for (float incr : increments) {
        ScriptedUi ui;
        g_nDataLength = CEcRun::kMinDataLength;
        CEcRun r;
        r.TechniqueId = 34;
        r.XDistance = 100;
        r.YDistance = 100;
        r.IncrDist = incr;
        r.PrepareRun();
        bool refused = false;
        for (auto& b : ui.boxes) refused |= b.text == EngineErrors::Text(36);
        EXPECT_TRUE(refused) << incr;
    }
}

}  // namespace
