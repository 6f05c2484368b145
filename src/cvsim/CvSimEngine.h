#pragma once
#include "cvsim/CvKernel.h"
#include "plot/GraphDraw.h"
#include "results/PerArea.h"

class DrawContext;

// The live CV simulation: a graph drawer that runs the kernel's waveform driver inside the
// view's paint, draws the voltammogram point by point (beside a panel of concentration
// profiles when asked), writes a status line per step, and answers Stop, Pause/Resume and
// Reverse Scan through the run flags. One engine serves one simulation; its arrays live and
// die with it, and it leaves the paint's context as it found it.
class CCvSimEngine : public CGraphDraw, public CvKernel, public CvKernelHooks {
public:
    CCvSimEngine() = default;

    // 1 when a simulation ran (complete or stopped), 0 when it was refused (window too narrow,
    // unknown system, bad inputs, no memory); nothing is stored then.
    int Run(DrawContext& dc);

    // Inputs besides the kernel's m_in.
    int m_technique = 0;        // 0 CV, 1 LSV
    float m_finalE = 0;         // V, checked for LSV
    int m_delayLoop = 0;        // us after each step
    int m_bShowProfile = 0;     // the concentration profile panel beside the voltammogram
    float m_concRange = 1, m_distRange = 1;  // profile panel: Y and X upper limits
    int m_bPotentialPositiveLeft = 0, m_bCurrentPositiveUp = 1;  // System Setup
    int m_bFlipX = 0, m_bFlipY = 0;          // the document's X and Y Invert options
    int m_bDataGridX = 1, m_bDataGridY = 1;  // grid options of data plots (voltammogram)
    COLORREF m_curveColour[10] = {};  // 0 voltammogram and legend caption, 1..9 the species
    COLORREF m_textColour = 0;        // status line
    // How the document shows the simulated current: per cm^2 with Current Density, so that the
    // live plot says what the plot of the stored result will.
    AreaShown m_shown;

    // Display state.
    float m_currentFullScale = 1e-15f;  // A; the current axis is -full scale..+full scale
    float m_currentSpan = 2e-15f;       // Y max - Y min of the voltammogram panel
    float m_voltRange[4] = {};          // voltammogram panel X min, X max, Y min, Y max
    float m_profileRange[4] = {};       // profile panel X min, X max, Y min, Y max
    LogFont m_font;                     // the status and legend font, scaled for the page
    int m_textY = 0;                    // status line height, logical units
    int m_clientWidth = 0, m_clientHeight = 0;

    // Kernel hooks.
    int CheckStop() override;
    int TakeReverse() override;
    void OnPoint(const CvPoint& point) override;
    void AfterAdvance() override;

    int WaitWhilePaused();
    void PumpMessages();
    void SelectVoltammogramPanel(DrawContext& dc);
    void SelectProfilePanel(DrawContext& dc);
    // A paint asked for during the simulation: the page at the view's new size, axes and
    // every stored point (the profile curves come back at the next profile step).
    void Redraw(DrawContext& dc);
    // Widens the current axis to hold `value` (2-5-10 steps) and replots the voltammogram.
    void AutoscaleCurrent(DrawContext& dc, float value);
    int IsPotentialAxisReversed() const;
    int IsCurrentAxisReversed() const;
    void ShowRangeError(int code);
    // Sleeps `ms` in slices with messages pumped between them; a stop ends it early.
    void Delay(int ms);

private:
    int RunOnPage(DrawContext& dc);
    void SelectFullPage(DrawContext& dc);
    void SelectPanel(DrawContext& dc, int left);
    void UseVoltammogramSettings();
    void DrawAxesKeepingLimits(DrawContext& dc, float limits[4]);
    void DrawVoltammogramAxes(DrawContext& dc);
    void DrawProfileAxes(DrawContext& dc);
    void DrawLegend(DrawContext& dc);
    void DrawProfiles(DrawContext& dc);
    void ReplotPoints(DrawContext& dc);
    float Fold(float value) const;
    void DrawStatus(DrawContext& dc, const CvPoint& point);

    DrawContext* m_pDc = nullptr;  // the paint's context while Run executes
    int m_profileCountdown = 0;    // steps to the next profile redraw; 0 before the first step
};

// The full scale that holds |value|: 2, 5 or 10 times a power of ten.
float CurrentFullScaleFor(float value);
