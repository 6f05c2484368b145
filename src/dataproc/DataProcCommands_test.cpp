// The DataProc commands driven through the command table on fixture documents.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "plot/interact/InteractCommands.h"
#include "testing/DocTestFixture.h"
#include "app/Globals.h"
#include "dataproc/DataProcFrame.h"
#include "datafile/DataFile.h"
#include "datafile/FileCommands.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "plot/ViewPaint.h"
#include "platform/HeadlessDialogHost.h"
#include "dataproc/BaselineCommand.h"
#include "results/ProcessedQuantity.h"
#include "catalogue/TechniqueId.h"

using namespace AppIds;

namespace {

class DataProcCommandsTest : public DocFixture {
protected:
    // A chronoamperometry record: y = t^2 (and 3 t on the second signal) at 10 ms steps.
    CEcDoc& ChronoDoc(int n, bool second, int technique = 4) {
        CEcDoc& d = NewDoc();
        d.NextRunParams(SetupWriter::TestBed).TechniqueId = technique;
        d.NextRunParams(SetupWriter::TestBed).PointCount = n;
        d.NextRunParams(SetupWriter::TestBed).SampleInterval = 0.01f;
        Disp::SecondChannel(d.NextRunParams(SetupWriter::TestBed)) = second;
        for (int i = 0; i < n; ++i) {
            const float t = 0.01f * float(i);
            d.NewStoredValues().x[i] = t, d.NewStoredValues().y[i] = t * t;
            d.NewStoredValues().x[n + i] = t, d.NewStoredValues().y[n + i] = second ? 3 * t : 0.0f;
        }
        d.CopySetupToData();
        d.m_bAutoRange = 1;
        d.PrepareDisplayData();
        return d;
    }
    void Answer(const char* caption, std::function<void(HeadlessDialogHost&)> script = {}) {
        ui->QueueDialog(caption, [script](HeadlessDialogHost& h) {
            if (script) script(h);
            h.Press(IDOK);
        });
    }
    std::vector<std::string> Boxes() const { return ui->Texts(); }
    // The document's acquisition set stored as `name` in the home folder.
    std::string Save(CEcDoc& d, const std::string& name) {
        d.m_nSaveMode = 1;
        d.m_strSavePath = Home() + "/" + name;
        EXPECT_EQ(SaveDataAs(d), 1) << name;
        return d.m_strSavePath;
    }
    void ChooseFiles(std::vector<std::string> paths, int check = 0) {
        ui->QueueFileOpen(FileAnswer{true, std::move(paths), check});
    }
};

TEST_F(DataProcCommandsTest, IntegrationOfBothSignalsWithAndWithoutOverride) {
    for (int override : {1, 0}) {
        CEcDoc& d = ChronoDoc(200, true);
        Answer("Integration", [override](HeadlessDialogHost& h) { h.SetCheck(172, override); });
        ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_INTEGRATION));
        // Trapezoid of t^2 at t = k h: h^3 (k^3/3 + k/6); of 3t: 1.5 t^2.
        const double h = 0.01;
        for (int k : {10, 199}) {
            EXPECT_NEAR(d.m_pDataY[k], h * h * h * (k * k * k / 3.0 + k / 6.0), 1e-5) << k;
            EXPECT_NEAR(d.m_pDataY[200 + k], 1.5 * (k * h) * (k * h), 1e-4) << k;
        }
        if (override) {
            EXPECT_EQ(d.GetTitle(), "Integration Unsaved");
            EXPECT_EQ(d.m_setup.ProcIntegration, 1);
            EXPECT_EQ(d.m_data.ProcIntegration, 1);
            EXPECT_EQ(d.AcqY()[199], d.m_pDataY[199]);
        } else {
            EXPECT_FLOAT_EQ(d.AcqY()[199], 1.99f * 1.99f);  // stored data untouched
            EXPECT_EQ(d.m_setup.ProcIntegration, 0);
        }
    }
}

TEST_F(DataProcCommandsTest, DerivativeOverTimeAndItsHistoryFlag) {
    CEcDoc& d = ChronoDoc(100, false);
    Answer("Derivative", [](HeadlessDialogHost& h) { h.Select(1003, 1); });  // 2nd order
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_DERIVATIVES));
    EXPECT_EQ(d.m_nDerivOrder, 2);
    for (int i : {0, 50, 99}) EXPECT_NEAR(d.m_pDataY[i], 2.0, 2e-2) << i;
    EXPECT_EQ(d.m_setup.ProcDerivative2, 1);
    EXPECT_EQ(d.m_data.ProcDerivative2, 1);
    EXPECT_EQ(d.GetTitle(), "Derivative Unsaved");
    // The CV step is a time step: the sample interval over the scan rate the data were
    // measured with, whatever is set for the next run.
    CEcDoc& cv = NewDoc();
    cv.NextRunParams(SetupWriter::TestBed).TechniqueId = 0;
    cv.NextRunParams(SetupWriter::TestBed).ScanRate = 0.1f;
    cv.NextRunParams(SetupWriter::TestBed).SampleInterval = 0.001f;
    cv.CopySetupToData();
    cv.NextRunParams(SetupWriter::TestBed).ScanRate = 0.01f;
    EXPECT_FLOAT_EQ(DataProcFrame::CommandStep(cv), 0.01f);
}

