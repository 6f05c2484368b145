/*
 * Checks the countdown prompts without real waiting. The fixture puts a virtual clock behind the
 * tick counter, and RunUntil moves that clock and fires the dialog's timer by hand, so a test can
 * stop at an exact millisecond. The cases cover normal counting, pausing, late ticks, counter
 * wrap, range checks and the modal path through the scripted user interface.
 */
#include "control/Prompts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"

namespace {

// The prompts read the tick counter: run them on virtual time.
class PromptTest : public ::testing::Test {
protected:
    // The tick counter must read this clock before a prompt starts; TearDown detaches it because
    // the clock dies with the fixture.
    void SetUp() override { SetClock(&clock); }
    void TearDown() override { SetClock(nullptr); }

    // Advances the clock to `ms` after the start in 200 ms timer periods, firing the timer
    // after each, as the window timer would.
    void RunUntil(HeadlessDialogHost& host, uint32_t startTick, uint32_t ms) {
        // The unsigned difference stays right when the counter wraps. Time moves in whole periods,
        // so a limit that is not a multiple of 200 ms is overshot to the next one.
        while (clock.TickCount() - startTick < ms && !host.Ended()) {
            clock.Advance(CCountdownPrm::kPeriodMs);
            host.FireTimer(CCountdownPrm::kTimerId);
        }
    }

