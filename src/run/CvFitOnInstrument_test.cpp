// A CV recorded from the software instrument's cell through Control/Run Experiment, then fitted
// with Sim/CV Fitting: the cell's couple sits at 0 V, so the fit must find it there, and the
// paint after the fit shows the fitted curve, its window and the compact report.
#include <algorithm>
#include <cmath>

#include "app/AppIds.h"
#include "cvsim/CvFitEngine.h"
#include "cvsim/CvFitTexts.h"
#include "cvsim/CvSimTexts.h"
#include "cvsim/SimParamDialogs.h"
#include "dataproc/DataProcTable.h"
#include "link/CalibrationGlobals.h"
#include "platform/HeadlessDialogHost.h"
#include "testing/run/DocRunFixture.h"
#include "results/PerArea.h"
#include "run/RunDispatch.h"
#include "testing/run/EmulatedCellRig.h"

using namespace AppIds;

namespace {

class CvFitOnInstrument : public DocRunFixture, protected EmulatedCellRig {
protected:
    void SetUp() override {
        DocRunFixture::SetUp();
        RunProcedure::SetEngineRun({});
        ResetCalibrationGlobals();
        ResetCvFitMemory();
        MakeInstrument();
        ASSERT_TRUE(LinkInProcess());
        g_bLinkOK = 1;
    }
    void TearDown() override {
        Unlink();
        ResetCalibrationGlobals();
        DocRunFixture::TearDown();
    }
    // What one paint of the view drew: report texts, marker lines, other lines.
    struct Paint {
        bool error = false, time = false;
        int markers = 0, segments = 0;
    };
    Paint NextPaint() {
        const size_t from = surface.Recording().Primitives().size();
        doc->UpdateAllViews();
        PumpMessages();
        const auto& prims = surface.Recording().Primitives();
        Paint out;
        for (size_t k = from; k < prims.size(); ++k) {
            const RecordingDrawContext::Primitive& p = prims[k];
            if (p.kind == RecordingDrawContext::Kind::Text) {
                out.error = out.error || p.text.rfind("FitError = ", 0) == 0;
                out.time = out.time || p.text.rfind("Time = ", 0) == 0;
            } else if (p.kind == RecordingDrawContext::Kind::Line) {
                ++(p.pen.color == CvFitText::kMarkerColour ? out.markers : out.segments);
            }
        }
        return out;
    }
    // A CV of the cell through Control/Run Experiment: 0.4 V down to -0.4 V and back at
    // 0.1 V/s in 1 mV steps.
    void RecordCv() {
        ui->QueueDialog("Cyclic Voltammetry Parameters",
                        TypeThenOk({{134, "0.4"}, {149, "0.4"}, {150, "-0.4"}, {128, "2"}, {137, "0.1"}, {138, "0.001"}, {139, "0"}}));
        doc->Commands().Invoke(ID_SETUP_PARAMETERS);
        doc->NextRunParams(SetupWriter::TestBed).Sensitivity = 1e-4f;
        doc->NextRunParams(SetupWriter::TestBed).SensitivityIndex = 3;
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        ASSERT_EQ(doc->m_bRunFailed, 0);
    }
    // Sim/CV Fitting with the mechanism "E" from the simulator's list, the fit's own start
    // values and window (what the dialog offered goes to `offeredLow` and `offeredHigh` when
    // given) and a tolerance of 0.003; the closing prompt is clicked away once the search has
    // ended.
    void FitE(double* offeredLow = nullptr, double* offeredHigh = nullptr) {
        ui->QueueDialog(CvSimText::kCaptionSimulation, [](HeadlessDialogHost& h) {
            h.Select(CvSimId::kMechanismSelect, 1);
            h.Press(IDOK);
        });
        ui->QueueDialog(CvSimText::kCaptionCvFit, [=](HeadlessDialogHost& h) {
            if (offeredLow) *offeredLow = std::stod(h.dialog().GetDlgItemText(SimParamId::kFitLow));
            if (offeredHigh) *offeredHigh = std::stod(h.dialog().GetDlgItemText(SimParamId::kFitHigh));
            h.Select(SimParamId::kSkipList, 1);
            h.SetText(SimParamId::kTolerance, "0.003");
            h.Press(IDOK);
        });
        int polls = 0;
        SetPumpHook([&] {
            if (++polls > 2 && doc->m_cvFit->m_bFitting && doc->m_cvFit->m_bestError < 0.02)
                doc->m_cvFit->m_bClickRequest = 1;
        });
        doc->Commands().Invoke(ID_SIM_CVFITTING);
        PumpMessages();
        SetPumpHook({});
    }
};

TEST_F(CvFitOnInstrument, TheFitFindsTheCellsCoupleAndThePaintShowsIt) {
    ASSERT_NO_FATAL_FAILURE(RecordCv());
    const long n = doc->m_setup.PointCount;
    ASSERT_EQ(n, 1600);
    const Paint before = NextPaint();
    EXPECT_FALSE(before.error);
    EXPECT_EQ(before.markers, 0);

    double offeredLow = 0, offeredHigh = 0;
    FitE(&offeredLow, &offeredHigh);
    EXPECT_EQ(doc->m_fitResult, 1);
    EXPECT_EQ(Modes().Depth(Mode::CvFit), 0);
    // The window the dialog offered holds both peaks of a couple at 0 V.
    EXPECT_LT(offeredLow, -0.03);
    EXPECT_GT(offeredHigh, 0.03);
    EXPECT_NEAR(doc->m_fSimTableB[1], 0.0, 0.003);
    EXPECT_LT(doc->m_fitError, 0.02);
    EXPECT_GT(doc->m_fitError, 0.0f);

    // The next paint: the fitted curve beside the measured one, the window's markers and the
    // compact report.
    const Paint after = NextPaint();
    EXPECT_TRUE(after.error);
    EXPECT_TRUE(after.time);
    EXPECT_EQ(after.markers, 6);  // three lines at each edge
    EXPECT_GE(after.segments, before.segments + n - 10);
}

}  // namespace

