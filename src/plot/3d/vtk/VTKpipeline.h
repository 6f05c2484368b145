#pragma once
#include "plot/3d/vtk/vtkCameraState.h"
#include "plot/3d/ZplotPipeline.h"

class CEcDoc;
class vtkActor;
class vtkActor2D;
class vtkCubeAxesActorQEL;
class vtkCubeSource;
class vtkGlyph3D;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkRenderWindow;
class vtkRenderWindowInteractor;
class vtkRenderer;
class vtkTextMapper;

// The frame of a VTK plot in a view: an off-screen render window with four renderers
// (backdrop, scene, information panel, title strip, in this order), two text lines and an
// interactor that is never started. The view shows the rendered image and feeds the
// interactor its mouse; the interactor never renders by itself, the next image does.
class CVTKpipelineBase : public ZplotPipeline {
public:
    CVTKpipelineBase() = default;
    ~CVTKpipelineBase() override;
    CVTKpipelineBase(const CVTKpipelineBase&) = delete;
    CVTKpipelineBase& operator=(const CVTKpipelineBase&) = delete;

    void Attach(CEcDoc* doc) override;
    int IsEnabled() const override { return m_bMade; }
    // On and not made: Make; off and made: Teardown. Nothing is made while the document's
    // sources are not.
    void SetEnabled(int on) override;
    // The render window's size in pixels.
    void OnSize(int cx, int cy);
    PixelImage Image(int width, int height) override;
    int MouseButton(Button button, bool down, int x, int y, unsigned flags) override;
    int MouseMove(int x, int y, unsigned flags) override;
    int MouseWheel(int delta, int x, int y, unsigned flags) override;
    int KeyChar(char c) override;

    virtual void Make();
    virtual void Teardown();
    virtual void Update() = 0;

    // For tests and the benchmark.
    vtkRenderWindow* RenderWindow() const { return m_win; }
    vtkRenderer* PlotRenderer() const { return m_renPlot; }

protected:
    // Sizes the title and the parameter block to their parts of a width x height image.
    void FitTexts(int width, int height);
    // The camera changed since `mtime` (a camera's modification time before an event).
    bool CameraMovedSince(unsigned long mtime) const;
    unsigned long CameraTime() const;

    CEcDoc* m_pDoc = nullptr;
    int m_bMade = 0;
    vtkRenderer* m_renPlot = nullptr;   // the 3-D scene
    vtkRenderer* m_renInfo = nullptr;   // information panel
    vtkRenderer* m_renTitle = nullptr;  // title strip
    vtkRenderer* m_renBack = nullptr;   // white backdrop under the three
    vtkRenderWindow* m_win = nullptr;
    vtkRenderWindowInteractor* m_interactor = nullptr;
    vtkActor2D* m_actTitle = nullptr;
    vtkActor2D* m_actInfo = nullptr;
    vtkTextMapper* m_mapTitle = nullptr;
    vtkTextMapper* m_mapInfo = nullptr;
};

// The 3-D impedance plot: the curve, its floor, back-wall and side-wall projections, the drop
// lines and the cube axes, made from the document's plot sources.
class CVTKpipelineZplot : public CVTKpipelineBase {
public:
    CVTKpipelineZplot() = default;
    ~CVTKpipelineZplot() override;

    void Attach(CEcDoc* doc) override;
    void Make() override;
    void Teardown() override;
    void SyncWithDoc() override;
    void Update() override;
    // Printing: rendered at the page aspect onto the whole page, the window size restored.
    void Draw(DrawContext& dc, int cx, int cy, float aspect) override;
    // The printed image of a cx x cy window on a page of the given aspect. A page narrower
    // than the window sees the scene with a wider camera, so that it shows across what the
    // window shows and nothing is cut at its sides; the camera is put back afterwards. A
    // window with no area counts as the size the plot was last rendered at.
    PixelImage PrintImage(int cx, int cy, float aspect);
    // "r" puts the camera back in its first view.
    int KeyChar(char c) override;

    // For tests.
    const vtkCameraState& CameraState() const { return m_camState; }
    vtkCubeAxesActorQEL* CubeAxes() const { return m_cubeAxes; }
    int CurveShown() const { return m_bCurveShown; }
    vtkActor* Actor(int k) const { return m_actor[k]; }

private:
    void MakeScene();
    void ReportDeadPipeline();

    int m_bProjectionsOnly = 0;
    int m_bCurveShown = 0;
    int m_iFlyMode = 2;       // the cube axes on the furthest triad
    int m_bDeadReported = 0;  // the dead-pipeline message shown since the plot was switched on
    // VTK's copy of the document's sources.
    vtkPolyData* m_polyData[5] = {};
    vtkGlyph3D* m_glyph[4] = {};
    vtkCubeSource* m_glyphCube = nullptr;
    vtkCubeSource* m_outlineCube = nullptr;
    vtkActor* m_actor[5] = {};  // curve, floor, back wall, side wall, drop lines
    vtkPolyDataMapper* m_mapper[5] = {};
    vtkActor* m_glyphActor[4] = {};
    vtkPolyDataMapper* m_glyphMapper[4] = {};
    vtkActor* m_outlineActor = nullptr;
    vtkPolyDataMapper* m_outlineMapper = nullptr;
    vtkCubeAxesActorQEL* m_cubeAxes = nullptr;
    vtkCameraState m_camState;
};

// The program's factory of the view's 3-D plot.
std::unique_ptr<ZplotPipeline> MakeVtkZplotPipeline();
