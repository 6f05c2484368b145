/*
 * Draws labelled axes around an axis-aligned box with twelve vtkAxisActor objects, four parallel
 * edges for each of x, y and z. A render rebuilds these objects if the actor has changed since the
 * last build, chooses the edges to show, then renders them. The rebuild sets colours, flags, end
 * points, ranges and titles, but recomputes ticks, labels and text scales only when the box
 * differs from the last one used. The choice follows the fly mode and, outside the static modes,
 * the camera. Axes, Drawn and FlagsOf let the other methods loop over directions 0, 1 and 2.
 */
#include "plot/3d/vtk/vtkCubeAxesActorQEL.h"

#include <vtkAxisActor.h>
#include <vtkCamera.h>
#include <vtkCoordinate.h>
#include <vtkObjectFactory.h>
#include <vtkProperty.h>
#include <vtkStringArray.h>
#include <vtkTextProperty.h>
#include <vtkViewport.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "plot/3d/CubeAxesMath.h"
#include "plot/3d/Plot3DTexts.h"

vtkObjectFactoryNewMacro(vtkCubeAxesActorQEL);

// One flag for the whole process, not one per actor. A render that stops for lack of a camera
// leaves it set.
bool vtkCubeAxesActorQEL::FirstRenderPending = true;

namespace {

const char* OnOff(int flag) {
    return flag ? "On" : "Off";
}
// Streaming a null char pointer is undefined behaviour, and titles, units and formats may be null,
// so PrintSelf passes them through here.
const char* OrNone(const char* text) {
    return text ? text : "(none)";
}

// The title has no flag of its own and follows the labels. The visibility of the axis line is left
// alone.
void ShowMarks(vtkAxisActor* axis, int labels, int ticks, int minorTicks) {
    axis->SetLabelVisibility(labels);
    axis->SetTitleVisibility(labels);
    axis->SetTickVisibility(ticks);
    axis->SetMinorTicksVisible(minorTicks);
}

// Bare gridline partner of a drawn edge: the line only.
void StripMarks(vtkAxisActor* axis) {
    ShowMarks(axis, 0, 0, 0);
}

// One line per direction: before + "X" (or "Y", "Z") + after + value.
template <class T>
void PrintPerDirection(ostream& os, vtkIndent indent, const char* before, const char* after,
                       const T (&values)[3]) {
    // Indexing the literal gives the direction's letter, so "Draw", "Gridlines: " and d = 1 print
    // as "DrawYGridlines: ".
    for (int d = 0; d < 3; ++d) os << indent << before << "XYZ"[d] << after << values[d] << "\n";
}

}  // namespace

// Creates all twelve axis actors up front, so the other methods can use Axes(d)[i] without a null
// check. The number members have no initialiser in the class and must get their values here.
vtkCubeAxesActorQEL::vtkCubeAxesActorQEL() {
    const double box[6] = {-1, 1, -1, 1, -1, 1};
    std::copy(box, box + 6, this->Bounds);
    this->FlyMode = CLOSEST_TRIAD;
    for (int i = 0; i < 4; ++i) {
        for (int d = 0; d < 3; ++d) {
            vtkAxisActor* axis = vtkAxisActor::New();
            axis->SetTickVisibility(1);
            axis->SetMinorTicksVisible(1);
            axis->SetLabelVisibility(1);
            axis->SetTitleVisibility(1);
            // The type is the direction and the position is the edge index. ComputeTickSpacing and
            // FillAxisLabels read the type back to pick the scale component.
            axis->SetAxisType(d);
            axis->SetAxisPosition(i);
            this->Axes(d)[i] = axis;
        }
    }
    this->SetXTitle(Plot3DTexts::kCubeAxesTitles[0]);
    this->SetYTitle(Plot3DTexts::kCubeAxesTitles[1]);
    this->SetZTitle(Plot3DTexts::kCubeAxesTitles[2]);
    this->SetXLabelFormat(Plot3DTexts::kCubeAxesLabelFormat);
    this->SetYLabelFormat(Plot3DTexts::kCubeAxesLabelFormat);
    this->SetZLabelFormat(Plot3DTexts::kCubeAxesLabelFormat);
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
    std::fill(this->HeldPositions, this->HeldPositions + 3, 0);
    // UpdateTickSizes compares the box with these values to decide whether ticks and labels must
    // be computed.
    std::fill(this->TickBounds, this->TickBounds + 6, cubeaxes::kSearchStart);
    // Each list starts as 0, 1, 2, 3 with a count of 1, so position 0 is reported until a render
    // chooses.
    for (int k = 0; k < 4; ++k) this->DrawnXAxes[k] = this->DrawnYAxes[k] = this->DrawnZAxes[k] = k;
    this->DrawnXCount = this->DrawnYCount = this->DrawnZCount = 1;
}

