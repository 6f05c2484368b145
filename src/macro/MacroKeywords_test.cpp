#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "testing/macro/MacroTestFixture.h"
#include "macro/MacroTexts.h"
#include "platform/Clock.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ViewSurface.h"
#include "plot/EcView.h"
#include "datafile/FileCommands.h"
#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"

namespace {
using Lines = std::vector<std::string>;

class MacroKeywordsTest : public MacroFixture {
protected:
    // A document holding the CV fixture's points.
    void LoadData() {
        ASSERT_EQ(
            OnOpenDocument(*doc, std::string(QEL_SOURCE_DIR) + "/testdata/datafile/cv-1000.bin"),
            1);
        ASSERT_GT(doc->m_setup.PointCount, 0);
        g_strDataFolder = Home();  // opening the fixture made its folder the data folder
        Boxes();
    }
};

TEST_F(MacroKeywordsTest, SaveComposesFolderNameLoopSuffixAndOffsets) {
    LoadData();
    std::filesystem::create_directory(Home() + "/runs");
    // The unlettered loop's third pass with offset 10, loop B's first pass with offset 0.
    Run("folder: " + Home() +
        "/runs/\nfileno: 10\nfor: 3\nforb: 1\n"
        "save: cv.bin\nnextb\nnext\n");
    const std::string name = Home() + "/runs/cv_B1_13.bin";
    EXPECT_EQ(doc->m_strSavePath, name);
    // The plot and the window name the file as Save As names it, without its folder.
    EXPECT_EQ(doc->m_strDataName, "cv_B1_13");
    EXPECT_EQ(doc->GetTitle(), "cv_B1_13.bin");
    EXPECT_EQ(doc->GetPathName(), name);
    EXPECT_TRUE(Boxes().empty());
    for (const char* n : {"cv_B1_11.bin", "cv_B1_12.bin", "cv_B1_13.bin"})
        EXPECT_TRUE(std::filesystem::exists(Home() + "/runs/" + n)) << n;
    CEcDoc& back = NewDoc();
    ASSERT_EQ(OnOpenDocument(back, name), 1);
    EXPECT_EQ(back.m_setup.PointCount, doc->m_setup.PointCount);

    // The same macro again: the first pass meets the file of the first run, which it keeps;
    // the message names it and the macro ends there. "fileoverride" lets it replace them.
    const auto written = std::filesystem::last_write_time(name);
    const std::string text = "folder: " + Home() +
                             "/runs/\nfileno: 10\nfor: 3\nforb: 1\nsave: cv.bin\nnextb\nnext\n"
                             "disp: after\n";
    Log();
    Boxes();
    Run(text);
    EXPECT_EQ(Boxes(), (Lines{"File " + Home() +
                              "/runs/cv_B1_11.bin already exists.\nMacro command is terminated."}));
    EXPECT_EQ(Log(), (Lines{"Macro Error: File " + Home() + "/runs/cv_B1_11.bin already exists.",
                            "Macro command is terminated."}));
    EXPECT_EQ(std::filesystem::last_write_time(name), written);
    Run("fileoverride\n" + text);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Log(), (Lines{"after"}));
}

TEST_F(MacroKeywordsTest, SaveNamesAndFolders) {
    LoadData();
    struct Case {
        std::string text;
        std::string written;  // relative to the data folder
    };
    const Case cases[] = {
        {"save: data\n", "data.bin"},
        {"save:.bin\n", ".bin.bin"},
        // A dot is part of the name unless a data file's extension follows it.
        {"save:a.b.c\n", "a.b.c.bin"},
        {"save: rev_v0.05\n", "rev_v0.05.bin"},
        {"save: x.BIN\n", "x.bin"},
        {"save: y.csv\n", "y.bin"},
        {"save: z.\n", "z.bin"},
        {"save: runs.d/w\n", "runs.d/w.bin"},  // a folder's dot is no extension
        {"folder: runs\nsave: r\n", "runs/r.bin"},            // relative to the data folder
        {"folder: runs\nfolder:\nsave: back\n", "back.bin"},  // an empty folder clears it
        {"folder: runs/..\nsave: up\n", "up.bin"},            // ".." as given
        {"tsave: t.txt\n", "t.txt"},
        {"csvsave: c\n", "c.csv"},
    };
    std::filesystem::create_directory(Home() + "/runs");
    std::filesystem::create_directory(Home() + "/runs.d");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        doc->m_macro.saveFolder.clear();
        Run(c.text);
        EXPECT_TRUE(std::filesystem::exists(Home() + "/" + c.written));
        EXPECT_TRUE(Boxes().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(Home() + "/rev_v0.bin"));
    // "csvsave" uses the text format's separator, a tab included.
    g_nTextSeparator = 1;
    Run("csvsave: tabs\n");
    EXPECT_NE(FileText(Home() + "/tabs.csv").find('\t'), std::string::npos);
    g_nTextSeparator = 0;
}

