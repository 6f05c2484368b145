// Chronopotentiometry: a cathodic or anodic current drives the cell and the potential is
// recorded; the instrument switches the current at High E or Low E (or after the segment's
// time) and may hold the potential there for a while after a segment, reading the current.
// The loop follows the instrument through the status byte of each point. Segment points and
// hold points are stored apart (the holds in the second halves of the buffers) and joined
// after the run, so a run stopped at any moment leaves a consistent data set.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "app/ActivityFlags.h"
#include "platform/TextFormat.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "run/RunDispatch.h"
#include "variants/loops/CommandWordMap.h"
#include "variants/loops/Galvanostat.h"
#include "variants/loops/GalvanostaticSteps.h"
#include "variants/loops/GalvanostaticRunLoops.h"
#include "variants/loops/LoopConventions.h"
#include "variants/loops/StoredPoints.h"
#include "variants/loops/VariantLoopTexts.h"

namespace {

// One panel's frame: the ranges, the display's titles, the axes.
void FramePanel(CEcRun& r, DrawContext& dc, float xMax, float yMin, float yMax, int display)
{
    r.Plot.m_fXMin = 0;
    r.Plot.m_fXMax = xMax;
    r.Plot.m_fYMin = yMin;
    r.Plot.m_fYMax = yMax;
    r.Plot.m_iDspData = display;
    r.Plot.SetAxisTitles();
    r.Plot.DrawXAxis(dc);
    r.Plot.DrawYAxis(dc);
}

struct PanelRange {
    float xMax = 1, yMin = 0, yMax = 1;
    void Save(const CEcRun& r) { xMax = r.Plot.m_fXMax, yMin = r.Plot.m_fYMin, yMax = r.Plot.m_fYMax; }
    void Load(CEcRun& r) const { r.Plot.m_fXMax = xMax, r.Plot.m_fYMin = yMin, r.Plot.m_fYMax = yMax; }
};

constexpr int kHighEHoldDisplay = 22;  // time and current

// Knocks and the preconditioning with the cell on for it alone; then both currents in one
// range, the smaller by powers of ten into the larger's. False when the preconditioning was
// stopped.
bool KnockPreconditionAndShareCurrents(CEcRun& r, DrawContext& dc, bool booster)
{
    loops::Knocks(r, 600, 100);
    if (r.PrecondOn && (r.PrecondT1 > 0 || r.PrecondT2 > 0 || r.PrecondT3 > 0)) {
        r.CellOn();
        if (r.PreRunPreconditioning(dc)) return false;
        r.CellOff();
    }
    r.SendCommand(48);
    r.SetPotentials(0, 0);
    cmdwords::Word<294>(r) = r.FourElectrodeMode;
    const galv::PairRange currents = galv::ShareByExponent(r.Current, -r.AnodicCurrent, booster);
    cmdwords::Word<175>(r) = r.PotentialCode(currents.scaled1);
    cmdwords::Word<176>(r) = r.PotentialCode(currents.scaled2);
    cmdwords::Word<187>(r) = currents.index;
    cmdwords::Word<292>(r) = currents.index;
    cmdwords::Word<293>(r) = currents.index;
    return true;
}

}  // namespace

float CEcRun::SelectGalvanostatRange(float current)
{
    const galv::RangeChoice c = galv::ChooseRange(current, AccessoryCode == 3);
    if (!c.fits) return 0;
    cmdwords::Word<187>(*this) = c.index;
    return c.scaled;
}

