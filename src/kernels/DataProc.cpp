#include "kernels/DataProc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <new>
#include <vector>

#include "app/Globals.h"
#include "kernels/BitReversal.h"
#include "kernels/CentreRow.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

namespace {
constexpr int kTableSide = 49;
constexpr int kTableCentre = 24;
constexpr double kTwoPi = 6.28318530717959;

// The twiddle factors e^(2 pi i m / span), m = 0, 1, ..., by the double-precision recurrence
// w <- w + w (-2 sin^2(theta / 2)) + i w sin(theta), handed out in consecutive runs.
class Twiddles {
public:
    explicit Twiddles(long span) {
        const double theta = kTwoPi / double(span);
        const double sh = std::sin(0.5 * theta);
        m_stepR = -2.0 * sh * sh;
        m_stepI = std::sin(theta);
    }
    void Next(double* outR, double* outI, long count) {
        for (long m = 0; m < count; ++m) {
            outR[m] = m_wr;
            outI[m] = m_wi;
            const double wt = m_wr;
            m_wr = m_wr + m_wr * m_stepR - m_wi * m_stepI;
            m_wi = m_wi + m_wi * m_stepR + wt * m_stepI;
        }
    }

private:
    double m_wr = 1.0, m_wi = 0.0, m_stepR = 0.0, m_stepI = 0.0;
};

// The butterflies of one run: point m of the lower half a against point m of the upper half
// b with twiddle m, for m in [0, count). The halves never overlap, which lets the compiler
// keep the run in vector registers.
void ButterflyRun(float* __restrict aRe, float* __restrict aIm, float* __restrict bRe,
                  float* __restrict bIm, const double* __restrict wr,
                  const double* __restrict wi, long count) {
    for (long m = 0; m < count; ++m) {
        const float tr = float(wr[m] * bRe[m] - wi[m] * bIm[m]);
        const float ti = float(wr[m] * bIm[m] + wi[m] * bRe[m]);
        bRe[m] = aRe[m] - tr;
        bIm[m] = aIm[m] - ti;
        aRe[m] += tr;
        aIm[m] += ti;
    }
}

long NextPowerOfTwo(long n) {
    long p = 2;
    while (p < n) p <<= 1;
    return p;
}

std::unique_ptr<float[]> Cleared(long n) {
    if (n <= 0) return nullptr;
    return std::unique_ptr<float[]>(new (std::nothrow) float[size_t(n)]());
}
}  // namespace

CDataProc::CDataProc(long length) {
    if (length < 0) length = g_nDataLength;
    m_x = Cleared(length);
    m_y = Cleared(length);
    m_extra = Cleared(length);
    const long fft = length > 0 ? NextPowerOfTwo(length) : 0;
    m_re = Cleared(fft);
    m_im = Cleared(fft);
    m_weight = Cleared(kTableSide * kTableSide);
    // The twiddles of the spans within a block, made once: span 2h at [h - 1, 2h - 1). Longer
    // transforms add room for one block of twiddles of a wider span.
    m_nTwiddleHalf = std::min(fft, kFftBlock);
    const long twiddles = fft > kFftBlock ? 4 * kFftBlock : 2 * m_nTwiddleHalf;
    if (fft > 0) m_twiddle.reset(new (std::nothrow) double[size_t(twiddles)]);
    if (m_twiddle)
        for (long half = 1; half < m_nTwiddleHalf; half <<= 1)
            Twiddles(2 * half).Next(&m_twiddle[half - 1], &m_twiddle[m_nTwiddleHalf + half - 1], half);
    if (!m_x || !m_y || !m_extra || !m_re || !m_im || !m_weight || !m_twiddle) {
        // No memory: every routine sees an empty object and changes nothing.
        m_x.reset(), m_y.reset(), m_extra.reset(), m_re.reset(), m_im.reset(), m_twiddle.reset();
        length = 0;
    } else {
        m_nFftLength = fft;
    }
    if (m_weight) std::fill(m_weight.get(), m_weight.get() + kTableSide * kTableSide, 1.0f);
    m_nLength = length;
    m_pX = m_x.get();
    m_pY = m_y.get();
    m_pRe = m_re.get();
    m_pIm = m_im.get();
    m_pExtra = m_extra.get();
    m_pWeight = m_weight.get();
    m_pTwiddle = m_twiddle.get();
}

