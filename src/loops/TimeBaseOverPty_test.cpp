// An amperometric record with a Zero Current and a sweep-step run with a segment kept in the
// instrument, through a real pseudo-terminal in real time: the byte exchange of Zero Current
// between readings, and the kept segment arriving after the last live one.
#include <algorithm>
#include <cmath>
#include <chrono>
#include <thread>

#include "app/ActivityFlags.h"
#include "app/Globals.h"
#include "loops/TimeBaseRunLoops.h"
#include "testing/loops/PtyLoopFixture.h"

namespace {

class TimeBaseOverPty : public PtyLoopFixture {
protected:
    TimeBaseOverPty() : PtyLoopFixture(RegisterTimeBaseRunLoops) {}
    std::unique_ptr<CEcRun> Engine(int technique)
    {
        auto r = PtyLoopFixture::Engine(technique);
        r->Sensitivity = 1e-4f;
        r->SensitivityIndex = 3;
        return r;
    }
};

TEST_F(TimeBaseOverPty, ZeroCurrentBetweenReadingsThenAKeptSegmentAfterTheLiveOne)
{
    // i-t at a diffusion-limited potential; Zero Current pressed at the fifth point takes
    // the present current off the channel, so the later readings sit near zero.
    auto it = Engine(11);
    it->InitE = -0.3f;
    it->HighE = 0.3f;
    it->LowE = -0.3f;
    it->SampleInterval = 0.05f;
    it->RunTime = 1;
    bool pressed = false;
    SetPumpHook([&] {
        if (!pressed && it->PointCount >= 5) {
            pressed = true;
            g_bZeroCurrent = 1;
        }
    });
    ASSERT_EQ(it->Run(dc), 1);
    SetPumpHook({});
    EXPECT_EQ(it->LinkLost, 0);
    EXPECT_EQ(g_bZeroCurrent, 0);
    const int n = it->PointCount;
    ASSERT_GE(n, 19);
    EXPECT_GT(it->MainY[3], 0);
    EXPECT_LT(std::fabs(it->MainY[n - 1]), 0.5 * std::fabs(it->MainY[3]));

    // Sweep 1 too fast for the link (kept), step 1 live at 10 ms.
    auto ssf = Engine(27);
    ssf->InitE = 0.3f;
    ssf->HighE = 0.3f;
    ssf->LowE = -0.3f;
    for (int k = 0; k < 6; ++k) {
        ssf->SegInitE[k] = ssf->SegFinalE[k] = 0.3f;
        ssf->SegScanRate[k] = 0.1f;
    }
    ssf->SegFinalE[0] = 0.0f;
    ssf->SegScanRate[0] = 10;
    ssf->StepE[0] = 0.3f;
    ssf->StepTime[0] = 0.2f;
    ssf->SampleInterval = 0.001f;
    ssf->RunTime = 0.01f;
    ASSERT_EQ(ssf->Run(dc), 1);
    EXPECT_EQ(ssf->LinkLost, 0);
    EXPECT_EQ(ssf->Stopped, 0);
    ASSERT_EQ(ssf->PointCount, 300 + 20);
    EXPECT_NEAR(ssf->MainX[0], 0.3, 1e-6);      // the kept sweep from its Init E
    EXPECT_NEAR(ssf->MainX[319], 0.2, 1e-5);    // the live step's last sample
    EXPECT_NE(ssf->MainY[299], 0.0f);           // the kept points arrived
}

}  // namespace
