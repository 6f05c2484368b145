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
#include "variants/loops/CommandWordMap.h"
#include "variants/loops/Galvanostat.h"
#include "variants/loops/GalvanostaticSteps.h"
#include "variants/loops/LoopConventions.h"
#include "variants/loops/SegmentSampling.h"
#include "variants/loops/StoredPoints.h"
#include "variants/loops/TimePlans.h"
#include "variants/loops/VariantLoopTexts.h"

void CEcRun::RunCpcr(DrawContext& dc)
{
    if (!MainBuffersOk()) return;
    const bool booster = AccessoryCode == 3;
    if (!galv::CurrentFits(Current, booster) || !galv::CurrentFits(AnodicCurrent, booster)) {
        loops::RefuseRun(*this, VariantLoopText::kCurrentRefused);
        return;
    }
    const double ramp = std::fabs((double(Current) - AnodicCurrent) / ScanRate);
    if (!(ScanRate > 0) || !std::isfinite(ramp) || ramp <= 0) {
        loops::RefuseRun(*this, VariantLoopText::kScanRateRefused);
        return;
    }
    if (!(SampleInterval > 0) || !std::isfinite(SampleInterval)) {
        loops::RefuseRun(*this, VariantLoopText::kStorageIntervalRefused);
        return;
    }
    // 1, 2. Both currents in the larger one's range (the final one on a tie).
    InitPN = AnodicCurrent < Current ? 0.0f : 1.0f;
    const float initial = Current, final = AnodicCurrent;
    const bool finalLarger = std::fabs(final) >= std::fabs(initial);
    const float larger = std::fabs(finalLarger ? final : initial), smaller = std::fabs(finalLarger ? initial : final);
    const float scaledLarger = SelectGalvanostatRange(larger);
    const float scaledSmaller = larger > 0 ? smaller / larger * scaledLarger : 0.0f;
    // A positive current goes out as a negative code.
    float u = (finalLarger ? scaledSmaller : scaledLarger) * (initial > 0 ? -1.0f : 1.0f);
    float f = (finalLarger ? scaledLarger : scaledSmaller) * (final > 0 ? -1.0f : 1.0f);
    if (CurrentPolarity == 0) u = -u, f = -f;

    // 3 .. 5. Points of the ramp: at least ten down to 0.1 ms points, within the budget.
    float t = SampleInterval;
    const int64_t budget = t < 2 * TransferTimeLimit2 ? BlockSize : loops::UsableLength(*this);
    const galv::RampPoints plan = galv::PlanRampPoints(ramp, t, budget);
    const int64_t points = plan.points;
    t = plan.interval;
    SampleInterval = t;
    RunWordA = int32_t(std::clamp<int64_t>(points, 1, std::numeric_limits<int32_t>::max()));
    StepCode32A((f - u) / float(RunWordA));

    // 6, 7. Sampling.
    const galv::Sampling sampling = galv::ChooseSampling(t, TransferTimeLimit, TransferTimeLimit2, ConversionTime, 2e-6f);
    TransferMode = sampling.mode;
    if (sampling.mode == 1) SetAveragingCount(sampling.averagingInterval);
    else AveragingCount = sampling.count;
    float averagingFactor = sampling.averagingFactor;

    // 8 .. 10. Plot, knocks, preconditioning.
    Plot.m_fXMin = 0;
    Plot.m_fXMax = float(ramp);
    Plot.m_fYMin = LowE;
    Plot.m_fYMax = HighE;
    Plot.DrawXAxis(dc);
    Plot.DrawYAxis(dc);
    loops::Knocks(*this, 600, 100);
    if (PrecondOn && (PrecondT1 > 0 || PrecondT2 > 0 || PrecondT3 > 0)) {
        CellOn();
        if (PreRunPreconditioning(dc)) return;
        CellOff();
    }

    // 11, 12. Gain on the command-123 path and the switching codes.
    SendCommand(48);
    const galv::GainChoice gain = galv::Command123Gain(galv::Window(HighE, LowE), 0.95f, 0.095f);
    galv::ApplyCommand123Gain(*this, gain);
    galv::SetSwitchingCodes(*this, gain.k, averagingFactor);

    // 13 .. 15. Filters, galvanostat mode in the larger current's range, the run.
    SetSwitches6(Filter1, GainStage, Filter3);
    cmdwords::Word<294>(*this) = FourElectrodeMode;
    SendCommand(48);
    PreRunDeposition(dc);
    PreRunTriggerAndQuiet(dc);
    SendCommand(40);
    if (!LinkOK) return;
    if (RotateDuringRun) RotatorOn();
    else RotatorOff();
    SetPotentials(u, 0);
    SetSampleTimer(t);
    if (!loops::StartRunCommand(*this, dc, 68)) return;

    const float t0 = t;
    loops::StoredPoints store(MainX, MainY, loops::UsableLength(*this), 1, loops::Compaction::PairMeans);
    PointCount = 0;
    int64_t left = points;
    const int width = loops::CodeWidth(TransferMode);
    const float timeoutMs = float(TransferMode == 1 ? ramp * 1000 : double(t) * 1000);
    loops::ExpectTimedPoints(*this, t);
    for (int64_t p = 1;; ++p) {
        // A time-out shows in ReadStatus; a code of 0 is a reading like any other.
        float code = 0;
        switch (TransferMode) {
        case 1: code = ReadUInt16Timed(dc, timeoutMs); break;
        case 2: code = ReadUInt16Wait(dc); break;
        default: code = width == 4 ? ReadUInt32Timed(dc, timeoutMs) : ReadUInt24Timed(dc, timeoutMs); break;
        }
        if (loops::ReadFailed(*this)) break;
        if (TransferMode == 1 || TransferMode == 2) averagingFactor = 1;
        if (TransferMode == 2) IdleStep(dc);
        const float time = float(double(p) * t0);
        const float e = galv::PotentialOf(ChannelVolts(code / averagingFactor), gain.k);
        LogValue(time);
        LogValue(e);
        if (PollStopPause(dc)) break;
        const bool last = --left <= 0;
        StatusText = Format(VariantLoopText::kRampStatus, double(time), double(e));
        DrawStatus(dc, 100, StatusLineY, StatusText);
        galv::PlotAndStore(*this, dc, store, time, e);
        if (g_bLivePlotRepaint) InitLivePlot(dc);
        if (last) {
            // Every point of the ramp is in: the instrument is stopped here.
            WriteByte(27);
            PumpedWait(StatusPeriod);
            WriteByte(27);
            PumpedWait(100);
            break;
        }
    }

    CellOff();
    SendCommand(41);
    SendCommand(47);
    galv::SpaceOnSampleInterval(*this, store);
}

