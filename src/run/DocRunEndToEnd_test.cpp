// The run road end to end on the software instrument with its emulated cell: the command arms
// the run, the render pass runs the run procedure, the engine's Run drives the instrument
// through the real CV and CA loops, and the data, date, run log and file land where the
// program keeps them. Once in process on virtual time, once over a pseudo-terminal in real
// time.
#include <algorithm>
#include <cctype>
#include <functional>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "DcStreams.h"
#include "EmulatorPort.h"
#include "Instrument.h"
#include "Multiplexer.h"
#include "PtyTransport.h"
#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/NoteMarks.h"
#include "app/ToolBarQEL.h"
#include "platform/Commands.h"
#include "platform/TextFormat.h"
#include "run/DocRunTexts.h"
#include "datafile/DataFile.h"
#include "datafile/FileCommands.h"
#include "dataproc/AnalysisTable.h"
#include "datafile/RecordReader.h"
#include "link/CalibrationGlobals.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/RecordingDrawContext.h"
#include "platform/TermiosSerialPort.h"
#include "app/Globals.h"
#include "plot/EcView.h"
#include "testing/run/DocRunFixture.h"
#include "techniques/TechniqueName.h"
#include "run/OpenCirE.h"
#include "run/RepetitiveRunDialogs.h"
#include "run/RunDispatch.h"
#include "run/RunLog.h"
#include "testing/run/EmulatedCellRig.h"
#include "testing/run/DocOnInstrument.h"
#include "catalogue/TechniqueId.h"
#include "testing/FileBytes.h"
#include "datafile/TextImport.h"

using namespace AppIds;

namespace {

class DocRunEndToEnd : public DocOnInstrument {
protected:
    DocRunEndToEnd() : DocOnInstrument(false) {}  // each test links the instrument its own way
    void SetUp() override {
        DocOnInstrument::SetUp();
        doc->NextRunParams(SetupWriter::TestBed).Sensitivity = 1e-4f;
        doc->NextRunParams(SetupWriter::TestBed).SensitivityIndex = 3;
    }
    void TearDown() override {
        ClearRunLoops();
        DocOnInstrument::TearDown();
    }
    // The instrument in process, on the fixture's virtual clock.
    void AttachInProcess(emu::Config config = emu::Config()) {
        MakeInstrument(std::move(config));
        ASSERT_TRUE(LinkInProcess());
        g_bLinkOK = 1;
    }
    // The instrument behind a pseudo-terminal, in real time.
    void AttachOverPty() {
        SetClock(&realClock);
        MakeInstrument();
        ASSERT_TRUE(LinkOverPty());
        g_bLinkOK = 1;
    }
    // CV parameters typed into Setup/Parameters, starting at initE volts.
    void EnterCvParameters(const char* initE = "0") {
        ui->QueueDialog("Cyclic Voltammetry Parameters",
                        TypeThenOk({{134, initE}, {149, "0.5"}, {150, "-0.5"}, {128, "2"}, {137, "1"}, {138, "0.001"}, {139, "0"}}));
        doc->Commands().Invoke(ID_SETUP_PARAMETERS);
        ASSERT_EQ(doc->m_setup.TechniqueId, 0);
        ASSERT_FLOAT_EQ(doc->m_setup.HighE, 0.5f);
        ASSERT_FLOAT_EQ(Disp::Segments(doc->m_setup), 2);
    }
    int Count(int command) const {
        int n = 0;
        for (const emu::LogEntry& e : inst->Log().Frames()) n += e.command == command;
        return n;
    }
    std::vector<int> ControlBytes() const {
        std::vector<int> out;
        for (const emu::LogEntry& e : inst->Log().Entries())
            if (e.kind == emu::LogEntry::Kind::Control) out.push_back(e.byte);
        return out;
    }
    bool Shown(const std::string& text) const {
        for (const std::string& t : ui->Texts())
            if (t == text) return true;
        return false;
    }
    static CDataFile Read(const std::string& path) {
        CDataFile rec;
        EXPECT_EQ(CurrentRecordReader().ReadRecord(path, rec), 1) << path;
        return rec;
    }
    // Chronoamperometry from 0.3 V to -0.3 V: `steps` steps of `width` s, a point every
    // millisecond, no quiet time.
    static void Chronoamperometry(EcParamBlock& s, int steps, float width) {
        s.TechniqueId = 4;
        s.InitE = s.HighE = 0.3f;
        s.LowE = -0.3f;
        s.InitPN = 0;
        Disp::Segments(s) = s.SweepSegments2 = steps;
        s.PulseWidth = width;
        s.SampleInterval = s.SampleInterval2 = 0.001f;
        s.QuietTime = 0;
    }

    // A CV from `edge` down to -edge and back at 0.1 V/s (at 0.1 V, 4-byte sums of the
    // conversions of 10 ms), a point a millivolt, the segments and the interval in the dialog's
    // fields too.
    static void SymmetricCv(EcParamBlock& s, float edge) {
        s.TechniqueId = 0, s.InitPN = 0, s.ScanRate = 0.1f;
        s.InitE = s.HighE = edge, s.LowE = -edge;
        Disp::Segments(s) = s.SweepSegments2 = 2;
        s.SampleInterval = s.SampleInterval2 = 0.001f;
    }
    // Once the run's stream (command 13) runs, the top byte of its tenth reading from then is
    // inverted; `armed` turns true when the fault is set.
    void GarbleTenthReading(bool& armed) {
        SetPumpHook([this, &armed] {
            if (armed || !doc->m_bRunning) return;
            size_t bytes = 0, readings = 0;
            bool running = false;
            for (const emu::LogEntry& e : inst->Log().Entries()) {
                if (e.kind == emu::LogEntry::Kind::Frame && e.command == 13) running = true;
                if (e.kind != emu::LogEntry::Kind::Reply) continue;
                bytes += e.bytes.size();
                readings += running;
            }
            if (readings < 5) return;
            armed = inst->ApplyFault("garble-reply=" + std::to_string(bytes + 4 * 9 + 4)) == 1;
        });
    }
    // Control/Run Experiment to the run's end; then no pump hook and no faults are left.
    void RunFromMenu() {
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        SetPumpHook({});
        inst->ClearFaults();
    }