// Without an X increment there is no slope: the step says so, and the data are neither changed
// nor named as processed.
TEST_F(DataProcCommandsTest, ASlopeWithoutAnIntervalIsRefused) {
    const struct {
        const char* dialog;
        int id;
        const char* box;
        int32_t EcParamBlock::*flag;
    } cases[] = {
        {"Semi-derivative and Semi-integral", ID_DATAPROC_SEMIINTEG,
         "The semi-derivative needs the data's X increment, which is 0. The data are left unchanged.",
         &EcParamBlock::ProcSemiDerivative},
        {"Derivative", ID_DATAPROC_DERIVATIVES,
         "The derivative needs the data's X increment, which is 0. The data are left unchanged.",
         &EcParamBlock::ProcDerivative1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        ui->boxes.clear();
        CEcDoc& d = ChronoDoc(100, false);
        d.NextRunParams(SetupWriter::TestBed).SampleInterval = 0;
        d.CopySetupToData();  // data measured so
        const std::string title = d.GetTitle();
        const int32_t chain = d.m_setup.*kChainWord;
        Answer(c.dialog);  // the first choice, override on
        ASSERT_TRUE(d.Commands().Invoke(c.id));
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
        EXPECT_FLOAT_EQ(d.AcqY()[50], 0.5f * 0.5f);
        EXPECT_EQ(d.m_setup.*c.flag, 0);
        EXPECT_EQ(d.m_setup.*kChainWord, chain);
        EXPECT_EQ(d.GetTitle(), title);
    }
}

// An impedance series is differentiated over the spacing of its own points: the interval of an
// impedance-time run, the potential step of an impedance-potential run.
TEST_F(DataProcCommandsTest, AnImpedanceSeriesStepIsItsPointsSpacing) {
    const struct {
        int technique;
        float sampleInterval, interval2, incrE, step;
    } cases[] = {
        {TechniqueId::ImpedanceTime, 1, 10, 0.05f, 10},
        {TechniqueId::ImpedancePotential, 1, 10, 0.05f, 0.05f},
        {TechniqueId::Ca, 1, 10, 0.05f, 1},
    };
    for (const auto& c : cases) {
        CEcDoc& d = ChronoDoc(100, true, c.technique);
        EcParamBlock& s = d.NextRunParams(SetupWriter::TestBed);
        s.SampleInterval = c.sampleInterval, s.SampleInterval2 = c.interval2, s.IncrE = c.incrE;
        d.CopySetupToData();
        EXPECT_FLOAT_EQ(DataProcFrame::CommandStep(d), c.step) << c.technique;
    }
}

TEST_F(DataProcCommandsTest, InterpolationRefusedBeforeAnythingChanges) {
    CEcDoc& d = ChronoDoc(1000, false);
    d.NextRunParams(SetupWriter::TestBed).PointCount = d.Capacity() / 3;
    d.DataSetParams(DataSetWriter::TestBed).PointCount = 17;
    Answer("Interpolation", [](HeadlessDialogHost& h) { h.Select(1004, 2); });  // x8
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_INTERPOLATION));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Too many data points for interpolation."});
    EXPECT_EQ(d.m_data.PointCount, 17);
    EXPECT_EQ(d.m_nInterpFactor, 8);
}

