#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>

#include "app/EcApp.h"
#include "app/Globals.h"
#include "app/NoteMarks.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/ReadingForm.h"
#include "run/RunFlags.h"
#include "run/RunTexts.h"
#include "catalogue/TechniqueId.h"

// Reader results: the value, or 0 with ReadStatus telling why (stopped, timed out, line lost).
namespace {
constexpr int kGotStop = -2;
constexpr int kGotFailure = -3;
}  // namespace

bool CEcRun::PortLost() const
{
    SerialPort* port = LinkPort();
    return !port || !port->IsOpen() || port->IsLost();
}

void CEcRun::LinkFailure(int status)
{
    ReadStatus = status;
    LinkOK = 0;
    LinkLost = 1;
}

void CEcRun::StopSequence(int firstGapMs)
{
    WriteByte(27);
    PumpedWait(firstGapMs);
    WriteByte(27);
    PumpedWait(100);
    Stopped = 1;
}

// First byte of an untimed value: waits as long as the line lives (a first point may wait
// for a trigger), keeping the window alive and honouring Stop.
int CEcRun::WaitFirstByte(DrawContext& dc, bool sleepBetween)
{
    uint32_t start = GetTickCount();
    const uint32_t pointLimit = PointSilenceLimitMs();
    for (;;) {
        IdleStep(dc);
        PumpMessages();
        if (g_bStopRun) {
            StopSequence(100);
            ReadStatus = ReadStopped;
            return kGotStop;
        }
        int b = Port.ReadByteNoWait();
        if (b >= 0) {
            ++ReadingBytes;
            AwaitingFirstPoint = 0;
            if (!PointsOnSchedule(GetTickCount() - start)) return kGotFailure;
            return b;
        }
        if (PortLost()) {
            LinkFailure(ReadLinkLost);
            return kGotFailure;
        }
        // A stalled instrument: stop it and end the run like a lost line.
        if (pointLimit > 0 && GetTickCount() - start >= pointLimit) {
            PortReadTimedOut();
            return kGotFailure;
        }
        if (ReadSilenceLimitMs > 0 && GetTickCount() - start >= uint32_t(ReadSilenceLimitMs)) {
            LinkFailure(ReadTimedOut);
            return kGotFailure;
        }
        if (sleepBetween) ::Sleep(1);
        else LinkPollDelay();
    }
}

// A later byte of a value: it must follow the first within ReadingCompletionLimitMs().
int CEcRun::ReadRestByte(uint32_t firstByteTick, bool pumpAndStop, DrawContext* dc)
{
    for (;;) {
        if (pumpAndStop) {
            IdleStep(*dc);
            PumpMessages();
            if (g_bStopRun) {
                StopSequence(100);
                ReadStatus = ReadStopped;
                return kGotStop;
            }
        }
        int b = Port.ReadByteNoWait();
        if (b >= 0) {
            ++ReadingBytes;
            return b;
        }
        if (PortLost()) {
            LinkFailure(ReadLinkLost);
            return kGotFailure;
        }
        if (GetTickCount() - firstByteTick >= ReadingCompletionLimitMs()) {
            // Later bytes would glue a reading the instrument never sent out of leftovers.
            if (PointRuleOn) {
                ReadingBroken();
                // A stream on time up to this reading keeps every point read.
                if (PointsOnTime < PointCount) KeepPointsOnTime();
            } else {
                LinkFailure(ReadTimedOut);
            }
            return kGotFailure;
        }
        ::Sleep(1);
    }
}

float CEcRun::ReadValueWait(DrawContext& dc, int bytes)
{
    ReadStatus = ReadOk;
    int b = WaitFirstByte(dc, true);
    if (b < 0) return 0;
    uint32_t firstTick = GetTickCount();
    float sum = float(b), scale = 256;
    for (int i = 1; i < bytes; ++i) {
        b = ReadRestByte(firstTick, true, &dc);
        if (b < 0) return 0;
        sum += float(b) * scale;
        scale *= 256;
    }
    return sum;
}

