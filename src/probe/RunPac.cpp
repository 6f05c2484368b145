// The probe approach curve: the tip walks towards the substrate in steps a controller on the
// normalised current chooses, until that current reaches its stop level.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/ActivityFlags.h"
#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/EngineErrors.h"
#include "run/LoopSupport.h"
#include "run/RunFlags.h"
#include "catalogue/TechniqueId.h"
#include "probe/PacControl.h"
#include "probe/ProbeGlobals.h"
#include "probe/ProbeRegulationParts.h"
#include "probe/ProbeRunSupport.h"

namespace {

bool IsPiezoModel(int model) { return model == 2610 || model == 2620; }

// The quiet-time and approach readings: one sum per channel.
struct Reading {
    float i1 = 0, i2 = 0;
};

// Reads one sum per channel, the probe's first, and turns each into a current by its conversion
// count. A null dc takes the plain reply read of the quiet time; with a context the waiting read
// is used. After a false return out may be half filled, so callers must drop it.
bool ReadSums(CEcRun& r, DrawContext* dc, bool two, float count, Reading& out)
{
    const float s1 = dc ? r.ReadUInt32Wait(*dc) : ReadReplyWord32(r);
    if (loops::ReadFailed(r)) return false;
    out.i1 = ProbeChannelCurrent(r, s1, count, 1);
    if (two) {
        const float s2 = dc ? r.ReadUInt32Wait(*dc) : ReadReplyWord32(r);
        if (loops::ReadFailed(r)) return false;
        out.i2 = ProbeChannelCurrent(r, s2, count, 2);
    }
    return true;
}

// The end of the approach stream: two stop bytes with their pauses and a beep.
void EndApproach(CEcRun& r)
{
    r.WriteByte(27);
    r.PumpedWait(100);
    r.WriteByte(27);
    r.Stopped = 0;
    r.PumpedWait(100);
    MessageBeep(MB_OK);
}

}  // namespace

// Turns the end condition into a ratio to |i0| and adds a fixed level on the opposite side, so a
// current going the wrong way also ends the run. 50 % gives upper 1.25 and lower 0.5; 150 % gives
// upper 1.5 and lower 0.75. i0 must not be zero, which RunPacApproach checks first.
PacLevels PacStopLevels(int absolute, float ratioPercent, float level, float i0)
{
    const float r = absolute ? level / std::fabs(i0) : ratioPercent / 100.0f;
    if (r > 1) return {r, 0.75f};
    return {1.25f, r};
}

// Builds the step from the last three ratios: the distance to the target, the latest change and
// the change of that change. With maxIncr 0.5 and ratios steady at 1 against a target of 0.5, the
// middle term gives 0.5 * 2 = 1, which is cut to 0.5.
float PacNextStep(PacState& s, const PacLevels& levels, float ratioPercent, float maxIncr)
{
    const float e = s.e0, e1 = s.e1, e2 = s.e2;
    const float kp = 4 * maxIncr, kd = 8 * maxIncr, k2 = 4 * maxIncr / 50;
    float target = levels.lower;
    bool negate = false;
    if (e > 0.9f && e < 1.1f) {
        // Close to 1 the current does not yet tell which way it will go, so the requested ratio
        // decides both the target and the sign.
        target = ratioPercent / 100.0f;
        negate = ratioPercent > 100;
    } else if (e >= 1.1f) {
        target = levels.upper;
        // A rising current lies below its target, which makes the distance term negative; the
        // negation turns it into a forward step.
        negate = true;
    }
    float step = (e - e1) * kd + (e - target) * kp + (e2 + e - 2 * e1) * k2;
    if (negate) step = -step;
    // The negated test also catches NaN. For ratios 1, 0.6, 0.51 with target 0.5 and maxIncr 0.5
    // the sum is about -0.33, so a previous step of 0.5 becomes 0.45.
    if (!(step >= 0)) step = 0.9f * s.previous;
    // The upper bound is applied last, so a maxIncr below 0.005 wins over the floor.
    step = std::min(std::max(step, 0.005f), maxIncr);
    s.previous = step;
    return step;
}