TEST_F(DataProcCommandsTest, InterpolatedSweepTurnsAtTheVertices) {
    CEcDoc& d = NewDoc();
    const int n = 1000;
    d.NextRunParams(SetupWriter::TestBed).TechniqueId = 0;
    d.NextRunParams(SetupWriter::TestBed).PointCount = n;
    d.NextRunParams(SetupWriter::TestBed).HighE = 0.5f,
    d.NextRunParams(SetupWriter::TestBed).LowE = -0.5f,
    d.NextRunParams(SetupWriter::TestBed).InitE = 0;
    d.NextRunParams(SetupWriter::TestBed).InitPN = 1;
    Disp::Segments(d.NextRunParams(SetupWriter::TestBed)) = 3;
    d.NextRunParams(SetupWriter::TestBed).SampleInterval = 0.004f;
    float x = 0, dir = 1;
    for (int i = 0; i < n; ++i) {
        d.NewStoredValues().x[i] = x;
        d.NewStoredValues().y[i] = x;
        x += dir * 0.004f;
        if (x > 0.5f + 1e-6f) x = 1.0f - x, dir = -dir;
        if (x < -0.5f - 1e-6f) x = -1.0f - x, dir = -dir;
    }
    d.CopySetupToData();
    d.m_nInterpFactor = 4;
    Answer("Interpolation");
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_INTERPOLATION));
    EXPECT_EQ(d.m_setup.PointCount, 4 * n);
    float hi = -9, lo = 9;
    for (int q = 0; q < 4 * n; ++q) hi = std::max(hi, d.AcqX()[q]), lo = std::min(lo, d.AcqX()[q]);
    EXPECT_NEAR(hi, 0.5f, 1e-5);
    EXPECT_NEAR(lo, -0.5f, 1e-5);
    EXPECT_NEAR(d.AcqX()[4 * 125], 0.5f, 1e-4);  // the first vertex where the sweep had it
    EXPECT_EQ(d.GetTitle(), "Interpolation Unsaved");
}

TEST_F(DataProcCommandsTest, MathOperationGuards) {
    CEcDoc& d = ChronoDoc(200, false);
    // Division by zero is refused; multiplication by zero is not.
    Answer("Math Operation", [](HeadlessDialogHost& h) {
        h.SelectRadio(201, 3);
        h.SetText(1762, "0");
    });
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_MATHOPERATION));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Cannot divide by zero."});
    EXPECT_EQ(d.m_fMathOperand, 1.0f);
    EXPECT_FLOAT_EQ(d.AcqY()[100], 1.0f);
    Answer("Math Operation", [](HeadlessDialogHost& h) {
        h.SelectRadio(201, 2);
        h.SetText(1762, "0");
    });
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_MATHOPERATION));
    EXPECT_EQ(d.AcqY()[100], 0.0f);
    EXPECT_EQ(d.m_setup.ProcYMath, 1);
    EXPECT_EQ(d.GetTitle(), "MathOp Unsaved");
    // The second signal is asked for where there is none.
    Answer("Math Operation", [](HeadlessDialogHost& h) { h.SelectRadio(201, 0), h.SelectRadio(210, 2); });
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_MATHOPERATION));
    EXPECT_EQ(Boxes().back(), "No data available for this channel.");
}

TEST_F(DataProcCommandsTest, SpectrumBecomesTheDataSet) {
    CEcDoc& d = ChronoDoc(1000, false);
    for (int i = 0; i < 1000; ++i) d.NewStoredValues().y[i] = 2.0f;
    Answer("Fourier Spectrum");
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_FOURIERSPECTRUM));
    EXPECT_EQ(d.m_setup.PointCount, 1024);
    EXPECT_NEAR(d.AcqY()[0], 2.0 * 1000 / 1024, 1e-5);
    EXPECT_EQ(Disp::SpectrumDisplay(d.m_setup), 1);
    EXPECT_EQ(Disp::SpectrumDisplay(d.m_data), 1);
    EXPECT_FALSE(DataFileDoc::SpectrumShownUnstored(d));
    EXPECT_EQ(d.GetTitle(), "FT Unsaved");
}

// Without Override Present Data the spectrum is shown, not stored: the command leaves the
// display holding it and the setup set not asking for it, so whatever derives the display next
// (a paint never does) shows the measured values again.
TEST_F(DataProcCommandsTest, ASpectrumNotStoredLastsUntilTheNextDerivation) {
    CEcDoc& d = ChronoDoc(1000, false);
    for (int i = 0; i < 1000; ++i) d.NewStoredValues().y[i] = 2.0f;
    const std::string title = d.GetTitle();
    Answer("Fourier Spectrum", [](HeadlessDialogHost& h) { h.SetCheck(172, 0); });
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_FOURIERSPECTRUM));
    EXPECT_EQ(Disp::SpectrumDisplay(d.m_data), 1);
    EXPECT_EQ(Disp::SpectrumDisplay(d.m_setup), 0);
    EXPECT_TRUE(DataFileDoc::SpectrumShownUnstored(d));
    EXPECT_EQ(d.m_setup.PointCount, 1000);  // the stored values are the measured ones
    EXPECT_FLOAT_EQ(d.AcqY()[0], 2.0f);
    EXPECT_EQ(d.GetTitle(), title);
    d.PrepareDisplayData();
    EXPECT_EQ(Disp::SpectrumDisplay(d.m_data), 0);
    EXPECT_FALSE(DataFileDoc::SpectrumShownUnstored(d));
    EXPECT_EQ(d.m_data.PointCount, 1000);
}

