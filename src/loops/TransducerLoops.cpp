// The transducer records: the LVDT displacement over time (a drive table after command 1,
// start command 3, two demodulated sums per point) and hydrodynamic modulation voltammetry
// (a rotator speed table after command 50, run command 51, half the difference of the
// current over the fast and slow halves of each modulation period).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/ActivityFlags.h"
#include "app/Globals.h"
#include "control/Fourier.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "loops/CommandWordMap.h"
#include "loops/LoopConventions.h"
#include "loops/RunLoopList.h"
#include "loops/RunLoopTexts.h"

namespace {

constexpr float kTwoPi = 6.28318530717958647f;
constexpr float kLvdtResolution = 0.000152587890625f;  // 10 V / 65536
constexpr float kLvdtSums = 25000;
constexpr float kUmPerVolt = 20120;

uint16_t Code16(double v) { return uint16_t(loops::SaturateInt(v, 0, 65535)); }

// Volts of a demodulated sum on the converter's 2.5 V half range, halved.
float HalfVolts(float sum) { return (sum / kLvdtSums - 32768) * 2.5f / 32768 / 2; }

// The table written after its command; 0 when the run ends there (a stop quietly, silence
// as a failed link).
int SendTable(CEcRun& r, DrawContext& dc, const std::vector<uint16_t>& table)
{
    if (r.WriteRawTable(dc, table.data(), table.size())) return 1;
    if (r.ReadStatus == CEcRun::ReadStopped || g_bStopRun) r.Stopped = 1;
    else r.LinkLost = 1;
    return 0;
}

}  // namespace

