// The qel-emu program with its diffusion cell set from the command line, behind a real
// pseudo-terminal: linear sweeps recorded at three concentrations give Randles-Sevcik peak
// currents, and Data File Report lists them with the measure it used.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "PtyTransport.h"
#include "app/AppIds.h"
#include "dataproc/AnalysisMemory.h"
#include "dataproc/ReportScripts.h"
#include "link/CalibrationGlobals.h"
#include "platform/TermiosSerialPort.h"
#include "platform/TextFormat.h"
#include "testing/run/DocRunFixture.h"
#include "run/RunDispatch.h"
#include "datafile/FileCommands.h"

using namespace AppIds;

namespace {

constexpr double kF = 96485.33212, kR = 8.314462618;

// <build>/src/dataproc/dataproc_test -> <build>/tools/emulator/qel-emu
std::string EmulatorProgram() {
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path().parent_path() / "tools" / "emulator" / "qel-emu").string();
}

// The program as a person starts it; the first line it prints is its terminal. `err` gets
// what it writes to standard error.
struct EmuProgram {
    pid_t pid = -1;
    std::string terminal, err;
    int status = -1;
    bool Start(const std::vector<std::string>& args) {
        int out[2], errPipe[2];
        if (pipe(out) != 0 || pipe(errPipe) != 0) return false;
        pid = fork();
        if (pid == 0) {
            const int devnull = open("/dev/null", O_RDONLY);
            dup2(devnull, 0);
            dup2(out[1], 1);
            dup2(errPipe[1], 2);
            close(out[0]);
            close(errPipe[0]);
            std::vector<char*> argv;
            const std::string program = EmulatorProgram();
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        close(errPipe[1]);
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') terminal.push_back(c);
        close(out[0]);
        if (terminal.empty()) {  // it ended: collect why
            while (read(errPipe[0], &c, 1) == 1) err.push_back(c);
            waitpid(pid, &status, 0);
            pid = -1;
        }
        close(errPipe[0]);
        return !terminal.empty();
    }
    int ExitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
    void Stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
        pid = -1;
    }
    ~EmuProgram() { Stop(); }
};

class ReportOnQelEmu : public DocRunFixture {
protected:
    void SetUp() override {
        DocRunFixture::SetUp();
        if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
        ASSERT_TRUE(std::filesystem::exists(EmulatorProgram())) << EmulatorProgram();
        RunProcedure::SetEngineRun({});
        ResetCalibrationGlobals();
        ClearRunLoops();
        SetClock(&realClock);
        SetSerialPortFactory([] { return std::make_unique<TermiosSerialPort>(); });
        ReportSettings() = {};
        EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
        s.TechniqueId = 1;  // LSV from 0.35 V, where the cell holds only O, down to -0.25 V
        s.Sensitivity = 1e-4f;
        s.SensitivityIndex = 3;
        s.InitE = 0.35f;
        s.FinalE = -0.25f;
        s.ScanRate = 0.1f;
        s.SampleInterval = s.SampleInterval2 = 0.001f;
        s.QuietTime = 0;
    }
    void TearDown() override {
        CloseLinkPort();
        unsetenv("QEL_COM1");
        SetSerialPortFactory({});
        ClearRunLoops();
        ResetCalibrationGlobals();
        DocRunFixture::TearDown();
    }
    // One sweep on a fresh qel-emu whose cell holds `mM` of O, saved under `path`.
    void RecordAt(double mM, const std::string& path) {
        EmuProgram emu;
        ASSERT_TRUE(emu.Start({"--cell", Format("diffusion:C=%g,D=7.6e-6,E0=0.05,A=0.02,Ru=5,Cdl=2e-5", mM)}))
            << emu.err;
        setenv("QEL_COM1", emu.terminal.c_str(), 1);
        SerialPort* port = ReplaceLinkPort();
        ASSERT_TRUE(port && port->Open(1, 115200));
        g_bLinkOK = 1;
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        ASSERT_EQ(doc->m_bRunFailed, 0);
        ASSERT_EQ(doc->m_setup.PointCount, 600);
        doc->m_nSaveMode = 1;
        doc->m_strSavePath = path;
        ASSERT_EQ(SaveDataAs(*doc), 1);
        CloseLinkPort();
        g_bLinkOK = 0;
    }
    std::string Report(const std::vector<std::string>& files, int shape) {
        return CurrentReport(*ui, *doc, files, shape, "-0.1", "0.1", Home() + "/emu-report" + std::to_string(shape));
    }
    RealTicksFixedDate realClock;
};

