#pragma once
// Runs of loops through a real pseudo-terminal, in real time with the date fixed.
#include <memory>

#include "run/RunDispatch.h"
#include "run/testing/RealTicksFixedDate.h"
#include "testing/run/EmulatedCellRig.h"
#include "testing/run/RunTestFixture.h"

class PtyLoopFixture : public RunFixture {
protected:
    explicit PtyLoopFixture(void (*registerLoops)()) : m_registerLoops(registerLoops) {}
    void SetUp() override
    {
        RunFixture::SetUp();
        if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
        SetClock(&ticks);
        ClearRunLoops();
        m_registerLoops();
        g_nViewWidth = 800;
        g_nViewHeight = 600;
        rig.MakeInstrument();
        AttachCell();
        ASSERT_TRUE(rig.LinkOverPty());
    }
    void TearDown() override
    {
        rig.Unlink();
        ClearRunLoops();
        RunFixture::TearDown();
    }
    // A cell other than the instrument's default, before the line opens.
    virtual void AttachCell() {}
    std::unique_ptr<CEcRun> Engine(int technique)
    {
        auto r = NewEngine();
        r->TechniqueId = technique;
        r->QuietTime = 0;
        r->Filter1 = r->Filter2 = r->Filter3 = 0;
        r->CurrentPolarity = 1;
        return r;
    }
    RealTicksFixedDate ticks;
    EmulatedCellRig rig;

private:
    void (*m_registerLoops)();
};
