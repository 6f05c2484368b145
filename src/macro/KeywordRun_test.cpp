// "tech", "run" and the program keywords on a document with a view, so "run" takes the
// program's road (armed by the command, run by the render pass that the runner's pump
// dispatches) against the software instrument and its emulated cell.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AnalogFrontEnd.h"
#include "Cell.h"
#include "PtyTransport.h"
#include "app/NoteMarks.h"
#include "app/AppIds.h"
#include "app/RuleTexts.h"
#include "app/DocHooks.h"
#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"
#include "app/Globals.h"
#include "macro/MacroCommands.h"
#include "run/RunCommands.h"
#include "testing/macro/MacroTestFixture.h"
#include "macro/MacroTexts.h"
#include "app/ToolBarQEL.h"
#include "platform/Commands.h"
#include "platform/TextFormat.h"
#include "run/DocRunTexts.h"
#include "app/EcApp.h"
#include "platform/Clock.h"
#include "platform/ProcessExit.h"
#include "testing/run/DocRunFixture.h"
#include "testing/run/EmulatedCellRig.h"
#include "datafile/FileCommands.h"
#include "datafile/RunLogRetrieve.h"

namespace {

class KeywordRunTest : public DocRunFixture, protected EmulatedCellRig {
protected:
    void SetUp() override {
        DocRunFixture::SetUp();
        RunProcedure::SetEngineRun({});  // the engine's own run loops
        m_log = Home() + "/debug.log";
        setenv("QEL_DEBUG_LOG", m_log.c_str(), 1);
        MakeInstrument();
        ServeInProcess();
        SerialPort* port = ReplaceLinkPort();
        ASSERT_TRUE(port && port->Open(1, 115200));
        g_bLinkOK = 1;
        g_bAutoSave = 0;
    }
    void TearDown() override {
        SetProcessExitHook({});
        unsetenv("QEL_DEBUG_LOG");
        CloseLinkPort();
        DocRunFixture::TearDown();
    }
    void Run(const std::string& text) { RunMacroText(*doc, text); }
    std::vector<std::string> Log() { return TakeLogLines(m_log); }
    int RunCommands() const {
        int n = 0;
        for (const emu::LogEntry& e : inst->Log().Frames()) n += e.command == 13;
        return n;
    }
    std::string m_log;
    RealTicksFixedDate m_realClock;  // for a run over a real line
};

TEST_F(KeywordRunTest, AMacroSetsACvRunsItAndGoesOnAfterItsLastPoint) {
    // No pump of the run may see the line after "run" executed.
    bool afterDuringRun = false;
    SetPumpHook([&] {
        if (!doc->m_bRunning) return;
        std::ifstream in(m_log);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        afterDuringRun = afterDuringRun || text.find("after") != std::string::npos;
    });
    Run("tech: cv\nei: 0.1\neh: 0.1\nel: -0.1\nqt: 0\nsens: 1e-4\nrun\ndisp: after");
    SetPumpHook({});
    EXPECT_FALSE(afterDuringRun);
    EXPECT_EQ(RunCommands(), 1);
    EXPECT_EQ(Log(), std::vector<std::string>{"after"});
    const EcParamBlock& d = doc->m_data;
    EXPECT_EQ(d.TechniqueId, 0);
    EXPECT_FLOAT_EQ(d.InitE, 0.1f);
    EXPECT_FLOAT_EQ(d.HighE, 0.1f);
    EXPECT_FLOAT_EQ(d.LowE, -0.1f);
    EXPECT_FLOAT_EQ(d.QuietTime, 0);
    EXPECT_FLOAT_EQ(d.Sensitivity, 1e-4f);
    // Two 0.2 V segments at the stored sample interval, within a point per segment.
    ASSERT_GT(d.SampleInterval, 0);
    EXPECT_NEAR(d.PointCount, 0.4 / d.SampleInterval, 2.0);
    // The points are the cell's sweep between the two vertices.
    for (int k = 0; k < d.PointCount; ++k) {
        ASSERT_LE(doc->AcqX()[size_t(k)], 0.1f + 1e-4f) << k;
        ASSERT_GE(doc->AcqX()[size_t(k)], -0.1f - 1e-4f) << k;
    }
}

// The default text's CV on the internal dummy cell, over a pseudo-terminal in real time: the
// run's cell-on step switches the cell off, so the instrument measures its dummy resistor and
// every point lies on Ohm's line through the origin. The same CV without it is the cell's
// voltammogram: the cathodic peak where and as high as a reversible couple puts it.
TEST_F(KeywordRunTest, InternalDummyCellGivesOhmsLineAndTheCellItsPeaksOverAPseudoTerminal) {
    if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
    CloseLinkPort();
    SetClock(&m_realClock);
    ASSERT_EQ(ServeOnPty(), 1);
    SerialPort* port = ReplaceLinkPort();
    ASSERT_TRUE(port && port->Open(1, 115200));
    g_bLinkOK = 1;
    const double sign = g_bCathodicPositive ? -1 : 1;  // a positive potential drives an anodic current
    const EcParamBlock& d = doc->m_data;

    Run("dummyon      # Control > Cell > Test with Internal Dummy Cell\r\ntech: cv\r\nei: 0.1\r\neh: 0.1\r\n"
        "el: -0.1\r\nqt: 0        # Quiet Time\r\nrun\r\ndummyoff\r\n");
    EXPECT_EQ(doc->m_bIntDummyCell, 0);
    EXPECT_EQ(d.SourceIntDummy, 1);
    const double r = emu::AnalogFrontEnd::kInternalDummyOhm;
    ASSERT_GT(d.SampleInterval, 0);
    ASSERT_NEAR(d.PointCount, 0.4 / d.SampleInterval, 2.0);
    // A reading averages the ramp over its sample interval, so its potential lies within
    // one interval of the point's; two converter codes of the range on top.
    const double code = 10.0 / 32768 * d.Sensitivity;
    const double tolerance = d.SampleInterval / r + 2 * code;
    double sxx = 0, sxy = 0;
    for (int k = 0; k < d.PointCount; ++k) {
        const double x = doc->AcqX()[size_t(k)], y = doc->AcqY()[size_t(k)];
        ASSERT_NEAR(y, sign * x / r, tolerance) << k << " at " << x;
        sxx += x * x;
        sxy += x * y;
    }
    // Down and back up: the offsets of the two directions cancel in the line's slope.
    EXPECT_NEAR(sxy / sxx, sign / r, 0.002 / r);

    Run("tech: cv\r\nei: 0.1\r\neh: 0.1\r\nel: -0.1\r\nqt: 0\r\nsens: 1e-4\r\nrun\r\n");
    EXPECT_EQ(d.SourceIntDummy, 0);
    ASSERT_NEAR(d.PointCount, 0.4 / d.SampleInterval, 2.0);
    int top = 0;
    for (int k = 0; k < d.PointCount / 2; ++k)
        if (-sign * doc->AcqY()[size_t(k)] > -sign * doc->AcqY()[size_t(top)]) top = k;
    const emu::CellParams p;
    const double f = 96485.33212 / (8.314462618 * (273.15 + p.temperatureC));
    // Reversible couple: Ep = E0' - 1.109 / f, ip = 0.4463 nFAC sqrt(nfvD).
    const double ep = p.formalPotential - 1.109 / f;
    const double ip = 0.4463 * 96485.33212 * p.area * p.oxidised * std::sqrt(f * d.ScanRate * p.diffusion);
    EXPECT_NEAR(doc->AcqX()[size_t(top)], ep, 0.004);
    EXPECT_NEAR(std::fabs(doc->AcqY()[size_t(top)]), ip, 0.05 * ip);
}

TEST_F(KeywordRunTest, StopRunEndsTheMacroWithItsFlagsDown) {
    int pumps = 0;
    SetPumpHook([&] {
        if (doc->m_bRunning && ++pumps == 50) OnControlStoprun(*doc);
    });
    Run("tech: cv\nei: 0.1\neh: 0.1\nel: -0.1\nqt: 0\nrun\ndisp: not reached");
    SetPumpHook({});
    EXPECT_GE(pumps, 50);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(g_bStopRun, 0);
}

TEST_F(KeywordRunTest, AFailedRunEndsTheMacroBeforeItsNextLine) {
    Run("tech: cv\nqt: 0");
    inst->ApplyFault("silence");
    // Runs armed: the running flag seen rising by the pumps.
    int armed = 0, last = 0;
    SetPumpHook([&] {
        armed += doc->m_bRunning && !last;
        last = doc->m_bRunning;
    });
    const size_t before = ui->Texts().size();
    Run("run\ndisp: not reached\nrun");
    SetPumpHook({});
    EXPECT_EQ(armed, 1);
    EXPECT_TRUE(Log().empty());
    EXPECT_GT(ui->Texts().size(), before);  // the failed run said so
    EXPECT_EQ(RunCommands(), 0);
}

// Four passes of run and save over a pseudo-terminal whose line hangs up in the third pass:
// at its first frame (the run fails before it measures) and halfway through its frames (the
// line drops while it measures). Either way the macro ends with the third run: the first two
// passes' files hold their own runs, and no file is written for the third or the fourth.
TEST_F(KeywordRunTest, ALineLostInALoopEndsTheMacroAndNoFileHoldsAnotherPasssData) {
    if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
    SetClock(&m_realClock);
    const std::string runs = Home() + "/runs";
    const std::string macro = "tech: cv\nei: 0\neh: 0.05\nel: -0.05\nqt: 0\nv: 0.5\n"
                              "sens: 1e-4\nfolder: " + runs + "\nfor: 4\nrun\nsave: c\nnext\n"
                              "disp: after";
    int framesPerPass = 0;
    for (const double at : {0.0, 0.5}) {
        SCOPED_TRACE(at);
        // A fresh line for each case: the last one hung up.
        CloseLinkPort();
        StopServing();
        MakeInstrument();
        ASSERT_EQ(ServeOnPty(), 1);
        SerialPort* port = ReplaceLinkPort();
        ASSERT_TRUE(port && port->Open(1, 115200));
        g_bLinkOK = 1;
        std::filesystem::remove_all(runs);
        std::filesystem::create_directory(runs);
        // The frames of the second pass tell where the third one's fall; the hang-up is set
        // as the third pass begins.
        size_t passStart[5] = {};
        SetPumpHook([&] {
            const int pass = doc->m_macro.loopActive[0] ? doc->m_macro.loopPass[0] : 0;
            if (pass < 2 || pass > 3 || passStart[pass] || doc->m_bRunning) return;
            auto lock = inst->Lock();
            passStart[pass] = inst->Log().Frames().size();
            if (pass != 3) return;
            framesPerPass = int(passStart[3] - passStart[2]);
            const int into = std::max(1, int(at * framesPerPass));
            inst->ApplyFault("hangup-after=" + std::to_string(passStart[3] + size_t(into)));
        });
        ui->boxes.clear();
        Log();
        g_strMacroText = macro;
        RunMacro(*doc);
        SetPumpHook({});
        EXPECT_EQ(Modes().Is(Mode::Macro), 0);
        EXPECT_EQ(doc->m_bRunFailed, 0);
        EXPECT_EQ(doc->m_bRunStopped, 0);
        ASSERT_GT(framesPerPass, 2);
        EXPECT_TRUE(pty->HungUp());
        EXPECT_TRUE(Log().empty());  // "disp: after" was not reached
        const std::vector<std::string> boxes = ui->Texts();
        EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const std::string& t) {
            return t.find("Link failed.") != std::string::npos;
        })) << ::testing::PrintToString(boxes);
        EXPECT_TRUE(std::filesystem::exists(runs + "/c_1.bin"));
        EXPECT_TRUE(std::filesystem::exists(runs + "/c_2.bin"));
        EXPECT_FALSE(std::filesystem::exists(runs + "/c_3.bin"));
        EXPECT_FALSE(std::filesystem::exists(runs + "/c_4.bin"));
        CEcDoc& back = NewDoc();
        ASSERT_EQ(OnOpenDocument(back, runs + "/c_2.bin"), 1);
        EXPECT_GT(back.m_setup.PointCount, 10);
    }
}

