// Repetitive runs: the ordinary run road once per run, with per-run saving, prompts between
// runs, averaging and the result report; the batch steps multiplexer runs share.
#include <algorithm>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "app/AppTexts.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "link/ComPort.h"
#include "platform/Ui.h"
#include "run/BatchPaths.h"
#include "run/BatchReport.h"
#include "run/BatchRuns.h"
#include "run/DocRunTexts.h"
#include "run/RepetitiveRunDialogs.h"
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

int BatchRun(CEcDoc& doc) {
    doc.m_bRunFailed = 0;
    doc.m_bRunStopped = 0;
    doc.OnControlRunexperiment();
    if (!doc.m_bRunning) return 0;
    doc.PumpWaitingMessages();
    if (doc.m_bRunning) {
        doc.m_bRunning = 0;
        g_bBusy = 0;
        return 0;
    }
    return !doc.m_bRunFailed && !doc.m_bRunStopped;
}

void SaveBatchRun(CEcDoc& doc, const std::string& name) {
    doc.m_strSavePath = name + ".bin";
    doc.m_nSaveMode = 1;
    doc.SaveDataAs();
    if (g_bSaveTextToo) {
        doc.CopySetupToData();
        doc.m_strSavePath = doc.m_strDataName = doc.m_strTextPath = name + ".txt";
        doc.ListData(1);
    }
}

void EndOfBatchRuns(CEcDoc& doc) {
    doc.CopySetupToData();
    doc.m_nDisplayMode = 0;
    doc.PrepareDisplayData();
    doc.m_strDataName = doc.m_strSavePath;
}

void CEcDoc::OnControlRepetitiveruns() {
    if (m_bRunning || g_bCircuitEditMode) return;
    CMrun dlg;
    dlg.m_nRepCount = m_nRepCount;
    dlg.m_nRepInterval = m_nRepInterval;
    dlg.m_nRunPrompt = m_nRunPrompt;
    dlg.m_bRepAveraging = m_bRepAveraging;
    dlg.m_bRepReport = m_bRepReport;
    dlg.m_nPeakShape = g_nRepPeakShape;
    dlg.m_nDataType = g_nRepDataType;
    dlg.m_strBaseName = m_strBaseName;
    dlg.m_strFolder = g_strDataFolder;
    if (dlg.DoModal() == IDCANCEL) return;
    m_nRepCount = dlg.m_nRepCount;
    m_nRepInterval = dlg.m_nRepInterval;
    m_nRunPrompt = dlg.m_nRunPrompt;
    m_bRepAveraging = dlg.m_bRepAveraging;
    m_bRepReport = dlg.m_bRepReport;
    g_nRepPeakShape = dlg.m_nPeakShape;
    g_nRepDataType = dlg.m_nDataType;
    m_strBaseName = dlg.m_strBaseName;
    g_strDataFolder = dlg.m_strFolder;
    if (!dlg.m_bStart) return;

    m_strBaseName = BatchPaths::CutExtension(m_strBaseName);
    const std::string base = m_strBaseName;
    const int count = std::max(m_nRepCount, 1);
    std::vector<int> numbers;
    for (int i = 0; i <= count; ++i) numbers.push_back(i);
    int saving = 1;
    if (!ConfirmBatchFiles(base, numbers, saving)) return;

    // The running sum of the averaged runs has a buffer of its own: the document's arrays
    // keep what they hold whichever way the batch ends.
    const int n = m_nCapacity;
    std::unique_ptr<float[]> sum;
    if (m_bRepAveraging && saving) {
        sum.reset(new (std::nothrow) float[size_t(n > 0 ? n : 1)]);
        if (!sum) {
            ShowMessage(AppTexts::kNotEnoughMemory, DocRunText::kCaptionError, MB_OK | MB_ICONWARNING);
            return;
        }
        std::fill(sum.get(), sum.get() + n, 0.0f);
    }
    m_bBatchRun = 1;
    int saved = 0;
    bool completed = true;
    for (int i = 0; i < count; ++i) {
        if (m_nRunPrompt == 2) {
            CMrunPrm3 prompt;
            prompt.m_nModel = m_setup.InstrumentModel;
            prompt.m_strBaseName = base;
            prompt.m_nNextRun = i + 1;
            prompt.m_nTotal = count;
            prompt.SendTriggerCommand(101);
            if (prompt.DoModal() == IDCANCEL) {
                WriteStopByte();
                break;
            }
        }
        if (!BatchRun(*this)) {
            completed = false;
            break;
        }
        if (saving) {
            if (sum && m_pAcqY) RunProcedure::AddRunToSum(sum.get(), m_pAcqY.get(), n);
            SaveBatchRun(*this, base + std::to_string(i + 1));
            ++saved;
        }
        const bool last = i == count - 1;
        if (m_nRunPrompt == 0 && m_nRepInterval > 0 && !last) {
            CMrunPrm1 prompt;
            prompt.m_strBaseName = base;
            prompt.m_nNextRun = i + 2;
            prompt.m_nInterval = prompt.m_nRemaining = m_nRepInterval;
            prompt.m_nTotal = count;
            if (prompt.DoModal() == IDCANCEL) break;
        }
        if (m_nRunPrompt == 1 && !last) {
            CMrunPrm2 prompt;
            prompt.m_strBaseName = base;
            prompt.m_nNextRun = i + 2;
            prompt.m_nTotal = count;
            if (prompt.DoModal() == IDCANCEL) break;
        }
        if (last && sum && m_pAcqY) {
            for (int k = 0; k < n; ++k) m_pAcqY[size_t(k)] = sum[size_t(k)] / float(count);
            SaveBatchRun(*this, base + "0");
        }
    }
    if (completed) EndOfBatchRuns(*this);
    if (saving && m_bRepReport) WriteBatchReport(*this, base, saved);
    m_nDisplayMode = 0;
    m_bBatchRun = 0;
    MessageBeep(MB_OK);
}