TEST_F(ReportOnQelEmu, CommandLineConcentrationsGiveRandlesSevcikPeaksAndACalibration) {
    const double conc[3] = {0.5, 1, 2};
    std::vector<std::string> files;
    for (int k = 0; k < 3; ++k) {
        files.push_back(Home() + "/emu" + std::to_string(k) + ".bin");
        RecordAt(conc[k], files.back());
        if (HasFatalFailure()) return;
    }
    // Randles-Sevcik: ip = 0.4463 n F A C sqrt(n F v D / R T), with A = 0.02 cm^2,
    // D = 7.6e-6 cm^2/s, v = 0.1 V/s at 25 C; C in mol/cm^3.
    auto randlesSevcik = [](double mM) {
        return 0.4463 * kF * 0.02 * mM * 1e-6 * std::sqrt(kF * 0.1 * 7.6e-6 / (kR * 298.15));
    };
    const std::string diffusive = Report(files, 1);
    EXPECT_NE(diffusive.find("Peak Shape: Diffusive (height above the tangent at the foot of the peak)"),
              std::string::npos)
        << diffusive;
    double height[3] = {};
    for (int k = 0; k < 3; ++k) {
        height[k] = ReportValue(diffusive, "emu" + std::to_string(k) + ".bin");
        EXPECT_NEAR(height[k], randlesSevcik(conc[k]), 0.05 * randlesSevcik(conc[k])) << conc[k];
    }
    // The list's first shape measures from a line up to the diffusion tail: lower heights,
    // and the report says which measure it lists.
    const std::string gaussian = Report(files, 0);
    EXPECT_NE(gaussian.find("Peak Shape: Gaussian (height above the straight line through both ends of the peak)"),
              std::string::npos)
        << gaussian;
    EXPECT_LT(ReportValue(gaussian, "emu1.bin"), 0.9 * height[1]);
    // The files' own results measure a diffusive peak: the Gaussian report says that its
    // values stand on another baseline than the result panel's ip, the diffusive one does not.
    EXPECT_NE(gaussian.find("The result panel of 3 of these files measures ip as a Diffusive peak "
                            "(height above the tangent at the foot of the peak), so its ip differs "
                            "from the values above."),
              std::string::npos)
        << gaussian;
    EXPECT_EQ(diffusive.find("The result panel"), std::string::npos) << diffusive;

    // The three heights through Calibration Curve: a line through the origin.
    Calibrate(*ui, *doc, conc, height);
    EXPECT_GE(CalibMemory().correlation, 0.999f);
    EXPECT_NEAR(CalibMemory().slope, randlesSevcik(1), 0.05 * randlesSevcik(1));
    EXPECT_LT(std::fabs(CalibMemory().intercept), 0.02 * height[2]);
}

TEST_F(ReportOnQelEmu, BadCellValuesAreRefusedWithTheirReason) {
    const struct {
        const char* cell;
        const char* reason;
    } cases[] = {
        {"diffusion:C=-2", "qel-emu: C (mM) must not be negative"},
        {"diffusion:D=abc", "qel-emu: bad number for D"},
        {"diffusion:k0=0.01,alpha=1.5", "qel-emu: alpha must lie between 0 and 1"},
        {"diffusion:Rct=5", "qel-emu: unknown cell value Rct (C, D, E0, n, k0, alpha, A, Ru, Cdl)"},
        {"warburg:C=1", "qel-emu: --cell takes randles:... or diffusion:..."},
    };
    for (const auto& c : cases) {
        EmuProgram emu;
        EXPECT_FALSE(emu.Start({"--cell", c.cell})) << c.cell;
        EXPECT_EQ(emu.ExitCode(), 2) << c.cell;
        EXPECT_EQ(emu.err.substr(0, emu.err.find('\n')), c.reason) << c.cell;
        EXPECT_NE(emu.err.find("usage: qel-emu"), std::string::npos) << c.cell;
    }
    // --help answers with the usage.
    EmuProgram help;
    ASSERT_TRUE(help.Start({"--help"}));
    EXPECT_EQ(help.terminal.rfind("usage: qel-emu", 0), 0u);
}

}  // namespace