// A line whose stream stops before the first point: the run ends as a lost link, the macro
// with it, and the empty data set it leaves is refused alike by a macro's "save" and by
// File/Save (Ctrl+S), which asks for no file name and writes nothing.
TEST_F(KeywordRunTest, AnEmptyRunIsSavedNeitherByAMacroNorByFileSave) {
    inst->ApplyFault("stall-after=0");
    g_strDataFolder = Home();
    ui->boxes.clear();
    // A run that measured nothing leaves the data set's name as it was.
    const std::string before = doc->m_strDataName;
    Run("tech: cv\nei: 0\neh: 0.05\nel: -0.05\nqt: 0\nrun\nsave: lost\n");
    EXPECT_EQ(RunCommands(), 1);
    EXPECT_EQ(doc->m_setup.PointCount, 0);
    EXPECT_EQ(doc->m_strDataName, before);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Link failed."});
    ui->boxes.clear();
    Run("save: lost\n");
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Nothing to save in " + Home() +
                                                    "/lost.bin: the document holds no data.\n"
                                                    "Macro command is terminated."});
    ui->boxes.clear();
    EXPECT_EQ(doc->Commands().Invoke(AppIds::ID_FILE_SAVE), 1);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{RuleTexts::kNoData});
    EXPECT_EQ(doc->Commands().Invoke(AppIds::ID_FILE_SAVE_AS), 0);  // the menu's item is off
    EXPECT_FALSE(std::filesystem::exists(Home() + "/lost.bin"));
    EXPECT_EQ(doc->m_strDataName, before);
}

