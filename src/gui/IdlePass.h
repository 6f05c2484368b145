#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

// The framework's idle pass: when the event loop is about to wait after events, at most
// ten times a second (a pass asked for sooner follows when the interval ends), the visible
// toolbars' buttons evaluate their state handlers (the queued step runs outside the
// dispatcher's notification, so a state handler may show a box). Only the pass's own step
// does not ask for another pass, so a quiet program stays quiet.
class IdlePass : public QObject {
    Q_OBJECT
public:
    IdlePass(std::function<void()> pass, QObject* parent);
    int Count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AboutToBlock();
    void Run();
    std::function<void()> m_pass;
    QTimer m_timer;
    QElapsedTimer m_since;
    bool m_eventsSincePass = true;
    bool m_inPass = false;
    int m_count = 0;
};
