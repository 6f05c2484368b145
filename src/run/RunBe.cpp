// Bulk electrolysis with coulometry: an optional preelectrolysis whose final current becomes
// the background, then the electrolysis at its potential until the current has decayed to
// the end ratio or the run time is over; the charge is integrated on the PC.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "run/DcRunLoops.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "run/LoopTexts.h"
#include "run/NiceScale.h"
#include "run/RunFlags.h"

using loops::ReadFailed;

namespace {

// Splits a conversion count into a low and a high 16-bit word: 70000 becomes 4464 and 1. Fractions
// are cut off. Zero, negative, NaN and infinite values give 0, and larger ones stop at 2^24, up to
// which a float holds every whole number, so the callers can put the count together again exactly.
void SplitCount(float v, int32_t* s1, int32_t* s2)
{
    const double c = v > 0 && std::isfinite(v) ? std::min(double(v), 16777216.0) : 0.0;
    const uint32_t u = uint32_t(c);
    *s2 = int32_t(u >> 16);
    *s1 = int32_t(u & 0xFFFF);
}

// std::clamp would pass a NaN through, so anything not finite becomes 0 V, an infinite value too.
float ClampE(float e) { return std::isfinite(e) ? std::clamp(e, -10.0f, 10.0f) : 0.0f; }

// The mean of the stored currents that ends the preelectrolysis: all of them up to 1 s of
// data, the last second's up to 100 s, else the last hundredth.
float BackgroundCurrent(const CEcRun& r)
{
    const int m = r.PointCount;
    if (m <= 0) return 0;
    // RunBeElectrolysis leaves the times as (p + 1) * interval, so a single point's time is the
    // interval itself.
    const float dx = m > 1 ? r.MainX[1] - r.MainX[0] : r.MainX[0];
    int count = m;
    // At 0.1 s a point, 300 points are 30 s and the last 10 are taken; 2000 points are 200 s and
    // the last 20 are taken.
    if (!(m * dx <= 1)) count = m * dx < 100 ? int(1 / dx + 0.5f) : m / 100;
    // Both formulas can give 0, as 50 points of 2 s do with 50 / 100, and the sum is divided by
    // this count.
    count = std::clamp(count, 1, m);
    double sum = 0;
    // The currents lie directly behind the m charges, where the last step of RunBeElectrolysis
    // puts them.
    for (int p = m - count; p < m; ++p) sum += r.MainY[m + p];
    return float(sum / count);
}

}  // namespace

float BeRelativeCurrent(const CEcRun& r, float current)
{
    const float i0 = r.BeInitialCurrent;
    // NAN stands for "no ratio". Callers test it with isfinite before they show the ratio or end
    // on it.
    if (i0 == 0 || !std::isfinite(i0)) return NAN;
    return std::fabs(current / i0);
}

