// Sim/CV Fitting of a voltammogram measured behind an uncompensated resistance, with that
// resistance entered in the simulation settings: the fit simulates the cell as entered and ends
// where a least-squares fit of the same model written here ends (Levenberg-Marquardt from the
// truth and from the fit's answer, on the kernel's own simulation with the resistance, which
// CvKernel_test holds against an independent one). The data come from that independent
// simulation with Gaussian noise. The fit says how well its window fixes the capacitance.
//
// The normal suite runs a slice; QEL_FULL_FIT_TABLES=1 runs Ru 0, 20, 400, 2000 ohm x Cdl 1, 20
// uF x noise 0, 1, 3 % and prints the worst ratio to the minimum.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "cvsim/CvFitEngine.h"
#include "cvsim/CvKernel.h"
#include "cvsim/CvSimTexts.h"
#include "cvsim/SimParamDialogs.h"
#include "cvsim/testing/MeasuredCv.h"
#include "cvsim/testing/ReferenceCv.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "testing/ShownDocFixture.h"

namespace Id = SimParamId;

namespace {

// The cell: 1 mM (kConc in mol/L), D 1e-5 cm2/s, 0.2 cm2, 0.1 V/s from 0.4 V to -0.4 V and back in 2 mV steps,
// ko 0.005 cm/s, Eo 0, alpha 0.5; the peak current is about 50 uA.
constexpr double kConc = 1e-3, kD = 1e-5, kArea = 0.2, kRate = 0.1;
constexpr double kKo = 0.005, kEo = 0, kAlpha = 0.5;

struct Values {
    double ko, eo, alpha, cdl;  // cm/s, V, -, uF
};

// The measured voltammogram: the independent simulation with noise on the current.
ReferenceCv Measured(double ru, double cdl, double noise, double step, uint64_t seed) {
    ReferenceCv r;
    r.conc = kConc, r.D = kD, r.area = kArea, r.v = kRate, r.step = step;
    r.ko = kKo, r.Eo = kEo, r.alpha = kAlpha, r.Ru = ru, r.cdl = cdl;
    r.highE = 0.4, r.lowE = -0.4;
    r.Run();
    double peak = 0;
    for (double y : r.i) peak = std::max(peak, std::fabs(y));
    std::mt19937_64 engine(seed);
    auto uniform = [&] { return (double(engine() >> 11) + 0.5) / 9007199254740992.0; };
    for (double& y : r.i)
        y += noise * peak * std::sqrt(-2 * std::log(uniform())) * std::cos(2 * M_PI * uniform());
    return r;
}

// The model: the kernel's voltammogram of the cell with the given values.
std::vector<double> Model(const ReferenceCv& cell, const Values& v) {
    CvKernelInputs in;
    in.m_nSpecies = 2;
    in.m_speciesLetter[1] = 'A', in.m_speciesLetter[2] = 'B';
    in.m_nReactions = 1;
    const char* line = "A+e=B";
    for (int c = 0; line[c]; ++c) in.m_reactionText[1][size_t(c)] = uint16_t(line[c]);
    in.m_initE = in.m_highE = float(cell.highE);
    in.m_lowE = float(cell.lowE);
    in.m_scanRate = float(cell.v);
    in.m_sampleInterval = float(cell.step);
    in.m_conc[1] = cell.conc;
    in.m_diffCoef[1] = in.m_diffCoef[2] = cell.D;
    in.m_area = cell.area;
    in.m_resistance = cell.Ru;
    in.m_capacitance = v.cdl;
    in.m_kfKo[1] = v.ko, in.m_kbEo[1] = v.eo, in.m_alpha[1] = v.alpha;
    CvKernel k;
    CvKernelHooks hooks;
    if (!k.RunWaveform(in, hooks)) return {};
    return std::vector<double>(k.m_current.begin(), k.m_current.begin() + k.m_nPoints);
}

// The least-squares objective over the points strictly inside the scan, the model taking the
// one scale that fits it best (the fit compares shapes).
double Objective(const ReferenceCv& cell, const Values& v) {
    const std::vector<double> y = Model(cell, v);
    if (y.size() != cell.i.size()) return 1e300;
    double dy = 0, yy = 0;
    for (size_t j = 0; j < y.size(); ++j)
        if (cell.E[j] > cell.lowE + 1e-9 && cell.E[j] < cell.highE - 1e-9) dy += cell.i[j] * y[j], yy += y[j] * y[j];
    const double a = yy > 0 ? dy / yy : 1;
    double sum = 0;
    for (size_t j = 0; j < y.size(); ++j)
        if (cell.E[j] > cell.lowE + 1e-9 && cell.E[j] < cell.highE - 1e-9) sum += (cell.i[j] - a * y[j]) * (cell.i[j] - a * y[j]);
    return std::isfinite(sum) ? sum : 1e300;
}

constexpr int kP = 4;
using Q = std::array<double, kP>;
Values FromQ(const Q& q) { return {std::exp(q[0]), q[1], std::clamp(q[2], 0.26, 0.74), std::exp(q[3])}; }
Q ToQ(const Values& v) { return {std::log(v.ko), v.eo, v.alpha, std::log(std::max(v.cdl, 1e-6))}; }

// Levenberg-Marquardt on (ln ko, Eo, alpha, ln Cdl), the residuals those of Objective.
struct Fitted {
    Values values;
    double objective;
    double cdlSigma;  // the capacitance's standard error at the end, uF
};
Fitted LeastSquares(const ReferenceCv& cell, const Values& start) {
    std::vector<size_t> inside;
    for (size_t j = 0; j < cell.E.size(); ++j)
        if (cell.E[j] > cell.lowE + 1e-9 && cell.E[j] < cell.highE - 1e-9) inside.push_back(j);
    auto residuals = [&](const Q& q, std::vector<double>& r) {
        const std::vector<double> y = Model(cell, FromQ(q));
        r.assign(inside.size(), 1e150);
        if (y.size() != cell.i.size()) return;
        double dy = 0, yy = 0;
        for (size_t j : inside) dy += cell.i[j] * y[j], yy += y[j] * y[j];
        const double a = yy > 0 ? dy / yy : 1;
        for (size_t k = 0; k < inside.size(); ++k) r[k] = cell.i[inside[k]] - a * y[inside[k]];
    };
    auto cost = [](const std::vector<double>& r) {
        double c = 0;
        for (double e : r) c += e * e;
        return std::isfinite(c) ? c : 1e300;
    };
    Q q = ToQ(start);
    std::vector<double> r, rt;
    residuals(q, r);
    double c = cost(r), lambda = 1e-2;
    const size_t m = r.size();
    std::vector<std::array<double, kP>> J(m);
    double A[kP][kP];
    for (int it = 0; it < 60; ++it) {
        for (int k = 0; k < kP; ++k) {
            Q qk = q;
            const double h = k == 1 ? 1e-4 : 1e-3;
            qk[size_t(k)] += h;
            residuals(qk, rt);
            for (size_t i = 0; i < m; ++i) J[i][size_t(k)] = (rt[i] - r[i]) / h;
        }
        double g[kP] = {};
        for (int a = 0; a < kP; ++a)
            for (int b = 0; b < kP; ++b) A[a][b] = 0;
        for (size_t i = 0; i < m; ++i)
            for (int a = 0; a < kP; ++a) {
                g[a] -= J[i][size_t(a)] * r[i];
                for (int b = 0; b < kP; ++b) A[a][b] += J[i][size_t(a)] * J[i][size_t(b)];
            }
        bool moved = false;
        while (lambda < 1e12) {
            double M[kP][kP + 1];
            for (int a = 0; a < kP; ++a) {
                for (int b = 0; b < kP; ++b) M[a][b] = A[a][b] + (a == b ? lambda * A[a][a] : 0);
                M[a][kP] = g[a];
            }
            for (int col = 0; col < kP; ++col) {
                int piv = col;
                for (int row = col + 1; row < kP; ++row)
                    if (std::fabs(M[row][col]) > std::fabs(M[piv][col])) piv = row;
                std::swap(M[col], M[piv]);
                for (int row = col + 1; row < kP; ++row) {
                    const double f = M[row][col] / M[col][col];
                    for (int k = col; k <= kP; ++k) M[row][k] -= f * M[col][k];
                }
            }
            Q step{};
            for (int row = kP - 1; row >= 0; --row) {
                double s = M[row][kP];
                for (int k = row + 1; k < kP; ++k) s -= M[row][k] * step[size_t(k)];
                step[size_t(row)] = s / M[row][row];
            }
            Q trial = q;
            for (int k = 0; k < kP; ++k) trial[size_t(k)] += step[size_t(k)];
            residuals(trial, rt);
            const double ct = cost(rt);
            if (ct < c) {
                moved = c - ct > 1e-9 * c;
                q = trial, r = rt, c = ct, lambda = std::max(lambda / 10, 1e-9);
                break;
            }
            lambda *= 10;
        }
        if (!moved) break;
    }
    // The covariance s^2 (J'J)^-1 in (ln ko, Eo, alpha, ln Cdl); Cdl's error is Cdl times that of
    // its logarithm.
    double inv[kP][2 * kP] = {};
    for (int a = 0; a < kP; ++a) {
        for (int b = 0; b < kP; ++b) inv[a][b] = A[a][b];
        inv[a][kP + a] = 1;
    }
    for (int col = 0; col < kP; ++col) {
        int piv = col;
        for (int row = col + 1; row < kP; ++row)
            if (std::fabs(inv[row][col]) > std::fabs(inv[piv][col])) piv = row;
        std::swap(inv[col], inv[piv]);
        const double p = inv[col][col];
        for (double& x : inv[col]) x /= p;
        for (int row = 0; row < kP; ++row) {
            if (row == col) continue;
            const double f = inv[row][col];
            for (int k = 0; k < 2 * kP; ++k) inv[row][k] -= f * inv[col][k];
        }
    }
    const Values v = FromQ(q);
    const double s2 = c / double(m - kP);
    return {v, c, v.cdl * std::sqrt(std::max(0.0, s2 * inv[3][kP + 3]))};
}

struct Case {
    double ru, cdl, noise;
    double step = 0.002;  // V between points
};

struct FitSaid {
    Values values;
    std::vector<std::string> texts;
};

class CvFitResistanceTest : public PlotDocFixture {
protected:
    void SetUp() override {
        PlotDocFixture::SetUp();
    }

