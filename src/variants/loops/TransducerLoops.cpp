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
#include "variants/loops/CommandWordMap.h"
#include "variants/loops/LoopConventions.h"
#include "variants/loops/VariantLoopTexts.h"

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

void CEcRun::RunLvdtDirect(DrawContext& dc)
{
    if (!MainBuffersOk()) return;
    const float interval = Period;
    if (!(std::isfinite(interval) && interval > 0)) return loops::RefuseRun(*this, VariantLoopText::kIntervalRefused);
    // The drive table: one period of 4.9 V.
    PotentialResolution = kLvdtResolution;
    CellOff();
    if (!LinkOK) {
        LinkLost = 1;
        return;
    }
    std::vector<uint16_t> table(400);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = Code16(32768 - 4.9f * SinF(float(i) / 400 * kTwoPi) / kLvdtResolution + 0.001f);
    if (!SendTable(*this, dc, table)) return;
    DrawStatus(dc, 100, StatusLineY2, std::string(56, ' '));
    ConversionsPerSample = kLvdtSums;
    // The V0 curve is kept in the second half of the buffers.
    const int length = loops::UsableLength(*this);
    const uint32_t points = loops::CapPointCount(
        uint32_t(loops::SaturateInt(std::trunc(double(RunTime) / double(interval) + 0.001), 0, INT32_MAX)), length / 2);
    RunWordA = int32_t(points);
    Plot.m_fXMin = 0;
    Plot.m_fXMax = RunTime;
    Plot.m_fYMin = -10000;
    Plot.m_fYMax = 10000;
    Plot.DrawXAxis(dc);
    Plot.DrawYAxis(dc);
    RunDuration = RunTime;
    if (!loops::StartRunCommand(*this, dc, 3)) return;
    PointCount = 0;
    loops::ExpectTimedPoints(*this, interval);
    float reference = 0;
    for (uint32_t i = 0; i < points; ++i) {
        const float a = ReadUInt40Wait(dc);
        if (loops::ReadFailed(*this)) break;
        const float b = ReadUInt40Wait(dc);
        if (ReadStatus != ReadOk) break;
        const float v0 = HalfVolts(a) - HalfVolts(b);
        if (i == 0) reference = v0;
        const float x = float(i + 1) * interval;
        const float distance = (v0 - reference) * kUmPerVolt;
        MainX[i] = x;
        MainY[length / 2 + i] = v0;
        MainY[i] = distance;
        LogValue(x);
        LogValue(distance);
        LogValue(v0);
        RescaleLivePlot(dc, distance);
        StatusText = Format(VariantLoopText::kLvdtStatus, double(x), double(distance), double(v0));
        DrawStatus(dc, 100, StatusLineY, StatusText);
        PlotFolded(dc, x, distance);
        PointCount = int32_t(i + 1);
        if (PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) InitLivePlot(dc);
    }
    // Sent again after a stop too; the instrument takes the second pair as harmless.
    SendStopPair();
    // The V0 curve follows the distance curve (copied upwards: a source entry is read
    // before any write reaches it).
    const int n = PointCount;
    for (int j = 0; j < n; ++j) {
        MainX[n + j] = MainX[j];
        MainY[n + j] = MainY[length / 2 + j];
    }
}

void CEcRun::RunHmv(DrawContext& dc)
{
    if (!MainBuffersOk()) return;
    if (!(std::isfinite(IncrE) && IncrE > 0)) return loops::RefuseRun(*this, VariantLoopText::kIncrERefused);
    if (!(std::isfinite(Frequency) && Frequency > 0))
        return loops::RefuseRun(*this, VariantLoopText::kFrequencyRefused);
    const float initE = InitE, finalE = FinalE;
    const uint32_t points =
        loops::CapPointCount(loops::ScanPointCount(initE, finalE, IncrE), loops::UsableLength(*this));
    RunWordA = int32_t(points);
    const float s = finalE < initE ? -IncrE : IncrE;
    SampleInterval = s;
    // The speed table: the square root of the rate swings sinusoidally about its mean.
    SendCommand(50);
    if (!LinkOK) {
        LinkLost = 1;
        return;
    }
    const double mean = std::sqrt(std::max(double(RdeRate), 0.0)), swing = std::sqrt(std::max(double(Amplitude), 0.0));
    const double scale = OutputScale > 0 ? double(OutputScale) : 1;
    std::vector<uint16_t> table(200);
    for (size_t i = 0; i < table.size(); ++i) {
        const double w = std::sin(double(i + 1) / 200 * 2 * 3.14159265358979323846) * swing + mean;
        table[i] = Code16(w * w * 32767 / 10000 / scale + 32768 + 0.001);
    }
    if (!SendTable(*this, dc, table)) return;
    const float t = 1 / Frequency / 200;
    SetSampleTimer(t);
    RunWordB = loops::SaturateInt(double(SweepSegments) + 0.001, 0, 65535);
    cmdwords::Word<262>(*this) =
        loops::SaturateInt((double(t) - 0.00001) / double(ConversionTime > 0 ? ConversionTime : 2e-6f), 0, 65535);
    ConversionsPerSample = float(RunWordB) * float(cmdwords::Word<262>(*this)) * 100;
    if (ConversionsPerSample < 1) ConversionsPerSample = 1;
    CurrentCode32(s);

    loops::SetupOptions o;
    o.knocks = false;
    o.deposition = false;
    o.rotator = false;
    if (!loops::StandardSetup(*this, dc, o)) return;
    if (!loops::StartRunCommand(*this, dc, 51)) return;
    loops::ExpectTimedPoints(*this, double(RunWordB) / double(Frequency));
    loops::PointDesc d;
    d.status = VariantLoopText::kHmvStatus;
    d.overflowAfterRescale = true;
    for (uint32_t i = 0; i < points; ++i) {
        MainX[i] = initE + float(i + 1) * s;
        const float a = ReadUInt40Wait(dc);
        if (loops::ReadFailed(*this)) break;
        const float b = ReadUInt40Wait(dc);
        if (loops::ReadFailed(*this)) break;
        const int status = ReadByteWait(dc);
        if (loops::ReadFailed(*this)) break;
        const float div = ConversionsPerSample;
        const float va = loops::ConvertCode(a, div, AdcFullScale, 0, 1);
        const float vb = loops::ConvertCode(b, div, AdcFullScale, 0, 1);
        loops::PointValues v{MainX[i]};
        v.y1 = (vb - va) * ActiveSensitivity / 2;
        if (CurrentPolarity == 0) v.y1 = -v.y1;
        v.over1 = status != 0;  // only the instrument knows its converter overloaded
        if (loops::PointPipeline(*this, dc, d, int(i), v) || Stopped) break;
    }
    loops::CorrectLastPoint(*this, initE, finalE);
}
