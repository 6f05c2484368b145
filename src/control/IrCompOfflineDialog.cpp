/*
 * Runs the settings dialog and carries a set of numeric routines that work on the object's own
 * buffers. Clicks change the automatic, always and next-run members, and the controls are redrawn
 * from those members. The routines are independent of the dialog flow: a caller fills m_fX and
 * m_fY, m_fRe and m_fIm, or the twelve fit pairs, then calls FitLine, Fft or ExtrapolateFit.
 * AutoRangeStep instead keeps its search state in the gain, range and overload members between
 * calls.
 */
#include "control/IrCompOfflineDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "control/IrTestMath.h"
#include "platform/Clock.h"
#include "platform/Ui.h"

namespace {
constexpr int kTest = 367, kNextRun = 372, kAutomatic = 201, kManual = 202, kOnce = 203, kAlways = 204;
constexpr int kHelp = 57670;
constexpr int kBuffer = 2048;

// Only 1 selects one decimal; any other count prints two.
std::string Fixed(float v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, decimals == 1 ? "%.1f" : "%.2f", double(v));
    return buf;
}
}  // namespace

CIrComp::CIrComp()
    : Dialog(161, "iR Compensation"), m_fX(kBuffer, 0.0f), m_fY(kBuffer, 0.0f), m_fRe(kBuffer, 0.0f),
      m_fIm(kBuffer, 0.0f) {
    const char* results = "iR Comp Test Results";
    const char* test = "iR Comp Test";
    for (const char* g : {results, test, "Manual Compensation"}) AddControl(g, -1, ControlKind::GroupBox);
    // Display boxes, filled from the results when there are any.
    const char* labels[4] = {"Resistance (ohm)", "RC Constant (usec)", "Comp Level (%)", "Uncomp R (ohm)"};
    const int ids[4] = {370, 371, 353, 354};
    for (int i = 0; i < 4; ++i) {
        ControlDef& d = AddText(labels[i], ids[i], &m_shownResult[i], 0);
        d.readOnly = true;
        d.group = results;
    }
    AddFloat("&Step Amplitude (V)", 154, &m_fStepAmplitude, 1, 0.01, 0.25).group = test;
    AddFloat("Comp &Level (%)", 369, &m_fCompLevel, 2, 0, 200).group = test;
    AddFloat("&Resistance (ohm)", 373, &m_fManualResistance, 3).group = "Manual Compensation";
    AddFloat("Test &E (V)", 368, &m_fTestPotential, 4, -10, 10).group = test;
    AddFloat("O&vershoot (%)", 351, &m_fOvershoot, 5, 0, 100).group = test;
    AddButton("&Test", kTest).group = test;
    AddControl("&iR Compensation for Next Run", kNextRun, ControlKind::Check3);
    // Shown from their members, set by the clicks.
    AddRadio({"&Once", "Al&ways"}, {kOnce, kAlways}, &m_shownEnable, 0).group = "iR Comp Enable";
    // Both radio groups are bound to stand-alone m_shown members, so the dialog's own exchange
    // cannot overwrite m_bAutomatic or m_bAlways, which change only on clicks.
    AddRadio({"&Automatic", "&Manual"}, {kAutomatic, kManual}, &m_shownMode, 0).group = "iR Comp Mode";
    AddButton("&Help", kHelp);
}

void CIrComp::ShowNextRunBox() {
    CheckDlgButton(kNextRun, (!m_bAutomatic || m_bTested) ? m_bCompNextRun : 2);
}

void CIrComp::ShowResults() {
    if (!m_bTested) return;
    // The uncompensated resistance follows the resistance's format.
    const int rDecimals = m_fResistance > 500 ? 1 : 2;
    // The limit is exclusive: 500 prints as 500.00 and 500.1 as 500.1.
    SetDlgItemText(370, Fixed(m_fResistance, rDecimals));
    SetDlgItemText(371, Fixed(m_fRcConstant, m_fRcConstant > 500 ? 1 : 2));
    SetDlgItemText(353, Fixed(m_fCompResult, 1));
    SetDlgItemText(354, Fixed(m_fUncompResistance, rDecimals));
}

