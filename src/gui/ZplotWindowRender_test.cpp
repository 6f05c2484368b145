// The interactive 3-D impedance plot in the real window: chosen in Graphics/Graph Options,
// turned by a drag through the widget, previewed for print; without a display it says so
// once and the view stays white.
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <complex>
#include <cstdlib>

#include "app/AppIds.h"
#include "gui/DialogHost.h"
#include "gui/GuiTestBed.h"
#include "gui/HostedUi.h"
#include "gui/PrintHost.h"
#include "gui/QtChildWindow.h"
#include "gui/ViewWidget.h"
#include "plot/3d/Plot3DTexts.h"
#include "plot/3d/vtk/VTKpipeline.h"
#include "plot/EcView.h"
#include "plot/ViewScenes.h"
#include "plot/interact/InteractTable.h"

namespace {

using namespace AppIds;

int CountIf(const QImage& img, const std::function<bool(QRgb)>& pass) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += pass(img.pixel(x, y)) ? 1 : 0;
    return n;
}

bool Red(QRgb c) { return qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100; }
bool NotWhite(QRgb c) { return qRed(c) < 250 || qGreen(c) < 250 || qBlue(c) < 250; }

class ZplotWindow : public MainWindowBed {
protected:
    void SetUp() override {
        MainWindowBed::SetUp();
        hosted = new HostedUi;
        ui.reset(hosted);
        SetZplotPipelineFactory(MakeVtkZplotPipeline);
    }
    void TearDown() override {
        MainWindowBed::TearDown();
        SetZplotPipelineFactory({});
    }
    // A Randles cell (Rs 10 ohm, Rct 100 ohm, Cdl 20 uF, 100 kHz .. 0.1 Hz, ten points a
    // decade) stored as an A.C. impedance data file and opened in the window.
    void OpenRandles() {
        std::unique_ptr<CEcDoc> fixture = ViewSceneDocument("imp-nyquist");
        const long n = fixture->m_data.PointCount;
        ASSERT_EQ(n, 61);
        for (long i = 0; i < n; ++i) {
            const double f = std::pow(10.0, 5.0 - 0.1 * double(i));
            const std::complex<double> z =
                10.0 + 100.0 / (1.0 + std::complex<double>(0, 2 * M_PI * f * 100 * 20e-6));
            fixture->m_pAcqX[i] = fixture->m_pAcqX[n + i] = float(f);
            fixture->m_pAcqY[i] = float(z.real());
            fixture->m_pAcqY[n + i] = float(z.imag());
        }
        fixture->m_strHeader = "Randles cell";
        fixture->PrepareDisplayData();
        const std::string path = home + "/randles.bin";
        fixture->m_nSaveMode = 1;
        fixture->m_strSavePath = path;
        ASSERT_EQ(fixture->SaveDataAs(), 1);
        fixture.reset();
        Start();
        win->resize(1100, 760);
        win->show();
        child = win->ActiveChild();
        ASSERT_TRUE(child);
        doc = &child->Document();
        ASSERT_EQ(doc->OnOpenDocument(path), 1);
        Settle();
        view = static_cast<CEcView*>(child->viewObject.get());
        widget = &child->View();
    }
    // "Interactive 3D Plot - log freq" in Graph Options, opened from its menu action.
    void ChooseInteractive3D() {
        hosted->shown.push_back([](DialogHost& h) {
            auto* list = qobject_cast<QComboBox*>(h.ControlWidget(Interact::kIdDataList));
            ASSERT_TRUE(list);
            EXPECT_EQ(list->itemText(4), "Interactive 3D Plot - log freq");
            list->setCurrentIndex(4);
            if (auto* ok = qobject_cast<QPushButton*>(h.ControlWidget(IDOK))) ok->click();
        });
        QAction* a = MenuAction(ID_GRAPHICS_GRAPHOPTIONS);
        ASSERT_TRUE(a);
        if (auto* menu = qobject_cast<QMenu*>(a->parent())) emit menu->aboutToShow();
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        Settle();
    }
    QImage Image() {
        Settle();
        return widget->Surface().Image().copy();
    }
    void Mouse(QEvent::Type t, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(t, QPointF(p), widget->mapToGlobal(QPointF(p)), b, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
    }

    HostedUi* hosted = nullptr;
    QtChildWindow* child = nullptr;
    CEcDoc* doc = nullptr;
    CEcView* view = nullptr;
    ViewWidget* widget = nullptr;
};

TEST_F(ZplotWindow, ChosenInGraphOptionsTurnedByADragAndPreviewed) {
    OpenRandles();
    ASSERT_TRUE(view);
    ChooseInteractive3D();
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
    PrintHost::SetDefaultLandscape();
    TakeQtWarnings();
    int pages = 0, ink = 0;
    QTimer::singleShot(300, [&] {
        auto* dlg = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        dlg->resize(900, 700);
        auto* preview = dlg->findChild<QPrintPreviewWidget*>();
        if (preview) {
            preview->updatePreview();
            Settle();
            pages = preview->pageCount();
        }
        const QImage shot = dlg->grab().toImage();
        ink = CountIf(shot, Red);
        shot.save(QString::fromStdString(EvidencePath("zplot-preview.png")));
        dlg->reject();
    });
    ASSERT_TRUE(TriggerMenuCommand(ID_FILE_PRINT_PREVIEW));
    Settle();
    EXPECT_EQ(pages, 1);
    EXPECT_GT(ink, 20) << "the curve on the previewed page";
    EXPECT_TRUE(TakeQtWarnings().empty());
    // The view's window got its size back after the page.
    EXPECT_EQ(Image().size(), turned.size());
    EXPECT_TRUE(hosted->boxes.empty());
}

TEST_F(ZplotWindow, WithoutADisplayTheDeadPipelineIsReportedOnceAndTheViewStaysWhite) {
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    OpenRandles();
    ASSERT_TRUE(view);
    ChooseInteractive3D();
    EXPECT_EQ(view->Is3DPlotLive(), 0);
    widget->resize(widget->width() - 10, widget->height());  // another update: no second box
    const QImage img = Image();
    EXPECT_EQ(CountIf(img, NotWhite), 0);
    EXPECT_EQ(hosted->Texts(), std::vector<std::string>{Plot3DTexts::kDeadPipeline});
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace
