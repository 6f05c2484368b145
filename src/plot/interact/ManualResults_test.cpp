#include <gtest/gtest.h>
#include "app/DataStatus.h"
#include "app/ToolBarQEL.h"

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
#include "platform/TextFormat.h"
#include "plot/interact/InteractTable.h"
#include "plot/interact/MouseHint.h"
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
    DataSetOf(d).DataSetParams(DataSetWriter::TestBed).PeakShape = 0;
    DataSetOf(d).DataSetParams(DataSetWriter::TestBed).ScanRate = 0.1f;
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
    Disp::PointsPerStep(set.DataSetParams(DataSetWriter::TestBed)) = 300,
    set.DataSetParams(DataSetWriter::TestBed).InitPN = 0,
    Disp::Segments(set.DataSetParams(DataSetWriter::TestBed)) = 1;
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
        DataSetOf(d).DataSetParams(DataSetWriter::TestBed).PeakShape = c.shape;
        Disp::PointsPerStep(DataSetOf(d).DataSetParams(DataSetWriter::TestBed)) = 751,
        DataSetOf(d).DataSetParams(DataSetWriter::TestBed).InitPN = 0,
        Disp::Segments(DataSetOf(d).DataSetParams(DataSetWriter::TestBed)) = 1;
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
    Disp::DisplayForm(set.NextRunParams(SetupWriter::TestBed)) =
        Disp::DisplayForm(set.DataSetParams(DataSetWriter::TestBed)) = 2;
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
    Disp::PointsPerStep(DataSetOf(d).DataSetParams(DataSetWriter::TestBed)) = 300,
    DataSetOf(d).DataSetParams(DataSetWriter::TestBed).InitPN = 0;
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

