#include "plot/3d/vtk/vtkCubeAxesActorQEL.h"

#include <vtkAxisActor.h>
#include <vtkCamera.h>
#include <vtkObjectFactory.h>

#include <ostream>

vtkObjectFactoryNewMacro(vtkCubeAxesActorQEL);

bool vtkCubeAxesActorQEL::FirstRenderPending = true;

vtkCubeAxesActorQEL::vtkCubeAxesActorQEL() {
    const double box[6] = {-1, 1, -1, 1, -1, 1};
    for (int i = 0; i < 6; ++i) this->Bounds[i] = box[i];
    this->FlyMode = CLOSEST_TRIAD;
    vtkAxisActor** sets[3] = {this->XAxisActors, this->YAxisActors, this->ZAxisActors};
    for (int i = 0; i < 4; ++i) {
        for (int d = 0; d < 3; ++d) {
            vtkAxisActor* axis = vtkAxisActor::New();
            axis->SetTickVisibility(1);
            axis->SetMinorTicksVisible(1);
            axis->SetLabelVisibility(1);
            axis->SetTitleVisibility(1);
            axis->SetAxisType(d);
            axis->SetAxisPosition(i);
            sets[d][i] = axis;
        }
    }
    this->SetXTitle("X-Axis");
    this->SetYTitle("Y-Axis");
    this->SetZTitle("Z-Axis");
    this->SetXLabelFormat("%-6.4g");
    this->SetYLabelFormat("%-6.4g");
    this->SetZLabelFormat("%-6.4g");
    this->TickLocation = 0;
    this->XAxisVisibility = this->YAxisVisibility = this->ZAxisVisibility = 1;
    this->XAxisTickVisibility = this->YAxisTickVisibility = this->ZAxisTickVisibility = 1;
    this->XAxisMinorTickVisibility = this->YAxisMinorTickVisibility = 1;
    this->ZAxisMinorTickVisibility = 1;
    this->XAxisLabelVisibility = this->YAxisLabelVisibility = this->ZAxisLabelVisibility = 1;
    this->DrawXGridlines = this->DrawYGridlines = this->DrawZGridlines = 0;
    this->CornerOffset = 0.0;
    this->Inertia = 1;
    this->RenderPasses = 0;
    for (int d = 0; d < 3; ++d) this->HeldPositions[d] = 0;
    for (int i = 0; i < 6; ++i) this->TickBounds[i] = static_cast<double>(1e38f);
    for (int k = 0; k < 4; ++k) this->DrawnXAxes[k] = this->DrawnYAxes[k] = this->DrawnZAxes[k] = k;
    this->DrawnXCount = this->DrawnYCount = this->DrawnZCount = 1;
}

vtkCubeAxesActorQEL::~vtkCubeAxesActorQEL() {
    this->SetCamera(nullptr);
    for (int i = 0; i < 4; ++i) {
        this->XAxisActors[i]->Delete();
        this->YAxisActors[i]->Delete();
        this->ZAxisActors[i]->Delete();
    }
    for (char** text :
         {&this->XLabelFormat, &this->YLabelFormat, &this->ZLabelFormat, &this->XTitle,
          &this->XUnits, &this->YTitle, &this->YUnits, &this->ZTitle, &this->ZUnits,
          &this->ActualXLabel, &this->ActualYLabel, &this->ActualZLabel}) {
        delete[] * text;
        *text = nullptr;
    }
}

void vtkCubeAxesActorQEL::SetCamera(vtkCamera* camera) {
    vtkSetObjectBodyMacro(Camera, vtkCamera, camera);
}

void vtkCubeAxesActorQEL::SetBounds(const double b[6]) {
    this->SetBounds(b[0], b[1], b[2], b[3], b[4], b[5]);
}

void vtkCubeAxesActorQEL::SetBounds(double xmin, double xmax, double ymin, double ymax, double zmin,
                                    double zmax) {
    const double b[6] = {xmin, xmax, ymin, ymax, zmin, zmax};
    bool same = true;
    for (int i = 0; i < 6; ++i) same = same && this->Bounds[i] == b[i];
    if (same) return;
    for (int i = 0; i < 6; ++i) this->Bounds[i] = b[i];
    this->Modified();
}

void vtkCubeAxesActorQEL::GetBounds(double b[6]) {
    for (int i = 0; i < 6; ++i) b[i] = this->Bounds[i];
}

void vtkCubeAxesActorQEL::GetBounds(double& xmin, double& xmax, double& ymin, double& ymax,
                                    double& zmin, double& zmax) {
    xmin = this->Bounds[0];
    xmax = this->Bounds[1];
    ymin = this->Bounds[2];
    ymax = this->Bounds[3];
    zmin = this->Bounds[4];
    zmax = this->Bounds[5];
}

int vtkCubeAxesActorQEL::RenderOpaqueGeometry(vtkViewport*) {
    return 0;
}

void vtkCubeAxesActorQEL::ReleaseGraphicsResources(vtkWindow* window) {
    for (int i = 0; i < 4; ++i) {
        this->XAxisActors[i]->ReleaseGraphicsResources(window);
        this->YAxisActors[i]->ReleaseGraphicsResources(window);
        this->ZAxisActors[i]->ReleaseGraphicsResources(window);
    }
}

void vtkCubeAxesActorQEL::ShallowCopy(vtkProp* prop) {
    this->vtkProp::ShallowCopy(prop);
}

void vtkCubeAxesActorQEL::ShallowCopy(vtkCubeAxesActorQEL* actor) {
    this->vtkActor::ShallowCopy(actor);
}

vtkAxisActor* vtkCubeAxesActorQEL::GetAxisActor(int direction, int position) {
    if (position < 0 || position > 3) return nullptr;
    switch (direction) {
        case 0:
            return this->XAxisActors[position];
        case 1:
            return this->YAxisActors[position];
        case 2:
            return this->ZAxisActors[position];
        default:
            return nullptr;
    }
}

int vtkCubeAxesActorQEL::GetDrawnCount(int) const {
    return 0;
}
int vtkCubeAxesActorQEL::GetDrawnPosition(int, int) const {
    return 0;
}

void vtkCubeAxesActorQEL::PrintSelf(ostream& os, vtkIndent indent) {
    this->Superclass::PrintSelf(os, indent);
}