void CEcRun::RunIstep(DrawContext& dc)
{
    if (!MainBuffersOk()) return;
    if (AuxInputOn) {
        loops::RefuseRun(*this, VariantLoopText::kIstepAuxRefused);
        return;
    }
    // A step current no range carries would run at no current at all.
    const bool booster = AccessoryCode == 3;
    for (int i = 0; i < loops::kSegments; ++i) {
        if (!galv::CurrentFits(StepE[i], booster)) {
            loops::RefuseRun(*this, VariantLoopText::kCurrentRefused);
            return;
        }
    }

    // 1 .. 5, 7, 8. Interval, enabled steps and samples, as the potential steps plan them
    // (the currents play no part there); the budget never exceeds the buffers.
    plans::StepsInput in;
    for (int i = 0; i < loops::kSegments; ++i) in.stepTime[i] = StepTime[i];
    in.cycles = SweepSegments;
    in.interval = SampleInterval;
    in.dataLength = DataLength > 0 ? DataLength : Capacity();
    in.maxPoints = BlockSize;
    in.capacity = loops::UsableLength(*this);
    in.minFastInterval = TransferTimeLimit2;
    in.window = 1e30f;
    const plans::StepsPlan plan = plans::PlanSteps(in);
    if (plan.error) {
        ShowError(17);
        LoopRefused = 1;
        return;
    }
    const float t = plan.interval;
    SampleInterval = t;

    // 6. One range for all steps, that of the largest magnitude; an all-zero table sends
    // zero codes in the 0 A row's range.
    const galv::SharedRange range = galv::ShareRange(StepE, loops::kSegments, booster);
    float ratio = range.ratio;
    if (CurrentPolarity == 0) ratio = -ratio;
    cmdwords::Word<187>(*this) = range.index;
    loops::ClearSegmentTable(*this);
    for (int i = 0; i < loops::kSegments; ++i) {
        if (!plan.enabled[i]) StepTime[i] = 0;
        loops::SegmentWord(*this, loops::SegmentRow::Enabled, i) = plan.enabled[i];
        loops::SegmentWord(*this, loops::SegmentRow::Points, i) = int32_t(plan.samples[i]);
        if (!plan.enabled[i]) continue;
        loops::SegmentWord(*this, loops::SegmentRow::PotentialCode, i) =
            PotentialCode(float(double(StepE[i]) * double(ratio)));
        // For this run the row carries the step's current range.
        loops::SegmentWord(*this, loops::SegmentRow::Mode, i) = range.index;
    }
    const uint32_t total = plan.total;
    RunWordA = int32_t(std::min<uint32_t>(total, 0x7FFFFFFF));
    RunDuration = float(double(total) * t);
    RunTime = t;
    // 9. Sampling, one set-up for every step.
    loops::SetStepSampling(*this);

    // 10 .. 12. Plot, knocks, preconditioning.
    Plot.m_fXMin = 0;
    Plot.m_fXMax = plan.xMax;
    Plot.m_bReverseX = XAxisReversed;
    Plot.m_fYMin = LowE;
    Plot.m_fYMax = HighE;
    Plot.DrawXAxis(dc);
    Plot.DrawYAxis(dc);
    loops::Knocks(*this, 600, 100);
    if (PrecondOn && (PrecondT1 > 0 || PrecondT2 > 0 || PrecondT3 > 0)) {
        CellOn();
        if (PreRunPreconditioning(dc)) return;
        CellOff();
    }

    // 13, 14.
    SetPotentials(0, 0);
    PreRunDeposition(dc);
    PreRunTriggerAndQuiet(dc);
    if (RotateDuringRun) RotatorOn();
    else RotatorOff();
    SetSwitches6(Filter1, GainStage, Filter3);
    cmdwords::Word<294>(*this) = FourElectrodeMode;
    SendCommand(40);
    if (!LinkOK) return;
    SetSampleTimer(t);
    if (!loops::StartRunCommand(*this, dc, 88)) return;

    // The sample loop: every sample stored while the buffers hold it.
    const int mode = TransferMode;
    const int width = mode == 3 ? 3 : mode == 4 ? 4 : mode == 5 ? 5 : 2;
    const float divisor = mode >= 3 ? ConversionsPerSample : 1;
    const int room = loops::UsableLength(*this);
    PointCount = 0;
    StartTick = int32_t(GetTickCount());
    loops::ExpectTimedPoints(*this, t);
    for (uint32_t k = 0; k < total; ++k) {
        const float code = loops::ReadWidth(*this, dc, width);
        if (loops::ReadFailed(*this)) break;
        if (mode >= 3) IdleStep(dc);
        if (Stopped) break;
        const float x = float(double(k + 1) * t);
        const float e = -loops::ConvertCode(code, divisor, AdcFullScale, AdcOffset, AdcGain);
        const bool stored = int64_t(k) < room;
        if (stored) {
            MainX[k] = x;
            MainY[k] = e;
        }
        LogValue(x);
        LogValue(e);
        StatusText = Format(VariantLoopText::kIstepStatus, double(x), double(e));
        DrawStatus(dc, 100, StatusLineY, StatusText);
        if (mode != 1 && (e > HighE || e < LowE)) {
            if (stored) PointCount = int(k + 1);
            DrawStatus(dc, 100, StatusLineY2, VariantLoopText::kIstepLimit);
            WriteByte(27);
            PumpedWait(StatusPeriod);
            WriteByte(27);
            PumpedWait(100);
            break;
        }
        if (x > Plot.m_fXMax && std::isfinite(x)) {
            for (int j = 0; j < 64 && x > Plot.m_fXMax; ++j) Plot.m_fXMax *= 2;
            Plot.SetAxisTitles();
            Plot.ClearPage(dc);
            Plot.DrawXAxis(dc);
            Plot.DrawYAxis(dc);
            Plot.m_bPenUp = 1;
            for (int j = 0; j < PointCount; ++j) PlotFolded(dc, MainX[j], MainY[j]);
        }
        RescaleLivePlot(dc, e);
        PlotFolded(dc, x, e);
        if (stored) PointCount = int(k + 1);
        if (g_bLivePlotRepaint) InitLivePlot(dc);
        if (CheckAbortConditions(e)) break;
    }

    CellOff();
    SendCommand(41);
}

