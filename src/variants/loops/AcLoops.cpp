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
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "techniques/catalogue/TechniqueId.h"
#include "variants/loops/CommandWordMap.h"
#include "variants/loops/LoopConventions.h"
#include "variants/loops/VariantLoopTexts.h"
#include "variants/loops/VariantPlans.h"

namespace {

constexpr float kTwoPi = 6.28318530717958647f;
const std::string kBlankLine(56, ' ');

// The bounds keep a large amplitude from wrapping round in the 16-bit cast.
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
    const int held = r.QuerySineAmplitude(dc);
    if (held < 0) {
        TableFailed(r);
        return 0;
    }
    if (held == r.SineWord) return 1;
    r.DrawStatus(dc, 100, r.StatusLineY2, VariantLoopText::kTransmitting);
    for (int k = 0; k < 600; ++k) PumpMessages();
    // 0x8000 is 32768, the offset added to every table entry, so the closing codes stand for zero
    // sine.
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
    // With ranging, 3 is just the starting step, which RunAcv then moves between 1 and 9. RunFtacv
    // ignores the returned step and keeps this gain for the whole run.
    int n = 0;
    if (r.AutoSensitivity) {
        r.SensitivityCode = 3;
        n = 3;
    } else {
        r.QueryOptions();
        n = r.SensitivityIndex + 1;
    }
    r.SetImpGainAndFilter(n, r.Frequency);
    return n;
}

// Decides whether RunAcv tracks the DC offset. At 50 Hz mode 2 says yes and mode 1 no; a mode
// outside 1 to 3 turns tracking off.
bool BiasOn(int mode, float f)
{
    switch (mode) {
    case 1: return f < 1;
    case 2: return f < 100;
    case 3: return true;
    default: return false;
    }
}