// The line drawn is the line subtracted: the data under it come to zero along it, and before
// its first end and past its last the correction keeps that end's level, whichever way the
// line was drawn. Checked against the rubber line the view drew, on a page of one unit a
// pixel and on the paint's own page (about twelve units a pixel).
TEST_F(ManualResultsTest, BaselineByMouseSubtractsTheLineDrawn) {
    const auto current = [](int i) { return 1e-6f + 2e-6f * 0.01f * float(i); };
    auto make = [&](bool unitPage) {
        CEcDoc& d = SweepDoc(1, 101, [](int i) { return 0.01f * float(i); }, current);
        ProcSettingsOf(d).m_bBaselineOverride = 0;
        Show(d);
        PlotStateOf(d).m_nMarkState1 = 1;
        if (unitPage) UnitPage(0, 1, 0, 5e-6f);
        return &d;
    };
    // Page point -> device point under the view's page mapping.
    auto device = [&](POINT page) {
        Mapping m;
        m.mode = MM_ANISOTROPIC;
        m.windowExt = {10000, 10000};
        m.viewportOrg = {cv->m_nOriginX, cv->m_nOriginY};
        m.viewportExt = {cv->m_nExtentX, -cv->m_nExtentY};
        return m.ToDevice(page);
    };
    // Level line: its Y is subtracted from every displayed point; the mode is off after.
    CEcDoc* d = make(true);
    Drag(At(0.2f, 1e-6f), At(0.8f, 1e-6f));
    EXPECT_EQ(PlotStateOf(*d).m_nMarkState1, 0);
    EXPECT_NEAR(DataSetOf(*d).m_pDataY[0], 0, 1e-8);
    EXPECT_NEAR(DataSetOf(*d).m_pDataY[100], 2e-6, 1e-8);
    EXPECT_EQ(DataSetOf(*d).AcqY()[100], 1e-6f + 2e-6f);  // no override: the data stay
    for (const bool unitPage : {true, false}) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(std::string(unitPage ? "unit page" : "paint's page") +
                         (backwards ? ", drawn backwards" : ""));
            d = make(unitPage);
            // Along the data from 0.2 V to 0.6 V, a little above them.
            POINT a = device(At(0.2f, 1.5e-6f)), b = device(At(0.6f, 2.3e-6f));
            if (backwards) std::swap(a, b);
            const size_t mark = Mark();
            cv->OnMouseMove(0, a);
            cv->OnLButtonDown(kMK_LBUTTON, a);
            cv->OnMouseMove(kMK_LBUTTON, b);
            // The rubber line as last drawn, before the release takes it off.
            POINT e0{}, e1{};
            const auto& all = Rec().Primitives();
            for (size_t i = mark; i < all.size(); ++i)
                if (all[i].kind == RecordingDrawContext::Kind::Line && all[i].rop2 == R2_NOT)
                    e0 = all[i].logical[0], e1 = all[i].logical[1];
            cv->OnLButtonUp(0, b);
            ASSERT_NE(e0.x, e1.x);
            const double x0 = cv->LogicalToDataX(e0.x), y0 = cv->LogicalToDataY(e0.y);
            const double x1 = cv->LogicalToDataX(e1.x), y1 = cv->LogicalToDataY(e1.y);
            const double lo = std::min(x0, x1), hi = std::max(x0, x1);
            const auto line = [&](double x) {
                x = std::clamp(x, lo, hi);
                return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
            };
            // Along the line and past either end (there, within the half sample step between
            // the end and its nearest point).
            for (int i : {5, 10, 25, 40, 55, 70, 90}) {
                const double x = 0.01 * i;
                EXPECT_NEAR(DataSetOf(*d).m_pDataY[size_t(i)], current(i) - line(x), 1.5e-8) << i;
            }
            // The data under the line, 1e-7 A below it.
            EXPECT_NEAR(DataSetOf(*d).m_pDataY[40], -1e-7, unitPage ? 2e-9 : 3e-8);
        }
    }
    // A vertical line does nothing but end the mode, and a click without a drag the same;
    // neither leaves the mode's hint on the status bar.
    for (const bool click : {false, true}) {
        d = make(true);
        ShowModeHint(PlotStateOf(*d), Interact::kHintBaseline);
        if (click) Click(At(0.5f, 1e-6f));
        else Drag(At(0.5f, 1e-6f), At(0.5f, 3e-6f));
        EXPECT_EQ(PlotStateOf(*d).m_nMarkState1, 0);
        EXPECT_NEAR(DataSetOf(*d).m_pDataY[10], 1.2e-6, 1e-12);
        ASSERT_FALSE(frame.statusPanes.empty());
        EXPECT_EQ(frame.statusPanes[0], BarTexts::kIdlePrompt) << click;
    }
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
    const auto deriv = [](CEcDoc& d) {
        d.DataSetParams(DataSetWriter::TestBed).ProcDerivative1 = 1;
    };  // as DataProc leaves it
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
        set.NextRunParams(SetupWriter::TestBed).CurrentDensity = c.area > 0;
        Disp::ElectrodeArea(set.NextRunParams(SetupWriter::TestBed)) = c.area > 0 ? c.area : 1.0f;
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
                EXPECT_NEAR(set.AcqY()[i], current(i) - 0.5e-6f, 1e-3 * current(i)) << i;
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
            EXPECT_EQ(set.AcqY()[50], current(50));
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
    const int first = Disp::FirstShownPoint(set.m_data), end = Disp::ShownEnd(set.m_data);
    ASSERT_GT(end - first, 40);
    const float level = cv->m_fYMin + 0.25f * (cv->m_fYMax - cv->m_fYMin);
    const float before = set.AcqY()[size_t(first + 20)];
    Drag(At(set.m_pDataX[size_t(first + 10)], level), At(set.m_pDataX[size_t(end - 10)], level));
    EXPECT_EQ(PlotStateOf(d).m_nMarkState1, 0);
    EXPECT_EQ(frame.statusPanes[0], Format(Interact::kCorrectedPoints, Interact::kBaselineCommand,
                                           long(first + 1), long(end),
                                           long(set.m_setup.PointCount)));
    EXPECT_NEAR(set.AcqY()[size_t(first + 20)], before - level, 0.02f * std::fabs(level));
    EXPECT_EQ(FileNamesOf(d).m_strDataName, "Baseline Corr Unsaved");
    EXPECT_EQ(set.GetTitle(), "Baseline Corr Unsaved");
    EXPECT_EQ(RunStateOf(d).m_bDataSaved, 0);
}

