// Whole runs against the software instrument on virtual time, with the scripted test loop in
// the row of CV: the frames on the wire, the identity and calibration once per process, the
// set-up the instrument is left with, the connection question and the run log.
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "PtyTransport.h"
#include "RunActivity.h"
#include "platform/TermiosSerialPort.h"
#include "impedance/ImpRunLoops.h"
#include "run/DcRunLoops.h"
#include "run/EngineErrors.h"
#include "run/RunDispatch.h"
#include "testing/run/RunTestFixture.h"
#include "testing/run/ScriptedLoop.h"
#include "catalogue/TechniqueId.h"

using emu::LogEntry;

namespace {

class RunSequenceTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        ClearRunLoops();
        g_nViewWidth = 800;
        g_nViewHeight = 600;
    }
    void TearDown() override {
        ClearRunLoops();
        RunFixture::TearDown();
    }

    void Attach(emu::Config config = emu::Config()) {
        inst = AttachEmulator(std::move(config));
        fe = emu::AnalogFrontEnd::Attach(*inst);
        cell = emu::AttachCellSignals(*inst, fe);
        emu::PlayStreamOnRunCommands(*inst, runtest::PointStream(5), {13});
        SetRunLoop(RunCv, std::ref(loop));
        loop.points = 5;
    }

    // The CV of the golden sequence: 0 V start, 0.5 V .. -0.5 V, 0.1 V/s, no quiet time.
    std::unique_ptr<CEcRun> CvEngine() {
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
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const LogEntry& e : inst->Log().Entries()) {
            std::ostringstream s;
            switch (e.kind) {
                case LogEntry::Kind::Handshake:
                    s << "handshake";
                    break;
                case LogEntry::Kind::Frame:
                    s << "frame " << e.command;
                    if (e.counted) {
                        s << " [";
                        for (size_t k = 0; k < e.words.size(); ++k)
                            s << (k ? " " : "") << e.words[k];
                        s << "]";
                    }
                    break;
                case LogEntry::Kind::Reply:
                    s << "reply " << e.bytes.size();
                    break;
                case LogEntry::Kind::Control:
                    s << "control " << e.byte;
                    break;
                default:
                    continue;
            }
            out.push_back(s.str());
        }
        return out;
    }

    int Count(int command) const {
        int n = 0;
        for (const LogEntry& e : inst->Log().Entries())
            n += e.kind == LogEntry::Kind::Frame && e.command == command;
        return n;
    }

    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::CellSignals> cell;
    runtest::ScriptedLoop loop;
};

std::string SourceRoot() {
    std::string here = QEL_SOURCE_DIR "/src/run/EcRunSequence_test.cpp";
    return here.substr(0, here.rfind("/src/"));
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
}

// Over a real line in real time a handshake may be repeated when a loaded machine misses its
// window; the frames themselves must still come in the golden order.
std::vector<std::string> WithoutRepeatedHandshakes(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l != "handshake" || out.empty() || out.back() != "handshake") out.push_back(l);
    return out;
}

}  // namespace

