#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Dialog.h"

// The earlier "iR Compensation": test settings, automatic or manual compensation, once or
// always, and the results of a test when there are any. Its Test button does nothing and it
// sends nothing; the test-support routines it carries take and return plain numbers.
class CIrComp : public Dialog {
public:
    CIrComp();
    bool OnInitDialog() override;
    void OnCommand(int id) override;

    float m_fStepAmplitude = 0, m_fCompLevel = 0, m_fManualResistance = 0, m_fTestPotential = 0,
          m_fOvershoot = 0;
    int m_bTested = 0, m_bCompNextRun = 0, m_bAlways = 0, m_bAutomatic = 1;
    float m_fResistance = 0, m_fRcConstant = 0, m_fCompResult = 0, m_fUncompResistance = 0;
    int m_iModel = 0;  // the link's model, 2360 once opened
    int m_iMode = 0;   // 3: the first sensitivity scale doubles

    // Gain and range search state.
    int m_iGain = 0, m_iRange = 0, m_iHighestRange = 0, m_bOverload = 0;
    int m_iCode16 = 0;
    int m_iCodeHigh = 0, m_iCodeLow = 0;
    double m_dSlope = 0, m_dIntercept = 0, m_dCorrelation = 0;
    float m_fMeasured = 0;
    std::vector<float> m_fX, m_fY;     // samples of FitLine (2048 each)
    std::vector<float> m_fRe, m_fIm;   // the spectrum's real and imaginary parts (2048 each)

    // 1: measure again after a gain or range change; 0: settled.
    int AutoRangeStep(float peak);
    int VoltsToCode16(float volts);   // trunc(V * 65535 / 10 + 0.1), within 0..65535
    uint32_t VoltsToCode32(float volts);
    // Least squares over samples start..end-1, clipped to the buffers; 0 when fewer than 2.
    int FitLine(int start, int end);
    double SensitivityScale(int index) const;
    // In-place radix-2 transform of `count` points (a power of two up to 2048); false else.
    bool Fft(int count);
    // The twelve (x, y) pairs of ExtrapolateFit, and a spare column.
    float m_afFitY[12] = {}, m_afFitX[12] = {}, m_afFitSpare[12] = {};
    // The value at x = 0 of the best of the polynomials of degree 9 down to 2, each through
    // the first d + 1 pairs and scored over all twelve; 1e30 when none scores.
    double ExtrapolateFit();
    // Least-squares polynomial of degree d (1..11) over the first d + 1 pairs into
    // coef[0..d]; false for a degree out of range.
    bool FitPolynomial(int d, double* coef) const;
    // Inverts the n x n matrix held 1-based in a (n up to 30) in place, with full pivoting;
    // a zero pivot is replaced by 1e-40 so a singular matrix gives large, finite numbers.
    static bool GaussJordan(double (*a)[31], int n);
    // Relative RMS misfit of the polynomial of degree d over the first n pairs whose y is
    // above 1e-10; 1e20 when none is.
    double FitError(int n, int d, const double* coef) const;
    // Relay word a + 16 b + 32 c + 64 d with command 120.
    void SetRelays(int a, int b, int c, int d);
    int m_iRelayWord = 0;
    // The instrument-side routines of this variant have no effect.
    void SendCommand(int) {}
    int ReadValue() { return 0; }
    int MeasureValue();  // stores 0: nothing is measured
    void ShowError(int code);

private:
    void ShowNextRunBox();
    void ShowResults();
    int m_shownEnable = -1, m_shownMode = -1;  // the radios, shown from their members
    std::string m_shownResult[4];
};
