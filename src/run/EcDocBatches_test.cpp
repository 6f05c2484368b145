#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "control/ControlCommands.h"
#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"
#include "platform/HeadlessDialogHost.h"
#include "run/BatchPaths.h"
#include "run/BatchReport.h"
#include "run/RunCommands.h"
#include "testing/run/DocRunFixture.h"
#include "run/DocRunTexts.h"
#include "run/EcRun.h"
#include "run/RepetitiveRunDialogs.h"

namespace {

class BatchTest : public DocRunFixture {
protected:
    void SetUp() override {
        DocRunFixture::SetUp();
        // Chronoamperometry, two steps of 50 points each.
        doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 4;
        Disp::PointsPerStep(doc->NextRunParams(SetupWriter::TestBed)) = 50;
        Disp::Segments(doc->NextRunParams(SetupWriter::TestBed)) = 2;
        base = Home() + "/rep";
    }
    void QueueRepetitive(int count, bool averaging, bool report, const std::string& name,
                         int prompt = 0, int interval = 0) {
        ui->QueueDialog("Repetitive Runs", [=](HeadlessDialogHost& h) {
            h.SetText(301, std::to_string(count));
            h.SetText(305, std::to_string(interval));
            h.SelectRadio(201, prompt);
            h.SetCheck(450, averaging ? 1 : 0);
            h.SetCheck(452, report ? 1 : 0);
            h.SetText(298, name);
            h.Press(1309);
        });
    }
    static CDataFile Read(const std::string& path) {
        CDataFile rec;
        EXPECT_EQ(CurrentRecordReader().ReadRecord(path, rec), 1) << path;
        return rec;
    }
    std::string base;
};

// While a run of the batch measures, the window draws it: the title no longer names the file
// shown before the batch, nor the batch's run saved last.
TEST_F(BatchTest, EachRunIsTitledAsTheRunUnderWay) {
    doc->SetTitle("before.bin");
    std::vector<std::string> during;
    onRun = [&](CEcRun& e) {
        if (e.OnMeasurementStart) e.OnMeasurementStart();  // as the engine does once it measures
        during.push_back(doc->GetTitle());
    };
    QueueRepetitive(2, false, false, base);
    OnControlRepetitiveruns(*doc);
    EXPECT_EQ(during, (std::vector<std::string>{DocRunText::kRunUnsaved, DocRunText::kRunUnsaved}));
    EXPECT_EQ(doc->GetTitle(), "rep2.bin");
}

TEST_F(BatchTest, ThreeRunsAveragedAndReported) {
    doc->SetTitle("Untitled");
    QueueRepetitive(3, true, true, base);
    OnControlRepetitiveruns(*doc);
    EXPECT_EQ(runs, 3);
    for (int k = 0; k <= 3; ++k)
        EXPECT_TRUE(std::filesystem::exists(base + std::to_string(k) + ".bin")) << k;
    const CDataFile avg = Read(base + "0.bin");
    const CDataFile r1 = Read(base + "1.bin"), r2 = Read(base + "2.bin"), r3 = Read(base + "3.bin");
    for (size_t i : {size_t(0), size_t(10), size_t(99)})
        EXPECT_FLOAT_EQ(avg.m_rawY[i], (r1.m_rawY[i] + r2.m_rawY[i] + r3.m_rawY[i]) / 3.0f);
    EXPECT_FLOAT_EQ(r2.m_rawY[9], 2 * 10e-6f);
    const CrLfLines report = ReadCrLfLines(base + "Rep.txt");
    const std::string& text = report.text;
    const std::vector<std::string>& lines = report.lines;
    const size_t from = report.end;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(from, text.size());
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(lines[size_t(k)].rfind(base + std::to_string(k + 1) + ".bin\t", 0), 0u);
        size_t sets = 0;
        for (size_t at = 0; (at = lines[size_t(k)].find("Slp = ", at)) != std::string::npos; ++at)
            ++sets;
        EXPECT_EQ(sets, 2u);
        EXPECT_NE(lines[size_t(k)].find("Cor = "), std::string::npos) << lines[size_t(k)];
    }
    EXPECT_EQ(doc->m_bBatchRun, 0);
    // The window names the averaged run's file, as after a Save As of it.
    EXPECT_EQ(doc->m_strDataName, "rep0");
    EXPECT_EQ(doc->GetTitle(), "rep0.bin");
    EXPECT_EQ(doc->GetPathName(), base + "0.bin");
    EXPECT_EQ(doc->m_bDataSaved, 1);