bool CIrComp::OnInitDialog() {
    const bool ok = Dialog::OnInitDialog();
    m_iModel = 2360;
    ShowNextRunBox();
    // The marks are set after the base call because the bound m_shown members start at -1, which
    // names no button.
    CheckRadioButton(kAutomatic, kManual, m_bAutomatic ? kAutomatic : kManual);
    CheckRadioButton(kOnce, kAlways, m_bAlways ? kAlways : kOnce);
    ShowResults();
    return ok;
}

void CIrComp::OnCommand(int id) {
    switch (id) {
        case kNextRun:
            if (m_bAutomatic && !m_bTested) {
                CheckDlgButton(kNextRun, 2);
                return;
            }
            m_bCompNextRun = !m_bCompNextRun;
            ShowNextRunBox();
            return;
        case kAutomatic:
            m_bAutomatic = 1;
            // Going back to automatic without results clears the request, since the box is about
            // to lock.
            if (!m_bTested) m_bCompNextRun = 0;
            ShowNextRunBox();
            return;
        case kManual:
            m_bAutomatic = 0;
            ShowNextRunBox();
            return;
        case kOnce: m_bAlways = 0; return;
        case kAlways: m_bAlways = 1; return;
        default: return;  // "&Test" does nothing in this series
    }
}

// Moves gain and range one step per reading, and the caller measures again while it returns 1.
// Peaks above 2.45 step down, peaks from just over 0.98 to 2.45 are accepted, and smaller ones
// step up by an amount that depends on how small they are.
int CIrComp::AutoRangeStep(float peak) {
    int& G = m_iGain;
    int& R = m_iRange;
    if (peak > 2.45f) {
        if (G > 0) {
            --G;
        } else {
            --R;
            // The gain is 0 here, so the lower range is entered at gain 2.
            G += 2;
        }
        // The overload is latched. Later small peaks then count as settled, which stops the search
        // from swinging between a step that overloads and one that reads low.
        m_bOverload = 1;
        return 1;
    }
    if (peak > 0.98f) return 0;
    if (m_bOverload) return 0;
    if (peak > 0.5f) {
        // The comma expression takes the step first and then returns 1.
        if (G < 3) return ++G, 1;
        if (R < m_iHighestRange) return ++R, G -= 2, 1;
        return 0;
    }
    if (peak > 0.25f) {
        if (G < 2) return G += 2, 1;
        // Gain 2 or 3 drops by one as the range goes up, so gain 2 on range 0 becomes gain 1 on
        // range 1.
        if (R < m_iHighestRange) return ++R, --G, 1;
        if (G == 3) return 0;
        G = 3;
        return 1;
    }
    // The smallest peaks raise the range with the gain unchanged, and jump straight to gain 3 once
    // the top range is reached.
    if (R < m_iHighestRange) return ++R, 1;
    if (G == 3) return 0;
    G = 3;
    return 1;
}

int CIrComp::VoltsToCode16(float volts) {
    // At 5 V this is 32767.5 + 0.1, truncated to 32767. The clamp comes before the conversion to
    // int, which is undefined for a double out of range; NaN and both infinities give 0.
    const double code = std::isfinite(volts) ? std::trunc(double(volts) * 65535.0 / 10.0 + 0.1) : 0.0;
    m_iCode16 = int(std::clamp(code, 0.0, 65535.0));
    return m_iCode16;
}

uint32_t CIrComp::VoltsToCode32(float volts) {
    const double scale = 32767.0 * 65536.0 / 10.0;
    double code = 0;
    // The code falls as the voltage rises, in two branches: 0 V gives 0xFFFF0000 and +10 V gives
    // 0x80000000, while -10 V gives 0x7FFF0000 and small negative voltages lie near 0. A
    // non-finite input gives 0.
    if (std::isfinite(volts)) code = volts >= 0 ? 4294901760.0 - double(volts) * scale : -double(volts) * scale;
    const uint32_t c = uint32_t(std::clamp(std::trunc(code), 0.0, 4294967295.0));
    m_iCodeHigh = int(c >> 16);
    m_iCodeLow = int(c & 0xFFFF);
    return c;
}

