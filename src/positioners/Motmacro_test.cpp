// Motor macro editor and runner: what the stage is asked to do line by line, loops, delays,
// the refusals that stop a run, and the .mcr file's byte count taken with suspicion.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/BinaryFile.h"
#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/HostileFiles.h"
#include "platform/ScriptedUi.h"
#include "platform/TextFormat.h"
#include "positioners/Motmacro.h"

namespace {

// A stage that records each call; positions persist across the per-line objects, as the
// process-wide stage positions do.
struct StageLog {
    std::vector<std::string> calls;
    double pos[4] = {};
    int failOnCall = -1;  // this call (from 0) reports a link failure
    int made = 0;
};

class FakeStage : public MacroStage {
public:
    explicit FakeStage(StageLog& log) : m_log(log) {}
    bool MoveRelative(int axis, double um, float speed) override {
        m_log.pos[axis] += um;
        return Log(Format("move %d %g @%g", axis, um, double(speed)));
    }
    bool ReadPosition(int axis, double& um) override {
        um = m_log.pos[axis];
        return Log(Format("read %d", axis));
    }
    bool MoveToLimit(int axis) override { return Log(Format("home %d", axis)); }
    bool ResetStage(int axis) override { return Log(Format("reset %d", axis)); }

private:
    bool Log(const std::string& s) {
        m_log.calls.push_back(s);
        return int(m_log.calls.size()) - 1 != m_log.failOnCall;
    }
    StageLog& m_log;
};

class MacroBench : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock);
        SetUi(&ui);
        host.Init();
    }
    void TearDown() override {
        SetPumpHook({});
        SetUi(nullptr);
        SetClock(nullptr);
    }
    void Run(const std::string& text) {
        host.SetText(308, text);
        host.Press(312);
    }
    std::string Path(const std::string& name) { return testing::TempDir() + "/motmacro_" + name; }
    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    VirtualClock clock{5000};
    ScriptedUi ui;
    StageLog log;
    CMotmacro dlg{[this](int model) -> std::unique_ptr<MacroStage> {
        ++log.made;
        EXPECT_EQ(model, 2600);
        return std::make_unique<FakeStage>(log);
    }};
    HeadlessDialogHost host{dlg};
};

TEST_F(MacroBench, LinesDriveTheStageWithSpeedLoopsAndAbsoluteTargets) {
    log.pos[1] = 300;
    Run("X: 100\r\n"                    // before any speed line: the panel's default
        "SPEED = 1 000 # slower\r\n"     // capitals, "=", blanks in the number, comment
        "for: 3\r\n"
        "y: -2.5e1\r\n"
        "next\r\n"
        "x goto: 1000\r\n"              // 1000 minus the 400 read back
        "zhome\r\n"
        "yreset; to zero\r\n"
        "beep\r\n"
        "// note\r\n");
    const std::vector<std::string> want = {
        "move 1 100 @200", "move 2 -25 @1000", "move 2 -25 @1000", "move 2 -25 @1000",
        "read 1",          "move 1 600 @1000", "home 3",           "reset 2",
    };
    EXPECT_EQ(log.calls, want);
    EXPECT_EQ(log.made, 7);  // one stage per motion line
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Macro command ends."});
    EXPECT_FALSE(dlg.m_bRunning);
    EXPECT_EQ(dlg.GetDlgItemText(349), std::string(30, ' '));
}

TEST_F(MacroBench, RunsStopAtTheFirstFailure) {
    struct Case {
        const char* text;
        int failOnCall;
        std::vector<std::string> calls;
        std::vector<std::string> boxes;
    };
    // clang-format off
    const Case cases[] = {
        {"x: 1\r\nfoo: 2\r\nx: 3", -1, {}, {"Error in line 2: foo: 2\r\nInvalid command."}},
        {"x: 1\r\nspeed: 0 # too slow", -1, {}, {"Error in line 2: speed: 0 \nParameter range between 1.000000 and 3000000.000000."}},
        {"x: 1\r\nx: 2\r\nx: 3", 1, {"move 1 1 @200", "move 1 2 @200"}, {"Macro command ends."}},
        {"xgoto: 5\r\nx: 2", 0, {"read 1"}, {"Macro command ends."}},
        {"x: 1\r\nfor: 2\r\nfor: 2\r\nx: 1\r\nnext", -1, {}, {"Error in line 3: for: 2\r\nOnly one layer of For...Next loop is allowed."}},
        {"x: 1\r\nend\r\nx: 2", -1, {"move 1 1 @200"}, {"Macro command ends."}},
    };
    // clang-format on
    for (const Case& c : cases) {
        log = StageLog{};
        log.failOnCall = c.failOnCall;
        ui.boxes.clear();
        Run(c.text);
        EXPECT_EQ(log.calls, c.calls) << c.text;
        EXPECT_EQ(ui.Texts(), c.boxes) << c.text;
        EXPECT_FALSE(dlg.m_bRunning);
    }
}

