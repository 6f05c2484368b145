// The document's link operations: opening the port, the device sender and detection.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/DocHost.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "link/AutoScanProgress.h"
#include "link/ComPort.h"
#include "link/EcDocLink.h"
#include "link/LinkGlobals.h"
#include "link/LinkRetry.h"
#include "link/LinkTexts.h"
#include "link/StrayStream.h"
#include "platform/Clock.h"
#include "platform/Profile.h"
#include "platform/SerialPort.h"
#include "platform/Ui.h"

namespace {
constexpr int kScanPorts = 12;

CComPort& DocPort(CEcDoc& doc)
{
    if (!doc.m_comPort) doc.m_comPort = std::make_shared<CComPort>();
    return *doc.m_comPort;
}

// The device last said to be in use by another program during start-up.
std::string& InUseSaid()
{
    static std::string device;
    return device;
}

// The ports the last scan found held by another program.
std::vector<int>& InUseAtScan()
{
    static std::vector<int> ports;
    return ports;
}

// Marks the link busy for the idle port check while it lives.
struct LinkBusy {
    int saved;
    LinkBusy() : saved(g_bLinkExchangeActive) { g_bLinkExchangeActive = 1; }
    ~LinkBusy() { g_bLinkExchangeActive = saved; }
};
}  // namespace

int OpenComPort(CEcDoc& doc)
{
    if (g_bSkipNextPortOpen) {
        g_bSkipNextPortOpen = 0;
        // A new window's skip keeps the line it finds, but only when that line is the chosen
        // port: a skip must never leave the runs on another instrument than the one chosen.
        if (LinkPort() && g_hComPort == g_nComPort) return 0;
    }
    if (g_bLinkOK) return 0;
    SerialPort* port = ReplaceLinkPort();
    int baud = g_iBaud ? 250000 : 115200;
    if (!port || !port->Open(g_nComPort, baud)) {
        const int err = port ? port->OpenError() : kPortCannotOpen;
        if (err == kPortNotATerminal) {
            // A device that is not a terminal: past the open, refused as a port.
            g_bFirstPortFailure = 0;
            CloseLinkPort();
            doc.ShowError(3);
            return 0;
        }
        const std::string device = ComDevicePath(g_nComPort);
        if (err == kPortInUse) {
            // Held by another program: said, start-up included, since nothing else would tell
            // why the instrument does not answer (the start-up's several opens say it once).
            g_bFirstPortFailure = 0;
            CloseLinkPort();
            if (doc.m_bShowErrors && (CurrentDocHost().IsStartupComplete() || InUseSaid() != device)) {
                InUseSaid() = device;
                MessageBeep(0);
                ShowMessage(LinkText::NamedPort(LinkText::kComPortInUse, g_nComPort, device),
                            LinkText::kCaptionError, MB_OK | MB_ICONWARNING);
            }
            return 0;
        }
        CloseLinkPort();
        // The document's port error, quiet like the others until start-up is complete, with
        // the port it could not open named.
        if (doc.m_bShowErrors && CurrentDocHost().IsStartupComplete()) {
            MessageBeep(0);
            ShowMessage(LinkText::NamedPort(LinkText::kCannotOpenComPort, g_nComPort, device),
                        LinkText::kCaptionError, MB_OK | MB_ICONWARNING);
        }
        if (g_bFirstPortFailure) {
            // Not for an opening with the boxes off (the idle check): its status pane reads
            // "No COM", and a box would hold the program while nobody asked for anything.
            if (!CurrentDocHost().IsAutoscanOnStartup() && doc.m_bShowErrors) {
                MessageBeep(0);
                ShowMessage(LinkText::NamedPort(LinkText::kCannotOpenComPortAtStart, g_nComPort, device),
                            LinkText::kCaptionError, MB_OK | MB_ICONWARNING);
            }
            g_bFirstPortFailure = 0;
        }
        return 0;
    }
    g_hComPort = g_nComPort;
    NoteLineOpened(ComDevicePath(g_nComPort));
    InUseSaid().clear();
    if (port->OpenError() == kPortSmallInputBuffer) doc.ShowError(21);
    port->Purge();
    g_bFirstPortFailure = 0;
    if (port->OpenError() == kPortSettingsRefused) doc.ShowError(22);
    Sleep(60);
    g_bLinkOK = 1;
    return 1;
}

void OpenSecondComPort(CEcDoc& doc)
{
    // Nothing in the program calls it; a previous second port is closed first.
    SerialPort* port = ReplaceSecondLinkPort();
    g_bSecondPortOpen = 0;
    if (!port || !port->Open(g_nSecondComPort, 19200)) {
        doc.ShowError(port && port->OpenError() == kPortNotATerminal ? 3 : 1);
        return;
    }
    if (port->OpenError() == kPortSmallInputBuffer) doc.ShowError(21);
    port->Purge();
    if (port->OpenError() == kPortSettingsRefused) doc.ShowError(22);
    Sleep(60);
    g_bSecondPortOpen = 1;
}

