#include <chrono>
#include <filesystem>

#include "app/AppIds.h"
#include "macro/MacroCommands.h"
#include "testing/macro/MacroTestFixture.h"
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
    const std::string mcr = FileText(Home() + "/m.mcr");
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
    EXPECT_EQ(FileText(Home() + "/t.txt"), "a?b");
    // ".MCR" reads as a macro file.
    WriteFile(Home() + "/u.MCR", std::string("\x02\0\0\0hi", 6));
    macro.ReadMacroFile(Home() + "/u.MCR", "MCR", 0);
    EXPECT_EQ(macro.m_strText, "hi");
}

TEST_F(MacroDialogTest, AMacroFileIsTakenWholeOrRefused) {
    struct Case {
        std::string name, bytes;
        size_t taken;      // the text's length when it is taken
        std::string says;  // else the start of the box
    };
    auto mcr = [](int32_t length, const std::string& text) {
        return std::string(reinterpret_cast<const char*>(&length), 4) + text;
    };
    const std::string h = Home();
    auto mismatch = [&](const std::string& name) {
        return "The text length that the macro file " + h + "/" + name +
               " gives does not match the text it holds.";
    };
    const Case cases[] = {
        {"fits.mcr", mcr(0x3FFFF, std::string(0x3FFFF, 'a')), 0x3FFFF, ""},
        {"fits.txt", std::string(0x3FFFF, 'b'), 0x3FFFF, ""},
        {"long.mcr", mcr(0x40000, std::string(0x40000, 'a')), 0,
         "The macro file " + h + "/long.mcr holds more than 262143 bytes of text."},
        {"long.txt", std::string(0x40000, 'b'), 0,
         "The macro file " + h + "/long.txt holds more than 262143 bytes of text."},
        // A length that is not the text's: neither a read past the end nor a text cut short.
        {"negative.mcr", mcr(-5, std::string(10, 'a')), 0, mismatch("negative.mcr")},
        {"short.mcr", mcr(100, std::string(10, 'a')), 0, mismatch("short.mcr")},
        {"cut.mcr", mcr(7, "disp: a\nsave: b"), 0, mismatch("cut.mcr")},
        {"nothing.mcr", mcr(0, "disp: a"), 0, mismatch("nothing.mcr")},
        {"empty.mcr", mcr(0, ""), 0, ""},
        {"zero.txt", std::string("disp: a\n\0save: b", 16), 0,
         "The macro file " + h + "/zero.txt holds a zero byte (at byte 8)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(h + "/" + c.name, c.bytes);
        CMacro macro;
        macro.m_strText = "kept";
        const bool isMcr = CMacro::IsMcrPath(c.name);
        EXPECT_EQ(macro.ReadMacroFile(h + "/" + c.name, isMcr ? "mcr" : "txt", 0),
                  c.says.empty() ? 1 : 0);
        const std::vector<std::string> boxes = Boxes();
        if (c.says.empty()) {
            EXPECT_EQ(macro.m_strText.size(), c.taken);
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_EQ(macro.m_strText, "kept");
            EXPECT_EQ(boxes, (Lines{c.says + " Nothing was read."}));
        }
    }
    // Writing is bounded the same way: a text a file cannot hold is not cut but refused.
    CMacro macro;
    EXPECT_EQ(macro.WriteMacroFile(h + "/w.mcr", "mcr", std::string(0x40000, 'c')), 0);
    EXPECT_EQ(Boxes(), (Lines{"The macro text holds more than 262143 bytes. Nothing was saved."}));
    EXPECT_FALSE(std::filesystem::exists(h + "/w.mcr"));
    EXPECT_EQ(macro.WriteMacroFile(h + "/w.mcr", "mcr", std::string(0x3FFFF, 'c')), 1);
    EXPECT_EQ(std::filesystem::file_size(h + "/w.mcr"), 0x3FFFFu + 4);
}

// A gigabyte of zeros (a sparse file: nothing is stored) is refused from its first bytes,
// at once, whether its length word says 0 or the editor's limit.
TEST_F(MacroDialogTest, AHugeFileIsRefusedBeforeItIsRead) {
    const std::string h = Home();
    const struct {
        std::string name, head;
    } cases[] = {
        {"zeros.mcr", std::string(4, '\0')},
        {"limit.mcr", std::string("\xff\xff\x03\0", 4)},
        {"zeros.txt", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = h + "/" + c.name;
        WriteFile(path, c.head);
        std::filesystem::resize_file(path, uintmax_t(1) << 30);
        g_strMacroText = "before\n";
        const long long before = BytesReadBy();
        EXPECT_EQ(RunMacroFile(*doc, path), 0);
        EXPECT_LT(BytesReadBy() - before, kFarLessThanAGigabyte);
        const std::vector<std::string> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(path), std::string::npos) << boxes[0];
        EXPECT_EQ(g_strMacroText, "before\n");
        std::filesystem::remove(path);
    }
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
            const bool byItself = files.AnswersByItself([&] {
                ui->QueueFileOpen({true, {f.path}, 1});
                host.Press(kRead);
            });
            EXPECT_TRUE(byItself) << f.path;
            EXPECT_EQ(Boxes(), (Lines{f.what == "unreadable" ? "Can not open file for read." : "Not a macro file."}))
                << f.path;
            EXPECT_EQ(macro.GetDlgItemText(kEditor), "keep");
            CMacro quiet;
            quiet.m_strText = "kept";
            EXPECT_TRUE(files.AnswersByItself([&] { quiet.ReadMacroFile(f.path, ext, 0); })) << f.path;
            EXPECT_EQ(quiet.m_strText, "kept");
        }
    }
}

