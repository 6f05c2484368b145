/*
 * Runs a live simulation within one paint. Run keeps the context's state, and RunOnPage checks the
 * potentials, lays out the page and axes, then hands control to RunWaveform with the engine itself
 * as the hooks. The waveform is one long call, so CheckStop, Delay and the pause loop pump
 * messages themselves, and Stop, Pause and Reverse arrive as global run flags that the hooks read.
 * AfterAdvance gets the context through m_pDc, which is non-null only while RunOnPage executes.
 */
#include "cvsim/CvSimEngine.h"

#include <algorithm>
#include <cmath>

#include "app/Globals.h"
#include "cvsim/CvSimLiveTexts.h"
#include "platform/Clock.h"
#include "platform/DrawContext.h"
#include "platform/Ui.h"
#include "run/RunFlags.h"
#include "catalogue/TechniqueId.h"

namespace {
constexpr int kDelaySliceMs = 50;  // longest sleep without a look at the messages
}

// Scales |value| into about 1 to 10 by powers of ten, then takes 2, 5 or 10 as the mantissa. For
// 3.2e-6, six multiplications give 3.2 and steps = -6, so the result is 5e-6.
float CurrentFullScaleFor(float value) {
    double m = std::fabs(double(value));
    // The negated test also catches NaN. Zero would never leave the second loop, nor infinity the
    // first.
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

int CCvSimEngine::Run(DrawContext& dc) {
    // The paint's context goes back as it came, whichever way the simulation ends.
    const DrawState saved = dc.SaveState();
    m_pDc = &dc;
    const int ran = RunOnPage(dc);
    m_pDc = nullptr;
    dc.RestoreState(saved);
    if (!ran && m_setup == CvSetup::NoMemory)
        ShowMessage(CvSimLiveText::kNoMemory, CvSimLiveText::kCaptionError, MB_OK | MB_ICONERROR);
    return ran;
}

int CCvSimEngine::RunOnPage(DrawContext& dc) {
    m_clientWidth = g_nViewWidth;
    m_clientHeight = g_nViewHeight;
    m_nPoints = 0;
    m_profileCountdown = 0;
    if (m_technique == TechniqueId::Cv && std::fabs(m_in.m_highE - m_in.m_lowE) < 0.01f) {
        ShowRangeError(2);
        return 0;
    }
    if (m_technique == TechniqueId::Lsv && std::fabs(m_finalE - m_in.m_initE) < 0.01f) {
        ShowRangeError(1);
        return 0;
    }
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    SelectFullPage(dc);

    m_font = m_lfText.faceName.empty() ? m_lfLabel : m_lfText;
    m_font.height *= 25;
    m_font.width *= 25;
    dc.SelectFont(m_font);
    const TextMetrics tm = dc.GetTextMetrics();
    m_textY = 3 * tm.externalLeading + tm.height;

    m_iTechnique = m_technique;
    m_bLivePlot = 1;
    m_iViewportX = m_clientWidth;
    m_iViewportY = m_clientHeight;
    m_bGridX = m_bDataGridX;
    m_bGridY = m_bDataGridY;
    m_crCurve = m_curveColour[0];
    m_bDimensionless = m_in.m_bDimensionless;
    m_bConcentrationProfile = 0;
    m_bCurrentDensity = m_bPerArea = m_shown.PerArea();
    SetAxisTitles();
    CreateTools(dc);
    ClearPage(dc);

    m_currentSpan = 2 * m_currentFullScale;
    if (m_bShowProfile) {
        SelectVoltammogramPanel(dc);
        DrawVoltammogramAxes(dc);
        SelectProfilePanel(dc);
        DrawProfileAxes(dc);
        DrawLegend(dc);
        // Selected again after the profile panel, so that the voltammogram's mapping is the
        // current one when the waveform starts.
        SelectVoltammogramPanel(dc);
    } else {
        DrawVoltammogramAxes(dc);
        ResetCurvePen(dc);
        PrepareSymbol(dc);
    }
    dc.SetTextColor(m_textColour);

    // A system other than "Diffusive" or "Surface" (a damaged configuration) and inputs the
    // kernel refuses run nothing: the axes stay and the caller keeps its data set.
    const int ran = RunWaveform(m_in, *this);
    ReleaseTools(dc);
    return ran;
}

int CCvSimEngine::CheckStop() {
    PumpMessages();
    // Stop is tested before Pause, so it wins when both are set.
    if (g_bStopRun) return 1;
    if (g_bPauseRun) return WaitWhilePaused();
    return 0;
}

int CCvSimEngine::WaitWhilePaused() {
    for (;;) {
        PumpMessages();
        g_bReverseScan = 0;  // a reverse asked for during a pause is dropped
        if (g_bStopRun) return 1;
        if (!g_bPauseRun) return 0;
        Sleep(10);
    }
}

void CCvSimEngine::PumpMessages() {
    ::PumpMessages();
}

int CCvSimEngine::TakeReverse() {
    if (!g_bReverseScan) return 0;
    // Cleared on reading, so one request is reported once.
    g_bReverseScan = 0;
    return 1;
}

void CCvSimEngine::AfterAdvance() {
    // Whole milliseconds only: 2500 us sleeps 2 ms, 999 us not at all.
    Delay(m_delayLoop / 1000);
    if (g_bLivePlotRepaint && m_pDc) Redraw(*m_pDc);
}

// 120 ms sleeps 50, 50 and 20, with messages pumped after the first two slices; zero or a negative
// value returns at once.
void CCvSimEngine::Delay(int ms) {
    while (ms > 0 && !g_bStopRun) {
        const int slice = std::min(ms, kDelaySliceMs);
        Sleep(uint32_t(slice));
        ms -= slice;
        if (ms > 0) PumpMessages();
    }
}

void CCvSimEngine::ShowRangeError(int code) {
    MessageBeep(MB_OK);
    const std::string text = code == 1 ? CvSimLiveText::kInitFinalApart : CvSimLiveText::kHighLowApart;
    ShowMessage(text + CvSimLiveText::kWherePotentialsAreSet, CvSimLiveText::kCaptionError,
                MB_OK | MB_ICONERROR);
}