// The bins above half the sampling frequency mirror those below: the plot stops at 1 / (2 dt).
TEST_F(DataProcCommandsTest, SpectrumIsShownUpToHalfTheSamplingFrequency) {
    for (int override : {1, 0}) {
        CEcDoc& d = ChronoDoc(1000, false);  // dt = 10 ms: 50 Hz at the top
        Answer("Fourier Spectrum", [override](HeadlessDialogHost& h) { h.SetCheck(172, override); });
        ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_FOURIERSPECTRUM));
        EXPECT_EQ(d.m_data.PointCount, 1024) << override;
        EXPECT_EQ(Disp::FirstShownPoint(d.m_data), 0) << override;
        ASSERT_EQ(Disp::ShownEnd(d.m_data), 513) << override;
        EXPECT_FLOAT_EQ(d.m_pDataX[512], 50.0f) << override;
    }
    // A CV spectrum keeps its frequencies under the time display, and derives to the same half.
    CEcDoc& cv = ChronoDoc(256, false, 0);
    cv.NextRunParams(SetupWriter::TestBed).ScanRate = 0.1f,
    cv.NextRunParams(SetupWriter::TestBed).SampleInterval = 0.001f;  // dt = 10 ms
    cv.CopySetupToData();  // measured so
    GraphPrefs().cvTimeDisplay = 1;
    Answer("Fourier Spectrum");
    ASSERT_TRUE(cv.Commands().Invoke(ID_DATAPROC_FOURIERSPECTRUM));
    cv.PrepareDisplayData();
    GraphPrefs().cvTimeDisplay = 0;
    ASSERT_EQ(Disp::ShownEnd(cv.m_data), 129);
    EXPECT_FLOAT_EQ(cv.m_pDataX[128], 50.0f);
    EXPECT_FLOAT_EQ(cv.m_pDataX[1], 50.0f / 128);
}

TEST_F(DataProcCommandsTest, RemovingChecksAndCuts) {
    CEcDoc& d = ChronoDoc(300, false, 6);  // a single-signal record
    Answer("Data Point Removing", [](HeadlessDialogHost& h) { h.SetCheck(172, 1), h.SetText(349, "100"), h.SetText(350, "100"); });
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_POINTREMOVING));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"No more than 1/2 data points can be removed at a time."});
    EXPECT_EQ(d.m_setup.PointCount, 300);
    Answer("Data Point Removing", [](HeadlessDialogHost& h) { h.SetCheck(172, 1), h.SetText(349, "20"), h.SetText(350, "30"); });
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_POINTREMOVING));
    EXPECT_EQ(d.m_setup.PointCount, 250);
    EXPECT_FLOAT_EQ(d.AcqX()[0], 0.2f);
    EXPECT_FLOAT_EQ(d.AcqX()[249], 2.69f);
    EXPECT_EQ(d.GetTitle(), "Data Removing Unsaved");
}

TEST_F(DataProcCommandsTest, ImpedanceFitCurveMovesWithTheRecord) {
    CEcDoc& d = NewDoc();
    const int n = 400;
    d.NextRunParams(SetupWriter::TestBed).TechniqueId = 14;
    d.NextRunParams(SetupWriter::TestBed).PointCount = n;
    Disp::FittedData(d.NextRunParams(SetupWriter::TestBed)) = 1;
    for (int i = 0; i < 4 * n; ++i)
        d.NewStoredValues().y[i] = float(i), d.NewStoredValues().x[i] = float(i);
    d.CopySetupToData();
    Answer("Data Point Removing", [](HeadlessDialogHost& h) { h.SetCheck(172, 1), h.SetText(349, "10"); });
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_POINTREMOVING));
    const int m = n - 10;
    for (int s = 0; s < 4; ++s) EXPECT_EQ(d.AcqY()[s * m], float(s * n + 10)) << s;
    EXPECT_EQ(d.AcqX()[2 * m], float(2 * n + 10));
    EXPECT_EQ(Disp::FittedData(d.m_setup), 1);  // the circuit's curve was cut with the data, and stays
}

