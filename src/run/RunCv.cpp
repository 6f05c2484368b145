/*
 * Runs a potential sweep and records the current at each potential step, for cyclic and linear
 * sweeps alike. SelectCv picks the loop, and RunCv plans the sweep, sends the settings, starts the
 * instrument and then handles one sample per pass. The potential is not read back: it is computed
 * step by step and turned round at the vertices, so it stays right only while samples and steps
 * keep pace. Objects declared before the loop do the closing work, because the loop is left by
 * return from many places.
 */
#include <cmath>
#include <cstdlib>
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
#include "run/ReadingForm.h"
#include "run/RunFlags.h"
#include "run/RunPlans.h"
#include "catalogue/TechniqueId.h"

using loops::ReadFailed;

// With the second electrode the two channels (the dual-electrode loop when the channels are
// swapped and the second electrode holds still); an auxiliary input alone takes the
// two-channel loop without a second signal.
RunLoop SelectCv(CEcRun& r)
{
    if (r.SecondElectrodeOn) {
        dispatch::SecondChannel(r);
        return r.ChannelSwap && !r.Electrode2Scan && !r.Electrode2DiffScan ? RunCvDualElectrode
                                                                            : RunCvTwoChannel;
    }
    if (r.AuxInputOn) {
        dispatch::NumberOnlyQuietTime(r);
        return RunCvTwoChannel;
    }
    return RunCv;
}

