#include "cvsim/CvKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cvsim/CvPeaks.h"

namespace {

constexpr double kF = 96485.3, kR = 8.31451, kT = 298.15;

// "A + e = B" at 25 deg C, alpha 0.5, Eo 0, D 1e-5 for every species, 1 mM A, area 1,
// Init = High = +0.3 V, negative-going, 2 segments, 1 mV, data length 131072.
CvKernelInputs Mechanism(const std::string& letters, std::vector<std::string> lines) {
    CvKernelInputs in;
    in.m_nSpecies = int(letters.size());
    for (size_t p = 0; p < letters.size(); ++p) in.m_speciesLetter[p + 1] = uint16_t(letters[p]);
    in.m_nReactions = int(lines.size());
    for (size_t j = 0; j < lines.size(); ++j)
        for (size_t k = 0; k < lines[j].size() && k < 8; ++k)
            in.m_reactionText[j + 1][k] = uint16_t(lines[j][k]);
    in.m_initE = in.m_highE = 0.3f;
    in.m_lowE = -0.2f;
    for (int j = 1; j <= 13; ++j) in.m_alpha[j] = 0.5;
    for (int p = 1; p <= 9; ++p) in.m_diffCoef[p] = 1e-5;
    in.m_conc[1] = 0.001;
    return in;
}

struct Sim {
    CvKernel k;
    int ok = 0;
    explicit Sim(const CvKernelInputs& in) {
        CvKernelHooks hooks;
        ok = k.RunWaveform(in, hooks);
    }
    // First segment: the first index at which the potential turns.
    int Turn() const {
        for (int i = 1; i < k.m_nPoints; ++i)
            if (k.m_potential[size_t(i)] > k.m_potential[size_t(i - 1)]) return i;
        return k.m_nPoints;
    }
    CvPeak Cathodic() const { return FindPeak(k.m_potential.data(), k.m_current.data(), 0, Turn(), true); }
    CvPeak Anodic() const {
        return FindPeak(k.m_potential.data(), k.m_current.data(), Turn(), k.m_nPoints, false);
    }
    // Potential where the cathodic wave first reaches half its peak.
    double HalfPeakE() const {
        const CvPeak p = Cathodic();
        for (int i = 1; i <= p.index; ++i) {
            const double a = k.m_current[size_t(i - 1)], b = k.m_current[size_t(i)];
            if (b >= p.value / 2 && a < p.value / 2)
                return k.m_potential[size_t(i - 1)] +
                       (p.value / 2 - a) / (b - a) * (k.m_potential[size_t(i)] - k.m_potential[size_t(i - 1)]);
        }
        return NAN;
    }
};

double SqrtFvOverRT(double v) { return std::sqrt(kF * v / (kR * kT)); }

}  // namespace

TEST(CvKernel, ReversibleWaveMatchesRandlesSevcikAndNernstianSeparation) {
    CvKernelInputs in = Mechanism("AB", {"A+e=B"});
    in.m_kfKo[1] = 1e4;
    in.m_bDimensionless = 1;
    Sim dimless(in);
    ASSERT_EQ(dimless.ok, 1);
    EXPECT_NEAR(dimless.Cathodic().value, 0.4463, 0.004463);

    in.m_bDimensionless = 0;
    Sim amps(in);
    const double expected = 0.4463 * kF * 1.0 * (0.001 / 1000) * std::sqrt(1e-5) * SqrtFvOverRT(0.1);
    EXPECT_NEAR(expected, 268.6e-6, 0.1e-6);
    const CvPeak c = amps.Cathodic(), a = amps.Anodic();
    EXPECT_NEAR(c.value, expected, 0.01 * expected);
    EXPECT_NEAR(c.E * 1000, -28.5, 1.0);
    EXPECT_NEAR((amps.HalfPeakE() - c.E) * 1000, 56.5, 1.0);
    EXPECT_NEAR((a.E - c.E) * 1000, 59.0, 1.0);
    EXPECT_NEAR((a.E - c.E) * 1000, 58.2, 1.0);
}