void CEcRun::RunCp(DrawContext& dc)
{
    if (!MainBuffersOk()) return;
    const bool booster = AccessoryCode == 3;
    // A current above the ranges would go out as a zero code and run at no current.
    if (!galv::CurrentFits(Current, booster) || !galv::CurrentFits(-AnodicCurrent, booster)) {
        loops::RefuseRun(*this, VariantLoopText::kCurrentRefused);
        return;
    }
    if (!(SampleInterval > 0) || !std::isfinite(SampleInterval)) {
        loops::RefuseRun(*this, VariantLoopText::kStorageIntervalRefused);
        return;
    }

    // 1, 2. The interval; with time priority it doubles until the run fits half the budget.
    float t = SampleInterval;
    const float w416 = TransferTimeLimit, w418 = TransferTimeLimit2;
    const int segments = loops::SaturateInt(double(SweepSegments) + 0.001, 0, 1 << 30);
    if (SwitchByTime == 1) {
        const double total = (double(StepTime[0]) + StepTime[1] + StepTime[2] + StepTime[3]) * segments;
        for (int k = 0; k < 64 && t < 2 * w418 && total / t > BlockSize / 2; ++k) t *= 2;
    }
    // 3, 4. Switching priority and the point counts, each within a 16-bit word.
    cmdwords::Word<270>(*this) = SwitchByTime;
    int32_t counts[4] = {};
    for (int k = 0; k < 64; ++k) {
        for (int j = 0; j < 4; ++j) counts[j] = galv::PointsOf(StepTime[j], t);
        if (*std::max_element(counts, counts + 4) <= 65535) break;
        t *= 2;
    }
    for (int32_t& c : counts) c = std::min(c, 65535);
    int32_t& cathodicPoints = cmdwords::Word<267>(*this);
    int32_t& anodicPoints = cmdwords::Word<268>(*this);
    cathodicPoints = std::max(counts[0], 1);
    anodicPoints = std::max(counts[1], 1);
    CurrentWords[0] = counts[2];  // word 260: High E hold, after an anodic segment
    CurrentWords[1] = counts[3];  // word 261: Low E hold, after a cathodic segment
    SampleInterval = t;

    // 5. What the run takes: the segments and their holds alternate from the first polarity.
    const int first = loops::SaturateInt(InitPN, 0, 1);
    double segmentPoints = 0, holdPoints = 0;
    for (int s = 0; s < segments; ++s) {
        const bool anodic = (s + first) % 2 == 1;
        segmentPoints += anodic ? anodicPoints : cathodicPoints;
        holdPoints += anodic ? counts[2] : counts[3];
    }
    const double segmentTime = segmentPoints * t, holdTime = holdPoints * t;
    RunDuration = float(segmentTime + holdTime);
    DualPanel = holdTime > 0 ? 1 : 0;
    RunWordA = loops::SaturateInt(segmentPoints + holdPoints, 0, std::numeric_limits<int32_t>::max());

    // 6. Sampling.
    const galv::Sampling sampling = galv::ChooseSampling(t, w416, w418, ConversionTime);
    TransferMode = sampling.mode;
    if (sampling.mode == 1) SetAveragingCount(sampling.averagingInterval);
    else AveragingCount = sampling.count;
    float averagingFactor = sampling.averagingFactor;

    // 7, 8. The plot: one panel, or the potential above and the hold current below.
    float plotWidth = 1000 * t;
    if (SwitchByTime == 1 && RunDuration <= plotWidth) plotWidth = RunDuration;
    PanelRange potentialPanel, holdPanel;
    if (!DualPanel) {
        FramePanel(*this, dc, plotWidth, LowE, HighE, 0);
        potentialPanel.Save(*this);
    } else {
        const float m = std::max(std::fabs(Current), std::fabs(AnodicCurrent));
        SetupViewport(dc);
        const float w1 = SwitchByTime == 1 ? std::max(float(segmentTime), 1000 * t) : plotWidth;
        FramePanel(*this, dc, w1, LowE, HighE, 0);
        potentialPanel.Save(*this);
        SetupViewportDual(dc);
        FramePanel(*this, dc, std::max(float(holdTime), 1000 * t), -m, m > 0 ? m : 1, kHighEHoldDisplay);
        holdPanel.Save(*this);
        SelectFullPage(dc);
    }

    // 9-12. Knocks, preconditioning, the currents in one range.
    if (!KnockPreconditionAndShareCurrents(*this, dc, booster)) return;

    // 13. The holds' potentials as 16-bit bias codes.
    if (DualPanel) {
        auto bias = [&](float e) {
            return loops::SaturateInt(double(e) * 32767 / 10 / double(OutputScale) + 32768 + 0.1, 0, 65535);
        };
        cmdwords::Word<163>(*this) = bias(HighE);
        cmdwords::Word<165>(*this) = bias(LowE);
    }

    // 14. The potential gain; a run with holds keeps the 10 V range and no gain, so that the
    // hold currents read on the same path.
    galv::GainChoice gain;
    if (!DualPanel) gain = galv::RangeCommandGain(galv::Window(HighE, LowE));
    galv::ApplyRangeCommandGain(*this, gain);

    // 15. Where the instrument switches.
    galv::SetSwitchingCodes(*this, gain.k, averagingFactor);

    // 16 .. 19. Filters, the pre-run steps, galvanostat mode, the rotator and the run.
    SetSwitches6(Filter1, GainStage, Filter3);
    if (PreRunDeposition(dc)) return;
    if (PreRunTriggerAndQuiet(dc)) return;
    SendCommand(40);
    if (!LinkOK) return;
    if (RotateDuringRun) RotatorOn();
    else RotatorOff();
    SetSampleTimer(t);
    if (!loops::StartRunCommand(*this, dc, 28)) return;

    // 20. The point loop.
    const int length = loops::UsableLength(*this);
    const int region = DualPanel ? length / 2 : length;
    loops::StoredPoints seg(MainX, MainY, region, 1, loops::Compaction::PairMeans);
    // Without holds the hold store is never written; it only needs somewhere to point.
    loops::StoredPoints hold(DualPanel ? MainX + region : MainX, DualPanel ? MainY + region : MainY,
                             DualPanel ? length - region : 2, 1, loops::Compaction::PairMeans);
    PointCount = 0;
    HoldPoints = 0;
    HoldInterval = t;
    const float t0 = t;
    int polarity = first;  // B: the segment the loop believes the instrument is in
    PointStatus = polarity;
    long segment = 1;
    long p = 0, h = 0;
    const int width = loops::CodeWidth(TransferMode);
    loops::ExpectTimedPoints(*this, t);
    for (;;) {
        int status = 0;
        float code = 0;
        if (!galv::ReadStatusAndCodes(*this, dc, TransferMode == 1, width, &status, &code, 1)) break;
        if (TransferMode == 1 || TransferMode == 2) averagingFactor = 1;
        else IdleStep(dc);
        if (Stopped) break;
        if ((polarity == 0 && status == 1) || (polarity == 1 && status == 0)) {
            polarity = 1 - polarity;
            ++segment;
        }
        PointStatus = status;
        const float v = ChannelVolts(code / averagingFactor);
        SelectFullPage(dc);
        if (status == 0 || status == 1) {
            ++p;
            const float time = float(double(p) * t0);
            const float e = galv::PotentialOf(v, gain.k);
            LogValue(time);
            LogValue(e);
            StatusText = Format(VariantLoopText::kCpStatus, segment, double(time), double(e));
            DrawStatus(dc, 100, StatusLineY, StatusText);
            if (DualPanel) {
                SetupViewport(dc);
                potentialPanel.Load(*this);
                Plot.m_iDspData = 0;
            }
            galv::GrowTimeAxis(*this, dc, time, seg);
            if (seg.Add(time, e) >= 0) {
                RescaleLivePlot(dc, seg.Y(0, seg.Count() - 1));
                PlotFolded(dc, seg.X(seg.Count() - 1), seg.Y(0, seg.Count() - 1));
                if (seg.CompactIfFull()) SampleInterval *= 2;
                PointCount = seg.Count();
            }
            potentialPanel.Save(*this);
        } else if (status == 2 || status == 3) {
            ++h;
            const float time = float(double(h) * t0);
            const float scale = SensitivityScale(status == 2 ? cmdwords::Word<293>(*this) : cmdwords::Word<292>(*this));
            float i = -v * scale;
            if (CurrentPolarity == 0) i = -i;
            StatusText = Format(VariantLoopText::kCpHoldStatus, segment, double(time), double(i));
            DrawStatus(dc, 100, StatusLineY, StatusText);
            if (DualPanel) {
                SetupViewportDual(dc);
                holdPanel.Load(*this);
                Plot.m_iDspData = kHighEHoldDisplay;
                galv::GrowTimeAxis(*this, dc, time, hold);
                if (hold.Add(time, i) >= 0) {
                    PlotFolded(dc, hold.X(hold.Count() - 1), hold.Y(0, hold.Count() - 1));
                    if (hold.CompactIfFull()) HoldInterval *= 2;
                    HoldPoints = hold.Count();
                }
                holdPanel.Save(*this);
            }
        }
        SelectFullPage(dc);
        if (PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) InitLivePlot(dc);
    }

    // The end: cell off, out of galvanostat mode; each series on its own final time base,
    // the hold points after the segment points.
    CellOff();
    SendCommand(41);
    const int n = seg.Count();
    for (int k = 0; k < n; ++k) MainX[k] = float(double(k + 1) * SampleInterval);
    for (int j = 0; j < HoldPoints; ++j) {
        MainX[n + j] = float(double(j + 1) * HoldInterval);
        MainY[n + j] = MainY[region + j];
    }
    PointCount = n + HoldPoints;
}

