/*
 * Checks the single-point element impedance against the same formulas written with std::complex,
 * then at its guards and limits, and last for kinds that have no formula. The first two tests go
 * through a helper that puts one element into a fresh circuit and reads back the stored result, so
 * no state passes from one check to the next.
 */
#include <gtest/gtest.h>

#include <complex>
#include <memory>

#include "impsim/ImpSimTesting.h"

using namespace impsim;
using cd = std::complex<double>;

namespace {

// ElementImpedance returns nothing, so the result is read from the element, in single precision.
cd Element(int kind, std::vector<float> p, float w) {
    auto c = std::make_unique<CImpCircuit>();
    const int i = impsim_test::Add(*c, kind, p);
    c->ElementImpedance(i, w, sqrtf(w));
    return {c->m_elements[i].zRe, c->m_elements[i].zIm};
}

// The error is the distance in the complex plane relative to the wanted magnitude, so a tiny part
// beside a large one is not held to its own precision. The lower bound on the scale avoids
// dividing by zero.
void ExpectNear(cd got, cd want, double rel = 1e-6) {
    const double scale = std::max(std::abs(want), 1e-30);
    EXPECT_LT(std::abs(got - want) / scale, rel) << got << " vs " << want;
}

const cd j(0, 1);

}  // namespace

TEST(ElementImpedance, EachKindFollowsItsComplexFormula) {
    struct Case {
        int kind;
        std::vector<float> p;
        cd (*formula)(double, double, double, double);
    };
    // clang-format off
    const Case cases[] = {
        {kResistor,        {47},             [](double, double R, double, double) { return cd(R); }},
        {kCapacitor,       {2e-6f},          [](double w, double C, double, double) { return 1.0 / (j * w * C); }},
        {kInductor,        {3e-3f},          [](double w, double L, double, double) { return j * w * L; }},
        {kWarburg,         {2e-3f},          [](double w, double Y, double, double) { return 1.0 / (Y * std::sqrt(j * w)); }},
        {kCpe,             {3e-4f, 0.8f},    [](double w, double Y, double n, double) { return 1.0 / (Y * std::pow(j * w, n)); }},
        {kColeCole,        {800, 0.7f, 0.01f}, [](double w, double R, double a, double t) { return R / (1.0 + std::pow(j * w * t, a)); }},
        {kColeDavidson,    {800, 0.7f, 0.01f}, [](double w, double R, double a, double t) { return R / std::pow(1.0 + j * w * t, a); }},
        {kOpenDiffusion,   {2e-3f, 0.3f},    [](double w, double Y, double B, double) { return std::tanh(B * std::sqrt(j * w)) / (Y * std::sqrt(j * w)); }},
        {kFiniteDiffusion, {2e-3f, 0.3f},    [](double w, double Y, double B, double) { return 1.0 / std::tanh(B * std::sqrt(j * w)) / (Y * std::sqrt(j * w)); }},
        {kGerischer,       {2e-3f, 40},      [](double w, double Y, double k, double) { return 1.0 / (Y * std::sqrt(k + j * w)); }},
    };
    // clang-format on
    for (const Case& c : cases)
        for (float w : {0.05f, 3.0f, 628.3f, 2e5f}) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " w " << w);
            // Parameters a kind does not have go to its formula as zero, and the formula ignores
            // them.
            const double p1 = c.p.size() > 1 ? c.p[1] : 0, p2 = c.p.size() > 2 ? c.p[2] : 0;
            // The formula gets the same float-rounded parameters and frequency as the circuit, so
            // the tolerance has to cover only the rounding inside the calculation.
            ExpectNear(Element(c.kind, c.p, w), c.formula(w, c.p[0], p1, p2), 2e-6);
        }
}

TEST(ElementImpedance, GuardsAndLimits) {
    const float w = 100;
    // Unbounded parts where a division would have no finite answer.
    EXPECT_EQ(Element(kCapacitor, {0}, w), cd(0, -1e20f));
    // The quotient would be finite here, -1e27, but the frequency lies below kFloor and the guard
    // value wins.
    EXPECT_EQ(Element(kCapacitor, {1e-6f}, 1e-21f), cd(0, -1e20f));
    EXPECT_EQ(Element(kWarburg, {0}, w), cd(1e20f, -1e20f));
    EXPECT_EQ(Element(kCpe, {0, 0.5f}, w), cd(1e20f, -1e20f));
    // Limits of the composite elements.
    ExpectNear(Element(kCpe, {2e-3f, 0}, w), cd(500, 0));
    ExpectNear(Element(kCpe, {2e-6f, 1}, w), Element(kCapacitor, {2e-6f}, w));
    // wt is exactly zero, which takes the branch without the logarithm, so the result can be
    // compared exactly.
    EXPECT_EQ(Element(kColeCole, {800, 0.5f, 0}, w), cd(800, 0));
    ExpectNear(Element(kColeDavidson, {800, 0, 0.3f}, w), cd(800, 0));
    // With exponent 1 the element is a resistor of 800 beside a capacitor of t/R = 1/800.
    const cd rc = 1.0 / (1.0 / 800.0 + j * double(w) * (1.0 / 800.0));
    ExpectNear(Element(kColeDavidson, {800, 1, 1}, w), rc);
    ExpectNear(Element(kGerischer, {2e-3f, 0}, w), Element(kWarburg, {2e-3f}, w));
    // Diffusion: B/Y0 for a short layer, the Warburg value for a thick one.
    ExpectNear(Element(kOpenDiffusion, {2e-3f, 1e-4f}, 1e-3f), cd(1e-4 / 2e-3, 0), 1e-4);
    const cd warburg = Element(kWarburg, {2e-3f}, w);
    // The argument is 50 * 10 / sqrt(2), about 354, where tanh and coth are both 1.
    ExpectNear(Element(kOpenDiffusion, {2e-3f, 50}, w), warburg, 1e-5);
    ExpectNear(Element(kFiniteDiffusion, {2e-3f, 50}, w), warburg, 1e-5);
    // A short layer of this kind acts as a capacitor of Y0 * B = 2e-6, about -5e8 at this
    // frequency.
    EXPECT_LT(Element(kFiniteDiffusion, {2e-3f, 1e-3f}, 1e-3f).imag(), -1e4);
    // Past the exponent guard both give (1 - j)/(Y0 sqrt(2w)) exactly.
    const double big = 1e6f;
    // The argument is about 707 here, and e^1414 would overflow a double without the cap.
    const cd far = (1.0 - j) / (2e-3 * std::sqrt(2.0 * big));
    ExpectNear(Element(kOpenDiffusion, {2e-3f, 1}, float(big)), far);
    ExpectNear(Element(kFiniteDiffusion, {2e-3f, 1}, float(big)), far);
}

TEST(ElementImpedance, UnknownKindsKeepTheirImpedance) {
    auto c = std::make_unique<CImpCircuit>();
    const int i = impsim_test::Add(*c, kResistor, {5});
    // The kinds just outside 1 to 10. The stored 7 and -3 differ from the resistor's 5 and 0, so a
    // write would show.
    for (int kind : {0, 11}) {
        c->m_elements[i].kind = kind;
        c->m_elements[i].zRe = 7;
        c->m_elements[i].zIm = -3;
        c->ElementImpedance(i, 10, sqrtf(10));
        EXPECT_EQ(c->m_elements[i].zRe, 7);
        EXPECT_EQ(c->m_elements[i].zIm, -3);
    }
}
