// A plot window holding a 16,777,216-point data set follows every resize with a new picture.
#include <QImage>

#include "app/DocDataSet.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/ImageSurface.h"
#include "gui/ViewWidget.h"
#include "plot/EcView.h"
#include "testing/plot/ViewScenes.h"

namespace {

// The box holding every pixel that is not white.
QRect InkBox(const QImage& img) {
    int l = img.width(), t = img.height(), r = -1, b = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) {
                l = std::min(l, x), r = std::max(r, x);
                t = std::min(t, y), b = std::max(b, y);
            }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

TEST(ViewResize, AWindowOfSixteenMillionPointsShowsEachNewSize) {
    ResetGlobalsForTests();
    ResetViewGlobalsForTests();
    InstallQtPump();
    auto doc = ViewSceneDocument("huge-ca");
    ASSERT_TRUE(doc);
    {
        ViewWidget widget;
        CEcView view(*doc);
        view.Attach(widget.Surface());
        widget.resize(640, 400);
        widget.show();
        Settle();
        for (const QSize size : {QSize(1100, 700), QSize(500, 360), QSize(900, 560)}) {
            widget.resize(size);
            Settle();
            const QImage shown = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(widget.Surface().Image().size(), size);
            ASSERT_EQ(shown.size(), size);
            // The plot fills the new size: its frame and labels reach near every edge.
            const QRect ink = InkBox(shown);
            EXPECT_GT(ink.width(), size.width() * 3 / 4);
            EXPECT_GT(ink.height(), size.height() * 3 / 4);
            shown.save(QString::fromStdString(EvidencePath(
                "view-resize-16m-" + std::to_string(size.width()) + "x" +
                std::to_string(size.height()) + ".png")));
        }
        view.Detach();
    }
    SetPumpHook({});
    SetPostHook({});
    ResetGlobalsForTests();
    ResetViewGlobalsForTests();
    Settle();
}

}  // namespace
