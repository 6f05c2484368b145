#pragma once

// Pure axis arithmetic of the live plot. Each returns 0 (and leaves the output alone) where
// the value has no answer (zero, negative or non-finite), so an axis then keeps its range.

// Half-range of a symmetric current axis: 2, 5 or 10 times a power of ten (limits 1.99 and
// 4.99 on the value normalised into 1..10).
int NiceMagnitude(float v, float* out);

// Bound of the square Nyquist panel: the leading digit plus one, times the power of ten
// (0.05 -> 0.06, 37 -> 40, 10 -> 11). The bound of 0 is 0.
int RoundedUpBound(float v, float* out);

// The next value of the quiet-time axis in the series 1, 2, 5, 10, 20, 50 ... (limits 1.5 and
// 4.5 on the normalised value; 10 goes on to 20).
int NextQuietMagnitude(float m, float* out);

// Grows a quiet-time magnitude until |i| <= 1.001 m, at most 40 passes. Returns the number of
// passes made (0 when it already fits or cannot grow).
int GrowQuietMagnitude(float i, float* m);

// Brings y into [lo, hi] by whole spans (hi - lo). A value exactly on a bound is unchanged.
// Returns 0 when y is not finite or the span is not a finite positive number: the point is
// not to be drawn.
int FoldIntoRange(float y, float lo, float hi, float* out);

// Grows [*lo, *hi] in whole steps until y lies inside (the sums are made one step at a time, as
// floating-point sums, unless the distance is more than 1000 steps). 0 when y or the range is
// not finite (nothing changed).
int GrowRangeInSteps(float y, float step, float* lo, float* hi);

// The square Nyquist range from the tracked Z' min, Z' max, Z'' min, Z'' max: both axes run
// from 0 (or the negated rounded-up bound of the lowest value) to the rounded-up bound of the
// highest. 0 when no bound exists (nothing changes).
int NyquistBounds(const float tracked[4], float* low, float* high);
