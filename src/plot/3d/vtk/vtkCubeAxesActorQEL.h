#pragma once
#include <vtkActor.h>
#include <vtkTimeStamp.h>

#include <iosfwd>

class vtkAxisActor;
class vtkCamera;
class vtkViewport;
class vtkWindow;

// Frames a 3-D plot with labelled axes along the edges of an axis-aligned box. Each direction
// has four parallel edges (one vtkAxisActor each); every render picks the edges to draw from
// the fly mode, most modes following the camera. Labels show data values: the world
// coordinate of a tick divided by this actor's own scale along that axis, so a plot stretched
// into a cube is still labelled in its own units. Position, orientation and scale never move
// the drawn axes.
class vtkCubeAxesActorQEL : public vtkActor {
public:
    vtkTypeMacro(vtkCubeAxesActorQEL, vtkActor);
    void PrintSelf(ostream& os, vtkIndent indent) override;
    static vtkCubeAxesActorQEL* New();

    enum FlyModes {
        OUTER_EDGES = 0,
        CLOSEST_TRIAD = 1,
        FURTHEST_TRIAD = 2,
        STATIC_TRIAD = 3,
        STATIC_EDGES = 4,
    };

    // Drawn only by RenderOpaqueGeometry; nothing translucent.
    virtual int RenderTranslucentAxes(vtkViewport*) { return 0; }
    int RenderOpaqueGeometry(vtkViewport* viewport) override;
    int RenderTranslucentPolygonalGeometry(vtkViewport*) override { return 0; }
    vtkTypeBool HasOpaqueGeometry() override { return 1; }
    vtkTypeBool HasTranslucentPolygonalGeometry() override { return 0; }
    void ReleaseGraphicsResources(vtkWindow* window) override;

    // The framed box (xmin, xmax, ymin, ymax, zmin, zmax); the renderer's camera reset sees it.
    virtual void SetBounds(const double bounds[6]);
    virtual void SetBounds(double xmin, double xmax, double ymin, double ymax, double zmin,
                           double zmax);
    double* GetBounds() VTK_SIZEHINT(6) override { return this->Bounds; }
    void GetBounds(double bounds[6]);
    void GetBounds(double& xmin, double& xmax, double& ymin, double& ymax, double& zmin,
                   double& zmax);

    // The camera that decides the drawn edges; rendering needs one.
    virtual void SetCamera(vtkCamera*);
    vtkGetObjectMacro(Camera, vtkCamera);

    vtkSetClampMacro(FlyMode, int, OUTER_EDGES, STATIC_EDGES);
    vtkGetMacro(FlyMode, int);

    vtkSetStringMacro(XTitle);
    vtkGetStringMacro(XTitle);
    vtkSetStringMacro(XUnits);
    vtkGetStringMacro(XUnits);
    vtkSetStringMacro(YTitle);
    vtkGetStringMacro(YTitle);
    vtkSetStringMacro(YUnits);
    vtkGetStringMacro(YUnits);
    vtkSetStringMacro(ZTitle);
    vtkGetStringMacro(ZTitle);
    vtkSetStringMacro(ZUnits);
    vtkGetStringMacro(ZUnits);

    // printf format of one label value (a double).
    vtkSetStringMacro(XLabelFormat);
    vtkGetStringMacro(XLabelFormat);
    vtkSetStringMacro(YLabelFormat);
    vtkGetStringMacro(YLabelFormat);
    vtkSetStringMacro(ZLabelFormat);
    vtkGetStringMacro(ZLabelFormat);

    // Re-choose the drawn edges only every Inertia-th render.
    vtkSetClampMacro(Inertia, int, 1, VTK_INT_MAX);
    vtkGetMacro(Inertia, int);

    // Kept, printed and copied; the edges always run corner to corner.
    vtkSetMacro(CornerOffset, double);
    vtkGetMacro(CornerOffset, double);

