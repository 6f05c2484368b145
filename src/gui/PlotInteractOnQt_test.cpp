// The plot's mouse and keys in the real main window: Qt's events on the view widget reach the
// core view's handlers, and what they draw lands on the widget's image.
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/QtChildWindow.h"
#include "gui/QtUi.h"
#include "gui/ViewWidget.h"
#include "plot/EcView.h"
#include "plot/3d/ImpPlot3D.h"
#include "plot/interact/Readout.h"

namespace {

// Sends made-up Qt mouse, key, wheel and menu events straight to the view widget, then checks the
// core view's fields, the document's flags and the pixels drawn. Each test calls Open first,
// because it fills the child, doc, view and widget pointers that the helpers use unchecked. Points
// are named in data units and pass through the view's current mapping to widget pixels, so after a
// change of mode or range the tests call UpdateAllViews and Settle before they ask At for a point.
class PlotInteractOnQt : public MainWindowBed {
protected:
    // A CV of one sweep from 0 to 0.6 V with a Gaussian peak of 2 uA at 0.3 V.
    void FillCv(CEcDoc& d) {
        EcParamBlock& s = d.NextRunParams(SetupWriter::TestBed);
        s.TechniqueId = 0;
        s.PointCount = 601;
        s.InitE = 0, s.HighE = 0.6f, s.LowE = 0, s.InitPN = 0;
        Disp::Segments(s) = 1;
        s.ScanRate = 0.1f;
        s.SampleInterval = 0.001f;
        for (int i = 0; i < 601; ++i) {
            const float x = 0.001f * float(i);
            d.NewStoredValues().x[i] = x;
            // The width is 0.03 V, so 0.15 V and 0.45 V lie five widths from the peak, where the
            // current is about 7e-12 A. The manual measurement can therefore set its ends there as
            // on a flat line.
            d.NewStoredValues().y[i] =
                2e-6f * std::exp(-(x - 0.3f) * (x - 0.3f) / (2 * 0.03f * 0.03f));
        }
        d.CopySetupToData();
        d.m_bAutoRange = 1;
        d.PrepareDisplayData();
        // When the preparation leaves no points to show, the acquired ones are copied over and the
        // shown range becomes 0 up to 601. std::copy makes no room, so both display arrays must
        // already hold 601 values.
        if (Disp::ShownEnd(d.m_data) <= Disp::FirstShownPoint(d.m_data)) {
            std::copy(d.AcqX(), d.AcqX() + 601, d.m_pDataX.get());
            std::copy(d.AcqY(), d.AcqY() + 601, d.m_pDataY.get());
            Disp::FirstShownPoint(d.DataSetParams(DataSetWriter::TestBed)) = 0,
            Disp::ShownEnd(d.DataSetParams(DataSetWriter::TestBed)) = 601;
        }
    }
    void Open() {
        Start();
        win->show();
        Settle();
        child = win->ActiveChild();
        ASSERT_TRUE(child);
        doc = &child->Document();
        FillCv(*doc);
        g_bReportPeakPotential = g_bReportPeakCurrent = g_bReportPeakArea = 1;
        doc->UpdateAllViews();
        Settle();
        view = static_cast<CEcView*>(child->viewObject.get());
        widget = &child->View();
    }
    // The widget point of a data point, through the last paint's mapping.
    QPoint At(float x, float y) const {
        return AtPage(view->DataToLogicalX(x), view->DataToLogicalY(y));
    }
    // The page is 10000 by 10000 units with y running upward from the origin, hence the negated y
    // extent. With origin (0, 600) and extents 800 and 600, page (5000, 1800) falls on pixel (400,
    // 492).
    QPoint AtPage(int x, int y) const {
        Mapping m;
        m.mode = MM_ANISOTROPIC;
        m.windowExt = {10000, 10000};
        m.viewportOrg = {view->m_nOriginX, view->m_nOriginY};
        m.viewportExt = {view->m_nExtentX, -view->m_nExtentY};
        const POINT d = m.ToDevice({x, y});
        return {d.x, d.y};
    }
    // `b` is the button that changed and `held` the buttons down after the event: a press passes
    // the left button as both, a drag only as `held`, a release only as `b`. sendEvent runs the
    // widget's handler before it returns.
    void Mouse(QEvent::Type t, QPoint p, Qt::MouseButton b = Qt::NoButton,
               Qt::MouseButtons held = Qt::NoButton) {
        QMouseEvent e(t, QPointF(p), widget->mapToGlobal(QPointF(p)), b, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
    }
    void MoveTo(QPoint p, Qt::MouseButtons held = Qt::NoButton) {
        Mouse(QEvent::MouseMove, p, Qt::NoButton, held);
    }
    // In zoom mode, a drag from (0.2 V, 0.5 uA) to (0.4 V, 1.8 uA); the window is saved as
    // `bandShown` mid-drag, with the rubber band drawn.
    void DragZoom(const char* bandShown = nullptr) {
        doc->m_bZoomMode = 1;
        doc->UpdateAllViews();
        Settle();
        // Both corners are worked out before the press, since the release changes the ranges that
        // At maps through.
        const QPoint z0 = At(0.2f, 0.5e-6f), z1 = At(0.4f, 1.8e-6f);
        MoveTo(z0);
        Mouse(QEvent::MouseButtonPress, z0, Qt::LeftButton, Qt::LeftButton);
        MoveTo(z1, Qt::LeftButton);
        if (bandShown) {
            Settle();
            Save(bandShown);
        }
        Mouse(QEvent::MouseButtonRelease, z1, Qt::LeftButton, Qt::NoButton);
        Settle();
    }
    void Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, m);
        QApplication::sendEvent(widget, &e);
    }
    void Save(const char* name) {
        ASSERT_TRUE(widget->grab().save(QString::fromStdString(EvidencePath(name))));
    }
    // Pixels that are not the background in the read-out's strip at the lower left.
    int ReadoutInk() {
        const QImage img = widget->Surface().Image();
        // Page y runs upward, so m_nReadoutY is the strip's top edge and 0 its bottom. The loops
        // clip the strip to the image.
        const QPoint a = AtPage(100, view->m_nReadoutY), b = AtPage(6000, 0);
        int n = 0;
        for (int y = std::max(0, a.y()); y < std::min(img.height(), b.y()); ++y)
            for (int x = std::max(0, a.x()); x < std::min(img.width(), b.x()); ++x)
                n += img.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    }