CDataProc::CDataProc(float* x, float* y, long length) {
    // Room for every run of a short range, for kDerivativeRuns runs of a long one.
    const long run = 1L << kDerivativeRunBits;
    m_nBlock = std::min((std::max(length, 0L) + run - 1) / run, kDerivativeRuns) * run;
    m_weight = Cleared(kTableSide * kTableSide);
    m_weight2 = Cleared(kTableSide * kTableSide);
    if (m_nBlock > 0) m_block.reset(new (std::nothrow) float[size_t(2 * m_nBlock)]);
    if (m_weight && m_weight2 && m_block && x && y && length > 0) {
        std::fill(m_weight.get(), m_weight.get() + kTableSide * kTableSide, 1.0f);
        m_nLength = length;
        m_pX = x;
        m_pY = y;
    } else {
        m_weight.reset(), m_weight2.reset(), m_block.reset();
        m_nBlock = 0;
    }
    m_pWeight = m_weight.get();
}

CDataProc::~CDataProc() = default;

bool CDataProc::DataRangeOk(int start, int end) const {
    return start >= 0 && end > start && end <= m_nLength;
}

bool CDataProc::RangeOk(int start, int end) const {
    return DataRangeOk(start, end) && m_pRe && m_pIm && m_pExtra;
}

// ---- least squares --------------------------------------------------------------------

float CDataProc::GenFactorial(int a, int b) {
    float f = 1.0f;
    for (int j = a - b + 1; j <= a; ++j) f *= float(j);
    return f;
}

// The Gram polynomial of order k (its deriv-th derivative) at position i over the 2m + 1
// points -m..m, by the three-term recurrence; every level is held in single precision.
float CDataProc::GramPolynomial(int i, int m, int k, int deriv) {
    if (k < 0 || deriv < 0) return 0.0f;
    // p[kk][s] for kk = 0..k, s = 0..deriv.
    float p[kTableSide + 2][8] = {};
    const int sMax = std::min(deriv, 7);
    p[0][0] = 1.0f;
    for (int kk = 1; kk <= k && kk <= kTableSide; ++kk) {
        const float denom = float(kk) * float(2 * m - kk + 1);
        const float c1 = denom != 0 ? float(4 * kk - 2) / denom : 0.0f;
        const float c2 = denom != 0 ? float((kk - 1) * (2 * m + kk)) / denom : 0.0f;
        for (int s = 0; s <= sMax; ++s) {
            const float prev = p[kk - 1][s];
            const float prevD = s > 0 ? p[kk - 1][s - 1] : 0.0f;
            const float prev2 = kk >= 2 ? p[kk - 2][s] : 0.0f;
            p[kk][s] = c1 * (float(i) * prev + float(s) * prevD) - c2 * prev2;
        }
    }
    if (k > kTableSide || deriv > sMax) return 0.0f;
    return p[k][deriv];
}

float CDataProc::SgWeight(int i, int t, int m, int degree, int deriv) const {
    float sum = 0.0f;
    for (int k = 0; k <= degree; ++k)
        sum += float(2 * k + 1) * (GenFactorial(2 * m, k) / GenFactorial(2 * m + k + 1, k + 1)) *
               GramPolynomial(i, m, k, 0) * GramPolynomial(t, m, k, deriv);
    return sum;
}

void CDataProc::BuildSgTable(int m, int degree, int deriv) {
    m_weightKey[0] = -1;
    UseSgTable(m_pWeight, m_weightKey, m, degree, deriv);
}

