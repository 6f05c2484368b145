// The sampling scheme: the run on the instrument (a synthesised sine sampled at a fixed
// interval) and the preview computed on the PC (no instrument traffic).
#include <algorithm>
#include <cmath>
#include <string>

#include "control/Fourier.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "loops/CommandWordMap.h"
#include "loops/LoopConventions.h"
#include "loops/RunLoopList.h"
#include "loops/RunLoopTexts.h"
#include "loops/VoltammetryPlans.h"

namespace {

constexpr int kBlock = 2048;
constexpr int kBlocks = 64;
constexpr float kTwoPi = 6.28318530717958647f;

// The live plot of the sampling scheme over [0, xMax] x [yMin, yMax], page cleared.
void FrameSamplingPlot(CEcRun& r, DrawContext& dc, float xMax, float yMin, float yMax)
{
    r.Plot.m_fXMin = 0;
    r.Plot.m_fXMax = xMax;
    r.Plot.m_fYMin = yMin;
    r.Plot.m_fYMax = yMax;
    r.Plot.SetAxisTitles();
    r.Plot.CreateTools(dc);
    r.Plot.ClearPage(dc);
    r.SelectFullPage(dc);
    r.Plot.DrawXAxis(dc);
    r.Plot.DrawYAxis(dc);
    r.SelectFullPage(dc);
}

}  // namespace

// Fills up to 64 blocks of 2048 samples, then replaces the first block by the mean of all of them,
// position by position. The blocks line up only because the divisor makes one block hold close to
// a whole number of periods.
void PreviewSmplWaveform(CEcRun& r, DrawContext& dc)
{
    // The divisor and the curve must use the frequency returned here, not the one requested: 1000
    // Hz yields 999.87 Hz, divisor 171 and an interval of 171 / 5e7 = 3.42 us.
    const float f = r.SetSineFrequency();
    r.SmplDivisor = plans::SmplPreviewDivisor(f);
    r.SampleInterval = float(r.SmplDivisor) / 5e7f;
    FrameSamplingPlot(r, dc, kBlock * r.SampleInterval, -1, 1);
    // The 64 blocks need 131072 points, the smallest data length; a smaller engine folds fewer.
    const int blocks = std::min(kBlocks, std::min(r.Capacity(), r.DataLength > 0 ? r.DataLength : r.Capacity()) / kBlock);
    // Without one full block the mean below would divide by zero.
    if (blocks < 1 || !r.MainBuffersOk()) return;
    const float phase = r.Phase / 360 * kTwoPi;
    int s = 0;
    for (; s < blocks * kBlock; ++s) {
        const float x = float(s) * r.SampleInterval;
        r.MainX[s] = x;
        r.MainY[s] = SinF(kTwoPi * f * x + phase);
        r.StatusText = Format(RunLoopText::kSmplStatus, double(x), double(r.MainY[s]));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        r.PlotFolded(dc, x, r.MainY[s]);
    }
    // Averaging in place works because position j is overwritten only after its own sum is taken,
    // and later positions never read it. MainX needs no change: its first block already holds the
    // times from zero.
    for (int j = 0; j < kBlock; ++j) {
        float sum = 0;
        for (int b = 0; b < blocks; ++b) sum += r.MainY[b * kBlock + j];
        r.MainY[j] = sum / float(blocks);
    }
    r.PointCount = kBlock;
    ShowMessage(Format(RunLoopText::kSmplInform, kBlock, double(f), double(r.Phase), double(kBlock),
                       double(r.SampleInterval), s),
                RunLoopText::kCaptionInform, MB_OK);
}

// Sets up the input and the sine, starts command 99, then reads one summed value for each planned
// point. A failed read ends the loop and keeps the points stored so far.
void RunSmpl(CEcRun& r, DrawContext& dc)
{
    if (!r.MainBuffersOk()) return;
    if (!(std::isfinite(r.SampleInterval) && r.SampleInterval > 0))
        return loops::RefuseRun(r, RunLoopText::kIntervalRefused);
    // A 16-bit count word: 65535 points at most, never a wrapped count.
    const plans::SmplWords w = plans::PlanSmpl(r.SampleInterval, r.Frequency, r.SmplPoints, loops::UsableLength(r));
    r.SetSwitches6(r.Switch6Words[0], r.Switch6Words[1], r.Switch6Words[2]);
    r.SetSensitivity(r.SensitivityIndex);
    r.Range8Words[0] = r.SmplGains[0];
    r.Range8Words[1] = r.SmplGains[1];
    r.Range8Words[2] = r.SmplGains[2];
    r.SetRange8Temp(r.SmplGains[0], r.SmplGains[1], r.SmplGains[2]);
    // Selects the input, 48 for channel 1 and 47 otherwise; the 47 after the loop is sent after an
    // interrupted run as well.
    r.SendCommand(r.SmplChannel == 1 ? 48 : 47);
    if (!r.IntDummyCell) r.CellOn();
    r.Sleep(100);
    r.RunWordA = int32_t(w.points);
    FrameSamplingPlot(r, dc, r.SampleInterval * float(w.points), -0.001f, 0.001f);
    r.SetSineFrequency();
    r.SmplWord = w.period;
    r.SmplWord2 = 1;
    cmdwords::Word<236>(r) = w.filter;
    r.TransferMode = 2;
    // The number of conversions in each 24-bit sum read below, and so the divisor there: 8388608 /
    // 256 = 32768 is mid-scale, zero volts before offset and gain.
    r.RunWordE = 256;
    if (!loops::StartRunCommand(r, dc, 99)) return;
    loops::ExpectTimedPoints(r, double(r.SampleInterval));
    for (uint32_t q = 0; q < w.points; ++q) {
        const float x = float(q) * r.SampleInterval;
        r.MainX[q] = x;
        const float sum = r.ReadUInt24Wait(dc);
        // Leaving before the store keeps the failed value out: PointCount is raised only once a
        // value is in MainY.
        if (loops::ReadFailed(r)) break;
        // A voltage at the converter: no current scale and no polarity.
        const float v = ((sum / float(r.RunWordE) - 32768) * r.AdcFullScale / 32768 - r.AdcOffset) / r.AdcGain;
        r.MainY[q] = v;
        r.RescaleLivePlot(dc, v);
        r.StatusText = Format(RunLoopText::kSmplStatus, double(x), double(v));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        r.PlotFolded(dc, x, v);
        r.PointCount = int32_t(q + 1);
    }
    r.SendCommand(47);
}
