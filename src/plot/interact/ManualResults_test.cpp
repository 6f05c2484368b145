#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/DocCommands.h"
#include "app/DocDataSet.h"
#include "app/DocFileNames.h"
#include "app/DocPlotState.h"
#include "app/DocProcSettings.h"
#include "app/DocRunState.h"
#include "app/Globals.h"
#include "plot/interact/InteractTable.h"
#include "plot/interact/PeakFit.h"
#include "testing/plot/interact/ViewInputFixture.h"

namespace {

constexpr double kPi = 3.14159265358979;

bool Has(const std::vector<std::string>& texts, const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}

}  // namespace

class ManualResultsTest : public ViewInputFixture {
protected:
    void SetUp() override {
        ViewInputFixture::SetUp();
        g_bReportPeakPotential = g_bReportHalfPeakPotential = 1;
        g_bReportPeakCurrent = g_bReportPeakArea = 1;
    }
};

// A Gaussian peak of height h, centre x0 and width s on a sloped baseline, measured against a
// baseline drawn through two points of that baseline: position, height, half-height width
// and area are the closed forms.
TEST_F(ManualResultsTest, GaussianPeakOnASlopedBaseline) {
    const float h = 2e-6f, x0 = 0.4f, s = 0.03f;
    auto base = [](float x) { return 1e-6f * x; };
    CEcDoc& d = SweepDoc(
        1, 751, [](int i) { return 0.001f * float(i); },
        [&](int i) {
            const float x = 0.001f * float(i);
            return base(x) + h * std::exp(-(x - x0) * (x - x0) / (2 * s * s));
        });
    DataSetOf(d).m_data.PeakShape = 0;
    DataSetOf(d).m_data.ScanRate = 0.1f;
    Show(d);
    PlotStateOf(d).m_nManualResultsMode = 1;
    UnitPage(0, 0.75f, 0, 7.5e-6f);
    const size_t mark = Mark();
    Drag(At(0.25f, base(0.25f)), At(0.55f, base(0.55f)));
    EXPECT_NEAR(cv->m_fPeakPos, x0, 1e-6);
    EXPECT_NEAR(cv->m_fPeakCurrent, h, 1e-3 * h);
    // Half height at x0 -+ 1.1774 s; the points lie every millivolt.
    EXPECT_NEAR(cv->m_fPeakHalfWidth, 2 * 1.1774 * s, 0.002);
    EXPECT_NEAR(cv->m_fPeakHalfPos, x0 - 1.1774 * s, 0.001);
    const double area = h * s * std::sqrt(2 * kPi) / 0.1;  // A V over V/s: coulombs
    const auto texts = ResultTextsSince(mark);
    EXPECT_TRUE(Has(texts, "Ep = 0.400V"));
    EXPECT_TRUE(Has(texts, "ip = 2.000e-6A"));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[3].substr(0, 5), "Ap = ");
    EXPECT_NEAR(std::stod(texts[3].substr(5)), area, 0.01 * area);
    EXPECT_EQ(texts[3].back(), 'C');
    // The vertical marker from the baseline to the peak is the second marker line.
    EXPECT_EQ(cv->m_nMarkLines, 2);
    EXPECT_EQ(cv->m_ptCross.x, cv->m_ptAnchor2.x);
    EXPECT_EQ(cv->m_bResultShown, 1);
}

TEST_F(ManualResultsTest, LineFitOnExactlyLinearPoints) {
    // Chronoamperometry, one step of 300 points: i = 1 uA + 2 uA/s t.
    CEcDoc& d = SweepDoc(4, 300, [](int i) { return 0.0025f * float(i); },
                         [](int i) { return 1e-6f + 2e-6f * 0.0025f * float(i); });
    DocDataSet& set = DataSetOf(d);
    set.m_data.RunCountWord = 300, set.m_data.InitPN = 0, set.m_data.SweepSegments = 1;
    Show(d);
    PlotStateOf(d).m_nManualResultsMode = 1;
    UnitPage(0, 0.75f, 0, 3e-6f);
    const size_t mark = Mark();
    const float line0 = cv->m_fTextLine;
    Drag(At(0.1f, 1.2e-6f), At(0.6f, 2.2e-6f));
    EXPECT_NEAR(cv->m_fSlope, 2e-6, 2e-11);
    EXPECT_NEAR(cv->m_fIntercept, 1e-6, 1e-11);
    EXPECT_NEAR(cv->m_fCorrelation, 1.0, 1e-5);
    const auto texts = ResultTextsSince(mark);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Slp = 2.0000e-6");
    EXPECT_EQ(texts[1], "Int = 1.0000e-6");
    EXPECT_EQ(texts[2].substr(0, 8), "Cor = 1.");
    // Three text lines and a half further down; the next measurement goes below.
    EXPECT_FLOAT_EQ(cv->m_fTextLine, line0 + 3.5f);
}