int32_t GainByte(CEcRun& r)
{
    // Three flags become bits 6, 5 and 4 above the value of word 187. The fields stay apart while
    // the flags are 0 or 1 and word 187 is below 16: flags 1, 0, 1 with 3 give 64 + 16 + 3 = 83.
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
    // The order of the reads is the order of the data: four quarter sums, then maximum, then
    // minimum. Skipping one would shift all that follow.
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

void CEcRun::RunAcv(DrawContext& dc)
{
    if (!MainBuffersOk()) return;
    const bool second = TechniqueId == TechniqueId::SecondHarmonicAcv;
    // Frequency is overwritten below with what the timer yields, so the requested value is kept
    // here for the timing arithmetic.
    const float f0 = Frequency;
    const uint32_t scanPoints = loops::ScanPointCount(InitE, FinalE, IncrE);
    if (!(std::isfinite(IncrE) && IncrE > 0)) return loops::RefuseRun(*this, VariantLoopText::kIncrERefused);
    // f0 is a divisor in the step time, so zero and non-finite values must be turned away before
    // that.
    if (!(std::isfinite(f0) && f0 > 0)) return loops::RefuseRun(*this, VariantLoopText::kFrequencyRefused);
    // 1-3. Offset tracking, table length, amplitude range.
    const bool bias = BiasOn(BiasMode, f0);
    // Shorter tables at higher frequencies keep the step time up: 100 Hz with 5000 entries and
    // 1000 Hz with 500 both give 2 us.
    const int n = second ? (f0 > 50 ? 1000 : 5000) : (f0 > 100 ? 500 : 5000);
    SetAcAmplitudeRange(Amplitude);
    Sleep(3);
    // 4-6. Direction, amplitude code and the table.
    const bool falling = FinalE < InitE;
    // A falling scan negates the amplitude as well as the step, which turns the sine over along
    // with the staircase.
    const float s = falling ? -IncrE : IncrE;
    const float a = falling ? -Amplitude : Amplitude;
    SampleInterval = s;
    // An amplitude of 0.025 gives 250, the added 0.1 absorbing float error before truncation. On a
    // falling scan it gives -249, so the sign tells the two tables apart when the held code is
    // compared.
    SineWord = loops::SaturateInt(std::trunc(double(a) * 10000 + 0.1), -32768, 65535);
    // The 100 extra entries run on into the next period, repeating the first 100. Codes centre on
    // 32768, and the small 0.001 keeps truncation from dropping a whole value by one.
    std::vector<uint16_t> table(size_t(n) + 100);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = TableCode(double(a * SinF(float(i) / float(n) * kTwoPi) / PotentialResolution) + 32768 + 0.001);
    if (!ExchangeSineTable(*this, dc, table, 4, 32766)) return;
    // 7, 8.
    if (f0 < 10.001f) DrawStatus(dc, 100, StatusLineY2, kBlankLine);
    cmdwords::Word<296>(*this) = 5;
    RunWordD = second ? 1 : 0;
    // A quarter period of the detected harmonic, in units of five table steps. With n = 5000
    // RunWordB is 1000, and this is 250 for the fundamental or 125 for the second harmonic.
    RunWordC = (n / 5) / (second ? 8 : 4);
    RunWordB = n / 5;
    // 9. Cycles per point.
    const int32_t k = loops::SaturateInt(std::trunc((double(Period) - 0.05) * double(f0)), 1, 65535);
    SweepSegments = float(k);
    cmdwords::Word<291>(*this) = 0;
    // 10, 11. The table's step timer; the frequency the timer really yields.
    const float t = 1 / f0 / float(n);
    SetSampleTimer(t);
    // The timer runs five times slower here, and the factor 5 in the formula makes up for it. With
    // n = 500 and 65536 minus word 235 equal to 100, 1e8 / 100 * 5 / 500 is 10000 Hz.
    if (f0 >= 5000.1f) {
        SetSampleTimer(5 * t);
        Frequency = std::trunc(1e8f / float(65536 - cmdwords::Word<235>(*this)) * 5 / float(n) + 0.01f);
    }
    if (Frequency > 100 && Frequency < 5000.1f)
        Frequency = std::trunc(1e8f / float(65536 - cmdwords::Word<235>(*this)) / float(n) + 0.01f);
    // 12, 13. Conversions per table step and the divisor of the sums.
    const int32_t conv = int32_t(std::min(t / 2e-6f, 256.0f) + 0.00001f);
    cmdwords::Word<292>(*this) = conv;
    if (t < 2e-6f) {
        cmdwords::Word<293>(*this) = 0;
        if (t < 4e-7f) {
            cmdwords::Word<294>(*this) = 0;
            // Second harmonic runs from about 2500 Hz get the slower timer only here. It has to
            // come after Frequency was worked out from word 235, since that formula has no factor
            // 5 in this range.
            SetSampleTimer(5 * t);
        } else {
            cmdwords::Word<294>(*this) = 1;
        }
        ConversionsPerSample = float(k);
    } else {
        cmdwords::Word<293>(*this) = 1;
        // This later divides the quarter sums, so it must match what was added up: 2 conversions
        // over 9 cycles give 5 * 2 * 9 = 90.
        ConversionsPerSample = 5 * float(conv) * float(k);
    }
    // 14-16. Points (three curves share the buffers), step code, sampling and bias words.
    const int length = loops::UsableLength(*this);
    const uint32_t points = loops::CapPointCount(scanPoints, length / 3);
    RunWordA = int32_t(points);
    CurrentCode32(s);
    TransferMode = AutoSensitivity ? 1 : 0;
    if (AutoSensitivity) YAxisMagnitude = 1e-10f;
    AcBiasWord = bias ? 1 : 0;
    if (second) YAxisMagnitude /= 10;
    Plot.m_fYMin = -YAxisMagnitude;
    Plot.m_fYMax = YAxisMagnitude;

    loops::SetupOptions o;
    o.cellOffAfterPreRun = true;
    if (!loops::StandardSetup(*this, dc, o)) {
        SetPotential11(0);
        return;
    }
    int gain = StartGain(*this);
    if (!loops::StartRunCommand(*this, dc, 24)) return;
    loops::ExpectTimedPoints(*this, Period);
    // The limit at zero keeps a negative period from becoming a huge unsigned wait. The deadline
    // is compared through a signed difference, so it survives the tick counter's wrap.
    uint32_t deadline = GetTickCount() + uint32_t(std::max(Period, 0.0f) * 1000);
    AcDcOffset = 0;
    int again = 0;
    bool lowered = false;
    bool readStopped = false;
    const float initE = InitE, finalE = FinalE;
    for (uint32_t i = 0; i < points; ++i) {
        // The first point lies one step past the initial potential: from 0 with a step of 0.004 it
        // is 0.004.
        MainX[i] = initE + float(i + 1) * s;
        AcReading rd;
        float inPhase = 0, quadrature = 0, dc0 = 0, fMax = 0, fMin = 0;
        // Repeats the reading of the same point until the gain suits it. Without ranging the first
        // complete reading is taken.
        for (;;) {
            const int got = ReadStep(*this, dc, rd);
            if (got <= 0) {
                readStopped = true;
                // A result of 0 was already dealt with by the failed-read check, so only -1
                // without a stop is marked as a lost link.
                if (got < 0 && !Stopped) LinkLost = 1;
                break;
            }
            const float perQuarter = float(std::max(RunWordB / 4, 1));
            const float div = ConversionsPerSample > 0 ? ConversionsPerSample : 1;
            float q[4];
            // Turns a sum into its mean code, removes the 32768 midpoint and scales to volts. The
            // last division by 4 makes the four values add up to the mean: code 49152 at full
            // scale 10 gives 1.25 each, 5 together.
            for (int m = 0; m < 4; ++m) q[m] = ((rd.q[m] / div / perQuarter) - 32768) * AdcFullScale / 32768 / 4;
            // Two quarters count plus and two minus in both parts, so a constant offset cancels.
            // Quarters of 1, 1, -1, -1 give a sum of 4 here and 0 in the quadrature.
            inPhase = -ActiveSensitivity * (q[0] + q[1] - q[2] - q[3]);
            quadrature = -ActiveSensitivity * (q[0] - q[1] - q[2] + q[3]);
            dc0 = q[0] + q[1] + q[2] + q[3];
            if (Frequency > 5001) {
                rd.cmax = rd.cmax * 65536 / div;
                rd.cmin = rd.cmin * 65536 / div;
            }
            fMax = (rd.cmax - 32768) * AdcFullScale / 32768;
            fMin = (rd.cmin - 32768) * AdcFullScale / 32768;
            if (!AutoSensitivity) break;
            // Ranging: lower on an overload (never below step 1), raise on a small signal
            // until the gain was ever lowered, six tries, or step 9.
            const float divider = gain == 0 ? 40.0f : gain == 1 ? 2.0f : 1.0f;
            // The overload limit is 9 V, or 4.5 V at step 1.
            const float h = 9.0f / divider;
            if (fMax > h || fMin < -h) {
                if (gain == 1) break;
                --gain;
                // Never reset during the run, so after one overload no later point raises the gain
                // again. This keeps the ranging from swinging between two steps.
                lowered = true;
                ++again;
                ChooseImpGainStages(gain, Frequency);
                WriteByte(1);
                WriteByte(GainByte(*this) & 0xFF);
                continue;
            }
            // A small signal by the converter's range (10 V or 3 V full scale).
            const float l = (AdcFullScale > 5 ? 0.6f : 0.15f) / divider;
            // Six raises are just enough to go from the starting step 3 to step 9. A DC correction
            // near 1 V also ends the raising when tracking is on.
            if (fMax > l || fMin < -l || (bias && std::fabs(AcDcOffset) > 0.99f) || lowered || again >= 6 ||
                gain >= 9)
                break;
            ++gain;
            ++again;
            ChooseImpGainStages(gain, Frequency);
            // With a large correction in force, one count of word 187 is traded for the first of
            // two flags that is still 0. From all flags 0 and a value of 3, the gain byte goes
            // from 3 to 64 + 2 = 66. This has to follow the stage choice and precede the sending
            // of the byte.
            if (std::fabs(AcDcOffset) > 0.5f) {
                if (cmdwords::Word<193>(*this) == 0) {
                    cmdwords::Word<193>(*this) = 1;
                    --cmdwords::Word<187>(*this);
                } else if (cmdwords::Word<192>(*this) == 0) {
                    cmdwords::Word<192>(*this) = 1;
                    --cmdwords::Word<187>(*this);
                }
            }
            PumpedWait(2);
            WriteByte(1);
            WriteByte(GainByte(*this) & 0xFF);
        }
        // Leaves before anything is stored, so PointCount still covers complete points only.
        if (readStopped) break;
        if (AutoSensitivity) {
            // Where ranging sent 1 and a gain byte to get another reading, a 0 ends it for this
            // point. The count of tries starts afresh, while the lowered flag stays.
            WriteByte(0);
            again = 0;
        }
        if (bias) {
            WriteByte(1);
            // The mean is divided by ten for each stage word equal to 1 before it corrects the
            // offset: 0.5 V with two such stages changes it by 0.005. Corrections add up from
            // point to point, within 10 V either way.
            float g = dc0;
            for (int32_t stage : Range8Words)
                if (stage == 1) g /= 10;
            AcDcOffset = std::clamp(AcDcOffset - g, -10.0f, 10.0f);
            SetCode11(-AcDcOffset);
            WriteWord(cmdwords::Word<167>(*this));
            Sleep(5);
        }
        while (int32_t(GetTickCount() - deadline) < 0 && !g_bStopRun) Sleep(1);
        // Counted from now and not from the old deadline, so a late point is not made up for by
        // shorter ones.
        deadline = GetTickCount() + uint32_t(std::max(Period, 0.0f) * 1000);
        WriteByte(0);
        // Flipping both parts leaves the magnitude unchanged.
        if (CurrentPolarity == 0) {
            inPhase = -inPhase;
            quadrature = -quadrature;
        }
        const float magnitude = std::sqrt(inPhase * inPhase + quadrature * quadrature);
        // Each buffer third holds one curve: with a length of 30000, magnitude starts at 0,
        // in-phase at 10000 and quadrature at 20000. The cap on points keeps the curves from
        // overlapping.
        MainY[length / 3 + i] = inPhase;
        MainY[2 * (length / 3) + i] = quadrature;
        MainY[i] = magnitude;
        LogValue(MainX[i]);
        LogValue(magnitude);
        LogValue(inPhase);
        LogValue(quadrature);
        RescaleLivePlot(dc, magnitude);
        // Judged on the extremes in volts, since averaged sums can hide a clipped peak. The beep
        // sounds once per run, while the status line is redrawn at each overflow.
        if (fMax > OverflowLevel || fMin < -OverflowLevel) {
            if (!Overflow) MessageBeep(0);
            Overflow = 1;
            DrawStatus(dc, 100, StatusLineY2,
                       Format(VariantLoopText::kAcvOverflow, int(i), double(fMax), double(fMin), double(OverflowLevel)));
        }
        StatusText = AutoSensitivity ? Format(VariantLoopText::kAcvStatusAuto, double(MainX[i]), double(magnitude),
                                              double(ActiveSensitivity))
                                     : Format(VariantLoopText::kAcvStatus, double(MainX[i]), double(magnitude));
        DrawStatus(dc, 100, StatusLineY, StatusText);
        PlotFolded(dc, MainX[i], magnitude);
        PointCount = int32_t(i + 1);
        if (PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) InitLivePlot(dc);
        // The abort check gets the peak current, not the demodulated magnitude that is plotted.
        if (CheckAbortConditions(fMax * ActiveSensitivity)) break;
    }
    // When a read has ended the loop, the stop pair is not sent again.
    if (!readStopped) SendStopPair();
    loops::CorrectLastPoint(*this, initE, finalE);
    loops::PackForwardReverse(*this, 1);
    SetPotential11(0);
}

void CEcRun::RunFtacv(DrawContext& dc)
{
    if (!MainBuffersOk()) return;
    const float initE = InitE, finalE = FinalE;
    // Non-finite inputs become 0 here and for the total, because converting them to an integer is
    // undefined.
    const int perSine = std::isfinite(RunTime) ? loops::SaturateInt(RunTime, 0, 1 << 20) : 0;
    const int total = loops::SaturateInt(std::isfinite(TotalPoints) ? double(TotalPoints) : 0, 0, INT32_MAX);
    const plans::FtacvPlan p =
        plans::PlanFtacv(initE, finalE, Frequency, Amplitude, total, perSine, SweepSegments, loops::UsableLength(*this));
    // A table step of D = 0 would divide by zero: the run is refused before any traffic.
    if (!p.ok) {
        // A zero decimation picks the message about points per sine; other refusals are put down
        // to the frequency.
        if (!p.decimation) return loops::RefuseRun(*this, VariantLoopText::kPerSineRefused);
        return loops::RefuseRun(*this, VariantLoopText::kFrequencyRefused);
    }
    cmdwords::Word<292>(*this) = p.word292;
    cmdwords::Word<293>(*this) = p.word293;
    SampleInterval = p.step;
    ScanRate = std::fabs(p.step) / p.tableStep;
    const uint32_t code = uint32_t(p.stepCode);
    // The step code goes out as two 16-bit halves, low half first. The unsigned copy keeps a
    // falling ramp's bits intact: -2 becomes 65534 and 65535.
    Cmd13Word4[0] = int32_t(code & 0xFFFF);
    Cmd13Word4[1] = int32_t(code >> 16);
    SetAcAmplitudeRange(Amplitude);
    Sleep(3);
    SineWord = p.amplitudeCode;
    // One period is 512 entries, plus 100 that run on into the next. Unlike in RunAcv, the
    // amplitude keeps its sign on a falling scan.
    std::vector<uint16_t> table(612);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] =
            TableCode(double(Amplitude * SinF(float(i) / 512 * kTwoPi) / PotentialResolution) + 32768 + 0.001);
    if (!ExchangeSineTable(*this, dc, table, 2, 65535)) return;
    DrawStatus(dc, 100, StatusLineY2, kBlankLine);
    SetSampleTimer(p.tableStep);
    RunWordB = 512;
    RunWordC = p.word268;
    RunWordA = int32_t(p.points);
    TransferMode = p.mode;
    SetAveragingCount(p.tableStep - 0.00001f);
    ConversionsPerSample = 1;
    Plot.m_fYMin = -YAxisMagnitude;
    Plot.m_fYMax = YAxisMagnitude;
    SetPotentials(0, initE);

    loops::SetupOptions o;
    o.cellOffAfterPreRun = true;
    if (!loops::StandardSetup(*this, dc, o)) return;
    StartGain(*this);
    // Time between kept points: a decimation of 4 with a 10 us table step gives 40 us, and 50000
    // points then last 2 s.
    const double perPoint = double(p.decimation) * double(p.tableStep);
    RunDuration = float(perPoint * double(p.points));
    if (!loops::StartRunCommand(*this, dc, 21)) return;
    loops::ExpectTimedPoints(*this, perPoint);
    bool readStopped = false;
    for (uint32_t i = 0; i < p.points; ++i) {
        const float e = p.PotentialOf(i, initE, finalE);
        MainX[i] = e;
        const float c = ReadUInt16Wait(dc);
        // A failed read leaves the loop before PointCount moves, so the potential already written
        // for this point is not counted.
        if (loops::ReadFailed(*this)) {
            readStopped = true;  // the reader has stopped the instrument
            break;
        }
        const float v = loops::ChannelVolts(*this, 1, c);
        if (std::fabs(v) > OverflowLevel) {
            if (!Overflow) MessageBeep(0);
            Overflow = 1;
            DrawStatus(dc, 100, StatusLineY2,
                       Format(VariantLoopText::kFtacvOverflow, int(i + 1), double(v), double(OverflowLevel)));
        }
        // The series is kept as the converter saw it: no polarity convention here.
        const float y = -v * ActiveSensitivity;
        MainY[i] = y;
        LogValue(e);
        LogValue(y);
        RescaleLivePlot(dc, y);
        // Time starts at 0 for the first point, whereas the overflow message counts points from 1.
        StatusText = Format(VariantLoopText::kFtacvStatus, double(i) * perPoint, double(e), double(y));
        DrawStatus(dc, 100, StatusLineY, StatusText);
        PlotFolded(dc, e, y);
        PointCount = int32_t(i + 1);
        if (PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) InitLivePlot(dc);
        // The signed current of this point is checked, as there is no peak value in this run.
        if (CheckAbortConditions(y)) break;
    }
    if (!readStopped) SendStopPair();
}
