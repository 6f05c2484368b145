// The three-axis impedance plot in the real window: chosen in Graphics/Graph Options, turned
// by a drag, rearranged by the up arrow, shown with its own cursor and previewed for print.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <complex>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "gui/DialogHost.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/HostedUi.h"
#include "gui/PrintHost.h"
#include "gui/QtChildWindow.h"
#include "gui/testing/RandlesWindowBed.h"
#include "gui/ViewWidget.h"
#include "plot/3d/ImpPlot3D.h"
#include "plot/3d/ImpPlot3DScenes.h"
#include "plot/EcView.h"
#include "testing/plot/ViewScenes.h"
#include "plot/interact/InteractTable.h"

namespace {

using namespace AppIds;

int CountColour(const QImage& img, QRgb rgb) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
    return n;
}

class ImpPlot3DOnQt : public RandlesWindowBed {
protected:
    void SetUp() override {
        RandlesWindowBed::SetUp();
        g_bImpPlot3DZoomCentred = 1;
    }
    void Key(int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
        Settle();
    }
    // The widget point that the view hands to the plot as page point (x, y).
    QPoint AtPage(int x, int y) const {
        const CImpPlot3D& p = *view->m_impPlot3D;
        return {int(x / p.m_fScaleX) - 16, int((10000 - y) / p.m_fScaleY) - 16};
    }
};

TEST_F(ImpPlot3DOnQt, ChosenInGraphOptionsTurnedRearrangedAndPreviewed) {
    OpenRandles();
    ASSERT_TRUE(view);
    const QImage nyquist = Image();
    ChooseDisplay(14, "Interactive 3D Graphics");
    EXPECT_EQ(doc->m_nGraphWordB, 14);
    EXPECT_EQ(Disp::DisplayForm(doc->m_data), 14);
    CImpPlot3D& plot = *view->m_impPlot3D;
    EXPECT_EQ(plot.m_bHasData, 1);
    EXPECT_EQ(plot.m_nPoints, 61);
    const QImage start = Image();
    EXPECT_NE(start, nyquist);
    EXPECT_GT(CountColour(start, qRgb(255, 0, 0)), 200);    // the curve
    EXPECT_GT(CountColour(start, qRgb(63, 63, 127)), 200);  // box and ticks
    ASSERT_TRUE(win->grab().save(QString::fromStdString(EvidencePath("impplot3d-window.png"))));

    // Over the box the plot's own cursor shows; a drag to the left turns the box by steps
    // measured from the press.
    // (The cursor is asked for before the move is handled, as the window system does.)
    const QPoint press = AtPage(5000, 5000);
    Mouse(QEvent::MouseMove, press + QPoint(1, 0), Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseMove, press, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(widget->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(widget->cursor().hotSpot(), QPoint(0, 0));
    Mouse(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    const QPoint left = AtPage(5000 - 150, 5000);
    Mouse(QEvent::MouseMove, left, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(plot.m_iRotation, 1);
    Mouse(QEvent::MouseMove, AtPage(5000 - 300, 5000), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(plot.m_iRotation, 2);
    Mouse(QEvent::MouseButtonRelease, AtPage(5000 - 300, 5000), Qt::LeftButton, Qt::NoButton);
    const QImage turned = Image();
    EXPECT_NE(turned, start);
    Mouse(QEvent::MouseMove, AtPage(1000, 5000), Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseMove, AtPage(1000, 5001), Qt::NoButton, Qt::NoButton);
    EXPECT_NE(widget->cursor().shape(), Qt::BitmapCursor);

    // The up arrow takes the next arrangement: Z' on the depth axis, frequency upright.
    Key(Qt::Key_Up);
    EXPECT_EQ(plot.m_iAxisOrder, 1);
    EXPECT_EQ(plot.m_iSlotRow[2], plot.m_iRowFreq);
    EXPECT_NE(Image(), turned);

    // File/Print Preview draws the plot on the preview's page (landscape, as the program sets
    // the printer at start); Qt says nothing.
    PreviewShot preview;
    PrintPreview("impplot3d-preview.png", preview);
    if (HasFatalFailure()) return;
    EXPECT_EQ(preview.pages, 1);
    EXPECT_TRUE(TakeQtWarnings().empty());
}

// File/Print Preview of the plot from windows narrower and wider than the page: the plot is
// on the landscape page the program prints on.
TEST_F(ImpPlot3DOnQt, PreviewedFromNarrowAndWideWindows) {
    OpenRandles();
    ASSERT_TRUE(view);
    ChooseDisplay(14, "Interactive 3D Graphics");
    for (int width : {520, 700, 900, 1366}) {
        SCOPED_TRACE(width);
        win->resize(width, 600);
        const QImage shown = Image();
        EXPECT_GT(CountColour(shown, qRgb(255, 0, 0)), 100);
        PreviewShot preview;
        PrintPreview(width == 700 ? "impplot3d-preview-700.png" : "impplot3d-preview-other.png",
                     preview);
        if (HasFatalFailure()) return;
        EXPECT_EQ(preview.pages, 1);
        EXPECT_GT(CountColour(preview.picture, qRgb(255, 0, 0)), 20) << "the curve on the page";
        EXPECT_EQ(Image().size(), shown.size());
    }
    EXPECT_EQ(hosted->Texts(), std::vector<std::string>{});
}

}  // namespace
