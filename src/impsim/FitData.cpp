#include <algorithm>
#include <cmath>

#include "impsim/EditorTexts.h"
#include "impsim/ImpCircuit.h"
#include "impsim/PointVectors.h"
#include "platform/Clock.h"
#include "platform/DrawContext.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

using namespace impsim;

// The fit takes the points it can judge: a frequency of 0 (a d.c. point) or an undefined value
// has no impedance any circuit of the editor's elements gives, and would leave every trial
// undefined. They are left out (m_nLeftOut says how many), the window is moved with the points,
// and the fitted curve is stored for them from their nearest fitted neighbour.
int CImpCircuit::PrepareFitData() {
    const int n = m_nMeasuredCount;
    m_nFitCount = m_nLeftOut = 0;
    if (n < 2 || n > kMaxFitPoints) return 0;
    const int first = std::clamp(m_nFirstPoint, 0, n), end = std::clamp(m_nEndPoint, first, n);
    int k = 0, fitFirst = 0, fitEnd = 0;
    for (int i = 0; i < n; ++i) {
        if (i == first) fitFirst = k;
        if (i == end) fitEnd = k;
        const bool usable = m_f[i] > 0 && std::isfinite(m_f[i]) && std::isfinite(m_zRe[i]) &&
                            std::isfinite(m_zIm[i]);
        if (!usable) continue;
        m_fitSource[k] = i;
        m_omega[k] = m_f[i] * kTwoPiFit;
        m_measRe[k] = m_zRe[i];
        m_measIm[k] = m_zIm[i];
        m_sqrtOmega[k] = sqrtf(m_omega[k]);
        m_weight[k] = m_zRe[i] * m_zRe[i] + m_zIm[i] * m_zIm[i];
        ++k;
    }
    if (end == n) fitEnd = k;
    m_nLeftOut = n - k;
    if (k < 2) return 0;
    m_nFitCount = k;
    if (m_nLeftOut > 0) {
        m_nFirstPoint = std::min(fitFirst, k - 1);
        m_nEndPoint = std::max(fitEnd, m_nFirstPoint + 1);
        m_nWindowCount = m_nEndPoint - m_nFirstPoint;
    }
    m_fTolerance = 1e-12f * float(k);
    m_nSimulations = 0;
    return 1;
}

void CImpCircuit::SetFitWindow() {
    const int n = std::clamp(m_nMeasuredCount, 0, kMaxFitPoints);
    int first = 0, end = n;
    if (n > 0) {
        const float* f = m_f;
        const float fL = m_fLowFreq, fH = m_fHighFreq;
        const bool descending = f[n / 2] < f[0];
        auto nearHigh = [&](int i) { return std::fabs(f[i] - fH) < 0.01f || f[i] < fH; };
        auto nearLow = [&](int i) { return std::fabs(f[i] - fL) < 1e-5f || f[i] > fL; };
        auto firstOf = [&](auto test) {
            for (int i = 0; i < n; ++i)
                if (test(i)) return i;
            return 0;
        };
        auto endOf = [&](auto test) {
            for (int i = n - 1; i >= 1; --i)
                if (test(i)) return i + 1;
            return n;
        };
        if (descending) {
            first = f[0] <= fH ? 0 : firstOf(nearHigh);
            end = f[n - 1] >= fL ? n : endOf(nearLow);
        } else {
            first = f[0] >= fL ? 0 : firstOf(nearLow);
            end = f[n - 1] <= fH ? n : endOf(nearHigh);
        }
    }
    if (first > end) std::swap(first, end);
    first = std::max(first, 0);
    end = std::min(end, n);
    m_nFirstPoint = first;
    m_nEndPoint = end;
    m_nWindowCount = end - first;
    if (m_nWindowCount < 1) {
        m_nEndPoint = first + 1;
        m_nWindowCount = 1;
    }
}