TEST_F(ManualResultsTest, TooFewPointsAndWrongSelectionsAreReported) {
    struct Case {
        int technique, shape;
        float x1, x2, y1, y2;
        const char* message;  // nullptr: a beep only
    } cases[] = {
        {1, 0, 0.100f, 0.109f, 1e-7f, 1e-7f, "At least 10 points to define a Gaussian peak."},
        {1, 1, 0.100f, 0.104f, 1e-7f, 1e-7f, "At least 5 points to define a diffusive peak."},
        {4, 0, 0.100f, 0.102f, 1e-7f, 1e-7f, "At least 3 points for curve fitting."},
        {4, 0, 0.100f, 0.300f, 1e-7f, -1e-7f, "Selection has to be either above or below 0 on the Y axis."},
        {4, 0, 0.100f, 0.300f, -1e-7f, -1e-7f, "Reverse step does not exist."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CEcDoc& d = SweepDoc(c.technique, 751, [](int i) { return 0.001f * float(i); },
                             [](int) { return 1e-7f; });
        DataSetOf(d).m_data.PeakShape = c.shape;
        DataSetOf(d).m_data.RunCountWord = 751, DataSetOf(d).m_data.InitPN = 0,
        DataSetOf(d).m_data.SweepSegments = 1;
        Show(d);
        PlotStateOf(d).m_nManualResultsMode = 1;
        UnitPage(0, 0.75f, -7.5e-7f, 7.5e-7f);
        ui->boxes.clear();
        const size_t mark = Mark();
        Drag(At(c.x1, c.y1), At(c.x2, c.y2));
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(ResultTextsSince(mark).empty());
    }
}

TEST_F(ManualResultsTest, TafelTakesTwoGesturesAndEvaluatesAtTheSecond) {
    // log-free current form (i - E) so the line is exact: i = 3 uA/V E - 1 uA.
    CEcDoc& d = SweepDoc(3, 401, [](int i) { return 0.001f * float(i); },
                         [](int i) { return 3e-6f * 0.001f * float(i) - 1e-6f; });
    DocDataSet& set = DataSetOf(d);
    set.m_setup.SegmentSelect = set.m_data.SegmentSelect = 2;
    set.PrepareDisplayData();
    ShowEveryPoint(d, 401);
    Show(d);
    PlotStateOf(d).m_nManualResultsMode = 1;
    UnitPage(0, 0.4f, -1.5e-6f, 1e-6f);
    const size_t mark = Mark();
    Drag(At(0.05f, 0), At(0.25f, 0));
    EXPECT_TRUE(ResultTextsSince(mark).empty());  // waits for the evaluation point
    Click(At(0.3f, 0));
    EXPECT_NEAR(cv->m_fSlope, 3e-6, 1e-10);
    EXPECT_NEAR(cv->m_fIntercept, 3e-6 * 0.3 - 1e-6, 1e-8);  // the line's value at 0.3 V
    EXPECT_EQ(ResultTextsSince(mark).size(), 3u);
}

TEST_F(ManualResultsTest, ResultsStopAboveTheBottomOfThePlot) {
    CEcDoc& d = SweepDoc(4, 300, [](int i) { return 0.0025f * float(i); },
                         [](int i) { return 1e-6f + 1e-8f * float(i); });
    DataSetOf(d).m_data.RunCountWord = 300, DataSetOf(d).m_data.InitPN = 0;
    Show(d);
    PlotStateOf(d).m_nManualResultsMode = 1;
    UnitPage(0, 0.75f, 0, 5e-6f);
    int written = 0;
    for (int k = 0; k < 40 && ui->beeps.empty(); ++k) {
        const size_t mark = Mark();
        Drag(At(0.1f, 1.5e-6f), At(0.6f, 2.5e-6f));
        written += ResultTextsSince(mark).empty() ? 0 : 1;
    }
    ASSERT_EQ(ui->beeps.size(), 1u);
    const float h = float(cv->m_nReadoutY);
    EXPECT_GT(3.5f * h, 9500.0f - h * cv->m_fTextLine);
    EXPECT_GT(written, 3);
}

// Three points of the semicircle of a Randles cell (Rs 100, Rct 1000 ohm): centre (600, 0),
// radius 500, crossings 100 and 1100.
TEST_F(ManualResultsTest, CircleThroughThreeImpedancePoints) {
    CEcDoc& d = DocWith(14);
    Show(d);
    PlotStateOf(d).m_nManualResultsMode = 1;
    PlotStateOf(d).m_nDisplayMode = 0;
    UnitPage(0, 1500, 0, 1500);
    const size_t mark = Mark();
    Click(At(300, 400));
    Click(At(600, 500));
    EXPECT_TRUE(ResultTextsSince(mark).empty());
    Click(At(900, 400));
    EXPECT_NEAR(cv->m_fCircleX0, 600, 0.5);
    EXPECT_NEAR(cv->m_fCircleY0, 0, 0.5);
    EXPECT_NEAR(cv->m_fCircleR, 500, 0.5);
    const auto texts = ResultTextsSince(mark);
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[1], "Diameter = 1000.000  ");
    EXPECT_EQ(texts[2], "Xleft = 100.000  ");
    EXPECT_EQ(texts[3], "Xright = 1100.000  ");
    EXPECT_EQ(texts[4], "Ymax = 500.000  ");
    EXPECT_EQ(cv->m_nCirclePoints, 0);

    // A circle above the axis does not cross it; three points on a line have no circle.
    Click(At(500, 700));
    Click(At(600, 800));
    Click(At(700, 700));
    EXPECT_EQ(cv->m_fCircleXLeft, 0.0f);
    EXPECT_EQ(cv->m_fCircleXRight, 0.0f);
    ui->beeps.clear();
    const size_t line = Mark();
    Click(At(300, 300));
    Click(At(600, 600));
    Click(At(900, 900));
    EXPECT_TRUE(ResultTextsSince(line).empty());
    EXPECT_EQ(ui->beeps.size(), 1u);
    // A repaint after two clicks starts the count again.
    Click(At(300, 400));
    Click(At(600, 500));
    surface->RenderPass();
    EXPECT_EQ(cv->m_nCirclePoints, 0);
}

