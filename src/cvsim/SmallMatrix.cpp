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

bool GaussJordan(int n, SmallMatrix& a) {
    int indexRow[10] = {}, indexCol[10] = {}, used[10] = {};
    bool regular = true;
    for (int step = 1; step <= n; ++step) {
        double largest = 0.0;
        int pivotRow = 1, pivotCol = 1;
        for (int j = 1; j <= n; ++j) {
            if (used[j]) continue;
            for (int k = 1; k <= n; ++k) {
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
        for (int l = 1; l <= n; ++l) a[pivotCol][l] *= pivotInverse;
        for (int r = 1; r <= n; ++r) {
            if (r == pivotCol) continue;
            const double factor = a[r][pivotCol];
            a[r][pivotCol] = 0.0;
            for (int l = 1; l <= n; ++l) a[r][l] -= a[pivotCol][l] * factor;
        }
    }
    for (int step = n; step >= 1; --step) {
        if (indexRow[step] == indexCol[step]) continue;
        for (int k = 1; k <= n; ++k) std::swap(a[k][indexRow[step]], a[k][indexCol[step]]);
    }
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
    inverse = a;
    return GaussJordan(n, inverse);
}

void MultiplyMatrices(int n, const SmallMatrix& a, const SmallMatrix& b, SmallMatrix& product) {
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
