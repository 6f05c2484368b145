// Chronoamperometry: the potential steps between the two step potentials, one current per
// sample interval against time; the two-channel loop records a second electrode's current or
// an auxiliary voltage beside it in a right-hand panel.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/DocHost.h"
#include "app/EcApp.h"
#include "app/FrameLink.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/DcRunLoops.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "run/ReadingForm.h"
#include "run/LoopTexts.h"
#include "run/RunFlags.h"
#include "run/RunPlans.h"
#include "run/RunTexts.h"

using loops::ReadFailed;

namespace {

// The plan's words into the engine (the frame of command 16 or 17 reads them).
void ApplyStepPlan(CEcRun& r, const StepPlan& p)
{
    // Word 5 is touched only when the plan asks for it; otherwise its earlier value stands. In
    // RunCa a nonzero value means an extra 16-bit reading before each sample in modes 4 and 5.
    if (p.setCurrentInterrupt) {
        r.RunTailWords[5] = p.currentInterrupt;
        r.RunTailWords[6] = 0;
    }
    r.TransferMode = p.mode;
    loops::ApplyStepTiming(r, p);
}

// The last decimal digit decides, so the two-channel modes share the widths of the single-channel
// ones: 4 and 24 both give 4. Anything but 3, 4 or 5 falls back to 2.
int WidthOfMode(int mode)
{
    switch (mode % 10) {
    case 3: return 3;
    case 4: return 4;
    case 5: return 5;
    default: return 2;
    }
}

// Command 16 and the start: the points come every sample interval, the charge and the
// count begin at zero.
void StartRun(CEcRun& r, DrawContext& dc, uint32_t points)
{
    r.SendCommand(16);
    r.WaitForStart(dc);
    // Taken after the wait, so the time spent waiting for the start does not count as run time.
    r.StartTick = int32_t(GetTickCount());
    loops::ExpectStreamPoints(r, r.SampleInterval, points);
    r.ChargeOffset = 0;
    r.PointCount = 0;
}

}  // namespace

// Copies the engine's settings into a StepPlanInput, lets PlanSteps decide and tells the user what
// changed. The plan's values are not written to the engine here: the caller checks plan.ok and
// then applies them.
StepPlan PlanStepsFor(CEcRun& r, StepLoop loop, int chargeRange)
{
    StepPlanInput in;
    in.sampleInterval = r.SampleInterval;
    in.pulseWidth = r.PulseWidth;
    in.steps = r.SweepSegments;
    in.irCompMode = r.IrCompMode;
    in.cellRcIndex = r.IrCompOption;
    in.chargeRange = chargeRange;
    // A DataLength of zero or less means the whole buffer. A larger one is cut to it: 200000 with
    // buffers of 131072 points gives 131072.
    in.capacity = std::min(r.DataLength > 0 ? r.DataLength : r.Capacity(), r.Capacity());
    in.smpl1 = r.AveragingCount;
    in.smpl2 = r.AveragingShift;
    in.loop = loop;
    in.k = loops::ConstantsOf(r);
    const StepPlan plan = PlanSteps(in);
    // The user learns it before the run starts, without holding it up; the runs of a batch
    // or a macro with the same values add no further boxes.
    if (plan.ok && plan.tooManyPoints) {
        // The added 0.001 keeps a step count just under a whole number from being cut down: 2.9995
        // is shown as 3, not 2.
        const std::string values = Format(LoopText::kStepPlanChanged, double(plan.sampleInterval),
                                          double(in.sampleInterval), int(plan.steps + 0.001f),
                                          int(in.steps + 0.001f));
        // Kept between calls and compared as text. Only the last text is remembered, so a run with
        // other values in between brings the box back.
        static std::string lastTold;
        if (values != lastTold)
            ShowNoticeBox(std::string(LoopText::kTooManyPoints) + "\n" + values, LoopText::kCaptionInfo,
                          MB_OK | MB_ICONINFORMATION);
        lastTold = values;
        // The status pane is written even when the box was held back, provided there is a frame.
        if (FrameLink* frame = CurrentDocHost().Frame())
            frame->SetStatusPaneText(0, std::string(LoopText::kTooManyPoints) + " " + values);
    }
    // A pulse too short for the interval the user set is sampled more often; said only when
    // the user's value changed, and not beside the notice above, which gives the interval.
    if (plan.ok && !plan.tooManyPoints && plan.pointsPerPulse &&
        plan.sampleInterval < in.sampleInterval * (1 - 1e-4f)) {
        // The margin of 1e-4 keeps rounding from passing for a change: an interval of 0.01 counts
        // as shortened only below about 0.009999.
        r.Note(Format(RunText::kIntervalPerPulse, double(plan.sampleInterval), plan.pointsPerPulse));
    }
    return plan;
}

