// Surface patterned conditioning: the probe rasters an area and at every cell the instrument
// applies one of two pulse settings, chosen by the pattern in image 1.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/ActivityFlags.h"
#include "app/Globals.h"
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

// Rasters an area line by line, sending one pattern byte per cell and reading back one or two
// current values, which become live globals, status text and image points. RunSpc checks size and
// travel, loads potentials, timer tables and positioner words into the engine object, and only
// then switches the cell on. Each line opens with command 80 and continues as a strict
// write-then-read exchange, followed by a return move and a step to the next line. The helpers
// convert readings and fill the speed and piezo fields. Piezo positions live in shared globals
// that this code updates by hand, so every piezo move and its bookkeeping must stay together.
bool IsPiezoModel(int model) { return model == 2610 || model == 2620; }

// Takes all four calibration values from the same channel and returns a magnitude, so the sign of
// the current is lost. Readings are centred on 32768: with full scale 10, offset 0, gain 1 and
// sensitivity 1e-9, a reading of 49152 gives 5 and then 5e-9. The gain must not be zero.
float CellCurrent(const CEcRun& r, float v, bool second)
{
    const float fs = second ? r.AdcFullScale2 : r.AdcFullScale;
    const float off = second ? r.AdcOffset2 : r.AdcOffset;
    const float gain = second ? r.AdcGain2 : r.AdcGain;
    const float sens = second ? r.Sensitivity2 : r.Sensitivity;
    return std::fabs(-((v - 32768) * fs / 32768 - off) / gain * sens);
}

// Speed grows with the cell size up to the limit: factor 50 with an increment of 10 asks for 500.
// The value persists, so each phase of the raster sets its own before moving.
void StepperSpeed(CEcRun& r, float factor)
{
    ProbeOf(r).m_fStepperSpeed = std::min(factor * r.IncrDist, ProbeOf(r).m_fStepperSpeedLimit);
}

// The piezo words of a line along `axis`: the start (open-loop DAC or closed-loop code) and
// the signed 16.16 increment.
void PiezoLineWords(CEcRun& r, int axis, float distance, float t1, float t2)
{
    const float pos = axis == 0 ? g_fPiezoPosX : g_fPiezoPosY;
    const float range = axis == 0 ? g_fPiezoRangeX : g_fPiezoRangeY;
    uint32_t incr = 0;
    if (!g_iClosedLoopPiezo) {
        r.ProbeCodes[1] = 0;
        // The range maps to 5 % to 95 % of the 16-bit span: position 0 gives 3276, full range
        // gives 62258. The 0.9 in the increment below is the same span and must change along with
        // it.
        r.ProbeCodes[0] = int32_t(((pos / range) * 9 + 0.5f) * 65535 / 10);
        incr = uint32_t(double(r.IncrDist) / range * 0.9 * 65535 * 65536);
    } else {
        const double low = axis == 0 ? ProbeOf(r).m_fPiezoCalLowX : ProbeOf(r).m_fPiezoCalLowY;
        const double high = axis == 0 ? ProbeOf(r).m_fPiezoCalHighX : ProbeOf(r).m_fPiezoCalHighY;
        const double crange = axis == 0 ? ProbeOf(r).m_fPiezoRangeX : ProbeOf(r).m_fPiezoRangeY;
        // Linear interpolation between the calibration ends. The clamp matters because converting
        // a negative double to an unsigned integer is undefined. The high half goes to index 0
        // here, whereas the increment puts its high half at index 1.
        const uint32_t code = uint32_t(std::max(0.0, low + (high - low) / crange * pos));
        r.ProbeCodes[1] = int32_t(code & 0xFFFF);
        r.ProbeCodes[0] = int32_t(code >> 16);
        incr = uint32_t((high - low) * (double(r.IncrDist) / crange) * 65536);
        // Both calls leave their result in the same two fields, so the first word must be packed
        // before the second call. The shift takes the high byte and the count the low byte.
        SelectStepResolution(r, t1);
        r.RunTailWords[0] = ProbeOf(r).m_iScanSettleShift * 256 + ProbeOf(r).m_iScanSettleCount;
        SelectStepResolution(r, t2);
        r.RunTailWords[1] = ProbeOf(r).m_iScanSettleShift * 256 + ProbeOf(r).m_iScanSettleCount;
    }
    // Two's complement for a backward line: an increment of 65536, one whole code, becomes
    // 0xFFFF0000, sent as high word 65535 and low word 0.
    if (distance < 0) incr = uint32_t(4294967296.0 - double(incr));
    r.Cmd13Word4[1] = int32_t(incr >> 16);
    r.Cmd13Word4[0] = int32_t(incr & 0xFFFF);
}

}  // namespace

