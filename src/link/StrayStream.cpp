#include "link/StrayStream.h"

#include <cstdint>
#include <iterator>
#include <vector>
#include <string>

#include "app/Globals.h"
#include "link/ComPort.h"
#include "link/LinkGlobals.h"
#include "link/LinkTexts.h"
#include "link/RunMark.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "platform/Ui.h"

namespace {

constexpr uint8_t kStopByte = 27;
constexpr uint32_t kListenMs = 25;        // a fast stream shows within this
constexpr uint32_t kStopGapMs = 50;       // between the two stop bytes
constexpr uint32_t kQuietMs = 150;        // silence after the stop that ends the drain
constexpr uint32_t kDrainLimitMs = 1500;  // a line still sending then gets the stop again
constexpr int kStopRounds = 3;            // a line that never falls silent is left to the handshake
constexpr uint8_t kCellOffFrame[4] = {1, 0, 0, 0};  // command 1, count 0
constexpr int kHandshakeTries = 3;
constexpr uint32_t kRetryPauseMs = 100;
// A marked run whose pace shows within this is listened for before its stop: an instrument
// silent all that time is not running it (restarted, another one on the line, or it ended).
constexpr int64_t kPaceListenLimitMs = 3000;
// Beyond the pace, for a line that holds bytes back (a USB adapter up to 16 ms).
constexpr uint32_t kPaceSlackMs = 50;

// Set while a take-back handshakes on its own terms.
bool g_takingBack = false;
// Set when the last take-back found a run that did not stop, on that line.
bool g_runNotStopped = false;
std::string g_notStoppedLine;
// Set when the last take-back was a line's first: what it stopped an earlier program left.
bool g_leftByEarlierProgram = false;
// The line of the last take-back.
std::string g_lastLine;
// Set when the last take-back found nothing of a marked run but its mark, though the run's
// pace would have shown it: only an instrument that does not answer leaves it in doubt.
bool g_markOnly = false;
struct TakingBack {
    bool saved = g_takingBack;
    TakingBack() { g_takingBack = true; }
    ~TakingBack() { g_takingBack = saved; }
};

// A program that ended in the middle of a run may have left the cell on: unless the cell stays
// on between runs, the cell-off goes out with the next handshake the instrument answers (before
// any rest commands of this program's own runs, which begin with it too).
void LeaveCellOffPending()
{
    if (!g_bCellOnBetweenRuns && PendingRestFrames().empty())
        SetPendingRestFrames({std::vector<uint8_t>(std::begin(kCellOffFrame), std::end(kCellOffFrame))});
}

// A late answer to a handshake of ours (0x55, 0xAA) is no sign of a run: an instrument whose
// echo is slow sends it after the handshake gave up.
bool StreamByte(int b) { return b >= 0 && b != 0x55 && b != 0xAA; }

// Drops what is queued: the number of bytes dropped; `stream` is set when one of them could
// only come from a run.
int DropQueued(CComPort& port, bool* stream = nullptr)
{
    int n = 0;
    for (int b; (b = port.ReadByteNoWait()) >= 0; ++n)
        if (stream && StreamByte(b)) *stream = true;
    return n;
}

// Drops what comes for at most `ms`: true at the first byte of a run.
bool StreamByteWithin(CComPort& port, uint32_t ms)
{
    const uint32_t start = GetTickCount();
    for (;;) {
        bool stream = false;
        DropQueued(port, &stream);
        if (stream) return true;
        if (GetTickCount() - start >= ms) return false;
        LinkPollDelay();
    }
}

// Drops what comes for `ms`; `seen` is set when a byte of a run came.
void DropFor(CComPort& port, uint32_t ms, bool& seen)
{
    const uint32_t start = GetTickCount();
    while (GetTickCount() - start < ms) {
        DropQueued(port, &seen);
        LinkPollDelay();
    }
}

// Drops what comes until the line has been silent for kQuietMs: true then, false when it
// still sends after kDrainLimitMs.
bool DrainUntilQuiet(CComPort& port, bool& seen)
{
    const uint32_t start = GetTickCount();
    uint32_t last = start;
    for (;;) {
        if (DropQueued(port, &seen) > 0) last = GetTickCount();
        const uint32_t now = GetTickCount();
        if (now - last >= kQuietMs) return true;
        if (now - start >= kDrainLimitMs) return false;
        LinkPollDelay();
    }
}

// A handshake, tried again after a pause for an instrument busy a moment after its stop (a
// late echo is dropped in the pause, so the next try starts afresh).
bool AnswersWithin(CComPort& port, int tries)
{
    for (int k = 0; k < tries; ++k) {
        if (k > 0) {
            bool late = false;
            DropFor(port, kRetryPauseMs, late);
        }
        if (port.Handshake()) return true;
    }
    return false;
}

}  // namespace