// Potentiometric stripping: the pre-run steps deposit at Deposition E and wait the quiet time;
// a constant current then strips the deposit and the potential is recorded until the
// instrument sees it reach Final E and ends the run.
void CEcRun::RunPsa(DrawContext& dc)
{
    if (!MainBuffersOk()) return;
    const bool booster = AccessoryCode == 3;
    const float magnitude = std::fabs(Current);
    if (!galv::CurrentFits(magnitude, booster)) {
        loops::RefuseRun(*this, VariantLoopText::kCurrentRefused);
        return;
    }
    if (!(SampleInterval > 0) || !std::isfinite(SampleInterval)) {
        loops::RefuseRun(*this, VariantLoopText::kStorageIntervalRefused);
        return;
    }

    // 1 .. 3. The window from the deposition to the final potential; the plot.
    InitE = DepositionE;
    if (FinalE < InitE) {
        InitPN = 0;
        LowE = FinalE;
        HighE = InitE;
    } else {
        InitPN = 1;
        LowE = InitE;
        HighE = FinalE;
    }
    float t = SampleInterval;
    Plot.m_fXMin = 0;
    Plot.m_fXMax = 1000 * t;
    Plot.m_fYMin = std::min(DepositionE, FinalE);
    Plot.m_fYMax = std::max(DepositionE, FinalE);
    Plot.DrawXAxis(dc);
    Plot.DrawYAxis(dc);

    // 4, 5. Knocks, then deposition and quiet time; a stop there or a lost link skips the
    // stripping but not the end steps.
    loops::Knocks(*this, 600, 100);
    const auto end = [this] {
        CellOff();
        SendCommand(41);
        SendCommand(47);
    };
    if (DepositionTime > 1e-6f) {
        CellOn();
        if (PreRunPreconditioning(dc) || !LinkOK) return end();
    }
    if (PreRunDeposition(dc) || PreRunTriggerAndQuiet(dc) || !LinkOK) return end();

    // 6, 7. Cell off while the stripping is set up; sampling never faster than the averaged
    // modes allow.
    CellOff();
    if (RotateDuringRun) RotatorOn();
    else RotatorOff();
    SetPotentials(0, 0);
    cmdwords::Word<270>(*this) = 0;
    t = std::max(t, 2 * TransferTimeLimit2);
    SampleInterval = t;
    const galv::Sampling sampling = galv::ChooseSampling(t, TransferTimeLimit, TransferTimeLimit2, ConversionTime);
    TransferMode = sampling.mode;
    if (sampling.mode == 1) SetAveragingCount(sampling.averagingInterval);
    else AveragingCount = sampling.count;
    float averagingFactor = sampling.averagingFactor;

    // 8. Gain from the window, unless the second channel records an external voltage.
    galv::GainChoice gain;
    if (!AuxInputOn) gain = galv::RangeCommandGain(galv::Window(HighE, LowE));
    galv::ApplyRangeCommandGain(*this, gain);
    galv::SetSwitchingCodes(*this, gain.k, averagingFactor);

    // 9 .. 11. Filters, the stripping current: oxidising after a deposition below Final E.
    SetSwitches6(Filter1, 0, Filter3);
    SendCommand(48);
    cmdwords::Word<294>(*this) = FourElectrodeMode;
    float q = std::fabs(SelectGalvanostatRange(magnitude));
    cmdwords::Word<292>(*this) = cmdwords::Word<187>(*this);
    cmdwords::Word<293>(*this) = cmdwords::Word<187>(*this);
    if (InitPN > 0) q = -q;
    cmdwords::Word<175>(*this) = PotentialCode(magnitude > 1e-11f ? q : 0.0f);
    cmdwords::Word<176>(*this) = cmdwords::Word<175>(*this);

    // 12, 13. The relays, galvanostat mode, the run.
    SetRelay93(1);
    SetRelay92(1);
    SendCommand(40);
    if (!LinkOK) return end();
    Sleep(5);
    RunWordA = 1;
    cmdwords::Word<270>(*this) = 0;
    // One stripping segment, ended by the instrument at Final E: a segment count left from
    // another technique would drive the same current on past it.
    SweepSegments = 1;
    SetSampleTimer(t);
    if (!loops::StartRunCommand(*this, dc, 28)) return end();

    const float t0 = t;
    loops::StoredPoints store(MainX, MainY, loops::UsableLength(*this), 1, loops::Compaction::PairMeans);
    PointCount = 0;
    const int width = loops::CodeWidth(TransferMode);
    loops::ExpectTimedPoints(*this, t);
    for (long p = 1;; ++p) {
        int status = 0;
        float code = 0;
        if (!galv::ReadStatusAndCodes(*this, dc, TransferMode == 1, width, &status, &code, 1)) break;
        if (TransferMode == 1 || TransferMode == 2) averagingFactor = 1;
        else IdleStep(dc);
        if (Stopped) break;
        const float time = float(double(p) * t0);
        const float e = galv::PotentialOf(ChannelVolts(code / averagingFactor), gain.k);
        LogValue(time);
        LogValue(e);
        StatusText = Format(VariantLoopText::kPsaStatus, double(time), double(e));
        DrawStatus(dc, 100, StatusLineY, StatusText);
        galv::PlotAndStore(*this, dc, store, time, e);
        if (PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) InitLivePlot(dc);
    }
    galv::SpaceOnSampleInterval(*this, store);
    end();
}
