// Electrochemical noise: the spontaneous current or potential fluctuations of a freely
// corroding cell against time. In the potential modes the open-circuit level is measured
// first and applied as a bias, so the recorded voltage is the small deviation from it,
// amplified by the chosen gain. Readings are 5-byte sums; stored points average readings and
// the store halves (pair means) when full.
#include <algorithm>
#include <cmath>

#include "app/ActivityFlags.h"
#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "loops/LoopConventions.h"
#include "loops/RunLoopList.h"
#include "loops/RunLoopTexts.h"
#include "loops/StoredPoints.h"
#include "loops/TimePlans.h"

namespace {

constexpr float kOpenCircuitWindow = 0.1f;     // s of conversions per open-circuit reading
constexpr float kOpenCircuitAgreement = 0.0001f;  // V between two successive readings
constexpr int kMaxOpenCircuitReadings = 1000;  // a level that never settles is taken as it is

float GainOf(int index) { return index == 1 ? 10.0f : index == 2 ? 100.0f : index == 3 ? 1000.0f : 1.0f; }

void ApplyGain(CEcRun& r, int index)
{
    if (index == 1) r.SetRange8Temp(0, 0, 1);
    else if (index == 2) r.SetRange8Temp(0, 1, 1);
    else if (index == 3) r.SetRange8Temp(1, 1, 1);
}

// The open-circuit level: command-7 readings of channel 2 until two successive ones agree
// within 0.1 mV. False when Stop was pressed or the line failed.
bool MeasureLevel(CEcRun& r, DrawContext& dc, float* level)
{
    float previous = 0;
    const int32_t n = loops::SaturateInt(kOpenCircuitWindow / r.ConversionTime, 1, 16777215);
    for (int k = 0; k < kMaxOpenCircuitReadings; ++k) {
        r.AdcSampleCount = n;  // 264
        r.AdcChannel = 2;      // 265
        r.SendCommand(7);
        const float sum = r.ReadUInt32Wait(dc);
        if (loops::ReadFailed(r)) return false;
        const float e = loops::ConvertCode(sum, float(n), r.AdcFullScale, r.AdcOffset, r.AdcGain);
        *level = e;
        if (std::fabs(e - previous) <= kOpenCircuitAgreement) return true;
        previous = e;
    }
    return true;
}

// The conversions of one reading (mode 5): the sample interval less the link's share.
void SetNoiseSampling(CEcRun& r, float seconds)
{
    float n = seconds / r.ConversionTime;
    if (!(n <= 16777216.0f)) n = 16777216.0f;
    const int32_t count = loops::SaturateInt(n, 1, 16777216);
    r.TransferMode = 5;
    r.AveragingShift = count / 65536;
    r.AveragingCount = count % 65536;
    r.ConversionsPerSample = float(r.AveragingShift) * 65536 + float(r.AveragingCount);
}

// The conversions of one reading from `seconds` of it, then the run command (30) with its
// points timed by the sample interval and no charge yet; false when the run ends there.
bool StartNoiseRun(CEcRun& r, DrawContext& dc, float seconds)
{
    SetNoiseSampling(r, seconds);
    if (!loops::StartRunCommand(r, dc, 30)) return false;
    loops::ExpectTimedPoints(r, r.SampleInterval);
    r.ChargeOffset = 0;
    return true;
}

float StartAxis(const CEcRun& r) { return r.RunTime < 500 * r.SampleInterval ? r.RunTime : 500 * r.SampleInterval; }

// One knock, the cell disconnected for the open-circuit reading, the trigger and the quiet
// time, then range 0; false when the run ends there.
bool StartOpenCircuit(CEcRun& r, DrawContext& dc)
{
    r.Knock();
    r.SetRelay93(0);
    r.SetRelay91(1);
    r.SetRelay92(1);
    if (r.PreRunTriggerAndQuiet(dc)) return false;
    if (!r.LinkOK) return false;
    r.SetRange8Temp(0, 0, 0);
    return true;
}

// The points' clock: a point every ts seconds, the run over half a period past its run time.
struct PointClock {
    double ts = 0, runTime = 0;
    double t = 0;  // the time of the current point

    double End() const { return runTime + ts / 2; }
    // On to the next point; false where the run ends: stopped from the host side, or past
    // its end (the stop pair then sent).
    bool Next(CEcRun& r, DrawContext& dc)
    {
        t += ts;
        if (r.PollStopPause(dc)) return false;
        if (t > End()) {
            r.SendStopPair();
            return false;
        }
        return true;
    }
};

}  // namespace

// Noise mode 2 records current and potential together.
RunLoop SelectEcn(CEcRun& r) { return r.NoiseMode == 2 ? RunEcnBoth : RunEcn; }

