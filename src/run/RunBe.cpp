// Bulk electrolysis with coulometry: an optional preelectrolysis whose final current becomes
// the background, then the electrolysis at its potential until the current has decayed to
// the end ratio or the run time is over; the charge is integrated on the PC.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "run/LoopTexts.h"
#include "run/NiceScale.h"
#include "run/RunFlags.h"

using loops::ReadFailed;

namespace {

void SplitCount(float v, int32_t* s1, int32_t* s2)
{
    const double c = v > 0 && std::isfinite(v) ? std::min(double(v), 16777216.0) : 0.0;
    const uint32_t u = uint32_t(c);
    *s2 = int32_t(u >> 16);
    *s1 = int32_t(u & 0xFFFF);
}

float ClampE(float e) { return std::isfinite(e) ? std::clamp(e, -10.0f, 10.0f) : 0.0f; }

// The mean of the stored currents that ends the preelectrolysis: all of them up to 1 s of
// data, the last second's up to 100 s, else the last hundredth.
float BackgroundCurrent(const CEcRun& r)
{
    const int m = r.PointCount;
    if (m <= 0) return 0;
    const float dx = m > 1 ? r.MainX[1] - r.MainX[0] : r.MainX[0];
    int count = m;
    if (!(m * dx <= 1)) count = m * dx < 100 ? int(1 / dx + 0.5f) : m / 100;
    count = std::clamp(count, 1, m);
    double sum = 0;
    for (int p = m - count; p < m; ++p) sum += r.MainY[m + p];
    return float(sum / count);
}

}  // namespace

float CEcRun::BeRelativeCurrent(float current) const
{
    const float i0 = BeInitialCurrent;
    if (i0 == 0 || !std::isfinite(i0)) return NAN;
    return std::fabs(current / i0);
}

void CEcRun::RunBe(DrawContext& dc)
{
    if (!MainBuffersOk()) return;
    // 1, 2. Range, switches, words of the frame.
    if (AutoSensitivity) {
        SetSensitivity(3);
        SetRange8Temp(0, 0, 0);
        RunTailWords[2] = 1;
    } else {
        SetSensitivity(SensitivityCode);
        RunTailWords[2] = 0;
    }
    ActiveSensitivity = SensitivityScale(SensitivityCode);
    if (AccessoryCode == 3) ActiveSensitivity /= 10;
    SetSwitches6(0, 0, 0);
    RunTailWords[1] = IntDummyCell;
    RunTailWords[3] = FourElectrodeMode;
    // 3. Knocks.
    loops::Knocks(*this, 1, 1);

    // 4. Preelectrolysis.
    if (PreelectrolysisTime > 0.0001f) {
        SetPotentials(0, ClampE(PreelectrolysisE));
        TransferMode = 4;
        RunWordD = 0;
        SampleInterval = 0.1f;
        SetSampleTimer(0.1f);
        SplitCount((0.1f - 0.005f) / ConversionTime, &AveragingCount, &AveragingShift);
        ConversionsPerSample = float(AveragingShift) * 65536 + float(AveragingCount);
        SetSwitches6(6, 0, 6);
        RunBeElectrolysis(dc);
        if (LinkLost || ReadStatus == ReadTimedOut || ReadStatus == ReadLinkLost) return;
        BeCharge = BackgroundCurrent(*this);
        Plot.SetAxisTitles();
        Plot.CreateTools(dc);
        Plot.ClearPage(dc);
    }

    // 5. Electrolysis; a stop in the preelectrolysis ended only that phase.
    SetPotentials(0, ClampE(InitE));
    if (AutoSensitivity) {
        SetSensitivity(3);
        SetRange8Temp(0, 0, 0);
    }
    g_bStopRun = 0;
    Stopped = 0;
    ReadStatus = ReadOk;
    PointCount = 0;
    RunWordD = 1;
    SampleInterval = SampleInterval2;
    const float c = TransferTimeLimit, t = ConversionTime;
    if (SampleInterval < 0.099999) {
        TransferMode = 3;
        AveragingCount = 10;
        AveragingShift = 0;
        ConversionsPerSample = 10;
        SetSampleTimer(0.001f);
    } else {
        SetSampleTimer(SampleInterval);
        TransferMode = 4;
        float v = (SampleInterval - 0.005f) / t;
        if (v > 65536) TransferMode = 5;
        if (!AutoSensitivity) {
            v = (SampleInterval - 4 * c) / t;
            TransferMode = 4;
            if (v > 65536) {
                TransferMode = 5;
                v = (SampleInterval - 5 * c) / t;
            }
        }
        SplitCount(v, &AveragingCount, &AveragingShift);
        ConversionsPerSample = float(AveragingShift) * 65536 + float(AveragingCount);
        if (!AutoSensitivity) {
            const int a = std::max(0, int(std::log10(SampleInterval2 / 3e-7) + 0.0001) - SensitivityCode + 3);
            SetSwitches6(5, std::min(a, 6), int(std::log10(SampleInterval / 1e-7) + 0.0001) - 2);
        }
    }
    RunBeElectrolysis(dc);
}