TEST_F(RunSequenceTest, CvRunFramesFollowTheGoldenSequence) {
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

TEST_F(RunSequenceTest, IdentityVariants) {
    // An empty text: the run goes on, and the next run asks again.
    Attach();
    cell->identity = emu::CellSignals::Identity::Empty;
    auto r = CvEngine();
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_EQ(g_strInstrumentSerial, "");
    cell->identity = emu::CellSignals::Identity::Normal;
    inst->Log().Clear();
    auto again = CvEngine();
    ASSERT_EQ(again->Run(dc), 1);
    EXPECT_EQ(Count(62), 1);
    EXPECT_EQ(g_strInstrumentSerial, "EMULATED-INST-01");
    EXPECT_EQ(g_bIdentityRead, 1);
}

TEST_F(RunSequenceTest, IdentityWithoutTrailerStillRuns) {
    emu::Config config;
    config.sendTail = false;
    config.identity = "SN-0042";
    config.romVersion = 0x0207;
    Attach(config);
    auto r = CvEngine();
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_EQ(g_strInstrumentSerial, "SN-0042         ");
    EXPECT_EQ(g_nRomVersion, 0x0207);
}

TEST_F(RunSequenceTest, SilentIdentityFailsTheLinkBeforeAnySetUp) {
    Attach();
    cell->identity = emu::CellSignals::Identity::Silent;
    auto r = CvEngine();
    EXPECT_EQ(r->Run(dc), 0);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Link failed.");
    EXPECT_EQ(ui->boxes[0].caption, "Error");
    EXPECT_EQ(g_bIdentityRead, 0);
    EXPECT_EQ(g_strInstrumentSerial, "");
    EXPECT_EQ(Count(112), 0);
    EXPECT_EQ(Count(9), 0);
    EXPECT_EQ(loop.calls, 0);
}

TEST_F(RunSequenceTest, WideWindowsMoveTheOffset) {
    Attach();
    auto r = CvEngine();
    r->HighE = 3.5f;
    r->LowE = -1;
    r->CheckConnection = 0;
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_NEAR(r->StartE, -0.2233f, 1e-5);
    EXPECT_NEAR(r->OffsetE, 0.2233f, 1e-5);
    // The instrument held them when the loop started (the end sequence returns to 0 V).
    auto frames = inst->Log().Frames();
    int main = -1, second = -1;
    for (const auto& f : frames) {
        if (f.command == 13) break;
        if (f.command == 3) main = f.words[0];
        if (f.command == 4) second = f.words[0];
    }
    EXPECT_NEAR((main - 32768) * 0.0001, -0.2233, 0.0001);
    const double dac = 10.0 * double(g_fDacGain * 1.02564f) / 32767;
    EXPECT_NEAR((second - 32768) * dac, 0.2233, dac);

    inst->Log().Clear();
    auto wide = CvEngine();
    wide->HighE = 4;
    wide->LowE = -3;
    wide->CheckConnection = 0;
    ASSERT_EQ(wide->Run(dc), 1);
    EXPECT_EQ(wide->OutputRangeIndex, 0);
    EXPECT_EQ(wide->OffsetE, 0);
    EXPECT_NEAR(wide->PotentialLimit, 6.5534f, 1e-6);
    int range = -1;
    for (const auto& f : inst->Log().Frames())
        if (f.command == 74 && !f.words.empty()) range = f.words[0];
    EXPECT_EQ(range, 0);
}

TEST_F(RunSequenceTest, DisconnectedElectrodeQuestion) {
    Attach();
    ASSERT_EQ(inst->ApplyFault("electrode-disconnected"), 1);
    g_bFanOnBetweenRuns = 0;
    ui->QueueAnswer(IDCANCEL);
    auto r = CvEngine();
    EXPECT_EQ(r->Run(dc), 0);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text,
              "Reference or counter electrode may not be connected. Please check the "
              "connection.\n\nContinue to run?");
    EXPECT_EQ(ui->boxes[0].caption, "Error");
    EXPECT_EQ(ui->boxes[0].type, MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(loop.calls, 0);
    // The instrument is back at rest.
    auto p = fe->Decode();
    EXPECT_FALSE(p.cellOn);
    EXPECT_NEAR(p.mainVolts, 0, 1e-9);
    EXPECT_NEAR(p.secondVolts, 0, 1e-3);
    EXPECT_EQ(p.fan, 0);
    bool after12 = false, saw39 = false, saw47 = false;
    for (const auto& f : inst->Log().Frames()) {
        if (f.command == 12) after12 = true;
        if (after12 && f.command == 39) saw39 = true;
        if (after12 && f.command == 47) saw47 = true;
    }
    EXPECT_TRUE(saw39);
    EXPECT_TRUE(saw47);

    ui->QueueAnswer(IDOK);
    auto go = CvEngine();
    EXPECT_EQ(go->Run(dc), 1);
    EXPECT_EQ(loop.calls, 1);
}

TEST_F(RunSequenceTest, RunLogIsWrittenOnlyByARunThatReachedItsLoop) {
    Attach();
    g_bSaveRetrieve = 1;
    {
        std::ofstream old(RunLogFile(), std::ios::binary);
        old << "previous run";
    }
    auto refused = CvEngine();
    refused->HighE = 0.004f;
    refused->LowE = 0;  // narrower than 10 mV
    EXPECT_EQ(refused->Run(dc), 0);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "High E and Low E should be at least 0.010V apart.");
    std::ifstream in(RunLogFile(), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "previous run");

    auto ok = CvEngine();
    ASSERT_EQ(ok->Run(dc), 1);
    std::ifstream after(RunLogFile(), std::ios::binary | std::ios::ate);
    // Header plus two values per point.
    EXPECT_EQ(long(after.tellg()), long(RunLogHeader::kBytes + 5 * 2 * 4));
}

