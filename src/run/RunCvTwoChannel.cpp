// CV and LSV with a second signal beside the working electrode's current: a second working
// electrode's current or an auxiliary voltage, drawn in a right-hand panel and stored behind
// the first channel when the run ends, however it ends.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/Globals.h"
#include "link/CalibrationGlobals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/DcRunLoops.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "run/LoopTexts.h"
#include "run/RunFlags.h"
#include "run/RunPlans.h"
#include "catalogue/TechniqueId.h"

using loops::ReadFailed;

namespace {

// The status line of a two-channel point: technique row, i2 or V, with or without the
// auto-sensitivity scales.
std::string TwoChannelStatus(const CEcRun& r, bool aux, bool autoSens, int segment, float e, float i1, float q1,
                             float second)
{
    // The argument order must match each text. With an auxiliary voltage the first channel's scale
    // A1 comes before S, and there is no A2; with a second current S comes first, then both
    // scales.
    const double E = e, I1 = i1, Q1 = q1, S = second, A1 = r.ActiveSensitivity, A2 = r.ActiveSensitivity2;
    const double eoc = r.OpenCircuitE;
    if (r.TechniqueId == TechniqueId::Cv) {
        if (aux)
            return autoSens ? Format(LoopText::kCv2VAuto, long(segment), E, I1, Q1, A1, S)
                            : Format(LoopText::kCv2V, long(segment), E, I1, Q1, S);
        return autoSens ? Format(LoopText::kCv2I2Auto, long(segment), E, I1, Q1, S, A1, A2)
                        : Format(LoopText::kCv2I2, long(segment), E, I1, Q1, S);
    }
    // Only sweeps other than CV get here. The rows that start with eoc are used when InitEAtCenter
    // is set, and none of these rows shows a segment number.
    if (r.InitEAtCenter) {
        if (aux)
            return autoSens ? Format(LoopText::kLsv2EocVAuto, eoc, E, I1, Q1, A1, S)
                            : Format(LoopText::kLsv2EocV, eoc, E, I1, Q1, S);
        return autoSens ? Format(LoopText::kLsv2EocI2Auto, eoc, E, I1, Q1, S, A1, A2)
                        : Format(LoopText::kLsv2EocI2, eoc, E, I1, Q1, S);
    }
    if (aux) return autoSens ? Format(LoopText::kLsv2VAuto, E, I1, Q1, A1, S) : Format(LoopText::kLsv2V, E, I1, Q1, S);
    return autoSens ? Format(LoopText::kLsv2I2Auto, E, I1, Q1, S, A1, A2) : Format(LoopText::kLsv2I2, E, I1, Q1, S);
}

}  // namespace

// Per point of a two-channel sweep after its readings: both channels converted, checked,
// stored, logged, shown and drawn. 1 when an abort condition ended the run.
int TwoChannelPoint(CEcRun& r, DrawContext& dc, uint32_t k, float e, float a, float b, bool summed, int segment,
                    bool autoSens)
{
    // The second channel starts halfway through the usable buffer: with 10000 usable points, point
    // k goes to 5000 + k. Both loops stop at the same half, which keeps the first channel from
    // running into the second.
    const int half = std::min(r.DataLength, r.Capacity()) / 2;
    // The swap must come before the conversion, because each channel has its own full scale,
    // offset and gain.
    if (r.ChannelSwap) std::swap(a, b);
    // Summed readings are brought back to one conversion's size, which the mid-code of 32768 below
    // relies on.
    if (summed) {
        a /= r.ConversionsPerSample;
        b /= r.ConversionsPerSample;
    }
    // Code 32768 is zero. With a full scale of 10, no offset and a gain of 1, code 49152 gives
    // 16384 * 10 / 32768 = 5.
    const float v1 = ((a - 32768) * r.AdcFullScale / 32768 - r.AdcOffset) / r.AdcGain;
    const float v2 = ((b - 32768) * r.AdcFullScale2 / 32768 - r.AdcOffset2) / r.AdcGain2;
    // Either channel can raise the overflow, and each has its own message. The point is still
    // converted, stored and drawn.
    if (std::fabs(v1) > r.OverflowLevel || std::fabs(v2) > r.OverflowLevel) {
        if (!r.Overflow) MessageBeep(0);
        if (std::fabs(v1) > r.OverflowLevel) r.DrawStatus(dc, 100, r.StatusLineY2, LoopText::kOverflow);
        if (std::fabs(v2) > r.OverflowLevel) r.DrawStatus(dc, 5100, r.StatusLineY2, LoopText::kOverflow2);
        r.SetOverflow();
    }
    const bool aux = r.RunTailWords[6] == 2;
    float y1 = -v1 * r.ActiveSensitivity;
    // An auxiliary voltage has no sensitivity to multiply by, but the polarity setting below still
    // flips its sign along with the current's.
    float y2 = aux ? -v2 : -v2 * r.ActiveSensitivity2;
    if (r.CurrentPolarity == 0) {
        y1 = -y1;
        y2 = -y2;
    }
    r.MainX[k] = e;
    r.MainY[k] = y1;
    r.MainY[half + k] = y2;
    // Step over scan rate is the time per point: 0.001 V at 0.1 V/s is 0.01 s, so 1e-5 A adds 1e-7
    // C. Only the first channel is integrated.
    r.ChargeOffset += y1 * r.SampleInterval / r.ScanRate;
    // Each point logs three values in this order, so 1200 points of 4-byte values make 14400
    // bytes.
    r.LogValue(e);
    r.LogValue(y1);
    r.LogValue(y2);
    r.StatusText = TwoChannelStatus(r, aux, autoSens, segment, e, y1, r.ChargeOffset, y2);
    // Each drawing call depends on the viewport selected before it: full page for the status line,
    // then left panel, then right. The full page is selected again at the end for whatever draws
    // next.
    r.SelectFullPage(dc);
    r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
    r.SetupViewport(dc);
    r.RescaleLivePlot(dc, y1);
    r.PlotFolded(dc, e, y1);
    r.SetupViewportDual(dc);
    r.RescaleRightPanel(dc, y2);
    r.PlotFolded(dc, e, y2);
    r.SelectFullPage(dc);
    // The second channel is tested only when the first has not already met an abort condition.
    return r.CheckAbortConditions(y1) || r.CheckAbortConditions(y2);
}

