// The steps before a technique's first point: preconditioning, deposition, the trigger wait
// and the quiet time with its current display.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "run/EcRun.h"
#include "run/NiceScale.h"
#include "run/RunFlags.h"
#include "run/RunSequenceTexts.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSet.h"

namespace {

// Three CEcRun methods each carry out a stage ahead of the run's points and return 0 to go on, or
// 1 with Stopped set when the run must end. Each sets potentials, switches and sample counts
// first, then hands a callback to TimedWait, which calls it as ticks pass. The callback draws the
// status line, reads the current where it is needed and answers with a Tick: Go keeps waiting,
// EndWait finishes the wait as if its time were up, and Stop ends the run. ReadCurrent depends on
// the AdcSampleCount and ActiveSensitivity that hold at that moment, so both must be settled
// before the wait starts.
enum class Tick { Go, EndWait, Stop };

// As many spaces as the text has characters: drawn at the same place, they wipe the last status
// line.
std::string Blank(const std::string& text) {
    return std::string(text.size(), ' ');
}

// Waits `seconds` on the tick count and calls work(e) once per tick change with the time of
// the previous change. Returns 1 when a stop (or a failed reading) ended the step.
template <class Work>
int TimedWait(CEcRun& r, float seconds, Work work) {
    // A NaN or infinite time counts as 0. Length 0 never calls work, because the first changed
    // tick already ends the wait.
    double ms = std::isfinite(seconds) ? std::trunc(double(seconds) * 1000) : 0;
    // The clamp comes before the cast, as converting a negative or too large double to uint32_t is
    // undefined; 4.0e9 still fits below 2^32.
    const uint32_t length = uint32_t(std::clamp(ms, 0.0, 4.0e9));
    const uint32_t t0 = GetTickCount();
    uint32_t prev = t0;
    for (;;) {
        const uint32_t t = GetTickCount();
        // Unsigned subtraction keeps this right when the tick counter wraps: from t0 = 0xFFFFFFF0
        // to t = 0x10 it gives 32 ms.
        if (t - t0 > length) return 0;
        ::Sleep(1);
        if (t == prev) continue;
        // prev is still the earlier change here, so the first call gets 0. If ticks are seen at 1
        // ms and then 18 ms after the start, because work took 17 ms, the second call gets 0.001.
        const float e = float(prev - t0) / 1000.0f;
        Tick next = work(e);
        if (next == Tick::Stop) {
            r.Stopped = 1;
            return 1;
        }
        prev = t;
        r.PumpMessages();
        if (next == Tick::EndWait) return 0;
        // The flag is cleared as it is taken, so one skip ends one wait and the next step still
        // runs in full.
        if (g_bSkipWait) {
            g_bSkipWait = 0;
            return 0;
        }
        if (g_bStopRun) {
            r.Stopped = 1;
            return 1;
        }
    }
}

}  // namespace