int CIrComp::FitLine(int start, int end) {
    start = std::max(start, 0);
    end = std::min(end, kBuffer);
    // With fewer than two samples after clipping, the previous slope, intercept and correlation
    // stay in place, so the return value must be checked before they are used.
    if (end - start < 2) return 0;
    const IrTestMath::LineFit fit = IrTestMath::FitLine(m_fX.data(), m_fY.data(), start, end);
    m_dSlope = std::isfinite(fit.slope) ? fit.slope : 0;
    m_dIntercept = std::isfinite(fit.intercept) ? fit.intercept : 0;
    m_dCorrelation = std::isfinite(fit.correlation) ? fit.correlation : 0;
    return 1;
}

double CIrComp::SensitivityScale(int index) const {
    if (index == 0) return m_iMode == 3 ? 2 : 1;
    if (index >= 1 && index <= 12) return std::pow(10.0, -index);
    return 0;
}

// Reorders the input by reversed bits, combines blocks of doubling size, then mirrors the bins.
// The result is unscaled: a cosine of amplitude 1 gives count / 2 in each of its two bins.
bool CIrComp::Fft(int count) {
    if (count < 2 || count > kBuffer || (count & (count - 1)) != 0) return false;
    float* re = m_fRe.data();
    float* im = m_fIm.data();
    // Here j is i with its bits reversed; for 8 points it runs 0, 4, 2, 6, 1, 5, 3, 7. Testing i <
    // j swaps each pair once, where a second swap would undo the first.
    for (int i = 0, j = 0; i < count; ++i) {
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        int bit = count >> 1;
        // Adds one to j from the top bit down: set bits are cleared and the carry moves to the
        // next lower bit.
        for (; j & bit; bit >>= 1) j ^= bit;
        j |= bit;
    }
    for (int m = 2; m <= count; m <<= 1) {
        const double step = 2 * M_PI / m;
        for (int k = 0; k < m / 2; ++k) {
            const double wr = std::cos(step * k), wi = std::sin(step * k);
            for (int i = k; i < count; i += m) {
                const int j = i + m / 2;
                const double tr = wr * re[j] - wi * im[j], ti = wr * im[j] + wi * re[j];
                // The element at j is written first because both results need the old value at i.
                re[j] = float(re[i] - tr);
                im[j] = float(im[i] - ti);
                re[i] = float(re[i] + tr);
                im[i] = float(im[i] + ti);
            }
        }
    }
    // The loops above use a positive exponent. Exchanging bins k and count - k turns that into the
    // negative-exponent transform; bins 0 and count / 2 are their own mirror images.
    for (int i = 1; i < count / 2; ++i) {
        std::swap(re[i], re[count - i]);
        std::swap(im[i], im[count - i]);
    }
    return true;
}

int CIrComp::MeasureValue() {
    m_fMeasured = 0;  // nothing is measured, so nothing infinite is left behind
    return 0;
}

void CIrComp::ShowError(int code) {
    CurrentUi().MessageBeep(MB_OK);
    ShowMessage(code == 1 ? "Link failed." : "", "Error", MB_OK | MB_ICONWARNING);
}

