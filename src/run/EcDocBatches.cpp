// Repetitive runs: the ordinary run road once per run, with per-run saving, prompts between
// runs, averaging and the result report; the batch steps multiplexer runs share.
#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "app/AppIds.h"
#include "app/AskRule.h"
#include "app/AppTexts.h"
#include "app/DocHost.h"
#include "app/EcDoc.h"
#include "app/FrameLink.h"
#include "app/Globals.h"
#include "app/NoteMarks.h"
#include "datafile/FileCommands.h"
#include "link/ComPort.h"
#include "platform/Clock.h"
#include "platform/Dialog.h"
#include "platform/Ui.h"
#include "run/BatchPaths.h"
#include "run/BatchReport.h"
#include "run/BatchRuns.h"
#include "run/DocRunTexts.h"
#include "run/RepetitiveRunDialogs.h"
#include "run/RunCommands.h"
#include "run/RunProcedure.h"

namespace {

bool Readable(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return f.good();
}

}  // namespace

int ConfirmBatchFiles(const std::string& base, const std::vector<int>& numbers, int& saving) {
    saving = 1;
    if (base.empty()) {
        MessageBeep(MB_OK);
        if (ShowMessage(DocRunText::kNoBaseName, DocRunText::kCaptionWarning,
                        MB_YESNO | MB_ICONWARNING) != IDYES)
            return 0;
        saving = 0;
        return 1;
    }
    int existing = 0;
    for (int n : numbers)
        if (Readable(base + std::to_string(n) + ".bin")) ++existing;
    if (existing == 0) return 1;
    MessageBeep(MB_OK);
    return ShowMessage(std::to_string(existing) + DocRunText::kFilesOverridden,
                       DocRunText::kCaptionWarning, MB_YESNO | MB_ICONWARNING) == IDYES;
}

namespace {

// Writes the stop byte on the document's link (leaves the instrument's trigger wait).
void WriteStopByte() {
    CComPort port;
    port.WriteByte(27);
}

}  // namespace

namespace {

// How a run of a batch left the document.
enum class RunEnd {
    Completed,  // ran to its end: the batch saves it
    Stopped,    // stopped or its line lost, with the points taken so far
    NoData,     // never armed, never started, stopped before it began or failed
};

// The pass that lays the window out for another technique asks for one more pass before it
// runs anything, and the window system delivers a pass asked for during a pump only at the
// next one: a few pumps, never a wait on the clock.
constexpr int kPumpsToStart = 8;

struct BatchRunResult {
    RunEnd end = RunEnd::NoData;
    int autoSaved = 0;  // the run procedure saved the run itself (System Setup's auto-save)
};

BatchRunResult RunOfBatch(CEcDoc& doc) {
    BatchRunResult result;
    doc.m_bRunFailed = 0;
    doc.m_bRunStopped = 0;
    OnControlRunexperiment(doc);
    if (!doc.m_bRunning) return result;
    auto disarm = [&doc] {
        doc.m_bRunning = 0;
        Modes().Leave(Mode::Busy);
        if (FrameLink* frame = CurrentDocHost().Frame()) frame->RefreshCommandUI();
    };
    // Stop between two runs came while Run Experiment let the messages through.
    if (doc.m_bBatchStopRequest) {
        disarm();
        doc.m_bRunStopped = 1;
        return result;
    }
    const int savedBefore = doc.m_bDataSaved;
    doc.m_bDataSaved = 0;
    for (int pump = 0; pump < kPumpsToStart && doc.m_bRunning && !doc.m_bRunStarted; ++pump)
        doc.PumpWaitingMessages();
    result.autoSaved = doc.m_bDataSaved;
    doc.m_bDataSaved = savedBefore;
    if (doc.m_bRunning) {
        disarm();
        MessageBeep(MB_OK);
        ShowMessage(DocRunText::kBatchRunNotStarted, DocRunText::kCaptionWarning,
                    MB_OK | MB_ICONWARNING);
        return result;
    }
    if (doc.m_bRunFailed) return result;
    result.end = doc.m_bRunStopped ? RunEnd::Stopped : RunEnd::Completed;
    return result;
}

// The window names the run it shows: the file the batch saved it to, or an unsaved run (the
// silent saves of a batch leave the title alone).
void NameShownBatchRun(CEcDoc& doc, bool saved) {
    std::string name = DocRunText::kRunUnsaved;
    if (saved) {
        name = DataFileDoc::FileNameOf(doc.m_strSavePath);
        doc.m_strDataName = DataFileDoc::FileTitleOf(doc.m_strSavePath);
        doc.SetPathName(doc.m_strSavePath);
    } else {
        doc.m_strDataName = name;
    }
    doc.m_bDataSaved = saved;
    doc.SetTitle(NoteMarks::Title(name, doc.m_strNote));
    doc.m_bTitlePending = 0;
}

// The window shows a run of the batch as Save As would write it (a stopped one as a stopped
// single run is shown: the window, Save As and the question at Close hold the same points).
void ShowBatchRun(CEcDoc& doc, bool saved) {
    doc.CopySetupToData();
    doc.m_nDisplayMode = 0;
    doc.PrepareDisplayData();
    NameShownBatchRun(doc, saved);
}

// The box between two runs stands beside the window rather than over it, so Stop reaches the
// batch from the toolbar and the menu as well as from the box's own button and its Escape:
// the batch waits here, pumping, until the box ends or Stop comes. It holds the instrument
// meanwhile, so no other window starts work on it.
int WaitBetweenRuns(CEcDoc& doc, Dialog& box) {
    constexpr uint32_t kSliceMs = 20;
    Modes().Enter(Mode::Busy);
    if (FrameLink* frame = CurrentDocHost().Frame()) frame->RefreshCommandUI();
    CurrentUi().ShowModeless(box);
    while (!box.Ended() && !doc.m_bBatchStopRequest) {
        doc.PumpWaitingMessages();
        // The box counts on the clock: its timers are served here too, where the window
        // system has none (a headless start).
        for (const auto& [id, ms] : std::map<int, int>(box.Timers()))
            if (!box.Ended()) box.OnTimer(id);
        if (!box.Ended() && !doc.m_bBatchStopRequest) Sleep(kSliceMs);
    }
    CurrentUi().CloseModeless(box);
    Modes().Leave(Mode::Busy);
    if (FrameLink* frame = CurrentDocHost().Frame()) frame->RefreshCommandUI();
    return box.Ended() && !doc.m_bBatchStopRequest ? box.Result() : IDCANCEL;
}

}  // namespace