namespace {
// The error's terms at the points i .. i + lanes - 1 as FitError works them out, added to `sum`
// in point order, with nothing written back; ors into `bad` the points that have no weight or an
// undefined term and into `small` those with a tiny part.
template <class F>
inline __attribute__((always_inline)) void TermsVector(const float* simRe, const float* simIm,
                                                       const float* measRe, const float* measIm,
                                                       const float* weight, int i,
                                                       typename Lanes<F>::I& bad,
                                                       typename Lanes<F>::I& small, float& sum) {
    using I = typename Lanes<F>::I;
    const F zero = F{}, tiny = F{} + 1e-20f;
    F r = LoadV<F>(simRe + i), m = LoadV<F>(simIm + i);
    const I smallR = (r < tiny) & (r > -tiny), smallM = (m < tiny) & (m > -tiny);
    small |= smallR | smallM;
    r = smallR ? zero : r;
    m = smallM ? zero : m;
    const F w = LoadV<F>(weight + i), dr = r - LoadV<F>(measRe + i), di = m - LoadV<F>(measIm + i);
    const F term = (dr * dr + di * di) / w;
    bad |= (w <= zero) | !((term - term) == zero);  // inf - inf and NaN are NaN
    // The sum in point order, as it goes: its chain of additions runs beside the next points'
    // terms instead of after all of them. Only the additions stand in that chain: what is added
    // is picked for all lanes at once and read back one by one.
    float add[Lanes<F>::kCount];
    StoreV(add, term > zero ? term : zero);
    for (int k = 0; k < Lanes<F>::kCount; ++k) sum += add[k];
}

// The error's sum over the points first .. end - 1, eight at a time when kEight, then four, then
// one by one; false when a point has no weight or an undefined term (FitError then goes point by point
// to find it). `cleared` tells whether a part was tiny.
template <bool kEight>
inline __attribute__((always_inline)) bool TermsLoop(const float* simRe, const float* simIm,
                                                     const float* measRe, const float* measIm,
                                                     const float* weight, int first, int end,
                                                     bool& cleared, float& sum) {
    int i = first;
    sum = 0;
    bool bad8 = false;
    cleared = false;
    if constexpr (kEight) {
        I8 bad = I8{}, small = I8{};
        for (; i + 8 <= end; i += 8)
            TermsVector<F8>(simRe, simIm, measRe, measIm, weight, i, bad, small, sum);
        bad8 = AnyV(bad);
        cleared = AnyV(small);
    }
    I4 bad = I4{}, small = I4{};
    for (; i + 4 <= end; i += 4)
        TermsVector<F4>(simRe, simIm, measRe, measIm, weight, i, bad, small, sum);
    cleared |= AnyV(small);
    for (; i < end; ++i) {
        cleared |= std::fabs(simRe[i]) < 1e-20f || std::fabs(simIm[i]) < 1e-20f;
        const float r = std::fabs(simRe[i]) < 1e-20f ? 0.0f : simRe[i];
        const float m = std::fabs(simIm[i]) < 1e-20f ? 0.0f : simIm[i];
        if (weight[i] <= 0) return false;
        const float dr = r - measRe[i], di = m - measIm[i];
        const float term = (dr * dr + di * di) / weight[i];
        if (!std::isfinite(term)) return false;
        sum += term > 0 ? term : 0.0f;
    }
    return !bad8 && !AnyV(bad);
}

bool FitTermsBase(const float* simRe, const float* simIm, const float* measRe,
                  const float* measIm, const float* weight, int first, int end, bool& cleared,
                  float& sum) {
    return TermsLoop<false>(simRe, simIm, measRe, measIm, weight, first, end, cleared, sum);
}

__attribute__((target("avx512f,avx512vl,avx512dq,avx512bw"))) bool FitTermsAvx512(
    const float* simRe, const float* simIm, const float* measRe, const float* measIm,
    const float* weight, int first, int end, bool& cleared, float& sum) {
    return TermsLoop<true>(simRe, simIm, measRe, measIm, weight, first, end, cleared, sum);
}

bool FitTerms(const float* simRe, const float* simIm, const float* measRe, const float* measIm,
              const float* weight, int first, int end, bool& cleared, float& sum) {
    return (WidestVectorsInUse() ? FitTermsAvx512 : FitTermsBase)(
        simRe, simIm, measRe, measIm, weight, first, end, cleared, sum);
}
}  // namespace

// Clears a tiny part to +0; true when that changed its bits.
static inline bool ClearTiny(float& x) {
    if (!(std::fabs(x) < 1e-20f)) return false;
    const bool changed = !(x == 0 && !std::signbit(x));
    x = 0;
    return changed;
}

