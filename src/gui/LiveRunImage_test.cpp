// A live-plot frame as a picture: the scripted CV run against the software instrument, drawn
// by the QPainter context on an image, written to the evidence folder.
#include <QImage>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "RunActivity.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/QPainterDrawContext.h"
#include "run/DcRunLoops.h"
#include "run/RunDispatch.h"
#include "testing/run/RunTestFixture.h"
#include "testing/run/ScriptedLoop.h"

TEST_F(RunFixture, LiveCvRunFrameAsImage) {
    auto inst = AttachEmulator();
    auto fe = emu::AnalogFrontEnd::Attach(*inst);
    auto cell = emu::AttachCellSignals(*inst, fe);
    // A sweep up and back with a current that follows it.
    emu::StreamScript s;
    for (int k = 0; k < 400; ++k) {
        const int x = 32768 + (k < 200 ? 25 * k - 2500 : 7500 - 25 * k);
        const int y = 32768 + int(9000.0 * (x - 32768) / 5000.0) + (k < 200 ? 2000 : -2000);
        s.items.push_back(
            {2000, {uint8_t(x & 0xFF), uint8_t(x >> 8), uint8_t(y & 0xFF), uint8_t(y >> 8)}});
    }
    emu::PlayStreamOnRunCommands(*inst, s, {13});
    runtest::ScriptedLoop loop;
    loop.points = 400;
    ClearRunLoops();
    SetRunLoop(RunCv, std::ref(loop));

    g_nViewWidth = 800;
    g_nViewHeight = 600;
    auto r = NewEngine();
    r->TechniqueId = 0;
    r->HighE = 0.5f;
    r->LowE = -0.5f;
    r->ScanRate = 0.1f;
    r->QuietTime = 0;
    r->Sensitivity = 1e-6f;
    r->SensitivityIndex = 5;
    r->PlotColours[0] = RGB(255, 0, 0);
    r->PlotColours[2] = RGB(255, 255, 255);
    r->PlotColours[4] = RGB(0, 0, 128);
    r->PlotColours[5] = RGB(0, 0, 128);
    r->PlotColours[6] = RGB(0, 128, 0);
    r->CurveStyle = 2;
    r->CurveSize = 1;
    r->AxisThickness = 1;

    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainterDrawContext qdc(&image);
        ASSERT_EQ(r->Run(qdc), 1);
        qdc.End();
    }
    ClearRunLoops();
    EXPECT_EQ(r->PointCount, 400);
    ASSERT_TRUE(image.save(QString::fromStdString(EvidencePath("live-plot-cv.png"))));
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) red += image.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_GT(red, 100);  // the points are on the picture
}
