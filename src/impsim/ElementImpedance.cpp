/*
 * Turns an element's parameters and the angular frequency into a complex impedance, worked out in
 * real arithmetic as separate real and imaginary parts. ElementImpedance handles one point and
 * stores the result in the element's zRe and zIm. ElementImpedances fills the caller's arrays for
 * a run of grid points, with loops of its own for the simple kinds and a call to ElementImpedance
 * per point for the rest. The formulas of the simple kinds therefore stand in both places and have
 * to change together.
 */
#include <cmath>

#include "impsim/ImpCircuit.h"

using namespace impsim;

namespace {

// tanh (sign +1) or coth (sign -1) of x + jy.
void HyperbolicRatio(double x, double y, double sign, double& re, double& im) {
    // With E = e^(2x), tanh(x + jy) is (sinh 2x + j sin 2y) / (cosh 2x + cos 2y) with top and
    // bottom doubled; coth flips the sign of both trigonometric terms.
    double E = std::exp(2 * x);
    // For x above about 354 the exponential overflows and the ratio would become infinity over
    // infinity, a NaN. At e^154 the result already rounds to 1, so the lower cap costs no
    // accuracy.
    if (x > 154) E = std::exp(154.0);
    if (x < -154) E = std::exp(-154.0);
    // Keeps 1 / E finite when x is far below zero.
    if (E < kFloor) E = kFloor;
    const double S = E + 1 / E;
    double D = S + sign * 2 * std::cos(2 * y);
    // A denominator near zero is pushed out to kFloor on its own side, with an exact zero counted
    // as positive.
    if (D >= 0 && D < kFloor) D = kFloor;
    if (D < 0 && D > -kFloor) D = -kFloor;
    re = (E - 1 / E) / D;
    im = sign * 2 * std::sin(2 * y) / D;
}

// The capacitor, Warburg and constant phase loops with every point's case worked out and the one
// that applies picked, so that they run four or eight points an instruction where the processor
// can;
// each point comes out as the scalar form gives it.
template <int kKind>
inline __attribute__((always_inline)) void KindLoop(const float* omega, const float* sqrtOmega,
                                                    const float* powers, double p0, double c,
                                                    double s, float* re, float* im, int count) {
    for (int j = 0; j < count; ++j) {
        if constexpr (kKind == kCapacitor) {
            const double w = omega[j];
            // Divides even where w or p0 is zero; the infinity this may give is dropped by the
            // choice below, which keeps the loop free of branches.
            const double q = -1 / (w * p0);
            re[j] = 0;
            im[j] = float(w > kFloor && p0 > kFloor ? q : -kUnbounded);
        } else if constexpr (kKind == kWarburg) {
            const double sw = sqrtOmega[j];
            // Rounded to float before the choice, as in ElementImpedance, so that both forms give
            // the same bits.
            const double q = float(1 / (p0 * kSqrt2 * sw));
            const double v = sw != 0 && p0 != 0 ? q : kUnbounded;
            re[j] = float(v);
            im[j] = float(-v);
        } else {
            const double P = powers[j];
            const double qr = c / (p0 * P), qi = s / (p0 * P);
            // P is zero at zero frequency with a positive exponent, or when the power underflows.
            const bool open = P == 0 || p0 == 0;
            re[j] = open ? float(kUnbounded) : float(qr);
            im[j] = open ? float(-kUnbounded) : float(qi);
        }
    }
}

template <int kKind>
void KindPointsBase(const float* omega, const float* sqrtOmega, const float* powers, double p0,
                    double c, double s, float* re, float* im, int count) {
    KindLoop<kKind>(omega, sqrtOmega, powers, p0, c, s, re, im, count);
}

// The always_inline body takes on this function's target, so the same source is compiled here with
// AVX instructions.
template <int kKind>
__attribute__((target("avx"))) void KindPointsAvx(const float* omega, const float* sqrtOmega,
                                                  const float* powers, double p0, double c,
                                                  double s, float* re, float* im, int count) {
    KindLoop<kKind>(omega, sqrtOmega, powers, p0, c, s, re, im, count);
}

template <int kKind>
__attribute__((target("avx512f,avx512vl,avx512dq,avx512bw,prefer-vector-width=512"))) void
KindPointsAvx512(const float* omega, const float* sqrtOmega, const float* powers, double p0,
                 double c, double s, float* re, float* im, int count) {
    KindLoop<kKind>(omega, sqrtOmega, powers, p0, c, s, re, im, count);
}

// Picks the widest form at run time, since a processor without these instructions would fault on
// them. The capacitor and Warburg loops never read powers, which may then be null.
template <int kKind>
void KindPoints(const float* omega, const float* sqrtOmega, const float* powers, double p0,
                double c, double s, float* re, float* im, int count) {
    (WidestVectorsInUse() ? KindPointsAvx512<kKind>
     : WideVectorsInUse() ? KindPointsAvx<kKind>
                          : KindPointsBase<kKind>)(omega, sqrtOmega, powers, p0, c, s, re, im, count);
}

}  // namespace

