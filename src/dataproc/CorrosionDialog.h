#pragma once
#include <vector>

#include "platform/Dialog.h"

// The corrosion-rate dialog: Tafel lines on a cathodic and an anodic potential window of one
// sweep segment, the polarisation resistance around the equilibrium potential, the
// corrosion current and rates.
class CCorr : public Dialog {
public:
    CCorr(const float* potentials, const float* currents, int points);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;
    void OnSelChange(int id) override;

    bool Calculate();
    void OnFit();
    void DefaultRanges();
    void SegmentRange();

    float m_fPolarR = 0, m_fEeq = 0, m_fAnodicHigh = 0, m_fCathodicHigh = 0, m_fAnodicLow = 0,
          m_fCathodicLow = 0, m_fAnodicSlope = 0, m_fCathodicSlope = 0, m_fCorrCurrent = 0;
    int m_iSegment = -1;
    float m_fRateAngstrom = 0, m_fArea = 0, m_fDensity = 0, m_fFormulaWeight = 0,
          m_fElectrons = 0, m_fRateMil = 0;
    int m_bFixAnodic = 0, m_bFixCathodic = 0;
    float m_fTafelRange = 0.06f, m_fAnodicIntercept = 0, m_fCathodicIntercept = 0,
          m_fRateGram = 0;
    int m_bNoCathodic = 0, m_bNoAnodic = 0;
    int m_iSegStart = 0, m_iSegEnd = 0, m_nPoints = 0, m_nSegments = 1;
    int m_iFitLow = 0, m_iFitHigh = 0;
    int m_iAnodicLow = 0, m_iAnodicHigh = 0, m_iCathodicLow = 0, m_iCathodicHigh = 0;
    int m_iEeqIndex = 0;
    float m_fE1 = 0, m_fE2 = 0, m_fEHigh = 0, m_fELow = 0, m_fStep = 0.001f;
    float m_fFitSlope = 0, m_fFitIntercept = 0, m_fFitCorr = 0;
    float m_fAnodicLogSlope = 0, m_fCathodicLogSlope = 0;
    std::vector<float> m_pE, m_pI;  // copies of the acquired potentials and currents

    static void ShowCorrError(int code);

private:
    // First and last index of the points between bounds u and l in the segment.
    void LocateWindow(float u, float l, int& first, int& last) const;
    // Regression over [first, last] of log10 |i| (mode 1) or i (mode 0) against E; false
    // when the window holds fewer than three points.
    bool FitIndexRange(int first, int last, int mode);
    bool FitWindow(float u, float l, int mode);
    // The line's log10 current at e of a Tafel fit of the window (0 when it is too short).
    float LogCurrentAt(float u, float l, float e);
    // How near a bound a stored potential lies on it.
    float OnBound() const;
    float SmallestCurrentPotential() const;
    bool CurrentChangesSign() const;
    void Show(int id, const char* fmt, float value);
};