TEST_F(RunSequenceTest, DispatchSelections) {
    Attach();
    RunLoop chosen = RunLoop();
    SetRunLoop(RunCvTwoChannel, [&](CEcRun&, DrawContext&) { chosen = RunCvTwoChannel; });
    auto r = CvEngine();
    r->AuxInputOn = 1;
    r->QuietCurrentDisplay = 2;
    r->SecondElectrodeOn = 1;  // cleared by the run: the auxiliary input alone decides
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_EQ(chosen, RunCvTwoChannel);
    EXPECT_EQ(r->QuietCurrentDisplay, 1);
    EXPECT_EQ(r->SecondChannelData, 0);
    EXPECT_EQ(r->PanelCount, 1);

    // A run that calls no loop (an impedance mode without one) runs the end sequence, reports
    // no data and says why in one box.
    inst->Log().Clear();
    ui->boxes.clear();
    auto none = CvEngine();
    none->TechniqueId = 14;
    none->ImpMode = 3;
    EXPECT_EQ(none->Run(dc), 0);
    EXPECT_EQ(Count(47), 1);
    EXPECT_EQ(Count(98), 1);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "This build has no run loop for this technique. Nothing was measured.");
    EXPECT_EQ(ui->boxes[0].caption, "Information");

    struct Case {
        int imp, perDecade;
        RunLoop want;
    } cases[] = {{0, 1, RunImpFt},
                 {1, 99, RunImpSingleFreqAlt},
                 {1, 5, RunImpSingleFreq},
                 {2, 1, RunImpGalvanostatic},
                 {3, 1, RunLoop()}};
    for (const Case& c : cases) {
        auto e = NewEngine();
        e->TechniqueId = 14;
        e->ImpMode = c.imp;
        e->PointsPerDecade0_0001 = c.perDecade;
        EXPECT_EQ(SelectRunLoop(*e), c.want) << c.imp;
    }
}

TEST_F(RunSequenceTest, WindowChecksRefuseWithTheirBoxAndSendNothingMore) {
    Attach();
    struct Case {
        int id;
        float init, final_, high, low;
        const char* text;
    } cases[] = {
        {0, 0, 0, 0.005f, 0, "High E and Low E should be at least 0.010V apart."},
        {0, 0, 0, 8, -5.2f, "High E - Low E should be less than 13.1 V."},
        {1, 0, 0.005f, 0, 0, "Init E and Final E should be at least 0.010V apart."},
        {1, -7, 7, 0, 0, "Final E - Init E should be less than 13.1 V."},
        {4, 0, 0, 0.2f, 0.1995f, "High E and Low E should be at least 0.001V apart."},
        {26, 0, 0, 0.2f, 0.1995f, "High E Limit and Low E Limit should be at least 0.001V apart."},
    };
    for (const Case& c : cases) {
        ui->boxes.clear();
        inst->Log().Clear();
        auto r = CvEngine();
        r->TechniqueId = c.id;
        r->InitE = c.init;
        r->FinalE = c.final_;
        r->HighE = c.high;
        r->LowE = c.low;
        EXPECT_EQ(r->Run(dc), 0) << c.text;
        ASSERT_EQ(ui->boxes.size(), 1u) << c.text;
        EXPECT_EQ(ui->boxes[0].text, c.text);
        EXPECT_EQ(ui->boxes[0].caption, "Error");
        // Nothing after the potential ranges.
        bool after9 = false;
        for (const auto& f : inst->Log().Frames()) {
            if (after9) ADD_FAILURE() << c.text << ": frame " << f.command << " after the refusal";
            after9 = after9 || f.command == 9;
        }
    }
}

