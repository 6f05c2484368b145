#include "link/ComPort.h"

#include "app/Globals.h"
#include "link/LinkGlobals.h"
#include "link/LinkTexts.h"
#include "link/ModelCodes.h"
#include "link/StrayStream.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "platform/Ui.h"

// The wait ends with the first byte the line brings, so a reply is taken as soon as it comes.
void LinkPollDelay()
{
    if (SerialPort* port = LinkPort()) port->AwaitInput(250);
    else PreciseDelay(250);
}

int CComPort::Open()
{
    g_bLinkOK = 0;
    SerialPort* port = ReplaceLinkPort();
    int baud = g_iBaud ? 250000 : 115200;
    if (!port || !port->Open(g_nComPort, baud)) {
        const int err = port ? port->OpenError() : kPortCannotOpen;
        m_nOpenError = err == kPortNotATerminal || err == kPortInUse ? PortOpenError(err) : kPortCannotOpen;
        ShowPortError(m_nOpenError);
        if (err != kPortNotATerminal) CloseLinkPort();
        return 0;
    }
    g_hComPort = g_nComPort;
    NoteLineOpened(ComDevicePath(g_nComPort));
    m_nOpenError = PortOpenError(port->OpenError());
    if (port->OpenError() == kPortSmallInputBuffer) ShowPortError(kPortSmallInputBuffer);
    port->Purge();
    if (port->OpenError() == kPortSettingsRefused) ShowPortError(kPortSettingsRefused);
    g_bLinkOK = 1;
    return 1;
}

int CComPort::BytesAvailable()
{
    SerialPort* port = LinkPort();
    return port ? int(port->BytesQueued()) : 0;
}

int CComPort::WaitForBytes()
{
    uint32_t start = GetTickCount();
    for (;;) {
        // The clock before the line, as in ReadByteTimed.
        const bool late = GetTickCount() - start >= kBlockingReadLimitMs;
        int n = BytesAvailable();
        if (n > 0) return n;
        if (late) {
            m_bTimedOut = 1;
            return 0;
        }
        LinkPollDelay();
    }
}

int CComPort::ReadByteNoWait()
{
    SerialPort* port = LinkPort();
    if (!port || port->BytesQueued() == 0) return -1;
    int b = port->ReadByte();
    if (b < 0) return -1;
    m_ioBuf[0] = uint8_t(b);
    return b;
}

int CComPort::ReadByte()
{
    // No pumping here: no menu command may start a second exchange inside a reply.
    uint32_t start = GetTickCount();
    for (;;) {
        // The clock before the line, as in ReadByteTimed.
        const bool late = GetTickCount() - start >= kBlockingReadLimitMs;
        int b = ReadByteNoWait();
        if (b >= 0) return b;
        if (late) {
            m_bTimedOut = 1;
            return 0xFFFF;
        }
        LinkPollDelay();
    }
}

int CComPort::ReadByteTimed(uint32_t timeoutMs)
{
    m_bTimedOut = 0;
    const uint32_t start = GetTickCount();
    for (;;) {
        // The clock before the line: a program held up past the limit (a loaded machine)
        // still takes a reply that came meanwhile. A zero time-out reads nothing.
        const bool late = GetTickCount() - start >= timeoutMs;
        const int b = timeoutMs > 0 ? ReadByteNoWait() : -1;
        if (b >= 0) return b;
        if (late) {
            m_bTimedOut = 1;
            return 0xFFFF;
        }
        LinkPollDelay();
    }
}

float CComPort::ReadBlocking(int bytes)
{
    m_bTimedOut = 0;
    long double sum = 0, scale = 1;
    for (int i = 0; i < bytes; ++i) {
        int b = ReadByte();
        if (b == 0xFFFF) return 65535.0f;
        sum += b * scale;
        scale *= 256;
    }
    return float(sum);
}

float CComPort::ReadTimed(int bytes, uint32_t ms)
{
    long double sum = 0, scale = 1;
    for (int i = 0; i < bytes; ++i) {
        int b = ReadByteTimed(ms);
        if (b == 0xFFFF) return 65535.0f;
        sum += b * scale;
        scale *= 256;
    }
    return float(sum);
}

int CComPort::WriteBlock(const uint8_t* data, size_t n)
{
    SerialPort* port = LinkPort();
    int ok = port && port->IsOpen() && port->Write(data, n);
    if (!ok) m_bWriteFailed = 1;
    return ok;
}

