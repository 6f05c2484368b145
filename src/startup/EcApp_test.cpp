#include "app/EcApp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "app/AboutDlg.h"
#include "app/AppIds.h"
#include "app/ConfigFile.h"
#include "app/EcDoc.h"
#include "app/FrameLink.h"
#include "app/Globals.h"
#include "platform/BinaryFile.h"
#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/Locations.h"
#include "platform/Profile.h"
#include "platform/ScriptedUi.h"
#include "techniques/M2360.h"
#include "techniques/TechniqueDialogSettings.h"
#include "testing/ProgramParts.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A program folder of its own (with a '.' in its name, which must not matter), the
// scripted Ui, the virtual clock and a headless main window.
class EcAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qel.app.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        setenv("QEL_HOME", m_dir.c_str(), 1);
        Locations::ResetForTests();
        SetClock(&m_clock);
        ResetGlobalsForTests();
        CEcDoc::ResetProcessStateForTests();
        ResetTechniqueDialogSettings();
        m_ui = std::make_unique<ScriptedUi>();
    }
    void TearDown() override {
        m_app.reset();
        EXPECT_EQ(m_ui->UnansweredCount(), 0);
        m_ui.reset();
        SetClock(nullptr);
        ResetGlobalsForTests();
        CEcDoc::ResetProcessStateForTests();
        ResetTechniqueDialogSettings();
        unsetenv("QEL_HOME");
        Locations::ResetForTests();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    CEcApp& NewApp() {
        m_app.reset();
        m_frame = HeadlessFrameLink{};
        m_app = std::make_unique<CEcApp>();
        m_app->SetFrameLink(&m_frame);
        return *m_app;
    }
    CEcApp& Started(const std::vector<std::string>& args = {}) {
        CEcApp& app = NewApp();
        EXPECT_EQ(app.InitInstance(args), 1);
        return app;
    }
    std::string Stem() const { return m_dir + "/" + Locations::ExecutableName(); }
    std::string Ini() const { return Stem() + ".ini"; }
    void WriteIni(const std::string& text) { WriteFile(Ini(), text); }

    std::string m_dir;
    VirtualClock m_clock;
    std::unique_ptr<ScriptedUi> m_ui;
    HeadlessFrameLink m_frame;
    std::unique_ptr<CEcApp> m_app;
};

TEST_F(EcAppTest, FirstStartCreatesTheIniAndExitWritesTheSixKeys) {
    CEcApp& app = Started();
    EXPECT_TRUE(fs::exists(Ini()));
    EXPECT_EQ(Profile::File(), Ini());
    EXPECT_EQ(app.m_bVersionChanged, 1);
    EXPECT_EQ(app.m_bBarsReset, 1);
    EXPECT_EQ(app.m_bModelChanged, 1);
    EXPECT_EQ(m_frame.barRestores, 0);  // "InstrumentModel" absent
    EXPECT_TRUE(m_frame.created);
    EXPECT_TRUE(m_frame.shown);
    EXPECT_TRUE(m_ui->landscapeSet);
    EXPECT_EQ(app.GetDocumentCount(), 1);
    EXPECT_EQ(app.GetActiveDocument(), app.GetDocument(0));
    EXPECT_EQ(app.IsStartupComplete(), 1);
    EXPECT_EQ(g_strProgramPathNoExt, Stem());

    EXPECT_EQ(app.ExitInstance(), 0);
    const struct {
        const char* key;
        int value;
    } keys[] = {{"UseOldHelp", 0},           {"ProgramVersion", 2405},
                {"InstrumentModel", 2300},   {"InstrumentModelExt", 6},
                {"HideWin8PinTipOnStartup", 0}, {"AutoscanDisabledOnStartup", 0}};
    for (const auto& k : keys) {
        EXPECT_TRUE(Profile::HasKey("CEcApp", k.key)) << k.key;
        EXPECT_EQ(Profile::GetProfileInt("CEcApp", k.key, -1), k.value) << k.key;
    }
    // The technique dialog's settings are saved with them.
    EXPECT_TRUE(Profile::HasKey("CM2360", "ShowOnStartup"));

    // The next start finds this build's model and version: the bar layout comes back.
    CEcApp& again = Started();
    EXPECT_EQ(again.m_bModelChanged, 0);
    EXPECT_EQ(again.m_bVersionChanged, 0);
    EXPECT_EQ(again.m_bBarsReset, 0);
    EXPECT_EQ(m_frame.barRestores, 1);
}

std::string FileText(const std::string& path) {
    std::vector<uint8_t> bytes;
    ReadWholeFile(path, bytes, 1 << 20);
    return std::string(bytes.begin(), bytes.end());
}

// A second program on the same settings would write its INI and configuration files over the
// first's at its exit and empty the first's run log with its runs: it is refused at start,
// reads and writes nothing, and says who holds the settings.
TEST_F(EcAppTest, ASecondProgramOnTheSameSettingsIsRefusedAndWritesNothing) {
    CEcApp& first = Started();
    first.ExitInstance();
    const std::string ini = FileText(Ini()), cfg = FileText(Stem() + ".cfg");
    ASSERT_FALSE(cfg.empty());
    m_ui->boxes.clear();
    {
        HeadlessFrameLink frame;
        CEcApp second;
        second.SetFrameLink(&frame);
        EXPECT_EQ(second.InitInstance({}), 0);
        EXPECT_EQ(m_ui->Texts(),
                  std::vector<std::string>{"QEL is already running with the settings in " + m_dir +
                                           " (process " + std::to_string(getpid()) +
                                           ").\n\nOnly one QEL at a time can use these settings and "
                                           "their run log. Use the window that is open, or close it "
                                           "and start again."});
        EXPECT_FALSE(frame.created);
        EXPECT_EQ(second.GetDocumentCount(), 0);
        EXPECT_EQ(second.ExitInstance(), 1);
    }
    // An unattended start is refused on its standard error: no box waits for a click, and the
    // holder's macro log gets no line of it.
    const std::string macroLog = Locations::InFolder("macro.log");
    const std::string logBefore = FileText(macroLog);
    m_ui->boxes.clear();
    {
        HeadlessFrameLink frame;
        CEcApp second;
        second.SetFrameLink(&frame);
        testing::internal::CaptureStderr();
        EXPECT_EQ(second.InitInstance({"-runmacro:" + m_dir + "/m.txt"}), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("QEL is already running with the settings in " + m_dir), std::string::npos) << said;
        EXPECT_TRUE(m_ui->Texts().empty());
        EXPECT_FALSE(frame.created);
        second.ExitInstance();
    }
    EXPECT_EQ(FileText(macroLog), logBefore);
    EXPECT_EQ(FileText(Ini()), ini);
    EXPECT_EQ(FileText(Stem() + ".cfg"), cfg);
    // Once the first has gone, the settings are free again.
    m_app.reset();
    m_ui->boxes.clear();
    Started();
    EXPECT_TRUE(m_ui->Texts().empty());
}

