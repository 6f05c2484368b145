#pragma once
// A run's live plot drawn by the QPainter context onto a picture for the evidence folder.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "gui/QPainterDrawContext.h"
#include "gui/testing/GuiTestBed.h"
#include "run/EcRun.h"

// Red points as symbols large enough to see, on white, with navy axes.
inline void StyleForPicture(CEcRun& r)
{
    r.PlotColours[0] = RGB(255, 0, 0);
    r.PlotColours[2] = RGB(255, 255, 255);
    r.PlotColours[4] = RGB(0, 0, 128);
    r.PlotColours[5] = RGB(0, 0, 128);
    r.PlotColours[6] = RGB(0, 128, 0);
    r.CurveStyle = 2;
    r.CurveSize = 4;
    r.AxisThickness = 1;
}

// Runs the engine onto an 800 x 600 picture and saves it as `file` in the evidence folder.
inline QImage RunOntoPicture(CEcRun& r, const char* file)
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainterDrawContext qdc(&image);
        EXPECT_EQ(r.Run(qdc), 1);
        qdc.End();
    }
    EXPECT_TRUE(image.save(QString::fromStdString(EvidencePath(file))));
    return image;
}
