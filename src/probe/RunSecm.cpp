// Probe imaging in amperometric or potentiometric mode: the instrument steps the tip along a
// line and streams one reading per cell (command 76); between lines the loop moves the probe
// back to the line start and one increment along the slow axis.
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
#include "probe/ProbeEngine.h"
#include "probe/ProbeGlobals.h"
#include "probe/ProbeImageCells.h"
#include "probe/ProbeRegulationParts.h"
#include "probe/ProbeRunSupport.h"
#include "probe/ProbeTexts.h"

namespace {

// The loop charges four of these per point for one channel and eight for two, about 0.347 ms and
// 0.694 ms. The same multiples decide whether an increment time is accepted and how much of it a
// continuous line may spend converting.
constexpr float kPointOverhead = 86.7e-6f;  // transfer time of one point at the port's speed
// Limits the upper side only: a value below the limit, even a negative one, passes unchanged.
float Clamp(float v, float limit) { return std::min(v, limit); }

// The fast axis' piezo start and signed 16.16 increment (open-loop drive volts or closed-loop
// calibration codes).
void PiezoLineWords(CEcRun& r, int axis, float distance)
{
    const float pos = axis == 0 ? g_fPiezoPosX : g_fPiezoPosY;
    uint32_t incr = 0;
    if (!g_iClosedLoopPiezo) {
        const float range = axis == 0 ? g_fPiezoRangeX : g_fPiezoRangeY;
        // The travel maps onto 0.5 to 9.5 on a scale of 10, so neither end of the range reaches an
        // end of the code scale. A piezo at 50 of 100 gives (4.5 + 0.5) x 65535 / 10, cut to
        // 32767.
        r.ProbeCodes[0] = int32_t((pos / range * 9 + 0.5f) * 65535 / 10);
        r.ProbeCodes[1] = 0;
        // The 0.9 matches the nine tenths of the scale used for the start position. The factor
        // 65536 keeps the fraction of a code: an increment of 1 in a range of 100 is about 589.8
        // codes per point, and rounding it to whole codes would drift along the line.
        incr = uint32_t(double(r.IncrDist) / range * 0.9 * 65535 * 65536);
    } else {
        const double low = axis == 0 ? ProbeOf(r).m_fPiezoCalLowX : ProbeOf(r).m_fPiezoCalLowY;
        const double high = axis == 0 ? ProbeOf(r).m_fPiezoCalHighX : ProbeOf(r).m_fPiezoCalHighY;
        const double crange = axis == 0 ? ProbeOf(r).m_fPiezoRangeX : ProbeOf(r).m_fPiezoRangeY;
        // Calibration is linear from the low code at position 0 to the high code at full range.
        // The floor at 0 comes before the cast because converting a negative double to an unsigned
        // integer is undefined.
        const uint32_t code = uint32_t(std::max(0.0, (high - low) / crange * pos + low));
        r.ProbeCodes[1] = int32_t(code & 0xFFFF);
        r.ProbeCodes[0] = int32_t(code >> 16);
        incr = uint32_t((high - low) * (double(r.IncrDist) / crange) * 65536);
    }
    // IncrDist carries no direction, so the sign comes from the distance, as a 32-bit two's
    // complement. One code per point, 65536, becomes 0xFFFF0000: low word 0, high word 65535.
    if (distance < 0) incr = uint32_t(4294967296.0 - double(incr));
    r.Cmd13Word4[0] = int32_t(incr & 0xFFFF);
    r.Cmd13Word4[1] = int32_t(incr >> 16);
}

}  // namespace

RunLoop SelectSecm(CEcRun& r)
{
    MarkProbeRun(r);
    return ByProbeMode(r, {RunSecm, RunSecmConstantCurrent, RunSecmImpedance,
                           RunSecmConstantImpedance});
}

