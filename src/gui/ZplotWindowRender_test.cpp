// The interactive 3-D impedance plot in the real window: chosen in Graphics/Graph Options,
// turned by a drag through the widget, previewed for print; without a display it says so
// once and the view stays white; after a scan of the software instrument it shows the
// recorded points.
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <complex>
#include <cstdlib>

#include "app/AppIds.h"
#include "gui/DialogHost.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/HostedUi.h"
#include "gui/PrintHost.h"
#include "gui/QtChildWindow.h"
#include "gui/testing/RandlesWindowBed.h"
#include "gui/ViewWidget.h"
#include "gui/testing/ImpedanceScanSetup.h"
#include "link/CalibrationGlobals.h"
#include "plot/3d/ImpPlot3DScenes.h"
#include "plot/3d/Plot3DTexts.h"
#include "plot/3d/vtk/RenderTestSupport.h"
#include "plot/3d/vtk/VTKpipeline.h"
#include "plot/EcView.h"
#include "testing/plot/ViewScenes.h"
#include "plot/interact/InteractTable.h"
#include "run/RunFlags.h"
#include "run/RunProcedure.h"

namespace {

using namespace AppIds;

int CountIf(const QImage& img, const std::function<bool(QRgb)>& pass) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += pass(img.pixel(x, y)) ? 1 : 0;
    return n;
}

bool Red(QRgb c) {
    return qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100;
}
bool NearBlack(QRgb c) {
    return rendertest::NearBlack(qRed(c), qGreen(c), qBlue(c));
}
bool NotWhite(QRgb c) {
    return qRed(c) < 250 || qGreen(c) < 250 || qBlue(c) < 250;
}

class ZplotWindow : public RandlesWindowBed {
protected:
    void SetUp() override {
        RandlesWindowBed::SetUp();
        SetZplotPipelineFactory(MakeVtkZplotPipeline);
    }
    void TearDown() override {
        MainWindowBed::TearDown();
        SetZplotPipelineFactory({});
    }
    // File/Print Preview through the menu, the page turned as the preview's tool bar turns it:
    // the previewed page as drawn, and how many pages the preview has.
    QImage PreviewPage(bool landscape, int* pages = nullptr) {
        QImage page;
        QTimer::singleShot(300, [&] {
            auto* dlg = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            dlg->resize(900, 700);
            if (auto* preview = dlg->findChild<QPrintPreviewWidget*>()) {
                if (landscape)
                    preview->setLandscapeOrientation();
                else
                    preview->setPortraitOrientation();
                preview->updatePreview();
                Settle();
                if (pages) *pages = preview->pageCount();
                page = preview->grab().toImage();
            }
            dlg->reject();
        });
        EXPECT_TRUE(TriggerMenuCommand(ID_FILE_PRINT_PREVIEW));
        Settle();
        return page;
    }
};

TEST_F(ZplotWindow, ChosenInGraphOptionsTurnedByADragAndPreviewed) {
    OpenRandles();
    ASSERT_TRUE(view);
    ChooseDisplay(4, "Interactive 3D Plot - log freq");
    EXPECT_EQ(doc->m_nGraphWordB, 4);
    EXPECT_EQ(doc->m_b3DPlot, 1);
    ASSERT_EQ(view->Is3DPlotLive(), 1);
    const QImage start = Image();
    EXPECT_GT(CountIf(start, Red), 300) << "the curve and its projections";
    ASSERT_TRUE(win->grab().save(QString::fromStdString(EvidencePath("zplot-window.png"))));

    // A drag through the widget turns the scene.
    const QPoint press(widget->width() * 2 / 5, widget->height() / 2);
    Mouse(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, press - QPoint(60, 0), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, press - QPoint(120, 20), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, press - QPoint(120, 20), Qt::LeftButton, Qt::NoButton);
    const QImage turned = Image();
    EXPECT_NE(turned, start);
    EXPECT_GT(CountIf(turned, Red), 300);

    // File/Print Preview draws the plot on the page; Qt says nothing.
    PreviewShot preview;
    PrintPreview("zplot-preview.png", preview);
    if (HasFatalFailure()) return;
    EXPECT_EQ(preview.pages, 1);
    EXPECT_GT(CountIf(preview.picture, Red), 20) << "the curve on the previewed page";
    EXPECT_TRUE(TakeQtWarnings().empty());
    // The view's window got its size back after the page.
    EXPECT_EQ(Image().size(), turned.size());
    EXPECT_TRUE(hosted->boxes.empty());
}

