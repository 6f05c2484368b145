#include "gui/IdlePass.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <algorithm>

namespace {
constexpr qint64 kMinIntervalMs = 100;
}

IdlePass::IdlePass(std::function<void()> pass, QObject* parent)
    : QObject(parent), m_pass(std::move(pass)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &IdlePass::Run);
    // Every event the loop delivers may change what the buttons show. Which wait follows
    // which wake-up is no guide: a pass may run inside a loop that never blocks, and the
    // events after it would then go unanswered until something else woke the loop.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    if (auto* d = QAbstractEventDispatcher::instance(QThread::currentThread()))
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &IdlePass::AboutToBlock);
}

bool IdlePass::eventFilter(QObject* watched, QEvent* event) {
    // The pass's own step and what the pass does synchronously are not news.
    if (!m_inPass && watched != &m_timer && watched != this) m_eventsSincePass = true;
    return QObject::eventFilter(watched, event);
}

void IdlePass::AboutToBlock() {
    if (m_timer.isActive() || m_inPass || !m_eventsSincePass) return;
    // Within the interval the pass is put off, not dropped: what the last events changed
    // (a title, a button state) shows when the interval ends.
    const qint64 wait =
        m_since.isValid() ? std::max<qint64>(0, kMinIntervalMs - m_since.elapsed()) : 0;
    m_timer.start(int(wait));
}

void IdlePass::Run() {
    m_since.start();
    ++m_count;
    // Events from here on come after what the pass reads.
    m_eventsSincePass = false;
    m_inPass = true;
    if (m_pass) m_pass();
    m_inPass = false;
}
