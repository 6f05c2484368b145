// The live probe image: range growth, status lines and the cells a redraw visits.
#include <cmath>
#include <limits>

#include "app/Globals.h"
#include "run/RunFlags.h"
#include "testing/run/RunTestFixture.h"
#include "catalogue/TechniqueId.h"
#include "probe/ProbeEngine.h"
#include "probe/ProbeImageCells.h"
#include "probe/ProbeRunLoops.h"

namespace {

class ProbeImageTest : public RunFixture {
protected:
    // Six cells of 10 um fill the 60 um extent on both axes, so indexes 0 to 5 lie inside the
    // plot.
    std::unique_ptr<CEcRun> Engine(int mode)
    {
        auto r = NewEngine();
        r->TechniqueId = TechniqueId::ProbeImage;
        r->ControlMode = mode;
        r->IncrDist = 10;
        ProbeOf(*r).m_iPointsX = 6;
        ProbeOf(*r).m_iPointsY = 6;
        r->Plot.m_fXMin = 0, r->Plot.m_fXMax = 60;
        r->Plot.m_fYMin = 0, r->Plot.m_fYMax = 60;
        r->Plot.m_fImageStep = 10;
        return r;
    }
    // Counts every filled rectangle, including any that the image frame paints, so the redraw
    // tests subtract the count of a redraw without cells.
    size_t Cells(const RecordingDrawContext& rec) const { return rec.Count(RecordingDrawContext::Kind::FillRect); }
};

TEST_F(ProbeImageTest, PointOutsideTheRangeGrowsItAndAsksForARedrawInsteadOfDrawing)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        int mode;
        float lo, hi, v, step;
        float wantLo, wantHi;
        bool grows;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0,     2e-9f, 2.2e-9f, 0,    0,            2.4e-9f, true },   // top + |0.2 i0|
        {0, 0,     2e-9f, -1e-10f, 0,    -2e-10f,      2e-9f,   true },   // bottom - |0.1 i0|
        {1, 0.1f,  0.3f,  0.05f,   0,    0.04f,        0.3f,    true },   // the value - 0.01
        {1, 0.1f,  0.3f,  0.35f,   0,    0.1f,         0.36f,   true },
        {2, 0,     1,     3.5f,    1,    0,            4,       true },   // whole steps
        {2, 0,     1,     -2.5f,   1,    -3,           1,       true },
        {2, 0,     1,     7.25f,   0,    0,            7.25f,   true },   // no step: once to the value
        {2, 0,     1,     7.25f,   -1,   0,            7.25f,   true },
        {3, 100,   200,   250,     0,    100,          220,     true },   // x 1.1
        {4, 100,   200,   50,      0,    90,           200,     true },   // x 0.9
        {0, 0,     2e-9f, 1e-9f,   0,    0,            2e-9f,   false},
        {2, 0,     1,     inf,     1,    0,            1,       false},   // not drawn, range kept
    };
    // clang-format on
    for (const Case& c : cases) {
        auto r = Engine(c.mode);
        // In mode 0 this gives steps of 0.2 x 2e-9 = 4e-10 upward and 0.1 x 2e-9 = 2e-10 downward,
        // so a top of 2e-9 becomes 2.4e-9.
        ProbeOf(*r).m_fRefCurrent = 2e-9f;
        // With step 1, a top of 1 and the value 3.5 need ceil(2.5) = 3 steps, which gives 4. Steps
        // of 0 and -1 are not positive, so the bound goes straight to 7.25.
        ProbeOf(*r).m_fHeightStep = c.step;
        r->Plot.m_fZMin = c.lo, r->Plot.m_fZMax = c.hi;
        // DrawSecmPoint sets the request but does not clear it, so the previous case would
        // otherwise show through here.
        g_bRedrawRequest = 0;
        RecordingDrawContext rec;
        DrawSecmPoint(*r, rec, 1, 1, c.v);
        const std::string what = "mode " + std::to_string(c.mode) + " v " + std::to_string(c.v);
        // The relative part allows for float rounding; the absolute part is what remains when the
        // expected bound is 0.
        EXPECT_NEAR(r->Plot.m_fZMin, c.wantLo, 1e-6f * std::fabs(c.wantLo) + 1e-15f) << what;
        EXPECT_NEAR(r->Plot.m_fZMax, c.wantHi, 1e-6f * std::fabs(c.wantHi) + 1e-15f) << what;
        EXPECT_EQ(g_bRedrawRequest, c.grows ? 1 : 0) << what;
        // The grown range must also reach the probe state, because RedrawProbeImage takes its
        // colour range from there and not from the plot.
        if (c.grows) {
            EXPECT_EQ(ProbeOf(*r).m_fImageMax, r->Plot.m_fZMax) << what;
        }
        // An infinite value returns before the range is looked at, so it yields neither a cell nor
        // a request.
        EXPECT_EQ(Cells(rec), c.grows || !std::isfinite(c.v) ? 0u : 1u) << what;
    }
}