namespace {

void DrawIrLine(CEcRun& r, DrawContext& dc) {
    if (r.PositiveFeedbackR >= 0.001f)
        r.DrawStatus(dc, 100, r.StatusLineY2,
                     Format(RunText::kIrCompFormat, double(r.PositiveFeedbackR)));
}

// Averages over one period of the mains, so that hum picked up from the line largely cancels. At
// 60 Hz and 0.0001 s a conversion, 0.0166667 / 0.0001 truncates to 166 samples; any other
// frequency setting counts as 50 Hz. The result is at least 1, so ReadCurrent can divide by it.
void OneLinePeriodSamples(CEcRun& r) {
    const float period = r.LineFrequency == 60 ? 0.0166667f : 0.02f;
    double n = r.ConversionTime > 0 ? std::trunc(double(period / r.ConversionTime)) : 1;
    r.AdcSampleCount = int32_t(std::clamp(n, 1.0, 65535.0));
}

// The current at the working electrode. 0 when the instrument did not answer: the link is
// then lost and the step ends as on a stop.
int ReadCurrent(CEcRun& r, float* amperes) {
    r.AdcChannel = 1;
    r.SendCommand(7);
    float raw = r.Port.ReadUInt32();
    // On failure *amperes is left unwritten, so a caller must leave before using it. Both callers
    // answer Tick::Stop, and TimedWait then sets Stopped.
    if (r.Port.m_bTimedOut || r.LinkLost) {
        r.LinkLost = 1;
        r.LinkOK = 0;
        return 0;
    }
    // Dividing by the sample count gives the mean code, with 32768 as zero. With 166 samples and
    // raw = 8159232 the mean is 49152, which is half of AdcFullScale before the offset is taken
    // off.
    float v = float((double(raw) / r.AdcSampleCount - 32768) * double(r.AdcFullScale) / 32768 -
                    double(r.AdcOffset));
    *amperes = r.CurrentFromVolts(v / r.AdcGain, r.ActiveSensitivity);
    return 1;
}

// With ChannelSwap and SecondChannelData the two channels trade places: InitE2 goes out as the
// potential and InitE as the bias. With ChannelSwap alone the bias is 0, except that caVariant
// then sends nothing and leaves the earlier potentials standing.
void StartPotentialSet(CEcRun& r, bool caVariant) {
    if (r.ChannelSwap) {
        if (r.SecondChannelData) {
            r.SetPotentials(0, r.InitE2);
            r.SetBiasNegative(r.InitE);
        } else if (!caVariant) {
            r.SetPotentials(r.StartE, r.OffsetE);
            r.SetBiasNegative(0);
        }
        return;
    }
    r.SetPotentials(r.StartE, r.OffsetE);
    r.SetBiasNegative(r.InitE2);
}

// Ends a held potential by setting the ones the run starts from. Cv, Lsv and Ca go through
// StartPotentialSet because they also set a bias; the rest need only StartE and OffsetE.
void FinalPotentials(CEcRun& r) {
    r.SetRelay91(0);
    if (r.TechniqueId == TechniqueId::Cv || r.TechniqueId == TechniqueId::Lsv)
        StartPotentialSet(r, false);
    else if (r.TechniqueId == TechniqueId::Ca)
        StartPotentialSet(r, true);
    else
        r.SetPotentials(r.StartE, r.OffsetE);
    r.SetRelay91(1);
}

// Unlike StartPotentialSet this leaves the bias alone, and the change is made between
// SetRelay91(0) and SetRelay91(1).
void HoldPotential(CEcRun& r, float e) {
    r.SetRelay91(0);
    r.SetPotentials(0, e);
    r.SetRelay91(1);
}

}  // namespace

int CEcRun::PreRunPreconditioning(DrawContext& dc) {
    const float times[3] = {PrecondT1, PrecondT2, PrecondT3};
    const float potentials[3] = {PrecondE1, PrecondE2, PrecondE3};
    if (!PrecondOn || (times[0] == 0 && times[1] == 0 && times[2] == 0)) return 0;
    DrawIrLine(*this, dc);
    if (PrecondPurgeOn)
        PurgeOn();
    else
        PurgeOff();
    if (PrecondStirOn)
        StirOn();
    else
        StirOff();
    // Taken before the range is changed for the conditioning steps, as the run's own range is put
    // back from it afterwards.
    const int saved = SensitivityCode;
    SetSensitivity(1);
    std::string last;
    for (int k = 0; k < 3; ++k) {
        if (times[k] == 0) continue;
        HoldPotential(*this, potentials[k]);
        int stopped = TimedWait(*this, times[k], [&](float e) {
            last = Format(RunText::kPrecondFormat[k], double(potentials[k]), double(e));
            DrawStatus(dc, 100, StatusLineY, last);
            return Tick::Go;
        });
        // A stop leaves at once, with the range, potential, purge and stir settings of this step
        // still in force.
        if (stopped) return 1;
    }
    DrawStatus(dc, 100, StatusLineY, Blank(last));
    Cmd3Word = PotentialCode(StartE);
    PotentialCode32(OffsetE);
    // The listed techniques go on with the cell off; the others leave the last conditioning
    // potential for their starting one.
    if (TechniqueSet{TechniqueId::Cp, TechniqueId::CpCurrentRamp, TechniqueId::Ocpt,
                           TechniqueId::MultiCurrentStep}.Has(TechniqueId))
        CellOff();
    else
        FinalPotentials(*this);
    if (TechniqueSet{TechniqueId::Cv, TechniqueId::Lsv, TechniqueId::Ca}.Has(TechniqueId) && ChannelSwap) {
        // Channel 1's range goes to channel 2 and back crosswise.
        const int range121 = Range121Word;
        // Both sets are copied before any setter runs, so each side receives the other's old
        // values. Range 121 gets `saved`, the code from before the conditioning, and not the
        // temporary 1.
        const int r8[3] = {Range8Words[0], Range8Words[1], Range8Words[2]};
        const int r122[3] = {Range122Words[0], Range122Words[1], Range122Words[2]};
        SetSensitivity(range121);
        SetRange121(saved);
        SetRange8Temp(r122[0], r122[1], r122[2]);
        SetRange122(r8[0], r8[1], r8[2]);
    } else {
        SensitivityCode = saved;
        SetSensitivity(saved);
    }
    Sleep(5);
    PurgeOff();
    StirOff();
    return 0;
}

