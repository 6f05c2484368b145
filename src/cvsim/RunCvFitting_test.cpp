#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "app/AppIds.h"
#include "app/DataStatus.h"
#include "app/DisplayFields.h"
#include "app/ToolBarQEL.h"
#include "testing/DocTestFixture.h"
#include "cvsim/CvSimTexts.h"
#include "cvsim/CvFitEngine.h"
#include "cvsim/CvFitTexts.h"
#include "platform/Commands.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/RecordingDrawContext.h"
#include "cvsim/CvSimCommands.h"

namespace {

// An engine whose fit returns a chosen result and a chosen curve, and notes what it saw.
class FitDouble : public CCvFitEngine {
public:
    int result = 1;
    int calls = 0;
    int sawDataChanged = -1, sawFitting = -1;
    std::vector<float> sawSecondCurve;
    int Fit(DrawContext&) override {
        ++calls;
        sawDataChanged = m_bDataChanged;
        sawFitting = m_bFitting && m_bLiveDisplay;
        if (!result) return 0;
        m_bestError = 2.5e-4;
        m_kfKo[1] = 0.0125, m_kbEo[1] = 0.05, m_alpha[1] = 0.45;
        m_kfKo[2] = 5e-6, m_kbEo[2] = -3e-6, m_alpha[2] = 0.7;  // a chemical step
        m_kind[1] = 1, m_kind[2] = 3;
        m_nDetermined = 0;
        m_capacitance = 4.5;
        for (size_t i = 0; i < m_simulated.size(); ++i) m_simulated[i] = 1e-7f * float(i);
        return 1;
    }
};

class RunCvFittingTest : public DocFixture {
protected:
    // A CV of 200 points: 0.1 V down to -0.1 V and back, a peak each way, "A + e = B" then
    // "B = C", and a second curve from an earlier fit.
    CEcDoc& MeasuredCv(long n = 200) {
        CEcDoc& doc = NewDoc();
        fit = new FitDouble;
        doc.m_cvFit.reset(fit);
        EcParamBlock& s = doc.NextRunParams(SetupWriter::TestBed);
        s.TechniqueId = 0;
        s.InitE = s.HighE = 0.1f;
        s.LowE = -0.1f;
        s.ScanRate = 0.1f;
        Disp::Segments(s) = 2;
        s.SampleInterval = 0.002f;
        s.PointCount = int(n);
        Disp::FittedData(s) = 1;
        for (long i = 0; i < n; ++i) {
            const float E = i < n / 2 ? 0.1f - 0.002f * float(i) : -0.1f + 0.002f * float(i - n / 2);
            doc.NewStoredValues().x[size_t(i)] = E;
            doc.NewStoredValues().y[size_t(i)] =
                (i < n / 2 ? 1e-6f : -1e-6f) * std::exp(-E * E / 0.001f);
            doc.NewStoredValues().x[size_t(n + i)] = E;
            doc.NewStoredValues().y[size_t(n + i)] = 7e-7f;  // the earlier fit's curve
        }
        doc.CopySetupToData();
        doc.m_nSimSystem = 0;
        doc.m_nSimMechCount1 = 3;
        doc.m_nSimMechCount2 = 2;
        const char* lines[] = {"A+e=B", "B=C"};
        for (int k = 0; k < 2; ++k)
            for (int c = 0; lines[k][c]; ++c) doc.m_nSimMatrix[8 * k + c] = int16_t(lines[k][c]);
        doc.m_fSimTableD[1] = 0.001f;
        doc.SetTitle("cv.bin");
        doc.SetPathName("/data/cv.bin");
        return doc;
    }
    // The fit's paint; the mechanism dialog it shows first is left unchanged.
    void Run(CEcDoc& doc) {
        ui->QueueDialogResult(CvSimText::kCaptionSimulation, IDCANCEL);
        doc.RunCvFitting(dc, doc, doc, doc, doc, doc);
    }
    void ExpectAtRest(const CEcDoc& doc) {
        EXPECT_EQ(Modes().Depth(Mode::CvFit), 0);
        EXPECT_TRUE(g_strCvFitTitle.empty());
        EXPECT_EQ(fit->m_bFitting + fit->m_bLiveDisplay + doc.m_cvFitResults.fitting, 0);
    }
    RecordingDrawContext dc;
    FitDouble* fit = nullptr;
};

}  // namespace

