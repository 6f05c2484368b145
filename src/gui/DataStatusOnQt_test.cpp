// The status bar's word about the data in the window (a run that ended early, why a start's
// macro stopped) goes once the window shows other data: a later complete run, or another
// document in front.
#include <QElapsedTimer>
#include <filesystem>
#include <fstream>

#include "app/AppIds.h"
#include "app/ToolBarQEL.h"
#include "gui/testing/InstrumentWindowBed.h"

namespace {

// The instrument answers in process.
class DataStatusOnQt : public InstrumentWindowBed {
protected:
    DataStatusOnQt() : InstrumentWindowBed(false) {}
    void SetUp() override {
        InstrumentWindowBed::SetUp();
        MakeInstrument();
        ServeInProcess();
    }
    std::string StatusBar() { return win->StatusMessage().toStdString(); }
    bool Says(const char* text) { return StatusBar().find(text) != std::string::npos; }
    void RunFromTheMenu(CEcDoc& doc) {
        ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_CONTROL_RUNEXPERIMENT));
        ProcessEventsWhile([&] { return doc.m_bRunning != 0; }, 60000);
        ASSERT_EQ(doc.m_bRunning, 0);
        win->RunIdlePass();
        Settle();
    }
};

// A start whose macro ended on a run cut short: its word stays while the window shows that
// run, and goes with the complete run made after it.
TEST_F(DataStatusOnQt, AStartMacrosWordGoesWithTheNextCompleteRun) {
    const std::string macro = home + "/start.txt";
    std::ofstream(macro) << "tech: cv\nei: 0\neh: 0.1\nel: -0.1\nqt: 0\nrun\n";
    ASSERT_EQ(inst->ApplyFault("stall-after=100"), 1);
    app = std::make_unique<CEcApp>();
    win = std::make_unique<QtMainWindow>(*app);
    win->resize(1024, 640);
    app->SetFrameLink(win.get());
    ASSERT_EQ(app->InitInstance({"-runmacro:" + macro}), 1);
    ProcessEventsWhile([] { return Modes().Is(Mode::Macro) != 0; }, 60000);
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    const int cut = doc->m_data.PointCount;
    ASSERT_GT(cut, 0);
    win->RunIdlePass();
    Settle();
    EXPECT_TRUE(Says("Run ended early")) << StatusBar();

    inst->ClearFaults();
    RunFromTheMenu(*doc);
    EXPECT_GT(doc->m_data.PointCount, cut);
    EXPECT_FALSE(Says("Run ended early")) << StatusBar();
    EXPECT_EQ(StatusBar(), BarTexts::kIdlePrompt);
}

// A run from the menu that ended before its first point: the word stays on its window and
// goes when another document comes in front.
TEST_F(DataStatusOnQt, ARunsWordGoesWhenAnotherDocumentIsInFront) {
    Start();
    win->show();
    Settle();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    SetShortCv(doc->NextRunParams(SetupWriter::TestBed), 0.1f);
    ASSERT_EQ(inst->ApplyFault("stall-after=0"), 1);
    ui->QueueAnswer(IDOK);  // "Link failed."
    RunFromTheMenu(*doc);
    EXPECT_TRUE(Says("Nothing was kept or saved.")) << StatusBar();
    ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_FILE_NEW));
    Settle();
    ASSERT_NE(win->ActiveDocument(), doc);
    win->RunIdlePass();
    Settle();
    EXPECT_FALSE(Says("Nothing was kept or saved.")) << StatusBar();
}

}  // namespace
