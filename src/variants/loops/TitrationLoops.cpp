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
#include "variants/loops/CommandWordMap.h"
#include "variants/loops/Galvanostat.h"
#include "variants/loops/GalvanostaticSteps.h"
#include "variants/loops/LoopConventions.h"
#include "variants/loops/StoredPoints.h"
#include "variants/loops/VariantLoopTexts.h"

namespace {

const char* GittText(int status, bool pulse)
{
    if (status == 0) return pulse ? VariantLoopText::kGittCathodicPulse : VariantLoopText::kGittCathodicRest;
    return pulse ? VariantLoopText::kGittAnodicPulse : VariantLoopText::kGittAnodicRest;
}

}  // namespace

void CEcRun::RunGitt(DrawContext& dc)
{
    if (!MainBuffersOk()) return;
    const bool booster = AccessoryCode == 3;
    // Current holds the anodic current of this technique, AnodicCurrent the cathodic one.
    if (!galv::CurrentFits(AnodicCurrent, booster) || !galv::CurrentFits(-Current, booster)) {
        loops::RefuseRun(*this, VariantLoopText::kCurrentRefused);
        return;
    }
    // 1, 2. Points of the pulses and rests; a point of whole 0.1 s blocks.
    const float t = SampleInterval;
    const galv::Blocks blocks = galv::TenthSecondBlocks(t, TransferTimeLimit, ConversionTime);
    if (!std::isfinite(t) || blocks.perPoint < 1) {
        loops::RefuseRun(*this, VariantLoopText::kBlockIntervalRefused);
        return;
    }
    const int32_t anodicPulse = std::min(galv::PointsOf(StepTime[0], t), 65535);
    const int32_t cathodicPulse = std::min(galv::PointsOf(StepTime[1], t), 65535);
    const int32_t anodicRest = std::min(galv::PointsOf(StepTime[2], t), 65535);
    const int32_t cathodicRest = std::min(galv::PointsOf(StepTime[3], t), 65535);
    cmdwords::Word<267>(*this) = anodicPulse;
    cmdwords::Word<268>(*this) = cathodicPulse;
    CurrentWords[0] = anodicRest;    // word 260
    CurrentWords[1] = cathodicRest;  // word 261
    cmdwords::Word<262>(*this) = blocks.count;
    cmdwords::Word<263>(*this) = blocks.perPoint;
    const float averagingFactor = float(blocks.count);
    SetSampleTimer(0.1f);

    // 3, 4. The plot; one knock.
    Plot.m_fXMin = 0;
    Plot.m_fXMax = 1000 * t;
    Plot.m_fYMin = LowE;
    Plot.m_fYMax = HighE;
    Plot.m_iDspData = 0;
    Plot.SetAxisTitles();
    Plot.DrawXAxis(dc);
    Plot.DrawYAxis(dc);
    Knock();
    PumpedWait(100);

    // 5, 6. Each current in its own range.
    SetPotentials(0, 0);
    cmdwords::Word<294>(*this) = FourElectrodeMode;
    cmdwords::Word<175>(*this) = PotentialCode(SelectGalvanostatRange(AnodicCurrent));
    cmdwords::Word<292>(*this) = cmdwords::Word<187>(*this);
    cmdwords::Word<176>(*this) = PotentialCode(SelectGalvanostatRange(-Current));
    cmdwords::Word<293>(*this) = cmdwords::Word<187>(*this);

    // 7. Gain and the switching codes of a block sum.
    const galv::GainChoice gain = galv::RangeCommandGain(galv::Window(HighE, LowE));
    galv::ApplyRangeCommandGain(*this, gain);
    galv::SetSwitchingCodes(*this, gain.k, averagingFactor);

    // 8. Pre-run steps, galvanostat mode and the run.
    if (PreRunDeposition(dc)) return;
    if (PreRunTriggerAndQuiet(dc)) return;
    SendCommand(40);
    if (!LinkOK) return;
    if (!loops::StartRunCommand(*this, dc, 18)) return;

    loops::StoredPoints store(MainX, MainY, loops::UsableLength(*this), 1, loops::Compaction::PairMeans);
    PointCount = 0;
    int polarity = loops::SaturateInt(InitPN, 0, 1);
    auto cycleOf = [&](int p, int32_t& n, int32_t& r) {
        n = p == 1 ? anodicPulse : cathodicPulse;
        r = p == 1 ? anodicRest : cathodicRest;
    };
    int32_t n = 0, r = 0;
    cycleOf(polarity, n, r);
    long segment = 1;
    const char* text = GittText(polarity, true);
    loops::ExpectTimedPoints(*this, t);
    for (;;) {
        const int status = ReadByteWait(dc);
        if (loops::ReadFailed(*this) || status == 99) break;
        // The instrument changed the polarity: a new segment, its cycle from the start.
        if ((status == 0 || status == 1) && status != polarity) {
            ++segment;
            polarity = status;
            cycleOf(polarity, n, r);
        }
        double sum = 0;
        for (int b = 0; b < blocks.perPoint; ++b) {
            sum += double(ReadUInt32Wait(dc));
            if (loops::ReadFailed(*this)) break;
        }
        if (loops::ReadFailed(*this)) break;
        const float code = float(sum / blocks.perPoint);
        const float e = galv::PotentialOf(ChannelVolts(code / averagingFactor), gain.k);
        const float time = float(double(store.Count() + 1) * SampleInterval);
        if (n < 1) --r;
        else --n;
        if (r <= 0) cycleOf(polarity, n, r);
        const bool pulse = n >= 1;
        if (status == 0 || status == 1) text = GittText(status, pulse);
        StatusText = Format(text, segment, double(time), double(e));
        DrawStatus(dc, 100, StatusLineY, StatusText);
        RescaleLivePlot(dc, e);
        galv::PlotAndStore(*this, dc, store, time, e);
        if (PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) InitLivePlot(dc);
    }

    CellOff();
    SendCommand(41);
    galv::SpaceOnSampleInterval(*this, store);
}

