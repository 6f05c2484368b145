/*
 * Exercises the dialog through a headless host and the numeric routines by direct calls. The
 * dialog tests set members before Init, because the controls are filled then, and afterwards
 * compare control states with members. The numeric tests use inputs with known answers, such as a
 * straight line, a pure cosine, a 2 x 2 inverse and a quadratic, plus inputs at or beyond the
 * limits. The gain search test depends on call order, since each step starts from the state the
 * last one left.
 */
#include "control/IrCompOfflineDialog.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"

namespace {

TEST(IrCompOfflineDialog, NextRunBoxFollowsModeAndTest) {
    ScriptedUi ui;
    CIrComp dlg;
    // The request starts set, so the locked click below would show up as a change to 0.
    dlg.m_bCompNextRun = 1;
    HeadlessDialogHost h(dlg);
    h.Init();
    EXPECT_EQ(dlg.Ctl(372).check, 2);  // automatic without test results
    h.Click(372);
    EXPECT_EQ(dlg.Ctl(372).check, 2);
    EXPECT_EQ(dlg.m_bCompNextRun, 1);
    // The second argument counts from the first id, so this selects 202; the call with 203 further
    // down selects 204 in the same way.
    h.SelectRadio(201, 1);  // manual shows the member
    EXPECT_EQ(dlg.m_bAutomatic, 0);
    EXPECT_EQ(dlg.Ctl(372).check, 1);
    h.Click(372);
    EXPECT_EQ(dlg.m_bCompNextRun, 0);
    h.SelectRadio(203, 1);
    EXPECT_EQ(dlg.m_bAlways, 1);
    h.Press(367);  // Test: nothing
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(dlg.m_iModel, 2360);
}

TEST(IrCompOfflineDialog, ResultsChooseTheirDecimalsFromTheResistance) {
    const struct {
        float r, uncomp;
        const char* rText;
        const char* uText;
    } kCases[] = {{500.0f, 1234.5f, "500.00", "1234.50"}, {500.1f, 3.25f, "500.1", "3.2"}};
    // The first case sits exactly on the limit and keeps two decimals, even for the larger
    // uncompensated value. In the second, 3.25 prints as 3.2: it is an exact binary tie and rounds
    // to the even digit, as 87.25 does below.
    for (const auto& c : kCases) {
        ScriptedUi ui;
        CIrComp dlg;
        dlg.m_bTested = 1;
        dlg.m_fResistance = c.r;
        dlg.m_fUncompResistance = c.uncomp;
        dlg.m_fCompResult = 87.25f;
        HeadlessDialogHost h(dlg);
        h.Init();
        EXPECT_EQ(dlg.GetDlgItemText(370), c.rText);
        EXPECT_EQ(dlg.GetDlgItemText(354), c.uText);
        EXPECT_EQ(dlg.GetDlgItemText(353), "87.2");
    }
}

TEST(IrCompOfflineDialog, GainAndRangeSearch) {
    CIrComp d;
    d.m_bOverload = 1;
    d.m_iGain = 1;
    d.m_iHighestRange = 5;
    // With the overload latched, each peak up to and including 2.45 counts as settled, though 0.1,
    // 0.3 and 0.6 would otherwise step up.
    for (float peak : {0.1f, 0.3f, 0.6f, 1.0f, 2.45f}) EXPECT_EQ(d.AutoRangeStep(peak), 0) << peak;
    EXPECT_EQ(d.m_iGain, 1);
    // Overload: down one gain, or one range with two gains back.
    EXPECT_EQ(d.AutoRangeStep(3.0f), 1);
    EXPECT_EQ(d.m_iGain, 0);
    EXPECT_EQ(d.AutoRangeStep(3.0f), 1);
    EXPECT_EQ(d.m_iGain, 2);
    EXPECT_EQ(d.m_iRange, -1);
    CIrComp up;
    up.m_iHighestRange = 1;
    // Starting at gain 0, range 0, the three steps reach gain 2 on range 0, gain 1 on range 1,
    // then gain 3 on range 1, where nothing higher is left.
    EXPECT_EQ(up.AutoRangeStep(0.3f), 1);  // G < 2: two gains up
    EXPECT_EQ(up.m_iGain, 2);
    EXPECT_EQ(up.AutoRangeStep(0.3f), 1);  // then a range up, one gain back
    EXPECT_EQ(up.m_iRange, 1);
    EXPECT_EQ(up.m_iGain, 1);
    EXPECT_EQ(up.AutoRangeStep(0.1f), 1);  // at the top range: gain 3
    EXPECT_EQ(up.m_iGain, 3);
    EXPECT_EQ(up.AutoRangeStep(0.1f), 0);
}

TEST(IrCompOfflineDialog, CodesSaturateAtTheirEnds) {
    CIrComp d;
    const struct {
        float v;
        int code;
    } k16[] = {{0, 0}, {5, 32767}, {10, 65535}, {11, 65535}, {-1, 0}, {NAN, 0}};
    // At 10 V the sum is 65535.1 before truncation, so full scale is reached without the clamp; 11
    // V and -1 V need it.
    for (const auto& c : k16) EXPECT_EQ(d.VoltsToCode16(c.v), c.code) << c.v;
    EXPECT_EQ(d.VoltsToCode32(0), 4294901760u);
    EXPECT_EQ(d.m_iCodeHigh, 0xFFFF);
    EXPECT_EQ(d.m_iCodeLow, 0);
    // The result is 0x7FFF0000, one high word below the 0x80000000 that +10 V gives.
    EXPECT_EQ(d.VoltsToCode32(-10), uint32_t(std::trunc(32767.0 * 65536.0)));
    // 20 V takes 4294836224 off 4294901760 and leaves 65536, still inside the range, so nothing is
    // clamped here.
    EXPECT_EQ(d.VoltsToCode32(20), 65536u);
    EXPECT_EQ(d.VoltsToCode32(30), 0u);  // below zero: held at 0
    EXPECT_EQ(d.VoltsToCode32(-1e9f), 4294967295u);  // past the top: held there
    EXPECT_DOUBLE_EQ(d.SensitivityScale(3), 1e-3);
    EXPECT_EQ(d.SensitivityScale(13), 0);
    d.m_iMode = 3;
    EXPECT_EQ(d.SensitivityScale(0), 2);
}

TEST(IrCompOfflineDialog, FitsAndSpectrumStayInTheirBuffers) {
    CIrComp d;
    for (int i = 0; i < 10; ++i) {
        d.m_fX[size_t(i)] = float(i);
        d.m_fY[size_t(i)] = 3.0f * float(i) - 2.0f;
    }
    ASSERT_EQ(d.FitLine(0, 10), 1);
    EXPECT_NEAR(d.m_dSlope, 3.0, 1e-9);
    EXPECT_NEAR(d.m_dIntercept, -2.0, 1e-9);
    EXPECT_NEAR(d.m_dCorrelation, 1.0, 1e-9);
    // Clipping -5 to 0 leaves one sample, too few for a line.
    EXPECT_EQ(d.FitLine(-5, 1), 0);
    // Samples 2040 to 2047 remain, all with x = 0. No slope is defined for them, so the finite
    // check below matters.
    EXPECT_EQ(d.FitLine(2040, 1 << 20), 1);  // clipped to the buffer
    EXPECT_TRUE(std::isfinite(d.m_dSlope));
    // A cosine of 3 cycles in 16 points: N/2 at bins 3 and 13, nothing elsewhere.
    const int n = 16;
    for (int i = 0; i < n; ++i) {
        d.m_fRe[size_t(i)] = float(std::cos(2 * M_PI * 3 * i / n));
        d.m_fIm[size_t(i)] = 0;
    }
    ASSERT_TRUE(d.Fft(n));
    for (int k = 0; k < n; ++k) {
        const double mag = std::hypot(d.m_fRe[size_t(k)], d.m_fIm[size_t(k)]);
        EXPECT_NEAR(mag, (k == 3 || k == 13) ? 8.0 : 0.0, 1e-4) << k;
    }
    // 12 is not a power of two; 4096 is one but exceeds the 2048-point buffers.
    EXPECT_FALSE(d.Fft(12));
    EXPECT_FALSE(d.Fft(4096));
    EXPECT_EQ(d.MeasureValue(), 0);
    EXPECT_TRUE(std::isfinite(d.m_fMeasured));
}

}  // namespace

