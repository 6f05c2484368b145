#pragma once
#include "cvsim/CvKernel.h"

class DrawContext;

// The live CV simulation: runs the kernel's waveform driver inside the view's paint, writes a
// status line per step, and answers Stop, Pause/Resume and Reverse Scan through the run flags.
// One engine serves one simulation; its arrays live and die with it.
class CCvSimEngine : public CvKernel, public CvKernelHooks {
public:
    explicit CCvSimEngine(DrawContext& dc) : m_dc(dc) {}

    // 1 when a simulation ran (complete or stopped), 0 when it was refused (window too narrow,
    // unknown system, bad inputs, no memory); nothing is stored then.
    int Run();

    int m_technique = 0;                // 0 CV, 1 LSV
    float m_finalE = 0;                 // V, checked for LSV
    int m_delayLoop = 0;                // us after each step
    float m_currentFullScale = 1e-15f;  // A; the current axis is -full scale..+full scale
    int m_textY = 0;
    int m_clientWidth = 0, m_clientHeight = 0;

    int CheckStop() override;
    int TakeReverse() override;
    void OnPoint(const CvPoint& point) override;
    void AfterAdvance() override;

    int WaitWhilePaused();
    // A paint asked for during the simulation: take the view's size again.
    void Redraw();
    void AutoscaleCurrent(float value);
    void ShowRangeError(int code);
    // Sleeps `ms` in slices with messages pumped between them; a stop ends it early.
    void Delay(int ms);

private:
    DrawContext& m_dc;
};

// The full scale that holds |value|: 2, 5 or 10 times a power of ten.
float CurrentFullScaleFor(float value);
