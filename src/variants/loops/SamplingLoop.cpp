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
#include "variants/loops/CommandWordMap.h"
#include "variants/loops/LoopConventions.h"
#include "variants/loops/VariantLoopTexts.h"
#include "variants/loops/VariantPlans.h"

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

void CEcRun::PreviewSmplWaveform(DrawContext& dc)
{
    const float f = SetSineFrequency();
    SmplDivisor = plans::SmplPreviewDivisor(f);
    SampleInterval = float(SmplDivisor) / 5e7f;
    FrameSamplingPlot(*this, dc, kBlock * SampleInterval, -1, 1);
    // The 64 blocks need 131072 points, the smallest data length; a smaller engine folds fewer.
    const int blocks = std::min(kBlocks, std::min(Capacity(), DataLength > 0 ? DataLength : Capacity()) / kBlock);
    if (blocks < 1 || !MainBuffersOk()) return;
    const float phase = Phase / 360 * kTwoPi;
    int s = 0;
    for (; s < blocks * kBlock; ++s) {
        const float x = float(s) * SampleInterval;
        MainX[s] = x;
        MainY[s] = SinF(kTwoPi * f * x + phase);
        StatusText = Format(VariantLoopText::kSmplStatus, double(x), double(MainY[s]));
        DrawStatus(dc, 100, StatusLineY, StatusText);
        PlotFolded(dc, x, MainY[s]);
    }
    for (int j = 0; j < kBlock; ++j) {
        float sum = 0;
        for (int b = 0; b < blocks; ++b) sum += MainY[b * kBlock + j];
        MainY[j] = sum / float(blocks);
    }
    PointCount = kBlock;
    ShowMessage(Format(VariantLoopText::kSmplInform, kBlock, double(f), double(Phase), double(kBlock),
                       double(SampleInterval), s),
                VariantLoopText::kCaptionInform, MB_OK);
}

void CEcRun::RunSmpl(DrawContext& dc)
{
    if (!MainBuffersOk()) return;
    if (!(std::isfinite(SampleInterval) && SampleInterval > 0))
        return loops::RefuseRun(*this, VariantLoopText::kIntervalRefused);
    // A 16-bit count word: 65535 points at most, never a wrapped count.
    const plans::SmplWords w = plans::PlanSmpl(SampleInterval, Frequency, SmplPoints, loops::UsableLength(*this));
    SetSwitches6(Switch6Words[0], Switch6Words[1], Switch6Words[2]);
    SetSensitivity(SensitivityIndex);
    Range8Words[0] = SmplGains[0];
    Range8Words[1] = SmplGains[1];
    Range8Words[2] = SmplGains[2];
    SetRange8Temp(SmplGains[0], SmplGains[1], SmplGains[2]);
    SendCommand(SmplChannel == 1 ? 48 : 47);
    if (!IntDummyCell) CellOn();
    Sleep(100);
    RunWordA = int32_t(w.points);
    FrameSamplingPlot(*this, dc, SampleInterval * float(w.points), -0.001f, 0.001f);
    SetSineFrequency();
    SmplWord = w.period;
    SmplWord2 = 1;
    cmdwords::Word<236>(*this) = w.filter;
    TransferMode = 2;
    RunWordE = 256;
    if (!loops::StartRunCommand(*this, dc, 99)) return;
    loops::ExpectTimedPoints(*this, double(SampleInterval));
    for (uint32_t q = 0; q < w.points; ++q) {
        const float x = float(q) * SampleInterval;
        MainX[q] = x;
        const float sum = ReadUInt24Wait(dc);
        if (loops::ReadFailed(*this)) break;
        // A voltage at the converter: no current scale and no polarity.
        const float v = ((sum / float(RunWordE) - 32768) * AdcFullScale / 32768 - AdcOffset) / AdcGain;
        MainY[q] = v;
        RescaleLivePlot(dc, v);
        StatusText = Format(VariantLoopText::kSmplStatus, double(x), double(v));
        DrawStatus(dc, 100, StatusLineY, StatusText);
        PlotFolded(dc, x, v);
        PointCount = int32_t(q + 1);
    }
    SendCommand(47);
}
