// The Analysis menu of the real main window: each command from its menu action, its dialog
// answered, the document and the next paint checked; the dialogs and the report window as
// pictures.
#include <QAction>
#include <QMenu>
#include <cmath>
#include <functional>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "dataproc/AnalysisDialogs.h"
#include "dataproc/testing/AnalysisFixtures.h"
#include "dataproc/AnalysisMemory.h"
#include "dataproc/AnalysisTable.h"
#include "dataproc/CorrosionDialog.h"
#include "dataproc/ReportDialogs.h"
#include "export/ExportTable.h"
#include "export/ListRep.h"
#include "gui/DialogHost.h"
#include "gui/testing/GuiTestBed.h"
#include "platform/HeadlessDialogHost.h"

namespace {

using namespace AppIds;
using namespace AnalysisText;
using namespace ReportText;

// Drives the analysis commands through a live main window. A test opens a document, queues the
// answer to each dialog or file prompt and only then calls Run, which returns after the command
// and its paint; the checks that follow read the document.
class AnalysisOnQt : public MainWindowBed {
protected:
    // The accessors hand out settings that live outside the window and its document, so values
    // typed in one test would still be there in the next if they were not emptied here.
    void SetUp() override {
        MainWindowBed::SetUp();
        CalibMemory() = {}, StdAddMemory() = {}, ReportSettings() = {}, TimeDepSettings() = {};
        AnalysisConcentration() = 0;
    }
    CEcDoc& Open() {
        Start();
        win->show();
        Settle();
        CEcDoc* doc = win->ActiveDocument();
        EXPECT_NE(doc, nullptr);
        return *doc;
    }
    // The command from its menu, then the paint it asks for, shown as evidence.
    void Run(int id, const char* picture) {
        // A fatal failure here leaves Run only; the calling test goes on to its own checks.
        ASSERT_TRUE(TriggerMenuCommand(id)) << id;
        Settle();
        // An answer still queued means that a dialog the test counted on did not open.
        EXPECT_EQ(ui->PendingAnswers(), 0) << id;
        const QImage shot = win->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(QString::fromStdString(EvidencePath(picture))));
        EXPECT_TRUE(TakeQtWarnings().empty()) << id;
    }
    // Three cyclic sweeps with a falling peak at -0.25 V of 2, 4 and 6 uA, an hour apart.
    std::vector<std::string> StoredSweeps() {
        std::vector<std::string> files;
        for (int k = 0; k < 3; ++k) {
            SweepFixture f;
            // Entry 3 of the date is the hour: 9, 10 and 11 for the three files, which the time
            // dependence plot turns into 0, 3600 and 7200 s.
            f.date[3] = 9 + k;
            f.down = {{-0.25, 2e-6 * (k + 1), 0.03}};
            files.push_back(home + "/sweep" + std::to_string(k + 1) + ".bin");
            // EXPECT, because the fatal ASSERT form returns no value and does not compile in a
            // function that returns the file list.
            EXPECT_TRUE(WriteSweepFile(files.back(), f));
        }
        return files;
    }
};