    // The main road: parameters, the command, the pump; then everything the run leaves.
    void MainRoad() {
        g_bAutoSave = 1;
        g_bSaveRetrieve = 1;
        m_clock.SetNow({2024, 3, 15, 9, 30, 5});
        EnterCvParameters();
        ui->beeps.clear();
        inst->Log().Clear();
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        EXPECT_EQ(doc->m_bRunning, 1);
        EXPECT_TRUE(inst->Log().Frames().empty());  // armed, not started
        PumpMessages();

        EXPECT_EQ(doc->m_bRunFailed, 0);
        EXPECT_EQ(doc->m_bRunning, 0);
        EXPECT_EQ(Modes().Is(Mode::Busy), 0);
        for (int f : {g_bSkipWait, g_bReverseAllowed, g_bStopRun, g_bPauseRun, g_bReverseScan,
                      g_bZeroCurrent, g_bZeroTime})
            EXPECT_EQ(f, 0);
        EXPECT_EQ(Count(13), 1);
        const EcParamBlock& s = doc->m_setup;
        ASSERT_EQ(s.PointCount, 1500);
        // The acquisition arrays hold the cell's sweep: where the instrument sampled, and the
        // current it read there.
        ASSERT_GE(cell->Samples().size(), 1500u);
        double peak = 0;
        for (const emu::CellSample& c : cell->Samples()) peak = std::max(peak, std::fabs(c.current));
        ASSERT_GT(peak, 1e-5);
        for (int k = 0; k < 1500; ++k) {
            const emu::CellSample& c = cell->Samples()[size_t(k)];
            ASSERT_NEAR(doc->AcqX()[size_t(k)], c.applied, 0.0001 + 1e-6) << k;
            ASSERT_NEAR(doc->AcqY()[size_t(k)], c.current, 0.02 * peak) << k;
        }
        // The first vertex follows the 500th point, on the side of the initial polarity.
        EXPECT_FLOAT_EQ(doc->AcqX()[499], s.InitPN ? 0.499f : -0.499f);
        const int date[6] = {s.DateTime1, s.DateTime2, s.DateTime3,
                             s.DateTime4, s.DateTime5, s.DateTime6};
        EXPECT_EQ(std::vector<int>(date, date + 6), (std::vector<int>{2024, 3, 15, 9, 30, 5}));
        // Saved at once: the data are that file from now on.
        EXPECT_EQ(doc->m_strDataName, "20240315_093005_CV");
        EXPECT_EQ(doc->m_bDataSaved, 1);
        EXPECT_EQ(ui->beeps.size(), 1u);

        const std::string file = Home() + "/20240315_093005_CV.bin";
        EXPECT_EQ(doc->m_strSavePath, file);
        ASSERT_TRUE(std::filesystem::exists(file));
        const CDataFile rec = Read(file);
        EXPECT_EQ(rec.m_data.TechniqueId, 0);
        EXPECT_EQ(rec.m_data.PointCount, 1500);
        EXPECT_FLOAT_EQ(rec.m_data.InitE, 0);
        EXPECT_FLOAT_EQ(rec.m_data.HighE, 0.5f);
        EXPECT_FLOAT_EQ(rec.m_data.LowE, -0.5f);
        EXPECT_FLOAT_EQ(rec.m_data.ScanRate, 1);
        EXPECT_FLOAT_EQ(Disp::Segments(rec.m_data), 2);
        EXPECT_FLOAT_EQ(rec.m_data.SampleInterval, 0.001f);
        EXPECT_EQ(rec.m_data.DateTime1, 2024);
        EXPECT_EQ(rec.m_data.DateTime6, 5);
        ASSERT_GE(rec.m_rawX.size(), 1500u);
        ASSERT_GE(rec.m_rawY.size(), 1500u);
        for (int k = 0; k < 1500; ++k) {
            ASSERT_EQ(rec.m_rawX[size_t(k)], doc->AcqX()[size_t(k)]) << k;
            ASSERT_EQ(rec.m_rawY[size_t(k)], doc->AcqY()[size_t(k)]) << k;
        }
        std::error_code ec;
        EXPECT_EQ(long(std::filesystem::file_size(RunLogPath(), ec)),
                  RunLogHeader::kBytes + 8L * 1500);
        EXPECT_EQ(RunLogHeader::kBytes, 676);
    }
};

TEST_F(DocRunEndToEnd, MainRoad) {
    AttachInProcess();
    MainRoad();
    // A second run in the same second keeps the first file.
    doc->m_bDataSaved = 1;
    doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
    PumpMessages();
    EXPECT_EQ(doc->m_strSavePath, Home() + "/20240315_093005_CV_2.bin");
    EXPECT_TRUE(std::filesystem::exists(Home() + "/20240315_093005_CV_2.bin"));
    EXPECT_TRUE(std::filesystem::exists(Home() + "/20240315_093005_CV.bin"));
}

// "Save Text File As Well" leaves the listing beside the automatic data file: its data lines
// are the run's points to the printed precision, and the text import reads it back.
TEST_F(DocRunEndToEnd, TextCopyOfTheAutomaticSave) {
    AttachInProcess();
    g_bSaveTextToo = 1;
    MainRoad();
    const std::string text = Home() + "/20240315_093005_CV.txt";
    ASSERT_TRUE(std::filesystem::exists(text));
    int k = 0;
    for (const std::string& line : ListingDataLines(text, "Potential/V, Current/A")) {
        float e = 0, i = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%f, %f", &e, &i), 2) << line;
        ASSERT_LT(k, 1500);
        EXPECT_NEAR(e, doc->m_pDataX[size_t(k)], 0.0005 + 1e-6) << k;
        EXPECT_NEAR(i, doc->m_pDataY[size_t(k)], 0.0005 * std::fabs(doc->m_pDataY[size_t(k)]) + 1e-12) << k;
        ++k;
    }
    EXPECT_EQ(k, 1500);

    // The "Segment n:" results give the peaks the plot's result panel shows, within one
    // sample interval.
    std::vector<double> listed, shown;
    std::ifstream in(text, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Ep = ", 0) == 0) listed.push_back(std::atof(line.c_str() + 5));
    ResetViewGlobalsForTests();
    SetDefaultColors();
    SetDefaultFonts();
    GraphPrefs().showResult = 1;
    {
        CEcView view(*doc);
        RecordingDrawContext rec(1000, 700);
        view.OnDraw(rec);
        for (const std::string& t : rec.Texts())
            if (t.rfind("Ep = ", 0) == 0) shown.push_back(std::atof(t.c_str() + 5));
    }
    GraphPrefs().showResult = 0;
    ASSERT_FALSE(listed.empty());
    ASSERT_EQ(listed.size(), shown.size());
    for (size_t p = 0; p < listed.size(); ++p)
        EXPECT_NEAR(listed[p], shown[p], doc->m_data.SampleInterval + 1e-6) << p;

    ASSERT_EQ(ImportTextFile(*doc, text), 1);
    EXPECT_EQ(doc->m_setup.TechniqueId, 0);
    EXPECT_EQ(doc->m_setup.PointCount, 1500);
    EXPECT_FLOAT_EQ(doc->m_setup.HighE, 0.5f);
    EXPECT_FLOAT_EQ(doc->m_setup.ScanRate, 1);
    g_bSaveTextToo = 0;
}

TEST_F(DocRunEndToEnd, MainRoadOverAPseudoTerminal) {
    if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
    AttachOverPty();
    MainRoad();
}

TEST_F(DocRunEndToEnd, SilentInstrumentFailsTheRunAndKeepsTheData) {
    // A finished run first: its data set, name, path and run log must survive.
    AttachInProcess();
    g_bAutoSave = 0;
    g_bSaveRetrieve = 1;
    EnterCvParameters();
    doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
    PumpMessages();
    ASSERT_EQ(doc->m_bRunFailed, 0);
    doc->m_strDataName = "first.bin";
    const std::string path = doc->m_strSavePath;
    const int32_t points = doc->m_data.PointCount;
    const float y100 = doc->m_pDataY[100];
    const std::string before = FileText(RunLogPath());

    // The fixture's own port answers nothing.
    SetSerialPortFactory([] { return std::make_unique<FakeSerialPort>(); });
    ReplaceLinkPort()->Open(1, 115200);
    g_bAutoSave = 1;
    doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
    PumpMessages();
    EXPECT_EQ(doc->m_bRunFailed, 1);
    EXPECT_EQ(doc->m_bRunning, 0);
    EXPECT_EQ(Modes().Is(Mode::Busy), 0);
    EXPECT_EQ(doc->m_strDataName, "first.bin");
    EXPECT_EQ(doc->m_strSavePath, path);
    EXPECT_EQ(doc->m_data.PointCount, points);
    EXPECT_EQ(doc->m_pDataY[100], y100);
    EXPECT_TRUE(Shown("Link failed."));
    for (auto& e : std::filesystem::directory_iterator(Home()))
        EXPECT_NE(e.path().extension(), ".bin") << e.path();
    EXPECT_EQ(FileText(RunLogPath()), before);
}

// A link planted at the run log's name: the runs go on without the log and say so once, and
// what the link points at is left as it was.
TEST_F(DocRunEndToEnd, RunsWithALinkPlantedAtTheRunLog) {
    AttachInProcess();
    g_bAutoSave = 0;
    g_bSaveRetrieve = 1;
    const std::string victim = Home() + "/victim.txt";
    {
        std::ofstream(victim, std::ios::binary) << "precious";
    }
    std::filesystem::create_symlink(victim, RunLogPath());
    EnterCvParameters();
    for (int run = 0; run < 2; ++run) {
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        ASSERT_EQ(doc->m_bRunFailed, 0);
        EXPECT_EQ(doc->m_setup.PointCount, 1500);
    }
    const std::string warning = "The run log " + RunLogPath() +
                                " cannot be written (a link stands at its name). Runs go on, but "
                                "a run that is cut short cannot be retrieved.";
    const std::vector<std::string> texts = ui->Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), warning), 1);
    // Told by a box the runs did not wait for, and on the status bar.
    EXPECT_EQ(ui->notices, std::vector<std::string>{warning});
    ASSERT_FALSE(frame.statusPanes.empty());
    EXPECT_EQ(frame.statusPanes[0], warning);
    EXPECT_EQ(FileText(victim), "precious");
    EXPECT_TRUE(std::filesystem::is_symlink(RunLogPath()));
}