TEST_F(RunCvFittingTest, ASuccessfulFitLandsItsValuesAndCurve) {
    CEcDoc& doc = MeasuredCv();
    doc.m_fSimTableC[2] = 0.5f;
    ShowDataStatus(doc, "Run ended early.");
    Run(doc);
    // The word was about the data without the fit.
    ClearStaleDataStatus(doc);
    EXPECT_EQ(frame.statusPanes.at(0), BarTexts::kIdlePrompt);
    ForgetDataStatus();
    ASSERT_EQ(fit->calls, 1);
    EXPECT_EQ(fit->sawDataChanged, 1);
    EXPECT_EQ(fit->sawFitting, 1);
    EXPECT_EQ(doc.m_fitResult, 1);
    ExpectAtRest(doc);
    // Loaded: 200 points, extremes and their plot places, the scan, the window.
    EXPECT_EQ(fit->m_nPoints, 200);
    EXPECT_EQ(fit->m_nMaxIndex, 50);  // E = 0 going down
    EXPECT_EQ(fit->m_nMinIndex, 150);
    EXPECT_EQ(fit->m_bPolarity, 0);
    EXPECT_EQ(fit->m_fEvalLow, -0.1f);
    EXPECT_EQ(fit->m_fEvalHigh, 0.1f);

    EXPECT_EQ(doc.m_fitError, 2.5e-4f);
    EXPECT_EQ(doc.m_cvFitError, 2.5e-4f);
    EXPECT_EQ(doc.m_fSimTableA[1], 0.0125f);
    EXPECT_EQ(doc.m_fitKfKo[0], 0.0125f);
    EXPECT_EQ(doc.m_fitKbEo[0], 0.05f);
    EXPECT_EQ(doc.m_fitAlpha[0], 0.45f);
    EXPECT_EQ(doc.m_fSimTableA[2], 0.0f);  // below 1e-5
    EXPECT_EQ(doc.m_fitKbEo[1], 0.0f);
    EXPECT_EQ(doc.m_fSimTableC[2], 0.5f);  // a chemical step keeps its alpha
    EXPECT_EQ(doc.m_fitCapacitance, 4.5f);
    EXPECT_EQ(doc.m_fSimCapacitance, 4.5f);
    EXPECT_EQ(Disp::FittedData(doc.m_setup), 1);
    EXPECT_EQ(Disp::FittedData(doc.m_data), 1);
    for (size_t i : {size_t(0), size_t(77), size_t(199)}) {
        EXPECT_EQ(doc.m_pDataX[200 + i], doc.AcqX()[i]);
        EXPECT_EQ(doc.AcqX()[200 + i], doc.AcqX()[i]);
        EXPECT_EQ(doc.m_pDataY[200 + i], 1e-7f * float(i));
        EXPECT_EQ(doc.AcqY()[200 + i], 1e-7f * float(i));
    }
    // What the plot draws from.
    EXPECT_EQ(doc.m_bCvFitResult, 1);
    EXPECT_EQ(doc.m_fCvFitError, 2.5e-4f);
    EXPECT_EQ(doc.m_cvFitResults.reactionCount, 2);
    EXPECT_EQ(doc.m_cvFitResults.reactions[0].kind, 1);
    EXPECT_EQ(doc.m_cvFitResults.reactions[1].kind, 3);
    // The default beep and the seven types, before and after the fit.
    const std::vector<int> once = {0, 1, 2, 4, 8, 16, 32, 64};
    std::vector<int> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(ui->beeps, twice);
}

