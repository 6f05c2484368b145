#pragma once
#include <array>
#include <cmath>
#include <type_traits>
#include <utility>

// The simulator's small linear algebra: 10 x 10 matrices and 10-vectors addressed from 1
// (row and column 0 unused), one entry per species.
using SmallMatrix = std::array<std::array<double, 10>, 10>;
using SmallVector = std::array<double, 10>;

// Inverse of the leading n x n block (rows and columns 1..n). A diagonal block is inverted
// entry by entry; any other is inverted by Gauss-Jordan elimination with full pivoting, where
// equal magnitudes go to the entry found last in row-major order and a zero pivot is replaced
// by 1e-40 and the elimination goes on. False for a singular block: a zero entry of a diagonal
// one leaves its inverse entry 0; the elimination's result is finite and meaningless.
// The input is left unchanged; `a` and `inverse` may not be the same object.
bool InvertMatrix(int n, const SmallMatrix& a, SmallMatrix& inverse);
// Inverts the leading n x n block of `a` in place by the elimination InvertMatrix uses; false
// when a pivot was zero.
bool GaussJordan(int n, SmallMatrix& a);
// product = a * b over 1..n.
void MultiplyMatrices(int n, const SmallMatrix& a, const SmallMatrix& b, SmallMatrix& product);
// y = a * x over 1..n.
void MultiplyMatrixVector(int n, const SmallMatrix& a, const SmallVector& x, SmallVector& y);
// The identity over 1..n (every other entry 0).
void SetIdentity(SmallMatrix& m);

// The same steps for a size known when compiling, on the leading N x N block alone: entries
// outside it are neither read nor written (the functions above clear them). The arithmetic is
// the very same, operation for operation, so the results agree to the bit.
namespace small_matrix {

template <int N>
bool IsDiagonal(const SmallMatrix& a) {
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j)
            if (i != j && a[i][j] != 0.0) return false;
    return true;
}

template <int N>
bool GaussJordan(SmallMatrix& a) {
    int indexRow[10] = {}, indexCol[10] = {}, used[10] = {};
    bool regular = true;
    for (int step = 1; step <= N; ++step) {
        double largest = 0.0;
        int pivotRow = 1, pivotCol = 1;
        for (int j = 1; j <= N; ++j) {
            if (used[j]) continue;
            for (int k = 1; k <= N; ++k) {
                if (used[k]) continue;
                if (std::fabs(a[j][k]) >= largest) {
                    largest = std::fabs(a[j][k]);
                    pivotRow = j;
                    pivotCol = k;
                }
            }
        }
        used[pivotCol] = 1;
        if (pivotRow != pivotCol) std::swap(a[pivotRow], a[pivotCol]);
        indexRow[step] = pivotRow;
        indexCol[step] = pivotCol;
        if (a[pivotCol][pivotCol] == 0.0) {
            a[pivotCol][pivotCol] = 1e-40;
            regular = false;
        }
        const double pivotInverse = 1.0 / a[pivotCol][pivotCol];
        a[pivotCol][pivotCol] = 1.0;
        for (int l = 1; l <= N; ++l) a[pivotCol][l] *= pivotInverse;
        for (int r = 1; r <= N; ++r) {
            if (r == pivotCol) continue;
            const double factor = a[r][pivotCol];
            a[r][pivotCol] = 0.0;
            for (int l = 1; l <= N; ++l) a[r][l] -= a[pivotCol][l] * factor;
        }
    }
    for (int step = N; step >= 1; --step) {
        if (indexRow[step] == indexCol[step]) continue;
        for (int k = 1; k <= N; ++k) std::swap(a[k][indexRow[step]], a[k][indexCol[step]]);
    }
    return regular;
}

template <int N>
bool Invert(const SmallMatrix& a, SmallMatrix& inverse) {
    if (IsDiagonal<N>(a)) {
        bool regular = true;
        for (int i = 1; i <= N; ++i)
            for (int j = 1; j <= N; ++j) inverse[i][j] = 0.0;
        for (int i = 1; i <= N; ++i) {
            if (a[i][i] == 0.0) regular = false;
            else inverse[i][i] = 1.0 / a[i][i];
        }
        return regular;
    }
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j) inverse[i][j] = a[i][j];
    return GaussJordan<N>(inverse);
}

template <int N>
void Multiply(const SmallMatrix& a, const SmallMatrix& b, SmallMatrix& product) {
    double result[N + 1][N + 1];
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j) {
            double sum = 0.0;
            for (int k = 1; k <= N; ++k) sum += a[i][k] * b[k][j];
            result[i][j] = sum;
        }
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j) product[i][j] = result[i][j];
}

template <int N>
void Multiply(const SmallMatrix& a, const SmallVector& x, SmallVector& y) {
    double result[N + 1];
    for (int i = 1; i <= N; ++i) {
        double sum = 0.0;
        for (int j = 1; j <= N; ++j) sum += a[i][j] * x[j];
        result[i] = sum;
    }
    for (int i = 1; i <= N; ++i) y[i] = result[i];
}

// Calls f(std::integral_constant<int, n>{}) for n in 1..9; false for any other n.
template <class F>
bool WithSize(int n, F&& f) {
    switch (n) {
    case 1: f(std::integral_constant<int, 1>{}); return true;
    case 2: f(std::integral_constant<int, 2>{}); return true;
    case 3: f(std::integral_constant<int, 3>{}); return true;
    case 4: f(std::integral_constant<int, 4>{}); return true;
    case 5: f(std::integral_constant<int, 5>{}); return true;
    case 6: f(std::integral_constant<int, 6>{}); return true;
    case 7: f(std::integral_constant<int, 7>{}); return true;
    case 8: f(std::integral_constant<int, 8>{}); return true;
    case 9: f(std::integral_constant<int, 9>{}); return true;
    default: return false;
    }
}

}  // namespace small_matrix
