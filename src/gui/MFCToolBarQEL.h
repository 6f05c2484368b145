#pragma once
#include <QToolBar>
#include <functional>
#include <map>

#include "app/ToolBarQEL.h"

class CommandRoute;

// A toolbar shown from its button model: one action per button, bound to the command id.
class CMFCToolBarQEL : public QToolBar {
    Q_OBJECT
public:
    CMFCToolBarQEL(ToolBarModel& model, std::function<void(int)> dispatch, QWidget* parent);

    // Rebuilds the buttons from the model.
    void Rebuild();
    // Evaluates the buttons' state handlers along the route.
    void UpdateStates(const CommandRoute& route);
    QAction* ActionFor(int id) const;
    ToolBarModel& Model() { return m_model; }
    // Alt+drag of buttons within the bar, or off it to remove them (never locked ones).
    void SetQuickCustomize(bool on) { m_quick = on; }
    bool QuickCustomize() const { return m_quick; }

    // Reads where the bar stands into the model's pane state, and applies it.
    void CapturePane(QMainWindow* frame);
    void ApplyPane(QMainWindow* frame);

    static QIcon CommandIcon(int id, const QString& label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ToolBarModel& m_model;
    std::function<void(int)> m_dispatch;
    std::map<int, QAction*> m_actions;
    bool m_quick = true;
    QPoint m_dragStart;
    int m_dragIndex = -1;
};
