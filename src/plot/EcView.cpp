// The view object: construction, surface attachment, printing protocol, axis reversal, grid
// layout and the data-to-page conversion the plot texts and the interaction code share.
#include "app/DisplayFields.h"
#include "plot/EcView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/AppIds.h"
#include "app/DocHost.h"
#include "app/DocDataSet.h"
#include "app/DocPlotState.h"
#include "app/DocViews.h"
#include "app/FrameLink.h"
#include "app/Globals.h"
#include "datafile/DataRecord.h"
#include "plot/3d/ImpPlot3D.h"
#include "plot/3d/ImpPlot3DTexts.h"
#include "results/PerArea.h"
#include "plot/PanelSearchCache.h"
#include "plot/SeriesRecordCache.h"
#include "plot/ViewPaint.h"
#include "plot/ViewTexts.h"
#include "plot/3d/ZplotPipeline.h"
#include "platform/PrintFailure.h"
#include "platform/RecordingDrawContext.h"
#include "platform/Ui.h"
#include "platform/ViewSurface.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

int g_bCopyToClipboard = 0;
CEcView* g_pContextMenuView = nullptr;

void ResetViewGlobalsForTests() {
    g_bSyncToolbarOnPaint = 0;
    g_bEditMechanismPending = 0;
    g_bCopyToClipboard = 0;
    Modes().SetEditorMouse(false);
}

namespace {
// Every view alive, for the commands that ask what a document's window shows.
std::vector<CEcView*>& LiveViews() {
    static std::vector<CEcView*> views;
    return views;
}
}  // namespace

CEcView::CEcView(CEcDoc& doc)
    : m_pZplot(MakeZplotPipeline()), m_impPlot3D(std::make_unique<CImpPlot3D>()),
      m_pDoc(&doc) {
    ++g_nViewCount;
    LiveViews().push_back(this);
}

CEcView::~CEcView() {
    if (g_pContextMenuView == this) g_pContextMenuView = nullptr;
    Detach();
    --g_nViewCount;
    std::erase(LiveViews(), this);
}

const CEcView* CEcView::LastPaintedViewOf(const CEcDoc& doc) {
    const CEcView* last = nullptr;
    for (const CEcView* v : LiveViews())
        if (v->m_pDoc == &doc && v->m_nPaintStamp > 0 &&
            (!last || v->m_nPaintStamp > last->m_nPaintStamp))
            last = v;
    return last;
}

AxisLimits OfferedAxisLimits(const CEcDoc& doc) {
    const EcParamBlock& s = DataSetOf(doc).m_setup;
    AxisLimits offered = AxisLimitsOf(s);
    const CEcView* view = CEcView::LastPaintedViewOf(doc);
    if (!view) return offered;
    if (!Disp::XFreeze(s)) offered.xMin = view->m_autoAxes.xMin, offered.xMax = view->m_autoAxes.xMax;
    if (!Disp::YFreeze(s)) offered.yMin = view->m_autoAxes.yMin, offered.yMax = view->m_autoAxes.yMax;
    return offered;
}

void CEcView::Attach(ViewSurface& surface) {
    Detach();
    m_pSurface = &surface;
    surface.SetPaintHandler([this](DrawContext& dc) { OnDraw(dc); });
    ViewsOf(*m_pDoc).AddView(&surface);
}

void CEcView::Detach() {
    if (!m_pSurface) return;
    m_pSurface->SetPaintHandler({});
    ViewsOf(*m_pDoc).RemoveView(m_pSurface);
    m_pSurface = nullptr;
}

void CEcView::OnUpdate() {
    if (m_pSurface) m_pSurface->Invalidate();
}

int CEcView::ClientWidth(const DrawContext& dc) const {
    return m_pSurface ? m_pSurface->Width() : dc.GetDeviceCaps(HORZRES);
}

int CEcView::ClientHeight(const DrawContext& dc) const {
    return m_pSurface ? m_pSurface->Height() : dc.GetDeviceCaps(VERTRES);
}

