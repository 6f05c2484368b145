// Multiplexer runs: the ordinary run road once per chosen channel, with per-run saving and
// prompts between runs.
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/AskRule.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "app/RunGates.h"
#include "control/ControlCommands.h"
#include "control/Mplexer.h"
#include "link/EcDocLink.h"
#include "platform/Ui.h"
#include "run/BatchPaths.h"
#include "run/BatchRuns.h"
#include "run/RepetitiveRunDialogs.h"
#include "run/RunCommands.h"

// Fills a dialog from the document and the globals, copies the choices back unless it is
// cancelled, and, if a run was asked for, runs the checked channels in ascending order. Each
// channel passes an optional prompt, then the channel word goes to the device, and BatchRun starts
// only after the link and the reply have been checked. m_bBatchRun stays 1 for the whole loop and
// is cleared on every way out of it.
void OnControlMultiplexer(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_CONTROL_MULTIPLEXER)) return;
    CMplexer dlg;
    for (int c = 0; c < 64; ++c) dlg.m_channelChecks[c] = g_bMuxChannel[c];
    dlg.m_promptMode = doc.m_nRunPrompt;
    dlg.m_baseName = doc.m_strBaseName;
    dlg.m_folder = g_strDataFolder;
    dlg.m_model = doc.m_setup.InstrumentModel;
    dlg.m_channel = doc.m_nMuxChannel;
    dlg.m_referenceMode = doc.m_nMuxReference;
    if (dlg.DoModal() == IDCANCEL) return;
    for (int c = 0; c < 64; ++c) g_bMuxChannel[c] = dlg.m_channelChecks[c];
    doc.m_nRunPrompt = dlg.m_promptMode;
    doc.m_strBaseName = dlg.m_baseName;
    g_strDataFolder = dlg.m_folder;
    doc.m_nMuxChannel = dlg.m_channel;
    doc.m_nMuxReference = dlg.m_referenceMode;
    if (!dlg.m_runRequested) return;

    doc.m_strBaseName = BatchPaths::CutExtension(doc.m_strBaseName);
    const std::string base = doc.m_strBaseName;
    std::vector<int> channels;
    for (int c = 1; c <= 64; ++c)
        if (g_bMuxChannel[c - 1]) channels.push_back(c);
    int saving = 1;
    if (!ConfirmBatchFiles(base, channels, saving)) return;
    doc.m_bBatchRun = 1;
    // This is the highest chosen channel number, not how many are chosen: channels 3 and 7 give 7,
    // on the same scale as the channel number the prompts get as the next run.
    if (!channels.empty()) doc.m_nRepCount = channels.back();
    bool ran = false, lastSaved = false;
    for (size_t idx = 0; idx < channels.size(); ++idx) {
        const int c = channels[idx];
        SleepMs(500);
        // Mode 1 asks only between runs, so the first channel starts unasked; mode 2 below asks
        // before the first one too.
        if (doc.m_nRunPrompt == 1 && idx > 0) {
            CMrunPrm2 prompt;
            prompt.m_strBaseName = base;
            prompt.m_nNextRun = c;
            prompt.m_nTotal = doc.m_nRepCount;
            if (prompt.DoModal() == IDCANCEL) break;
        }
        if (doc.m_nRunPrompt == 2) {
            CMrunPrm3 prompt;
            prompt.m_nModel = doc.m_setup.InstrumentModel;
            prompt.m_strBaseName = base;
            prompt.m_nNextRun = c;
            prompt.m_nTotal = doc.m_nRepCount;
            prompt.SendTriggerCommand(101);
            if (prompt.DoModal() == IDCANCEL) break;
        }
        doc.m_bRunFailed = 0;
        doc.m_bRunStopped = 0;
        const int k = c - 1;
        // The high byte is the channel, the low byte its place in groups of eight, with the
        // position counted down from 7. Channel 10 has k = 9, so the low byte is (7 - 1) * 16 + 1
        // = 97 and the word is 2657.
        doc.m_nMuxChannelWord = (c << 8) | ((7 - k % 8) * 16 + k / 8);
        SendDeviceCommand(doc, 109);
        if (!doc.m_bLinkStatus) {
            doc.ShowError(12);
            doc.m_bBatchRun = 0;
            return;
        }
        if (doc.m_nMuxReply == 0) {
            doc.ShowError(31);
            doc.m_bBatchRun = 0;
            return;
        }
        // Cleared before the run, so a BatchRun that returns false reports nothing saved, while
        // cancelling the next prompt keeps the previous channel's result for EndOfBatchRuns.
        lastSaved = false;
        ran = true;
        if (!BatchRun(doc)) break;
        if (saving) lastSaved = SaveBatchRun(doc, base + std::to_string(c)) != 0;
    }
    if (ran) EndOfBatchRuns(doc, lastSaved);
    doc.m_bBatchRun = 0;
}
