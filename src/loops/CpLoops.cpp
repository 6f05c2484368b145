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
#include "loops/CommandWordMap.h"
#include "loops/Galvanostat.h"
#include "loops/GalvanostaticRunLoops.h"
#include "loops/GalvanostaticSteps.h"
#include "loops/LoopConventions.h"
#include "loops/RunLoopList.h"
#include "loops/RunLoopTexts.h"
#include "loops/StoredPoints.h"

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
    if (!loops::KnocksAndPrecondition(r, dc)) return false;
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

// A current above the ranges would go out as a zero code and run at no current, and an
// interval that is not a positive number stores nothing: both refuse the run.
bool Refused(CEcRun& r, bool booster)
{
    if (!galv::CurrentFits(r.Current, booster) || !galv::CurrentFits(-r.AnodicCurrent, booster)) {
        loops::RefuseRun(r, RunLoopText::kCurrentRefused);
        return true;
    }
    if (!(r.SampleInterval > 0) || !std::isfinite(r.SampleInterval)) {
        loops::RefuseRun(r, RunLoopText::kStorageIntervalRefused);
        return true;
    }
    return false;
}

int Segments(const CEcRun& r) { return loops::SaturateInt(double(r.SweepSegments) + 0.001, 0, 1 << 30); }

// The sample interval and the first n step times' point counts at it (rounded as PointsOf
// does): with time priority the interval doubles (while under twice the fastest averaged
// interval) until the whole run fits a `share`th of the buffers, then until each count fits
// a 16-bit word.
float PlanInterval(const CEcRun& r, int share, int32_t* counts, int n, double round)
{
    float t = r.SampleInterval;
    if (r.SwitchByTime == 1) {
        const double total = (double(r.StepTime[0]) + r.StepTime[1] + r.StepTime[2] + r.StepTime[3]) * Segments(r);
        for (int k = 0; k < 64 && t < 2 * r.TransferTimeLimit2 && total / t > r.BlockSize / share; ++k) t *= 2;
    }
    for (int k = 0; k < 64; ++k) {
        for (int j = 0; j < n; ++j) counts[j] = galv::PointsOf(r.StepTime[j], t, round);
        if (*std::max_element(counts, counts + n) <= 65535) break;
        t *= 2;
    }
    return t;
}

}  // namespace

float SelectGalvanostatRange(CEcRun& r, float current)
{
    const galv::RangeChoice c = galv::ChooseRange(current, r.AccessoryCode == 3);
    if (!c.fits) return 0;
    cmdwords::Word<187>(r) = c.index;
    return c.scaled;
}

// The current-control signal is the second channel the repaint knows as SecondChannelData;
// it or an auxiliary input takes the two-channel loop, whose quiet time shows the number.
RunLoop SelectCp(CEcRun& r)
{
    if (r.AuxCurrentControl) r.SecondChannelData = 1;
    if (!r.AuxInputOn && !r.SecondChannelData) return RunCp;
    dispatch::NumberOnlyQuietTime(r);
    return RunCpTwoChannel;
}