int CEcRun::PreRunDeposition(DrawContext& dc) {
    if (!StrippingMode || DepositionTime == 0) return 0;
    DrawIrLine(*this, dc);
    ChargeOffset = 0;
    if (DepositionEOn)
        HoldPotential(*this, DepositionE);
    else
        StartPotentialSet(*this, TechniqueId == TechniqueId::Ca);
    if (PurgeDuringDeposition)
        PurgeOn();
    else
        PurgeOff();
    if (StirDuringDeposition)
        StirOn();
    else
        StirOff();
    if (RotateDuringDeposition)
        RotatorOn();
    else
        RotatorOff();
    SetSwitches6(Filter1, GainStage, 5);
    OneLinePeriodSamples(*this);
    if (TechniqueId == TechniqueId::Psa) {
        static const float kLimits[9] = {0.01f, 0.001f, 1e-4f, 1e-5f, 1e-6f,
                                         1e-7f, 1e-8f,  1e-9f, 1e-10f};
        // Picks the first limit that Current exceeds: 5e-4 passes 0.01 and 0.001 and stops at
        // 1e-4, code 2. A current equal to a limit takes the next code, and zero or negative
        // values keep 9.
        int code = 9;
        for (int k = 0; k < 9; ++k)
            if (Current > kLimits[k]) {
                code = k;
                break;
            }
        SetSensitivity(code);
        // ReadCurrent converts with ActiveSensitivity, so it has to follow the new range before
        // the first reading.
        ActiveSensitivity = SensitivityScale(code);
    }
    int n = 0;
    float sum = 0;
    std::string last;
    int stopped = TimedWait(*this, DepositionTime, [&](float e) {
        float i;
        if (!ReadCurrent(*this, &i)) return Tick::Stop;
        ++n;
        sum += i;
        // Charge as the mean current times the elapsed time: readings of 2 and 4 µA with e at 10 s
        // give 3 µA * 10 s = 30 µC. It is stored at every reading, so a skipped wait keeps the
        // charge reached so far.
        const float q = sum / float(n) * e;
        ChargeOffset = PreRunResult = q;
        last = Format(RunText::kDepositionFormat, double(e), double(i), double(q));
        DrawStatus(dc, 100, StatusLineY, last);
        return Tick::Go;
    });
    if (stopped) return 1;
    DrawStatus(dc, 100, StatusLineY, Blank(last));
    // Needed only if DepositionE was held, since otherwise the starting potentials are already
    // set. Psa stays at the deposition potential.
    if (DepositionEOn && TechniqueId != TechniqueId::Psa) FinalPotentials(*this);
    return 0;
}

namespace {

void SetQuietTitles(CGraphDraw& plot) {
    plot.m_strXTitle = RunText::kQuietXTitle;
    plot.m_strXUnit = RunText::kQuietXUnit;
    plot.m_strYTitle = RunText::kQuietYTitle;
    plot.m_strYUnit = RunText::kQuietYUnit;
}

}  // namespace