void CEcRun::RunBeElectrolysis(DrawContext& dc)
{
    const bool electrolysis = RunWordD == 1;
    // 1, 2. Start; samples per stored point.
    SendCommand(27);
    double dt;
    int k;
    if (SampleInterval < 0.099999) {
        dt = 0.01;
        k = std::max(1, int(SampleInterval2 / 0.01f + 0.1f));
        SampleInterval = float(k) * 0.01f;
    } else {
        dt = SampleInterval;
        k = 1;
    }
    const int samplesPerDisplay = k;
    loops::ExpectTimedPoints(*this, dt);
    // 3. Live plot.
    float xMax = std::min(1000 * SampleInterval, RunTime);
    if (!electrolysis && PreelectrolysisTime < 1000 * SampleInterval) xMax = PreelectrolysisTime;
    Plot.m_fXMin = 0;
    Plot.m_fXMax = xMax;
    Plot.m_fYMin = 0;
    Plot.m_fYMax = 1.1f;
    Plot.DrawXAxis(dc);
    Plot.DrawYAxis(dc);
    if (!electrolysis) DrawStatus(dc, 100, StatusLineY2, LoopText::kPreelectrolysis);

    // 4.
    const int d = std::min(DataLength, Capacity());
    const int half = d / 2;
    const int mode = TransferMode;
    const int width = mode == 3 ? 3 : mode == 5 ? 5 : 4;
    const float n = ConversionsPerSample > 0 ? ConversionsPerSample : 1;
    double time = 0, pointSum = 0, displaySum = 0, i0Sum = 0;
    BeInitialCurrent = 0;
    int j = 0, inPoint = 0, inDisplay = 0;
    long samples = 0;
    ChargeOffset = 0;
    PointCount = 0;
    Plot.m_bPenUp = 1;

    // 5. Samples.
    for (;;) {
        time += dt;
        if (AutoSensitivity) {
            SensitivityCode = ReadByteWait(dc);
            if (ReadFailed(*this)) break;
        }
        float raw = loops::ReadWidth(*this, dc, width);
        if (ReadFailed(*this)) break;
        ActiveSensitivity = SensitivityScale(SensitivityCode);
        if (AccessoryCode == 3) ActiveSensitivity /= 10;
        const float a = ((raw / n - 32768) * AdcFullScale / 32768 - AdcOffset) / AdcGain;
        float i = -a * ActiveSensitivity;
        if (CurrentPolarity == 0) i = -i;
        ChargeOffset += float(i * dt);
        pointSum += i;
        displaySum += i;
        ++samples;
        if (samples <= samplesPerDisplay) {
            i0Sum += i;
            if (samples == samplesPerDisplay) BeInitialCurrent = float(i0Sum / samplesPerDisplay);
        }
        if (electrolysis) {
            LogValue(float(time));
            LogValue(ChargeOffset);
            LogValue(i);
        }
        // 5.8. A stored point; full arrays keep every second point.
        if (++inPoint == k) {
            MainX[j] = float(time);
            MainY[j] = ChargeOffset;
            MainY[half + j] = float(pointSum / k);
            if (j + 1 == half) {
                for (int p = 0; p < d / 4; ++p) {
                    MainX[p] = MainX[2 * p + 1];
                    MainY[p] = MainY[2 * p + 1];
                    MainY[half + p] = MainY[half + 2 * p + 1];
                }
                j = d / 4 - 1;
                k *= 2;
                SampleInterval *= 2;
            }
            ++j;
            PointCount = j;
            pointSum = 0;
            inPoint = 0;
        }
        // 5.9. Status and plot every displayed group; with no initial current there is no
        // ratio to show or to end on.
        if (++inDisplay == samplesPerDisplay) {
            const float current = float(displaySum / samplesPerDisplay);
            const float relative = BeRelativeCurrent(current);
            const bool ratioKnown = std::isfinite(relative);
            const float ratio = ratioKnown ? relative * 100 : 0.0f;
            if (electrolysis)
                StatusText = Format(AutoSensitivity ? LoopText::kBeStatusAuto : LoopText::kBeStatusManual, time,
                                    double(current), LoopText::kPercent, double(ratio), double(ChargeOffset),
                                    double(ActiveSensitivity));
            else
                StatusText = Format(AutoSensitivity ? LoopText::kBePreStatusAuto : LoopText::kBePreStatusManual, time,
                                    double(current), double(ChargeOffset), double(ActiveSensitivity));
            DrawStatus(dc, 100, StatusLineY, StatusText);
            if (electrolysis && time > Plot.m_fXMax) {
                Plot.m_fXMax = Plot.m_fXMax > 0 ? Plot.m_fXMax * 2 : float(time * 2);
                Plot.SetAxisTitles();
                Plot.ClearPage(dc);
                Plot.DrawXAxis(dc);
                Plot.DrawYAxis(dc);
                Plot.m_bPenUp = 1;
                for (int p = 0; p < j; ++p) {
                    if (ProgressPlotFlag) PlotFolded(dc, MainX[p], std::fabs(MainY[p]));
                    else PlotFolded(dc, MainX[p], BeRelativeCurrent(MainY[half + p]));
                }
            }
            if (ProgressPlotFlag) {
                RescaleLivePlot(dc, ChargeOffset);
                PlotFolded(dc, float(time), std::fabs(ChargeOffset));
            } else if (ratioKnown) {
                PlotFolded(dc, float(time), relative);
            }
            displaySum = 0;
            inDisplay = 0;
            if (electrolysis &&
                (time + 0.001 > RunTime || (EndCurrentRatio > 0 && ratioKnown && ratio < EndCurrentRatio))) {
                SendStopPair();
                break;
            }
        }
        // 5.10 .. 5.12.
        if (PollStopPause(dc)) break;
        if (!electrolysis && time > PreelectrolysisTime) {
            SendStopPair();
            break;
        }
        if (g_bLivePlotRepaint) InitLivePlot(dc);
        if (CheckAbortConditions(i)) break;
    }

    // 6. The stored currents behind the charges.
    PumpedWait(100);
    CellOff();
    const int m = PointCount;
    for (int p = 0; p < m; ++p) {
        MainX[p] = float(p + 1) * SampleInterval;
        if (m + p < d) {
            MainX[m + p] = MainX[p];
            MainY[m + p] = MainY[half + p];
        }
    }
}
