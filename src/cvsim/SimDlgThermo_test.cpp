/*
 * Checks the dialog's equilibrium constants and concentrations against closed formulas, and the
 * small matrix inversion by itself. A fixture parses a mechanism and sets plain starting values; a
 * test then changes potentials, rates or concentrations and recomputes, through UpdateEquilibrium
 * or through BuildReactions followed by ComputeThermodynamics. Results come from the dialog's
 * arrays, which count species and reactions from 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cvsim/SimDlg.h"
#include "cvsim/SmallMatrix.h"
#include "platform/ScriptedUi.h"

namespace {

constexpr double kF = 96485.3, kR = 8.31451;

// The user interface is declared before the dialog, so it is built first and destroyed last. With
// a first parameter of 1 in all 13 reactions and 0.001 of species 1, a test states just the values
// it cares about.
struct Thermo {
    ScriptedUi ui;
    CSimDlg dlg;
    explicit Thermo(const std::string& text) {
        dlg.m_mechanismWork = text;
        EXPECT_EQ(dlg.ParseMechanism(), 1);
        for (int k = 1; k <= 13; ++k) dlg.m_kfKo[k] = 1;
        dlg.m_conc[1] = 0.001f;
        dlg.m_initE = 0;
    }
};

bool Determined(const CSimDlg& d, int k) {
    for (int i = 1; i <= d.m_nDetermined; ++i)
        if (d.m_determined[i] == k) return true;
    return false;
}

}  // namespace

TEST(SimDlgThermo, ElectronTransferFollowsNernst) {
    Thermo t("A + e = B\r\n");
    t.dlg.m_initE = 0.1f;
    ASSERT_EQ(t.dlg.UpdateEquilibrium(), 1);
    // At 0.1 V the exponent is -9648.53 / 2478.97, about -3.892, which gives 0.0204: roughly 2% as
    // much B as A.
    const double nernst = std::exp(-kF * 0.1f / (kR * 298.15));
    EXPECT_NEAR(nernst, 0.0204, 0.00005);
    EXPECT_NEAR(t.dlg.m_K[1], nernst, 1e-12);
    EXPECT_NEAR(t.dlg.m_eqConc[2] / t.dlg.m_eqConc[1], nernst, 1e-6);
    EXPECT_NEAR(t.dlg.m_eqConc[1] + t.dlg.m_eqConc[2], 0.001, 1e-9);
    t.dlg.m_initE = 0;
    ASSERT_EQ(t.dlg.UpdateEquilibrium(), 1);
    EXPECT_FLOAT_EQ(t.dlg.m_eqConc[1], 0.0005f);
    EXPECT_FLOAT_EQ(t.dlg.m_eqConc[2], 0.0005f);

    Thermo minus("A - e = B\r\n");
    minus.dlg.m_initE = 0.1f;
    minus.dlg.UpdateEquilibrium();
    // Written as an oxidation, the same couple has the reciprocal constant, about 49.
    EXPECT_NEAR(minus.dlg.m_K[1], 1 / nernst, 1e-9);
}

TEST(SimDlgThermo, ConstantsOfChemicalStepsAndSilentRepairs) {
    Thermo t("A + e = B\r\nB = C\r\n");
    t.dlg.m_kbEo[1] = 12;  // out of range: set to 0 without a word
    t.dlg.m_kfKo[2] = 5;
    t.dlg.m_kbEo[2] = 0;
    t.dlg.UpdateEquilibrium();
    EXPECT_EQ(t.dlg.m_kbEo[1], 0.0f);
    // With kb = 0 the quotient kf / kb has no value, so 1e20 stands in for it.
    EXPECT_EQ(t.dlg.m_K[2], 1e20);
    t.dlg.m_kbEo[2] = 5;
    t.dlg.UpdateEquilibrium();
    EXPECT_EQ(t.dlg.m_K[2], 1.0);
    t.dlg.m_kfKo[2] = -6;  // negative rates lose their sign
    t.dlg.m_kbEo[2] = -3;
    t.dlg.UpdateEquilibrium();
    EXPECT_EQ(t.dlg.m_K[2], 2.0);
    EXPECT_TRUE(t.ui.boxes.empty());
}

TEST(SimDlgThermo, SquareSchemeClosesItsCycles) {
    Thermo t("A + e = B\r\nC + e = D\r\nA = C\r\nB = D\r\nA + D = C + B\r\n");
    t.dlg.m_kbEo[1] = -0.1f;
    t.dlg.m_kbEo[2] = 0.2f;
    t.dlg.m_kfKo[3] = 3;
    t.dlg.m_kbEo[3] = 0.5;
    t.dlg.m_kbEo[4] = 7;
    t.dlg.BuildReactions();
    t.dlg.ComputeThermodynamics();
    // Four species in one scheme leave three independent constants, so two of the five reactions
    // follow from the others. Reaction 3 contributes K = 3 / 0.5 = 6.
    EXPECT_EQ(t.dlg.m_nDetermined, 2);
    EXPECT_TRUE(Determined(t.dlg, 4));
    EXPECT_TRUE(Determined(t.dlg, 5));
    const double* K = t.dlg.m_K;
    EXPECT_NEAR(K[1] * K[4] / (K[2] * K[3]), 1, 1e-9);  // A -> B -> D -> C -> A
    EXPECT_NEAR(K[5] * K[4] / K[3], 1, 1e-9);           // A + D = C + B against A = C, B = D
    // The dependent kb follows the cycle whatever was typed.
    const float kb4 = t.dlg.m_kbEo[4];
    t.dlg.m_kbEo[4] = 123;
    t.dlg.ComputeThermodynamics();
    EXPECT_FLOAT_EQ(t.dlg.m_kbEo[4], kb4);
}

TEST(SimDlgThermo, CatalyticStepFollowsTheElectronTransfer) {
    Thermo t("A + e = B\r\nB = A\r\n");
    t.dlg.m_initE = 0.05f;
    t.dlg.m_kfKo[2] = 10;
    t.dlg.BuildReactions();
    t.dlg.ComputeThermodynamics();
    ASSERT_EQ(t.dlg.m_nDetermined, 1);
    EXPECT_EQ(t.dlg.m_determined[1], 2);
    const double k1 = std::exp(-kF * 0.05f / (kR * 298.15));
    // The two steps form a cycle, so K2 = 1 / K1 and kb = kf / K2 = 10 * K1. At 0.05 V K1 is about
    // 0.143 and kb about 1.43; the tolerance is relative because kb is stored as a float.
    EXPECT_NEAR(t.dlg.m_kbEo[2], 10 * k1, 1e-5 * 10 * k1);
}

TEST(SimDlgThermo, ZeroTotalConcentrationAndKineticChecks) {
    {
        Thermo t("A + e = B\r\n");
        t.dlg.m_conc[1] = 0;
        t.dlg.m_conc[2] = 0;
        t.dlg.m_kfKo[1] = -1;
        // The kinetic check does not stop at its first finding: both the zero total and the
        // negative rate are reported before it returns 0.
        EXPECT_EQ(t.dlg.CheckKinetics(), 0);
        EXPECT_EQ(t.dlg.UpdateEquilibrium(), 0);
        EXPECT_EQ(t.ui.Texts(), (std::vector<std::string>{
                                    "Total concentration is zero, please check the concentration.",
                                    "Negative rate constant appears in equation 1.\nPlease check the kinetic parameters.",
                                    // the thermodynamics and the equilibrium each say so
                                    "Total concentration is zero, please check the concentration.",
                                    "Total concentration is zero, please check the concentration."}));
        EXPECT_EQ(t.dlg.m_eqConc[1], 0.0f);
    }
    {
        Thermo t("A + e = B\r\n");
        t.dlg.m_diffCoef[2] = 0;
        t.dlg.m_diffCoef[7] = -1;
        EXPECT_EQ(t.dlg.CheckKinetics(), 1);
        // Zero and negative coefficients become a tiny positive number without a message, even in
        // slot 7, which this two-species mechanism does not use.
        EXPECT_EQ(t.dlg.m_diffCoef[2], 1e-20f);
        EXPECT_EQ(t.dlg.m_diffCoef[7], 1e-20f);
        EXPECT_EQ(t.dlg.m_diffCoef[0], 1e-5f);
        EXPECT_TRUE(t.ui.boxes.empty());
    }
}

TEST(SimDlgThermo, SecondOrderEquilibriumObeysMassAction) {
    Thermo t("D + e = F\r\nA + B = C\r\n");
    // Species in order of appearance: D 1, F 2, A 3, B 4, C 5.
    t.dlg.m_conc[1] = 0.001f;
    t.dlg.m_conc[3] = 0.001f;
    t.dlg.m_conc[4] = 0.002f;
    t.dlg.m_kfKo[2] = 1e4;
    t.dlg.m_kbEo[2] = 1;
    ASSERT_EQ(t.dlg.UpdateEquilibrium(), 1);
    // Mass action reads 1e4 * (0.001 - c) * (0.002 - c) = c, whose root is c = 0.000916, leaving a
    // = 0.000084 and b = 0.001084.
    const double a = t.dlg.m_c[3], b = t.dlg.m_c[4], c = t.dlg.m_c[5];
    EXPECT_NEAR(1e4 * a * b / c, 1, 1e-9);
    // The totals are compared as stored: 0.001f is off from 0.001 by about 5e-11, far more than
    // the 1e-15 allowed.
    EXPECT_NEAR(a + c, double(0.001f), 1e-15);
    EXPECT_NEAR(b + c, double(0.002f), 1e-15);
    EXPECT_GT(c, 0.0009);
}

TEST(SmallMatrix, InvertsDiagonalTiedAndSingularMatrices) {
    SmallMatrix a{}, inv{};
    a[1][1] = 2;
    a[2][2] = -4;
    EXPECT_TRUE(InvertMatrix(2, a, inv));
    EXPECT_EQ(inv[1][1], 0.5);
    EXPECT_EQ(inv[2][2], -0.25);
    EXPECT_EQ(inv[1][2], 0.0);
    // A zero on the diagonal: no inverse, and no huge entry made up for it.
    a[2][2] = 0;
    EXPECT_FALSE(InvertMatrix(2, a, inv));
    EXPECT_EQ(inv[1][1], 0.5);
    EXPECT_EQ(inv[2][2], 0.0);

    SmallMatrix m{};  // equal magnitudes everywhere: the pivots tie
    m[1][1] = 1, m[1][2] = -1, m[1][3] = 1;
    m[2][1] = 1, m[2][2] = 1, m[2][3] = -1;
    m[3][1] = -1, m[3][2] = 1, m[3][3] = 1;
    const SmallMatrix before = m;
    EXPECT_TRUE(InvertMatrix(3, m, inv));
    EXPECT_EQ(m, before);
    SmallMatrix product;
    MultiplyMatrices(3, m, inv, product);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_NEAR(product[i][j], i == j ? 1 : 0, 1e-15);

    SmallMatrix singular{};
    singular[1][1] = 1, singular[1][2] = 2;
    // The second row is twice the first, so elimination leaves a zero pivot; the result must be
    // huge, but not NaN.
    singular[2][1] = 2, singular[2][2] = 4;
    EXPECT_FALSE(InvertMatrix(2, singular, inv));
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) EXPECT_FALSE(std::isnan(inv[i][j]));
    EXPECT_GT(std::fabs(inv[2][2]) + std::fabs(inv[1][1]), 1e30);  // the 1e-40 pivot shows
}