TEST_F(DocRunEndToEnd, StopDuringTheRun) {
    AttachInProcess();
    EnterCvParameters();
    bool sent = false;
    SetPumpHook([&] {
        if (doc->m_bRunning && !sent && cell->Samples().size() >= 200) {
            sent = true;
            doc->Commands().Invoke(ID_CONTROL_STOPRUN);
        }
    });
    inst->Log().Clear();
    doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
    PumpMessages();
    SetPumpHook({});
    EXPECT_EQ(doc->m_bRunStopped, 1);
    EXPECT_EQ(doc->m_bRunFailed, 0);
    EXPECT_GE(doc->m_setup.PointCount, 190);
    EXPECT_LT(doc->m_setup.PointCount, 1500);
    // The stop pair: 27, a pause of at least 100 ms, 27.
    std::vector<std::pair<int, uint64_t>> stops;
    for (const emu::LogEntry& e : inst->Log().Entries())
        if (e.kind == emu::LogEntry::Kind::Control && e.byte == 27) stops.push_back({27, e.timeUs});
    ASSERT_GE(stops.size(), 2u);
    EXPECT_GE(stops[1].second - stops[0].second, 100000u);
    // The points acquired are the cell's.
    for (int k = 0; k < doc->m_setup.PointCount; k += 50)
        EXPECT_NEAR(doc->AcqX()[size_t(k)], cell->Samples()[size_t(k)].applied, 0.0001 + 1e-6);
}

// A run replaces whatever view of the old data was on screen. After a Time Dependence plot
// of the first run's file, the next CV is drawn as a CV (its own titles and result panel),
// and the window, the plot's "File: " line and the text copy name the file the run was
// saved to; without the automatic save the window says the data are unsaved.
TEST_F(DocRunEndToEnd, NextRunShowsItselfAfterAnAnalysisPlot) {
    AttachInProcess();
    g_bAutoSave = 1;
    g_bSaveTextToo = 1;
    m_clock.SetNow({2024, 3, 15, 9, 30, 5});
    // A sweep from 0.5 V down and back, so the first segment holds the whole cathodic peak.
    EnterCvParameters("0.5");
    doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
    PumpMessages();
    ASSERT_EQ(doc->m_bRunFailed, 0);
    const std::string first = Home() + "/20240315_093005_CV.bin";
    ASSERT_TRUE(std::filesystem::exists(first));
    ui->QueueDialog(ReportText::kTimeDepCaption, [&](HeadlessDialogHost& h) {
        h.SelectRadio(ReportText::kIdConcRadio, 1);  // "Current"
        h.SetText(ReportText::kIdEpFrom[0], "0.5"), h.SetText(ReportText::kIdEpTo[0], "-0.5");
        ui->QueueFileOpen(FileAnswer{true, {first}});
        h.Press(AnalysisText::kIdPlot);
    });
    ASSERT_TRUE(doc->Commands().Invoke(ID_ANALYSIS_TIMEDEPENDENCE));
    ASSERT_TRUE(doc->m_bTimeDependenceShown);
    ResetViewGlobalsForTests();
    SetDefaultColors();
    SetDefaultFonts();
    GraphPrefs().showResult = GraphPrefs().showParams = 1;
    auto drawn = [&] {
        CEcView plot(*doc);
        RecordingDrawContext rec(1000, 700);
        plot.OnDraw(rec);
        return rec.Texts();
    };
    auto has = [](const std::vector<std::string>& texts, const std::string& start) {
        for (const std::string& t : texts)
            if (t.rfind(start, 0) == 0) return true;
        return false;
    };
    ASSERT_EQ(doc->m_data.PointCount, 1);
    ASSERT_TRUE(has(drawn(), "Peak Current"));

    doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
    PumpMessages();
    ASSERT_EQ(doc->m_bRunFailed, 0);
    EXPECT_FALSE(doc->m_bXYPlot || doc->m_bTimeDependenceShown);
    const std::vector<std::string> texts = drawn();
    EXPECT_FALSE(has(texts, "Peak Current"));
    EXPECT_FALSE(has(texts, "Time"));
    EXPECT_TRUE(has(texts, "Ep = "));
    EXPECT_TRUE(has(texts, "File: 20240315_093005_CV_2"));
    EXPECT_EQ(doc->GetTitle(), "20240315_093005_CV_2.bin");
    std::ifstream text(Home() + "/20240315_093005_CV_2.txt", std::ios::binary);
    std::string line, fileLine;
    while (std::getline(text, line))
        if (line.rfind("File: ", 0) == 0) fileLine = line;
    EXPECT_EQ(fileLine, "File: 20240315_093005_CV_2\r");

    g_bAutoSave = 0;
    doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
    PumpMessages();
    CommandState idle;
    doc->Commands().QueryState(ID_GRAPHICS_PRESENTDATAPLOT, idle);
    EXPECT_EQ(doc->GetTitle(), "Run Unsaved");
    EXPECT_TRUE(has(drawn(), "File: Run Unsaved"));
    GraphPrefs().showResult = GraphPrefs().showParams = 0;
    g_bSaveTextToo = 0;
}

// A reading whose reply breaks its form, in a run from the menu: the run goes to its end with
// the point kept as read, the note marks the point and the status bar says so until other
// data are shown; the next run, clean, drops the mark.
TEST_F(DocRunEndToEnd, AReadingOutOfItsFormIsMarkedInTheNoteAndOnTheStatusBar) {
    AttachInProcess();
    SymmetricCv(doc->NextRunParams(SetupWriter::TestBed), 0.1f);
    doc->NextRunParams(SetupWriter::TestBed).QuietTime = 0;
    for (const bool garbled : {true, false}) {
        SCOPED_TRACE(garbled);
        bool armed = !garbled;
        GarbleTenthReading(armed);
        RunFromMenu();
        ASSERT_TRUE(armed);
        ASSERT_EQ(doc->m_bRunFailed, 0);
        const int n = doc->m_data.PointCount;
        ASSERT_GT(n, 300);
        // The garbled point stands far out of the curve, kept as read.
        int worst = 0;
        for (int k = 1; k < n; ++k)
            if (std::fabs(doc->AcqY()[size_t(k)]) > std::fabs(doc->AcqY()[size_t(worst)]))
                worst = k;
        float next = 0;
        for (int k = 0; k < n; ++k)
            if (k != worst) next = std::max(next, std::fabs(doc->AcqY()[size_t(k)]));
        EXPECT_EQ(std::fabs(doc->AcqY()[size_t(worst)]) > 10 * next, garbled);
        const std::string point = std::to_string(worst + 1);
        const std::string mark = Format(NoteMarks::kBadFormat, 1, point.c_str());
        EXPECT_EQ(doc->m_strNote.find(mark) != std::string::npos, garbled) << doc->m_strNote;
        EXPECT_EQ(NoteMarks::Has(doc->m_strNote, NoteMarks::kBadLead), garbled);
        EXPECT_EQ(doc->DataOverflowed(), false);
        ASSERT_FALSE(frame.statusPanes.empty());
        CommandState state;
        doc->OnUpdateGraphicsPresentdataplot(state);  // the idle pass: the same data
        if (garbled)
            EXPECT_EQ(frame.statusPanes[0], Format(DocRunText::kBadReadingStatus, point.c_str()));
        else
            EXPECT_EQ(frame.statusPanes[0], BarTexts::kIdlePrompt);
    }
}