namespace {

// The weight tables made so far in this process. A search of every segment of a long file
// makes a fresh work object a segment, each asking for the same two tables, and making a
// table took longer than searching a segment of 1,000 points. The same function makes the
// same values, so a table taken from here is the one that would be made.
class MadeSgTables {
public:
    using Key = std::array<int, 3>;
    using Values = std::array<float, kTableSide * kTableSide>;
    // Copies the rows and columns -m..m of the table of `key` into `table`; false when none
    // was made.
    bool Take(const Key& key, float* table) {
        std::lock_guard<std::mutex> hold(m_lock);
        for (const Made& made : m_made)
            if (made.key == key) {
                CopyWindow(made.values.data(), table, key[0]);
                return true;
            }
        return false;
    }
    void Keep(const Key& key, const float* table) {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_made.size() >= kMost) m_made.erase(m_made.begin());
        m_made.push_back({key, {}});
        CopyWindow(table, m_made.back().values.data(), key[0]);
    }

private:
    static constexpr size_t kMost = 16;  // a few filters are in use at a time
    struct Made {
        Key key;
        Values values;
    };
    static void CopyWindow(const float* from, float* to, int m) {
        for (int t = -m; t <= m; ++t) {
            const int row = (t + kTableCentre) * kTableSide + kTableCentre;
            std::copy(from + row - m, from + row + m + 1, to + row - m);
        }
    }
    std::mutex m_lock;
    std::vector<Made> m_made;
};

MadeSgTables& TheMadeSgTables() {
    static MadeSgTables tables;
    return tables;
}

}  // namespace

void CDataProc::UseSgTable(float* table, int (&key)[3], int m, int degree, int deriv) const {
    if (!table) return;
    m = std::clamp(m, 0, kTableCentre);
    if (key[0] == m && key[1] == degree && key[2] == deriv) return;
    const MadeSgTables::Key wanted{m, degree, deriv};
    if (!TheMadeSgTables().Take(wanted, table)) {
        for (int t = -m; t <= m; ++t)
            for (int i = -m; i <= m; ++i)
                table[(t + kTableCentre) * kTableSide + (i + kTableCentre)] =
                    SgWeight(i, t, m, degree, deriv);
        TheMadeSgTables().Keep(wanted, table);
    }
    key[0] = m, key[1] = degree, key[2] = deriv;
}

int CDataProc::SgHalfWindow(int n) const {
    int m = m_nWindow > n ? (n - 1) / 2 : m_nWindow / 2;
    m = std::clamp(m, 0, kTableCentre);
    const int degree = std::max(2, m_iOrder);
    // A window no wider than the degree has no unique polynomial (the recurrence divides by 0).
    return 2 * m + 1 <= degree ? -1 : m;
}

void CDataProc::SgValues(const float* table, int m, int start, int end, int from, int to,
                         float* out) const {
    auto W = [table](int t, int j) {
        return table[(t + kTableCentre) * kTableSide + (j + kTableCentre)];
    };
    const int n = end - start;
    const float* y = ReadY();
    // The first and the last m points take the rows of their own positions in the window.
    for (int p = std::max(0, from - start); p < std::min(m, to - start); ++p) {
        float head = 0.0f;
        for (int j = -m; j <= m; ++j) head += W(p - m, j) * y[start + m + j];
        out[start + p - from] = head;
    }
    for (int p = std::max(0, from - (end - m)); p < std::min(m, to - (end - m)); ++p) {
        float tail = 0.0f;
        for (int j = -m; j <= m; ++j) tail += W(p + 1, j) * y[start + n - m - 1 + j];
        out[end - m + p - from] = tail;
    }
    // Interior: the centre weight, then the pairs at +-j, so that antisymmetric (derivative)
    // weights cancel exactly on a constant.
    const int first = std::max(m, from - start), last = std::min(n - m - 1, to - start - 1);
    if (first <= last)
        centre_row::Apply(table + kTableCentre * kTableSide + kTableCentre, m, y + start + first,
                          last - first + 1, out + start + first - from);
}

bool CDataProc::SgConvolve(int start, int end) {
    if (!RangeOk(start, end) || !m_pWeight) return false;
    const int m = SgHalfWindow(end - start);
    if (m < 0) return false;
    UseSgTable(m_pWeight, m_weightKey, m, std::max(2, m_iOrder), m_iOrder);
    SgValues(m_pWeight, m, start, end, start, end, m_pRe + start);
    return true;
}

void CDataProc::Smooth(int start, int end) {
    if (!RangeOk(start, end)) return;
    if (m_iSmoothMode == 0) {
        if (end - start < 5) return;
        m_iOrder = 0;
        m_nWindow = m_nSmoothPoints;
        if (SgConvolve(start, end)) std::copy(m_pRe + start, m_pRe + end, m_pY + start);
    } else if (m_iSmoothMode == 1) {
        FftSmooth(start, end);
    }
}