// The shift must run from the oldest ratio to the newest, or one value would fill all three.
void PacState::Push(float ratio)
{
    e2 = e1;
    e1 = e0;
    e0 = ratio;
}

// Averages over two increment times, or one in fast mode. At 50 Hz and 2 µs per conversion, 0.04 s
// gives 4 cycles and 40000 samples, or 20000 when fast.
int PacAveragingSamples(float incrTime, int lineFrequency, int fast, float conversionTime)
{
    const float u = fast ? 1.0f : 2.0f;
    const bool fifty = lineFrequency == 50;
    const float cycle = fifty ? 0.02f : 0.0166667f;
    float c = incrTime * u / cycle;
    // Whole line cycles let the hum average out; the small addition keeps a float just under a
    // whole number from losing a cycle. Less than one cycle stays a fraction.
    if (c > 1) c = float(int(c + 0.0001f));
    float samples = c * cycle / conversionTime;
    // At 2 µs per conversion the two replacement counts are again whole cycles: 60000 is 6 cycles
    // of 50 Hz, 58333 is 7 cycles of 60 Hz.
    if (fifty && samples > 65536) samples = 60000;
    if (!fifty && samples > 65535) samples = 58333;
    if (!(samples >= 0)) samples = 0;
    return int(samples + 0.499f);
}

RunLoop SelectPac(CEcRun& r)
{
    MarkProbeRun(r);
    return RunPac;
}

// Prepares the positioner, runs the approach and then closes down whatever the approach returned:
// cell off, a small retreat, and the second curve moved into place.
void RunPac(CEcRun& r, DrawContext& dc)
{
    ProbeRunState& pr = ProbeOf(r);
    // 1. The motor selection: 0 stepper only, 1 the piezo (the stepper stays for the start).
    if (r.PositionerMode == 0) pr.m_iUsePiezo = 0;
    if (r.PositionerMode == 1) pr.m_iUseStepper = 1;
    PreparePositioner(r);
    if (!r.LinkOK || !pr.m_iStepperOk || (pr.m_iUseStepper && !g_iStepperReady)) return;
    if (IsPiezoModel(r.InstrumentModel) && g_iClosedLoopPiezo && r.PositionerMode == 1) {
        if (!pr.m_iPiezoControllerOk) {
            r.ShowError(50);
            return;
        }
        if (!pr.m_iPiezoCalLoadedX || !pr.m_iPiezoCalLoadedY || !pr.m_iPiezoCalLoadedZ) return;
    }
    r.SetSwitches6(r.Switch6Words[0], r.Switch6Words[1], r.Switch6Words[2]);
    r.RunWordD = r.SecondCurrentOn ? 1 : 0;
    RunPacApproach(r, dc);
    r.Stopped = 0;
    r.CellOff();
    // The final retreat by one step, which also reads the Z position back.
    pr.m_fStepperSpeed = 32;
    pr.m_iStepperMaskBit2 = pr.m_iStepperReportPos = pr.m_iStepperMaskBit8 = 1;
    pr.m_iStepperHold = 0;
    MoveStepperByZ(r, -0.001);
    if (r.SecondCurrentOn && r.MainBuffersOk()) {
        const int n = r.PointCount, half = std::min(r.DataLength > 0 ? r.DataLength : r.Capacity(), r.Capacity()) / 2;
        // During the run the second current starts at half; afterwards it must follow the first
        // curve directly. With n = 100 and half = 500, MainY[500..599] goes to MainY[100..199] and
        // Z is repeated. While n is below half, copying upwards overwrites no unread value. half
        // must be worked out as in RunPacApproach.
        for (int i = 0; i < n && i + n < r.Capacity(); ++i) {
            r.MainX[i + n] = r.MainX[i];
            r.MainY[i + n] = r.MainY[i + half];
        }
        r.SecondCurveJoined = 1;
    }
}

