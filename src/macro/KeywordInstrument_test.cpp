// The instrument keywords against the software instrument in process, checked in its frame
// log word for word; waits and prompts on virtual time.
#include <functional>
#include <string>
#include <vector>

#include "run/RunCommands.h"
#include "testing/link/LinkTestBed.h"
#include "testing/macro/MacroTestFixture.h"
#include "macro/MacroTexts.h"
#include "platform/HeadlessDialogHost.h"

namespace {

using Words = std::vector<uint16_t>;
struct Sent {
    int command;
    Words words;
    bool operator==(const Sent&) const = default;
};

class KeywordInstrumentTest : public MacroFixture {
protected:
    void SetUp() override {
        MacroFixture::SetUp();
        ResetLinkGlobals();
        bank = std::make_unique<EmuBank>();
        inst = &bank->Place(1);
        doc = &NewDoc();
        ASSERT_EQ(g_bLinkOK, 1);
        inst->Log().Clear();
        Boxes();
    }
    void TearDown() override {
        ResetLinkGlobals();
        bank.reset();
        MacroFixture::TearDown();
    }
    // The frames since the last call (handshakes and replies left out).
    std::vector<Sent> Frames() {
        std::vector<Sent> out;
        for (const emu::LogEntry& e : inst->Log().Frames()) out.push_back({e.command, e.words});
        inst->Log().Clear();
        return out;
    }
    std::unique_ptr<EmuBank> bank;
    emu::Instrument* inst = nullptr;
};

TEST_F(KeywordInstrumentTest, KeywordLinesAndTheFramesTheySend) {
    struct Case {
        const char* text;
        std::vector<Sent> frames;
    };
    g_nStirLineLevel = 1;
    // clang-format off
    const Case cases[] = {
        {"purgeon\npurgeoff",      {{31, {}}, {32, {}}}},
        {"stiron\nstiroff",        {{33, {1}}, {34, {1}}}},
        {"mch: 1\nmch: 9\nmch: 64", {{109, {368}}, {109, {2417}}, {109, {16391}}}},
        {"mrcon\nmrcoff",          {{108, {1}}, {108, {0}}}},
        {"o1ph: 500\no1h",         {{114, {10, 500}}, {114, {0, 500}}}},
        {"whin3: 7\no5l",          {{114, {25, 7}}, {114, {9, 7}}}},
        {"for: 3\nnext\nmchn",     {}},
        {"fora: 2\nmchn\nnexta",   {}},
        {"for: 3\nmchn\nnext",     {{109, {368}}, {109, {608}}, {109, {848}}}},
        {"macrotest\npurgeon\nstir: 3\nmch: 1\nmrcon\ndelay: 2\nwait: 100\no1h", {{114, {0, 0}}}},
        {"indcell\nonecell\nrdeon", {}},
        {"wait: 0",                {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        doc->m_macro.testFlag = 0;
        doc->m_nDigitalLineValue = 0;
        const uint32_t start = m_clock.TickCount();
        Run(c.text);
        EXPECT_EQ(Frames(), c.frames) << c.text;
        EXPECT_TRUE(Boxes().empty()) << c.text;
        // Test mode silences the waits as well.
        if (std::string(c.text).rfind("macrotest", 0) == 0) {
            EXPECT_LT(m_clock.TickCount() - start, 100u);
        }
    }
    // The emulator keeps each line's last sub-command and value.
    Run("o3ph: 40\nwlin2: 9");
    EXPECT_EQ(inst->State().outputLines[2].subCommand, 14);
    EXPECT_EQ(inst->State().outputLines[2].value, 40);
    EXPECT_EQ(inst->State().inputLines[1].subCommand, 22);
    EXPECT_EQ(inst->State().inputLines[1].value, 9);
}

TEST_F(KeywordInstrumentTest, TimedPurgeAndStirSwitchOffWhateverThePromptAnswers) {
    // The purge prompt runs its 3 s out; the stir prompt is ended after one second.
    ui->QueueDialog("Purge Prompt", [this](HeadlessDialogHost& h) {
        EXPECT_EQ(h.dialog().GetDlgItemText(349), "3");
        EXPECT_TRUE(inst->State().purgeOn);
        for (int i = 0; i < 50 && !h.Ended(); ++i) {
            m_clock.Advance(200);
            h.FireTimer(2);
        }
        EXPECT_EQ(h.Result(), IDOK);
    });
    ui->QueueDialog("Stir Prompt", [this](HeadlessDialogHost& h) {
        EXPECT_TRUE(inst->State().stirOn);
        m_clock.Advance(1000);
        h.FireTimer(2);
        h.Press(IDCANCEL);
    });
    ui->QueueDialog("Delay Prompt", [](HeadlessDialogHost& h) { h.Press(IDCANCEL); });
    Run("purge: 3\nstir: 5\ndelay: 1\ndisp: after");
    EXPECT_EQ(Frames(), (std::vector<Sent>{{31, {}}, {32, {}}, {33, {1}}, {34, {1}}}));
    EXPECT_FALSE(inst->State().purgeOn);
    EXPECT_FALSE(inst->State().stirOn);
    EXPECT_EQ(ui->dialogs,
              (std::vector<std::string>{"Purge Prompt", "Stir Prompt", "Delay Prompt"}));
    EXPECT_EQ(Log(), std::vector<std::string>{"after"});
}

TEST_F(KeywordInstrumentTest, AStopWhileAPromptCountsLeavesTheMacroGoingExitEndsIt) {
    struct Case {
        const char* line;
        const char* prompt;
    };
    const Case cases[] = {{"purge: 3", "Purge Prompt"}, {"stir: 3", "Stir Prompt"},
                          {"delay: 3", "Delay Prompt"}};
    for (const Case& c : cases) {
        // Control/Stop Run while the prompt counts, then the prompt's own End.
        ui->QueueDialog(c.prompt, [this](HeadlessDialogHost& h) {
            OnControlStoprun(*doc);
            EXPECT_EQ(g_bMacroStopRequest, 1);
            h.Press(IDCANCEL);
        });
        Run(std::string(c.line) + "\ndisp: after");
        EXPECT_EQ(Log(), std::vector<std::string>{"after"}) << c.line;
        EXPECT_FALSE(inst->State().purgeOn);
        EXPECT_FALSE(inst->State().stirOn);
    }
    // Exit, and a request to end the program, end the macro at the prompt's close.
    const std::function<void()> endings[] = {[] { g_bExitAfterMacro = 1; },
                                             [] { g_bTerminateRequest = 1; }};
    for (const auto& ending : endings) {
        ui->QueueDialog("Stir Prompt", [&ending](HeadlessDialogHost& h) {
            g_bMacroStopRequest = 1;
            ending();
            h.Press(IDCANCEL);
        });
        Run("stir: 3\ndisp: not reached");
        EXPECT_TRUE(Log().empty());
        EXPECT_FALSE(inst->State().stirOn);  // switched off all the same
        EXPECT_EQ(g_bExitAfterMacro, 0);
    }
    g_bTerminateRequest = 0;
}

TEST_F(KeywordInstrumentTest, FailuresEndTheMacro) {
    // No multiplexer: the reply 0 ends the macro there.
    inst->ApplyFault("no-mux");
    Run("mch: 1\no1h");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"No multiplexer found."});
    EXPECT_EQ(Frames(), (std::vector<Sent>{{109, {368}}}));
    inst->ClearFaults();

    // A silent instrument: no purge starts, so no prompt; one beep before the error's own.
    inst->ApplyFault("silence");
    ui->beeps.clear();
    Run("purge: 5\ndisp: not reached");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Link failed."});
    EXPECT_TRUE(ui->dialogs.empty());
    EXPECT_EQ(ui->beeps.size(), 2u);
    EXPECT_TRUE(Log().empty());
    inst->ClearFaults();

    // A reply two seconds late: the line command gives up after its 1000 ms.
    inst->ApplyFault("delay-reply=2000");
    const uint32_t start = m_clock.TickCount();
    Run("o1h\ndisp: not reached");
    const uint32_t took = m_clock.TickCount() - start;
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Link failed."});
    EXPECT_GE(took, 1000u);
    EXPECT_LT(took, 2000u);
    EXPECT_TRUE(Log().empty());
    inst->ClearFaults();

    // A failed run ends the macro at the next wait or delay, not before.
    doc->m_bRunFailed = 1;
    Run("disp: between\nwait: 10\ndisp: not reached");
    EXPECT_EQ(Log(), std::vector<std::string>{"between"});
}

}  // namespace
