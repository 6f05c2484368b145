// The idle pass follows the last events even when they come sooner than its interval.
#include "gui/IdlePass.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "gui/testing/GuiTestBed.h"

namespace {

TEST(IdlePass, APassFollowsEventsThatCameWithinTheInterval) {
    QElapsedTimer clock;
    clock.start();
    qint64 lastPass = -1, lastEvent = -1;
    IdlePass idle([&] { lastPass = clock.elapsed(); }, nullptr);
    QEventLoop loop;
    for (int at : {20, 40, 60}) QTimer::singleShot(at, [&] { lastEvent = clock.elapsed(); });
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_GE(lastEvent, 60);
    EXPECT_GE(lastPass, lastEvent);
    // Quiet afterwards: the pass does not keep waking itself.
    const int passes = idle.Count();
    QTimer::singleShot(400, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_LE(idle.Count(), passes + 1);
}

}  // namespace

namespace {

// A pass that ran inside a loop which then stopped without waiting (a nested loop, a
// processEvents call) must not make the next wait look like its own: the events handled in
// between get a pass.
TEST(IdlePass, EventsAfterAPassThatNoWaitFollowedGetAPass) {
    QEventLoop loop;
    int state = 0, seen = -1;
    IdlePass idle(
        [&] {
            seen = state;
            loop.quit();
        },
        nullptr);
    loop.exec();  // the first pass runs and ends the loop before it waits again
    ASSERT_EQ(idle.Count(), 1);
    ASSERT_EQ(seen, 0);
    // A command arrives and is handled without a wait in between.
    QMetaObject::invokeMethod(qApp, [&] { state = 1; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    ASSERT_EQ(state, 1);
    QEventLoop wait;
    QTimer::singleShot(400, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_EQ(seen, 1);
}

}  // namespace
