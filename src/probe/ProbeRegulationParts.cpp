/*
 * Positions the tip with a piezo and a stepper and exchanges height steps and readings with the
 * instrument. Raster preparation picks a positioner, checks the travel and lets the stepper take
 * up what the piezo lacks; the regulation steps then send heights and read currents. Positions and
 * ranges are globals, while speed, calibration and image progress belong to the run, so each move
 * builds on what the previous call left there.
 */
#include "probe/ProbeRegulationParts.h"

#include <algorithm>
#include <cmath>

#include "app/Globals.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "probe/ProbeEngine.h"
#include "probe/ProbeGlobals.h"
#include "probe/ProbeRunSupport.h"
#include "probe/ProbeTexts.h"

float MainsCycles(const CEcRun& r, int cycles)
{
    // A line frequency other than 60 counts as 50 Hz, and a cycle count other than 3 as one cycle:
    // 3 cycles at 50 Hz take 3/50 = 0.06 s.
    if (cycles == 3) return r.LineFrequency == 60 ? 0.0500001f : 0.06f;
    return r.LineFrequency == 60 ? 0.0166667f : 0.02f;
}

bool ReadUntilSteady(CEcRun& r, float seconds, float previous, float& i, const std::function<void(float)>& show,
                     bool poll)
{
    for (;;) {
        i = std::fabs(ReadInstantCurrent(r, seconds));
        if (r.ReadStatus != CEcRun::ReadOk) return false;
        if (show) show(i);
        if (poll) {
            r.PumpMessages();
            if (g_bStopRun) return false;
        }
        // The tolerance follows the earlier reading: after 1e-6 A the next must lie within 1e-10
        // A. Without `poll`, agreement or a failed read is what ends the loop.
        if (ReadingsAgree(i, previous)) return true;
        previous = i;
    }
}

void SetStepperSpeedWords(CEcRun& r, float umPerSecond)
{
    ProbeOf(r).m_fStepperSpeed = umPerSecond;
    // Speed goes out in steps of 0.001, doubled for stepper type 2; the 0.1 keeps a quotient just
    // below a whole number from losing a step. 200 µm/s gives 200000, sent as low word 3392 and
    // high word 3.
    const double raw = (std::fabs(double(umPerSecond)) / 0.001 + 0.1) * (g_iStepperType == 2 ? 2.0 : 1.0);
    const uint32_t speed = raw >= 4294967295.0 ? 4294967295u : uint32_t(raw);
    r.ProbeScanWords[2] = int32_t(speed & 0xFFFF);
    r.ProbeScanWords[3] = int32_t(speed >> 16);
}

void SendZPiezoTarget(CEcRun& r, float settleSeconds)
{
    r.WriteByte(2);
    if (g_iClosedLoopPiezo) {
        const double span = double(ProbeOf(r).m_fPiezoCalHighZ) - ProbeOf(r).m_fPiezoCalLowZ;
        // Interpolates between the calibration codes of the two ends: with 1000 and 5000 over a
        // range of 80, position 20 gives 1000 + 4000 / 80 * 20 = 2000.
        const double c = ProbeOf(r).m_fPiezoCalLowZ + span / ProbeOf(r).m_fPiezoRangeZ * g_fPiezoPosZ;
        const uint32_t code = std::isfinite(c) ? uint32_t(std::clamp(c, 0.0, 4294967295.0)) : 0u;
        SelectStepResolution(r, settleSeconds);
        r.WriteWord(int32_t(code & 0xFFFF));
        r.WriteWord(int32_t(code >> 16));
        r.WriteWord(ProbeOf(r).m_iScanSettleShift * 256 + ProbeOf(r).m_iScanSettleCount);
        return;
    }
    // The travel uses the middle nine tenths of the 16-bit scale: position 0 gives 3276, the full
    // range 62258. A range of 0 makes the quotient non-finite, which is sent as 0.
    const double v = (double(g_fPiezoPosZ) / g_fPiezoRangeZ * 9 + 0.5) * 65535 / 10;
    ProbeOf(r).m_iPiezoDacZ = std::isfinite(v) ? int32_t(std::clamp(v, 0.0, 65535.0)) : 0;
    r.WriteWord(ProbeOf(r).m_iPiezoDacZ);
}

void MakePiezoRoom(CEcRun& r, int axis, float travel)
{
    ScanAxis ax = AxisOf(axis);
    if (PiezoRoomFor(ax, travel)) return;
    const float d = std::fabs(travel);
    // The shortfall beyond the travel left: at 70 of 80, a travel of 30 lacks 20, so the stepper
    // goes +20 and the piezo -20, to 50.
    const float s = travel > 0 ? d - (ax.range - ax.pos) : d - ax.pos;
    const float stepper = travel > 0 ? s : -s;
    SetStepperFlags(r, 1, 1, 0);
    ProbeOf(r).m_fStepperSpeed = std::min(200.0f, ProbeOf(r).m_fStepperSpeedLimit);
    // On Z the negative move comes first in both directions, so the pair does not lift the
    // position above its start on the way.
    if (axis == 2 && travel > 0) {
        SetupPiezoLineScan(r, 2, 80, -stepper);
        MoveStepperByZ(r, stepper);
    } else {
        MoveStepper(r, axis + 1, stepper);
        SetupPiezoLineScan(r, axis, 80, -stepper);
    }
}

