// The cube-axes actor in a real render (under xvfb-run): labels, titles, colours, edge choice.
#include <gtest/gtest.h>
#include <vtkAxisActor.h>
#include <vtkAxisFollower.h>
#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTextProperty.h>
#include <vtkVectorText.h>

#include <string>
#include <vector>

#include "plot/3d/CubeAxesMath.h"
#include "plot/3d/vtk/RenderTestSupport.h"
#include "plot/3d/vtk/vtkCubeAxesActorQEL.h"

using namespace rendertest;

namespace {

// A white scene of 400 x 400 with black cube axes, as the plot pipeline sets them up.
struct Scene {
    vtkNew<vtkRenderer> renderer;
    vtkNew<vtkRenderWindow> window;
    vtkNew<vtkCubeAxesActorQEL> axes;

    Scene() {
        renderer->SetBackground(1, 1, 1);
        window->SetOffScreenRendering(1);
        window->SetSize(400, 400);
        window->AddRenderer(renderer);
        // GetActiveCamera makes the camera on first use. The axes and the renderer share that one
        // object, so a test that turns it also changes the view by which the axes pick their
        // edges.
        axes->SetCamera(renderer->GetActiveCamera());
        axes->GetProperty()->SetColor(0, 0, 0);
        renderer->AddActor(axes);
    }
    // The body runs while all members are still alive. Pinning comes before Finalize because it
    // finds only drivers that are still loaded, and for tests that never call Capture this is the
    // only place it happens.
    ~Scene() {
        PinGlDrivers();
        window->Finalize();
    }
};

// Reads the label strings back out of the scene: each label's follower leads to its mapper, and
// the mapper to the vtkVectorText that feeds it. Labels exist only once a render has built them,
// so call this after one. A label whose chain has another type or no text is skipped, and the
// result can then be shorter than the built count.
std::vector<std::string> BuiltLabels(vtkAxisActor* axis) {
    std::vector<std::string> texts;
    vtkAxisFollower** followers = axis->GetLabelActors();
    for (int i = 0; i < axis->GetNumberOfLabelsBuilt(); ++i) {
        auto* mapper = vtkPolyDataMapper::SafeDownCast(followers[i]->GetMapper());
        auto* text = mapper ? vtkVectorText::SafeDownCast(mapper->GetInputAlgorithm()) : nullptr;
        if (text && text->GetText()) texts.push_back(text->GetText());
    }
    return texts;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts)
        if (t == text) return true;
    return false;
}

void ExpectColour(const double* c, double r, double g, double b, const std::string& what) {
    EXPECT_DOUBLE_EQ(c[0], r) << what;
    EXPECT_DOUBLE_EQ(c[1], g) << what;
    EXPECT_DOUBLE_EQ(c[2], b) << what;
}

}  // namespace

// A log-frequency axis of data 1 to 5 stretched to the box's x extent by 1.2175: its ticks
// stand at whole data values, not at whole world units labelled 1.642, 2.463, ...
TEST(CubeAxesRender, StretchedAxisTicksFallOnRoundDataValues) {
    ASSERT_TRUE(HaveDisplay()) << "run under xvfb-run -a";
    Scene s;
    const double k = 1.2175;
    // Bounds are in world units and the scale is world per data unit, so data 2 stands at 2 *
    // 1.2175 = 2.435 on the y axis.
    s.axes->SetBounds(0, 4.87, 1 * k, 5 * k, 0, 4.87);
    s.axes->SetScale(1, k, 1);
    s.axes->SetFlyMode(vtkCubeAxesActorQEL::FURTHEST_TRIAD);
    s.renderer->ResetCamera();
    s.renderer->GetActiveCamera()->Roll(-30.0);
    s.renderer->GetActiveCamera()->Elevation(-60.0);
    // The clipping planes still fit the view before the roll and elevation; without this the
    // turned scene could be cut off.
    s.renderer->ResetCameraClippingRange();
    Capture(s.window);
    // Which of the four parallel y edges is drawn depends on the camera and is settled during the
    // render, so the actor is asked for it afterwards.
    const std::vector<std::string> y =
        BuiltLabels(s.axes->GetAxisActor(1, s.axes->GetDrawnPosition(1, 0)));
    // Contains compares whole strings and the labels are padded with spaces to six characters, so
    // the blanks are part of the expected value.
    for (const char* whole : {"2     ", "3     ", "4     "})
        EXPECT_TRUE(Contains(y, whole)) << whole << testing::PrintToString(y);
    EXPECT_FALSE(Contains(y, "1.642 ")) << testing::PrintToString(y);
}