// Nothing is started until the plan, the buffers and the pre-run steps have all succeeded. After
// the start, the transfer mode decides how many bytes make a sample and how they become a mean
// code; the rest of the pass is common to the modes.
void RunCv(CEcRun& run, DrawContext& dc)
{
    // 1. Plan.
    CvPlanInput in = loops::CvInputOf(run);
    in.irCompMode = run.IrCompMode;
    in.cellRcIndex = run.IrCompOption;
    in.adcFullScale = run.AdcFullScale;
    in.potentialGain = g_fAdcFs1;
    in.potentialOffset = g_fAdcOff1;
    const CvPlan plan = PlanCv(in);
    if (plan.showIrMessage) ShowMessage(LoopText::kIrCompScanRate, LoopText::kCaptionInfo, MB_OK);
    if (!plan.ok || !run.MainBuffersOk()) return;
    run.RunTailWords[5] = plan.currentInterrupt;
    run.RunTailWords[2] = plan.stepCodeHigh;
    run.RunTailWords[3] = plan.stepCodeLow;
    run.RunTailWords[4] = plan.startCode;
    if (!loops::ApplyCvPlan(run, plan)) return;
    // Cleared first, so that a swap in an earlier run does not carry over into this one.
    run.RunTailWords[7] = 0;
    if (run.ChannelSwap) {
        run.SetBiasNegative(0);
        run.SetSwitch86(1);
        run.SetSwitch87(0);
        run.SetRange121(run.Range121Word);
        run.SetRange122(run.Range122Words[0], run.Range122Words[1], run.Range122Words[2]);
        run.ActiveSensitivity = run.Sensitivity;
        run.RunTailWords[7] = 1;
    }
    run.YAxisMagnitude = plan.liveScale;
    run.Plot.m_fXMin = plan.xMin;
    run.Plot.m_fXMax = plan.xMax;
    run.Plot.m_fYMin = -run.YAxisMagnitude;
    run.Plot.m_fYMax = run.YAxisMagnitude;

    // 2. Live plot frame.
    run.Plot.DrawXAxis(dc);
    run.Plot.DrawYAxis(dc);

    // 3, 4. Drop knock and pre-run steps.
    if (!loops::SweepPreRun(run, dc)) return;

    // 5. Start.
    if (run.AutoSensitivity) run.SetSwitches6(run.Filter1, 4, 5);
    loops::StartSpectrometer(run);
    run.SendCommand(13);
    int j = 0;
    // Takes j after it is declared, so j outlives it and the count of turns is still there when it
    // is destroyed.
    loops::SweepExit exit{run, j};
    const int mode = run.TransferMode;
    const bool buffered = mode == 0 || mode == 1;
    const uint32_t n = plan.totalPoints;
    loops::BeginSweep(run, dc, buffered, n);
    bool reversePending = false;
    uint32_t k = 0;
    run.PointCount = 0;
    const int f = plan.readingsPerSample;
    const double si = run.SampleInterval;
    // The step rounded to the nearest 0.0001: 0.00123 becomes 0.0012.
    const double dE = std::trunc(si / 0.0001 + 0.5) * 0.0001;
    // Kept in double and narrowed only when stored, so thousands of added steps do not gather
    // float rounding.
    double e = run.InitE;
    if (si > 0.001001) {
        // Steps above about 0.001 do not start at InitE itself. Buffered modes begin a whole step
        // on, the others half a step cut down to 0.001: a step of 0.006 begins 0.003 away, in the
        // direction of the sweep.
        double offset = buffered ? dE : std::trunc(si * 1000 / 2) / 1000;
        e += run.SweepDirection ? offset : -offset;
    }
    const int segments = int(std::trunc(run.SweepSegments));
    const uint32_t capacity = uint32_t(std::min(run.DataLength, run.Capacity()));
    // Readings of one range (not those of the auto-ranging mode, whose codes change range).
    loops::LoneReadingWatch lone;
    // However the loop is left, the last reading, which none follows, is judged by those before it.
    struct LastReading {
        loops::LoneReadingWatch& lone;
        CEcRun& run;
        DrawContext& dc;
        // Declared after lone and exit, so it is destroyed before both, while the watch is still
        // alive.
        ~LastReading() { lone.End(run, dc); }
    } last{lone, run, dc};
    int turns = j;

    for (;;) {
        // 7. End and control checks.
        if (buffered) {
            // The buffered modes end only on the point count or a full buffer here; stop, pause
            // and reverse are looked at in the live branch.
            if (k == n || k >= capacity) return;
        } else {
            if (loops::LiveSweepChecks(run, dc, j, reversePending, segments, k == n || k >= capacity))
                return;
        }
        // A vertex passed, or a reverse the instrument may already have made.
        if (j != turns || reversePending) lone.Turn();
        // Remembers the turns already reported, so each vertex is passed to the watch once.
        turns = j;

        // 8. One sample.
        float c = 0;
        auto irReading = [&]() {
            // With the word at zero nothing is sent, so nothing is read and true is returned;
            // false means only that a read failed.
            if (!run.RunTailWords[5]) return true;
            float r = run.ReadUInt16Wait(dc);
            if (ReadFailed(run)) return false;
            run.DrawStatus(dc, 100, run.StatusLineY2, Format(LoopText::kIrReading, double((r - 32768) * 10.256f / 32768 / 16)));
            return true;
        };
        switch (mode) {
        case 0:
        case 1:
            c = run.ReadUInt16Wait(dc);
            if (ReadFailed(run)) return;
            lone.Add(run, dc, c, int(k));
            break;
        case 2:
        case 3: {
            double sum = 0;
            for (int i = 0; i < f; ++i) {
                const float reading = run.ReadUInt16Wait(dc);
                if (ReadFailed(run)) return;
                lone.Add(run, dc, reading, int(k));
                sum += reading;
            }
            // The sample is the mean of its f readings, while the watch sees each one separately
            // under the same index.
            c = float(sum / f);
            break;
        }
        case 4:
        case 5:
        case 6: {
            double sum = 0;
            for (int i = 0; i < f; ++i) {
                if (!irReading()) return;
                const float reading = mode == 4 ? run.ReadUInt32Wait(dc) : run.ReadUInt40Wait(dc);
                if (ReadFailed(run)) return;
                // The watch compares plain codes, so the summed reading is divided by its number
                // of conversions. The sum itself stays undivided, and c is divided later, where
                // the voltage is formed.
                if (run.ConversionsPerSample > 0) lone.Add(run, dc, reading / run.ConversionsPerSample, int(k));
                sum += reading;
            }
            c = float(sum / f);
            break;
        }
        case 14:
            for (int i = 0; i < f; ++i) {
                // A range byte comes ahead of every reading. Only the last pair is kept: codes
                // taken on different ranges have different scales and cannot be averaged.
                run.SensitivityCode = run.ReadByteWait(dc);
                if (ReadFailed(run)) return;
                if (!irReading()) return;
                c = run.ReadUInt16Wait(dc);
                if (ReadFailed(run)) return;
            }
            break;
        default: return;
        }

        // 9 .. 11. Potential, range, signal.
        run.MainX[k] = float(e);
        if (mode == 14) {
            // The range may differ from point to point, so the scale is set before the current is
            // computed from it.
            run.ActiveSensitivity = ReadingRangeScale(run, run.SensitivityCode, dc);
            if (run.AccessoryCode == 3) run.ActiveSensitivity /= 10;
        }
        float v;
        if (mode >= 4 && mode <= 6)
            v = (run.AdcFullScale * (c / run.ConversionsPerSample - 32768) / 32768 - run.AdcOffset) / run.AdcGain;
        else
            v = ((c - 32768) * run.AdcFullScale / 32768 - run.AdcOffset) / run.AdcGain;
        // The mean code in every mode, so the overflow check sees the same scale as for a plain
        // 16-bit reading.
        const float meanCode = mode >= 4 && mode <= 6 ? c / run.ConversionsPerSample : c;

        // 12. Overflow: the point is kept.
        loops::MarkReading(run, dc, meanCode, v);

        // 13. Store, log, show, plot.
        const float y = loops::CurrentOf(run, v);
        run.MainY[k] = y;
        // The step divided by the scan rate is the time between points: 0.001 at a rate of 0.1 is
        // 0.01, and the current times this is added to the charge.
        run.ChargeOffset += y * run.SampleInterval / run.ScanRate;
        run.LogValue(run.MainX[k]);
        run.LogValue(run.MainY[k]);
        run.RescaleLivePlot(dc, y);
        const bool autoSens = mode == 14;
        if (run.TechniqueId == TechniqueId::Cv) {
            // j counts the turns from zero, so j + 1 is the number of the segment being swept.
            run.StatusText = autoSens ? Format(LoopText::kCvStatusAuto, long(j + 1), double(run.MainX[k]), double(y),
                                           double(run.ChargeOffset), double(run.ActiveSensitivity))
                                  : Format(LoopText::kCvStatus, long(j + 1), double(run.MainX[k]), double(y),
                                           double(run.ChargeOffset));
        } else if (run.InitEAtCenter) {
            run.StatusText = autoSens ? Format(LoopText::kLsvEocStatusAuto, double(run.OpenCircuitE), double(run.MainX[k]),
                                           double(y), double(run.ChargeOffset), double(run.ActiveSensitivity))
                                  : Format(LoopText::kLsvEocStatus, double(run.OpenCircuitE), double(run.MainX[k]),
                                           double(y), double(run.ChargeOffset));
        } else {
            run.StatusText = autoSens ? Format(LoopText::kLsvStatusAuto, double(run.MainX[k]), double(y),
                                           double(run.ChargeOffset), double(run.ActiveSensitivity))
                                  : Format(LoopText::kLsvStatus, double(run.MainX[k]), double(y), double(run.ChargeOffset));
        }
        run.DrawStatus(dc, 100, run.StatusLineY, run.StatusText);
        run.PlotFolded(dc, run.MainX[k], y);

        // 14. The next potential, reflected at the vertices.
        if (run.SweepDirection == 0) {
            e -= dE;
            if (e < run.LowE - 1e-6) {
                // The overshoot is folded back: with LowE at -0.5, a step to -0.5004 becomes
                // -0.4996. The margin of 1e-6 lets rounding land a hair past the vertex without
                // turning; the next step then turns.
                e = run.LowE + (run.LowE - e);
                run.SweepDirection = 1;
                ++j;
            }
        } else {
            e += dE;
            if (e > run.HighE + 1e-6) {
                e = run.HighE - (e - run.HighE);
                run.SweepDirection = 0;
                ++j;
            }
        }

        // 15, 16.
        if (run.CheckAbortConditions(y)) return;
        // Advanced only after the abort test, so during that test PointCount is still the index of
        // the point just stored.
        if (k < n) {
            ++k;
            run.PointCount = int32_t(k);
        }
        if (g_bLivePlotRepaint) run.InitLivePlot(dc);
    }
}
