#include "plot/3d/vtk/VTKpipeline.h"

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCommand.h>
#include <vtkCoordinate.h>
#include <vtkCubeSource.h>
#include <vtkGlyph3D.h>
#include <vtkImageData.h>
#include <vtkInteractorStyleTrackballCamera.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTextMapper.h>
#include <vtkTextProperty.h>
#include <vtkWindowToImageFilter.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/DocDataSet.h"
#include "app/DocPlotState.h"
#include "platform/Ui.h"
#include "plot/3d/Plot3DTexts.h"
#include "results/PerArea.h"
#include "plot/3d/ZplotInfoText.h"
#include "plot/3d/vtk/XDisplay.h"
#include "plot/3d/vtk/vtkCubeAxesActorQEL.h"

namespace {
// Text sizes in points: the title's and the parameter block's, each made smaller when the
// image is too small for it, never below the least.
constexpr int kTitleTextSize = 24, kInfoTextSize = 12, kSmallestTextSize = 4;
}  // namespace

namespace {

template <class T>
void Release(T*& p) {
    if (p) p->Delete();
    p = nullptr;
}

// Render windows of ours alive in the process.
int g_nWindows = 0;

// VTK's X render window ends the process when no display can be opened: before the first
// window the display is tried once, and without one no window is made.
bool DisplayUsable() {
    return g_nWindows > 0 || XDisplayOpens();
}

void NoExit(vtkObject*, unsigned long, void*, void*) {}

// The keys VTK's interactor styles bind to ending the program or to stereo.
bool KeyKeptFromVtk(char c) {
    return c != '\0' && std::strchr("eEqQ3", c) != nullptr;
}

vtkPolyData* MakePolyData(const ZplotPolyData& set) {
    vtkNew<vtkPoints> points;
    for (const ZplotPoint& p : set.points) points->InsertNextPoint(p.x, p.y, p.z);
    vtkPolyData* data = vtkPolyData::New();
    data->SetPoints(points);
    data->AllocateEstimate(1000, 2);  // lines of two points, room grows as they come
    const vtkIdType n = points->GetNumberOfPoints();
    for (const ZplotLine& l : set.lines) {
        if (l.from < 0 || l.to < 0 || l.from >= n || l.to >= n) continue;
        const vtkIdType ids[2] = {l.from, l.to};
        data->InsertNextCell(VTK_LINE, 2, ids);
    }
    return data;
}

}  // namespace

// ---- the frame ---------------------------------------------------------------------------------

CVTKpipelineBase::~CVTKpipelineBase() {
    CVTKpipelineBase::Teardown();
}

void CVTKpipelineBase::Attach(CEcDoc* doc) {
    m_pDoc = doc;
}

void CVTKpipelineBase::SetEnabled(int on) {
    if (on && !m_bMade) {
        if (m_pDoc && PlotStateOf(*m_pDoc).m_bVtkSourceMade) Make();
    } else if (!on && m_bMade) {
        Teardown();
    }
}