namespace {

TEST(IrCompFit, GaussJordanInvertsAgainstTheClosedForm) {
    // [[4, 7], [2, 6]] has the inverse [[0.6, -0.7], [-0.2, 0.4]]; a 3 x 3 permutation-heavy
    // matrix checks the pivot bookkeeping: A * A^-1 = I.
    double a[31][31] = {};
    // The determinant is 4 * 6 - 7 * 2 = 10, which gives the tenths in the expected inverse.
    a[1][1] = 4, a[1][2] = 7, a[2][1] = 2, a[2][2] = 6;
    ASSERT_TRUE(CIrComp::GaussJordan(a, 2));
    EXPECT_NEAR(a[1][1], 0.6, 1e-12);
    EXPECT_NEAR(a[1][2], -0.7, 1e-12);
    EXPECT_NEAR(a[2][1], -0.2, 1e-12);
    EXPECT_NEAR(a[2][2], 0.4, 1e-12);
    // The first pivot is the 5, already on the diagonal. The next is 1.8 in row 1, column 2, which
    // forces a row swap and so a column swap at the end.
    const double m[3][3] = {{0, 2, 1}, {1, 0, 0}, {3, 1, 5}};
    double b[31][31] = {};
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) b[j + 1][k + 1] = m[j][k];
    ASSERT_TRUE(CIrComp::GaussJordan(b, 3));
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) {
            // The product uses m because b has been overwritten by its inverse.
            double s = 0;
            for (int l = 0; l < 3; ++l) s += m[j][l] * b[l + 1][k + 1];
            EXPECT_NEAR(s, j == k ? 1 : 0, 1e-12) << j << k;
        }
    // Singular: no crash, finite numbers; sizes outside the storage are refused.
    double z[31][31] = {};
    // The first elimination leaves a zero pivot. Its replacement gives entries of about 1e40,
    // large but well within a double.
    z[1][1] = z[1][2] = z[2][1] = z[2][2] = 1;
    EXPECT_TRUE(CIrComp::GaussJordan(z, 2));
    EXPECT_TRUE(std::isfinite(z[1][1]) && std::isfinite(z[2][2]));
    // Size 31 would need index 31, one past the last row and column.
    EXPECT_FALSE(CIrComp::GaussJordan(z, 31));
    EXPECT_FALSE(CIrComp::GaussJordan(z, 0));
}

