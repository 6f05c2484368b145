#pragma once
#include <cmath>
#include <memory>

// What a peak search reads besides the points, in one value: a caller that keeps a search's
// results knows them by it. The technique and the X step are those of the whole work object
// (the other routines read them too, and some take the step's sign off), and the sense is
// the one the last search reported, which a selector naming neither sense leaves as it is.
struct PeakSearchInputs {
    int technique = 0;        // a PSA search measures its X step from the points
    float interval = 0.001f;  // the X step
    int polarity = 1;         // the system's polarity: which sense the selectors name
    int shape = 0;            // 0 symmetric peak, 1 diffusive (tailing) peak, 2 wave
    int widthPolarity = 1;    // direction selector of the width-limited search
    float direction = 0;      // direction selector of the automatic search (0 or 1)
    float minHeight = 1e-9f;
    float minWidth = 0.5f;  // the search range, or the smallest half-peak width by width
    float maxWidth = 100.0f;
    int sense = 0;  // 0 peaks are maxima, 1 minima

    bool operator==(const PeakSearchInputs&) const = default;
};

// What the peak search leaves besides its inputs: the peaks' tables, the peak being measured
// and the least-squares window its derivatives last took (the smoothing routines share it).
struct PeakSearchResults {
    static constexpr int kMaxPeaks = 30;
    int m_iOrder = 0;
    int m_nWindow = 5;
    int m_nPeaks = 0;
    int m_iTop = 0, m_iHalfLeft = 0, m_iHalfRight = 0, m_iBoundLeft = 0, m_iBoundRight = 0;
    int m_iWaveLeft = 0, m_iWaveRight = 0;
    int m_iPeakBoundLeft[kMaxPeaks] = {}, m_iPeakBoundRight[kMaxPeaks] = {};
    float m_fHeight = 0, m_fHalfValue = 0, m_fArea = 0, m_fFoot = 0;
    float m_fBaseX1 = 0, m_fBaseX2 = 0, m_fBaseX3 = 0, m_fBaseX4 = 0;
    float m_fBaseY1 = 0, m_fBaseY2 = 0, m_fBaseY3 = 0, m_fBaseY4 = 0;
    float m_fPeakX[kMaxPeaks] = {}, m_fPeakHeight[kMaxPeaks] = {}, m_fHalfX[kMaxPeaks] = {};
    float m_fHalfWidth[kMaxPeaks] = {}, m_fPeakArea[kMaxPeaks] = {};
    float m_fBaseStartX[kMaxPeaks] = {}, m_fBaseStartY[kMaxPeaks] = {};
    float m_fBaseEndX[kMaxPeaks] = {}, m_fBaseEndY[kMaxPeaks] = {};
    float m_fMarkTopX[kMaxPeaks] = {}, m_fMarkTopY[kMaxPeaks] = {};
    float m_fMarkFootX[kMaxPeaks] = {}, m_fMarkFootY[kMaxPeaks] = {};
    float m_fWaveMarkX[kMaxPeaks] = {}, m_fWaveMarkY[kMaxPeaks] = {};
    float m_fWaveEndX[kMaxPeaks] = {}, m_fWaveEndY[kMaxPeaks] = {};
};

// The numerical work object: five float work arrays indexed like the caller's data, a
// 49 x 49 least-squares weight table, the processing parameters and the results. A caller
// builds one on its stack, fills m_pY (and m_pX where needed), calls routines over half-open
// index ranges and reads the results back from the same indexes.
class CDataProc : public PeakSearchResults {
public:
    // The search's outputs under their own names; a caller keeps or restores them whole.
    PeakSearchResults& Found() { return *this; }
    const PeakSearchResults& Found() const { return *this; }
    // Work arrays of `length` points (the process data length when length < 0). Callers that
    // only touch [0, n) pass n: the results are the same and no data-length arrays are made.
    explicit CDataProc(long length = -1);
    // A work object over the caller's x and y of `length` points (not owned) without work
    // arrays: the peak search runs on it a block of derivatives at a time, with the results
    // of the full object; the routines that need m_pRe, m_pIm or m_pExtra do nothing.
    CDataProc(float* x, float* y, long length);
    ~CDataProc();
    CDataProc(const CDataProc&) = delete;
    CDataProc& operator=(const CDataProc&) = delete;

    long Length() const { return m_nLength; }
    // False when the work arrays could not be allocated: every routine then does nothing.
    bool IsValid() const { return m_nLength > 0; }

