// Galvanostatic intermittent titration: current pulses of one polarity, each followed by a
// rest at no current, while the potential is recorded in 0.1 s blocks. The instrument times
// pulses and rests and changes the polarity (a new segment) when a pulse takes the potential
// to High E or Low E; the loop follows it through the status byte, and its own pulse-rest
// count only chooses the status text.
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/ActivityFlags.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "run/RunDispatch.h"
#include "loops/CommandWordMap.h"
#include "loops/Galvanostat.h"
#include "loops/GalvanostaticSteps.h"
#include "loops/LoopConventions.h"
#include "loops/RunLoopList.h"
#include "loops/RunLoopTexts.h"
#include "loops/StoredPoints.h"

namespace {

const char* GittText(int status, bool pulse)
{
    if (status == 0) return pulse ? RunLoopText::kGittCathodicPulse : RunLoopText::kGittCathodicRest;
    return pulse ? RunLoopText::kGittAnodicPulse : RunLoopText::kGittAnodicRest;
}

}  // namespace

void RunGitt(CEcRun& run, DrawContext& dc)
{
    if (!run.MainBuffersOk()) return;
    const bool booster = run.AccessoryCode == 3;
    // Current holds the anodic current of this technique, AnodicCurrent the cathodic one.
    if (!galv::CurrentFits(run.AnodicCurrent, booster) || !galv::CurrentFits(-run.Current, booster)) {
        loops::RefuseRun(run, RunLoopText::kCurrentRefused);
        return;
    }
    // 1, 2. Points of the pulses and rests; a point of whole 0.1 s blocks.
    const float t = run.SampleInterval;
    const galv::Blocks blocks = galv::TenthSecondBlocks(t, run.TransferTimeLimit, run.ConversionTime);
    if (!std::isfinite(t) || blocks.perPoint < 1) {
        loops::RefuseRun(run, RunLoopText::kBlockIntervalRefused);
        return;
    }
    const int32_t anodicPulse = std::min(galv::PointsOf(run.StepTime[0], t), 65535);
    const int32_t cathodicPulse = std::min(galv::PointsOf(run.StepTime[1], t), 65535);
    const int32_t anodicRest = std::min(galv::PointsOf(run.StepTime[2], t), 65535);
    const int32_t cathodicRest = std::min(galv::PointsOf(run.StepTime[3], t), 65535);
    cmdwords::Word<267>(run) = anodicPulse;
    cmdwords::Word<268>(run) = cathodicPulse;
    run.CurrentWords[0] = anodicRest;    // word 260
    run.CurrentWords[1] = cathodicRest;  // word 261
    cmdwords::Word<262>(run) = blocks.count;
    cmdwords::Word<263>(run) = blocks.perPoint;
    const float averagingFactor = float(blocks.count);
    run.SetSampleTimer(0.1f);

    // 3, 4. The plot; one knock.
    run.Plot.m_fXMin = 0;
    run.Plot.m_fXMax = 1000 * t;
    run.Plot.m_fYMin = run.LowE;
    run.Plot.m_fYMax = run.HighE;
    run.Plot.m_iDspData = 0;
    run.Plot.SetAxisTitles();
    run.Plot.DrawXAxis(dc);
    run.Plot.DrawYAxis(dc);
    run.Knock();
    run.PumpedWait(100);

    // 5, 6. Each current in its own range.
    run.SetPotentials(0, 0);
    cmdwords::Word<294>(run) = run.FourElectrodeMode;
    cmdwords::Word<175>(run) = run.PotentialCode(SelectGalvanostatRange(run, run.AnodicCurrent));
    cmdwords::Word<292>(run) = cmdwords::Word<187>(run);
    cmdwords::Word<176>(run) = run.PotentialCode(SelectGalvanostatRange(run, -run.Current));
    cmdwords::Word<293>(run) = cmdwords::Word<187>(run);

    // 7. Gain and the switching codes of a block sum.
    const galv::GainChoice gain = galv::RangeCommandGain(galv::Window(run.HighE, run.LowE));
    galv::ApplyRangeCommandGain(run, gain);
    galv::SetSwitchingCodes(run, gain.k, averagingFactor);

    // 8. Pre-run steps, galvanostat mode and the run.
    if (run.PreRunDeposition(dc)) return;
    if (run.PreRunTriggerAndQuiet(dc)) return;
    run.SendCommand(40);
    if (!run.LinkOK) return;
    if (!loops::StartRunCommand(run, dc, 18)) return;

    loops::StoredPoints store(run.MainX, run.MainY, loops::UsableLength(run), 1, loops::Compaction::PairMeans);
    run.PointCount = 0;
    int polarity = loops::SaturateInt(run.InitPN, 0, 1);
    auto cycleOf = [&](int p, int32_t& n, int32_t& r) {
        n = p == 1 ? anodicPulse : cathodicPulse;
        r = p == 1 ? anodicRest : cathodicRest;
    };
    int32_t n = 0, r = 0;
    cycleOf(polarity, n, r);
    long segment = 1;
    const char* text = GittText(polarity, true);
    loops::ExpectTimedPoints(run, t);
    for (;;) {
        const int status = run.ReadByteWait(dc);
        if (loops::ReadFailed(run) || status == 99) break;
        // The instrument changed the polarity: a new segment, its cycle from the start.
        if ((status == 0 || status == 1) && status != polarity) {
            ++segment;
            polarity = status;
            cycleOf(polarity, n, r);
        }
        double sum = 0;
        for (int b = 0; b < blocks.perPoint; ++b) {
            sum += double(run.ReadUInt32Wait(dc));
            if (loops::ReadFailed(run)) break;
        }
        if (loops::ReadFailed(run)) break;
        const float code = float(sum / blocks.perPoint);
        const float e = galv::PotentialOf(run.ChannelVolts(code / averagingFactor), gain.k);
        const float time = float(double(store.Count() + 1) * run.SampleInterval);
        if (n < 1) --r;
        else --n;
        if (r <= 0) cycleOf(polarity, n, r);
        const bool pulse = n >= 1;
        if (status == 0 || status == 1) text = GittText(status, pulse);
        run.StatusText = Format(text, segment, double(time), double(e));
        run.DrawStatus(dc, 100, run.StatusLineY, run.StatusText);
        run.RescaleLivePlot(dc, e);
        galv::PlotAndStore(run, dc, store, time, e);
        if (run.PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) run.InitLivePlot(dc);
    }

    run.CellOff();
    run.SendCommand(41);
    galv::SpaceOnSampleInterval(run, store);
}

