/*
 * An application-wide event filter turns an Escape press into the stop command while a macro or
 * the active document's batch is under way, and consumes it so that the focused widget does not
 * act on it too.
 */
#include "gui/MacroStopKey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "app/AppIds.h"
#include "app/DocRunState.h"
#include "app/EcDoc.h"
#include "gui/QtMainWindow.h"
#include "macro/Macro.h"

namespace {

class MacroStopKey : public QObject {
public:
    explicit MacroStopKey(QtMainWindow& window) : QObject(&window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !(Modes().Is(Mode::Macro) || BatchUnderWay())) return false;
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter sees events of the whole application, so presses in other windows or under a
        // modal dialog must pass through.
        if (!widget || widget->window() != &m_window || QApplication::activeModalWidget())
            return false;
        m_window.Dispatch(AppIds::ID_CONTROL_STOPRUN);
        return true;
    }

private:
    bool BatchUnderWay() {
        CEcDoc* doc = m_window.ActiveDocument();
        return doc && RunStateOf(*doc).m_bBatchRun;
    }
    QtMainWindow& m_window;
};

}  // namespace

void InstallMacroStopKey(QtMainWindow& window) {
    qApp->installEventFilter(new MacroStopKey(window));
}