// ---- printing ---------------------------------------------------------------------------------

int CEcView::OnPreparePrinting(CPrintInfo& info) {
    m_bPrinting = 1;
    info.m_nMaxPage = 1;
    // The default printer without the Print dialog; the host shows the dialog only when no
    // default printer is set up.
    info.m_bShowDialog = false;
    return 1;
}

void CEcView::OnBeginPrinting(DrawContext& dc) {
    const int h = dc.GetDeviceCaps(HORZSIZE);
    const int v = dc.GetDeviceCaps(VERTSIZE);
    m_fPrintAspect = v != 0 ? float(h) / float(v) : 1.0f;
    m_bLandscape = h > v ? 1 : 0;
}

void CEcView::OnEndPrinting(DrawContext&) {
    m_bPrinting = 0;
    g_bSyncToolbarOnPaint = 1;
}

void CEcView::OnFilePrintPreview() {
    // The preview runs the same protocol through the print host; afterwards the main frame
    // re-shows its toolbars for the current editor state.
    PrintPlot(true);
    if (FrameLink* frame = CurrentDocHost().Frame())
        frame->SendCommand(AppIds::ID_FRAME_SIMULATION_TOOLBAR);
}

void CEcView::PrintOnto(DrawContext& printer) {
    CPrintInfo info;
    OnPreparePrinting(info);
    OnBeginPrinting(printer);
    printer.ResetState();
    OnDraw(printer);
    OnEndPrinting(printer);
}

int CEcView::PrintPlot(bool landscape) {
    CPrintInfo info;
    OnPreparePrinting(info);
    const int r = CurrentUi().Print(DataSetOf(*m_pDoc).GetTitle(), landscape, info.m_bShowDialog,
                                    [this](DrawContext& dc) {
                                        OnBeginPrinting(dc);
                                        OnDraw(dc);
                                    });
    DiscardDrawContext none(1, 1);
    OnEndPrinting(none);
    if (r < 0) {
        // The job left no page: say so and why, whichever command printed.
        MessageBeep(0);
        std::string text = ViewTexts::kPrintFailed;
        if (const std::string& why = LastPrintFailure(); !why.empty()) text += "\n" + why;
        ShowMessage(text, ViewTexts::kErrorCaption, MB_OK | MB_ICONWARNING);
    }
    return r;
}

// ---- view object ------------------------------------------------------------------------------

int CEcView::Is3DPlotLive() const { return m_pZplot && m_pZplot->IsEnabled(); }

void CEcView::UpdateZplot() {
    m_pZplot->Attach(m_pDoc);
    if (m_pZplot->IsEnabled() != PlotStateOf(*m_pDoc).m_b3DPlot)
        m_pZplot->SetEnabled(PlotStateOf(*m_pDoc).m_b3DPlot);
    if (m_pZplot->IsEnabled()) m_pZplot->SyncWithDoc();
}

void CEcView::RedrawZplot() {
    m_bZplotInputPass = 1;
    OnUpdate();
}

void CEcView::SetGridLayout(int n) {
    static const struct {
        int upTo, columns, rows;
    } kLayout[] = {{1, 1, 1},   {2, 2, 1},   {4, 2, 2},   {6, 3, 2},   {8, 4, 2},
                   {9, 3, 3},   {12, 4, 3},  {16, 4, 4},  {20, 5, 4},  {25, 5, 5},
                   {30, 6, 5},  {36, 6, 6},  {42, 7, 6},  {49, 7, 7},  {56, 8, 7},
                   {64, 8, 8},  {72, 9, 8},  {81, 9, 9},  {90, 10, 9}, {100, 10, 10}};
    if (n < 1 || n > 100) return;
    for (const auto& l : kLayout) {
        if (n <= l.upTo) {
            m_nGridColumns = l.columns;
            m_nGridRows = l.rows;
            return;
        }
    }
}

