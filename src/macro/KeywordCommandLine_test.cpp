// "qel -runmacro:" with macros that choose a CV, set it up, run it on qel-emu behind a real
// pseudo-terminal, save it and end the program with "forcequit": the data files hold the
// runs, the instrument saw the commands in order, and no shut-down step touched the settings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"
#include "testing/macro/ProgramUnderTest.h"

namespace {
using namespace programtest;

class KeywordCommandLine : public ProgramFixture {
protected:
    void SetUp() override { Prepare("out"); }
    // Runs qel on the macro file against the emulator; the settings files are read when the
    // macro's first line reached the debug log (after start-up) and compared at the end.
    void RunQel(const std::string& macro) {
        const std::string log = tmp + "/debug.log";
        std::remove(log.c_str());
        Child program;
        const std::vector<std::string> env = {"QEL_HOME=" + tmp + "/home",
                                              "QEL_COM1=" + emu.firstLine, "QEL_DEBUG_LOG=" + log,
                                              "QT_QPA_PLATFORM=offscreen"};
        ASSERT_TRUE(program.Start({qel, "-runmacro:" + macro}, env, false));
        ASSERT_TRUE(WaitFor([&] { return FileText(log).find("started") != std::string::npos; }));
        const std::string ini = FileText(tmp + "/home/qel.ini");
        const std::string cfg = FileText(tmp + "/home/qel.cfg");
        // The macro log says why a macro stopped short of its "forcequit" (a handshake the
        // instrument did not answer in its window on a starved machine says "Link failed.").
        EXPECT_EQ(program.Wait(120), 0) << "qel did not end by itself; macro log:\n"
                                        << FileText(tmp + "/home/macro.log") << "frames:\n"
                                        << LastLines(FileText(tmp + "/frames.txt"), 40);
        EXPECT_EQ(FileText(tmp + "/home/qel.ini"), ini);
        EXPECT_EQ(FileText(tmp + "/home/qel.cfg"), cfg);
    }
    // A CV of the emulated cell with the macro's parameters: Init E = High E 0.2 V, Low E
    // -0.2 V, 1 V/s, two 0.4 V segments, a reduction and an oxidation peak of the couple at
    // 0 V, each about 28.5 mV beyond it, of the Randles-Sevcik height.
    void ExpectCv(const std::string& path) {
        CDataFile rec;
        ASSERT_EQ(CurrentRecordReader().ReadRecord(path, rec), 1) << path;
        const EcParamBlock& d = rec.m_data;
        EXPECT_EQ(d.TechniqueId, 0);
        EXPECT_FLOAT_EQ(d.InitE, 0.2f);
        EXPECT_FLOAT_EQ(d.HighE, 0.2f);
        EXPECT_FLOAT_EQ(d.LowE, -0.2f);
        EXPECT_FLOAT_EQ(d.ScanRate, 1);
        ASSERT_GT(d.SampleInterval, 0);
        const int n = d.PointCount;
        EXPECT_NEAR(n, 0.8 / d.SampleInterval, 2.0) << path;
        ASSERT_GE(int(rec.m_rawX.size()), n);
        ASSERT_GE(int(rec.m_rawY.size()), n);
        // Forward (negative-going) half: the largest current; back half: the largest of the
        // other sign.
        int fwd = 0, back = n / 2;
        for (int k = 0; k < n / 2; ++k)
            if (std::fabs(rec.m_rawY[size_t(k)]) > std::fabs(rec.m_rawY[size_t(fwd)])) fwd = k;
        const float sign = rec.m_rawY[size_t(fwd)] > 0 ? 1.0f : -1.0f;
        for (int k = n / 2; k < n; ++k)
            if (-sign * rec.m_rawY[size_t(k)] > -sign * rec.m_rawY[size_t(back)]) back = k;
        const double ip = 2.69e5 * 0.0707 * std::sqrt(1e-5) * 1e-6 * 1.0;  // A, n = 1, 1 mM
        EXPECT_NEAR(rec.m_rawX[size_t(fwd)], -0.0285, 0.015) << path;
        EXPECT_NEAR(rec.m_rawX[size_t(back)], 0.0285, 0.015) << path;
        EXPECT_NEAR(std::fabs(rec.m_rawY[size_t(fwd)]), ip, 0.15 * ip) << path;
        EXPECT_GT(std::fabs(rec.m_rawY[size_t(back)]), 0.3 * ip) << path;
        EXPECT_GT(d.DateTime1, 2000);
    }
    Child emu;
};

TEST_F(KeywordCommandLine, MacrosRunCvsSaveThemAndEndTheProgram) {
    ASSERT_TRUE(emu.Start({emulator, "--log", tmp + "/frames.txt"}, {}, true));
    ASSERT_FALSE(emu.firstLine.empty());
    const std::string setup =
        "disp: started\ntech: cv\nei: 0.2\neh: 0.2\nel: -0.2\nv: 1\nqt: 0\nsens: 1e-4\n"
        "folder: " +
        tmp + "/out\n";
    std::ofstream(tmp + "/cv.mcr", std::ios::binary)
        << McrFile(setup + "run\nsave: single\nforcequit: plainquitz\n");
    std::ofstream(tmp + "/series.mcr", std::ios::binary)
        << McrFile(setup +
                   "fileno: 10\nfor: 2\nrun\nsave: cv\nnext\nmch: 9\no1ph: 500\n"
                   "forcequit: plainquitz\n");

    RunQel(tmp + "/cv.mcr");
    ExpectCv(tmp + "/out/single.bin");
    const size_t firstRunEnd = FileText(tmp + "/frames.txt").size();

    RunQel(tmp + "/series.mcr");
    ExpectCv(tmp + "/out/cv_11.bin");
    ExpectCv(tmp + "/out/cv_12.bin");
    EXPECT_TRUE(fs::exists(tmp + "/out/single.bin"));
    EXPECT_EQ(emu.Stop(), 0);

    // The second program's frames: two CV runs, then the channel and the line command.
    std::vector<std::string> seen;
    for (const std::string& line : Lines(FileText(tmp + "/frames.txt").substr(firstRunEnd))) {
        for (const char* f :
             {"frame 13 ", "frame 109 counted [2417]", "frame 114 counted [10 500]"})
            if (line.find(f) != std::string::npos) seen.push_back(f);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"frame 13 ", "frame 13 ", "frame 109 counted [2417]",
                                              "frame 114 counted [10 500]"}));
}

}  // namespace