int CComPort::WriteByte(int b)
{
    m_ioBuf[0] = uint8_t(b);
    uint32_t start = GetTickCount();
    for (;;) {
        SerialPort* port = LinkPort();
        if (!port || !port->IsOpen()) break;  // a closed or lost line will not take it
        if (port->Write(m_ioBuf, 1)) return 1;
        if (GetTickCount() - start >= kWriteRetryMs) break;
        LinkPollDelay();
    }
    m_bWriteFailed = 1;
    return 0;
}

int CComPort::WriteTwoBytes(int b0, int b1)
{
    m_ioBuf[0] = uint8_t(b0);
    m_ioBuf[1] = uint8_t(b1);
    uint32_t start = GetTickCount();
    for (;;) {
        SerialPort* port = LinkPort();
        if (!port || !port->IsOpen()) break;
        if (port->Write(m_ioBuf, 2)) return 1;
        if (GetTickCount() - start >= kWriteRetryMs) break;
        LinkPollDelay();
    }
    m_bWriteFailed = 1;
    return 0;
}

void CComPort::ReadPending(uint8_t* buffer, int* count, int capacity)
{
    int n = BytesAvailable();
    if (n > capacity) n = capacity;
    int got = 0;
    while (got < n) {
        int b = ReadByteNoWait();
        if (b < 0) break;
        buffer[got++] = uint8_t(b);
    }
    *count = got;
}

void CComPort::ShowPortError(PortOpenError code)
{
    if (!m_bShowErrors) return;
    MessageBeep(0);
    ShowMessage(LinkText::NamedPort(LinkText::PortError(code), g_nComPort, ComDevicePath(g_nComPort)),
                LinkText::kCaptionError, MB_OK | MB_ICONWARNING);
}

// Waits out the handshake window for `want`, the clock read before each look at the line, as
// in ReadByteTimed: only a line that stayed silent, or sent something else, fails.
bool CComPort::AwaitHandshakeByte(int want)
{
    const uint32_t start = GetTickCount();
    for (;;) {
        const bool late = GetTickCount() - start >= kHandshakeWindowMs;
        const int b = ReadByteNoWait();
        if (b == want) return true;
        if (late) return false;
        if (b < 0) LinkPollDelay();
    }
}

namespace {
void DropQueued(CComPort& port)
{
    while (port.ReadByteNoWait() >= 0) {
    }
}
}  // namespace

bool CComPort::TakeReturnedLine()
{
    if (!ReopenLostLinkPort(g_nComPort, g_iBaud ? 250000 : 115200)) return false;
    LinkPort()->Purge();
    SuspectStrayStream(ComDevicePath(g_nComPort));
    return true;
}

int CComPort::Handshake()
{
    // A line that may still carry the points of a run nobody ended is taken back first, so no
    // command of any kind reads that run's points as its answer.
    const bool strayStopped = TakeBackBeforeExchange(*this);
    const int ok = HandshakeOnce();
    if (StrayRunFound(strayStopped, ok != 0)) SayStrayRunStopped();
    return ok;
}

int CComPort::HandshakeOnce()
{
    // Whatever is queued before a byte of this try goes out answers something else: an earlier
    // try's late echo or acknowledgement, the tail of an exchange. Taken for this try's answer,
    // it would pass a handshake the instrument never made, and the frame after it would be
    // lost without a word. The instrument answers in order, so what comes after the byte is
    // its answer or behind it.
    DropQueued(*this);
    WriteByte(0x55);
    if (!AwaitHandshakeByte(0x55)) {
        g_bLinkOK = 0;
        return 0;
    }
    DropQueued(*this);
    WriteByte(ModelCode(m_nModel));
    g_bLinkOK = 1;
    if (!AwaitHandshakeByte(0xAA)) {
        g_bLinkOK = 0;
        return 0;
    }
    return SendPendingRest() ? HandshakeOnce() : 1;
}

// Right after a handshake: the rest commands a failed end sequence left behind go first,
// each behind a handshake of its own, so a cell left on is switched off at the first chance.
bool CComPort::SendPendingRest()
{
    static bool sending = false;
    if (sending || PendingRestFrames().empty()) return false;
    sending = true;
    std::vector<std::vector<uint8_t>> frames = PendingRestFrames();
    SetPendingRestFrames({});
    for (size_t k = 0; k < frames.size(); ++k) {
        if (k > 0 && !HandshakeOnce()) {
            SetPendingRestFrames(std::vector<std::vector<uint8_t>>(frames.begin() + long(k), frames.end()));
            break;
        }
        WriteBlock(frames[k].data(), frames[k].size());
    }
    sending = false;
    return true;
}
