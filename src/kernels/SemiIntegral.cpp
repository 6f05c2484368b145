// Semi-integration by the first-order Grünwald sum (the weights are the coefficients of
// (1 - z)^(-1/2)), the semi-derivative as the semi-integral of the first derivative, and the
// Fourier form with the 1/sqrt(k + 1) kernel.
#include <cmath>
#include <complex>
#include <memory>
#include <new>
#include <vector>

#include "kernels/BitReversal.h"
#include "kernels/DataProc.h"

namespace {
using Complex = std::complex<double>;

// e^(-2 pi i k / n) for k < n / 2, the twiddles of every span of a transform of length n. The
// rotation advances by multiplication and is re-anchored every 32 steps, so its error stays
// near the rounding of one product.
bool MakeRoots(long n, std::unique_ptr<Complex[]>& roots) {
    roots.reset(new (std::nothrow) Complex[size_t(n / 2)]);
    if (!roots) return false;
    const double theta = -2 * M_PI / double(n);
    const Complex step = std::polar(1.0, theta);
    Complex w = 1.0;
    for (long k = 0; k < n / 2; ++k) {
        if (k % 32 == 0) w = std::polar(1.0, theta * double(k));
        roots[size_t(k)] = w;
        w *= step;
    }
    return true;
}

// In-place radix-2 transform of length n (a power of two) with the roots of MakeRoots;
// forward, or backward (unscaled) through the conjugate roots. Each span works through
// contiguous runs of points.
void TransformInPlace(Complex* z, long n, const Complex* roots, bool backward) {
    bitreversal::Permute(n, [z](long i, long j) { std::swap(z[i], z[j]); });
    const double sign = backward ? -1.0 : 1.0;
    for (long half = 1; half < n; half <<= 1) {
        const long stride = n / (2 * half);
        for (long i = 0; i < n; i += 2 * half)
            for (long m = 0; m < half; ++m) {
                const Complex w = roots[m * stride];
                const double wr = w.real(), wi = sign * w.imag();
                Complex& a = z[i + m];
                Complex& b = z[i + m + half];
                const double tr = wr * b.real() - wi * b.imag();
                const double ti = wr * b.imag() + wi * b.real();
                b = Complex(a.real() - tr, a.imag() - ti);
                a = Complex(a.real() + tr, a.imag() + ti);
            }
    }
}

// The power of two that brings the data's energy to the weights'. The two sequences share one
// transform, so each is computed to the rounding of the larger: data in amperes (1e-9) or in
// millions beside weights near 1 lost up to four digits of the result. A power of two changes
// no rounding of the data's own.
int BalancingExponent(const float* y, const float* w, long n) {
    double yy = 0, ww = 0;
    for (long j = 0; j < n; ++j) {
        yy += double(y[j]) * double(y[j]);
        ww += double(w[j]) * double(w[j]);
    }
    if (!(yy > 0) || !std::isfinite(yy) || !(ww > 0)) return 0;
    return int(std::lround(0.5 * std::log2(ww / yy)));
}
}  // namespace

// The same sum as the direct form, as one linear convolution of the data with the weights:
// both real sequences share one complex transform (data real, weights imaginary).
void CDataProc::SemiIntegralByTransform(int start, int end, double g) {
    // Leading zeros give exact zeros, where the transform would leave its rounding noise
    // (3e-20 in place of 0); the sums after them do not depend on them.
    while (start < end && m_pY[start] == 0) m_pIm[start++] = 0.0f;
    const long n = end - start;
    if (n == 0) return;
    long M = 2;
    while (M < 2 * n) M <<= 1;
    std::unique_ptr<Complex[]> z(new (std::nothrow) Complex[size_t(M)]), roots;
    if (!z || !MakeRoots(M, roots)) {  // no room for the transform: the direct sum gives the same numbers, slowly
        for (long i = 0; i < n; ++i) {
            double sum = 0;
            for (long j = 0; j <= i; ++j) sum += double(m_pRe[i - j]) * double(m_pY[start + j]);
            m_pIm[start + i] = float(g * sum);
        }
        return;
    }
    const int e = BalancingExponent(m_pY + start, m_pRe, n);
    for (long j = 0; j < M; ++j) z[j] = j < n ? Complex(std::ldexp(double(m_pY[start + j]), e), m_pRe[j]) : Complex();
    TransformInPlace(z.get(), M, roots.get(), false);
    // Y_k = (Z_k + conj Z_-k) / 2, W_k = (Z_k - conj Z_-k) / 2i; the product replaces both.
    for (long k = 0; k <= M / 2; ++k) {
        const long c = (M - k) % M;
        const Complex zk = z[k], zc = z[c];
        const Complex yk = (zk + std::conj(zc)) * 0.5, wk = (zk - std::conj(zc)) * Complex(0, -0.5);
        const Complex yc = (zc + std::conj(zk)) * 0.5, wc = (zc - std::conj(zk)) * Complex(0, -0.5);
        z[k] = yk * wk;
        z[c] = yc * wc;
    }
    TransformInPlace(z.get(), M, roots.get(), true);
    for (long i = 0; i < n; ++i) m_pIm[start + i] = float(g * std::ldexp(z[i].real(), -e) / double(M));
}