// What keeps the settings from being kept or locked is said at start: a lock file that
// cannot be used (the folder's own lock still refuses a second program), an INI file that is
// no plain file (never replaced by one at exit), a folder that takes no new file.
TEST_F(EcAppTest, SettingsThatCannotBeKeptOrLockedAreSaidAtStart) {
    const std::string lock = Stem() + ".lock", shared = m_dir + "/shared.ini";
    const std::string alone =
        "QEL is already running with the settings in " + m_dir +
        ".\n\nOnly one QEL at a time can use these settings and their run log. Use the window "
        "that is open, or close it and start again.";

    // A link at the lock file's name.
    fs::create_symlink(m_dir + "/none", lock);
    CEcApp& first = Started();
    EXPECT_EQ(m_ui->Texts(), std::vector<std::string>{"The lock file " + lock +
                                                       " cannot be used (a link stands at its "
                                                       "name). Remove what stands at its name."});
    m_ui->boxes.clear();
    {
        HeadlessFrameLink frame;
        CEcApp second;
        second.SetFrameLink(&frame);
        EXPECT_EQ(second.InitInstance({}), 0);
        EXPECT_EQ(m_ui->Texts(), std::vector<std::string>{alone});
        second.ExitInstance();
    }
    first.ExitInstance();
    m_app.reset();
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(lock)));
    fs::remove(lock);

    // A link at the INI file's name: read through, never written.
    fs::rename(Ini(), shared);
    fs::create_symlink(shared, Ini());
    const std::string before = FileText(shared);
    m_ui->boxes.clear();
    Started().ExitInstance();
    EXPECT_EQ(m_ui->Texts(), std::vector<std::string>{"The settings file " + Ini() +
                                                       " cannot be written (a link stands at its "
                                                       "name). Settings changed now will not be "
                                                       "kept; put a plain file at its name, or "
                                                       "nothing, to keep them."});
    m_app.reset();
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Ini())));
    EXPECT_EQ(FileText(shared), before);
    fs::remove(Ini());
    fs::rename(shared, Ini());

    // A folder that takes no new file (permissions do not hold for root).
    if (geteuid() == 0) return;
    chmod(m_dir.c_str(), 0555);
    m_ui->boxes.clear();
    Started().ExitInstance();
    m_app.reset();
    chmod(m_dir.c_str(), 0755);
    EXPECT_EQ(m_ui->Texts(),
              std::vector<std::string>{
                  "The folder " + m_dir +
                  " cannot be written (Permission denied). Nothing QEL keeps there can be saved: "
                  "settings changed now are lost at exit, and the run log of Retrieve is not "
                  "written."});
}

// A configuration file that cannot be read is kept beside under ".bad" and said at start;
// the new file holds the defaults, and the exit's write leaves the kept one alone.
TEST_F(EcAppTest, AnUnreadableConfigurationFileIsSaidAndKeptBeside) {
    const std::string cfg = Stem() + ".cfg", bad = cfg + ".bad";
    std::string random(3000, '\0');
    for (size_t k = 0; k < random.size(); ++k) random[k] = char((k * 7919 + 13) % 251);
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::string why;
        std::function<bool(const struct stat&)> kept;
    } cases[] = {
        {"pipe", [&] { mkfifo(cfg.c_str(), 0644); }, "it is not a regular file",
         [](const struct stat& st) { return S_ISFIFO(st.st_mode); }},
        {"device", [&] { fs::create_symlink("/dev/zero", cfg); }, "it is not a regular file",
         [](const struct stat& st) { return S_ISLNK(st.st_mode); }},
        {"link loop", [&] { fs::create_symlink(cfg, cfg); }, "Too many levels of symbolic links",
         [](const struct stat& st) { return S_ISLNK(st.st_mode); }},
        {"folder", [&] { fs::create_directory(cfg); }, "it is a folder",
         [](const struct stat& st) { return S_ISDIR(st.st_mode); }},
        {"huge", [&] { WriteFile(cfg, "x"); fs::resize_file(cfg, 100ull << 20); }, "it is far too large",
         [](const struct stat& st) { return S_ISREG(st.st_mode) && st.st_size == (100ll << 20); }},
        {"random", [&] { WriteFile(cfg, random); },
         "it is not a configuration file of this version of the program",
         [&](const struct stat& st) { return S_ISREG(st.st_mode) && FileText(bad) == random; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_app.reset();
        fs::remove_all(cfg);
        fs::remove_all(bad);
        c.plant();
        m_ui->boxes.clear();
        CEcApp& app = Started();
        EXPECT_EQ(m_ui->Texts(), std::vector<std::string>{"The configuration file " + cfg +
                                                          " could not be read (" + c.why +
                                                          "). It was kept as " + bad +
                                                          ", and the settings start from their defaults."});
        app.ExitInstance();
        m_app.reset();  // the documents write the settings
        struct stat st {};
        ASSERT_EQ(lstat(bad.c_str(), &st), 0);
        EXPECT_TRUE(c.kept(st));
        std::vector<uint8_t> bytes;
        ASSERT_EQ(ReadWholeFile(cfg, bytes), 1);
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24, 62080);
        CEcDoc::ResetProcessStateForTests();
    }
    // A second unreadable file does not replace the first one kept.
    m_app.reset();
    WriteFile(cfg, "junk");
    m_ui->boxes.clear();
    Started();
    EXPECT_EQ(FileText(cfg + ".bad2"), "junk");
    ASSERT_EQ(m_ui->Texts().size(), 1u);
    EXPECT_NE(m_ui->Texts()[0].find("It was kept as " + cfg + ".bad2,"), std::string::npos);
    EXPECT_EQ(FileText(bad), random);
}