namespace {

// The two-channel record's sampling: averaged per channel in half the interval. Between a
// quarter and four times the shortest averaged interval no mode reads both channels.
struct TwoChannelSampling {
    bool ok = true;
    int mode = 13;
    int count = 0;
    float averagingFactor = 1;
    float averagingInterval = 0;  // > 0: mode 11, the engine's averaging count for it
};

TwoChannelSampling ChooseTwoChannelSampling(float t, float byteTime, float fastInterval, float conversionTime,
                                            bool currentSignal)
{
    TwoChannelSampling s;
    if (fastInterval > 4 * t) {
        s.mode = 11;
        s.averagingInterval = t / 2 - 2e-6f;
    } else if (t >= 4 * fastInterval) {
        float n = (t / 2 - 3 * byteTime) / conversionTime;
        if (!(n >= 1)) n = 1;
        s.mode = 13;
        if (n < 256) s.count = int(n);
        if (n > 255) {
            s.mode = 14;
            n = (t / 2 - 4 * byteTime) / conversionTime;
            if (!(n >= 1)) n = 1;
            if (n > 65535) n = 65535;
            s.count = int(n);
        }
        s.averagingFactor = float(s.count);
    } else {
        s.ok = false;
    }
    if (currentSignal) s.mode += 5;
    return s;
}

constexpr int kSecondChannelDisplay = 21;

}  // namespace