// A CV of three segments: the command shows and corrects the first shown segment alone, and
// says so; the stored points of the other segments keep their values, with or without the
// override, and the status text goes once other data are shown.
TEST_F(ManualResultsTest, BaselineOfAThreeSegmentCvSaysWhichPointsItCorrected) {
    const int n = 3000;
    const auto potential = [](int i) {
        const int k = i % 1000;
        return (i / 1000) % 2 == 0 ? 0.5f - 0.001f * float(k) : -0.5f + 0.001f * float(k);
    };
    const auto current = [&](int i) { return 1e-6f + 1e-6f * potential(i); };
    for (const int firstShown : {1, 2}) {
        for (const int override : {1, 0}) {
            SCOPED_TRACE(std::to_string(firstShown) + (override ? " override" : " shown only"));
            CEcDoc& d = SweepDoc(0, n, potential, current);
            DocDataSet& set = DataSetOf(d);
            set.NextRunParams(SetupWriter::TestBed).InitE =
                set.NextRunParams(SetupWriter::TestBed).HighE = 0.5f,
            set.NextRunParams(SetupWriter::TestBed).LowE = -0.5f;
            set.NextRunParams(SetupWriter::TestBed).InitPN = 0,
            set.NextRunParams(SetupWriter::TestBed).SampleInterval = 0.001f;
            Disp::Segments(set.NextRunParams(SetupWriter::TestBed)) = 3;
            Disp::FirstShownSegment(set.NextRunParams(SetupWriter::TestBed)) = firstShown;
            Disp::LastShownSegment(set.NextRunParams(SetupWriter::TestBed)) = 3;
            set.CopySetupToData();
            set.PrepareDisplayData();
            ProcSettingsOf(d).m_bBaselineOverride = override;
            Show(d);
            ui->QueueDialog("Baseline Correction", [](HeadlessDialogHost& h) { h.Press(IDOK); });
            ASSERT_TRUE(CommandsOf(d).Commands().Invoke(AppIds::ID_DATAPROC_LINEARBASELINE));
            surface->RenderPass();
            UnitPage();
            const int first = Disp::FirstShownPoint(set.m_data), end = Disp::ShownEnd(set.m_data);
            EXPECT_EQ(first, (firstShown - 1) * 1000);
            EXPECT_NEAR(end, firstShown * 1000, 1);
            const float level = cv->m_fYMin + 0.25f * (cv->m_fYMax - cv->m_fYMin);
            Drag(At(set.m_pDataX[size_t(first + 10)], level), At(set.m_pDataX[size_t(end - 10)], level));
            std::string said = Format(Interact::kCorrectedSegment, Interact::kBaselineCommand,
                                      firstShown, long(first + 1), long(end), long(n));
            if (!override) said += Interact::kCorrectedOnPlotOnly;
            ASSERT_FALSE(frame.statusPanes.empty());
            EXPECT_EQ(frame.statusPanes[0], said);
            for (int i = 0; i < n; i += 250) {
                const bool shown = first <= i && i < end;
                const float stored = shown && override ? current(i) - level : current(i);
                EXPECT_NEAR(set.AcqY()[size_t(i)], stored, 1e-3 * std::fabs(level)) << i;
            }
            // Other data in the window: the text about the corrected points goes.
            set.NewDataWritten();
            CommandState state;
            d.OnUpdateGraphicsPresentdataplot(state);
            EXPECT_NE(frame.statusPanes[0], said);
        }
    }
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
    DataSetOf(d).DataSetParams(DataSetWriter::TestBed).PeakShape = 0;
    Show(d);
    GraphPrefs().cursorLock = 1;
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
    EXPECT_EQ(GraphPrefs().cursorLock, 0);
    EXPECT_EQ(frame.statusPanes[0], "Manual Results: drag a baseline under the peak with the left mouse button.");
}

// The user's road: Lock chosen in Graph Options, then Graphics/Manual Results; the drag
// measures nothing and the status bar says why, and after Exit Cursor Lock from the right
// click's menu the same drag measures.
TEST_F(ManualResultsTest, CursorLockFromGraphOptionsThenManualResultsFromTheMenu) {
    CEcDoc& d = SweepDoc(4, 300, [](int i) { return 0.0025f * float(i); },
                         [](int i) { return 1e-6f + 2e-6f * 0.0025f * float(i); });
    Disp::PointsPerStep(d.DataSetParams(DataSetWriter::TestBed)) = 300,
    d.DataSetParams(DataSetWriter::TestBed).InitPN = 0,
    Disp::Segments(d.DataSetParams(DataSetWriter::TestBed)) = 1;
    Show(d);
    ui->QueueDialog(Interact::kCaptionGraphOptions, [](HeadlessDialogHost& h) {
        h.SelectRadio(Interact::kIdLock, 0);  // "Lock"
        h.Press(IDOK);
    });
    ASSERT_TRUE(d.Commands().Invoke(AppIds::ID_GRAPHICS_GRAPHOPTIONS));
    ASSERT_EQ(GraphPrefs().cursorLock, 1);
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
    EXPECT_EQ(GraphPrefs().cursorLock, 0);
    EXPECT_EQ(frame.statusPanes[0], Interact::kHintManualLine);
    Drag(from, to);
    EXPECT_EQ(cv->m_bResultShown, 1);  // the same drag measures once the lock is off
}