TEST_F(KeywordRunTest, TechniqueSelection) {
    Run("ei: 0.4\ntech: CV");
    EXPECT_EQ(doc->m_setup.TechniqueId, 0);
    EXPECT_EQ(doc->m_setup.InitE, 0.0f);  // "tech" restores the defaults
    EXPECT_EQ(doc->m_strTechShortName, "CV");
    EXPECT_EQ(frame.statusPanes.at(1), "CV       3-Electrode");

    Run("tech: lssv");
    EXPECT_EQ(doc->m_setup.TechniqueId, 1);
    EXPECT_EQ(doc->m_setup.StrippingMode, 1);
    EXPECT_EQ(doc->m_channels[0].TechniqueId, 1);
    Run("4-e\ntech: lsv");
    EXPECT_EQ(doc->m_setup.StrippingMode, 0);
    EXPECT_EQ(frame.statusPanes.at(1), "LSV       4-Electrode");

    // Unchecked, a technique the gate refuses ends the macro with error 30.
    Run("tech: dpv\ndisp: not reached");
    EXPECT_EQ(doc->m_setup.TechniqueId, 0);
    EXPECT_EQ(ui->Texts().back(), "Invalid technique for this model.");
    EXPECT_TRUE(Log().empty());
}

TEST_F(KeywordRunTest, ProgramKeywords) {
    std::vector<int> exits;
    SetProcessExitHook([&](int status) { exits.push_back(status); });
    ui->beeps.clear();
    Run("macrotest\nrun\ndisp: a\nforcequit: no\nforcequit\nbeep\nforcequit:PlainQuitZ\nend\ndisp: "
        "b");
    EXPECT_EQ(RunCommands(), 0);
    EXPECT_EQ(Log(), std::vector<std::string>{"a"});
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_EQ(ui->beeps, std::vector<int>{0});
    EXPECT_EQ(doc->m_bRunning, 0);
}

}  // namespace

