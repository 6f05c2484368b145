/*
 * Takes a current-controlled run from its gain and switching limits through its start and point
 * reads to the stored curve. The steps share the engine's command words, transfer mode, plot
 * limits and sample interval. A false result ends the run, and compacting the store doubles the
 * interval, so stored times are spaced last.
 */
#include "loops/GalvanostaticSteps.h"

#include <cmath>

#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "loops/CommandWordMap.h"
#include "loops/LoopConventions.h"
#include "loops/StoredPoints.h"

namespace galv {

void ApplyRangeCommandGain(CEcRun& r, const GainChoice& gain)
{
    for (int k = 0; k < 3; ++k) r.Range8Words[k] = gain.words[k];
    r.SetRange8Temp(gain.words[0], gain.words[1], gain.words[2]);
    r.SetPotentialRange(gain.tenVolt, 1);
    r.Sleep(5);
}

void ApplyCommand123Gain(CEcRun& r, const GainChoice& gain)
{
    for (int k = 0; k < 3; ++k) r.Range123Words[k] = gain.words[k];
    r.SetRange123(gain.words[0], gain.words[1], gain.words[2]);
    r.Sleep(5);
}

void SetSwitchingCodes(CEcRun& r, float k, float averagingFactor)
{
    // Each limit is coded as a sum of averaged readings, so k and the factor must be those the run
    // samples with. The upper 16 bits go to the even word: a code of 70000 is sent as 1 and 4464.
    const LimitCode low = PotentialLimitCode(r.LowE, k, r.AdcGain, r.AdcOffset, r.AdcFullScale, averagingFactor);
    const LimitCode high = PotentialLimitCode(r.HighE, k, r.AdcGain, r.AdcOffset, r.AdcFullScale, averagingFactor);
    cmdwords::Word<296>(r) = low.high;
    cmdwords::Word<295>(r) = low.low;
    cmdwords::Word<298>(r) = high.high;
    cmdwords::Word<297>(r) = high.low;
}

bool StartChronopotentiometry(CEcRun& r, DrawContext& dc, float interval)
{
    r.SetSwitches6(r.Filter1, r.GainStage, r.Filter3);
    if (r.PreRunDeposition(dc)) return false;
    if (r.PreRunTriggerAndQuiet(dc)) return false;
    r.SendCommand(40);
    if (!r.LinkOK) return false;
    if (r.RotateDuringRun) r.RotatorOn();
    else r.RotatorOff();
    r.SetSampleTimer(interval);
    return loops::StartRunCommand(r, dc, 28) != 0;
}

// The status is written even when the result is false, and codes read before a failure stay in the
// array; use them only after true.
bool ReadStatusAndCodes(CEcRun& r, DrawContext& dc, bool extraByte, int width, int* status, float* codes, int n)
{
    *status = r.ReadByteWait(dc);
    if (loops::ReadFailed(r) || *status == 99) return false;
    if (extraByte) {
        r.ReadByteWait(dc);  // the mode's extra byte carries nothing the loops use
        if (loops::ReadFailed(r)) return false;
    }
    for (int k = 0; k < n; ++k) {
        codes[k] = loops::ReadWidth(r, dc, width);
        if (loops::ReadFailed(r)) return false;
    }
    return true;
}

bool ReadPoint(CEcRun& r, DrawContext& dc, int width, int* status, float* code, float* averagingFactor)
{
    if (!ReadStatusAndCodes(r, dc, r.TransferMode == 1, width, status, code, 1)) return false;
    if (r.TransferMode == 1 || r.TransferMode == 2) *averagingFactor = 1;
    else r.IdleStep(dc);
    return !r.Stopped;
}

void GrowTimeAxis(CEcRun& r, DrawContext& dc, float t, const loops::StoredPoints& s)
{
    // NaN and infinite times leave the axis alone. The cap of 64 ends the loop when the maximum is
    // zero or negative, where doubling never reaches t. From 10, a time of 35 gives 20, then 40.
    if (!(t > r.Plot.m_fXMax) || !std::isfinite(t)) return;
    for (int k = 0; k < 64 && t > r.Plot.m_fXMax; ++k) r.Plot.m_fXMax *= 2;
    loops::RedrawStoredCurve(r, dc, s);
}

void PlotAndStore(CEcRun& r, DrawContext& dc, loops::StoredPoints& s, float time, float e)
{
    GrowTimeAxis(r, dc, time, s);
    r.PlotFolded(dc, time, e);
    if (s.Add(time, e) >= 0) {
        if (s.CompactIfFull()) r.SampleInterval *= 2;
        r.PointCount = s.Count();
    }
}

void SpaceOnSampleInterval(CEcRun& r, const loops::StoredPoints& s)
{
    // The first point lies one interval after zero: at 0.01 s, index 19 gets 0.20 s.
    for (int j = 0; j < s.Count(); ++j) r.MainX[j] = float(double(j + 1) * r.SampleInterval);
    r.PointCount = s.Count();
}

}  // namespace galv