TEST_F(DataProcCommandsTest, BaselineDifferenceIsStoredAndMarkedUnsaved) {
    CEcDoc& d = ChronoDoc(400, false, 6);
    // A line under a bump: the order-1 fit of the points outside (1, 3) is the line.
    for (int i = 0; i < 400; ++i) {
        const float t = d.AcqX()[i];
        d.NewStoredValues().y[i] = 1 + 0.5f * t + (t > 1.5f && t < 2.5f ? 1.0f : 0.0f);
    }
    Answer("Baseline Fitting & Subtraction", [](HeadlessDialogHost& h) {
        h.SetText(1314, "1");
        h.SetText(349, "1"), h.SetText(350, "3");
        for (int id : {353, 354, 355, 356, 357, 358, 359, 360}) h.SetText(id, "0");
        h.SelectRadio(201, 1);
        h.SelectRadio(204, 0);
    });
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_BASELINEFITTING));
    EXPECT_NEAR(d.AcqY()[50], 0.0f, 1e-4);
    EXPECT_NEAR(d.AcqY()[200], 1.0f, 1e-4);
    EXPECT_EQ(d.m_setup.ProcBaseline, 1);
    EXPECT_EQ(d.GetTitle(), "Baseline Corr Unsaved");
    EXPECT_EQ(d.m_bDataSaved, 0);
    // Order 9 with the window covering nearly everything: refused before writing.
    Answer("Baseline Fitting & Subtraction", [](HeadlessDialogHost& h) {
        h.SetText(1314, "9");
        h.SetText(349, "0.005"), h.SetText(350, "3.985");
    });
    const float before = d.AcqY()[100];
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_BASELINEFITTING));
    EXPECT_EQ(Boxes().back(), "Not enough data points for baseline fitting.");
    EXPECT_EQ(d.AcqY()[100], before);
}

// A CV fit describes the stored current it was fitted to. A derivative or a smoothing written
// into the stored data takes the fit away: not drawn, not saved beside the new values. Kept
// out of the stored data, the processed curve is drawn without the fit, and the fit comes
// back with the stored current.
TEST_F(DataProcCommandsTest, ProcessingAfterACvFitLeavesTheFitWithTheDataItDescribes) {
    const int n = 200;
    auto fitted = [&] {
        CEcDoc& d = NewDoc();
        EcParamBlock& s = d.NextRunParams(SetupWriter::TestBed);
        s.TechniqueId = 0;
        s.InitE = s.HighE = 0.1f, s.LowE = -0.1f, s.InitPN = 0;
        s.ScanRate = 0.1f, s.SampleInterval = 0.002f, Disp::Segments(s) = 2;
        s.PointCount = n;
        for (int i = 0; i < n; ++i) {
            const float e = i < n / 2 ? 0.1f - 0.002f * float(i) : -0.1f + 0.002f * float(i - n / 2);
            d.NewStoredValues().x[i] = d.NewStoredValues().x[n + i] = e;
            d.NewStoredValues().y[i] = (i < n / 2 ? 1e-6f : -1e-6f) * std::exp(-e * e / 0.001f);
            d.NewStoredValues().y[n + i] = 0.9f * d.AcqY()[i];  // the fitted current
        }
        // As a finished fit leaves the document.
        Disp::FittedData(s) = 1;
        d.CopySetupToData();
        d.m_fitResult = 1;
        d.m_fitError = d.m_cvFitError = 0.01f;
        d.m_bCvFitResult = 1;
        d.m_fCvFitError = 0.01f;
        d.m_cvFitResults.reactionCount = 1;
        d.m_bAutoRange = 1;
        d.PrepareDisplayData();
        return &d;
    };
    // Lines drawn in the fitted curve's own pen.
    auto fitLines = [](CEcDoc& d) {
        CEcView view(d);
        RecordingDrawContext rec(1000, 700);
        view.OnDraw(rec);
        size_t lines = 0;
        for (const auto& p : rec.Primitives())
            if (p.kind == RecordingDrawContext::Kind::Line && p.pen.color == RGB(0, 63, 63)) ++lines;
        return lines;
    };
    ResetViewGlobalsForTests();
    SetDefaultColors();
    SetDefaultFonts();
    ASSERT_GT(fitLines(*fitted()), size_t(n / 4));
    struct Case {
        const char* caption;
        int command;
    } commands[] = {{"Derivative", ID_DATAPROC_DERIVATIVES}, {"Smoothing", ID_DATAPROC_SMOOTH}};
    for (const Case& c : commands) {
        for (const int override : {1, 0}) {
            SCOPED_TRACE(std::string(c.caption) + (override ? " stored" : " shown only"));
            CEcDoc& d = *fitted();
            Answer(c.caption, [override](HeadlessDialogHost& h) { h.SetCheck(172, override); });
            ASSERT_TRUE(d.Commands().Invoke(c.command));
            EXPECT_EQ(fitLines(d), 0u);
            if (override) {
                EXPECT_EQ(Disp::FittedData(d.m_setup), 0);
                EXPECT_EQ(d.m_fitResult, 0);
                EXPECT_EQ(d.m_bCvFitResult, 0);
                // Saved and read back: the processed current alone.
                CDataFile rec;
                ASSERT_EQ(DataFileDoc::ReadRecord(Save(d, "processed.bin"), rec, 0), 1);
                EXPECT_EQ(rec.m_bHasCvFit, 0);
                EXPECT_EQ(rec.m_data.PointCount, n);
                EXPECT_EQ(Disp::FittedData(rec.m_data), 0);
            } else {
                // The stored current still has its fit: shown again with it.
                EXPECT_EQ(Disp::FittedData(d.m_setup), 1);
                EXPECT_EQ(d.m_bCvFitResult, 1);
                d.PrepareDisplayData();
                EXPECT_GT(fitLines(d), size_t(n / 4));
            }
        }
    }
}