void RunEcn(CEcRun& r, DrawContext& dc)
{
    if (!r.MainBuffersOk()) return;
    if (!(std::isfinite(r.SampleInterval) && r.SampleInterval > 0)) {
        loops::RefuseRun(r, RunLoopText::kIntervalRefused);
        return;
    }
    const int mode = r.NoiseMode == 1 ? 1 : 0;
    float g = 1;
    r.RunWordD = mode;  // 270
    r.SetSampleTimer(r.SampleInterval);

    r.Plot.m_fXMin = 0;
    r.Plot.m_fXMax = StartAxis(r);
    float scale = mode == 1 ? 1e-6f : r.Sensitivity;
    r.Plot.m_fYMin = -scale;
    r.Plot.m_fYMax = scale;
    r.YAxisMagnitude = scale;
    r.Plot.m_iDspData = mode;
    r.Plot.SetAxisTitles();
    r.Plot.DrawXAxis(dc);
    r.Plot.DrawYAxis(dc);

    if (!StartOpenCircuit(r, dc)) return;

    // The bias comes off and the open-circuit reading ends at every end after this point.
    struct BiasOff {
        CEcRun* r;
        ~BiasOff()
        {
            if (!r) return;
            r->SetBiasNegative(0);
            r->SendCommand(47);
        }
    } biasOff{nullptr};
    if (mode == 1) {
        r.SendCommand(48);
        r.Sleep(100);
        biasOff.r = &r;
        float e = 0;
        if (!MeasureLevel(r, dc, &e)) return;
        r.OpenCircuitE = -e;
        r.SetBiasPositive(r.OpenCircuitE);
        g = GainOf(r.EcnGain);
        ApplyGain(r, r.EcnGain);
    }

    if (!StartNoiseRun(r, dc, r.SampleInterval - 8 * r.TransferTimeLimit - 0.0003f)) return;

    loops::StoredPoints store(r.MainX, r.MainY, loops::UsableLength(r), 1, loops::Compaction::PairMeans);
    PointClock clock{r.SampleInterval, r.RunTime};
    double charge = 0;  // the current's, kept in the engine for the charge abort
    r.PointCount = 0;
    r.StartTick = int32_t(GetTickCount());
    while (clock.Next(r, dc)) {
        const float c = r.ReadUInt40Wait(dc);
        if (loops::ReadFailed(r)) break;
        const float v = -loops::ConvertCode(c, r.ConversionsPerSample, r.AdcFullScale, r.AdcOffset, r.AdcGain);
        if (std::fabs(v) > r.OverflowLevel)
            loops::MarkOverflow(r, dc, 100, r.StatusLineY2, RunLoopText::kOverflow, r.Overflow);
        float value = 0;
        if (mode == 0) {
            value = -v * r.ActiveSensitivity;
            charge += double(value) * clock.ts;
            r.ChargeOffset = float(charge);
        } else {
            value = v / g;
        }
        r.LogValue(float(clock.t));
        r.LogValue(value);
        const int k = store.Add(float(clock.t), value);
        if (k < 0) continue;
        if (mode == 0 && r.CurrentPolarity == 0) store.YSeries(0)[k] = -store.Y(0, k);
        const float y = store.Y(0, k);
        r.StatusText = mode == 0 ? Format(RunLoopText::kEcnCurrentStatus, double(store.X(k)), double(y))
                               : Format(RunLoopText::kEcnPotentialStatus, double(store.X(k)),
                                        double(r.OpenCircuitE), double(y));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        r.RescaleLivePlot(dc, y);
        r.PlotFolded(dc, store.X(k), y);
        r.PointCount = store.Count();
        if (r.CheckAbortConditions(y)) break;
        if (store.CompactIfFull()) r.SampleInterval *= 2;
        r.PointCount = store.Count();
        // The axis doubles, up to the end of the run.
        const float grown = plans::GrowTimeAxis(r.Plot.m_fXMax, float(clock.t), float(clock.End()), float(clock.End()));
        if (grown != r.Plot.m_fXMax) {
            r.Plot.SetAxisTitles();
            r.Plot.ClearPage(dc);
            r.Plot.m_fXMax = grown;
            r.Plot.DrawXAxis(dc);
            r.Plot.DrawYAxis(dc);
            r.Plot.m_bPenUp = 1;
            for (int j = 0; j < store.Count(); ++j) r.PlotFolded(dc, store.X(j), store.Y(0, j));
        }
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
    }
    r.PointCount = store.Count();
}

