/*
 * Runs the multiplexer dialog: it collects the channel selection, prompt mode, reference mode and
 * base filename, and talks to the multiplexer over its own port. The two Set buttons and Run go
 * through one send routine, which leaves its outcome in m_linkOk and m_reply. A reply of 0 counts
 * as no multiplexer, and it means something only while m_linkOk is set.
 */
#include "control/Mplexer.h"

#include <string>

#include "control/ControlTexts.h"
#include "link/LinkRetry.h"
#include "platform/Ui.h"
#include "run/BatchPaths.h"

namespace {
constexpr int kIdSetChannel = 1195, kIdSetReference = 1380, kIdRun = 1310, kIdBrowse = 1230;
}  // namespace

CMplexer::CMplexer() : Dialog(514, "Multiplexer") {
    // The array and the ids count from 0, while labels and channel numbers count from 1.
    for (int c = 0; c < 64; ++c)
        AddCheck(std::to_string(c + 1), 2000 + c, &m_channelChecks[c], c + 1).group =
            "Channel Selection";
    AddRadio({"None", "Manual", "External Trigger"}, {201, 202, 203}, &m_promptMode, 65).group =
        "Prompt Before Each Run";
    AddText("&Base Filename ...", 298, &m_baseName, 66).maxChars = 128;
    // The two "&Set" buttons sit in the frames of what they send.
    AddControl("Immediate Channel Set", -1, ControlKind::GroupBox);
    AddControl("Counter /Reference", -1, ControlKind::GroupBox);
    AddInt("Channel:", 1311, &m_channel, 67, 1, 64).group = "Immediate Channel Set";
    AddRadio({"Individual", "Common"}, {204, 205}, &m_referenceMode, 68).group =
        "Counter /Reference";
    AddButton("&Set", kIdSetChannel).group = "Immediate Channel Set";
    AddButton("&Set", kIdSetReference).group = "Counter /Reference";
    AddButton("Run Multiplexer", kIdRun);
    AddButton("&Browse", kIdBrowse);
}

void CMplexer::OnCommand(int id) {
    switch (id) {
    case kIdSetChannel: OnSetChannel(); break;
    case kIdSetReference: OnSetReference(); break;
    case kIdRun: OnRunMultiplexer(); break;
    case kIdBrowse: OnBrowse(); break;
    default: break;
    }
}

// The high byte is the channel; the low byte holds the reversed position within a group of eight,
// then the group. Channel 10 gives 2560 + 6 x 16 + 1 = 0x0A61. Needs c in 1..64.
int CMplexer::ChannelWord(int c) { return c * 256 + (7 - (c - 1) % 8) * 16 + (c - 1) / 8; }

void CMplexer::ShowError(int code) {
    CurrentUi().MessageBeep(0);
    ShowMessage(code == 0 ? ControlText::kLinkFailed : ControlText::kNoMultiplexer,
                ControlText::kCaptionError, MB_OK | MB_ICONWARNING);
}

// Link failures are reported here, and callers report only a zero reply. On a failed handshake
// m_reply keeps its earlier value, so check m_linkOk first.
void CMplexer::SendFrame(int command) {
    m_port.m_nModel = m_model;
    m_linkOk = HandshakeWithRetries(m_port);
    if (!m_linkOk) {
        ShowError(0);
        return;
    }
    // Command 109 sends m_channelWord, which must be set before the call.
    const int value = command == 108 ? (m_referenceMode > 0 ? 1 : 0) : m_channelWord;
    m_port.WriteByte(command & 0xFF);
    m_port.WriteByte(0);
    if (command == 108 || command == 109) {
        // The value goes low byte first: channel 10 ends in 0x61, 0x0A.
        for (int b : {1, 0, value & 0xFF, (value >> 8) & 0xFF}) m_port.WriteByte(b);
    }
    // A multiplexer that never answers counts as a lost link.
    m_reply = m_port.ReadByteTimed(CComPort::kBlockingReadLimitMs);
    if (m_port.m_bTimedOut) {
        // Clearing the flag also keeps the caller from showing a second message for the same
        // failure.
        m_linkOk = 0;
        ShowError(0);
    }
}

void CMplexer::OnSetChannel() {
    // The range check guards ChannelWord, whose fields hold only for 1 to 64.
    if (!UpdateData(true) || m_channel < 1 || m_channel > 64) return;
    m_channelWord = ChannelWord(m_channel);
    SendFrame(109);
    if (m_linkOk && m_reply == 0) ShowError(1);
}

void CMplexer::OnSetReference() {
    if (!UpdateData(true)) return;
    SendFrame(108);
    if (m_linkOk && m_reply == 0) ShowError(1);
}

void CMplexer::OnRunMultiplexer() {
    OnSetReference();
    m_runRequested = 1;
    OnOK();
}

void CMplexer::OnBrowse() {
    // Edits are read into the members first, since the closing UpdateData(false) writes the
    // members back to the controls and would otherwise undo them.
    if (!UpdateData(true)) return;
    FileChoice choice;
    choice.filters = ControlText::kDataFileFilter;
    choice.defaultExt = "bin";
    choice.initialPath = m_folder;
    const FileAnswer answer = CurrentUi().ChooseFileToSave(choice);
    if (!answer.ok || answer.paths.empty()) return;
    // Only the last component loses its extension: a folder such as runs/v1.2 stays whole.
    m_baseName = BatchPaths::CutExtension(answer.paths[0]);
    const std::string folder = BatchPaths::FolderOf(m_baseName);
    // A name without a folder leaves the last one in place as the next starting point.
    if (!folder.empty()) m_folder = folder;
    UpdateData(false);
}