TEST_F(DataProcCommandsTest, BackgroundRefusalsAndNothingDuringARun) {
    CEcDoc& d = ChronoDoc(100, false);
    FileAnswer txt;
    txt.ok = true;
    txt.paths = {Home() + "/bkg.txt"};
    txt.checkState = 0;
    ui->QueueFileOpen(txt);
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_BACKGROUNDSUBTRACTION));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Not a binary file."});
    EXPECT_EQ(d.m_bBkgndOverride, 0);  // the box's answer is kept even on refusal
    EXPECT_EQ(ui->fileChoices.back().checkLabel, "Override");
    FileAnswer missing;
    missing.ok = true;
    missing.paths = {Home() + "/none.BIN"};
    ui->QueueFileOpen(missing);
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_BACKGROUNDSUBTRACTION));
    EXPECT_EQ(ui->boxes.back().text, "Can not open file for read.");
    EXPECT_EQ(ui->boxes.back().caption, "Error");
    // A run holds the data: no dialog, no change.
    d.m_bRunning = 1;
    for (int id : {ID_DATAPROC_SMOOTH, ID_DATAPROC_INTEGRATION, ID_DATAPROC_MATHOPERATION})
        d.Commands().Invoke(id);
    d.m_bRunning = 0;
    EXPECT_EQ(ui->dialogs.size(), 0u);
}

TEST_F(DataProcCommandsTest, ModifyingShowsTheChosenPartInItsForm) {
    CEcDoc& d = NewDoc();
    const int n = 50;
    d.NextRunParams(SetupWriter::TestBed).TechniqueId = 14;
    d.NextRunParams(SetupWriter::TestBed).PointCount = n;
    for (int i = 0; i < n; ++i) {
        d.NewStoredValues().x[i] = float(std::pow(10.0, i / 10.0));
        d.NewStoredValues().y[i] = i == 0 ? 0.0f : 100.0f;
        d.NewStoredValues().y[n + i] = -10.0f;
    }
    d.CopySetupToData();
    d.m_nModifyChoice = 0;
    Answer("Data Point Modifying");
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_POINTMODIFYING));
    EXPECT_EQ(Disp::DisplayForm(d.m_data), 50);
    EXPECT_FLOAT_EQ(d.m_pDataX[20], 2.0f);
    EXPECT_FLOAT_EQ(d.m_pDataY[20], 2.0f);
    EXPECT_FLOAT_EQ(d.m_pDataY[0], -3.0f);  // a non-positive value shows as -3
    EXPECT_EQ(d.m_nMarkState2, 1);
    Answer("Data Point Modifying", [](HeadlessDialogHost& h) { h.Select(266, 1); });
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_POINTMODIFYING));
    EXPECT_EQ(Disp::DisplayForm(d.m_data), 51);
    EXPECT_EQ(Disp::FirstShownPoint(d.m_data), n);
    EXPECT_FLOAT_EQ(d.m_pDataY[n + 3], 1.0f);
}

// Data Point Modifying hides the parameter and result panels; every way out of it brings
// them back.
TEST_F(DataProcCommandsTest, LeavingPointModifyingShowsThePanelsAgain) {
    const struct {
        const char* way;
        std::function<void(CEcDoc&)> leave;
    } ways[] = {
        {"Zoom", [](CEcDoc& d) { d.Commands().Invoke(ID_GRAPHICS_ZOOMIN); }},
        // Manual Results hides the panels itself while it is on.
        {"Manual Results on and off",
         [](CEcDoc& d) {
             d.Commands().Invoke(ID_GRAPHICS_MANUALRESULTS);
             d.Commands().Invoke(ID_GRAPHICS_MANUALRESULTS);
         }},
        {"processing that clears the marks", [](CEcDoc& d) { d.ClearResultMarkers(); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        CEcDoc& d = ChronoDoc(100, false);
        Answer("Data Point Modifying");
        ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_POINTMODIFYING));
        ASSERT_EQ(d.m_nMarkState2, 1);
        EXPECT_TRUE(PanelsBlocked(d));
        w.leave(d);
        EXPECT_EQ(d.m_nMarkState2, 0);
        EXPECT_FALSE(PanelsBlocked(d));
    }
}

