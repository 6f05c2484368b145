#include "link/StrayStream.h"

#include <cstdint>

#include "link/ComPort.h"
#include "link/LinkGlobals.h"
#include "link/LinkTexts.h"
#include "platform/Clock.h"
#include "platform/Ui.h"

namespace {

constexpr uint32_t kListenMs = 25;        // a run sends its points more often than this
constexpr uint32_t kStopGapMs = 50;       // between the two stop bytes
constexpr uint32_t kQuietMs = 100;        // silence that ends the drain
constexpr uint32_t kDrainLimitMs = 5000;  // a line that never falls silent is left to the handshake

void DropQueued(CComPort& port)
{
    while (port.ReadByteNoWait() >= 0) {
    }
}

bool ByteWithin(CComPort& port, uint32_t ms)
{
    const uint32_t start = GetTickCount();
    while (port.BytesAvailable() == 0) {
        if (GetTickCount() - start >= ms) return false;
        LinkPollDelay();
    }
    return true;
}

}  // namespace

int StopStrayStream(CComPort& port)
{
    if (!LinkPort()) return 0;
    DropQueued(port);
    if (!ByteWithin(port, kListenMs)) return 0;
    port.WriteByte(27);
    const uint32_t start = GetTickCount();
    while (GetTickCount() - start < kStopGapMs) {
        DropQueued(port);
        LinkPollDelay();
    }
    port.WriteByte(27);
    do {
        DropQueued(port);
    } while (ByteWithin(port, kQuietMs) && GetTickCount() - start < kDrainLimitMs);
    DropQueued(port);
    port.m_bWriteFailed = 0;
    return 1;
}

int StopStrayRunOnLink(int model)
{
    CComPort port;
    port.m_nModel = model;
    if (!StopStrayStream(port)) return 0;
    port.Handshake();
    ShowNoticeBox(LinkText::kStrayRunStopped, LinkText::kCaptionInformation, MB_OK | MB_ICONINFORMATION);
    return 1;
}