    vtkSetMacro(XAxisVisibility, int);
    vtkGetMacro(XAxisVisibility, int);
    vtkBooleanMacro(XAxisVisibility, int);
    vtkSetMacro(YAxisVisibility, int);
    vtkGetMacro(YAxisVisibility, int);
    vtkBooleanMacro(YAxisVisibility, int);
    vtkSetMacro(ZAxisVisibility, int);
    vtkGetMacro(ZAxisVisibility, int);
    vtkBooleanMacro(ZAxisVisibility, int);
    vtkSetMacro(XAxisLabelVisibility, int);
    vtkGetMacro(XAxisLabelVisibility, int);
    vtkBooleanMacro(XAxisLabelVisibility, int);
    vtkSetMacro(YAxisLabelVisibility, int);
    vtkGetMacro(YAxisLabelVisibility, int);
    vtkBooleanMacro(YAxisLabelVisibility, int);
    vtkSetMacro(ZAxisLabelVisibility, int);
    vtkGetMacro(ZAxisLabelVisibility, int);
    vtkBooleanMacro(ZAxisLabelVisibility, int);
    vtkSetMacro(XAxisTickVisibility, int);
    vtkGetMacro(XAxisTickVisibility, int);
    vtkBooleanMacro(XAxisTickVisibility, int);
    vtkSetMacro(YAxisTickVisibility, int);
    vtkGetMacro(YAxisTickVisibility, int);
    vtkBooleanMacro(YAxisTickVisibility, int);
    vtkSetMacro(ZAxisTickVisibility, int);
    vtkGetMacro(ZAxisTickVisibility, int);
    vtkBooleanMacro(ZAxisTickVisibility, int);
    vtkSetMacro(XAxisMinorTickVisibility, int);
    vtkGetMacro(XAxisMinorTickVisibility, int);
    vtkBooleanMacro(XAxisMinorTickVisibility, int);
    vtkSetMacro(YAxisMinorTickVisibility, int);
    vtkGetMacro(YAxisMinorTickVisibility, int);
    vtkBooleanMacro(YAxisMinorTickVisibility, int);
    vtkSetMacro(ZAxisMinorTickVisibility, int);
    vtkGetMacro(ZAxisMinorTickVisibility, int);
    vtkBooleanMacro(ZAxisMinorTickVisibility, int);
    vtkSetMacro(DrawXGridlines, int);
    vtkGetMacro(DrawXGridlines, int);
    vtkBooleanMacro(DrawXGridlines, int);
    vtkSetMacro(DrawYGridlines, int);
    vtkGetMacro(DrawYGridlines, int);
    vtkBooleanMacro(DrawYGridlines, int);
    vtkSetMacro(DrawZGridlines, int);
    vtkGetMacro(DrawZGridlines, int);
    vtkBooleanMacro(DrawZGridlines, int);

    // Handed unchanged to every axis actor (0 inside, 1 outside, 2 both).
    vtkSetClampMacro(TickLocation, int, 0, 2);
    vtkGetMacro(TickLocation, int);

    // Copies what vtkProp copies.
    void ShallowCopy(vtkProp* prop) override;
    // Copies what vtkActor copies, then the label formats, corner offset, inertia, titles, fly
    // mode, camera and bounds.
    void ShallowCopy(vtkCubeAxesActorQEL* actor);

    // The axis actor of a direction (0 x, 1 y, 2 z) at an edge position (0..3); null outside.
    vtkAxisActor* GetAxisActor(int direction, int position);
    // Positions drawn by the last render for a direction, and how many of them.
    int GetDrawnCount(int direction);
    int GetDrawnPosition(int direction, int k);

protected:
    vtkCubeAxesActorQEL();
    ~vtkCubeAxesActorQEL() override;

    vtkSetStringMacro(ActualXLabel);
    vtkSetStringMacro(ActualYLabel);
    vtkSetStringMacro(ActualZLabel);

    void RebuildAxes(vtkViewport* viewport);
    void ApplyCommonAxisSettings();
    bool UpdateTickSizes(const double b[6]);
    void ComputeTickSpacing(vtkAxisActor* axes[4]);
    void FillAxisLabels(vtkAxisActor* axes[4], const char* format);
    void ComposeAxisTitles();
    void ChooseDrawnAxes(vtkViewport* viewport);

    // Bounds is vtkProp3D's: the box itself, never computed from geometry.
    vtkCamera* Camera = nullptr;
    int FlyMode;
    vtkAxisActor* XAxisActors[4];
    vtkAxisActor* YAxisActors[4];
    vtkAxisActor* ZAxisActors[4];
    char* XTitle = nullptr;
    char* XUnits = nullptr;
    char* YTitle = nullptr;
    char* YUnits = nullptr;
    char* ZTitle = nullptr;
    char* ZUnits = nullptr;
    char* ActualXLabel = nullptr;
    char* ActualYLabel = nullptr;
    char* ActualZLabel = nullptr;
    int TickLocation;
    int XAxisVisibility, YAxisVisibility, ZAxisVisibility;
    int XAxisTickVisibility, YAxisTickVisibility, ZAxisTickVisibility;
    int XAxisMinorTickVisibility, YAxisMinorTickVisibility, ZAxisMinorTickVisibility;
    int XAxisLabelVisibility, YAxisLabelVisibility, ZAxisLabelVisibility;
    int DrawXGridlines, DrawYGridlines, DrawZGridlines;
    char* XLabelFormat = nullptr;
    char* YLabelFormat = nullptr;
    char* ZLabelFormat = nullptr;
    double CornerOffset;
    int Inertia;
    int RenderPasses;
    int HeldPositions[3];
    vtkTimeStamp AxesBuildTime;
    double TickBounds[6];
    int DrawnXAxes[4], DrawnYAxes[4], DrawnZAxes[4];
    int DrawnXCount, DrawnYCount, DrawnZCount;

    // Cleared by the first render of any cube-axes actor in the process.
    static bool FirstRenderPending;

private:
    // The four axis actors of a direction; the drawn positions of a direction and their count.
    vtkAxisActor** Axes(int direction);
    int* Drawn(int direction, int*& count);

    vtkCubeAxesActorQEL(const vtkCubeAxesActorQEL&) = delete;
    void operator=(const vtkCubeAxesActorQEL&) = delete;
};