void RunEcnBoth(CEcRun& r, DrawContext& dc)
{
    if (!r.MainBuffersOk()) return;
    if (!(std::isfinite(r.SampleInterval) && r.SampleInterval > 0)) {
        loops::RefuseRun(r, RunLoopText::kIntervalRefused);
        return;
    }
    r.RunWordD = 2;  // 270
    r.SetSampleTimer(r.SampleInterval);
    const float x0 = StartAxis(r);
    r.YAxisMagnitude = r.Sensitivity;
    r.YAxisMagnitude2 = 0.00001f;
    // The current on the left, the potential on the right.
    auto panels = [&](float xMax, const loops::StoredPoints* s) {
        for (int side = 0; side < 2; ++side) {
            if (side == 0) r.SetupViewport(dc);
            else r.SetupViewportDual(dc);
            const float m = side == 0 ? r.YAxisMagnitude : r.YAxisMagnitude2;
            r.Plot.m_iDspData = side;
            r.Plot.SetAxisTitles();
            if (s) r.Plot.ClearPage(dc);
            r.Plot.m_fXMin = 0;
            r.Plot.m_fXMax = xMax;
            r.Plot.m_fYMin = -m;
            r.Plot.m_fYMax = m;
            r.Plot.DrawXAxis(dc);
            r.Plot.DrawYAxis(dc);
            float* saved = side == 0 ? r.PanelRanges : r.PanelRanges + 4;
            saved[0] = 0;
            saved[1] = xMax;
            saved[2] = -m;
            saved[3] = m;
            if (!s) continue;
            r.Plot.m_bPenUp = 1;
            for (int j = 0; j < s->Count(); ++j) r.PlotFolded(dc, s->X(j), s->Y(side, j));
        }
        r.SelectFullPage(dc);
    };
    panels(x0, nullptr);

    if (!StartOpenCircuit(r, dc)) return;

    // From here on every end takes the bias off, ends the open-circuit reading and leaves
    // the currents followed by the potentials, as two runs.
    struct End {
        CEcRun& r;
        ~End()
        {
            r.SetBiasNegative(0);
            r.SendCommand(47);
            r.Sleep(3);
        }
    };
    loops::SecondChannelExit endCopy{r};
    End end{r};
    r.PointCount = 0;
    float e = 0;
    if (!MeasureLevel(r, dc, &e)) return;
    r.OpenCircuitE = e;
    // The highest gain takes a tenth of the level through its bias path.
    float bias = r.EcnGain == 3 ? std::clamp(10 * r.OpenCircuitE, -9.999f, 9.999f) : r.OpenCircuitE;
    r.SetBiasPositive(bias);
    const float g = GainOf(r.EcnGain);
    ApplyGain(r, r.EcnGain);

    if (!StartNoiseRun(r, dc, r.SampleInterval / 2 - 5 * r.TransferTimeLimit)) return;

    loops::StoredPoints store(r.MainX, r.MainY, loops::UsableLength(r), 2, loops::Compaction::PairMeans);
    PointClock clock{r.SampleInterval, r.RunTime};
    double charge = 0;  // the current's, kept in the engine for the charge abort
    float xMax = x0;
    r.StartTick = int32_t(GetTickCount());
    while (clock.Next(r, dc)) {
        const float c1 = r.ReadUInt40Wait(dc);
        if (loops::ReadFailed(r)) break;
        const float c2 = r.ReadUInt40Wait(dc);
        if (loops::ReadFailed(r)) break;
        const float u = loops::ConvertCode(c1, r.ConversionsPerSample, r.AdcFullScale, r.AdcOffset, r.AdcGain);
        const float w = -loops::ConvertCode(c2, r.ConversionsPerSample, r.AdcFullScale2, r.AdcOffset2, r.AdcGain2);
        if (std::fabs(u) > r.OverflowLevel)
            loops::MarkOverflow(r, dc, 100, r.StatusLineY2, RunLoopText::kEcnCurrentOverflow, r.Overflow);
        if (std::fabs(w) > r.OverflowLevel)
            loops::MarkOverflow(r, dc, 5100, r.StatusLineY2, RunLoopText::kEcnPotentialOverflow, r.Overflow2);
        const float i = -u * r.ActiveSensitivity;
        const float p = w / g;
        charge += double(i) * clock.ts;
        r.ChargeOffset = float(charge);
        r.LogValue(float(clock.t));
        r.LogValue(i);
        r.LogValue(p);
        const float values[2] = {i, p};
        const int k = store.Add(float(clock.t), values);
        if (k < 0) continue;
        float* currents = store.YSeries(0);
        if (r.CurrentPolarity == 0) currents[k] = -currents[k];
        store.YSeries(1)[k] = p;  // the last reading's potential, not a mean
        const float y = currents[k];
        r.StatusText = Format(RunLoopText::kEcnBothStatus, double(store.X(k)), double(r.OpenCircuitE), double(y),
                            double(p));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        r.SetupViewport(dc);
        r.RescaleLivePlot(dc, y);
        r.PlotFolded(dc, store.X(k), y);
        r.SetupViewportDual(dc);
        r.RescaleRightPanel(dc, p);
        r.PlotFolded(dc, store.X(k), p);
        r.SelectFullPage(dc);
        r.PointCount = store.Count();
        if (r.CheckAbortConditions(y)) break;
        if (store.CompactIfFull()) r.SampleInterval *= 2;
        r.PointCount = store.Count();
        const float grown = plans::GrowTimeAxis(xMax, float(clock.t), float(clock.End()), float(clock.End()));
        if (grown != xMax) {
            xMax = grown;
            panels(xMax, &store);
        }
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
    }
    r.PointCount = store.Count();
}