void WriteWord(CEcDoc& doc, int value)
{
    CComPort& p = DocPort(doc);
    p.WriteByte(value & 0xFF);
    p.WriteByte((value >> 8) & 0xFF);
}

void SendDeviceCommand(CEcDoc& doc, int n)
{
    CComPort& p = DocPort(doc);
    p.m_nModel = doc.m_setup.InstrumentModel;
    doc.m_bLinkStatus = HandshakeWithRetries(p);
    if (!doc.m_bLinkStatus) return;
    p.m_bWriteFailed = 0;
    WriteWord(doc, n);
    int reply = -1;  // -1: no reply expected
    switch (n) {
    case 108:
        WriteWord(doc, 1);
        WriteWord(doc, doc.m_bMuxRelay);
        reply = 1;
        break;
    case 109:
        WriteWord(doc, 1);
        WriteWord(doc, doc.m_nMuxChannelWord);
        reply = 1;
        break;
    case 114:
        WriteWord(doc, 2);
        WriteWord(doc, doc.m_nDigitalLineCommand);
        WriteWord(doc, doc.m_nDigitalLineValue);
        reply = 0;
        break;
    case 145:
        WriteWord(doc, 1);
        WriteWord(doc, g_nDeviceOptionByte);
        break;
    default: break;
    }
    if (p.m_bWriteFailed) {
        doc.m_bLinkStatus = 0;
        g_bLinkOK = 0;
        if (n == 108 || n == 109) doc.m_nMuxReply = 0;
        return;
    }
    if (reply < 0) return;
    int b = p.ReadByte();  // within CComPort::kBlockingReadLimitMs
    if (b == 0xFFFF) {
        doc.m_bLinkStatus = 0;
        if (reply) doc.m_nMuxReply = 0;
        return;
    }
    if (reply) doc.m_nMuxReply = b;
}

void ScanComPorts(CEcDoc& doc, std::vector<int>& candidates)
{
    candidates.clear();
    CComPort port;
    port.m_nModel = doc.m_setup.InstrumentModel;
    port.m_bShowErrors = 0;
    CAutoScanProgress progress;
    progress.Show();
    bool strayStopped = false;
    InUseAtScan().clear();
    for (int n = 1; n <= kScanPorts; ++n) {
        g_nComPort = n;
        // Numbers whose device does not exist are not tried at all.
        if (!ComDeviceExists(n) || !port.Open()) {
            if (port.m_nOpenError == kPortInUse) InUseAtScan().push_back(n);
            progress.SetProgress(n, kScanPorts);
            continue;
        }
        // An instrument still running a run that nobody reads would not answer, or drown the
        // handshake: taken back first, whatever the pace of its points.
        bool stopped = false;
        if (TakeBackAndAnswers(port, stopped)) candidates.push_back(n);
        if (stopped) strayStopped = true;
        progress.SetProgress(n, kScanPorts);
    }
    progress.Close();
    if (strayStopped) SayStrayRunStopped();
}

int DetectInstrumentPort(CEcDoc& doc)
{
    LinkBusy busy;
    const int configured = g_nComPort;
    std::vector<int> found;
    ScanComPorts(doc, found);
    // The chosen instrument is busy with another program: the runs must not go to another
    // one without a word; its opening below says that it is in use.
    const std::vector<int>& inUse = InUseAtScan();
    const bool configuredInUse = std::find(inUse.begin(), inUse.end(), configured) != inUse.end();
    if (found.empty() || configuredInUse) {
        g_nComPort = configured;
    } else {
        int chosen = found[0];
        for (int c : found)
            if (c == configured) chosen = c;
        g_nComPort = chosen;
        doc.WriteConfigFile(1);
        g_bPortScanDone = 1;
        if (found.size() > 1 && chosen != configured) {
            char text[160];
            std::snprintf(text, sizeof text, LinkText::kInstrumentDetected, chosen);
            AfxMessageBox(text, MB_OK);
        }
    }
    // The scan leaves the last port it tried open; open the chosen one afresh.
    g_bLinkOK = 0;
    doc.m_bLinkStatus = OpenComPort(doc);
    return doc.m_bLinkStatus;
}

int RedetectInstrument(CEcDoc& doc, int force, int showErrors)
{
    if ((g_bPortScanDone && !force) || g_bLinkOK) return 0;
    if (!CurrentDocHost().IsAutoscanOnStartup()) return 0;
    int savedShow = doc.m_bShowErrors;
    doc.m_bShowErrors = showErrors;
    // Written before the scan: a hang inside it leaves the start-up scan off next time.
    Profile::WriteProfileInt(LinkText::kProfileSection, LinkText::kKeyAutoscanDisabled, 1);
    DetectInstrumentPort(doc);
    Profile::WriteProfileInt(LinkText::kProfileSection, LinkText::kKeyAutoscanDisabled, 0);
    Sleep(500);
    doc.m_bShowErrors = savedShow;
    return 1;
}
