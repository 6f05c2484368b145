#pragma once
#include <array>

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