// Runs in three stages: checks and positioning that may return early, a reference reading that
// sets the colour range, then the raster. Once the cell may be on, failures set `stopped` or break
// instead of returning, so that the shared ending still switches the cell off and restores the
// position.
void RunSecm(CEcRun& r, DrawContext& dc)
{
    ProbeRunState& pr = ProbeOf(r);
    const float dx = r.XDistance, dy = r.YDistance, d = r.IncrDist, t = r.IncrTime;
    const float si = r.ConversionTime;
    const int nx = RasterCells(dx, d), ny = RasterCells(dy, d);
    // Every cell must have its place in the 512 x 512 images.
    if (nx > CEcRun::kProbeImageSide || ny > CEcRun::kProbeImageSide) {
        r.ShowError(EngineErrors::kImageTooLarge);
        return;
    }
    // The negated comparisons also refuse NaN, which a plain d <= 0 would let through. This return
    // shows no message.
    if (!r.ProbeBuffersOk() || nx < 1 || ny < 1 || !(d > 0) || !(t > 0)) return;
    const bool potentiometric = r.ControlMode == 1;
    const bool two = r.SecondCurrentOn != 0;
    const bool xLines = r.LongMove == 0;
    // 1. Positioner: 1 the piezo stage, 0 the stepper moving continuously along a line.
    int kind = ChooseRasterPositioner(r, dx, dy, r.InstrumentModel == 2600);
    // 2. Tilt: the Z piezo follows the sample's plane; a plane that leaves its travel is dropped.
    float& ratioX = r.ProbeDocValues[0];
    // Both ratios are references into ProbeDocValues, so dropping the tilt below also clears the
    // values stored in the run.
    float& ratioY = r.ProbeDocValues[1];
    if (ratioX != 0 || ratioY != 0) {
        // The height at the corner diagonally opposite the start. From Z = 10 with distances of
        // 100 and ratios 0.05 and -0.2 it is 10 + 5 - 20 = -5, below the travel, so the tilt is
        // dropped and the scan goes on flat.
        const float z = g_fPiezoPosZ + dx * ratioX + dy * ratioY;
        if (z > g_fPiezoRangeZ) {
            ratioX = ratioY = 0;
            ShowMessage(ProbeText::kTiltLower, ProbeText::kCaptionWarning, MB_OK);
        }
        if (z < 0) {
            ratioX = ratioY = 0;
            ShowMessage(ProbeText::kTiltUpper, ProbeText::kCaptionWarning, MB_OK);
        }
    }
    const bool tilt = ratioX != 0 || ratioY != 0;
    const float tx = dx * ratioX, ty = dy * ratioY;
    // 3. Stages needed.
    const bool shortX = PiezoShort(dx, g_fPiezoRangeX, g_fPiezoPosX);
    const bool shortY = PiezoShort(dy, g_fPiezoRangeY, g_fPiezoPosY);
    // With a tilt the Z piezo works even when the stepper scans, so the piezo flag is cleared only
    // for a stepper raster without one.
    if (kind == 0 && !tilt) pr.m_iUsePiezo = 0;
    else pr.m_iUseStepper = (shortX || shortY) ? 1 : 0;
    // 4, 5.
    PreparePositioner(r);
    if (!r.LinkOK || !pr.m_iStepperOk || (pr.m_iUseStepper && !g_iStepperReady)) return;
    if (kind == 1 && r.InstrumentModel == 2620 && g_iClosedLoopPiezo && !PiezoControllerReady(r)) return;
    // 6. The stepper's range, or room for the piezo: the stepper takes the excess and the
    // piezo moves back by as much, so the tip stays where it is.
    if (kind == 0 && !StepperCoversRaster(r, dx, dy)) return;
    if (kind == 1) {
        // Moved now, not prepared for a line.
        SetStepperFlags(r, 1, 1, 0);
        pr.m_fStepperSpeed = std::min(200.0f, pr.m_fStepperSpeedLimit);
        const struct { bool isShort; float d, range, pos; int axis; } room[2] = {
            {shortX, dx, g_fPiezoRangeX, g_fPiezoPosX, 0},
            {shortY, dy, g_fPiezoRangeY, g_fPiezoPosY, 1},
        };
        for (const auto& a : room) {
            if (!a.isShort || a.d == 0) continue;
            // The excess is signed along the travel. With 50 to go from 80 in a range of 100, e =
            // 50 - 20 = 30: the stepper goes 30 on and the piezo 30 back to 50, which leaves
            // exactly 50. For -50 from 20, e = -30 and the piezo ends at 50 again.
            const float e = a.d > 0 ? std::fabs(a.d) - (a.range - a.pos) : -(std::fabs(a.d) - a.pos);
            if (a.axis == 0) MoveStepperByX(r, e);
            else MoveStepperByY(r, e);
            SetupPiezoLineScan(r, a.axis, 80, -e);
        }
    }
    // 7, 8.
    CenterClosedLoopPiezos(r);
    r.SetSensitivity(potentiometric ? 0 : r.SensitivityCode);
    // In potentiometric mode both potentials stay at 0 through preconditioning; ProbeE and SubtE
    // are applied after it.
    r.SetPotentials(0, potentiometric ? 0.0f : r.ProbeE);
    r.SetBiasNegative(potentiometric ? 0.0f : r.SubtE);
    // 9.
    r.Stopped = 0;
    if (r.PrecondOn && r.PreRunPreconditioning(dc)) return;
    r.SetPotentials(0, r.ProbeE);
    r.SetBiasNegative(r.SubtE);
    r.SetSwitches6(0, 0, 0);
    r.TransferMode = two ? 1 : 0;
    // 10. Live image.
    StartRasterImage(r, dc, nx, ny, dx, dy, d);
    pr.m_fRefCurrent = pr.m_fRefCurrent2 = 0;
    // About 0.1 s of conversions per reading, capped to fit 16 bits: 10 us each gives 10000, while
    // 1 us would give 100000 and is cut to 65535.
    const int32_t quietCount = int32_t(std::min(0.1f / si, 65535.0f));
    float e0 = 0;
    bool stopped = false;
    if (potentiometric) {
        r.SetRelay93(0);
        r.SetRelay92(1);
        r.SetRelay91(1);
        r.AdcSampleCount = quietCount;
        r.SendCommand(48);
        r.AdcChannel = 2;
        r.SendCommand(7);
        const float s = r.ReadUInt32Wait(dc);
        stopped = loops::ReadFailed(r);
        // The reading is a sum, so it is divided by the count first. Code 32768 is zero volts; the
        // offset is removed before the gain. A mean code of 40960 with a full scale of 5 is 1.25 V
        // ahead of those two corrections.
        e0 = ((s / float(quietCount) - 32768) * r.AdcFullScale / 32768 - r.AdcOffset) / r.AdcGain;
    }
    pr.m_fImageMin = r.Plot.m_fZMin = potentiometric ? e0 - 0.01f : 0.0f;
    pr.m_fImageMax = r.Plot.m_fZMax = potentiometric ? e0 + 0.01f : 0.0f;
    r.Plot.DrawSecmImageFrame(dc);
    // 12. Quiet time: at least one reading, so i0 is always this run's own.
    const uint32_t quietStart = GetTickCount();
    if (!stopped && !potentiometric) r.CellOn();
    // Potentiometric mode already has e0 and can skip the loop when the quiet time is zero. For
    // currents the loop is always entered and the time is tested at its end, which guarantees the
    // one reading that i0 needs.
    while (!stopped && (!potentiometric || r.QuietTime != 0)) {
        r.AdcSampleCount = quietCount;
        r.AdcChannel = potentiometric ? 2 : (two ? 6 : 1);
        r.SendCommand(7);
        const float s1 = r.ReadUInt32Wait(dc);
        // Channel selection 6 answers with two sums, the others here with one. The number of reads
        // must match, or the next reading would begin with a leftover value.
        const float s2 = two && !potentiometric ? r.ReadUInt32Wait(dc) : 0.0f;
        if (loops::ReadFailed(r)) {
            stopped = true;
            break;
        }
        // Unsigned subtraction keeps the elapsed time right even if the tick counter wraps during
        // the wait.
        const double elapsed = (GetTickCount() - quietStart) / 1000.0;
        if (potentiometric) {
            const float e = ((s1 / float(quietCount) - 32768) * r.AdcFullScale / 32768 - r.AdcOffset) / r.AdcGain;
            r.StatusText = Format("Quiet Time =%.1f  E=%.3eV  ", elapsed, double(e));
        } else {
            QuietCurrents(r, s1, s2, float(quietCount), two);
            r.StatusText = two ? Format("Quiet Time =%.1f  i1=%.3eA  i2=%.3eA  ", elapsed,
                                      double(g_fLiveCurrent1), double(g_fLiveCurrent2))
                             : Format("Quiet Time =%.1f  i=%.3eA         ", elapsed, double(g_fLiveCurrent1));
        }
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        r.PumpMessages();
        if (g_bStopRun) {
            stopped = true;
            break;
        }
        if (double(GetTickCount() - quietStart) >= double(r.QuietTime) * 1000.0) break;
        ::Sleep(1);
    }
    if (!stopped && !potentiometric) {
        r.SendCommand10(0);
        pr.m_fI0 = g_fLiveCurrent1, pr.m_fI02 = g_fLiveCurrent2;
        // The signed i0 is kept for display, while the references are magnitudes. For i0 = -2 nA
        // the colour range is then 1.8 to 2.2 nA, with the lower limit below the upper one.
        pr.m_fRefCurrent = std::fabs(pr.m_fI0), pr.m_fRefCurrent2 = std::fabs(pr.m_fI02);
    }
    // 13. The colour range around i0 (or E0).
    if (!stopped) {
        r.SetSwitches6(r.Switch6Words[0], r.Switch6Words[1], r.Switch6Words[2]);
        if (!potentiometric)
            r.DrawStatus(dc, 100, r.StatusLineY2,
                       two ? Format("i0=%.3eA  i02=%.3ea       ", double(pr.m_fI0), double(pr.m_fI02))
                           : Format("i0=%.3eA          ", double(pr.m_fI0)));
        r.Plot.ClearPage(dc);
        if (potentiometric) pr.m_fImageMin = e0 - 0.01f, pr.m_fImageMax = e0 + 0.01f;
        else pr.m_fImageMin = 0.9f * pr.m_fRefCurrent, pr.m_fImageMax = 1.1f * pr.m_fRefCurrent;
        pr.m_fImageMin1 = pr.m_fImageMin, pr.m_fImageMax1 = pr.m_fImageMax;
        pr.m_fImageMin2 = 0.9f * pr.m_fRefCurrent2, pr.m_fImageMax2 = 1.1f * pr.m_fRefCurrent2;
        r.Plot.m_fZMin = pr.m_fImageMin, r.Plot.m_fZMax = pr.m_fImageMax;
        r.Plot.DrawSecmImageFrame(dc);
    }
    // 14. The plane: the Z start of a line and the Z increment per point along it.
    auto zStartWords = [&] {
        // Turns the tracked Z position into a calibration code, so g_fPiezoPosZ must be current
        // before this is called. The low word goes first here, the reverse of the order in
        // ProbeCodes.
        const double span = double(pr.m_fPiezoCalHighZ) - pr.m_fPiezoCalLowZ;
        const uint32_t c = uint32_t(std::max(0.0, span / pr.m_fPiezoRangeZ * g_fPiezoPosZ + pr.m_fPiezoCalLowZ));
        r.ProbeWords[0] = int32_t(c & 0xFFFF);
        r.ProbeWords[1] = int32_t(c >> 16);
    };
    r.ProbeWordB = tilt ? 1 : 0;
    if (tilt) {
        zStartWords();
        const double span = double(pr.m_fPiezoCalHighZ) - pr.m_fPiezoCalLowZ;
        const float along = xLines ? tx : ty;
        // The rise along one line, per point and as a fraction of the Z range. A rise of 5 over
        // 100 points in a range of 80 is 0.000625; with a span of 60000 codes that is 37.5 codes
        // per point, sent as high word 37 and low word 32768.
        const double perPoint = std::fabs(double(along)) / (xLines ? nx : ny) / pr.m_fPiezoRangeZ;
        uint32_t u = uint32_t(std::clamp(span * perPoint * 65536, 0.0, 4294967295.0));
        if (along < 0) u = uint32_t(4294967296.0 - double(u));
        r.ProbeWords[2] = int32_t(u & 0xFFFF);
        r.ProbeWords[3] = int32_t(u >> 16);
    }
    // The Z piezo to a height of the plane, settled; the next line starts its ramp there.
    auto moveZTo = [&](float z, int points) {
        SetupPiezoLineScan(r, 2, points, z - g_fPiezoPosZ);
        pr.m_iPiezoSettleCountZ = 64;
        pr.m_iPiezoSettleShiftZ = 6;
        MovePiezoZ(r, 0);
        g_fPiezoPosZ = z;
        // Must follow the assignment above, since the start words are computed from the tracked
        // position; otherwise the next ramp would begin at the old height.
        zStartWords();
    };
    // 15. Raster.
    const int nFast = xLines ? nx : ny;
    int linesLeft = xLines ? ny : nx;
    r.RunWordA = nFast;
    ReadStepperPosition(r, 1);
    ReadStepperPosition(r, 2);
    // Lines return to these absolute start coordinates, not by a relative distance, so stepping
    // errors do not add up from line to line.
    const double sx0 = g_dStagePosX, sy0 = g_dStagePosY;
    const float px0 = g_fPiezoPosX, py0 = g_fPiezoPosY, pz0 = g_fPiezoPosZ;
    const float sx = dx < 0 ? -d : d, sy = dy < 0 ? -d : d;
    r.ProbeWordPair[0] = kind;
    r.ProbeWordPair[1] = r.LongMove;
    r.RunWordF = 0;
    g_nProbeScanValue = g_iClosedLoopPiezo;
    r.Stopped = 0;
    int ix = 0, iy = 0;
    bool firstLine = true;
    // 16.5. The transfer of a point must fit in its increment time.
    if (!stopped && (t - 4 * kPointOverhead < 0 || (two && t - 8 * kPointOverhead < 0))) {
        // One channel at 0.5 ms passes, two channels at 0.5 ms do not. The cell may already be on
        // here, so the run is marked stopped and falls through to the ending instead of returning.
        r.ShowError(44);
        stopped = true;
    }
    // A reading may take a whole increment time, so the allowed silence is that time plus 5 s: 10
    // ms gives 5010 ms. The cap keeps the conversion to int in range.
    r.ReadSilenceLimitMs = int32_t(std::min(double(t) * 1000.0, 1e8)) + 5000;
    while (!stopped && linesLeft > 0) {
        (xLines ? ix : iy) = 0;
        if (kind == 1 && r.InstrumentModel == 2620) PiezoLineWords(r, xLines ? 0 : 1, xLines ? dx : dy);
        r.SetSampleTimer(t);
        // One prepared stepper increment, made at every point of the line.
        auto oneIncrementPerPoint = [&] {
            SetStepperFlags(r, 0, 0, 1);
            // Fast enough to make one increment in 50 ms, unless the speed limit is lower.
            pr.m_fStepperSpeed = Clamp(d / 0.05f, pr.m_fStepperSpeedLimit);
            MoveStepper(r, r.LongMove + 1, dx < 0 ? -d : d);
        };
        // Probe pulses before every reading: pulse E, pulse 2 E, then the delay.
        r.RunWordD = 0;
        if (r.ProbeEOn && (r.PulseT > 0 || r.PulseT2 > 0)) {
            r.RunWordD = 1;
            if (kind != 1) {
                // Kind 2 means one stepper move per point. It persists for the remaining lines,
                // and later tests use `kind != 1` so that both stepper kinds share the same return
                // and line-step paths.
                kind = r.ProbeWordPair[0] = 2;
                oneIncrementPerPoint();
            }
            SetProbePulseTables(r);
        }
        // The stepper cannot ramp Z along a continuous move: it steps point by point.
        if (tilt && !r.RunWordD && kind == 0) oneIncrementPerPoint();
        const bool continuous = kind == 0 && !tilt;
        if (continuous) r.SetSampleTimer(t);
        // Conversions per point: the continuous stepper spends part of the point moving.
        const float usable = continuous ? t - (two ? 8 : 4) * kPointOverhead : t;
        // With t = 10 ms and 10 us per conversion, a continuous line averages 965 conversions on
        // one channel and 465 on each of two.
        float count = std::floor(usable / (two ? 2 : 1) / si);
        if (count > 65535) count = 50000;
        r.AveragingCount = int32_t(std::max(count, 1.0f));
        // The same count divides every sum read back from the line, so it must equal the
        // AveragingCount sent to the instrument.
        pr.m_fAvgCount = float(r.AveragingCount);
        SelectStepResolution(r, std::min(t, pr.m_fAvgCount * si));
        // Two values share one word, the shift in the high byte: a shift of 6 with a count of 64
        // gives 1600.
        r.RunTailWords[0] = pr.m_iScanSettleShift * 256 + pr.m_iScanSettleCount;
        if (continuous) {
            // The whole line is prepared; the instrument runs it during the line.
            SetStepperFlags(r, 0, 0, 1);
            // One increment per increment time. Readings are assigned to cells by their order
            // alone, so this speed is what ties a cell to its place on the sample.
            pr.m_fStepperSpeed = Clamp(d / t, pr.m_fStepperSpeedLimit);
            MoveStepper(r, xLines ? 1 : 2, xLines ? dx : dy);
        }
        r.PositionerMode2 = xLines ? 1 : 2;
        // Every word of the line, including a prepared stepper move, has to be set before this
        // command, because the instrument then runs the line by itself.
        r.SendCommand(76);
        if (!r.LinkOK) {
            r.ShowError(1);
            break;
        }
        for (int c = 0; c < nFast && !stopped; ++c) {
            const float s1 = r.ReadUInt32Wait(dc);
            const float s2 = two ? r.ReadUInt32Wait(dc) : 0.0f;
            if (loops::ReadFailed(r)) {
                stopped = true;
                break;
            }
            float a = 0, shown = 0, b = 0;
            if (!two && potentiometric) {
                a = -(((s1 / pr.m_fAvgCount - 32768) * r.AdcFullScale / 32768 - r.AdcOffset) / r.AdcGain);
                shown = a;
            } else {
                a = ProbeChannelCurrent(r, s1, pr.m_fAvgCount, 1);
                g_fLiveCurrent1 = a;
                // The sign scale affects only what is drawn; the image and the log receive the
                // unscaled current.
                shown = a * pr.m_fSignScale1;
                if (two) {
                    b = ProbeChannelCurrent(r, s2, pr.m_fAvgCount, 2);
                    g_fLiveCurrent2 = b;
                }
            }
            SetProbeCell(r.ProbeImage, ix, iy, a);
            r.LogValue(a);
            if (two) {
                SetProbeCell(r.ProbeImage2, ix, iy, b);
                r.LogValue(b);
                DrawSecmPointDual(r, dc, ix, iy, shown, b * pr.m_fSignScale2);
            } else {
                DrawSecmPoint(r, dc, ix, iy, shown);
            }
            if (xLines) {
                pr.m_iRowPos = ix++;
                // The instrument moves the piezo without reporting it, so the position is advanced
                // by one increment per reading. The return move below is computed from this value.
                if (kind == 1) g_fPiezoPosX += sx;
            } else {
                pr.m_iColPos = iy++;
                if (kind == 1) g_fPiezoPosY += sy;
            }
        }
        // Repaint requests wait until the line has been read, when the image holds all its cells.
        if (g_bRedrawRequest) {
            if (two) RedrawProbeImageDual(r, dc);
            else RedrawProbeImage(r, dc);
        }
        if (stopped) break;
        r.WriteByte(27);
        r.PumpedWait(100);
        // The next line's height of the plane: a farther one is reached before the lateral
        // return, a nearer one after it, so the probe always moves sideways at the farther.
        float zNext = 0;
        bool zDone = !tilt || firstLine;
        if (!zDone) {
            // Computed from the start height and the line number, so rounding does not accumulate.
            // After the line with iy = 9, a rise of 4 over 100 rows puts the next one at pz0 + 10
            // x 0.04 = pz0 + 0.4.
            zNext = pz0 + (xLines ? float(iy + 1) * ty / float(ny) : float(ix + 1) * tx / float(nx));
            // During the line the instrument ramps Z itself, so the tracked value is stale and the
            // real position is read before comparing.
            ReadPiezoPositionZ(r);
            g_fPiezoPosZ = pr.m_fPiezoPosZ;
            // A smaller Z is farther from the sample: that move is made now, while a larger one
            // waits until the sideways moves are done.
            if (zNext < g_fPiezoPosZ) {
                moveZTo(zNext, int(nFast + 0.1));
                zDone = true;
            }
        }
        // Back to the line start; the first line is scanned twice, the second pass kept.
        if (kind != 1) {
            SetStepperFlags(r, 0, 1, 0);
            // The return runs at three times the scan speed, within the limit.
            pr.m_fStepperSpeed = Clamp(3 * d / t, pr.m_fStepperSpeedLimit);
            if (xLines) MoveStepperToX(r, sx0);
            else MoveStepperToY(r, sy0);
            pr.m_fStepperSpeed = d / t;
        } else {
            const int along = xLines ? 0 : 1;
            float& pos = along == 0 ? g_fPiezoPosX : g_fPiezoPosY;
            const float start = along == 0 ? px0 : py0;
            SetupPiezoLineScan(r, along, int(nFast + 0.1), start - pos);
            pos = start;
        }
        if (!r.LinkOK || !pr.m_iStepperOk) break;
        // Neither the line index nor linesLeft has changed yet, so the second pass overwrites the
        // same cells.
        if (firstLine) {
            firstLine = false;
            continue;
        }
        // The done count includes the line just finished; -1 marks that the next line has no cell
        // yet.
        if (xLines) pr.m_iRowsDone = ++iy, pr.m_iRowPos = -1;
        else pr.m_iColsDone = ++ix, pr.m_iColPos = -1;
        // Leaves before the slow-axis step, so the probe is not moved past the last line.
        if (--linesLeft <= 0) break;
        if (kind != 1) {
            if (xLines) MoveStepperByY(r, sy);
            else MoveStepperByX(r, sx);
        } else if (r.InstrumentModel == 2620) {
            if (xLines) MovePiezoY(r, sy);
            else MovePiezoX(r, sx);
        }
        if (!zDone) moveZTo(zNext, int(nFast + 0.1));
        if (r.PollStopPause(dc)) {
            stopped = true;
            break;
        }
    }
    r.ReadSilenceLimitMs = 0;
    // 18.
    if (r.Stopped) r.WriteByte(27);
    // Cleared on the way out, so that a stop request meant for this run does not end the next one.
    g_bStopRun = 0;
    r.Stopped = 0;
    r.CellOff();
    if (r.ReturnToOrigin) {
        SetStepperFlags(r, 1, 1, 0);
        pr.m_fStepperSpeed = Clamp(3 * d / t, pr.m_fStepperSpeedLimit);
        bool zBack = !tilt;
        if (tilt) {
            ReadPiezoPositionZ(r);
            g_fPiezoPosZ = pr.m_fPiezoPosZ;
            // The same rule as between lines: if the start height is the farther one, Z goes there
            // before the sideways return; otherwise it follows after it.
            if (g_fPiezoPosZ - pz0 > 0) {
                moveZTo(pz0, 80);
                zBack = true;
            }
        }
        if (kind != 1) {
            MoveStepperToX(r, sx0);
            MoveStepperToY(r, sy0);
        } else {
            SetupPiezoLineScan(r, 0, 80, px0 - g_fPiezoPosX);
            g_fPiezoPosX = px0;
            SetupPiezoLineScan(r, 1, 80, py0 - g_fPiezoPosY);
            g_fPiezoPosY = py0;
        }
        if (!zBack) moveZTo(pz0, 80);
    }
    CenterClosedLoopPiezos(r);
}
