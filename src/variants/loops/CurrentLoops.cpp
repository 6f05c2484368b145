// Chronopotentiometry with a current ramp: the instrument sweeps the current linearly from
// Initial Current to Final Current (a start code and an increment per point) and the loop
// records the potential. The instrument does not know when the ramp ends: the loop counts
// the points and stops it.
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
#include "variants/loops/LoopConventions.h"
#include "variants/loops/StoredPoints.h"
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
    for (int k = 0; k < 3; ++k) Range123Words[k] = gain.words[k];
    SetRange123(gain.words[0], gain.words[1], gain.words[2]);
    Sleep(5);
    PotentialGainK = gain.k;
    const galv::LimitCode low = galv::PotentialLimitCode(LowE, gain.k, AdcGain, AdcOffset, AdcFullScale, averagingFactor);
    const galv::LimitCode high = galv::PotentialLimitCode(HighE, gain.k, AdcGain, AdcOffset, AdcFullScale, averagingFactor);
    cmdwords::Word<296>(*this) = low.high;
    cmdwords::Word<295>(*this) = low.low;
    cmdwords::Word<298>(*this) = high.high;
    cmdwords::Word<297>(*this) = high.low;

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
        if (time > Plot.m_fXMax && std::isfinite(time)) {
            for (int k = 0; k < 64 && time > Plot.m_fXMax; ++k) Plot.m_fXMax *= 2;
            Plot.SetAxisTitles();
            Plot.ClearPage(dc);
            Plot.DrawXAxis(dc);
            Plot.DrawYAxis(dc);
            Plot.m_bPenUp = 1;
            for (int j = 0; j < store.Count(); ++j) PlotFolded(dc, store.X(j), store.Y(0, j));
        }
        PlotFolded(dc, time, e);
        if (store.Add(time, e) >= 0) {
            if (store.CompactIfFull()) SampleInterval *= 2;
            PointCount = store.Count();
        }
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
    for (int j = 0; j < store.Count(); ++j) MainX[j] = float(double(j + 1) * SampleInterval);
    PointCount = store.Count();
}