// Both panels framed from the panel ranges, titles and axes drawn, ranges kept.
void FrameTwoPanels(CEcRun& r, DrawContext& dc, float xMin, float xMax, bool aux)
{
    // Entries 0 to 3 are the left panel's x minimum, x maximum, y minimum and y maximum; 4 to 7
    // are the same for the right. They are filled before either viewport is set up.
    r.PanelRanges[0] = r.PanelRanges[4] = xMin;
    r.PanelRanges[1] = r.PanelRanges[5] = xMax;
    r.PanelRanges[2] = -r.YAxisMagnitude;
    r.PanelRanges[3] = r.YAxisMagnitude;
    r.PanelRanges[6] = -r.YAxisMagnitude2;
    r.PanelRanges[7] = r.YAxisMagnitude2;
    r.SetupViewport(dc);
    r.Plot.m_bAuxVoltage = 0;
    r.Plot.SetAxisTitles();
    r.Plot.DrawXAxis(dc);
    r.Plot.DrawYAxis(dc);
    // The limits are read back once the axes are drawn, and before the right panel is set up in
    // the same Plot object.
    r.PanelRanges[0] = r.Plot.m_fXMin;
    r.PanelRanges[1] = r.Plot.m_fXMax;
    r.PanelRanges[2] = r.Plot.m_fYMin;
    r.PanelRanges[3] = r.Plot.m_fYMax;
    r.SetupViewportDual(dc);
    // Set before the titles are made, so that the right axis is titled for a voltage or a current;
    // the left panel always clears it.
    r.Plot.m_bAuxVoltage = aux ? 1 : 0;
    r.Plot.SetAxisTitles();
    r.Plot.DrawXAxis(dc);
    r.Plot.DrawYAxis(dc);
    r.PanelRanges[4] = r.Plot.m_fXMin;
    r.PanelRanges[5] = r.Plot.m_fXMax;
    r.PanelRanges[6] = r.Plot.m_fYMin;
    r.PanelRanges[7] = r.Plot.m_fYMax;
    r.SelectFullPage(dc);
}

