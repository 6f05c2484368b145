// Escape in the main window ends Repetitive Runs as Control/Stop Run does, whether the batch is
// running a run or counting down to the next; without a batch or a macro it does nothing.
#include <QApplication>
#include <QKeyEvent>

#include "app/DocRunState.h"
#include "gui/MacroStopKey.h"
#include "gui/QtChildWindow.h"
#include "gui/ViewWidget.h"
#include "gui/testing/GuiTestBed.h"

namespace {

class BatchStopKeyOnQt : public MainWindowBed {};

TEST_F(BatchStopKeyOnQt, EscapeInTheMainWindowEndsTheBatch) {
    Start();
    win->show();
    InstallMacroStopKey(*win);
    Settle();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    ViewWidget& view = win->Children()[0]->View();
    auto escape = [&] {
        view.setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&view, &press);
        Settle();
    };
    DocRunState& run = RunStateOf(*doc);
    escape();
    EXPECT_EQ(run.m_bBatchStopRequest, 0);
    run.m_bBatchRun = 1;
    escape();
    EXPECT_EQ(run.m_bBatchStopRequest, 1);
    run.m_bBatchRun = 0;
    run.m_bBatchStopRequest = 0;
}

}  // namespace
