// Chronopotentiometry with a current ramp: the instrument sweeps the current linearly from
// Initial Current to Final Current (a start code and an increment per point) and the loop
// records the potential. The instrument does not know when the ramp ends: the loop counts
// the points and stops it. Multi-current steps: up to twelve currents in one range, each for
// its step time, every sample stored; the loop watches the window itself.
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/ActivityFlags.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "loops/CommandWordMap.h"
#include "loops/Galvanostat.h"
#include "loops/GalvanostaticSteps.h"
#include "loops/LoopConventions.h"
#include "loops/RunLoopList.h"
#include "loops/RunLoopTexts.h"
#include "loops/SegmentSampling.h"
#include "loops/StoredPoints.h"
#include "loops/TimePlans.h"

void RunCpcr(CEcRun& r, DrawContext& dc)
{
    if (!r.MainBuffersOk()) return;
    const bool booster = r.AccessoryCode == 3;
    if (!galv::CurrentFits(r.Current, booster) || !galv::CurrentFits(r.AnodicCurrent, booster)) {
        loops::RefuseRun(r, RunLoopText::kCurrentRefused);
        return;
    }
    const double ramp = std::fabs((double(r.Current) - r.AnodicCurrent) / r.ScanRate);
    if (!(r.ScanRate > 0) || !std::isfinite(ramp) || ramp <= 0) {
        loops::RefuseRun(r, RunLoopText::kScanRateRefused);
        return;
    }
    if (!(r.SampleInterval > 0) || !std::isfinite(r.SampleInterval)) {
        loops::RefuseRun(r, RunLoopText::kStorageIntervalRefused);
        return;
    }
    // 1, 2. Both currents in the larger one's range (the final one on a tie).
    r.InitPN = r.AnodicCurrent < r.Current ? 0.0f : 1.0f;
    const float initial = r.Current, final = r.AnodicCurrent;
    const bool finalLarger = std::fabs(final) >= std::fabs(initial);
    const float larger = std::fabs(finalLarger ? final : initial), smaller = std::fabs(finalLarger ? initial : final);
    const float scaledLarger = SelectGalvanostatRange(r, larger);
    const float scaledSmaller = larger > 0 ? smaller / larger * scaledLarger : 0.0f;
    // A positive current goes out as a negative code.
    float u = (finalLarger ? scaledSmaller : scaledLarger) * (initial > 0 ? -1.0f : 1.0f);
    float f = (finalLarger ? scaledLarger : scaledSmaller) * (final > 0 ? -1.0f : 1.0f);
    if (r.CurrentPolarity == 0) u = -u, f = -f;

    // 3 .. 5. Points of the ramp: at least ten down to 0.1 ms points, within the budget.
    float t = r.SampleInterval;
    const int64_t budget = t < 2 * r.TransferTimeLimit2 ? r.BlockSize : loops::UsableLength(r);
    const galv::RampPoints plan = galv::PlanRampPoints(ramp, t, budget);
    const int64_t points = plan.points;
    t = plan.interval;
    r.SampleInterval = t;
    r.RunWordA = int32_t(std::clamp<int64_t>(points, 1, std::numeric_limits<int32_t>::max()));
    CEcRun::PutWords(r.Cmd13Word4, r.StepWords32((f - u) / float(r.RunWordA)));

    // 6, 7. Sampling.
    const galv::Sampling sampling = galv::ChooseSampling(t, r.TransferTimeLimit, r.TransferTimeLimit2, r.ConversionTime, 2e-6f);
    r.TransferMode = sampling.mode;
    if (sampling.mode == 1) r.SetAveragingCount(sampling.averagingInterval);
    else r.AveragingCount = sampling.count;
    float averagingFactor = sampling.averagingFactor;

    // 8 .. 10. Plot, knocks, preconditioning.
    r.Plot.m_fXMin = 0;
    r.Plot.m_fXMax = float(ramp);
    r.Plot.m_fYMin = r.LowE;
    r.Plot.m_fYMax = r.HighE;
    r.Plot.DrawXAxis(dc);
    r.Plot.DrawYAxis(dc);
    if (!loops::KnocksAndPrecondition(r, dc)) return;

    // 11, 12. Gain on the command-123 path and the switching codes.
    r.SendCommand(48);
    const galv::GainChoice gain = galv::Command123Gain(galv::Window(r.HighE, r.LowE), 0.95f, 0.095f);
    galv::ApplyCommand123Gain(r, gain);
    galv::SetSwitchingCodes(r, gain.k, averagingFactor);

    // 13 .. 15. Filters, galvanostat mode in the larger current's range, the run.
    r.SetSwitches6(r.Filter1, r.GainStage, r.Filter3);
    cmdwords::Word<294>(r) = r.FourElectrodeMode;
    r.SendCommand(48);
    r.PreRunDeposition(dc);
    r.PreRunTriggerAndQuiet(dc);
    r.SendCommand(40);
    if (!r.LinkOK) return;
    if (r.RotateDuringRun) r.RotatorOn();
    else r.RotatorOff();
    r.SetPotentials(u, 0);
    r.SetSampleTimer(t);
    if (!loops::StartRunCommand(r, dc, 68)) return;

    const float t0 = t;
    loops::StoredPoints store(r.MainX, r.MainY, loops::UsableLength(r), 1, loops::Compaction::PairMeans);
    r.PointCount = 0;
    int64_t left = points;
    const int width = loops::CodeWidth(r.TransferMode);
    const float timeoutMs = float(r.TransferMode == 1 ? ramp * 1000 : double(t) * 1000);
    loops::ExpectTimedPoints(r, t);
    for (int64_t p = 1;; ++p) {
        // A time-out shows in ReadStatus; a code of 0 is a reading like any other.
        float code = 0;
        switch (r.TransferMode) {
        case 1: code = r.ReadUInt16Timed(dc, timeoutMs); break;
        case 2: code = r.ReadUInt16Wait(dc); break;
        default: code = width == 4 ? r.ReadUInt32Timed(dc, timeoutMs) : r.ReadUInt24Timed(dc, timeoutMs); break;
        }
        if (loops::ReadFailed(r)) break;
        if (r.TransferMode == 1 || r.TransferMode == 2) averagingFactor = 1;
        if (r.TransferMode == 2) r.IdleStep(dc);
        const float time = float(double(p) * t0);
        const float e = galv::PotentialOf(r.ChannelVolts(code / averagingFactor), gain.k);
        r.LogValue(time);
        r.LogValue(e);
        if (r.PollStopPause(dc)) break;
        const bool last = --left <= 0;
        r.StatusText = Format(RunLoopText::kRampStatus, double(time), double(e));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        galv::PlotAndStore(r, dc, store, time, e);
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
        if (last) {
            // Every point of the ramp is in: the instrument is stopped here.
            r.WriteByte(27);
            r.PumpedWait(r.StatusPeriod);
            r.WriteByte(27);
            r.PumpedWait(100);
            break;
        }
    }

    r.CellOff();
    r.SendCommand(41);
    r.SendCommand(47);
    galv::SpaceOnSampleInterval(r, store);
}