TEST_F(RunSequenceTest, ACoarseSpanIsAcceptedAtDoubleResolution) {
    Attach();
    auto r = CvEngine();
    r->HighE = 3.5f;
    r->LowE = -3.5f;  // 7 V
    r->CheckConnection = 0;
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_NEAR(r->PotentialLimit, 6.5534f, 1e-6);
    EXPECT_NEAR(r->PotentialResolution, 0.0002f, 1e-9);
}

TEST_F(RunSequenceTest, CvRunOverAPseudoTerminal) {
    if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
    SetClock(nullptr);  // real time on a real line
    inst = std::make_shared<emu::Instrument>();
    fe = emu::AnalogFrontEnd::Attach(*inst);
    cell = emu::AttachCellSignals(*inst, fe);
    emu::PlayStreamOnRunCommands(*inst, runtest::PointStream(5), {13});
    emu::PtyTransport pty(inst);
    ASSERT_EQ(pty.Start(), 1);
    setenv("QEL_COM1", pty.SlavePath().c_str(), 1);
    SetSerialPortFactory([] { return std::make_unique<TermiosSerialPort>(); });
    SerialPort* port = ReplaceLinkPort();
    ASSERT_TRUE(port && port->Open(1, 115200));
    SetRunLoop(RunCv, std::ref(loop));
    loop.points = 5;

    auto r = CvEngine();
    EXPECT_EQ(r->Run(dc), 1);
    EXPECT_EQ(r->PointCount, 5);
    EXPECT_TRUE(ui->boxes.empty());
    const auto golden =
        WithoutRepeatedHandshakes(ReadLines(SourceRoot() + "/testdata/run/cv_run_frames.txt"));
    // The instrument reads the line on its own thread: give it time to take the last frame
    // the run wrote before its log is compared (a minute only guards a hang).
    for (int waited = 0;
         WithoutRepeatedHandshakes(Lines()).size() < golden.size() && waited < 60000; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(WithoutRepeatedHandshakes(Lines()), golden);
    CloseLinkPort();
    pty.Stop();
    unsetenv("QEL_COM1");
}

TEST_F(RunSequenceTest, CellKeptOnReturnsToTheStartPotentials) {
    Attach();
    auto r = CvEngine();
    r->HighE = 3.5f;
    r->LowE = -1;
    r->CellOnBetweenRuns = 1;
    r->ReturnToInitE = 1;
    r->CheckConnection = 0;
    ASSERT_EQ(r->Run(dc), 1);
    auto p = fe->Decode();
    EXPECT_TRUE(p.cellOn);
    EXPECT_NEAR(p.mainVolts, -0.2233, 0.0001);
    EXPECT_NEAR(p.secondVolts, 0.2233, 0.001);
    EXPECT_EQ(Count(1), 0);   // no cell off
    EXPECT_EQ(Count(46), 0);  // the cell-off items are left out
    EXPECT_EQ(Count(47), 1);
}

TEST_F(RunSequenceTest, ImpedanceEndSendsTheSineRestAndZeroBias) {
    Attach();
    int calls = 0;
    SetRunLoop(RunImpFt, [&](CEcRun&, DrawContext&) { ++calls; });
    auto r = CvEngine();
    r->TechniqueId = 14;
    r->ImpMode = 0;
    r->HighFreq = 10000;
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_EQ(calls, 1);
    const auto frames = inst->Log().Frames();
    for (const auto& f : frames)
        if (f.command == 0) {
            EXPECT_EQ(f.words.at(0), 3);  // the impedance range override, first sent
            break;
        }
    EXPECT_EQ(r->Sensitivity, 0.001f);
    size_t sine = frames.size();
    for (size_t k = 0; k < frames.size(); ++k)
        if (frames[k].command == 98) sine = k;
    ASSERT_LT(sine + 1, frames.size());
    // Field order 1, 0, 5368, 0, 0, 0, 0 in the command's word order.
    EXPECT_EQ(frames[sine].words, (std::vector<uint16_t>{0, 0, 1, 5368, 0, 0, 0}));
    EXPECT_EQ(frames[sine + 1].command, 5);
    EXPECT_NEAR(fe->Decode().biasVolts, 0, 0.001);
    // Technique 14 blanks the status line too.
    EXPECT_TRUE(dc.HasText(std::string(49, ' ')));
}

TEST_F(RunSequenceTest, StatusLineBlankedOnlyForItsTechniquesAndStopWaits) {
    Attach();
    SetRunLoop(RunBe, [](CEcRun& e, DrawContext&) { e.Stopped = 1; });
    auto r = CvEngine();
    r->TechniqueId = 12;
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_FALSE(dc.HasText(std::string(49, ' ')));
    // A stopped run waits 100 ms before it rests the instrument.
    uint64_t loopEnd = 0, firstRest = 0;
    for (const auto& f : inst->Log().Frames()) {
        if (f.command == 34) loopEnd = f.timeUs;  // the last set-up command before the loop
        if (loopEnd && !firstRest && f.command == 1) firstRest = f.timeUs;
    }
    EXPECT_GE(firstRest - loopEnd, 100000u);

    dc.Clear();
    auto cv = CvEngine();
    ASSERT_EQ(cv->Run(dc), 1);
    bool blanked = false;
    for (const auto& p : dc.Primitives())
        if (p.kind == RecordingDrawContext::Kind::Text && p.text == std::string(49, ' '))
            blanked = blanked || (p.logical[0].x == 7500 && p.logical[0].y == cv->StatusLineBottom);
    EXPECT_TRUE(blanked);
}

TEST_F(RunSequenceTest, OpenCircuitInitialPotentialHasTheSignOfTheMeasurement) {
    Attach();
    fe->openCircuitVolts = 0.25;
    auto r = CvEngine();
    r->OcpRelative = 1;
    r->HighE = 0.8f;
    r->LowE = -0.2f;
    ASSERT_EQ(r->Run(dc), 1);  // the connection check agrees with the same sign
    EXPECT_NEAR(r->InitE, 0.25f, 0.002);
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(fe->Raw().openCircuitBrackets, 1);  // 48 .. 47 closed by the end sequence
}

TEST_F(RunSequenceTest, OpenCircuitCentringKeepsTheWidth) {
    Attach();
    fe->openCircuitVolts = 0.1237;
    auto r = CvEngine();
    r->InitEAtCenter = 1;
    r->InitE = 0.1f;
    r->HighE = 0.6f;
    r->LowE = -0.4f;
    r->CheckConnection = 0;
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_NEAR(r->OpenCircuitE, 0.123f, 1e-5);  // truncated to whole millivolts
    EXPECT_NEAR(r->HighE, 0.623f, 1e-5);
    EXPECT_NEAR(r->LowE, -0.377f, 1e-5);
}

TEST_F(RunSequenceTest, RefusalAfterTheOpenCircuitReadingRestsTheInstrument) {
    Attach();
    fe->openCircuitVolts = 0.25;
    auto r = CvEngine();
    r->TechniqueId = 1;
    r->OcpRelative = 1;
    r->FinalE = 0.252f;  // within 10 mV of the measured start
    EXPECT_EQ(r->Run(dc), 0);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Init E and Final E should be at least 0.010V apart.");
    EXPECT_EQ(fe->Raw().openCircuitBrackets, 1);  // the 48 got its 47
    EXPECT_EQ(Count(39), 1);
    EXPECT_EQ(Count(145), 1);
    EXPECT_EQ(loop.calls, 0);
}

TEST_F(RunSequenceTest, LinkLostInTheLoopIsReportedOnceAfterTheEndSequence) {
    Attach();
    SetRunLoop(RunCv, [](CEcRun& e, DrawContext&) { e.LinkLost = 1; });
    auto r = CvEngine();
    EXPECT_EQ(r->Run(dc), 1);  // the points so far are kept
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Link failed.");
    EXPECT_EQ(Count(47), 1);
}

// The loop dispatch: a loop runs itself unless a test put a replacement in its place, and
// each technique's rule as its folder registers it.
namespace {
int g_dispatchProbeCalls = 0;
void DispatchProbeLoop(CEcRun&, DrawContext&) { ++g_dispatchProbeCalls; }
}  // namespace

TEST(RunDispatch, LoopsRunThemselvesUnlessReplaced) {
    int installed = 0;
    g_dispatchProbeCalls = 0;
    CEcRun r;
    RecordingDrawContext dc;
    auto call = [&](RunLoop loop) { FindRunLoop(loop)(r, dc); };

    call(DispatchProbeLoop);
    SetRunLoop(DispatchProbeLoop, [&](CEcRun&, DrawContext&) { ++installed; });
    call(DispatchProbeLoop);
    SetRunLoop(DispatchProbeLoop, {});  // an empty one takes the replacement back
    call(DispatchProbeLoop);
    SetRunLoop(DispatchProbeLoop, [&](CEcRun&, DrawContext&) { ++installed; });
    ClearRunLoops();
    call(DispatchProbeLoop);
    EXPECT_EQ(g_dispatchProbeCalls, 3);
    EXPECT_EQ(installed, 1);

    // No loop is nothing to call, replaced or not.
    SetRunLoop(nullptr, [&](CEcRun&, DrawContext&) { ++installed; });
    EXPECT_FALSE(bool(FindRunLoop(nullptr)));
    EXPECT_EQ(installed, 1);
}

TEST(RunDispatch, RulesByTechnique) {
    CEcRun r;
    // A technique no folder gave a rule (kept from the user by the technique gate).
    r.TechniqueId = TechniqueId::Qcm;
    r.QuietCurrentDisplay = 2;
    EXPECT_EQ(SelectRunLoop(r), RunLoop());

    ProvideFixedLoop(TechniqueId::Qcm, RunCv);
    EXPECT_EQ(SelectRunLoop(r), RunCv);
    ProvideLoopRule(TechniqueId::Qcm, [](CEcRun& e) {
        return dispatch::BySecondElectrode(e, RunCv, RunCvTwoChannel);
    });
    EXPECT_EQ(SelectRunLoop(r), RunCv);
    EXPECT_EQ(r.QuietCurrentDisplay, 2);
    r.SecondElectrodeOn = 1;
    EXPECT_EQ(SelectRunLoop(r), RunCvTwoChannel);
    EXPECT_EQ(r.SecondChannelData, 1);
    EXPECT_EQ(r.QuietCurrentDisplay, 1);
    ProvideLoopRule(TechniqueId::Qcm, nullptr);
    EXPECT_EQ(SelectRunLoop(r), RunLoop());

    // Ids outside the catalogue select nothing and leave the engine as it was.
    for (int id : {-1, TechniqueId::kCount, 1000}) {
        CEcRun e;
        e.TechniqueId = id;
        e.SecondElectrodeOn = 1;
        e.QuietCurrentDisplay = 2;
        ProvideFixedLoop(id, RunCv);  // refused: no such technique
        EXPECT_EQ(SelectRunLoop(e), RunLoop()) << id;
        EXPECT_EQ(e.QuietCurrentDisplay, 2) << id;
        EXPECT_EQ(e.SecondChannelData, 0) << id;
    }
}