TEST_F(AnalysisOnQt, CalibrationAndStandardAdditionPlotFromTheMenu) {
    CEcDoc& doc = Open();
    doc.m_strDataName = "cv-1000";  // the "File:" line, the print and the parallel plot
    ui->QueueDialog(kCalibration, [](HeadlessDialogHost& h) {
        // The three points lie exactly on height = 1 + 2 * concentration, so the fitted slope and
        // intercept are known beforehand.
        const char* conc[3] = {"1", "2", "4"};
        const char* height[3] = {"3", "5", "9"};
        for (int k = 0; k < 3; ++k) h.SetText(kIdConc[k], conc[k]), h.SetText(kIdHeight[k], height[k]);
        h.SetText(kIdUnknownHeight, "7");
        h.Press(kIdPlot);
    });
    Run(ID_ANALYSIS_CALIBRATIONCURVE, "analysis-calibration-plot.png");
    EXPECT_TRUE(doc.m_bXYPlot && doc.m_bCalibrationShown);
    EXPECT_EQ(doc.m_data.PointCount, 3);
    EXPECT_FLOAT_EQ(doc.m_fConcentrationResult, 3.0f);  // (7 - 1) / 2
    EXPECT_EQ(doc.m_strDataName, "cv-1000");  // the plot drawn, the file still named

    ui->QueueDialog(kStandardAddition, [](HeadlessDialogHost& h) {
        // One addition is enough: the unknown's own height serves as the point at zero added. The
        // line through (0, 2) and (1, 4) has slope 2, and 2 / 2 gives 1 unit.
        h.SetText(kIdConc[0], "1"), h.SetText(kIdHeight[0], "4");
        h.SetText(kIdUnknownHeight, "2");
        h.Press(kIdPlot);
    });
    Run(ID_ANALYSIS_STANDARDADDITION, "analysis-standard-addition-plot.png");
    EXPECT_TRUE(doc.m_bXYPlot && doc.m_bStdAdditionShown);
    // The new plot takes the place of the calibration plot in the same document, so the earlier
    // flag must be down again.
    EXPECT_FALSE(doc.m_bCalibrationShown);
    EXPECT_FLOAT_EQ(AnalysisConcentration(), 1.0f);  // height 2 + 2 per unit added: 1 unit
    EXPECT_EQ(doc.m_strDataName, "cv-1000");
}

TEST_F(AnalysisOnQt, ReportAndTimeDependenceOverStoredFiles) {
    CEcDoc& doc = Open();
    doc.m_strDataName = "cv-1000";
    const std::vector<std::string> files = StoredSweeps();
    std::string shown;
    ui->QueueDialog(kReportCaption, [&](HeadlessDialogHost& h) {
        h.SelectRadio(kIdConcRadio, 1);
        h.SetText(kIdSpecies[0], "Pb");
        // The window from -0.4 to -0.1 V brackets the stored peaks at -0.25 V.
        h.SetText(kIdEpFrom[0], "-0.4"), h.SetText(kIdEpTo[0], "-0.1");
        h.SetText(kIdReportName, home + "/gui-report");
        // The file prompt and the report window open while this dialog is still up, so both
        // answers must be queued before the Report button is pressed.
        ui->QueueFileOpen(FileAnswer{true, files});
        ui->QueueDialog(ExportTexts::kReportCaption, [&](HeadlessDialogHost& r) {
            shown = r.dialog().GetDlgItemText(ExportIds::IDC_LISTING);
            r.Press(IDOK);
        });
        h.Press(kIdReportButton);
    });
    Run(ID_ANALYSIS_DATAFILEREPORT, "analysis-report-main.png");
    // The third file's peak is 2 uA * 3 = 6 uA. The listing writes its exponents with three
    // digits, hence e-006.
    EXPECT_NE(shown.find("sweep3.bin  :  6.0000e-006"), std::string::npos) << shown;
    EXPECT_EQ(doc.m_strDataName, "cv-1000");
    // The window the command opened was closed by its queued OK, so a second one is filled with
    // the captured text for the picture.
    CListRep window;
    window.m_strReport = shown;
    DialogEvidence(window, "analysis-report-window.png");

    ui->QueueDialog(kTimeDepCaption, [&](HeadlessDialogHost& h) {
        h.SelectRadio(kIdConcRadio, 1);
        h.SetText(kIdEpFrom[0], "-0.4"), h.SetText(kIdEpTo[0], "-0.1");
        h.SetText(kIdHeader, "Peak growth");
        // The files are handed over out of order, the latest first; the checks below hold only if
        // the points come out sorted by time.
        ui->QueueFileOpen(FileAnswer{true, {files[2], files[0], files[1]}});
        h.Press(kIdPlot);
    });
    Run(ID_ANALYSIS_TIMEDEPENDENCE, "analysis-time-dependence-plot.png");
    EXPECT_TRUE(doc.m_bXYPlot && doc.m_bTimeDependenceShown);
    // Fatal, since the loop below reads three points.
    ASSERT_EQ(doc.m_data.PointCount, 3);
    for (int k = 0; k < 3; ++k) {
        // Time counts in seconds from the earliest file, not from the first one chosen.
        EXPECT_EQ(doc.m_pDataX[k], 3600.0f * k);
        // The tolerance grows with the peak and stays at 2 % of its height, as the height is
        // measured from a sampled curve.
        EXPECT_NEAR(doc.m_pDataY[k], 2e-6 * (k + 1), 0.04e-6 * (k + 1));
    }
    EXPECT_EQ(doc.m_strGraphCaption3, "Peak Current");
    EXPECT_EQ(doc.m_strDataName, "cv-1000");
}

