// Macros started with "qel -runmacro:<file>" against the software instrument, the program and
// qel-emu run as a user runs them: saves after a run, a second run of the same macro, macro
// files that cannot be taken whole, the unattended start, and SIGTERM in the states where it
// used to be lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "PtyTransport.h"
#include "app/ConfigFile.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/DataFile.h"
#include "datafile/RunLogFile.h"
#include "datafile/RecordReader.h"
#include "testing/macro/ProgramUnderTest.h"
#include "platform/Locations.h"
#include "testing/ProgramParts.h"

namespace {
namespace fs = std::filesystem;
using namespace programtest;

class MacroProgram : public ProgramFixture {
protected:
    void SetUp() override { Prepare("runs"); }

    // The configuration file the program will read at start, with "Save retrieve data during
    // run" at `saveRetrieve` (a value outside 0..1 is repaired, and the repair announced).
    void WriteConfig(int saveRetrieve) {
        setenv("QEL_HOME", (tmp + "/home").c_str(), 1);
        Locations::ResetForTests();
        ResetGlobalsForTests();
        g_bSaveRetrieve = saveRetrieve;
        {
            CEcDoc doc;
            ASSERT_EQ(WriteConfigFile(tmp + "/home/qel.cfg", ConfigFieldsOf(doc)), 1);
        }
        ResetGlobalsForTests();
        unsetenv("QEL_HOME");
        Locations::ResetForTests();
    }
    void StartInstrument(std::vector<std::string> args = {}) {
        args.insert(args.begin(), {emulator, "--log", tmp + "/frames.txt"});
        emu.firstLine.clear();
        ASSERT_TRUE(emu.Start(args, {}, true));
        ASSERT_FALSE(emu.firstLine.empty());
    }
    // qel with the macro file holding `bytes` (a .mcr file unless `name` says otherwise).
    void StartProgram(const std::string& bytes, const std::string& name = "m.mcr") {
        std::ofstream(tmp + "/" + name, std::ios::binary) << bytes;
        StartPlain({"-runmacro:" + tmp + "/" + name});
    }
    void StartPlain(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {qel};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_TRUE(
            program.Start(argv,
                          {"QEL_HOME=" + tmp + "/home", "QEL_COM1=" + emu.firstLine,
                           "QEL_DEBUG_LOG=" + tmp + "/debug.log", "QT_QPA_PLATFORM=offscreen"},
                          false));
    }
    bool Has(const std::string& file, const std::string& text, int seconds = 90) {
        return WaitFor([&] { return FileText(file).find(text) != std::string::npos; }, seconds);
    }
    // The run has started (its log is made anew before the run command) and its first
    // points have reached the run log.
    bool RunLogged() {
        if (!Has(tmp + "/frames.txt", "frame 13")) return false;
        const std::string log = tmp + "/home/qel.tmp";
        return WaitFor([&] {
            std::error_code ec;
            return fs::file_size(log, ec) > size_t(RunLogHeader::kBytes) && !ec;
        }, 90);
    }
    std::string DebugLog() { return FileText(tmp + "/debug.log"); }
    std::string MacroLog() { return FileText(tmp + "/home/macro.log"); }
    // SIGTERM (or `signal`); true when the program then ended by itself, with status 0. The
    // waits it is sent into would run for minutes or for good; the minute allowed only guards
    // against a hang.
    bool EndsOnSignal(int signal = SIGTERM) {
        program.Signal(signal);
        return program.Wait(60) == 0;
    }
    // Files left half-written anywhere under the test's folder.
    std::vector<std::string> PartFiles() {
        std::vector<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(tmp))
            if (e.path().extension() == ".part") found.push_back(e.path().string());
        return found;
    }
    Child emu, program;
};

const std::string kCrLf = "\r\n";

std::string MacroText(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& l : lines) text += l + kCrLf;
    return text;
}

// A short CV (0 .. 0.1 .. -0.1 V at 0.1 V/s, no quiet time).
std::string ShortCv() {
    return MacroText({"tech: cv", "ei: 0", "eh: 0.1", "el: -0.1", "v: 0.1", "qt: 0"});
}

