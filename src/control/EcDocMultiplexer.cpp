// Multiplexer runs: the ordinary run road once per chosen channel, with per-run saving and
// prompts between runs.
#include <string>
#include <vector>

#include "app/EcDoc.h"
#include "app/Globals.h"
#include "app/RunGates.h"
#include "control/Mplexer.h"
#include "platform/Ui.h"
#include "run/BatchPaths.h"
#include "run/BatchRuns.h"
#include "run/RepetitiveRunDialogs.h"

void CEcDoc::OnControlMultiplexer() {
    if (m_bRunning || InstrumentBusy() || g_bCircuitEditMode) return;
    CMplexer dlg;
    for (int c = 0; c < 64; ++c) dlg.m_channelChecks[c] = g_bMuxChannel[c];
    dlg.m_promptMode = m_nRunPrompt;
    dlg.m_baseName = m_strBaseName;
    dlg.m_folder = g_strDataFolder;
    dlg.m_model = m_setup.InstrumentModel;
    dlg.m_channel = m_nMuxChannel;
    dlg.m_referenceMode = m_nMuxReference;
    if (dlg.DoModal() == IDCANCEL) return;
    for (int c = 0; c < 64; ++c) g_bMuxChannel[c] = dlg.m_channelChecks[c];
    m_nRunPrompt = dlg.m_promptMode;
    m_strBaseName = dlg.m_baseName;
    g_strDataFolder = dlg.m_folder;
    m_nMuxChannel = dlg.m_channel;
    m_nMuxReference = dlg.m_referenceMode;
    if (!dlg.m_runRequested) return;

    m_strBaseName = BatchPaths::CutExtension(m_strBaseName);
    const std::string base = m_strBaseName;
    std::vector<int> channels;
    for (int c = 1; c <= 64; ++c)
        if (g_bMuxChannel[c - 1]) channels.push_back(c);
    int saving = 1;
    if (!ConfirmBatchFiles(base, channels, saving)) return;
    m_bBatchRun = 1;
    if (!channels.empty()) m_nRepCount = channels.back();
    bool ran = false, lastSaved = false;
    for (size_t idx = 0; idx < channels.size(); ++idx) {
        const int c = channels[idx];
        SleepMs(500);
        if (m_nRunPrompt == 1 && idx > 0) {
            CMrunPrm2 prompt;
            prompt.m_strBaseName = base;
            prompt.m_nNextRun = c;
            prompt.m_nTotal = m_nRepCount;
            if (prompt.DoModal() == IDCANCEL) break;
        }
        if (m_nRunPrompt == 2) {
            CMrunPrm3 prompt;
            prompt.m_nModel = m_setup.InstrumentModel;
            prompt.m_strBaseName = base;
            prompt.m_nNextRun = c;
            prompt.m_nTotal = m_nRepCount;
            prompt.SendTriggerCommand(101);
            if (prompt.DoModal() == IDCANCEL) break;
        }
        m_bRunFailed = 0;
        m_bRunStopped = 0;
        const int k = c - 1;
        m_nMuxChannelWord = (c << 8) | ((7 - k % 8) * 16 + k / 8);
        SendDeviceCommand(109);
        if (!m_bLinkStatus) {
            ShowError(12);
            m_bBatchRun = 0;
            return;
        }
        if (m_nMuxReply == 0) {
            ShowError(31);
            m_bBatchRun = 0;
            return;
        }
        lastSaved = false;
        ran = true;
        if (!BatchRun(*this)) break;
        if (saving) lastSaved = SaveBatchRun(*this, base + std::to_string(c)) != 0;
    }
    if (ran) EndOfBatchRuns(*this, lastSaved);
    m_bBatchRun = 0;
}