TEST_F(AnalysisOnQt, SpecialAnalysisOnATafelSweep) {
    CEcDoc& doc = Open();
    // i = 1 uA (10^(E/0.06) - 10^(-E/0.08)) from -0.3 to 0.3 V.
    const int n = 601;
    doc.NextRunParams(SetupWriter::TestBed).TechniqueId = 3;
    doc.NextRunParams(SetupWriter::TestBed).PointCount = n;
    doc.NextRunParams(SetupWriter::TestBed).SampleInterval = 0.001f;
    doc.NextRunParams(SetupWriter::TestBed).InitE = -0.3f,
    doc.NextRunParams(SetupWriter::TestBed).FinalE = 0.3f;
    Disp::Segments(doc.NextRunParams(SetupWriter::TestBed)) = 1;
    // At 0 V both terms are 1 and the current is zero. Towards the ends one term dominates: at 0.3
    // V the first is 10^5 and the second about 10^-3.75. The straight parts of log i therefore
    // extrapolate to 1 uA at 0 V, the corrosion current expected below.
    for (int k = 0; k < n; ++k) {
        const double e = -0.3 + 0.001 * k;
        doc.NewStoredValues().x[k] = float(e);
        doc.NewStoredValues().y[k] =
            float(1e-6 * (std::pow(10, e / 0.06) - std::pow(10, -e / 0.08)));
    }
    // The parameters and all 601 points are in place before the display data are prepared from
    // them.
    doc.CopySetupToData();
    doc.PrepareDisplayData();
    ui->QueueDialog(CorrText::kCaption, [](HeadlessDialogHost& h) {
        h.SetText(CorrText::kIdFormulaWeight, "55.845");
        h.SetText(CorrText::kIdElectrons, "2");
        h.SetText(CorrText::kIdDensity, "7.87");
        // Calculate comes before OK, so that there are results for the document to take over.
        h.Press(CorrText::kIdCalculate);
        h.Press(IDOK);
    });
    Run(ID_ANALYSIS_SPECIALANALYSIS, "analysis-corrosion-plot.png");
    EXPECT_TRUE(doc.m_bCorrosionResults);
    // Within 2 % of the 1 uA factor the curve was made with.
    EXPECT_NEAR(doc.m_fCorrosionCurrent, 1e-6, 0.02e-6);
}

TEST_F(AnalysisOnQt, DialogsFitTheScreen) {
    Start();
    CCalib calib;
    DialogEvidence(calib, "analysis-calibration-dialog.png");
    CStdadd stdadd;
    DialogEvidence(stdadd, "analysis-standard-addition-dialog.png");
    CReport report;
    // The dialogs are built directly here, without a menu command, so the test itself picks the
    // choices the picture shows.
    report.m_nSpecies = 4, report.m_iPeakShape = 0, report.m_iDataType = 0, report.m_iReportType = 0;
    DialogEvidence(report, "analysis-report-dialog.png");
    CTimeDep timeDep;
    timeDep.m_iPeakShape = 0, timeDep.m_iDataType = 0, timeDep.m_iReportType = 1;
    DialogEvidence(timeDep, "analysis-time-dependence-dialog.png");
    // A minimal curve, rising through zero current at 0 V. The arrays are declared before the
    // dialog and so outlive it.
    const float e[3] = {-0.1f, 0.0f, 0.1f}, i[3] = {-1e-6f, 0.0f, 1e-6f};
    CCorr corr(e, i, 3);
    DialogEvidence(corr, "analysis-corrosion-dialog.png");
}

}  // namespace