TEST(CubeAxesRender, LabelsShowDataValuesTitlesCarryUnitsAxesAreBlack) {
    ASSERT_TRUE(HaveDisplay()) << "run under xvfb-run -a";
    Scene s;
    // World box 5 x 2.3 x 8 of data stretched by (1, 0.001, 2): y data 0..2300, z data 0..4.
    s.axes->SetBounds(0, 5, 0, 2.3, 0, 8);
    s.axes->SetScale(1, 0.001, 2);
    s.axes->SetXTitle("Z'");
    s.axes->SetXUnits("ohm");
    s.axes->SetYTitle("log (freq / Hz)");
    s.axes->SetZTitle("-Z''");
    s.axes->SetZUnits("");
    s.axes->SetFlyMode(vtkCubeAxesActorQEL::FURTHEST_TRIAD);
    s.renderer->ResetCamera();
    s.renderer->GetActiveCamera()->Roll(-30.0);
    s.renderer->GetActiveCamera()->Elevation(-60.0);
    s.renderer->ResetCameraClippingRange();

    vtkSmartPointer<vtkImageData> image = Capture(s.window);
    WritePng(image, EvidencePath("cube-axes.png"));

    // Title and unit are joined by a slash, as in "Z' / ohm". The y axis is given no unit and
    // keeps its bare title. All four edges of a direction must carry the text, drawn or not.
    const char* titles[3] = {"Z' / ohm", "log (freq / Hz)", "-Z''"};
    for (int d = 0; d < 3; ++d)
        for (int p = 0; p < 4; ++p)
            EXPECT_STREQ(s.axes->GetAxisActor(d, p)->GetTitle(), titles[d]) << d << " " << p;

    // y ticks every 0.5 world units are labelled in data units, z ticks every 1 likewise.
    const std::vector<std::string> y =
        BuiltLabels(s.axes->GetAxisActor(1, s.axes->GetDrawnPosition(1, 0)));
    // World 0.5 divided by the scale 0.001 is 500, and world 2 is 2000.
    EXPECT_TRUE(Contains(y, "500   ")) << testing::PrintToString(y);
    EXPECT_TRUE(Contains(y, "2000  ")) << testing::PrintToString(y);
    const std::vector<std::string> z =
        BuiltLabels(s.axes->GetAxisActor(2, s.axes->GetDrawnPosition(2, 0)));
    // Here the scale is 2: world 4 reads as 2, and the end of the box at world 8 reads as 4.
    EXPECT_TRUE(Contains(z, "2     ")) << testing::PrintToString(z);
    EXPECT_TRUE(Contains(z, "4     ")) << testing::PrintToString(z);

    // The axis draws its ticks by its range spacing: it must be the chosen one, else the
    // ticks come out at the axis's default spacing, hundreds to an axis.
    for (int d = 0; d < 3; ++d)
        for (int p = 0; p < 4; ++p) {
            vtkAxisActor* a = s.axes->GetAxisActor(d, p);
            EXPECT_DOUBLE_EQ(a->GetDeltaRangeMajor(), a->GetDeltaMajor(d)) << d << " " << p;
            EXPECT_DOUBLE_EQ(a->GetMajorRangeStart(), a->GetMajorStart(d)) << d << " " << p;
            EXPECT_DOUBLE_EQ(a->GetDeltaRangeMinor(), a->GetDeltaMinor()) << d << " " << p;
        }
    // The spacing is held in world units: this 0.5 is the step of 500 between the y labels.
    EXPECT_DOUBLE_EQ(s.axes->GetAxisActor(1, 0)->GetDeltaRangeMajor(), 0.5);

    // The property's black reaches lines, ticks, gridlines, titles and labels of all twelve.
    for (int d = 0; d < 3; ++d)
        for (int p = 0; p < 4; ++p) {
            vtkAxisActor* a = s.axes->GetAxisActor(d, p);
            const std::string at = std::to_string(d) + "/" + std::to_string(p);
            ExpectColour(a->GetAxisLinesProperty()->GetColor(), 0, 0, 0, "lines " + at);
            ExpectColour(a->GetAxisMainLineProperty()->GetColor(), 0, 0, 0, "main " + at);
            ExpectColour(a->GetAxisMajorTicksProperty()->GetColor(), 0, 0, 0, "major " + at);
            ExpectColour(a->GetAxisMinorTicksProperty()->GetColor(), 0, 0, 0, "minor " + at);
            ExpectColour(a->GetGridlinesProperty()->GetColor(), 0, 0, 0, "grid " + at);
            ExpectColour(a->GetTitleTextProperty()->GetColor(), 0, 0, 0, "title " + at);
            ExpectColour(a->GetLabelTextProperty()->GetColor(), 0, 0, 0, "label " + at);
        }
    // And the picture shows it: dark axes on white.
    EXPECT_GT(CountPixels(image, 0, 0, 400, 400, NearBlack), 300);

    // A changed colour reaches them at the next render; a changed unit re-composes the title.
    s.axes->GetProperty()->SetColor(0, 0, 1);
    s.axes->SetXUnits("kohm");
    // A plain render is enough, since the checks below read the actors' state and not pixels.
    s.window->Render();
    ExpectColour(s.axes->GetAxisActor(2, 3)->GetLabelTextProperty()->GetColor(), 0, 0, 1, "blue");
    EXPECT_STREQ(s.axes->GetAxisActor(0, 1)->GetTitle(), "Z' / kohm");
}