// A line runs with the value it was checked with: blanks and "_" are dropped alike, and only a
// decimal number moves the stage.
TEST_F(MacroBench, LinesRunWithTheValueTheyWereCheckedWith) {
    Run("for: _3\r\nx: _500\r\nnext");
    EXPECT_EQ(log.calls, (std::vector<std::string>{"move 1 500 @200", "move 1 500 @200", "move 1 500 @200"}));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Macro command ends."});

    log = StageLog{};
    ui.boxes.clear();
    Run("y: 0x10\r\nz: inf\r\nx: 1_0");
    EXPECT_EQ(log.calls, (std::vector<std::string>{"move 2 0 @200", "move 3 0 @200", "move 1 10 @200"}));

    // What no range holds never runs.
    log = StageLog{};
    ui.boxes.clear();
    Run("x: 1\r\nfor: 1e999\r\nnext");
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "Error in line 2: for: 1e999\r\nParameter range between 1.000000 and 99999.000000."});
}

TEST_F(MacroBench, DelaysWaitTheirFractionAndYieldToStop) {
    uint32_t t0 = GetTickCount();
    Run("delay: 0.5\r\nx: 1");
    EXPECT_GE(GetTickCount() - t0, 500u);
    EXPECT_LT(GetTickCount() - t0, 520u);
    EXPECT_EQ(log.calls.size(), 1u);

    // While a delay runs, the window is alive: Run and Save are refused, Stop ends the run.
    log = StageLog{};
    ui.boxes.clear();
    int pumps = 0;
    SetPumpHook([&] {
        if (++pumps == 10) host.Press(312);
        if (pumps == 11) host.Press(310);
        if (pumps == 20) host.Press(1376);
    });
    t0 = GetTickCount();
    Run("delay: 3600\r\nx: 1");
    EXPECT_LT(GetTickCount() - t0, 100u);
    EXPECT_TRUE(log.calls.empty());
    const std::string busy = "Macro command is running. Please wait or stop macro command.";
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{busy, busy, "Macro command ends."}));
}

TEST_F(MacroBench, SavedFilesHoldTheCountAndTheTextOnly) {
    const std::string path = Path("a.mcr");
    WriteBytes(path, std::string(64, 'Z'));  // an older, longer file
    host.SetText(308, "x: 1\r\ny: 2");
    FileAnswer save;
    save.ok = true;
    save.paths = {path};
    ui.QueueFileSave(save);
    host.Press(310);
    EXPECT_EQ(Bytes(path), std::string("\x0a\0\0\0x: 1\r\ny: 2", 14));

    host.SetText(308, "");
    FileAnswer open = save;
    ui.QueueFileOpen(open);
    host.Press(309);
    EXPECT_EQ(dlg.GetDlgItemText(308), "x: 1\r\ny: 2");
    EXPECT_TRUE(ui.boxes.empty());

    // A name typed without extension that already exists, and another extension: nothing written.
    save.paths = {Path("a")};
    ui.QueueFileSave(save);
    host.Press(310);
    save.paths = {Path("b.dat")};
    ui.QueueFileSave(save);
    host.Press(310);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"File exists, please select from list directory.",
                                                    "File must have a .mcr extension."}));
    EXPECT_EQ(Bytes(Path("b.dat")), "");
}