// Potentiostatic intermittent titration: the potential moves in steps of Incr E from the
// rest potential to one limit, then across the window and back, each step a pulse and a
// rest held by the instrument; every 0.1 s block brings the current's range, the current and
// the potential. The instrument does not know when the run ends: the loop counts the points
// and stops it.
void CEcRun::RunPitt(DrawContext& dc)
{
    if (!MainBuffersOk()) return;
    if (!(IncrE > 0) || !std::isfinite(IncrE)) {
        loops::RefuseRun(*this, VariantLoopText::kIncrERefused);
        return;
    }
    const float t = SampleInterval;
    const galv::Blocks blocks = galv::TenthSecondBlocks(t, TransferTimeLimit, ConversionTime);
    if (!std::isfinite(t) || blocks.perPoint < 1) {
        loops::RefuseRun(*this, VariantLoopText::kBlockIntervalRefused);
        return;
    }
    // 1 .. 8. The steps from the rest potential.
    const float rest = galv::TruncateToMillivolts(MeasureOpenCircuit());
    if (!LinkOK) return;
    const galv::PittPlan plan = galv::PlanPitt(rest, HighE, LowE, IncrE, loops::SaturateInt(InitPN, 0, 1), PotentialLimit,
                                               StepTime[0], StepTime[1], t, SweepSegments);
    InitPN = float(plan.polarity);
    cmdwords::Word<291>(*this) = plan.firstSteps;
    cmdwords::Word<292>(*this) = plan.windowSteps;
    StartTick = int32_t(GetTickCount());
    RunDuration = float(plan.totalTime);
    cmdwords::Word<267>(*this) = std::min(plan.pulsePoints, 65535);
    cmdwords::Word<268>(*this) = std::min(plan.restPoints, 65535);
    cmdwords::Word<295>(*this) = int32_t(std::clamp<int64_t>(plan.points, 0, 65535));
    // 9. 0.1 s blocks.
    cmdwords::Word<262>(*this) = blocks.count;
    cmdwords::Word<263>(*this) = blocks.perPoint;
    const float averagingFactor = float(blocks.count);
    SetSampleTimer(0.1f);

    // 10. Current above, potential below.
    const float width = std::min(float(plan.totalTime), 1000 * t);
    SetupViewport(dc);
    Plot.m_fXMin = 0;
    Plot.m_fXMax = width > 0 ? width : 1000 * t;
    Plot.m_fYMin = -1e-9f;
    Plot.m_fYMax = 1e-9f;
    Plot.m_iDspData = 0;
    Plot.SetAxisTitles();
    Plot.DrawXAxis(dc);
    Plot.DrawYAxis(dc);
    const float currentXMax = Plot.m_fXMax;
    SetupViewportDual(dc);
    Plot.m_fXMax = currentXMax;
    Plot.m_fYMin = plan.start < LowE ? plan.start : LowE - IncrE;
    Plot.m_fYMax = plan.start > HighE ? plan.start : HighE + IncrE;
    Plot.m_iDspData = 1;
    Plot.SetAxisTitles();
    Plot.DrawXAxis(dc);
    Plot.DrawYAxis(dc);
    SelectFullPage(dc);
    Knock();

    // 12 .. 14. Outputs, the step in codes, the run.
    SetPotentials(plan.firstOutput, plan.offset);
    cmdwords::Word<297>(*this) = loops::SaturateInt(double(IncrE) / double(PotentialResolution) + 0.0001, 0, 65535);
    cmdwords::Word<294>(*this) = FourElectrodeMode;
    if (PreRunDeposition(dc)) return;
    if (PreRunTriggerAndQuiet(dc)) return;
    if (!LinkOK) return;
    if (!loops::StartRunCommand(*this, dc, 15)) return;

    const int length = loops::UsableLength(*this);
    loops::StoredPoints store(MainX, MainY, length, 2, loops::Compaction::PairMeans);
    PointCount = 0;
    const bool booster = AccessoryCode == 3;
    int direction = plan.polarity;
    int segment = 1;
    const double stepTime = double(StepTime[0]) + StepTime[1];
    int64_t left = loops::SaturateInt(plan.firstSteps * stepTime / t, 0, std::numeric_limits<int32_t>::max());
    int64_t remaining = plan.points;
    loops::ExpectTimedPoints(*this, 0.1);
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
            const int range = ReadByteWait(dc);
            if (loops::ReadFailed(*this)) break;
            cmdwords::Word<187>(*this) = range;
            float scale = SensitivityScale(range);
            if (booster) scale /= 10;
            const float codeI = ReadUInt32Wait(dc);
            if (loops::ReadFailed(*this)) break;
            const float codeE = ReadUInt32Wait(dc);
            if (loops::ReadFailed(*this)) break;
            current += double(ChannelVolts(codeI / averagingFactor)) * scale;
            potentialCode += codeE;
        }
        failed = loops::ReadFailed(*this);
        if (failed) break;
        float i = float(current / blocks.perPoint);
        if (CurrentPolarity == 0) i = -i;
        const float c = float(potentialCode / blocks.perPoint);
        const float e = -((c / averagingFactor - 32768) * AdcFullScale2 / 32768 - AdcOffset2) / AdcGain2;
        const float time = float(double(store.Count() + 1) * SampleInterval);
        StatusText = Format(VariantLoopText::kPittStatus, segment, direction, double(time), double(i), double(e));
        DrawStatus(dc, 100, StatusLineY, StatusText);
        SetupViewport(dc);
        RescaleLivePlot(dc, i);
        PlotFolded(dc, time, i);
        SetupViewportDual(dc);
        RescaleRightPanel(dc, e);
        PlotFolded(dc, time, e);
        SelectFullPage(dc);
        const float values[2] = {i, e};
        const int k = store.Add(time, values);
        if (k >= 0) {
            LogValue(store.X(k));
            LogValue(store.Y(0, k));
            LogValue(store.Y(1, k));
            if (store.CompactIfFull()) SampleInterval *= 2;
            PointCount = store.Count();
        }
        if (PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) InitLivePlot(dc);
        if (--remaining <= 0) {
            WriteByte(27);
            PumpedWait(100);
            WriteByte(27);
            PumpedWait(100);
            break;
        }
    }

    CellOff();
    galv::SpaceOnSampleInterval(*this, store);
    // The potentials after the currents, on the same times.
    const float* potentials = store.YSeries(1);
    for (int j = 0; j < PointCount; ++j) {
        MainX[PointCount + j] = MainX[j];
        MainY[PointCount + j] = potentials[j];
    }
}
