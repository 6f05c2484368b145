// The 3-D impedance plot rendered off-screen: Nyquist, Bode and projections-only pictures of
// a Randles cell with their pixel checks, the pipeline's life, and the mouse and keys.
#include <gtest/gtest.h>
#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkRenderer.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/RecordingDrawContext.h"
#include "plot/3d/Plot3DTexts.h"
#include "plot/3d/vtk/RenderTestSupport.h"
#include "plot/3d/vtk/VTKpipeline.h"
#include "plot/3d/vtk/vtkCubeAxesActorQEL.h"
#include "plot/EcView.h"
#include "testing/plot/3d/vtk/ZplotTestDoc.h"

namespace {

constexpr int kW = 800, kH = 600;

// Pixels of the image in [x0, x1) x [y0, y1), y from the top, whose colour passes.
int Count(const PixelImage& img, int x0, int y0, int x1, int y1,
          const std::function<bool(int, int, int)>& pass) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
            const uint32_t p = img.pixels[size_t(y) * img.width + x];
            if (pass(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF))) ++n;
        }
    return n;
}

bool NonWhite(int r, int g, int b) {
    return r < 200 || g < 200 || b < 200;
}

void WritePng(const PixelImage& img, const std::string& name) {
    vtkNew<vtkImageData> data;
    data->SetDimensions(img.width, img.height, 1);
    data->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    auto* dst = static_cast<unsigned char*>(data->GetScalarPointer());
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint32_t p = img.pixels[size_t(img.height - 1 - y) * img.width + x];
            unsigned char* d = dst + (size_t(y) * img.width + x) * 3;
            d[0] = p >> 16 & 0xFF, d[1] = p >> 8 & 0xFF, d[2] = p & 0xFF;
        }
    rendertest::WritePng(data, rendertest::EvidencePath(name));
}

struct Regions {
    int sceneRed, sceneBlack, title, info;
};

// The scene is the lower left 79 % x 90 %, the title strip above it, the panel at the right.
Regions Measure(const PixelImage& img) {
    const int sx = int(0.79 * img.width), sy = int(0.1 * img.height);
    return {Count(img, 0, sy, sx, img.height, rendertest::Reddish),
            Count(img, 0, sy, sx, img.height, rendertest::NearBlack),
            Count(img, 0, 0, sx, sy, NonWhite),
            Count(img, sx + 2, 0, img.width, img.height, NonWhite)};
}

std::array<double, 3> Position(vtkRenderer* r) {
    std::array<double, 3> p;
    r->GetActiveCamera()->GetPosition(p.data());
    return p;
}

void ExpectSamePosition(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-6 * (1 + std::fabs(b[i]))) << i;
}

class ZplotRenderTest : public ZplotDocFixture {
protected:
    void SetUp() override {
        ZplotDocFixture::SetUp();
        ASSERT_TRUE(rendertest::HaveDisplay()) << "run under xvfb-run -a";
    }
    // A pipeline made for the document and in step with it.
    static void Show(CVTKpipelineZplot& p, CEcDoc& doc) {
        p.Attach(&doc);
        p.SetEnabled(doc.m_b3DPlot);
        ASSERT_EQ(p.IsEnabled(), 1);
        p.SyncWithDoc();
    }
};

}  // namespace