void CImpCircuit::ComplexTanh(double x, double y, double& re, double& im) {
    HyperbolicRatio(x, y, 1, re, im);
}

void CImpCircuit::ComplexCoth(double x, double y, double& re, double& im) {
    HyperbolicRatio(x, y, -1, re, im);
}

// The caller passes the root along with the frequency, and the two must belong together: the
// Warburg and diffusion kinds read the root, the others the frequency.
void CImpCircuit::ElementImpedance(int element, float omegaF, float sqrtOmegaF) {
    ImpElement& e = m_elements[element];
    const double w = omegaF, sw = sqrtOmegaF;
    const double p0 = e.param[0], p1 = e.param[1], p2 = e.param[2];
    double re = 0, im = 0;
    switch (e.kind) {
    case kResistor:
        re = p0;
        break;
    case kCapacitor:
        // 1/(jwC) is -j/(wC): w = 100 and C = 1e-6 give -10000.
        im = (w > kFloor && p0 > kFloor) ? -1 / (w * p0) : -kUnbounded;
        break;
    case kInductor:
        im = w * p0;
        break;
    case kWarburg:
        // 1/(Y0 sqrt(jw)) lies at -45 degrees, so both parts have one size: Y0 = 2e-3 and w = 100
        // give about 35.36 and -35.36.
        re = (sw != 0 && p0 != 0) ? float(1 / (p0 * kSqrt2 * sw)) : kUnbounded;
        im = -re;
        break;
    case kCpe: {
        const double P = powf(omegaF, e.param[1]);  // single precision by design
        if (P == 0 || p0 == 0) {
            re = kUnbounded;
            im = -kUnbounded;
        } else {
            // The angle is -n times 90 degrees: n = 0 leaves a resistance 1/p0, n = 1 a capacitor.
            re = std::cos(-p1 * kHalfPi) / (p0 * P);
            im = std::sin(-p1 * kHalfPi) / (p0 * P);
        }
        break;
    }
    case kColeCole: {
        const double wt = w * p2;
        // The logarithm needs a positive argument; at wt = 0 the power is 0 and the result is p0
        // alone.
        const double X = wt > 0 ? std::exp(p1 * std::log(wt)) : 0;
        // A + jB is the denominator 1 + (jwt)^p1, divided out through its conjugate. With p0 =
        // 800, p1 = 1 and wt = 1, A and B are about 1 and D is 2, giving 400 - 400j.
        const double A = 1 + X * std::cos(p1 * kHalfPi), B = X * std::sin(p1 * kHalfPi);
        double D = A * A + B * B;
        if (D < kFloor) D = kFloor;
        re = p0 * A / D;
        im = -p0 * B / D;
        break;
    }
    case kColeDavidson: {
        const double wt = w * p2;
        const float s = std::sqrt(float(1 + wt * wt));
        // 1 + jwt has modulus s and angle atan(wt); raising it to p1 gives modulus s^p1 and
        // multiplies the angle by p1.
        double M = std::exp(p1 * std::log(double(s)));
        if (M < kFloor) M = kFloor;
        const double theta = std::atan(wt);
        re = p0 * std::cos(p1 * theta) / M;
        im = -p0 * std::sin(p1 * theta) / M;
        break;
    }
    case kOpenDiffusion:
    case kFiniteDiffusion: {
        // sqrt(jw) is sw(1 + j)/sqrt(2), so the argument has equal real and imaginary parts.
        const double x = p1 * sw / std::sqrt(2.0);
        double T1, T2;
        if (e.kind == kOpenDiffusion)
            ComplexTanh(x, x, T1, T2);
        else
            ComplexCoth(x, x, T1, T2);
        double D = sw * p0 * std::sqrt(2.0);
        if (D < kFloor) D = kFloor;
        // Dividing T1 + jT2 by that same 1 + j gives the sum and the difference.
        re = (T1 + T2) / D;
        im = (T2 - T1) / D;
        break;
    }
    case kGerischer: {
        // The square root of p1 + jw halves its angle. With p1 = 0 and w above zero the quotient
        // is infinite and atan gives 90 degrees, which leads to the Warburg value.
        const double theta = std::atan(w / p1);
        const double D = p0 * std::sqrt(std::sqrt(p1 * p1 + w * w));
        re = std::cos(theta / 2) / D;
        im = -std::sin(theta / 2) / D;
        break;
    }
    default:
        return;  // terminals and empty records keep what they had
    }
    e.zRe = float(re);
    e.zIm = float(im);
}

