#pragma once
#include <string>

class DrawContext;

// The document's CV fitting engine. Until the CV simulation and fitting subsystem lands this
// holds only the state the view reads, with values that mean "no fit", and drawing calls that
// draw nothing.
class CCvFitEngine {
public:
    CCvFitEngine() = default;
    ~CCvFitEngine() = default;
    int m_bFitting = 0;
    int m_bStopRequest = 0;
    int m_bClickRequest = 0;  // a left press on the view while the fit runs

    // Read and written by the view's present data plot.
    int m_bFitRequest = 0;   // Sim/CV Fitting: the next paint starts the fit
    int m_bLiveDisplay = 0;  // the engine draws the data itself
    int m_bHeaderShown = 0;  // a header line was shown when the fit began
    float m_fXScale = 0, m_fYScale = 0;  // logical units per data unit
    float m_fXMax = 0, m_fXMin = 0;      // X range stored at the last fit
    int m_nClientWidth = 0, m_nClientHeight = 0;
    float m_fFitLimitHigh = 0, m_fFitLimitLow = 0;  // the fit window's potential marks

    void DrawFitReport(DrawContext& dc, int mode);
    void DrawElapsedTime(DrawContext& dc, int mode);
    void DrawFitWindow(DrawContext& dc);
    // Removes trailing zeros after the decimal point, then a trailing point; returns the length.
    static int TrimTrailingZeros(std::string& text);
    // Shortens the exponent of a number text in place: the plus sign and the leading zeros
    // of the exponent go (1.0e-005 -> 1.0e-5, 2.5e+003 -> 2.5e3); a zero exponent goes with
    // its e (1.500e+000 -> 1.500).
    static void TrimExponent(std::string& text);
};

// Number of CV fitting calls in progress (0 when none).
extern int g_nCvFitDepth;
