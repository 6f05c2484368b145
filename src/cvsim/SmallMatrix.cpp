/*
 * Provides the run-time-size versions of the small matrix operations. Inversion first looks for a
 * diagonal block, which needs only reciprocals, and hands any other to the elimination template
 * compiled for that size.
 */
#include "cvsim/SmallMatrix.h"

#include <cmath>
#include <utility>

void SetIdentity(SmallMatrix& m) {
    for (auto& row : m) row.fill(0.0);
    for (int i = 1; i < 10; ++i) m[i][i] = 1.0;
}

static bool IsDiagonal(int n, const SmallMatrix& a) {
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            if (i != j && a[i][j] != 0.0) return false;
    return true;
}

// n must be 1..9: for any other value WithSize runs nothing, and true comes back with `a`
// untouched.
bool GaussJordan(int n, SmallMatrix& a) {
    bool regular = true;
    small_matrix::WithSize(n, [&](auto size) { regular = small_matrix::GaussJordan<size()>(a); });
    return regular;
}

bool InvertMatrix(int n, const SmallMatrix& a, SmallMatrix& inverse) {
    if (IsDiagonal(n, a)) {
        for (auto& row : inverse) row.fill(0.0);
        // A zero on the diagonal has no inverse: nothing is made up for it.
        bool regular = true;
        for (int i = 1; i <= n; ++i) {
            if (a[i][i] == 0.0) regular = false;
            else inverse[i][i] = 1.0 / a[i][i];
        }
        return regular;
    }
    // The elimination works in place, so it gets a copy and `a` stays unchanged.
    inverse = a;
    return GaussJordan(n, inverse);
}

void MultiplyMatrices(int n, const SmallMatrix& a, const SmallMatrix& b, SmallMatrix& product) {
    // Collecting the sums apart lets `product` be the same object as `a` or `b`.
    SmallMatrix result{};
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            double sum = 0.0;
            for (int k = 1; k <= n; ++k) sum += a[i][k] * b[k][j];
            result[i][j] = sum;
        }
    product = result;
}

void MultiplyMatrixVector(int n, const SmallMatrix& a, const SmallVector& x, SmallVector& y) {
    SmallVector result{};
    for (int i = 1; i <= n; ++i) {
        double sum = 0.0;
        for (int j = 1; j <= n; ++j) sum += a[i][j] * x[j];
        result[i] = sum;
    }
    y = result;
}