TEST_F(ZplotRenderTest, NyquistBodeAndProjectionsOfARandlesCell) {
    CEcDoc& doc = RandlesDoc();
    CVTKpipelineZplot p;
    Show(p, doc);
    const PixelImage nyquist = p.Image(kW, kH);
    ASSERT_EQ(nyquist.width, kW);
    ASSERT_EQ(nyquist.height, kH);
    WritePng(nyquist, "zplot-nyquist.png");
    const Regions n = Measure(nyquist);
    EXPECT_GT(n.sceneRed, 300) << "the curve and its projections";
    EXPECT_GT(n.sceneBlack, 300) << "the cube axes and the drop lines";
    EXPECT_GT(n.title, 50) << "the header in the title strip";
    EXPECT_GT(n.info, 200) << "the information panel";
    // The box is a cube: every axis as long as Z' (0 .. 110 ohm); log f spans 6 decades.
    double scale[3];
    p.Actor(0)->GetScale(scale);
    EXPECT_DOUBLE_EQ(scale[0], 1.0);
    const ZplotBox& box = doc.m_zplotSource.box;
    EXPECT_NEAR(scale[1], (box.xmax - box.xmin) / (box.ymax - box.ymin), 1e-9);
    EXPECT_STREQ(p.CubeAxes()->GetXTitle(), "Z'");
    EXPECT_STREQ(p.CubeAxes()->GetZTitle(), "-Z\"");

    // Projections only: the red curve and the black drop lines go, the walls and axes stay.
    doc.m_bVtkProjectionsOnly = 1;
    p.SyncWithDoc();
    EXPECT_EQ(p.CurveShown(), 0);
    EXPECT_FALSE(p.PlotRenderer()->HasViewProp(p.Actor(0)));
    EXPECT_FALSE(p.PlotRenderer()->HasViewProp(p.Actor(4)));
    const PixelImage proj = p.Image(kW, kH);
    WritePng(proj, "zplot-projections.png");
    const Regions pr = Measure(proj);
    EXPECT_GT(pr.sceneRed, 200);
    EXPECT_LT(pr.sceneRed, n.sceneRed);
    EXPECT_GT(pr.sceneBlack, 200) << "the axes";
    EXPECT_LT(pr.sceneBlack, n.sceneBlack) << "no drop lines";
    doc.m_bVtkProjectionsOnly = 0;
    p.SyncWithDoc();
    EXPECT_EQ(p.CurveShown(), 1);
    EXPECT_TRUE(p.PlotRenderer()->HasViewProp(p.Actor(0)));

    // Bode: the type change makes the pipeline and the sources anew.
    doc.m_iVtkZplotType = 1;
    p.SyncWithDoc();
    EXPECT_EQ(doc.m_iVtkZplotTypeMade, 1);
    EXPECT_STREQ(p.CubeAxes()->GetXTitle(), "log (freq / Hz)");
    EXPECT_STREQ(p.CubeAxes()->GetYUnits(), "deg");
    const PixelImage bode = p.Image(kW, kH);
    WritePng(bode, "zplot-bode.png");
    const Regions b = Measure(bode);
    EXPECT_GT(b.sceneRed, 300);
    EXPECT_GT(b.sceneBlack, 300);
    EXPECT_GT(b.title, 50);
    EXPECT_GT(b.info, 200);
    EXPECT_TRUE(ui->boxes.empty());
    rendertest::PinGlDrivers();
}