void CVTKpipelineBase::Make() {
    if (m_win || !m_pDoc || !PlotStateOf(*m_pDoc).m_bVtkSourceMade || !DisplayUsable()) return;
    m_win = vtkRenderWindow::New();
    ++g_nWindows;
    m_win->SetOffScreenRendering(1);
    m_interactor = vtkRenderWindowInteractor::New();
    m_interactor->SetRenderWindow(m_win);
    // The trackball camera, set outright; the interactor is never started, so it renders
    // nothing itself, and its exit does nothing (no key ends the program).
    vtkNew<vtkInteractorStyleTrackballCamera> style;
    m_interactor->SetInteractorStyle(style);
    vtkNew<vtkCallbackCommand> noExit;
    noExit->SetCallback(NoExit);
    m_interactor->AddObserver(vtkCommand::ExitEvent, noExit);
    m_interactor->UpdateSize(300, 300);

    m_renPlot = vtkRenderer::New();
    m_renInfo = vtkRenderer::New();
    m_renTitle = vtkRenderer::New();
    m_renBack = vtkRenderer::New();
    m_mapTitle = vtkTextMapper::New();
    m_mapInfo = vtkTextMapper::New();
    m_actTitle = vtkActor2D::New();
    m_actInfo = vtkActor2D::New();

    m_renBack->SetViewport(0, 0, 1, 1);
    m_renBack->SetBackground(1, 1, 1);
    m_win->AddRenderer(m_renBack);
    m_renBack->InteractiveOff();
    m_renPlot->SetBackground(m_renBack->GetBackground());
    m_win->AddRenderer(m_renPlot);
    m_win->SetStereoTypeToRedBlue();

    m_actTitle->SetMapper(m_mapTitle);
    vtkTextProperty* title = m_mapTitle->GetTextProperty();
    title->SetColor(0, 0, 0);
    title->SetFontFamilyToTimes();
    title->SetFontSize(kTitleTextSize);
    title->SetJustificationToCentered();
    title->SetVerticalJustificationToTop();
    m_actTitle->GetPositionCoordinate()->SetCoordinateSystemToNormalizedDisplay();
    m_actTitle->GetPositionCoordinate()->SetValue(0.5, 0.95);

    m_actInfo->SetMapper(m_mapInfo);
    vtkTextProperty* info = m_mapInfo->GetTextProperty();
    info->SetColor(0, 0, 0);
    info->SetFontFamilyToArial();
    info->SetFontSize(kInfoTextSize);
    info->SetJustificationToLeft();
    info->SetVerticalJustificationToTop();
    m_actInfo->GetPositionCoordinate()->SetCoordinateSystemToNormalizedDisplay();
    m_actInfo->GetPositionCoordinate()->SetValue(0.8, 0.9);

    m_renPlot->SetViewport(0, 0, 0.79, 0.9);
    m_renInfo->SetViewport(0.79, 0, 1, 1);
    m_win->AddRenderer(m_renInfo);
    m_renInfo->InteractiveOff();
    m_renInfo->SetBackground(m_renPlot->GetBackground());
    m_renTitle->SetViewport(0, 0.9, 0.79, 1);
    m_win->AddRenderer(m_renTitle);
    m_renTitle->InteractiveOff();
    m_renTitle->SetBackground(m_renPlot->GetBackground());

    m_renTitle->AddActor2D(m_actTitle);
    m_renInfo->AddActor2D(m_actInfo);
    m_bMade = 1;
}

void CVTKpipelineBase::Teardown() {
    m_bMade = 0;
    if (m_win) {
        m_win->Finalize();
        --g_nWindows;
    }
    Release(m_interactor);
    Release(m_win);
    Release(m_renPlot);
    Release(m_renInfo);
    Release(m_renTitle);
    Release(m_renBack);
    Release(m_actTitle);
    Release(m_actInfo);
    Release(m_mapTitle);
    Release(m_mapInfo);
}

void CVTKpipelineBase::OnSize(int cx, int cy) {
    if (m_interactor) m_interactor->UpdateSize(std::max(1, cx), std::max(1, cy));
}

namespace {
// The largest size up to `largest` at which the text fits w x h pixels of the viewport; a
// printed page is rendered at the page's shape, often narrower than the window, and the
// parameter block must never lose a digit at the edge.
void FitText(vtkTextMapper* mapper, vtkViewport* viewport, int largest, int w, int h) {
    vtkTextProperty* prop = mapper->GetTextProperty();
    int size = largest;
    for (; size > kSmallestTextSize; --size) {
        prop->SetFontSize(size);
        int extent[2] = {0, 0};
        mapper->GetSize(viewport, extent);
        if (extent[0] <= w && extent[1] <= h) break;
    }
    prop->SetFontSize(size);
}
}  // namespace

void CVTKpipelineBase::FitTexts(int width, int height) {
    // The title is centred at half the width in a strip that ends at 79 %: it has twice 29 %.
    // The parameter block starts at 80 % across, 90 % up, and is kept two pixels off the edge.
    FitText(m_mapTitle, m_renTitle, kTitleTextSize, int(0.58 * width) - 4, int(0.1 * height));
    FitText(m_mapInfo, m_renInfo, kInfoTextSize, width - int(std::ceil(0.8 * width)) - 2, int(0.9 * height));
}