    // Least squares (Savitzky-Golay).
    void Smooth(int start, int end);
    void Derivative(int start, int end);
    // False (and m_pRe untouched) when the range or the window cannot carry the polynomial.
    bool SgConvolve(int start, int end);
    void BuildSgTable(int m, int degree, int deriv);
    float SgWeight(int i, int t, int m, int degree, int deriv) const;
    static float GramPolynomial(int i, int m, int k, int deriv);
    static float GenFactorial(int a, int b);
    void SmoothTail(int start, int end);
    void SmoothEnds(int start, int end);
    // Filter values (the rows of the weight table `table` over a window of 2m + 1 points) of
    // m_pY over [start, end) for the positions [from, to) into out[0, to - from).
    void SgValues(const float* table, int m, int start, int end, int from, int to,
                  float* out) const;

    // Fourier routines.
    void Fft(long n);
    void FftSmooth(int start, int end);
    void FftNotch(int start, int end);
    void FftBandPass(long n, long bin);
    void FftInterpolate(int start, int end, int factor);
    void FourierSpectrum(int start, int end);

    // Integration and arithmetic (Integration.cpp).
    void Integrate(int start, int end);
    void MathOperation(int code);

    // Least-squares straight line over the work points [start, end). False when it has no
    // line: fewer than 3 points, or all at one X (the slope is undefined); slope, intercept
    // and correlation are then 0.
    bool LinearRegression(int start, int end);
    // The same line through the points that forEach(visit) hands to visit(x, y), in the same
    // order each time (it is called twice).
    template <class ForEach>
    bool LinearRegressionOf(ForEach forEach);

    // Semi-integral of m_pY over [start, end) in place (SemiIntegral.cpp); SemiIntegDeriv
    // gives the semi-derivative with m_iSemiMode 0, else the semi-integral. False, with the
    // data unchanged, for a semi-derivative without a usable X increment (0 or not finite).
    void SemiIntegral(int start, int end);
    bool SemiIntegDeriv(int start, int end);
    void SemiIntegFft(int start, int end);
    // Above this many points the semi-integral convolves by transform instead of directly.
    static constexpr int kDirectSemiLimit = 65536;

    // Polynomial baseline (Baseline.cpp). Matrices are indexed from 1.
    static constexpr int kMatrixSide = 31;
    using Matrix = double[kMatrixSide][kMatrixSide];
    void FitBaselineOrthogonal(int fitPoints, int order);
    void FitBaselineSampled();
    double ChiSquare(const double* coef) const;
    static void FitPolynomial(int order, const double* x, const double* y, double* coef);
    void EvaluateBaseline(const double* coef);
    static void InvertMatrix(int n, Matrix& a, Matrix& inverse);
    static void GaussJordan(int n, Matrix& a);
    static void MatrixTimesVector(int n, const Matrix& m, const double* v, double* out);

    // Peak search and measurement (PeakSearch.cpp): peaks of m_pY over [start, end) with
    // abscissae m_pX, measured against a straight baseline into the 30-entry tables.
    // Without work arrays the search makes its derivatives in runs of 2^kDerivativeRunBits
    // points and keeps the last kDerivativeRuns of them (one run per slot).
    static constexpr int kDerivativeRunBits = 8;
    static constexpr long kDerivativeRuns = 512;
    void FindPeaks(int start, int end);
    void FindPeaksByWidth(int start, int end);
    // The same search over arrays of the caller's that it only reads (a view's shown values),
    // in place of m_pX and m_pY.
    void FindPeaksIn(const float* x, const float* y, int start, int end, bool byWidth);
    int FindPeakLeft(int from, int to, int sense) const;
    int FindPeakRight(int from, int to, int sense) const;
    void MeasurePeak();
    void MeasurePeakDiffusive();
    void MeasurePeakWave();

    // The peak search's inputs; the technique, the X step and the sense are kept in it for
    // every routine, under their own names too.
    PeakSearchInputs m_search;
    int& m_iTechnique = m_search.technique;
    float& m_fInterval = m_search.interval;
    int& m_iPeakSense = m_search.sense;

    int m_bNotch = 0, m_bHarmonic2 = 0, m_bHarmonic3 = 0;
    int m_iLineFreq = 60;
    int m_nPoints = 0;
    int m_nFitPoints = 0;
    int m_iSmoothMode = 0;
    int m_nSmoothPoints = 7;
    int m_nDerivPoints = 7;
    int m_iDerivOrder = 1;
    int m_iSemiMode = 0;
    int m_iFourierAxis = 0;
    int m_bFourierLog = 0;
    int m_iFourierType = 0;
    float m_fScanRate = 0.1f;
    float m_fStepTime = 0.1f;
    float m_fOperand = 0;
    float m_fCutoff = 30.0f;
    float m_fNotchWidth = 10.0f;
    float m_fSlope = 0, m_fIntercept = 0, m_fCorrCoef = 0;

    float m_fPeakRef = 1e-6f;  // carried for the callers; the search does not read it