void CDataProc::Derivative(int start, int end) {
    if (!RangeOk(start, end) || end - start < 7) return;
    if (m_fInterval < 0) m_fInterval = -m_fInterval;
    if (m_fInterval == 0 || !std::isfinite(m_fInterval)) return;  // no X step: no slope
    m_iOrder = m_iDerivOrder;
    m_nWindow = m_nDerivPoints;
    if (!SgConvolve(start, end)) return;
    for (int i = start; i < end; ++i) {
        float v = m_pRe[i];
        for (int k = 0; k < m_iDerivOrder; ++k) v /= m_fInterval;
        m_pY[i] = v;
    }
}

// The half window of the end smoothing over start..end with its weights built; -1 when the
// range is bad or shorter than one window.
int CDataProc::EndSmoothingWindow(int start, int end) {
    if (!RangeOk(start, end)) return -1;
    const int n = end - start;
    m_iOrder = 0;
    m_nWindow = m_nSmoothPoints;
    const int m = std::clamp(m_nWindow > n ? (n - 1) / 2 : m_nWindow / 2, 0, kTableCentre);
    if (2 * m + 1 > n || 2 * m + 1 <= 2 || !m_pWeight) return -1;
    UseSgTable(m_pWeight, m_weightKey, m, 2, 0);
    return m;
}

void CDataProc::SmoothTail(int start, int end) {
    const int m = EndSmoothingWindow(start, end);
    if (m < 0) return;
    const int n = end - start;
    for (int p = 0; p < m; ++p) {
        float s = 0.0f;
        for (int j = -m; j <= m; ++j)
            s += m_pWeight[(p + 1 + kTableCentre) * kTableSide + j + kTableCentre] *
                 m_pY[start + n - m - 1 + j];
        m_pRe[start + n - m + p] = s;
    }
    std::copy(m_pRe + end - m, m_pRe + end, m_pY + end - m);
}

void CDataProc::SmoothEnds(int start, int end) {
    const int m = EndSmoothingWindow(start, end);
    if (m < 0) return;
    const int n = end - start;
    for (int p = 0; p < m; ++p) {
        float head = 0.0f, tail = 0.0f;
        for (int j = -m; j <= m; ++j) {
            head += m_pWeight[(p - m + kTableCentre) * kTableSide + j + kTableCentre] *
                    m_pY[start + m + j];
            tail += m_pWeight[(p + 1 + kTableCentre) * kTableSide + j + kTableCentre] *
                    m_pY[start + n - m - 1 + j];
        }
        m_pRe[start + p] = head;
        m_pRe[start + n - m + p] = tail;
    }
    std::copy(m_pRe + start, m_pRe + start + m, m_pY + start);
    std::copy(m_pRe + end - m, m_pRe + end, m_pY + end - m);
}

// ---- Fourier routines -----------------------------------------------------------------

void CDataProc::Fft(long n) {
    if (n < 2 || n > m_nFftLength || (n & (n - 1)) != 0 || !m_pTwiddle) return;
    float* re = m_pRe;
    float* im = m_pIm;
    bitreversal::Permute(n, [re, im](long i, long j) {
        std::swap(re[i], re[j]);
        std::swap(im[i], im[j]);
    });
    const double* twR = m_pTwiddle;
    const double* twI = m_pTwiddle + m_nTwiddleHalf;
    // Spans up to one block: every block goes through all of them while it is in cache.
    const long block = std::min(n, kFftBlock);
    for (long b = 0; b < n; b += block)
        for (long half = 1; half < block; half <<= 1)
            for (long i = b; i < b + block; i += 2 * half)
                ButterflyRun(re + i, im + i, re + i + half, im + i + half, twR + half - 1,
                             twI + half - 1, half);
    // Wider spans: one pass each, the twiddles made a block at a time and used by every span.
    for (long half = block; half < n; half <<= 1) {
        Twiddles w(2 * half);
        double* wr = m_pTwiddle + 2 * kFftBlock;
        double* wi = wr + kFftBlock;
        for (long m0 = 0; m0 < half; m0 += kFftBlock) {
            w.Next(wr, wi, kFftBlock);
            for (long i = m0; i < n; i += 2 * half)
                ButterflyRun(re + i, im + i, re + i + half, im + i + half, wr, wi, kFftBlock);
        }
    }
    // The butterflies computed the e^(+i...) sum; mirroring the bins gives the forward one.
    for (long k = 1; k < n / 2; ++k) {
        std::swap(re[k], re[n - k]);
        std::swap(im[k], im[n - k]);
    }
}

