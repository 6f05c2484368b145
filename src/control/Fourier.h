#pragma once

// The system's discrete Fourier transform: the unscaled forward transform
// X[k] = sum_j x[j] e^(-2 pi i jk/n) of n complex values held in two arrays, in place.
// n must be a power of two from 1 to kMaxFourierLength; 0 when it is not (nothing changed).
inline constexpr int kMaxFourierLength = 2048;
int FourierTransform(float* re, float* im, int n);

// Sine of a single-precision angle, computed in double precision.
float SinF(float x);
