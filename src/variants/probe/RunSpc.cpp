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
#include "variants/probe/ProbeGlobals.h"
#include "variants/probe/ProbeImageCells.h"
#include "variants/probe/ProbeRegulationParts.h"
#include "variants/probe/ProbeRunSupport.h"
#include "variants/probe/ProbeTexts.h"

namespace {

// Sends one pattern bit per raster cell and turns the reading that answers it into a current for
// the status line. RunSpc picks stepper or piezo, makes room for the piezo travel, sets the
// potentials and fills the timer and code words for both pulse settings. It then issues command 80
// once per line and trades one byte for one or two readings at each cell. Those words must be in
// place before the first command. During a piezo scan the code itself advances the piezo position
// globals cell by cell, and the final move home is computed from them.
bool IsPiezoModel(int model) { return model == 2610 || model == 2620; }

// A reading of 32768 is zero volts and the span on either side is the full scale. With full scale
// 10, offset 0, gain 1 and sensitivity 1e-9, a reading of 49152 gives 5 V and so 5e-9. The
// absolute value drops the sign, so callers see magnitudes.
float CellCurrent(const CEcRun& r, float v, bool second)
{
    const float fs = second ? r.AdcFullScale2 : r.AdcFullScale;
    const float off = second ? r.AdcOffset2 : r.AdcOffset;
    const float gain = second ? r.AdcGain2 : r.AdcGain;
    const float sens = second ? r.Sensitivity2 : r.Sensitivity;
    return std::fabs(-((v - 32768) * fs / 32768 - off) / gain * sens);
}

// Speed is proportional to the cell size, so a given factor means the same number of cells per
// unit of time until the limit cuts in.
void StepperSpeed(CEcRun& r, float factor)
{
    r.m_fStepperSpeed = std::min(factor * r.IncrDist, r.m_fStepperSpeedLimit);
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
        // The travel is mapped onto 5 to 95 percent of the 16-bit code: position 0 gives 3276 and
        // the full range gives 62258.
        r.ProbeCodes[0] = int32_t(((pos / range) * 9 + 0.5f) * 65535 / 10);
        // The 0.9 matches the 90 percent span used for the start code, and 65536 shifts the result
        // to 16.16. A step of one thousandth of the range is about 58.98 codes, so the high word
        // becomes 58.
        incr = uint32_t(double(r.IncrDist) / range * 0.9 * 65535 * 65536);
    } else {
        const double low = axis == 0 ? r.m_fPiezoCalLowX : r.m_fPiezoCalLowY;
        const double high = axis == 0 ? r.m_fPiezoCalHighX : r.m_fPiezoCalHighY;
        const double crange = axis == 0 ? r.m_fPiezoRangeX : r.m_fPiezoRangeY;
        // A position below the calibrated low end could come out negative, which must not be
        // converted to an unsigned value, so it is held at 0.
        const uint32_t code = uint32_t(std::max(0.0, low + (high - low) / crange * pos));
        r.ProbeCodes[1] = int32_t(code & 0xFFFF);
        r.ProbeCodes[0] = int32_t(code >> 16);
        incr = uint32_t((high - low) * (double(r.IncrDist) / crange) * 65536);
        // The settle fields are read after each call, so the word for the first time must be
        // packed before the second call is made.
        r.SelectStepResolution(t1);
        r.RunTailWords[0] = r.m_iScanSettleShift * 256 + r.m_iScanSettleCount;
        r.SelectStepResolution(t2);
        r.RunTailWords[1] = r.m_iScanSettleShift * 256 + r.m_iScanSettleCount;
    }
    // A negative direction is the two's complement of the increment: one whole code, 65536,
    // becomes 0xFFFF0000, which is split into 0xFFFF and 0.
    if (distance < 0) incr = uint32_t(4294967296.0 - double(incr));
    r.Cmd13Word4[1] = int32_t(incr >> 16);
    r.Cmd13Word4[0] = int32_t(incr & 0xFFFF);
}

}  // namespace