TEST_F(ZplotRenderTest, DragWheelAndKeysMoveTheCameraATypeChangeResetsIt) {
    CEcDoc& doc = RandlesDoc();
    CVTKpipelineZplot p;
    Show(p, doc);
    const PixelImage first = p.Image(kW, kH);
    const auto firstView = Position(p.PlotRenderer());
    ASSERT_TRUE(p.CameraState().IsValid());

    // Hovering turns nothing; a drag to the left turns the scene.
    EXPECT_EQ(p.MouseMove(300, 300, 0), 0);
    p.MouseButton(ZplotPipeline::Button::kLeft, true, 300, 300, kMK_LBUTTON);
    EXPECT_EQ(p.MouseMove(200, 300, kMK_LBUTTON), 1);
    p.MouseButton(ZplotPipeline::Button::kLeft, false, 200, 300, 0);
    const auto dragged = Position(p.PlotRenderer());
    EXPECT_GT(std::fabs(dragged[0] - firstView[0]) + std::fabs(dragged[1] - firstView[1]) +
                  std::fabs(dragged[2] - firstView[2]),
              1e-3);
    const PixelImage turned = p.Image(kW, kH);
    EXPECT_NE(ImageChecksum(turned), ImageChecksum(first));

    // The wheel zooms in; "q", "e" and "3" do nothing (no key ends the program).
    const double distance = p.PlotRenderer()->GetActiveCamera()->GetDistance();
    EXPECT_EQ(p.MouseWheel(120, 300, 300, 0), 1);
    EXPECT_LT(p.PlotRenderer()->GetActiveCamera()->GetDistance(), distance);
    const auto zoomed = Position(p.PlotRenderer());
    for (char c : {'q', 'Q', 'e', 'E', '3'}) EXPECT_EQ(p.KeyChar(c), 0) << c;
    ExpectSamePosition(Position(p.PlotRenderer()), zoomed);

    // A header change keeps the user's view.
    doc.m_strHeader = "another header";
    p.SyncWithDoc();
    ExpectSamePosition(Position(p.PlotRenderer()), zoomed);
    // "r" brings the first view back.
    EXPECT_EQ(p.KeyChar('r'), 1);
    ExpectSamePosition(Position(p.PlotRenderer()), firstView);

    // Nyquist to Bode: the first view of the Bode scene, as a fresh pipeline places it.
    p.MouseButton(ZplotPipeline::Button::kLeft, true, 300, 300, kMK_LBUTTON);
    p.MouseMove(350, 250, kMK_LBUTTON);
    p.MouseButton(ZplotPipeline::Button::kLeft, false, 350, 250, 0);
    doc.m_iVtkZplotType = 1;
    p.SyncWithDoc();
    CEcDoc& bodeDoc = RandlesDoc(1);
    CVTKpipelineZplot fresh;
    Show(fresh, bodeDoc);
    ExpectSamePosition(Position(p.PlotRenderer()), Position(fresh.PlotRenderer()));
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(ZplotRenderTest, LifeFollowsTheSourcesAndEmptyDataGivesAnEmptyScene) {
    CEcDoc& doc = RandlesDoc();
    CVTKpipelineZplot p;
    p.Attach(&doc);
    // On and off in pairs, twice over.
    for (int round = 0; round < 2; ++round) {
        p.SetEnabled(1);
        EXPECT_EQ(p.IsEnabled(), 1);
        EXPECT_NE(p.RenderWindow(), nullptr);
        p.SetEnabled(1);  // no change of state: nothing happens
        p.SetEnabled(0);
        EXPECT_EQ(p.IsEnabled(), 0);
        EXPECT_EQ(p.RenderWindow(), nullptr);
        EXPECT_FALSE(p.CameraState().IsValid());
        EXPECT_TRUE(p.Image(kW, kH).Empty());
    }
    // Misuse of a pipeline that is not made: the fixed messages and nothing else.
    p.SyncWithDoc();
    p.Update();
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{Plot3DTexts::kSyncNullPointer,
                                                     Plot3DTexts::kUpdateNullPointer}));
    ui->boxes.clear();
    // Setup/Technique switched the plot on without sources: nothing is made, quietly.
    doc.m_bVtkSourceMade = 0;
    p.SetEnabled(1);
    EXPECT_EQ(p.IsEnabled(), 0);
    EXPECT_TRUE(ui->boxes.empty());

    // Z' 0..50 and -Z'' 0..50 over log f 0..5: the frequency axis is stretched by 10.
    CEcDoc& cube = ImpedanceDoc(
        2, [](int i) { return i ? 1.0 : 1e5; },
        [](int i) { return i ? std::complex<double>(50, -50) : std::complex<double>(0, 0); });
    CVTKpipelineZplot c;
    Show(c, cube);
    double s[3];
    c.Actor(0)->GetScale(s);
    EXPECT_DOUBLE_EQ(s[0], 1.0);
    EXPECT_DOUBLE_EQ(s[1], 10.0);
    EXPECT_DOUBLE_EQ(s[2], 1.0);
    c.CubeAxes()->GetScale(s);
    EXPECT_DOUBLE_EQ(s[1], 10.0);

    // No usable point (every frequency 0): made, but no scaling and no camera placed.
    CEcDoc& empty = ImpedanceDoc(
        5, [](int) { return 0.0; }, [](int) { return std::complex<double>(1, -1); });
    ASSERT_TRUE(empty.m_zplotSource.Empty());
    CVTKpipelineZplot e;
    Show(e, empty);
    EXPECT_FALSE(e.CameraState().IsValid());
    const PixelImage img = e.Image(400, 300);
    EXPECT_EQ(Count(img, 0, 30, 316, 300, rendertest::Reddish), 0);
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(ZplotRenderTest, PrintingRendersAtThePageAspectAndRestoresTheWindow) {
    CEcDoc& doc = RandlesDoc();
    CVTKpipelineZplot p;
    Show(p, doc);
    p.Image(kW, kH);
    RecordingDrawContext page(3300, 2550, true);
    p.Draw(page, kW, kH, 11.0f / 8.5f);
    ASSERT_EQ(page.Count(RecordingDrawContext::Kind::Image), 1u);
    const auto& img = page.Primitives()[0];
    EXPECT_EQ(img.imageHeight, kH);
    EXPECT_EQ(img.imageWidth, int(kH * (11.0f / 8.5f)));
    EXPECT_EQ(img.device[1].x, 3300);
    EXPECT_EQ(img.device[1].y, 2550);
    const int* size = p.RenderWindow()->GetSize();
    EXPECT_EQ(size[0], kW);
    EXPECT_EQ(size[1], kH);
}

// A window with no area (hidden behind a tab, shrunk to its title) prints the plot at the
// size it was last shown at, on either page, instead of a blank page.
TEST_F(ZplotRenderTest, AWindowWithNoAreaPrintsThePlotAtTheSizeLastShown) {
    CEcDoc& doc = RandlesDoc();
    CVTKpipelineZplot p;
    Show(p, doc);
    for (const auto& shown : {std::array<int, 2>{700, 502}, std::array<int, 2>{1366, 642}}) {
        p.Image(shown[0], shown[1]);
        for (const auto& none :
             {std::array<int, 2>{112, 0}, std::array<int, 2>{0, 0}, std::array<int, 2>{0, 400}})
            for (float aspect : {8.5f / 11.0f, 11.0f / 8.5f}) {
                SCOPED_TRACE(std::to_string(shown[0]) + " shown, " + std::to_string(none[0]) + "x" +
                             std::to_string(none[1]) + " asked, aspect " + std::to_string(aspect));
                const PixelImage img = p.PrintImage(none[0], none[1], aspect);
                ASSERT_FALSE(img.Empty());
                EXPECT_EQ(img.height, shown[1]);
                EXPECT_EQ(img.width, ZplotPrintSize(shown[1], aspect).cx);
                EXPECT_GT(Measure(img).sceneRed, 50);
                EXPECT_GT(Measure(img).info, 50);
                const int* size = p.RenderWindow()->GetSize();
                EXPECT_EQ(size[0], shown[0]);
                EXPECT_EQ(size[1], shown[1]);
            }
    }
}

