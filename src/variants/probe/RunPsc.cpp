// The probe scan curve in amperometric or potentiometric mode: the instrument steps the tip
// along X, Y or Z over the travel (command 76) and streams one reading per increment; the
// loop draws the signal against the position.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/ActivityFlags.h"
#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "run/RunFlags.h"
#include "variants/probe/ProbeGlobals.h"
#include "variants/probe/ProbeRegulationParts.h"
#include "variants/probe/ProbeRunSupport.h"
#include "variants/probe/ProbeTexts.h"

namespace {

// Runs one scan in a fixed sequence: check the travel, choose piezo or stepper, make room for the
// move, load the command words, hold the quiet time, then start the stream and store each point as
// it arrives. The positioner choice in kind steers nearly every later step, and it can still
// change when pulses are on. Setup shares its results through globals and members, so the words
// must be filled before command 76 is sent. Early failures return at once, while failures from the
// quiet time on set a flag and fall through to the closing steps that bring the positions up to
// date.
constexpr float kPointOverhead = 86.7e-6f;  // transfer time of one point at the port's speed

// Holds references to the globals, not copies, so adding to pos at the end of the scan updates the
// stored piezo position itself.
struct ScanAxis {
    float& range;
    float& pos;
    char name;
};

ScanAxis AxisOf(int axis)
{
    if (axis == 0) return {g_fPiezoRangeX, g_fPiezoPosX, 'X'};
    if (axis == 1) return {g_fPiezoRangeY, g_fPiezoPosY, 'Y'};
    return {g_fPiezoRangeZ, g_fPiezoPosZ, 'Z'};
}

// Encodes a signed step as a 32-bit two's complement word from its magnitude and a separate sign.
// A magnitude of 65536 with negative set gives 4294901760, or 0xFFFF0000. The clamp keeps the cast
// to uint32_t in range.
uint32_t Twos(double units, bool negative)
{
    const uint32_t u = uint32_t(std::clamp(units, 0.0, 4294967295.0));
    return negative ? uint32_t(4294967296.0 - double(u)) : u;
}

// The tilt of the scan axis must keep the Z piezo inside its travel; a ratio that would not is
// dropped with its warnings (the lower/upper words are the program's own).
bool CheckTilt(float travel, float& ratio)
{
    // The height change over the whole travel, not per point. With Z at 30, a range of 100, a
    // travel of 200 and a ratio of 0.5, dz is 100 and the end height 130, so the tilt is dropped.
    // The ratio is a reference, so dropping it also clears the caller's stored value.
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

void CEcRun::RunPsc(DrawContext& dc)
{
    // Clamping keeps axis usable as an index into ProbeDocValues and makes axis + 1 a stepper
    // number from 1 to 3.
    const int axis = std::clamp(int(ScanDirection), 0, 2);
    const float travel = XDistance, t = IncrTime;
    const float d = std::fabs(travel);
    float incr = IncrDist;
    // A travel shorter than one increment would never end its point count.
    const int n = ProbeScanPoints(travel, incr);
    if (n < 1 || !MainBuffersOk()) {
        ShowError(n < 1 ? 36 : 5);
        LoopRefused = 1;
        return;
    }
    const bool potentiometric = ControlMode == 1;
    // The second current exists only in amperometric mode. From here on two means two readings per
    // point, half the conversions for each, and two plot panels.
    bool two = SecondCurrentOn != 0 && !potentiometric;
    ScanAxis ax = AxisOf(axis);
    // 1. Tilt: only the lateral axes carry the sample's slope.
    bool tilt = false;
    if (axis < 2) tilt = CheckTilt(travel, ProbeDocValues[axis]);
    // Read after CheckTilt, which may have zeroed the stored ratio.
    const float tiltRatio = axis < 2 ? ProbeDocValues[axis] : 0.0f;
    // 2. Positioner: 1 the piezo, 0 the stepper moving continuously.
    int kind = 1;
    if (InstrumentModel == 2600) {
        PositionerMode = 1;
        kind = 0;
    }
    // A travel longer than the axis's full range cannot be done by the piezo wherever it stands.
    // Mode 2 does not override this: it only brings up the warning, and the stepper still makes
    // the scan.
    if (d > ax.range) kind = 0;
    if (PositionerMode == 1) kind = 0;
    else if (PositionerMode == 2 && kind == 0)
        ShowMessage(ProbeText::kScanTooLong, ProbeText::kCaptionWarning, MB_OK);
    // 3.
    const bool fits = (travel > 0 && d < ax.range - ax.pos) || (travel < 0 && d < ax.pos);
    // A piezo scan needs the stepper as well when the room left in the direction of travel is too
    // small. At position 30 of 100, a travel of 80 has only 70 left, so the stepper must be ready
    // too.
    if (kind == 1) m_iUseStepper = fits ? 0 : 1;
    else m_iUsePiezo = tilt ? 1 : 0;
    // 4, 5.
    PreparePositioner();
    if (!LinkOK || !m_iStepperOk || (m_iUseStepper && !g_iStepperReady)) return;
    if (kind == 1 && (InstrumentModel == 2610 || InstrumentModel == 2620) && g_iClosedLoopPiezo &&
        !PiezoControllerReady(*this))
        return;
    // 6. The stepper's range, or room for the piezo: the stepper takes the shortfall and the
    // piezo moves back by as much, so the tip stays where it is.
    if (kind == 0) {
        // The position is read afresh because the limit test depends on it: the end point must lie
        // between 0 and the stepper's travel.
        ReadStepperPosition(axis + 1);
        if (m_fStepperTravel < m_dStepperPos + travel || m_dStepperPos + travel < 0) {
            ShowError(34);
            return;
        }
    } else if (!fits) {
        // With range 100, position 30 and travel 80 the shortfall is 10: the stepper goes +10 and
        // the piezo -10, to 20, which leaves 80. For a travel of -50 it is 20, with the signs
        // reversed.
        const float s = travel > 0 ? d - (ax.range - ax.pos) : d - ax.pos;
        const float stepper = travel > 0 ? s : -s;
        // Moved now, not prepared for the line.
        SetStepperFlags(*this, 1, 1, 0);
        m_fStepperSpeed = std::min(200.0f, m_fStepperSpeedLimit);
        // The two moves cancel, but not at the same moment. For Z this order makes the temporary
        // displacement go toward lower Z in both directions of travel: the piezo goes down first
        // for a positive scan, the stepper first for a negative one.
        if (axis == 2 && travel > 0) {
            SetupPiezoLineScan(2, 80, -stepper);
            MoveStepperByZ(stepper);
        } else {
            MoveStepper(axis + 1, stepper);
            SetupPiezoLineScan(axis, 80, -stepper);
        }
    }
    // 7.
    SetSwitches6(Switch6Words[0], Switch6Words[1], Switch6Words[2]);
    Stopped = 0;
    m_iSignFlip1 = m_iSignFlip2 = 0;
    if (PrecondOn && PreRunPreconditioning(dc)) return;
    Plot.m_iImageQuantity = ControlMode;
    ProbeImageState = ProbeImageState2 = ControlMode;
    float e0 = 0;
    if (potentiometric) e0 = MeasureOpenCircuit();
    // 8, 9. Live plot.
    ProbeWordPair[1] = axis;
    const float xLo = std::min(travel, 0.0f), xHi = std::max(travel, 0.0f);
    m_si = travel > 0 ? incr : -incr;
    TransferMode = two ? 1 : 0;
    const float full1 = Sensitivity / 1000, full2 = Sensitivity2 / 1000;
    auto frame = [&](float yLo, float yHi) {
        Plot.m_fXMin = xLo, Plot.m_fXMax = xHi;
        Plot.m_fYMin = yLo, Plot.m_fYMax = yHi;
        Plot.SetAxisTitles();
        Plot.DrawXAxis(dc);
        Plot.DrawYAxis(dc);
    };
    Plot.ClearPage(dc);
    if (!two) {
        frame(potentiometric ? e0 - 0.01f : 0.0f, potentiometric ? e0 + 0.01f : full1);
    } else {
        SetupViewport(dc);
        frame(0, full1);
        // Plot holds one set of limits at a time, and the second frame call overwrites the first,
        // so each panel's limits are kept here.
        PanelRanges[0] = xLo, PanelRanges[1] = xHi, PanelRanges[2] = 0, PanelRanges[3] = full1;
        SetupViewportDual(dc);
        frame(0, full2);
        PanelRanges[4] = xLo, PanelRanges[5] = xHi, PanelRanges[6] = 0, PanelRanges[7] = full2;
    }
    SelectFullPage(dc);
    YAxisMagnitude = potentiometric ? YAxisMagnitude : full1;
    YAxisMagnitude2 = full2;
    // 10, 11.
    RunWordA = n;
    ProbeWordB = tilt ? 1 : 0;
    if (tilt) {
        const double span = double(m_fPiezoCalHighZ) - m_fPiezoCalLowZ;
        // The converter code of the present Z position, interpolated between the low and high
        // calibration codes and sent as two 16-bit halves, low half first.
        const uint32_t c = uint32_t(std::max(0.0, m_fPiezoCalLowZ + span / m_fPiezoRangeZ * g_fPiezoPosZ));
        ProbeWords[0] = int32_t(c & 0xFFFF);
        ProbeWords[1] = int32_t(c >> 16);
        const double dz = double(travel) * tiltRatio;
        // The Z step per point in 1/65536 of a code, so that fractions of a code add up over the
        // scan. A dz of 10 over 100 points, with range 50 and span 50000, is 100 codes per point:
        // low word 0, high word 100.
        const uint32_t u = Twos(std::fabs(dz) / n / m_fPiezoRangeZ * span * 65536, dz < 0);
        ProbeWords[2] = int32_t(u & 0xFFFF);
        ProbeWords[3] = int32_t(u >> 16);
    }
    // 12. Positioner words.
    ProbeWordPair[0] = kind;
    if (kind == 0) {
        SetStepperFlags(*this, 0, 0, 1);
        // One increment per increment time: 0.5 in 0.1 s gives a speed of 5. The whole travel is a
        // single continuous move, so the readings keep in step with the position only through this
        // speed.
        m_fStepperSpeed = incr / t;
        MoveStepper(axis + 1, travel);
    } else if ((axis < 2 && InstrumentModel == 2620) || (axis == 2 && (InstrumentModel == 2610 || InstrumentModel == 2620))) {
        uint32_t u;
        if (g_iClosedLoopPiezo) {
            const double low = axis == 0 ? m_fPiezoCalLowX : axis == 1 ? m_fPiezoCalLowY : m_fPiezoCalLowZ;
            const double high = axis == 0 ? m_fPiezoCalHighX : axis == 1 ? m_fPiezoCalHighY : m_fPiezoCalHighZ;
            const double rc = axis == 0 ? m_fPiezoRangeX : axis == 1 ? m_fPiezoRangeY : m_fPiezoRangeZ;
            const uint32_t c = uint32_t(std::max(0.0, low + (high - low) / rc * ax.pos));
            // The halves go in the opposite order to ProbeWords: high in element 0, low in element
            // 1.
            ProbeCodes[1] = int32_t(c & 0xFFFF);
            ProbeCodes[0] = int32_t(c >> 16);
            u = Twos(double(incr) / rc * (high - low) * 65536, travel < 0);
            SelectStepResolution(t);
            RunTailWords[0] = m_iScanSettleShift * 256 + m_iScanSettleCount;
        } else {
            // Without closed loop the range maps onto 0.5 to 9.5 of a 10-unit scale, leaving a
            // margin at both ends. Mid-range gives 5.0 and code 32767. The step below uses the
            // same slope, 0.9 of full scale per range, so the two must change together.
            const double v = double(ax.pos) / ax.range * 9 + 0.5;
            ProbeCodes[0] = int32_t(v * 65535 / 10);
            ProbeCodes[1] = 0;
            u = Twos(double(incr) / ax.range * 0.9 * 65535 * 65536, travel < 0);
        }
        Cmd13Word4[0] = int32_t(u & 0xFFFF);
        Cmd13Word4[1] = int32_t(u >> 16);
    }
    // 13.
    SetSensitivity(potentiometric ? 0 : SensitivityCode);
    SetPotentials(0, potentiometric ? 0.0f : ProbeE);
    SetBiasNegative(potentiometric ? 0.0f : SubtE);
    // 14. Quiet time: at least one reading, so the sign scales are this run's own.
    const int32_t quietCount = int32_t(std::min(0.1f / ConversionTime, 65535.0f));
    bool stopped = false;
    const uint32_t quietStart = GetTickCount();
    if (!potentiometric) CellOn();
    else {
        SendCommand(48);
        SetRelay92(1);
        SetRelay91(1);
        Sleep(5);
    }
    // An amperometric run enters even with a zero quiet time and leaves after one reading. A
    // potentiometric run skips the loop in that case.
    while (!potentiometric || QuietTime != 0) {
        AdcSampleCount = quietCount;
        AdcChannel = potentiometric ? 2 : two ? 6 : 1;
        SendCommand(7);
        const float s1 = ReadUInt32Wait(dc);
        const float s2 = two ? ReadUInt32Wait(dc) : 0.0f;
        // Leaves the loop instead of returning, so that the closing steps still run.
        if (loops::ReadFailed(*this)) {
            stopped = true;
            break;
        }
        const double elapsed = (GetTickCount() - quietStart) / 1000.0;
        if (potentiometric) {
            const float e = ChannelVolts(s1 / float(quietCount));
            m_fSignScale1 = e >= 0 ? 1.0f : -1.0f;
            StatusText = Format("Quiet Time =%.1f  E=%.4fV             ", elapsed, double(e));
        } else {
            g_fLiveCurrent1 = ProbeChannelCurrent(s1, float(quietCount), 1);
            SetProbeSign(g_fLiveCurrent1, m_fSignScale1, m_iSignFlip1);
            if (two) {
                g_fLiveCurrent2 = ProbeChannelCurrent(s2, float(quietCount), 2);
                SetProbeSign(g_fLiveCurrent2, m_fSignScale2, m_iSignFlip2);
            }
            StatusText = two ? Format("Quiet Time =%.1f  i1=%.3eA  i2=%.3eA              ", elapsed,
                                      double(g_fLiveCurrent1), double(g_fLiveCurrent2))
                             : Format("Quiet Time =%.1f  i=%.3eA                 ", elapsed, double(g_fLiveCurrent1));
        }
        if (QuietTime > 0) DrawStatus(dc, 100, StatusLineY, StatusText);
        // The unsigned difference stays correct when the tick counter wraps around.
        if (double(GetTickCount() - quietStart) >= double(QuietTime) * 1000.0) break;
        ::Sleep(1);
        PumpMessages();
        if (g_bStopRun) {
            stopped = true;
            break;
        }
    }
    if (!stopped && !potentiometric) SendCommand10(0);
    // 15. Probe pulses before each reading.
    RunWordD = 0;
    if (!stopped && ProbeEOn && (PulseT > 0 || PulseT2 > 0)) {
        RunWordD = 1;
        if (kind == 0) {
            // Pulses need the tip to advance point by point, so the continuous move prepared
            // earlier is replaced by a move of one increment. The new kind 2 also gives the point
            // its full conversion time below, and still counts as a stepper scan when the position
            // is updated.
            kind = ProbeWordPair[0] = 2;
            SetStepperFlags(*this, 0, 0, 1);
            m_fStepperSpeed = std::min(incr / 0.05f, m_fStepperSpeedLimit);
            MoveStepper(axis + 1, travel > 0 ? incr : -incr);
        }
        SetProbePulseTables(*this);
    }
    // 16.
    if (tilt) {
        SelectStepResolution(t);
        RunTailWords[0] = m_iScanSettleShift * 256 + m_iScanSettleCount;
        // Tilt also needs single increments. Here kind stays 0, which is why the conversion count
        // below tests tilt separately.
        if (!RunWordD && kind == 0) {
            SetStepperFlags(*this, 0, 0, 1);
            m_fStepperSpeed = std::min(incr / 0.05f, m_fStepperSpeedLimit);
            MoveStepper(axis + 1, travel > 0 ? incr : -incr);
        }
    }
    // 17. Conversions per point; the continuous stepper spends part of the point moving.
    double count;
    if (kind != 0 || tilt) {
        // An increment time of 0.5 s and a conversion time of 1/1024 s give 512 conversions, or
        // 256 for each of two currents.
        count = std::trunc(double(t) / (two ? 2 : 1) / ConversionTime);
    } else {
        SetSampleTimer(t);
        // The transfer time is taken off first: about 0.35 ms for one current, 0.69 ms for two.
        count = std::trunc((double(t) - (two ? 8 : 4) * kPointOverhead) / (two ? 2 : 1) / ConversionTime);
    }
    // Written as a negated range test so that a NaN is caught too.
    if (!(count >= 0 && count <= 65535)) count = 50000;
    AveragingCount = int32_t(count);
    // The divisor is kept at 1 or more, so a count of 0 cannot cause a division by zero when the
    // sums are averaged.
    m_fAvgCount = float(std::max(count, 1.0));
    SelectStepResolution(m_fAvgCount * ConversionTime);
    // Replaces any settle word stored above, since the resolution now follows the time actually
    // spent averaging.
    RunTailWords[0] = m_iScanSettleShift * 256 + m_iScanSettleCount;
    // The transfer of a point must fit in its increment time.
    if (!stopped && (t - 4 * kPointOverhead < 0 || (two && t - 8 * kPointOverhead < 0))) {
        ShowError(44);
        stopped = true;
    }
    // 18. The streamed points.
    Stopped = 0;
    PointCount = 0;
    SecondCurveJoined = 0;
    // The second curve is stored from this offset while points arrive, because the final number of
    // points is not yet known.
    const int half = std::min(DataLength > 0 ? DataLength : Capacity(), Capacity()) / 2;
    if (!stopped) {
        if (InstrumentModel == 2620) ReadPiezoPositionZ();
        g_nProbeScanValue = g_iClosedLoopPiezo;
        PositionerMode2 = axis + 1;
        // The first reading takes a whole increment time, so the silence limit is that time in
        // milliseconds plus 5 s. The cap keeps the sum within int32_t. It goes back to 0 after the
        // loop.
        ReadSilenceLimitMs = int32_t(std::min(double(t) * 1000.0, 1e8)) + 5000;
        SendCommand(76);
        if (!LinkOK) {
            ShowError(1);
            stopped = true;
        }
    }
    float x = 0;
    for (int k = 0; !stopped && k < n;) {
        const float s1 = ReadUInt32Wait(dc);
        const float s2 = two ? ReadUInt32Wait(dc) : 0.0f;
        if (loops::ReadFailed(*this)) break;
        float y, shown, y2 = 0;
        if (potentiometric) {
            y = shown = -ChannelVolts(s1 / m_fAvgCount);
        } else {
            y = g_fLiveCurrent1 = ProbeChannelCurrent(s1, m_fAvgCount, 1);
            // The sign scale affects only the drawing; the stored and logged current keeps its
            // measured sign.
            shown = y * m_fSignScale1;
            if (two) y2 = g_fLiveCurrent2 = ProbeChannelCurrent(s2, m_fAvgCount, 2);
        }
        // Advanced before storing, so the first point lies one increment from the start, not at 0.
        x += travel > 0 ? incr : -incr;
        MainX[k] = x;
        MainY[k] = y;
        LogValue(x);
        LogValue(y);
        if (two) {
            MainY[half + k] = y2;
            LogValue(y2);
        }
        const std::string pos = Format("%c=%.3fum  ", ax.name, double(x));
        const char* pad = axis == 2 ? "       " : "                        ";
        if (!two) {
            RescaleLivePlot(dc, shown);
            StatusText = pos + (potentiometric ? Format("E=%.4fV", double(y)) : Format("i=%.3eA", double(y))) + pad;
            DrawStatus(dc, 100, StatusLineY, StatusText);
            PlotFolded(dc, x, shown);
        } else {
            // The status line belongs to the full page, so that is selected first, and then each
            // panel's viewport before its rescale and plot.
            SelectFullPage(dc);
            StatusText = pos + Format("ip=%.3eA  is=%.3eA              ", double(y), double(y2));
            DrawStatus(dc, 100, StatusLineY, StatusText);
            SetupViewport(dc);
            RescaleLivePlot(dc, shown);
            PlotFolded(dc, x, shown);
            SetupViewportDual(dc);
            RescaleRightPanel(dc, y2 * m_fSignScale2);
            PlotFolded(dc, x, y2 * m_fSignScale2);
        }
        // Counted only once the point is stored, so a failed read leaves PointCount at the number
        // of complete points.
        PointCount = ++k;
        if (EndCurrentMode == 1 && (std::fabs(y) <= EndCurrentLevel || std::fabs(y) >= CurrentMax)) g_bStopRun = 1;
        if (k < n && PollStopPause(dc)) break;
    }
    ReadSilenceLimitMs = 0;
    // 19.
    if (Stopped) WriteByte(27);
    Stopped = 0;
    if (kind == 1) {
        // Adds the distance actually covered, so a scan that ended early still leaves the right
        // position. A stepper scan reads its position back instead.
        ax.pos += x;
    } else {
        ReadStepperPosition(axis + 1);
        double& stage = axis == 0 ? g_dStagePosX : axis == 1 ? g_dStagePosY : g_dStagePosZ;
        stage = m_dStepperPos;
    }
    if (tilt) {
        // The tilt moved the Z piezo during the scan, so its stored height is refreshed from the
        // instrument.
        ReadPiezoPositionZ();
        g_fPiezoPosZ = m_fPiezoPosZ;
    }
    MessageBeep(0);
    g_bStopRun = 0;
    CenterClosedLoopPiezos();
    if (two) {
        const int m = PointCount;
        // Moves the second curve down to follow the first directly: with 120 points it takes up
        // indices 120 to 239, with the X values repeated. Copying upward is correct while m does
        // not exceed half, as no source value is overwritten before it is read.
        for (int k = 0; k < m && m + k < Capacity(); ++k) {
            MainX[m + k] = MainX[k];
            MainY[m + k] = MainY[half + k];
        }
        SecondCurveJoined = 1;
    }
}
