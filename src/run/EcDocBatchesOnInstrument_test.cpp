// Control/Repetitive Runs against the software instrument behind a pseudo-terminal, in real
// time: however the batch ends (Stop during a run, before a run's first point, between two
// runs), the window shows the data set the document holds, the one Save As writes.
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/NoteMarks.h"
#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"
#include "platform/HeadlessDialogHost.h"
#include "run/DocRunTexts.h"
#include "testing/run/DocOnInstrument.h"

using namespace AppIds;

namespace {

class BatchOnInstrument : public DocOnInstrument {
protected:
    void SetUp() override {
        DocOnInstrument::SetUp();
        if (IsSkipped()) return;
        Connect();
        g_bAutoSave = 0;
    }
    void QueueBatch(const std::string& base, int count) {
        ui->QueueDialog("Repetitive Runs", [=](HeadlessDialogHost& h) {
            h.SetText(301, std::to_string(count));
            h.SetText(305, "0");
            h.SelectRadio(201, 0);  // no prompt
            h.SetCheck(450, 0);
            h.SetCheck(452, 1);     // the report
            h.SetText(298, base);
            h.Press(1309);
        });
    }
    static CDataFile Read(const std::string& path) {
        CDataFile rec;
        EXPECT_EQ(CurrentRecordReader().ReadRecord(path, rec), 1) << path;
        return rec;
    }
    static std::vector<int> DateOf(const EcParamBlock& d) {
        return {d.DateTime1, d.DateTime2, d.DateTime3, d.DateTime4, d.DateTime5, d.DateTime6};
    }
    // File/Save As to `path`, read back: the window's data set (its date, its points and the
    // arrays it draws) is the file's.
    void ExpectWindowShowsWhatSaveAsWrites(const std::string& path, const std::string& label) {
        FileAnswer answer;
        answer.ok = true;
        answer.paths = {path};
        answer.filterIndex = 1;
        ui->QueueFileSave(answer);
        doc->Commands().Invoke(ID_FILE_SAVE_AS);
        const CDataFile saved = Read(path);
        const EcParamBlock& shown = doc->m_data;
        ASSERT_EQ(shown.PointCount, saved.m_data.PointCount) << label;
        EXPECT_EQ(DateOf(shown), DateOf(saved.m_data)) << label;
        EXPECT_EQ(shown.TechniqueId, saved.m_data.TechniqueId) << label;
        for (int i = 0; i < shown.PointCount; ++i) {
            ASSERT_EQ(doc->m_pDataX[size_t(i)], saved.m_rawX[size_t(i)]) << label << " " << i;
            ASSERT_EQ(doc->m_pDataY[size_t(i)], saved.m_rawY[size_t(i)]) << label << " " << i;
        }
    }
};

// Chronoamperometry, two steps of 0.25 s, a point every millisecond.
void Chronoamperometry(EcParamBlock& s) {
    s.TechniqueId = 4;
    s.InitE = s.HighE = 0.3f, s.LowE = -0.3f, s.InitPN = 0;
    Disp::Segments(s) = s.SweepSegments2 = 2;
    s.PulseWidth = 0.25f;
    s.SampleInterval = s.SampleInterval2 = 0.001f;
    s.QuietTime = 0;
    s.Sensitivity = 1e-4f, s.SensitivityIndex = 3;
}
// A cyclic voltammogram from 0.25 V to -0.25 V and back at 1 V/s.
void CyclicVoltammetry(EcParamBlock& s) {
    SetCvFromOxidised(s, -0.25f, 2, 1.0f);
}
// A linear sweep from 0.3 V to -0.3 V at 1 V/s.
void LinearSweep(EcParamBlock& s) {
    s.TechniqueId = 1;
    s.InitE = 0.3f, s.FinalE = -0.3f, s.HighE = 0.3f, s.LowE = -0.3f, s.InitPN = 0;
    Disp::Segments(s) = s.SweepSegments2 = 1;
    s.ScanRate = 1.0f;
    s.SampleInterval = s.SampleInterval2 = 0.001f;
    s.QuietTime = 0;
    s.Sensitivity = 1e-4f, s.SensitivityIndex = 3;
}

enum class StopAt { MidRun, QuietTime, BetweenRuns };

TEST_F(BatchOnInstrument, StopEndsTheBatchAndTheWindowShowsWhatTheDocumentHolds) {
    struct Case {
        const char* label;
        void (*setup)(EcParamBlock&);
        int points;  // of a whole run
        int count;
        StopAt at;
        int stopRun;     // the run Stop is pressed in, or before (between runs)
        int autoSave;
        int filesKept;   // numbered files written before Stop
        bool shownRunStopped;  // the window shows the stopped run, not the last saved one
    };
    const Case cases[] = {
        {"CA stopped in run 2", Chronoamperometry, 500, 3, StopAt::MidRun, 2, 0, 1, true},
        {"CV stopped in run 1", CyclicVoltammetry, 1000, 2, StopAt::MidRun, 1, 0, 0, true},
        {"LSV stopped in run 4's quiet time", LinearSweep, 600, 4, StopAt::QuietTime, 4, 0, 3, false},
        {"CA stopped between runs 2 and 3", Chronoamperometry, 500, 4, StopAt::BetweenRuns, 3, 0, 2, false},
        {"CA auto-saved, stopped in run 2", Chronoamperometry, 500, 3, StopAt::MidRun, 2, 1, 1, true},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string base = Home() + "/b" + std::to_string(k++) + "_";
        c.setup(doc->NextRunParams(SetupWriter::TestBed));
        g_bAutoSave = c.autoSave;
        // A run is under way from its arming to its end; its points are the cell's samples
        // since it began.
        int run = 0;
        bool armed = false, stopped = false;
        size_t samplesAtStart = 0;
        SetPumpHook([&] {
            if (doc->m_bRunning && !armed) {
                armed = true;
                ++run;
                samplesAtStart = cell->Samples().size();
            }
            if (!doc->m_bRunning) armed = false;
            if (stopped) return;
            const size_t taken = cell->Samples().size() - samplesAtStart;
            bool press = false;
            switch (c.at) {
            case StopAt::MidRun: press = armed && run == c.stopRun && taken > 150; break;
            case StopAt::QuietTime: press = armed && run == c.stopRun && taken == 0; break;
            case StopAt::BetweenRuns:
                press = !doc->m_bRunning && run == c.stopRun - 1 &&
                        std::filesystem::exists(base + std::to_string(run) + ".bin");
                break;
            }
            // The last run waits long before its first point: Stop lands in its quiet time.
            if (c.at == StopAt::QuietTime && !doc->m_bRunning && run == c.stopRun - 1 &&
                std::filesystem::exists(base + std::to_string(run) + ".bin"))
                doc->NextRunParams(SetupWriter::TestBed).QuietTime = 30;
            if (press) {
                stopped = true;
                doc->Commands().Invoke(ID_CONTROL_STOPRUN);
            }
        });
        QueueBatch(base, c.count);
        ui->boxes.clear();
        doc->Commands().Invoke(ID_CONTROL_REPETITIVERUNS);
        SetPumpHook({});
        doc->NextRunParams(SetupWriter::TestBed).QuietTime = 0;
        ASSERT_TRUE(stopped);
        EXPECT_EQ(run, c.at == StopAt::BetweenRuns ? c.stopRun - 1 : c.stopRun);
        EXPECT_EQ(doc->m_bBatchRun, 0);
        EXPECT_EQ(doc->m_bRunning, 0);
        EXPECT_TRUE(ui->Texts().empty()) << ui->Texts().front();
        for (int f = 1; f <= c.count; ++f)
            EXPECT_EQ(std::filesystem::exists(base + std::to_string(f) + ".bin"), f <= c.filesKept) << f;
        // A report of the runs saved, none when none was.
        EXPECT_EQ(std::filesystem::exists(base + "Rep.txt"), c.filesKept > 0);

        if (c.shownRunStopped) {
            EXPECT_TRUE(NoteMarks::Has(doc->m_strNote, NoteMarks::kEarlyLead));
            EXPECT_GT(doc->m_data.PointCount, 0);
            EXPECT_LT(doc->m_data.PointCount, c.points);
            if (c.autoSave) {
                EXPECT_EQ(doc->m_bDataSaved, 1);
                // The window names the file the run procedure saved it in.
                const std::string path = doc->GetPathName();
                EXPECT_EQ(std::filesystem::path(path).parent_path(), Home());
                EXPECT_EQ(doc->GetTitle(), std::filesystem::path(path).filename().string() + " (ended early)");
                const CDataFile autoSaved = Read(path);
                EXPECT_EQ(autoSaved.m_data.PointCount, doc->m_data.PointCount);
            } else {
                // Not in any file: Close asks, and the title says so.
                EXPECT_EQ(doc->m_bDataSaved, 0);
                EXPECT_EQ(doc->GetTitle(), std::string(DocRunText::kRunUnsaved) + " (ended early)");
            }
        } else {
            // The last saved run, with its date and points.
            const CDataFile last = Read(base + std::to_string(c.filesKept) + ".bin");
            EXPECT_EQ(DateOf(doc->m_data), DateOf(last.m_data));
            ASSERT_EQ(doc->m_data.PointCount, last.m_data.PointCount);
            for (int i = 0; i < last.m_data.PointCount; ++i)
                ASSERT_EQ(doc->m_pDataY[size_t(i)], last.m_rawY[size_t(i)]) << i;
        }
        ExpectWindowShowsWhatSaveAsWrites(base + "saveas.bin", c.label);
    }
}

// The first batch after Setup/Technique runs: the window system delivers a call posted while
// a pump delivers calls only at the next pump, so the pass that lays the window out for the
// new technique, and asks for one more pass, does not start the run; the batch pumps on
// until a pass has. A run no window draws is said, not skipped in silence.
TEST_F(BatchOnInstrument, FirstBatchAfterATechniqueChangeRuns) {
    std::deque<std::function<void()>> posted;
    SetPostHook([&](std::function<void()> fn) { posted.push_back(std::move(fn)); });
    struct Restore {
        ~Restore() { SetPostHook({}); }
    } restore;
    SetPumpHook([&] {
        for (size_t n = posted.size(); n > 0 && !posted.empty(); --n) {
            std::function<void()> fn = std::move(posted.front());
            posted.pop_front();
            fn();
        }
    });
    // The window laid out and drawn for the CV it starts with.
    doc->UpdateAllViews();
    for (int i = 0; i < 4; ++i) PumpMessages();
    ASSERT_TRUE(posted.empty());
    ASSERT_EQ(doc->m_setup.TechniqueId, 0);

    ui->QueueDialog("Electrochemical Techniques", [](HeadlessDialogHost& h) {
        h.Select(1120, 1);  // Linear Sweep Voltammetry
        h.Press(IDOK);
    });
    ui->QueueDialog("Linear Sweep Voltammetry Parameters",
                    [](HeadlessDialogHost& h) { h.Press(IDOK); });
    doc->Commands().Invoke(ID_SETUP_TECHNIQUE);
    ASSERT_EQ(doc->m_setup.TechniqueId, 1);
    LinearSweep(doc->NextRunParams(SetupWriter::TestBed));
    const std::string base = Home() + "/lsv";
    QueueBatch(base, 2);
    ui->boxes.clear();
    doc->Commands().Invoke(ID_CONTROL_REPETITIVERUNS);
    EXPECT_TRUE(ui->Texts().empty()) << ui->Texts().front();
    for (int f = 1; f <= 2; ++f) {
        ASSERT_TRUE(std::filesystem::exists(base + std::to_string(f) + ".bin")) << f;
        EXPECT_EQ(Read(base + std::to_string(f) + ".bin").m_data.TechniqueId, 1);
    }
    EXPECT_EQ(ReadCrLfLines(base + "Rep.txt").lines.size(), 2u);
    EXPECT_EQ(doc->m_data.TechniqueId, 1);
    EXPECT_EQ(doc->m_data.PointCount, Read(base + "2.bin").m_data.PointCount);

    // No window to draw the run: the batch says so and ends, and no empty report replaces
    // the one above.
    view->Detach();
    QueueBatch(base, 2);
    ui->QueueAnswer(IDYES);  // two files will be overridden
    ui->boxes.clear();
    doc->Commands().Invoke(ID_CONTROL_REPETITIVERUNS);
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{
                               "2 files will be overridden. Do you still want to continue?",
                               DocRunText::kBatchRunNotStarted}));
    EXPECT_EQ(doc->m_bRunning, 0);
    EXPECT_EQ(Modes().Is(Mode::Busy), 0);
    EXPECT_EQ(doc->m_bBatchRun, 0);
    EXPECT_EQ(ReadCrLfLines(base + "Rep.txt").lines.size(), 2u);
    view->Attach(surface);
}

}  // namespace
