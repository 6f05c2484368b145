// Without an X display VTK's render window would end the process: the pipeline makes nothing,
// says so once until the plot is switched off, and the view in the 3-D plot stays white.
#include "plot/3d/vtk/VTKpipeline.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/RecordingDrawContext.h"
#include "plot/3d/Plot3DTexts.h"
#include "plot/EcView.h"
#include "testing/plot/3d/vtk/ZplotTestDoc.h"

namespace {

class NoDisplayTest : public ZplotDocFixture {
protected:
    void SetUp() override {
        ZplotDocFixture::SetUp();
        unsetenv("DISPLAY");
    }
    void TearDown() override {
        SetZplotPipelineFactory({});
        ZplotDocFixture::TearDown();
    }
};

}  // namespace

TEST_F(NoDisplayTest, DeadPipelineIsReportedOnceUntilThePlotIsSwitchedOff) {
    CEcDoc& doc = RandlesDoc();
    ASSERT_EQ(doc.m_b3DPlot, 1);
    ASSERT_EQ(doc.m_bVtkSourceMade, 1);
    CVTKpipelineZplot p;
    for (int update = 0; update < 3; ++update) {
        p.Attach(&doc);
        p.SetEnabled(1);
        EXPECT_EQ(p.IsEnabled(), 0);
        EXPECT_EQ(p.RenderWindow(), nullptr);
    }
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{Plot3DTexts::kDeadPipeline});
    EXPECT_TRUE(p.Image(640, 480).Empty());

    // Another display choice, then the 3-D plot again: the message once more.
    doc.m_b3DPlot = 0;
    p.Attach(&doc);
    doc.m_b3DPlot = 1;
    p.Attach(&doc);
    p.SetEnabled(1);
    EXPECT_EQ(ui->Texts().size(), 2u);

    // The view with the program's factory: white, no crash, the message once.
    SetZplotPipelineFactory(MakeVtkZplotPipeline);
    CEcView view(doc);
    for (int pass = 0; pass < 2; ++pass) {
        RecordingDrawContext rec(640, 480);
        view.OnDraw(rec);
        ASSERT_EQ(rec.Primitives().size(), 1u);
        EXPECT_EQ(rec.Primitives()[0].kind, RecordingDrawContext::Kind::FillRect);
    }
    EXPECT_EQ(ui->Texts().size(), 3u);
}