// Potentiostatic intermittent titration: the potential moves in steps of Incr E from the
// rest potential to one limit, then across the window and back, each step a pulse and a
// rest held by the instrument; every 0.1 s block brings the current's range, the current and
// the potential. The instrument does not know when the run ends: the loop counts the points
// and stops it.
void RunPitt(CEcRun& r, DrawContext& dc)
{
    if (!r.MainBuffersOk()) return;
    if (!(r.IncrE > 0) || !std::isfinite(r.IncrE)) {
        loops::RefuseRun(r, RunLoopText::kIncrERefused);
        return;
    }
    const float t = r.SampleInterval;
    const galv::Blocks blocks = galv::TenthSecondBlocks(t, r.TransferTimeLimit, r.ConversionTime);
    if (!std::isfinite(t) || blocks.perPoint < 1) {
        loops::RefuseRun(r, RunLoopText::kBlockIntervalRefused);
        return;
    }
    // 1 .. 8. The steps from the rest potential.
    const float rest = galv::TruncateToMillivolts(r.MeasureOpenCircuit());
    if (!r.LinkOK) return;
    const galv::PittPlan plan = galv::PlanPitt(rest, r.HighE, r.LowE, r.IncrE, loops::SaturateInt(r.InitPN, 0, 1), r.PotentialLimit,
                                               r.StepTime[0], r.StepTime[1], t, r.SweepSegments);
    r.InitPN = float(plan.polarity);
    cmdwords::Word<291>(r) = plan.firstSteps;
    cmdwords::Word<292>(r) = plan.windowSteps;
    r.StartTick = int32_t(GetTickCount());
    r.RunDuration = float(plan.totalTime);
    cmdwords::Word<267>(r) = std::min(plan.pulsePoints, 65535);
    cmdwords::Word<268>(r) = std::min(plan.restPoints, 65535);
    cmdwords::Word<295>(r) = int32_t(std::clamp<int64_t>(plan.points, 0, 65535));
    // 9. 0.1 s blocks.
    cmdwords::Word<262>(r) = blocks.count;
    cmdwords::Word<263>(r) = blocks.perPoint;
    const float averagingFactor = float(blocks.count);
    r.SetSampleTimer(0.1f);

    // 10. Current above, potential below.
    const float width = std::min(float(plan.totalTime), 1000 * t);
    r.SetupViewport(dc);
    r.Plot.m_fXMin = 0;
    r.Plot.m_fXMax = width > 0 ? width : 1000 * t;
    r.Plot.m_fYMin = -1e-9f;
    r.Plot.m_fYMax = 1e-9f;
    r.Plot.m_iDspData = 0;
    r.Plot.SetAxisTitles();
    r.Plot.DrawXAxis(dc);
    r.Plot.DrawYAxis(dc);
    const float currentXMax = r.Plot.m_fXMax;
    r.SetupViewportDual(dc);
    r.Plot.m_fXMax = currentXMax;
    r.Plot.m_fYMin = plan.start < r.LowE ? plan.start : r.LowE - r.IncrE;
    r.Plot.m_fYMax = plan.start > r.HighE ? plan.start : r.HighE + r.IncrE;
    r.Plot.m_iDspData = 1;
    r.Plot.SetAxisTitles();
    r.Plot.DrawXAxis(dc);
    r.Plot.DrawYAxis(dc);
    r.SelectFullPage(dc);
    r.Knock();

    // 12 .. 14. Outputs, the step in codes, the run.
    r.SetPotentials(plan.firstOutput, plan.offset);
    cmdwords::Word<297>(r) = loops::SaturateInt(double(r.IncrE) / double(r.PotentialResolution) + 0.0001, 0, 65535);
    cmdwords::Word<294>(r) = r.FourElectrodeMode;
    if (r.PreRunDeposition(dc)) return;
    if (r.PreRunTriggerAndQuiet(dc)) return;
    if (!r.LinkOK) return;
    if (!loops::StartRunCommand(r, dc, 15)) return;

    const int length = loops::UsableLength(r);
    loops::StoredPoints store(r.MainX, r.MainY, length, 2, loops::Compaction::PairMeans);
    r.PointCount = 0;
    const bool booster = r.AccessoryCode == 3;
    int direction = plan.polarity;
    int segment = 1;
    const double stepTime = double(r.StepTime[0]) + r.StepTime[1];
    int64_t left = loops::SaturateInt(plan.firstSteps * stepTime / t, 0, std::numeric_limits<int32_t>::max());
    int64_t remaining = plan.points;
    loops::ExpectTimedPoints(r, 0.1);
    for (;;) {
        if (left == 1) {
            direction = 1 - direction;
            left = loops::SaturateInt(plan.windowSteps * stepTime / t, 0, std::numeric_limits<int32_t>::max());
            ++segment;
        } else {
            --left;
        }
        // Each block converts in its own range: a range that changes within a point must
        // not scale the other blocks' codes.
        double current = 0, potentialCode = 0;
        bool failed = false;
        for (int b = 0; b < blocks.perPoint && !failed; ++b) {
            const int range = r.ReadByteWait(dc);
            if (loops::ReadFailed(r)) break;
            cmdwords::Word<187>(r) = range;
            float scale = r.SensitivityScale(range);
            if (booster) scale /= 10;
            const float codeI = r.ReadUInt32Wait(dc);
            if (loops::ReadFailed(r)) break;
            const float codeE = r.ReadUInt32Wait(dc);
            if (loops::ReadFailed(r)) break;
            current += double(r.ChannelVolts(codeI / averagingFactor)) * scale;
            potentialCode += codeE;
        }
        failed = loops::ReadFailed(r);
        if (failed) break;
        float i = float(current / blocks.perPoint);
        if (r.CurrentPolarity == 0) i = -i;
        const float c = float(potentialCode / blocks.perPoint);
        const float e = -((c / averagingFactor - 32768) * r.AdcFullScale2 / 32768 - r.AdcOffset2) / r.AdcGain2;
        const float time = float(double(store.Count() + 1) * r.SampleInterval);
        r.StatusText = Format(RunLoopText::kPittStatus, segment, direction, double(time), double(i), double(e));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        r.SetupViewport(dc);
        r.RescaleLivePlot(dc, i);
        r.PlotFolded(dc, time, i);
        r.SetupViewportDual(dc);
        r.RescaleRightPanel(dc, e);
        r.PlotFolded(dc, time, e);
        r.SelectFullPage(dc);
        const float values[2] = {i, e};
        const int k = store.Add(time, values);
        if (k >= 0) {
            r.LogValue(store.X(k));
            r.LogValue(store.Y(0, k));
            r.LogValue(store.Y(1, k));
            if (store.CompactIfFull()) r.SampleInterval *= 2;
            r.PointCount = store.Count();
        }
        if (r.PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
        if (--remaining <= 0) {
            r.WriteByte(27);
            r.PumpedWait(100);
            r.WriteByte(27);
            r.PumpedWait(100);
            break;
        }
    }

    r.CellOff();
    galv::SpaceOnSampleInterval(r, store);
    // The potentials after the currents, on the same times.
    const float* potentials = store.YSeries(1);
    for (int j = 0; j < r.PointCount; ++j) {
        r.MainX[r.PointCount + j] = r.MainX[j];
        r.MainY[r.PointCount + j] = potentials[j];
    }
}