vtkCubeAxesActorQEL::~vtkCubeAxesActorQEL() {
    // Gives back the reference to the camera that SetCamera took.
    this->SetCamera(nullptr);
    for (int i = 0; i < 4; ++i)
        for (int d = 0; d < 3; ++d) {
            this->Axes(d)[i]->Delete();
            this->Axes(d)[i] = nullptr;
        }
    for (char** text :
         {&this->XLabelFormat, &this->YLabelFormat, &this->ZLabelFormat, &this->XTitle,
          &this->XUnits, &this->YTitle, &this->YUnits, &this->ZTitle, &this->ZUnits,
          &this->ActualXLabel, &this->ActualYLabel, &this->ActualZLabel}) {
        // The VTK string setters allocate with new[], so delete[] is the match. It accepts null
        // for texts that were not set.
        delete[] * text;
        *text = nullptr;
    }
}

// There is no range check: callers must pass 0, 1 or 2. The result is the member array itself, so
// writing through it, as the constructor does, changes the actor.
vtkAxisActor** vtkCubeAxesActorQEL::Axes(int direction) {
    vtkAxisActor** sets[3] = {this->XAxisActors, this->YAxisActors, this->ZAxisActors};
    return sets[direction];
}

// Returns the position list and points count at the matching member, so ChooseDrawnAxes can write
// both. Entries at or past the count are not part of the current choice.
int* vtkCubeAxesActorQEL::Drawn(int direction, int*& count) {
    int* counts[3] = {&this->DrawnXCount, &this->DrawnYCount, &this->DrawnZCount};
    int* drawn[3] = {this->DrawnXAxes, this->DrawnYAxes, this->DrawnZAxes};
    count = counts[direction];
    return drawn[direction];
}

// A direction other than 0 or 1 gets the z flags. The values are given by position, so their order
// must stay in step with DirectionFlags.
vtkCubeAxesActorQEL::DirectionFlags vtkCubeAxesActorQEL::FlagsOf(int direction) const {
    switch (direction) {
        case 0:
            return {this->XAxisVisibility, this->XAxisLabelVisibility, this->XAxisTickVisibility,
                    this->XAxisMinorTickVisibility, this->DrawXGridlines};
        case 1:
            return {this->YAxisVisibility, this->YAxisLabelVisibility, this->YAxisTickVisibility,
                    this->YAxisMinorTickVisibility, this->DrawYGridlines};
        default:
            return {this->ZAxisVisibility, this->ZAxisLabelVisibility, this->ZAxisTickVisibility,
                    this->ZAxisMinorTickVisibility, this->DrawZGridlines};
    }
}

// The VTK macro takes a reference on the new camera, releases the old one and marks the actor
// modified, all only if the pointer differs.
void vtkCubeAxesActorQEL::SetCamera(vtkCamera* camera) {
    vtkSetObjectBodyMacro(Camera, vtkCamera, camera);
}

void vtkCubeAxesActorQEL::SetBounds(const double b[6]) {
    this->SetBounds(b[0], b[1], b[2], b[3], b[4], b[5]);
}