int CEcRun::ReadByteWait(DrawContext& dc)
{
    ReadStatus = ReadOk;
    int b = WaitFirstByte(dc, true);
    return b < 0 ? 0 : b;
}

float CEcRun::ReadUInt16Wait(DrawContext& dc)
{
    ReadStatus = ReadOk;
    int b0 = WaitFirstByte(dc, true);
    if (b0 < 0) return 0;
    // The second byte follows at once: read without pumping, within the completion limit.
    int b1 = ReadRestByte(GetTickCount(), false, nullptr);
    if (b1 < 0) return 0;
    return float(b0) + 256.0f * float(b1);
}

float CEcRun::ReadUInt24Wait(DrawContext& dc)
{
    float v = ReadValueWait(dc, 3);
    if (ReadStatus != ReadOk) return 0;
    IdleStep(dc);
    PumpMessages();
    if (g_bStopRun) {
        StopSequence(100);
        ReadStatus = ReadStopped;
        return 0;
    }
    return v;
}

float CEcRun::ReadUInt32Wait(DrawContext& dc) { return ReadValueWait(dc, 4); }
float CEcRun::ReadUInt40Wait(DrawContext& dc) { return ReadValueWait(dc, 5); }
float CEcRun::ReadUInt48Wait(DrawContext& dc) { return ReadValueWait(dc, 6); }

float CEcRun::ReadValueTimed(DrawContext& dc, int bytes, float timeoutMs, bool shortSecond)
{
    ReadStatus = ReadOk;
    const uint32_t start = GetTickCount();
    float t = timeoutMs;
    float sum = 0, scale = 1;
    for (int i = 0; i < bytes; ++i) {
        double lim = double(t) + 200;
        uint32_t limit = std::isnan(lim) || lim < 0 ? 0 : lim > 4e9 ? 4000000000u : uint32_t(lim);
        int b;
        for (;;) {
            IdleStep(dc);
            PumpMessages();
            if (g_bStopRun) {
                StopSequence(100);
                ReadStatus = ReadStopped;
                return 0;
            }
            b = Port.ReadByteNoWait();
            if (b >= 0) break;
            if (PortLost()) {
                LinkFailure(ReadLinkLost);
                return 0;
            }
            uint32_t elapsed = GetTickCount() - start;
            if (elapsed > limit) {
                DebugPrintf(RunText::kTimeoutTrace, double(elapsed));
                ReadStatus = ReadTimedOut;
                return 0;
            }
            LinkPollDelay();
        }
        sum += float(b) * scale;
        scale *= 256;
        if (shortSecond) t = 0;
    }
    return sum;
}

namespace {
// By engine: the readings are a rare event, and the record lives as long as its engine.
std::map<const CEcRun*, BadReadings>& BadReadingRecords()
{
    static std::map<const CEcRun*, BadReadings> records;
    return records;
}
}  // namespace

BadReadings BadReadingsOf(const CEcRun& r)
{
    const auto it = BadReadingRecords().find(&r);
    return it == BadReadingRecords().end() ? BadReadings{} : it->second;
}

void ForgetBadReadings(const CEcRun& r) { BadReadingRecords().erase(&r); }

void MarkBadReading(CEcRun& r, DrawContext& dc) { MarkBadReadingAt(r, dc, r.PointCount); }

void MarkBadReadingAt(CEcRun& r, DrawContext& dc, int point)
{
    BadReadings& b = BadReadingRecords()[&r];
    if (!b.count) MessageBeep(0);
    if (b.count < int(std::size(b.points))) b.points[b.count] = point;
    // A reading of a point already named (a sum of several conversions) names it once.
    if (int(b.named.size()) < NoteMarks::kBadPointsNamed &&
        std::find(b.named.begin(), b.named.end(), point) == b.named.end())
        b.named.push_back(point);
    ++b.count;
    r.DrawStatus(dc, 100, r.StatusLineY2, RunText::kBadReading);
}