int BatchRun(CEcDoc& doc) {
    return RunOfBatch(doc).end == RunEnd::Completed;
}

int SaveBatchRun(CEcDoc& doc, const std::string& name) {
    doc.m_strSavePath = name + ".bin";
    doc.m_nSaveMode = 1;
    const int saved = SaveDataAs(doc);
    if (g_bSaveTextToo) {
        doc.CopySetupToData();
        doc.m_strSavePath = doc.m_strDataName = doc.m_strTextPath = name + ".txt";
        ListData(doc, 1);
        doc.m_strSavePath = name + ".bin";  // the run is the data file; the text is its copy
    }
    return saved;
}

namespace {

// Between two runs the window shows the run just ended (and saved), not the data of before
// the batch.
void ShowBatchRunBetween(CEcDoc& doc, bool saved) {
    ShowBatchRun(doc, saved);
    doc.UpdateAllViews();
}

}  // namespace

void EndOfBatchRuns(CEcDoc& doc, bool saved) {
    doc.m_bBatchStopRequest = 0;
    ShowBatchRun(doc, saved);
}

void OnControlRepetitiveruns(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_CONTROL_REPETITIVERUNS)) return;
    CMrun dlg;
    dlg.m_nRepCount = doc.m_nRepCount;
    dlg.m_nRepInterval = doc.m_nRepInterval;
    dlg.m_nRunPrompt = doc.m_nRunPrompt;
    dlg.m_bRepAveraging = doc.m_bRepAveraging;
    dlg.m_bRepReport = doc.m_bRepReport;
    dlg.m_nPeakShape = g_nRepPeakShape;
    dlg.m_nDataType = g_nRepDataType;
    dlg.m_strBaseName = doc.m_strBaseName;
    dlg.m_strFolder = g_strDataFolder;
    if (dlg.DoModal() == IDCANCEL) return;
    doc.m_nRepCount = dlg.m_nRepCount;
    doc.m_nRepInterval = dlg.m_nRepInterval;
    doc.m_nRunPrompt = dlg.m_nRunPrompt;
    doc.m_bRepAveraging = dlg.m_bRepAveraging;
    doc.m_bRepReport = dlg.m_bRepReport;
    g_nRepPeakShape = dlg.m_nPeakShape;
    g_nRepDataType = dlg.m_nDataType;
    doc.m_strBaseName = dlg.m_strBaseName;
    g_strDataFolder = dlg.m_strFolder;
    if (!dlg.m_bStart) return;

    doc.m_strBaseName = BatchPaths::CutExtension(doc.m_strBaseName);
    const std::string base = doc.m_strBaseName;
    const int count = std::max(doc.m_nRepCount, 1);
    std::vector<int> numbers;
    for (int i = 0; i <= count; ++i) numbers.push_back(i);
    int saving = 1;
    if (!ConfirmBatchFiles(base, numbers, saving)) return;

    // The running sum of the averaged runs has a buffer of its own: the document's arrays
    // keep what they hold whichever way the batch ends.
    const int n = doc.m_nCapacity;
    std::unique_ptr<float[]> sum;
    if (doc.m_bRepAveraging && saving) {
        sum.reset(new (std::nothrow) float[size_t(n > 0 ? n : 1)]);
        if (!sum) {
            ShowMessage(AppTexts::kNotEnoughMemory, DocRunText::kCaptionError, MB_OK | MB_ICONWARNING);
            return;
        }
        std::fill(sum.get(), sum.get() + n, 0.0f);
    }
    doc.m_bBatchRun = 1;
    doc.m_bBatchStopRequest = 0;
    int saved = 0;
    bool lastSaved = false;  // the last completed run is in its file
    // What the document holds when the batch ends: nothing of the batch, its last completed
    // run, or a stopped run.
    RunEnd held = RunEnd::NoData;
    int heldAutoSaved = 0;
    for (int i = 0; i < count; ++i) {
        if (doc.m_nRunPrompt == 2) {
            CMrunPrm3 prompt;
            prompt.m_nModel = doc.m_setup.InstrumentModel;
            prompt.m_strBaseName = base;
            prompt.m_nNextRun = i + 1;
            prompt.m_nTotal = count;
            prompt.SendTriggerCommand(101);
            if (prompt.DoModal() == IDCANCEL) {
                WriteStopByte();
                break;
            }
        }
        const BatchRunResult run = RunOfBatch(doc);
        if (run.end != RunEnd::NoData) {
            held = run.end;
            heldAutoSaved = run.autoSaved;
        }
        if (run.end != RunEnd::Completed) break;
        lastSaved = false;
        if (saving) {
            if (sum && doc.AcqY()) RunProcedure::AddRunToSum(sum.get(), doc.AcqY(), n);
            lastSaved = SaveBatchRun(doc, base + std::to_string(i + 1)) != 0;
            ++saved;
        }
        if (doc.m_bBatchStopRequest) break;
        const bool last = i == count - 1;
        if (!last) ShowBatchRunBetween(doc, lastSaved);
        if (doc.m_nRunPrompt == 0 && doc.m_nRepInterval > 0 && !last) {
            CMrunPrm1 prompt;
            prompt.m_strBaseName = base;
            prompt.m_nNextRun = i + 2;
            prompt.m_nInterval = prompt.m_nRemaining = doc.m_nRepInterval;
            prompt.m_nTotal = count;
            if (WaitBetweenRuns(doc, prompt) == IDCANCEL) break;
        }
        if (doc.m_nRunPrompt == 1 && !last) {
            CMrunPrm2 prompt;
            prompt.m_strBaseName = base;
            prompt.m_nNextRun = i + 2;
            prompt.m_nTotal = count;
            if (WaitBetweenRuns(doc, prompt) == IDCANCEL) break;
        }
        // Stop while the run was being saved or shown.
        if (doc.m_bBatchStopRequest) break;
        if (last && sum && doc.AcqY()) {
            float* const average = doc.NewStoredValues().y;
            for (int k = 0; k < n; ++k) average[k] = sum[size_t(k)] / float(count);
            lastSaved = SaveBatchRun(doc, base + "0") != 0;
        }
    }
    // The window shows what the document holds, as Save As would write it, however the
    // batch ended.
    if (held != RunEnd::NoData)
        EndOfBatchRuns(doc, held == RunEnd::Stopped ? heldAutoSaved != 0 : lastSaved);
    // A report of no run would only replace an earlier batch's report with an empty file.
    if (saving && doc.m_bRepReport && saved > 0) WriteBatchReport(doc, base, saved);
    doc.m_nDisplayMode = 0;
    doc.m_bBatchRun = 0;
    doc.m_bBatchStopRequest = 0;
    doc.UpdateAllViews();
    MessageBeep(MB_OK);
}
