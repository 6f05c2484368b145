// Probe imaging at constant current: the PC steps the tip cell by cell, lets the current
// settle, then moves the Z piezo until the current is back at the set point and records the
// height it took - a topography of the sample. Before the raster the Z stepper brings the tip
// to the set point under the same controller.
#include <algorithm>
#include <cmath>
#include <string>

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
#include "probe/ZController.h"

namespace {

// The current's plausibility against the surface assumed at the start: a conductor must not
// fall below 0.75 i0, an insulator not rise above 1.25 i0. Counts the misses; past `limit`
// the regulation ends with the matching error (byte 27 first).
struct SurfaceCheck {
    bool conductor;
    float i0;
    int fails = 0;
    bool Pass(CEcRun& r, float i, int limit)
    {
        if (conductor ? i < 0.75f * i0 : i > 1.25f * i0) ++fails;
        if (fails <= limit) return true;
        r.WriteByte(27);
        r.ShowError(conductor ? 46 : 45);
        return false;
    }
};

}  // namespace

void RunSecmConstantCurrent(CEcRun& r, DrawContext& dc)
{
    ProbeRunState& pr = ProbeOf(r);
    const float dx = r.XDistance, dy = r.YDistance, d = r.IncrDist, t = r.IncrTime, si = r.ConversionTime;
    const float setPoint = std::fabs(r.Current), k = r.MaxIncr, tolerance = r.TotalPoints;
    // A set point of 0 would divide every reading; the dialog bounds it, macros and files may not.
    if (!(setPoint > 0) || !std::isfinite(setPoint)) {
        r.ShowError(EngineErrors::kSetPointNotPositive);
        r.LoopRefused = 1;
        return;
    }
    if (!(d > 0) || !std::isfinite(d)) {
        r.ShowError(36);
        r.LoopRefused = 1;
        return;
    }
    const int nx = RasterCells(dx, d), ny = RasterCells(dy, d);
    // Every cell must have its place in the 512 x 512 images.
    if (nx > CEcRun::kProbeImageSide || ny > CEcRun::kProbeImageSide) {
        r.ShowError(EngineErrors::kImageTooLarge);
        r.LoopRefused = 1;
        return;
    }
    if (nx < 1 || ny < 1) {
        r.ShowError(nx < 1 ? 36 : 37);
        r.LoopRefused = 1;
        return;
    }
    if (!r.ProbeBuffersOk() || !(t > 0) || !(k > 0) || !std::isfinite(k)) {
        r.LoopRefused = 1;
        return;
    }
    const bool xLines = r.LongMove == 0;
    // 1. Both positioners take part: one moves sideways, the Z stepper and piezo hold the height.
    pr.m_iUseStepper = 1;
    pr.m_iUsePiezo = 1;
    PreparePositioner(r);
    if (!r.LinkOK || !pr.m_iStepperOk || !g_iStepperReady) return;
    // 2. Positioner kind: 1 the piezo, 0 the stepper.
    int kind = 1;
    if (r.PositionerMode == 1) {
        kind = 0;
    } else if (std::fabs(dx) > g_fPiezoRangeX || std::fabs(dy) > g_fPiezoRangeY) {
        kind = 0;
        if (r.PositionerMode == 2)
            ShowMessage(ProbeText::kPiezoTooSmall, ProbeText::kCaptionWarning, MB_OK | MB_ICONWARNING);
    }
    r.ProbeWordPair[0] = kind;
    // 3.
    if (kind == 1 && r.InstrumentModel == 2620 && g_iClosedLoopPiezo && !PiezoControllerReady(r)) return;
    // 4.
    r.Stopped = 0;
    if (r.PrecondOn && r.PreRunPreconditioning(dc)) return;
    // 5. Live image of the height, -1 .. +1 µm to start with.
    StartRasterImage(r, dc, nx, ny, dx, dy, d);
    r.Plot.m_iImageQuantity = r.ControlMode;
    pr.m_fImageMin = pr.m_fImageMin1 = r.Plot.m_fZMin = -1;
    pr.m_fImageMax = pr.m_fImageMax1 = r.Plot.m_fZMax = 1;
    r.Plot.DrawSecmImageFrame(dc);
    const int nFast = xLines ? nx : ny, nSlow = xLines ? ny : nx;
    r.RunWordA = nFast;
    // 6. The stepper's range, or room for the piezo.
    if (kind == 0 && !StepperCoversRaster(r, dx, dy)) return;
    if (kind == 1) MakePiezoRoomNow(r, dx, dy);
    CenterClosedLoopPiezos(r);
    const double sx0 = g_dStagePosX, sy0 = g_dStagePosY;
    const float px0 = g_fPiezoPosX, py0 = g_fPiezoPosY;
    // 7. The Z piezo to the middle of its 80 µm with the stepper making up the difference,
    // then the stepper backs off 100 steps of the largest increment. Moves are sent and
    // waited for; their positions are not read back.
    pr.m_fStepperSpeed = 200;
    SetStepperFlags(r, 0, 0, 0);
    pr.m_iStepperMaskBit8 = 0;
    if (g_fPiezoPosZ <= 40) {
        const float e = 40 - g_fPiezoPosZ;
        MoveStepperByZ(r, -e - 100 * k);
        SetupPiezoLineScan(r, 2, 80, e);
    } else {
        const float e = g_fPiezoPosZ - 40;
        SetupPiezoLineScan(r, 2, 80, -e);
        MoveStepperByZ(r, e - 100 * k);
    }
    // 8. Front end.
    r.SetSensitivity(r.SensitivityCode);
    r.SetRange8Temp(r.Range8Words[0], r.Range8Words[1], r.Range8Words[2]);
    if (r.SecondElectrodeOn) {
        r.SetRange121(r.Range121Word);
        r.SetRange122(r.Range122Words[0], r.Range122Words[1], r.Range122Words[2]);
    }
    r.SetPotentials(0, r.ProbeE);
    r.SetBiasNegative(r.SubtE);
    r.SetSwitches6(r.Switch6Words[0], r.Switch6Words[1], r.Switch6Words[2]);
    r.CellOn();
    const float oneCycle = MainsCycles(r, 1), threeCycles = MainsCycles(r, 3);
    r.ReadSilenceLimitMs = int32_t(std::min(double(t) * 1000.0, 1e8)) + 5000;
    bool stopped = false;
    // 9. The starting current: one-cycle readings until two agree.
    const uint32_t t0 = GetTickCount();
    ::Sleep(5);
    float i = 0, previous = 1e-12f;
    for (;;) {
        float signedI = ReadInstantCurrent(r, oneCycle);
        if (r.ReadStatus != CEcRun::ReadOk) {
            stopped = true;
            break;
        }
        if (r.CurrentPolarity == 0) signedI = -signedI;
        pr.m_fRefCurrent = pr.m_fI0 = signedI;
        i = std::fabs(signedI);
        r.DrawStatus(dc, 100, r.StatusLineY,
                   Format("Quiet Time =%.1f  i=%.3eA    ", (GetTickCount() - t0) / 1000.0, double(i)));
        r.PumpMessages();
        r.PumpMessages();
        if (g_bStopRun) {
            stopped = true;
            break;
        }
        if (ReadingsAgree(i, previous)) break;
        previous = i;
    }
    const double quietSeconds = (GetTickCount() - t0) / 1000.0;
    // 10. Over an insulator the current has to fall to the set point; a bulk current equal to
    // the set point counts as a conductor.
    const float i0 = i;
    SurfaceCheck surface{!(i0 > setPoint), i0};
    ZController z(ConstantCurrentGains(k), surface.conductor);
    float dz = k;
    auto update = [&](float reading) {
        z.Push(reading / setPoint);
        dz = z.Step(k);
    };
    // 11. Approach with the Z stepper inside the regulation mode.
    if (!stopped) {
        r.DrawStatus(dc, 100, r.StatusLineY, std::string(112, ' '));
        r.AdcSampleCount = int32_t(std::clamp(std::trunc(double(threeCycles) / si), 1.0, 65535.0));
        r.PositionerMode2 = 3;
        r.SendCommand(89);
        const double z0 = g_dStagePosZ;
        for (;;) {
            if (g_dStagePosZ - dz < 0) {
                r.WriteByte(27);
                r.ShowError(34);
                stopped = true;
                break;
            }
            float sum = 0;
            if (!StepperApproachStep(r, dc, dz, sum)) {
                stopped = true;
                break;
            }
            i = std::fabs(ProbeChannelCurrent(r, sum, float(r.AdcSampleCount), 1));
            r.DrawStatus(dc, 100, r.StatusLineY,
                       Format("Approaching...  incr=%.4fum  z dist=%.2f  i=%.3eA     ", double(dz),
                              g_dStagePosZ - z0, double(i)));
            z.Push(i / setPoint);
            const bool reached = surface.conductor ? i > (1 - tolerance / 100) * setPoint
                                                   : i < (1 + tolerance / 100) * setPoint;
            if (reached) break;
            dz = z.Step(k);
            if (!surface.Pass(r, i, 4)) {
                stopped = true;
                break;
            }
            r.ReadByteWait(dc);
            if (loops::ReadFailed(r) || r.PollStopPause(dc)) {
                stopped = true;
                break;
            }
        }
    }
    // 12. The approach is done: leave the mode and take the byte of its last increment.
    float zRef = g_fPiezoPosZ;
    if (!stopped) {
        r.WriteByte(27);
        r.Stopped = 0;
        r.PumpedWait(100);
        r.ReadByteWait(dc);
        stopped = loops::ReadFailed(r);
        surface.fails = 0;
    }
    const float sx = dx < 0 ? -d : d, sy = dy < 0 ? -d : d;
    r.ProbeWordPair[1] = r.LongMove;
    int ix = 0, iy = 0;
    float zLine = g_fPiezoPosZ, zMin = g_fPiezoPosZ;
    // 13. The raster, line by line; every point one increment after the one before.
    for (int line = 0; line < nSlow && !stopped; ++line) {
        for (int fast = 0; fast < nFast && !stopped; ++fast) {
            if (kind == 0) {
                pr.m_fStepperSpeed = std::min(50 * d, pr.m_fStepperSpeedLimit);
                if (xLines) MoveStepperByX(r, sx);
                else MoveStepperByY(r, sy);
            } else if (xLines) {
                MovePiezoX(r, sx);
            } else {
                MovePiezoY(r, sy);
            }
            // Settling at the new place: three-cycle readings until two agree.
            stopped = !ReadUntilSteady(r, threeCycles, 0, i, [&](float v) {
                r.DrawStatus(dc, 100, pr.m_iInfoLineY,
                             Format("Settle Time =%.1f  i0=%.3eA   i=%.3eA                                                ",
                                    quietSeconds, double(i0), double(v)));
            });
            if (stopped) break;
            update(i);
            if (!surface.Pass(r, i, 10)) {
                stopped = true;
                break;
            }
            r.AdcSampleCount = int32_t(std::clamp(std::trunc(double(t) / si), 1.0, 65535.0));
            pr.m_fAvgCount = float(r.AdcSampleCount);
            r.PositionerMode2 = 3;
            r.SendCommand(89);
            ::Sleep(1);
            // Height tracking; the first point of a line is held to 0.1 %.
            const float tol = fast == 0 ? 0.1f : tolerance;
            for (;;) {
                if (g_fPiezoPosZ + dz < 0 || g_fPiezoPosZ + dz > g_fPiezoRangeZ) {
                    r.WriteByte(27);
                    r.ShowError(38);
                    stopped = true;
                    break;
                }
                g_fPiezoPosZ += dz;
                zMin = std::min(zMin, g_fPiezoPosZ);
                r.DrawStatus(dc, 100, pr.m_iInfoLineY,
                           Format("check in loop:   zincr=%.4fum   i0=%.3eA   i=%.3eA                                                ",
                                  double(dz), double(i0), double(i)));
                SendZPiezoTarget(r, t);
                const float sum = r.ReadUInt32Wait(dc);
                if (loops::ReadFailed(r)) {
                    stopped = true;
                    break;
                }
                i = std::fabs(ProbeChannelCurrent(r, sum, pr.m_fAvgCount, 1));
                r.DrawStatus(dc, 100, r.StatusLineY,
                           Format("X=%.4fum  Y=%.4fum  H= %+.4fum  i=%.3eA                         ", double(ix * d),
                                  double(iy * d), double(g_fPiezoPosZ - zRef), double(i)));
                if ((1 - tol / 100) * setPoint < i && i < (1 + tol / 100) * setPoint) break;
                update(i);
                if (!surface.Pass(r, i, 10) || r.PollStopPause(dc)) {
                    stopped = true;
                    break;
                }
            }
            if (stopped) break;
            r.WriteByte(27);
            ::Sleep(10);
            surface.fails = 0;
            if (ix == 0 && iy == 0) zRef = g_fPiezoPosZ;
            // The line's lowest Z (highest position) starts at its first point.
            if (fast == 0) zLine = zMin = g_fPiezoPosZ;
            const float h = g_fPiezoPosZ - zRef;
            SetProbeCell(r.ProbeImage, ix, iy, h);
            r.LogValue(h);
            DrawSecmPoint(r, dc, ix, iy, h);
            if (xLines) pr.m_iRowPos = ix++;
            else pr.m_iColPos = iy++;
        }
        if (stopped) break;
        // 14. End of a line.
        if (xLines) pr.m_iRowsDone = ++iy, ix = 0, pr.m_iRowPos = -1;
        else pr.m_iColsDone = ++ix, iy = 0, pr.m_iColPos = -1;
        if (g_bRedrawRequest) {
            if (r.SecondCurrentOn) RedrawProbeImageDual(r, dc);
            else RedrawProbeImage(r, dc);
        }
        // Up to the line's highest position before moving sideways, back to the line start and
        // one increment along the slow axis, then down to the height of the line's first point.
        SetupPiezoLineScan(r, 2, 80, zMin - g_fPiezoPosZ);
        if (kind == 0) {
            ::Sleep(20);
            if (xLines) MoveStepperToX(r, sx0);
            else MoveStepperToY(r, sy0);
            ::Sleep(20);
            if (xLines) MoveStepperByY(r, sy);
            else MoveStepperByX(r, sx);
        } else {
            const int along = xLines ? 0 : 1;
            int32_t& settleCount = along == 0 ? pr.m_iPiezoSettleCountX : pr.m_iPiezoSettleCountY;
            int32_t& settleShift = along == 0 ? pr.m_iPiezoSettleShiftX : pr.m_iPiezoSettleShiftY;
            float& pos = along == 0 ? g_fPiezoPosX : g_fPiezoPosY;
            const float start = along == 0 ? px0 : py0, travel = along == 0 ? dx : dy;
            settleCount = 4, settleShift = 2;
            pos = start + travel;
            SetupPiezoLineScan(r, along, 80, -travel);
            pos = start;
            settleCount = 64, settleShift = 6;
            if (xLines) MovePiezoY(r, sy);
            else MovePiezoX(r, sx);
            ::Sleep(128);
        }
        SetupPiezoLineScan(r, 2, 80, zLine - g_fPiezoPosZ);
        // One-cycle readings until two agree before the next line.
        if (!ReadUntilSteady(r, oneCycle, 0, i, {}, false)) stopped = true;
    }
    // 15. End: the cell off, the Z piezo home, the stage back where asked.
    r.ReadSilenceLimitMs = 0;
    g_bStopRun = 0;
    r.Stopped = 0;
    r.CellOff();
    pr.m_iPiezoSettleCountZ = 4, pr.m_iPiezoSettleShiftZ = 2;
    SetupPiezoLineScan(r, 2, 80, -g_fPiezoPosZ);
    g_fPiezoPosZ = 0;
    pr.m_iPiezoSettleCountZ = 64, pr.m_iPiezoSettleShiftZ = 6;
    if (r.ReturnToOrigin) {
        MoveStepperToX(r, sx0);
        MoveStepperToY(r, sy0);
        pr.m_iPiezoSettleCountX = 4, pr.m_iPiezoSettleShiftX = 2;
        SetupPiezoLineScan(r, 0, 80, px0 - g_fPiezoPosX);
        g_fPiezoPosX = px0;
        pr.m_iPiezoSettleCountX = 64, pr.m_iPiezoSettleShiftX = 6;
        pr.m_iPiezoSettleCountY = 4, pr.m_iPiezoSettleShiftY = 2;
        SetupPiezoLineScan(r, 1, 80, py0 - g_fPiezoPosY);
        g_fPiezoPosY = py0;
        pr.m_iPiezoSettleCountY = 64, pr.m_iPiezoSettleShiftY = 6;
    }
    CenterClosedLoopPiezos(r);
}