    // Again with the files there: the question counts them; No ends the command.
    QueueRepetitive(3, true, true, base);
    ui->QueueAnswer(IDNO);
    ui->boxes.clear();
    OnControlRepetitiveruns(*doc);
    EXPECT_EQ(ui->Texts(),
              (std::vector<std::string>{"4 files will be overridden. Do you still want to continue?"}));
    EXPECT_EQ(runs, 3);
}

TEST_F(BatchTest, StoppedSecondRunIsShownUnsaved) {
    for (int i = 0; i < 10; ++i) doc->m_pDataX[size_t(i)] = float(i) + 0.5f;
    onRun = [&](CEcRun& e) {
        if (runs == 2) {
            OnControlStoprun(*doc);
            e.Stopped = 1;
        }
    };
    QueueRepetitive(3, true, true, base);
    ui->beeps.clear();
    OnControlRepetitiveruns(*doc);
    EXPECT_EQ(runs, 2);
    // The window draws run 2 (the averaging sum never touched the arrays it draws).
    ASSERT_EQ(doc->m_data.PointCount, 100);
    for (int i = 0; i < 100; ++i) {
        EXPECT_FLOAT_EQ(doc->m_pDataX[size_t(i)], float(i + 1) * 0.001f) << i;
        EXPECT_FLOAT_EQ(doc->m_pDataY[size_t(i)], 2e-6f * float(i + 1)) << i;
    }
    EXPECT_EQ(doc->m_bDataSaved, 0);
    EXPECT_EQ(doc->m_strDataName, DocRunText::kRunUnsaved);
    ExpectBatchEndedInSecondRun(base);
}

TEST_F(BatchTest, PromptsBetweenRuns) {
    // One run with an interval: no countdown.
    QueueRepetitive(1, false, false, base, 0, 10);
    OnControlRepetitiveruns(*doc);
    EXPECT_EQ(runs, 1);
    // Manual: prompts before runs 2..n only; "&End Run" at the second prompt ends the batch.
    std::vector<int> next;
    ui->QueueDialog("Run Prompt", [&](HeadlessDialogHost& h) {
        next.push_back(static_cast<CMrunPrm2&>(h.dialog()).m_nNextRun);
        h.Press(IDOK);
    });
    ui->QueueDialog("Run Prompt", [&](HeadlessDialogHost& h) {
        next.push_back(static_cast<CMrunPrm2&>(h.dialog()).m_nNextRun);
        h.Press(IDCANCEL);
    });
    QueueRepetitive(4, false, false, Home() + "/man", 1);
    OnControlRepetitiveruns(*doc);
    EXPECT_EQ(next, (std::vector<int>{2, 3}));
    EXPECT_EQ(runs, 3);
    // Countdown: Pause stops the count, Resume continues from the remaining time.
    int remainingAfterPause = -1;
    ui->QueueDialog("Repetitive Run Prompt", [&](HeadlessDialogHost& h) {
        m_clock.Advance(2000);
        h.FireTimer(2);
        h.Press(307);
        m_clock.Advance(5000);
        h.FireTimer(2);
        remainingAfterPause = static_cast<CMrunPrm1&>(h.dialog()).m_nRemaining;
        h.Press(307);
        m_clock.Advance(8000);
        h.FireTimer(2);
    });
    QueueRepetitive(2, false, false, Home() + "/cd", 0, 10);
    OnControlRepetitiveruns(*doc);
    EXPECT_EQ(remainingAfterPause, 8);
    EXPECT_EQ(runs, 5);
    // An empty base name with Yes: runs without saving.
    ui->QueueAnswer(IDYES);
    QueueRepetitive(2, true, true, "");
    ui->boxes.clear();
    OnControlRepetitiveruns(*doc);
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{DocRunText::kNoBaseName}));
    EXPECT_EQ(runs, 7);
    EXPECT_FALSE(std::filesystem::exists("Rep.txt"));
}

