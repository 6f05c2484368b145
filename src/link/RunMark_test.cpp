// The mark a run leaves on its line while the instrument measures, and what the next start
// makes of it: a run whose program was killed is named once it is stopped, however long it
// went between readings; a run that ended by any road of its own leaves nothing to name. The
// instrument is served in process on virtual time, so runs that send a reading every few
// seconds cost no waiting.
#include "link/EcDocLink.h"
#include "link/RunMark.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "EmulatorPort.h"
#include "app/AppIds.h"
#include "app/Globals.h"
#include "link/LinkGlobals.h"
#include "link/LinkTexts.h"
#include "platform/Locations.h"
#include "platform/TextFormat.h"
#include "platform/SerialPort.h"
#include "testing/link/LinkOnInstrument.h"
#include "testing/link/OneLine.h"

using namespace AppIds;

namespace {

namespace fs = std::filesystem;

class RunMarkFiles : public DocFixture {};

// Each device has a mark of its own inside the program folder, whatever its name holds; the
// mark stands from the run's start to its return; nothing planted at the name is followed.
TEST_F(RunMarkFiles, OneMarkPerLineInTheProgramFolder) {
    const std::vector<std::string> devices = {
        "/dev/ttyS0", "/dev/ttyS1",   "/dev/ttyUSB0", "/dev/pts/3",
        "/dev/pts_3", "/dev/pts%2F3", "../../etc/x",  "/dev/serial/by-id/usb-Lab_Inst-if00"};
    const fs::path folder = Locations::ProgramFolder();
    std::vector<std::string> paths;
    for (const std::string& d : devices) {
        SCOPED_TRACE(d);
        const fs::path p = RunMarkPath(d);
        EXPECT_EQ(p.parent_path(), folder);
        paths.push_back(p.string());
        EXPECT_FALSE(RunMarkedOn(d));
        {
            const RunOnLine run(d);
            EXPECT_TRUE(RunMarkedOn(d));
            for (const std::string& other : devices) {
                if (other != d) {
                    EXPECT_FALSE(RunMarkedOn(other)) << other;
                }
            }
        }
        EXPECT_FALSE(RunMarkedOn(d));
        EXPECT_FALSE(fs::exists(p));
    }
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(std::unique(paths.begin(), paths.end()), paths.end());
    EXPECT_FALSE(RunMarkedOn(""));  // no line open: no mark

    // A link planted at the name is neither written through nor taken for a mark.
    const std::string target = (folder / "elsewhere").string();
    ASSERT_EQ(symlink(target.c_str(), RunMarkPath("/dev/ttyS0").c_str()), 0);
    MarkRunOn("/dev/ttyS0");
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(RunMarkedOn("/dev/ttyS0"));
    UnmarkRunOn("/dev/ttyS0");
    EXPECT_FALSE(fs::is_symlink(RunMarkPath("/dev/ttyS0")));
}

// A mark that cannot be written (something planted at its name, the program folder read-only)
// is said once at the run's start, with its path and why: a killed run would go unnamed at the
// next start. Whatever stands at the name is left as it was: nothing followed, nothing replaced.
TEST_F(RunMarkFiles, AMarkThatCannotBeWrittenIsSaidOnceWithWhy) {
    const std::string device = "/dev/ttyS0";
    const std::string path = RunMarkPath(device);
    const fs::path folder = Locations::ProgramFolder();
    const std::string elsewhere = (folder / "elsewhere").string();
    struct Case {
        const char* name;
        int (*plant)(const std::string& path, const std::string& elsewhere);
        const char* why;
    } cases[] = {
        {"a folder", [](const std::string& p, const std::string&) { return mkdir(p.c_str(), 0755); },
         "a folder stands at its name"},
        {"a link to a file",
         [](const std::string& p, const std::string& e) {
             std::FILE* f = std::fopen(e.c_str(), "w");
             if (f) std::fclose(f);
             return symlink(e.c_str(), p.c_str());
         },
         "a link stands at its name"},
        {"a dangling link", [](const std::string& p, const std::string& e) { return symlink(e.c_str(), p.c_str()); },
         "a link stands at its name"},
        {"a pipe", [](const std::string& p, const std::string&) { return mkfifo(p.c_str(), 0644); },
         "something other than a file stands at its name"},
        {"a read-only program folder",
         [](const std::string& p, const std::string&) {
             return chmod(fs::path(p).parent_path().c_str(), 0555);
         },
         nullptr},  // the system's words for EACCES
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An administrator writes into a read-only folder all the same.
        if (!c.why && geteuid() == 0) continue;
        std::error_code ec;
        fs::remove(elsewhere, ec);
        ASSERT_EQ(c.plant(path, elsewhere), 0);
        struct stat before {};
        ::lstat(path.c_str(), &before);
        CEcDoc::ResetProcessStateForTests();
        ui->boxes.clear();
        for (int run = 0; run < 2; ++run) {
            const RunOnLine marked(device);
            EXPECT_FALSE(RunMarkedOn(device));
        }
        const std::string why = c.why ? c.why : std::strerror(EACCES);
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{Format(LinkText::kRunMarkNotWritten, path.c_str(), why.c_str())});
        // Left as it stood.
        struct stat after {};
        if (c.why) {
            EXPECT_EQ(::lstat(path.c_str(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode);
        }
        EXPECT_EQ(fs::exists(elsewhere) ? fs::file_size(elsewhere) : 0u, 0u);
        chmod(folder.c_str(), 0755);
        fs::remove(path, ec);
    }
}

struct Pace {
    const char* name;
    void (*fill)(EcParamBlock&);
    int runCommand;  // the frame that starts the measurement
};

// CVs of 100 mV at a reading every 100 ms, 1 s and 3 s, and an impedance scan from 100 Hz down
// to 1 Hz, which reads nothing between its frequencies' frames.
void Every100ms(EcParamBlock& s) {
    SetCvFromOxidised(s, 0.2f, 2, 0.01f);
}
void Every1s(EcParamBlock& s) {
    SetCvFromOxidised(s, 0.2f, 2, 0.001f);
}
void Every3s(EcParamBlock& s) {
    SetCvFromOxidised(s, 0.2f, 2, 0.001f);
    s.SampleInterval = s.SampleInterval2 = 0.003f;
}
void Impedance(EcParamBlock& s) {
    SetImpedanceScan(s, 100, 1, 3);
}
constexpr Pace kPaces[] = {
    {"a reading every 100 ms", Every100ms, 13},
    {"a reading every 1 s", Every1s, 13},
    {"a reading every 3 s", Every3s, 13},
    {"an impedance scan", Impedance, 53},
};

enum class End {
    Killed,     // the program killed with the measurement on
    Stopped,    // Stop pressed
    Completed,  // the run ran to its end
    LateEcho,   // Stop pressed, and the instrument's echo is late at the next start
};
const char* NameOf(End e) {
    return e == End::Killed      ? "killed"
           : e == End::Stopped   ? "stopped"
           : e == End::Completed ? "completed"
                                 : "stopped, then a late echo";
}

class RunMarkOnInstrument : public LinkOnInstrument {
protected:
    RunMarkOnInstrument() : LinkOnInstrument(false) {}
    void SetUp() override {
        LinkOnInstrument::SetUp();
        if (IsSkipped()) return;
        Connect();
        auto line = std::make_shared<emu::EmulatorPort>(inst);
        SetSerialPortFactory([line] { return std::make_unique<OneLine>(line); });
    }

    static std::string Line() { return ComDevicePath(1); }

    // A program's run on the line it opened, ended by `end`; what a killed program leaves on
    // disk is what stood there when it was killed. Then the state of a new program.
    void RunAndEnd(const Pace& pace, End end) {
        CloseLinkPort();
        g_bLinkOK = 0;
        ForgetTakenBackLines();
        ASSERT_EQ(OpenComPort(*doc), 1);
        pace.fill(doc->NextRunParams(SetupWriter::TestBed));
        ui->boxes.clear();
        inst->Log().Clear();
        bool acted = false, markedThen = false;
        SetPumpHook([&] {
            if (acted || !doc->m_bRunning || end == End::Completed ||
                Frames(pace.runCommand) == 0)
                return;
            acted = true;
            markedThen = RunMarkedOn(Line());
            if (end == End::Killed)
                CloseLinkPort();  // nothing more reaches the instrument
            else
                doc->Commands().Invoke(ID_CONTROL_STOPRUN);
        });
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        SetPumpHook({});
        EXPECT_GT(Frames(pace.runCommand), 0);
        if (end == End::Completed) {
            EXPECT_EQ(doc->m_bRunFailed, 0);
        } else {
            ASSERT_TRUE(acted);
            EXPECT_TRUE(markedThen);
        }
        EXPECT_FALSE(RunMarkedOn(Line()));  // every return of the run takes it away
        if (end == End::Killed) {
            ASSERT_TRUE(CellOn());
            MarkRunOn(Line());
        }
        SetPendingRestFrames({});
        ForgetTakenBackLines();
        g_bIdentityRead = 0;
        g_strInstrumentSerial.clear();
        ResetCalibrationGlobals();
        CloseLinkPort();
        g_bLinkOK = 0;
        g_nComPort = 1;
        ui->boxes.clear();
        inst->Log().Clear();
        if (end == End::LateEcho) {
            ASSERT_EQ(inst->ApplyFault("delay-echo=300"), 1);
        }
    }
};

TEST_F(RunMarkOnInstrument, TheNextStartNamesAStoppedRunWhateverItsPaceAndOnlyThen) {
    for (const Pace& pace : kPaces) {
        for (End end : {End::Killed, End::Stopped, End::Completed, End::LateEcho}) {
            SCOPED_TRACE(std::string(pace.name) + ", " + NameOf(end));
            RunAndEnd(pace, end);
            if (HasFatalFailure()) return;
            CEcDoc::ResetProcessStateForTests();  // the first document of a new start
            NewDoc();
            EXPECT_EQ(SaidRunStopped(), end == End::Killed ? 1 : 0);
            for (const std::string& t : ui->Texts()) {
                if (!LinkText::IsStrayNotice(t, LinkText::kStrayRunStopped)) ADD_FAILURE() << "box: " << t;
            }
            EXPECT_FALSE(RunMarkedOn(Line()));
            EXPECT_FALSE(CellOn());
            inst->ClearFaults();
        }
    }
}

}  // namespace