void CDataProc::SemiIntegral(int start, int end) {
    if (!RangeOk(start, end)) return;
    const int n = end - start;
    if (m_fInterval < 0) m_fInterval = -m_fInterval;
    const double g = std::sqrt(double(m_fInterval));
    m_pRe[0] = 1.0f;
    for (int k = 1; k < n; ++k) m_pRe[k] = m_pRe[k - 1] * float(2 * k - 1) / float(2 * k);
    if (n > kDirectSemiLimit) {
        SemiIntegralByTransform(start, end, g);
    } else {
        for (int i = 0; i < n; ++i) {
            double sum = 0;
            for (int j = 0; j <= i; ++j) sum += double(m_pRe[i - j]) * double(m_pY[start + j]);
            m_pIm[start + i] = float(g * sum);
        }
    }
    for (int i = start; i < end; ++i) m_pY[i] = m_pIm[i];
}

bool CDataProc::SemiIntegDeriv(int start, int end) {
    if (!RangeOk(start, end) || end - start < 5) return true;
    if (m_fInterval < 0) m_fInterval = -m_fInterval;
    if (m_iSemiMode == 0) {
        // The derivative divides by the increment: without one there is nothing to compute.
        if (m_fInterval == 0 || !std::isfinite(m_fInterval)) return false;
        m_iOrder = 1;
        m_nWindow = 7;
        if (!SgConvolve(start, end)) return true;
        for (int i = start; i < end; ++i) m_pY[i] = m_pRe[i] / m_fInterval;
    }
    SemiIntegral(start, end);
    return true;
}

// The Fourier form: the range padded to twice its power of two, multiplied (semi-integral)
// or divided (semi-derivative) bin by bin by the transform of 1/sqrt(k + 1).
void CDataProc::SemiIntegFft(int start, int end) {
    if (!RangeOk(start, end) || end - start < 14) return;
    const long n = end - start;
    long N = 2;
    while (N < n) N <<= 1;
    N *= 2;
    if (N > m_nLength || N > m_nFftLength) return;
    if (m_fInterval < 0) m_fInterval = -m_fInterval;
    const double g = std::sqrt(double(m_fInterval));
    if (g == 0 || !std::isfinite(g)) return;
    std::vector<float> dRe(size_t(N), 0.0f), dIm(size_t(N), 0.0f);
    std::copy(m_pY + start, m_pY + end, dRe.begin());
    std::swap_ranges(dRe.begin(), dRe.end(), m_pRe);
    std::swap_ranges(dIm.begin(), dIm.end(), m_pIm);
    Fft(N);
    std::swap_ranges(dRe.begin(), dRe.end(), m_pRe);  // D now in dRe/dIm
    std::swap_ranges(dIm.begin(), dIm.end(), m_pIm);
    for (long k = 0; k < N; ++k) {
        m_pRe[k] = k < N / 2 ? float(1.0 / std::sqrt(double(k + 1))) : 0.0f;
        m_pIm[k] = 0.0f;
    }
    Fft(N);
    for (long k = 0; k < N; ++k) {
        const std::complex<float> d(dRe[k], dIm[k]), kk(m_pRe[k], m_pIm[k]);
        const std::complex<float> r = m_iSemiMode == 0 ? d / kk : d * kk;
        m_pRe[k] = r.real() / float(N);
        m_pIm[k] = -r.imag() / float(N);
    }
    Fft(N);
    for (long i = 0; i < n; ++i)
        m_pY[start + i] = m_iSemiMode == 0 ? float(m_pRe[i] / g) : float(m_pRe[i] * g);
}