void RunLvdtDirect(CEcRun& r, DrawContext& dc)
{
    if (!r.MainBuffersOk()) return;
    const float interval = r.Period;
    if (!(std::isfinite(interval) && interval > 0)) return loops::RefuseRun(r, RunLoopText::kIntervalRefused);
    // The drive table: one period of 4.9 V.
    r.PotentialResolution = kLvdtResolution;
    r.CellOff();
    if (!r.LinkOK) {
        r.LinkLost = 1;
        return;
    }
    std::vector<uint16_t> table(400);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = Code16(32768 - 4.9f * SinF(float(i) / 400 * kTwoPi) / kLvdtResolution + 0.001f);
    if (!SendTable(r, dc, table)) return;
    r.DrawStatus(dc, 100, r.StatusLineY2, std::string(56, ' '));
    r.ConversionsPerSample = kLvdtSums;
    // The V0 curve is kept in the second half of the buffers.
    const int length = loops::UsableLength(r);
    const uint32_t points = loops::CapPointCount(
        uint32_t(loops::SaturateInt(std::trunc(double(r.RunTime) / double(interval) + 0.001), 0, INT32_MAX)), length / 2);
    r.RunWordA = int32_t(points);
    r.Plot.m_fXMin = 0;
    r.Plot.m_fXMax = r.RunTime;
    r.Plot.m_fYMin = -10000;
    r.Plot.m_fYMax = 10000;
    r.Plot.DrawXAxis(dc);
    r.Plot.DrawYAxis(dc);
    r.RunDuration = r.RunTime;
    if (!loops::StartRunCommand(r, dc, 3)) return;
    r.PointCount = 0;
    loops::ExpectTimedPoints(r, interval);
    float reference = 0;
    for (uint32_t i = 0; i < points; ++i) {
        const float a = r.ReadUInt40Wait(dc);
        if (loops::ReadFailed(r)) break;
        const float b = r.ReadUInt40Wait(dc);
        if (r.ReadStatus != CEcRun::ReadOk) break;
        const float v0 = HalfVolts(a) - HalfVolts(b);
        if (i == 0) reference = v0;
        const float x = float(i + 1) * interval;
        const float distance = (v0 - reference) * kUmPerVolt;
        r.MainX[i] = x;
        r.MainY[length / 2 + i] = v0;
        r.MainY[i] = distance;
        r.LogValue(x);
        r.LogValue(distance);
        r.LogValue(v0);
        r.RescaleLivePlot(dc, distance);
        r.StatusText = Format(RunLoopText::kLvdtStatus, double(x), double(distance), double(v0));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        r.PlotFolded(dc, x, distance);
        r.PointCount = int32_t(i + 1);
        if (r.PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
    }
    // Sent again after a stop too; the instrument takes the second pair as harmless.
    r.SendStopPair();
    // The V0 curve follows the distance curve (copied upwards: a source entry is read
    // before any write reaches it).
    const int n = r.PointCount;
    for (int j = 0; j < n; ++j) {
        r.MainX[n + j] = r.MainX[j];
        r.MainY[n + j] = r.MainY[length / 2 + j];
    }
}

void RunHmv(CEcRun& r, DrawContext& dc)
{
    if (!r.MainBuffersOk()) return;
    if (!(std::isfinite(r.IncrE) && r.IncrE > 0)) return loops::RefuseRun(r, RunLoopText::kIncrERefused);
    if (!(std::isfinite(r.Frequency) && r.Frequency > 0))
        return loops::RefuseRun(r, RunLoopText::kFrequencyRefused);
    const float initE = r.InitE, finalE = r.FinalE;
    const uint32_t points =
        loops::CapPointCount(loops::ScanPointCount(initE, finalE, r.IncrE), loops::UsableLength(r));
    r.RunWordA = int32_t(points);
    const float s = finalE < initE ? -r.IncrE : r.IncrE;
    r.SampleInterval = s;
    // The speed table: the square root of the rate swings sinusoidally about its mean.
    r.SendCommand(50);
    if (!r.LinkOK) {
        r.LinkLost = 1;
        return;
    }
    const double mean = std::sqrt(std::max(double(r.RdeRate), 0.0)), swing = std::sqrt(std::max(double(r.Amplitude), 0.0));
    const double scale = r.OutputScale > 0 ? double(r.OutputScale) : 1;
    std::vector<uint16_t> table(200);
    for (size_t i = 0; i < table.size(); ++i) {
        const double w = std::sin(double(i + 1) / 200 * 2 * 3.14159265358979323846) * swing + mean;
        table[i] = Code16(w * w * 32767 / 10000 / scale + 32768 + 0.001);
    }
    if (!SendTable(r, dc, table)) return;
    const float t = 1 / r.Frequency / 200;
    r.SetSampleTimer(t);
    r.RunWordB = loops::SaturateInt(double(r.SweepSegments) + 0.001, 0, 65535);
    cmdwords::Word<262>(r) =
        loops::SaturateInt((double(t) - 0.00001) / double(r.ConversionTime > 0 ? r.ConversionTime : 2e-6f), 0, 65535);
    r.ConversionsPerSample = float(r.RunWordB) * float(cmdwords::Word<262>(r)) * 100;
    if (r.ConversionsPerSample < 1) r.ConversionsPerSample = 1;
    CEcRun::PutWords(r.Cmd13Word4, r.CurrentWords32(s));

    loops::SetupOptions o;
    o.knocks = false;
    o.deposition = false;
    o.rotator = false;
    if (!loops::StandardSetup(r, dc, o)) return;
    if (!loops::StartRunCommand(r, dc, 51)) return;
    loops::ExpectTimedPoints(r, double(r.RunWordB) / double(r.Frequency));
    loops::PointDesc d;
    d.status = RunLoopText::kHmvStatus;
    d.overflowAfterRescale = true;
    for (uint32_t i = 0; i < points; ++i) {
        r.MainX[i] = initE + float(i + 1) * s;
        const float a = r.ReadUInt40Wait(dc);
        if (loops::ReadFailed(r)) break;
        const float b = r.ReadUInt40Wait(dc);
        if (loops::ReadFailed(r)) break;
        const int status = r.ReadByteWait(dc);
        if (loops::ReadFailed(r)) break;
        const float div = r.ConversionsPerSample;
        const float va = loops::ConvertCode(a, div, r.AdcFullScale, 0, 1);
        const float vb = loops::ConvertCode(b, div, r.AdcFullScale, 0, 1);
        loops::PointValues v{r.MainX[i]};
        v.y1 = (vb - va) * r.ActiveSensitivity / 2;
        if (r.CurrentPolarity == 0) v.y1 = -v.y1;
        v.over1 = status != 0;  // only the instrument knows its converter overloaded
        if (loops::PointPipeline(r, dc, d, int(i), v) || r.Stopped) break;
    }
    loops::CorrectLastPoint(r, initE, finalE);
}