// A CV after a run of another technique, over a pseudo-terminal, with one reply byte inverted
// from its parameter download on: the download's own replies, then each byte of the first two
// readings (after another run the download asks for no identity, so the stream begins within a
// few bytes). Whichever byte it is, every point is the cell's reading within a hundredth of full
// scale, or the points it moved are named in the note, or the run says why it failed. Never a
// point far off the cell's that nothing names, the first one included.
TEST_F(DocRunEndToEnd, AByteChangedFromTheDownloadOnAfterAnotherRunIsNamedOrHarmless) {
    if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
    g_bAutoSave = 0;
    for (size_t byte = 1; byte <= 9; ++byte) {
        SCOPED_TRACE(testing::Message() << "reply byte " << byte << " of the CV");
        AttachOverPty();
        Chronoamperometry(doc->NextRunParams(SetupWriter::TestBed), 1, 0.05f);
        // Only the CV is judged: how the run before it ended (a start on a loaded machine can
        // fail its link) changes nothing of what the CV must keep or say.
        RunFromMenu();

        // A CV at 0.1 V/s (a 4-byte sum a point) of 50 points from the oxidised side.
        size_t replied = 0;
        for (const emu::LogEntry& e : inst->Log().Entries())
            if (e.kind == emu::LogEntry::Kind::Reply) replied += e.bytes.size();
        const size_t boxes = ui->boxes.size(), start = cell->Samples().size();
        ASSERT_EQ(inst->ApplyFault("garble-reply=" + std::to_string(replied + byte)), 1);
        SetCvFromOxidised(doc->NextRunParams(SetupWriter::TestBed), 0.2f, 1, 0.1f);
        RunFromMenu();
        const std::string& note = doc->m_strNote;
        if (ui->boxes.size() > boxes || doc->m_bRunFailed || NoteMarks::Has(note, NoteMarks::kEarlyLead)) {
            Unlink();
            continue;
        }
        const std::vector<emu::CellSample> read(cell->Samples().begin() + long(start), cell->Samples().end());
        const size_t n = size_t(std::max(0, doc->m_data.PointCount));
        ASSERT_EQ(n, 50u);
        ASSERT_GE(read.size(), n);
        std::string named;
        const size_t at = note.find(NoteMarks::kBadLead);
        if (at != std::string::npos) {
            const size_t from = note.find("at point ", at) + 9;
            named = ", " + note.substr(from, note.find(']', from) - from) + ",";
        }
        for (size_t k = 0; k < n; ++k) {
            const double off = std::fabs(double(doc->AcqY()[k]) - read[k].current);
            if (off <= 0.01 * 1e-4 + 0.01 * std::fabs(read[k].current)) continue;
            EXPECT_NE(named.find(", " + std::to_string(k + 1) + ","), std::string::npos)
                << "point " << k + 1 << " is " << doc->AcqY()[k] << " A where the cell read " << read[k].current
                << " A; note " << note;
        }
        Unlink();
    }
}

// The results leave out a reading the run marked: the peaks of a run with a garbled reading
// are those of the same run without it, beside a word that one reading was left out; so again
// with the data file reopened and with its text and CSV listings opened, which say "Bad
// readings!" and bring the note's mark back with its point.
TEST_F(DocRunEndToEnd, TheResultsLeaveOutTheReadingTheRunMarked) {
    AttachInProcess();
    g_bAutoSave = 1;
    g_bSaveTextToo = 1;
    SymmetricCv(doc->NextRunParams(SetupWriter::TestBed), 0.1f);
    doc->NextRunParams(SetupWriter::TestBed).QuietTime = 0;
    ResetViewGlobalsForTests();
    SetDefaultColors();
    SetDefaultFonts();
    GraphPrefs().showResult = 1;
    struct Results {
        std::vector<double> ip, ep, area;
        std::vector<std::string> leftOut;
    };
    auto shown = [&] {
        CEcView plot(*doc);
        RecordingDrawContext rec(1000, 700);
        plot.OnDraw(rec);
        Results r;
        for (const std::string& t : rec.Texts()) {
            if (t.rfind("ip = ", 0) == 0) r.ip.push_back(std::atof(t.c_str() + 5));
            if (t.rfind("Ep = ", 0) == 0) r.ep.push_back(std::atof(t.c_str() + 5));
            if (t.rfind("Ap = ", 0) == 0 || t.rfind("Ah = ", 0) == 0)
                r.area.push_back(std::atof(t.c_str() + 5));
            if (t.find("left out") != std::string::npos) r.leftOut.push_back(t);
        }
        return r;
    };
    auto same = [](const Results& a, const Results& b, double relative, bool areas = true) {
        ASSERT_EQ(a.ip.size(), b.ip.size());
        ASSERT_EQ(a.ep.size(), b.ep.size());
        ASSERT_EQ(a.area.size(), b.area.size());
        for (size_t k = 0; k < a.ip.size(); ++k)
            EXPECT_NEAR(a.ip[k], b.ip[k], relative * std::fabs(b.ip[k])) << k;
        for (size_t k = 0; k < a.ep.size(); ++k) EXPECT_NEAR(a.ep[k], b.ep[k], 0.0015) << k;
        if (!areas) return;
        for (size_t k = 0; k < a.area.size(); ++k)
            EXPECT_NEAR(a.area[k], b.area[k], relative * std::fabs(b.area[k])) << k;
    };
    auto lines = [](const std::string& path) {
        std::vector<std::string> out;
        std::ifstream text(path, std::ios::binary);
        for (std::string line; std::getline(text, line);)
            out.push_back(line.empty() || line.back() != '\r' ? line : line.substr(0, line.size() - 1));
        return out;
    };
    auto holds = [](const std::vector<std::string>& all, const std::string& line) {
        return std::find(all.begin(), all.end(), line) != all.end();
    };

    // A run with the top byte of its tenth reading from the stream's start inverted.
    m_clock.SetNow({2024, 3, 15, 9, 31, 5});
    bool armed = false;
    GarbleTenthReading(armed);
    inst->Log().Clear();
    RunFromMenu();
    ASSERT_TRUE(armed);
    ASSERT_EQ(doc->m_bRunFailed, 0);
    const std::vector<long> marked = NoteMarks::BadPoints(doc->m_strNote);
    ASSERT_EQ(marked.size(), 1u) << doc->m_strNote;
    const int n = doc->m_data.PointCount;
    ASSERT_GT(marked[0], 0);
    ASSERT_LT(marked[0] + 1, n);
    // Kept as read: the point stands far out of the curve.
    double highest = 0;
    for (int k = 0; k < n; ++k)
        if (k != marked[0]) highest = std::max(highest, double(std::fabs(doc->AcqY()[size_t(k)])));
    ASSERT_GT(std::fabs(doc->AcqY()[size_t(marked[0])]), 10 * highest);

    const std::string bin = doc->GetPathName();
    const std::string text = doc->m_strTextPath;
    ASSERT_FALSE(bin.empty());
    const Results garbled = shown();
    ASSERT_FALSE(garbled.ip.empty());
    EXPECT_EQ(garbled.leftOut, std::vector<std::string>{"1 bad reading left out"});

    // The same results as the data with the point put by hand on the line between its
    // neighbours, unmarked; the point as read, unmarked, would change them.
    const std::string note = doc->m_strNote;
    const float read = doc->AcqY()[size_t(marked[0])];
    auto replot = [&](float value, const std::string& withNote) {
        doc->NewStoredValues().y[size_t(marked[0])] = value;
        doc->m_strNote = doc->m_strDataNote = withNote;
        doc->PrepareDisplayData();
        return shown();
    };
    const float left = doc->AcqY()[size_t(marked[0] - 1)], right = doc->AcqY()[size_t(marked[0] + 1)];
    const Results byHand = replot((left + right) / 2, "");
    same(garbled, byHand, 1e-6);
    EXPECT_TRUE(byHand.leftOut.empty());
    const Results unmarked = replot(read, "");
    EXPECT_NE(unmarked.ip, byHand.ip);
    replot(read, note);

    // The listing beside the data file says it in its header and its results.
    const std::vector<std::string> listed = lines(text);
    EXPECT_TRUE(holds(listed, "Bad readings!"));
    EXPECT_TRUE(holds(listed, "1 bad reading left out"));

    // Save As CSV writes the same listing.
    const std::string csv = Home() + "/marked.csv";
    ui->QueueFileSave(FileAnswer{true, {csv}});
    ASSERT_TRUE(doc->Commands().Invoke(ID_FILE_SAVE_AS));
    const std::vector<std::string> csvLines = lines(csv);
    EXPECT_TRUE(holds(csvLines, "Bad readings!"));
    EXPECT_TRUE(holds(csvLines, "1 bad reading left out"));

    // Each format opened again: the mark names the point and the results leave it out.
    // (The listing beside the data file carries four figures a value, so its peaks' bounds
    // may move by a point and their areas by a percent or two; Save As writes every figure.)
    struct Reopen {
        const char* what;
        std::string path;
        bool text;
        double relative;
        bool areas;
    } reopens[] = {{"data file", bin, false, 1e-6, true},
                   {"text listing", text, true, 0.01, false},
                   {"CSV saved", csv, true, 1e-6, true}};
    for (const Reopen& r : reopens) {
        SCOPED_TRACE(r.what);
        ASSERT_EQ(r.text ? ImportTextFile(*doc, r.path) : OnOpenDocument(*doc, r.path), 1)
            << r.path;
        EXPECT_EQ(NoteMarks::BadPoints(doc->m_strDataNote), marked) << doc->m_strDataNote;
        const Results again = shown();
        same(again, garbled, r.relative, r.areas);
        EXPECT_EQ(again.leftOut, garbled.leftOut);
    }
    GraphPrefs().showResult = 0;
    g_bAutoSave = g_bSaveTextToo = 0;
}

