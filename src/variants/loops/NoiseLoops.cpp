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
#include "variants/loops/LoopConventions.h"
#include "variants/loops/StoredPoints.h"
#include "variants/loops/TimePlans.h"
#include "variants/loops/VariantLoopTexts.h"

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

float StartAxis(const CEcRun& r) { return r.RunTime < 500 * r.SampleInterval ? r.RunTime : 500 * r.SampleInterval; }

}  // namespace

void CEcRun::RunEcn(DrawContext& dc)
{
    if (!MainBuffersOk()) return;
    if (!(std::isfinite(SampleInterval) && SampleInterval > 0)) {
        loops::RefuseRun(*this, VariantLoopText::kIntervalRefused);
        return;
    }
    const int mode = NoiseMode == 1 ? 1 : 0;
    float g = 1;
    RunWordD = mode;  // 270
    SetSampleTimer(SampleInterval);

    Plot.m_fXMin = 0;
    Plot.m_fXMax = StartAxis(*this);
    float scale = mode == 1 ? 1e-6f : Sensitivity;
    Plot.m_fYMin = -scale;
    Plot.m_fYMax = scale;
    YAxisMagnitude = scale;
    Plot.m_iDspData = mode;
    Plot.SetAxisTitles();
    Plot.DrawXAxis(dc);
    Plot.DrawYAxis(dc);

    Knock();
    SetRelay93(0);
    SetRelay91(1);
    SetRelay92(1);
    if (PreRunTriggerAndQuiet(dc)) return;
    if (!LinkOK) return;
    SetRange8Temp(0, 0, 0);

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
        SendCommand(48);
        Sleep(100);
        biasOff.r = this;
        float e = 0;
        if (!MeasureLevel(*this, dc, &e)) return;
        OpenCircuitE = -e;
        SetBiasPositive(OpenCircuitE);
        g = GainOf(EcnGain);
        ApplyGain(*this, EcnGain);
    }

    SetNoiseSampling(*this, SampleInterval - 8 * TransferTimeLimit - 0.0003f);
    if (!loops::StartRunCommand(*this, dc, 30)) return;

    loops::StoredPoints store(MainX, MainY, loops::UsableLength(*this), 1, loops::Compaction::PairMeans);
    loops::ExpectTimedPoints(*this, SampleInterval);
    const double ts = SampleInterval;
    const double runTime = RunTime;
    double t = 0;
    double charge = 0;  // the current's, kept in the engine for the charge abort
    ChargeOffset = 0;
    PointCount = 0;
    StartTick = int32_t(GetTickCount());
    for (;;) {
        t += ts;
        if (PollStopPause(dc)) break;
        if (t > runTime + ts / 2) {
            SendStopPair();
            break;
        }
        const float c = ReadUInt40Wait(dc);
        if (loops::ReadFailed(*this)) break;
        const float v = -loops::ConvertCode(c, ConversionsPerSample, AdcFullScale, AdcOffset, AdcGain);
        if (std::fabs(v) > OverflowLevel) {
            if (!Overflow) MessageBeep(0);
            DrawStatus(dc, 100, StatusLineY2, VariantLoopText::kOverflow);
            Overflow = 1;
        }
        float value = 0;
        if (mode == 0) {
            value = -v * ActiveSensitivity;
            charge += double(value) * ts;
            ChargeOffset = float(charge);
        } else {
            value = v / g;
        }
        LogValue(float(t));
        LogValue(value);
        const int k = store.Add(float(t), value);
        if (k < 0) continue;
        if (mode == 0 && CurrentPolarity == 0) store.YSeries(0)[k] = -store.Y(0, k);
        const float y = store.Y(0, k);
        StatusText = mode == 0 ? Format(VariantLoopText::kEcnCurrentStatus, double(store.X(k)), double(y))
                               : Format(VariantLoopText::kEcnPotentialStatus, double(store.X(k)),
                                        double(OpenCircuitE), double(y));
        DrawStatus(dc, 100, StatusLineY, StatusText);
        RescaleLivePlot(dc, y);
        PlotFolded(dc, store.X(k), y);
        PointCount = store.Count();
        if (CheckAbortConditions(y)) break;
        if (store.CompactIfFull()) SampleInterval *= 2;
        PointCount = store.Count();
        // The axis doubles, up to the end of the run.
        const float grown = plans::GrowTimeAxis(Plot.m_fXMax, float(t), float(runTime + ts / 2), float(runTime + ts / 2));
        if (grown != Plot.m_fXMax) {
            Plot.SetAxisTitles();
            Plot.ClearPage(dc);
            Plot.m_fXMax = grown;
            Plot.DrawXAxis(dc);
            Plot.DrawYAxis(dc);
            Plot.m_bPenUp = 1;
            for (int j = 0; j < store.Count(); ++j) PlotFolded(dc, store.X(j), store.Y(0, j));
        }
        if (g_bLivePlotRepaint) InitLivePlot(dc);
    }
    PointCount = store.Count();
}