// The fit starts from the equilibrium and its dialog shows the box ticked; the user's own
// choice is what later simulations start from, whatever the fit's outcome.
TEST_F(RunCvFittingTest, EquilibriumStartIsTheFitsOwnAndDoesNotOutliveIt) {
    struct Case {
        int own, untickInDialog, fitResult, after;
    } cases[] = {
        {0, 0, 1, 0},  // ticked for the fit only
        {0, 0, 0, 0},  // a failed fit too
        {0, 1, 1, 0},  // the user unticks it in the dialog
        {1, 0, 1, 1},  // the user's own choice stays
        {1, 1, 1, 0},  // and so does the user's change in the dialog
    };
    for (const Case& c : cases) {
        CEcDoc& doc = MeasuredCv();
        doc.m_strMechanism = "A + e = B\r\nB = C";
        doc.m_bSimEquilibrium = c.own;
        fit->result = c.fitResult;
        int shown = -1;
        ui->QueueDialog(CvSimText::kCaptionSimulation, [&](HeadlessDialogHost& h) {
            shown = h.dialog().Ctl(CvSimId::kInitEquilibrium).check;
            if (c.untickInDialog) h.Click(CvSimId::kInitEquilibrium);
            h.Press(IDOK);
        });
        doc.RunCvFitting(dc, doc, doc, doc, doc, doc);
        EXPECT_EQ(shown, 1) << c.own << c.untickInDialog << c.fitResult;
        EXPECT_EQ(doc.m_bSimEquilibrium, c.after) << c.own << c.untickInDialog << c.fitResult;
        ExpectAtRest(doc);
    }
}

TEST_F(RunCvFittingTest, ADeterminedReactionGetsTheUndecidedMark) {
    CEcDoc& doc = MeasuredCv();
    struct Determined : FitDouble {
        int Fit(DrawContext& dc) override {
            FitDouble::Fit(dc);
            m_nDetermined = 1;
            m_determined[1] = 2;
            m_kbEo[2] = 3.0;
            return 1;
        }
    };
    fit = new Determined;
    doc.m_cvFit.reset(fit);
    Run(doc);
    EXPECT_EQ(doc.m_fitKbEo[1], 1e-8f);
    EXPECT_EQ(doc.m_fSimTableB[2], 1e-8f);
}

TEST_F(RunCvFittingTest, TheSameDataAreNotLoadedTwice) {
    CEcDoc& doc = MeasuredCv();
    Run(doc);
    EXPECT_EQ(fit->sawDataChanged, 1);
    // The fitted curve now sits at N..2N-1; the measured part is unchanged.
    Run(doc);
    EXPECT_EQ(fit->sawDataChanged, 0);
    doc.m_pDataY[17] *= 1.5f;
    Run(doc);
    EXPECT_EQ(fit->sawDataChanged, 1);
    EXPECT_EQ(fit->m_measured[17], doc.m_pDataY[17]);
    Run(doc);
    EXPECT_EQ(fit->sawDataChanged, 0);
    doc.SetPathName("/data/other.bin");
    Run(doc);
    EXPECT_EQ(fit->sawDataChanged, 1);
    EXPECT_EQ(fit->calls, 5);
}

TEST_F(RunCvFittingTest, CancelBringsBackTheEarlierCurveAndFlag) {
    CEcDoc& doc = MeasuredCv();
    fit->result = 0;
    Run(doc);
    EXPECT_EQ(fit->calls, 1);
    EXPECT_EQ(doc.m_fitResult, 0);
    EXPECT_EQ(doc.m_fitError, 1e38f);
    EXPECT_EQ(Disp::FittedData(doc.m_data), 1);
    EXPECT_EQ(doc.m_pDataY[200], 7e-7f);
    EXPECT_EQ(doc.m_pDataY[399], 7e-7f);
    EXPECT_EQ(doc.m_bCvFitResult, 0);
    ExpectAtRest(doc);
}