    // Sim/CV Fitting of the measured cell with Ru entered, the dialog as it opens.
    FitSaid FitOnDocument(const ReferenceCv& cell) {
        ResetCvFitMemory();
        CEcDoc& doc = NewDoc();
        EcParamBlock& s = doc.NextRunParams(SetupWriter::TestBed);
        s.TechniqueId = 0;
        s.InitE = s.HighE = float(cell.highE);
        s.LowE = float(cell.lowE);
        s.ScanRate = float(cell.v);
        Disp::Segments(s) = 2;
        s.SampleInterval = float(cell.step);
        s.PointCount = int(cell.E.size());
        Disp::ElectrodeArea(s) = float(cell.area);
        for (size_t j = 0; j < cell.E.size(); ++j) {
            doc.NewStoredValues().x[j] = float(cell.E[j]);
            doc.NewStoredValues().y[j] = float(cell.i[j]);
        }
        doc.CopySetupToData();
        doc.m_bAutoRange = 1;
        doc.PrepareDisplayData();
        SetOneElectronMechanism(doc, 0.05f, 0.4f, float(cell.D));
        doc.m_fSimTableD[1] = float(cell.conc);
        doc.m_fSimResistance = float(cell.Ru);
        ui->QueueDialogResult(CvSimText::kCaptionSimulation, IDCANCEL);
        ui->QueueDialog(CvSimText::kCaptionCvFit, [](HeadlessDialogHost& h) { h.Press(IDOK); });
        doc.m_cvFit->m_bStopRequest = 0;
        RecordingDrawContext dc;
        doc.RunCvFitting(dc, doc, doc, doc, doc, doc);
        EXPECT_EQ(doc.m_fitResult, 1);
        return {{doc.m_fSimTableA[1], doc.m_fSimTableB[1], doc.m_fSimTableC[1], doc.m_fSimCapacitance},
                dc.Texts()};
    }