// Runs RunBeElectrolysis up to twice, with RunWordD 0 for the preelectrolysis and 1 for the
// electrolysis. Everything that call changes, such as the interval, the range and the stop flags,
// is set again before the second one.
void RunBe(CEcRun& r, DrawContext& dc)
{
    if (!r.MainBuffersOk()) return;
    // 1, 2. Range, switches, words of the frame.
    if (r.AutoSensitivity) {
        r.SetSensitivity(3);
        r.SetRange8Temp(0, 0, 0);
        r.RunTailWords[2] = 1;
    } else {
        r.SetSensitivity(r.SensitivityCode);
        r.RunTailWords[2] = 0;
    }
    r.ActiveSensitivity = r.SensitivityScale(r.SensitivityCode);
    // The loop works out the scale anew for each sample and has to repeat this division.
    if (r.AccessoryCode == 3) r.ActiveSensitivity /= 10;
    r.SetSwitches6(0, 0, 0);
    r.RunTailWords[1] = r.IntDummyCell;
    r.RunTailWords[3] = r.FourElectrodeMode;
    // 3. Knocks.
    loops::Knocks(r, 1, 1);

    // 4. Preelectrolysis.
    if (r.PreelectrolysisTime > 0.0001f) {
        r.SetPotentials(0, ClampE(r.PreelectrolysisE));
        r.TransferMode = 4;
        r.RunWordD = 0;
        r.SampleInterval = 0.1f;
        r.SetSampleTimer(0.1f);
        // 5 ms of each 0.1 s are left free of conversions. At 2 microseconds a conversion that
        // makes about 47500, which fits the low word.
        SplitCount((0.1f - 0.005f) / r.ConversionTime, &r.AveragingCount, &r.AveragingShift);
        // Put together from the two words, not from the quotient, so that readings are divided by
        // the whole count left after the cut.
        r.ConversionsPerSample = float(r.AveragingShift) * 65536 + float(r.AveragingCount);
        r.SetSwitches6(6, 0, 6);
        RunBeElectrolysis(r, dc);
        if (r.LinkLost || r.ReadStatus == CEcRun::ReadTimedOut || r.ReadStatus == CEcRun::ReadLinkLost) return;
        // BeCharge receives a current here. It has to be taken before the second phase overwrites
        // the arrays.
        r.BeCharge = BackgroundCurrent(r);
        r.Plot.SetAxisTitles();
        r.Plot.CreateTools(dc);
        r.Plot.ClearPage(dc);
    }

    // 5. Electrolysis; a stop in the preelectrolysis ended only that phase.
    r.SetPotentials(0, ClampE(r.InitE));
    // Automatic ranging may have left another range at the end of the preelectrolysis.
    if (r.AutoSensitivity) {
        r.SetSensitivity(3);
        r.SetRange8Temp(0, 0, 0);
    }
    // Left set, the stop of the first phase would end this one as well.
    g_bStopRun = 0;
    r.Stopped = 0;
    r.ReadStatus = CEcRun::ReadOk;
    r.PointCount = 0;
    r.RunWordD = 1;
    // The interval is taken from SampleInterval2 because the preelectrolysis set SampleInterval to
    // 0.1 and RunBeElectrolysis may have doubled it.
    r.SampleInterval = r.SampleInterval2;
    const float c = r.TransferTimeLimit, t = r.ConversionTime;
    // The limit lies just below 0.1, so an interval of 0.1 s takes the slow branch despite float
    // rounding. RunBeElectrolysis makes the same comparison and the two must agree. In the fast
    // branch ten conversions at 1 ms fill the 0.01 s that it counts per sample.
    if (r.SampleInterval < 0.099999) {
        r.TransferMode = 3;
        r.AveragingCount = 10;
        r.AveragingShift = 0;
        r.ConversionsPerSample = 10;
        r.SetSampleTimer(0.001f);
    } else {
        r.SetSampleTimer(r.SampleInterval);
        r.TransferMode = 4;
        float v = (r.SampleInterval - 0.005f) / t;
        // A sum of 65536 sixteen-bit codes is at most 4294901760 and still fits in 32 bits; a
        // larger count needs the wider transfer.
        if (v > 65536) r.TransferMode = 5;
        if (!r.AutoSensitivity) {
            // On a fixed range the time kept free is one c for each unit of the transfer width,
            // four or five. The mode chosen above is therefore decided again.
            v = (r.SampleInterval - 4 * c) / t;
            r.TransferMode = 4;
            if (v > 65536) {
                r.TransferMode = 5;
                v = (r.SampleInterval - 5 * c) / t;
            }
        }
        SplitCount(v, &r.AveragingCount, &r.AveragingShift);
        r.ConversionsPerSample = float(r.AveragingShift) * 65536 + float(r.AveragingCount);
        if (!r.AutoSensitivity) {
            // The 0.0001 keeps an exact decade from being cut to the one below. With 0.1 s and
            // code 6 the second word is 5 - 6 + 3 = 2 and the third is 6 - 2 = 4. With code 1 the
            // second would be 7 and is held at 6.
            const int a = std::max(0, int(std::log10(r.SampleInterval2 / 3e-7) + 0.0001) - r.SensitivityCode + 3);
            r.SetSwitches6(5, std::min(a, 6), int(std::log10(r.SampleInterval / 1e-7) + 0.0001) - 2);
        }
    }
    RunBeElectrolysis(r, dc);
}