TEST_F(RunCvFittingTest, RefusalsEndBeforeTheFit) {
    struct Case {
        const char* what;
        std::function<void(CEcDoc&)> edit;
        std::vector<std::string> texts;
        size_t beeps;
    };
    const Case cases[] = {
        {"flat current", [](CEcDoc& d) { std::fill_n(d.m_pDataY.get(), 200, 2e-6f); }, {}, 8},
        {"no mechanism", [](CEcDoc& d) { d.m_nSimMatrix[0] = 0; }, {}, 8},
        {"system 3",
         [](CEcDoc& d) { d.m_nSimSystem = 3; },
         {"Plot will not work if the potential window is zero."},
         1},
        {"more than the engine holds",
         [](CEcDoc& d) { d.NextRunParams(SetupWriter::TestBed).PointCount = 130001; },
         {"Too many data points for CV fitting."},
         0},
        {"no room for the fitted curve",
         [](CEcDoc& d) { d.NextRunParams(SetupWriter::TestBed).PointCount = d.Capacity() / 2 + 1; },
         {"Too many data points for CV fitting."},
         0},
        {"a fit already running", [](CEcDoc&) { Modes().Enter(Mode::CvFit); }, {}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEcDoc& doc = MeasuredCv();
        c.edit(doc);
        fit->m_bStopRequest = 0;
        ui->boxes.clear();
        ui->beeps.clear();
        Run(doc);
        EXPECT_EQ(fit->calls, 0);
        EXPECT_EQ(ui->Texts(), c.texts);
        EXPECT_EQ(ui->beeps.size(), c.beeps);
        EXPECT_EQ(Disp::FittedData(doc.m_data), 1);
        EXPECT_EQ(doc.m_pDataY[200], 7e-7f);
        if (Modes().Depth(Mode::CvFit) == 1) {
            EXPECT_EQ(fit->m_bFitting, 0);
            Modes().LeaveAll();
        }
        ExpectAtRest(doc);
        if (!c.texts.empty() && c.texts[0][0] == 'T') {
            EXPECT_EQ(fit->m_bStopRequest, 1);
            EXPECT_EQ(fit->m_bFitRequest, 0);
        }
    }
}

TEST_F(RunCvFittingTest, FitCommandStatesAndRequest) {
    CEcDoc& doc = MeasuredCv();
    struct Case { int technique, running, depth; bool enabled; };
    const Case cases[] = {{0, 0, 0, true}, {1, 0, 0, true}, {1, 0, 1, false},
                          {0, 1, 0, false}, {14, 0, 0, false}, {3, 0, 0, false}};
    for (const Case& c : cases) {
        doc.NextRunParams(SetupWriter::TestBed).TechniqueId = c.technique;
        doc.m_bRunning = c.running;
        Modes().LeaveAll();
        for (int i = 0; i < c.depth; ++i) Modes().Enter(Mode::CvFit);
        CommandState s;
        doc.OnUpdateSimCvfitting(s, doc, doc);
        EXPECT_EQ(s.enabled, c.enabled) << c.technique << c.running << c.depth;
    }
    Modes().LeaveAll();
    doc.m_bRunning = 0;
    doc.NextRunParams(SetupWriter::TestBed).TechniqueId = 0;

    // Without a paint to run it the request is withdrawn after the pump, and the user is told
    // that nothing happened.
    OnSimCvfitting(doc);
    EXPECT_EQ(fit->m_bStopRequest, 1);
    EXPECT_EQ(fit->m_bFitRequest, 0);
    EXPECT_EQ(fit->calls, 0);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{CvFitText::kNotStarted});
    ui->boxes.clear();
    // A linear sweep has no plot the fit draws over: it is refused with a word.
    doc.NextRunParams(SetupWriter::TestBed).TechniqueId = 1;
    OnSimCvfitting(doc);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{CvFitText::kNotCv});
    EXPECT_EQ(fit->m_bFitRequest, 0);
    ui->boxes.clear();
    doc.NextRunParams(SetupWriter::TestBed).TechniqueId = 0;
    doc.NextRunParams(SetupWriter::TestBed).PointCount = 0;
    OnSimCvfitting(doc);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"No data available."});
}
