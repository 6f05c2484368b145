// A.C. voltammetry (run command 24): a sine from a downloaded table on a potential
// staircase, four quarter-period sums per step demodulated into in-phase and quadrature
// parts, optional gain ranging and DC offset tracking per step. Fourier-transform A.C.
// voltammetry (run command 21): the sine on a slow ramp, the current kept as a plain time
// series for later analysis.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/ActivityFlags.h"
#include "app/Globals.h"
#include "control/Fourier.h"
#include "impedance/ImpRunState.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "catalogue/TechniqueId.h"
#include "loops/CommandWordMap.h"
#include "loops/LoopConventions.h"
#include "loops/RunLoopList.h"
#include "loops/RunLoopTexts.h"
#include "loops/VoltammetryPlans.h"

namespace {

constexpr float kTwoPi = 6.28318530717958647f;
const std::string kBlankLine(56, ' ');

// Saturates instead of wrapping: a sine too large for 16 bits flattens at code 0 or 65535 rather
// than jumping to the opposite extreme.
uint16_t TableCode(double v) { return uint16_t(loops::SaturateInt(v, 0, 65535)); }

// A table exchange that did not finish: a stop ends the run quietly, anything else is a
// failed link (reported once by the run routine).
void TableFailed(CEcRun& r)
{
    if (r.ReadStatus == CEcRun::ReadStopped || g_bStopRun) r.Stopped = 1;
    else r.LinkLost = 1;
}

// Asks for the amplitude code of the instrument's table and, when it differs, downloads
// `table` into slot 0 and the closing codes of 0x8000 into `closingSlot`. 0 when the run
// ends here.
int ExchangeSineTable(CEcRun& r, DrawContext& dc, const std::vector<uint16_t>& table, size_t closing,
                      int closingSlot)
{
    // The code held by the instrument is compared with SineWord, so the caller must set SineWord
    // before this call. A negative answer means the query itself did not finish.
    const int held = r.QuerySineAmplitude(dc);
    if (held < 0) {
        TableFailed(r);
        return 0;
    }
    if (held == r.SineWord) return 1;
    r.DrawStatus(dc, 100, r.StatusLineY2, RunLoopText::kTransmitting);
    for (int k = 0; k < 600; ++k) PumpMessages();
    // 0x8000 is 32768, the code on which both callers centre their sine, so the closing entries
    // stand at zero amplitude.
    const std::vector<uint16_t> middle(closing, 0x8000);
    if (!r.DownloadSineTable(dc, table.data(), table.size(), 0) ||
        !r.DownloadSineTable(dc, middle.data(), middle.size(), closingSlot)) {
        TableFailed(r);
        return 0;
    }
    return 1;
}

// The gain of the run: the most sensitive start step with ranging, else the chosen range.
int StartGain(CEcRun& r)
{
    int n = 0;
    if (r.AutoSensitivity) {
        r.SensitivityCode = 3;
        n = 3;
    } else {
        // SensitivityIndex counts from 0 and the gain steps from 1: index 5 gives step 6, which is
        // 1e-6 A/V. The options are queried first, before the index is used.
        r.QueryOptions();
        n = r.SensitivityIndex + 1;
    }
    SetImpGainAndFilter(r, n, r.Frequency);
    return n;
}

// Decides whether the DC offset is tracked. The limits are strict: mode 2 at exactly 100 Hz leaves
// tracking off, and an unlisted mode does too.
bool BiasOn(int mode, float f)
{
    switch (mode) {
    case 1: return f < 1;
    case 2: return f < 100;
    case 3: return true;
    default: return false;
    }
}

// Packs the gain words into one byte: word 193 in bit 6, 192 in bit 5, 191 in bit 4 and 187 below
// them. With 193 and 191 set and 187 at 3 the result is 64 + 16 + 3 = 83. Word 187 must stay below
// 16 or it carries into the stage bits.
int32_t GainByte(CEcRun& r)
{
    return cmdwords::Word<193>(r) * 64 + cmdwords::Word<192>(r) * 32 + cmdwords::Word<191>(r) * 16 +
           cmdwords::Word<187>(r);
}

// One step's readings: the four quarter sums and the extremes.
struct AcReading {
    float q[4] = {};
    float cmax = 0, cmin = 0;
};

// Reads one step. 0 when a stop came during the first sum (nothing more is read); -1 when
// the link failed during the rest.
int ReadStep(CEcRun& r, DrawContext& dc, AcReading& s)
{
    // A step is 24 bytes in fixed order: four 5-byte sums, then the 2-byte maximum and minimum.
    // Reading fewer or reordering them would shift every later value.
    s.q[0] = r.ReadUInt40Wait(dc);
    if (loops::ReadFailed(r)) return 0;
    for (int k = 1; k < 4; ++k) {
        s.q[k] = r.ReadUInt40Wait(dc);
        if (r.ReadStatus != CEcRun::ReadOk) return -1;
    }
    s.cmax = r.ReadUInt16Wait(dc);
    if (r.ReadStatus != CEcRun::ReadOk) return -1;
    s.cmin = r.ReadUInt16Wait(dc);
    if (r.ReadStatus != CEcRun::ReadOk) return -1;
    return 1;
}

}  // namespace