TEST_F(MacroProgram, SavesAfterARunWhoseTechniqueTheMacroChanged) {
    StartInstrument();
    // The new document's view has laid itself out for a CV when "tech" makes it a linear
    // sweep: the run's pass lays the views out anew first.
    StartProgram(McrFile(MacroText({"folder: " + tmp + "/runs", "tech: lsv", "ei: 0", "ef: -0.2",
                                    "v: 0.1", "qt: 0", "run", "save: lsv_c1",
                                    "forcequit: plainquitz"})));
    EXPECT_EQ(program.Wait(120), 0);
    // The file holds the linear sweep: 0 V down to -0.2 V.
    CDataFile rec;
    ASSERT_EQ(CurrentRecordReader().ReadRecord(tmp + "/runs/lsv_c1.bin", rec), 1);
    EXPECT_EQ(rec.m_data.TechniqueId, 1);
    const int n = rec.m_data.PointCount;
    ASSERT_GT(n, 100);
    ASSERT_GE(int(rec.m_rawX.size()), n);
    EXPECT_NEAR(rec.m_rawX[0], 0.0, 0.005);
    EXPECT_NEAR(rec.m_rawX[size_t(n - 1)], -0.2, 0.005);
}

TEST_F(MacroProgram, AnImpedanceScanSavesEveryFileAfterItsRun) {
    StartInstrument({"--speed", "20", "--cell", "randles:Rs=47,Rct=3300,Cdl=2.2e-7"});
    StartProgram(McrFile(MacroText({"folder: " + tmp + "/runs", "tech: imp", "impsf", "ei: 0",
                                    "amp: 0.005", "fh: 10000", "fl: 10", "run", "tsave: first",
                                    "save: second", "tsave: third", "forcequit: plainquitz"})));
    EXPECT_EQ(program.Wait(180), 0);
    for (const char* name : {"first.txt", "second.bin", "third.txt"})
        EXPECT_TRUE(fs::exists(tmp + "/runs/" + name)) << name;
    // Both listings hold the scan, point for point (the first was made before the data file
    // had a name); the data file holds it too.
    auto rows = [&](const std::string& name) {
        const std::string text = FileText(tmp + "/runs/" + name);
        const size_t at = text.find("Freq/Hz");
        return at == std::string::npos ? std::string() : text.substr(at);
    };
    EXPECT_EQ(rows("first.txt"), rows("third.txt"));
    EXPECT_GT(Lines(rows("first.txt")).size(), 30u);
    EXPECT_GT(fs::file_size(tmp + "/runs/second.bin"), 1000u);
}

TEST_F(MacroProgram, ASecondRunOfALoopedMacroKeepsTheFirstRunsFiles) {
    StartInstrument();
    const std::string text =
        "folder: " + tmp + "/runs" + kCrLf + ShortCv() +
        MacroText({"for: 2", "run", "save: cv", "next", "forcequit: plainquitz"});
    StartProgram(McrFile(text));
    ASSERT_EQ(program.Wait(120), 0);
    const std::string first = FileText(tmp + "/runs/cv_1.bin");
    const std::string second = FileText(tmp + "/runs/cv_2.bin");
    ASSERT_GT(first.size(), 1000u);
    ASSERT_GT(second.size(), 1000u);

    // Started again: the first pass's run ends at the save, which refuses the existing file,
    // says which, and the macro goes no further.
    StartProgram(McrFile(text));
    ASSERT_TRUE(Has(tmp + "/home/macro.log", "already exists"));
    EXPECT_NE(MacroLog().find("File " + tmp + "/runs/cv_1.bin already exists."), std::string::npos)
        << MacroLog();
    EXPECT_TRUE(EndsOnSignal());
    EXPECT_EQ(FileText(tmp + "/runs/cv_1.bin"), first);
    EXPECT_EQ(FileText(tmp + "/runs/cv_2.bin"), second);

    // With "fileoverride" the same macro replaces them.
    StartProgram(McrFile("fileoverride" + kCrLf + text));
    EXPECT_EQ(program.Wait(120), 0);
    EXPECT_NE(FileText(tmp + "/runs/cv_1.bin"), first);
}