void vtkCubeAxesActorQEL::SetBounds(double xmin, double xmax, double ymin, double ymax, double zmin,
                                    double zmax) {
    const double b[6] = {xmin, xmax, ymin, ymax, zmin, zmax};
    // Equal bounds return before Modified, so setting the same box at every frame causes no
    // rebuild.
    if (std::equal(b, b + 6, this->Bounds)) return;
    vtkDebugMacro(<< "setting Bounds to (" << xmin << ", " << xmax << ", " << ymin << ", " << ymax
                  << ", " << zmin << ", " << zmax << ")");
    std::copy(b, b + 6, this->Bounds);
    this->Modified();
}

void vtkCubeAxesActorQEL::GetBounds(double b[6]) {
    std::copy(this->Bounds, this->Bounds + 6, b);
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

// The order of steps matters: a rebuild gives all edges their marks back, so ChooseDrawnAxes must
// come after it to strip the gridline partners. Without a camera nothing is built or chosen and
// the result is 0.
int vtkCubeAxesActorQEL::RenderOpaqueGeometry(vtkViewport* viewport) {
    if (!this->Camera) {
        vtkErrorMacro(<< Plot3DTexts::kCubeAxesNoCamera);
        return 0;
    }
    this->RebuildAxes(viewport);
    // The first actor to get this far force-builds all twelve of its axes, whether they will be
    // drawn or not.
    if (FirstRenderPending) {
        for (int i = 0; i < 4; ++i)
            for (int d = 0; d < 3; ++d) this->Axes(d)[i]->BuildAxis(viewport, true);
        FirstRenderPending = false;
    }
    this->ChooseDrawnAxes(viewport);
    int rendered = 0;
    for (int d = 0; d < 3; ++d) {
        // Visibility is applied here and not in the choice, so the drawn lists are filled for a
        // hidden direction too.
        if (!this->FlagsOf(d).visibility) continue;
        int* count;
        const int* drawn = this->Drawn(d, count);
        for (int k = 0; k < *count; ++k)
            rendered += this->Axes(d)[drawn[k]]->RenderOpaqueGeometry(viewport);
    }
    return rendered;
}

// Releases all twelve, since earlier renders may have drawn edges that are not in the current
// choice.
void vtkCubeAxesActorQEL::ReleaseGraphicsResources(vtkWindow* window) {
    for (int i = 0; i < 4; ++i)
        for (int d = 0; d < 3; ++d) this->Axes(d)[i]->ReleaseGraphicsResources(window);
}

// Does nothing while the build stamp is newer than the actor's modification time, which for a
// vtkActor also takes in its property. The stamp starts at zero, so the first render builds.
void vtkCubeAxesActorQEL::RebuildAxes(vtkViewport*) {
    // A camera move alone never comes here: the edge choice follows the camera by itself.
    if (this->GetMTime() < this->AxesBuildTime.GetMTime()) return;
    this->ApplyCommonAxisSettings();
    cubeaxes::Box b;
    std::copy(this->Bounds, this->Bounds + 6, b.begin());
    // Must run before the pointers below are read, because it may replace the strings they point
    // to.
    this->ComposeAxisTitles();
    const char* titles[3] = {this->ActualXLabel, this->ActualYLabel, this->ActualZLabel};
    for (int i = 0; i < 4; ++i)
        for (int d = 0; d < 3; ++d) {
            vtkAxisActor* axis = this->Axes(d)[i];
            axis->SetAxisPosition(i);
            const auto ends = cubeaxes::EdgeEnds(d, i, b);
            axis->GetPoint1Coordinate()->SetValue(ends[0][0], ends[0][1], ends[0][2]);
            axis->GetPoint2Coordinate()->SetValue(ends[1][0], ends[1][1], ends[1][2]);
            // The range is the box's own extent in this direction, so a range value and a world
            // coordinate are the same number along the edge.
            axis->SetRange(b[2 * d], b[2 * d + 1]);
            axis->SetTitle(titles[d]);
        }
    // Needs the ranges and end points set above: the tick spacing reads the range, and the label
    // texts read the second end point. Text lengths are measured afterwards because they depend on
    // the new labels.
    if (this->UpdateTickSizes(b.data())) {
        // Half the box's extent in each direction, which is 1 each for the default box.
        const double half[3] = {(b[1] - b[0]) * 0.5, (b[3] - b[2]) * 0.5, (b[5] - b[4]) * 0.5};
        double labelLength = 0.0, titleLength = 0.0;
        for (int d = 0; d < 3; ++d) {
            // The four edges of a direction carry the same labels and title, so edge 0 stands for
            // all. The longest text of the three directions sets one common scale.
            labelLength = std::max(labelLength, this->Axes(d)[0]->ComputeMaxLabelLength(half));
            titleLength = std::max(titleLength, this->Axes(d)[0]->ComputeTitleLength(half));
        }
        // A null pointer and an empty text both count as no units.
        const bool xUnitsShown = this->XUnits && *this->XUnits;
        const cubeaxes::TextScales scales =
            cubeaxes::ComputeTextScales(b, labelLength, titleLength, xUnitsShown);
        for (int i = 0; i < 4; ++i) {
            for (int d = 0; d < 3; ++d) this->Axes(d)[i]->SetLabelScale(scales.label);
            for (int d = 0; d < 3; ++d) this->Axes(d)[i]->SetTitleScale(scales.title);
        }
    }
    // Stamped last on purpose: the title and property changes above can raise the actor's own
    // modification time, and an earlier stamp would make the next render rebuild for nothing.
    this->AxesBuildTime.Modified();
}

// Full ambient and no diffuse light show the colour as it is, independent of the lights. This
// writes into the actor's own property, so a caller's ambient and diffuse values are replaced at a
// rebuild.
void vtkCubeAxesActorQEL::ApplyCommonAxisSettings() {
    vtkProperty* prop = this->GetProperty();
    prop->SetAmbient(1.0);
    prop->SetDiffuse(0.0);
    // An axis draws its lines and texts with properties of its own, which keep their colour
    // whatever property it is given: hand the shared colour to each of them.
    const double* color = prop->GetColor();
    for (int i = 0; i < 4; ++i)
        for (int d = 0; d < 3; ++d) {
            vtkAxisActor* axis = this->Axes(d)[i];
            const DirectionFlags flags = this->FlagsOf(d);
            axis->SetCamera(this->Camera);
            axis->SetProperty(prop);
            for (vtkProperty* lines :
                 {axis->GetAxisMainLineProperty(), axis->GetAxisMajorTicksProperty(),
                  axis->GetAxisMinorTicksProperty(), axis->GetGridlinesProperty(),
                  axis->GetInnerGridlinesProperty()}) {
                lines->SetColor(color[0], color[1], color[2]);
                lines->SetAmbient(1.0);
                lines->SetDiffuse(0.0);
            }
            axis->GetTitleTextProperty()->SetColor(color[0], color[1], color[2]);
            axis->GetLabelTextProperty()->SetColor(color[0], color[1], color[2]);
            axis->SetTickLocation(this->TickLocation);
            axis->SetDrawGridlines(flags.gridlines);
            axis->SetBounds(this->Bounds);
            axis->AxisVisibilityOn();
            // Also restores the marks of edges that ChooseDrawnAxes had stripped.
            ShowMarks(axis, flags.label, flags.tick, flags.minorTick);
        }
}

// Returns whether the box differs from the one last used. Spacing and labels are redone for
// changed directions only: going from 0..1 to 0..2 in x leaves the y labels alone. The tick size
// comes from the whole box, so all twelve axes get it after a change in one direction.
bool vtkCubeAxesActorQEL::UpdateTickSizes(const double b[6]) {
    bool changed[3];
    for (int d = 0; d < 3; ++d)
        changed[d] =
            b[2 * d] != this->TickBounds[2 * d] || b[2 * d + 1] != this->TickBounds[2 * d + 1];
    if (!changed[0] && !changed[1] && !changed[2]) return false;
    const char* formats[3] = {this->XLabelFormat, this->YLabelFormat, this->ZLabelFormat};
    for (int d = 0; d < 3; ++d) {
        if (!changed[d]) continue;
        // Spacing goes first, because FillAxisLabels reads the major start and step stored here.
        this->ComputeTickSpacing(this->Axes(d));
        this->FillAxisLabels(this->Axes(d), formats[d]);
    }
    std::copy(b, b + 6, this->TickBounds);
    cubeaxes::Box box;
    std::copy(b, b + 6, box.begin());
    const double major = cubeaxes::MajorTickSize(box);
    for (int i = 0; i < 4; ++i)
        for (int d = 0; d < 3; ++d) {
            vtkAxisActor* axis = this->Axes(d)[i];
            axis->SetMajorTickSize(major);
            axis->SetMinorTickSize(major * 0.5);
            axis->SetGridlineXLength(b[1] - b[0]);
            axis->SetGridlineYLength(b[3] - b[2]);
            axis->SetGridlineZLength(b[5] - b[4]);
        }
    return true;
}

// Takes the four axes of one direction and reads range and type from the first. With a scale of 2
// and a box from 0 to 10, the spacing is sought for 0 to 5, and a data step of 1 becomes 2 in the
// box.
void vtkCubeAxesActorQEL::ComputeTickSpacing(vtkAxisActor* axes[4]) {
    const double* range = axes[0]->GetRange();
    // The range is in the scaled box; the ticks fall on round data values, so the spacing is
    // found in data units and scaled back into the box (the labels undo the scale).
    const double scale = this->GetScale()[axes[0]->GetAxisType()];
    // A zero, negative, infinite or NaN scale is replaced by 1, which also rules out a division by
    // zero below.
    const double s = (scale > 0.0 && std::isfinite(scale)) ? scale : 1.0;
    cubeaxes::TickSpacing t = cubeaxes::ComputeTickSpacing(range[0] / s, range[1] / s);
    t.majorStep *= s;
    t.minorStep *= s;
    t.firstMajor *= s;
    t.firstMinor *= s;
    for (int k = 0; k < 4; ++k) {
        const int type = axes[k]->GetAxisType();
        axes[k]->SetMinorStart(t.firstMinor);
        axes[k]->SetMajorStart(type, t.firstMajor);
        axes[k]->SetDeltaMinor(t.minorStep);
        axes[k]->SetDeltaMajor(type, t.majorStep);
        // The axis places its ticks by the range values; the world values above serve only
        // its inner gridlines. The range is the box itself, so both take the same numbers.
        axes[k]->SetMinorRangeStart(t.firstMinor);
        axes[k]->SetMajorRangeStart(t.firstMajor);
        axes[k]->SetDeltaRangeMinor(t.minorStep);
        axes[k]->SetDeltaRangeMajor(t.majorStep);
    }
}

// Builds one list of texts for all four parallel edges. With a scale of 2 the factor is 0.5, so a
// tick at world coordinate 4 reads 2.
void vtkCubeAxesActorQEL::FillAxisLabels(vtkAxisActor* axes[4], const char* format) {
    const double* scale = this->GetScale();
    const int type = axes[0]->GetAxisType();
    // Labels show data values; a scale that cannot be undone leaves world values.
    const double s = scale[type];
    const double factor = (s != 0.0 && std::isfinite(s)) ? 1.0 / s : 1.0;
    const double start = axes[0]->GetMajorStart(type);
    const double step = axes[0]->GetDeltaMajor(type);
    const double end = axes[0]->GetPoint2Coordinate()->GetValue()[type];
    const std::vector<std::string> texts = cubeaxes::AxisLabels(start, step, end, factor, format);
    vtkStringArray* labels = vtkStringArray::New();
    labels->SetNumberOfValues(static_cast<vtkIdType>(texts.size()));
    for (size_t j = 0; j < texts.size(); ++j) labels->SetValue(static_cast<vtkIdType>(j), texts[j]);
    for (int k = 0; k < 4; ++k) axes[k]->SetLabels(labels);
    // Drops the reference that New gave this method.
    labels->Delete();
}

// The setters copy the text, so the temporary string behind c_str() may end with its statement.
void vtkCubeAxesActorQEL::ComposeAxisTitles() {
    this->SetActualXLabel(cubeaxes::ComposeTitle(this->XTitle, this->XUnits).c_str());
    this->SetActualYLabel(cubeaxes::ComposeTitle(this->YTitle, this->YUnits).c_str());
    this->SetActualZLabel(cubeaxes::ComposeTitle(this->ZTitle, this->ZUnits).c_str());
}

// Fills the position list and count of each direction. The two static modes return early, without
// projecting the box or counting a render pass.
void vtkCubeAxesActorQEL::ChooseDrawnAxes(vtkViewport* viewport) {
    if (this->FlyMode == STATIC_EDGES) {
        for (int d = 0; d < 3; ++d) {
            int* count;
            int* drawn = this->Drawn(d, count);
            for (int k = 0; k < 4; ++k) drawn[k] = k;
            *count = 4;
        }
        return;
    }
    if (this->FlyMode == STATIC_TRIAD) {
        for (int d = 0; d < 3; ++d) {
            int* count;
            int* drawn = this->Drawn(d, count);
            drawn[0] = 0;
            *count = 1;
            // Position 2 joins as a bare partner only when this direction has gridlines.
            if (this->FlagsOf(d).gridlines) {
                drawn[1] = 2;
                *count = 2;
                StripMarks(this->Axes(d)[2]);
            }
        }
        return;
    }
    cubeaxes::ProjectedCorners corners;
    // The bits of c select the corner: bit 0 for x, bit 1 for y, bit 2 for z, where 1 means the
    // maximum. Corner 5, binary 101, is (xmax, ymin, zmax).
    for (int c = 0; c < 8; ++c) {
        viewport->SetWorldPoint(this->Bounds[c & 1], this->Bounds[2 + ((c >> 1) & 1)],
                                this->Bounds[4 + ((c >> 2) & 1)], 1.0);
        viewport->WorldToDisplay();
        const double* p = viewport->GetDisplayPoint();
        corners[c] = {p[0], p[1], p[2]};
    }
    // On a pass that is not due, HeldPositions keeps the previous choice, so the edges stay put
    // even if the camera has moved.
    if (cubeaxes::CountRenderPass(this->RenderPasses, this->Inertia)) {
        const cubeaxes::Positions chosen = cubeaxes::ChooseEdgePositions(this->FlyMode, corners);
        std::copy(chosen.begin(), chosen.end(), this->HeldPositions);
    }
    for (int d = 0; d < 3; ++d) {
        int* count;
        int* drawn = this->Drawn(d, count);
        // Wraps any integer into 0..3: 5 gives 1 and -1 gives 3. A plain % would leave -1 negative
        // and index before the array.
        drawn[0] = ((this->HeldPositions[d] % 4) + 4) % 4;
        *count = 1;
        if (this->FlagsOf(d).gridlines) {
            // The partner is two positions on, so 3 pairs with 1 and an edge is never its own
            // partner.
            drawn[1] = (drawn[0] + 2) % 4;
            *count = 2;
            StripMarks(this->Axes(d)[drawn[1]]);
        }
    }
    // An edge that served as a bare gridline partner gets its marks back once it is drawn.
    for (int d = 0; d < 3; ++d) {
        int* count;
        const DirectionFlags flags = this->FlagsOf(d);
        ShowMarks(this->Axes(d)[this->Drawn(d, count)[0]], flags.label, flags.tick,
                  flags.minorTick);
    }
}

// The qualified call skips what vtkActor would copy, so the scale, for one, stays as it was.
void vtkCubeAxesActorQEL::ShallowCopy(vtkProp* prop) {
    this->vtkProp::ShallowCopy(prop);
}

// Overload, not override: the static type of the argument selects it. The argument must not be
// null. The camera is shared under a reference of its own, while the strings are copied.
void vtkCubeAxesActorQEL::ShallowCopy(vtkCubeAxesActorQEL* actor) {
    this->vtkActor::ShallowCopy(actor);
    this->SetXLabelFormat(actor->GetXLabelFormat());
    this->SetYLabelFormat(actor->GetYLabelFormat());
    this->SetZLabelFormat(actor->GetZLabelFormat());
    this->SetCornerOffset(actor->GetCornerOffset());
    this->SetInertia(actor->GetInertia());
    this->SetXTitle(actor->GetXTitle());
    this->SetYTitle(actor->GetYTitle());
    this->SetZTitle(actor->GetZTitle());
    this->SetFlyMode(actor->GetFlyMode());
    this->SetCamera(actor->GetCamera());
    this->SetBounds(actor->GetBounds());
}

vtkAxisActor* vtkCubeAxesActorQEL::GetAxisActor(int direction, int position) {
    if (direction < 0 || direction > 2 || position < 0 || position > 3) return nullptr;
    return this->Axes(direction)[position];
}

int vtkCubeAxesActorQEL::GetDrawnCount(int direction) {
    if (direction < 0 || direction > 2) return 0;
    int* count;
    this->Drawn(direction, count);
    return *count;
}

// Checks k against the list's size of 4, not against the count. Ask GetDrawnCount first, since
// only entries below it belong to the choice.
int vtkCubeAxesActorQEL::GetDrawnPosition(int direction, int k) {
    if (direction < 0 || direction > 2 || k < 0 || k > 3) return -1;
    int* count;
    return this->Drawn(direction, count)[k];
}

// The tests compare this text literally from "Bounds: " on, trailing space included, so wording
// and order are fixed.
void vtkCubeAxesActorQEL::PrintSelf(ostream& os, vtkIndent indent) {
    this->Superclass::PrintSelf(os, indent);
    const double* b = this->Bounds;
    os << indent << "Bounds: \n";
    os << indent << "  Xmin,Xmax: (" << b[0] << ", " << b[1] << ")\n";
    os << indent << "  Ymin,Ymax: (" << b[2] << ", " << b[3] << ")\n";
    os << indent << "  Zmin,Zmax: (" << b[4] << ", " << b[5] << ")\n";
    if (this->Camera) {
        os << indent << "Camera:\n";
        this->Camera->PrintSelf(os, indent.GetNextIndent());
    } else {
        os << indent << "Camera: (none)\n";
    }
    os << indent << "Fly Mode: " << cubeaxes::FlyModeName(this->FlyMode) << "\n";
    DirectionFlags f[3];
    for (int d = 0; d < 3; ++d) f[d] = this->FlagsOf(d);
    const char* const titles[3] = {OrNone(this->XTitle), OrNone(this->YTitle),
                                   OrNone(this->ZTitle)};
    const char* const visible[3] = {OnOff(f[0].visibility), OnOff(f[1].visibility),
                                    OnOff(f[2].visibility)};
    const char* const formats[3] = {OrNone(this->XLabelFormat), OrNone(this->YLabelFormat),
                                    OrNone(this->ZLabelFormat)};
    PrintPerDirection(os, indent, "", " Axis Title: ", titles);
    PrintPerDirection(os, indent, "", " Axis Visibility: ", visible);
    PrintPerDirection(os, indent, "", " Axis Label Format: ", formats);
    os << indent << "Inertia: " << this->Inertia << "\n";
    os << indent << "Corner Offset: " << this->CornerOffset << "\n";
    const char* const ticks[3] = {OnOff(f[0].tick), OnOff(f[1].tick), OnOff(f[2].tick)};
    const char* const minor[3] = {OnOff(f[0].minorTick), OnOff(f[1].minorTick),
                                  OnOff(f[2].minorTick)};
    const char* const labels[3] = {OnOff(f[0].label), OnOff(f[1].label), OnOff(f[2].label)};
    const char* const units[3] = {OrNone(this->XUnits), OrNone(this->YUnits), OrNone(this->ZUnits)};
    // Gridline flags print as plain integers, not as On or Off.
    const int gridlines[3] = {f[0].gridlines, f[1].gridlines, f[2].gridlines};
    PrintPerDirection(os, indent, "", "AxisTickVisibility: ", ticks);
    PrintPerDirection(os, indent, "", "AxisMinorTickVisibility: ", minor);
    PrintPerDirection(os, indent, "", "AxisLabelVisibility: ", labels);
    PrintPerDirection(os, indent, "", "Units: ", units);
    os << indent << "TickLocation: " << this->TickLocation << "\n";
    PrintPerDirection(os, indent, "Draw", "Gridlines: ", gridlines);
}
