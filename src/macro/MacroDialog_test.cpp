#include "app/AppIds.h"
#include "macro/MacroTestFixture.h"
#include "macro/MacroTexts.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/HostileFiles.h"

namespace {
using Lines = std::vector<std::string>;
using namespace MacroIds;

class MacroDialogTest : public MacroFixture {
protected:
    void Open(ScriptedUi::DialogScript script) {
        ui->QueueDialog(MacroTexts::kDialogCaption, std::move(script));
        EXPECT_EQ(doc->Commands().Invoke(AppIds::ID_CONTROL_MACROCOMMAND), 1);
    }
};

TEST_F(MacroDialogTest, TestRunMacroOkAndCancel) {
    g_strMacroText = "disp: old\n";
    const std::string folder = g_strDataFolder;
    // Test, then Run Macro: the text runs and is kept with one line feed.
    Open([&](HeadlessDialogHost& h) {
        EXPECT_EQ(h.dialog().GetDlgItemText(kEditor), "disp: old");
        h.SetText(kEditor, "for: 2\r\ndisp: x\r\nnext\r\n");
        h.Press(kTest);
        EXPECT_EQ(Boxes(), (Lines{"Macro test succeeded."}));
        EXPECT_FALSE(h.Ended());
        h.Press(kRunMacro);
        EXPECT_TRUE(h.Ended());
        EXPECT_EQ(h.Result(), IDOK);
    });
    EXPECT_EQ(Log(), (Lines{"x_1", "x_2"}));
    EXPECT_EQ(g_strMacroText, "for: 2\r\ndisp: x\r\nnext\r\n\n");

    // OK with "Run on OK" unchecked keeps the text and runs nothing.
    Open([&](HeadlessDialogHost& h) {
        h.SetText(kEditor, "disp: kept");
        h.Press(IDOK);
    });
    EXPECT_EQ(g_strMacroText, "disp: kept\n");
    EXPECT_TRUE(Log().empty());

    // Cancel keeps nothing.
    Open([&](HeadlessDialogHost& h) {
        h.SetText(kEditor, "disp: dropped");
        h.Press(IDCANCEL);
    });
    EXPECT_EQ(g_strMacroText, "disp: kept\n");
    EXPECT_EQ(g_strDataFolder, folder);

    // "Run on OK": OK checks first and stays open on an error; then runs.
    Open([&](HeadlessDialogHost& h) {
        h.SetCheck(kRunOnOk, 1);
        h.SetText(kEditor, "for: 2\r\ndisp: y");
        h.Press(IDOK);
        EXPECT_FALSE(h.Ended());
        EXPECT_EQ(Boxes(), (Lines{MacroTexts::kLoopsNotPaired}));
        h.SetText(kEditor, "disp: y");
        h.Press(IDOK);
        EXPECT_TRUE(h.Ended());
    });
    EXPECT_EQ(Log(), (Lines{"y"}));
    EXPECT_EQ(CMacro::s_bRunOnOk, 1);
    CMacro::s_bRunOnOk = 0;
}

TEST_F(MacroDialogTest, MacroFilesRoundTrip) {
    const std::string text = "# caf\xc3\xa9 \xe2\x82\xac\r\ndisp: x\r\n";  // café €
    CMacro macro;
    macro.SetFolder(Home());
    HeadlessDialogHost host(macro);
    host.Init();
    host.SetText(kEditor, text);

    // Save with the first filter and no extension: ".mcr" is added; length first.
    ui->QueueFileSave({true, {Home() + "/m"}, 1});
    host.Press(kSave);
    const std::string mcr = ReadFile(Home() + "/m.mcr");
    ASSERT_EQ(mcr.size(), 4 + 19u);
    EXPECT_EQ(mcr.substr(0, 4), std::string("\x13\0\0\0", 4));
    EXPECT_EQ(mcr.substr(4, 8), "# caf\xe9 \x80");
    ui->QueueFileOpen({true, {Home() + "/m.mcr"}, 1});
    host.SetText(kEditor, "");
    host.Press(kRead);
    EXPECT_EQ(macro.GetDlgItemText(kEditor), text);

    // The completed name exists: error 9; another extension: 8; reading one: 7.
    ui->QueueFileSave({true, {Home() + "/m"}, 1});
    host.Press(kSave);
    ui->QueueFileSave({true, {Home() + "/m.doc"}, 1});
    host.Press(kSave);
    ui->QueueFileOpen({true, {Home() + "/m.doc"}, 1});
    host.Press(kRead);
    ui->QueueFileOpen({true, {Home() + "/missing.txt"}, 1});
    host.Press(kRead);
    EXPECT_EQ(Boxes(), (Lines{"File exists, please select from list directory.",
                              "File must have the extension .mcr or .txt", "Not a macro file.",
                              "Can not open file for read."}));

    // A shorter text over a .txt leaves only the new text; a character outside the code page
    // becomes "?".
    WriteFile(Home() + "/t.txt", std::string(100, 'z'));
    host.SetText(kEditor,
                 "a\xe2\x86\x92"
                 "b");  // a→b
    ui->QueueFileSave({true, {Home() + "/t.txt"}, 1});
    host.Press(kSave);
    EXPECT_EQ(ReadFile(Home() + "/t.txt"), "a?b");
    // ".MCR" reads as a macro file.
    WriteFile(Home() + "/u.MCR", std::string("\x02\0\0\0hi", 6));
    macro.ReadMacroFile(Home() + "/u.MCR", "MCR", 0);
    EXPECT_EQ(macro.m_strText, "hi");
}

TEST_F(MacroDialogTest, LengthFieldsAreBounded) {
    struct Case {
        int32_t length;
        size_t bytes;
        size_t expected;
    };
    const Case cases[] = {
        {0x40000, 0x40000, 0x3FFFF},  // cut to the limit
        {-5, 10, 0},                  // nothing
        {100, 10, 10},                // what is there
    };
    for (const Case& c : cases) {
        std::string file(reinterpret_cast<const char*>(&c.length), 4);
        file += std::string(c.bytes, 'a');
        WriteFile(Home() + "/l.mcr", file);
        CMacro macro;
        macro.ReadMacroFile(Home() + "/l.mcr", "mcr", 0);
        EXPECT_EQ(macro.m_strText.size(), c.expected) << c.length;
    }
    WriteFile(Home() + "/big.txt", std::string(0x40000, 'b'));
    CMacro macro;
    macro.ReadMacroFile(Home() + "/big.txt", "txt", 0);
    EXPECT_EQ(macro.m_strText.size(), 0x3FFFFu);
}

// A pipe, a device or a folder is no macro file, and an unreadable file says so; each answers
// at once and the editor keeps its text.
TEST_F(MacroDialogTest, SpecialFilesAnswerAtOnceAndChangeNothing) {
    for (const char* ext : {"mcr", "txt"}) {
        HostileFiles files(ext, "disp: x\r\n");
        CMacro macro;
        macro.SetFolder(Home());
        HeadlessDialogHost host(macro);
        host.Init();
        host.SetText(kEditor, "keep");
        for (const HostileFile& f : files.Files()) {
            ui->boxes.clear();
            const double seconds = files.SecondsToAnswer([&] {
                ui->QueueFileOpen({true, {f.path}, 1});
                host.Press(kRead);
            });
            EXPECT_LT(seconds, 1.0) << f.path;
            EXPECT_EQ(Boxes(), (Lines{f.what == "unreadable" ? "Can not open file for read." : "Not a macro file."}))
                << f.path;
            EXPECT_EQ(macro.GetDlgItemText(kEditor), "keep");
            CMacro quiet;
            quiet.m_strText = "kept";
            files.SecondsToAnswer([&] { quiet.ReadMacroFile(f.path, ext, 0); });
            EXPECT_EQ(quiet.m_strText, "kept");
        }
    }
}

TEST_F(MacroDialogTest, StartUpFileRunsAfterThePerLineCheckOnly) {
    g_strMacroText = "before\n";
    // A failing line: its box, nothing changes, nothing runs.
    WriteFile(Home() + "/bad.txt", "disp: a\nfor: 0\n");
    EXPECT_EQ(doc->RunMacroFile(Home() + "/bad.txt"), 0);
    EXPECT_EQ(
        Boxes(),
        (Lines{"Error in line 2: for: 0\nParameter range between 1.000000 and 99999.000000."}));
    EXPECT_EQ(g_strMacroText, "before\n");
    EXPECT_TRUE(Log().empty());

    // Unpaired loops pass this road (only the per-line check); the runner still runs.
    WriteFile(Home() + "/loops.MCR", std::string("\x14\0\0\0folder: runs\ndisp: a", 24));
    std::filesystem::create_directory(Home() + "/runs");
    EXPECT_EQ(doc->RunMacroFile(Home() + "/loops.MCR"), 1);
    EXPECT_EQ(Log(), (Lines{"a"}));
    EXPECT_EQ(g_strMacroText, "folder: runs\ndisp: a\n");
    EXPECT_EQ(g_strDataFolder, Home() + "/runs");

    // An unreadable file: its box, an empty macro text with a line feed, nothing runs.
    EXPECT_EQ(doc->RunMacroFile(Home() + "/missing.mcr"), 1);
    EXPECT_EQ(Boxes(), (Lines{"Can not open file for read."}));
    EXPECT_EQ(g_strMacroText, "\n");
    EXPECT_TRUE(Log().empty());
}

}  // namespace