// Stop from each place a user presses it, at each moment of a batch of one to three runs:
// the batch starts no further run, keeps the runs saved before, and the window shows the last
// run (saved, or stopped and unsaved). Between two runs the window shows the run just saved.
TEST_F(BatchTest, StopFromEveryPlaceAtEveryMomentEndsTheBatch) {
    enum Source { Command, OtherWindow, BoxButton };
    enum Moment { InRun, InCountdown };
    struct Case {
        int count;
        Moment moment;
        int at;  // the run stopped, or the run before the countdown
        Source source;
    };
    std::vector<Case> cases;
    for (int count = 1; count <= 3; ++count)
        for (int at = 1; at <= count; ++at) {
            for (Source src : {Command, OtherWindow}) cases.push_back({count, InRun, at, src});
            if (at < count)
                for (Source src : {Command, OtherWindow, BoxButton})
                    cases.push_back({count, InCountdown, at, src});
        }
    CEcDoc& other = NewDoc();
    int tag = 0;
    for (const Case& c : cases) {
        const std::string name = Home() + "/s" + std::to_string(++tag) + "_";
        const std::string what = std::to_string(c.count) + " runs, " +
                                 (c.moment == InRun ? "in run " : "after run ") +
                                 std::to_string(c.at) + ", source " + std::to_string(c.source);
        runs = 0;
        auto stop = [&](HeadlessDialogHost* box) {
            if (c.source == Command) {
                EXPECT_EQ(doc->Commands().Invoke(AppIds::ID_CONTROL_STOPRUN), 1) << what;
            }
            if (c.source == OtherWindow) {
                EXPECT_EQ(other.Commands().Invoke(AppIds::ID_CONTROL_STOPRUN), 1) << what;
            }
            if (c.source == BoxButton) box->Press(IDCANCEL);
        };
        onRun = [&](CEcRun& e) {
            if (c.moment != InRun || runs != c.at) return;
            stop(nullptr);
            e.Stopped = 1;
        };
        std::vector<float> shownBetween;
        std::vector<std::string> titlesBetween;
        doc->SetTitle("Untitled");
        const int prompts = c.moment == InRun ? c.at - 1 : c.at;
        for (int k = 1; k <= prompts; ++k)
            ui->QueueDialog("Repetitive Run Prompt", [&, k](HeadlessDialogHost& h) {
                shownBetween.push_back(doc->m_pDataY[9]);
                titlesBetween.push_back(doc->GetTitle());
                // Only Stop is offered in the batch's window meanwhile, and Run nowhere.
                CommandState s;
                doc->Commands().QueryState(AppIds::ID_CONTROL_RUNEXPERIMENT, s);
                EXPECT_FALSE(s.enabled) << what;
                other.Commands().QueryState(AppIds::ID_CONTROL_RUNEXPERIMENT, s);
                EXPECT_FALSE(s.enabled) << what;
                if (c.moment == InCountdown && k == c.at) stop(&h);
            });
        QueueRepetitive(c.count, false, false, name, 0, 5);
        OnControlRepetitiveruns(*doc);
        EXPECT_EQ(runs, c.at) << what;
        // The runs saved are those that completed before the stop.
        const int completed = c.moment == InRun ? c.at - 1 : c.at;
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(std::filesystem::exists(name + std::to_string(k) + ".bin"), k <= completed)
                << what << ": file " << k;
        // Each countdown showed the run just saved, named by its file.
        for (size_t k = 0; k < shownBetween.size(); ++k) {
            EXPECT_FLOAT_EQ(shownBetween[k], 10e-6f * float(k + 1)) << what;
            EXPECT_EQ(titlesBetween[k], "s" + std::to_string(tag) + "_" + std::to_string(k + 1) + ".bin")
                << what;
        }
        // The window shows the last run, saved or stopped.
        EXPECT_FLOAT_EQ(doc->m_pDataY[9], 10e-6f * float(c.at)) << what;
        const std::string lastFile = "s" + std::to_string(tag) + "_" + std::to_string(c.at);
        EXPECT_EQ(doc->m_strDataName, c.moment == InRun ? std::string(DocRunText::kRunUnsaved) : lastFile)
            << what;
        // A stopped run is named unsaved, with the mark of how it ended.
        if (c.moment == InRun)
            EXPECT_EQ(doc->GetTitle().rfind(DocRunText::kRunUnsaved, 0), 0u) << what;
        else
            EXPECT_EQ(doc->GetTitle(), lastFile + ".bin") << what;
        EXPECT_EQ(doc->m_bBatchRun, 0) << what;
        EXPECT_EQ(doc->m_bBatchStopRequest, 0) << what;
        EXPECT_EQ(Modes().Is(Mode::Busy), 0) << what;
        EXPECT_EQ(ui->PendingAnswers(), 0) << what;
        EXPECT_TRUE(ui->modeless.empty()) << what;
    }
}