float CImpCircuit::FitError() {
    m_bCurveChanged = false;
    if (m_nWindowCount < 1 || m_nEndPoint == m_nFirstPoint) return 1e30f;
    const int first = std::max(m_nFirstPoint, 0), end = std::min(m_nEndPoint, kFitSize);
    bool cleared = false;
    float sum = 0;
    // The terms with the tiny parts taken as zero, summed in point order as the loop below sums
    // them (adding zero for a term that is not positive leaves a sum of positives as it is);
    // then the tiny parts cleared as that loop clears them.
    if (end > first &&
        FitTerms(m_simRe, m_simIm, m_measRe, m_measIm, m_weight, first, end, cleared, sum)) {
        for (int i = first; i < end && cleared; ++i) {
            m_bCurveChanged |= ClearTiny(m_simRe[i]);
            m_bCurveChanged |= ClearTiny(m_simIm[i]);
        }
        if (sum < 0 || !std::isfinite(sum)) return 1e30f;
        return sum;
    }
    sum = 0;
    for (int i = first; i < end; ++i) {
        m_bCurveChanged |= ClearTiny(m_simRe[i]);
        m_bCurveChanged |= ClearTiny(m_simIm[i]);
        if (m_weight[i] <= 0) return 1e30f;
        const float dr = m_simRe[i] - m_measRe[i], di = m_simIm[i] - m_measIm[i];
        const float term = (dr * dr + di * di) / m_weight[i];
        // An undefined point must not look like a perfect one.
        if (!std::isfinite(term)) return 1e30f;
        if (term > 0) sum += term;
    }
    if (sum < 0 || !std::isfinite(sum)) return 1e30f;
    return sum;
}

// Each inner point against a smooth curve through its neighbours on the logarithmic frequency
// axis: a polynomial of the fourth degree fitted to the three points on either side, read at
// the point. A smooth spectrum leaves only the curve's fifth and higher orders (well below a
// tenth of a per cent at five points a decade and more), noise leaves its own size; the
// reading's own share of the noise is divided out (the variance factor 1 + l.l of the
// reading's weights l). Negative when too few points can be judged.
float CImpCircuit::DataScatter() const {
    constexpr int kSide = 3, kTerms = 5, kNear = 2 * kSide;
    const int first = std::max(m_nFirstPoint, 0), end = std::min(m_nEndPoint, kFitSize);
    double sum = 0;
    int count = 0;
    for (int i = first + kSide; i + kSide < end; ++i) {
        int near[kNear], k = 0;
        for (int j = i - kSide; j <= i + kSide; ++j)
            if (j != i) near[k++] = j;
        bool usable = m_omega[i] > 0 && m_weight[i] > 0;
        for (int j : near) usable = usable && m_omega[j] > 0;
        if (!usable) continue;
        // Normal equations of the fit in powers of ln(w / w_i), solved for the reading's
        // weights: g = (X'X)^-1 e0, l = X g.
        double x[kNear][kTerms];
        const double centre = std::log(double(m_omega[i]));
        for (int r = 0; r < kNear; ++r) {
            const double d = std::log(double(m_omega[near[r]])) - centre;
            double power = 1;
            for (int c = 0; c < kTerms; ++c) x[r][c] = power, power *= d;
        }
        double a[kTerms][kTerms + 1] = {};
        for (int p = 0; p < kTerms; ++p) {
            for (int q = 0; q < kTerms; ++q)
                for (int r = 0; r < kNear; ++r) a[p][q] += x[r][p] * x[r][q];
            a[p][kTerms] = p == 0 ? 1 : 0;
        }
        bool solved = true;
        for (int p = 0; p < kTerms && solved; ++p) {
            int pivot = p;
            for (int q = p + 1; q < kTerms; ++q)
                if (std::fabs(a[q][p]) > std::fabs(a[pivot][p])) pivot = q;
            if (!(std::fabs(a[pivot][p]) > 1e-12)) solved = false;
            else std::swap(a[p], a[pivot]);
            for (int q = 0; q < kTerms && solved; ++q) {
                if (q == p) continue;
                const double f = a[q][p] / a[p][p];
                for (int c = p; c <= kTerms; ++c) a[q][c] -= f * a[p][c];
            }
        }
        if (!solved) continue;
        double re = 0, im = 0, factor = 1;
        for (int r = 0; r < kNear; ++r) {
            double l = 0;
            for (int c = 0; c < kTerms; ++c) l += x[r][c] * a[c][kTerms] / a[c][c];
            re += l * m_measRe[near[r]];
            im += l * m_measIm[near[r]];
            factor += l * l;
        }
        const double dr = m_measRe[i] - re, di = m_measIm[i] - im;
        sum += (dr * dr + di * di) / (double(m_weight[i]) * factor);
        ++count;
    }
    if (count < 3 || !std::isfinite(sum)) return -1;
    return float(std::sqrt(sum / count));
}

void CImpCircuit::SetParameterBounds(int element) {
    ImpElement& e = m_elements[element];
    if (e.kind < 1 || e.kind > 10) return;
    const BoundsRow& b = kBounds[e.kind];
    e.paramCount = b.paramCount;
    for (int j = 0; j < b.paramCount; ++j) {
        e.lower[j] = b.lower[j];
        e.upper[j] = b.upper[j];
    }
}