// A chronoamperometry run whose current passes the full scale of its range: the finished
// plot and the listing say "Overflow!", though the live plot's rescales cleared the page; the
// next run, on a range that holds the current, says nothing.
TEST_F(DocRunEndToEnd, SaturatedRunIsMarkedOnThePlotAndInTheListing) {
    AttachInProcess();
    g_bAutoSave = 1;
    g_bSaveTextToo = 1;
    m_clock.SetNow({2024, 3, 15, 9, 30, 5});
    EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
    Chronoamperometry(s, 1, 0.5f);
    ResetViewGlobalsForTests();
    SetDefaultColors();
    SetDefaultFonts();
    GraphPrefs().showParams = 1;
    auto drawn = [&] {
        CEcView plot(*doc);
        RecordingDrawContext rec(1000, 700);
        plot.OnDraw(rec);
        return rec.Texts();
    };
    auto listed = [&](const std::string& path) {
        std::ifstream text(path, std::ios::binary);
        std::string line;
        while (std::getline(text, line))
            if (line == "Overflow!\r") return true;
        return false;
    };
    struct Case {
        int index;
        float sensitivity;
        bool overflows;
    } cases[] = {
        {5, 1e-6f, true},   // the Cottrell current passes 1e-5 A
        {2, 1e-3f, false},  // 1e-2 A holds every reading
    };
    for (const Case& c : cases) {
        s.SensitivityIndex = c.index;
        s.Sensitivity = c.sensitivity;
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        ASSERT_EQ(doc->m_bRunFailed, 0) << c.index;
        ASSERT_GT(doc->m_setup.PointCount, 400) << c.index;
        EXPECT_EQ(doc->DataOverflowed(), c.overflows) << c.index;
        const std::vector<std::string> texts = drawn();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Overflow!"), c.overflows ? 1 : 0)
            << c.index;
        EXPECT_EQ(listed(doc->m_strTextPath), c.overflows) << c.index << " " << doc->m_strTextPath;

        // The mark travels in the note: the reopened file and its conversion say it too, and
        // a run that held its readings drops the last run's mark.
        const std::string bin = doc->GetPathName();
        EXPECT_EQ(doc->m_strNote.find("[Overflow!") != std::string::npos, c.overflows) << doc->m_strNote;
        doc->m_bRunOverflowed = 0;  // what the document knew of the run goes with it
        ASSERT_EQ(OnOpenDocument(*doc, bin), 1) << bin;
        EXPECT_EQ(doc->DataOverflowed(), c.overflows) << c.index;
        const std::vector<std::string> reopened = drawn();
        EXPECT_EQ(std::count(reopened.begin(), reopened.end(), "Overflow!"), c.overflows ? 1 : 0)
            << c.index;
        CDataFile rec;
        ASSERT_EQ(DataFileDoc::ReadRecord(bin, rec, 0), 1);
        const std::string converted = Home() + "/converted.txt";
        WriteTextFile(*doc, rec, converted);
        EXPECT_EQ(listed(converted), c.overflows) << c.index;
    }
    GraphPrefs().showParams = 0;
    g_bSaveTextToo = 0;
}

// Chronoamperometry, two steps of 0.25 s from 0.3 V to -0.3 V and back, in a repetitive
// batch of three runs with averaging and the report.
class RepetitiveEndToEnd : public DocRunEndToEnd {
protected:
    void SetUp() override {
        DocRunEndToEnd::SetUp();
        Chronoamperometry(doc->NextRunParams(SetupWriter::TestBed), 2, 0.25f);
        base = Home() + "/rep";
        m_clock.SetNow({2024, 3, 15, 9, 30, 5});
        AttachInProcess();
    }
    void QueueBatch(int count) {
        ui->QueueDialog("Repetitive Runs", [=, this](HeadlessDialogHost& h) {
            h.SetText(301, std::to_string(count));
            h.SetText(305, "0");
            h.SelectRadio(201, 0);  // "None"
            h.SetCheck(450, 1);
            h.SetCheck(452, 1);
            h.SetText(298, base);
            h.Press(1309);
        });
    }
    std::string base;
};

TEST_F(RepetitiveEndToEnd, ThreeCottrellRunsAveragedAndReported) {
    QueueBatch(3);
    doc->Commands().Invoke(ID_CONTROL_REPETITIVERUNS);
    EXPECT_EQ(Count(16), 3);
    EXPECT_EQ(doc->m_bBatchRun, 0);
    CDataFile runs[4];
    for (int k = 0; k <= 3; ++k) runs[k] = Read(base + std::to_string(k) + ".bin");
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(runs[k].m_data.PointCount, 500) << k;
        EXPECT_EQ(Disp::PointsPerStep(runs[k].m_data), 250) << k;
    }
    // The averaged file: the point-wise mean of the three runs.
    ASSERT_EQ(runs[0].m_data.PointCount, 500);
    for (size_t i = 0; i < 500; ++i)
        ASSERT_FLOAT_EQ(runs[0].m_rawY[i],
                        (runs[1].m_rawY[i] + runs[2].m_rawY[i] + runs[3].m_rawY[i]) / 3.0f)
            << i;
    // The report: a line per run, each with the Cottrell line of both steps.
    const CrLfLines report = ReadCrLfLines(base + "Rep.txt");
    const std::string& text = report.text;
    const std::vector<std::string>& lines = report.lines;
    const size_t from = report.end;
    ASSERT_EQ(lines.size(), 3u) << text;
    EXPECT_EQ(from, text.size());
    for (int k = 0; k < 3; ++k) {
        const std::string& line = lines[size_t(k)];
        EXPECT_EQ(line.rfind(base + std::to_string(k + 1) + ".bin\tMar. 15, 2024\t", 0), 0u)
            << line;
        std::vector<double> cor;
        for (size_t at = 0; (at = line.find("Cor = ", at)) != std::string::npos; ++at)
            cor.push_back(std::atof(line.c_str() + at + 6));
        ASSERT_EQ(cor.size(), 2u) << line;
        EXPECT_NE(line.find("\t09:30:05\tSlp = "), std::string::npos) << line;
        for (double c : cor) EXPECT_GT(std::fabs(c), 0.99) << line;  // Cottrell: a straight line
    }

    // Again with the files there: four files counted; No ends the command, nothing written.
    const auto written = std::filesystem::last_write_time(base + "1.bin");
    QueueBatch(3);
    ui->QueueAnswer(IDNO);
    ui->boxes.clear();
    doc->Commands().Invoke(ID_CONTROL_REPETITIVERUNS);
    EXPECT_EQ(ui->Texts(),
              (std::vector<std::string>{"4 files will be overridden. Do you still want to continue?"}));
    EXPECT_EQ(Count(16), 3);
    EXPECT_EQ(std::filesystem::last_write_time(base + "1.bin"), written);
}