void CEcRun::RunCpTwoChannel(DrawContext& dc)
{
    if (!MainBuffersOk()) return;
    const bool booster = AccessoryCode == 3;
    if (!galv::CurrentFits(Current, booster) || !galv::CurrentFits(-AnodicCurrent, booster)) {
        loops::RefuseRun(*this, VariantLoopText::kCurrentRefused);
        return;
    }
    if (!(SampleInterval > 0) || !std::isfinite(SampleInterval)) {
        loops::RefuseRun(*this, VariantLoopText::kStorageIntervalRefused);
        return;
    }
    // The document's flag and the engine's both mean the current-control signal.
    const bool currentSignal = SecondChannelData != 0 || AuxCurrentControl != 0;

    // 1 .. 4. The interval: with time priority within a quarter of the budget; each segment's
    // points within a 16-bit word.
    float t = SampleInterval;
    const float w416 = TransferTimeLimit, w418 = TransferTimeLimit2;
    const int segments = loops::SaturateInt(double(SweepSegments) + 0.001, 0, 1 << 30);
    if (SwitchByTime == 1) {
        const double total = (double(StepTime[0]) + StepTime[1] + StepTime[2] + StepTime[3]) * segments;
        for (int k = 0; k < 64 && t < 2 * w418 && total / t > BlockSize / 4; ++k) t *= 2;
    }
    cmdwords::Word<270>(*this) = SwitchByTime;
    int32_t counts[2] = {};
    for (int k = 0; k < 64; ++k) {
        for (int j = 0; j < 2; ++j) counts[j] = galv::PointsOf(StepTime[j], t, 0.0001);
        if (std::max(counts[0], counts[1]) <= 65535) break;
        t *= 2;
    }
    const TwoChannelSampling sampling = ChooseTwoChannelSampling(t, w416, w418, ConversionTime, currentSignal);
    if (!sampling.ok) {
        // No mode would be set and the instrument's points would not carry both channels.
        const std::string text = Format(VariantLoopText::kTwoChannelIntervalRefused, double(w418 / 4), double(4 * w418));
        loops::RefuseRun(*this, text.c_str());
        return;
    }
    int32_t& cathodicPoints = cmdwords::Word<267>(*this);
    int32_t& anodicPoints = cmdwords::Word<268>(*this);
    cathodicPoints = std::max(std::min(counts[0], 65535), 1);
    anodicPoints = std::max(std::min(counts[1], 65535), 1);
    // This record knows no holds: none may be left in the hold words from another run.
    CurrentWords[0] = CurrentWords[1] = 0;
    SampleInterval = t;
    const int first = loops::SaturateInt(InitPN, 0, 1);
    double segmentPoints = 0;
    for (int s = 0; s < segments; ++s) segmentPoints += (s + first) % 2 == 1 ? anodicPoints : cathodicPoints;
    RunDuration = float(segmentPoints * t);
    RunWordA = loops::SaturateInt(segmentPoints, 0, std::numeric_limits<int32_t>::max());

    // Sampling words.
    TransferMode = sampling.mode;
    if (sampling.averagingInterval > 0) SetAveragingCount(sampling.averagingInterval);
    else AveragingCount = sampling.count;
    float averagingFactor = sampling.averagingFactor;

    // The plot: the potential above, the second channel below, both as wide.
    float plotWidth = 1000 * t;
    if (SwitchByTime == 1 && RunDuration <= plotWidth) plotWidth = RunDuration;
    float y2Min = -1e-5f, y2Max = 1e-5f;
    if (currentSignal) {
        const float a = CurrentPolarity == 1 ? AnodicCurrent : Current;
        const float b = CurrentPolarity == 1 ? Current : AnodicCurrent;
        y2Min = -1.1f * a;
        y2Max = 1.1f * b;
        if (!(y2Max > y2Min)) y2Min = -1e-5f, y2Max = 1e-5f;
    }
    PanelRange potentialPanel, secondPanel;
    SetupViewport(dc);
    Plot.m_bAuxVoltage = 0;
    Plot.m_bAuxCurrent = 0;
    FramePanel(*this, dc, plotWidth, LowE, HighE, 0);
    potentialPanel.Save(*this);
    SetupViewportDual(dc);
    Plot.m_bAuxVoltage = currentSignal ? 0 : 1;
    Plot.m_bAuxCurrent = currentSignal ? 1 : 0;
    FramePanel(*this, dc, plotWidth, y2Min, y2Max, kSecondChannelDisplay);
    secondPanel.Save(*this);
    SelectFullPage(dc);

    if (!KnockPreconditionAndShareCurrents(*this, dc, booster)) return;

    // The potential gain on the command-123 path; no range command.
    const galv::GainChoice gain = galv::Command123Gain(galv::Window(HighE, LowE), 0.98f, 0.098f);
    galv::ApplyCommand123Gain(*this, gain);
    galv::SetSwitchingCodes(*this, gain.k, averagingFactor);

    SetSwitches6(Filter1, GainStage, Filter3);
    if (PreRunDeposition(dc)) return;
    if (PreRunTriggerAndQuiet(dc)) return;
    SendCommand(40);
    if (!LinkOK) return;
    if (RotateDuringRun) RotatorOn();
    else RotatorOff();
    SetSampleTimer(t);
    if (!loops::StartRunCommand(*this, dc, 28)) return;

    // Both channels share the time axis; the second lives in the second halves.
    loops::StoredPoints store(MainX, MainY, loops::UsableLength(*this), 2, loops::Compaction::PairMeans);
    PointCount = 0;
    const float t0 = t;
    int polarity = first;
    PointStatus = polarity;
    long segment = 1;
    long p = 0;
    // Modes 16 to 19 are 11 to 14 with the current-control signal: the same widths.
    const int width = loops::CodeWidth(TransferMode >= 16 ? TransferMode - 5 : TransferMode);
    const bool extraByte = TransferMode == 11 || TransferMode == 16;
    loops::ExpectTimedPoints(*this, t);
    for (;;) {
        int status = 0;
        float codes[2] = {0, 0};
        if (!galv::ReadStatusAndCodes(*this, dc, extraByte, width, &status, codes, 2)) break;
        const float code1 = codes[0], code2 = codes[1];
        if (extraByte) averagingFactor = 1;
        if ((polarity == 0 && status == 1) || (polarity == 1 && status == 0)) {
            polarity = 1 - polarity;
            ++segment;
        }
        PointStatus = status;
        ++p;
        const float time = float(double(p) * t0);
        const float e = galv::PotentialOf(ChannelVolts(code1 / averagingFactor), gain.k);
        const float v2 = -ChannelVolts2(code2 / averagingFactor);
        LogValue(time);
        LogValue(e);
        LogValue(v2);
        StatusText = Format(currentSignal ? VariantLoopText::kCpCurrentSignalStatus : VariantLoopText::kCpVoltageStatus,
                            segment, double(time), double(e), double(v2));
        DrawStatus(dc, 100, StatusLineY, StatusText);
        if (time > potentialPanel.xMax && std::isfinite(time)) {
            float w = potentialPanel.xMax;
            for (int k = 0; k < 64 && time > w; ++k) w *= 2;
            potentialPanel.xMax = secondPanel.xMax = w;
            SetupViewport(dc);
            potentialPanel.Load(*this);
            Plot.m_iDspData = 0;
            Plot.m_bAuxVoltage = 0;
            Plot.m_bAuxCurrent = 0;
            Plot.SetAxisTitles();
            Plot.ClearPage(dc);
            Plot.DrawXAxis(dc);
            Plot.DrawYAxis(dc);
            Plot.m_bPenUp = 1;
            for (int j = 0; j < store.Count(); ++j) PlotFolded(dc, store.X(j), store.Y(0, j));
            SetupViewportDual(dc);
            secondPanel.Load(*this);
            Plot.m_iDspData = kSecondChannelDisplay;
            Plot.m_bAuxVoltage = 1;
            Plot.m_bAuxCurrent = currentSignal ? 1 : 0;
            Plot.SetAxisTitles();
            Plot.ClearPage(dc);
            Plot.DrawXAxis(dc);
            Plot.DrawYAxis(dc);
            Plot.m_bPenUp = 1;
            for (int j = 0; j < store.Count(); ++j) PlotFolded(dc, store.X(j), store.Y(1, j));
        }
        const float values[2] = {e, v2};
        const int n = store.Add(time, values);
        if (n >= 0) {
            SelectFullPage(dc);
            SetupViewport(dc);
            potentialPanel.Load(*this);
            Plot.m_iDspData = 0;
            RescaleLivePlot(dc, store.Y(0, n));
            PlotFolded(dc, store.X(n), store.Y(0, n));
            potentialPanel.Save(*this);
            SetupViewportDual(dc);
            secondPanel.Load(*this);
            Plot.m_iDspData = kSecondChannelDisplay;
            PlotFolded(dc, store.X(n), store.Y(1, n));
            secondPanel.Save(*this);
            SelectFullPage(dc);
            if (store.CompactIfFull()) SampleInterval *= 2;
            PointCount = store.Count();
        }
        if (PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) InitLivePlot(dc);
    }

    CellOff();
    SendCommand(41);
    Sleep(3);
    SendCommand(47);
    for (int k = 0; k < store.Count(); ++k) MainX[k] = float(double(k + 1) * SampleInterval);
    PointCount = store.Count();
    loops::TwoChannelEndCopy(*this);
}

void RegisterGalvanostaticRunLoops()
{
    ProvideRunLoop(RunLoop::Cp, &CEcRun::RunCp);
    ProvideRunLoop(RunLoop::Gitt, &CEcRun::RunGitt);
    ProvideRunLoop(RunLoop::Pitt, &CEcRun::RunPitt);
    ProvideRunLoop(RunLoop::Cpcr, &CEcRun::RunCpcr);
    ProvideRunLoop(RunLoop::CpTwoChannel, &CEcRun::RunCpTwoChannel);
    ProvideRunLoop(RunLoop::Istep, &CEcRun::RunIstep);
    ProvideRunLoop(RunLoop::Psa, &CEcRun::RunPsa);
}