namespace {

bool UserChoiceOnly(const CEcDoc& doc) {
    const DocPlotState& plot = PlotStateOf(doc);
    return Disp::SpectrumDisplay(DataSetOf(doc).m_data) || plot.m_bXYPlot ||
           plot.m_bCalibrationShown || plot.m_bStdAdditionShown || plot.m_bTimeDependenceShown ||
           plot.m_bPeakParamPlot || plot.m_bSemilogPlot;
}

}  // namespace

// The data set drawn decides: a record being printed, not the window's own.
int CEcView::IsXAxisReversed(const CEcDoc& doc) const {
    if (!m_pPrintRecord && m_heldAxes.valid && DataSetOf(doc).DataParamsWhole()) return m_heldAxes.x;
    return XAxisReversedFor(doc, *DrawnDataOf(doc, m_pPrintRecord).set);
}

int CEcView::IsYAxisReversed(const CEcDoc& doc) const {
    if (!m_pPrintRecord && m_heldAxes.valid && DataSetOf(doc).DataParamsWhole()) return m_heldAxes.y;
    return YAxisReversedFor(doc, *DrawnDataOf(doc, m_pPrintRecord).set);
}

int XAxisReversedFor(const CEcDoc& doc, const EcParamBlock& d) {
    const int user = PlotStateOf(doc).m_graphView.xReversed ? 1 : 0;
    if (UserChoiceOnly(doc)) return user;
    const int conv = g_bPotentialAxisLeft ? 1 - user : user;
    const int form = Disp::DisplayForm(d);
    if (TechniqueSets::kConventionalPotentialAxis.Has(d.TechniqueId)) return conv;
    const DocDataSet& set = DataSetOf(doc);
    const bool own = &d == &set.m_data || &d == &set.m_setup;
    switch (d.TechniqueId) {
    case TechniqueId::Cv:
    case TechniqueId::Lsv:
        // Only the document's own sweep is put on a time axis; a further file's keeps its
        // potentials, and their direction.
        return GraphPrefs().cvTimeDisplay && own ? user : conv;
    case TechniqueId::Tafel:
        // Positive Left is the potential axis's: a Tafel plot with its potentials along X
        // follows it as a sweep does; "E - log i" puts them up the Y axis, where it has no say.
        return form == TafelForm::EAgainstLogCurrent ? user : conv;
    case TechniqueId::Tpa:
        return d.IncrE != 0 ? conv : user;
    case TechniqueId::SweepStep:
        if (Disp::SecondChannel(d)) return user;
        return form % 2 == 0 && form != SweepStepForm::AllSegments ? conv : user;
    case TechniqueId::SurfaceInterrogation:
        if (GraphPrefs().cvTimeDisplay) return user;
        return (form == SurfaceInterrogationForm::FirstRun && !Disp::SecondChannel(d)) ||
                       (form == SurfaceInterrogationForm::SecondRun && Disp::DataChoice(d) == 0)
                   ? conv
                   : user;
    case TechniqueId::FtAcv:
        return form == FtAcvForm::Spectrum ? user : conv;
    default:
        return user;
    }
}

int YAxisReversedFor(const CEcDoc& doc, const EcParamBlock& d) {
    const int user = PlotStateOf(doc).m_graphView.yReversed ? 1 : 0;
    if (UserChoiceOnly(doc)) return user;
    const int conv = g_bCurrentAxisUp ? user : 1 - user;
    const int id = d.TechniqueId;
    if (id >= TechniqueId::kCount) return user;
    if (TechniqueSets::kUserYAxisDirection.Has(id))
        return user;
    if (id == TechniqueId::ProbeApproach || id == TechniqueId::ProbeScan) {
        if (Disp::SimulatedData(DataSetOf(doc).m_setup) || Disp::FittedData(DataSetOf(doc).m_setup))
            return user;
        return conv;
    }
    return conv;
}