int StopStrayStream(CComPort& port)
{
    if (!LinkPort()) return 0;
    const std::string device = ComDevicePath(g_hComPort);
    const LineState state = LineStateOf(device);
    const bool takingBack = state == LineState::ToTakeBack || state == LineState::Suspect;
    g_lastLine = device;
    // The instrument answered since a notice on this line: that notice is past.
    if (PendingRestFrames().empty()) SetStrayNoticeStanding(device, false);
    g_runNotStopped = false;
    g_leftByEarlierProgram = state == LineState::ToTakeBack;
    g_markOnly = false;
    bool seen = false;
    // Whether the mark alone stands for a run: not when the run's pace showed it gone.
    bool markCounts = true;
    if (!takingBack) {
        // Bytes already queued are left over from an exchange of ours; only new ones count.
        DropQueued(port);
        if (!StreamByteWithin(port, kListenMs)) return 0;
        seen = true;
    } else {
        // The open emptied the queue: whatever is in it came unasked since. A short listen
        // lets a fast stream show itself, so it can be named; a slow one is stopped all the
        // same, and named when its run left its mark on the line.
        DropQueued(port, &seen);
        seen = seen || StreamByteWithin(port, kListenMs);
        // The run's own pace, when its mark gives one short enough to wait for: a run still
        // going sends within it, whatever else the mark says.
        const int64_t paceMs = seen ? -1 : MarkedRunNextByteWithinMs(device);
        if (paceMs >= 0 && paceMs <= kPaceListenLimitMs) {
            seen = StreamByteWithin(port, uint32_t(paceMs) + kPaceSlackMs);
            markCounts = seen;
        }
        DropQueued(port);
    }
    bool quiet = false;
    for (int round = 0; round < kStopRounds && !quiet; ++round) {
        port.WriteByte(kStopByte);
        DropFor(port, kStopGapMs, seen);
        port.WriteByte(kStopByte);
        quiet = DrainUntilQuiet(port, seen);
    }
    port.m_bWriteFailed = 0;
    if (!quiet) {
        // An instrument that takes nothing (the stop bytes neither) may hold the cell on for as
        // long as it runs: said, its cell-off left for the first exchange it answers, its mark
        // kept for the next try.
        if (!takingBack || !(seen || (markCounts && RunMarkedOn(device)))) return 0;
        LeaveCellOffPending();
        g_runNotStopped = true;
        g_notStoppedLine = device;
        return 1;
    }
    SetNotStoppedRunSaid(device, false);
    if (takingBack) {
        SetLineState(device, LineState::Quiet);
        LeaveCellOffPending();
        // A run of a program that ended without ending it was on this line: it has been
        // stopped now, however long it went between readings. The mark is spent.
        if (RunMarkedOn(device)) {
            if (!seen && !markCounts) g_markOnly = true;
            seen = true;
            UnmarkRunOn(device);
        }
    }
    return seen ? 1 : 0;
}

bool TakeBackAndAnswers(CComPort& port, bool& stopped)
{
    TakingBack guard;
    const LineState state = LineStateOf(ComDevicePath(g_hComPort));
    const bool stopSent = LinkPort() && (state == LineState::ToTakeBack || state == LineState::Suspect);
    stopped = StopStrayStream(port) != 0;
    const bool answers = AnswersWithin(port, stopSent || stopped ? kHandshakeTries : 1);
    stopped = StrayRunFound(stopped, answers);
    return answers;
}

int StopStrayRunOnLink(int model)
{
    if (!LinkPort()) return 0;
    const std::string device = ComDevicePath(g_hComPort);
    TakingBack guard;
    CComPort port;
    port.m_nModel = model;
    const int stopped = StopStrayStream(port);
    // A line that did not fall quiet is tried again at its next use.
    const bool rest = LineStateOf(device) == LineState::Quiet;
    if (!stopped && !rest) return 0;
    // The handshake sends the cell-off the take-back left waiting. An instrument that does not
    // answer is no news about the link, which keeps what its opening said; it is left at rest
    // at the first exchange it answers.
    const int linkOk = g_bLinkOK;
    const bool answered = AnswersWithin(port, kHandshakeTries);
    if (!answered && !stopped) g_bLinkOK = linkOk;
    port.m_bWriteFailed = 0;
    if (answered && rest && PendingRestFrames().empty()) SetLineState(device, LineState::AtRest);
    if (!StrayRunFound(stopped != 0, answered)) return 0;
    SayStrayRunStopped();
    return stopped;
}

bool StrayRunFound(bool stopped, bool answered)
{
    // The instrument answered, and sent nothing in its marked run's pace: it is not running that
    // run, whatever this program's record of it says.
    return stopped && !(answered && g_markOnly);
}

void SayStrayRunStopped()
{
    // A start takes a line back with its scan and again before its first exchange: a run that
    // did not stop either time is told once, and so is one that came back after its stop while
    // the instrument has not answered since (its notice already says the cell may be on).
    const std::string line = g_runNotStopped ? g_notStoppedLine : g_lastLine;
    const bool cellOffWaits = !PendingRestFrames().empty();
    if (cellOffWaits && StrayNoticeStanding(line)) return;
    if (g_runNotStopped) {
        if (NotStoppedRunSaid(g_notStoppedLine)) return;
        SetNotStoppedRunSaid(g_notStoppedLine, true);
    }
    ShowNoticeBox(StrayRunStoppedText(), LinkText::kCaptionInformation, MB_OK | MB_ICONINFORMATION);
    SetStrayNoticeStanding(line, cellOffWaits);
}

std::string StrayRunStoppedText()
{
    std::string text = g_runNotStopped                ? LinkText::kStrayRunNotStopped
                       : PendingRestFrames().empty() ? LinkText::kStrayRunStopped
                                                     : LinkText::kStrayRunStoppedCellMayBeOn;
    if (g_leftByEarlierProgram && !g_bSaveRetrieve) text += std::string("\n\n") + LinkText::kStrayRunPointsLost;
    return text;
}

void SuspectStrayStream(const std::string& device)
{
    SetLineState(device, LineState::Suspect);
}

bool TakeBackBeforeExchange(CComPort& port)
{
    if (g_takingBack || !LinkPort() || LineStateOf(ComDevicePath(g_hComPort)) != LineState::Suspect)
        return false;
    TakingBack guard;
    const int stopped = StopStrayStream(port);
    // A line that never fell quiet is not stopped again before every exchange (a run's
    // commands would each wait for it): the next Run listens for a stream again.
    const std::string device = ComDevicePath(g_hComPort);
    if (LineStateOf(device) == LineState::Suspect) {
        LeaveCellOffPending();
        SetLineState(device, LineState::Quiet);
    }
    return stopped != 0;
}
