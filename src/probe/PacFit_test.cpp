// The approach-curve dialog, the theoretical curve and the fit of a curve the software
// instrument's tip produced.
#include <cmath>

#include "ProbeTip.h"
#include "app/DisplayFields.h"
#include "platform/HeadlessDialogHost.h"
#include "results/ApproachCurves.h"
#include "results/testing/DeriveFixture.h"
#include "probe/PacFit.h"
#include "probe/ProbeRunLoops.h"
#include "cvsim/CvSimCommands.h"

namespace {

constexpr const char* kCaption = "Probe Approach Curve Simulation and Fitting";

TEST(PacFitDialog, DefaultsAndRanges)
{
    CPacFit dlg;
    HeadlessDialogHost host(dlg);
    host.Init();
    EXPECT_EQ(dlg.m_bDimensionless, 1);
    EXPECT_FLOAT_EQ(dlg.m_fTipRadius, 5);
    EXPECT_FLOAT_EQ(dlg.m_fTipRg, 5);
    EXPECT_FLOAT_EQ(dlg.m_fCurrentInf, 1e-9f);
    EXPECT_EQ(dlg.m_iSubstrate, 0);
    // RG 1 is below its range and refused; 10 is taken.
    ScriptedUi ui;
    host.SetText(1047, "1");
    host.Press(1);
    EXPECT_FALSE(host.Ended());
    host.SetText(1047, "10");
    host.SetCheck(438, 0);
    host.SelectRadio(201, 1);
    host.Press(1);
    ASSERT_TRUE(host.Ended());
    EXPECT_FLOAT_EQ(dlg.m_fTipRg, 10);
    EXPECT_EQ(dlg.m_iSubstrate, 1);
    EXPECT_EQ(dlg.m_bDimensionless, 0);
}

TEST(PacCurves, TheoreticalCurveFollowsTheTipsSheath)
{
    const double pi = 3.14159265358979;
    for (double rg : {3.0, 10.0, 15.0}) {
        for (int substrate : {0, 1}) {
            const PacCurve c = TheoreticalPacCurve(substrate, rg);
            ASSERT_EQ(c.x.size(), 1000u);
            EXPECT_FLOAT_EQ(c.x.front(), 0.01f);
            EXPECT_FLOAT_EQ(c.x.back(), 10.0f);
            // The software instrument's tip carries its own copy of the published curves.
            for (size_t k = 0; k < c.x.size(); k += 37) {
                const double L = c.x[k];
                const double want = substrate ? emu::ProbeTip::ConductorCurve(L, rg) : emu::ProbeTip::InsulatorCurve(L, rg);
                EXPECT_NEAR(c.y[k], want, 1e-5 * want) << rg << " " << L;
            }
        }
        // Far away the substrate no longer matters.
        EXPECT_NEAR(ApproachInsulator(1e4, rg), 1.0, 2e-3) << rg;
        EXPECT_NEAR(ApproachConductor(1e4, rg), 1.0, 2e-3) << rg;
    }
    // A wide sheath over a conductor: the thin layer's pi / (4 L) at contact.
    EXPECT_NEAR(ApproachConductor(1e-3, 1000) / (pi / 4e-3), 1.0, 0.01);
    // A wider sheath blocks more of the back diffusion: less current over an insulator.
    EXPECT_GT(ApproachInsulator(1, 3), ApproachInsulator(1, 10));
    EXPECT_GT(ApproachInsulator(1, 10), ApproachInsulator(1, 15));
}

class PacFitCommand : public DeriveFixture {
protected:
    void SetUp() override
    {
        DeriveFixture::SetUp();
        Allocate(4096);
        RegisterProbeRunLoops();
        Technique(24, 0);
    }
};

TEST_F(PacFitCommand, SimulateWritesTheScaledCurveAndCancelKeepsTheValues)
{
    doc.m_fPacTipRadius = 12.5f;
    doc.m_fPacCurrentInf = 2e-9f;
    doc.m_iPacSubstrate = 1;
    ui->QueueDialogResult(kCaption, IDCANCEL);
    OnSimCvsimulate(doc);
    EXPECT_FLOAT_EQ(doc.m_fPacTipRadius, 12.5f);
    EXPECT_EQ(doc.m_setup.PointCount, 0);

    ui->QueueDialog(kCaption, [](HeadlessDialogHost& h) {
        h.SetCheck(438, 0);
        h.Press(IDOK);
    });
    OnSimCvsimulate(doc);
    ASSERT_EQ(doc.m_setup.PointCount, 1000);
    EXPECT_EQ(doc.m_bPacDimensionless, 0);
    EXPECT_NEAR(ax()[0], 0.01 * 12.5, 1e-6);
    EXPECT_NEAR(ax()[999], 10 * 12.5, 1e-4);
    EXPECT_NEAR(ay()[999], 2e-9 * emu::ProbeTip::ConductorCurve(10, doc.m_fPacTipRg), 1e-15);
    EXPECT_EQ(Disp::SimulatedData(doc.m_setup), 1);
}

TEST_F(PacFitCommand, FitRecoversTheTipOfItsCurve)
{
    // The instrument tip's curve over an insulator and over a conductor at the RG the dialog
    // is given: contact at z = 37.3 µm, tip radius 5 µm, readings of finite resolution.
    emu::ProbeTip tip;
    const double iInf = tip.FarCurrent(), contact = 37.3;
    const int n = 300;
    for (double rg : {3.0, 10.0}) {
        for (int substrate : {0, 1}) {
            for (int k = 0; k < n; ++k) {
                const double z = -50 + k * (contact - 5.5 + 50) / (n - 1);
                const double L = (contact - z) / 5;
                const double I = substrate ? emu::ProbeTip::ConductorCurve(L, rg) : emu::ProbeTip::InsulatorCurve(L, rg);
                ax()[k] = float(z);
                ay()[k] = float(std::round(iInf * I / 1e-13) * 1e-13);
            }
            doc.NextRunParams(SetupWriter::TestBed).PointCount = n;
            Disp::FittedData(doc.NextRunParams(SetupWriter::TestBed)) = 0;
            Sync();
            doc.m_iPacSubstrate = substrate;
            ui->QueueDialog(kCaption, [rg](HeadlessDialogHost& h) {
                h.SetText(1047, std::to_string(rg));
                h.Press(IDOK);
            });
            OnSimCvfitting(doc);
            EXPECT_FLOAT_EQ(doc.m_fPacTipRg, float(rg));
            EXPECT_NEAR(doc.m_fPacOffset, contact, 0.05) << rg << " " << substrate;
            EXPECT_NEAR(doc.m_fPacCurrentInf / iInf, 1.0, 0.005) << rg << " " << substrate;
            EXPECT_EQ(Disp::FittedData(doc.m_setup), 1);
            // The fitted curve behind the data, at the measured distances.
            EXPECT_FLOAT_EQ(ax()[n + 10], ax()[10]);
            EXPECT_NEAR(ay()[n + 10] / ay()[10], 1.0, 0.005);
        }
    }
}

TEST(PacFit, RefusesASheathNoWiderThanTheTip)
{
    const float z[] = {0, 1, 2, 3}, i[] = {1, 1, 1, 1};
    EXPECT_FALSE(FitPacCurve(z, i, 4, 5, 0, 1.0).ok);
    EXPECT_FALSE(FitPacCurve(z, i, 4, 5, 0, NAN).ok);
}

}  // namespace