// Every refusal returns before CellOn. Once the cell is on, the loop is left only by its condition
// or by break, so the shutdown steps at the end run after a stop or a failed read too. A new exit
// inside the loop must keep to this.
void RunSpc(CEcRun& r, DrawContext& dc)
{
    ProbeRunState& pr = ProbeOf(r);
    const float dx = r.XDistance, dy = r.YDistance;
    const int nx = RasterCells(dx, r.IncrDist), ny = RasterCells(dy, r.IncrDist);
    // Every cell must have its place in the 512 x 512 images.
    if (nx > CEcRun::kProbeImageSide || ny > CEcRun::kProbeImageSide) {
        r.ShowError(EngineErrors::kImageTooLarge);
        return;
    }
    // Leaves without a message when there is no pattern image or an axis has no cell.
    if (!r.ProbeImage || nx < 1 || ny < 1) return;
    // 1, 2. Positioner choice.
    const int piezoScan = ChooseRasterPositioner(r, dx, dy, r.InstrumentModel == 2600);
    r.ProbeWordPair[0] = piezoScan;
    const bool shortX = PiezoShort(dx, g_fPiezoRangeX, g_fPiezoPosX);
    const bool shortY = PiezoShort(dy, g_fPiezoRangeY, g_fPiezoPosY);
    if (!piezoScan) pr.m_iUsePiezo = 0;
    else pr.m_iUseStepper = (shortX || shortY) ? 1 : 0;
    // 3.
    PreparePositioner(r);
    if (!r.LinkOK || !pr.m_iStepperOk || (pr.m_iUseStepper && !g_iStepperReady)) return;
    if (piezoScan && IsPiezoModel(r.InstrumentModel) && g_iClosedLoopPiezo && !PiezoControllerReady(r)) return;
    // 4, 5.
    if (!piezoScan && !StepperCoversRaster(r, dx, dy)) return;
    if (piezoScan) {
        const struct { bool isShort; float d, range, pos; int axis; } room[2] = {
            {shortX, dx, g_fPiezoRangeX, g_fPiezoPosX, 0},
            {shortY, dy, g_fPiezoRangeY, g_fPiezoPosY, 1},
        };
        for (const auto& a : room) {
            if (!a.isShort || a.d == 0) continue;
            // The overhang beyond the piezo's travel. With range 100, position 70 and distance 60,
            // only 30 is left, so e is 30: the stepper goes 30 forward and the piezo 30 back,
            // which cancel out while making room for the line. A negative distance is measured
            // against the room down to 0.
            const float e = a.d > 0 ? std::fabs(a.d) - (a.range - a.pos) : std::fabs(a.d) - a.pos;
            const float sign = a.d > 0 ? 1.0f : -1.0f;
            MoveStepper(r, a.axis + 1, sign * e);
            SetupPiezoLineScan(r, a.axis, 80, -sign * e);
        }
    }
    // 6.
    r.SetSensitivity(r.SensitivityCode);
    r.SetPotentials(0, r.ProbeE);
    r.SetBiasNegative(r.SubtE);
    r.SetSwitches6(r.Switch6Words[0], r.Switch6Words[1], r.Switch6Words[2]);
    const bool two = r.SecondElectrodeOn != 0;
    r.TransferMode = two ? 1 : 0;
    // 7.
    StartRasterImage(r, dc, nx, ny, dx, dy, r.IncrDist);
    // The live image shows the pattern bits as they are written, on a fixed 0 .. 1 range.
    pr.m_fImageMin = r.Plot.m_fZMin = 0;
    pr.m_fImageMax = r.Plot.m_fZMax = 1;
    r.Plot.DrawSecmImageFrame(dc);
    // 8, 9.
    const float t1 = std::max(r.StepTime[0], 0.0001f), t2 = std::max(r.StepTime[1], 0.0001f);
    const float times[2] = {t1, t2};
    for (int j = 0; j < 2; ++j) {
        // Each call overwrites TimerWords, so its words are copied out before the next. Column 0
        // belongs to pattern bit 0, column 1 to bit 1.
        r.SetSampleTimer(times[j]);
        r.ProbeTables[0][j] = r.TimerWords[0];
        r.ProbeTables[1][j] = r.TimerWords[2];
        r.ProbeTables[2][j] = r.TimerWords[3];
    }
    const bool xLines = r.LongMove == 0;
    // 10, 11.
    if (!piezoScan) {
        pr.m_iStepperMaskBit2 = pr.m_iStepperReportPos = 0;
        pr.m_iStepperMaskBit8 = 1;
        pr.m_iStepperHold = 1;
        StepperSpeed(r, 50);
        r.RunWordA = xLines ? nx : ny;
    } else {
        if (r.InstrumentModel == 2620) PiezoLineWords(r, xLines ? 0 : 1, xLines ? dx : dy, t1, t2);
        r.RunWordA = xLines ? nx : ny;
    }
    int linesLeft = xLines ? ny : nx;
    // 12.
    ReadStepperPosition(r, 1);
    ReadStepperPosition(r, 2);
    // Taken after the room-making moves above, so later returns lead to the raster's start and not
    // to where the probe stood before them.
    const double startX = g_dStagePosX, startY = g_dStagePosY;
    const float piezoStartX = g_fPiezoPosX, piezoStartY = g_fPiezoPosY;
    r.Stopped = 0;
    r.ProbeWordPair[1] = r.LongMove;
    r.Cmd13Word6[0] = r.PotentialCode(r.ProbeE);
    // SetBiasCode leaves its result in BiasCode, which the second call below overwrites; copy it
    // in between.
    r.SetBiasCode(r.SubtE);
    r.Cmd13Word6[1] = r.BiasCode;
    r.PulseWords[1] = r.PotentialCode(r.ProbeEOnValue);
    r.SetBiasCode(r.SubtEOnValue);
    r.PulseWords[2] = r.BiasCode;
    r.PositionerMode2 = xLines ? 1 : 2;
    g_nProbeScanValue = g_iClosedLoopPiezo;
    r.CellOn();
    const float stepX = dx < 0 ? -r.IncrDist : r.IncrDist, stepY = dy < 0 ? -r.IncrDist : r.IncrDist;
    // The longer pulse plus five seconds: 0.01 s and 0.02 s give 5020 ms. The cap keeps a very
    // long pulse from overflowing the 32-bit integer.
    r.ReadSilenceLimitMs = int32_t(std::min(double(std::max(t1, t2)) * 1000.0, 1e8)) + 5000;
    int ix = 0, iy = 0;
    bool stopped = false;
    // 13.
    while (linesLeft-- > 0 && !stopped) {
        if (xLines) ix = 0;
        else iy = 0;
        if (!piezoScan) {
            pr.m_iStepperMaskBit2 = pr.m_iStepperReportPos = 0;
            pr.m_iStepperMaskBit8 = 1;
            pr.m_iStepperHold = 1;
            // Set again for each line because the return moves leave other speeds and flags
            // behind.
            StepperSpeed(r, 50);
            // The line follows the sign of its distance, so every cell lands where the
            // pattern has it.
            MoveStepper(r, xLines ? 1 : 2, xLines ? stepX : stepY);
        }
        r.SendCommand(80);
        if (!r.LinkOK) {
            r.ShowError(1);
            break;
        }
        for (int c = 0; c < r.RunWordA; ++c) {
            // A cell value of 0.49 sends 0. The byte must go out before the reading is awaited,
            // one cell at a time.
            const int b = ProbeCell(r.ProbeImage, ix, iy) >= 0.5f ? 1 : 0;
            r.WriteByte(b);
            if (xLines) pr.m_iRowPos = ix;
            else pr.m_iColPos = iy;
            DrawSecmPoint(r, dc, ix, iy, float(b));
            // Distances from the raster's start without sign: cell 3 at increment 10 shows 30 even
            // when the line runs backwards.
            const float x = ix * r.IncrDist, y = iy * r.IncrDist;
            const float v = r.ReadUInt16Wait(dc);
            if (loops::ReadFailed(r)) {
                stopped = true;
                break;
            }
            const float i1 = CellCurrent(r, v, false);
            g_fLiveCurrent1 = i1;
            if (two) {
                // The second reading has to be consumed for every cell, or the next cell would
                // take it for its own first one.
                const float v2 = r.ReadUInt16Wait(dc);
                if (loops::ReadFailed(r)) {
                    stopped = true;
                    break;
                }
                g_fLiveCurrent2 = CellCurrent(r, v2, true);
                r.StatusText = b ? Format("X=%.4fum  Y=%.4fum  Ep2=%.3f  Es2=%.3f  T2=%.3f  i1=%.3e  i2=%.3e     ",
                                        double(x), double(y), double(r.ProbeEOnValue), double(r.SubtEOnValue),
                                        double(t2), double(i1), double(g_fLiveCurrent2))
                               : Format("X=%.4fum  Y=%.4fum  Ep1=%.3f  Es1=%.3f  T1=%.3f  i1=%.3e   i2=%.3e    ",
                                        double(x), double(y), double(r.ProbeE), double(r.SubtE), double(t1),
                                        double(i1), double(g_fLiveCurrent2));
            } else {
                r.StatusText = b ? Format("X=%.4fum  Y=%.4fum  Ep2=%.3f  T2=%.3f  i=%.3e      ", double(x),
                                        double(y), double(r.ProbeEOnValue), double(t2), double(i1))
                               : Format("X=%.4fum  Y=%.4fum  Ep1=%.3f  T1=%.3f  i=%.3e      ", double(x),
                                        double(y), double(r.ProbeE), double(t1), double(i1));
            }
            r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
            if (xLines) {
                ++ix;
                if (piezoScan) g_fPiezoPosX += stepX;
            } else {
                ++iy;
                if (piezoScan) g_fPiezoPosY += stepY;
            }
        }
        if (stopped) break;
        // The comma keeps both assignments under the condition. The position of -1 says that no
        // line is in progress.
        if (xLines) pr.m_iRowsDone = ++iy, pr.m_iRowPos = -1;
        else pr.m_iColsDone = ++ix, pr.m_iColPos = -1;
        if (g_bRedrawRequest) RedrawProbeImage(r, dc);
        r.PumpedWait(50);
        // The last line gets no return move, so five lines make four line steps.
        if (linesLeft <= 0) break;
        // Back to the line start and one line further.
        if (!piezoScan) {
            pr.m_iStepperMaskBit2 = pr.m_iStepperReportPos = pr.m_iStepperMaskBit8 = 1;
            pr.m_iStepperHold = 0;
            StepperSpeed(r, 150);
            if (xLines) {
                // The return goes to the saved absolute start, so errors along the line do not add
                // up; the step to the next line is relative.
                MoveStepperToX(r, startX);
                StepperSpeed(r, 60);
                MoveStepperByY(r, stepY);
            } else {
                MoveStepperToY(r, startY);
                StepperSpeed(r, 60);
                MoveStepperByX(r, stepX);
            }
            if (!r.LinkOK || !pr.m_iStepperOk) break;
        } else {
            const int along = xLines ? 0 : 1;
            float& pos = along == 0 ? g_fPiezoPosX : g_fPiezoPosY;
            const float start = along == 0 ? piezoStartX : piezoStartY;
            const float d = along == 0 ? dx : dy;
            // Replaces the sum of many small float steps with the exact line end, so rounding does
            // not build up from line to line.
            pos = start + d;
            SetupPiezoLineScan(r, along, 80, -d);
            pos = start;
            if (r.InstrumentModel == 2620) {
                if (xLines) MovePiezoY(r, stepY);
                else MovePiezoX(r, stepX);
            }
        }
        // A stop or pause is polled here only between lines.
        if (r.PollStopPause(dc)) break;
    }
    r.ReadSilenceLimitMs = 0;
    // 14.
    g_bStopRun = 0;
    r.Stopped = 0;
    pr.m_iColsDone = nx, pr.m_iRowsDone = ny;
    r.CellOff();
    // 15.
    if (r.ReturnToOrigin) {
        pr.m_iStepperMaskBit2 = pr.m_iStepperReportPos = pr.m_iStepperMaskBit8 = 1;
        pr.m_iStepperHold = 0;
        StepperSpeed(r, 150);
        MoveStepperToX(r, startX);
        MoveStepperToY(r, startY);
        if (IsPiezoModel(r.InstrumentModel)) {
            // Piezo moves are relative, so the distance is worked out before the global is reset:
            // at 60 with a start of 20 the move is -40.
            SetupPiezoLineScan(r, 0, 80, -(g_fPiezoPosX - piezoStartX));
            g_fPiezoPosX = piezoStartX;
            SetupPiezoLineScan(r, 1, 80, -(g_fPiezoPosY - piezoStartY));
            g_fPiezoPosY = piezoStartY;
        }
    }
    // 16.
    CenterClosedLoopPiezos(r);
}