PixelImage CVTKpipelineBase::Image(int width, int height) {
    PixelImage out;
    if (!m_bMade || width < 1 || height < 1) return out;
    OnSize(width, height);
    FitTexts(width, height);
    m_win->Render();
    vtkNew<vtkWindowToImageFilter> grab;
    grab->SetInput(m_win);
    grab->SetInputBufferTypeToRGB();
    grab->ReadFrontBufferOff();
    grab->ShouldRerenderOff();
    grab->Update();
    vtkImageData* image = grab->GetOutput();
    int dims[3] = {};
    image->GetDimensions(dims);
    if (dims[0] < 1 || dims[1] < 1 || image->GetNumberOfScalarComponents() < 3) return out;
    out.width = dims[0];
    out.height = dims[1];
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    const auto* src = static_cast<const unsigned char*>(image->GetScalarPointer());
    const int comps = image->GetNumberOfScalarComponents();
    // VTK's rows run from the bottom up.
    for (int y = 0; y < out.height; ++y) {
        const unsigned char* row = src + size_t(out.height - 1 - y) * size_t(out.width) * comps;
        uint32_t* dst = out.pixels.data() + size_t(y) * size_t(out.width);
        for (int x = 0; x < out.width; ++x, row += comps)
            dst[x] = 0xFF000000u | (uint32_t(row[0]) << 16) | (uint32_t(row[1]) << 8) | row[2];
    }
    return out;
}

unsigned long CVTKpipelineBase::CameraTime() const {
    return m_renPlot ? m_renPlot->GetActiveCamera()->GetMTime() : 0;
}

bool CVTKpipelineBase::CameraMovedSince(unsigned long mtime) const {
    return CameraTime() != mtime;
}

int CVTKpipelineBase::MouseButton(Button button, bool down, int x, int y, unsigned flags) {
    if (!m_bMade) return 0;
    static constexpr unsigned long kEvents[3][2] = {
        {vtkCommand::LeftButtonReleaseEvent, vtkCommand::LeftButtonPressEvent},
        {vtkCommand::MiddleButtonReleaseEvent, vtkCommand::MiddleButtonPressEvent},
        {vtkCommand::RightButtonReleaseEvent, vtkCommand::RightButtonPressEvent},
    };
    const unsigned long before = CameraTime();
    m_interactor->SetEventInformationFlipY(x, y, (flags & kMK_CONTROL) ? 1 : 0,
                                           (flags & kMK_SHIFT) ? 1 : 0);
    m_interactor->InvokeEvent(kEvents[int(button)][down ? 1 : 0], nullptr);
    return CameraMovedSince(before) ? 1 : 0;
}

int CVTKpipelineBase::MouseMove(int x, int y, unsigned flags) {
    if (!m_bMade) return 0;
    const unsigned long before = CameraTime();
    m_interactor->SetEventInformationFlipY(x, y, (flags & kMK_CONTROL) ? 1 : 0,
                                           (flags & kMK_SHIFT) ? 1 : 0);
    m_interactor->InvokeEvent(vtkCommand::MouseMoveEvent, nullptr);
    return CameraMovedSince(before) ? 1 : 0;
}

int CVTKpipelineBase::MouseWheel(int delta, int x, int y, unsigned flags) {
    if (!m_bMade) return 0;
    const unsigned long before = CameraTime();
    m_interactor->SetEventInformationFlipY(x, y, (flags & kMK_CONTROL) ? 1 : 0,
                                           (flags & kMK_SHIFT) ? 1 : 0);
    // One event per wheel step, at least one for a fine-grained wheel.
    const int steps = std::clamp(std::abs(delta) / 120, 1, 50);
    const unsigned long event =
        delta > 0 ? vtkCommand::MouseWheelForwardEvent : vtkCommand::MouseWheelBackwardEvent;
    if (delta != 0)
        for (int i = 0; i < steps; ++i) m_interactor->InvokeEvent(event, nullptr);
    return CameraMovedSince(before) ? 1 : 0;
}