// A macro is read whole or refused with the file's name: an .mcr count that is not the
// length of its text, or a text longer than the editor holds, would run a cut macro.
TEST_F(MacroBench, ReadRefusesCountsThatMissTheTextAndTextsTooLong) {
    auto Count = [](int32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); };
    const std::string miss = "does not match the text it holds. Nothing was read.";
    const std::string tooLong = "holds more than 4095 bytes of text. Nothing was read.";
    std::string lines;  // 1,001 lines, 5,005 bytes
    for (int i = 0; i < 1001; ++i) lines += "x: 1\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;  // what the editor holds after the read
        std::string box;   // the end of the refusal, or nothing
    };
    const Case cases[] = {
        {"neg.mcr", Count(-1) + "x: 1", "kept", miss},
        {"huge.mcr", Count(0x7FFFFFFF) + "x: 1", "kept", miss},
        {"long.mcr", Count(5) + "x: 1", "kept", miss},  // more than the file holds
        {"part.mcr", Count(2) + "x: 1", "kept", miss},  // less: the text would be cut
        {"none.mcr", Count(0) + "x: 1", "kept", miss},
        {"short.mcr", "ab", "kept", miss},
        {"over.mcr", Count(4096) + std::string(4096, 'x'), "kept", tooLong},
        {"over.txt", std::string(4096, 'x'), "kept", tooLong},
        {"lines.txt", lines, "kept", tooLong},
        {"full.txt", std::string(4095, 'x'), std::string(4095, 'x'), ""},
        {"whole.mcr", Count(4) + "x: 1", "x: 1", ""},
        {"plain.TXT", "z: 3", "z: 3", ""},
    };
    for (const Case& c : cases) {
        ui.boxes.clear();
        host.SetText(308, "kept");
        WriteBytes(Path(c.name), c.bytes);
        FileAnswer open;
        open.ok = true;
        open.paths = {Path(c.name)};
        ui.QueueFileOpen(open);
        host.Press(309);
        EXPECT_EQ(dlg.GetDlgItemText(308), c.text) << c.name;
        if (c.box.empty()) {
            EXPECT_TRUE(ui.Texts().empty()) << c.name;
        } else {
            ASSERT_EQ(ui.Texts().size(), 1u) << c.name;
            EXPECT_EQ(ui.Texts()[0].rfind("The ", 0), 0u) << c.name;
            EXPECT_NE(ui.Texts()[0].find(Path(c.name) + " "), std::string::npos) << c.name;
            EXPECT_NE(ui.Texts()[0].find(c.box), std::string::npos) << c.name;
        }
    }
    // Another extension is no macro file at all.
    ui.boxes.clear();
    WriteBytes(Path("other.dat"), "x: 1");
    FileAnswer open;
    open.ok = true;
    open.paths = {Path("other.dat")};
    ui.QueueFileOpen(open);
    host.Press(309);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Not a macro file."});
}

// A file is taken whole or not at all: a zero byte or a line ended by a carriage return alone
// refuses it, and a pipe or a device is answered at once.
TEST_F(MacroBench, ReadRefusesZeroBytesLoneReturnsAndNoFiles) {
    auto Count = [](size_t n) {
        const int32_t c = int32_t(n);
        return std::string(reinterpret_cast<const char*>(&c), 4);
    };
    const std::string zero("x: 1\r\ny: \0 2", 12);
    struct Case {
        const char* name;
        std::string bytes;
        std::string box;
    };
    const Case cases[] = {
        {"zero.txt", zero, "holds a zero byte (at byte 9). Nothing was read."},
        {"zero.mcr", Count(zero.size()) + zero, "holds a zero byte (at byte 9). Nothing was read."},
        {"cr.txt", "for: 3\rx: 500\rnext\r", "ends line 1 with a carriage return alone. Nothing was read."},
        {"cr.mcr", Count(12) + "x: 1\r\ny: 2\rz", "ends line 2 with a carriage return alone. Nothing was read."},
    };
    for (const Case& c : cases) {
        ui.boxes.clear();
        host.SetText(308, "kept");
        WriteBytes(Path(c.name), c.bytes);
        FileAnswer open;
        open.ok = true;
        open.paths = {Path(c.name)};
        ui.QueueFileOpen(open);
        host.Press(309);
        EXPECT_EQ(dlg.GetDlgItemText(308), "kept") << c.name;
        ASSERT_EQ(ui.Texts().size(), 1u) << c.name;
        EXPECT_EQ(ui.Texts()[0], "The macro file " + Path(c.name) + " " + c.box) << c.name;
    }
    for (const char* ext : {"mcr", "txt"}) {
        HostileFiles files(ext, "x: 1\r\n");
        for (const HostileFile& f : files.Files()) {
            ui.boxes.clear();
            host.SetText(308, "kept");
            const bool byItself = files.AnswersByItself([&] {
                FileAnswer open;
                open.ok = true;
                open.paths = {f.path};
                ui.QueueFileOpen(open);
                host.Press(309);
            });
            EXPECT_TRUE(byItself) << f.path;
            EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Can not open file for read."}) << f.path;
            EXPECT_EQ(dlg.GetDlgItemText(308), "kept") << f.path;
        }
    }
}

}  // namespace