    double m_dCoef[kMatrixSide] = {};

    float* m_pX = nullptr;
    float* m_pY = nullptr;
    float* m_pRe = nullptr;
    float* m_pIm = nullptr;
    float* m_pExtra = nullptr;
    float* m_pWeight = nullptr;  // 49 x 49, row = evaluation position + 24

private:
    // Trend line of the Fourier filters: mean of the first and of the last 8 points.
    void Trend(int start, int end, float& a, float& slope) const;
    // Detrended range zero-padded to N in m_pRe/m_pIm and transformed; 0 when N does not fit.
    long TransformDetrended(int start, int end, float& a, float& slope);
    // |dt| of the filters, 0 when it is zero or not finite.
    float FilterStep() const;
    void SemiIntegralByTransform(int start, int end, double g);
    void InverseFft(long n);
    // [start, end) lies within the arrays, and the work arrays are there.
    bool RangeOk(int start, int end) const;
    // [start, end) lies within m_pX and m_pY.
    bool DataRangeOk(int start, int end) const;
    // The half window of the least-squares filter of order m_iOrder over m_nWindow points
    // on [start, end) of n points; -1 when the window cannot carry the polynomial.
    int SgHalfWindow(int n) const;
    // `table` made for (m, degree, deriv) unless `key` says it already holds that table.
    void UseSgTable(float* table, int (&key)[3], int m, int degree, int deriv) const;
    int EndSmoothingWindow(int start, int end);
    // Peak search helpers (PeakSearch.cpp).
    float BaseAt(int k) const;
    float BaseOf(float x) const;  // the baseline at X = x
    float Residual(int k) const { return ReadY()[k] - BaseAt(k); }
    // The arrays the search reads: m_pX and m_pY, or the caller's during FindPeaksIn.
    const float* ReadX() const { return m_pReadX ? m_pReadX : m_pX; }
    const float* ReadY() const { return m_pReadY ? m_pReadY : m_pY; }
    const float* m_pReadX = nullptr;
    const float* m_pReadY = nullptr;
    template <class D>
    static int ScanLeft(D& d, int from, int to, int sense);
    template <class D>
    static int ScanRight(D& d, int from, int to, int sense);
    template <class D>
    void SearchAutomatic(int start, int end, D& d1, D& test, long b, int h, int sense);
    template <class D>
    void SearchByWidth(int start, int end, D& d, long dmin, long dmax);
    void MeasureTopAndArea(bool areaToTop);
    int NearestHalfHeight(int first, int last);
    void RecordPeak(int shape);

    // The walk the automatic search made before its scans were shared between candidates,
    // kept by the tests to hold the search to the same peaks.
    friend struct PlainPeakSearch;

    long m_nLength = 0;
    long m_nFftLength = 0;  // size of m_pRe / m_pIm (a power of two >= m_nLength)
    std::unique_ptr<float[]> m_x, m_y, m_re, m_im, m_extra, m_weight;
    // The (m, degree, deriv) m_pWeight holds, m < 0 before any; the second table of the
    // block-wise search and its key.
    int m_weightKey[3] = {-1, 0, 0};
    std::unique_ptr<float[]> m_weight2;
    int m_weight2Key[3] = {-1, 0, 0};
    // Room for two caches of derivative runs of m_nBlock points each (the object without
    // work arrays).
    std::unique_ptr<float[]> m_block;
    long m_nBlock = 0;
    // Transform twiddles: m_nTwiddleHalf real parts, then as many imaginary parts. The
    // transform works through blocks of kFftBlock points while they stay in cache.
    static constexpr long kFftBlock = 8192;
    long m_nTwiddleHalf = 0;
    std::unique_ptr<double[]> m_twiddle;
    double* m_pTwiddle = nullptr;
};

template <class ForEach>
bool CDataProc::LinearRegressionOf(ForEach forEach) {
    m_fSlope = m_fIntercept = m_fCorrCoef = 0.0f;
    long count = 0;
    double sx = 0, sy = 0;
    forEach([&](float x, float y) { sx += x, sy += y, ++count; });
    if (count < 3) return false;
    const double n = double(count);
    const double mx = sx / n, my = sy / n;
    double sxx = 0, syy = 0, sxy = 0;
    forEach([&](float x, float y) {
        const double dx = x - mx, dy = y - my;
        sxx += dx * dx, syy += dy * dy, sxy += dx * dy;
    });
    if (!(sxx > 0) || !std::isfinite(sxx)) return false;
    m_fSlope = float(sxy / sxx);
    m_fIntercept = float(my - sxy / sxx * mx);
    const double d = std::sqrt(sxx * syy);
    m_fCorrCoef = d != 0 ? float(sxy / d) : 0.0f;
    return true;
}