    QtChildWindow* child = nullptr;
    CEcDoc* doc = nullptr;
    CEcView* view = nullptr;
    ViewWidget* widget = nullptr;
};

// The steps share one window and their order matters: each clears the mode it set before the next
// begins. A zoom left on would show only 0.2 to 0.4 V and put the ends of the manual baseline,
// 0.15 and 0.45 V, outside the plot.
TEST_F(PlotInteractOnQt, MouseWorkOnACvPlot) {
    Open();
    // The read-out of the point under the pointer, at the lower left of the plot.
    const QPoint p = At(0.25f, 1e-6f);
    const int before = ReadoutInk();
    MoveTo(p);
    Settle();
    ReadoutPoint rp;
    // The expected text is made from the pixel the pointer is on, mapped back to data, because
    // rounding to whole pixels shifts the point slightly from 0.25 V and 1 uA.
    const POINT page = view->DeviceToPage({p.x(), p.y()});
    rp.x = view->LogicalToDataX(page.x), rp.y = view->LogicalToDataY(page.y);
    const std::string text = ReadoutText(*view, *doc, rp);
    EXPECT_EQ(text.substr(0, 6), "E=0.25");
    EXPECT_EQ(view->m_nReadoutLen, int(text.size()));
    EXPECT_GT(ReadoutInk(), before);
    Save("interact-readout.png");

    // Cursor lock: the crosshair from the third move on.
    GraphPrefs().cursorLock = 1;
    doc->UpdateAllViews();
    Settle();
    MoveTo(p + QPoint(2, 0));
    MoveTo(p + QPoint(4, 0));
    EXPECT_EQ(view->m_bCrossShown, 0);
    MoveTo(p + QPoint(6, 0));
    EXPECT_EQ(view->m_bCrossShown, 1);
    Settle();
    Save("interact-crosshair.png");
    GraphPrefs().cursorLock = 0;
    MoveTo(QPoint(2, 2));

    // Zoom: the rubber band mid-drag, the zoomed ranges after the release.
    DragZoom("interact-zoom-band.png");
    EXPECT_EQ(doc->m_bZoomed, 1);
    EXPECT_NEAR(view->m_fXMin, 0.2f, 0.01f);
    EXPECT_NEAR(view->m_fXMax, 0.4f, 0.01f);
    doc->m_bZoomMode = 0, doc->m_bZoomed = 0;
    doc->UpdateAllViews();
    Settle();

    // A manual Gaussian measurement across the peak.
    doc->DataSetParams(DataSetWriter::TestBed).PeakShape = 0;
    doc->m_nManualResultsMode = 1;
    // The baseline just above zero, inside the plot whichever way the current axis runs.
    const QPoint a = At(0.15f, 0.05e-6f), b = At(0.45f, 0.05e-6f);
    MoveTo(a);
    Mouse(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    MoveTo(b, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    Settle();
    EXPECT_NEAR(view->m_fPeakPos, 0.3f, 0.002f);
    // The height is counted from the baseline: 2 uA at the top less the 0.05 uA at which the line
    // was drawn.
    EXPECT_NEAR(view->m_fPeakCurrent, 1.95e-6f, 0.05e-6f);
    Save("interact-manual-peak.png");
    doc->m_nManualResultsMode = 0;

    // A double click in the X band opens Axis Options.
    ui->QueueDialogResult("Axis Options", IDCANCEL);
    const QPoint band = AtPage(5000, 1800);
    // The handler runs inside this call, so the Cancel that answers the dialog has to be queued
    // beforehand.
    Mouse(QEvent::MouseButtonDblClick, band, Qt::LeftButton, Qt::LeftButton);
    Settle();
    EXPECT_EQ(ui->dialogs.back(), "Axis Options");
    EXPECT_TRUE(TakeQtWarnings().empty());
}

// Window/New Window shows the range of the window it was opened from: a zoomed plot the same
// zoom, a plot not zoomed the whole curve.
TEST_F(PlotInteractOnQt, ANewWindowShowsTheRangeOfTheWindowItCameFrom) {
    Open();
    for (bool zoom : {true, false}) {
        SCOPED_TRACE(zoom);
        if (zoom) {
            DragZoom();
            ASSERT_EQ(doc->m_bZoomed, 1);
        }
        const float range[4] = {view->m_fXMin, view->m_fXMax, view->m_fYMin, view->m_fYMax};
        win->Dispatch(AppIds::ID_WINDOW_NEW);
        doc->UpdateAllViews();  // both windows drawn
        Settle();
        QtChildWindow* second = win->ActiveChild();
        ASSERT_NE(second, child);
        const auto* shown = static_cast<const CEcView*>(second->viewObject.get());
        ASSERT_NE(shown, nullptr);
        const float got[4] = {shown->m_fXMin, shown->m_fXMax, shown->m_fYMin, shown->m_fYMax};
        const float span[2] = {std::fabs(range[1] - range[0]), std::fabs(range[3] - range[2])};
        // `k / 2` picks the x span for the first two limits and the y span for the last two. The
        // tolerance is a thousandth of the span, 0.0002 V for a zoom 0.2 V wide; one fixed number
        // could not suit both volts and microamperes. The spans are absolute since an axis may run
        // backwards.
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], range[k], 1e-3f * span[k / 2]) << k;
        if (zoom) {
            EXPECT_NEAR(got[0], 0.2f, 0.01f);
            EXPECT_NEAR(got[1], 0.4f, 0.01f);
            ASSERT_TRUE(second->View().grab().save(
                QString::fromStdString(EvidencePath("interact-new-window-zoomed.png"))));
        }
        // `view` and `widget` still belong to the first window. Closing the second and clearing
        // the zoom flags lets the next pass start from the whole curve.
        second->close();
        Settle();
        doc->m_bZoomMode = 0, doc->m_bZoomed = 0;
        doc->UpdateAllViews();
        Settle();
    }
}