// ElementImpedance at the points first .. first + count - 1 of the grid, into re and im; the
// same arithmetic, with what does not change from point to point worked out once. `powers`, when
// given, holds a constant phase element's omega^n at those points.
void CImpCircuit::ElementImpedances(int element, int first, int count, float* re, float* im,
                                    const float* powers) {
    ImpElement& e = m_elements[element];
    const double p0 = e.param[0], p1 = e.param[1];
    const float* omega = m_omega + first;
    const float* sqrtOmega = m_sqrtOmega + first;
    switch (e.kind) {
    case kResistor:
        for (int j = 0; j < count; ++j) {
            re[j] = float(p0);
            im[j] = 0;
        }
        return;
    case kCapacitor:
        KindPoints<kCapacitor>(omega, sqrtOmega, nullptr, p0, 0, 0, re, im, count);
        return;
    case kInductor:
        for (int j = 0; j < count; ++j) {
            re[j] = 0;
            im[j] = float(double(omega[j]) * p0);
        }
        return;
    case kWarburg:
        KindPoints<kWarburg>(omega, sqrtOmega, nullptr, p0, 0, 0, re, im, count);
        return;
    case kCpe: {
        const double c = std::cos(-p1 * kHalfPi), s = std::sin(-p1 * kHalfPi);
        // Ready powers spare the powf per point and allow the vector loop.
        if (powers) return KindPoints<kCpe>(omega, sqrtOmega, powers, p0, c, s, re, im, count);
        for (int j = 0; j < count; ++j) {
            const double P = powers ? powers[j] : powf(omega[j], e.param[1]);
            if (P == 0 || p0 == 0) {
                re[j] = float(kUnbounded);
                im[j] = float(-kUnbounded);
            } else {
                re[j] = float(c / (p0 * P));
                im[j] = float(s / (p0 * P));
            }
        }
        return;
    }
    default:
        // Each call overwrites the element's zRe and zIm, which end up holding the last point's
        // value. A kind without a formula repeats its stored impedance at every point.
        for (int j = 0; j < count; ++j) {
            ElementImpedance(element, omega[j], sqrtOmega[j]);
            re[j] = e.zRe;
            im[j] = e.zIm;
        }
        return;
    }
}
