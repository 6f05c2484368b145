#include "gui/IdlePass.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace {
constexpr qint64 kMinIntervalMs = 100;
}

IdlePass::IdlePass(std::function<void()> pass, QObject* parent)
    : QObject(parent), m_pass(std::move(pass)) {
    if (auto* d = QAbstractEventDispatcher::instance(QThread::currentThread()))
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &IdlePass::AboutToBlock);
}

void IdlePass::AboutToBlock() {
    if (m_queued) return;
    if (m_ownWake) {
        // The wait that follows a pass's own step: nothing new has happened.
        m_ownWake = false;
        return;
    }
    // Within the interval the pass is put off, not dropped: what the last events changed
    // (a title, a button state) shows when the interval ends.
    const qint64 wait =
        m_since.isValid() ? std::max<qint64>(0, kMinIntervalMs - m_since.elapsed()) : 0;
    m_queued = true;
    QTimer::singleShot(int(wait), this, [this] {
        m_since.start();
        ++m_count;
        if (m_pass) m_pass();
        m_queued = false;
        m_ownWake = true;
    });
}