// Runs as a dialogue: the instrument sends a step's readings, and the host answers with bytes that
// settle the gain, then the offset, then release the next step. Which answers are sent depends on
// TransferMode and AcBiasWord, set before the run command, so those words and the writes in the
// loop must change together.
void RunAcv(CEcRun& r, DrawContext& dc)
{
    if (!r.MainBuffersOk()) return;
    const bool second = r.TechniqueId == TechniqueId::SecondHarmonicAcv;
    const float f0 = r.Frequency;
    const uint32_t scanPoints = loops::ScanPointCount(r.InitE, r.FinalE, r.IncrE);
    if (!(std::isfinite(r.IncrE) && r.IncrE > 0)) return loops::RefuseRun(r, RunLoopText::kIncrERefused);
    if (!(std::isfinite(f0) && f0 > 0)) return loops::RefuseRun(r, RunLoopText::kFrequencyRefused);
    // 1-3. Offset tracking, table length, amplitude range.
    const bool bias = BiasOn(r.BiasMode, f0);
    // Table steps per sine period, N. The fundamental uses 5000 up to and including 100 Hz and 500
    // above; the second harmonic uses 5000 up to 50 Hz and 1000 above.
    const int n = second ? (f0 > 50 ? 1000 : 5000) : (f0 > 100 ? 500 : 5000);
    SetAcAmplitudeRange(r, r.Amplitude);
    r.Sleep(3);
    // 4-6. Direction, amplitude code and the table.
    const bool falling = r.FinalE < r.InitE;
    const float s = falling ? -r.IncrE : r.IncrE;
    // The sine is inverted along with the step on a falling scan, so its first half-period points
    // in the scan direction either way.
    const float a = falling ? -r.Amplitude : r.Amplitude;
    r.SampleInterval = s;
    // The 0.1 keeps a product just under a whole number from losing a unit: 0.005 V gives about
    // 49.999999 + 0.1, which truncates to 50.
    r.SineWord = loops::SaturateInt(std::trunc(double(a) * 10000 + 0.1), -32768, 65535);
    // The 100 entries past N continue into the next period, since entry N is again the sine at
    // phase zero.
    std::vector<uint16_t> table(size_t(n) + 100);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = TableCode(double(a * SinF(float(i) / float(n) * kTwoPi) / r.PotentialResolution) + 32768 + 0.001);
    if (!ExchangeSineTable(r, dc, table, 4, 32766)) return;
    // 7, 8.
    if (f0 < 10.001f) r.DrawStatus(dc, 100, r.StatusLineY2, kBlankLine);
    cmdwords::Word<296>(r) = 5;
    r.RunWordD = second ? 1 : 0;
    // Length of a demodulation quarter in units of five table steps. N = 500 gives 100 / 4 = 25
    // for the fundamental; the second harmonic has half the period, so it divides by 8.
    r.RunWordC = (n / 5) / (second ? 8 : 4);
    r.RunWordB = n / 5;
    // 9. Cycles per point.
    const int32_t k = loops::SaturateInt(std::trunc((double(r.Period) - 0.05) * double(f0)), 1, 65535);
    // K whole sine periods are summed per point, after 50 ms of the step are set aside. At 101 Hz
    // and 0.1 s that is 0.05 * 101 = 5.05, so K = 5; a period too short for one cycle still gets K
    // = 1.
    r.SweepSegments = float(k);
    cmdwords::Word<291>(r) = 0;
    // 10, 11. The table's step timer; the frequency the timer really yields.
    const float t = 1 / f0 / float(n);
    r.SetSampleTimer(t);
    // From 5000.1 Hz the timer runs five table steps at a time, hence the factor 5 when the
    // frequency is worked back from its count.
    if (f0 >= 5000.1f) {
        r.SetSampleTimer(5 * t);
        r.Frequency = std::trunc(1e8f / float(65536 - cmdwords::Word<235>(r)) * 5 / float(n) + 0.01f);
    }
    // The timer counts 10 ns ticks up to 65536, so the frequency played differs slightly from the
    // one asked for. 1980 ticks with N = 500 give 101.01 Hz, kept as 101. At 100 Hz and below the
    // entered value stays.
    if (r.Frequency > 100 && r.Frequency < 5000.1f)
        r.Frequency = std::trunc(1e8f / float(65536 - cmdwords::Word<235>(r)) / float(n) + 0.01f);
    // 12, 13. Conversions per table step and the divisor of the sums.
    const int32_t conv = int32_t(std::min(t / 2e-6f, 256.0f) + 0.00001f);
    // One conversion per 2 µs of table step, at most 256. A step of 19.8 µs gives 9; the small
    // addend keeps an exact ratio, such as 4 µs to 2 µs, from truncating to 1.
    cmdwords::Word<292>(r) = conv;
    if (t < 2e-6f) {
        cmdwords::Word<293>(r) = 0;
        if (t < 4e-7f) {
            cmdwords::Word<294>(r) = 0;
            r.SetSampleTimer(5 * t);
        } else {
            cmdwords::Word<294>(r) = 1;
        }
        r.ConversionsPerSample = float(k);
    } else {
        cmdwords::Word<293>(r) = 1;
        // Together with the quarter length this is the number of conversions in one sum. At 101 Hz
        // with K = 5 it is 5 * 9 * 5 = 225, and times 25 makes 5625: 125 table steps of 9
        // conversions over 5 periods.
        r.ConversionsPerSample = 5 * float(conv) * float(k);
    }
    // 14-16. Points (three curves share the buffers), step code, sampling and bias words.
    const int length = loops::UsableLength(r);
    // The cap at a third of the length keeps the quadrature curve, written from 2 * (length / 3),
    // inside the buffer.
    const uint32_t points = loops::CapPointCount(scanPoints, length / 3);
    r.RunWordA = int32_t(points);
    CEcRun::PutWords(r.Cmd13Word4, r.CurrentWords32(s));
    r.TransferMode = r.AutoSensitivity ? 1 : 0;
    if (r.AutoSensitivity) r.YAxisMagnitude = 1e-10f;
    r.AcBiasWord = bias ? 1 : 0;
    if (second) r.YAxisMagnitude /= 10;
    r.Plot.m_fYMin = -r.YAxisMagnitude;
    r.Plot.m_fYMax = r.YAxisMagnitude;

    loops::SetupOptions o;
    o.cellOffAfterPreRun = true;
    if (!loops::StandardSetup(r, dc, o)) {
        r.SetPotential11(0);
        return;
    }
    int gain = StartGain(r);
    if (!loops::StartRunCommand(r, dc, 24)) return;
    loops::ExpectTimedPoints(r, r.Period);
    uint32_t deadline = GetTickCount() + uint32_t(std::max(r.Period, 0.0f) * 1000);
    r.AcDcOffset = 0;
    int again = 0;
    // Declared outside the step loop on purpose: once the gain has been lowered it is not raised
    // again for the rest of the run, whereas the try counter restarts at each step.
    bool lowered = false;
    bool readStopped = false;
    const float initE = r.InitE, finalE = r.FinalE;
    for (uint32_t i = 0; i < points; ++i) {
        // The first point lies one increment past InitE: a scan from -0.005 V by 0.001 V reaches 0
        // at i = 4.
        r.MainX[i] = initE + float(i + 1) * s;
        AcReading rd;
        float inPhase = 0, quadrature = 0, dc0 = 0, fMax = 0, fMin = 0;
        // Each pass reads the same potential step afresh; a gain change asks for another
        // measurement, and a break accepts the readings just taken.
        for (;;) {
            const int got = ReadStep(r, dc, rd);
            if (got <= 0) {
                readStopped = true;
                if (got < 0 && !r.Stopped) r.LinkLost = 1;
                break;
            }
            const float perQuarter = float(std::max(r.RunWordB / 4, 1));
            const float div = r.ConversionsPerSample > 0 ? r.ConversionsPerSample : 1;
            float q[4];
            // Sum to mean code, then to volts about mid-scale, then a quarter of that so the four
            // add up to the mean level. With 10 V full scale a steady code of 49152 gives 1.25 V
            // per quarter: dc0 is 5 V and both demodulated parts cancel to zero.
            for (int m = 0; m < 4; ++m) q[m] = ((rd.q[m] / div / perQuarter) - 32768) * r.AdcFullScale / 32768 / 4;
            inPhase = -r.ActiveSensitivity * (q[0] + q[1] - q[2] - q[3]);
            quadrature = -r.ActiveSensitivity * (q[0] - q[1] - q[2] + q[3]);
            dc0 = q[0] + q[1] + q[2] + q[3];
            if (r.Frequency > 5001) {
                rd.cmax = rd.cmax * 65536 / div;
                rd.cmin = rd.cmin * 65536 / div;
            }
            fMax = (rd.cmax - 32768) * r.AdcFullScale / 32768;
            fMin = (rd.cmin - 32768) * r.AdcFullScale / 32768;
            if (!r.AutoSensitivity) break;
            // Ranging: lower on an overload (never below step 1), raise on a small signal
            // until the gain was ever lowered, six tries, or step 9.
            const float divider = gain == 0 ? 40.0f : gain == 1 ? 2.0f : 1.0f;
            // The overload limit is 9 V, halved to 4.5 V at step 1.
            const float h = 9.0f / divider;
            if (fMax > h || fMin < -h) {
                if (gain == 1) break;
                --gain;
                lowered = true;
                ++again;
                ChooseImpGainStages(r, gain, r.Frequency);
                // Byte 1 announces a new gain byte and a repeat of the step, so the loop must go
                // back and read a full set of readings.
                r.WriteByte(1);
                r.WriteByte(GainByte(r) & 0xFF);
                continue;
            }
            // A small signal by the converter's range (10 V or 3 V full scale).
            const float l = (r.AdcFullScale > 5 ? 0.6f : 0.15f) / divider;
            // With tracking on, an offset beyond 0.99 V also ends the raising.
            if (fMax > l || fMin < -l || (bias && std::fabs(r.AcDcOffset) > 0.99f) || lowered || again >= 6 ||
                gain >= 9)
                break;
            ++gain;
            ++again;
            ChooseImpGainStages(r, gain, r.Frequency);
            // With a large offset one unit of word 187 is traded for a stage, 193 first and then
            // 192; if both are already on nothing changes. This must precede GainByte, which packs
            // the altered words.
            if (std::fabs(r.AcDcOffset) > 0.5f) {
                if (cmdwords::Word<193>(r) == 0) {
                    cmdwords::Word<193>(r) = 1;
                    --cmdwords::Word<187>(r);
                } else if (cmdwords::Word<192>(r) == 0) {
                    cmdwords::Word<192>(r) = 1;
                    --cmdwords::Word<187>(r);
                }
            }
            r.PumpedWait(2);
            r.WriteByte(1);
            r.WriteByte(GainByte(r) & 0xFF);
        }
        if (readStopped) break;
        if (r.AutoSensitivity) {
            // Byte 0 accepts the gain. It is sent in ranging mode alone, where the instrument
            // expects an answer.
            r.WriteByte(0);
            again = 0;
        }
        if (bias) {
            r.WriteByte(1);
            float g = dc0;
            for (int32_t stage : r.Range8Words)
                if (stage == 1) g /= 10;
            // The converter sees what the present offset has not yet cancelled, so the correction
            // accumulates. The level is first divided by ten per active stage: 0.5 V behind two
            // stages moves the offset by 0.005 V. The clamp holds it within ±10 V.
            r.AcDcOffset = std::clamp(r.AcDcOffset - g, -10.0f, 10.0f);
            r.SetCode11(-r.AcDcOffset);
            r.WriteWord(cmdwords::Word<167>(r));
            r.Sleep(5);
        }
        while (int32_t(GetTickCount() - deadline) < 0 && !g_bStopRun) r.Sleep(1);
        // The next deadline counts from now, so a late step is not made up by shortening the
        // following one. The signed difference in the wait above stays correct when the tick
        // counter wraps.
        deadline = GetTickCount() + uint32_t(std::max(r.Period, 0.0f) * 1000);
        // Releases the next potential step.
        r.WriteByte(0);
        if (r.CurrentPolarity == 0) {
            inPhase = -inPhase;
            quadrature = -quadrature;
        }
        const float magnitude = std::sqrt(inPhase * inPhase + quadrature * quadrature);
        // During the run the parts sit at fixed thirds of the buffer, since the final point count
        // is unknown; PackForwardReverse closes the gaps afterwards.
        r.MainY[length / 3 + i] = inPhase;
        r.MainY[2 * (length / 3) + i] = quadrature;
        r.MainY[i] = magnitude;
        r.LogValue(r.MainX[i]);
        r.LogValue(magnitude);
        r.LogValue(inPhase);
        r.LogValue(quadrature);
        r.RescaleLivePlot(dc, magnitude);
        if (fMax > r.OverflowLevel || fMin < -r.OverflowLevel) {
            if (!r.Overflow) MessageBeep(0);
            r.Overflow = 1;
            r.DrawStatus(dc, 100, r.StatusLineY2,
                       Format(RunLoopText::kAcvOverflow, int(i), double(fMax), double(fMin), double(r.OverflowLevel)));
        }
        r.StatusText = r.AutoSensitivity ? Format(RunLoopText::kAcvStatusAuto, double(r.MainX[i]), double(magnitude),
                                              double(r.ActiveSensitivity))
                                     : Format(RunLoopText::kAcvStatus, double(r.MainX[i]), double(magnitude));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        r.PlotFolded(dc, r.MainX[i], magnitude);
        // Counted once the point is stored and before the stop and abort checks, so a run ended
        // there keeps its last point.
        r.PointCount = int32_t(i + 1);
        if (r.PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
        if (r.CheckAbortConditions(fMax * r.ActiveSensitivity)) break;
    }
    if (!readStopped) r.SendStopPair();
    loops::CorrectLastPoint(r, initE, finalE);
    loops::PackForwardReverse(r, 1);
    r.SetPotential11(0);
}

void RunFtacv(CEcRun& r, DrawContext& dc)
{
    if (!r.MainBuffersOk()) return;
    const float initE = r.InitE, finalE = r.FinalE;
    // RunTime carries the points per sine here. A value that is not finite becomes 0 and is left
    // to the plan to judge.
    const int perSine = std::isfinite(r.RunTime) ? loops::SaturateInt(r.RunTime, 0, 1 << 20) : 0;
    const int total = loops::SaturateInt(std::isfinite(r.TotalPoints) ? double(r.TotalPoints) : 0, 0, INT32_MAX);
    const plans::FtacvPlan p =
        plans::PlanFtacv(initE, finalE, r.Frequency, r.Amplitude, total, perSine, r.SweepSegments, loops::UsableLength(r));
    // A table step of D = 0 would divide by zero: the run is refused before any traffic.
    if (!p.ok) {
        if (!p.decimation) return loops::RefuseRun(r, RunLoopText::kPerSineRefused);
        return loops::RefuseRun(r, RunLoopText::kFrequencyRefused);
    }
    cmdwords::Word<292>(r) = p.word292;
    cmdwords::Word<293>(r) = p.word293;
    r.SampleInterval = p.step;
    r.ScanRate = std::fabs(p.step) / p.tableStep;
    const uint32_t code = uint32_t(p.stepCode);
    // The signed step code goes out as two 16-bit halves, low half first; the unsigned cast
    // preserves its bits, so -1 becomes 65535 and 65535.
    r.Cmd13Word4[0] = int32_t(code & 0xFFFF);
    r.Cmd13Word4[1] = int32_t(code >> 16);
    SetAcAmplitudeRange(r, r.Amplitude);
    r.Sleep(3);
    r.SineWord = p.amplitudeCode;
    // One period of 512 entries plus 100 that run on into the next. Unlike RunAcv, the amplitude
    // is not negated for a falling ramp.
    std::vector<uint16_t> table(612);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] =
            TableCode(double(r.Amplitude * SinF(float(i) / 512 * kTwoPi) / r.PotentialResolution) + 32768 + 0.001);
    if (!ExchangeSineTable(r, dc, table, 2, 65535)) return;
    r.DrawStatus(dc, 100, r.StatusLineY2, kBlankLine);
    r.SetSampleTimer(p.tableStep);
    r.RunWordB = 512;
    r.RunWordC = p.word268;
    r.RunWordA = int32_t(p.points);
    r.TransferMode = p.mode;
    r.SetAveragingCount(p.tableStep - 0.00001f);
    r.ConversionsPerSample = 1;
    r.Plot.m_fYMin = -r.YAxisMagnitude;
    r.Plot.m_fYMax = r.YAxisMagnitude;
    r.SetPotentials(0, initE);

    loops::SetupOptions o;
    o.cellOffAfterPreRun = true;
    if (!loops::StandardSetup(r, dc, o)) return;
    // The returned step is not needed: this loop does no ranging, so with auto sensitivity the
    // whole series is taken at step 3.
    StartGain(r);
    // One point spans D table steps: with D = 16 and 19.53 µs a step that is 0.3125 ms, and 6400
    // points last 2 s.
    const double perPoint = double(p.decimation) * double(p.tableStep);
    r.RunDuration = float(perPoint * double(p.points));
    if (!loops::StartRunCommand(r, dc, 21)) return;
    loops::ExpectTimedPoints(r, perPoint);
    bool readStopped = false;
    for (uint32_t i = 0; i < p.points; ++i) {
        const float e = p.PotentialOf(i, initE, finalE);
        r.MainX[i] = e;
        const float c = r.ReadUInt16Wait(dc);
        if (loops::ReadFailed(r)) {
            readStopped = true;  // the reader has stopped the instrument
            break;
        }
        const float v = loops::ChannelVolts(r, 1, c);
        // An overflow is flagged and shown but does not end the run; the beep sounds for the first
        // one alone.
        if (std::fabs(v) > r.OverflowLevel) {
            if (!r.Overflow) MessageBeep(0);
            r.Overflow = 1;
            r.DrawStatus(dc, 100, r.StatusLineY2,
                       Format(RunLoopText::kFtacvOverflow, int(i + 1), double(v), double(r.OverflowLevel)));
        }
        // The series is kept as the converter saw it: no polarity convention here.
        const float y = -v * r.ActiveSensitivity;
        r.MainY[i] = y;
        r.LogValue(e);
        r.LogValue(y);
        r.RescaleLivePlot(dc, y);
        r.StatusText = Format(RunLoopText::kFtacvStatus, double(i) * perPoint, double(e), double(y));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        r.PlotFolded(dc, e, y);
        r.PointCount = int32_t(i + 1);
        if (r.PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
        if (r.CheckAbortConditions(y)) break;
    }
    if (!readStopped) r.SendStopPair();
}