// A macro's "tsave" and "csvsave" save the data as File/Save As does in text and CSV: the
// same rows, each value with the figures that read back as it, whatever Convert to Text is
// set to show (more when it shows more).
TEST_F(MacroKeywordsTest, TextSavesWriteTheValuesAsSaveAsDoes) {
    LoadData();
    auto rows = [](const std::string& text) {
        std::vector<std::string> lines;
        std::string line;
        for (char ch : text) {
            if (ch == '\n') {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                lines.push_back(line);
                line.clear();
            } else {
                line += ch;
            }
        }
        // The data rows: the last ten lines that hold a number.
        std::vector<std::string> last;
        for (size_t k = lines.size(); k-- > 0 && last.size() < 10;)
            if (!lines[k].empty() && (std::isdigit(static_cast<unsigned char>(lines[k][0])) || lines[k][0] == '-'))
                last.push_back(lines[k]);
        return last;
    };
    const int kept = g_nTextSigFigures;
    for (const int figures : {3, 4, 10}) {
        for (const char* ext : {"txt", "csv"}) {
            SCOPED_TRACE(testing::Message() << figures << " figures, ." << ext);
            g_nTextSigFigures = figures;
            const std::string tag = std::to_string(figures) + ext;
            const std::string keyword = std::string(ext) == "txt" ? "tsave" : "csvsave";
            Run(keyword + ": macro" + tag + "\n");
            EXPECT_TRUE(Boxes().empty());
            const std::string saved = Home() + "/saveas" + tag + "." + ext;
            ui->QueueFileSave(FileAnswer{true, {saved}, 1});
            doc->m_nSaveMode = 0;
            ASSERT_EQ(SaveDataAs(*doc), 1);
            const std::vector<std::string> macro = rows(FileText(Home() + "/macro" + tag + "." + ext));
            ASSERT_EQ(macro.size(), 10u);
            EXPECT_EQ(macro, rows(FileText(saved)));
            // The current, the row's last value, with at least nine figures: d.dddddddde...
            const std::string current = macro[0].substr(macro[0].find_last_of(",\t ") + 1);
            const size_t dot = current.find('.'), e = current.find('e');
            ASSERT_NE(dot, std::string::npos) << macro[0];
            ASSERT_NE(e, std::string::npos) << macro[0];
            EXPECT_EQ(int(e - dot - 1), std::max(figures, 9) - 1) << macro[0];
        }
    }
    g_nTextSigFigures = kept;
}

// The plot names the file a macro saved at once, as after File/Save As, not at some later
// repaint.
TEST_F(MacroKeywordsTest, ThePlotNamesTheSavedFileAtOnce) {
    LoadData();
    OffscreenViewSurface surface;  // outlives the view, which lets go of it
    CEcView view(*doc);
    view.Attach(surface);
    doc->UpdateAllViews();
    DrainPostedCalls();
    const int passes = surface.PassCount();
    Run("save: named\n");
    DrainPostedCalls();
    EXPECT_GT(surface.PassCount(), passes);
    const std::vector<std::string> texts = surface.Recording().Texts();
    bool named = false;
    for (size_t k = 0; k < texts.size(); ++k)
        named = texts[k].find("File: named") != std::string::npos || named;
    EXPECT_TRUE(named);
}

