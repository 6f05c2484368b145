// The probe techniques' rows of the loop selection.
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "run/EcRun.h"
#include "run/RunDispatch.h"
#include "run/RunFlags.h"
#include "variants/probe/ProbeRunLoops.h"

TEST(ProbeRunLoops, SelectionByTechniqueAndMode)
{
    // The loop table is empty of probe rows until this call, and the lookup at the end of the test
    // depends on it.
    RegisterProbeRunLoops();
    g_nDataLength = CEcRun::kMinDataLength;
    CEcRun r;
    // Technique 24 ignores the mode, 23 with mode 5 finds no loop yet still counts as a probe run,
    // and 34, 39 and 42 have loops without setting that flag.
    const struct { int technique, mode, second; RunLoop loop; int probeRun; } cases[] = {
        {24, 0, 0, RunLoop::Pac, 1},
        {24, 7, 1, RunLoop::Pac, 1},
        {23, 1, 0, RunLoop::Secm, 1},
        {23, 2, 0, RunLoop::SecmConstantCurrent, 1},
        {23, 4, 0, RunLoop::SecmConstantImpedance, 1},
        {23, 5, 0, RunLoop::None, 1},
        {25, 0, 0, RunLoop::Psc, 1},
        {25, 3, 0, RunLoop::PscImpedance, 1},
        {34, 0, 0, RunLoop::Spc, 0},
        {39, 0, 0, RunLoop::Sisecm, 0},
        {42, 0, 0, RunLoop::Zccc, 0},
    };
    for (const auto& c : cases) {
        r.TechniqueId = c.technique;
        r.ControlMode = c.mode;
        r.SecondCurrentOn = c.second;
        // Cleared for each case, so the value expected below must come from SelectRunLoop.
        r.SecondChannelData = 0;
        EXPECT_EQ(SelectRunLoop(r), c.loop) << c.technique << " " << c.mode;
        EXPECT_EQ(g_bProbeRun, c.probeRun) << c.technique;
        EXPECT_EQ(g_bProbeSecondChannel, c.second) << c.technique;
        EXPECT_EQ(r.SecondChannelData, c.second) << c.technique;
    }
    EXPECT_STREQ(RunLoopName(RunLoop::Pac), "RunPac");
    EXPECT_TRUE(bool(FindRunLoop(RunLoop::Pac)));
    // The flags are process-wide and would leak into later tests.
    ResetRunFlags();
}