TEST_F(BatchTest, TheCountdownRunsDownOnTheClockWithoutAnyPress) {
    QueueRepetitive(3, false, false, base, 0, 30);
    const uint32_t before = GetTickCount();
    OnControlRepetitiveruns(*doc);
    EXPECT_EQ(runs, 3);
    EXPECT_GE(GetTickCount() - before, 60000u);
    EXPECT_TRUE(ui->modeless.empty());  // each box closed
    EXPECT_TRUE(std::filesystem::exists(base + "3.bin"));
}

TEST_F(BatchTest, BaseNamesKeepTheirFolders) {
    struct Case {
        const char *in, *cut, *folder;
    } cases[] = {{"runs/v1.2/sample", "runs/v1.2/sample", "runs/v1.2"},
                 {"runs/v1.2/sample.bin", "runs/v1.2/sample", "runs/v1.2"},
                 {"c:\\data\\rep.1.bin", "c:\\data\\rep", "c:\\data"},
                 {"rep", "rep", ""},
                 {"/x/.bin", "/x/.bin", "/x"}};
    for (const Case& c : cases) {
        EXPECT_EQ(BatchPaths::CutExtension(c.in), c.cut);
        EXPECT_EQ(BatchPaths::FolderOf(BatchPaths::CutExtension(c.in)), c.folder);
    }
}

