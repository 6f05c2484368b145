#include <filesystem>

#include "testing/macro/MacroTestFixture.h"
#include "macro/MacroTexts.h"
#include "platform/Locations.h"

namespace {
using Lines = std::vector<std::string>;

// A macro text and the one box its checks show ("" when it passes).
struct Case {
    const char* text;
    const char* box;
};

class MacroCheckerTest : public MacroFixture {
protected:
    // The one box the checks show for a text, or "" when it passes.
    std::string Check(const std::string& text) {
        CMacro macro;
        macro.SetFolder(Home());
        Boxes();
        const int passed = macro.CheckMacro(text);
        const Lines boxes = Boxes();
        EXPECT_EQ(passed, boxes.empty()) << text;
        EXPECT_LE(boxes.size(), 1u) << text;
        return boxes.empty() ? std::string() : boxes[0];
    }
};

TEST_F(MacroCheckerTest, LineErrorsNameTheLineWithoutItsComment) {
    // clang-format off
    const Case cases[] = {
        {"for: 0\nnext",            "Error in line 1: for: 0\nParameter range between 1.000000 and 99999.000000."},
        {"disp: a\nfor 3\nnext",    "Error in line 2: for 3\nInvalid command."},
        {"for: x\nnext",            "Error in line 1: for: x\nThe command should have a parameter but not found."},
        {"for: 2\nnext: 2 # c",     "Error in line 2: next: 2 \nThe command should not have a parameter."},
        {"frobnicate",              "Error in line 1: frobnicate\nInvalid command."},
        {"mbox:Step 2",             "Error in line 1: mbox:Step 2\nThe command should not have a parameter."},
        {"ret: 1",                  "Error in line 1: ret: 1\nThe command should not have a parameter."},
        {":5",                      "Error in line 1: :5\nInvalid command."},
        {"fileno: -1",              "Error in line 1: fileno: -1\nParameter range between 0.000000 and 99999.000000."},
        {"save:",                   "Error in line 1: save:\nFilename has to be provided."},
        {"for: 2\nnext: abc",       ""},
        {"// note\n-- note\n\\x\n", ""},
        {"# only a comment\n\n:x",  ""},
        {"mbox: Change electrode",  ""},
        {"wbox: anything",          ""},
        {"disp: 1 2 3\nnote: 4\nheader: 5\nrdvers", ""},
        {"fileno: 12.7\nfilenoJ=0", ""},
        // Lines count from the text's start whatever ends them; the last needs no line feed.
        {"disp: a\r\n\r\n\nfor: 0\r\nnext\r\n", "Error in line 4: for: 0\nParameter range between 1.000000 and 99999.000000."},
        {"disp: a\n\n\nfrobnicate",  "Error in line 4: frobnicate\nInvalid command."},
        {"disp: a\n\n\nfrobnicate\n", "Error in line 4: frobnicate\nInvalid command."},
        {"",                        ""},
        {"\n\n",                    ""},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(Check(c.text), c.box) << c.text;
}

TEST_F(MacroCheckerTest, LoopsPairLikeBrackets) {
    using namespace MacroTexts;
    const Case cases[] = {
        {"for: 2\nfora: 2\nnext\nnexta", kLoopsNotPairedProperly},
        {"for: 2\nnext\nnext", kLoopsNotPaired},
        {"next\nfor: 2", kLoopsNotPairedProperly},
        {"for: 2\nnexta", kLoopsNotPairedProperly},
        {"for: 2\nfora: 3\nnexta\nnext\nforj: 1\nnextj", ""},
        {"for: 2\nfor: 3\nnext\nnext", ""},  // the runner refuses it
    };
    for (const Case& c : cases) EXPECT_EQ(Check(c.text), c.box) << c.text;
}

TEST_F(MacroCheckerTest, SubroutinesPairAndNamesAreUnique) {
    using namespace MacroTexts;
    const Case cases[] = {
        {"sub: A\nsub: B\nret\nret", kSubRetNotPaired},
        {"sub: A\ndisp: x", kSubRetNotPaired},
        {"ret", kSubRetNotPaired},
        {"sub:\nret", kSubWithoutName},
        {"sub: A\nret\nsub: A\nret", kSubSameName},
        {"call:\nsub: A\nret", kCallWithoutName},
        {"call: B\nsub: A\nret", kCalledSubMissing},
        {"call: a\nsub: A\nret", kCalledSubMissing},
        // The calls are weighed after the pairs and names, in the order of their lines.
        {"call: B\ncall:\nsub: A\nret", kCalledSubMissing},
        {"call:\ncall: B\nsub: A\nret", kCallWithoutName},
        {"call: B\nsub: A\nret\nsub: A\nret", kSubSameName},
        {"call:\nsub: A\nsub: C\nret\nret", kSubRetNotPaired},
        {"sub: A\ncall: A\nret\ncall: A", ""},
        {"call: A\nsub: a\nret\nsub: A\nret", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Check(c.text), c.box) << c.text;
}

TEST_F(MacroCheckerTest, SaveAndFolderRules) {
    WriteFile(Home() + "/cv.bin", "keep");
    const std::string exists =
        "Error in line 1: save: cv.bin\nFile " + Home() + "/cv.bin already exists.";
    EXPECT_EQ(Check("save: cv.bin"), exists);
    EXPECT_EQ(Check("tsave: cv.bin"), "");  // another extension
    // The name the save will write: a dot that starts no data-file extension stays in it.
    EXPECT_EQ(Check("save: cv.05"), "");
    WriteFile(Home() + "/cv.05.bin", "keep");
    EXPECT_EQ(Check("save: cv.05"),
              "Error in line 1: save: cv.05\nFile " + Home() + "/cv.05.bin already exists.");
    WriteFile(Home() + "/plain", "x");
    EXPECT_EQ(
        Check("folder: " + Home() + "/plain"),
        "Error in line 1: folder: " + Home() + "/plain\nFile folder " + Home() + "/plain invalid.");
    // A failed file check names the folder it tried, also when the save folder is empty or
    // holds only part of the path.
    EXPECT_EQ(Check("save: " + Home() + "/plain/x"), "Error in line 1: save: " + Home() +
                                                         "/plain/x\nFile folder " + Home() +
                                                         "/plain invalid.");
    EXPECT_EQ(Check("save: sub/../x"),
              "Error in line 1: save: sub/../x\nFile folder " + Home() + "/sub/.. invalid.");
    {
        CMacro macro;  // no folder given: names resolve in the program folder
        EXPECT_EQ(macro.CheckAllLines("save: sub/../x\n"), 0);
        EXPECT_EQ(Boxes(), (Lines{"Error in line 1: save: sub/../x\nFile folder " +
                                  Locations::ProgramFolder() + "/sub/.. invalid."}));
    }
    // Once the folder is there, the same line passes: it names a file in its parent.
    std::filesystem::create_directory(Home() + "/sub");
    EXPECT_EQ(Check("save: sub/../x"), "");

    // A name that leads out of its folder with ".." is refused, whichever save keyword and
    // however deep it first goes; ".." inside a name, or a climb that stays in, is no way out.
    std::filesystem::create_directories(Home() + "/out/deep");
    const struct {
        std::string text;
        int line;
        const char *file, *folder;  // the refused file and its folder, below Home(); none: passes
    } ways[] = {
        {"save: ../x", 1, "/../x.bin", ""},
        {"save: ../cv.bin", 1, "/../cv.bin", ""},
        {"tsave: out/../../x", 1, "/out/../../x.txt", ""},
        {"csvsave: ./.././x.csv", 1, "/./.././x.csv", ""},
        {"folder: out\nsave: deep/../../../x", 2, "/out/deep/../../../x.bin", "/out"},
        {"folder: out\nsave: ../x", 2, "/out/../x.bin", "/out"},
        {"folder: out\nsave: deep/../x", 0, nullptr, nullptr},
        {"save: out//deep/../../y", 0, nullptr, nullptr},
        {"save: ..y", 0, nullptr, nullptr},
        {"save: y..", 0, nullptr, nullptr},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.text);
        if (!w.file) {
            EXPECT_EQ(Check(w.text), "");
            continue;
        }
        const size_t lf = w.text.rfind('\n');
        const std::string line = lf == std::string::npos ? w.text : w.text.substr(lf + 1);
        EXPECT_EQ(Check(w.text), "Error in line " + std::to_string(w.line) + ": " + line +
                                     "\nFile " + Home() + w.file + " is outside the folder " +
                                     Home() + w.folder + ": its name leads out with \"..\".");
    }
    EXPECT_FALSE(std::filesystem::exists(Home() + "/../x.bin"));

    // With a folder given, a save's path taken whole, or through a subfolder that links
    // elsewhere, is refused as well; a whole path into the folder is no way out.
    std::filesystem::create_directory(Home() + "/elsewhere");
    std::filesystem::create_directory_symlink(Home() + "/elsewhere", Home() + "/out/linked");
    const struct {
        std::string save;
        const char* file;  // below Home(); none: passes
    } paths[] = {
        {"save: linked/x", "/out/linked/x.bin"},
        {"tsave: linked/deep/../x", "/out/linked/deep/../x.txt"},
        {"save: " + Home() + "/elsewhere/x", "/elsewhere/x.bin"},
        {"csvsave: " + Home() + "/x", "/x.csv"},
        {"save: " + Home() + "/out/deep/x", nullptr},
        {"save: deep/x", nullptr},
    };
    for (const auto& p : paths) {
        SCOPED_TRACE(p.save);
        const std::string text = "folder: out\n" + p.save;
        if (!p.file) {
            EXPECT_EQ(Check(text), "");
            continue;
        }
        EXPECT_EQ(Check(text), "Error in line 2: " + p.save + "\nFile " + Home() + p.file +
                                   " is outside the folder " + Home() +
                                   "/out: its path, or a link on it, leads elsewhere.");
    }
    // The macro's own folder (here the home) holds the same rule: a whole path inside it passes.
    EXPECT_EQ(Check("save: " + Home() + "/elsewhere/x"), "");

    // A checked folder becomes the folder that names resolve in; its files stay untouched.
    std::filesystem::create_directory(Home() + "/runs");
    WriteFile(Home() + "/runs/a.bin", "user data");
    CMacro macro;
    macro.SetFolder(Home());
    EXPECT_EQ(macro.CheckAllLines("folder: runs/\nsave: a\n"), 0);
    EXPECT_EQ(macro.m_strFolder, Home() + "/runs");
    EXPECT_EQ(Boxes(),
              (Lines{"Error in line 2: save: a\nFile " + Home() + "/runs/a.bin already exists."}));
    EXPECT_EQ(FileText(Home() + "/runs/a.bin"), "user data");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Home() + "/runs"),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
