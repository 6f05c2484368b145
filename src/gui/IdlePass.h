#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <functional>

// The framework's idle pass: when the event loop is about to wait after events, at most
// ten times a second (a pass asked for sooner follows when the interval ends), the visible toolbars' buttons evaluate their state handlers (the queued step runs
// outside the dispatcher's notification, so a state handler may show a box).
class IdlePass : public QObject {
    Q_OBJECT
public:
    IdlePass(std::function<void()> pass, QObject* parent);
    int Count() const { return m_count; }

private:
    void AboutToBlock();
    std::function<void()> m_pass;
    QElapsedTimer m_since;
    bool m_queued = false;
    bool m_ownWake = false;
    int m_count = 0;
};
