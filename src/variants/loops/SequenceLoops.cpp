// Multi-potential steps: the instrument holds up to twelve potentials in turn for a number
// of cycles under one run command and sends every sample (or, in the keep-last mode, the
// loop keeps each step's last one). With auxiliary recording each sample pairs the current
// with the auxiliary input's voltage, kept as a second channel in the second half of the
// record. The special step functions have no loop of their own.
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
#include "variants/loops/SegmentSampling.h"
#include "variants/loops/TimePlans.h"
#include "variants/loops/VariantLoopTexts.h"

void CEcRun::RunSstep(DrawContext&) {}

void CEcRun::RunStep(DrawContext& dc)
{
    if (!MainBuffersOk()) return;
    const bool two = AuxInputOn != 0;
    const bool keepLast = g_nTextPointInterval == plans::kKeepLastStepMarker;
    plans::StepsInput in;
    for (int i = 0; i < 12; ++i) {
        in.stepE[i] = StepE[i];
        in.stepTime[i] = StepTime[i];
    }
    in.initE = InitE;
    in.cycles = SweepSegments;
    in.interval = SampleInterval;
    // Two channels share the record: half of it each.
    const int parts = two ? 2 : 1;
    in.dataLength = (DataLength > 0 ? DataLength : Capacity()) / parts;
    in.maxPoints = BlockSize;
    in.capacity = loops::UsableLength(*this) / parts;
    in.minFastInterval = TransferTimeLimit2;
    in.keepLast = keepLast;
    in.window = SpanLimit;
    const plans::StepsPlan plan = plans::PlanSteps(in);
    if (plan.error) {
        ShowError(plan.error);
        LoopRefused = 1;
        return;
    }
    // A paired sample must leave time for conversions after the instrument's byte times.
    if (two && loops::SaturateInt(loops::AuxStepConversions(*this, plan.interval), 0, 65535) < 1) {
        loops::RefuseRun(*this, VariantLoopText::kStepAuxTooShort);
        return;
    }
    SampleInterval = plan.interval;
    PotentialResolution = plan.resolution;
    PotentialLimit = plan.limit;
    if (PotentialResolution > 0.0001001f) SetOutputRange(0);
    SetPotentials(plan.first, plan.offset);

    // One sampling set-up serves every step: the table's timer and mode rows stay zero.
    loops::ClearSegmentTable(*this);
    for (int i = 0; i < loops::kSegments; ++i) {
        StepTime[i] = plan.enabled[i] ? StepTime[i] : 0;
        loops::SegmentWord(*this, loops::SegmentRow::Points, i) = int32_t(plan.samples[i]);
        loops::SegmentWord(*this, loops::SegmentRow::PotentialCode, i) = PotentialCode(StepE[i] + plan.shift);
        loops::SegmentWord(*this, loops::SegmentRow::Enabled, i) = plan.enabled[i];
    }
    RunWordA = int32_t(std::min<uint32_t>(plan.total, 0x7FFFFFFF));
    RunTailWords[0] = plan.cycles;  // 291
    RunTime = plan.interval;
    RunDuration = float(double(plan.total) * double(plan.interval));  // the idle step counts it down
    loops::SetStepSampling(*this);

    Plot.m_fXMin = 0;
    Plot.m_fXMax = plan.xMax;
    Plot.m_fYMin = -Sensitivity;
    Plot.m_fYMax = Sensitivity;
    Plot.DrawXAxis(dc);
    Plot.DrawYAxis(dc);

    loops::Knocks(*this, 600, 100);
    CellOn();
    if (PreRunPreconditioning(dc)) return;
    if (PreRunTriggerAndQuiet(dc)) return;
    if (!LinkOK) return;
    if (!loops::StartRunCommand(*this, dc, 82)) return;
    loops::ExpectTimedPoints(*this, plan.interval);

    const int mode = TransferMode;
    const int width = mode == 3 ? 3 : mode == 4 || mode == 14 ? 4 : mode == 5 ? 5 : 2;
    // The paired mode's sums hold the count (word 262) of conversions each.
    const float divisor = mode == 14 ? float(std::max(AveragingCount, 1)) : mode >= 3 ? ConversionsPerSample : 1;
    const int room = loops::UsableLength(*this) / (two ? 2 : 1);
    const double si = plan.interval;
    // Keep-last: the samples left in the present step, the steps visited in order.
    int step = -1;
    uint32_t left = 0;
    auto nextStep = [&] {
        for (int n = 0; n < 12; ++n) {
            step = (step + 1) % 12;
            if (plan.samples[step] > 0) {
                left = plan.samples[step];
                return;
            }
        }
    };
    if (keepLast) nextStep();
    // The running charge lives in the engine, where the charge abort reads it; summed in
    // double so that long runs keep their digits.
    double charge = 0;
    ChargeOffset = 0;
    uint32_t s = 0;
    int j = 0;
    PointCount = 0;
    StartTick = int32_t(GetTickCount());
    while (s < plan.total) {
        const float c = loops::ReadWidth(*this, dc, width);
        const float c2 = two && !loops::ReadFailed(*this) ? loops::ReadWidth(*this, dc, width) : 0;
        // The summed modes leave time between samples for the remaining time and a repaint.
        if (mode >= 3 && mode <= 5) IdleStep(dc);
        if (loops::ReadFailed(*this)) break;
        ++s;
        const float v = loops::ConvertCode(c, divisor, AdcFullScale, AdcOffset, AdcGain);
        if (std::fabs(v) > OverflowLevel) {
            if (!Overflow) MessageBeep(0);
            DrawStatus(dc, 100, StatusLineY2, VariantLoopText::kOverflow);
            Overflow = 1;
        }
        const float y = loops::CurrentOf(*this, v);
        charge += double(y) * si;
        ChargeOffset = float(charge);
        // The auxiliary voltage: the input's calibration, the sign of the input.
        const float volts = two ? -loops::ConvertCode(c2, divisor, AdcFullScale2, AdcOffset2, AdcGain2) : 0;
        StatusText = two ? Format(VariantLoopText::kStepAuxStatus, double(s) * si, double(y), charge, double(volts))
                         : Format(VariantLoopText::kStepStatus, double(s) * si, double(y), charge);
        DrawStatus(dc, 100, StatusLineY, StatusText);
        float x = float(double(j + 1) * si);
        if (keepLast) {
            if (--left > 0) continue;
            x = float(double(s) * si);
            nextStep();
        }
        // The plan fits the samples to the buffers; a rounding surplus is read, not stored.
        if (j >= room) continue;
        MainX[j] = x;
        MainY[j] = y;
        if (two) MainY[room + j] = volts;
        LogValue(x);
        LogValue(y);
        if (x > Plot.m_fXMax) {
            Plot.m_fXMax = plans::GrowTimeAxis(Plot.m_fXMax, x, 0, 0);
            Plot.SetAxisTitles();
            Plot.ClearPage(dc);
            Plot.DrawXAxis(dc);
            Plot.DrawYAxis(dc);
            Plot.m_bPenUp = 1;
            for (int p = 0; p < j; ++p) PlotFolded(dc, MainX[p], MainY[p]);
        }
        RescaleLivePlot(dc, y);
        PlotFolded(dc, x, y);
        // Counted once stored: the point that ends the run by an abort condition is kept too.
        ++j;
        PointCount = j;
        if (g_bLivePlotRepaint) InitLivePlot(dc);
        if (CheckAbortConditions(y)) break;
    }
    // The voltages follow the currents.
    if (two) loops::TwoChannelEndCopy(*this);
}