TEST_F(ProbeImageTest, StatusLineByModeAndSignScale)
{
    auto r = Engine(0);
    r->Plot.m_fZMin = 0, r->Plot.m_fZMax = 1e-8f;
    ProbeOf(*r).m_fSignScale1 = -1;
    // Cell (2, 3) times the 10 um increment gives X=20 and Y=30. The scale of -1 changes only the
    // printed current; the range check and the cell still use 1e-9, which lies inside the range.
    DrawSecmPoint(*r, dc, 2, 3, 1e-9f);
    EXPECT_TRUE(dc.HasText("X=20.0000um  Y=30.0000um  i=-1.000e-009A        "));
    dc.Clear();
    r->ControlMode = 2;
    DrawSecmPoint(*r, dc, 2, 3, 1e-9f);
    EXPECT_TRUE(dc.Texts().empty());  // the height mode writes no line
    EXPECT_EQ(Cells(dc), 1u);
    dc.Clear();
    // Mode 0 has a status format, so the missing line here is due to the technique alone.
    r->TechniqueId = TechniqueId::SurfacePatterning;
    r->ControlMode = 0;
    DrawSecmPoint(*r, dc, 2, 3, 1e-9f);
    EXPECT_TRUE(dc.Texts().empty());
}

TEST_F(ProbeImageTest, RedrawVisitsTheCompletedRowsThenTheCurrentOneAndSkipsZeros)
{
    for (int longMove : {0, 1}) {
        auto r = Engine(0);
        r->LongMove = longMove;
        // The filled value 1e-9 must lie inside this range. Otherwise each cell would ask for
        // another redraw instead of being drawn.
        ProbeOf(*r).m_fImageMin = 0, ProbeOf(*r).m_fImageMax = 1e-8f;
        RecordingDrawContext empty;
        // No line is done and the position is still -1, so no cell is visited and the count is the
        // frame's own.
        RedrawProbeImage(*r, empty);
        const size_t frame = Cells(empty);
        for (int iy = 0; iy < 6; ++iy)
            for (int ix = 0; ix < 6; ++ix) SetProbeCell(r->ProbeImage, ix, iy, 1e-9f);
        // A cell never acquired, inside the completed lines.
        SetProbeCell(r->ProbeImage, 1, 1, 0);
        // Rows and columns get the same progress, so both scan directions expect one count: three
        // full lines of 6, plus positions 0 to 4 of the fourth, less the zero at (1, 1), which is
        // 22.
        ProbeOf(*r).m_iRowsDone = ProbeOf(*r).m_iColsDone = 3;
        ProbeOf(*r).m_iRowPos = ProbeOf(*r).m_iColPos = 4;
        g_bRedrawRequest = 1;
        RecordingDrawContext rec;
        RedrawProbeImage(*r, rec);
        EXPECT_EQ(Cells(rec) - frame, 3u * 6 + 5 - 1) << longMove;
        // The redraw clears the request before it draws, so a 1 here would mean that a cell had
        // outgrown the range.
        EXPECT_EQ(g_bRedrawRequest, 0);
        EXPECT_TRUE(rec.HasText("i0=0.000e+000A          "));
    }
}

// Patterning drops the line even in mode 0, and mode 3 drops it even for the probe image. No cells
// are acquired, so the point status cannot interfere.
TEST_F(ProbeImageTest, NoReferenceLineForPatterningOrImpedance)
{
    const struct { int technique, mode; bool line; } cases[] = {
        {TechniqueId::ProbeImage, 0, true},
        {TechniqueId::ProbeImage, 3, false},
        {TechniqueId::SurfacePatterning, 0, false},
    };
    for (const auto& c : cases) {
        auto r = Engine(c.mode);
        r->TechniqueId = c.technique;
        ProbeOf(*r).m_fI0 = 2e-9f;
        ProbeOf(*r).m_fImageMin = 0, ProbeOf(*r).m_fImageMax = 1;
        RecordingDrawContext rec;
        RedrawProbeImage(*r, rec);
        EXPECT_EQ(rec.HasText("i0=2.000e-009A          "), c.line) << c.technique << " " << c.mode;
    }
}