int CVTKpipelineBase::KeyChar(char c) {
    if (!m_bMade || KeyKeptFromVtk(c)) return 0;
    const unsigned long before = CameraTime();
    const char sym[2] = {c, '\0'};
    m_interactor->SetKeyEventInformation(0, 0, c, 1, sym);
    m_interactor->InvokeEvent(vtkCommand::KeyPressEvent, nullptr);
    m_interactor->InvokeEvent(vtkCommand::CharEvent, nullptr);
    m_interactor->InvokeEvent(vtkCommand::KeyReleaseEvent, nullptr);
    return CameraMovedSince(before) ? 1 : 0;
}

// ---- the impedance plot ------------------------------------------------------------------------

CVTKpipelineZplot::~CVTKpipelineZplot() {
    CVTKpipelineZplot::Teardown();
}

void CVTKpipelineZplot::Attach(CEcDoc* doc) {
    CVTKpipelineBase::Attach(doc);
    // The dead-pipeline message is shown once until the document switches the plot off.
    if (doc && !PlotStateOf(*doc).m_b3DPlot) m_bDeadReported = 0;
}

void CVTKpipelineZplot::ReportDeadPipeline() {
    if (m_bDeadReported) return;
    m_bDeadReported = 1;
    AfxMessageBox(Plot3DTexts::kDeadPipeline);
}

void CVTKpipelineZplot::Make() {
    CVTKpipelineBase::Make();
    if (!m_bMade) {
        // Sources not made yet is no fault: the next update of the view tries again.
        if (!m_pDoc || PlotStateOf(*m_pDoc).m_bVtkSourceMade) ReportDeadPipeline();
        return;
    }
    MakeScene();
    m_cubeAxes = vtkCubeAxesActorQEL::New();
    m_cubeAxes->SetCamera(m_renPlot->GetActiveCamera());
    m_cubeAxes->GetProperty()->SetColor(0, 0, 0);

    m_renPlot->AddActor(m_actor[1]);
    m_renPlot->AddActor(m_actor[2]);
    m_renPlot->AddActor(m_actor[3]);
    if (!m_bProjectionsOnly) {
        m_renPlot->AddActor(m_actor[4]);
        m_renPlot->AddActor(m_actor[0]);
        m_bCurveShown = 1;
    }
    m_renPlot->AddActor(m_cubeAxes);
    Update();
}

// VTK's objects for the document's sources: poly data, glyph markers, outline box, their
// mappers and actors. The markers and the outline are made and scaled but never shown; the
// outline's actor measures the scaled data box.
void CVTKpipelineZplot::MakeScene() {
    const ZplotSource& src = PlotStateOf(*m_pDoc).m_zplotSource;
    for (int k = 0; k < 5; ++k) m_polyData[k] = MakePolyData(src.sets[k]);
    m_glyphCube = vtkCubeSource::New();
    m_outlineCube = vtkCubeSource::New();
    const std::array<double, 6> b = src.OutlineBox().Bounds();
    m_outlineCube->SetBounds(b.data());
    for (int k = 0; k < 4; ++k) {
        m_glyph[k] = vtkGlyph3D::New();
        m_glyph[k]->SetInputData(m_polyData[k]);
        m_glyph[k]->SetSourceConnection(m_glyphCube->GetOutputPort());
        m_glyph[k]->SetScaleFactor(src.markerSize);
    }
    for (int k = 0; k < 5; ++k) {
        m_mapper[k] = vtkPolyDataMapper::New();
        m_actor[k] = vtkActor::New();
        m_mapper[k]->SetInputData(m_polyData[k]);
        m_actor[k]->SetMapper(m_mapper[k]);
    }
    for (int k = 0; k < 4; ++k) {
        m_glyphMapper[k] = vtkPolyDataMapper::New();
        m_glyphActor[k] = vtkActor::New();
        m_glyphMapper[k]->SetInputConnection(m_glyph[k]->GetOutputPort());
        m_glyphActor[k]->SetMapper(m_glyphMapper[k]);
    }
    m_outlineMapper = vtkPolyDataMapper::New();
    m_outlineActor = vtkActor::New();
    m_outlineMapper->SetInputConnection(m_outlineCube->GetOutputPort());
    m_outlineActor->SetMapper(m_outlineMapper);
}

