// A.C. impedance from Control/Run Experiment of the main window's menu bar, against the
// software instrument with a Randles cell behind a pseudo-terminal: the run starts in the
// render pass, every point matches the circuit, the automatic save reads back, and the Bode
// and Nyquist pages are drawn.
#include <stdlib.h>

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <cmath>
#include <complex>
#include <filesystem>

#include "DcStreams.h"
#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"
#include "gui/testing/InstrumentWindowBed.h"
#include "gui/MFCMenuBarQEL.h"
#include "gui/QtChildWindow.h"
#include "gui/ViewWidget.h"
#include "gui/testing/ImpedanceScanSetup.h"
#include "plot/interact/InteractCommands.h"

namespace {

std::complex<double> RandlesZ(double f) {
    const std::complex<double> jwc(0, 2 * M_PI * f * 1e-6);
    return 100.0 + 1.0 / (jwc + 1.0 / 1000.0);
}

class ImpedanceRunOnQt : public InstrumentWindowBed {
protected:
    void SetUp() override {
        InstrumentWindowBed::SetUp();
        if (IsSkipped()) return;
        ASSERT_EQ(ServeRandlesOnPty(*this), 1);
        TakeQtWarnings();
    }
};

TEST_F(ImpedanceRunOnQt, ScanFromTheControlMenuMatchesTheCircuit) {
    Start();
    win->show();
    Settle();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(win->Children().size(), 1u);
    ViewWidget& view = win->Children()[0]->View();

    SetImpedanceScan(*doc, 100000, 1, 1);  // to Bode
    g_bAutoSave = 1;

    WatchedRun run;
    RunWatched(*doc, view, run, 120000);
    if (HasFatalFailure()) return;
    const QImage& live = run.live;

    // 100 kHz to 1 Hz at 6 a decade: 31 points, Z' at [0, N) and Z'' at [N, 2N).
    const int n = 31;
    ASSERT_GE(doc->m_data.PointCount, n);
    for (int i = 0; i < n; ++i) {
        const double f = doc->AcqX()[i];
        const std::complex<double> want = RandlesZ(f);
        const std::complex<double> got(doc->AcqY()[i], doc->AcqY()[n + i]);
        EXPECT_EQ(doc->AcqX()[n + i], doc->AcqX()[i]) << i;
        EXPECT_LE(std::abs(got - want), 0.01 * std::abs(want))
            << "f " << f << " got " << got << " want " << want;
        EXPECT_NEAR(std::abs(got), std::abs(want), 0.01 * std::abs(want)) << f;
        const double phase = std::arg(got) * 180 / M_PI, wantPhase = std::arg(want) * 180 / M_PI;
        EXPECT_NEAR(phase, wantPhase, std::max(0.01 * std::fabs(wantPhase), 0.2)) << f;
    }

    // The automatic save reads back with the same points.
    ASSERT_FALSE(doc->m_strSavePath.empty());
    ASSERT_TRUE(std::filesystem::exists(doc->m_strSavePath)) << doc->m_strSavePath;
    CDataFile rec;
    ASSERT_EQ(CurrentRecordReader().ReadRecord(doc->m_strSavePath, rec), 1);
    EXPECT_EQ(rec.m_data.PointCount, doc->m_data.PointCount);
    for (int i : {0, 15, n - 1}) {
        EXPECT_FLOAT_EQ(rec.m_rawY[i], doc->AcqY()[i]);
        EXPECT_FLOAT_EQ(rec.m_rawY[n + i], doc->AcqY()[n + i]);
    }

    // The live plot at the last point, the finished Bode page, and the Nyquist choice.
    ASSERT_FALSE(live.isNull());
    EXPECT_GT(Ink(live), 2000);
    ASSERT_TRUE(live.save(QString::fromStdString(EvidencePath("imp-live-plot.png"))));
    const QImage bode = view.Surface().Image().copy();
    EXPECT_GT(Ink(bode), 2000);
    ASSERT_TRUE(win->grab().save(QString::fromStdString(EvidencePath("imp-run-main-window.png"))));
    // The Nyquist choice: one form on the present page (the Bode form had asked for two
    // quantities, and derivation does not take that back).
    Disp::DisplayForm(doc->NextRunParams(SetupWriter::TestBed)) =
        Disp::DisplayForm(doc->DataSetParams(DataSetWriter::TestBed)) = 0;
    doc->m_nDisplayMode = 0;
    doc->PrepareDisplayData();
    doc->UpdateAllViews();
    Settle();
    const QImage nyquist = view.Surface().Image().copy();
    EXPECT_GT(Ink(nyquist), 2000);
    EXPECT_NE(nyquist, bode);
    ASSERT_TRUE(win->grab().save(QString::fromStdString(EvidencePath("imp-nyquist.png"))));
    for (const std::string& w : TakeQtWarnings()) ADD_FAILURE() << "Qt warning: " << w;
}

// Run pressed while the spectrum is shown in the interactive 3-D plot: the run starts in the
// render pass as from any other view, the instrument is driven to the end, and the 3-D plot is
// built again from the new spectrum.
TEST_F(ImpedanceRunOnQt, ARunStartsFromTheThreeDPlot) {
    Start();
    win->show();
    Settle();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    ViewWidget& view = win->Children()[0]->View();
    SetImpedanceScan(*doc, 100000, 100, 0);
    {
        WatchedRun first;
        RunWatched(*doc, view, first, 120000);
        if (HasFatalFailure()) return;
    }
    doc->m_nGraphWordB = 4;
    ApplyZplotRule(*doc);
    doc->UpdateAllViews();
    Settle();
    ASSERT_EQ(doc->m_b3DPlot, 1);
    ASSERT_EQ(doc->m_bVtkSourceMade, 1);

    WatchedRun second;
    RunWatched(*doc, view, second, 120000);
    if (HasFatalFailure()) return;
    EXPECT_GE(doc->m_data.PointCount, 19);
    Settle();
    EXPECT_EQ(doc->m_b3DPlot, 1);
    EXPECT_EQ(doc->m_bVtkSourceMade, 1);
    ASSERT_TRUE(win->grab().save(QString::fromStdString(EvidencePath("imp-run-from-3d.png"))));
}

}  // namespace