bool loops::LoneReadingWatch::Lone(float earlier, float before, float at, float after, float scatter)
{
    // Off the line through its neighbours, while the reading after it goes on where the two
    // before it led (a step that stays, as at a vertex, does not).
    const float off = std::fabs(at - (before + after) / 2);
    const float onTrend = std::fabs(after - (before + 2 * (before - earlier)));
    return off > std::max(kMinCodes, kScatters * scatter) && onTrend < off / 2;
}

bool loops::LoneReadingWatch::LoneFirst(float at, float next, float second, float third)
{
    const float line = 2 * next - second;
    const float off = at - line;
    const float bend = next - 2 * second + third;
    if (std::fabs(off) <= std::max(kMinCodes, kScatters * std::fabs(bend))) return false;
    // The sweep's charging current rises from none over its first reading (the faster, the
    // larger the double layer): a first reading between no current and the line's is that rise.
    if ((at - kZeroCode) * (line - kZeroCode) >= 0 && std::fabs(at - kZeroCode) <= std::fabs(line - kZeroCode))
        return false;
    // A current still dying away from the step to the start (no quiet time) bends the readings
    // after it the same way, by a tenth or so of how far the first stands off their line.
    // A byte changed in the first reading that leaves it within either of these cannot be told
    // from them and goes unmarked; beyond them, or past no current, it is named.
    return bend * off <= 0 || std::fabs(off) > kDecayBends * std::fabs(bend);
}

bool loops::LoneReadingWatch::LoneLast(float earlier, float before, float at, float scatter)
{
    const float off = std::fabs(at - (2 * before - earlier));
    return off > std::max(kMinCodes, kScatters * scatter);
}

void loops::LoneReadingWatch::End(CEcRun& r, DrawContext& dc)
{
    if (m_ended) return;
    m_ended = true;
    // The scatter is first taken with the fourth reading; a point the run did not keep is not named.
    if (m_seen < 4 || m_sinceTurn < 3 || m_pendingPoint >= r.PointCount) return;
    if (LoneLast(m_codes[0], m_codes[1], m_pending, m_scatter)) MarkBadReadingAt(r, dc, m_pendingPoint);
}

void loops::LoneReadingWatch::Add(CEcRun& r, DrawContext& dc, float meanCode, int point)
{
    if (!InConverterForm(meanCode)) return;
    ++m_sinceTurn;
    if (m_seen == 0) m_firstPoint = point;
    if (m_seen == 3 && LoneFirst(m_codes[0], m_codes[1], m_pending, meanCode)) {
        // Judged before the scatter is first taken from it; what follows takes the line's value.
        MarkBadReadingAt(r, dc, m_firstPoint);
        m_codes[0] = 2 * m_codes[1] - m_pending;
    }
    if (m_seen >= 2) {
        // The reading before this one is judged by its neighbours and the scatter of the
        // readings before it (the second reading of all on a flat trend); a lone one is
        // replaced by its neighbours' mean for what follows.
        const float earlier = m_seen >= 3 ? m_codes[0] : m_codes[1];
        if (Lone(earlier, m_codes[1], m_pending, meanCode, m_scatter)) {
            MarkBadReadingAt(r, dc, m_pendingPoint);
            m_pending = (m_codes[1] + meanCode) / 2;
        }
        if (m_seen >= 3) {
            const float second = std::fabs(m_codes[0] - 2 * m_codes[1] + m_pending);
            m_scatter = m_seen == 3 ? second : 0.9f * m_scatter + 0.1f * second;
        }
    }
    if (m_seen >= 1) m_codes[0] = m_codes[1], m_codes[1] = m_pending;
    m_pending = meanCode, m_pendingPoint = point;
    ++m_seen;
}

float ReadingRangeScale(CEcRun& r, int code, DrawContext& dc)
{
    // The instrument's range byte names a row of the range table; no other byte can come.
    if (code < 0 || code > 12) MarkBadReading(r, dc);
    return r.SensitivityScale(code);
}