TEST(IrCompFit, PolynomialsAndTheirExtrapolationToZero) {
    CIrComp d;
    // A quadratic is reproduced by every degree: the value at 0 is its constant term.
    for (int p = 0; p < 12; ++p) {
        // x runs from 0.1 to 1.2, so the value at 0 lies outside the data and is really
        // extrapolated.
        const double x = 0.1 * (p + 1);
        d.m_afFitX[p] = float(x);
        d.m_afFitY[p] = float(2 + 3 * x + 0.5 * x * x);
    }
    double coef[12] = {};
    ASSERT_TRUE(d.FitPolynomial(2, coef));
    // The inputs are rounded to float before the fit, so the coefficients are compared with a
    // tolerance.
    EXPECT_NEAR(coef[0], 2, 1e-4);
    EXPECT_NEAR(coef[1], 3, 1e-3);
    EXPECT_NEAR(coef[2], 0.5, 1e-3);
    EXPECT_LT(d.FitError(12, 2, coef), 1e-6);
    EXPECT_NEAR(d.ExtrapolateFit(), 2, 1e-4);
    EXPECT_FALSE(d.FitPolynomial(0, coef));
    EXPECT_FALSE(d.FitPolynomial(12, coef));
    // A decay: exp(-x) extrapolates to 1.
    for (int p = 0; p < 12; ++p) d.m_afFitY[p] = float(std::exp(-d.m_afFitX[p]));
    EXPECT_NEAR(d.ExtrapolateFit(), 1, 1e-3);
    // The misfit is relative and counts only positive readings; none left: 1e20.
    for (int p = 0; p < 12; ++p) d.m_afFitY[p] = p < 6 ? 1.0f : 0.0f;
    const double flat[3] = {1.1, 0, 0};
    // Each of the six readings of 1 is missed by 0.1, so the RMS is 0.1. The six zeros are left
    // out; including them would mean dividing by zero.
    EXPECT_NEAR(d.FitError(12, 2, flat), 0.1, 1e-6);
    for (float& y : d.m_afFitY) y = 0;
    EXPECT_EQ(d.FitError(12, 2, flat), 1e20);
    // The right-hand sides are all 0, so degree 9, tried first, already gives coef[0] = 0, and
    // equal scores do not replace it.
    EXPECT_NEAR(d.ExtrapolateFit(), 0, 1e-9);  // every fit scores 1e20, below the start
}

TEST(IrCompFit, RelayWordPacksTheFourSwitches) {
    CIrComp d;
    const struct {
        int a, b, c, dd, word;
    } kCases[] = {{0, 0, 0, 0, 0}, {1, 1, 0, 1, 81}, {15, 1, 1, 1, 127}};
    // The second case is 1 + 16 + 64 = 81. The third fills all seven bits: 15 + 16 + 32 + 64 =
    // 127.
    for (const auto& k : kCases) {
        d.SetRelays(k.a, k.b, k.c, k.dd);
        EXPECT_EQ(d.m_iRelayWord, k.word);
    }
}

}  // namespace