    // Worst ratio of the fit's objective to the least-squares minimum over the cases.
    double RunTable(const std::vector<Case>& cases) {
        double worst = 0;
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << "Ru " << k.ru << " ohm, Cdl " << k.cdl << " uF, noise " << k.noise);
            const ReferenceCv cell = Measured(k.ru, k.cdl, k.noise, k.step, uint64_t(k.ru * 7 + k.cdl * 3 + k.noise * 1000 + 1));
            const FitSaid fit = FitOnDocument(cell);
            const double ours = Objective(cell, fit.values);
            Fitted best = LeastSquares(cell, {kKo, kEo, kAlpha, k.cdl});
            const Fitted fromOurs = LeastSquares(cell, fit.values);
            if (fromOurs.objective < best.objective) best = fromOurs;
            const double ratio = ours / std::min(best.objective, ours);
            worst = std::max(worst, ratio);
            std::printf("[ Ru %g Cdl %g noise %g ] fit ko %.5f Eo %.4f alpha %.3f Cdl %.3f; least squares ko "
                        "%.5f Eo %.4f alpha %.3f Cdl %.3f +/- %.3f; ratio %.4f\n",
                        k.ru, k.cdl, k.noise, fit.values.ko, fit.values.eo, fit.values.alpha, fit.values.cdl,
                        best.values.ko, best.values.eo, best.values.alpha, best.values.cdl, best.cdlSigma, ratio);
            EXPECT_LE(ratio, 1.1) << "objective " << ours << ", minimum " << best.objective;
            EXPECT_NEAR(std::log(fit.values.ko / best.values.ko), 0, 0.1);

