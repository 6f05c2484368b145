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
#include "techniques/catalogue/TechniqueId.h"
#include "variants/probe/PacControl.h"
#include "variants/probe/ProbeGlobals.h"
#include "variants/probe/ProbeRegulationParts.h"
#include "variants/probe/ProbeRunSupport.h"

namespace {

bool IsPiezoModel(int model) { return model == 2610 || model == 2620; }

// The quiet-time and approach readings: one sum per channel.
struct Reading {
    float i1 = 0, i2 = 0;
};

// With a draw context the sums are read through ReadUInt32Wait, otherwise through ReadReplyWord32.
// The count must be the sample count the instrument was given for this reading. Channel 1 arrives
// first, and on failure out may be half filled, so callers drop it.
bool ReadSums(CEcRun& r, DrawContext* dc, bool two, float count, Reading& out)
{
    const float s1 = dc ? r.ReadUInt32Wait(*dc) : r.ReadReplyWord32();
    if (loops::ReadFailed(r)) return false;
    out.i1 = r.ProbeChannelCurrent(s1, count, 1);
    if (two) {
        const float s2 = dc ? r.ReadUInt32Wait(*dc) : r.ReadReplyWord32();
        if (loops::ReadFailed(r)) return false;
        out.i2 = r.ProbeChannelCurrent(s2, count, 2);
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

// The requested ratio becomes one stop level and a fixed guard the other, so the approach also
// ends when the current goes the wrong way. 80 percent gives upper 1.25 and lower 0.8; 150 percent
// gives 1.5 and 0.75. In absolute mode i0 must not be 0, which RunPacApproach checks first.
PacLevels PacStopLevels(int absolute, float ratioPercent, float level, float i0)
{
    const float r = absolute ? level / std::fabs(i0) : ratioPercent / 100.0f;
    if (r > 1) return {r, 0.75f};
    return {1.25f, r};
}

// Weighs the distance to the target, the latest change and the second difference of the last three
// ratios. With ratios steady at 1, a goal of 80 percent and maxIncr 1, the step is 0.2 * 4 = 0.8,
// and it shrinks as the ratio nears the goal.
float PacNextStep(PacState& s, const PacLevels& levels, float ratioPercent, float maxIncr)
{
    const float e = s.e0, e1 = s.e1, e2 = s.e2;
    const float kp = 4 * maxIncr, kd = 8 * maxIncr, k2 = 4 * maxIncr / 50;
    float target = levels.lower;
    bool negate = false;
    // Within a tenth of 1 the direction of the change is not yet clear, so the requested ratio
    // itself decides it. For a goal above 100 percent the terms come out negative and are turned
    // round.
    if (e > 0.9f && e < 1.1f) {
        target = ratioPercent / 100.0f;
        negate = ratioPercent > 100;
    } else if (e >= 1.1f) {
        target = levels.upper;
        negate = true;
    }
    float step = (e - e1) * kd + (e - target) * kp + (e2 + e - 2 * e1) * k2;
    if (negate) step = -step;
    // A negative or NaN result never moves the tip back: it becomes 0.9 of the previous step. If
    // maxIncr is below 0.005, maxIncr wins the clamp that follows.
    if (!(step >= 0)) step = 0.9f * s.previous;
    step = std::min(std::max(step, 0.005f), maxIncr);
    s.previous = step;
    return step;
}

void PacState::Push(float ratio)
{
    e2 = e1;
    e1 = e0;
    e0 = ratio;
}

// Averages over whole mains cycles so that hum cancels out. At 50 Hz, 0.05 s without fast mode is
// 5 cycles or 0.1 s, which is 10000 samples at 0.00001 s per conversion. Less than one cycle is
// used as it is.
int PacAveragingSamples(float incrTime, int lineFrequency, int fast, float conversionTime)
{
    const float u = fast ? 1.0f : 2.0f;
    const bool fifty = lineFrequency == 50;
    const float cycle = fifty ? 0.02f : 0.0166667f;
    float c = incrTime * u / cycle;
    if (c > 1) c = float(int(c + 0.0001f));
    float samples = c * cycle / conversionTime;
    if (fifty && samples > 65536) samples = 60000;
    if (!fifty && samples > 65535) samples = 58333;
    if (!(samples >= 0)) samples = 0;
    return int(samples + 0.499f);
}

void CEcRun::RunPac(DrawContext& dc)
{
    // 1. The motor selection: 0 stepper only, 1 the piezo (the stepper stays for the start).
    if (PositionerMode == 0) m_iUsePiezo = 0;
    if (PositionerMode == 1) m_iUseStepper = 1;
    // Reports through flags, so they are tested here before the cell is touched.
    PreparePositioner();
    if (!LinkOK || !m_iStepperOk || (m_iUseStepper && !g_iStepperReady)) return;
    if (IsPiezoModel(InstrumentModel) && g_iClosedLoopPiezo && PositionerMode == 1) {
        if (!m_iPiezoControllerOk) {
            ShowError(50);
            return;
        }
        if (!m_iPiezoCalLoadedX || !m_iPiezoCalLoadedY || !m_iPiezoCalLoadedZ) return;
    }
    SetSwitches6(Switch6Words[0], Switch6Words[1], Switch6Words[2]);
    RunWordD = SecondCurrentOn ? 1 : 0;
    RunPacApproach(dc);
    Stopped = 0;
    CellOff();
    // The final retreat by one step, which also reads the Z position back.
    m_fStepperSpeed = 32;
    // At speed 32 the count stays below 32768, so MoveStepper does not skip this one-count move.
    // The report flag replaces the Z position that the approach had merely added up.
    m_iStepperMaskBit2 = m_iStepperReportPos = m_iStepperMaskBit8 = 1;
    m_iStepperHold = 0;
    MoveStepperByZ(-0.001);
    if (SecondCurrentOn && MainBuffersOk()) {
        const int n = PointCount, half = std::min(DataLength > 0 ? DataLength : Capacity(), Capacity()) / 2;
        // The second curve was stored from half upwards and is moved down to follow the first:
        // with 300 points and half 500, entries 500 to 799 go to 300 to 599. Copying upwards is
        // sound because the target lies below the source. The half must be worked out as in
        // RunPacApproach.
        for (int i = 0; i < n && i + n < Capacity(); ++i) {
            MainX[i + n] = MainX[i];
            MainY[i + n] = MainY[i + half];
        }
        SecondCurveJoined = 1;
    }
}

// Returns 1 once the approach stream has run, however it ended, and 0 if it gave up earlier. Its
// order matters: withdraw, measure i0, derive the stop levels from i0, then open the stream.
int CEcRun::RunPacApproach(DrawContext& dc)
{
    if (!MainBuffersOk()) return 0;
    SecondCurveJoined = 0;
    if (InstrumentModel == 2600) PositionerMode = 0;
    const bool piezo = PositionerMode == 1;
    const bool two = SecondCurrentOn != 0;
    // 2. Ranges, potentials, the cell.
    SetSensitivity(SensitivityCode);
    if (!LinkOK) return 0;
    SetPotentials(0, ProbeE);
    SetBiasNegative(SubtE);
    CellOn();
    if (PrecondOn && PreRunPreconditioning(dc)) return 0;
    Stopped = 0;
    // 3, 4. Live plot: Z against the probe current.
    TransferMode = two ? 1 : 0;
    Plot.m_fXMin = -WithdrawDist;
    // Falls back to 50 because the approach loop doubles this maximum when z passes it, which
    // needs a positive start.
    Plot.m_fXMax = WithdrawDist > 0 ? WithdrawDist : 50;
    Plot.m_fYMin = 0;
    Plot.m_fYMax = Sensitivity / 1000;
    Plot.ClearPage(dc);
    Plot.DrawXAxis(dc);
    Plot.DrawYAxis(dc);
    // 5.
    const float quietCount = float(std::min(int(0.1f / ConversionTime), 65535));
    AdcSampleCount = int32_t(quietCount);
    DrawStatus(dc, 100, StatusLineY2, "Please wait...");
    // 6. Withdraw.
    if (WithdrawDist != 0) {
        m_fStepperSpeed = 200;
        m_iStepperMaskBit2 = 0;
        m_iStepperReportPos = m_iStepperMaskBit8 = 1;
        m_iStepperHold = 0;
        if (!piezo) {
            MoveStepperByZ(-WithdrawDist);
        } else if (WithdrawDist > g_fPiezoPosZ) {
            // The piezo gives back all it has and the stepper takes the rest: withdrawing 60 with
            // the piezo at 20 is 20 by piezo and 40 by stepper.
            const float back = g_fPiezoPosZ;
            SetupPiezoLineScan(2, 80, -back);
            MoveStepperByZ(-(WithdrawDist - back));
        } else {
            SetupPiezoLineScan(2, 80, -WithdrawDist);
        }
        if (!LinkOK || !m_iStepperOk) return 0;
    }
    // 7. Quiet time: at least one reading, so i0 is always this run's own.
    Reading now;
    const uint32_t quietStart = GetTickCount();
    do {
        AdcChannel = two ? 6 : 1;
        SendCommand(7);
        if (!ReadSums(*this, nullptr, two, quietCount, now)) return 0;
        SetProbeSign(now.i1, m_fSignScale1, m_iSignFlip1);
        if (two) SetProbeSign(now.i2, m_fSignScale2, m_iSignFlip2);
        const double elapsed = (GetTickCount() - quietStart) / 1000.0;
        StatusText = two ? Format("Z=%.4fum  Quiet Time =%.1f  i1=%.3eA  i2=%.3eA  ", 0.0, elapsed,
                                  double(now.i1), double(now.i2))
                         : Format("Z=%.4fum  Quiet Time =%.1f  i=%.3eA  ", 0.0, elapsed, double(now.i1));
        DrawStatus(dc, 100, StatusLineY, StatusText);
        ::Sleep(1);
        PumpMessages();
        if (g_bStopRun) return 0;
    } while (double(GetTickCount() - quietStart) < double(QuietTime) * 1000.0);
    // 8, 9.
    if (!two) SendCommand10(0);
    const float i0 = now.i1;
    m_fRefCurrent = i0;
    const float absI0 = std::fabs(i0);
    // Every later ratio is divided by this current, so zero, NaN and infinity end the run here.
    if (!(absI0 > 0) || !std::isfinite(absI0)) {
        ShowError(EngineErrors::kNoProbeCurrent);
        EndApproach(*this);
        return 0;
    }
    DrawStatus(dc, 100, StatusLineY2, Format("i0=%.3eA          ", double(i0)));
    // 10, 11.
    const PacLevels levels = PacStopLevels(EndCurrentMode, EndCurrentRatio, EndCurrentLevel, i0);
    const int capacity = std::min(DataLength > 0 ? DataLength : Capacity(), Capacity());
    const int half = capacity / 2;
    // With two currents the upper half of MainY belongs to the second one.
    const int limit = two ? half : capacity;
    float z = -WithdrawDist;
    MainX[0] = z;
    MainY[0] = absI0;
    if (two) MainY[half] = now.i2;
    // 12. The probe pulses before each reading.
    RunWordD = 0;
    if (ProbeEOn && PulseT > 0) {
        RunWordD = 1;
        SetProbePulseTables(*this);
    }
    // 13, 14.
    PointCount = 0;
    SetSampleTimer(IncrTime);
    AveragingCount = PacAveragingSamples(IncrTime, LineFrequency, PacMode && !piezo, ConversionTime);
    m_fAvgCount = float(AveragingCount);
    // 15. The approach stream.
    PositionerMode2 = 3;
    const uint32_t speed = uint32_t((32.0 / 0.001 + 0.1) * (g_iStepperType == 2 ? 2 : 1));
    ProbeScanWords[2] = int32_t(speed & 0xFFFF);
    ProbeScanWords[3] = int32_t(speed >> 16);
    // Forward without a position report, so the stage position has to be added up step by step in
    // the loop.
    m_iStepperMask = 1;
    ProbeScanWords[4] = 1;
    g_nProbeScanValue = g_iClosedLoopPiezo;
    SendCommand(75);
    if (!LinkOK) {
        ShowError(1);
        return 0;
    }
    // A silent instrument ends the run as a lost line, never a hang.
    ReadSilenceLimitMs = int32_t(std::min(double(AveragingCount) * ConversionTime * 1000.0 +
                                              double(PulseT + PulseT2 + Delay) * 1000.0, 1e8)) + 5000;
    if (piezo) SelectStepResolution(IncrTime);
    PacState state;
    // Gives the controller something to fall back on if its first result is negative.
    state.previous = MaxIncr;
    int thin = 1, pass = 0;
    for (;;) {
        // 16.1, 16.2.
        const float s0 = PacNextStep(state, levels, EndCurrentRatio, MaxIncr);
        float s = s0;
        bool stepperStep = false;
        if (!piezo) {
            // 16.3.
            if (g_dStagePosZ + s < 0 || g_dStagePosZ + s > m_fStepperTravel) {
                WriteByte(27);
                ShowError(34);
                break;
            }
            s = std::max(s, 0.002f);
            SendStepCount(s);
            g_dStagePosZ += s;
            z += s;
            stepperStep = true;
        } else {
            // 16.4.
            if (g_fPiezoPosZ + s > g_fPiezoRangeZ) {
                WriteByte(27);
                ShowError(33);
                break;
            }
            // The position is booked before the step is sent and is not read back during the
            // approach.
            g_fPiezoPosZ += s;
            z += s;
            if (IsPiezoModel(InstrumentModel)) {
                // The leading byte tells the instrument what follows: 2 a piezo target, 1 the
                // stepper count of SendStepCount.
                WriteByte(2);
                if (g_iClosedLoopPiezo) {
                    const double low = m_fPiezoCalLowZ, high = m_fPiezoCalHighZ;
                    const uint32_t code = uint32_t(std::max(0.0, low + (high - low) / g_fPiezoRangeZ * g_fPiezoPosZ));
                    WriteWord(int(code & 0xFFFF));
                    WriteWord(int(code >> 16));
                    WriteWord(m_iScanSettleShift * 256 + m_iScanSettleCount);
                } else {
                    m_iPiezoDacZ = int32_t(((g_fPiezoPosZ / g_fPiezoRangeZ) * 9 + 0.5f) * 65535 / 10);
                    WriteWord(m_iPiezoDacZ);
                }
            }
        }
        // 16.5.
        Reading p;
        if (!ReadSums(*this, &dc, two, m_fAvgCount, p)) break;
        g_fLiveCurrent1 = p.i1;
        g_fLiveCurrent2 = p.i2;
        // 16.6.
        if (TechniqueId == TechniqueId::ProbeApproach) {
            LogValue(z);
            LogValue(p.i1);
            if (two) LogValue(p.i2);
        }
        // 16.7. Every t-th pass is stored; a full buffer is halved.
        if (++pass % thin == 0) {
            const int k = PointCount;
            MainX[k] = z;
            MainY[k] = p.i1;
            if (two) MainY[half + k] = p.i2;
            PointCount = k + 1;
            if (PointCount >= limit - 1) {
                // Neighbours are averaged in pairs. With a limit of 1000 this happens at 999
                // points, so the last pair has an unwritten half; the new count of 499 leaves it
                // out. From then on half as many passes are stored, matching the wider spacing.
                for (int j = 0; j < limit / 2; ++j) {
                    MainX[j] = (MainX[2 * j] + MainX[2 * j + 1]) / 2;
                    MainY[j] = (MainY[2 * j] + MainY[2 * j + 1]) / 2;
                    if (two) MainY[half + j] = (MainY[half + 2 * j] + MainY[half + 2 * j + 1]) / 2;
                }
                PointCount = limit / 2 - 1;
                thin *= 2;
            }
        }
        if (z > Plot.m_fXMax) {
            Plot.m_fXMax *= 2;
            InitLivePlot(dc);
        }
        // 16.8.
        const float shown = p.i1 * m_fSignScale1;
        RescaleLivePlot(dc, shown);
        PlotFolded(dc, z, shown);
        StatusText = two ? Format("Z=%.4fum  ip=%.3eA  is=%.3eA  Z Incr=%.4fum  ", double(z), double(p.i1),
                                  double(p.i2), double(s))
                         : Format("Z=%.4fum  i=%.3eA   Z Incr=%.4fum   ", double(z), double(p.i1), double(s));
        DrawStatus(dc, 100, StatusLineY, StatusText);
        // 16.9, 16.10. The bytes that follow the step's reading are taken before the stream
        // ends, so the next exchange starts on its own reply.
        const float ratio = std::fabs(p.i1) / absI0;
        state.Push(ratio);
        if (RunWordD) ReadByteWait(dc);
        if (stepperStep) ReadByteWait(dc);
        if (loops::ReadFailed(*this)) break;
        if (ratio >= levels.upper || ratio <= levels.lower) break;
        if (PollStopPause(dc)) break;
    }
    // The limit was sized for this stream's readings and must not apply to later exchanges.
    ReadSilenceLimitMs = 0;
    // 17.
    EndApproach(*this);
    return 1;
}
