// The sampling scheme: the preview computed on the PC (no instrument traffic).
#include <algorithm>
#include <string>

#include "control/Fourier.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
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