int CEcRun::PreRunTriggerAndQuiet(DrawContext& dc) {
    if (ExternalTrigger) {
        WaitForTrigger(dc);
        if (Stopped) return 1;
    }
    // These techniques have no quiet time here. They return after the trigger wait but before
    // purge, stirring and switches are touched.
    if (TechniqueSet{TechniqueId::Cp, TechniqueId::CpCurrentRamp,
                           TechniqueId::MultiCurrentStep, TechniqueId::Gitt, TechniqueId::Pitt}.Has(TechniqueId))
        return 0;
    PurgeOff();
    StirOff();
    DrawIrLine(*this, dc);
    SetSwitches6(Filter1, GainStage, Filter3);

    // Given a text up front so that there is a width to blank even when no tick is ever drawn.
    std::string last = Format(RunText::kQuietFormat, 0.0);
    if (QuietTime != 0) {
        if (StrippingMode && QuietEOn)
            HoldPotential(*this, QuietE);
        else
            StartPotentialSet(*this, TechniqueId == TechniqueId::Ca);
        if (RotateDuringQuiet)
            RotatorOn();
        else
            RotatorOff();
        const int savedDisplay = QuietCurrentDisplay;
        // Mode 0 takes no readings, so an abort on the current could never fire; it is raised to 1
        // for this wait.
        if (QuietAbortMode > 0 && QuietCurrentDisplay == 0) QuietCurrentDisplay = 1;
        const int mode = QuietCurrentDisplay;

        struct Saved {
            int reverseX, reverseY, curveStyle, curveWidth;
            float xMin, xMax, yMin, yMax;
        } saved{Plot.m_bReverseX, Plot.m_bReverseY, Plot.m_iCurveStyle, Plot.m_iCurveWidth,
                Plot.m_fXMin,     Plot.m_fXMax,     Plot.m_fYMin,       Plot.m_fYMax};
        // Half the height of the quiet plot, which runs from -m to m and grows when a reading
        // leaves it.
        float m = YAxisMagnitude;
        if (mode == 1 || mode == 2) SetSwitches6(Filter1, GainStage, 5);
        if (mode == 2) {
            Plot.m_fXMin = 0;
            Plot.m_fXMax = QuietTime;
            Plot.m_fYMin = -m;
            Plot.m_fYMax = m;
            SetQuietTitles(Plot);
            Plot.m_bPenUp = 1;
            Plot.m_bReverseX = 0;
            Plot.m_bReverseY = CurrentAxis ? YAxisReversed : (YAxisReversed ? 0 : 1);
            Plot.m_iCurveStyle = 0;
            Plot.m_iCurveWidth = 1;
            Plot.ResetCurvePen(dc);
            Plot.PrepareSymbol(dc);
            Plot.ClearPage(dc);
            Plot.DrawXAxis(dc);
            Plot.DrawYAxis(dc);
        }
        OneLinePeriodSamples(*this);
        int n = 0;
        const bool haveBuffers = MainX && MainY;
        // Lifts the pen first, so that no line joins the old pen position to the first stored
        // point.
        auto replot = [&] {
            Plot.m_bPenUp = 1;
            for (int k = 0; k < n; ++k) PlotFolded(dc, MainX[k], MainY[k]);
        };
        auto axes = [&] {
            SetQuietTitles(Plot);
            Plot.DrawXAxis(dc);
            Plot.DrawYAxis(dc);
        };
        int stopped = TimedWait(*this, QuietTime, [&](float e) {
            if (mode == 0) {
                last = Format(RunText::kQuietFormat, double(e));
                DrawStatus(dc, 100, StatusLineY, last);
                return Tick::Go;
            }
            float i;
            if (!ReadCurrent(*this, &i)) return Tick::Stop;
            // Mode 1 overwrites slot 0 with the newest reading, while mode 2 appends. n grows only
            // with a stored point, so replot never reads past DataLength.
            const int index = mode == 1 ? 0 : n;
            // Past the buffers the wait goes on; only the status line shows the current.
            const bool store = haveBuffers && index < DataLength;
            if (store) {
                MainX[index] = e;
                MainY[index] = i;
            }
            last = Format(RunText::kQuietCurrentFormat, double(e), double(i));
            DrawStatus(dc, 100, StatusLineY, last);
            if (mode == 2) {
                if (std::fabs(i) > m && GrowQuietMagnitude(i, &m) > 0) {
                    Plot.m_bPenUp = 1;
                    SetQuietTitles(Plot);
                    Plot.ClearPage(dc);
                    Plot.m_fYMin = -m;
                    Plot.m_fYMax = m;
                    Plot.DrawXAxis(dc);
                    Plot.DrawYAxis(dc);
                    // The new reading is in the buffers but not yet counted in n, so this redraws
                    // the older points and the plotting below adds the new one once.
                    replot();
                }
                if (store) {
                    PlotFolded(dc, e, i);
                    ++n;
                }
                // The window changed or was uncovered: take its present size and redraw the page.
                // n already includes the newest point by now.
                if (g_bLivePlotRepaint) {
                    g_bLivePlotRepaint = 0;
                    ClientWidth = g_nViewWidth;
                    ClientHeight = g_nViewHeight;
                    SelectFullPage(dc);
                    Plot.ClearPage(dc);
                    axes();
                    replot();
                }
            }
            // Mode 1 ends the quiet time when the current rises above the level, mode 2 when it
            // falls below, whatever its sign. EndWait lets the run go on; it is not a stop.
            if (QuietAbortMode == 1 && std::fabs(i) > AbortQuietLevel) return Tick::EndWait;
            if (QuietAbortMode == 2 && std::fabs(i) < AbortQuietLevel) return Tick::EndWait;
            return Tick::Go;
        });
        if (stopped) return 1;
        DrawStatus(dc, 100, StatusLineY, Blank(last));
        QuietCurrentDisplay = savedDisplay;
        // The raise above only turns 0 into 1, so this holds exactly when the quiet plot replaced
        // the run's axes.
        if (QuietCurrentDisplay == 2) {
            Plot.m_bReverseX = saved.reverseX;
            Plot.m_bReverseY = saved.reverseY;
            Plot.m_iCurveStyle = saved.curveStyle;
            Plot.m_iCurveWidth = saved.curveWidth;
            Plot.m_fXMin = saved.xMin;
            Plot.m_fXMax = saved.xMax;
            Plot.m_fYMin = saved.yMin;
            Plot.m_fYMax = saved.yMax;
            Plot.m_bPenUp = 1;
            Plot.ResetCurvePen(dc);
            Plot.PrepareSymbol(dc);
            // The quiet titles overwrote the run's own and are not part of `saved`, so they are
            // set anew before the axes are drawn.
            Plot.SetAxisTitles();
            Plot.ClearPage(dc);
            Plot.DrawXAxis(dc);
            Plot.DrawYAxis(dc);
        }
    } else {
        DrawStatus(dc, 100, StatusLineY, Blank(last));
    }

    // Replaces the switch setting used for measuring. With feedback in Cv the gain stage drops by
    // one, not below 0, and Filter3 goes from 3 to 2 but from 1 to 0.
    if (PositiveFeedbackR != 0 && TechniqueId == TechniqueId::Cv)
        SetSwitches6(Filter1, std::max(GainStage - 1, 0), Filter3 >= 2 ? Filter3 - 1 : 0);
    else
        SetSwitches6(Filter1, GainStage, Filter3);
    if (StrippingMode && QuietEOn && TechniqueId != TechniqueId::Psa) FinalPotentials(*this);
    if (CurrentBias == 2) {
        // Averages over 0.1 s: at 0.0001 s a conversion that is 1000 samples, and at 0.000001 s
        // the count is held to 65535. This comes after the potentials are final, so the reading
        // belongs to the run's starting state.
        double count = ConversionTime > 0 ? std::trunc(0.1 / double(ConversionTime)) : 1;
        AdcSampleCount = int32_t(std::clamp(count, 1.0, 65535.0));
        AdcChannel = 1;
        SendCommand(7);
        float raw = Port.ReadUInt32();
        if (Port.m_bTimedOut || LinkLost) {
            LinkLost = 1;
            LinkOK = 0;
            // No TimedWait surrounds this reading, so Stopped must be set here.
            Stopped = 1;
            return 1;
        }
        float v = ChannelVolts(float(double(raw) / AdcSampleCount));
        // Each of the two words that is 1 takes off a factor of ten: 2.5 V with both set becomes
        // 0.025 V.
        if (Range8Words[1] == 1) v /= 10;
        if (Range8Words[2] == 1) v /= 10;
        SetPotential11(v);
    }
    return 0;
}
