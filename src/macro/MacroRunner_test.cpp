#include "app/AppIds.h"
#include "macro/MacroCommands.h"
#include "testing/macro/MacroTestFixture.h"
#include "macro/MacroTexts.h"

namespace {
using Lines = std::vector<std::string>;

class MacroRunnerTest : public MacroFixture {};

TEST_F(MacroRunnerTest, LoopsRepeatTheirBodyWithPassNumbers) {
    Run("for: 3\ndisp: x\nnext\ndisp: after\n");
    EXPECT_EQ(Log(), (Lines{"x_1", "x_2", "x_3", "after"}));

    // Inner loop A times the outer unlettered loop; the suffix names A first.
    Run("for: 2\nfora: 3\ndisp: y\nnexta\nnext\n");
    EXPECT_EQ(Log(), (Lines{"y_A1_1", "y_A2_1", "y_A3_1", "y_A1_2", "y_A2_2", "y_A3_2"}));

    // A count of 1 runs once; 2.9995 counts as 3; "nexta" without "fora" changes nothing.
    Run("for: 1\ndisp: once\nnext\nnexta\nfor: 2.9995\ndisp: z\nnext\n");
    EXPECT_EQ(Log(), (Lines{"once_1", "z_1", "z_2", "z_3"}));

    // Eleven letters nest in any order.
    Run("forj: 2\nfor: 1\nforc: 2\ndisp: n\nnextc\nnext\nnextj\n");
    EXPECT_EQ(Log(), (Lines{"n_J1_C1_1", "n_J1_C2_1", "n_J2_C1_1", "n_J2_C2_1"}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MacroRunnerTest, ReopeningAnActiveLoopEndsTheMacro) {
    Run("for: 2\ndisp: a\nfor: 3\ndisp: b\nnext\nnext\n");
    EXPECT_EQ(Log(), (Lines{"a_1"}));
    EXPECT_EQ(Boxes(), (Lines{"Only one layer of For...Next loop is allowed.\n"
                              "Macro command is terminated."}));

    // A loop of the main text reopened inside a subroutine it calls.
    Run("for: 2\ncall: S\nnext\nsub: S\nfor: 3\ndisp: never\nnext\nret\n");
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(Boxes().size(), 1u);
}

// A loop inside a subroutine repeats there, as in the main text: every pass runs, the loop
// closes, and a loop of the same letter may follow in the main text.
TEST_F(MacroRunnerTest, LoopsInsideSubroutinesRepeat) {
    struct Case {
        const char* text;
        Lines log;
    };
    const Case cases[] = {
        {"call: S\nfor: 2\ndisp: main\nnext\nsub: S\nfor: 2\ndisp: in\nnext\nret\n",
         {"in_1", "in_2", "main_1", "main_2"}},
        // Inside a loop of the main text, with another letter; called twice.
        {"for: 2\ncall: S\nnext\nsub: S\nfora: 3\ndisp: s\nnexta\nret\n",
         {"s_A1_1", "s_A2_1", "s_A3_1", "s_A1_2", "s_A2_2", "s_A3_2"}},
        // A subroutine whose loop calls another; the last line without a line feed.
        {"call: Outer\ndisp: end\nsub: Inner\ndisp: i\nret\n"
         "sub: Outer\nforb: 2\ncall: Inner\nnextb\nret",
         {"i_B1", "i_B2", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Run(c.text);
        EXPECT_EQ(Log(), c.log);
        EXPECT_TRUE(Boxes().empty());
    }
}

TEST_F(MacroRunnerTest, SubroutinesRunByExactNameAndReturnAfterTheCall) {
    Run("disp: start\ncall: Alpha\ndisp: back\n"
        "sub: alpha\ndisp: wrong\nret\n"
        "sub: Alpha\ndisp: right\nret\n"
        "disp: end\n");
    EXPECT_EQ(Log(), (Lines{"start", "right", "back", "end"}));

    // A subroutine calling a second one returns through both "ret" lines; a subroutine may
    // stand before its call.
    Run("sub: Inner\ndisp: inner\nret\ncall: Outer\ndisp: main\n"
        "sub: Outer\ndisp: outer 1\ncall: Inner\ndisp: outer 2\nret\n");
    EXPECT_EQ(Log(), (Lines{"outer 1", "inner", "outer 2", "main"}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MacroRunnerTest, TheLastLineRunsWithoutALineFeed) {
    Run("disp: a\ndisp: b");
    EXPECT_EQ(Log(), (Lines{"a", "b"}));
    Run("for: 2\ndisp: c\nnext");
    EXPECT_EQ(Log(), (Lines{"c_1", "c_2"}));
}

TEST_F(MacroRunnerTest, BrokenCallsEndTheMacroWithTheirMessage) {
    struct Case {
        const char* text;
        const char* message;
        Lines log;
    };
    const Case cases[] = {
        {"disp: 1\ncall: Gone\ndisp: 2\n", MacroTexts::kCalledSubMissing, {"1"}},
        {"call: S\ndisp: 2\nsub: S\ndisp: body\n", MacroTexts::kSubRetNotPaired, {"body"}},
        {"call: S\ndisp: 2\nsub: S\ndisp: body", MacroTexts::kSubRetNotPaired, {"body"}},
        {"call: R\nsub: R\ndisp: r\ncall: R\nret\n", MacroTexts::kCallsTooDeep, Lines(10, "r")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Run(c.text);
        EXPECT_EQ(Log(), c.log);
        EXPECT_EQ(Boxes(), (Lines{c.message}));
    }
    EXPECT_EQ(ui->beeps.size(), 4u);
}

TEST_F(MacroRunnerTest, LongLinesAndLinesStartingWithTheirSeparator) {
    const std::string longText(300, 'x');
    Run("disp: " + longText + "\n:x\n=3\n");
    EXPECT_EQ(Log(), (Lines{longText}));  // ":x" does not repeat the line before it
}

TEST_F(MacroRunnerTest, StopRunEndsTheMacroBeforeItsNextLine) {
    int pumps = 0;
    SetPumpHook([&] {
        if (++pumps == 2) doc->m_bRunStopped = 1;  // as Stop Run during a run does
    });
    Run("disp: 1\ndisp: 2\ndisp: 3\n");
    EXPECT_EQ(Log(), (Lines{"1"}));
}

TEST_F(MacroRunnerTest, TheMacroCommandIsDisabledWhileAMacroRuns) {
    int enabled = -1;
    SetPumpHook([&] {
        CommandState s;
        doc->Commands().QueryState(AppIds::ID_CONTROL_MACROCOMMAND, s);
        enabled = s.enabled;
        // A second start between the lines does nothing.
        g_strMacroText = "disp: second\n";
        RunMacro(*doc);
    });
    Run("disp: first\n");
    EXPECT_EQ(enabled, 0);
    EXPECT_EQ(Log(), (Lines{"first"}));
    CommandState s;
    doc->Commands().QueryState(AppIds::ID_CONTROL_MACROCOMMAND, s);
    EXPECT_TRUE(s.enabled);
}

}  // namespace
