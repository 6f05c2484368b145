#include "cvsim/CvSimEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Globals.h"
#include "cvsim/CvSimLiveTexts.h"
#include "platform/Clock.h"
#include "platform/DrawContext.h"
#include "platform/Ui.h"
#include "run/RunFlags.h"

namespace {
constexpr int kDelaySliceMs = 50;  // longest sleep without a look at the messages
}

float CurrentFullScaleFor(float value) {
    double m = std::fabs(double(value));
    if (!(m > 0) || !std::isfinite(m)) return 1e-15f;
    int steps = 0;
    while (m > 10.0001) {
        m /= 10;
        ++steps;
    }
    while (m < 0.999999) {
        m *= 10;
        --steps;
    }
    const double mantissa = m > 4.99 ? 10 : (m < 1.99 ? 2 : 5);
    return float(mantissa * std::pow(10.0, steps));
}

int CCvSimEngine::Run() {
    m_nPoints = 0;
    if (m_technique == 0 && std::fabs(m_in.m_highE - m_in.m_lowE) < 0.01f) {
        ShowRangeError(2);
        return 0;
    }
    if (m_technique == 1 && std::fabs(m_finalE - m_in.m_initE) < 0.01f) {
        ShowRangeError(1);
        return 0;
    }
    // A damaged configuration may hold another system: keep the user's data set.
    if (m_in.m_system != 0 && m_in.m_system != 1) return 0;
    const DrawState saved = m_dc.SaveState();
    const TextMetrics tm = m_dc.GetTextMetrics();
    m_textY = 3 * tm.externalLeading + tm.height;
    const int ran = RunWaveform(m_in, *this);
    m_dc.RestoreState(saved);
    if (!ran && m_setup == CvSetup::NoMemory)
        ShowMessage(CvSimLiveText::kNoMemory, CvSimLiveText::kCaptionError, MB_OK | MB_ICONERROR);
    return ran;
}

int CCvSimEngine::CheckStop() {
    ::PumpMessages();
    if (g_bStopRun) return 1;
    if (g_bPauseRun) return WaitWhilePaused();
    return 0;
}

int CCvSimEngine::WaitWhilePaused() {
    for (;;) {
        ::PumpMessages();
        g_bReverseScan = 0;  // a reverse asked for during a pause is dropped
        if (g_bStopRun) return 1;
        if (!g_bPauseRun) return 0;
        Sleep(10);
    }
}

int CCvSimEngine::TakeReverse() {
    if (!g_bReverseScan) return 0;
    g_bReverseScan = 0;
    return 1;
}

void CCvSimEngine::OnPoint(const CvPoint& point) {
    AutoscaleCurrent(point.value);
    char text[128];
    std::snprintf(
        text, sizeof text,
        m_in.m_system == 1 ? CvSimLiveText::kStatusSurface : CvSimLiveText::kStatusDiffusive,
        long(point.segment + 1), double(point.E), double(point.value));
    m_dc.TextOut(100, m_textY, text);
}

void CCvSimEngine::AutoscaleCurrent(float value) {
    if (std::fabs(value) < m_currentFullScale * 1.00001f) return;
    m_currentFullScale = CurrentFullScaleFor(value);
}

void CCvSimEngine::AfterAdvance() {
    Delay(m_delayLoop / 1000);
    if (g_bLivePlotRepaint) Redraw();
}

void CCvSimEngine::Redraw() {
    g_bLivePlotRepaint = 0;
    m_clientWidth = g_nViewWidth;
    m_clientHeight = g_nViewHeight;
}

void CCvSimEngine::Delay(int ms) {
    while (ms > 0 && !g_bStopRun) {
        const int slice = std::min(ms, kDelaySliceMs);
        Sleep(uint32_t(slice));
        ms -= slice;
        if (ms > 0) ::PumpMessages();
    }
}

void CCvSimEngine::ShowRangeError(int code) {
    MessageBeep(MB_OK);
    ShowMessage(code == 1 ? CvSimLiveText::kInitFinalApart : CvSimLiveText::kHighLowApart,
                CvSimLiveText::kCaptionError, MB_OK | MB_ICONERROR);
}