namespace {

// A run that ends early ends the macro, and the last word on the status bar says the macro
// was terminated and why, after the run's own; a later run that goes to its end takes the
// word away at the next idle pass, as new data shown by any command would.
TEST_F(KeywordRunTest, AMacroEndedByAnEarlyRunSaysSoUntilNewDataAreShown) {
    struct Case {
        const char* fault;
        const char* why;
        int points;
    } cases[] = {
        {"stall-after=150", DocRunText::kEndStalled, 150},
        {"stall-after=0", DocRunText::kEndStalled, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_EQ(inst->ApplyFault(c.fault), 1);
        ui->boxes.clear();
        Run("tech: cv\nei: 0\neh: 0.1\nel: -0.1\nqt: 0\nsens: 1e-4\nrun\ndisp: not reached");
        inst->ClearFaults();
        EXPECT_TRUE(Log().empty());
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Link failed."});
        const std::string end = c.points ? Format(DocRunText::kEarlyStatus, c.why, c.points)
                                         : Format(DocRunText::kEarlyNoPoint, c.why);
        ASSERT_FALSE(frame.statusPanes.empty());
        EXPECT_EQ(frame.statusPanes[0], Format(MacroTexts::kTerminatedAt, "run", end.c_str()));
        // The idle pass leaves it while the same data are shown.
        CommandState state;
        doc->OnUpdateGraphicsPresentdataplot(state);
        EXPECT_EQ(frame.statusPanes[0], Format(MacroTexts::kTerminatedAt, "run", end.c_str()));

        CloseLinkPort();
        StopServing();
        MakeInstrument();
        ServeInProcess();
        SerialPort* port = ReplaceLinkPort();
        ASSERT_TRUE(port && port->Open(1, 115200));
        g_bLinkOK = 1;
        Run("run\ndisp: whole");
        EXPECT_EQ(Log(), std::vector<std::string>{"whole"});
        doc->OnUpdateGraphicsPresentdataplot(state);
        EXPECT_EQ(frame.statusPanes[0], BarTexts::kIdlePrompt);
    }
}

// "Save retrieve data during run": a start with a macro takes the last run in the run log
// back into its window (here a run a killed program left); before the macro's first run
// writes over the log, the run is kept as a data file named for what it is and when it ran.
// A later start that retrieves the same run (its macro never ran) keeps no second copy.
// A file's bytes ("" when there is none).
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A run of 9:30:05 in the run log as a killed program leaves it (a copy at `dead`), and a
// macro with a run of its own, for a start that retrieves the log.
struct DeadRunInLog {
    int points = 0;
    std::vector<float> y;
    std::string runLog, dead, macro;
};

// A new document retrieves as the program's does.
struct RetrieveScope {
    RetrieveScope() { TheDocDataHooks().retrieve = [](CEcDoc& d) { OnFileRetrieve(d); }; }
    ~RetrieveScope() {
        TheDocDataHooks().retrieve = nullptr;
        g_bSaveRetrieve = 0;
    }
};

class RetrievedRunKept : public KeywordRunTest {
protected:
    DeadRunInLog LeaveDeadRun() {
        DeadRunInLog d;
        g_bSaveRetrieve = 1;
        doc->WriteConfigFile(1);  // the setting as the next start reads it
        m_clock.SetNow({2024, 3, 15, 9, 30, 5});
        Run("tech: cv\nei: 0\neh: 0.1\nel: -0.1\nqt: 0\nsens: 1e-4\nrun");
        d.points = doc->m_data.PointCount;
        d.y.assign(doc->AcqY(), doc->AcqY() + d.points);
        d.runLog = AfxGetApp()->GetRunStateFilePath();
        d.dead = Home() + "/dead.tmp";
        std::filesystem::copy_file(d.runLog, d.dead, std::filesystem::copy_options::overwrite_existing);
        d.macro = Home() + "/m.txt";
        std::ofstream(d.macro) << "tech: cv\nei: 0\neh: 0.05\nel: -0.05\nqt: 0\nsens: 1e-4\nrun\n";
        return d;
    }
    // A start: the document retrieves the dead run from the log.
    CEcDoc& Start(const DeadRunInLog& d, int second) {
        std::filesystem::copy_file(d.dead, d.runLog, std::filesystem::copy_options::overwrite_existing);
        m_clock.SetNow({2024, 3, 15, 10, 0, second});
        CEcDoc& next = NewDoc();
        shown = std::make_unique<CEcView>(next);
        shown->Attach(surface);
        ui->boxes.clear();
        return next;
    }
    void TearDown() override {
        shown.reset();  // before its document goes
        KeywordRunTest::TearDown();
    }
    std::unique_ptr<CEcView> shown;
};

TEST_F(RetrievedRunKept, AStartedMacroKeepsTheRetrievedRunBeforeItsFirstRun) {
    RetrieveScope retrieving;
    const DeadRunInLog d = LeaveDeadRun();
    const int points = d.points;
    ASSERT_GT(points, 100);
    const std::vector<float>& y = d.y;
    const std::string& runLog = d.runLog;
    const std::string& dead = d.dead;
    const std::string& macro = d.macro;

    const std::string kept = Home() + "/retrieved_20240315_093005_CV.bin";
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        std::filesystem::copy_file(dead, runLog, std::filesystem::copy_options::overwrite_existing);
        m_clock.SetNow({2024, 3, 15, 10, 0, start});
        CEcDoc& next = NewDoc();  // the retrieve of a start
        CEcView shown(next);
        shown.Attach(surface);
        ASSERT_EQ(next.m_data.PointCount, points);
        ui->boxes.clear();
        const int runsBefore = RunCommands();
        ASSERT_EQ(RunMacroFile(next, macro), 1);
        EXPECT_EQ(RunCommands(), runsBefore + 1);  // the macro ran
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{Format(
                                   start ? MacroTexts::kRetrievedKeptBefore : MacroTexts::kRetrievedKept,
                                   kept.c_str())});
        EXPECT_NE(std::filesystem::file_size(runLog), std::filesystem::file_size(dead));
        CDataFile back;
        ASSERT_EQ(CurrentRecordReader().ReadRecord(kept, back), 1);
        ASSERT_EQ(back.m_data.PointCount, points);
        ASSERT_GE(back.m_rawY.size(), size_t(points));
        for (int k = 0; k < points; ++k) ASSERT_EQ(back.m_rawY[size_t(k)], y[size_t(k)]) << k;
        // An experiment's data, marked as retrieved; the window's note, which the macro's
        // runs carry on, is left without the mark.
        EXPECT_EQ(back.m_data.SourceExperiment, 1);
        EXPECT_NE(NoteMarks::Readable(back.m_strNote).find("Retrieved from the run log"), std::string::npos)
            << back.m_strNote;
        EXPECT_EQ(next.m_strNote.find('\x1f'), std::string::npos);
    }
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(Home()))
        files += e.path().filename().string().rfind("retrieved_", 0) == 0;
    EXPECT_EQ(files, 1);
}

