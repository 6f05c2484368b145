// The approach-curve dialog, the theoretical curve and the fit of a curve the software
// instrument's tip produced.
#include <cmath>

#include "ProbeTip.h"
#include "platform/HeadlessDialogHost.h"
#include "results/ApproachCurves.h"
#include "results/testing/DeriveFixture.h"
#include "probe/PacFit.h"
#include "probe/ProbeRunLoops.h"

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

TEST(PacCurves, TheoreticalCurveAndTheInstrumentsCopy)
{
    for (int substrate : {0, 1}) {
        const PacCurve c = TheoreticalPacCurve(substrate);
        ASSERT_EQ(c.x.size(), 1000u);
        EXPECT_FLOAT_EQ(c.x.front(), 0.01f);
        EXPECT_FLOAT_EQ(c.x.back(), 10.0f);
        for (size_t k = 0; k < c.x.size(); k += 111) {
            const double L = c.x[k];
            const double want = substrate ? 0.68 + 0.78377 / L + 0.3315 * std::exp(-1.0672 / L)
                                          : 1 / (0.292 + 1.5151 / L + 0.6553 * std::exp(-2.4035 / L));
            EXPECT_NEAR(c.y[k], want, 1e-5 * want) << L;
        }
    }
    // Near contact the software instrument's tip (RG 10) follows the same physics.
    for (double L : {0.2, 0.5}) {
        EXPECT_NEAR(emu::ProbeTip::InsulatorCurve(L, 10) / ApproachInsulator(L), 1.0, 0.025) << L;
        EXPECT_NEAR(emu::ProbeTip::ConductorCurve(L, 10) / ApproachConductor(L), 1.0, 0.025) << L;
    }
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
    doc.OnSimCvsimulate();
    EXPECT_FLOAT_EQ(doc.m_fPacTipRadius, 12.5f);
    EXPECT_EQ(doc.m_setup.PointCount, 0);

    ui->QueueDialog(kCaption, [](HeadlessDialogHost& h) {
        h.SetCheck(438, 0);
        h.Press(IDOK);
    });
    doc.OnSimCvsimulate();
    ASSERT_EQ(doc.m_setup.PointCount, 1000);
    EXPECT_EQ(doc.m_bPacDimensionless, 0);
    EXPECT_NEAR(ax()[0], 0.01 * 12.5, 1e-6);
    EXPECT_NEAR(ax()[999], 10 * 12.5, 1e-4);
    EXPECT_NEAR(ay()[999], 2e-9 * ApproachConductor(10), 1e-15);
    EXPECT_EQ(doc.m_setup.SourceSimulation, 1);
}

TEST_F(PacFitCommand, FitRecoversTheTipOfItsCurve)
{
    // A curve of the fit's own form over an insulator: contact at z = 37.3 µm, tip radius
    // 5 µm, the instrument tip's current far away, with readings of finite resolution.
    emu::ProbeTip tip;
    const double iInf = tip.FarCurrent(), contact = 37.3;
    const int n = 300;
    for (int k = 0; k < n; ++k) {
        const double z = -50 + k * (contact - 5.5 + 50) / (n - 1);
        const double L = std::min((contact - z) / 5, 10.0);
        ax()[k] = float(z);
        ay()[k] = float(std::round(iInf * ApproachInsulator(L) / 1e-13) * 1e-13);
    }
    doc.m_setup.PointCount = n;
    Sync();
    ui->QueueDialogResult(kCaption, IDOK);
    doc.OnSimCvfitting();
    EXPECT_NEAR(doc.m_fPacOffset, contact, 0.2);
    EXPECT_NEAR(doc.m_fPacCurrentInf / iInf, 1.0, 0.02);
    EXPECT_EQ(doc.m_setup.SourceFit, 1);
    // The fitted curve behind the data, at the measured distances.
    EXPECT_FLOAT_EQ(ax()[n + 10], ax()[10]);
    EXPECT_NEAR(ay()[n + 10] / ay()[10], 1.0, 0.01);
}

}  // namespace
