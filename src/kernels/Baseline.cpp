// Polynomial baseline under the kept points: an orthogonal-polynomial least-squares fit, or
// the best of many exact fits through evenly spaced kept points (criterion: squared relative
// residuals over all kept points).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernels/DataProc.h"

namespace {
constexpr double kHuge = 1e20;
// The matrices are used from index 1, so row and column 0 stay spare. That is why the fits clamp
// the order to kSide - 2: its order + 1 coefficients then fill 1 to kSide - 1.
constexpr int kSide = CDataProc::kMatrixSide;

// Coefficients run from the constant term upwards: {1, 2, 3} with order 2 at x = 2 gives 1 + 4 +
// 12 = 17.
double Polynomial(const double* c, int order, double x) {
    double sum = c[0], power = 1;
    for (int j = 1; j <= order; ++j) {
        power *= x;
        sum += c[j] * power;
    }
    return sum;
}
}  // namespace

// The coefficients come from the kept points in m_pRe and m_pIm, but the curve is evaluated at the
// abscissas in m_pX. The degree is read from m_iOrder, which must match coef before the call.
void CDataProc::EvaluateBaseline(const double* coef) {
    const int order = std::clamp(m_iOrder, 0, kSide - 1);
    const long n = std::min<long>(std::max(m_nPoints, 0), m_nLength);
    for (long k = 0; k < n; ++k) m_pExtra[k] = float(Polynomial(coef, order, m_pX[k]));
}

// Each new polynomial is orthogonal to the earlier ones over the fit points, so its factor r is a
// plain projection and earlier terms need no rework. The sum is kept as ordinary power
// coefficients. For the points (0,1), (1,3), (2,5) the terms are 3 and 2(x - 1), which add up to 1
// + 2x.
void CDataProc::FitBaselineOrthogonal(int fitPoints, int order) {
    order = std::clamp(order, 0, kSide - 2);
    fitPoints = int(std::min<long>(std::max(fitPoints, 0), m_nLength));
    double cur[kSide] = {}, prev[kSide] = {}, prev2[kSide] = {};
    std::fill(m_dCoef, m_dCoef + kSide, 0.0);
    double S = 0, alpha = 0, beta = 0;
    for (int j = 0; j <= order; ++j) {
        const double sPrev = S;
        // The older polynomial must be saved first, since the next copy overwrites prev.
        std::copy(prev, prev + j + 1, prev2);
        std::copy(cur, cur + j + 1, prev);
        // p_j = (x - alpha) p_(j-1) - beta p_(j-2)
        cur[j] = 1;
        for (int k = j - 1; k >= 1; --k) cur[k] = prev[k - 1] - alpha * prev[k] - beta * prev2[k];
        if (j > 0) cur[0] = -alpha * prev[0] - beta * prev2[0];
        double r = 0;
        S = 0, alpha = 0;
        for (int p = 0; p < fitPoints; ++p) {
            const double x = m_pRe[p], v = Polynomial(cur, j, x);
            S += v * v;
            r += m_pIm[p] * v;
            alpha += x * v * v;
        }
        if (S > 0) {
            r /= S;
            alpha /= S;
        } else {
            r = alpha = kHuge;
        }
        for (int k = 0; k <= j; ++k) m_dCoef[k] += r * cur[k];
        // At j = 0 there is no earlier norm and beta becomes kHuge. This does no harm at j = 1,
        // where beta multiplies a prev2 that is still all zero.
        beta = sPrev > 0 ? S / sPrev : kHuge;
    }
    // Must be set before the evaluation, which takes its degree from m_iOrder.
    m_iOrder = order;
    EvaluateBaseline(m_dCoef);
}

double CDataProc::ChiSquare(const double* coef) const {
    const int order = std::clamp(m_iOrder, 0, kSide - 1);
    const long n = std::min<long>(std::max(m_nFitPoints, 0), m_nLength);
    double q = 0;
    for (long p = 0; p < n; ++p) {
        const double y = m_pIm[p];
        if (!(y * y > 0)) continue;  // a zero ordinate has no relative residual
        // Dividing by y weighs points by relative error: a miss of 1 adds 0.25 at y = 2 but only
        // 0.000025 at y = 200.
        const double d = (Polynomial(coef, order, m_pRe[p]) - y) / y;
        q += d * d;
    }
    return q;
}

void CDataProc::FitBaselineSampled() {
    const int order = std::clamp(m_iOrder, 0, kSide - 2);
    const int n = int(std::min<long>(std::max(m_nFitPoints, 0), m_nLength));
    // With fewer points than coefficients, the old coefficients and baseline stay in place.
    if (n < order + 1) return;
    // Ten points and order 2 give step 3, so the candidates use points 0, 3, 6, then 1, 4, 7, then
    // 2, 5, 8. The last index, (order + 1) * step - 1, never reaches n.
    const int step = std::max(1, n / (order + 1));
    double best = kHuge, bestCoef[kSide] = {};
    bool found = false;
    for (int i = 0; i < step; ++i) {
        double x[kSide], y[kSide], c[kSide] = {};
        for (int q = 0; q <= order; ++q) {
            x[q] = m_pRe[i + q * step];
            y[q] = m_pIm[i + q * step];
        }
        FitPolynomial(order, x, y, c);
        const double chi = ChiSquare(c);
        // A NaN fails this comparison, so a candidate spoilt by its arithmetic is never chosen.
        if (chi < best) {
            best = chi;
            std::copy(c, c + order + 1, bestCoef);
            found = true;
        }
    }
    if (!found) {  // no candidate could be judged: the least-squares fit of the same points
        FitBaselineOrthogonal(n, order);
        return;
    }
    std::fill(m_dCoef, m_dCoef + kSide, 0.0);
    std::copy(bestCoef, bestCoef + order + 1, m_dCoef);
    EvaluateBaseline(m_dCoef);
}