// Something not kept by an earlier start standing at the kept copy's name (a link, followed or
// dangling, a pipe, a folder, a second name of another file, a plain file of ours that holds
// something else): it is left as it is, and the copy goes to the next free name as a plain file
// holding every point of the run, which a second start then finds. With the next name taken
// too, the copy goes to the one after.
TEST_F(RetrievedRunKept, SomethingElseAtTheCopysNameIsNeitherFollowedNorTakenForTheCopy) {
    RetrieveScope retrieving;
    const DeadRunInLog d = LeaveDeadRun();
    ASSERT_GT(d.points, 100);
    const std::string stem = Home() + "/retrieved_20240315_093005_CV";
    const std::string target = Home() + "/target.bin";
    struct Case {
        const char* name;
        int (*plant)(const std::string& at, const std::string& target);
        int taken = 1;  // the names planted: the copy's own, and the next one too
    } cases[] = {
        {"a link to a file",
         [](const std::string& at, const std::string& t) {
             std::ofstream(t) << "theirs";
             return symlink(t.c_str(), at.c_str());
         }},
        {"a dangling link", [](const std::string& at, const std::string& t) { return symlink(t.c_str(), at.c_str()); }},
        {"a pipe", [](const std::string& at, const std::string&) { return mkfifo(at.c_str(), 0644); }},
        {"a folder", [](const std::string& at, const std::string&) { return mkdir(at.c_str(), 0755); }},
        {"a second name of another file",
         [](const std::string& at, const std::string& t) {
             std::ofstream(t) << "theirs";
             return link(t.c_str(), at.c_str());
         }},
        {"an empty file of ours", [](const std::string& at, const std::string&) { return std::ofstream(at) ? 0 : -1; }},
        {"a data file of ours of another run",
         [](const std::string& at, const std::string&) {
             std::ofstream(at, std::ios::binary) << ReadAll(QEL_SOURCE_DIR "/testdata/datafile/cv-1000.bin");
             return 0;
         }},
        {"dangling links at both names",
         [](const std::string& at, const std::string& t) { return symlink(t.c_str(), at.c_str()); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        std::vector<std::string> planted;
        for (int k = 1; k <= c.taken; ++k) planted.push_back(k == 1 ? stem + ".bin" : stem + "_" + std::to_string(k) + ".bin");
        const std::string copy = stem + "_" + std::to_string(c.taken + 1) + ".bin";
        for (const std::string& p : planted) std::filesystem::remove_all(p, ec);
        std::filesystem::remove(copy, ec);
        std::filesystem::remove(target, ec);
        std::vector<struct stat> before(planted.size());
        for (size_t k = 0; k < planted.size(); ++k) {
            ASSERT_EQ(c.plant(planted[k], target), 0);
            ASSERT_EQ(::lstat(planted[k].c_str(), &before[k]), 0);
        }
        const std::string targetBefore = ReadAll(target);
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            CEcDoc& doc2 = Start(d, start);
            ASSERT_EQ(doc2.m_data.PointCount, d.points);
            ASSERT_EQ(RunMacroFile(doc2, d.macro), 1);
            EXPECT_EQ(ui->Texts(), std::vector<std::string>{Format(
                                       start ? MacroTexts::kRetrievedKeptBefore : MacroTexts::kRetrievedKept,
                                       copy.c_str())});
            CDataFile back;
            ASSERT_EQ(CurrentRecordReader().ReadRecord(copy, back), 1);
            ASSERT_EQ(back.m_data.PointCount, d.points);
            ASSERT_GE(back.m_rawY.size(), size_t(d.points));
            for (int k = 0; k < d.points; ++k) ASSERT_EQ(back.m_rawY[size_t(k)], d.y[size_t(k)]) << k;
            struct stat kept {};
            ASSERT_EQ(::lstat(copy.c_str(), &kept), 0);
            EXPECT_TRUE(S_ISREG(kept.st_mode));
            // What stood at the names is as it was, and so is what it leads to.
            for (size_t k = 0; k < planted.size(); ++k) {
                struct stat after {};
                ASSERT_EQ(::lstat(planted[k].c_str(), &after), 0);
                EXPECT_EQ(after.st_mode, before[k].st_mode);
                EXPECT_EQ(after.st_ino, before[k].st_ino);
                EXPECT_EQ(after.st_size, before[k].st_size);
            }
            EXPECT_EQ(ReadAll(target), targetBefore);
        }
        for (const std::string& p : planted) std::filesystem::remove_all(p, ec);
        std::filesystem::remove(copy, ec);
    }
}

}  // namespace

