// Corrosion rate analysis against a Butler-Volmer polarisation curve with known constants.
#include <gtest/gtest.h>

#include <cmath>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "testing/DocTestFixture.h"
#include "dataproc/AnalysisTable.h"
#include "dataproc/CorrosionDialog.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/TextFormat.h"

using namespace AppIds;
using namespace CorrText;

namespace {

constexpr double kIcorr = 1e-6, kBetaA = 0.06, kBetaC = 0.08;
constexpr double kWeight = 55.845, kElectrons = 2, kDensity = 7.87;

class CorrosionTest : public DocFixture {
protected:
    // i = icorr (10^((E - Ecorr)/ba) - 10^(-(E - Ecorr)/bc)) from -0.3 V upwards.
    // `offset` moves every stored potential off its step's value (as a sweep summed step by
    // step in single precision drifts); `falling` sweeps from +0.3 V downwards.
    CEcDoc& TafelDoc(double step = 0.001, double ecorr = 0, double span = 0.6, double offset = 0,
                     bool falling = false) {
        CEcDoc& d = NewDoc();
        const int n = int(std::lround(span / step)) + 1;
        const double start = falling ? 0.3 : -0.3, dir = falling ? -1 : 1;
        d.NextRunParams(SetupWriter::TestBed).TechniqueId = 3;
        d.NextRunParams(SetupWriter::TestBed).PointCount = n;
        d.NextRunParams(SetupWriter::TestBed).SampleInterval = float(step);
        d.NextRunParams(SetupWriter::TestBed).InitE = float(start);
        d.NextRunParams(SetupWriter::TestBed).FinalE = float(start + dir * span);
        Disp::Segments(d.NextRunParams(SetupWriter::TestBed)) = 1;
        Disp::ElectrodeArea(d.NextRunParams(SetupWriter::TestBed)) = 1;
        for (int k = 0; k < n; ++k) {
            const double e = start + dir * k * step + offset;
            d.NewStoredValues().x[k] = float(e);
            d.NewStoredValues().y[k] = float(kIcorr * (std::pow(10, (e - ecorr) / kBetaA) -
                                                       std::pow(10, -(e - ecorr) / kBetaC)));
        }
        d.CopySetupToData();
        return d;
    }
    static void Metal(HeadlessDialogHost& h) {
        h.SetText(kIdFormulaWeight, "55.845");
        h.SetText(kIdElectrons, "2");
        h.SetText(kIdDensity, "7.87");
    }
};

TEST_F(CorrosionTest, ButlerVolmerCurveGivesItsConstants) {
    CEcDoc& d = TafelDoc();
    ui->QueueDialog(kCaption, [](HeadlessDialogHost& h) {
        auto& dlg = static_cast<CCorr&>(h.dialog());
        // The default ranges around the current's zero.
        EXPECT_EQ(h.dialog().GetDlgItemText(kIdEeq), "0.000");
        EXPECT_EQ(h.dialog().GetDlgItemText(kIdCathodicLow), "-0.120");
        EXPECT_EQ(h.dialog().GetDlgItemText(kIdCathodicHigh), "-0.060");
        EXPECT_EQ(h.dialog().GetDlgItemText(kIdAnodicLow), "0.060");
        EXPECT_EQ(h.dialog().GetDlgItemText(kIdAnodicHigh), "0.120");
        Metal(h);
        h.Press(kIdCalculate);
        EXPECT_NEAR(dlg.m_fAnodicSlope, 1 / kBetaA, 0.015 / kBetaA);
        EXPECT_NEAR(dlg.m_fCathodicSlope, 1 / kBetaC, 0.015 / kBetaC);
        EXPECT_NEAR(dlg.m_fCorrCurrent, kIcorr, 0.02 * kIcorr);
        const double i = dlg.m_fCorrCurrent;
        // ASTM G102: mpy = 0.1288 i(uA/cm2) EW / rho.
        const double mpy = 0.1288 * (i * 1e6) * (kWeight / kElectrons) / kDensity;
        EXPECT_NEAR(dlg.m_fRateMil, mpy, 0.002 * mpy);
        // Faraday's law by hand: mass per hour and thickness per minute.
        const double gramHour = i * 3600 / (kElectrons * 96484) * kWeight;
        const double angsMin = i / (kElectrons * 96484) * kWeight / kDensity * 60 * 1e8;
        EXPECT_NEAR(dlg.m_fRateGram, gramHour, 1e-5 * gramHour);
        EXPECT_NEAR(dlg.m_fRateAngstrom, angsMin, 1e-5 * angsMin);
        // Stern-Geary: Rp = ba bc / (2.303 (ba + bc) icorr) within the window's curvature.
        const double rp = kBetaA * kBetaC / (2.303 * (kBetaA + kBetaC) * kIcorr);
        EXPECT_NEAR(dlg.m_fPolarR, rp, 0.02 * rp);
        h.Press(IDOK);
    });
    ASSERT_TRUE(d.Commands().Invoke(ID_ANALYSIS_SPECIALANALYSIS));
    EXPECT_TRUE(ui->boxes.empty());
    // The document keeps the displayed values and the five markers.
    EXPECT_TRUE(d.m_bCorrosionResults);
    EXPECT_EQ(d.m_fCorrDensity, 7.87f);
    EXPECT_EQ(d.m_nCorrIndex[0], 180);  // -0.120 V
    EXPECT_EQ(d.m_nCorrIndex[1], 240);  // -0.060 V
    EXPECT_EQ(d.m_nCorrIndex[2], 360);  // 0.060 V
    EXPECT_EQ(d.m_nCorrIndex[3], 420);  // 0.120 V
    EXPECT_EQ(d.m_nCorrIndex[4], 300);  // 0 V
    EXPECT_EQ(d.m_fCorrosionCurrent, std::stof(Format("%.3e", double(d.m_fCorrosionCurrent))));
    EXPECT_EQ(Disp::FirstShownPoint(d.m_data), 0);
    // 0.6 V over 1 mV steps in single precision: the segment may end one point short.
    EXPECT_NEAR(Disp::ShownEnd(d.m_data), 600, 1);
    EXPECT_EQ(d.m_data.PointCount, Disp::ShownEnd(d.m_data));
}

// The Tafel windows hold both their end points whether the stored potentials lie a little
// above or below the steps' values, on a rising and on a falling sweep, at a fine and a coarse
// step: the same points, the same slopes.
TEST_F(CorrosionTest, WindowsKeepTheirEndPointsOffTheStepValues) {
    for (bool falling : {false, true}) {
        for (double step : {0.0005, 0.001, 0.002}) {
            double slopes[2] = {};  // of the exact potentials: cathodic, anodic
            for (double offset : {0.0, 3e-6, -3e-6, 5e-5, -5e-5}) {
                SCOPED_TRACE(::testing::Message() << (falling ? "falling" : "rising") << ", step "
                                                  << step << ", offset " << offset);
                ui->boxes.clear();
                CEcDoc& d = TafelDoc(step, 0, 0.6, offset, falling);
                float got[2] = {};
                ui->QueueDialog(kCaption, [&](HeadlessDialogHost& h) {
                    auto& dlg = static_cast<CCorr&>(h.dialog());
                    h.SetText(kIdEeq, "0");
                    h.SetText(kIdCathodicLow, "-0.12"), h.SetText(kIdCathodicHigh, "-0.06");
                    h.SetText(kIdAnodicLow, "0.06"), h.SetText(kIdAnodicHigh, "0.12");
                    h.Press(kIdCalculate);
                    got[0] = dlg.m_fCathodicSlope, got[1] = dlg.m_fAnodicSlope;
                    h.Press(IDOK);
                });
                ASSERT_TRUE(d.Commands().Invoke(ID_ANALYSIS_SPECIALANALYSIS));
                EXPECT_TRUE(ui->boxes.empty());
                // The window's first and last points: the potentials -0.12, -0.06, 0.06, 0.12 V.
                auto at = [&](double e) {
                    return int(std::lround((falling ? 0.3 - e : e + 0.3) / step));
                };
                const int cathodic[2] = {at(falling ? -0.06 : -0.12), at(falling ? -0.12 : -0.06)};
                const int anodic[2] = {at(falling ? 0.12 : 0.06), at(falling ? 0.06 : 0.12)};
                EXPECT_EQ(d.m_nCorrIndex[0], cathodic[0]);
                EXPECT_EQ(d.m_nCorrIndex[1], cathodic[1]);
                EXPECT_EQ(d.m_nCorrIndex[2], anodic[0]);
                EXPECT_EQ(d.m_nCorrIndex[3], anodic[1]);
                if (offset == 0) {
                    slopes[0] = got[0], slopes[1] = got[1];
                    EXPECT_NEAR(got[0], 1 / kBetaC, 0.015 / kBetaC);
                    EXPECT_NEAR(got[1], 1 / kBetaA, 0.015 / kBetaA);
                } else {
                    EXPECT_NEAR(got[0], slopes[0], 1e-3 * slopes[0]);
                    EXPECT_NEAR(got[1], slopes[1], 1e-3 * slopes[1]);
                }
            }
        }
    }
}

// An upper bound typed as the sweep's end potential takes the window to the sweep's last
// point, whether or not that potential was stored exactly.
TEST_F(CorrosionTest, ABoundAtTheSweepsEndReachesItsLastPoint) {
    for (double offset : {0.0, 3e-6, -3e-6}) {
        SCOPED_TRACE(offset);
        ui->boxes.clear();
        CEcDoc& d = TafelDoc(0.001, 0.1, 0.6, offset);  // Eeq 0.1 V, the sweep up to 0.3 V
        int segmentEnd = 0;
        ui->QueueDialog(kCaption, [&](HeadlessDialogHost& h) {
            auto& dlg = static_cast<CCorr&>(h.dialog());
            h.SetText(kIdEeq, "0.1");
            h.SetText(kIdCathodicLow, "-0.1"), h.SetText(kIdCathodicHigh, "0");
            h.SetText(kIdAnodicLow, "0.2"), h.SetText(kIdAnodicHigh, "0.3");
            h.Press(kIdCalculate);
            segmentEnd = dlg.m_iSegEnd;
            EXPECT_NEAR(dlg.m_fAnodicSlope, 1 / kBetaA, 0.015 / kBetaA);
            h.Press(IDOK);
        });
        ASSERT_TRUE(d.Commands().Invoke(ID_ANALYSIS_SPECIALANALYSIS));
        EXPECT_TRUE(ui->boxes.empty());
        EXPECT_TRUE(d.m_bCorrosionResults);
        EXPECT_EQ(d.m_nCorrIndex[2], 500);
        EXPECT_EQ(d.m_nCorrIndex[3], segmentEnd - 1);
    }
}

TEST_F(CorrosionTest, RefusalsKeepTheResults) {
    struct Case {
        const char* what;
        double step, ecorr;
        std::function<void(HeadlessDialogHost&)> script;
        const char* box;
    };
    const Case cases[] = {
        {"Eeq outside the sweep", 0.001, 0, [](HeadlessDialogHost& h) { h.SetText(kIdEeq, "0.5"); },
         kMessages[1]},
        {"no zero current", 0.001, -0.5, [](HeadlessDialogHost& h) {
             h.SetText(kIdEeq, "0"), h.SetText(kIdCathodicLow, "-0.2"), h.SetText(kIdCathodicHigh, "-0.1");
             h.SetText(kIdAnodicLow, "0.1"), h.SetText(kIdAnodicHigh, "0.2");
         },
         kMessages[4]},
        {"two points in a window", 0.02, 0, [](HeadlessDialogHost& h) {
             h.SetText(kIdCathodicLow, "-0.1"), h.SetText(kIdCathodicHigh, "-0.07");
         },
         kTooFewTafel},
        {"second segment of one", 0.001, 0, [](HeadlessDialogHost& h) {
             h.Select(kIdSegment, 1);
             EXPECT_EQ(h.dialog().GetCurSel(kIdSegment), 0);
         },
         kMessages[5]},
    };
    for (const Case& c : cases) {
        ui->boxes.clear();
        CEcDoc& d = TafelDoc(c.step, c.ecorr);
        ui->QueueDialog(kCaption, [&](HeadlessDialogHost& h) {
            c.script(h);
            if (c.box != kMessages[5]) h.Press(kIdCalculate);
            EXPECT_EQ(h.dialog().GetDlgItemText(kIdCorrCurrent), "0") << c.what;
            EXPECT_EQ(h.dialog().GetDlgItemText(kIdAnodicSlope), "0") << c.what;
            h.Press(IDCANCEL);
        });
        ASSERT_TRUE(d.Commands().Invoke(ID_ANALYSIS_SPECIALANALYSIS));
        ASSERT_FALSE(ui->boxes.empty()) << c.what;
        EXPECT_EQ(ui->boxes.front().text, c.box) << c.what;
        EXPECT_EQ(ui->boxes.front().caption, kError);
        EXPECT_FALSE(d.m_bCorrosionResults);
    }
}

TEST_F(CorrosionTest, OneLineAndNoMetal) {
    CEcDoc& d = TafelDoc();
    ui->QueueDialog(kCaption, [](HeadlessDialogHost& h) {
        auto& dlg = static_cast<CCorr&>(h.dialog());
        h.SetCheck(kIdFixAnodic, 1);  // the cathodic line alone
        h.Press(kIdCalculate);
        EXPECT_EQ(h.dialog().GetDlgItemText(kIdAnodicSlope), "0");
        EXPECT_EQ(h.dialog().GetDlgItemText(kIdAnodicIntercept), "0");
        EXPECT_NEAR(dlg.m_fCathodicSlope, 1 / kBetaC, 0.015 / kBetaC);
        // The line's current at the equilibrium potential, where the plot draws its intercept
        // (the intercept is log i there), and the cell's corrosion current the data were made with.
        EXPECT_NEAR(dlg.m_fCorrCurrent, std::exp(2.303 * dlg.m_fCathodicIntercept),
                    1e-4 * std::exp(2.303 * dlg.m_fCathodicIntercept));
        EXPECT_NEAR(dlg.m_fCorrCurrent, kIcorr, 0.05 * kIcorr);
        // Without the metal's constants the rates are 0.
        for (int id : {kIdRateMil, kIdRateAngstrom, kIdRateGram}) EXPECT_EQ(h.dialog().GetDlgItemText(id), "0");
        h.Press(IDCANCEL);
    });
    ASSERT_TRUE(d.Commands().Invoke(ID_ANALYSIS_SPECIALANALYSIS));
}

TEST_F(CorrosionTest, FitMakesTheLinesMeetAtTheEquilibriumPotential) {
    CEcDoc& d = TafelDoc();
    ui->QueueDialog(kCaption, [](HeadlessDialogHost& h) {
        auto& dlg = static_cast<CCorr&>(h.dialog());
        // Windows started off to one side.
        h.SetText(kIdCathodicLow, "-0.25"), h.SetText(kIdCathodicHigh, "-0.19");
        h.Press(kIdFit);
        EXPECT_LT(std::fabs(dlg.m_fCathodicIntercept - dlg.m_fAnodicIntercept), 0.01);
        EXPECT_NEAR(dlg.m_fCathodicHigh - dlg.m_fCathodicLow, 0.06, 0.0015);
        EXPECT_GE(dlg.m_fCathodicLow, -0.3f);
        // Both boxes checked: Fit is Calculate.
        h.SetCheck(kIdFixAnodic, 1), h.SetCheck(kIdFixCathodic, 1);
        const std::string before = h.dialog().GetDlgItemText(kIdCathodicLow);
        h.Press(kIdFit);
        EXPECT_EQ(h.dialog().GetDlgItemText(kIdCathodicLow), before);
        h.Press(IDCANCEL);
    });
    ASSERT_TRUE(d.Commands().Invoke(ID_ANALYSIS_SPECIALANALYSIS));
    EXPECT_TRUE(ui->boxes.empty());

    // A sweep reaching only 70 mV below the equilibrium potential.
    CEcDoc& shallow = TafelDoc(0.001, -0.23);
    ui->QueueDialog(kCaption, [](HeadlessDialogHost& h) {
        h.Press(kIdFit);
        h.Press(IDCANCEL);
    });
    ASSERT_TRUE(shallow.Commands().Invoke(ID_ANALYSIS_SPECIALANALYSIS));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, kMessages[2]);
}

}  // namespace