void RunIstep(CEcRun& r, DrawContext& dc)
{
    if (!r.MainBuffersOk()) return;
    if (r.AuxInputOn) {
        loops::RefuseRun(r, RunLoopText::kIstepAuxRefused);
        return;
    }
    // A step current no range carries would run at no current at all.
    const bool booster = r.AccessoryCode == 3;
    for (int i = 0; i < loops::kSegments; ++i) {
        if (!galv::CurrentFits(r.StepE[i], booster)) {
            loops::RefuseRun(r, RunLoopText::kCurrentRefused);
            return;
        }
    }

    // 1 .. 5, 7, 8. Interval, enabled steps and samples, as the potential steps plan them
    // (the currents play no part there); the budget never exceeds the buffers.
    plans::StepsInput in;
    for (int i = 0; i < loops::kSegments; ++i) in.stepTime[i] = r.StepTime[i];
    in.cycles = r.SweepSegments;
    in.interval = r.SampleInterval;
    in.dataLength = r.DataLength > 0 ? r.DataLength : r.Capacity();
    in.maxPoints = r.BlockSize;
    in.capacity = loops::UsableLength(r);
    in.minFastInterval = r.TransferTimeLimit2;
    in.window = 1e30f;
    const plans::StepsPlan plan = plans::PlanSteps(in);
    if (plan.error) {
        r.ShowError(17);
        r.LoopRefused = 1;
        return;
    }
    const float t = plan.interval;
    r.SampleInterval = t;

    // 6. One range for all steps, that of the largest magnitude; an all-zero table sends
    // zero codes in the 0 A row's range.
    const galv::SharedRange range = galv::ShareRange(r.StepE, loops::kSegments, booster);
    float ratio = range.ratio;
    if (r.CurrentPolarity == 0) ratio = -ratio;
    cmdwords::Word<187>(r) = range.index;
    loops::ClearSegmentTable(r);
    for (int i = 0; i < loops::kSegments; ++i) {
        if (!plan.enabled[i]) r.StepTime[i] = 0;
        loops::SegmentWord(r, loops::SegmentRow::Enabled, i) = plan.enabled[i];
        loops::SegmentWord(r, loops::SegmentRow::Points, i) = int32_t(plan.samples[i]);
        if (!plan.enabled[i]) continue;
        loops::SegmentWord(r, loops::SegmentRow::PotentialCode, i) =
            r.PotentialCode(float(double(r.StepE[i]) * double(ratio)));
        // For this run the row carries the step's current range.
        loops::SegmentWord(r, loops::SegmentRow::Mode, i) = range.index;
    }
    const uint32_t total = plan.total;
    r.RunWordA = int32_t(std::min<uint32_t>(total, 0x7FFFFFFF));
    r.RunDuration = float(double(total) * t);
    r.RunTime = t;
    // 9. Sampling, one set-up for every step.
    loops::SetStepSampling(r);

    // 10 .. 12. Plot, knocks, preconditioning.
    r.Plot.m_fXMin = 0;
    r.Plot.m_fXMax = plan.xMax;
    r.Plot.m_bReverseX = r.XAxisReversed;
    r.Plot.m_fYMin = r.LowE;
    r.Plot.m_fYMax = r.HighE;
    r.Plot.DrawXAxis(dc);
    r.Plot.DrawYAxis(dc);
    if (!loops::KnocksAndPrecondition(r, dc)) return;

    // 13, 14.
    r.SetPotentials(0, 0);
    r.PreRunDeposition(dc);
    r.PreRunTriggerAndQuiet(dc);
    if (r.RotateDuringRun) r.RotatorOn();
    else r.RotatorOff();
    r.SetSwitches6(r.Filter1, r.GainStage, r.Filter3);
    cmdwords::Word<294>(r) = r.FourElectrodeMode;
    r.SendCommand(40);
    if (!r.LinkOK) return;
    r.SetSampleTimer(t);
    if (!loops::StartRunCommand(r, dc, 88)) return;

    // The sample loop: every sample stored while the buffers hold it.
    const int mode = r.TransferMode;
    const int width = mode == 3 ? 3 : mode == 4 ? 4 : mode == 5 ? 5 : 2;
    const float divisor = mode >= 3 ? r.ConversionsPerSample : 1;
    const int room = loops::UsableLength(r);
    r.PointCount = 0;
    r.StartTick = int32_t(GetTickCount());
    loops::ExpectTimedPoints(r, t);
    for (uint32_t k = 0; k < total; ++k) {
        const float code = loops::ReadWidth(r, dc, width);
        if (loops::ReadFailed(r)) break;
        if (mode >= 3) r.IdleStep(dc);
        if (r.Stopped) break;
        const float x = float(double(k + 1) * t);
        const float e = -loops::ConvertCode(code, divisor, r.AdcFullScale, r.AdcOffset, r.AdcGain);
        const bool stored = int64_t(k) < room;
        if (stored) {
            r.MainX[k] = x;
            r.MainY[k] = e;
        }
        r.LogValue(x);
        r.LogValue(e);
        r.StatusText = Format(RunLoopText::kIstepStatus, double(x), double(e));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        if (mode != 1 && (e > r.HighE || e < r.LowE)) {
            if (stored) r.PointCount = int(k + 1);
            r.DrawStatus(dc, 100, r.StatusLineY2, RunLoopText::kIstepLimit);
            r.WriteByte(27);
            r.PumpedWait(r.StatusPeriod);
            r.WriteByte(27);
            r.PumpedWait(100);
            break;
        }
        if (x > r.Plot.m_fXMax && std::isfinite(x)) {
            for (int j = 0; j < 64 && x > r.Plot.m_fXMax; ++j) r.Plot.m_fXMax *= 2;
            r.Plot.SetAxisTitles();
            r.Plot.ClearPage(dc);
            r.Plot.DrawXAxis(dc);
            r.Plot.DrawYAxis(dc);
            r.Plot.m_bPenUp = 1;
            for (int j = 0; j < r.PointCount; ++j) r.PlotFolded(dc, r.MainX[j], r.MainY[j]);
        }
        r.RescaleLivePlot(dc, e);
        r.PlotFolded(dc, x, e);
        if (stored) r.PointCount = int(k + 1);
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
        if (r.CheckAbortConditions(e)) break;
    }

    r.CellOff();
    r.SendCommand(41);
}

