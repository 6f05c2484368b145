// What every impedance loop does around its points.
#include <algorithm>
#include <cmath>

#include "app/Globals.h"
#include "impedance/ImpEngine.h"
#include "impedance/ImpPlans.h"
#include "impedance/ImpedanceTexts.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/EngineErrors.h"
#include "run/LoopSupport.h"
#include "run/RunFlags.h"
#include "run/RunTexts.h"
#include "catalogue/TechniqueId.h"

namespace imp {

int CountOf(float v, int most) {
    if (!std::isfinite(v)) return 1;
    return int(std::clamp(std::round(double(v)), 1.0, double(most)));
}

int BuffersReady(CEcRun& r) {
    if (r.MainBuffersOk() && r.SecondX && r.SecondY) return 1;
    r.ShowError(EngineErrors::kNoMemory);
    r.LoopRefused = 1;
    return 0;
}

void RefuseNoFrequency(CEcRun& r) {
    MessageBeep(MB_ICONERROR);
    ShowMessage(ImpText::kNoFrequency, RunText::kCaptionError, MB_OK | MB_ICONERROR);
    r.LoopRefused = 1;
}

int StartLoop(CEcRun& r, DrawContext& dc, float xMin, float xMax) {
    r.Plot.m_fXMin = xMin;
    r.Plot.m_fXMax = xMax;
    // The two panels (log |Z| and phase, or Z' and Z'') share the X range; their Y ranges
    // follow the first point and grow with the rest.
    const float panels[8] = {xMin, xMax, 0, 4, xMin, xMax, 0, 90};
    std::copy(panels, panels + 8, r.PanelRanges);
    r.InitLivePlot(dc);
    loops::Knocks(r, 600, 100);
    r.CellOn();
    if (r.PreRunPreconditioning(dc) || r.PreRunDeposition(dc) || r.PreRunTriggerAndQuiet(dc))
        return 0;
    if (!r.LinkOK || r.Stopped) return 0;
    // The acquisition commands carry no trigger word: wait for the trigger here.
    if (r.TriggerWord == 2) {
        const int point = g_nTriggerPoint;
        g_nTriggerPoint = 0;
        r.WaitForTrigger(dc);
        g_nTriggerPoint = point;
        r.TriggerWord = 0;
        if (r.Stopped || !r.LinkOK) return 0;
    }
    ImpedanceOf(r).m_bias = 0;
    r.RedrawFlag = 0;
    ImpedanceOf(r).m_fImpAmplitude = r.Amplitude;
    return 1;
}

int StorePoint(CEcRun& r, DrawContext& dc, float x, const ImpPoint& p,
               const std::string& status) {
    const int d = DataPoints(r);
    const int i = r.PointCount;
    if (i >= d / 2) return 1;
    r.MainX[i] = x;
    r.MainY[i] = p.zReal;
    r.MainY[d / 2 + i] = p.zImag;
    r.LogValue(x);
    r.LogValue(p.zReal);
    r.LogValue(p.zImag);
    if (r.TechniqueId == TechniqueId::Impedance)
        r.RedrawImpedancePlot(dc, x, p.zReal, p.zImag);
    else
        r.RedrawImptPlot(dc, x, p.zReal, p.zImag);
    r.RedrawFlag = 1;
    r.StatusText = status;
    r.DrawStatus(dc, 100, r.StatusLineY, status);
    if (i == 0) NoteAmplitudeLimit(r, dc);
    if (r.CheckAbortConditions(p.currentAmplitude)) return 1;
    r.PointCount = i + 1;
    if (r.PollStopPause(dc)) return 1;
    if (g_bLivePlotRepaint) r.InitLivePlot(dc);
    return r.PointCount >= d / 2 ? 1 : 0;
}

void NoteAmplitudeLimit(CEcRun& r, DrawContext& dc) {
    // The synthesiser stops at 0.707 V rms before its high-frequency boost (the ratio of two
    // small-amplitude codes, where nothing clips).
    const float f = r.CurrentFrequency;
    const float boost =
        float(ComputeSine(f, 0.009f).amplitude) / float(ComputeSine(100, 0.009f).amplitude);
    if (!(boost > 0)) return;
    const float produced = 0.707f / boost;
    if (produced < 0.99f * r.Amplitude)
        r.DrawStatus(dc, 100, r.StatusLineY2, Format(ImpText::kAmplitudeLimited, double(produced)));
}

void EndLayout(CEcRun& r) {
    if (!r.MainX || !r.MainY) return;
    const int d = DataPoints(r);
    const int m = std::clamp(int(r.PointCount), 0, d / 2);
    for (int i = 0; i < m; ++i) {
        r.MainY[m + i] = r.MainY[d / 2 + i];
        r.MainX[m + i] = r.MainX[i];
    }
    std::fill(r.MainX + 2 * m, r.MainX + d, 0.0f);
    std::fill(r.MainY + 2 * m, r.MainY + d, 0.0f);
}

std::vector<float> ScanFrequencies(const CEcRun& r) {
    const int32_t ppd[kImpBands] = {
        r.PointsPerDecade10M,  r.PointsPerDecade1M,    r.PointsPerDecade100k,
        r.PointsPerDecade10k,  r.PointsPerDecade1k,    r.PointsPerDecade100,
        r.PointsPerDecade10,   r.PointsPerDecade1,     r.PointsPerDecade0_1,
        r.PointsPerDecade0_01, r.PointsPerDecade0_001, r.PointsPerDecade0_0001};
    return ImpFrequencyList(r.HighFreq, r.LowFreq, ppd);
}

BandCounts BandCountsOf(const CEcRun& r, float f) {
    const float cycles[kImpBands] = {r.Cycles10M, r.Cycles1M,  r.Cycles100K, r.Cycles10K,
                                     r.Cycles1K,  r.Cycles100, r.Cycles1,    r.Cycles2,
                                     r.Cycles3,   r.Cycles4,   r.Cycles5,    r.Cycles6};
    const int b = ImpBandOf(f);
    BandCounts c;
    if (b >= 7)
        c.periods = CountOf(cycles[b], 1000);
    else
        c.repeats = CountOf(cycles[b], 1000);
    return c;
}

ScanCountdown::ScanCountdown(const CEcRun& r, const std::vector<float>& list)
    : m_rest(list.size() + 1, 0.0) {
    for (size_t k = list.size(); k-- > 0;) {
        const BandCounts c = BandCountsOf(r, list[k]);
        m_rest[k] = m_rest[k + 1] + PointSeconds(list[k], c.periods, c.repeats);
    }
}

void ScanCountdown::StartPoint(CEcRun& r, size_t k) {
    const uint32_t now = GetTickCount();
    if (k == 0) m_firstTick = now;
    const size_t n = m_rest.size() - 1;
    k = std::min(k, n);
    // What the points so far took per point beyond their plan (less, on a line faster than
    // the plan's), taken for every point still to come.
    double extra = 0;
    if (k > 0) {
        const double taken = double(now - m_firstTick) / 1000.0;
        extra = (taken - (m_rest[0] - m_rest[k])) / double(k);
    }
    r.StartTick = int32_t(now);
    // A fresh value: the count may go up when the points so far took longer than planned.
    r.RunDuration = r.WaitRemaining = float(std::max(0.0, m_rest[k] + extra * double(n - k)));
}

float PointSeconds(float f, int periods, int repeats) {
    if (!(f > 0)) return 0;
    const double record = std::max(kImpRecordLength * kImpShortestInterval, periods / double(f));
    const double transfer = 6.0 * kImpRecordLength * 10 / (g_iBaud ? 250000.0 : 115200.0);
    return float(repeats * (1 / double(f) + record + transfer));
}

}  // namespace imp
