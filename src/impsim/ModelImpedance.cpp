/*
 * Computes the spectrum of a ready-made circuit by closed formulas instead of reducing its wiring.
 * For each point of the fit window, ModelImpedance combines element terms in series and in
 * parallel and stores the result in m_simRe and m_simIm. Each step works in double and rounds to
 * float, so regrouping a formula can change its last digits.
 */
#include <algorithm>
#include <cmath>

#include "impsim/ImpCircuit.h"

using namespace impsim;

namespace {

// An impedance rounded to single precision, as every closed-form term is stored.
struct Zf {
    float re, im;
};
Zf Round(double re, double im) { return {float(re), float(im)}; }
Zf Add(Zf a, Zf b) { return Round(double(a.re) + b.re, double(a.im) + b.im); }

Zf Capacitor(float C, float w) { return Round(0, -1 / (double(w) * C)); }
Zf Inductor(float L, float w) { return Round(0, double(w) * L); }
// Gives the size shared by both parts, 1 / (Y0 * sqrt(2w)): Y0 = 0.001 at w = 200 gives 50. A zero
// w or Y0 gives kUnbounded instead of a division by zero.
double WarburgPart(float Y0, float w) {
    const float s = sqrtf(w);
    return (s != 0 && Y0 != 0) ? 1 / (double(Y0) * kSqrt2 * s) : kUnbounded;
}
Zf Warburg(float Y0, float w) {
    const double v = WarburgPart(Y0, w);
    return Round(v, -v);
}
// With n = 1 this is a capacitor of value Y0, with n = 0 a resistor of 1 / Y0.
Zf Cpe(float Y0, float n, float w) {
    const double P = powf(w, n);
    if (P == 0 || Y0 == 0) return Round(kUnbounded, -kUnbounded);
    return Round(std::cos(-n * kPi / 2) / (Y0 * P), std::sin(-n * kPi / 2) / (Y0 * P));
}
// Evaluates tanh(B * sqrt(jw)) / (Y0 * sqrt(jw)). The root of j has equal real and imaginary
// parts, hence the one x passed twice and the sum and difference of T1 and T2 below.
Zf OpenDiffusion(float Y0, float B, float w) {
    const double sw = sqrtf(w);
    const double x = B * sw / std::sqrt(2.0);
    double T1, T2;
    CImpCircuit::ComplexTanh(x, x, T1, T2);
    double D = sw * Y0 * std::sqrt(2.0);
    // Keeps the division finite when w or Y0 is zero.
    if (D < kFloor) D = kFloor;
    return Round((T1 + T2) / D, (T2 - T1) / D);
}
Zf Par(Zf a, Zf b) {
    double re, im;
    CImpCircuit::ParallelImpedance(a.re, a.im, b.re, b.im, re, im);
    return Round(re, im);
}
Zf R(float r) { return {r, 0}; }

}  // namespace

// Product over sum, multiplied through by the conjugate of the sum: 100 beside 100 gives 10000 *
// 200 / 40000 = 50. D is zero when the two sides cancel, as an inductor and a capacitor do at
// resonance, and the result is then unbounded.
void CImpCircuit::ParallelImpedance(float a, float b, float c, float d, double& re, double& im) {
    const double A = a, B = b, C = c, Dd = d;
    const double D = (A + C) * (A + C) + (B + Dd) * (B + Dd);
    if (D > 0) {
        re = ((A * C - B * Dd) * (A + C) + (A * Dd + B * C) * (B + Dd)) / D;
        im = ((A * Dd + B * C) * (A + C) - (A * C - B * Dd) * (B + Dd)) / D;
    } else {
        re = kUnbounded;
        im = -kUnbounded;
    }
}

void CImpCircuit::ModelImpedance() {
    // Points outside the window keep their earlier values.
    const int first = std::max(m_nFirstPoint, 0), end = std::min(m_nEndPoint, kFitSize);
    auto p = [this](int k, int j = 0) { return m_elements[k].param[j]; };
    for (int i = first; i < end; ++i) {
        const float w = m_omega[i];
        Zf z;
        switch (m_nModel) {
        case 1: {
            const Zf par = Par(Add(R(p(4)), Warburg(p(5), w)), Capacitor(p(6), w));
            z = Round(double(p(3)) + par.re, par.im);
            break;
        }
        case 3:
            z = Add(Add(R(p(3)), Par(Capacitor(p(5), w), R(p(4)))), OpenDiffusion(p(6), p(6, 1), w));
            break;
        case 4: {
            const Zf rc = Add(R(p(3)), Par(R(p(4)), Capacitor(p(5), w)));
            // The Warburg term is added in double to both parts, so the sum is rounded once.
            const double v = WarburgPart(p(6), w);
            z = Round(double(rc.re) + v, double(rc.im) - v);
            break;
        }
        case 5:
            z = Par(Capacitor(p(4), w), Add(R(p(3)), Par(Capacitor(p(5), w), R(p(6)))));
            break;
        case 6:
            z = Add(R(p(3)),
                    Par(Capacitor(p(5), w), Add(R(p(4)), Par(Capacitor(p(7), w), R(p(6))))));
            break;
        case 7:
            z = Add(R(p(3)),
                    Par(Add(R(p(4)), Par(R(p(6)), Capacitor(p(7), w))), Cpe(p(5), p(5, 1), w)));
            break;
        case 8:
            z = Add(R(p(3)), Par(Add(R(p(4)), Par(Cpe(p(7), p(7, 1), w), R(p(6)))),
                                 Cpe(p(5), p(5, 1), w)));
            break;
        case 9:
            // Two resistor-capacitor pairs in series after R1: as w falls, the result tends to R1
            // + R2 + R3.
            z = Add(Add(R(p(3)), Par(R(p(4)), Capacitor(p(5), w))),
                    Par(R(p(6)), Capacitor(p(7), w)));
            break;
        case 10:
            z = Par(Add(R(p(3)), Par(R(p(6)), Inductor(p(5), w))), Capacitor(p(4), w));
            break;
        default:
            // A model number without a formula here leaves the simulated arrays untouched.
            return;
        }
        m_simRe[i] = z.re;
        m_simIm[i] = z.im;
    }
}