// A wide window printed on a portrait or landscape page: the scene as wide as it is on the
// screen, nothing cut at the sides of its strip, and the window's camera untouched.
TEST_F(ZplotRenderTest, APageNarrowerThanTheWindowShowsTheWholeScene) {
    CEcDoc& doc = RandlesDoc();
    CVTKpipelineZplot p;
    Show(p, doc);
    const int cx = 1200, cy = 450;
    const PixelImage screen = p.Image(cx, cy);
    const int screenStrip = int(0.79 * cx);
    ASSERT_EQ(Count(screen, 0, 0, 2, cy, NonWhite), 0);
    ASSERT_EQ(Count(screen, screenStrip - 2, int(0.1 * cy), screenStrip, cy, NonWhite), 0);
    vtkCamera* camera = p.PlotRenderer()->GetActiveCamera();
    const double angle = camera->GetViewAngle();
    const auto position = Position(p.PlotRenderer());
    for (float aspect : {8.5f / 11.0f, 11.0f / 8.5f}) {
        SCOPED_TRACE(aspect);
        const PixelImage img = p.PrintImage(cx, cy, aspect);
        ASSERT_EQ(img.height, cy);
        const int strip = int(0.79 * img.width), top = int(0.1 * img.height);
        EXPECT_GT(Count(img, 0, top, strip, img.height, rendertest::Reddish), 50);
        EXPECT_EQ(Count(img, 0, top, 2, img.height, NonWhite), 0);
        EXPECT_EQ(Count(img, strip - 2, top, strip, img.height, NonWhite), 0);
        if (aspect < 1) WritePng(img, "zplot-print-wide-window-portrait.png");
        EXPECT_EQ(camera->GetViewAngle(), angle);
        ExpectSamePosition(Position(p.PlotRenderer()), position);
        const int* size = p.RenderWindow()->GetSize();
        EXPECT_EQ(size[0], cx);
        EXPECT_EQ(size[1], cy);
    }
}

namespace {

// The title and the parameter block printed on pages narrower than the window: every line
// whole, the columns where each would be cut blank, and both still there to read.
TEST_F(ZplotRenderTest, PrintedParameterBlockIsNeverCutAtThePageEdge) {
    CEcDoc& doc = RandlesDoc();
    for (EcParamBlock* b :
         {&doc.NextRunParams(SetupWriter::TestBed), &doc.DataSetParams(DataSetWriter::TestBed)}) {
        b->HighFreq = 100000, b->LowFreq = 0.001f, b->Amplitude = 0.005123f, b->InitE = -0.123456f;
        b->QuietTime = 2;
    }
    CVTKpipelineZplot p;
    Show(p, doc);
    // Pages of the window's height at the page's shape: portrait, landscape, a short window.
    const struct {
        int height;
        float aspect;
    } pages[] = {{600, 8.5f / 11.0f}, {600, 11.0f / 8.5f}, {300, 8.5f / 11.0f}, {1100, 11.0f / 8.5f}};
    for (const auto& page : pages) {
        const SIZE size = ZplotPrintSize(page.height, page.aspect);
        SCOPED_TRACE(std::to_string(size.cx) + " x " + std::to_string(size.cy));
        const PixelImage img = p.Image(size.cx, size.cy);
        const int panel = int(0.8 * img.width) + 1;
        EXPECT_GT(Count(img, panel, 0, img.width, img.height, NonWhite), 50);
        EXPECT_EQ(Count(img, img.width - 2, 0, img.width, img.height, NonWhite), 0);
        // The title, centred over the scene, ends before the scene's strip does.
        const int strip = int(0.79 * img.width), top = int(0.1 * img.height);
        EXPECT_GT(Count(img, 0, 0, strip, top, NonWhite), 50);
        EXPECT_EQ(Count(img, strip - 3, 0, strip, top, NonWhite), 0);
        if (page.height == 600 && page.aspect < 1) WritePng(img, "zplot-print-portrait.png");
    }
}

}  // namespace
