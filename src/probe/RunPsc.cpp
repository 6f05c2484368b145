// The probe scan curve in amperometric or potentiometric mode: the instrument steps the tip
// along X, Y or Z over the travel (command 76) and streams one reading per increment; the
// loop draws the signal against the position.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/ActivityFlags.h"
#include "app/Globals.h"
#include "impedance/ImpRunState.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "run/RunFlags.h"
#include "probe/ProbeEngine.h"
#include "probe/ProbeGlobals.h"
#include "probe/ProbeRegulationParts.h"
#include "probe/ProbeRunSupport.h"
#include "probe/ProbeTexts.h"

namespace {

constexpr float kPointOverhead = 86.7e-6f;  // transfer time of one point at the port's speed

// Cuts a magnitude to 32 bits and gives its two's complement for a negative direction: 1 becomes
// 4294967295. Fractions are dropped, so callers scale by 65536 first.
uint32_t Twos(double units, bool negative)
{
    const uint32_t u = uint32_t(std::clamp(units, 0.0, 4294967295.0));
    return negative ? uint32_t(4294967296.0 - double(u)) : u;
}

// The tilt of the scan axis must keep the Z piezo inside its travel; a ratio that would not is
// dropped with its warnings (the lower/upper words are the program's own).
bool CheckTilt(float travel, float& ratio)
{
    // With the Z piezo at 40 of 50, a travel of 100 at ratio 0.2 needs 20 more, and 60 is out of
    // range. The ratio is a reference into the run's values, so setting it to 0 removes the tilt
    // for the rest of the run.
    const float dz = travel * ratio;
    if (g_fPiezoRangeZ < g_fPiezoPosZ + dz) {
        ratio = 0;
        ShowMessage(ProbeText::kTiltLower, ProbeText::kCaptionWarning, MB_OK);
    }
    if (g_fPiezoPosZ + dz < 0) {
        ratio = 0;
        ShowMessage(ProbeText::kTiltUpper, ProbeText::kCaptionWarning, MB_OK);
    }
    return ratio != 0;
}

}  // namespace

RunLoop SelectPsc(CEcRun& r)
{
    MarkProbeRun(r);
    return ByProbeMode(r, {RunPsc, RunPscConstantCurrent, RunPscImpedance,
                           RunPscConstantImpedance});
}