void MakePiezoRoom(CEcRun& r, float dx, float dy)
{
    const struct { float d, range, pos; int axis; } axes[2] = {
        {dx, g_fPiezoRangeX, g_fPiezoPosX, 0},
        {dy, g_fPiezoRangeY, g_fPiezoPosY, 1},
    };
    for (const auto& a : axes) {
        // A distance of 0 moves nothing; one that fits the remaining travel needs no room.
        if (a.d == 0) continue;
        if (a.d > 0 ? std::fabs(a.d) < a.range - a.pos : std::fabs(a.d) < a.pos) continue;
        // The sign follows the travel: at 30 of 80, a distance of -50 gives -20, and the piezo
        // moves back by +20 to 50.
        const float e = a.d > 0 ? std::fabs(a.d) - (a.range - a.pos) : -(std::fabs(a.d) - a.pos);
        if (a.axis == 0) MoveStepperByX(r, e);
        else MoveStepperByY(r, e);
        SetupPiezoLineScan(r, a.axis, 80, -e);
    }
}

bool StepperApproachStep(CEcRun& r, DrawContext& dc, float& dz, float& sum)
{
    if (dz == 0) dz = -0.001f;
    SendStepperIncrement(r, dz);
    // Counted before the reading, so Z includes the increment sent even when the read fails.
    g_dStagePosZ += dz;
    sum = r.ReadUInt32Wait(dc);
    return !loops::ReadFailed(r);
}

bool StepperZWithinTravel(CEcRun& r, float dz)
{
    const double to = g_dStagePosZ + dz;
    // Both ends of the travel are allowed. Nothing moves here, so the test has to come before the
    // increment is sent.
    if (to < 0 || to > ProbeOf(r).m_fStepperTravel) {
        r.WriteByte(27);
        r.ShowError(34);
        return false;
    }
    return true;
}

void SetProbePulseTables(CEcRun& r)
{
    const float times[3] = {r.PulseT, r.PulseT2, r.Delay};
    for (int j = 0; j < 3; ++j) {
        r.SetSampleTimer(times[j]);
        // The words are copied within the same pass because the next time sets the timer anew; the
        // column is the time, the row the word.
        r.ProbeTables[0][j] = r.TimerWords[0];
        r.ProbeTables[1][j] = r.TimerWords[2];
        r.ProbeTables[2][j] = r.TimerWords[3];
    }
    r.Cmd13Word6[0] = r.PotentialCode(r.PulseE - r.ProbeE);
    r.Cmd13Word6[1] = r.PotentialCode(r.PulseE2 - r.ProbeE);
}

void StartRasterImage(CEcRun& r, DrawContext& dc, int nx, int ny, float dx, float dy, float step)
{
    r.Plot.ClearPage(dc);
    g_bStopRun = 0;
    ProbeOf(r).m_iPointsX = nx, ProbeOf(r).m_iPointsY = ny;
    ProbeOf(r).m_iRowsDone = ProbeOf(r).m_iColsDone = 0;
    // Index 0 is a real row or column, so -1 stands for none yet.
    ProbeOf(r).m_iRowPos = ProbeOf(r).m_iColPos = -1;
    r.Plot.m_fImageX = dx, r.Plot.m_fImageY = dy;
    r.Plot.m_fImageStep = step;
    r.Plot.m_iViewportX = r.ClientWidth, r.Plot.m_iViewportY = r.ClientHeight;
    // The axes span from the start at 0 to the signed distance: -50 gives -50 to 0.
    r.Plot.m_fXMin = std::min(dx, 0.0f), r.Plot.m_fXMax = std::max(dx, 0.0f);
    r.Plot.m_fYMin = std::min(dy, 0.0f), r.Plot.m_fYMax = std::max(dy, 0.0f);
}

void MakePiezoRoomNow(CEcRun& r, float dx, float dy)
{
    SetStepperFlags(r, 1, 1, 0);
    ProbeOf(r).m_fStepperSpeed = std::min(200.0f, ProbeOf(r).m_fStepperSpeedLimit);
    MakePiezoRoom(r, dx, dy);
}

int ChooseRasterPositioner(CEcRun& r, float dx, float dy, bool stepperOnly)
{
    // Compares with the whole range, not the travel left from the present position; making that
    // room is MakePiezoRoom's work.
    const bool tooLarge = std::fabs(dx) > g_fPiezoRangeX || std::fabs(dy) > g_fPiezoRangeY;
    if (stepperOnly) {
        r.PositionerMode = 1;
        return 0;
    }
    if (r.PositionerMode == 0 || r.PositionerMode == 1) return r.PositionerMode == 1 || tooLarge ? 0 : 1;
    if (!tooLarge) return 1;
    ShowMessage(ProbeText::kPiezoTooSmall, ProbeText::kCaptionWarning, MB_OK | MB_ICONWARNING);
    return 0;
}

bool PiezoControllerReady(CEcRun& r)
{
    if (!ProbeOf(r).m_iPiezoControllerOk) {
        r.ShowError(50);
        return false;
    }
    // A missing calibration returns false without an error shown here.
    return ProbeOf(r).m_iPiezoCalLoadedX && ProbeOf(r).m_iPiezoCalLoadedY && ProbeOf(r).m_iPiezoCalLoadedZ;
}

bool StepperCoversRaster(CEcRun& r, float dx, float dy)
{
    // Tests the far corner alone, which is enough while the stage itself stands inside its travel.
    if (g_dStagePosX + dx < 0 || g_dStagePosX + dx > ProbeOf(r).m_fStepperTravel || g_dStagePosY + dy < 0 ||
        g_dStagePosY + dy > ProbeOf(r).m_fStepperTravel) {
        r.ShowError(34);
        return false;
    }
    return true;
}