TEST_F(RepetitiveEndToEnd, StoppedSecondRunIsWhatTheWindowShows) {
    bool sent = false;
    SetPumpHook([&] {
        if (doc->m_bRunning && !sent && Count(16) == 2 && cell->Samples().size() > 600) {
            sent = true;
            doc->Commands().Invoke(ID_CONTROL_STOPRUN);
        }
    });
    QueueBatch(3);
    ui->beeps.clear();
    doc->Commands().Invoke(ID_CONTROL_REPETITIVERUNS);
    SetPumpHook({});
    EXPECT_TRUE(sent);
    EXPECT_EQ(Count(16), 2);
    EXPECT_EQ(doc->m_bRunStopped, 1);
    const int n = doc->m_data.PointCount;
    EXPECT_GT(n, 50);
    EXPECT_LT(n, 500);
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(doc->m_pDataX[size_t(i)], doc->AcqX()[size_t(i)]) << i;
        ASSERT_EQ(doc->m_pDataY[size_t(i)], doc->AcqY()[size_t(i)]) << i;
    }
    ExpectBatchEndedInSecondRun(base);
}

// Cyclic voltammograms of the reversible couple at 0 V: the report gives the cathodic peak
// of the first segment, then the anodic peak of the second, 57 mV apart, on the raw curve;
// with "Semi-derivative" one symmetric peak a segment, both at the half-wave potential.
TEST_F(RepetitiveEndToEnd, CvReportPeaksPerSegmentAndTheSemiDerivative) {
    EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
    SymmetricCv(s, 0.3f);
    s.FinalE = 0;
    g_bCathodicPositive = 1;
    struct Case {
        int shape, dataType;
        const char* potential;
    };
    for (const Case c : {Case{0, 0, "Ep (V) = "}, Case{1, 1, "Ep (V) = "}}) {
        std::error_code ec;
        for (int k = 0; k <= 2; ++k) std::filesystem::remove(base + std::to_string(k) + ".bin", ec);
        g_nRepPeakShape = c.shape;
        g_nRepDataType = c.dataType;
        QueueBatch(2);
        doc->Commands().Invoke(ID_CONTROL_REPETITIVERUNS);
        g_nRepPeakShape = g_nRepDataType = 0;
        const CrLfLines report = ReadCrLfLines(base + "Rep.txt");
        const std::string& text = report.text;
        const std::vector<std::string>& lines = report.lines;
        ASSERT_EQ(lines.size(), 2u) << text;
        for (const std::string& line : lines) {
            std::vector<double> ep, ip;
            for (size_t at = 0; (at = line.find(c.potential, at)) != std::string::npos; ++at) {
                ep.push_back(std::atof(line.c_str() + at + 9));
                ip.push_back(std::atof(line.c_str() + line.find("ip (A) = ", at) + 9));
            }
            ASSERT_EQ(ep.size(), 2u) << line;
            EXPECT_GT(ip[0], 0) << line;  // cathodic, positive
            EXPECT_LT(ip[1], 0) << line;
            if (c.dataType == 0) {
                EXPECT_NE(line.find("Ah (C) = "), std::string::npos) << line;
                EXPECT_NEAR(ep[0], -0.0285, 0.004) << line;
                EXPECT_NEAR(ep[1], 0.0285, 0.004) << line;
            } else {
                EXPECT_NE(line.find("Ap (C) = "), std::string::npos) << line;
                EXPECT_NEAR(ep[0], 0.0, 0.004) << line;
                EXPECT_NEAR(ep[1], 0.0, 0.004) << line;
            }
        }
    }
}

// The trigger prompt on the instrument: 101 with no words before every run; the trigger
// fired by the test ends the prompt by itself, "&Resume" leaves the wait with 27 on the
// prompt's link, "&End Run" with 27 on the document's link and ends the batch.
TEST_F(RepetitiveEndToEnd, ExternalTriggerPromptOnTheInstrument) {
    ui->QueueDialog("Run External Trigger Waiting", [this](HeadlessDialogHost& h) {
        inst->Trigger();
        h.FireTimer(2);  // the prompt's polling timer
        EXPECT_TRUE(h.Ended());
    });
    ui->QueueDialog("Run External Trigger Waiting", [](HeadlessDialogHost& h) { h.Press(IDOK); });
    ui->QueueDialog("Run External Trigger Waiting",
                    [](HeadlessDialogHost& h) { h.Press(IDCANCEL); });
    ui->QueueDialog("Repetitive Runs", [this](HeadlessDialogHost& h) {
        h.SetText(301, "3");
        h.SelectRadio(201, 2);
        h.SetCheck(450, 0);
        h.SetCheck(452, 0);
        h.SetText(298, base);
        h.Press(1309);
    });
    doc->Commands().Invoke(ID_CONTROL_REPETITIVERUNS);
    EXPECT_EQ(doc->m_bBatchRun, 0);
    EXPECT_TRUE(std::filesystem::exists(base + "1.bin"));
    EXPECT_TRUE(std::filesystem::exists(base + "2.bin"));
    EXPECT_FALSE(std::filesystem::exists(base + "3.bin"));
    // What the instrument saw around its trigger waits.
    std::vector<std::string> seen;
    for (const emu::LogEntry& e : inst->Log().Entries()) {
        if (e.kind == emu::LogEntry::Kind::Frame && e.command == 101) {
            EXPECT_TRUE(e.words.empty());
            seen.push_back("101");
        } else if (e.kind == emu::LogEntry::Kind::Frame && e.command == 16) {
            seen.push_back("run");
        } else if (e.kind == emu::LogEntry::Kind::Event && e.text == "trigger") {
            seen.push_back("trigger");
        } else if (e.kind == emu::LogEntry::Kind::Control && e.byte == 27 &&
                   e.text == "trigger-wait") {
            seen.push_back("27 left the wait");
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"101", "trigger", "run", "101", "27 left the wait",
                                              "run", "101", "27 left the wait"}));
}

// The multiplexer's channels each hold their own cell: channel c a concentration of
// c x 0.1 mM, so a run tells which channel it measured.
class MultiplexerEndToEnd : public DocRunEndToEnd {
protected:
    void SetUp() override {
        DocRunEndToEnd::SetUp();
        EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
        SymmetricCv(s, 0.3f);
        s.QuietTime = 0;
        s.Sensitivity = 1e-5f;
        s.SensitivityIndex = 4;
        g_bMuxChannel[2] = g_bMuxChannel[6] = 1;
    }
    void TearDown() override {
        for (int& c : g_bMuxChannel) c = 0;
        DocRunEndToEnd::TearDown();
    }
    void Attach(bool present) {
        emu::Config config;
        config.muxPresent = present;
        AttachInProcess(config);
        mux = emu::Multiplexer::Attach(*inst, cell, [](int channel) {
            emu::CellParams p;
            p.oxidised = channel * 1e-7;
            return p;
        });
    }
    void QueueMultiplexer() {
        ui->QueueDialog("Multiplexer", [this](HeadlessDialogHost& h) {
            h.SetText(298, Home() + "/base");
            h.SelectRadio(201, 0);
            h.SetText(1311, "1");
            h.SelectRadio(204, 0);
            h.Press(1310);
        });
    }
    static float PeakOf(const CDataFile& rec) {
        float peak = 0;
        for (int k = 0; k < rec.m_data.PointCount; ++k) peak = std::max(peak, rec.m_rawY[size_t(k)]);
        return peak;
    }
    std::shared_ptr<emu::Multiplexer> mux;
};

TEST_F(MultiplexerEndToEnd, ChannelsThreeAndSevenMeasureTheirOwnCells) {
    Attach(true);
    QueueMultiplexer();
    doc->Commands().Invoke(ID_CONTROL_MULTIPLEXER);
    std::vector<int> channelWords;
    for (const emu::LogEntry& e : inst->Log().Frames())
        if (e.command == 109 && !e.words.empty()) channelWords.push_back(e.words[0]);
    EXPECT_EQ(channelWords, (std::vector<int>{0x0350, 0x0710}));
    EXPECT_EQ(Count(13), 2);
    EXPECT_EQ(mux->Channel(), 7);
    EXPECT_EQ(doc->m_bBatchRun, 0);
    const CDataFile three = Read(Home() + "/base3.bin");
    const CDataFile seven = Read(Home() + "/base7.bin");
    ASSERT_EQ(three.m_data.PointCount, 1200);
    ASSERT_EQ(seven.m_data.PointCount, 1200);
    EXPECT_NE(three.m_rawY, seven.m_rawY);
    // The cathodic peak grows with the channel's concentration.
    EXPECT_NEAR(PeakOf(seven) / PeakOf(three), 7.0 / 3.0, 0.1);
    // A later single run is an ordinary one, on the channel last selected.
    doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
    PumpMessages();
    EXPECT_EQ(doc->m_strDataName, "Run Unsaved");
}

