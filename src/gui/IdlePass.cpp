#include "gui/IdlePass.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <QTimer>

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
    if (m_since.isValid() && m_since.elapsed() < kMinIntervalMs) return;
    m_queued = true;
    QTimer::singleShot(0, this, [this] {
        m_since.start();
        ++m_count;
        if (m_pass) m_pass();
        m_queued = false;
    });
}