// The step codes and the time axis; the second electrode (or its scan) records a second
// signal, an auxiliary input alone takes the two-channel loop without one.
RunLoop SelectCa(CEcRun& r)
{
    r.PrepareStepCodes();
    r.Plot.m_fXMin = 0;
    r.Plot.m_fXMax = r.PulseWidth * r.SweepSegments;
    // Tested before the auxiliary input, so with both on the second-channel setup is made, while
    // RunCaTwoChannel still scales the second signal as AuxInputOn says.
    if (r.SecondElectrodeOn || r.Electrode2Scan) {
        dispatch::SecondChannel(r);
        return RunCaTwoChannel;
    }
    if (r.AuxInputOn) {
        dispatch::NumberOnlyQuietTime(r);
        return RunCaTwoChannel;
    }
    return RunCa;
}

// Each pass reads one sample, turns it into a voltage and then a current, stores it, shows it and
// looks for a reason to stop. Leaving the loop early still reaches the last line; the returns
// before the start do not.
void RunCa(CEcRun& r, DrawContext& dc)
{
    // 1. Plan.
    const StepPlan plan = PlanStepsFor(r, StepLoop::Ca, 0);
    if (plan.showIrMessage) ShowMessage(LoopText::kIrCompInterval, LoopText::kCaptionInfo, MB_OK);
    if (!plan.ok || !r.MainBuffersOk()) return;
    ApplyStepPlan(r, plan);

    // 2 .. 6. Axes and the pre-run steps.
    r.Plot.DrawXAxis(dc);
    r.Plot.DrawYAxis(dc);
    if (!loops::StepPreRun(r, dc)) return;

    // 7. Start.
    StartRun(r, dc, plan.totalPoints);
    const int mode = r.TransferMode;
    const int width = WidthOfMode(mode);
    // From mode 3 on a reading is a sum of this many conversions, and dividing by it gives the
    // mean code that the conversion below expects.
    const float n = mode >= 3 ? r.ConversionsPerSample : 1;
    const float si = r.SampleInterval;
    const uint32_t total = std::min<uint32_t>(plan.totalPoints, uint32_t(r.DataLength));

    // 8. The points.
    for (uint32_t i = 0; i < total; ++i) {
        // The first point lies one interval after the start, not at zero. Multiplying the index
        // instead of adding intervals keeps rounding from building up over a long run.
        r.MainX[i] = float(i + 1) * si;
        // This reading comes ahead of the sample in the stream, so it must be taken even though it
        // is only displayed; otherwise the next read would take its bytes for the sample.
        if ((mode == 4 || mode == 5) && r.RunTailWords[5]) {
            float ir = r.ReadUInt16Wait(dc);
            if (ReadFailed(r)) break;
            // Code 32768 is zero. A code of 49152 gives 0.5 * 10.256 / 16, about 0.32.
            r.DrawStatus(dc, 100, r.StatusLineY2, Format(LoopText::kIrReading, double((ir - 32768) * 10.256f / 32768 / 16)));
        }
        float c = loops::ReadWidth(r, dc, width);
        if (ReadFailed(r)) break;
        if (mode >= 3) c /= n;
        // The code is centred on 32768: with a full scale of 10, no offset and a gain of 1, code
        // 49152 gives 5.
        const float v = ((c - 32768) * r.AdcFullScale / 32768 - r.AdcOffset) / r.AdcGain;
        loops::MarkReading(r, dc, c, v);
        const float y = loops::CurrentOf(r, v);
        r.MainY[i] = y;
        // A rectangle sum of current times interval; abort mode 4 compares its absolute value.
        r.ChargeOffset += y * si;
        r.StatusText = Format(LoopText::kCaStatus, double(r.MainX[i]), double(y));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        r.LogValue(r.MainX[i]);
        r.LogValue(r.MainY[i]);
        r.RescaleLivePlot(dc, y);
        r.PlotFolded(dc, r.MainX[i], y);
        r.PointCount = int32_t(i + 1);
        // The point is stored and counted before this, so a stop keeps it. In modes 0 and 1 the
        // stop and pause flags are not polled here.
        if (mode >= 2 && r.PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
        if (r.CheckAbortConditions(y)) break;
    }
    // 9. No stop bytes after the last point: the instrument ends by itself.
    r.RunCountWord = plan.pointsPerStep;
}

// Reads two values per interval and keeps both in MainY: the first channel from index 0, the
// second from the middle of the data length. Both share the times in MainX.
void RunCaTwoChannel(CEcRun& r, DrawContext& dc)
{
    // 1, 2. The second channel and the swapped electrodes.
    r.RunTailWords[6] = r.AuxInputOn ? 2 : 1;
    r.RunWordD = r.ChannelSwap ? 1 : 0;
    if (r.ChannelSwap) {
        r.Cmd3Word = r.PotentialCode(r.InitE2);
        r.SetBiasCode(r.InitE);
        // SetBiasCode leaves its result in BiasCode, so the code for InitE is set aside while
        // those for HighE and LowE are worked out, then put back.
        const int keepBias = r.BiasCode;
        r.SetBiasCode(r.HighE);
        const int high = r.BiasCode;
        r.SetBiasCode(r.LowE);
        const int low = r.BiasCode;
        r.BiasCode = keepBias;
        r.Cmd13Word6[0] = high;
        r.Cmd13Word6[1] = low;
        // The high code goes first unless InitPN is 0, when the low one does.
        if (int(r.InitPN) == 0) std::swap(r.Cmd13Word6[0], r.Cmd13Word6[1]);
        // Swapped before the axis magnitudes are taken, so each panel's scale and the conversion
        // in the loop use the same sensitivity.
        std::swap(r.ActiveSensitivity, r.ActiveSensitivity2);
        r.YAxisMagnitude = r.ActiveSensitivity;
        r.YAxisMagnitude2 = r.ActiveSensitivity2;
    }

    // 3. Plan.
    const StepPlan plan = PlanStepsFor(r, StepLoop::CaTwoChannel, 0);
    if (!plan.ok || !r.MainBuffersOk()) return;
    ApplyStepPlan(r, plan);
    if (plan.sampleTimerTwice) r.SetSampleTimer(plan.sampleInterval);
    DebugPrintf(LoopText::kCaDiagnostic, double(r.SampleInterval), int(r.TransferMode), int(r.AveragingCount),
                int(r.AveragingShift));

    // 4. Two panels.
    const float xMax = r.PulseWidth * r.SweepSegments;
    // Entries 0 to 3 are the left panel's x minimum, x maximum, y minimum and y maximum; 4 to 7
    // are the same for the right panel.
    r.PanelRanges[0] = r.PanelRanges[4] = 0;
    r.PanelRanges[1] = r.PanelRanges[5] = xMax;
    r.PanelRanges[2] = -r.YAxisMagnitude;
    r.PanelRanges[3] = r.YAxisMagnitude;
    r.SetupViewport(dc);
    r.Plot.m_bAuxVoltage = 0;
    r.Plot.SetAxisTitles();
    r.Plot.DrawXAxis(dc);
    r.Plot.DrawYAxis(dc);
    // Takes back the limits the plot holds once its axes are drawn, so the stored left range
    // agrees with the picture.
    r.PanelRanges[2] = r.Plot.m_fYMin;
    r.PanelRanges[3] = r.Plot.m_fYMax;
    if (r.AuxInputOn) {
        r.Plot.m_bAuxVoltage = 1;
        r.YAxisMagnitude2 = 1e-5f;
    } else {
        r.Plot.m_bAuxVoltage = 0;
    }
    r.PanelRanges[6] = -r.YAxisMagnitude2;
    r.PanelRanges[7] = r.YAxisMagnitude2;
    r.SetupViewportDual(dc);
    r.Plot.SetAxisTitles();
    r.Plot.DrawXAxis(dc);
    r.Plot.DrawYAxis(dc);
    r.SelectFullPage(dc);

    // Pre-run and start.
    if (!loops::StepPreRun(r, dc)) return;
    // Created only once the pre-run has succeeded, so it covers every way out of the loop but not
    // the earlier returns.
    loops::SecondChannelExit rearrange{r};
    StartRun(r, dc, plan.totalPoints);
    const int mode = r.TransferMode;
    const int width = WidthOfMode(mode);
    // The conversion count is split over two words: a shift of 1 and a count of 34464 make 100000.
    const float n = mode >= 23 ? float(r.AveragingShift) * 65536 + float(r.AveragingCount) : 1;
    r.ConversionsPerSample = n;
    const float si = r.SampleInterval;
    const int half = r.DataLength / 2;
    // Capped at half the data length, so the first channel cannot run into the second and the
    // second cannot pass the end. With 131072 values each channel has room for 65536 points.
    const uint32_t total = std::min<uint32_t>(plan.totalPoints, uint32_t(half));

    for (uint32_t i = 0; i < total; ++i) {
        r.MainX[i] = float(i + 1) * si;
        float a = loops::ReadWidth(r, dc, width);
        if (ReadFailed(r)) break;
        // If either read fails the loop ends before PointCount moves, so half a pair is never
        // counted.
        float b = loops::ReadWidth(r, dc, width);
        if (ReadFailed(r)) break;
        r.SelectFullPage(dc);
        if (mode >= 23) {
            a /= n;
            b /= n;
        }
        const float va = ((a - 32768) * r.AdcFullScale / 32768 - r.AdcOffset) / r.AdcGain;
        const float vb = ((b - 32768) * r.AdcFullScale2 / 32768 - r.AdcOffset2) / r.AdcGain2;
        if (std::fabs(va) > r.OverflowLevel) {
            if (!r.Overflow) MessageBeep(0);
            r.DrawStatus(dc, 100, r.StatusLineY2, LoopText::kOverflow1);
            r.SetOverflow();
        }
        if (std::fabs(vb) > r.OverflowLevel) {
            if (!r.Overflow2) MessageBeep(0);
            r.DrawStatus(dc, 5100, r.StatusLineY2, LoopText::kOverflow2);
            r.SetOverflow(true);
        }
        float y1 = -va * r.ActiveSensitivity;
        // An auxiliary voltage is not a current, so no sensitivity is applied; the sign still
        // follows CurrentPolarity like the first channel's.
        float y2 = r.AuxInputOn ? -vb : -vb * r.ActiveSensitivity2;
        if (r.CurrentPolarity == 0) {
            y1 = -y1;
            y2 = -y2;
        }
        r.MainY[i] = y1;
        r.MainY[half + i] = y2;
        r.ChargeOffset += y1 * si;
        r.StatusText = Format(r.AuxInputOn ? LoopText::kCaStatusAux : LoopText::kCaStatusI2, double(r.MainX[i]), double(y1),
                            double(y2));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        r.LogValue(r.MainX[i]);
        r.LogValue(y1);
        r.LogValue(y2);
        // Rescaling and plotting work on the panel selected last, so each signal selects its own
        // first and the full page is restored for the status text.
        r.SetupViewport(dc);
        r.RescaleLivePlot(dc, y1);
        r.PlotFolded(dc, r.MainX[i], y1);
        r.SetupViewportDual(dc);
        r.RescaleRightPanel(dc, y2);
        r.PlotFolded(dc, r.MainX[i], y2);
        r.SelectFullPage(dc);
        r.PointCount = int32_t(i + 1);
        if (mode >= 22 && r.PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
        // If y1 already aborts, y2 is not tested, so the stop sequence and the message come once.
        if (r.CheckAbortConditions(y1) || r.CheckAbortConditions(y2)) break;
    }
    r.RunCountWord = plan.pointsPerStep;
}