TEST_F(BatchTest, ReportLines) {
    CDataFile rec;
    EcParamBlock& d = rec.m_data;
    d.DateTime1 = 2026, d.DateTime2 = 3, d.DateTime3 = 7, d.DateTime4 = 9, d.DateTime5 = 5,
    d.DateTime6 = 1;
    d.TechniqueId = 0;
    EXPECT_EQ(BatchReportLine(rec, "f1.bin"), "f1.bin\tMar. 7, 2026\t09:05:01\t");
    d.DateTime2 = 9;
    EXPECT_EQ(BatchReportLine(rec, "f1.bin"), "f1.bin\tSept. 7, 2026\t09:05:01\t");
    d.DateTime2 = 13;
    EXPECT_EQ(BatchReportLine(rec, "f1.bin"), "f1.bin\t72026\t09:05:01\t");
    // Bulk electrolysis: charge curve, then current curve.
    d.DateTime2 = 1;
    d.TechniqueId = 12;
    d.PointCount = 2;
    rec.m_rawX = {1, 2, 3, 4};
    rec.m_rawY = {1e-3f, 2e-3f, 1e-6f, 5e-7f};
    EXPECT_NE(BatchReportLine(rec, "b").find("Total Q (C) = 2.000e-003\tEnd i (A) = 5.000e-007\t"),
              std::string::npos);
    d.PreelectrolysisTime = 10;
    d.ElectrolysisResult = 1e-7f;
    EXPECT_NE(BatchReportLine(rec, "b").find("Residue i (A) = 1.000e-007\t"), std::string::npos);
    // No points, or fewer stored than claimed: file, date and time only.
    d.PointCount = 0;
    EXPECT_EQ(BatchReportLine(rec, "b"), "b\tJan. 7, 2026\t09:05:01\t");
    d.PointCount = 3;
    EXPECT_EQ(BatchReportLine(rec, "b"), "b\tJan. 7, 2026\t09:05:01\t");
    // Chronoamperometry with one step: one set; t = 0 points are left out.
    d.TechniqueId = 4;
    Disp::PointsPerStep(d) = 10;
    d.PointCount = 10;
    Disp::Segments(d) = 1;
    rec.m_rawX.clear();
    rec.m_rawY.clear();
    for (int j = 0; j < 10; ++j) {
        rec.m_rawX.push_back(float(j));
        rec.m_rawY.push_back(j ? 2.0f / std::sqrt(float(j)) + 1.0f : 0.0f);
    }
    const std::string line = BatchReportLine(rec, "c");
    EXPECT_NE(line.find("Slp = 2.000e+000\tInt = 1.000e+000\tCor = 1.00000\t"), std::string::npos)
        << line;
    EXPECT_EQ(line.find("Slp = ", line.find("Slp = ") + 1), std::string::npos);

    // Cyclic voltammetry that cannot be cut into segments, or with a segment count far beyond
    // its points: file, date and time, and an end.
    d.TechniqueId = 0;
    d.PointCount = 10;
    d.InitE = d.HighE = 0.3f;
    d.LowE = -0.3f;
    d.ScanRate = 0.1f;
    struct Cv {
        float interval, segments, scanRate;
    };
    for (const Cv c : {Cv{0, 2, 0.1f}, Cv{-0.001f, 2, 0.1f}, Cv{NAN, 2, 0.1f},
                       Cv{0.001f, 2, 0}, Cv{0.001f, 2e9f, 0.1f}, Cv{0.1f, 2e9f, 0.1f}}) {
        d.SampleInterval = c.interval;
        Disp::Segments(d) = c.segments;
        d.ScanRate = c.scanRate;
        EXPECT_EQ(BatchReportLine(rec, "v"), "v\tJan. 7, 2026\t09:05:01\t") << c.interval;
    }
    d.HighE = d.LowE = 0.3f;  // no full segment
    EXPECT_EQ(BatchReportLine(rec, "v"), "v\tJan. 7, 2026\t09:05:01\t");
}

// The multiplexer and trigger prompt on the software instrument are in DocRunEndToEnd_test.
TEST_F(BatchTest, MultiplexerWithoutALink) {
    // "Link failed." before any run, no file, the batch flag down.
    g_bMuxChannel[2] = g_bMuxChannel[6] = 1;
    ui->QueueDialog("Multiplexer", [this](HeadlessDialogHost& h) {
        h.SetText(298, Home() + "/base");
        h.SelectRadio(201, 0);
        h.SetText(1311, "1");
        h.SelectRadio(204, 0);
        h.Press(1310);
    });
    OnControlMultiplexer(*doc);
    g_bMuxChannel[2] = g_bMuxChannel[6] = 0;
    // The dialog's reference step reports the link first, then the series.
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"Link Failed.", "Link failed."}));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(doc->m_bBatchRun, 0);
    EXPECT_FALSE(std::filesystem::exists(Home() + "/base3.bin"));
}

TEST_F(BatchTest, PiezoReadings) {
    struct Case {
        int raw, second, mode;
        float value;
    } cases[] = {{32768, 0, 0, 0.0f},
                 {34768, 1, 0, 17.0f},
                 {32768, 65535, 0, -16.0f},
                 {34768, 1, 2, 8.5f}};
    for (const Case& c : cases) {
        Disp::ProbeMode(doc->NextRunParams(SetupWriter::TestBed)) = c.mode;
        EXPECT_FLOAT_EQ(ConvertPiezoReading(*doc, c.raw, c.second), c.value);
    }
}

}  // namespace