TEST_F(ManualResultsTest, BaselineByMouseFollowsTheLineItsStartAndItsEnd) {
    auto make = [&] {
        CEcDoc& d = SweepDoc(1, 101, [](int i) { return 0.01f * float(i); },
                             [](int i) { return 1e-6f + 2e-6f * 0.01f * float(i); });
        ProcSettingsOf(d).m_bBaselineOverride = 0;
        Show(d);
        PlotStateOf(d).m_nMarkState1 = 1;
        UnitPage(0, 1, 0, 5e-6f);
        return &d;
    };
    // Level line: its Y is subtracted from every displayed point; the mode is off after.
    CEcDoc* d = make();
    Drag(At(0.2f, 1e-6f), At(0.8f, 1e-6f));
    EXPECT_EQ(PlotStateOf(*d).m_nMarkState1, 0);
    EXPECT_NEAR(DataSetOf(*d).m_pDataY[0], 0, 1e-8);
    EXPECT_NEAR(DataSetOf(*d).m_pDataY[100], 2e-6, 1e-8);
    EXPECT_EQ(DataSetOf(*d).m_pAcqY[100], 1e-6f + 2e-6f);  // no override: the data stay
    // Sloped along the data from 0.2 to 0.6: between them the slope goes, after the end the
    // correction at the end stays, before the start nothing changes.
    for (bool backwards : {false, true}) {
        d = make();
        const POINT a = At(0.2f, 1.4e-6f), b = At(0.6f, 2.2e-6f);
        if (backwards) Drag(b, a);
        else Drag(a, b);
        SCOPED_TRACE(backwards);
        const float start = backwards ? 2.2e-6f : 1.4e-6f;
        EXPECT_NEAR(DataSetOf(*d).m_pDataY[40], start, 1e-8);  // along the line: its start's level
        if (!backwards) {
            EXPECT_NEAR(DataSetOf(*d).m_pDataY[10], 1.2e-6, 1e-8);
            EXPECT_NEAR(DataSetOf(*d).m_pDataY[90], 2.8e-6 - 0.8e-6, 1e-8);
        } else {
            EXPECT_NEAR(DataSetOf(*d).m_pDataY[90], 2.8e-6, 1e-8);
            EXPECT_NEAR(DataSetOf(*d).m_pDataY[10], 1.2e-6 + 0.8e-6, 1e-8);
        }
    }
    // A vertical line does nothing but end the mode.
    d = make();
    Drag(At(0.5f, 1e-6f), At(0.5f, 3e-6f));
    EXPECT_EQ(PlotStateOf(*d).m_nMarkState1, 0);
    EXPECT_NEAR(DataSetOf(*d).m_pDataY[10], 1.2e-6, 1e-12);
}