int CEcView::DataToLogicalX(float x) const {
    const double span = double(m_fXMax) - double(m_fXMin);
    if (!(span != 0) || !std::isfinite(span) || !std::isfinite(x)) return m_nPlotLeft;
    const double d = double(m_nPlotRight - m_nPlotLeft) * (double(x) - m_fXMin) / span;
    const int off = int(std::clamp(d, -1e9, 1e9));
    return IsXAxisReversed(ShownDoc()) ? m_nPlotRight - off : m_nPlotLeft + off;
}

int CEcView::DataToLogicalY(float y) const {
    const double span = double(m_fYMax) - double(m_fYMin);
    if (!(span != 0) || !std::isfinite(span) || !std::isfinite(y)) return m_nPlotBottom;
    const double d = double(m_nPlotTop - m_nPlotBottom) * (double(y) - m_fYMin) / span;
    const int off = int(std::clamp(d, -1e9, 1e9));
    return IsYAxisReversed(ShownDoc()) ? m_nPlotTop - off : m_nPlotBottom + off;
}

// The three-axis impedance plot's data, copied at each draw from the stored values of what
// the page shows: the document's, or a further file's on its printed page.
int CEcView::FillImpPlot3D() {
    const DocDataSet& dataSet = DataSetOf(*m_pDoc);
    CImpPlot3D& plot = *m_impPlot3D;
    const EcParamBlock& params = m_pPrintRecord ? m_pPrintRecord->Params() : dataSet.m_data;
    const float* X = m_pPrintRecord ? m_pPrintRecord->RawX() : dataSet.AcqX();
    const float* Y = m_pPrintRecord ? m_pPrintRecord->RawY() : dataSet.AcqY();
    const long capacity = m_pPrintRecord ? m_pPrintRecord->Stored() : dataSet.m_nCapacity;
    const std::string& source =
        m_pPrintRecord ? m_pPrintRecord->m_file.m_file.GetFilePath() : dataSet.GetPathName();
    const long N = params.PointCount;
    plot.m_nCurves = 0;
    if (N <= 0 || 2 * N > capacity || !X || !Y) return 0;
    if (X[0] == X[N / 4]) return 0;  // no frequency sweep
    // The plot holds 2600 points a set; a longer data set shows its first 2600.
    const long n = std::min<long>(N, CImpPlot3D::kMaxPoints);
    auto usable = [](float re, float im) {
        return re != 0 && im != 0 && std::isfinite(re) && std::isfinite(im);
    };
    const int F = plot.m_iRowFreq, R = plot.m_iRowZre, I = plot.m_iRowZim;
    // The impedances as the 2-D plots of the data set show them: per area under Current
    // Density (results/PerArea), the axes titled so.
    const AreaShown area = ShownQuantityOf(params).area;
    plot.SetImpedanceUnit(area.Unit(ImpPlot3DTexts::kUnitOhm));
    int state = 0;
    for (long i = 0; i < n; ++i) {
        plot.m_data[0][F][i] = X[i];
        plot.m_data[0][R][i] = area.Shown(Y[i]), plot.m_data[0][I][i] = area.Shown(Y[N + i]);
        if (usable(Y[i], Y[N + i])) state = 1;
    }
    // The second set only when the data set stores four blocks.
    if (state > 0 && 4 * N <= capacity) {
        for (long i = 0; i < n; ++i) {
            plot.m_data[1][F][i] = X[i];
            plot.m_data[1][R][i] = area.Shown(Y[2 * N + i]);
            plot.m_data[1][I][i] = area.Shown(Y[3 * N + i]);
            if (usable(Y[2 * N + i], Y[3 * N + i])) state = 2;
        }
    }
    plot.m_nPoints = int(n);
    // The shown range starts again only with other data.
    if (plot.m_strFile != source || plot.m_iLast == 0) {
        plot.m_strFile = source;
        plot.m_iFirst = 0, plot.m_iLast = int(n);
    }
    plot.m_nCurves = state;
    return state > 0;
}