// File/Print Preview from windows narrower and wider than the page, in both orientations the
// preview offers: the plot is on every page.
TEST_F(ZplotWindow, PreviewedFromNarrowAndWideWindowsInBothOrientations) {
    OpenRandles();
    ASSERT_TRUE(view);
    ChooseDisplay(4, "Interactive 3D Plot - log freq");
    ASSERT_EQ(view->Is3DPlotLive(), 1);
    for (int width : {520, 700, 900, 1366}) {
        win->resize(width, 600);
        Settle();
        const QImage shown = Image();
        EXPECT_GT(CountIf(shown, Red), 100) << width;
        for (QPageLayout::Orientation orientation : {QPageLayout::Landscape, QPageLayout::Portrait}) {
            const bool landscape = orientation == QPageLayout::Landscape;
            SCOPED_TRACE(std::to_string(width) + (landscape ? " landscape" : " portrait"));
            int pages = 0;
            const QImage page = PreviewPage(landscape, &pages);
            EXPECT_EQ(pages, 1);
            EXPECT_GT(CountIf(page, Red), 20) << "the curve on the previewed page";
            if (width == 700)
                page.save(QString::fromStdString(
                    EvidencePath(std::string("zplot-preview-700-") +
                                 (landscape ? "landscape" : "portrait") + ".png")));
            // The window shows its plot again at its own size.
            EXPECT_EQ(Image().size(), shown.size());
        }
    }
    EXPECT_TRUE(hosted->boxes.empty());
    PrintHost::SetDefaultLandscape();
}

// A second window of the document (Window/New Window) hidden behind the plot's tab is laid
// out after the plot was shown, at no height, as Qt hands a hidden window its size: the
// preview from narrow and wide windows still has the plot on the page in both orientations.
TEST_F(ZplotWindow, PreviewedAfterAHiddenWindowWasLaidOut) {
    OpenRandles();
    ASSERT_TRUE(view);
    ChooseDisplay(4, "Interactive 3D Plot - log freq");
    QtChildWindow* first = child;
    ASSERT_TRUE(TriggerMenuCommand(ID_WINDOW_NEW));
    QtChildWindow* second = win->ActiveChild();
    ASSERT_TRUE(second && second != first);
    win->MdiArea()->setActiveSubWindow(first);
    Settle();
    ASSERT_EQ(win->ActiveChild(), first);
    ASSERT_EQ(view->Is3DPlotLive(), 1);
    for (int width : {700, 1366}) {
        win->resize(width, 600);
        Settle();
        EXPECT_GT(CountIf(Image(), Red), 100) << width;
        for (QPageLayout::Orientation orientation :
             {QPageLayout::Landscape, QPageLayout::Portrait}) {
            const bool landscape = orientation == QPageLayout::Landscape;
            SCOPED_TRACE(std::to_string(width) + (landscape ? " landscape" : " portrait"));
            second->View().onResized(112, 0);
            const QImage page = PreviewPage(landscape);
            EXPECT_GT(CountIf(page, Red), 20) << "the curve on the previewed page";
            if (width == 700)
                page.save(QString::fromStdString(
                    EvidencePath(std::string("zplot-preview-hidden-window-") +
                                 (landscape ? "landscape" : "portrait") + ".png")));
        }
    }
    EXPECT_TRUE(hosted->boxes.empty());
    PrintHost::SetDefaultLandscape();
}