void CEcRun::RunSpc(DrawContext& dc)
{
    const float dx = XDistance, dy = YDistance;
    const int nx = RasterCells(dx, IncrDist), ny = RasterCells(dy, IncrDist);
    // Every cell must have its place in the 512 x 512 images.
    if (nx > kProbeImageSide || ny > kProbeImageSide) {
        ShowError(EngineErrors::kImageTooLarge);
        return;
    }
    if (!ProbeImage || nx < 1 || ny < 1) return;
    // 1, 2. Positioner choice.
    const int piezoScan = ChooseRasterPositioner(*this, dx, dy, InstrumentModel == 2600);
    ProbeWordPair[0] = piezoScan;
    const bool shortX = PiezoShort(dx, g_fPiezoRangeX, g_fPiezoPosX);
    const bool shortY = PiezoShort(dy, g_fPiezoRangeY, g_fPiezoPosY);
    // These choices are made before PreparePositioner. A piezo scan brings in the stepper just
    // when an axis is short of room, and the readiness test further down demands a ready stepper
    // only if it is used.
    if (!piezoScan) m_iUsePiezo = 0;
    else m_iUseStepper = (shortX || shortY) ? 1 : 0;
    // 3.
    PreparePositioner();
    if (!LinkOK || !m_iStepperOk || (m_iUseStepper && !g_iStepperReady)) return;
    if (piezoScan && IsPiezoModel(InstrumentModel) && g_iClosedLoopPiezo && !PiezoControllerReady(*this)) return;
    // 4, 5.
    if (!piezoScan && !StepperCoversRaster(*this, dx, dy)) return;
    if (piezoScan) {
        const struct { bool isShort; float d, range, pos; int axis; } room[2] = {
            {shortX, dx, g_fPiezoRangeX, g_fPiezoPosX, 0},
            {shortY, dy, g_fPiezoRangeY, g_fPiezoPosY, 1},
        };
        for (const auto& a : room) {
            if (!a.isShort || a.d == 0) continue;
            // This is the part of the distance that does not fit. With range 100, position 70 and
            // distance 50 there is room for 30, so e is 20: the stepper goes +20 and the piezo
            // -20, which leaves the tip over the same spot with room for the whole line.
            const float e = a.d > 0 ? std::fabs(a.d) - (a.range - a.pos) : std::fabs(a.d) - a.pos;
            const float sign = a.d > 0 ? 1.0f : -1.0f;
            MoveStepper(a.axis + 1, sign * e);
            SetupPiezoLineScan(a.axis, 80, -sign * e);
        }
    }
    // 6.
    SetSensitivity(SensitivityCode);
    SetPotentials(0, ProbeE);
    SetBiasNegative(SubtE);
    SetSwitches6(Switch6Words[0], Switch6Words[1], Switch6Words[2]);
    const bool two = SecondElectrodeOn != 0;
    TransferMode = two ? 1 : 0;
    // 7.
    StartRasterImage(*this, dc, nx, ny, dx, dy, IncrDist);
    // The live image shows the pattern bits as they are written, on a fixed 0 .. 1 range.
    m_fImageMin = Plot.m_fZMin = 0;
    m_fImageMax = Plot.m_fZMax = 1;
    Plot.DrawSecmImageFrame(dc);
    // 8, 9.
    const float t1 = std::max(StepTime[0], 0.0001f), t2 = std::max(StepTime[1], 0.0001f);
    const float times[2] = {t1, t2};
    for (int j = 0; j < 2; ++j) {
        SetSampleTimer(times[j]);
        // TimerWords is reused by the next pass, so its values are copied out at once. Column 0
        // belongs to pattern bit 0 and column 1 to bit 1.
        ProbeTables[0][j] = TimerWords[0];
        ProbeTables[1][j] = TimerWords[2];
        ProbeTables[2][j] = TimerWords[3];
    }
    const bool xLines = LongMove == 0;
    // 10, 11.
    if (!piezoScan) {
        m_iStepperMaskBit2 = m_iStepperReportPos = 0;
        m_iStepperMaskBit8 = 1;
        m_iStepperHold = 1;
        StepperSpeed(*this, 50);
        // The number of cells in one line also bounds the host's cell loop, so both sides must use
        // this same count.
        RunWordA = xLines ? nx : ny;
    } else {
        if (InstrumentModel == 2620) PiezoLineWords(*this, xLines ? 0 : 1, xLines ? dx : dy, t1, t2);
        RunWordA = xLines ? nx : ny;
    }
    int linesLeft = xLines ? ny : nx;
    // 12.
    ReadStepperPosition(1);
    ReadStepperPosition(2);
    // The origin is taken after any room-making moves, so line returns and the final return come
    // back to this point and not to where the tip stood before them.
    const double startX = g_dStagePosX, startY = g_dStagePosY;
    const float piezoStartX = g_fPiezoPosX, piezoStartY = g_fPiezoPosY;
    Stopped = 0;
    ProbeWordPair[1] = LongMove;
    Cmd13Word6[0] = PotentialCode(ProbeE);
    SetBiasCode(SubtE);
    // BiasCode is overwritten by the next SetBiasCode, so the base value is saved before the pulse
    // value is worked out.
    Cmd13Word6[1] = BiasCode;
    PulseWords[1] = PotentialCode(ProbeEOnValue);
    SetBiasCode(SubtEOnValue);
    PulseWords[2] = BiasCode;
    PositionerMode2 = xLines ? 1 : 2;
    g_nProbeScanValue = g_iClosedLoopPiezo;
    CellOn();
    const float stepX = dx < 0 ? -IncrDist : IncrDist, stepY = dy < 0 ? -IncrDist : IncrDist;
    // The wait allows for the longer step plus five seconds: 0.5 s gives 5500 ms. The cap keeps
    // the conversion within an int.
    ReadSilenceLimitMs = int32_t(std::min(double(std::max(t1, t2)) * 1000.0, 1e8)) + 5000;
    int ix = 0, iy = 0;
    bool stopped = false;
    // 13.
    while (linesLeft-- > 0 && !stopped) {
        if (xLines) ix = 0;
        else iy = 0;
        if (!piezoScan) {
            m_iStepperMaskBit2 = m_iStepperReportPos = 0;
            m_iStepperMaskBit8 = 1;
            m_iStepperHold = 1;
            StepperSpeed(*this, 50);
            // The line follows the sign of its distance, so every cell lands where the
            // pattern has it.
            MoveStepper(xLines ? 1 : 2, xLines ? stepX : stepY);
        }
        SendCommand(80);
        if (!LinkOK) {
            ShowError(1);
            break;
        }
        for (int c = 0; c < RunWordA; ++c) {
            // A cell value of 0.5 or more selects the second setting, ProbeEOnValue and
            // SubtEOnValue for time t2; below that the base potentials and t1 apply.
            const int b = ProbeCell(ProbeImage, ix, iy) >= 0.5f ? 1 : 0;
            WriteByte(b);
            if (xLines) m_iRowPos = ix;
            else m_iColPos = iy;
            DrawSecmPoint(dc, ix, iy, float(b));
            // These are distances from the start without sign, so a raster in the negative
            // direction also shows positive values.
            const float x = ix * IncrDist, y = iy * IncrDist;
            const float v = ReadUInt16Wait(dc);
            if (loops::ReadFailed(*this)) {
                stopped = true;
                break;
            }
            const float i1 = CellCurrent(*this, v, false);
            g_fLiveCurrent1 = i1;
            if (two) {
                // The second channel's reading follows the first in the stream and has to be taken
                // here, or it would be read as the next cell's current.
                const float v2 = ReadUInt16Wait(dc);
                if (loops::ReadFailed(*this)) {
                    stopped = true;
                    break;
                }
                g_fLiveCurrent2 = CellCurrent(*this, v2, true);
                StatusText = b ? Format("X=%.4fum  Y=%.4fum  Ep2=%.3f  Es2=%.3f  T2=%.3f  i1=%.3e  i2=%.3e     ",
                                        double(x), double(y), double(ProbeEOnValue), double(SubtEOnValue),
                                        double(t2), double(i1), double(g_fLiveCurrent2))
                               : Format("X=%.4fum  Y=%.4fum  Ep1=%.3f  Es1=%.3f  T1=%.3f  i1=%.3e   i2=%.3e    ",
                                        double(x), double(y), double(ProbeE), double(SubtE), double(t1),
                                        double(i1), double(g_fLiveCurrent2));
            } else {
                StatusText = b ? Format("X=%.4fum  Y=%.4fum  Ep2=%.3f  T2=%.3f  i=%.3e      ", double(x),
                                        double(y), double(ProbeEOnValue), double(t2), double(i1))
                               : Format("X=%.4fum  Y=%.4fum  Ep1=%.3f  T1=%.3f  i=%.3e      ", double(x),
                                        double(y), double(ProbeE), double(t1), double(i1));
            }
            DrawStatus(dc, 100, StatusLineY, StatusText);
            if (xLines) {
                ++ix;
                if (piezoScan) g_fPiezoPosX += stepX;
            } else {
                ++iy;
                if (piezoScan) g_fPiezoPosY += stepY;
            }
        }
        // A failed read leaves before the line is counted as done and before any return move.
        if (stopped) break;
        if (xLines) m_iRowsDone = ++iy, m_iRowPos = -1;
        else m_iColsDone = ++ix, m_iColPos = -1;
        if (g_bRedrawRequest) RedrawProbeImage(dc);
        PumpedWait(50);
        // linesLeft was already lowered at the loop head, so 0 means this was the last line and no
        // move to a further one is made.
        if (linesLeft <= 0) break;
        // Back to the line start and one line further.
        if (!piezoScan) {
            m_iStepperMaskBit2 = m_iStepperReportPos = m_iStepperMaskBit8 = 1;
            m_iStepperHold = 0;
            StepperSpeed(*this, 150);
            if (xLines) {
                // The return goes to an absolute position, so small errors of the single steps do
                // not add up from line to line.
                MoveStepperToX(startX);
                StepperSpeed(*this, 60);
                MoveStepperByY(stepY);
            } else {
                MoveStepperToY(startY);
                StepperSpeed(*this, 60);
                MoveStepperByX(stepX);
            }
            if (!LinkOK || !m_iStepperOk) break;
        } else {
            const int along = xLines ? 0 : 1;
            float& pos = along == 0 ? g_fPiezoPosX : g_fPiezoPosY;
            const float start = along == 0 ? piezoStartX : piezoStartY;
            const float d = along == 0 ? dx : dy;
            // The position is set to the nominal line end because the summed float steps may
            // differ slightly from it. From 20 with a distance of 10 it is 30, the move is -10,
            // and the position is then put back to 20.
            pos = start + d;
            SetupPiezoLineScan(along, 80, -d);
            pos = start;
            if (InstrumentModel == 2620) {
                if (xLines) MovePiezoY(stepY);
                else MovePiezoX(stepX);
            }
        }
        if (PollStopPause(dc)) break;
    }
    // Every way out of the loop arrives here, so the silence limit, stop flags and cell are reset
    // after a stop or failure as well.
    ReadSilenceLimitMs = 0;
    // 14.
    g_bStopRun = 0;
    Stopped = 0;
    m_iColsDone = nx, m_iRowsDone = ny;
    CellOff();
    // 15.
    if (ReturnToOrigin) {
        m_iStepperMaskBit2 = m_iStepperReportPos = m_iStepperMaskBit8 = 1;
        m_iStepperHold = 0;
        StepperSpeed(*this, 150);
        MoveStepperToX(startX);
        MoveStepperToY(startY);
        if (IsPiezoModel(InstrumentModel)) {
            // The tracked position gives the way back even after a stop in mid-line: starting at
            // 20 and now at 50, the piezo moves -30.
            SetupPiezoLineScan(0, 80, -(g_fPiezoPosX - piezoStartX));
            g_fPiezoPosX = piezoStartX;
            SetupPiezoLineScan(1, 80, -(g_fPiezoPosY - piezoStartY));
            g_fPiezoPosY = piezoStartY;
        }
    }
    // 16.
    CenterClosedLoopPiezos();
}