void CDataProc::InverseFft(long n) {
    for (long k = 0; k < n; ++k) {
        m_pRe[k] /= float(n);
        m_pIm[k] /= -float(n);
    }
    Fft(n);
}

void CDataProc::Trend(int start, int end, float& a, float& slope) const {
    const int n = end - start;
    const int k = std::min(8, n);  // shorter ranges average what they have
    float head = 0.0f, tail = 0.0f;
    for (int j = 0; j < k; ++j) {
        head += m_pY[start + j];
        tail += m_pY[end - k + j];
    }
    a = head / float(k);
    slope = (tail / float(k) - a) / float(n);
}

float CDataProc::FilterStep() const {
    const bool sweep = m_iTechnique == TechniqueId::Cv || m_iTechnique == TechniqueId::Lsv ||
                       m_iTechnique == TechniqueId::Tafel;
    const float dt = std::fabs(sweep ? m_fInterval / m_fScanRate : m_fInterval);
    return std::isfinite(dt) ? dt : 0.0f;
}

long CDataProc::TransformDetrended(int start, int end, float& a, float& slope) {
    if (!RangeOk(start, end)) return 0;
    const long n = end - start;
    const long N = NextPowerOfTwo(n);
    if (N > m_nFftLength) return 0;
    Trend(start, end, a, slope);
    for (long j = 0; j < n; ++j) {
        m_pRe[j] = m_pY[start + j] - (a + slope * float(j));
        m_pIm[j] = 0.0f;
    }
    std::fill(m_pRe + n, m_pRe + N, 0.0f);
    std::fill(m_pIm + n, m_pIm + N, 0.0f);
    Fft(N);
    return N;
}

void CDataProc::FftSmooth(int start, int end) {
    const float dt = FilterStep();
    if (dt == 0) return;
    float a, slope;
    const long N = TransformDetrended(start, end, a, slope);
    if (N == 0) return;
    const double kcd = std::trunc(double(N) * double(m_fCutoff) * double(dt));
    long kc = std::isfinite(kcd) && kcd < double(N) ? long(kcd) : N;
    if (kc < 0) kc = 0;
    if (kc >= N / 2) kc = N / 2 - 1;
    for (long k = kc; k <= N - kc - 1; ++k) m_pRe[k] = m_pIm[k] = 0.0f;
    InverseFft(N);
    for (long j = 0; j < end - start; ++j) m_pY[start + j] = m_pRe[j] + (a + slope * float(j));
}

void CDataProc::FftNotch(int start, int end) {
    const float dt = FilterStep();
    if (dt == 0) return;
    float a, slope;
    const long N = TransformDetrended(start, end, a, slope);
    if (N == 0) return;
    m_bNotch = 1;
    const int harmonics[3] = {1, m_bHarmonic2 ? 2 : 0, m_bHarmonic3 ? 3 : 0};
    for (int h : harmonics) {
        if (h == 0) continue;
        const double f0 = double(h) * m_iLineFreq, w = m_fNotchWidth;
        const double k1d = std::trunc((f0 - w) * double(N) * dt);
        const double k2d = std::trunc((f0 + w) * double(N) * dt);
        if (!(k1d < double(N / 2 - 1))) break;  // this band and the higher ones lie beyond
        const long k1 = std::max(0L, long(k1d));
        const long k2 = k2d >= double(N / 2) ? N / 2 - 1 : long(k2d);
        for (long k = k1; k <= k2; ++k) m_pRe[k] = m_pIm[k] = 0.0f;
        for (long k = N - k2; k <= N - k1 && k < N; ++k) m_pRe[k] = m_pIm[k] = 0.0f;
    }
    InverseFft(N);
    for (long j = 0; j < end - start; ++j) m_pY[start + j] = m_pRe[j] + (a + slope * float(j));
}