void RunCp(CEcRun& r, DrawContext& dc)
{
    if (!r.MainBuffersOk()) return;
    const bool booster = r.AccessoryCode == 3;
    if (Refused(r, booster)) return;

    // 1 .. 4. The interval (with time priority the run within half the budget), the
    // switching priority and the point counts.
    int32_t counts[4] = {};
    const float t = PlanInterval(r, 2, counts, 4, 0.001);
    cmdwords::Word<270>(r) = r.SwitchByTime;
    const float w416 = r.TransferTimeLimit, w418 = r.TransferTimeLimit2;
    const int segments = Segments(r);
    for (int32_t& c : counts) c = std::min(c, 65535);
    int32_t& cathodicPoints = cmdwords::Word<267>(r);
    int32_t& anodicPoints = cmdwords::Word<268>(r);
    cathodicPoints = std::max(counts[0], 1);
    anodicPoints = std::max(counts[1], 1);
    r.CurrentWords[0] = counts[2];  // word 260: High E hold, after an anodic segment
    r.CurrentWords[1] = counts[3];  // word 261: Low E hold, after a cathodic segment
    r.SampleInterval = t;

    // 5. What the run takes: the segments and their holds alternate from the first polarity.
    const int first = loops::SaturateInt(r.InitPN, 0, 1);
    double segmentPoints = 0, holdPoints = 0;
    for (int s = 0; s < segments; ++s) {
        const bool anodic = (s + first) % 2 == 1;
        segmentPoints += anodic ? anodicPoints : cathodicPoints;
        holdPoints += anodic ? counts[2] : counts[3];
    }
    const double segmentTime = segmentPoints * t, holdTime = holdPoints * t;
    r.RunDuration = float(segmentTime + holdTime);
    r.DualPanel = holdTime > 0 ? 1 : 0;
    r.RunWordA = loops::SaturateInt(segmentPoints + holdPoints, 0, std::numeric_limits<int32_t>::max());

    // 6. Sampling.
    const galv::Sampling sampling = galv::ChooseSampling(t, w416, w418, r.ConversionTime);
    r.TransferMode = sampling.mode;
    if (sampling.mode == 1) r.SetAveragingCount(sampling.averagingInterval);
    else r.AveragingCount = sampling.count;
    float averagingFactor = sampling.averagingFactor;

    // 7, 8. The plot: one panel, or the potential above and the hold current below.
    float plotWidth = 1000 * t;
    if (r.SwitchByTime == 1 && r.RunDuration <= plotWidth) plotWidth = r.RunDuration;
    PanelRange potentialPanel, holdPanel;
    if (!r.DualPanel) {
        FramePanel(r, dc, plotWidth, r.LowE, r.HighE, 0);
        potentialPanel.Save(r);
    } else {
        const float m = std::max(std::fabs(r.Current), std::fabs(r.AnodicCurrent));
        r.SetupViewport(dc);
        const float w1 = r.SwitchByTime == 1 ? std::max(float(segmentTime), 1000 * t) : plotWidth;
        FramePanel(r, dc, w1, r.LowE, r.HighE, 0);
        potentialPanel.Save(r);
        r.SetupViewportDual(dc);
        FramePanel(r, dc, std::max(float(holdTime), 1000 * t), -m, m > 0 ? m : 1, kHighEHoldDisplay);
        holdPanel.Save(r);
        r.SelectFullPage(dc);
    }

    // 9-12. Knocks, preconditioning, the currents in one range.
    if (!KnockPreconditionAndShareCurrents(r, dc, booster)) return;

    // 13. The holds' potentials as 16-bit bias codes.
    if (r.DualPanel) {
        auto bias = [&](float e) {
            return loops::SaturateInt(double(e) * 32767 / 10 / double(r.OutputScale) + 32768 + 0.1, 0, 65535);
        };
        cmdwords::Word<163>(r) = bias(r.HighE);
        cmdwords::Word<165>(r) = bias(r.LowE);
    }

    // 14. The potential gain; a run with holds keeps the 10 V range and no gain, so that the
    // hold currents read on the same path.
    galv::GainChoice gain;
    if (!r.DualPanel) gain = galv::RangeCommandGain(galv::Window(r.HighE, r.LowE));
    galv::ApplyRangeCommandGain(r, gain);

    // 15. Where the instrument switches.
    galv::SetSwitchingCodes(r, gain.k, averagingFactor);

    // 16 .. 19. Filters, the pre-run steps, galvanostat mode, the rotator and the run.
    if (!galv::StartChronopotentiometry(r, dc, t)) return;

    // 20. The point loop.
    const int length = loops::UsableLength(r);
    const int region = r.DualPanel ? length / 2 : length;
    loops::StoredPoints seg(r.MainX, r.MainY, region, 1, loops::Compaction::PairMeans);
    // Without holds the hold store is never written; it only needs somewhere to point.
    loops::StoredPoints hold(r.DualPanel ? r.MainX + region : r.MainX, r.DualPanel ? r.MainY + region : r.MainY,
                             r.DualPanel ? length - region : 2, 1, loops::Compaction::PairMeans);
    r.PointCount = 0;
    r.HoldPoints = 0;
    float holdInterval = t;  // doubles as the hold store compacts
    const float t0 = t;
    int polarity = first;  // B: the segment the loop believes the instrument is in
    long segment = 1;
    long p = 0, h = 0;
    const int width = loops::CodeWidth(r.TransferMode);
    loops::ExpectTimedPoints(r, t);
    for (;;) {
        int status = 0;
        float code = 0;
        if (!galv::ReadPoint(r, dc, width, &status, &code, &averagingFactor)) break;
        if ((polarity == 0 && status == 1) || (polarity == 1 && status == 0)) {
            polarity = 1 - polarity;
            ++segment;
        }
        const float v = r.ChannelVolts(code / averagingFactor);
        r.SelectFullPage(dc);
        if (status == 0 || status == 1) {
            ++p;
            const float time = float(double(p) * t0);
            const float e = galv::PotentialOf(v, gain.k);
            r.LogValue(time);
            r.LogValue(e);
            r.StatusText = Format(RunLoopText::kCpStatus, segment, double(time), double(e));
            r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
            if (r.DualPanel) {
                r.SetupViewport(dc);
                potentialPanel.Load(r);
                r.Plot.m_iDspData = 0;
            }
            galv::GrowTimeAxis(r, dc, time, seg);
            if (seg.Add(time, e) >= 0) {
                r.RescaleLivePlot(dc, seg.Y(0, seg.Count() - 1));
                r.PlotFolded(dc, seg.X(seg.Count() - 1), seg.Y(0, seg.Count() - 1));
                if (seg.CompactIfFull()) r.SampleInterval *= 2;
                r.PointCount = seg.Count();
            }
            potentialPanel.Save(r);
        } else if (status == 2 || status == 3) {
            ++h;
            const float time = float(double(h) * t0);
            const float scale = r.SensitivityScale(status == 2 ? cmdwords::Word<293>(r) : cmdwords::Word<292>(r));
            float i = -v * scale;
            if (r.CurrentPolarity == 0) i = -i;
            r.StatusText = Format(RunLoopText::kCpHoldStatus, segment, double(time), double(i));
            r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
            if (r.DualPanel) {
                r.SetupViewportDual(dc);
                holdPanel.Load(r);
                r.Plot.m_iDspData = kHighEHoldDisplay;
                galv::GrowTimeAxis(r, dc, time, hold);
                if (hold.Add(time, i) >= 0) {
                    r.PlotFolded(dc, hold.X(hold.Count() - 1), hold.Y(0, hold.Count() - 1));
                    if (hold.CompactIfFull()) holdInterval *= 2;
                    r.HoldPoints = hold.Count();
                }
                holdPanel.Save(r);
            }
        }
        r.SelectFullPage(dc);
        if (r.PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
    }

    // The end: cell off, out of galvanostat mode; each series on its own final time base,
    // the hold points after the segment points.
    r.CellOff();
    r.SendCommand(41);
    const int n = seg.Count();
    for (int k = 0; k < n; ++k) r.MainX[k] = float(double(k + 1) * r.SampleInterval);
    for (int j = 0; j < r.HoldPoints; ++j) {
        r.MainX[n + j] = float(double(j + 1) * holdInterval);
        r.MainY[n + j] = r.MainY[region + j];
    }
    r.PointCount = n + r.HoldPoints;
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

void RunCpTwoChannel(CEcRun& r, DrawContext& dc)
{
    if (!r.MainBuffersOk()) return;
    const bool booster = r.AccessoryCode == 3;
    if (Refused(r, booster)) return;
    // The document's flag and the engine's both mean the current-control signal.
    const bool currentSignal = r.SecondChannelData != 0 || r.AuxCurrentControl != 0;

    // 1 .. 4. The interval (with time priority the run within a quarter of the budget), the
    // switching priority and each segment's points.
    int32_t counts[2] = {};
    float t = PlanInterval(r, 4, counts, 2, 0.0001);
    cmdwords::Word<270>(r) = r.SwitchByTime;
    const float w416 = r.TransferTimeLimit, w418 = r.TransferTimeLimit2;
    const int segments = Segments(r);
    const TwoChannelSampling sampling = ChooseTwoChannelSampling(t, w416, w418, r.ConversionTime, currentSignal);
    if (!sampling.ok) {
        // No mode would be set and the instrument's points would not carry both channels.
        const std::string text = Format(RunLoopText::kTwoChannelIntervalRefused, double(w418 / 4), double(4 * w418));
        loops::RefuseRun(r, text.c_str());
        return;
    }
    int32_t& cathodicPoints = cmdwords::Word<267>(r);
    int32_t& anodicPoints = cmdwords::Word<268>(r);
    cathodicPoints = std::max(std::min(counts[0], 65535), 1);
    anodicPoints = std::max(std::min(counts[1], 65535), 1);
    // This record knows no holds: none may be left in the hold words from another run.
    r.CurrentWords[0] = r.CurrentWords[1] = 0;
    r.SampleInterval = t;
    const int first = loops::SaturateInt(r.InitPN, 0, 1);
    double segmentPoints = 0;
    for (int s = 0; s < segments; ++s) segmentPoints += (s + first) % 2 == 1 ? anodicPoints : cathodicPoints;
    r.RunDuration = float(segmentPoints * t);
    r.RunWordA = loops::SaturateInt(segmentPoints, 0, std::numeric_limits<int32_t>::max());

    // Sampling words.
    r.TransferMode = sampling.mode;
    if (sampling.averagingInterval > 0) r.SetAveragingCount(sampling.averagingInterval);
    else r.AveragingCount = sampling.count;
    float averagingFactor = sampling.averagingFactor;

    // The plot: the potential above, the second channel below, both as wide.
    float plotWidth = 1000 * t;
    if (r.SwitchByTime == 1 && r.RunDuration <= plotWidth) plotWidth = r.RunDuration;
    float y2Min = -1e-5f, y2Max = 1e-5f;
    if (currentSignal) {
        const float a = r.CurrentPolarity == 1 ? r.AnodicCurrent : r.Current;
        const float b = r.CurrentPolarity == 1 ? r.Current : r.AnodicCurrent;
        y2Min = -1.1f * a;
        y2Max = 1.1f * b;
        if (!(y2Max > y2Min)) y2Min = -1e-5f, y2Max = 1e-5f;
    }
    PanelRange potentialPanel, secondPanel;
    r.SetupViewport(dc);
    r.Plot.m_bAuxVoltage = 0;
    r.Plot.m_bAuxCurrent = 0;
    FramePanel(r, dc, plotWidth, r.LowE, r.HighE, 0);
    potentialPanel.Save(r);
    r.SetupViewportDual(dc);
    r.Plot.m_bAuxVoltage = currentSignal ? 0 : 1;
    r.Plot.m_bAuxCurrent = currentSignal ? 1 : 0;
    FramePanel(r, dc, plotWidth, y2Min, y2Max, kSecondChannelDisplay);
    secondPanel.Save(r);
    r.SelectFullPage(dc);

    if (!KnockPreconditionAndShareCurrents(r, dc, booster)) return;

    // The potential gain on the command-123 path; no range command.
    const galv::GainChoice gain = galv::Command123Gain(galv::Window(r.HighE, r.LowE), 0.98f, 0.098f);
    galv::ApplyCommand123Gain(r, gain);
    galv::SetSwitchingCodes(r, gain.k, averagingFactor);

    if (!galv::StartChronopotentiometry(r, dc, t)) return;

    // Both channels share the time axis; the second lives in the second halves.
    loops::StoredPoints store(r.MainX, r.MainY, loops::UsableLength(r), 2, loops::Compaction::PairMeans);
    r.PointCount = 0;
    const float t0 = t;
    int polarity = first;
    long segment = 1;
    long p = 0;
    // Modes 16 to 19 are 11 to 14 with the current-control signal: the same widths.
    const int width = loops::CodeWidth(r.TransferMode >= 16 ? r.TransferMode - 5 : r.TransferMode);
    const bool extraByte = r.TransferMode == 11 || r.TransferMode == 16;
    loops::ExpectTimedPoints(r, t);
    for (;;) {
        int status = 0;
        float codes[2] = {0, 0};
        if (!galv::ReadStatusAndCodes(r, dc, extraByte, width, &status, codes, 2)) break;
        const float code1 = codes[0], code2 = codes[1];
        if (extraByte) averagingFactor = 1;
        if ((polarity == 0 && status == 1) || (polarity == 1 && status == 0)) {
            polarity = 1 - polarity;
            ++segment;
        }
        ++p;
        const float time = float(double(p) * t0);
        const float e = galv::PotentialOf(r.ChannelVolts(code1 / averagingFactor), gain.k);
        const float v2 = -r.ChannelVolts2(code2 / averagingFactor);
        r.LogValue(time);
        r.LogValue(e);
        r.LogValue(v2);
        r.StatusText = Format(currentSignal ? RunLoopText::kCpCurrentSignalStatus : RunLoopText::kCpVoltageStatus,
                            segment, double(time), double(e), double(v2));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        if (time > potentialPanel.xMax && std::isfinite(time)) {
            float w = potentialPanel.xMax;
            for (int k = 0; k < 64 && time > w; ++k) w *= 2;
            potentialPanel.xMax = secondPanel.xMax = w;
            r.SetupViewport(dc);
            potentialPanel.Load(r);
            r.Plot.m_iDspData = 0;
            r.Plot.m_bAuxVoltage = 0;
            r.Plot.m_bAuxCurrent = 0;
            loops::RedrawStoredCurve(r, dc, store, 0);
            r.SetupViewportDual(dc);
            secondPanel.Load(r);
            r.Plot.m_iDspData = kSecondChannelDisplay;
            r.Plot.m_bAuxVoltage = 1;
            r.Plot.m_bAuxCurrent = currentSignal ? 1 : 0;
            loops::RedrawStoredCurve(r, dc, store, 1);
        }
        const float values[2] = {e, v2};
        const int n = store.Add(time, values);
        if (n >= 0) {
            r.SelectFullPage(dc);
            r.SetupViewport(dc);
            potentialPanel.Load(r);
            r.Plot.m_iDspData = 0;
            r.RescaleLivePlot(dc, store.Y(0, n));
            r.PlotFolded(dc, store.X(n), store.Y(0, n));
            potentialPanel.Save(r);
            r.SetupViewportDual(dc);
            secondPanel.Load(r);
            r.Plot.m_iDspData = kSecondChannelDisplay;
            r.PlotFolded(dc, store.X(n), store.Y(1, n));
            secondPanel.Save(r);
            r.SelectFullPage(dc);
            if (store.CompactIfFull()) r.SampleInterval *= 2;
            r.PointCount = store.Count();
        }
        if (r.PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
    }

    r.CellOff();
    r.SendCommand(41);
    r.Sleep(3);
    r.SendCommand(47);
    for (int k = 0; k < store.Count(); ++k) r.MainX[k] = float(double(k + 1) * r.SampleInterval);
    r.PointCount = store.Count();
    loops::TwoChannelEndCopy(r);
}