    VirtualClock clock{5000};
};

// A count of 2 shows 2 until 800 ms, 1 at 1000 ms, and ends at 2000 ms.
TEST_F(PromptTest, EachPromptCountsDownWholeSecondsAndEndsWithOk) {
    struct Case {
        std::unique_ptr<CCountdownPrm> prompt;
        const char* title;
        const char* endButton;
    };
    Case cases[] = {
        {std::make_unique<CDelayPrm>(), "Delay Prompt", "&End Delay"},
        {std::make_unique<CPurgePrm>(), "Purge Prompt", "&End Purge"},
        {std::make_unique<CStirPrm>(), "Stir Prompt", "&End Stir"},
    };
    for (Case& c : cases) {
        CCountdownPrm& p = *c.prompt;
        EXPECT_EQ(p.Caption(), c.title);
        ASSERT_NE(p.FindControl(IDCANCEL), nullptr);
        EXPECT_EQ(p.FindControl(IDCANCEL)->label, c.endButton);
        EXPECT_EQ(p.FindControl(CCountdownPrm::kPauseResumeId)->label, "&Pause/Resume");
        // The counts go in before Init, which copies them into the edit controls.
        p.m_totalCount = p.m_remaining = 2;
        HeadlessDialogHost host(p);
        // The cases share one clock that keeps running, so times are measured from a fresh start
        // value.
        const uint32_t start = clock.TickCount();
        host.Init();
        EXPECT_EQ(p.Timers().at(CCountdownPrm::kTimerId), 200);
        EXPECT_EQ(p.GetDlgItemText(CCountdownPrm::kTotalId), "2");
        RunUntil(host, start, 800);
        EXPECT_EQ(p.GetDlgItemText(CCountdownPrm::kRemainingId), "2");
        RunUntil(host, start, 1000);
        EXPECT_EQ(p.GetDlgItemText(CCountdownPrm::kRemainingId), "1");
        EXPECT_FALSE(host.Ended());
        // The limit of 3000 ms leaves room to spare: the loop stops as soon as the dialog ends,
        // and the next check shows that this was at 2000 ms.
        RunUntil(host, start, 3000);
        EXPECT_EQ(clock.TickCount() - start, 2000u) << c.title;
        EXPECT_EQ(host.Result(), IDOK);
        EXPECT_EQ(p.GetDlgItemText(CCountdownPrm::kRemainingId), "0");
    }
}

TEST_F(PromptTest, PausedTimeDoesNotCountAndThePartSecondBeforeThePauseIsLost) {
    CDelayPrm p;
    p.m_totalCount = p.m_remaining = 3;
    HeadlessDialogHost host(p);
    const uint32_t start = clock.TickCount();
    host.Init();
    RunUntil(host, start, 1400);
    EXPECT_EQ(p.GetDlgItemText(CCountdownPrm::kRemainingId), "2");
    // Moves time without a timer tick, so the pause falls in the middle of a second: one second is
    // taken and 0.5 s is pending.
    clock.Advance(100);
    host.Press(CCountdownPrm::kPauseResumeId);  // paused 1.5 s after the start
    // Fifty ticks pass while paused, and none may touch the count.
    RunUntil(host, start, 11500);
    EXPECT_EQ(p.m_remaining, 2);
    EXPECT_FALSE(host.Ended());
    host.Press(CCountdownPrm::kPauseResumeId);  // resumed 10 s later
    const uint32_t resumed = clock.TickCount();
    RunUntil(host, resumed, 800);
    EXPECT_EQ(p.GetDlgItemText(CCountdownPrm::kRemainingId), "2");
    RunUntil(host, resumed, 1000);
    EXPECT_EQ(p.GetDlgItemText(CCountdownPrm::kRemainingId), "1");
    RunUntil(host, resumed, 5000);
    // The two seconds left take a full 2000 ms, so the pending 0.5 s is not credited: a count of 3
    // needs 3.5 s of unpaused time here.
    EXPECT_EQ(clock.TickCount() - resumed, 2000u);
    EXPECT_EQ(host.Result(), IDOK);
}

TEST_F(PromptTest, LateTickZeroCountTickWrapAndEndButton) {
    {  // A busy queue: one tick after 2.6 s takes both whole seconds at once.
        CPurgePrm p;
        p.m_totalCount = p.m_remaining = 5;
        HeadlessDialogHost host(p);
        host.Init();
        clock.Advance(2600);
        host.FireTimer(CCountdownPrm::kTimerId);
        EXPECT_EQ(p.GetDlgItemText(CCountdownPrm::kRemainingId), "3");
        EXPECT_FALSE(host.Ended());
        host.Press(IDCANCEL);  // "&End Purge"
        EXPECT_EQ(host.Result(), IDCANCEL);
        // Ending by the button leaves the unfinished count readable in the member.
        EXPECT_EQ(p.m_remaining, 3);
    }
    {  // Nothing left: ends at the first tick on which a whole second has passed, not before.
        CStirPrm p;
        // Both counts keep their default of 0.
        HeadlessDialogHost host(p);
        const uint32_t start = clock.TickCount();
        host.Init();
        RunUntil(host, start, 800);
        EXPECT_FALSE(host.Ended());
        RunUntil(host, start, 1000);
        EXPECT_EQ(host.Result(), IDOK);
    }
    {  // The tick counter wraps during the count: unsigned arithmetic keeps it whole.
        // Puts the counter 600 ms before its 32-bit limit, so the third 200 ms tick lands on 0,
        // inside the first second of the count.
        clock.Advance(uint32_t(0) - clock.TickCount() - 600);
        CDelayPrm p;
        p.m_totalCount = p.m_remaining = 2;
        HeadlessDialogHost host(p);
        const uint32_t start = clock.TickCount();
        host.Init();
        RunUntil(host, start, 1000);
        EXPECT_EQ(p.m_remaining, 1);
        RunUntil(host, start, 3000);
        EXPECT_EQ(clock.TickCount() - start, 2000u);
        EXPECT_EQ(host.Result(), IDOK);
    }
}

// The value 40000 lies above 32767: the ranged prompts refuse it with a message, while the stir
// prompt stores it.
TEST_F(PromptTest, DelayAndPurgeRefuseCountsOutsideTheirRangeStirTakesAny) {
    CDelayPrm delay;
    CPurgePrm purge;
    CStirPrm stir;
    for (CCountdownPrm* p :
         {static_cast<CCountdownPrm*>(&delay), static_cast<CCountdownPrm*>(&purge),
          static_cast<CCountdownPrm*>(&stir)}) {
        // A new scripted interface per prompt keeps the messages of one from being counted for the
        // next.
        ScriptedUi ui;
        HeadlessDialogHost host(*p);
        host.Init();
        host.SetText(CCountdownPrm::kRemainingId, "40000");
        const int ok = p->UpdateData(true);
        if (p == &stir) {
            EXPECT_EQ(ok, 1);
            EXPECT_EQ(p->m_remaining, 40000);
            EXPECT_TRUE(ui.Texts().empty());
        } else {
            EXPECT_EQ(ok, 0) << p->Caption();
            EXPECT_EQ(ui.Texts(),
                      std::vector<std::string>{"Enter an integer between 0 and 32767."});
        }
    }
}

TEST_F(PromptTest, RunsModallyThroughTheUiAsTheCallersShowIt) {
    ScriptedUi ui;
    ui.QueueDialog("Purge Prompt", [this](HeadlessDialogHost& host) {
        // The bound of 100 periods, 20 s of virtual time, keeps the test from hanging if the
        // prompt never ends; a count of 4 needs 20.
        for (int i = 0; i < 100 && !host.Ended(); ++i) {
            clock.Advance(CCountdownPrm::kPeriodMs);
            host.FireTimer(CCountdownPrm::kTimerId);
        }
    });
    CPurgePrm p;
    p.m_totalCount = p.m_remaining = 4;
    const uint32_t start = clock.TickCount();
    EXPECT_EQ(p.DoModal(), IDOK);
    EXPECT_EQ(clock.TickCount() - start, 4000u);
    EXPECT_EQ(ui.dialogs, std::vector<std::string>{"Purge Prompt"});
}

}  // namespace