// A configuration file cut short, or with bytes after its end, is damaged: it is named and kept
// beside under ".bad" as an unreadable one is, the settings it held before the damage are
// read, and the file written in its place is whole (the exit's write no longer replaces it
// without a word).
TEST_F(EcAppTest, ADamagedConfigurationFileIsSaidKeptBesideAndRepaired) {
    const std::string cfg = Stem() + ".cfg", bad = cfg + ".bad";
    g_nTextSigFigures = 7;
    {
        Started().ExitInstance();
        m_app.reset();
    }
    const std::string good = FileText(cfg);
    ASSERT_GT(good.size(), 1300u);
    struct Case {
        const char* what;
        std::string bytes;
        int sigFigures;  // after the start: read from the file, or kept as it was (5)
    } cases[] = {
        {"header only", good.substr(0, 8), 5},
        {"cut in the fixed part", good.substr(0, 100), 5},
        {"1 MB appended", good + std::string(1 << 20, 'x'), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_app.reset();
        CEcDoc::ResetProcessStateForTests();
        fs::remove_all(bad);
        WriteFile(cfg, c.bytes);
        g_nTextSigFigures = 5;
        m_ui->boxes.clear();
        CEcApp& app = Started();
        EXPECT_EQ(m_ui->Texts(),
                  std::vector<std::string>{"The configuration file " + cfg +
                                           " is damaged (it ends early, or holds bytes past its end). It "
                                           "was kept as " + bad +
                                           "; the settings it held before the damage were read, the "
                                           "others start from their defaults."});
        EXPECT_EQ(g_nTextSigFigures, c.sigFigures);
        app.ExitInstance();
        m_app.reset();
        std::vector<uint8_t> kept;
        ASSERT_EQ(ReadWholeFile(bad, kept), 1);
        EXPECT_TRUE(std::string(kept.begin(), kept.end()) == c.bytes);
        // The file written in its place reads whole: the next start says nothing.
        m_ui->boxes.clear();
        Started();
        EXPECT_TRUE(m_ui->Texts().empty());
        EXPECT_EQ(g_nTextSigFigures, c.sigFigures);
        m_app.reset();
    }
}

// A settings value the program never writes (a number out of range or with bytes after it,
// control bytes or a NUL in a string, a string longer than any it writes) steers nothing: the
// key reads as its default, the file and the key are named, a copy of the file is kept as
// ".bad" and the value taken out of the file at once, the exit writes the default, and the
// next start says nothing; nor does a start after one that ended without its exit (a macro's
// "forcequit"), and no second copy is kept.
TEST_F(EcAppTest, DamagedSettingsAreSaidKeptBesideAndReplacedAtExit) {
    const std::string bad = Ini() + ".bad";
    const std::string huge(100000, 'x');
    struct Case {
        const char* what;
        std::string ini;
        const char* keys;  // as the message names them; empty: nothing is said
        const char* section;
        const char* key;
        const char* written;  // the key's value after the exit; nullptr: absent
        std::function<void(CEcApp&)> check;
    } cases[] = {
        {"lowest int in a flag", "[CEcApp]\nAutoscanDisabledOnStartup=-2147483648\n",
         "AutoscanDisabledOnStartup in [CEcApp]", "CEcApp", "AutoscanDisabledOnStartup", "0",
         [](CEcApp& app) { EXPECT_EQ(app.IsAutoscanOnStartup(), 1); }},
        {"NUL after a flag", "[CM2360]\nShowOnStartup=1" + std::string(2, '\0') + "\n",
         "ShowOnStartup in [CM2360]", "CM2360", "ShowOnStartup", "0",
         [](CEcApp&) { EXPECT_EQ(TechniqueSettings().showOnStartup, 0); }},
        {"technique not offered", "[CM2360]\nDefaultTechnique=6\n",
         "DefaultTechnique in [CM2360]", "CM2360", "DefaultTechnique", "0",
         [](CEcApp&) { EXPECT_EQ(TechniqueSettings().defaultTechnique, 0); }},
        {"technique beyond the table", "[CM2360]\nDefaultTechnique=999\n",
         "DefaultTechnique in [CM2360]", "CM2360", "DefaultTechnique", "0",
         [](CEcApp&) { EXPECT_EQ(TechniqueSettings().defaultTechnique, 0); }},
        {"control byte in a category", "[CM2360]\nCategories=Potential\x01Sweep|\n",
         "Categories in [CM2360]", "CM2360", "Categories", "",
         [](CEcApp&) { EXPECT_TRUE(TechniqueSettings().expandCategory.empty()); }},
        {"huge category list", "[CM2360]\nCategories=" + huge + "|\n",
         "Categories in [CM2360]", "CM2360", "Categories", "",
         [](CEcApp&) { EXPECT_TRUE(TechniqueSettings().expandCategory.empty()); }},
        {"NUL in a recent file", "[Recent File List]\nFile1=/tmp/a" + std::string(1, '\0') + "b.bin\n",
         "File1 in [Recent File List]", "Recent File List", "File1", nullptr,
         [](CEcApp& app) { EXPECT_EQ(app.RecentFiles().GetCount(), 0); }},
        {"huge recent file", "[Recent File List]\nFile1=/" + huge + "\nFile2=/tmp/k.bin\n",
         "File1 in [Recent File List]", "Recent File List", "File1", "/tmp/k.bin",
         [](CEcApp& app) { EXPECT_EQ(app.RecentFiles().GetCount(), 1); }},
        {"two keys", "[CMacro]\nRunOnOK=2\n[CEcApp]\nUseOldHelp=yes\n",
         "UseOldHelp in [CEcApp], RunOnOK in [CMacro]", "CMacro", "RunOnOK", "0", nullptr},
        // The names before the last separator are read, the rest ignored: not damage.
        {"text after the last separator", "[CM2360]\nCategories=PotentialSweep|Time-Based\n"
         "ExpandCategoryPotentialSweep=1\n", "", "CM2360", "Categories", "PotentialSweep|",
         [](CEcApp&) {
             EXPECT_EQ(TechniqueSettings().expandCategory,
                       (std::map<std::string, int>{{"PotentialSweep", 1}}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_app.reset();
        ResetTechniqueDialogSettings();
        fs::remove_all(bad);
        WriteIni(c.ini);
        m_ui->boxes.clear();
        CEcApp* app = &Started();
        if (*c.keys) {
            EXPECT_EQ(m_ui->Texts(),
                      std::vector<std::string>{"The settings file " + Ini() +
                                               " is damaged: it holds values this program cannot use for " +
                                               c.keys + ". A copy was kept as " + bad +
                                               ", and the damaged values were taken out of the file: these "
                                               "settings start from their defaults."});
            EXPECT_TRUE(FileText(bad) == c.ini);
            // Ended without its exit, the program wrote no settings: the next start finds
            // nothing damaged and keeps no second copy.
            m_app.reset();
            ResetTechniqueDialogSettings();
            m_ui->boxes.clear();
            app = &Started();
            EXPECT_TRUE(m_ui->Texts().empty());
            EXPECT_FALSE(fs::exists(bad + "2"));
        } else {
            EXPECT_TRUE(m_ui->Texts().empty());
            EXPECT_FALSE(fs::exists(bad));
        }
        if (c.check) c.check(*app);
        app->ExitInstance();
        if (c.written)
            EXPECT_EQ(Profile::GetProfileString(c.section, c.key, "absent"), c.written);
        else
            EXPECT_FALSE(Profile::HasKey(c.section, c.key));
        m_app.reset();
        ResetTechniqueDialogSettings();
        m_ui->boxes.clear();
        Started();
        EXPECT_TRUE(m_ui->Texts().empty());
        m_app.reset();
    }
}

TEST_F(EcAppTest, PinTipChoiceSurvivesTheExit) {
    WriteIni("[CEcApp]\nHideWin8PinTipOnStartup=1\n");
    Started().ExitInstance();
    EXPECT_EQ(Profile::GetProfileInt("CEcApp", "HideWin8PinTipOnStartup", -1), 1);
}

TEST_F(EcAppTest, BarLayoutIsRestoredOnlyForThisBuildsModel) {
    const struct {
        const char* ini;
        int modelChanged;
    } cases[] = {
        {"", 1},
        {"[CEcApp]\nInstrumentModel=2300\n", 1},                         // no extension key
        {"[CEcApp]\nInstrumentModel=30359\nInstrumentModelExt=6\n", 1},  // present, differs
        {"[CEcApp]\nInstrumentModel=2300\nInstrumentModelExt=5\n", 1},
        {"[cecapp]\ninstrumentmodel = 2300\nINSTRUMENTMODELEXT=6\n", 0},
        {"[CEcApp]\nInstrumentModel=2300\nInstrumentModelExt=6\n", 0},
    };
    for (const auto& c : cases) {
        WriteIni(c.ini);
        CEcApp& app = Started();
        EXPECT_EQ(app.m_bModelChanged, c.modelChanged) << c.ini;
        EXPECT_EQ(m_frame.barRestores, c.modelChanged ? 0 : 1) << c.ini;
    }
}

TEST_F(EcAppTest, ProgramFilesLiveInTheProgramFolder) {
    CEcApp& app = Started();
    // The folder name holds a '.', the program name none: nothing is cut at the folder's dot.
    EXPECT_EQ(app.GetRunStateFilePath(), Stem() + ".tmp");
    EXPECT_EQ(app.GetHelpFilePath(), Stem() + ".chm");
    EXPECT_EQ(app.GetHelpType(), CEcApp::HelpHtml);
}

TEST_F(EcAppTest, IniThatCannotBeCreatedWarnsAndStartsAnyway) {
    // The program folder lies below a plain file: nothing can be created there.
    WriteFile(m_dir + "/file", "x");
    setenv("QEL_HOME", (m_dir + "/file/sub").c_str(), 1);
    Locations::ResetForTests();
    m_ui->QueueAnswer(IDOK);
    m_ui->QueueAnswer(IDOK);
    CEcApp& app = Started();
    // The folder is named first, then the INI file's warning follows.
    ASSERT_EQ(m_ui->boxes.size(), 2u);
    EXPECT_EQ(m_ui->boxes[0].text,
              "The folder " + m_dir + "/file/sub cannot be written (Not a directory). Nothing QEL "
              "keeps there can be saved: settings changed now are lost at exit, and the run log "
              "of Retrieve is not written.\n\nA second QEL started on the same settings will not "
              "be kept off: the two would share one run log and write their settings over each "
              "other's.");
    EXPECT_EQ(m_ui->boxes[1].text, "Warning - Program INI file could not be written in Unicode.");
    EXPECT_EQ(app.GetDocumentCount(), 1);
}

TEST_F(EcAppTest, OldHelpNeedsTheHlpFile) {
    // Chosen but missing: HTML help, and 0 is written at exit.
    WriteIni("[CEcApp]\nUseOldHelp=1\n");
    CEcApp& app = Started();
    EXPECT_EQ(app.GetUseOldHelp(), 0);
    EXPECT_EQ(app.GetHelpType(), CEcApp::HelpHtml);
    app.ExitInstance();
    EXPECT_EQ(Profile::GetProfileInt("CEcApp", "UseOldHelp", -1), 0);

    // Present: the old help is used.
    WriteFile(Stem() + ".hlp", "help");
    WriteIni("[CEcApp]\nUseOldHelp=1\n");
    CEcApp& withHlp = Started();
    EXPECT_EQ(withHlp.GetUseOldHelp(), 1);
    EXPECT_EQ(withHlp.GetHelpFilePath(), Stem() + ".hlp");
    EXPECT_EQ(withHlp.GetHelpType(), CEcApp::HelpWinHelp);
    CommandState state;
    withHlp.Commands().QueryState(AppIds::ID_HELP_OLDHELP, state);
    EXPECT_EQ(state.checked, 1);
    withHlp.Commands().Invoke(AppIds::ID_HELP_OLDHELP);  // off again: no box
    EXPECT_EQ(withHlp.GetUseOldHelp(), 0);
    EXPECT_EQ(withHlp.GetHelpFilePath(), Stem() + ".chm");
    EXPECT_TRUE(m_ui->boxes.empty());
}

TEST_F(EcAppTest, SwitchingOldHelpOnWithoutTheFileReportsItsPath) {
    CEcApp& app = Started();
    m_ui->QueueAnswer(IDOK);
    app.Commands().Invoke(AppIds::ID_HELP_OLDHELP);
    ASSERT_EQ(m_ui->boxes.size(), 1u);
    EXPECT_EQ(m_ui->boxes[0].text, Stem() + ".hlp");
    EXPECT_EQ(m_ui->boxes[0].caption, "Error: File Not Found");
    EXPECT_EQ(app.GetUseOldHelp(), 0);
    EXPECT_EQ(app.GetHelpType(), CEcApp::HelpHtml);
}

TEST_F(EcAppTest, WinHelpCalledDirectlyComplainsThenOpensHelp) {
    CEcApp& app = Started();
    m_ui->QueueAnswer(IDOK);
    app.WinHelp(0x20090, 1);
    ASSERT_EQ(m_ui->boxes.size(), 1u);
    EXPECT_EQ(m_ui->boxes[0].text, "Error - CEcApp::WinHelp called directly");
    ASSERT_EQ(m_ui->helpCalls.size(), 1u);
    EXPECT_EQ(m_ui->helpCalls[0].first, Stem() + ".chm");
    EXPECT_EQ(m_ui->helpCalls[0].second, 0x20090);
}

TEST_F(EcAppTest, StartMacroOnlyWithoutAFileOnTheCommandLine) {
    CEcApp& app = Started({"-runmacro:m.mcr"});
    EXPECT_EQ(app.m_strStartMacro, "m.mcr");
    EXPECT_EQ(app.GetDocumentCount(), 1);

    CEcApp& spelled = Started({"-RunMacro:m.mcr"});
    EXPECT_EQ(spelled.m_strStartMacro, "");
}

TEST_F(EcAppTest, FileOnTheCommandLineThatIsRefusedLeavesAnEmptyDocument) {
    fs::create_directory(m_dir + "/folder.bin");
    WriteFile(m_dir + "/junk.bin", std::string(3000, 'x'));
    struct Case {
        std::string file, text;
    } cases[] = {
        {m_dir + "/missing.bin",
         "Cannot open file " + m_dir + "/missing.bin\nNo such file or directory"},
        {m_dir + "/folder.bin", "Cannot open file " + m_dir + "/folder.bin\nIs a directory"},
        {m_dir + "/junk.bin", "Not a proper data file.\n" + m_dir + "/junk.bin"},
    };
    for (const Case& c : cases) {
        m_ui->boxes.clear();
        CEcApp& app = NewApp();
        EXPECT_EQ(app.InitInstance({c.file, "-runmacro:m.mcr"}), 1) << c.file;
        EXPECT_EQ(m_ui->Texts(), std::vector<std::string>{c.text});
        ASSERT_EQ(app.GetDocumentCount(), 1);
        EXPECT_EQ(m_frame.windows.size(), 1u);
        EXPECT_EQ(app.GetActiveDocument()->GetPathName(), "");
        EXPECT_EQ(app.m_strStartMacro, "");
        EXPECT_EQ(app.IsStartupComplete(), 1);
    }
}

TEST_F(EcAppTest, MainWindowThatCannotBeCreatedEndsStartUp) {
    CEcApp& app = NewApp();
    m_frame.failMainFrame = true;
    EXPECT_EQ(app.InitInstance({}), 0);
    EXPECT_EQ(app.GetDocumentCount(), 0);
}

TEST_F(EcAppTest, DefaultMacroTextHasCrLfLines) {
    Started();
    EXPECT_EQ(g_strMacroText.size(), 579u);
    EXPECT_EQ(g_strMacroText, CEcApp::DefaultMacroText());
    EXPECT_EQ(g_strMacroText.rfind("# Welcome to Macro Command!\r\n#\r\n", 0), 0u);
    EXPECT_EQ(g_strMacroText.substr(g_strMacroText.size() - 10), "dummyoff\r\n");
    size_t lf = 0, crlf = 0;
    for (size_t i = 0; i < g_strMacroText.size(); ++i) {
        if (g_strMacroText[i] != '\n') continue;
        ++lf;
        if (i > 0 && g_strMacroText[i - 1] == '\r') ++crlf;
    }
    EXPECT_EQ(lf, crlf);
    EXPECT_EQ(lf, 22u);
}

TEST(FileOpenPaths, MissingNamesGetTheFiltersExtension) {
    char pattern[] = "/tmp/qel.open.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    WriteFile(dir + "/there.txt", "x");
    WriteFile(dir + "/noext", "x");
    const struct {
        int filter;
        const char* name;
        const char* opened;
    } cases[] = {
        {1, "a", "a.bin"},         {2, "a", "a.txt"},       {3, "a", "a.csv"},
        {4, "a", "a.bin"},         {0, "a", "a.bin"},       {2, "there.txt", "there.txt"},
        {1, "noext", "noext"},     {3, "a.bin", "a.bin.csv"},
    };
    for (const auto& c : cases) {
        auto paths = CEcApp::CompleteOpenPaths({dir + "/" + c.name}, c.filter);
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_EQ(paths[0], dir + "/" + c.opened) << c.name << " filter " << c.filter;
    }
    EXPECT_EQ(CEcApp::CompleteOpenPaths({dir + "/x", dir + "/y", dir + "/z"}, 1).size(), 3u);
    fs::remove_all(dir);
}

TEST_F(EcAppTest, FileOpenOffersTheFourFiltersAndOpensEveryName) {
    CEcApp& app = Started();
    FileAnswer answer;
    answer.ok = true;
    answer.paths = {m_dir + "/a", m_dir + "/b", m_dir + "/c"};
    answer.filterIndex = 1;
    m_ui->QueueFileOpen(answer);
    for (int i = 0; i < 3; ++i) m_ui->QueueAnswer(IDOK);  // each unreadable file reports once
    g_strDataFolder = m_dir;  // the folder Save As and the last file left off in
    app.Commands().Invoke(AppIds::ID_FILE_OPEN);
    ASSERT_EQ(m_ui->fileChoices.size(), 1u);
    EXPECT_EQ(m_ui->fileChoices[0].title, "Open");
    EXPECT_EQ(m_ui->fileChoices[0].initialPath, m_dir);
    EXPECT_TRUE(m_ui->fileChoices[0].multiple);
    EXPECT_EQ(m_ui->fileChoices[0].filters,
              "QEL binary data files (*.bin)|*.bin|Text files (*.txt)|*.txt|"
              "Excel Comma Separated Values (*.csv)|*.csv|All Files (*.*)|*.*||");
    EXPECT_EQ(m_ui->PendingAnswers(), 0);  // three opens were tried
    EXPECT_EQ(app.GetDocumentCount(), 1);  // none of them is a data file
    EXPECT_EQ(m_frame.windows.size(), 1u);
}

std::string DataFixture() {
    const std::string here = QEL_SOURCE_DIR "/src/app/EcApp_test.cpp";
    return here.substr(0, here.rfind("/src/")) + "/testdata/datafile/cv-1000.bin";
}

TEST_F(EcAppTest, FileOpenOfThreeDataFilesMakesThreeDocuments) {
    for (const char* name : {"a.bin", "b.bin", "c.bin"})
        fs::copy_file(DataFixture(), m_dir + "/" + name);
    CEcApp& app = Started();
    FileAnswer answer;
    answer.ok = true;
    answer.paths = {m_dir + "/a.bin", m_dir + "/b.bin", m_dir + "/c"};  // "c" gets ".bin"
    answer.filterIndex = 1;
    m_ui->QueueFileOpen(answer);
    app.Commands().Invoke(AppIds::ID_FILE_OPEN);
    ASSERT_EQ(app.GetDocumentCount(), 4);
    EXPECT_EQ(app.GetDocument(1)->GetPathName(), m_dir + "/a.bin");
    EXPECT_EQ(app.GetDocument(3)->GetPathName(), m_dir + "/c.bin");
    EXPECT_EQ(app.GetDocument(3)->GetTitle(), "c.bin");
    EXPECT_EQ(app.GetActiveDocument(), app.GetDocument(3));
    EXPECT_EQ(app.RecentFiles().Get(0), m_dir + "/c.bin");
    EXPECT_EQ(app.RecentFiles().Get(2), m_dir + "/a.bin");

    // A file already open is brought to the front, not read again.
    EXPECT_EQ(app.OpenDocumentFile(m_dir + "/./a.bin"), app.GetDocument(1));
    EXPECT_EQ(app.GetDocumentCount(), 4);
    EXPECT_EQ(app.GetActiveDocument(), app.GetDocument(1));
}

// Another technique empties the window's data set: the window no longer stands for its file,
// and File/Open of that file reads it into a window of its own.
TEST_F(EcAppTest, FileOpenAfterAnotherTechniqueReadsTheFileAgain) {
    fs::copy_file(DataFixture(), m_dir + "/a.bin");
    CEcApp& app = Started();
    FileAnswer answer;
    answer.ok = true;
    answer.paths = {m_dir + "/a.bin"};
    answer.filterIndex = 1;
    m_ui->QueueFileOpen(answer);
    app.Commands().Invoke(AppIds::ID_FILE_OPEN);
    ASSERT_EQ(app.GetDocumentCount(), 2);
    CEcDoc* first = app.GetActiveDocument();
    ASSERT_EQ(first->m_setup.PointCount, 1000);

    m_ui->QueueDialog("Electrochemical Techniques", [](HeadlessDialogHost& h) {
        h.Select(CM2360::IDC_LIST, 1);  // LSV
        h.Press(IDOK);
    });
    m_ui->QueueDialogResult("Linear Sweep Voltammetry Parameters", IDCANCEL);
    ASSERT_TRUE(first->Commands().Invoke(AppIds::ID_SETUP_TECHNIQUE));  // as the window routes it
    ASSERT_EQ(first->m_setup.TechniqueId, 1);
    EXPECT_EQ(first->GetPathName(), "");

    m_ui->QueueFileOpen(answer);
    app.Commands().Invoke(AppIds::ID_FILE_OPEN);
    ASSERT_EQ(app.GetDocumentCount(), 3);
    CEcDoc* again = app.GetActiveDocument();
    ASSERT_NE(again, first);
    EXPECT_EQ(again->GetPathName(), m_dir + "/a.bin");
    EXPECT_EQ(again->m_setup.TechniqueId, 0);
    EXPECT_EQ(again->m_setup.PointCount, 1000);
    // Open again: now the file's own window comes forward.
    m_ui->QueueFileOpen(answer);
    app.Commands().Invoke(AppIds::ID_FILE_OPEN);
    EXPECT_EQ(app.GetDocumentCount(), 3);
    EXPECT_EQ(app.GetActiveDocument(), again);
}

// A window whose file is shown among further files (overlay or parallel plots) no longer shows
// that file: File/Open of it reads it into a window of its own; shown alone again (Present
// Data), the window stands for its file once more and comes forward.
TEST_F(EcAppTest, FileOpenOfAFileShownAmongOthersGivesItsOwnWindow) {
    for (const char* name : {"a.bin", "b.bin"}) fs::copy_file(DataFixture(), m_dir + "/" + name);
    CEcApp& app = Started();
    const FileAnswer openA{true, {m_dir + "/a.bin"}, 1};
    const FileAnswer withB{true, {m_dir + "/b.bin"}, 1};
    struct Case {
        const char* name;
        int command;  // what the window of a.bin shows before File/Open of a.bin
        bool ownWindow;
    };
    const Case cases[] = {
        {"present data", AppIds::ID_GRAPHICS_PRESENTDATAPLOT, false},
        {"overlay", AppIds::ID_GRAPHICS_OVERLAYPLOTS, true},
        {"parallel", AppIds::ID_GRAPHICS_PARALLELPLOTS, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (app.GetDocumentCount() > 1) {
            app.GetDocument(1)->m_bDataSaved = 1;  // closed without the question
            ASSERT_EQ(app.CloseDocument(app.GetDocument(1)), 1);
        }
        m_ui->QueueFileOpen(openA);
        app.Commands().Invoke(AppIds::ID_FILE_OPEN);
        ASSERT_EQ(app.GetDocumentCount(), 2);
        CEcDoc* shown = app.GetDocument(1);
        if (c.command != AppIds::ID_GRAPHICS_PRESENTDATAPLOT) m_ui->QueueFileOpen(withB);
        ASSERT_TRUE(shown->Commands().Invoke(c.command));
        EXPECT_EQ(shown->m_nDisplayMode, c.ownWindow ? (c.command == AppIds::ID_GRAPHICS_OVERLAYPLOTS ? 1 : 2) : 0);
        m_ui->QueueFileOpen(openA);
        app.Commands().Invoke(AppIds::ID_FILE_OPEN);
        ASSERT_EQ(app.GetDocumentCount(), c.ownWindow ? 3 : 2);
        CEcDoc* active = app.GetActiveDocument();
        EXPECT_EQ(active != shown, c.ownWindow);
        EXPECT_EQ(active->GetPathName(), m_dir + "/a.bin");
        EXPECT_EQ(active->m_nDisplayMode, 0);
        EXPECT_EQ(active->m_setup.PointCount, 1000);
        if (!c.ownWindow) continue;
        // Open again: the window showing the file alone comes forward, no third one.
        m_ui->QueueFileOpen(openA);
        app.Commands().Invoke(AppIds::ID_FILE_OPEN);
        EXPECT_EQ(app.GetDocumentCount(), 3);
        EXPECT_EQ(app.GetActiveDocument(), active);
        // The overlaid window shown alone again stands for its file: it is found first.
        ASSERT_TRUE(shown->Commands().Invoke(AppIds::ID_GRAPHICS_PRESENTDATAPLOT));
        m_ui->QueueFileOpen(openA);
        app.Commands().Invoke(AppIds::ID_FILE_OPEN);
        EXPECT_EQ(app.GetDocumentCount(), 3);
        EXPECT_EQ(app.GetActiveDocument(), shown);
    }
    // (Each new window tries the test machine's absent COM1 and says so; nothing else.)
    for (const auto& b : m_ui->boxes)
        if (b.text.rfind("Cannot open COM", 0) != 0) ADD_FAILURE() << "box: " << b.text;
}

TEST_F(EcAppTest, AbsolutePathOnTheCommandLineOpensOnlyThatFile) {
    fs::copy_file(DataFixture(), m_dir + "/run.bin");
    CEcApp& app = Started({m_dir + "/run.bin", "-runmacro:m.mcr"});
    ASSERT_EQ(app.GetDocumentCount(), 1);
    EXPECT_EQ(app.GetDocument(0)->GetPathName(), m_dir + "/run.bin");
    EXPECT_EQ(app.m_strStartMacro, "");  // the macro is not run when a file is named
}

TEST_F(EcAppTest, NewDocumentRefusedWhileTheCircuitEditorIsOpen) {
    CEcApp& app = Started();
    Modes().Enter(Mode::CircuitEditor);
    app.Commands().Invoke(AppIds::ID_FILE_NEW);
    EXPECT_EQ(app.GetDocumentCount(), 1);
    EXPECT_EQ(m_frame.windows.size(), 1u);
    Modes().Leave(Mode::CircuitEditor);
    app.Commands().Invoke(AppIds::ID_FILE_NEW);
    EXPECT_EQ(app.GetDocumentCount(), 2);
    EXPECT_EQ(app.GetActiveDocument(), app.GetDocument(1));
    EXPECT_EQ(app.CloseAllDocuments(), 1);
    EXPECT_EQ(app.GetDocumentCount(), 0);
    EXPECT_TRUE(m_frame.windows.empty());
}

TEST_F(EcAppTest, RecentFilesSurviveARestartInTheirSection) {
    WriteIni("[Recent File List]\nFile1=/d/a.bin\nFile2=/d/b.bin\nFile9=/d/stale.bin\n");
    CEcApp& app = Started();
    ASSERT_EQ(app.RecentFiles().GetCount(), 2);
    CommandState state;
    app.Commands().QueryState(AppIds::ID_FILE_MRU_FILE1 + 1, state);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.text, "&2 /d/b.bin");
    app.Commands().QueryState(AppIds::ID_FILE_MRU_FILE1 + 2, state);
    EXPECT_FALSE(state.enabled);

    // While a run holds the instrument, or the simulation toolbar or the circuit editor holds
    // the program, the recent files and File > Open are greyed with the mode's reason; given
    // anyway, they show it. Either way the file stays listed.
    const int documents = app.GetDocumentCount();
    for (Mode held : {Mode::Busy, Mode::Simulation, Mode::CircuitEditor}) {
        Modes().Enter(held);
        m_ui->boxes.clear();
        for (int id : {AppIds::ID_FILE_MRU_FILE1, AppIds::ID_FILE_OPEN}) {
            app.Commands().QueryState(id, state);
            EXPECT_FALSE(state.enabled) << ModeName(held);
            EXPECT_EQ(state.reason, ModeReason(held));
            EXPECT_EQ(app.Commands().Invoke(id), 0);
        }
        Modes().Leave(held);
        EXPECT_EQ(m_ui->Texts(), std::vector<std::string>(2, ModeReason(held)));
        EXPECT_EQ(app.RecentFiles().GetCount(), 2);
        EXPECT_EQ(app.GetDocumentCount(), documents);
    }

    // A recent file that no longer opens leaves the list.
    m_ui->QueueAnswer(IDOK);
    app.Commands().Invoke(AppIds::ID_FILE_MRU_FILE1);
    EXPECT_EQ(app.RecentFiles().GetCount(), 1);
    EXPECT_EQ(app.RecentFiles().Get(0), "/d/b.bin");

    app.RecentFiles().Add("/d/c.bin");
    app.ExitInstance();
    EXPECT_EQ(Profile::GetProfileString("Recent File List", "File1", ""), "/d/c.bin");
    EXPECT_EQ(Profile::GetProfileString("Recent File List", "File2", ""), "/d/b.bin");
    EXPECT_FALSE(Profile::HasKey("Recent File List", "File3"));
    EXPECT_FALSE(Profile::HasKey("Recent File List", "File9"));
}

TEST_F(EcAppTest, ProfileBinaryIsStrictAboutItsLetters) {
    WriteIni("[S]\nTwo=BAAB\nOdd=BAA\nBad=BQ\nLower=ba\nEmpty=\n");
    CEcApp& app = Started();
    const struct {
        const char* key;
        int ok;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"Two", 1, {0x01, 0x10}}, {"Odd", 1, {0x01}}, {"Bad", 0, {}},
        {"Lower", 0, {}},         {"Empty", 0, {}},  {"Absent", 0, {}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out{0xEE};
        EXPECT_EQ(app.GetProfileBinary("S", c.key, out), c.ok) << c.key;
        EXPECT_EQ(out, c.bytes) << c.key;
    }
}

TEST_F(EcAppTest, AutoscanSettingIsWrittenAtOnceAndReconnectRestoresIt) {
    CEcApp& app = Started();
    EXPECT_EQ(app.IsAutoscanOnStartup(), 1);
    app.DisableAutoscanOnStartup();
    EXPECT_EQ(app.IsAutoscanOnStartup(), 0);
    EXPECT_EQ(Profile::GetProfileInt("CEcApp", "AutoscanDisabledOnStartup", -1), 1);

    app.ReconnectInstrument(0, 0);
    EXPECT_EQ(app.IsAutoscanOnStartup(), 0);
    EXPECT_EQ(Profile::GetProfileInt("CEcApp", "AutoscanDisabledOnStartup", -1), 1);

    // The setting is read at the next start.
    CEcApp& again = Started();
    EXPECT_EQ(again.IsAutoscanOnStartup(), 0);
    EXPECT_EQ(AfxGetApp(), &again);
}

TEST_F(EcAppTest, AboutBoxShowsTheVersion) {
    CEcApp& app = Started();
    m_ui->QueueDialogResult("About QEL", IDOK);
    app.Commands().Invoke(AppIds::ID_APP_ABOUT);
    ASSERT_EQ(m_ui->dialogs.size(), 1u);
    EXPECT_EQ(m_ui->dialogs[0], "About QEL");
    EXPECT_NE(std::string(CAboutDlg::VersionLine()).find("24.05"), std::string::npos);
}

// A configuration file with a data length of 1000 and a curve width of 1e9: the program
// starts with the defaults, says so once after start-up, and the file it writes starts clean.
TEST_F(EcAppTest, DamagedConfigurationStartsWithDefaultsAndOneMessage) {
    const std::string cfg = Stem() + ".cfg";
    Started();
    m_app.reset();
    std::vector<uint8_t> b;
    ASSERT_EQ(ReadWholeFile(cfg, b), 1);
    auto put = [&](size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); };
    put(544, 1000);
    put(600, 1000000000);
    ASSERT_EQ(WriteFileAtomically(cfg, b.data(), b.size()), 1);

    ResetGlobalsForTests();
    CEcDoc::ResetProcessStateForTests();
    m_ui->boxes.clear();
    CEcApp& app = Started();
    EXPECT_EQ(m_ui->Texts(), std::vector<std::string>{"The configuration file held invalid values; defaults "
                                                      "were used for: data length, curve sizes."});
    ASSERT_EQ(app.GetDocumentCount(), 1);
    EXPECT_EQ(g_nDataLength, 0x40000);
    EXPECT_EQ(g_nCurveSize[0], 1);
    std::vector<uint8_t> repaired;
    ASSERT_EQ(ReadWholeFile(cfg, repaired), 1);
    int32_t length = 0, width = 0;
    std::memcpy(&length, &repaired[544], 4);
    std::memcpy(&width, &repaired[600], 4);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(width, 1);

    m_app.reset();
    ResetGlobalsForTests();
    CEcDoc::ResetProcessStateForTests();
    m_ui->boxes.clear();
    Started();
    EXPECT_TRUE(m_ui->Texts().empty());
}

// Memory that cannot hold the configured data length: today's message, then the smallest
// data length instead of no program at all.
TEST_F(EcAppTest, DataLengthThatCannotBeAllocatedFallsBackToTheSmallest) {
    g_nDataLengthSetting = 7;
    CEcDoc::LimitAllocationForTests(0x20000);
    m_ui->QueueAnswer(IDOK);
    CEcApp& app = NewApp();
    // The file on disk does not exist yet: the document writes the settings it has.
    EXPECT_EQ(app.InitInstance({}), 1);
    EXPECT_EQ(m_ui->Texts(), std::vector<std::string>{"Not enough memory for data."});
    ASSERT_EQ(app.GetDocumentCount(), 1);
    EXPECT_EQ(g_nDataLength, 0x20000);
    EXPECT_EQ(g_nDataLengthSetting, 0);
}

}  // namespace