void CVTKpipelineZplot::Teardown() {
    CVTKpipelineBase::Teardown();
    for (auto& a : m_actor) Release(a);
    for (auto& m : m_mapper) Release(m);
    for (auto& a : m_glyphActor) Release(a);
    for (auto& m : m_glyphMapper) Release(m);
    Release(m_outlineActor);
    Release(m_outlineMapper);
    Release(m_cubeAxes);
    for (auto& g : m_glyph) Release(g);
    Release(m_glyphCube);
    Release(m_outlineCube);
    for (auto& p : m_polyData) Release(p);
    m_bCurveShown = 0;
    m_camState.Invalidate();
}

void CVTKpipelineZplot::Update() {
    if (!m_win || !m_renPlot || !m_mapper[0] || !m_actor[0] || !m_cubeAxes) {
        AfxMessageBox(Plot3DTexts::kUpdateNullPointer);
        return;
    }
    m_actor[4]->GetProperty()->SetColor(0, 0, 0);
    m_actor[0]->GetProperty()->SetColor(1, 0, 0);
    const double* red = m_actor[0]->GetProperty()->GetColor();
    for (int k = 1; k <= 3; ++k) m_actor[k]->GetProperty()->SetColor(red[0], red[1], red[2]);
    for (vtkActor* g : m_glyphActor) g->GetProperty()->SetColor(red[0], red[1], red[2]);

    if (m_bProjectionsOnly && m_bCurveShown) {
        m_renPlot->RemoveActor(m_actor[0]);
        m_renPlot->RemoveActor(m_actor[4]);
        m_bCurveShown = 0;
    } else if (!m_bProjectionsOnly && !m_bCurveShown) {
        m_renPlot->AddActor(m_actor[0]);
        m_renPlot->AddActor(m_actor[4]);
        m_bCurveShown = 1;
    }
    // Without data points the scene stays empty: nothing to scale, no camera to place.
    if (!m_pDoc || PlotStateOf(*m_pDoc).m_zplotSource.Empty()) return;

    m_outlineMapper->Update();
    double b[6];
    m_outlineMapper->GetBounds(b);
    // All three axes get the length of the x extent: the box becomes a cube. The document
    // pads zero extents; a box that still has none keeps its axis unscaled.
    const double dx = b[1] - b[0];
    auto stretch = [dx](double extent) {
        const double f = dx / extent;
        return std::isfinite(f) && f > 0 ? f : 1.0;
    };
    const double s[3] = {1.0, stretch(b[3] - b[2]), stretch(b[5] - b[4])};
    m_actor[0]->SetScale(s[0], s[1], s[2]);
    m_outlineActor->SetScale(s[0], s[1], s[2]);
    double scale[3], scaled[6];
    m_outlineActor->GetScale(scale);
    m_outlineActor->GetBounds(scaled);
    for (int k = 1; k <= 4; ++k) m_actor[k]->SetScale(s[0], s[1], s[2]);
    for (vtkActor* g : m_glyphActor) g->SetScale(s[0], s[1], s[2]);

    m_cubeAxes->SetBounds(scaled);
    m_cubeAxes->SetScale(scale);
    m_cubeAxes->SetFlyMode(m_iFlyMode);

    vtkCamera* camera = m_renPlot->GetActiveCamera();
    if (!m_camState.IsValid()) {
        m_renPlot->ResetCamera();
        camera->Roll(-30.0);
        camera->Elevation(-60.0);
        m_camState.Save(camera);
    }
    camera->Roll(0.01);
    camera->Roll(-0.01);
    // The view's next image renders the window: the interactor is never started.
}