void CEcRun::RunEcnBoth(DrawContext& dc)
{
    if (!MainBuffersOk()) return;
    if (!(std::isfinite(SampleInterval) && SampleInterval > 0)) {
        loops::RefuseRun(*this, VariantLoopText::kIntervalRefused);
        return;
    }
    RunWordD = 2;  // 270
    SetSampleTimer(SampleInterval);
    const float x0 = StartAxis(*this);
    YAxisMagnitude = Sensitivity;
    YAxisMagnitude2 = 0.00001f;
    // The current on the left, the potential on the right.
    auto panels = [&](float xMax, const loops::StoredPoints* s) {
        for (int side = 0; side < 2; ++side) {
            if (side == 0) SetupViewport(dc);
            else SetupViewportDual(dc);
            const float m = side == 0 ? YAxisMagnitude : YAxisMagnitude2;
            Plot.m_iDspData = side;
            Plot.SetAxisTitles();
            if (s) Plot.ClearPage(dc);
            Plot.m_fXMin = 0;
            Plot.m_fXMax = xMax;
            Plot.m_fYMin = -m;
            Plot.m_fYMax = m;
            Plot.DrawXAxis(dc);
            Plot.DrawYAxis(dc);
            float* saved = side == 0 ? PanelRanges : PanelRanges + 4;
            saved[0] = 0;
            saved[1] = xMax;
            saved[2] = -m;
            saved[3] = m;
            if (!s) continue;
            Plot.m_bPenUp = 1;
            for (int j = 0; j < s->Count(); ++j) PlotFolded(dc, s->X(j), s->Y(side, j));
        }
        SelectFullPage(dc);
    };
    panels(x0, nullptr);

    Knock();
    SetRelay93(0);
    SetRelay91(1);
    SetRelay92(1);
    if (PreRunTriggerAndQuiet(dc)) return;
    if (!LinkOK) return;
    SetRange8Temp(0, 0, 0);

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
    loops::SecondChannelExit endCopy{*this};
    End end{*this};
    PointCount = 0;
    float e = 0;
    if (!MeasureLevel(*this, dc, &e)) return;
    OpenCircuitE = e;
    // The highest gain takes a tenth of the level through its bias path.
    float bias = EcnGain == 3 ? std::clamp(10 * OpenCircuitE, -9.999f, 9.999f) : OpenCircuitE;
    SetBiasPositive(bias);
    const float g = GainOf(EcnGain);
    ApplyGain(*this, EcnGain);

    SetNoiseSampling(*this, SampleInterval / 2 - 5 * TransferTimeLimit);
    if (!loops::StartRunCommand(*this, dc, 30)) return;

    loops::StoredPoints store(MainX, MainY, loops::UsableLength(*this), 2, loops::Compaction::PairMeans);
    loops::ExpectTimedPoints(*this, SampleInterval);
    const double ts = SampleInterval;
    const double runTime = RunTime;
    double t = 0;
    double charge = 0;  // the current's, kept in the engine for the charge abort
    ChargeOffset = 0;
    float xMax = x0;
    StartTick = int32_t(GetTickCount());
    for (;;) {
        t += ts;
        if (PollStopPause(dc)) break;
        if (t > runTime + ts / 2) {
            SendStopPair();
            break;
        }
        const float c1 = ReadUInt40Wait(dc);
        if (loops::ReadFailed(*this)) break;
        const float c2 = ReadUInt40Wait(dc);
        if (loops::ReadFailed(*this)) break;
        const float u = loops::ConvertCode(c1, ConversionsPerSample, AdcFullScale, AdcOffset, AdcGain);
        const float w = -loops::ConvertCode(c2, ConversionsPerSample, AdcFullScale2, AdcOffset2, AdcGain2);
        if (std::fabs(u) > OverflowLevel) {
            if (!Overflow) MessageBeep(0);
            DrawStatus(dc, 100, StatusLineY2, VariantLoopText::kEcnCurrentOverflow);
            Overflow = 1;
        }
        if (std::fabs(w) > OverflowLevel) {
            if (!Overflow2) MessageBeep(0);
            DrawStatus(dc, 5100, StatusLineY2, VariantLoopText::kEcnPotentialOverflow);
            Overflow2 = 1;
        }
        const float i = -u * ActiveSensitivity;
        const float p = w / g;
        charge += double(i) * ts;
        ChargeOffset = float(charge);
        LogValue(float(t));
        LogValue(i);
        LogValue(p);
        const float values[2] = {i, p};
        const int k = store.Add(float(t), values);
        if (k < 0) continue;
        float* currents = store.YSeries(0);
        if (CurrentPolarity == 0) currents[k] = -currents[k];
        store.YSeries(1)[k] = p;  // the last reading's potential, not a mean
        const float y = currents[k];
        StatusText = Format(VariantLoopText::kEcnBothStatus, double(store.X(k)), double(OpenCircuitE), double(y),
                            double(p));
        DrawStatus(dc, 100, StatusLineY, StatusText);
        SetupViewport(dc);
        RescaleLivePlot(dc, y);
        PlotFolded(dc, store.X(k), y);
        SetupViewportDual(dc);
        RescaleRightPanel(dc, p);
        PlotFolded(dc, store.X(k), p);
        SelectFullPage(dc);
        PointCount = store.Count();
        if (CheckAbortConditions(y)) break;
        if (store.CompactIfFull()) SampleInterval *= 2;
        PointCount = store.Count();
        const float grown = plans::GrowTimeAxis(xMax, float(t), float(runTime + ts / 2), float(runTime + ts / 2));
        if (grown != xMax) {
            xMax = grown;
            panels(xMax, &store);
        }
        if (g_bLivePlotRepaint) InitLivePlot(dc);
    }
    PointCount = store.Count();
}