float CEcRun::ReadUInt16Timed(DrawContext& dc, float t) { return ReadValueTimed(dc, 2, t, true); }
float CEcRun::ReadUInt24Timed(DrawContext& dc, float t) { return ReadValueTimed(dc, 3, t, false); }
float CEcRun::ReadUInt32Timed(DrawContext& dc, float t) { return ReadValueTimed(dc, 4, t, false); }

namespace {

bool ShowsRemainingTime(int id, int currentSwitchingPolarity)
{
    static const int kNoTimer[] = {12, 13, 16, 23, 24, 25, 28, 30, 34, 35, 36, 38, 39, 43, 45};
    if (id < 0 || id >= TechniqueId::kCount) return false;
    for (int n : kNoTimer)
        if (n == id) return false;
    if (id == TechniqueId::Cp) return currentSwitchingPolarity != 0;
    return true;
}

std::string Formatted(const char* format, double v)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

}  // namespace

void CEcRun::IdleStep(DrawContext& dc)
{
    dc.SetViewportOrg(0, ClientHeight);
    dc.SetViewportExt(ClientWidth, -ClientHeight);
    if (ShowsRemainingTime(TechniqueId, CurrentSwitchingPolarity)) {
        TickState = int32_t(GetTickCount());
        uint32_t elapsed = uint32_t(TickState) - uint32_t(StartTick);
        // A run that outlasts its estimate holds at zero rather than counting below it.
        const float remaining = std::max(0.0f, RunDuration - float(elapsed) / 1000.0f);
        if (WaitRemaining - 0.1f >= remaining || (remaining == 0 && WaitRemaining >= 0.05f)) {
            WaitRemaining = remaining;
            DrawStatus(dc, 7500, StatusLineBottom, Formatted(RunText::kRemainingFormat, double(WaitRemaining)));
        }
        if (ImpZeroFlagA && ImpZeroState2 && !ImpZeroState)
            DrawStatus(dc, 100, StatusLineY + 100,
                       Formatted(RunText::kCheckingRemainingFormat, double(WaitRemaining)));
        if (ImpZeroState && ImpZeroState2) DrawStatus(dc, 100, StatusLineY + 100, RunText::kChecking);
    }
    if (TechniqueId == TechniqueId::Be && g_bRedrawRequest && PointCount > 2) PlotProgress(dc);
    if (TechniqueId == TechniqueId::Impedance && g_bRedrawRequest && RedrawFlag)
        PlotImpedanceProgress(dc);
    // A probe image also redraws on the request its point routine (or the view) raised.
    if (g_bLivePlotRepaint || (TechniqueId == TechniqueId::ProbeImage && g_bRedrawRequest)) {
        if (TechniqueId == TechniqueId::ProbeImage) {
            if (SecondChannelData) RedrawSecmImageDual(dc);
            else RedrawSecmImage(dc);
        } else if (TechniqueId == TechniqueId::SurfacePatterning) {
            RedrawSecmImage(dc);
        } else {
            InitLivePlot(dc);
        }
    }
}

void CEcRun::DrawStatus(DrawContext& dc, int x, int y, const std::string& text)
{
    LogFont previous = dc.SelectFont(StatusFont);
    dc.TextOut(x, y, text);
    dc.SelectFont(previous);
}

// A two-byte reply, least significant first, each byte bounded by the port's own time
// limit; a silent instrument is a lost link, never a reply of 0.
float CEcRun::ReadReplyWord()
{
    ReadStatus = ReadOk;
    Port.m_bTimedOut = 0;
    for (int k = 0; k < 2; ++k) {
        int b = Port.ReadByte();
        if (Port.m_bTimedOut || b < 0) {
            m_iReply[0] = m_iReply[1] = 0;
            LinkFailure(PortLost() ? ReadLinkLost : ReadTimedOut);
            return 0;
        }
        m_iReply[k] = b;
    }
    return float(m_iReply[1] * 256 + m_iReply[0]);
}