void CVTKpipelineZplot::SyncWithDoc() {
    if (!m_win || !m_renPlot || !m_cubeAxes || !m_mapTitle || !m_mapInfo || !m_actTitle ||
        !m_actInfo || !m_pDoc) {
        AfxMessageBox(Plot3DTexts::kSyncNullPointer);
        return;
    }
    CEcDoc& doc = *m_pDoc;
    DocPlotState& plot = PlotStateOf(doc);
    DocDataSet& set = DataSetOf(doc);
    if (plot.m_iVtkZplotTypeMade != set.m_iVtkZplotType) {
        Teardown();
        plot.ReleaseZplotSource();
        plot.vtk_makeSource_Zplot(set);
        Make();
        plot.m_iVtkZplotTypeMade = set.m_iVtkZplotType;
        if (!m_bMade) return;
    }
    m_mapTitle->SetInput(ZplotTitleText(doc).c_str());
    // The impedances in the unit the source was built in: per area under Current Density.
    const std::string ohm = ShownQuantityOf(set.m_data).area.Unit("ohm");
    switch (set.m_iVtkZplotType) {
        case kZplotNyquist:
            m_cubeAxes->SetXTitle("Z'");
            m_cubeAxes->SetXUnits(ohm.c_str());
            m_cubeAxes->SetYTitle("log (freq / Hz)");
            m_cubeAxes->SetZTitle("-Z\"");
            m_cubeAxes->SetZUnits(ohm.c_str());
            break;
        case kZplotBode:
            m_cubeAxes->SetXTitle("log (freq / Hz)");
            m_cubeAxes->SetYTitle("Phase");
            m_cubeAxes->SetYUnits("deg");
            m_cubeAxes->SetZTitle("|Z|");
            m_cubeAxes->SetZUnits(ohm.c_str());
            break;
        default:
            AfxMessageBox(Plot3DTexts::kSyncUnknownType);
            break;
    }
    m_mapInfo->SetInput(ZplotInfoText(doc).c_str());
    m_bProjectionsOnly = set.m_bVtkProjectionsOnly;
    Update();
}

PixelImage CVTKpipelineZplot::PrintImage(int cx, int cy, float aspect) {
    if (!m_bMade) return {};
    if (cx < 1 || cy < 1) {
        // A window with no area (hidden, or shrunk to its title): the page is drawn from the
        // size the plot was last rendered at rather than left blank.
        const int* shown = m_win->GetSize();
        cx = shown[0];
        cy = shown[1];
    }
    const SIZE size = ZplotPrintSize(cy, aspect);
    // The camera's angle spans the height: on a narrower image the same angle would cut the
    // scene's sides, the axis labels first.
    const double narrower = cx > 0 && cy > 0 && size.cx > 0 && size.cy > 0
                                ? (double(cx) / cy) / (double(size.cx) / size.cy)
                                : 1.0;
    vtkCamera* camera = m_renPlot->GetActiveCamera();
    const double angle = camera->GetViewAngle(), scale = camera->GetParallelScale();
    const bool widen = std::isfinite(narrower) && narrower > 1.0;
    if (widen) {
        constexpr double kDegree = 3.14159265358979323846 / 180.0;
        const double half = std::atan(std::tan(angle / 2 * kDegree) * narrower) / kDegree;
        camera->SetViewAngle(std::min(2 * half, 179.0));
        camera->SetParallelScale(scale * narrower);
    }
    PixelImage image = Image(size.cx, size.cy);
    if (widen) {
        camera->SetViewAngle(angle);
        camera->SetParallelScale(scale);
    }
    OnSize(cx, cy);
    return image;
}

void CVTKpipelineZplot::Draw(DrawContext& dc, int cx, int cy, float aspect) {
    if (!m_bMade) return;
    const PixelImage image = PrintImage(cx, cy, aspect);
    DrawZplotImage(dc, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES), image);
}

int CVTKpipelineZplot::KeyChar(char c) {
    if (!m_bMade) return 0;
    if (c == 'r' || c == 'R') {
        if (!m_camState.IsValid()) return 0;
        m_camState.Restore(m_renPlot->GetActiveCamera());
        return 1;
    }
    return CVTKpipelineBase::KeyChar(c);
}

// Reached only through the factory that main installs.
std::unique_ptr<ZplotPipeline> MakeVtkZplotPipeline() {
    return std::make_unique<CVTKpipelineZplot>();
}