TEST_F(MultiplexerEndToEnd, WithoutAMultiplexerNothingRuns) {
    Attach(false);
    QueueMultiplexer();
    doc->Commands().Invoke(ID_CONTROL_MULTIPLEXER);
    // Run Multiplexer sets the reference wiring first, then the series selects a channel.
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"No multiplexer found.", "No multiplexer found."}));
    EXPECT_EQ(Count(13), 0);
    EXPECT_EQ(doc->m_bBatchRun, 0);
    for (auto& e : std::filesystem::directory_iterator(Home()))
        EXPECT_NE(e.path().extension(), ".bin") << e.path();
}

// The accessory table from the instrument's option byte, read by the 200 ms query.
TEST_F(DocRunEndToEnd, AccessoryFromTheOptionByte) {
    RunProcedure::SetEngineRun([this](CEcRun& e, DrawContext&) { return FakeRun(e); });
    struct Case {
        int optionByte, sens, accessory;
    } cases[] = {{0, 8, 0},   {1, 8, 1},   {1, 7, 0},    {2, 7, 2},  {2, 6, 0},  {3, 2, 3},
                 {4, 3, 4},   {10, 3, 10}, {255, 10, 0}, {-1, 10, 0}};
    for (const Case& c : cases) {
        emu::Config config;
        config.optionByte = c.optionByte;
        AttachInProcess(config);
        doc->NextRunParams(SetupWriter::TestBed).SensitivityIndex = c.sens;
        doc->m_nAccessoryCode = -1;
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        EXPECT_EQ(doc->m_bRunFailed, 0) << c.optionByte;
        EXPECT_EQ(doc->m_nAccessoryCode, c.accessory) << c.optionByte << " S " << c.sens;
        EXPECT_EQ(Count(63), 1) << c.optionByte;
    }
}

// Control-menu commands against the instrument.
TEST_F(DocRunEndToEnd, ControlCommandsOnTheInstrument) {
    AttachInProcess();
    // Open Circuit Potential: the cell's rest potential, "%.5f".
    std::string shown;
    ui->QueueDialog("Open Circuit Potential Measurement", [&](HeadlessDialogHost& h) {
        shown = h.dialog().GetDlgItemText(359);
        h.Press(IDOK);
    });
    doc->Commands().Invoke(ID_CONTROL_OPENCIRCUITPOTENTIAL);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.size(), shown.find('.') + 6) << shown;
    EXPECT_NEAR(std::atof(shown.c_str()), cell->Model().Params().restPotential, 0.0002) << shown;

    // Run Status with OK: one purge and one stir command.
    inst->Log().Clear();
    ui->QueueDialog("Run Status", [](HeadlessDialogHost& h) { h.Press(IDOK); });
    doc->Commands().Invoke(ID_CONTROL_RUNSTATUS);
    EXPECT_EQ(Count(31) + Count(32), 1);
    EXPECT_EQ(Count(33) + Count(34), 1);

    // Cell, stir and purge together with only "Stir Between Run": stir on, purge on.
    inst->Log().Clear();
    g_bStirPurgeTogether = 1;
    g_bStirBetweenRuns = 1;
    g_bPurgeBetweenRuns = 0;
    std::filesystem::remove(doc->m_strCfgPath);
    ui->QueueDialog("Cell Control", [](HeadlessDialogHost& h) { h.Press(IDOK); });
    doc->Commands().Invoke(ID_CONTROL_CELL);
    EXPECT_EQ(Count(33), 1);
    EXPECT_EQ(Count(31), 1);
    EXPECT_TRUE(inst->State().stirOn);
    EXPECT_TRUE(inst->State().purgeOn);
    EXPECT_TRUE(std::filesystem::exists(doc->m_strCfgPath));

    // iR Compensation with the instrument silent: "Link Failed.", no setting changed.
    std::string error;
    ASSERT_EQ(inst->ApplyFault("silence", &error), 1) << error;
    doc->m_fIrCompManualR = 123.0f;
    doc->m_nIrCompMethod = 1;
    ui->boxes.clear();
    doc->Commands().Invoke(ID_CONTROL_IRCOMPENSATION);
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"Link Failed."}));
    EXPECT_FLOAT_EQ(doc->m_fIrCompManualR, 123.0f);
    EXPECT_EQ(doc->m_nIrCompMethod, 1);
}

}  // namespace

// A linear sweep typed into its dialog (which has no segment count: the record keeps the
// CV default of 2) runs once from Init E to Final E and no further.
TEST_F(DocRunEndToEnd, LinearSweepRunsOnceFromInitEToFinalE) {
    AttachInProcess();
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 1;
    ui->QueueDialog("Linear Sweep Voltammetry Parameters",
                    TypeThenOk({{134, "0"}, {135, "0.5"}, {137, "0.1"}, {138, "0.001"}, {139, "2"}}));
    doc->Commands().Invoke(ID_SETUP_PARAMETERS);
    ASSERT_EQ(doc->m_setup.TechniqueId, 1);
    ASSERT_FLOAT_EQ(Disp::Segments(doc->m_setup), 2);
    const uint32_t t0 = m_clock.TickCount();
    doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
    PumpMessages();
    const double seconds = (m_clock.TickCount() - t0) / 1000.0;

    EXPECT_EQ(doc->m_bRunFailed, 0);
    EXPECT_EQ(Count(13), 1);
    const int n = doc->m_setup.PointCount;
    EXPECT_NEAR(n, int(0.5 / 0.001), 1);
    ASSERT_GT(n, 2);
    for (int k = 1; k < n; ++k) ASSERT_GT(doc->AcqX()[k], doc->AcqX()[k - 1]) << k;
    EXPECT_NEAR(doc->AcqX()[n - 1], 0.5, 0.001);
    // The instrument's ramp went up only, and no further than Final E.
    double top = 0, previous = -1;
    for (const emu::CellSample& c : cell->Samples()) {
        ASSERT_GE(c.applied, previous - 1e-9);
        previous = c.applied;
        top = std::max(top, c.applied);
    }
    EXPECT_LE(top, 0.5 + 0.001);
    EXPECT_FLOAT_EQ(Disp::Segments(doc->m_setup), 1);
    // The 2 s quiet time and 5 s of sweep, not a sweep back.
    EXPECT_GT(seconds, 6.5);
    EXPECT_LT(seconds, 8.5);
}

// A technique the build has no loop for (an impedance mode without one) says so once and
// leaves the data set in memory as it was.
TEST_F(DocRunEndToEnd, NoLoopForTheTechniqueSaysSoAndKeepsTheData) {
    AttachInProcess();
    doc->DataSetParams(DataSetWriter::TestBed).PointCount = 3;
    doc->NewStoredValues().x[1] = 0.25f;
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 14;
    doc->NextRunParams(SetupWriter::TestBed).ImpMode = 3;
    ui->boxes.clear();
    doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
    PumpMessages();
    EXPECT_EQ(doc->m_bRunning, 0);
    EXPECT_EQ(doc->m_bRunFailed, 1);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"This build has no run loop for this technique. Nothing was measured."});
    EXPECT_EQ(doc->m_data.PointCount, 3);
    EXPECT_EQ(doc->AcqX()[1], 0.25f);
}