TEST(CubeAxesRender, InertiaHoldsTheEdgesBetweenRechoices) {
    ASSERT_TRUE(HaveDisplay()) << "run under xvfb-run -a";
    Scene s;
    s.axes->SetBounds(-1, 1, -2, 2, -3, 3);
    s.axes->SetFlyMode(vtkCubeAxesActorQEL::FURTHEST_TRIAD);
    // With inertia 3 the edges are chosen at the first render and then at every render whose
    // number divides by 3; the renders between must keep the last choice.
    s.axes->SetInertia(3);
    vtkCamera* camera = s.renderer->GetActiveCamera();
    s.renderer->ResetCamera();
    camera->Elevation(25.0);
    camera->Azimuth(30.0);
    const double* b = s.axes->GetBounds();
    // The furthest corner seen from the camera, along its direction of projection.
    const auto furthest = [&] {
        double pos[3], dop[3];
        camera->GetPosition(pos);
        camera->GetDirectionOfProjection(dop);
        int best = 0;
        double far = -1e300;
        for (int c = 0; c < 8; ++c) {
            // The bits of c pick the low or high bound: bit 0 for x, bit 1 for y, bit 2 for z.
            // Corner 5 (binary 101) is therefore (1, -2, 3).
            const double p[3] = {b[c & 1], b[2 + ((c >> 1) & 1)], b[4 + ((c >> 2) & 1)]};
            const double depth =
                (p[0] - pos[0]) * dop[0] + (p[1] - pos[1]) * dop[1] + (p[2] - pos[2]) * dop[2];
            // The strict comparison keeps the lowest corner number on a tie.
            if (depth > far) far = depth, best = c;
        }
        // The corner becomes one edge position per direction, the form in which the drawn
        // positions are compared.
        return cubeaxes::CornerEdges(best);
    };
    cubeaxes::Positions held{};
    for (int render = 1; render <= 10; ++render) {
        s.renderer->ResetCameraClippingRange();
        // From one choice to the next the camera turns by 180, 270 and 270 degrees, never a full
        // circle, so each new choice differs from the held one and a missed or early choice shows
        // up.
        const bool rechoose = render == 1 || render == 3 || render == 6 || render == 9;
        // Worked out before the render, from the same camera the render is about to use.
        if (rechoose) held = furthest();
        s.window->Render();
        const cubeaxes::Positions drawn{s.axes->GetDrawnPosition(0, 0),
                                        s.axes->GetDrawnPosition(1, 0),
                                        s.axes->GetDrawnPosition(2, 0)};
        EXPECT_EQ(drawn, held) << "render " << render;
        camera->Azimuth(90.0);  // the furthest corner moves at every render
    }
}

TEST(CubeAxesRender, StaticModesAndGridlinePartners) {
    ASSERT_TRUE(HaveDisplay()) << "run under xvfb-run -a";
    Scene s;
    s.axes->SetFlyMode(vtkCubeAxesActorQEL::STATIC_TRIAD);
    // Gridlines are on for y alone, so x shows the count of a plain triad and y the count with a
    // partner edge.
    s.axes->DrawYGridlinesOn();
    s.renderer->ResetCamera();
    s.window->Render();
    EXPECT_EQ(s.axes->GetDrawnCount(0), 1);
    EXPECT_EQ(s.axes->GetDrawnPosition(0, 0), 0);
    // The second argument of GetDrawnPosition is a slot among the drawn edges, not an edge
    // position: slot 1 holds position 2. The assertion stops the test before slot 1 is read when
    // fewer than two are drawn.
    ASSERT_EQ(s.axes->GetDrawnCount(1), 2);
    EXPECT_EQ(s.axes->GetDrawnPosition(1, 0), 0);
    EXPECT_EQ(s.axes->GetDrawnPosition(1, 1), 2);
    vtkAxisActor* partner = s.axes->GetAxisActor(1, 2);
    // The partner is there for gridlines only. With flags of 0 or 1 a sum of 0 means that all four
    // marks are off, and the sum of 4 further down that all are on.
    EXPECT_EQ(partner->GetTickVisibility() + partner->GetLabelVisibility() +
                  partner->GetTitleVisibility() + partner->GetMinorTicksVisible(),
              0);
    EXPECT_EQ(s.axes->GetAxisActor(1, 0)->GetDrawGridlines(), 1);

    // All twelve edges, each with its marks back.
    s.axes->SetFlyMode(vtkCubeAxesActorQEL::STATIC_EDGES);
    // The same actors carry over from the triad, so y edge 2, stripped of its marks above, has to
    // regain them in this render.
    s.window->Render();
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(s.axes->GetDrawnCount(d), 4);
        for (int p = 0; p < 4; ++p) {
            vtkAxisActor* a = s.axes->GetAxisActor(d, p);
            EXPECT_EQ(a->GetTickVisibility() + a->GetLabelVisibility() + a->GetTitleVisibility() +
                          a->GetMinorTicksVisible(),
                      4)
                << d << " " << p;
        }
    }
    WritePng(Capture(s.window), EvidencePath("cube-axes-static-edges.png"));
}