// Returns 0 when it gives up before the first step and 1 once the step loop has run, even if an
// error ended it. Z is 0 where the tip stood before the withdrawal and grows towards the
// substrate.
int RunPacApproach(CEcRun& r, DrawContext& dc)
{
    ProbeRunState& pr = ProbeOf(r);
    if (!r.MainBuffersOk()) return 0;
    r.SecondCurveJoined = 0;
    if (r.InstrumentModel == 2600) r.PositionerMode = 0;
    const bool piezo = r.PositionerMode == 1;
    const bool two = r.SecondCurrentOn != 0;
    // 2. Ranges, potentials, the cell.
    r.SetSensitivity(r.SensitivityCode);
    if (!r.LinkOK) return 0;
    r.SetPotentials(0, r.ProbeE);
    r.SetBiasNegative(r.SubtE);
    r.CellOn();
    if (r.PrecondOn && r.PreRunPreconditioning(dc)) return 0;
    r.Stopped = 0;
    // 3, 4. Live plot: Z against the probe current.
    r.TransferMode = two ? 1 : 0;
    r.Plot.m_fXMin = -r.WithdrawDist;
    r.Plot.m_fXMax = r.WithdrawDist > 0 ? r.WithdrawDist : 50;
    r.Plot.m_fYMin = 0;
    r.Plot.m_fYMax = r.Sensitivity / 1000;
    r.Plot.ClearPage(dc);
    r.Plot.DrawXAxis(dc);
    r.Plot.DrawYAxis(dc);
    // 5.
    const float quietCount = float(std::min(int(0.1f / r.ConversionTime), 65535));
    r.AdcSampleCount = int32_t(quietCount);
    r.DrawStatus(dc, 100, r.StatusLineY2, "Please wait...");
    // 6. Withdraw.
    if (r.WithdrawDist != 0) {
        pr.m_fStepperSpeed = 200;
        pr.m_iStepperMaskBit2 = 0;
        pr.m_iStepperReportPos = pr.m_iStepperMaskBit8 = 1;
        pr.m_iStepperHold = 0;
        if (!piezo) {
            MoveStepperByZ(r, -r.WithdrawDist);
        } else if (r.WithdrawDist > g_fPiezoPosZ) {
            const float back = g_fPiezoPosZ;
            SetupPiezoLineScan(r, 2, 80, -back);
            MoveStepperByZ(r, -(r.WithdrawDist - back));
        } else {
            SetupPiezoLineScan(r, 2, 80, -r.WithdrawDist);
        }
        if (!r.LinkOK || !pr.m_iStepperOk) return 0;
    }
    // 7. Quiet time: at least one reading, so i0 is always this run's own.
    Reading now;
    const uint32_t quietStart = GetTickCount();
    do {
        r.AdcChannel = two ? 6 : 1;
        r.SendCommand(7);
        if (!ReadSums(r, nullptr, two, quietCount, now)) return 0;
        SetProbeSign(now.i1, pr.m_fSignScale1, pr.m_iSignFlip1);
        if (two) SetProbeSign(now.i2, pr.m_fSignScale2, pr.m_iSignFlip2);
        const double elapsed = (GetTickCount() - quietStart) / 1000.0;
        r.StatusText = two ? Format("Z=%.4fum  Quiet Time =%.1f  i1=%.3eA  i2=%.3eA  ", 0.0, elapsed,
                                  double(now.i1), double(now.i2))
                         : Format("Z=%.4fum  Quiet Time =%.1f  i=%.3eA  ", 0.0, elapsed, double(now.i1));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        ::Sleep(1);
        r.PumpMessages();
        // Leaving here is enough, as the caller still turns the cell off and retreats the tip.
        if (g_bStopRun) return 0;
    } while (double(GetTickCount() - quietStart) < double(r.QuietTime) * 1000.0);
    // 8, 9.
    if (!two) r.SendCommand10(0);
    const float i0 = now.i1;
    pr.m_fRefCurrent = i0;
    const float absI0 = std::fabs(i0);
    // Each later ratio divides by absI0, so zero, NaN and infinity must end the run here. The
    // first test is negated to catch NaN as well.
    if (!(absI0 > 0) || !std::isfinite(absI0)) {
        r.ShowError(EngineErrors::kNoProbeCurrent);
        EndApproach(r);
        return 0;
    }
    r.DrawStatus(dc, 100, r.StatusLineY2, Format("i0=%.3eA          ", double(i0)));
    // 10, 11.
    const PacLevels levels = PacStopLevels(r.EndCurrentMode, r.EndCurrentRatio, r.EndCurrentLevel, i0);
    const int capacity = std::min(r.DataLength > 0 ? r.DataLength : r.Capacity(), r.Capacity());
    const int half = capacity / 2;
    // With two channels the buffer is split: for a capacity of 1000 the probe current uses 0 to
    // 499 and the second current starts at 500.
    const int limit = two ? half : capacity;
    float z = -r.WithdrawDist;
    r.MainX[0] = z;
    r.MainY[0] = absI0;
    if (two) r.MainY[half] = now.i2;
    // 12. The probe pulses before each reading.
    r.RunWordD = 0;
    // RunWordD also tells the step loop to take one more byte after each reading.
    if (r.ProbeEOn && r.PulseT > 0) {
        r.RunWordD = 1;
        SetProbePulseTables(r);
    }
    // 13, 14.
    r.PointCount = 0;
    r.SetSampleTimer(r.IncrTime);
    r.AveragingCount = PacAveragingSamples(r.IncrTime, r.LineFrequency, r.PacMode && !piezo, r.ConversionTime);
    pr.m_fAvgCount = float(r.AveragingCount);
    // 15. The approach stream.
    r.PositionerMode2 = 3;
    // The 0.1 keeps the truncation from ending one short: 32000.1 becomes 32000, and stepper type
    // 2 gets 64000. The value is sent as low and high 16-bit words.
    const uint32_t speed = uint32_t((32.0 / 0.001 + 0.1) * (g_iStepperType == 2 ? 2 : 1));
    r.ProbeScanWords[2] = int32_t(speed & 0xFFFF);
    r.ProbeScanWords[3] = int32_t(speed >> 16);
    pr.m_iStepperMask = 1;
    r.ProbeScanWords[4] = 1;
    g_nProbeScanValue = g_iClosedLoopPiezo;
    r.SendCommand(75);
    if (!r.LinkOK) {
        r.ShowError(1);
        return 0;
    }
    // A silent instrument ends the run as a lost line, never a hang.
    r.ReadSilenceLimitMs = int32_t(std::min(double(r.AveragingCount) * r.ConversionTime * 1000.0 +
                                              double(r.PulseT + r.PulseT2 + r.Delay) * 1000.0, 1e8)) + 5000;
    if (piezo) SelectStepResolution(r, r.IncrTime);
    PacState state;
    // On the first pass the ratios are all 0, the controller's sum is negative, and the step
    // becomes 0.9 * MaxIncr.
    state.previous = r.MaxIncr;
    int thin = 1, pass = 0;
    for (;;) {
        // 16.1, 16.2.
        const float s0 = PacNextStep(state, levels, r.EndCurrentRatio, r.MaxIncr);
        float s = s0;
        bool stepperStep = false;
        if (!piezo) {
            // 16.3.
            if (g_dStagePosZ + s < 0 || g_dStagePosZ + s > pr.m_fStepperTravel) {
                r.WriteByte(27);
                r.ShowError(34);
                break;
            }
            // The controller's own floor is 0.005, so this one matters just when MaxIncr is below
            // 0.002.
            s = std::max(s, 0.002f);
            SendStepCount(r, s);
            g_dStagePosZ += s;
            z += s;
            stepperStep = true;
        } else {
            // 16.4.
            if (g_fPiezoPosZ + s > g_fPiezoRangeZ) {
                r.WriteByte(27);
                r.ShowError(33);
                break;
            }
            // The position is advanced first because the codes below are absolute and must
            // describe the new place.
            g_fPiezoPosZ += s;
            z += s;
            if (IsPiezoModel(r.InstrumentModel)) {
                r.WriteByte(2);
                if (g_iClosedLoopPiezo) {
                    const double low = pr.m_fPiezoCalLowZ, high = pr.m_fPiezoCalHighZ;
                    // Linear between the calibrated ends: low 1000, high 101000 and range 50 put
                    // position 25 at code 51000. Unlike the open-loop branch, this one sends two
                    // words for the code and a third for settling.
                    const uint32_t code = uint32_t(std::max(0.0, low + (high - low) / g_fPiezoRangeZ * g_fPiezoPosZ));
                    r.WriteWord(int(code & 0xFFFF));
                    r.WriteWord(int(code >> 16));
                    r.WriteWord(pr.m_iScanSettleShift * 256 + pr.m_iScanSettleCount);
                } else {
                    // The travel uses 0.5 to 9.5 tenths of the DAC span, so position 0 gives 3276,
                    // the middle 32767 and the full range 62258.
                    pr.m_iPiezoDacZ = int32_t(((g_fPiezoPosZ / g_fPiezoRangeZ) * 9 + 0.5f) * 65535 / 10);
                    r.WriteWord(pr.m_iPiezoDacZ);
                }
            }
        }
        // 16.5.
        Reading p;
        if (!ReadSums(r, &dc, two, pr.m_fAvgCount, p)) break;
        g_fLiveCurrent1 = p.i1;
        g_fLiveCurrent2 = p.i2;
        // 16.6.
        if (r.TechniqueId == TechniqueId::ProbeApproach) {
            r.LogValue(z);
            r.LogValue(p.i1);
            if (two) r.LogValue(p.i2);
        }
        // 16.7. Every t-th pass is stored; a full buffer is halved.
        if (++pass % thin == 0) {
            const int k = r.PointCount;
            r.MainX[k] = z;
            r.MainY[k] = p.i1;
            if (two) r.MainY[half + k] = p.i2;
            r.PointCount = k + 1;
            // With limit 1000 this fires at 999 points. Pairs up to (996, 997) become 499 averages
            // and the odd last point is dropped, because its partner was not yet written. Doubling
            // thin keeps the spacing of new points equal to that of the merged ones.
            if (r.PointCount >= limit - 1) {
                for (int j = 0; j < limit / 2; ++j) {
                    r.MainX[j] = (r.MainX[2 * j] + r.MainX[2 * j + 1]) / 2;
                    r.MainY[j] = (r.MainY[2 * j] + r.MainY[2 * j + 1]) / 2;
                    if (two) r.MainY[half + j] = (r.MainY[half + 2 * j] + r.MainY[half + 2 * j + 1]) / 2;
                }
                r.PointCount = limit / 2 - 1;
                thin *= 2;
            }
        }
        if (z > r.Plot.m_fXMax) {
            r.Plot.m_fXMax *= 2;
            r.InitLivePlot(dc);
        }
        // 16.8.
        const float shown = p.i1 * pr.m_fSignScale1;
        r.RescaleLivePlot(dc, shown);
        r.PlotFolded(dc, z, shown);
        r.StatusText = two ? Format("Z=%.4fum  ip=%.3eA  is=%.3eA  Z Incr=%.4fum  ", double(z), double(p.i1),
                                  double(p.i2), double(s))
                         : Format("Z=%.4fum  i=%.3eA   Z Incr=%.4fum   ", double(z), double(p.i1), double(s));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        // 16.9, 16.10. The bytes that follow the step's reading are taken before the stream
        // ends, so the next exchange starts on its own reply.
        const float ratio = std::fabs(p.i1) / absI0;
        state.Push(ratio);
        if (r.RunWordD) r.ReadByteWait(dc);
        if (stepperStep) r.ReadByteWait(dc);
        if (loops::ReadFailed(r)) break;
        // Tested after the point is stored and the step's bytes are taken, so the curve includes
        // the point that reached the level.
        if (ratio >= levels.upper || ratio <= levels.lower) break;
        if (r.PollStopPause(dc)) break;
    }
    r.ReadSilenceLimitMs = 0;
    // 17.
    EndApproach(r);
    return 1;
}