void CDataProc::FftBandPass(long n, long bin) {
    if (n < 2 || (n & (n - 1)) != 0 || n > m_nLength || n > m_nFftLength) return;
    std::copy(m_pY, m_pY + n, m_pRe);
    std::fill(m_pIm, m_pIm + n, 0.0f);
    Fft(n);
    auto zero = [&](long from, long to) {
        from = std::max(from, 0L);
        to = std::min(to, n);
        for (long k = from; k < to; ++k) m_pRe[k] = m_pIm[k] = 0.0f;
    };
    zero(0, bin - 20);
    zero(bin + 20, n - bin - 20);
    zero(n - bin + 20, n);
    InverseFft(n);
    std::copy(m_pRe, m_pRe + n, m_pY);
}

// Zero insertion in the middle of the spectrum: the record is resampled f times more densely,
// the original points keeping their values f positions apart.
void CDataProc::FftInterpolate(int start, int end, int factor) {
    if (!RangeOk(start, end) || end - start < 2 || factor < 1) return;
    const long n = end - start;
    const long N = NextPowerOfTwo(n);
    const long M = N * factor;
    if (M > m_nFftLength || start + n * factor > m_nLength) return;
    float a, slope;
    if (TransformDetrended(start, end, a, slope) == 0) return;
    for (long k = N - 1; k >= N / 2; --k) {  // from the top down: the ranges may overlap
        m_pRe[k + M - N] = m_pRe[k];
        m_pIm[k + M - N] = m_pIm[k];
    }
    std::fill(m_pRe + N / 2, m_pRe + M - N / 2, 0.0f);
    std::fill(m_pIm + N / 2, m_pIm + M - N / 2, 0.0f);
    for (long k = 0; k < M; ++k) {
        m_pRe[k] /= float(N);
        m_pIm[k] /= -float(N);
    }
    Fft(M);
    const float step = slope / float(factor);
    for (long j = 0; j < n * factor; ++j) m_pY[start + j] = m_pRe[j] + a + float(j) * step;
}

void CDataProc::FourierSpectrum(int start, int end) {
    if (!RangeOk(start, end)) return;
    const long n = end - start;
    const long N = NextPowerOfTwo(n);
    if (N > m_nFftLength) return;
    std::copy(m_pY + start, m_pY + end, m_pRe);
    std::fill(m_pIm, m_pIm + N, 0.0f);
    std::fill(m_pRe + n, m_pRe + N, 0.0f);
    Fft(N);
    m_nPoints = int(N);
    auto put = [&](long index, float v) {
        if (index >= m_nLength) return;
        if (m_bFourierLog) v = v < 1e-38f ? -38.0f : std::log10(v);
        m_pY[index] = v;
    };
    const float fn = float(N);
    for (long k = 0; k < N; ++k) {
        if (k < m_nLength) {
            float x = float(k);
            if (m_iFourierAxis != 0) {
                x = float(k) / (fn * m_fInterval);
                if (m_iFourierAxis == 1 &&
                    (m_iTechnique == TechniqueId::Cv || m_iTechnique == TechniqueId::Lsv))
                    x *= m_fScanRate;
                else if (m_iFourierAxis == 1 && TechniqueSets::kStepPeriodTiming.Has(m_iTechnique))
                    x *= m_fInterval / m_fStepTime;
            }
            m_pX[k] = x;
        }
        const float re = m_pRe[k], im = m_pIm[k];
        // Type 1 is the real part and type 2 the imaginary part; the magnitude layout keeps
        // Re/N at [N, 2N) and Im/N at [2N, 3N), in the order the listing names them.
        if (m_iFourierType == 0) {
            put(k, std::sqrt(re * re + im * im) / fn);
            if (N <= 32768) {
                put(k + N, re / fn);
                put(k + 2 * N, im / fn);
            }
        } else if (m_iFourierType == 1) {
            put(k, re / fn);
        } else {
            put(k, im / fn);
        }
    }
}

// ---- regression -----------------------------------------------------------------------

bool CDataProc::LinearRegression(int start, int end) {
    if (!DataRangeOk(start, end)) start = end = 0;
    return LinearRegressionOf([&](auto visit) {
        for (int i = start; i < end; ++i) visit(m_pX[i], m_pY[i]);
    });
}
