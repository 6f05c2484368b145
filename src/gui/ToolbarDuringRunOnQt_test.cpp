// The toolbar while one document runs and the user turns to another: its buttons follow the
// document brought to the front as that document's menus do (the same rule), during the run and
// after it, and back on the running document they grey again.
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <string>
#include <vector>

#include "RandlesCell.h"
#include "app/AppIds.h"
#include "catalogue/TechniqueId.h"
#include "gui/EventPump.h"
#include "gui/MFCToolBarQEL.h"
#include "gui/QtChildWindow.h"
#include "gui/QtMainWindow.h"
#include "gui/testing/InstrumentWindowBed.h"
#include "platform/Commands.h"
#include "techniques/TechniqueName.h"

namespace {

class ToolbarDuringRunOnQt : public InstrumentWindowBed {
protected:
    ToolbarDuringRunOnQt() : InstrumentWindowBed(false) {}
    void SetUp() override {
        InstrumentWindowBed::SetUp();
        MakeInstrument();
        cell->UseRandles(emu::RandlesParams());
        ServeInProcess();
    }
    // The toolbar's buttons whose state differs from what the rule gives the active document's
    // route (the rule its menus show): "id enabled/greyed" each.
    std::vector<std::string> Stale() {
        std::vector<std::string> stale;
        const CommandRoute route = win->Route();
        for (QAction* a : win->MainToolBar()->actions()) {
            if (a->isSeparator()) continue;
            const int id = a->data().toInt();
            CommandState s;
            route.QueryState(id, s);
            if (a->isEnabled() != s.enabled)
                stale.push_back(std::to_string(id) + (a->isEnabled() ? " enabled" : " greyed"));
        }
        return stale;
    }
    void Activate(CEcDoc* doc) {
        for (QtChildWindow* c : win->Children())
            if (&c->Document() == doc) c->mdiArea()->setActiveSubWindow(c);
        ASSERT_EQ(win->ActiveDocument(), doc);
    }
};

TEST_F(ToolbarDuringRunOnQt, AnotherDocumentsButtonsFollowItsMenusDuringTheRun) {
    Start();
    win->show();
    QApplication::setActiveWindow(win.get());
    Settle();
    CEcDoc* idle = win->ActiveDocument();
    ASSERT_NE(idle, nullptr);
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_FILE_NEW));
    Settle();
    CEcDoc* running = win->ActiveDocument();
    ASSERT_NE(running, idle);
    // A CV of a few seconds.
    EcParamBlock& s = running->NextRunParams(SetupWriter::TestBed);
    SelectTechnique(*running, TechniqueId::Cv);
    running->SetDefaultParameters();
    SetShortCv(s, 0.3f);
    s.ScanRate = 0.3f;
    ui->boxes.clear();
    struct Look {
        bool done = false;
        std::vector<std::string> onIdle, backOnRunning;
    } look;
    SetPumpHook([&] {
        PumpProgramEvents();
        if (look.done || !running->m_bRunStarted || !running->m_bRunning) return;
        look.done = true;
        // The other document, turned to mid-run.
        Activate(idle);
        look.onIdle = Stale();
        // And back.
        Activate(running);
        look.backOnRunning = Stale();
    });
    win->Dispatch(AppIds::ID_CONTROL_RUNEXPERIMENT);
    ProcessEventsWhile([&] { return running->m_bRunning; }, 120000);
    InstallQtPump();
    ASSERT_FALSE(running->m_bRunning);
    ASSERT_TRUE(look.done) << "the run ended before the windows were turned to";
    EXPECT_EQ(look.onIdle, std::vector<std::string>{});
    EXPECT_EQ(look.backOnRunning, std::vector<std::string>{});
    // After the run, on the other document.
    Settle();
    Activate(idle);
    EXPECT_EQ(Stale(), std::vector<std::string>{});
    for (const std::string& text : ui->Texts()) ADD_FAILURE() << "box: " << text;
}

}  // namespace