TEST_F(ZplotWindow, WithoutADisplayTheDeadPipelineIsReportedOnceAndTheViewStaysWhite) {
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    OpenRandles();
    ASSERT_TRUE(view);
    ChooseDisplay(4, "Interactive 3D Plot - log freq");
    EXPECT_EQ(view->Is3DPlotLive(), 0);
    widget->resize(widget->width() - 10, widget->height());  // another update: no second box
    const QImage img = Image();
    EXPECT_EQ(CountIf(img, NotWhite), 0);
    EXPECT_EQ(hosted->Texts(), std::vector<std::string>{Plot3DTexts::kDeadPipeline});
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
}

// The scan comes from Control/Run Experiment against the software instrument's Randles cell
// (100 ohm, 1 kohm, 1 uF) behind a pseudo-terminal.
class ZplotAfterAScan : public ZplotWindow, protected EmulatedCellRig {
protected:
    void SetUp() override {
        ZplotWindow::SetUp();
        if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
        ResetCalibrationGlobals();
        ResetRunFlags();
        ASSERT_EQ(ServeRandlesOnPty(*this), 1);
    }
    void TearDown() override {
        RunProcedure::SetEngineRun({});
        ZplotWindow::TearDown();
        StopServing();
        ResetRunFlags();
        ResetCalibrationGlobals();
    }
    // 100 kHz down to 10 Hz, six points a decade, as a Nyquist data set.
    void RunShortScan() {
        Start();
        win->resize(1100, 760);
        win->show();
        Settle();
        child = win->ActiveChild();
        ASSERT_TRUE(child);
        doc = &child->Document();
        view = static_cast<CEcView*>(child->viewObject.get());
        widget = &child->View();
        SetImpedanceScan(*doc, 100000, 10, 0);  // to Nyquist
        RunProcedure::SetEngineRun([this](CEcRun& engine, DrawContext& dc) {
            ++runs;
            return RunProcedure::RunEngineDefault(engine, dc);
        });
        ASSERT_TRUE(TriggerMenuCommand(ID_CONTROL_RUNEXPERIMENT));
        // Armed by the command; the render pass starts it.
        ProcessEventsWhile([this] { return runs == 0 || doc->m_bRunning; }, 120000);
        ASSERT_EQ(runs, 1);
        EXPECT_EQ(doc->m_bRunFailed, 0);
        EXPECT_EQ(doc->m_bRunning, 0);
    }
    int runs = 0;  // the engine runs the render pass started
};

TEST_F(ZplotAfterAScan, ShowsTheRecordedPointsOfTheRandlesCell) {
    RunShortScan();
    ASSERT_TRUE(view);
    const long n = doc->m_data.PointCount;
    ASSERT_EQ(n, 25) << "four decades at six a decade";
    ChooseDisplay(4, "Interactive 3D Plot - log freq");
    ASSERT_EQ(view->Is3DPlotLive(), 1);
    const QImage img = Image();
    rendertest::PinGlDrivers();
    ASSERT_TRUE(img.save(QString::fromStdString(EvidencePath("zplot-emulated.png"))));
    EXPECT_GT(CountIf(img, Red), 300) << "the curve and its projections";
    // The information text sits at the top right; the axes are left of it.
    const QImage plot = img.copy(0, 0, img.width() * 3 / 4, img.height());
    EXPECT_GT(CountIf(plot, NearBlack), 800) << "the axes, their ticks and labels";

    // The curve is the recorded (Z', log f, -Z'') in recorded order.
    const ZplotSource& src = doc->m_zplotSource;
    ASSERT_TRUE(src.made);
    const std::vector<ZplotPoint>& curve = src.sets[ZplotSource::kCurve].points;
    ASSERT_EQ(long(curve.size()), n);
    for (long i = 0; i < n; ++i) {
        EXPECT_FLOAT_EQ(curve[i].x, doc->AcqY()[i]) << i;
        EXPECT_NEAR(curve[i].y, std::log10(doc->AcqX()[i]), 1e-5) << i;
        EXPECT_FLOAT_EQ(curve[i].z, -doc->AcqY()[n + i]) << i;
    }
    EXPECT_TRUE(hosted->Texts().empty());
}

}  // namespace
