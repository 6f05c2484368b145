// The view's side of the probe surface plot in the paint: refilling it from the document
// and drawing it.
#include <algorithm>

#include "app/DocDataSet.h"
#include "app/DocPlotState.h"
#include "app/Globals.h"
#include "platform/Ui.h"
#include "plot/EcView.h"
#include "plot/ProbeSurface.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"

namespace {

// Points along one axis; multiplied by the scan increment it gives the longest distance handed to
// the plot.
constexpr int kMaxProbePoints = 200;

// The value title by probe mode; empty keeps the plot's.
std::string ValueTitle(int mode, int scanKind, int quantity) {
    static const char* const kImpedance[5] = {"Log Z/Ohm", "Phase/deg", "Z/Ohm", "Z'/Ohm",
                                              "Z\"/Ohm"};
    // `scanKind` matters only in mode 0 and `quantity` only in mode 3.
    switch (mode) {
    case 0: return scanKind == 1 ? "Distance/um" : scanKind == 2 ? "Impedance/Ohm" : "Current/A";
    case 1: return "Potential/V";
    case 2: return "Height/um";
    // The clamp keeps the index inside the table: a quantity of 7 reads entry 4, and -1 reads
    // entry 0.
    case 3: return kImpedance[std::clamp(quantity, 0, 4)];
    default: return "";
    }
}

}  // namespace

// True only when the plot object exists, the data set is a probe image and the display form is one
// of the two surface forms.
bool CEcView::ProbeSurfaceShown() const {
    const CEcDoc& doc = ShownDoc();
    return TheProbeSurface() && DataSetOf(doc).m_setup.TechniqueId == TechniqueId::ProbeImage &&
           (PlotStateOf(doc).m_nGraphWordB == ProbeViewForm::TurnedSurface ||
            PlotStateOf(doc).m_nGraphWordB == ProbeViewForm::TiltedSurface);
}

bool CEcView::ProbeInputLive() const { return ProbeSurfaceShown() && !m_bPrinting; }

// Gathers the document's settings and image into one source record and hands it over in a single
// Load; without a plot object nothing happens.
void CEcView::RefreshProbePlot() {
    ProbeSurface* plot = TheProbeSurface();
    if (!plot) return;
    const CEcDoc& doc = ShownDoc();
    const DocPlotState& plotState = PlotStateOf(doc);
    const DocDataSet& dataSet = DataSetOf(doc);
    const ProbeDataSet& set = plotState.m_probe;
    const EcParamBlock& s = dataSet.m_setup;
    ProbeImageSource src;
    // Any form other than the tilted one loads as not tilted.
    src.tilt = plotState.m_nGraphWordB == ProbeViewForm::TiltedSurface;
    std::copy_n(set.mirror, 3, src.mirror);
    src.wireFrame = set.wireFrame;
    src.colourMode = set.colour;
    src.colourScheme = set.colourScheme;
    src.gridDensity = plotState.m_nSecmGridStyle;
    src.scanKind = set.scanKind;
    src.dataFile = dataSet.GetPathName();
    // Printing and the screen have separate header switches; an empty data header leaves the title
    // unset.
    const int header = m_bPrinting ? GraphPrefs().printHeader : GraphPrefs().showHeader;
    if (header && !dataSet.m_strDataHeader.empty()) src.title = dataSet.m_strDataHeader;
    src.valueTitle = ValueTitle(s.ControlMode, set.scanKind, set.impedanceQuantity);
    src.step = s.IncrDist;
    // The plot holds 200 points an axis: a longer scan is cut to that, here as in the plot.
    const float limit = float(kMaxProbePoints) * s.IncrDist;
    // The sign survives the cut: with an increment of 0.5 the limit is 100, so -130 becomes -100
    // and 60 stays.
    src.xDistance = std::clamp(s.XDistance, -limit, limit);
    src.yDistance = std::clamp(s.YDistance, -limit, limit);
    // Points into the document's own image, with no copy made here; an empty image is passed as
    // null with 0 rows.
    src.image = set.image.empty() ? nullptr : set.image.data();
    // Whole rows only: the integer division drops an incomplete last row.
    src.imageRows = int(set.image.size() / ProbeDataSet::kWidth);
    plot->Load(src);
}

// Reloads from the document on each call, then sets the window rectangle and printing flag before
// Redraw.
void CEcView::DrawProbeSurface(DrawContext& dc) {
    ProbeSurface* plot = TheProbeSurface();
    if (!plot) return;
    RefreshProbePlot();
    // A print takes its size from the device's page, the screen from the client area.
    const int w = m_bPrinting ? dc.GetDeviceCaps(HORZRES) : m_nClientWidth;
    const int h = m_bPrinting ? dc.GetDeviceCaps(VERTRES) : m_nClientHeight;
    plot->m_rcWindow = RECT{0, 0, w, h};
    plot->m_bPrinting = m_bPrinting != 0;
    PaintScope scope;  // the empty-image message waits for the end of the paint
    plot->Redraw(dc, true);
}