// Samples one phase until its time is over, the end ratio is reached, or a stop, an abort
// condition or a failed reading ends it. While it runs, MainY holds the charges in its first half
// and the mean currents in its second. At the end the currents are moved up behind the charges.
void RunBeElectrolysis(CEcRun& r, DrawContext& dc)
{
    const bool electrolysis = r.RunWordD == 1;
    // 1, 2. Start; samples per stored point.
    r.SendCommand(27);
    double dt;
    int k;
    if (r.SampleInterval < 0.099999) {
        dt = 0.01;
        // The interval becomes a whole number of 10 ms samples, at least one: 0.05 s gives 5,
        // while 0.025 s gives 2 and so becomes 0.02 s.
        k = std::max(1, int(r.SampleInterval2 / 0.01f + 0.1f));
        r.SampleInterval = float(k) * 0.01f;
    } else {
        dt = r.SampleInterval;
        k = 1;
    }
    // Keeps the first k. Thinning the arrays doubles k later, but the display and the end test go
    // on at the original pace.
    const int samplesPerDisplay = k;
    loops::ExpectTimedPoints(r, dt);
    // 3. Live plot.
    float xMax = std::min(1000 * r.SampleInterval, r.RunTime);
    if (!electrolysis && r.PreelectrolysisTime < 1000 * r.SampleInterval) xMax = r.PreelectrolysisTime;
    r.Plot.m_fXMin = 0;
    r.Plot.m_fXMax = xMax;
    r.Plot.m_fYMin = 0;
    r.Plot.m_fYMax = 1.1f;
    r.Plot.DrawXAxis(dc);
    r.Plot.DrawYAxis(dc);
    if (!electrolysis) r.DrawStatus(dc, 100, r.StatusLineY2, LoopText::kPreelectrolysis);

    // 4.
    const int d = std::min(r.DataLength, r.Capacity());
    const int half = d / 2;
    const int mode = r.TransferMode;
    const int width = mode == 3 ? 3 : mode == 5 ? 5 : 4;
    // At least 1, since each raw sum is divided by it.
    const float n = r.ConversionsPerSample > 0 ? r.ConversionsPerSample : 1;
    double time = 0, pointSum = 0, displaySum = 0, i0Sum = 0;
    r.BeInitialCurrent = 0;
    int j = 0, inPoint = 0, inDisplay = 0;
    long samples = 0;
    r.ChargeOffset = 0;
    r.PointCount = 0;
    r.Plot.m_bPenUp = 1;

    // 5. Samples.
    for (;;) {
        // Time moves on before the reading, so the first sample belongs to dt, not to 0.
        time += dt;
        if (r.AutoSensitivity) {
            // With automatic ranging a range byte comes before every reading. Both must be read in
            // this order or the stream falls out of step.
            r.SensitivityCode = r.ReadByteWait(dc);
            if (ReadFailed(r)) break;
        }
        float raw = loops::ReadWidth(r, dc, width);
        if (ReadFailed(r)) break;
        r.ActiveSensitivity = r.SensitivityScale(r.SensitivityCode);
        if (r.AccessoryCode == 3) r.ActiveSensitivity /= 10;
        // The mean code less 32768 is the signed part of full scale: a mean of 49152 is half of
        // it, before offset and gain are taken out.
        const float a = ((raw / n - 32768) * r.AdcFullScale / 32768 - r.AdcOffset) / r.AdcGain;
        float i = -a * r.ActiveSensitivity;
        if (r.CurrentPolarity == 0) i = -i;
        // ChargeOffset is the running charge. Each sample adds its current times dt, so 1e-6 A
        // over 0.1 s adds 1e-7.
        r.ChargeOffset += float(i * dt);
        pointSum += i;
        displaySum += i;
        ++samples;
        // The mean of the first displayed group is the reference for all ratios. It is ready
        // before that group is shown, so a run with a nonzero initial current starts at 100
        // percent.
        if (samples <= samplesPerDisplay) {
            i0Sum += i;
            if (samples == samplesPerDisplay) r.BeInitialCurrent = float(i0Sum / samplesPerDisplay);
        }
        if (electrolysis) {
            r.LogValue(float(time));
            r.LogValue(r.ChargeOffset);
            r.LogValue(i);
        }
        // 5.8. A stored point; full arrays keep every second point.
        if (++inPoint == k) {
            r.MainX[j] = float(time);
            r.MainY[j] = r.ChargeOffset;
            r.MainY[half + j] = float(pointSum / k);
            // With d = 16, half is 8. The eighth point triggers the thinning, and points 1, 3, 5
            // and 7 move to 0 to 3. Keeping the later of each pair leaves the times at whole
            // multiples of the doubled interval, which the last loop of this function relies on.
            if (j + 1 == half) {
                for (int p = 0; p < d / 4; ++p) {
                    r.MainX[p] = r.MainX[2 * p + 1];
                    r.MainY[p] = r.MainY[2 * p + 1];
                    r.MainY[half + p] = r.MainY[half + 2 * p + 1];
                }
                // One less than the points kept, because ++j follows.
                j = d / 4 - 1;
                k *= 2;
                r.SampleInterval *= 2;
            }
            ++j;
            r.PointCount = j;
            pointSum = 0;
            inPoint = 0;
        }
        // 5.9. Status and plot every displayed group; with no initial current there is no
        // ratio to show or to end on.
        if (++inDisplay == samplesPerDisplay) {
            const float current = float(displaySum / samplesPerDisplay);
            const float relative = BeRelativeCurrent(r, current);
            const bool ratioKnown = std::isfinite(relative);
            const float ratio = ratioKnown ? relative * 100 : 0.0f;
            if (electrolysis)
                r.StatusText = Format(r.AutoSensitivity ? LoopText::kBeStatusAuto : LoopText::kBeStatusManual, time,
                                    double(current), LoopText::kPercent, double(ratio), double(r.ChargeOffset),
                                    double(r.ActiveSensitivity));
            else
                r.StatusText = Format(r.AutoSensitivity ? LoopText::kBePreStatusAuto : LoopText::kBePreStatusManual, time,
                                    double(current), double(r.ChargeOffset), double(r.ActiveSensitivity));
            r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
            // The axis doubles and the page is cleared, so the stored points are drawn again, as
            // charge or as ratio, whichever the live plot shows.
            if (electrolysis && time > r.Plot.m_fXMax) {
                r.Plot.m_fXMax = r.Plot.m_fXMax > 0 ? r.Plot.m_fXMax * 2 : float(time * 2);
                r.Plot.SetAxisTitles();
                r.Plot.ClearPage(dc);
                r.Plot.DrawXAxis(dc);
                r.Plot.DrawYAxis(dc);
                r.Plot.m_bPenUp = 1;
                for (int p = 0; p < j; ++p) {
                    if (r.ProgressPlotFlag) r.PlotFolded(dc, r.MainX[p], std::fabs(r.MainY[p]));
                    else r.PlotFolded(dc, r.MainX[p], BeRelativeCurrent(r, r.MainY[half + p]));
                }
            }
            if (r.ProgressPlotFlag) {
                r.RescaleLivePlot(dc, r.ChargeOffset);
                r.PlotFolded(dc, float(time), std::fabs(r.ChargeOffset));
            } else if (ratioKnown) {
                r.PlotFolded(dc, float(time), relative);
            }
            displaySum = 0;
            inDisplay = 0;
            // The 0.001 s of slack absorbs the rounding of the summed time. The end ratio is in
            // percent, and 0 turns it off. The test of ratioKnown matters because an unknown ratio
            // is shown as 0, which would otherwise end the run at once.
            if (electrolysis &&
                (time + 0.001 > r.RunTime || (r.EndCurrentRatio > 0 && ratioKnown && ratio < r.EndCurrentRatio))) {
                r.SendStopPair();
                break;
            }
        }
        // 5.10 .. 5.12.
        if (r.PollStopPause(dc)) break;
        // Tested after every sample, not only after a displayed group.
        if (!electrolysis && time > r.PreelectrolysisTime) {
            r.SendStopPair();
            break;
        }
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
        if (r.CheckAbortConditions(i)) break;
    }

    // 6. The stored currents behind the charges.
    r.PumpedWait(100);
    r.CellOff();
    const int m = r.PointCount;
    for (int p = 0; p < m; ++p) {
        r.MainX[p] = float(p + 1) * r.SampleInterval;
        // Moving upwards in index order is sound because thinning keeps m below half, so no
        // current is overwritten before it has been copied.
        if (m + p < d) {
            r.MainX[m + p] = r.MainX[p];
            r.MainY[m + p] = r.MainY[half + p];
        }
    }
}