TEST_F(DataProcCommandsTest, AutomaticFeetNeedAnOpenSweepOfFortyPoints) {
    CEcDoc& d = ChronoDoc(30, false, 6);
    std::fill(d.m_fBaselineWindow, d.m_fBaselineWindow + 10, 0.5f);
    EXPECT_EQ(FindPeakBoundaries(d), 0);
    CEcDoc& closed = ChronoDoc(400, false, 6);
    closed.NewStoredValues().x[399] = closed.AcqX()[0];
    EXPECT_EQ(FindPeakBoundaries(closed), 0);
    // A peak on a flat line: one window from foot to foot around it.
    CEcDoc& g = ChronoDoc(400, false, 6);
    for (int i = 0; i < 400; ++i) {
        const double u = (g.AcqX()[i] - 2.0) / 0.2;
        g.NewStoredValues().y[i] = std::fabs(u) < 2.5 ? float(std::exp(-u * u)) : 0.0f;
    }
    EXPECT_EQ(FindPeakBoundaries(g), 1);
    EXPECT_LT(g.m_fBaselineWindow[0], 2.0f);
    EXPECT_GT(g.m_fBaselineWindow[1], 2.0f);
    EXPECT_EQ(d.m_fBaselineWindow[0], 0.5f);  // the short record's windows untouched
}

TEST_F(DataProcCommandsTest, AveragingCommitsOnlyWhenEveryFileWasRead) {
    const int n = 100;
    const std::string same = Save(ChronoDoc(n, false), "same.bin");
    CEcDoc& raised = ChronoDoc(n, false);
    for (int i = 0; i < n; ++i) raised.NewStoredValues().y[i] += 3;
    const std::string plus3 = Save(raised, "plus3.bin");
    const std::string other = Save(ChronoDoc(n, false, 5), "other.bin");
    CEcDoc& late = ChronoDoc(n, false);
    for (int i = 0; i < n; ++i) late.NewStoredValues().x[i] += 0.05f;  // five steps later
    const std::string shifted = Save(late, "shifted.bin");

    // The data set with y and y + 3: y + 1; the file of another experiment is named and left out.
    CEcDoc& d = ChronoDoc(n, false);
    ChooseFiles({same, plus3, other});
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_SIGNALAVERAGING));
    EXPECT_EQ(Boxes(), std::vector<std::string>{other + ": different type of experiment."});
    for (int i : {0, 50, 99}) EXPECT_NEAR(d.AcqY()[i], 0.0001f * float(i * i) + 1, 1e-5) << i;
    EXPECT_EQ(d.m_setup.ProcSignalAveraging, 1);
    EXPECT_EQ(d.GetTitle(), "Averaging Unsaved");

    // X beyond two steps stops the command with error 9; the file read before it leaves no trace.
    const std::vector<float> acq(d.AcqY(), d.AcqY() + n);
    const std::vector<float> data(d.m_pDataY.get(), d.m_pDataY.get() + n);
    ChooseFiles({plus3, shifted});
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_SIGNALAVERAGING));
    EXPECT_EQ(Boxes().back(), "Different X data array.");
    EXPECT_EQ(std::vector<float>(d.AcqY(), d.AcqY() + n), acq);
    EXPECT_EQ(std::vector<float>(d.m_pDataY.get(), d.m_pDataY.get() + n), data);
}

TEST_F(DataProcCommandsTest, BackgroundOfALongerTwoSignalRecordIsReadSignalBySignal) {
    // The background holds 150 points a signal (y = t^2, 3 t); the data 100 (y = t^2 + 1, 3 t + 2).
    const std::string longer = Save(ChronoDoc(150, true), "longer.BIN");
    CEcDoc& d = ChronoDoc(100, true);
    for (int i = 0; i < 100; ++i)
        d.NewStoredValues().y[i] += 1, d.NewStoredValues().y[100 + i] += 2;
    ChooseFiles({longer}, 1);
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_BACKGROUNDSUBTRACTION));
    EXPECT_TRUE(Boxes().empty());
    for (int i : {0, 42, 99}) {
        EXPECT_NEAR(d.AcqY()[i], 1.0f, 1e-5) << i;
        EXPECT_NEAR(d.AcqY()[100 + i], 2.0f, 1e-5) << i;  // the file's second signal, at 150 on
    }
    EXPECT_EQ(d.m_bBkgndOverride, 1);
    EXPECT_EQ(d.GetTitle(), "BkgndSub Unsaved");
    // Fewer points than the data: error 8, nothing changes.
    const std::string shorter = Save(ChronoDoc(50, true), "shorter.bin");
    ChooseFiles({shorter}, 1);
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_BACKGROUNDSUBTRACTION));
    EXPECT_EQ(Boxes().back(), "Different data length.");
    EXPECT_NEAR(d.AcqY()[42], 1.0f, 1e-5);
}

}  // namespace