// Prepares the positioner and its words, takes the quiet time, then reads one point per increment.
// Up to the quiet time a problem returns at once. From there on it sets stopped instead, so that
// the closing steps still read the position back, clear the stop flag and centre the piezos.
void RunPsc(CEcRun& r, DrawContext& dc)
{
    ProbeRunState& pr = ProbeOf(r);
    const int axis = std::clamp(int(r.ScanDirection), 0, 2);
    const float travel = r.XDistance, t = r.IncrTime;
    float incr = r.IncrDist;
    // A travel shorter than one increment would never end its point count.
    const int n = ProbeScanPoints(travel, incr);
    if (n < 1 || !r.MainBuffersOk()) {
        r.ShowError(n < 1 ? 36 : 5);
        r.LoopRefused = 1;
        return;
    }
    const bool potentiometric = r.ControlMode == 1;
    // A potentiometric scan has a single signal, so the second channel is dropped even when it is
    // switched on.
    bool two = r.SecondCurrentOn != 0 && !potentiometric;
    ScanAxis ax = AxisOf(axis);
    // 1. Tilt: only the lateral axes carry the sample's slope.
    bool tilt = false;
    if (axis < 2) tilt = CheckTilt(travel, r.ProbeDocValues[axis]);
    // Must be read after CheckTilt, which zeroes a ratio it rejects.
    const float tiltRatio = axis < 2 ? r.ProbeDocValues[axis] : 0.0f;
    // 2. Positioner: 1 the piezo, 0 the stepper moving continuously.
    int kind = ScanPositionerKind(r, ax, travel, r.InstrumentModel == 2600);
    // 3.
    if (kind == 1) pr.m_iUseStepper = PiezoRoomFor(ax, travel) ? 0 : 1;
    else pr.m_iUsePiezo = tilt ? 1 : 0;
    // 4, 5.
    PreparePositioner(r);
    // g_iStepperReady counts just when the stepper is in use; a piezo scan with room for its
    // travel has cleared that flag above.
    if (!r.LinkOK || !pr.m_iStepperOk || (pr.m_iUseStepper && !g_iStepperReady)) return;
    if (kind == 1 && (r.InstrumentModel == 2610 || r.InstrumentModel == 2620) && g_iClosedLoopPiezo &&
        !PiezoControllerReady(r))
        return;
    // 6. The stepper's range, or room for the piezo: the stepper takes the shortfall and the
    // piezo moves back by as much, so the tip stays where it is.
    if (kind == 0) {
        ReadStepperPosition(r, axis + 1);
        // The end position is tested on both sides because travel may be negative: at 49990 of
        // 50000 a travel of 20 is refused, and so is -20 from position 10.
        if (pr.m_fStepperTravel < pr.m_dStepperPos + travel || pr.m_dStepperPos + travel < 0) {
            r.ShowError(34);
            return;
        }
    } else {
        MakePiezoRoom(r, axis, travel);
    }
    // 7.
    r.SetSwitches6(r.Switch6Words[0], r.Switch6Words[1], r.Switch6Words[2]);
    r.Stopped = 0;
    pr.m_iSignFlip1 = pr.m_iSignFlip2 = 0;
    if (r.PrecondOn && r.PreRunPreconditioning(dc)) return;
    r.Plot.m_iImageQuantity = r.ControlMode;
    r.ProbeImageState = r.ProbeImageState2 = r.ControlMode;
    float e0 = 0;
    if (potentiometric) e0 = r.MeasureOpenCircuit();
    // 8, 9. Live plot.
    r.ProbeWordPair[1] = axis;
    // A negative travel still needs an axis from low to high: -100 gives -100 to 0.
    const float xLo = std::min(travel, 0.0f), xHi = std::max(travel, 0.0f);
    ImpedanceOf(r).m_si = travel > 0 ? incr : -incr;
    r.TransferMode = two ? 1 : 0;
    const float full1 = r.Sensitivity / 1000, full2 = r.Sensitivity2 / 1000;
    auto frame = [&](float yLo, float yHi) {
        r.Plot.m_fXMin = xLo, r.Plot.m_fXMax = xHi;
        r.Plot.m_fYMin = yLo, r.Plot.m_fYMax = yHi;
        r.Plot.SetAxisTitles();
        r.Plot.DrawXAxis(dc);
        r.Plot.DrawYAxis(dc);
    };
    r.Plot.ClearPage(dc);
    if (!two) {
        frame(potentiometric ? e0 - 0.01f : 0.0f, potentiometric ? e0 + 0.01f : full1);
    } else {
        r.SetupViewport(dc);
        frame(0, full1);
        // One plot object serves both panels, so the limits of each are kept aside, the probe's in
        // 0 to 3 and the second channel's in 4 to 7.
        r.PanelRanges[0] = xLo, r.PanelRanges[1] = xHi, r.PanelRanges[2] = 0, r.PanelRanges[3] = full1;
        r.SetupViewportDual(dc);
        frame(0, full2);
        r.PanelRanges[4] = xLo, r.PanelRanges[5] = xHi, r.PanelRanges[6] = 0, r.PanelRanges[7] = full2;
    }
    r.SelectFullPage(dc);
    r.YAxisMagnitude = potentiometric ? r.YAxisMagnitude : full1;
    r.YAxisMagnitude2 = full2;
    // 10, 11.
    r.RunWordA = n;
    r.ProbeWordB = tilt ? 1 : 0;
    if (tilt) {
        const double span = double(pr.m_fPiezoCalHighZ) - pr.m_fPiezoCalLowZ;
        const uint32_t c = uint32_t(std::max(0.0, pr.m_fPiezoCalLowZ + span / pr.m_fPiezoRangeZ * g_fPiezoPosZ));
        r.ProbeWords[0] = int32_t(c & 0xFFFF);
        r.ProbeWords[1] = int32_t(c >> 16);
        const double dz = double(travel) * tiltRatio;
        // The Z change per point carries 16 fraction bits, so small slopes do not round away. A dz
        // of 1 over 100 points, with range 50 and span 100000, is 20 codes per point: 20 * 65536,
        // high word 20 and low word 0.
        const uint32_t u = Twos(std::fabs(dz) / n / pr.m_fPiezoRangeZ * span * 65536, dz < 0);
        r.ProbeWords[2] = int32_t(u & 0xFFFF);
        r.ProbeWords[3] = int32_t(u >> 16);
    }
    // 12. Positioner words.
    r.ProbeWordPair[0] = kind;
    if (kind == 0) {
        SetStepperFlags(r, 0, 0, 1);
        // The whole travel is a single move, timed to cover one increment per increment time: 1 µm
        // in 0.05 s means 20 µm/s.
        pr.m_fStepperSpeed = incr / t;
        MoveStepper(r, axis + 1, travel);
    } else if ((axis < 2 && r.InstrumentModel == 2620) || (axis == 2 && (r.InstrumentModel == 2610 || r.InstrumentModel == 2620))) {
        uint32_t u;
        if (g_iClosedLoopPiezo) {
            const double low = axis == 0 ? pr.m_fPiezoCalLowX : axis == 1 ? pr.m_fPiezoCalLowY : pr.m_fPiezoCalLowZ;
            const double high = axis == 0 ? pr.m_fPiezoCalHighX : axis == 1 ? pr.m_fPiezoCalHighY : pr.m_fPiezoCalHighZ;
            const double rc = axis == 0 ? pr.m_fPiezoRangeX : axis == 1 ? pr.m_fPiezoRangeY : pr.m_fPiezoRangeZ;
            const uint32_t c = uint32_t(std::max(0.0, low + (high - low) / rc * ax.pos));
            // The low word goes to index 1 and the high word to index 0, the reverse of ProbeWords
            // above.
            r.ProbeCodes[1] = int32_t(c & 0xFFFF);
            r.ProbeCodes[0] = int32_t(c >> 16);
            // The step is a magnitude in codes with 16 fraction bits, and the sign comes from the
            // travel, since incr is added or subtracted by direction below.
            u = Twos(double(incr) / rc * (high - low) * 65536, travel < 0);
            SelectStepResolution(r, t);
            r.RunTailWords[0] = pr.m_iScanSettleShift * 256 + pr.m_iScanSettleCount;
        } else {
            // Open loop maps the piezo range to 0.5 to 9.5 tenths of the DAC span, as the approach
            // does for Z.
            const double v = double(ax.pos) / ax.range * 9 + 0.5;
            r.ProbeCodes[0] = int32_t(v * 65535 / 10);
            r.ProbeCodes[1] = 0;
            // The factor 0.9 matches the 9 tenths used for the start code. An increment of 0.1 in
            // a range of 50 is about 117.96 codes; the fraction bits keep the 0.96 from adding up
            // to an error along the scan.
            u = Twos(double(incr) / ax.range * 0.9 * 65535 * 65536, travel < 0);
        }
        r.Cmd13Word4[0] = int32_t(u & 0xFFFF);
        r.Cmd13Word4[1] = int32_t(u >> 16);
    }
    // 13.
    r.SetSensitivity(potentiometric ? 0 : r.SensitivityCode);
    r.SetPotentials(0, potentiometric ? 0.0f : r.ProbeE);
    r.SetBiasNegative(potentiometric ? 0.0f : r.SubtE);
    // 14. Quiet time: at least one reading, so the sign scales are this run's own.
    const int32_t quietCount = int32_t(std::min(0.1f / r.ConversionTime, 65535.0f));
    bool stopped = false;
    const uint32_t quietStart = GetTickCount();
    if (!potentiometric) r.CellOn();
    else {
        r.SendCommand(48);
        r.SetRelay92(1);
        r.SetRelay91(1);
        r.Sleep(5);
    }
    // Amperometric scans take at least one pass, even with no quiet time. A potentiometric scan
    // may skip the loop, because its points are drawn without the sign scale set here.
    while (!potentiometric || r.QuietTime != 0) {
        r.AdcSampleCount = quietCount;
        r.AdcChannel = potentiometric ? 2 : two ? 6 : 1;
        r.SendCommand(7);
        const float s1 = r.ReadUInt32Wait(dc);
        const float s2 = two ? r.ReadUInt32Wait(dc) : 0.0f;
        if (loops::ReadFailed(r)) {
            stopped = true;
            break;
        }
        const double elapsed = (GetTickCount() - quietStart) / 1000.0;
        if (potentiometric) {
            const float e = r.ChannelVolts(s1 / float(quietCount));
            pr.m_fSignScale1 = e >= 0 ? 1.0f : -1.0f;
            r.StatusText = Format("Quiet Time =%.1f  E=%.4fV             ", elapsed, double(e));
        } else {
            // Leaves the currents in the two live globals, which the status text shows next.
            QuietCurrents(r, s1, s2, float(quietCount), two);
            r.StatusText = two ? Format("Quiet Time =%.1f  i1=%.3eA  i2=%.3eA              ", elapsed,
                                      double(g_fLiveCurrent1), double(g_fLiveCurrent2))
                             : Format("Quiet Time =%.1f  i=%.3eA                 ", elapsed, double(g_fLiveCurrent1));
        }
        if (r.QuietTime > 0) r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        if (double(GetTickCount() - quietStart) >= double(r.QuietTime) * 1000.0) break;
        ::Sleep(1);
        r.PumpMessages();
        if (g_bStopRun) {
            stopped = true;
            break;
        }
    }
    if (!stopped && !potentiometric) r.SendCommand10(0);
    // 15. Probe pulses before each reading.
    r.RunWordD = 0;
    if (!stopped && r.ProbeEOn && (r.PulseT > 0 || r.PulseT2 > 0)) {
        r.RunWordD = 1;
        if (kind == 0) {
            // Pulses before each reading rule out a continuous move, so kind becomes 2 and the
            // whole-travel move is replaced by one of a single increment. Its speed covers the
            // increment in 0.05 s unless the stepper's limit is lower.
            kind = r.ProbeWordPair[0] = 2;
            SetStepperFlags(r, 0, 0, 1);
            pr.m_fStepperSpeed = std::min(incr / 0.05f, pr.m_fStepperSpeedLimit);
            MoveStepper(r, axis + 1, travel > 0 ? incr : -incr);
        }
        SetProbePulseTables(r);
    }
    // 16.
    if (tilt) {
        SelectStepResolution(r, t);
        r.RunTailWords[0] = pr.m_iScanSettleShift * 256 + pr.m_iScanSettleCount;
        // A tilted stepper scan also goes by single increments, but kind stays 0. With pulses on,
        // the block above has already set this up.
        if (!r.RunWordD && kind == 0) {
            SetStepperFlags(r, 0, 0, 1);
            pr.m_fStepperSpeed = std::min(incr / 0.05f, pr.m_fStepperSpeedLimit);
            MoveStepper(r, axis + 1, travel > 0 ? incr : -incr);
        }
    }
    // 17. Conversions per point; the continuous stepper spends part of the point moving.
    double count;
    if (kind != 0 || tilt) {
        count = std::trunc(double(t) / (two ? 2 : 1) / r.ConversionTime);
    } else {
        r.SetSampleTimer(t);
        // Each channel costs four point overheads. With t = 0.05 s and 2 µs per conversion, one
        // channel leaves 24826 conversions instead of 25000, and two channels leave 12326 each.
        count = std::trunc((double(t) - (two ? 8 : 4) * kPointOverhead) / (two ? 2 : 1) / r.ConversionTime);
    }
    // The negated test sends negative, NaN and oversized counts to 50000: 0.2 s at 2 µs would be
    // 100000.
    if (!(count >= 0 && count <= 65535)) count = 50000;
    r.AveragingCount = int32_t(count);
    // The count divides each sum, so it is kept at 1 or more.
    pr.m_fAvgCount = float(std::max(count, 1.0));
    // Chosen again from the real averaging time; this replaces the settling word set earlier from
    // t.
    SelectStepResolution(r, pr.m_fAvgCount * r.ConversionTime);
    r.RunTailWords[0] = pr.m_iScanSettleShift * 256 + pr.m_iScanSettleCount;
    // The transfer of a point must fit in its increment time.
    if (!stopped && (t - 4 * kPointOverhead < 0 || (two && t - 8 * kPointOverhead < 0))) {
        // The shortest increment time is thus 346.8 µs with one channel and 693.6 µs with two, for
        // the piezo as well.
        r.ShowError(44);
        stopped = true;
    }
    // 18. The streamed points.
    r.Stopped = 0;
    r.PointCount = 0;
    r.SecondCurveJoined = 0;
    const int half = std::min(r.DataLength > 0 ? r.DataLength : r.Capacity(), r.Capacity()) / 2;
    if (!stopped) {
        if (r.InstrumentModel == 2620) ReadPiezoPositionZ(r);
        g_nProbeScanValue = g_iClosedLoopPiezo;
        r.PositionerMode2 = axis + 1;
        // The wait allows one increment time plus 5 s; the cap of 1e8 keeps the conversion within
        // 32 bits.
        r.ReadSilenceLimitMs = int32_t(std::min(double(t) * 1000.0, 1e8)) + 5000;
        r.SendCommand(76);
        if (!r.LinkOK) {
            r.ShowError(1);
            stopped = true;
        }
    }
    float x = 0;
    // k moves on at the end of the body, after the point is stored, so a failed read leaves
    // PointCount at the last complete point.
    for (int k = 0; !stopped && k < n;) {
        const float s1 = r.ReadUInt32Wait(dc);
        const float s2 = two ? r.ReadUInt32Wait(dc) : 0.0f;
        if (loops::ReadFailed(r)) break;
        float y, shown, y2 = 0;
        if (potentiometric) {
            y = shown = -r.ChannelVolts(s1 / pr.m_fAvgCount);
        } else {
            y = g_fLiveCurrent1 = ProbeChannelCurrent(r, s1, pr.m_fAvgCount, 1);
            shown = y * pr.m_fSignScale1;
            if (two) y2 = g_fLiveCurrent2 = ProbeChannelCurrent(r, s2, pr.m_fAvgCount, 2);
        }
        // The step is added before storing, so 100 points of 1 µm lie at 1 to 100 and the start
        // itself is not recorded.
        x += travel > 0 ? incr : -incr;
        r.MainX[k] = x;
        r.MainY[k] = y;
        r.LogValue(x);
        r.LogValue(y);
        if (two) {
            r.MainY[half + k] = y2;
            r.LogValue(y2);
        }
        const std::string pos = Format("%c=%.3fum  ", ax.name, double(x));
        const char* pad = axis == 2 ? "       " : "                        ";
        if (!two) {
            r.RescaleLivePlot(dc, shown);
            r.StatusText = pos + (potentiometric ? Format("E=%.4fV", double(y)) : Format("i=%.3eA", double(y))) + pad;
            r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
            r.PlotFolded(dc, x, shown);
        } else {
            // The status line needs the full page and each curve its own viewport, so the
            // selection must come before the drawing it serves.
            r.SelectFullPage(dc);
            r.StatusText = pos + Format("ip=%.3eA  is=%.3eA              ", double(y), double(y2));
            r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
            r.SetupViewport(dc);
            r.RescaleLivePlot(dc, shown);
            r.PlotFolded(dc, x, shown);
            r.SetupViewportDual(dc);
            r.RescaleRightPanel(dc, y2 * pr.m_fSignScale2);
            r.PlotFolded(dc, x, y2 * pr.m_fSignScale2);
        }
        r.PointCount = ++k;
        // Ends the scan through the same flag as a stop request, once the magnitude leaves the
        // band between EndCurrentLevel and CurrentMax. The flag is cleared after the loop.
        if (r.EndCurrentMode == 1 && (std::fabs(y) <= r.EndCurrentLevel || std::fabs(y) >= r.CurrentMax)) g_bStopRun = 1;
        // After the last point there is nothing left to stop, so the poll is skipped.
        if (k < n && r.PollStopPause(dc)) break;
    }
    r.ReadSilenceLimitMs = 0;
    // 19.
    if (r.Stopped) r.WriteByte(27);
    r.Stopped = 0;
    // The piezo's position follows from the points received, so a scan stopped early advances it
    // by that much. The stepper is asked for its position instead.
    if (kind == 1) {
        ax.pos += x;
    } else {
        ReadStepperPosition(r, axis + 1);
        double& stage = axis == 0 ? g_dStagePosX : axis == 1 ? g_dStagePosY : g_dStagePosZ;
        stage = pr.m_dStepperPos;
    }
    // The tilt has moved the Z piezo along with the scan, so its position is read back too.
    if (tilt) {
        ReadPiezoPositionZ(r);
        g_fPiezoPosZ = pr.m_fPiezoPosZ;
    }
    MessageBeep(0);
    g_bStopRun = 0;
    CenterClosedLoopPiezos(r);
    if (two) {
        const int m = r.PointCount;
        // Moves the second curve from the upper half to just behind the first and repeats the
        // positions, as after an approach. With m = 100 and half = 500, MainY[500] goes to
        // MainY[100].
        for (int k = 0; k < m && m + k < r.Capacity(); ++k) {
            r.MainX[m + k] = r.MainX[k];
            r.MainY[m + k] = r.MainY[half + k];
        }
        r.SecondCurveJoined = 1;
    }
}