// Solves the normal equations of the power matrix V. With as many points as coefficients and
// distinct x, the least-squares solution passes through each point, up to rounding.
void CDataProc::FitPolynomial(int order, const double* x, const double* y, double* coef) {
    order = std::clamp(order, 0, kSide - 2);
    const int n = order + 1;
    double V[kSide][kSide] = {};
    for (int p = 0; p < n; ++p) {
        V[p][0] = 1;
        for (int q = 1; q < n; ++q) V[p][q] = V[p][q - 1] * x[p];
    }
    Matrix A = {}, inverse = {};
    double b[kSide] = {}, c[kSide] = {};
    for (int p = 0; p < n; ++p) {
        for (int r = 0; r < n; ++r) {
            double s = 0;
            for (int q = 0; q < n; ++q) s += V[q][p] * V[q][r];
            A[p + 1][r + 1] = s;
        }
        double s = 0;
        for (int q = 0; q < n; ++q) s += y[q] * V[q][p];
        b[p + 1] = s;
    }
    InvertMatrix(n, A, inverse);
    MatrixTimesVector(n, inverse, b, c);
    for (int p = 0; p < n; ++p) coef[p] = c[p + 1];
}

// Indices start at 1. out must not overlap v, which is still read after the first results are
// written.
void CDataProc::MatrixTimesVector(int n, const Matrix& m, const double* v, double* out) {
    for (int i = 1; i <= n; ++i) {
        double s = 0;
        for (int j = 1; j <= n; ++j) s += m[i][j] * v[j];
        out[i] = s;
    }
}

void CDataProc::InvertMatrix(int n, Matrix& a, Matrix& inverse) {
    n = std::clamp(n, 0, kSide - 1);
    bool diagonal = true;
    for (int i = 1; i <= n && diagonal; ++i)
        for (int j = 1; j <= n; ++j)
            if (i != j && a[i][j] != 0) {
                diagonal = false;
                break;
            }
    if (diagonal) {
        for (int i = 0; i < kSide; ++i) std::fill(inverse[i], inverse[i] + kSide, 0.0);
        for (int i = 1; i <= n; ++i) inverse[i][i] = 1.0 / a[i][i];
        return;
    }
    // The elimination works in place, so it gets a copy and a keeps its values.
    std::memcpy(inverse, a, sizeof(Matrix));
    GaussJordan(n, inverse);
}

// Full pivoting; a zero pivot becomes 1e-40 so the elimination always ends.
void CDataProc::GaussJordan(int n, Matrix& a) {
    n = std::clamp(n, 0, kSide - 1);
    int used[kSide] = {}, pivotRow[kSide] = {}, pivotCol[kSide] = {};
    for (int step = 1; step <= n; ++step) {
        // Starting at 0 with a >= test lets even an all-zero remainder select an unused column,
        // instead of leaving the default row 1 and column 1, which may be used up.
        double big = 0;
        int row = 1, col = 1;
        for (int j = 1; j <= n; ++j) {
            if (used[j] == 1) continue;
            for (int k = 1; k <= n; ++k)
                if (used[k] == 0 && std::fabs(a[j][k]) >= big) {
                    big = std::fabs(a[j][k]);
                    row = j;
                    col = k;
                }
        }
        ++used[col];
        // Brings the pivot onto the diagonal. The swap is recorded because the inverse needs the
        // matching column swap at the end.
        if (row != col)
            for (int l = 1; l <= n; ++l) std::swap(a[row][l], a[col][l]);
        pivotRow[step] = row;
        pivotCol[step] = col;
        if (a[col][col] == 0) a[col][col] = 1e-40;
        const double inv = 1.0 / a[col][col];
        // The pivot column's place is reused for the inverse, so it takes the identity's 1 before
        // scaling: a lone 4 becomes 1 * 0.25. The 0 set in the other rows below serves the same
        // purpose.
        a[col][col] = 1;
        for (int l = 1; l <= n; ++l) a[col][l] *= inv;
        for (int r = 1; r <= n; ++r) {
            if (r == col) continue;
            const double f = a[r][col];
            a[r][col] = 0;
            for (int l = 1; l <= n; ++l) a[r][l] -= a[col][l] * f;
        }
    }
    // The column swaps must run in the reverse order of the row swaps, or the inverse comes out
    // with its columns permuted.
    for (int step = n; step >= 1; --step)
        if (pivotRow[step] != pivotCol[step])
            for (int k = 1; k <= n; ++k) std::swap(a[k][pivotRow[step]], a[k][pivotCol[step]]);
}
