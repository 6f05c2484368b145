// The idle pass follows the last events even when they come sooner than its interval.
#include "gui/IdlePass.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "gui/GuiTestBed.h"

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
