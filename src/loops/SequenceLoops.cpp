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
#include "loops/LoopConventions.h"
#include "loops/RunLoopList.h"
#include "loops/RunLoopTexts.h"
#include "loops/SegmentSampling.h"
#include "loops/TimePlans.h"

void RunSstep(CEcRun&, DrawContext&) {}

// With auxiliary recording the steps keep a second channel.
RunLoop SelectStep(CEcRun& r)
{
    if (r.AuxInputOn) dispatch::SecondChannel(r);
    return RunStep;
}

void RunStep(CEcRun& r, DrawContext& dc)
{
    if (!r.MainBuffersOk()) return;
    const bool two = r.AuxInputOn != 0;
    const bool keepLast = g_nTextPointInterval == plans::kKeepLastStepMarker;
    plans::StepsInput in;
    for (int i = 0; i < 12; ++i) {
        in.stepE[i] = r.StepE[i];
        in.stepTime[i] = r.StepTime[i];
    }
    in.initE = r.InitE;
    in.cycles = r.SweepSegments;
    in.interval = r.SampleInterval;
    // Two channels share the record: half of it each.
    const int parts = two ? 2 : 1;
    in.dataLength = (r.DataLength > 0 ? r.DataLength : r.Capacity()) / parts;
    in.maxPoints = r.BlockSize;
    in.capacity = loops::UsableLength(r) / parts;
    in.minFastInterval = r.TransferTimeLimit2;
    in.keepLast = keepLast;
    in.window = r.SpanLimit;
    const plans::StepsPlan plan = plans::PlanSteps(in);
    if (plan.error) {
        r.ShowError(plan.error);
        r.LoopRefused = 1;
        return;
    }
    // A paired sample must leave time for conversions after the instrument's byte times.
    if (two && loops::SaturateInt(loops::AuxStepConversions(r, plan.interval), 0, 65535) < 1) {
        loops::RefuseRun(r, RunLoopText::kStepAuxTooShort);
        return;
    }
    r.SampleInterval = plan.interval;
    r.PotentialResolution = plan.resolution;
    r.PotentialLimit = plan.limit;
    if (r.PotentialResolution > 0.0001001f) r.SetOutputRange(0);
    r.SetPotentials(plan.first, plan.offset);

    // One sampling set-up serves every step: the table's timer and mode rows stay zero.
    loops::ClearSegmentTable(r);
    for (int i = 0; i < loops::kSegments; ++i) {
        r.StepTime[i] = plan.enabled[i] ? r.StepTime[i] : 0;
        loops::SegmentWord(r, loops::SegmentRow::Points, i) = int32_t(plan.samples[i]);
        loops::SegmentWord(r, loops::SegmentRow::PotentialCode, i) = r.PotentialCode(r.StepE[i] + plan.shift);
        loops::SegmentWord(r, loops::SegmentRow::Enabled, i) = plan.enabled[i];
    }
    r.RunWordA = int32_t(std::min<uint32_t>(plan.total, 0x7FFFFFFF));
    r.RunTailWords[0] = plan.cycles;  // 291
    r.RunTime = plan.interval;
    r.RunDuration = float(double(plan.total) * double(plan.interval));  // the idle step counts it down
    loops::SetStepSampling(r);

    r.Plot.m_fXMin = 0;
    r.Plot.m_fXMax = plan.xMax;
    r.Plot.m_fYMin = -r.Sensitivity;
    r.Plot.m_fYMax = r.Sensitivity;
    r.Plot.DrawXAxis(dc);
    r.Plot.DrawYAxis(dc);

    loops::Knocks(r, 600, 100);
    r.CellOn();
    if (r.PreRunPreconditioning(dc)) return;
    if (r.PreRunTriggerAndQuiet(dc)) return;
    if (!r.LinkOK) return;
    if (!loops::StartRunCommand(r, dc, 82)) return;
    loops::ExpectTimedPoints(r, plan.interval);

    const int mode = r.TransferMode;
    const int width = mode == 3 ? 3 : mode == 4 || mode == 14 ? 4 : mode == 5 ? 5 : 2;
    // The paired mode's sums hold the count (word 262) of conversions each.
    const float divisor = mode == 14 ? float(std::max(r.AveragingCount, 1)) : mode >= 3 ? r.ConversionsPerSample : 1;
    const int room = loops::UsableLength(r) / (two ? 2 : 1);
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
    r.ChargeOffset = 0;
    uint32_t s = 0;
    int j = 0;
    r.PointCount = 0;
    r.StartTick = int32_t(GetTickCount());
    while (s < plan.total) {
        const float c = loops::ReadWidth(r, dc, width);
        const float c2 = two && !loops::ReadFailed(r) ? loops::ReadWidth(r, dc, width) : 0;
        // The summed modes leave time between samples for the remaining time and a repaint.
        if (mode >= 3 && mode <= 5) r.IdleStep(dc);
        if (loops::ReadFailed(r)) break;
        ++s;
        const float v = loops::ConvertCode(c, divisor, r.AdcFullScale, r.AdcOffset, r.AdcGain);
        if (std::fabs(v) > r.OverflowLevel)
            loops::MarkOverflow(r, dc, 100, r.StatusLineY2, RunLoopText::kOverflow, r.Overflow);
        const float y = loops::CurrentOf(r, v);
        charge += double(y) * si;
        r.ChargeOffset = float(charge);
        // The auxiliary voltage: the input's calibration, the sign of the input.
        const float volts = two ? -loops::ConvertCode(c2, divisor, r.AdcFullScale2, r.AdcOffset2, r.AdcGain2) : 0;
        r.StatusText = two ? Format(RunLoopText::kStepAuxStatus, double(s) * si, double(y), charge, double(volts))
                         : Format(RunLoopText::kStepStatus, double(s) * si, double(y), charge);
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        float x = float(double(j + 1) * si);
        if (keepLast) {
            if (--left > 0) continue;
            x = float(double(s) * si);
            nextStep();
        }
        // The plan fits the samples to the buffers; a rounding surplus is read, not stored.
        if (j >= room) continue;
        r.MainX[j] = x;
        r.MainY[j] = y;
        if (two) r.MainY[room + j] = volts;
        r.LogValue(x);
        r.LogValue(y);
        if (x > r.Plot.m_fXMax) {
            r.Plot.m_fXMax = plans::GrowTimeAxis(r.Plot.m_fXMax, x, 0, 0);
            r.Plot.SetAxisTitles();
            r.Plot.ClearPage(dc);
            r.Plot.DrawXAxis(dc);
            r.Plot.DrawYAxis(dc);
            r.Plot.m_bPenUp = 1;
            for (int p = 0; p < j; ++p) r.PlotFolded(dc, r.MainX[p], r.MainY[p]);
        }
        r.RescaleLivePlot(dc, y);
        r.PlotFolded(dc, x, y);
        // Counted once stored: the point that ends the run by an abort condition is kept too.
        ++j;
        r.PointCount = j;
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
        if (r.CheckAbortConditions(y)) break;
    }
    // The voltages follow the currents.
    if (two) loops::TwoChannelEndCopy(r);
}
