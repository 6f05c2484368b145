// The whole road against the software instrument: an A.C. impedance run of its Randles cell
// with diffusion through Setup/Parameters and Run Experiment, then Sim/Mechanism, model 1 and
// Fitting on the document, the fit run by the view's paints.
#include <cmath>

#include "PtyTransport.h"
#include "RandlesCell.h"
#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "link/CalibrationGlobals.h"
#include "platform/HeadlessDialogHost.h"
#include "testing/run/DocRunFixture.h"
#include "run/RunDispatch.h"
#include "testing/run/EmulatedCellRig.h"
#include "testing/run/DocOnInstrument.h"

namespace {

class InstrumentEditorFit : public DocOnInstrument {
protected:
    InstrumentEditorFit() : DocOnInstrument(false) {}  // the test links over a pseudo-terminal itself
};

}  // namespace

TEST_F(InstrumentEditorFit, RandlesCellWithDiffusionFitsToItsValues) {
    if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
    SetClock(&realClock);
    emu::Config config;
    config.speedFactor = 20;
    MakeInstrument(config);
    emu::RandlesParams p;  // 100 ohm, 1 kohm, 1 uF
    p.sigma = 300;
    cell->UseRandles(p);
    ASSERT_TRUE(LinkOverPty());
    g_bLinkOK = 1;

    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 14;
    doc->NextRunParams(SetupWriter::TestBed).ImpMode = 1;
    ui->QueueDialog("A.C. Impedance Parameters", ImpedanceScanAnswer("1", "6"));
    doc->Commands().Invoke(AppIds::ID_SETUP_PARAMETERS);
    doc->Commands().Invoke(AppIds::ID_CONTROL_RUNEXPERIMENT);
    PumpMessages();
    for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box: " << t;
    ASSERT_EQ(doc->m_bRunFailed, 0);
    const int n = doc->m_setup.PointCount;
    ASSERT_GE(n, 25);

    doc->Commands().Invoke(AppIds::ID_SIM_MECHANISM);
    PumpMessages();
    ASSERT_EQ(doc->m_nSimToolbarMode, 1);
    doc->Commands().Invoke(AppIds::ID_CIRCUIT_MODEL1);
    PumpMessages();
    CImpCircuit& c = *doc->m_circuit;
    ASSERT_EQ(c.m_nModel, 1);
    doc->Commands().Invoke(AppIds::ID_CIRCUIT_FITTING);
    PumpMessages();
    ASSERT_EQ(Modes().Is(Mode::CircuitFit), 1);
    CommandState s;
    doc->Commands().QueryState(AppIds::ID_CIRCUIT_FITTING, s);  // the idle pass
    PumpMessages();
    ASSERT_EQ(Modes().Is(Mode::CircuitFit), 0);
    ASSERT_EQ(Disp::FittedData(doc->m_setup), 1);

    // Model 1's elements: R1 = Rs, R2 = Rct, W, C.
    auto within = [](double got, double want, const char* what) {
        EXPECT_LT(std::fabs(got - want), 0.05 * want) << what << ": " << got << " vs " << want;
    };
    within(c.m_elements[3].param[0], p.rs, "Rs");
    within(c.m_elements[4].param[0], p.rct, "Rct");
    within(c.m_elements[6].param[0], p.cdl, "Cdl");
    within(c.m_elements[5].param[0], 1 / (p.sigma * std::sqrt(2.0)), "Y0");
    EXPECT_NEAR(doc->AcqX()[size_t(2 * n)], doc->AcqX()[0], 1e-3 * doc->AcqX()[0]);
}