// Chronocoulometry typed into its dialog and run over a pseudo-terminal: the cell steps from
// Init E to Final E and back (the dialog has no High E or Low E; the window comes from Init E
// and Final E), and the stored charge follows Anson's line Q = 2 nFAC sqrt(D t / pi) +
// Cdl A dE over the first step.
TEST_F(DocRunEndToEnd, ChronocoulometryStepsFromInitEToFinalEOverAPseudoTerminal) {
    if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
    AttachOverPty();
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 5;
    ui->QueueDialog("Chronocoulometry Parameters", [](HeadlessDialogHost& h) {
        h.SetText(134, "0.3");
        h.SetText(135, "-0.3");
        h.SetText(128, "2");
        h.SetText(152, "0.25");
        h.SetText(138, "0.001");
        h.SetText(139, "0");
        h.Select(321, 2);  // 1e-3 A/V: the charge integrated from the sampled current
        h.Press(IDOK);
    });
    doc->Commands().Invoke(ID_SETUP_PARAMETERS);
    ASSERT_EQ(doc->m_setup.TechniqueId, 5);
    ASSERT_FLOAT_EQ(doc->m_setup.Sensitivity, 1e-3f);
    doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
    PumpMessages();

    EXPECT_EQ(doc->m_bRunFailed, 0);
    EXPECT_EQ(Count(16), 1);
    ASSERT_EQ(doc->m_setup.PointCount, 500);
    const std::vector<emu::CellSample>& samples = cell->Samples();
    ASSERT_GE(samples.size(), 500u);
    for (size_t k = 0; k < 500; ++k)
        ASSERT_NEAR(samples[k].applied, k < 250 ? -0.3 : 0.3, 0.0002) << k;

    const emu::CellParams p;
    const double slope = 2 * 96485.33212 * p.area * p.oxidised * std::sqrt(p.diffusion / 3.14159265358979);
    const double layer = p.capacitance * p.area * 0.6;
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int k = 10; k < 250; ++k) {
        const double x = std::sqrt(double(doc->AcqX()[size_t(k)])), y = doc->AcqY()[size_t(k)];
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double b = (n * sxy - sx * sy) / (n * sxx - sx * sx), a = (sy - b * sx) / n;
    EXPECT_NEAR(b, slope, 0.005 * slope);
    EXPECT_NEAR(a, layer, 0.02 * layer);
}

// Every offered sweep technique run on the instrument and saved: reopened, the window shows
// every point the run stored, and Convert to Text lists every one (a sweep stores its plan's
// points, or one more per segment where a hold repeats a vertex).
TEST_F(DocRunEndToEnd, SavedSweepsShowAndListEveryPointTheyStored) {
    AttachInProcess();
    g_bAutoSave = 0;
    g_bTextCvSelectedSegments = 0;
    g_bTextMemo = g_bTextParameters = g_bTextNumericData = 1;
    g_bTextResults = 0;
    g_nTextPointInterval = 1;
    struct Case {
        const char* name;
        int id;
        std::function<void(EcParamBlock&)> set;
    };
    const Case cases[] = {
        {"CV, three segments", TechniqueId::Cv,
         [](EcParamBlock& s) {
             s.InitE = 0, s.HighE = 0.1f, s.LowE = -0.1f, Disp::Segments(s) = s.SweepSegments2 = 3;
         }},
        {"LSV", TechniqueId::Lsv, [](EcParamBlock& s) { s.InitE = -0.1f, s.FinalE = 0.1f; }},
        {"Tafel and back", TechniqueId::Tafel,
         [](EcParamBlock& s) {
             s.InitE = 0.1f, s.FinalE = -0.05f, Disp::Segments(s) = s.SweepSegments2 = 2;
             s.PreelectrolysisTime = 0;
         }},
        {"Tafel with a hold at Final E", TechniqueId::Tafel,
         [](EcParamBlock& s) {
             s.InitE = 0.1f, s.FinalE = -0.05f, Disp::Segments(s) = s.SweepSegments2 = 2;
             s.PreelectrolysisTime = 0.5f;
         }},
    };
    auto rows = [](const std::string& text) {
        int n = 0;
        for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) {
            const char c = at + 2 < text.size() ? text[at + 2] : 0;
            if ((c == '-' || std::isdigit(static_cast<unsigned char>(c))) &&
                text.find(", ", at + 2) < text.find("\r\n", at + 2))
                ++n;
        }
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->NextRunParams(SetupWriter::TestBed).TechniqueId = c.id;
        doc->SetDefaultParameters();
        EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
        s.ScanRate = 0.1f, s.SampleInterval = s.SampleInterval2 = 0.001f, s.QuietTime = 0;
        c.set(s);
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        ASSERT_EQ(doc->m_bRunFailed, 0);
        const int n = doc->m_setup.PointCount;
        ASSERT_GT(n, 100);
        const std::string bin = Home() + "/sweep.bin", txt = Home() + "/sweep.txt";
        doc->m_nSaveMode = 1;
        doc->m_strSavePath = bin;
        ASSERT_EQ(SaveDataAs(*doc), 1);
        std::filesystem::remove(txt);
        ui->boxes.clear();
        ASSERT_EQ(OnOpenDocument(*doc, bin), 1);
        EXPECT_EQ(Disp::ShownEnd(doc->m_setup) - Disp::FirstShownPoint(doc->m_setup), n);
        ui->QueueFileOpen(FileAnswer{true, {bin}, 1});
        OnFileConverttotext(*doc);
        EXPECT_EQ(rows(FileText(txt)), n);
        EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text;
    }
}

// A sweep measured on the instrument, saved as a data file, a CSV and a text listing by the
// program itself: each opened again gives the results the data file gives, segment by segment,
// to every printed digit.
TEST_F(DocRunEndToEnd, ListingsOfASweepGiveTheResultsOfItsDataFile) {
    AttachInProcess();
    ResetViewGlobalsForTests();
    SetDefaultColors();
    SetDefaultFonts();
    GraphPrefs().showResult = 1;
    g_bTextCvSelectedSegments = 0;
    g_bTextMemo = g_bTextParameters = g_bTextNumericData = g_bTextResults = 1;
    g_nTextPointInterval = 1;
    g_nTextSigFigures = 4;  // a listing's figures: the saved text keeps its own
    // The page as the window draws it: its results segment after segment.
    auto shown = [&] {
        CEcView plot(*doc);
        RecordingDrawContext rec(1000, 700);
        plot.OnDraw(rec);
        std::vector<std::string> out;
        // Every text of the page (its results, parameters and axis labels) but the name of
        // the file it was opened from.
        for (const std::string& t : rec.Texts())
            if (t.rfind("File: ", 0) != 0) out.push_back(t);
        return out;
    };
    struct Sweep {
        const char* what;
        int technique;
        float segments;
    } sweeps[] = {{"CV of 1 segment", TechniqueId::Cv, 1},
                  {"CV of 2 segments", TechniqueId::Cv, 2},
                  {"CV of 4 segments", TechniqueId::Cv, 4},
                  {"LSV", TechniqueId::Lsv, 1},
                  {"Tafel", TechniqueId::Tafel, 1}};
    int n = 0;
    for (const Sweep& w : sweeps) {
        SCOPED_TRACE(w.what);
        EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
        s.TechniqueId = w.technique;
        CTechniqueName names;
        names.m_nTechnique = w.technique;
        names.LoadNames();
        doc->m_strTechShortName = names.m_strShortName;
        doc->m_strTechLongName = names.m_strLongName;
        doc->SetDefaultParameters();
        s.InitE = s.HighE = 0.3f;
        s.LowE = -0.3f;
        s.FinalE = -0.3f;
        s.InitPN = 0;
        s.ScanRate = 0.1f;
        Disp::Segments(s) = w.segments;
        s.SweepSegments2 = w.segments;
        s.SampleInterval = 0.001f;
        s.QuietTime = 0;
        s.Sensitivity = 1e-4f;
        s.SensitivityIndex = 3;
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        ASSERT_EQ(doc->m_bRunFailed, 0);
        ASSERT_GT(doc->m_data.PointCount, 100);
        const std::string base = Home() + "/sweep" + std::to_string(++n);
        doc->m_nSaveMode = 1;
        doc->m_strSavePath = base + ".bin";
        ASSERT_EQ(SaveDataAs(*doc), 1);
        for (const char* ext : {".csv", ".txt"}) {
            ui->QueueFileSave(FileAnswer{true, {base + ext}});
            ASSERT_TRUE(doc->Commands().Invoke(ID_FILE_SAVE_AS));
        }
        ASSERT_EQ(OnOpenDocument(*doc, base + ".bin"), 1);
        const std::vector<std::string> binary = shown();
        ASSERT_FALSE(binary.empty());
        for (const char* ext : {".csv", ".txt"}) {
            SCOPED_TRACE(ext);
            ASSERT_EQ(ImportTextFile(*doc, base + ext), 1);
            EXPECT_EQ(shown(), binary);
        }
    }
    GraphPrefs().showResult = 0;
}