TEST_F(ProbeImageTest, DualRedrawDrawsBothPanelsWhereTheSecondValueWasTaken)
{
    auto r = Engine(0);
    ProbeOf(*r).m_fImageMin1 = 0, ProbeOf(*r).m_fImageMax1 = 1e-8f;
    ProbeOf(*r).m_fImageMin2 = 0, ProbeOf(*r).m_fImageMax2 = 1e-8f;
    ProbeOf(*r).m_fI0 = 1e-9f, ProbeOf(*r).m_fI02 = 2e-9f;
    RecordingDrawContext empty;
    RedrawProbeImageDual(*r, empty);
    const size_t frames = Cells(empty);
    for (int ix = 0; ix < 6; ++ix) {
        SetProbeCell(r->ProbeImage, ix, 0, 1e-9f);
        // A zero in channel 2 makes the redraw skip the point in both panels, though channel 1 has
        // a value there. The five points left are drawn twice, which gives 10 cells.
        SetProbeCell(r->ProbeImage2, ix, 0, ix == 3 ? 0.0f : 2e-9f);
    }
    ProbeOf(*r).m_iRowsDone = 0;
    // With no row done, row 0 is the current one and is visited from 0 to 5. The last status line
    // therefore shows X=50.
    ProbeOf(*r).m_iRowPos = 5;
    RecordingDrawContext rec;
    RedrawProbeImageDual(*r, rec);
    EXPECT_EQ(Cells(rec) - frames, 2u * 5);
    EXPECT_TRUE(rec.HasText("i0=1.000e-009A  i02=2.000e-009A         "));
    EXPECT_TRUE(rec.HasText("X=50.0000um  Y=0.0000um  i1=1.000e-009A  i2=2.000e-009A      "));

    // Channel 2 falls by |0.2 i02|, and mode 3 widens both bounds of channel 1 by the step.
    ProbeOf(*r).m_fRefCurrent2 = 2e-9f;
    g_bRedrawRequest = 0;
    // Channel 1 stays inside its range, so the request comes from channel 2 alone: 0 - 0.2 x 2e-9
    // = -4e-10.
    DrawSecmPointDual(*r, dc, 0, 0, 1e-9f, -1e-10f);
    EXPECT_NEAR(ProbeOf(*r).m_fImageMin2, -4e-10f, 1e-16f);
    EXPECT_EQ(g_bRedrawRequest, 1);
    r->ControlMode = 3;
    ProbeOf(*r).m_fHeightStep = 2;
    ProbeOf(*r).m_fImageMin1 = 0, ProbeOf(*r).m_fImageMax1 = 1;
    // The value 4 lies 3 above the top of 1, so ceil(3 / 2) = 2 steps raise the top by 4 to 5. The
    // bottom moves outward by the same 4, from 0 to -4.
    DrawSecmPointDual(*r, dc, 0, 0, 4, 1);
    EXPECT_FLOAT_EQ(ProbeOf(*r).m_fImageMin1, -4);
    EXPECT_FLOAT_EQ(ProbeOf(*r).m_fImageMax1, 5);
}

TEST_F(ProbeImageTest, IdleStepRedrawsTheProbeImageOnTheRequest)
{
    RegisterProbeRunLoops();
    auto r = Engine(0);
    ProbeOf(*r).m_fImageMin = 0, ProbeOf(*r).m_fImageMax = 1e-8f;
    SetProbeCell(r->ProbeImage, 0, 0, 1e-9f);
    // Makes (0, 0) the one acquired cell. Its value fits the range, so drawing it does not raise
    // the request again after the redraw has cleared it.
    ProbeOf(*r).m_iRowPos = 0;
    g_bRedrawRequest = 1;
    r->IdleStep(dc);
    EXPECT_EQ(g_bRedrawRequest, 0);
    EXPECT_TRUE(dc.HasText("i0=0.000e+000A          "));
}

}  // namespace