// With Current Density on, a command whose result is not stored shows it as the stored result
// would be shown: in A/cm^2 under the A/cm^2 title, the stored data untouched. The same
// command with "&Override Present Data" gives the reference display.
TEST_F(DataProcCommandsTest, UnstoredResultsKeepTheUnitOfThePlot) {
    struct Case {
        const char* name;
        int id;
        const char* dialog;
        std::function<void(HeadlessDialogHost&)> script;
    } cases[] = {
        {"smooth", ID_DATAPROC_SMOOTH, "Smoothing", {}},
        {"derivative", ID_DATAPROC_DERIVATIVES, "Derivative", {}},
        {"integral", ID_DATAPROC_INTEGRATION, "Integration", {}},
        {"semi-integral", ID_DATAPROC_SEMIINTEG, "Semi-derivative and Semi-integral",
         [](HeadlessDialogHost& h) { h.SelectRadio(201, 1); }},
        {"interpolation", ID_DATAPROC_INTERPOLATION, "Interpolation", {}},
        {"math", ID_DATAPROC_MATHOPERATION, "Math Operation",
         [](HeadlessDialogHost& h) { h.SelectRadio(201, 2), h.SetText(1762, "3"); }},
    };
    constexpr float kArea = 0.25f;
    for (const Case& c : cases) {
        CEcDoc* shown[2] = {};
        for (int override : {1, 0}) {
            CEcDoc& d = ChronoDoc(256, false);
            for (int i = 0; i < 256; ++i)
                d.NewStoredValues().y[i] = 1e-6f * (1 + std::sin(0.05f * float(i)));
            Disp::ElectrodeArea(d.NextRunParams(SetupWriter::TestBed)) = kArea;
            d.NextRunParams(SetupWriter::TestBed).CurrentDensity = 1;
            d.PrepareDisplayData();
            const float stored = d.AcqY()[100];
            Answer(c.dialog, [&c, override](HeadlessDialogHost& h) {
                if (c.script) c.script(h);
                h.SetCheck(172, override);
            });
            ASSERT_TRUE(d.Commands().Invoke(c.id)) << c.name;
            EXPECT_EQ(d.m_data.CurrentDensity, 1) << c.name;
            if (!override) {
                EXPECT_EQ(d.AcqY()[100], stored) << c.name;  // nothing stored
            }
            shown[override] = &d;
        }
        const CEcDoc& a = *shown[0];
        const CEcDoc& b = *shown[1];
        ASSERT_EQ(Disp::FirstShownPoint(a.m_data), Disp::FirstShownPoint(b.m_data)) << c.name;
        ASSERT_EQ(Disp::ShownEnd(a.m_data), Disp::ShownEnd(b.m_data)) << c.name;
        for (int i = Disp::FirstShownPoint(a.m_data); i < Disp::ShownEnd(a.m_data); i += 17) {
            EXPECT_FLOAT_EQ(a.m_pDataY[i], b.m_pDataY[i]) << c.name << " at " << i;
            EXPECT_FLOAT_EQ(a.m_pDataX[i], b.m_pDataX[i]) << c.name << " at " << i;
        }
        // Not the stored amperes under a per-area title.
        EXPECT_FLOAT_EQ(b.m_pDataY[100], b.AcqY()[100] / kArea) << c.name;
    }
}

// The title follows Current Density when it is turned off before a smoothing that overrides.
TEST_F(DataProcCommandsTest, DensityTurnedOffBeforeSmoothingShowsAmperes) {
    CEcDoc& d = ChronoDoc(200, false);
    Disp::ElectrodeArea(d.NextRunParams(SetupWriter::TestBed)) = 0.5f;
    d.NextRunParams(SetupWriter::TestBed).CurrentDensity = 1;
    d.PrepareDisplayData();
    Answer("Smoothing", [](HeadlessDialogHost& h) { h.SetCheck(172, 0); });
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_SMOOTH));
    EXPECT_EQ(d.m_data.CurrentDensity, 1);
    d.NextRunParams(SetupWriter::TestBed).CurrentDensity = 0;  // as Graph Options leaves it
    ApplyGraphSettings(d);
    Answer("Smoothing", [](HeadlessDialogHost& h) { h.SetCheck(172, 1); });
    ASSERT_TRUE(d.Commands().Invoke(ID_DATAPROC_SMOOTH));
    EXPECT_EQ(d.m_data.CurrentDensity, 0);
    EXPECT_FLOAT_EQ(d.m_pDataY[100], d.AcqY()[100]);
}
