/*
 * Tests the clock switch, tick arithmetic across the 32-bit wrap, and the order, cap and hook of
 * posted calls. Clock, hooks and FIFO are process-wide, so the fixture resets them after each
 * test.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
class ClockTest : public ::testing::Test {
protected:
    // Drops the pointers and reference captures to the test's locals, which would otherwise dangle
    // into the next test.
    void TearDown() override {
        SetClock(nullptr);
        SetPumpHook({});
        SetPostHook({});
        ClearPostedCalls();
    }
};
}  // namespace

TEST_F(ClockTest, VirtualClockWrapsAndUnsignedElapsedStaysRight) {
    // Starts at 4294967290, six ticks before the wrap: Sleep(4) stays below it, and Sleep(3)
    // reaches 2^32 + 1, read as 1. Then 1 - 4294967290 is 7 in unsigned arithmetic.
    VirtualClock vc(0xFFFFFFFFu - 5);
    SetClock(&vc);
    uint32_t start = GetTickCount();
    Sleep(4);
    EXPECT_EQ(GetTickCount() - start, 4u);
    Sleep(3);  // past 0xFFFFFFFF
    EXPECT_EQ(GetTickCount(), 1u);
    EXPECT_EQ(GetTickCount() - start, 7u);
    EXPECT_TRUE(GetTickCount() - start >= 7u);
    // Each step is less than a tick, so this passes only if the clock keeps the fractions of a
    // millisecond.
    for (int i = 0; i < 1500; ++i) PreciseDelay(2);  // 3 ms in microsecond steps
    EXPECT_EQ(GetTickCount() - start, 10u);
    vc.SetNow({2024, 5, 6, 7, 8, 9});
    EXPECT_EQ(GetLocalDateTime().year, 2024);
    EXPECT_EQ(GetLocalDateTime().second, 9);
}

TEST_F(ClockTest, SystemClockIsRestoredAndAdvances) {
    VirtualClock vc(5);
    SetClock(&vc);
    SetClock(nullptr);
    EXPECT_NE(&CurrentClock(), &vc);
    uint32_t start = GetTickCount();
    Sleep(20);
    uint32_t slept = GetTickCount() - start;
    EXPECT_GE(slept, 19u);
    EXPECT_LT(slept, 5000u);
    start = GetTickCount();
    PreciseDelay(3000);
    EXPECT_GE(GetTickCount() - start, 2u);
    LocalDateTime now = GetLocalDateTime();
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
}

TEST_F(ClockTest, PostedCallsDrainInOrderIncludingNestedPosts) {
    std::vector<std::string> log;
    PostToEventLoop([&] {
        log.push_back("a");
        // Posted while "a" runs, so it queues behind "b", yet the same drain reaches it because
        // the loop goes on until the queue is empty.
        PostToEventLoop([&] { log.push_back("c"); });
    });
    PostToEventLoop([&] { log.push_back("b"); });
    EXPECT_EQ(PostedCallCount(), 2u);
    EXPECT_TRUE(log.empty());  // nothing runs before the pump
    SetPumpHook([&] { log.push_back("hook"); });
    PumpMessages();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "hook"}));
    EXPECT_EQ(PostedCallCount(), 0u);
    EXPECT_EQ(PostedCallCapHits(), 0);
}

TEST_F(ClockTest, EndlessPostingStopsAtTheCap) {
    // Each run posts one copy of itself, so the queue never empties: after 50 runs the next copy
    // is still waiting, hence the count of 1. The copies refer to this local, which must outlive
    // their runs.
    std::function<void()> again = [&] { PostToEventLoop(again); };
    PostToEventLoop(again);
    EXPECT_EQ(DrainPostedCalls(50), 0);
    EXPECT_EQ(PostedCallCapHits(), 1);
    EXPECT_EQ(PostedCallCount(), 1u);
    ClearPostedCalls();
    EXPECT_EQ(PostedCallCount(), 0u);
    EXPECT_EQ(PostedCallCapHits(), 0);
}

TEST_F(ClockTest, PostHookReplacesTheFifo) {
    std::vector<std::function<void()>> queued;
    // The hook only stores the call, so nothing runs until the test calls it, and the FIFO stays
    // empty.
    SetPostHook([&](std::function<void()> fn) { queued.push_back(std::move(fn)); });
    int ran = 0;
    PostToEventLoop([&] { ++ran; });
    EXPECT_EQ(PostedCallCount(), 0u);
    ASSERT_EQ(queued.size(), 1u);
    queued[0]();
    EXPECT_EQ(ran, 1);
    // Without the hook the same kind of post lands in the FIFO again, and the pump takes ran from
    // 1 to 2.
    SetPostHook({});
    PostToEventLoop([&] { ++ran; });
    EXPECT_EQ(PostedCallCount(), 1u);
    PumpMessages();
    EXPECT_EQ(ran, 2);
}