bool CIrComp::GaussJordan(double (*a)[31], int n) {
    // Rows and columns start at 1, so the 31 x 31 storage holds at most n = 30.
    if (n < 1 || n > 30) return false;
    int indxc[31] = {}, indxr[31] = {}, ipiv[31] = {};
    for (int i = 1; i <= n; ++i) {
        double big = 0;
        int irow = i, icol = i;
        for (int j = 1; j <= n; ++j) {
            if (ipiv[j] == 1) continue;
            // The search skips rows and columns already used. Because of >=, a remainder of all
            // zeros still yields an unused pivot position.
            for (int k = 1; k <= n; ++k)
                if (ipiv[k] == 0 && std::fabs(a[j][k]) >= big) big = std::fabs(a[j][k]), irow = j, icol = k;
        }
        ++ipiv[icol];
        if (irow != icol)
            for (int l = 1; l <= n; ++l) std::swap(a[irow][l], a[icol][l]);
        indxr[i] = irow, indxc[i] = icol;
        if (a[icol][icol] == 0) a[icol][icol] = 1e-40;
        const double pivinv = 1 / a[icol][icol];
        // The pivot's column is no longer needed, so its place takes the inverse's column: 1 here
        // and 0 in the other rows, before the row operations run over it.
        a[icol][icol] = 1;
        for (int l = 1; l <= n; ++l) a[icol][l] *= pivinv;
        for (int ll = 1; ll <= n; ++ll) {
            if (ll == icol) continue;
            const double dum = a[ll][icol];
            a[ll][icol] = 0;
            for (int l = 1; l <= n; ++l) a[ll][l] -= a[icol][l] * dum;
        }
    }
    // Row swaps during elimination leave the inverse with its columns permuted; undoing them in
    // reverse order restores the right arrangement.
    for (int l = n; l >= 1; --l)
        if (indxr[l] != indxc[l])
            for (int k = 1; k <= n; ++k) std::swap(a[k][indxr[l]], a[k][indxc[l]]);
    return true;
}

// Builds the normal equations from powers of x, inverts their matrix and multiplies by the
// right-hand side. With d + 1 pairs for d + 1 coefficients, distinct x values make the curve pass
// through the pairs, up to rounding.
bool CIrComp::FitPolynomial(int d, double* coef) const {
    if (d < 1 || d > 11) return false;
    const int m = d + 1;
    double a[31][31] = {}, rhs[31] = {};
    for (int p = 0; p < m; ++p) {
        double pw[12];
        pw[0] = 1;
        for (int j = 1; j < m; ++j) pw[j] = pw[j - 1] * m_afFitX[p];
        for (int j = 0; j < m; ++j) {
            rhs[j + 1] += pw[j] * m_afFitY[p];
            for (int k = 0; k < m; ++k) a[j + 1][k + 1] += pw[j] * pw[k];
        }
    }
    bool diagonal = true;
    for (int j = 1; j <= m; ++j)
        for (int k = 1; k <= m; ++k) diagonal &= j == k || a[j][k] == 0;
    if (diagonal) {
        // A diagonal matrix is inverted entry by entry. This happens when every x is 0: only the
        // count of pairs remains, and coef[0] becomes the mean of y.
        for (int j = 1; j <= m; ++j) a[j][j] = 1 / (a[j][j] == 0 ? 1e-40 : a[j][j]);
    } else {
        GaussJordan(a, m);
    }
    for (int j = 0; j < m; ++j) {
        coef[j] = 0;
        for (int k = 0; k < m; ++k) coef[j] += a[j + 1][k + 1] * rhs[k + 1];
    }
    return true;
}

double CIrComp::FitError(int n, int d, const double* coef) const {
    n = std::clamp(n, 0, 12);
    double sum = 0;
    int used = 0;
    for (int p = 0; p < n; ++p) {
        // Written as a negation so that NaN is skipped too; the kept values are large enough to
        // divide by.
        if (!(m_afFitY[p] > 1e-10)) continue;
        // The whole fitted polynomial, its highest term included.
        double value = 0;
        for (int j = d; j >= 0; --j) value = value * m_afFitX[p] + coef[j];
        const double r = (value - m_afFitY[p]) / m_afFitY[p];
        sum += r * r;
        ++used;
    }
    return used ? std::sqrt(sum / used) : 1e20;
}

double CIrComp::ExtrapolateFit() {
    double best = 1e30, result = 1e30;
    for (int d = 9; d >= 2; --d) {
        double coef[12] = {};
        FitPolynomial(d, coef);
        const double score = FitError(12, d, coef);
        // The constant term is the value at x = 0. The strict comparison keeps the higher degree
        // on a tie, since degrees are tried from 9 downwards.
        if (std::isfinite(score) && std::isfinite(coef[0]) && score < best) best = score, result = coef[0];
    }
    return result;
}

void CIrComp::SetRelays(int a, int b, int c, int d) {
    // Only a has room for more than one bit: 0..15 fits below b, and 16 would collide with it.
    m_iRelayWord = a + 16 * b + 32 * c + 64 * d;
    SendCommand(120);
    Sleep(5);
}