namespace {

// The fit is shown only over the data it was fitted to: a smoothing, derivative or integral
// shown without Override Present Data draws neither the fitted curve's window nor its report,
// and Present Data Plot brings both back. CV Fitting given in an overlay fits the window's own
// data, shown alone again, instead of doing nothing.
TEST_F(CvFitOnInstrument, TheFitIsShownOnlyOverItsDataAndRunsFromAnOverlay) {
    RecordCv();
    doc->m_nDisplayMode = 1;  // Graphics/Overlay Plots with no further file
    FitE();
    EXPECT_EQ(doc->m_fitResult, 1);
    EXPECT_EQ(doc->m_nDisplayMode, 0);
    EXPECT_TRUE(ui->Texts().empty() || ui->Texts().back() != CvFitText::kNotStarted);
    const Paint fitted = NextPaint();
    EXPECT_TRUE(fitted.error);
    EXPECT_EQ(fitted.markers, 6);

    struct Step {
        const char* caption;
        int command;
    } steps[] = {{DataProcText::kSmoothing, ID_DATAPROC_SMOOTH},
                 {DataProcText::kDerivative, ID_DATAPROC_DERIVATIVES},
                 {DataProcText::kIntegration, ID_DATAPROC_INTEGRATION}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.caption);
        ui->QueueDialog(step.caption, [](HeadlessDialogHost& h) {
            h.SetCheck(DataProcText::kIdOverride, 0);
            h.Press(IDOK);
        });
        ASSERT_TRUE(doc->Commands().Invoke(step.command));
        ASSERT_FALSE(SameProcessingHistory(doc->m_data, doc->m_setup));
        const Paint processed = NextPaint();
        EXPECT_FALSE(processed.error);
        EXPECT_EQ(processed.markers, 0);
        // The stored current again: the fit with it.
        doc->Commands().Invoke(ID_GRAPHICS_PRESENTDATAPLOT);
        const Paint stored = NextPaint();
        EXPECT_TRUE(stored.error);
        EXPECT_EQ(stored.markers, 6);
    }
}

}  // namespace
