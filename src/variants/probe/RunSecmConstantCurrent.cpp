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
#include "variants/probe/ProbeGlobals.h"
#include "variants/probe/ProbeImageCells.h"
#include "variants/probe/ProbeRegulationParts.h"
#include "variants/probe/ProbeRunSupport.h"
#include "variants/probe/ProbeTexts.h"
#include "variants/probe/ZController.h"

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

void CEcRun::RunSecmConstantCurrent(DrawContext& dc)
{
    const float dx = XDistance, dy = YDistance, d = IncrDist, t = IncrTime, si = ConversionTime;
    const float setPoint = std::fabs(Current), k = MaxIncr, tolerance = TotalPoints;
    // A set point of 0 would divide every reading; the dialog bounds it, macros and files may not.
    if (!(setPoint > 0) || !std::isfinite(setPoint)) {
        ShowError(EngineErrors::kSetPointNotPositive);
        LoopRefused = 1;
        return;
    }
    if (!(d > 0) || !std::isfinite(d)) {
        ShowError(36);
        LoopRefused = 1;
        return;
    }
    const int nx = RasterCells(dx, d), ny = RasterCells(dy, d);
    // Every cell must have its place in the 512 x 512 images.
    if (nx > kProbeImageSide || ny > kProbeImageSide) {
        ShowError(EngineErrors::kImageTooLarge);
        LoopRefused = 1;
        return;
    }
    if (nx < 1 || ny < 1) {
        ShowError(nx < 1 ? 36 : 37);
        LoopRefused = 1;
        return;
    }
    if (!ProbeBuffersOk() || !(t > 0) || !(k > 0) || !std::isfinite(k)) {
        LoopRefused = 1;
        return;
    }
    const bool xLines = LongMove == 0;
    // 1. Both positioners take part: one moves sideways, the Z stepper and piezo hold the height.
    m_iUseStepper = 1;
    m_iUsePiezo = 1;
    PreparePositioner();
    if (!LinkOK || !m_iStepperOk || !g_iStepperReady) return;
    // 2. Positioner kind: 1 the piezo, 0 the stepper.
    int kind = 1;
    if (PositionerMode == 1) {
        kind = 0;
    } else if (std::fabs(dx) > g_fPiezoRangeX || std::fabs(dy) > g_fPiezoRangeY) {
        kind = 0;
        if (PositionerMode == 2)
            ShowMessage(ProbeText::kPiezoTooSmall, ProbeText::kCaptionWarning, MB_OK | MB_ICONWARNING);
    }
    ProbeWordPair[0] = kind;
    // 3.
    if (kind == 1 && InstrumentModel == 2620 && g_iClosedLoopPiezo && !PiezoControllerReady(*this)) return;
    // 4.
    Stopped = 0;
    if (PrecondOn && PreRunPreconditioning(dc)) return;
    // 5. Live image of the height, -1 .. +1 µm to start with.
    StartRasterImage(*this, dc, nx, ny, dx, dy, d);
    Plot.m_iImageQuantity = ControlMode;
    m_fImageMin = m_fImageMin1 = Plot.m_fZMin = -1;
    m_fImageMax = m_fImageMax1 = Plot.m_fZMax = 1;
    Plot.DrawSecmImageFrame(dc);
    const int nFast = xLines ? nx : ny, nSlow = xLines ? ny : nx;
    RunWordA = nFast;
    // 6. The stepper's range, or room for the piezo.
    if (kind == 0 && !StepperCoversRaster(*this, dx, dy)) return;
    if (kind == 1) MakePiezoRoomNow(*this, dx, dy);
    CenterClosedLoopPiezos();
    const double sx0 = g_dStagePosX, sy0 = g_dStagePosY;
    const float px0 = g_fPiezoPosX, py0 = g_fPiezoPosY;
    // 7. The Z piezo to the middle of its 80 µm with the stepper making up the difference,
    // then the stepper backs off 100 steps of the largest increment. Moves are sent and
    // waited for; their positions are not read back.
    m_fStepperSpeed = 200;
    SetStepperFlags(*this, 0, 0, 0);
    m_iStepperMaskBit8 = 0;
    if (g_fPiezoPosZ <= 40) {
        const float e = 40 - g_fPiezoPosZ;
        MoveStepperByZ(-e - 100 * k);
        SetupPiezoLineScan(2, 80, e);
    } else {
        const float e = g_fPiezoPosZ - 40;
        SetupPiezoLineScan(2, 80, -e);
        MoveStepperByZ(e - 100 * k);
    }
    // 8. Front end.
    SetSensitivity(SensitivityCode);
    SetRange8Temp(Range8Words[0], Range8Words[1], Range8Words[2]);
    if (SecondElectrodeOn) {
        SetRange121(Range121Word);
        SetRange122(Range122Words[0], Range122Words[1], Range122Words[2]);
    }
    SetPotentials(0, ProbeE);
    SetBiasNegative(SubtE);
    SetSwitches6(Switch6Words[0], Switch6Words[1], Switch6Words[2]);
    CellOn();
    const float oneCycle = MainsCycles(*this, 1), threeCycles = MainsCycles(*this, 3);
    ReadSilenceLimitMs = int32_t(std::min(double(t) * 1000.0, 1e8)) + 5000;
    bool stopped = false;
    // 9. The starting current: one-cycle readings until two agree.
    const uint32_t t0 = GetTickCount();
    ::Sleep(5);
    float i = 0, previous = 1e-12f;
    for (;;) {
        float signedI = ReadInstantCurrent(oneCycle);
        if (ReadStatus != ReadOk) {
            stopped = true;
            break;
        }
        if (CurrentPolarity == 0) signedI = -signedI;
        m_fRefCurrent = m_fI0 = signedI;
        i = std::fabs(signedI);
        DrawStatus(dc, 100, StatusLineY,
                   Format("Quiet Time =%.1f  i=%.3eA    ", (GetTickCount() - t0) / 1000.0, double(i)));
        PumpMessages();
        PumpMessages();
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
        DrawStatus(dc, 100, StatusLineY, std::string(112, ' '));
        AdcSampleCount = int32_t(std::clamp(std::trunc(double(threeCycles) / si), 1.0, 65535.0));
        PositionerMode2 = 3;
        SendCommand(89);
        const double z0 = g_dStagePosZ;
        for (;;) {
            if (g_dStagePosZ - dz < 0) {
                WriteByte(27);
                ShowError(34);
                stopped = true;
                break;
            }
            float sum = 0;
            if (!StepperApproachStep(*this, dc, dz, sum)) {
                stopped = true;
                break;
            }
            i = std::fabs(ProbeChannelCurrent(sum, float(AdcSampleCount), 1));
            DrawStatus(dc, 100, StatusLineY,
                       Format("Approaching...  incr=%.4fum  z dist=%.2f  i=%.3eA     ", double(dz),
                              g_dStagePosZ - z0, double(i)));
            z.Push(i / setPoint);
            const bool reached = surface.conductor ? i > (1 - tolerance / 100) * setPoint
                                                   : i < (1 + tolerance / 100) * setPoint;
            if (reached) break;
            dz = z.Step(k);
            if (!surface.Pass(*this, i, 4)) {
                stopped = true;
                break;
            }
            ReadByteWait(dc);
            if (loops::ReadFailed(*this) || PollStopPause(dc)) {
                stopped = true;
                break;
            }
        }
    }
    // 12. The approach is done: leave the mode and take the byte of its last increment.
    float zRef = g_fPiezoPosZ;
    if (!stopped) {
        WriteByte(27);
        Stopped = 0;
        PumpedWait(100);
        ReadByteWait(dc);
        stopped = loops::ReadFailed(*this);
        surface.fails = 0;
    }
    const float sx = dx < 0 ? -d : d, sy = dy < 0 ? -d : d;
    ProbeWordPair[1] = LongMove;
    int ix = 0, iy = 0;
    float zLine = g_fPiezoPosZ, zMin = g_fPiezoPosZ;
    // 13. The raster, line by line; every point one increment after the one before.
    for (int line = 0; line < nSlow && !stopped; ++line) {
        for (int fast = 0; fast < nFast && !stopped; ++fast) {
            if (kind == 0) {
                m_fStepperSpeed = std::min(50 * d, m_fStepperSpeedLimit);
                if (xLines) MoveStepperByX(sx);
                else MoveStepperByY(sy);
            } else if (xLines) {
                MovePiezoX(sx);
            } else {
                MovePiezoY(sy);
            }
            // Settling at the new place: three-cycle readings until two agree.
            previous = 0;
            for (;;) {
                i = std::fabs(ReadInstantCurrent(threeCycles));
                if (ReadStatus != ReadOk) {
                    stopped = true;
                    break;
                }
                DrawStatus(dc, 100, m_iInfoLineY,
                           Format("Settle Time =%.1f  i0=%.3eA   i=%.3eA                                                ",
                                  quietSeconds, double(i0), double(i)));
                PumpMessages();
                if (g_bStopRun) {
                    stopped = true;
                    break;
                }
                if (ReadingsAgree(i, previous)) break;
                previous = i;
            }
            if (stopped) break;
            update(i);
            if (!surface.Pass(*this, i, 10)) {
                stopped = true;
                break;
            }
            AdcSampleCount = int32_t(std::clamp(std::trunc(double(t) / si), 1.0, 65535.0));
            m_fAvgCount = float(AdcSampleCount);
            PositionerMode2 = 3;
            SendCommand(89);
            ::Sleep(1);
            // Height tracking; the first point of a line is held to 0.1 %.
            const float tol = fast == 0 ? 0.1f : tolerance;
            for (;;) {
                if (g_fPiezoPosZ + dz < 0 || g_fPiezoPosZ + dz > g_fPiezoRangeZ) {
                    WriteByte(27);
                    ShowError(38);
                    stopped = true;
                    break;
                }
                g_fPiezoPosZ += dz;
                zMin = std::min(zMin, g_fPiezoPosZ);
                DrawStatus(dc, 100, m_iInfoLineY,
                           Format("check in loop:   zincr=%.4fum   i0=%.3eA   i=%.3eA                                                ",
                                  double(dz), double(i0), double(i)));
                SendZPiezoTarget(*this, t);
                const float sum = ReadUInt32Wait(dc);
                if (loops::ReadFailed(*this)) {
                    stopped = true;
                    break;
                }
                i = std::fabs(ProbeChannelCurrent(sum, m_fAvgCount, 1));
                DrawStatus(dc, 100, StatusLineY,
                           Format("X=%.4fum  Y=%.4fum  H= %+.4fum  i=%.3eA                         ", double(ix * d),
                                  double(iy * d), double(g_fPiezoPosZ - zRef), double(i)));
                if ((1 - tol / 100) * setPoint < i && i < (1 + tol / 100) * setPoint) break;
                update(i);
                if (!surface.Pass(*this, i, 10) || PollStopPause(dc)) {
                    stopped = true;
                    break;
                }
            }
            if (stopped) break;
            WriteByte(27);
            ::Sleep(10);
            surface.fails = 0;
            if (ix == 0 && iy == 0) zRef = g_fPiezoPosZ;
            // The line's lowest Z (highest position) starts at its first point.
            if (fast == 0) zLine = zMin = g_fPiezoPosZ;
            const float h = g_fPiezoPosZ - zRef;
            SetProbeCell(ProbeImage, ix, iy, h);
            LogValue(h);
            DrawSecmPoint(dc, ix, iy, h);
            if (xLines) m_iRowPos = ix++;
            else m_iColPos = iy++;
        }
        if (stopped) break;
        // 14. End of a line.
        if (xLines) m_iRowsDone = ++iy, ix = 0, m_iRowPos = -1;
        else m_iColsDone = ++ix, iy = 0, m_iColPos = -1;
        if (g_bRedrawRequest) {
            if (SecondCurrentOn) RedrawProbeImageDual(dc);
            else RedrawProbeImage(dc);
        }
        // Up to the line's highest position before moving sideways, back to the line start and
        // one increment along the slow axis, then down to the height of the line's first point.
        SetupPiezoLineScan(2, 80, zMin - g_fPiezoPosZ);
        if (kind == 0) {
            ::Sleep(20);
            if (xLines) MoveStepperToX(sx0);
            else MoveStepperToY(sy0);
            ::Sleep(20);
            if (xLines) MoveStepperByY(sy);
            else MoveStepperByX(sx);
        } else {
            const int along = xLines ? 0 : 1;
            int32_t& settleCount = along == 0 ? m_iPiezoSettleCountX : m_iPiezoSettleCountY;
            int32_t& settleShift = along == 0 ? m_iPiezoSettleShiftX : m_iPiezoSettleShiftY;
            float& pos = along == 0 ? g_fPiezoPosX : g_fPiezoPosY;
            const float start = along == 0 ? px0 : py0, travel = along == 0 ? dx : dy;
            settleCount = 4, settleShift = 2;
            pos = start + travel;
            SetupPiezoLineScan(along, 80, -travel);
            pos = start;
            settleCount = 64, settleShift = 6;
            if (xLines) MovePiezoY(sy);
            else MovePiezoX(sx);
            ::Sleep(128);
        }
        SetupPiezoLineScan(2, 80, zLine - g_fPiezoPosZ);
        // One-cycle readings until two agree before the next line.
        previous = 0;
        for (;;) {
            i = std::fabs(ReadInstantCurrent(oneCycle));
            if (ReadStatus != ReadOk) {
                stopped = true;
                break;
            }
            if (ReadingsAgree(i, previous)) break;
            previous = i;
        }
    }
    // 15. End: the cell off, the Z piezo home, the stage back where asked.
    ReadSilenceLimitMs = 0;
    g_bStopRun = 0;
    Stopped = 0;
    CellOff();
    m_iPiezoSettleCountZ = 4, m_iPiezoSettleShiftZ = 2;
    SetupPiezoLineScan(2, 80, -g_fPiezoPosZ);
    g_fPiezoPosZ = 0;
    m_iPiezoSettleCountZ = 64, m_iPiezoSettleShiftZ = 6;
    if (ReturnToOrigin) {
        MoveStepperToX(sx0);
        MoveStepperToY(sy0);
        m_iPiezoSettleCountX = 4, m_iPiezoSettleShiftX = 2;
        SetupPiezoLineScan(0, 80, px0 - g_fPiezoPosX);
        g_fPiezoPosX = px0;
        m_iPiezoSettleCountX = 64, m_iPiezoSettleShiftX = 6;
        m_iPiezoSettleCountY = 4, m_iPiezoSettleShiftY = 2;
        SetupPiezoLineScan(1, 80, py0 - g_fPiezoPosY);
        g_fPiezoPosY = py0;
        m_iPiezoSettleCountY = 64, m_iPiezoSettleShiftY = 6;
    }
    CenterClosedLoopPiezos();
}