// With "&Override Present Data" the line drawn on a plot of the stored values, or of them per
// cm^2 of electrode (Current Density), corrects the stored values in amperes; the plot keeps
// showing what the stored values now give. A plot of a transformed quantity, or of a result
// the display holds without storing it, is corrected on the screen only, and says so.
TEST_F(ManualResultsTest, BaselineOverrideReachesTheDataFromAPlotOfTheDataOrOfItsDensity) {
    struct Case {
        const char* what;
        float area;  // 0: current density off
        std::function<void(CEcDoc&)> change;
        bool stored;
    };
    const auto deriv = [](CEcDoc& d) { d.m_data.ProcDerivative1 = 1; };  // as DataProc leaves it
    const Case cases[] = {
        {"amperes", 0, {}, true},
        {"a microelectrode's density", 0.002f, {}, true},
        {"a disk's density", 2.0f, {}, true},
        {"a sheet's density", 100.0f, {}, true},
        {"an unstored derivative", 0, deriv, false},
        {"an unstored derivative per area", 2.0f, deriv, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto current = [](int i) { return 1e-6f + 1e-8f * float(i); };
        const auto potential = [](int i) { return 0.01f * float(i); };
        CEcDoc& d = SweepDoc(1, 101, potential, current);
        DocDataSet& set = DataSetOf(d);
        DocFileNames& names = FileNamesOf(d);
        ProcSettingsOf(d).m_bBaselineOverride = 1;
        const float scale = c.area > 0 ? 1 / c.area : 1.0f;
        set.m_setup.CurrentDensity = c.area > 0;
        Disp::ElectrodeArea(set.m_setup) = c.area > 0 ? c.area : 1.0f;
        set.CopySetupToData();
        set.PrepareDisplayData();
        ASSERT_FLOAT_EQ(set.m_pDataY[50], current(50) * scale);
        if (c.change) c.change(d);
        const std::string name = names.m_strDataName;
        Show(d);
        PlotStateOf(d).m_nMarkState1 = 1;
        UnitPage(0, 1, 0, 5e-6f * scale);
        ui->boxes.clear();
        const float level = 0.5e-6f * scale;  // a level line: subtracts its Y
        Drag(At(0.2f, level), At(0.8f, level));
        for (int i : {0, 50, 100})
            EXPECT_NEAR(set.m_pDataY[i], (current(i) - 0.5e-6f) * scale, 1e-3 * current(i) * scale)
                << i;
        if (c.stored) {
            for (int i : {0, 50, 100})
                EXPECT_NEAR(set.m_pAcqY[i], current(i) - 0.5e-6f, 1e-3 * current(i)) << i;
            EXPECT_EQ(names.m_strDataName, "Baseline Corr Unsaved");
            EXPECT_EQ(set.m_setup.ProcBaseline, 1);
            EXPECT_EQ(set.m_data.ProcBaseline, 1);
            EXPECT_EQ(RunStateOf(d).m_bDataSaved, 0);
            EXPECT_TRUE(ui->boxes.empty());
            // Derived again from the stored values, the plot shows what the line left.
            const float shown = set.m_pDataY[50];
            set.PrepareDisplayData();
            EXPECT_NEAR(set.m_pDataY[50], shown, 1e-5 * std::fabs(shown) + 1e-15);
        } else {
            EXPECT_EQ(set.m_pAcqY[50], current(50));
            EXPECT_EQ(names.m_strDataName, name);
            EXPECT_EQ(set.m_setup.ProcBaseline, 0);
            ASSERT_EQ(ui->boxes.size(), 1u);
            EXPECT_EQ(ui->boxes[0].text, Interact::kDerivedNotOverridden);
            EXPECT_EQ(ui->boxes[0].caption, "Warning");
        }
    }
}

// DataProc/Linear Baseline Correction as the user meets it: OK says on the status bar what to
// drag; the line drawn into the data marks them unsaved, so closing asks before they go.
TEST_F(ManualResultsTest, LinearBaselineCorrectionFromTheMenuMarksTheDataUnsaved) {
    CEcDoc& d = DocWith(1);  // an LSV read from its file
    DocDataSet& set = DataSetOf(d);
    ASSERT_EQ(RunStateOf(d).m_bDataSaved, 1);
    ProcSettingsOf(d).m_bBaselineOverride = 1;
    Show(d);
    ui->QueueDialog("Baseline Correction", [](HeadlessDialogHost& h) { h.Press(IDOK); });
    ASSERT_TRUE(CommandsOf(d).Commands().Invoke(AppIds::ID_DATAPROC_LINEARBASELINE));
    ASSERT_EQ(PlotStateOf(d).m_nMarkState1, 1);
    ASSERT_FALSE(frame.statusPanes.empty());
    EXPECT_NE(frame.statusPanes[0].find("drag the baseline"), std::string::npos);
    surface->RenderPass();
    UnitPage();
    const int first = set.m_data.DisplayFirstPoint, end = set.m_data.DisplayLastPoint;
    ASSERT_GT(end - first, 40);
    const float level = cv->m_fYMin + 0.25f * (cv->m_fYMax - cv->m_fYMin);
    const float before = set.m_pAcqY[size_t(first + 20)];
    Drag(At(set.m_pDataX[size_t(first + 10)], level), At(set.m_pDataX[size_t(end - 10)], level));
    EXPECT_EQ(PlotStateOf(d).m_nMarkState1, 0);
    EXPECT_EQ(frame.statusPanes[0], "");
    EXPECT_NEAR(set.m_pAcqY[size_t(first + 20)], before - level, 0.02f * std::fabs(level));
    EXPECT_EQ(FileNamesOf(d).m_strDataName, "Baseline Corr Unsaved");
    EXPECT_EQ(set.GetTitle(), "Baseline Corr Unsaved");
    EXPECT_EQ(RunStateOf(d).m_bDataSaved, 0);
}

TEST(PeakFit, SigmoidalWaveGivesTheHalfWavePointBetweenTwoLines) {
    // A wave of height 4 centred on x = 50 between the levels 1 and 5.
    CPeakFit f(0, 101);
    for (int i = 0; i <= 100; ++i) {
        f.m_x[size_t(i)] = float(i);
        f.m_y[size_t(i)] = 1 + 4 / (1 + std::exp(-(float(i) - 50) / 4));
    }
    f.technique = 1, f.peakShape = 2;
    f.x1 = 0, f.y1 = 1, f.x2 = 20, f.y2 = 1;    // the lower line
    f.x3 = 80, f.y3 = 5, f.x4 = 100, f.y4 = 5;  // the upper line
    ASSERT_EQ(f.Fit(), 1);
    EXPECT_EQ(f.peak, 50);
    EXPECT_NEAR(f.height, 4, 1e-5);
    // Fewer than ten points between the lines' outer ends: a beep only.
    f.x4 = 8, f.x3 = 7;
    ScriptedUi ui;
    EXPECT_EQ(f.Fit(), 0);
    EXPECT_EQ(ui.beeps.size(), 1u);
    EXPECT_TRUE(ui.boxes.empty());
}

// With the cursor locked to data points the plot takes no manual-results gesture: the status
// bar says so from the command on and at a press, and the measurement's own hint comes back
// when the lock is left from the context menu.
TEST_F(ManualResultsTest, LockedCursorTellsWhyNothingIsMeasured) {
    const float h = 2e-6f;
    CEcDoc& d = SweepDoc(
        1, 751, [](int i) { return 0.001f * float(i); },
        [&](int i) {
            const float x = 0.001f * float(i) - 0.4f;
            return h * std::exp(-x * x / 0.0018f);
        });
    DataSetOf(d).m_data.PeakShape = 0;
    Show(d);
    g_bCursorLock = 1;
    PlotStateOf(d).m_nManualResultsMode = 1;
    surface->RenderPass();
    UnitPage(0, 0.75f, 0, 7.5e-6f);
    const size_t mark = Mark();
    Drag(At(0.25f, 0), At(0.55f, 0));
    EXPECT_TRUE(ResultTextsSince(mark).empty());
    EXPECT_EQ(cv->m_bResultShown, 0);
    ASSERT_FALSE(frame.statusPanes.empty());
    EXPECT_NE(frame.statusPanes[0].find("locked to data points"), std::string::npos);
    cv->OnExitCursorLock();
    EXPECT_EQ(g_bCursorLock, 0);
    EXPECT_EQ(frame.statusPanes[0], "Manual Results: drag a baseline under the peak with the left mouse button.");
}

// The user's road: Lock chosen in Graph Options, then Graphics/Manual Results; the drag
// measures nothing and the status bar says why, and after Exit Cursor Lock from the right
// click's menu the same drag measures.
TEST_F(ManualResultsTest, CursorLockFromGraphOptionsThenManualResultsFromTheMenu) {
    CEcDoc& d = SweepDoc(4, 300, [](int i) { return 0.0025f * float(i); },
                         [](int i) { return 1e-6f + 2e-6f * 0.0025f * float(i); });
    d.m_data.RunCountWord = 300, d.m_data.InitPN = 0, d.m_data.SweepSegments = 1;
    Show(d);
    ui->QueueDialog(Interact::kCaptionGraphOptions, [](HeadlessDialogHost& h) {
        h.SelectRadio(Interact::kIdLock, 0);  // "Lock"
        h.Press(IDOK);
    });
    ASSERT_TRUE(d.Commands().Invoke(AppIds::ID_GRAPHICS_GRAPHOPTIONS));
    ASSERT_EQ(g_bCursorLock, 1);
    ASSERT_TRUE(d.Commands().Invoke(AppIds::ID_GRAPHICS_MANUALRESULTS));
    ASSERT_EQ(d.m_nManualResultsMode, 1);
    ASSERT_FALSE(frame.statusPanes.empty());
    EXPECT_EQ(frame.statusPanes[0], Interact::kHintManualLocked);
    EXPECT_TRUE(ui->boxes.empty());

    // The mode shows the step as the Cottrell plot: drag across its points as shown.
    surface->RenderPass();
    UnitPage();
    const POINT from = At(d.m_pDataX[50], d.m_pDataY[50]), to = At(d.m_pDataX[250], d.m_pDataY[250]);
    frame.statusPanes[0].clear();
    const size_t mark = Mark();
    Drag(from, to);
    EXPECT_TRUE(ResultTextsSince(mark).empty());
    EXPECT_EQ(cv->m_bResultShown, 0);
    EXPECT_EQ(frame.statusPanes[0], Interact::kHintManualLocked);  // told again at the press

    // Right click outside the plot, Exit Cursor Lock: the line's own hint, and the drag measures.
    Move({1000, 9800});
    ui->QueueMenuChoice(Interact::kIdViewExitCursorLock);
    cv->OnContextMenu(Dev(1000, 9800));
    ASSERT_FALSE(frame.commands.empty());
    ASSERT_EQ(frame.commands.back(), Interact::kIdViewExitCursorLock);
    EXPECT_EQ(d.Commands().Invoke(frame.commands.back()), 1);
    EXPECT_EQ(g_bCursorLock, 0);
    EXPECT_EQ(frame.statusPanes[0], Interact::kHintManualLine);
    Drag(from, to);
    EXPECT_EQ(cv->m_bResultShown, 1);  // the same drag measures once the lock is off
}
