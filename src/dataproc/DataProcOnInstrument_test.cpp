// DataProc commands on runs of the software instrument behind a pseudo-terminal, checked
// against the diffusion laws of its cell (n = 1, C* = 1 mM, D = 1e-5 cm^2/s, A = 0.0707 cm^2).
#include <cmath>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "dataproc/DataProcTable.h"
#include "platform/HeadlessDialogHost.h"
#include "testing/run/DocOnInstrument.h"

using namespace AppIds;

namespace {

constexpr double kF = 96485.33212, kPi = 3.14159265358979;

class DataProcOnInstrument : public DocOnInstrument {
protected:
    void SetUp() override {
        DocOnInstrument::SetUp();
        if (IsSkipped()) return;
        Connect();
        EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
        s.Sensitivity = 1e-4f;
        s.SensitivityIndex = 3;
        s.InitE = s.HighE = 0.25f;  // no reaction before the run: the cell holds only O
        s.LowE = -0.25f;            // ten RT/F past E0': the reduction runs at its diffusion limit
        s.InitPN = 0;
        Disp::Segments(s) = s.SweepSegments2 = 1;
        s.QuietTime = 0;
    }
    void Run() {
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        ASSERT_EQ(doc->m_bRunFailed, 0);
        ASSERT_EQ(doc->m_bRunning, 0);
    }
    // n F A C*, in coulombs per centimetre.
    double NFAC() const { return params.electrons * kF * params.area * params.oxidised; }

    const emu::CellParams params{};  // the rig's cell
};

// A one-second step to the diffusion limit: the charge passed between 0.1 s and 1 s is the
// Cottrell charge 2 n F A C* sqrt(D t / pi) taken at both ends.
TEST_F(DataProcOnInstrument, IntegratedStepCurrentGivesTheCottrellCharge) {
    EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
    s.TechniqueId = 4;
    s.PulseWidth = 1;
    s.SampleInterval = s.SampleInterval2 = 0.001f;
    Run();
    const int n = doc->m_setup.PointCount;
    ASSERT_EQ(n, 1000);
    ui->QueueDialog(DataProcText::kIntegration, [](HeadlessDialogHost& h) { h.Press(IDOK); });
    ASSERT_TRUE(doc->Commands().Invoke(ID_DATAPROC_INTEGRATION));
    int at01 = -1;
    for (int i = 0; i < n; ++i)
        if (at01 < 0 && doc->AcqX()[i] >= 0.1f - 1e-5f) at01 = i;
    ASSERT_GE(at01, 0);
    EXPECT_NEAR(doc->AcqX()[at01], 0.1, 1e-4);
    EXPECT_NEAR(doc->AcqX()[n - 1], 1.0, 1e-4);
    const double charge = std::fabs(doc->m_pDataY[n - 1] - doc->m_pDataY[at01]);
    const double want = 2 * NFAC() * std::sqrt(params.diffusion / kPi) * (1 - std::sqrt(0.1));
    EXPECT_NEAR(charge, want, 0.02 * want);
}

// A 0.1 V/s sweep through the couple to Low E: the semi-integral of the current levels off at
// n F A C* sqrt(D) once the surface concentration of O is zero.
TEST_F(DataProcOnInstrument, SemiIntegralOfASweepLevelsOffAtTheDiffusionLimit) {
    EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
    s.TechniqueId = 0;
    s.ScanRate = 0.1f;
    s.SampleInterval = s.SampleInterval2 = 0.001f;
    Run();
    const int n = doc->m_setup.PointCount;
    ASSERT_EQ(n, 500);
    EXPECT_NEAR(doc->AcqX()[n - 1], -0.25, 0.002);
    ui->QueueDialog(DataProcText::kConvolution, [](HeadlessDialogHost& h) {
        h.SelectRadio(201, 1);  // Semi-Integral
        h.Press(IDOK);
    });
    ASSERT_TRUE(doc->Commands().Invoke(ID_DATAPROC_SEMIINTEG));
    EXPECT_EQ(doc->m_setup.ProcSemiIntegral, 1);
    const double want = NFAC() * std::sqrt(params.diffusion);
    EXPECT_NEAR(std::fabs(doc->m_pDataY[n - 1]), want, 0.03 * want);
}

}  // namespace
