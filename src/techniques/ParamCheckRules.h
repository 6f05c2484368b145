#pragma once
#include <cmath>

class CParam23F;

// Building blocks of the pre-run checks. Arithmetic is single precision on purpose: the
// grids and the rounding constants are float values, so results match the instrument's
// expectations bit for bit; comparisons use the decimal constants as written.
namespace ParamRules {

// x onto the grid g with constant c: trunc(x / g + c) * g. The grid and the constant are
// float values; the quotient is formed in double precision (as the instrument's own
// arithmetic does), so 0.19 s stays below 2 tenths and lands on 0.1 s.
inline float OntoGrid(float x, float g, float c) {
    return float(std::trunc(double(x) / double(g) + double(c)) * double(g));
}

// A value a loop may double or halve, or divide by.
inline bool Usable(float x) {
    return std::isfinite(x) && x > 0;
}

// Saturating float -> int conversion (NaN gives 0).
int SaturateInt(double x);

// The rules of the techniques outside the offered set, by step. Step 2 returns true when
// the technique has its own window rule.
bool Step2Other(CParam23F& p);
void Step3Other(CParam23F& p);
void Step4Other(CParam23F& p);
void Step5Other(CParam23F& p);
void Step6Other(CParam23F& p);

// The LSV window rule, shared by every technique without a rule of its own.
void WindowFromInitAndFinal(CParam23F& p);

}  // namespace ParamRules