TEST_F(MacroDialogTest, StartUpFileRunsAfterTheChecksOfRunMacro) {
    g_strMacroText = "before\n";
    // A failing line: its box, nothing changes, nothing runs.
    WriteFile(Home() + "/bad.txt", "disp: a\nfor: 0\n");
    EXPECT_EQ(RunMacroFile(*doc, Home() + "/bad.txt"), 0);
    EXPECT_EQ(
        Boxes(),
        (Lines{"Error in line 2: for: 0\nParameter range between 1.000000 and 99999.000000."}));
    EXPECT_EQ(g_strMacroText, "before\n");
    EXPECT_TRUE(Log().empty());

    // A loop left open or a call of no subroutine: refused as Run Macro refuses them, before
    // anything runs (nobody watches this road; the loop would run once).
    const struct {
        const char* text;
        const char* box;
    } unpaired[] = {
        {"fora: 3\ndisp: a\n", "For...Next loop are not paired."},
        {"for: 2\nfora: 3\ndisp: a\nnext\nnexta\n", "For...Next loop are not paired properly."},
        {"disp: a\ncall: Tail\n", "Called subroutine does not exist."},
    };
    for (const auto& c : unpaired) {
        SCOPED_TRACE(c.text);
        WriteFile(Home() + "/open.txt", c.text);
        EXPECT_EQ(RunMacroFile(*doc, Home() + "/open.txt"), 0);
        EXPECT_EQ(Boxes(), (Lines{c.box}));
        EXPECT_EQ(g_strMacroText, "before\n");
        EXPECT_TRUE(Log().empty());
    }

    WriteFile(Home() + "/loops.MCR", std::string("\x14\0\0\0folder: runs\ndisp: a", 24));
    std::filesystem::create_directory(Home() + "/runs");
    EXPECT_EQ(RunMacroFile(*doc, Home() + "/loops.MCR"), 1);
    EXPECT_EQ(Log(), (Lines{"a"}));
    EXPECT_EQ(g_strMacroText, "folder: runs\ndisp: a\n");
    EXPECT_EQ(g_strDataFolder, Home() + "/runs");

    // An unreadable file, or one that cannot be taken whole: its box, nothing runs, and the
    // macro text stays as it was.
    WriteFile(Home() + "/cut.txt", std::string("disp: b\n\0", 9));
    for (const char* name : {"/missing.mcr", "/cut.txt"}) {
        EXPECT_EQ(RunMacroFile(*doc, Home() + name), 0);
        const std::vector<std::string> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(Home() + name), std::string::npos) << boxes[0];
        EXPECT_EQ(g_strMacroText, "folder: runs\ndisp: a\n");
        EXPECT_TRUE(Log().empty());
    }
}

}  // namespace