void CImpCircuit::RestoreFixed() {
    for (int i = 3; i <= m_nElementCount; ++i) {
        ImpElement& e = m_elements[i];
        for (int k = 0; k < std::min(e.paramCount, 5); ++k)
            if (e.fixed[k]) e.param[k] = e.lower[k] = e.upper[k] = m_fixedValues[i][k];
    }
}

void CImpCircuit::SimulateModel2(float rs, float rp, float c) {
    const int n = std::min(m_nFitCount, kFitSize);
    for (int i = 0; i < n; ++i) {
        double re, im;
        ParallelImpedance(0, float(-1 / (double(m_omega[i]) * c)), rp, 0, re, im);
        m_simRe[i] = float(re + rs);
        m_simIm[i] = float(im);
    }
    ++m_nSimulations;
}

// Every pair of points gives the three values in closed form; the pair whose curve fits best
// wins. The pump and the stop request are served every 4096 pairs, so the window stays alive.
float CImpCircuit::FitModel2() {
    const int n = std::min(m_nFitCount, kMaxFitPoints);
    const float* w = m_omega;
    const float* zr = m_measRe;
    const float* zi = m_measIm;
    m_fError = 1e30f;
    float bestRs = m_elements[3].param[0], bestRp = m_elements[4].param[0],
          bestC = m_elements[5].param[0];
    long pairs = 0, skipped = 0;
    bool stopped = false;
    for (int i = 0; i < n && !stopped; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (++pairs % 4096 == 0) {
                PumpMessages();
                if (g_bImpFitStop) {
                    stopped = true;
                    break;
                }
            }
            const float C = (zi[j] * w[i] - zi[i] * w[j]) / (zi[i] * zi[j] * (w[j] * w[j] - w[i] * w[i]));
            const float Rp = std::sqrt(std::fabs(-zi[j] / (zi[j] * w[j] * w[j] * C * C + w[j] * C)));
            const float Rs = zr[i] - Rp / (w[i] * w[i] * C * C * Rp * Rp + 1);
            if (!std::isfinite(C) || C <= 0 || !std::isfinite(Rp) || Rp <= 0 || !std::isfinite(Rs)) {
                ++skipped;
                continue;
            }
            SimulateModel2(Rs, Rp, C);
            const float e = FitError();
            if (e < m_fError) {
                m_fError = e;
                bestRs = Rs;
                bestRp = Rp;
                bestC = C;
            }
        }
    }
    m_elements[3].param[0] = bestRs;
    m_elements[4].param[0] = bestRp;
    m_elements[5].param[0] = bestC;
    SimulateModel2(bestRs, bestRp, bestC);
    m_fError = FitError();
    // The values come from the pairs that gave a circuit: the user learns how many did not.
    if (skipped > 0)
        AfxMessageBox(Format(editor::kPairsSkipped, skipped, pairs - (stopped ? 1 : 0)), MB_OK | MB_ICONINFORMATION);
    return m_fError;
}

void CImpCircuit::StoreResultCurve(int type) {
    const int n = std::clamp(m_nMeasuredCount, 0, kFitSize);
    m_nPointCount = n;
    if (type == 1) {
        for (int i = 0; i < n; ++i) {
            m_f[i] = m_omega[i] / kTwoPiFit;
            m_zRe[i] = m_simRe[i];
            m_zIm[i] = m_simIm[i];
        }
    } else if (type == 2) {
        // Every measured point gets a fitted value: a point outside the window or left out of
        // the fit that of the nearest fitted point in the window.
        const int fitted = std::clamp(m_nFitCount, 0, kFitSize);
        const int first = std::clamp(m_nFirstPoint, 0, std::max(fitted - 1, 0));
        const int last = std::clamp(m_nEndPoint - 1, first, std::max(fitted - 1, 0));
        int k = 0;  // the last fitted point at or before i
        for (int i = 0; i < n; ++i) {
            while (k + 1 < fitted && m_fitSource[k + 1] <= i) ++k;
            int nearest = k;
            if (k + 1 < fitted && m_fitSource[k + 1] - i < i - m_fitSource[k]) nearest = k + 1;
            const int j = std::clamp(nearest, first, last);
            m_f[kFitSize + i] = m_f[i];
            m_zRe[kFitSize + i] = m_simRe[j];
            m_zIm[kFitSize + i] = m_simIm[j];
        }
    }
    m_nResultCurve = type;
    if (m_onResult) m_onResult();
}