// Potentiometric stripping: the pre-run steps deposit at Deposition E and wait the quiet time;
// a constant current then strips the deposit and the potential is recorded until the
// instrument sees it reach Final E and ends the run.
void RunPsa(CEcRun& r, DrawContext& dc)
{
    if (!r.MainBuffersOk()) return;
    const bool booster = r.AccessoryCode == 3;
    const float magnitude = std::fabs(r.Current);
    if (!galv::CurrentFits(magnitude, booster)) {
        loops::RefuseRun(r, RunLoopText::kCurrentRefused);
        return;
    }
    if (!(r.SampleInterval > 0) || !std::isfinite(r.SampleInterval)) {
        loops::RefuseRun(r, RunLoopText::kStorageIntervalRefused);
        return;
    }

    // 1 .. 3. The window from the deposition to the final potential; the plot.
    r.InitE = r.DepositionE;
    if (r.FinalE < r.InitE) {
        r.InitPN = 0;
        r.LowE = r.FinalE;
        r.HighE = r.InitE;
    } else {
        r.InitPN = 1;
        r.LowE = r.InitE;
        r.HighE = r.FinalE;
    }
    float t = r.SampleInterval;
    r.Plot.m_fXMin = 0;
    r.Plot.m_fXMax = 1000 * t;
    r.Plot.m_fYMin = std::min(r.DepositionE, r.FinalE);
    r.Plot.m_fYMax = std::max(r.DepositionE, r.FinalE);
    r.Plot.DrawXAxis(dc);
    r.Plot.DrawYAxis(dc);

    // 4, 5. Knocks, then deposition and quiet time; a stop there or a lost link skips the
    // stripping but not the end steps.
    loops::Knocks(r, 600, 100);
    const auto end = [&r] {
        r.CellOff();
        r.SendCommand(41);
        r.SendCommand(47);
    };
    if (r.DepositionTime > 1e-6f) {
        r.CellOn();
        if (r.PreRunPreconditioning(dc) || !r.LinkOK) return end();
    }
    if (r.PreRunDeposition(dc) || r.PreRunTriggerAndQuiet(dc) || !r.LinkOK) return end();

    // 6, 7. Cell off while the stripping is set up; sampling never faster than the averaged
    // modes allow.
    r.CellOff();
    if (r.RotateDuringRun) r.RotatorOn();
    else r.RotatorOff();
    r.SetPotentials(0, 0);
    cmdwords::Word<270>(r) = 0;
    t = std::max(t, 2 * r.TransferTimeLimit2);
    r.SampleInterval = t;
    const galv::Sampling sampling = galv::ChooseSampling(t, r.TransferTimeLimit, r.TransferTimeLimit2, r.ConversionTime);
    r.TransferMode = sampling.mode;
    if (sampling.mode == 1) r.SetAveragingCount(sampling.averagingInterval);
    else r.AveragingCount = sampling.count;
    float averagingFactor = sampling.averagingFactor;

    // 8. Gain from the window, unless the second channel records an external voltage.
    galv::GainChoice gain;
    if (!r.AuxInputOn) gain = galv::RangeCommandGain(galv::Window(r.HighE, r.LowE));
    galv::ApplyRangeCommandGain(r, gain);
    galv::SetSwitchingCodes(r, gain.k, averagingFactor);

    // 9 .. 11. Filters, the stripping current: oxidising after a deposition below Final E.
    r.SetSwitches6(r.Filter1, 0, r.Filter3);
    r.SendCommand(48);
    cmdwords::Word<294>(r) = r.FourElectrodeMode;
    float q = std::fabs(SelectGalvanostatRange(r, magnitude));
    cmdwords::Word<292>(r) = cmdwords::Word<187>(r);
    cmdwords::Word<293>(r) = cmdwords::Word<187>(r);
    if (r.InitPN > 0) q = -q;
    cmdwords::Word<175>(r) = r.PotentialCode(magnitude > 1e-11f ? q : 0.0f);
    cmdwords::Word<176>(r) = cmdwords::Word<175>(r);

    // 12, 13. The relays, galvanostat mode, the run.
    r.SetRelay93(1);
    r.SetRelay92(1);
    r.SendCommand(40);
    if (!r.LinkOK) return end();
    r.Sleep(5);
    r.RunWordA = 1;
    cmdwords::Word<270>(r) = 0;
    // One stripping segment, ended by the instrument at Final E: a segment count left from
    // another technique would drive the same current on past it.
    r.SweepSegments = 1;
    r.SetSampleTimer(t);
    if (!loops::StartRunCommand(r, dc, 28)) return end();

    const float t0 = t;
    loops::StoredPoints store(r.MainX, r.MainY, loops::UsableLength(r), 1, loops::Compaction::PairMeans);
    r.PointCount = 0;
    const int width = loops::CodeWidth(r.TransferMode);
    loops::ExpectTimedPoints(r, t);
    for (long p = 1;; ++p) {
        int status = 0;
        float code = 0;
        if (!galv::ReadPoint(r, dc, width, &status, &code, &averagingFactor)) break;
        const float time = float(double(p) * t0);
        const float e = galv::PotentialOf(r.ChannelVolts(code / averagingFactor), gain.k);
        r.LogValue(time);
        r.LogValue(e);
        r.StatusText = Format(RunLoopText::kPsaStatus, double(time), double(e));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        galv::PlotAndStore(r, dc, store, time, e);
        if (r.PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
    }
    galv::SpaceOnSampleInterval(r, store);
    end();
}
