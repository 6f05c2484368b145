/*
 * Draws one plain cube through VTK's off-screen path and checks the outcome in steps: the captured
 * image has the window's size, the PNG written from it is not empty, and sampled regions have the
 * expected colours. It uses no plot classes, only VTK and the shared render helpers.
 */
#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkCubeSource.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <filesystem>

#include "plot/3d/vtk/RenderTestSupport.h"

using namespace rendertest;

// The build's VTK renders off-screen into an image of the asked size: a red cube on white.
TEST(OffscreenRender, RedCubeOnWhiteToPng) {
    ASSERT_TRUE(HaveDisplay()) << "run under xvfb-run -a";
    vtkNew<vtkCubeSource> cube;
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(cube->GetOutputPort());
    vtkNew<vtkActor> actor;
    actor->SetMapper(mapper);
    actor->GetProperty()->SetColor(1, 0, 0);
    // Full ambient and no diffuse light give every face the same flat red whatever its angle, so
    // the Reddish count does not depend on shading.
    actor->GetProperty()->SetAmbient(1.0);
    actor->GetProperty()->SetDiffuse(0.0);
    vtkNew<vtkRenderer> renderer;
    renderer->SetBackground(1, 1, 1);
    renderer->AddActor(actor);
    vtkNew<vtkRenderWindow> window;
    window->SetOffScreenRendering(1);
    window->SetSize(320, 240);
    window->AddRenderer(renderer);
    renderer->ResetCamera();

    vtkSmartPointer<vtkImageData> image = Capture(window);
    int dims[3];
    image->GetDimensions(dims);
    EXPECT_EQ(dims[0], 320);
    EXPECT_EQ(dims[1], 240);
    const std::string path = EvidencePath("vtk-offscreen-cube.png");
    WritePng(image, path);
    EXPECT_GT(std::filesystem::file_size(path), 0u);

    // The cube fills the middle; the corners stay white.
    EXPECT_GT(CountPixels(image, 140, 100, 180, 140, Reddish), 1500);
    const auto white = [](int r, int g, int b) { return r > 250 && g > 250 && b > 250; };
    // The 10 x 10 corner has 100 pixels, so every one must be white; the middle square may miss up
    // to 99 of its 1600.
    EXPECT_EQ(CountPixels(image, 0, 0, 10, 10, white), 100);
    window->Finalize();
}
