#include <gtest/gtest.h>

#include "platform/PointFont.h"
#include "platform/RecordingDrawContext.h"

// 10 points at the screen's 96 pixels per inch are 13.33 pixels, at a printer's 600 are 83.3,
// in whatever logical units the mapping gives a pixel.
TEST(PointFont, HeightFollowsResolutionAndMapping) {
    struct Case { bool printer; int viewportHeight; int tenths; int height; };
    const Case cases[] = {
        {false, 0, 100, -13},       // text mapping: logical units are pixels
        {false, 480, 100, -278},    // 10000 units over 480 pixels
        {false, 960, 100, -139},
        {false, 480, 60, -167},
        {true, 0, 100, -83},
    };
    for (const Case& c : cases) {
        RecordingDrawContext dc(640, 480, c.printer);
        if (c.viewportHeight) {
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(10000, 10000);
            dc.SetViewportExt(640, -c.viewportHeight);
        }
        const LogFont f = PointSizeFont(dc, c.tenths);
        EXPECT_EQ(f.height, c.height) << c.viewportHeight << " " << c.tenths;
        EXPECT_EQ(f.faceName, "Arial");
    }
}
