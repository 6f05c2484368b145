// Sim/CV Fitting on a voltammogram recorded from the software instrument's cell: the fit
// returns the cell's own rate constant, formal potential, transfer coefficient and
// double-layer capacitance.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "cvsim/CvFitEngine.h"
#include "cvsim/CvSimTexts.h"
#include "cvsim/SimParamDialogs.h"
#include "cvsim/testing/MeasuredCv.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/RecordingDrawContext.h"
#include "testing/run/DocOnInstrument.h"

namespace Id = SimParamId;

namespace {

class CvFitOnInstrument : public DocOnInstrument {
protected:
    CvFitOnInstrument() : DocOnInstrument(false) {}
    void SetUp() override {
        DocOnInstrument::SetUp();
        if (IsSkipped()) return;
        Connect();
        ResetCvFitMemory();
    }
};

// 1 mM, D 1e-5 cm2/s, ko 0.01 cm/s, alpha 0.5, Eo 0, 0.05 cm2 at 2e-5 F/cm2 (1 uF), 0.1 V/s
// from 0.2 V to -0.2 V and back in 1 mV steps; the fit over -0.15..0.15 V, at every point and
// at every second. A reading is the mean current over its interval of the ramp: a simulation
// held a whole step ahead of it gave 0.91 uF, ko 0.0096 and twice the error at every point.
TEST_F(CvFitOnInstrument, TheFitReturnsTheCellsValues) {
    emu::CellParams p;
    p.capacitance = 2e-5;
    p.area = 0.05;
    p.diffusion = 1e-5;
    p.formalPotential = 0;
    p.rateConstant = 0.01;
    p.transfer = 0.5;
    cell->SelectModel(7, p, double(inst->Now()) / 1e6);
    SetCvFromOxidised(doc->NextRunParams(SetupWriter::TestBed), -0.2f, 2, 0.1f);
    doc->NextRunParams(SetupWriter::TestBed).InitE =
        doc->NextRunParams(SetupWriter::TestBed).HighE = 0.2f;
    doc->Commands().Invoke(AppIds::ID_CONTROL_RUNEXPERIMENT);
    PumpMessages();
    ASSERT_EQ(doc->m_bRunFailed, 0);
    ASSERT_EQ(doc->m_setup.PointCount, 800);

    struct Case { int skip; double error; };
    for (const Case c : {Case{0, 5e-4}, Case{1, 7e-4}}) {
        SCOPED_TRACE(c.skip);
        // The cell's D, and start values far from the cell's.
        SetOneElectronMechanism(*doc, 0.1f, 0.4f, float(p.diffusion));
        CCvFitEngine& fit = *doc->m_cvFit;
        fit.m_fXMax = 0.2f;
        fit.m_fXMin = -0.2f;
        fit.m_fXScale = 7500 / -0.4f;
        fit.m_fYScale = 7500 / 4e-5f;
        fit.m_fYMin = -2e-5f;
        fit.m_fYMax = 2e-5f;
        ui->QueueDialogResult(CvSimText::kCaptionSimulation, IDCANCEL);
        std::string offered;
        ui->QueueDialog(CvSimText::kCaptionCvFit, [&](HeadlessDialogHost& h) {
            offered = h.dialog().GetDlgItemText(Id::kCapacitance);
            h.SetText(Id::kFitLow, "-0.15");
            h.SetText(Id::kFitHigh, "0.15");
            h.Select(Id::kSkipList, c.skip);
            h.Press(IDOK);
        });
        fit.m_bStopRequest = 0;
        SetPumpHook([&] { fit.m_bClickRequest = 1; });  // the closing prompt is answered at once
        RecordingDrawContext dc;
        doc->RunCvFitting(dc, *doc, *doc, *doc, *doc, *doc);
        SetPumpHook({});
        ASSERT_EQ(doc->m_fitResult, 1);
        // The first fit's dialog offers the estimate from the jumps at the vertices; the
        // faradaic current's own turn there adds about a tenth.
        if (c.skip == 0) {
            EXPECT_NEAR(std::stod(offered), 1.0, 0.12);
        }
        EXPECT_NEAR(doc->m_fSimTableA[1], 0.01, 0.0005);
        EXPECT_NEAR(doc->m_fSimTableB[1], 0.0, 0.001);
        EXPECT_NEAR(doc->m_fSimTableC[1], 0.5, 0.02);
        // Within a tenth: the window of +-0.15 V leaves the charging current alone on only a
        // short stretch of each branch.
        EXPECT_NEAR(doc->m_fSimCapacitance, 1.0, 0.1);
        EXPECT_LT(doc->m_fitError, c.error);
    }
}

// 2 mM, D 8e-6 cm2/s, Eo 0.12 V on 0.0707 cm2 at 1e-5 F/cm2 (0.707 uF), 1 V/s from 0.45 V to
// -0.2 V and back in 1 mV steps, Ru entered as the cell has it. The simulation a quarter step
// late against the readings gave 1.18 uF (reversible, Ru 0 and 20 ohm) and 0.81 uF (ko 0.01,
// 20 ohm), each stated to within 3 %. The normal suite runs the two reported cells;
// QEL_FULL_FIT_TABLES=1 runs Ru 0, 20, 400 ohm x reversible, ko 0.01 cm/s.
TEST_F(CvFitOnInstrument, TheFittedCapacitanceIsTheCellsBehindAResistance) {
    struct Case { double ru, ko; };  // ohm, cm/s (0: reversible)
    std::vector<Case> cases = {{400, 0.01}, {20, 0}};
    const char* full = std::getenv("QEL_FULL_FIT_TABLES");
    if (full && *full == '1') cases = {{0, 0}, {20, 0}, {400, 0}, {0, 0.01}, {20, 0.01}, {400, 0.01}};
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case c = cases[k];
        SCOPED_TRACE(testing::Message() << "Ru " << c.ru << " ohm, ko " << c.ko);
        emu::CellParams p;
        p.capacitance = 1e-5;
        p.area = 0.0707;
        p.oxidised = 2e-6;
        p.diffusion = 8e-6;
        p.formalPotential = 0.12;
        p.rateConstant = c.ko;
        p.resistance = c.ru;
        if (k > 0) Connect();  // a fresh instrument and cell for each
        ResetCvFitMemory();
        cell->SelectModel(7, p, double(inst->Now()) / 1e6);
        EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
        SetCvFromOxidised(s, -0.2f, 2, 1.0f);
        s.Sensitivity = 1e-3f, s.SensitivityIndex = 2;
        s.InitE = s.HighE = 0.45f;
        Disp::ElectrodeArea(s) = float(p.area);
        doc->Commands().Invoke(AppIds::ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        ASSERT_EQ(doc->m_bRunFailed, 0);
        ASSERT_EQ(doc->m_setup.PointCount, 1300);

        SetOneElectronMechanism(*doc, 0.05f, 0.4f, float(p.diffusion));
        doc->m_fSimTableD[1] = 0.002f;
        doc->m_fSimResistance = float(c.ru);
        CCvFitEngine& fit = *doc->m_cvFit;
        ui->QueueDialogResult(CvSimText::kCaptionSimulation, IDCANCEL);
        ui->QueueDialog(CvSimText::kCaptionCvFit, [](HeadlessDialogHost& h) { h.Press(IDOK); });
        fit.m_bStopRequest = 0;
        SetPumpHook([&] { fit.m_bClickRequest = 1; });
        RecordingDrawContext dc;
        doc->RunCvFitting(dc, *doc, *doc, *doc, *doc, *doc);
        SetPumpHook({});
        ASSERT_EQ(doc->m_fitResult, 1);
        EXPECT_NEAR(doc->m_fSimTableB[1], 0.12, 0.002);
        if (c.ko > 0) {
            EXPECT_NEAR(doc->m_fSimTableA[1], c.ko, 0.1 * c.ko);
        }
        // Within a tenth of the cell's, or the report owns that the window leaves it open.
        bool open = false;
        for (const std::string& t : dc.Texts()) open = open || t.find("not fixed") != std::string::npos;
        if (!open) {
            EXPECT_NEAR(doc->m_fSimCapacitance, 0.707, 0.0707);
        }
    }
}

}  // namespace
