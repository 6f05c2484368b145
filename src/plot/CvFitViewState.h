#pragma once

// What the view and the CV fit share while a fit runs and after it: the requests the view and
// the run-control commands make, and the plot frame the view hands the fit. The fit engine
// holds it; the view reaches it through its hooks.
struct CvFitViewState {
    int m_bFitting = 0;
    int m_bStopRequest = 1;  // Stop Run, Esc, a refused fit
    int m_bClickRequest = 0;  // a left click ends the closing prompt
    int m_bFitRequest = 0;   // Sim/CV Fitting: the next paint starts the fit
    int m_bLiveDisplay = 0;  // the engine draws the data itself
    int m_bHeaderShown = 0;  // a header line was shown when the fit began
    float m_fXScale = 0, m_fYScale = 0;  // logical units per data unit
    float m_fXMax = 0, m_fXMin = 0;      // X range stored at the last fit (max at the left edge)
    int m_nClientWidth = 0, m_nClientHeight = 0;
    float m_fFitLimitHigh = 0, m_fFitLimitLow = 0;  // the displayed fit window
    float m_fYMin = 0, m_fYMax = 0;  // the current range the axes were drawn with
};