TEST_F(MacroProgram, AMacroFileThatCannotBeTakenWholeRunsNothing) {
    StartInstrument();
    const std::string padding(200, 'x');
    std::string longText = "disp: started" + kCrLf;
    while (longText.size() <= 0x3FFFF) longText += "# " + padding + kCrLf;
    longText += "save: important_final_result" + kCrLf;
    struct Case {
        std::string name, bytes, says;
    };
    const Case cases[] = {
        {"zero.mcr", McrFile("disp: started" + kCrLf + std::string(1, '\0') + "disp: more"),
         "holds a zero byte (at byte 15)"},
        {"long.txt", longText, "holds more than 262143 bytes"},
        {"short.mcr", McrFile("disp: started").substr(0, 10),
         "short.mcr gives does not match the text it holds"},
        // A length word short of the text: not the text's first line alone.
        {"cut.mcr", McrFile("disp: started").substr(0, 4) + "disp: started" + kCrLf + "save: x",
         "cut.mcr gives does not match the text it holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartProgram(c.bytes, c.name);
        ASSERT_TRUE(Has(tmp + "/home/macro.log", c.says)) << MacroLog();
        EXPECT_NE(MacroLog().find(tmp + "/" + c.name), std::string::npos);
        EXPECT_TRUE(EndsOnSignal());
        EXPECT_EQ(DebugLog().find("started"), std::string::npos);
    }
}

TEST_F(MacroProgram, AStartWithAMacroDoesNotWaitForTheRetrieveMessage) {
    WriteConfig(1);  // "No experimental data retrieved." at every start: there is no run log
    StartInstrument();
    StartProgram(McrFile(MacroText({"disp: ran", "forcequit: plainquitz"})));
    EXPECT_EQ(program.Wait(60), 0);
    EXPECT_NE(DebugLog().find("ran"), std::string::npos);
    // No run to retrieve is logged as what it is, not as an error.
    EXPECT_NE(MacroLog().find("Retrieve: No experimental data retrieved."), std::string::npos)
        << MacroLog();
    EXPECT_EQ(MacroLog().find("Error:"), std::string::npos) << MacroLog();
}

// The program killed in the middle of a run with "Save retrieve data during run" on: the next
// start with a macro retrieves the dead run and keeps it as a data file before its macro's
// run writes over the run log, and says so in the macro log, under its own start line.
TEST_F(MacroProgram, AStartAfterAKilledRunKeepsTheDeadRun) {
    WriteConfig(1);
    StartInstrument();
    StartProgram(McrFile(MacroText(
        {"tech: cv", "ei: 0", "eh: 0.5", "el: -0.5", "v: 0.005", "qt: 0", "run", "disp: after"})));
    ASSERT_TRUE(RunLogged()) << MacroLog();
    program.Signal(SIGKILL);
    program.Wait(30);
    const uintmax_t deadBytes = fs::file_size(tmp + "/home/qel.tmp");
    // Nothing stopped the instrument's run: it is started afresh, as a user would.
    emu.Stop();
    StartInstrument();
    StartProgram(McrFile(ShortCv() + MacroText({"run", "disp: ran", "forcequit: plainquitz"})));
    ASSERT_EQ(program.Wait(120), 0) << MacroLog();
    EXPECT_NE(DebugLog().find("ran"), std::string::npos);
    std::vector<std::string> kept;
    for (const auto& e : fs::directory_iterator(tmp + "/home"))
        if (e.path().filename().string().rfind("retrieved_", 0) == 0) kept.push_back(e.path().string());
    ASSERT_EQ(kept.size(), 1u) << MacroLog();
    CDataFile rec;
    ASSERT_EQ(CurrentRecordReader().ReadRecord(kept[0], rec), 1);
    EXPECT_GT(rec.m_data.PointCount, 0);
    // Every whole point the dead run logged (a point is two 4-byte values).
    EXPECT_EQ(uintmax_t(rec.m_data.PointCount), (deadBytes - RunLogHeader::kBytes) / 8);
    // Two starts, each with its own line; the second start's lines say where the run went.
    const std::string log = MacroLog();
    const size_t first = log.find("Start: -runmacro:");
    const size_t second = log.find("Start: -runmacro:", first + 1);
    ASSERT_NE(second, std::string::npos) << log;
    EXPECT_NE(log.find("kept as " + kept[0], second), std::string::npos) << log;
}

TEST_F(MacroProgram, SigtermEndsALoopingWaitAndFreesThePort) {
    StartInstrument();
    StartProgram(McrFile(MacroText({"disp: looping", "for: 99999", "wait: 10000", "next"})));
    ASSERT_TRUE(Has(tmp + "/debug.log", "looping"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(EndsOnSignal());
    // The line is free for the next program.
    const int fd = open(emu.firstLine.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(fd, 0);
    if (fd >= 0) close(fd);
    EXPECT_TRUE(PartFiles().empty());
}

TEST_F(MacroProgram, SigtermDuringARunStopsItAndKeepsTheRunLog) {
    WriteConfig(1);  // the run log is written during the run
    StartInstrument();
    // A CV of some minutes.
    StartProgram(McrFile(MacroText(
        {"tech: cv", "ei: 0", "eh: 0.5", "el: -0.5", "v: 0.005", "qt: 0", "run", "disp: nextline"})));
    ASSERT_TRUE(RunLogged()) << MacroLog();
    EXPECT_TRUE(EndsOnSignal());
    EXPECT_TRUE(Has(tmp + "/frames.txt", "control 27")) << "no stop byte";
    // The log says the program was asked to end, not that someone pressed Stop.
    EXPECT_NE(MacroLog().find("the program was asked to end"), std::string::npos) << MacroLog();
    EXPECT_EQ(MacroLog().find("stopped by the user"), std::string::npos) << MacroLog();
    // The line after the run was not reached (the log says why the macro ended, in words of
    // its own).
    EXPECT_EQ(DebugLog().find("nextline"), std::string::npos);
    EXPECT_TRUE(fs::exists(tmp + "/home/qel.tmp"));
    EXPECT_GT(fs::file_size(tmp + "/home/qel.tmp"), 0u);
    EXPECT_TRUE(PartFiles().empty());
}

// Ctrl+C, Ctrl+Backslash, a closed terminal and the other signals that would end a program
// end it as SIGTERM does: the run is stopped and the instrument left at rest, so the next
// program on the same line can run at once.
TEST_F(MacroProgram, EndingSignalsDuringARunStopItAndLeaveTheInstrumentIdle) {
    WriteConfig(1);
    for (int signal : {SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGXCPU, SIGRTMIN + 1}) {
        SCOPED_TRACE(strsignal(signal));
        StartInstrument();
        StartProgram(McrFile(MacroText({"tech: cv", "ei: 0", "eh: 0.5", "el: -0.5", "v: 0.005",
                                        "qt: 0", "run", "disp: nextline"})));
        ASSERT_TRUE(RunLogged()) << MacroLog();
        EXPECT_TRUE(EndsOnSignal(signal));
        EXPECT_TRUE(Has(tmp + "/frames.txt", "control 27")) << "no stop byte";
        EXPECT_EQ(DebugLog().find("nextline"), std::string::npos);
        EXPECT_GT(fs::file_size(tmp + "/home/qel.tmp"), 0u);

        // The same instrument, not started again, takes the next program's run.
        const std::string name = std::string("next_") + std::to_string(signal);
        StartProgram(McrFile("folder: " + tmp + "/runs" + kCrLf + ShortCv() +
                             MacroText({"run", "save: " + name, "forcequit: plainquitz"})));
        EXPECT_EQ(program.Wait(120), 0);
        EXPECT_EQ(MacroLog().find("Link failed."), std::string::npos)
            << MacroLog() << FileText(tmp + "/frames.txt");
        const std::string saved = tmp + "/runs/" + name + ".bin";
        ASSERT_TRUE(fs::exists(saved));
        EXPECT_GT(fs::file_size(saved), 1000u);
        EXPECT_EQ(emu.Stop(), 0);
        EXPECT_TRUE(PartFiles().empty());
    }
}

TEST_F(MacroProgram, SigtermEndsAStartHeldByAMessageBox) {
    // 1: the retrieve message while the first document is made; 7: the repair of that
    // setting, announced once the window shows.
    for (int saveRetrieve : {1, 7}) {
        SCOPED_TRACE(saveRetrieve);
        WriteConfig(saveRetrieve);
        fs::remove(tmp + "/home/qel.ini");  // its making marks the start-up's progress
        StartInstrument();
        StartPlain({});
        ASSERT_TRUE(WaitFor([&] { return fs::exists(tmp + "/home/qel.ini"); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        // The box may still be coming: start-up goes on to its end first.
        EXPECT_TRUE(EndsOnSignal());
        EXPECT_EQ(emu.Stop(), 0);
    }
}

// Reply bytes the instrument sent before the first run command in its frame log: a start of
// the same macro sends the same ones, so a fault counted in reply bytes can aim at a reading.
size_t ReplyBytesBeforeRun(const std::string& frames) {
    size_t bytes = 0;
    for (const std::string& line : programtest::Lines(frames)) {
        if (line.find("frame 13 ") != std::string::npos) return bytes;
        const size_t at = line.find("reply ");
        if (at != std::string::npos) bytes += size_t(std::atol(line.c_str() + at + 6));
    }
    return 0;
}

// What an unattended start's runs made of the values its macro set, and a saved run with a
// reading out of the instrument's form, are in the macro log, where someone reads them later:
// "pn: p" with Init E above High E (the run goes negative, and says why), a chronoamperometry
// sample interval lowered to a hundredth of its pulse, and the saved file's bad readings. The
// second start is the first with one reading's top byte garbled on the line.
TEST_F(MacroProgram, TheMacroLogSaysWhatTheRunsChangedAndTheBadReadingsSaved) {
    auto macro = [&](const std::string& folder) {
        fs::create_directory(tmp + "/" + folder);
        return McrFile("folder: " + tmp + "/" + folder + kCrLf +
                       MacroText({"tech: cv", "ei: 0.15", "eh: 0.1", "el: -0.1", "pn: p", "v: 0.1",
                                  "qt: 0", "sens: 1e-4", "run", "save: cv", "tech: ca", "ei: 0",
                                  "eh: 0.1", "el: -0.1", "pw: 1", "si: 0.015", "cl: 1", "run",
                                  "save: ca", "forcequit: plainquitz"}));
    };
    StartInstrument();
    StartProgram(macro("clean"));
    ASSERT_EQ(program.Wait(120), 0) << MacroLog();
    const std::string clean = MacroLog();
    EXPECT_NE(clean.find("Note: Init P/N set to N: Init E (0.15 V) is above High E (0.1 V), so the "
                         "run goes negative first."),
              std::string::npos)
        << clean;
    EXPECT_NE(clean.find("Note: Sample interval set to 0.01 s (pulse width/100)."), std::string::npos) << clean;
    EXPECT_EQ(clean.find("bad readings"), std::string::npos) << clean;
    CDataFile cv, ca;
    ASSERT_EQ(CurrentRecordReader().ReadRecord(tmp + "/clean/cv.bin", cv), 1);
    ASSERT_GT(cv.m_data.PointCount, 100);
    EXPECT_EQ(cv.m_data.InitPN, 0);
    EXPECT_LT(cv.m_rawX[20], cv.m_rawX[0]);
    ASSERT_EQ(CurrentRecordReader().ReadRecord(tmp + "/clean/ca.bin", ca), 1);
    EXPECT_FLOAT_EQ(ca.m_data.SampleInterval, 0.01f);
    EXPECT_EQ(ca.m_data.PointCount, 100);

    // The top byte of the CV's 31st reading (4-byte sums at 0.1 V/s) inverted.
    const size_t before = ReplyBytesBeforeRun(FileText(tmp + "/frames.txt"));
    ASSERT_GT(before, 0u);
    ASSERT_EQ(emu.Stop(), 0);
    fs::remove(tmp + "/home/macro.log");
    StartInstrument({"--fault", "garble-reply=" + std::to_string(before + 30 * 4 + 4)});
    StartProgram(macro("garbled"));
    ASSERT_EQ(program.Wait(120), 0) << MacroLog();
    const std::string garbled = MacroLog();
    CDataFile bad;
    ASSERT_EQ(CurrentRecordReader().ReadRecord(tmp + "/garbled/cv.bin", bad), 1);
    EXPECT_EQ(ReplyBytesBeforeRun(FileText(tmp + "/frames.txt")), before);
    EXPECT_NE(garbled.find("Inform: " + tmp + "/garbled/cv.bin was saved with 1 of its " +
                           std::to_string(bad.m_data.PointCount) + " points marked as bad readings"),
              std::string::npos)
        << garbled;
    // Only the saved CV: the chronoamperometry after it read every reading in form.
    EXPECT_EQ(garbled.find("ca.bin was saved"), std::string::npos) << garbled;
    EXPECT_NE(garbled.find("Note: Sample interval set to 0.01 s"), std::string::npos) << garbled;
}

}  // namespace