TEST_F(MacroKeywordsTest, ASaveThatCannotBeMadeSaysWhyAndEndsTheMacro) {
    // No data: nothing is written, and the macro does not go on as if it had been.
    Run("save: none\ndisp: on\n");
    EXPECT_EQ(Boxes(), (Lines{"Nothing to save in " + Home() +
                              "/none.bin: the document holds no data.\nMacro command is "
                              "terminated."}));
    EXPECT_FALSE(std::filesystem::exists(Home() + "/none.bin"));

    LoadData();
    WriteFile(Home() + "/plain", "a file, not a folder");
    std::filesystem::create_directory(Home() + "/taken.txt");
    struct Case {
        std::string text, box;
    };
    const std::string h = Home();
    const Case cases[] = {
        {"folder: " + h + "/plain\nsave: cv\n",
         "Can not open file for write: " + h + "/plain/cv.bin (" + h + "/plain is not a folder)."},
        {"folder: " + h + "/missing\ntsave: cv\n", "Can not open file for write: " + h +
                                                       "/missing/cv.txt (the folder " + h +
                                                       "/missing does not exist)."},
        {"tsave: taken\n",
         "Can not open file for write: " + h + "/taken.txt (a folder has that name)."},
    };
    // A name longer than a file name may be, beyond what the checker saw: a loop's number
    // added to a name at the limit.
    const std::string longest(NAME_MAX - 4, 'n');
    const Case tooLong = {"for: 1\nsave: " + longest + "\nnext\n",
                          "Can not open file for write: " + h + "/" + longest + "_1.bin (" +
                              std::strerror(ENAMETOOLONG) + ")."};
    const std::string before = doc->m_strDataName;
    const int points = doc->m_setup.PointCount;
    const std::string keptLead = "\nMacro command is terminated.\nThe data were kept as ";
    for (const Case& c : {cases[0], cases[1], cases[2], tooLong}) {
        SCOPED_TRACE(c.text);
        doc->m_macro.saveFolder.clear();
        Log();
        Run(c.text + "disp: on\n");
        // The data nobody could save under the name asked for are kept in the data folder.
        const Lines boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        ASSERT_EQ(boxes[0].substr(0, c.box.size() + keptLead.size()), c.box + keptLead);
        std::string kept = boxes[0].substr(c.box.size() + keptLead.size());
        ASSERT_FALSE(kept.empty());
        kept.pop_back();  // the sentence's full stop
        EXPECT_EQ(kept.substr(0, h.size() + 9), h + "/unsaved_");
        CDataFile back;
        ASSERT_EQ(CurrentRecordReader().ReadRecord(kept, back), 1) << kept;
        EXPECT_EQ(back.m_data.PointCount, points);
        std::filesystem::remove(kept);
        EXPECT_EQ(doc->m_strDataName, before);
        for (const std::string& line : Log()) EXPECT_NE(line, "on");
    }
}

TEST_F(MacroKeywordsTest, TheCheckerRefusesASaveNameTooLongToBeWritten) {
    CMacro macro;
    macro.SetFolder(Home());
    const std::string name(300, 'a');
    EXPECT_EQ(macro.CheckAllLines("save: " + name + "\n"), 0);
    EXPECT_EQ(Boxes(), (Lines{"Error in line 1: save: " + name + "\nFile " + Home() + "/" + name +
                              ".bin cannot be written: its name, with the loop's number added, is "
                              "longer than the 255 bytes a file name may have."}));
    // Room is left for the loop's numbers; a name well within the limit passes.
    EXPECT_EQ(macro.CheckAllLines("tsave: " + std::string(NAME_MAX - 4 - 8, 'b') + "\n"), 0);
    Boxes();
    EXPECT_EQ(macro.CheckAllLines("tsave: " + std::string(200, 'b') + "\n"), 1);
}

TEST_F(MacroKeywordsTest, SaveWritesNothingInTestMode) {
    LoadData();
    doc->m_strSavePath = "kept";
    doc->m_macro.testFlag = 1;
    Run("save: none\n");
    EXPECT_FALSE(std::filesystem::exists(Home() + "/none.bin"));
    EXPECT_EQ(doc->m_strSavePath, "kept");
    doc->m_macro.testFlag = 0;
}

TEST_F(MacroKeywordsTest, TextKeywordsAndSettings) {
    g_bIdentityRead = 1;
    Run("HEADER:Run 1\nnote: n 1\nrdvers\n");
    EXPECT_EQ(doc->m_strHeader, "Run 1");
    EXPECT_EQ(doc->m_strDataHeader, "Run 1");
    EXPECT_EQ(doc->m_strNote, "n 1");
    EXPECT_EQ(doc->m_strDataNote, "");
    EXPECT_EQ(g_bIdentityRead, 0);
    g_bIdentityRead = 1;
    Run("folder: " + Home() + "\n");
    EXPECT_EQ(g_bIdentityRead, 0);

    Run("fileno: 12.7\nfilenoJ: 3\nmbox: Change the electrode\nwbox: anything\n");
    EXPECT_EQ(doc->m_macro.fileOffset[0], 12);
    EXPECT_EQ(doc->m_macro.fileOffset[10], 3);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Changetheelectrode");
    EXPECT_EQ(ui->boxes[0].caption, "Inform");
    Boxes();
}

TEST_F(MacroKeywordsTest, FolderNormalisation) {
    struct Case {
        std::string argument, folder;
    };
    const std::string h = Home();
    const Case cases[] = {
        {"  " + h + "/data/  ", h + "/data"},
        {h + "/data//", h + "/data/"},
        {h + "/data\\", h + "/data"},
        {"runs", h + "/runs"},
    };
    for (const Case& c : cases) {
        Run("folder:" + c.argument + "\n");
        EXPECT_EQ(doc->m_macro.saveFolder, c.folder) << c.argument;
    }
}

}  // namespace
