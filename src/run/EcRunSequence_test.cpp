// Whole runs against the software instrument on virtual time, with the scripted test loop in
// the row of CV: the frames on the wire, the identity and calibration once per process, the
// set-up the instrument is left with, the connection question and the run log.
#include <fstream>
#include <sstream>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "RunActivity.h"
#include "run/EngineErrors.h"
#include "run/RunDispatch.h"
#include "run/RunTestFixture.h"
#include "run/testing/ScriptedLoop.h"

using emu::LogEntry;

namespace {

class RunSequenceTest : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        ClearRunLoops();
        g_nViewWidth = 800;
        g_nViewHeight = 600;
    }
    void TearDown() override
    {
        ClearRunLoops();
        RunFixture::TearDown();
    }

    void Attach(emu::Config config = emu::Config())
    {
        inst = AttachEmulator(std::move(config));
        fe = emu::AnalogFrontEnd::Attach(*inst);
        cell = emu::AttachCellSignals(*inst, fe);
        emu::PlayStreamOnRunCommands(*inst, runtest::PointStream(5), {13});
        SetRunLoop(RunLoop::Cv, std::ref(loop));
        loop.points = 5;
    }

    // The CV of the golden sequence: 0 V start, 0.5 V .. -0.5 V, 0.1 V/s, no quiet time.
    std::unique_ptr<CEcRun> CvEngine()
    {
        auto r = NewEngine();
        r->TechniqueId = 0;
        r->InitE = 0;
        r->HighE = 0.5f;
        r->LowE = -0.5f;
        r->FinalE = 0;
        r->ScanRate = 0.1f;
        r->SweepSegments = 2;
        r->QuietTime = 0;
        r->Sensitivity = 1e-6f;
        r->SensitivityIndex = 5;
        r->SampleInterval2 = 0.001f;
        r->Filter1 = r->Filter2 = r->Filter3 = 0;
        return r;
    }

    // The instrument's log as text lines: frames with their words, replies by length, control
    // bytes and handshakes.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> out;
        for (const LogEntry& e : inst->Log().Entries()) {
            std::ostringstream s;
            switch (e.kind) {
            case LogEntry::Kind::Handshake: s << "handshake"; break;
            case LogEntry::Kind::Frame:
                s << "frame " << e.command;
                if (e.counted) {
                    s << " [";
                    for (size_t k = 0; k < e.words.size(); ++k) s << (k ? " " : "") << e.words[k];
                    s << "]";
                }
                break;
            case LogEntry::Kind::Reply: s << "reply " << e.bytes.size(); break;
            case LogEntry::Kind::Control: s << "control " << e.byte; break;
            default: continue;
            }
            out.push_back(s.str());
        }
        return out;
    }

    int Count(int command) const
    {
        int n = 0;
        for (const LogEntry& e : inst->Log().Entries()) n += e.kind == LogEntry::Kind::Frame && e.command == command;
        return n;
    }

    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::CellSignals> cell;
    runtest::ScriptedLoop loop;
};

std::string SourceRoot()
{
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/src/"));
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
}

}  // namespace

TEST_F(RunSequenceTest, CvRunFramesFollowTheGoldenSequence)
{
    Attach();
    auto r = CvEngine();
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_EQ(loop.calls, 1);
    EXPECT_EQ(r->PointCount, 5);
    const auto golden = ReadLines(SourceRoot() + "/testdata/run/cv_run_frames.txt");
    const auto lines = Lines();
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(lines, golden) << [&] {
        std::string all;
        for (auto& l : lines) all += l + "\n";
        return all;
    }();

    // A second run in the same process asks neither the identity nor the calibration.
    inst->Log().Clear();
    auto again = CvEngine();
    ASSERT_EQ(again->Run(dc), 1);
    EXPECT_EQ(Count(62), 0);
    EXPECT_EQ(Count(112), 0);
    EXPECT_EQ(g_strInstrumentSerial, "EMULATED-INST-01");
    EXPECT_EQ(g_nRomVersion, 0x0312);
}