TEST_F(PlotInteractOnQt, ContextMenuInTheAxisBand) {
    Open();
    QtUi qtUi;
    Ui* before = &CurrentUi();
    // The test needs a real QMenu, so a QtUi stands in for the bed's Ui. The earlier one is put
    // back before the local qtUi is destroyed.
    SetUi(&qtUi);
    const QPoint band = AtPage(5000, 1800);
    MoveTo(band);
    QStringList items;
    // The timer is set before the event is sent because the open menu holds that call; it fires
    // meanwhile, reads the items and closes the menu. If no menu is up by then, `items` stays
    // empty and the checks for its entries fail.
    QTimer::singleShot(200, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions()) items << a->text();
            // A popup is a window of its own and is missing from the main window's grab, so it is
            // painted in at its place on the screen.
            QPixmap shot = win->grab();
            QPainter painter(&shot);
            const QPoint at = win->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0)));
            painter.drawPixmap(at, menu->grab());
            painter.end();
            shot.save(QString::fromStdString(EvidencePath("interact-context-menu.png")));
            menu->close();
        }
    });
    QContextMenuEvent e(QContextMenuEvent::Mouse, band, widget->mapToGlobal(band));
    QApplication::sendEvent(widget, &e);
    SetUi(before);
    EXPECT_TRUE(items.contains("&Axis Options..."));
    EXPECT_TRUE(items.contains("&Rescale Axis"));
    EXPECT_FALSE(items.contains("Graph Options..."));
    EXPECT_TRUE(TakeQtWarnings().empty());
}

TEST_F(PlotInteractOnQt, KeysAndWheelOnTheThreeAxisPlotAndDuringAFit) {
    Open();
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 14,
    Disp::DisplayForm(doc->DataSetParams(DataSetWriter::TestBed)) = 14;
    CImpPlot3D& plot = *view->m_impPlot3D;
    Key(Qt::Key_8, Qt::KeypadModifier);
    EXPECT_EQ(plot.m_nKey, 72);
    // Cleared so that the arrow key's check cannot pass on the value left by the keypad's 8, which
    // is the same.
    plot.m_nKey = 0;
    Key(Qt::Key_Up);
    EXPECT_EQ(plot.m_nKey, 72);
    Key(Qt::Key_2, Qt::KeypadModifier);
    EXPECT_EQ(plot.m_nKey, 80);
    QWheelEvent wheel(QPointF(50, 50), widget->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
    EXPECT_EQ(plot.m_nWheelDelta, 120);
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 0,
    Disp::DisplayForm(doc->DataSetParams(DataSetWriter::TestBed)) = 0;
    // No fit is running; the flag alone makes Escape act as it does during one, and the stop
    // request is what it leaves.
    doc->m_cvFit->m_bFitting = 1;
    Key(Qt::Key_Escape);
    EXPECT_EQ(doc->m_cvFit->m_bStopRequest, 1);
    doc->m_cvFit->m_bFitting = 0;
    Settle();
    EXPECT_TRUE(TakeQtWarnings().empty());
}

}  // namespace