            // What the report says: the resistance simulated, and the capacitance with its
            // error, which is told "not fixed" exactly when the least-squares error says so.
            auto said = [&](const std::string& head) {
                std::string last;
                for (const std::string& t : fit.texts)
                    if (t.find(head) != std::string::npos) last = t;
                return last;
            };
            if (k.ru > 0) {
                EXPECT_NE(said("Ru = ").find("in the simulation"), std::string::npos) << said("Ru = ");
            } else {
                EXPECT_EQ(said("Ru = "), "");
            }
            const std::string sigmaLine = said("+/- ");
            EXPECT_NE(sigmaLine, "");
            if (sigmaLine.empty()) continue;
            const double sigma = std::strtod(sigmaLine.c_str() + sigmaLine.find("+/-") + 3, nullptr);
            // Both errors are estimates from the curvature at slightly different ends: they
            // agree in size, and the word follows where the independent one leaves no doubt.
            EXPECT_GT(sigma, best.cdlSigma / 4) << sigmaLine;
            EXPECT_LT(sigma, best.cdlSigma * 4 + 0.01) << sigmaLine;
            const bool loose = best.cdlSigma > 0.4 * best.values.cdl, tight = best.cdlSigma < 0.06 * best.values.cdl;
            const bool toldLoose = sigmaLine.find("not fixed") != std::string::npos;
            // A capacitance the window does not fix may lie anywhere along its flat valley; one
            // it fixes lies where the least-squares fit's does, within what the fit's own
            // excess over the minimum allows: chi-square higher by (ratio - 1) times the points'
            // squares moves a value by the root of that many standard errors.
            if (!toldLoose) {
                const double excess = std::sqrt(std::max(0.0, ratio - 1) * double(cell.E.size()));
                EXPECT_NEAR(fit.values.cdl, best.values.cdl, 0.1 * best.values.cdl + (3 + excess) * best.cdlSigma);
            }
            if (loose) {
                EXPECT_TRUE(toldLoose) << sigmaLine;
            }
            if (tight) {
                EXPECT_FALSE(toldLoose) << sigmaLine;
            }
        }
        std::printf("[ %zu fits ] worst ratio to the least-squares minimum %.4f\n", cases.size(), worst);
        return worst;
    }
};

bool FullTables() {
    const char* v = std::getenv("QEL_FULL_FIT_TABLES");
    return v && *v == '1';
}

}  // namespace

// The reported case: 400 ohm, 1 uF, 1 % noise.
TEST_F(CvFitResistanceTest, TheFitSimulatesTheEnteredResistanceAndEndsAtTheMinimum) {
    RunTable({{400, 1, 0.01, 0.004}});
}

TEST_F(CvFitResistanceTest, FullTable) {
    if (!FullTables()) GTEST_SKIP() << "QEL_FULL_FIT_TABLES=1 runs every resistance, capacitance and noise";
    std::vector<Case> cases;
    for (double ru : {0.0, 20.0, 400.0, 2000.0})
        for (double cdl : {1.0, 20.0})
            for (double noise : {0.0, 0.01, 0.03}) cases.push_back({ru, cdl, noise});
    RunTable(cases);
}