// Plans and frames the sweep, then reads pairs until the plan, the buffer, the user, a failed read
// or an abort condition ends it. Unlike the dual-electrode loop it can average several pairs into
// one point, and it moves the potential on after storing a point instead of before reading one.
void RunCvTwoChannel(CEcRun& r, DrawContext& dc)
{
    // Plan.
    CvPlanInput in = loops::CvInputOf(r);
    in.auxSignal = r.AuxInputOn;
    in.adcFullScale = r.AdcFullScale;
    in.potentialGain = g_fAdcFs1;
    in.potentialOffset = g_fAdcOff1;
    in.channels = CvChannels::TwoChannel;
    const CvPlan plan = PlanCv(in);
    if (!plan.ok || !r.MainBuffersOk()) return;
    r.RunTailWords[5] = 0;
    if (!loops::ApplyCvPlan(r, plan)) return;
    r.RunTailWords[7] = 0;
    if (r.ChannelSwap && r.Electrode2DiffScan) {
        r.SetPotentials(0, r.E2d);
        r.SetBiasNegative(-r.E2d);
    }
    r.YAxisMagnitude = plan.liveScale;
    r.YAxisMagnitude2 = plan.liveScale2;
    const bool aux = r.AuxInputOn != 0;
    FrameTwoPanels(r, dc, plan.xMin, plan.xMax, aux);

    // Drop knock, pre-run steps.
    if (!loops::SweepPreRun(r, dc)) return;

    // Start.
    if (r.AutoSensitivity) {
        r.SetSwitches6(r.Filter1, 4, 5);
        r.SetPositioner126(0, 5);
    }
    loops::StartSpectrometer(r);
    r.PointCount = 0;
    // Created only once the pre-run steps have passed, so an earlier return moves no data. It is
    // declared before the SweepExit guard and therefore destroyed after it.
    loops::SecondChannelExit rearrange{r};
    r.SendCommand(13);
    int j = 0;
    loops::SweepExit exit{r, j};
    const int mode = r.TransferMode;
    const bool buffered = mode == 40 || mode == 41;
    const uint32_t n = plan.totalPoints;
    loops::BeginSweep(r, dc, buffered, n);
    bool reversePending = false;
    uint32_t k = 0;
    // Mode 40 ends after half the planned points, so a plan of 1200 gives 600. Only the buffered
    // branch uses this limit.
    const uint32_t last = mode == 40 ? n / 2 : n;
    const int f = plan.readingsPerSample;
    const double si = r.SampleInterval;
    const double dE = std::trunc(si / 0.0001 + 0.5) * 0.0001;
    double e = r.InitE;
    if (si > 0.001001) {
        // For a 5 mV step, buffered modes and mode 54 start a full 5 mV from InitE; the others
        // start at half the step cut to whole millivolts, 2 mV.
        const double offset = (buffered || mode == 54) ? dE : std::trunc(si * 1000 / 2) / 1000;
        e += r.SweepDirection ? offset : -offset;
    }
    const int segments = int(std::trunc(r.SweepSegments));
    const uint32_t capacity = uint32_t(std::min(r.DataLength, r.Capacity()) / 2);
    const int width = mode == 44 || mode == 54 ? 4 : (mode == 45 || mode == 46) ? 5 : 2;
    const bool summed = mode >= 44;

    for (;;) {
        if (buffered) {
            // Buffered modes return here without looking at Stop or Reverse, which only the live
            // branch checks.
            if (k == last || k >= capacity) return;
        } else {
            if (loops::LiveSweepChecks(r, dc, j, reversePending, segments, k == n || k >= capacity))
                return;
        }

        // Readings: first channel then second, F pairs averaged (mode 54 keeps the last).
        double sumA = 0, sumB = 0;
        float a = 0, b = 0;
        // Buffered modes deliver one pair per point; live modes read as many as the plan asks for.
        // The count must be at least 1, since the averages divide by it.
        const int pairs = buffered ? 1 : f;
        for (int i = 0; i < pairs; ++i) {
            if (mode == 54) {
                r.SensitivityCode = r.ReadByteWait(dc);
                if (ReadFailed(r)) return;
            }
            a = loops::ReadWidth(r, dc, width);
            // A failed read returns at once, so a point with only some of its readings is never
            // stored.
            if (ReadFailed(r)) return;
            if (mode == 54) {
                r.Range121Word = r.ReadByteWait(dc);
                if (ReadFailed(r)) return;
            }
            b = loops::ReadWidth(r, dc, width);
            if (ReadFailed(r)) return;
            sumA += a;
            sumB += b;
        }
        // Each mode 54 pair carries its own range bytes, and codes taken on different ranges
        // cannot be averaged. The last pair is kept, matching the range codes left in r.
        if (mode != 54) {
            a = float(sumA / pairs);
            b = float(sumB / pairs);
        } else {
            r.ActiveSensitivity = r.SensitivityScale(r.SensitivityCode);
            if (r.AccessoryCode == 3) r.ActiveSensitivity /= 10;
            // The second channel reports its range on the index scale (one decade below).
            r.ActiveSensitivity2 = r.SensitivityScale(r.Range121Word + 1);
        }
        // An abort returns before k and PointCount move on, so PointCount covers only the points
        // that passed.
        if (TwoChannelPoint(r, dc, k, float(e), a, b, summed, j + 1, mode == 54)) return;

        // e already held this point's potential, starting from InitE and its offset, so it
        // advances only after the point has been stored.
        loops::NextReflectedPotential(r, e, dE, j);
        ++k;
        r.PointCount = int32_t(k);
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
    }
}