namespace {

// A channel that never measured, selected by "ch5" ... "ch8": the technique and parameters
// the macro set before it are the ones the next run takes, not the empty channel's zeros (a
// CV over a window of no width, refused with a message about High E and Low E).
TEST_F(KeywordRunTest, AnEmptyChannelKeepsTheMacrosParameters) {
    struct Case {
        const char* text;
        int technique, command;
    } cases[] = {
        {"tech: ocpt\nst: 1\nqt: 0\nch5\nrun", 26, 26},
        {"tech: cv\nei: 0\neh: 0.05\nel: -0.05\nqt: 0\nsens: 1e-4\nch8\nrun", 0, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui->boxes.clear();
        size_t before = 0;
        for (const emu::LogEntry& e : inst->Log().Frames()) before += e.command == c.command;
        Run(c.text);
        size_t after = 0;
        for (const emu::LogEntry& e : inst->Log().Frames()) after += e.command == c.command;
        EXPECT_TRUE(ui->Texts().empty()) << ::testing::PrintToString(ui->Texts());
        EXPECT_EQ(after, before + 1);
        EXPECT_EQ(doc->m_data.TechniqueId, c.technique);
        EXPECT_GT(doc->m_data.PointCount, 5);
        doc->OnChannelCh(1);
    }
}

}  // namespace

namespace {

// "pn" sets the first sweep's way; a window that leaves only the other way (Init E beyond a
// limit, or on it) runs that way, and the status bar says why, about these data, until other
// data are shown. A way the window allows is run as set, without a word.
TEST_F(KeywordRunTest, APolarityTheWindowRulesOutIsRunTheOtherWayAndSaidWhy) {
    struct Case {
        const char* ei;
        const char* pn;
        bool positive;       // the way the first points go
        const char* note;    // the status bar's word, with Init E (and the limit) in it
    } cases[] = {
        {"0.15", "p", false, "Init P/N set to N: Init E (0.15 V) is above High E (0.1 V), so the run goes negative first."},
        {"0.15", "n", false, nullptr},
        {"0.1", "p", false, "Init P/N set to N: Init E (0.1 V) is at High E, so the run goes negative first."},
        {"-0.15", "n", true, "Init P/N set to P: Init E (-0.15 V) is below Low E (-0.1 V), so the run goes positive first."},
        {"-0.1", "n", true, "Init P/N set to P: Init E (-0.1 V) is at Low E, so the run goes positive first."},
        {"-0.15", "p", true, nullptr},
        {"0", "p", true, nullptr},
        {"0", "n", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("ei ") + c.ei + ", pn " + c.pn);
        frame.statusPanes.clear();
        Run(std::string("tech: cv\nei: ") + c.ei + "\neh: 0.1\nel: -0.1\npn: " + c.pn +
            "\nv: 0.1\nqt: 0\nsens: 1e-4\nrun");
        const EcParamBlock& d = doc->m_data;
        ASSERT_GT(d.PointCount, 100);
        EXPECT_EQ(doc->AcqX()[20] > doc->AcqX()[0], c.positive);
        EXPECT_EQ(d.InitPN, c.positive ? 1.0f : 0.0f);
        const std::string shown = frame.statusPanes.empty() ? "" : frame.statusPanes[0];
        if (c.note) {
            EXPECT_EQ(shown, c.note);
            CommandState state;
            doc->OnUpdateGraphicsPresentdataplot(state);  // the idle pass: the same data
            EXPECT_EQ(frame.statusPanes[0], c.note);
        } else {
            EXPECT_EQ(shown.find("Init P/N"), std::string::npos) << shown;
        }
    }
}

// A chronoamperometry pulse too short for the sample interval set is sampled more often
// (100 points for one or two steps, 5 a pulse for more), and the run says so when it changes
// the user's value, from a sub-millisecond interval to a minute's pulse.
TEST_F(KeywordRunTest, ASampleIntervalTheStepsLowerIsSaid) {
    struct Case {
        const char* pw;
        const char* si;
        const char* steps;
        const char* note;  // nullptr: the interval set is kept and nothing is said
        float interval;
    } cases[] = {
        {"60", "1.5", "1", "Sample interval set to 0.6 s (pulse width/100).", 0.6f},
        {"1", "0.015", "2", "Sample interval set to 0.01 s (pulse width/100).", 0.01f},
        {"0.1", "0.002", "1", "Sample interval set to 0.001 s (pulse width/100).", 0.001f},
        {"0.5", "0.2", "3", "Sample interval set to 0.1 s (pulse width/5).", 0.1f},
        {"1", "0.01", "1", nullptr, 0.01f},
        {"1", "0.005", "2", nullptr, 0.005f},
        {"0.5", "0.05", "3", nullptr, 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("pw ") + c.pw + ", si " + c.si + ", steps " + c.steps);
        frame.statusPanes.clear();
        Run(std::string("tech: ca\nei: 0\neh: 0.1\nel: -0.1\npw: ") + c.pw + "\nsi: " + c.si +
            "\ncl: " + c.steps + "\nqt: 0\nsens: 1e-4\nrun");
        const EcParamBlock& d = doc->m_data;
        EXPECT_NEAR(d.SampleInterval, c.interval, 1e-4f * c.interval);
        EXPECT_NEAR(float(d.PointCount), std::atof(c.pw) * std::atof(c.steps) / c.interval, 2.0f);
        const std::string shown = frame.statusPanes.empty() ? "" : frame.statusPanes[0];
        if (c.note) EXPECT_EQ(shown, c.note);
        else EXPECT_EQ(shown.find("Sample interval"), std::string::npos) << shown;
    }
}

}  // namespace
