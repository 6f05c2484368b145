#pragma once
#include <memory>

// The numerical work object: five float work arrays indexed like the caller's data, a
// 49 x 49 least-squares weight table, the processing parameters and the results. A caller
// builds one on its stack, fills m_pY (and m_pX where needed), calls routines over half-open
// index ranges and reads the results back from the same indexes.
class CDataProc {
public:
    // Work arrays of `length` points (the process data length when length < 0). Callers that
    // only touch [0, n) pass n: the results are the same and no data-length arrays are made.
    explicit CDataProc(long length = -1);
    ~CDataProc();
    CDataProc(const CDataProc&) = delete;
    CDataProc& operator=(const CDataProc&) = delete;

    long Length() const { return m_nLength; }

    // Least squares (Savitzky-Golay).
    void Smooth(int start, int end);
    void Derivative(int start, int end);
    void SgConvolve(int start, int end);
    void BuildSgTable(int m, int degree, int deriv);
    float SgWeight(int i, int t, int m, int degree, int deriv) const;
    static float GramPolynomial(int i, int m, int k, int deriv);
    static float GenFactorial(int a, int b);
    void SmoothTail(int start, int end);
    void SmoothEnds(int start, int end);

    // Fourier routines.
    void Fft(long n);
    void FftSmooth(int start, int end);
    void FftBandPass(long n, long bin);
    void FourierSpectrum(int start, int end);

    // Least-squares straight line over the work points [start, end).
    void LinearRegression(int start, int end);

    int m_iPolarity = 1;
    int m_bNotch = 0, m_bHarmonic2 = 0, m_bHarmonic3 = 0;
    int m_iTechnique = 0;
    int m_iLineFreq = 60;
    int m_nPoints = 0;
    int m_nFitPoints = 0;
    int m_iOrder = 0;
    int m_nWindow = 5;
    int m_iSmoothMode = 0;
    int m_nSmoothPoints = 7;
    int m_nDerivPoints = 7;
    int m_iDerivOrder = 1;
    int m_iSemiMode = 0;
    int m_iSpecAxis = 0;
    int m_bSpecLog = 0;
    int m_iSpecType = 0;
    float m_fScanRate = 0.1f;
    float m_fInterval = 0.001f;
    float m_fStepTime = 0.1f;
    float m_fCutoff = 30.0f;
    float m_fSlope = 0, m_fIntercept = 0, m_fCorrCoef = 0;

    float* m_pX = nullptr;
    float* m_pY = nullptr;
    float* m_pRe = nullptr;
    float* m_pIm = nullptr;
    float* m_pExtra = nullptr;
    float* m_pWeight = nullptr;  // 49 x 49, row = evaluation position + 24

private:
    // Trend line of the Fourier filters: mean of the first and of the last 8 points.
    void Trend(int start, int end, float& a, float& slope) const;
    void InverseFft(long n);
    bool RangeOk(int start, int end) const;

    long m_nLength = 0;
    long m_nFftLength = 0;  // size of m_pRe / m_pIm (a power of two >= m_nLength)
    std::unique_ptr<float[]> m_x, m_y, m_re, m_im, m_extra, m_weight;
};
