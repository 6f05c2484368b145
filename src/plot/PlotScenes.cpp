/*
 * Draws named sample plots on a drawing context and writes a recorded drawing out as text.
 * DrawPlotScene looks a name up in the scene list for its size and printer flag, then either
 * drives CGraphDraw with computed points or builds a document and has CEcView paint the whole
 * page. Both ways work on the program's global settings, so those a scene changes are saved first
 * and put back at the end. A new scene needs a list entry and a branch in DrawPlotScene; a whole
 * view page also needs its name in IsViewScene and a document in ViewSceneDocument.
 */
#include "plot/PlotScenes.h"

#include <cmath>
#include <functional>
#include <memory>

#include "app/DisplayFields.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "plot/EcView.h"
#include "platform/RecordingDrawContext.h"
#include "platform/TextFormat.h"
#include "catalogue/DisplayFormNames.h"
#include "plot/GraphDraw.h"

namespace {

// The logical page on a device rectangle: 10000 x 10000, y upward.
void MapPage(DrawContext& dc, int x, int y, int w, int h) {
    // The extents take effect only in a mode such as anisotropic. The origin on the bottom edge
    // with a negative height turns y upward: with y 0 and h 600, logical y 2500 lands on device
    // row 600 - 150 = 450.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(10000, 10000);
    dc.SetViewportOrg(x, y + h);
    dc.SetViewportExt(w, -h);
}

// Traces a triangle sweep, x from -0.2 to 0.6 and back, with a positive half wave on the way out
// and a negative one on the way back. At t = 0.25 the point is (0.2, 4.5e-6), at t = 0.75 it is
// (0.2, -2.1e-6). points must be at least 2, since t divides by points - 1.
void CvCurve(CGraphDraw& g, DrawContext& dc, int points) {
    g.m_bPenUp = 1;
    for (int i = 0; i < points; ++i) {
        const double t = double(i) / (points - 1);
        const float x = float(t < 0.5 ? -0.2 + 1.6 * t : 1.4 - 1.6 * t);
        const float y = float(t < 0.5 ? 4e-6 * std::sin(6.28 * t) + 0.5e-6
                                      : -1.8e-6 * std::sin(6.28 * (t - 0.5)) - 0.3e-6);
        g.PlotPoint(dc, x, y);
    }
}

// A CV of `points` points on axes with grid style `gridStyle`, on a w x h viewport.
void CvOnGrid(DrawContext& dc, int w, int h, int gridStyle, bool printing, int points) {
    CGraphDraw g;
    g.m_bPrinting = printing;
    g.m_iViewportX = w;
    g.m_iViewportY = h;
    g.m_iGridStyle = gridStyle;
    // The x range is exactly the sweep of CvCurve, so the two change together.
    g.m_fXMin = -0.2f;
    g.m_fXMax = 0.6f;
    g.m_fYMin = -2e-6f;
    g.m_fYMax = 5e-6f;
    g.SetAxisTitles();
    g.CreateTools(dc);
    g.ClearPage(dc);
    g.DrawXAxis(dc);
    g.DrawYAxis(dc);
    CvCurve(g, dc, points);
    g.ReleaseTools(dc);
}

void CvPlot(DrawContext& dc, int w, int h, bool printing) {
    MapPage(dc, 0, 0, w, h);
    CvOnGrid(dc, w, h, 5, printing, 400);
}

// Panels in a grid of cols x rows over the device.
template <typename F>
void Panels(DrawContext& dc, int w, int h, int cols, int rows, int count, F draw) {
    // Whole pixels only: a remainder stays unused at the right and bottom edges. On 1500 x 900
    // with 5 x 3 panels each panel is 300 x 300, and panel 7 is column 2 of row 1, with its corner
    // at (600, 300).
    const int pw = w / cols, ph = h / rows;
    for (int k = 0; k < count; ++k) {
        MapPage(dc, (k % cols) * pw, (k / cols) * ph, pw, ph);
        draw(k, pw, ph);
    }
}


// ---- whole view pages with their texts ----------------------------------------------------------

// Process-wide settings a view scene changes, put back when it ends.
class SettingsKept {
public:
    // Copies the values at construction, so the object has to exist before the first setting is
    // changed.
    SettingsKept() : m_modes(Modes()) {
        for (int* p : Ints()) m_ints.push_back(*p);
    }
    // Pairs the saved values with the settings by position and so relies on Ints() giving the same
    // order as in the constructor. Being a destructor, it also runs on an early return.
    ~SettingsKept() {
        size_t k = 0;
        for (int* p : Ints()) *p = m_ints[k++];
        Modes() = m_modes;
    }

private:
    // The one list that both saving and restoring walk. A view scene that changes an int setting
    // outside ProgramModes must have it listed here, or the change stays in force for whatever is
    // drawn next.
    static std::vector<int*> Ints() {
        GraphSettings& g = GraphPrefs();
        return {&g.showParams,    &g.showResult,    &g.showBaseline,      &g.showHeader,
                &g.printParams,   &g.printResult,   &g.printBaseline,     &g.printHeader,
                &g_nViewWidth,    &g_nViewHeight,
                &g_bPotentialAxisLeft, &g_bCurrentAxisUp, &g_nCurrentTechnique};
    }
    // Saved values in the order of Ints().
    std::vector<int> m_ints;
    ProgramModes m_modes;
};

// A Gaussian peak: height at the centre, and 1/e of it, about 37 %, one width away. width must not
// be 0.
double Bell(double x, double centre, double height, double width) {
    const double u = (x - centre) / width;
    return height * std::exp(-u * u);
}

// A document with small arrays, dated and named like a saved run.
std::unique_ptr<CEcDoc> SceneDocument(int id, long n, const char* tech, const char* name) {
    auto doc = std::make_unique<CEcDoc>();
    // Must not exceed the length of the arrays made below, because Fill relies on it to stay
    // inside them.
    doc->m_nCapacity = 4096;
    // Each call makes a separate zeroed array, so points that Fill does not reach read as 0.
    auto cleared = [] { return DocArray(new float[4096]()); };
    doc->TakeStoredArrays(cleared(), cleared());
    for (auto* a : {&doc->m_pDataX, &doc->m_pDataY, &doc->m_pAuxX, &doc->m_pAuxY}) *a = cleared();
    // The setup for the next run and the set of the shown data get the same values, as the view's
    // texts draw on both.
    for (EcParamBlock* b :
         {&doc->NextRunParams(SetupWriter::TestBed), &doc->DataSetParams(DataSetWriter::TestBed)}) {
        b->TechniqueId = id;
        b->SetWholeCurve(int32_t(n));
        // A fixed date, year to second, keeps a drawn date the same from one run to the next.
        b->DateTime1 = 2010, b->DateTime2 = 6, b->DateTime3 = 5;
        b->DateTime4 = 13, b->DateTime5 = 5, b->DateTime6 = 9;
        Disp::FirstShownSegment(*b) = Disp::LastShownSegment(*b) = 1;
        // With an area of 1 a current density has the same number as the current.
        Disp::Intensity(*b) = Disp::ElectrodeArea(*b) = 1;
        b->Sensitivity = 1e-6f, b->QuietTime = 2;
        Disp::PeakSearchRange(*b) = 0.5f, Disp::PeakMaxHalfWidth(*b) = 100,
        Disp::PeakThreshold(*b) = 1e-9f;
    }
    doc->m_strTechShortName = doc->m_strDataTechShortName = tech;
    doc->m_strDataName = name;
    doc->m_bAutoRange = 1;
    return doc;
}

// Writes each point to the stored values and, unchanged, to the display arrays. f fills the stored
// slots through its references. Points beyond the document's capacity are dropped without notice.
void Fill(CEcDoc& doc, long n, const std::function<void(long, float&, float&)>& f) {
    const DocDataSet::StoredValues stored = doc.NewStoredValues();
    for (long i = 0; i < n && i < doc.m_nCapacity; ++i) {
        f(i, stored.x[i], stored.y[i]);
        doc.m_pDataX[i] = stored.x[i];
        doc.m_pDataY[i] = stored.y[i];
    }
}

// Three segments of a CV between 0.5 V and -0.5 V with one peak on each.
std::unique_ptr<CEcDoc> CvDocument() {
    auto doc = SceneDocument(0, 3000, "CV", "cv-ferrocyanide");
    for (EcParamBlock* b :
         {&doc->NextRunParams(SetupWriter::TestBed), &doc->DataSetParams(DataSetWriter::TestBed)}) {
        b->InitE = 0.5f, b->HighE = 0.5f, b->LowE = -0.5f, b->InitPN = 0;
        // One volt in steps of 0.001 V makes 1000 points a segment, which is the segment length
        // the point function below divides by.
        b->SampleInterval = 0.001f, b->ScanRate = 0.1f, Disp::Segments(*b) = 3;
        Disp::FirstShownSegment(*b) = 1, Disp::LastShownSegment(*b) = 3, b->PeakShape = 0;
    }
    Fill(*doc, 3000, [](long i, float& x, float& y) {
        // Segments 0 and 2 fall, segment 1 rises. Point 600 is at -0.1 V on the first falling
        // segment, the top of its peak; point 1500 is at 0.0 V on the rising one, the bottom of
        // its peak.
        const long k = i % 1000;
        const bool falling = (i / 1000) % 2 == 0;
        const double e = falling ? 0.5 - 0.001 * k : -0.5 + 0.001 * k;
        x = float(e);
        y = float(falling ? 2e-7 * e + Bell(e, -0.1, 5e-6, 0.03)
                          : 2e-7 * e - Bell(e, 0.0, 4e-6, 0.03));
    });
    // Comes last because it works from the stored points and the parameters set above.
    doc->PrepareDisplayData();
    return doc;
}

// Builds the document a view scene is painted from, and hands it to the caller. A name without a
// document gives null, on which ViewScene draws nothing.
std::unique_ptr<CEcDoc> ViewSceneDocument(const std::string& name) {
    if (name == "cv-peaks" || name == "cv-processed") {
        auto doc = CvDocument();
        if (name == "cv-processed") {
            // Only the history flags are set, for the processing line at the page foot; the points
            // are neither smoothed nor differentiated.
            Disp::SmoothingHistory(doc->NextRunParams(SetupWriter::TestBed)) =
                doc->NextRunParams(SetupWriter::TestBed).ProcDerivative1 = 1;
            doc->m_strDataNote = "Pt disk, 1 mM ferrocyanide in 0.1 M KCl";
        }
        return doc;
    }
    if (name == "lsv-solar") {
        // 141 points in steps of 0.005 V reach from -0.1 V to 0.6 V, both ends included.
        auto doc = SceneDocument(1, 141, "LSV", "solar-cell");
        for (EcParamBlock* b : {&doc->NextRunParams(SetupWriter::TestBed),
                                &doc->DataSetParams(DataSetWriter::TestBed)}) {
            b->InitE = -0.1f, b->FinalE = 0.6f, b->HighE = 0.6f, b->LowE = -0.1f, b->InitPN = 1;
            b->ScanRate = 0.01f, b->SampleInterval = 0.005f;
            // This data choice brings up the solar cell results; with density on they are given
            // per cm^2.
            Disp::DataChoice(*b) = 2, b->CurrentDensity = 1;
        }
        // A photocurrent of 20 mA/cm^2 against a diode.
        Fill(*doc, 141, [](long i, float& x, float& y) {
            x = -0.1f + 0.005f * float(i);
            // The current is -0.02 at 0 V and passes zero where exp(x / 0.026) reaches about 2e8,
            // near 0.497 V, so there is an open-circuit voltage to find.
            y = float(-0.02 + 1e-10 * (std::exp(x / 0.026) - 1));
        });
        doc->PrepareDisplayData();
        return doc;
    }
    if (name == "tafel-corrosion") {
        auto doc = SceneDocument(3, 301, "TAFEL", "steel-nacl");
        for (EcParamBlock* b : {&doc->NextRunParams(SetupWriter::TestBed),
                                &doc->DataSetParams(DataSetWriter::TestBed)}) {
            b->InitE = -0.75f, b->FinalE = -0.45f, b->ScanRate = 0.001f, b->SampleInterval = 0.001f;
        }
        // log|i| of a corroding electrode around -0.6 V.
        Fill(*doc, 301, [](long i, float& x, float& y) {
            x = -0.75f + 0.001f * float(i);
            const double e = x + 0.6;
            // The added 1e-9 keeps the logarithm finite where the two exponentials cancel: at -0.6
            // V the curve dips to about -9 instead of minus infinity.
            y = float(std::log10(1e-6 * std::fabs(std::exp(e / 0.05) - std::exp(-e / 0.06)) + 1e-9));
        });
        doc->m_nGraphWordA = 1;
        // The results are set by hand, not worked out from the curve; without m_bCorrosionResults
        // the panel would stay empty.
        doc->m_bCorrosionResults = 1;
        // Indices into the 301 points: -0.73, -0.65, -0.55 and -0.47 V, and 150 for the dip at
        // -0.6 V.
        const int idx[5] = {20, 100, 200, 280, 150};
        for (int k = 0; k < 5; ++k) doc->m_nCorrIndex[k] = idx[k];
        // The slopes follow from the exponentials above: 1 / (0.06 ln 10) = 7.24 and 1 / (0.05 ln
        // 10) = 8.69 decades per volt. Both lines meet at log 1e-6 = -6.
        doc->m_fCathodicTafelSlope = doc->m_fCathodicGradient = -7.24f;
        doc->m_fAnodicTafelSlope = doc->m_fAnodicGradient = 8.69f;
        doc->m_fCathodicIntercept = doc->m_fAnodicIntercept = -6.0f;
        doc->m_fLinearPolarizationR = 12345.6f;
        doc->m_fCorrosionCurrent = 1.0e-6f;
        doc->m_fCorrRateMilYear = 0.457f, doc->m_fCorrRateAngsMin = 0.221f;
        doc->m_fCorrRateGramHour = 1.04e-6f;
        Disp::YMin(doc->NextRunParams(SetupWriter::TestBed)) = -9,
        Disp::YMax(doc->NextRunParams(SetupWriter::TestBed)) = -3;
        return doc;
    }
    if (name == "ca-cottrell-fit") {
        auto doc = SceneDocument(4, 1000, "CA", "ca-double-step");
        for (EcParamBlock* b : {&doc->NextRunParams(SetupWriter::TestBed),
                                &doc->DataSetParams(DataSetWriter::TestBed)}) {
            b->InitE = 0.3f, b->HighE = 0.3f, b->LowE = -0.2f, b->InitPN = 0;
            b->PulseWidth = 0.5f, b->SampleInterval = 0.001f, Disp::Segments(*b) = 2;
            Disp::PointsPerStep(*b) = 500, Disp::DisplayForm(*b) = CaForm::Cottrell;
        }
        // Cottrell decays of the forward and the reverse step.
        Fill(*doc, 1000, [](long i, float& x, float& y) {
            // Time starts at one interval, not at 0, where 1 / sqrt(t) would be infinite. The
            // second step starts at i = 500 with t - 0.5 = 0.001 for the same reason.
            x = 0.001f * float(i + 1);
            const double t = x;
            y = float(i < 500 ? 2e-6 / std::sqrt(t) + 2e-7
                              : -2e-6 * (1 / std::sqrt(t - 0.5) - 1 / std::sqrt(t)) - 1e-7);
        });
        doc->PrepareDisplayData();
        return doc;
    }
    if (name == "impe-ufb") {
        auto doc = SceneDocument(28, 41, "IMPE", "n-tio2");
        for (EcParamBlock* b : {&doc->NextRunParams(SetupWriter::TestBed),
                                &doc->DataSetParams(DataSetWriter::TestBed)}) {
            b->InitE = -0.6f, b->FinalE = 0.2f, b->IncrE = 0.02f, b->Frequency = 1000;
            b->Amplitude = 0.005f, Disp::DisplayForm(*b) = FixedFreqForm::MottSchottkySeries;
        }
        // 1/C^2 against potential with a flat-band potential of -0.55 V.
        Fill(*doc, 41, [](long i, float& x, float& y) {
            x = -0.6f + 0.02f * float(i);
            // A straight line through zero at -0.55 V; the sine adds a ripple of at most 2e9, so
            // the fit is not perfect.
            y = float(4e10 * (x + 0.55) + 2e9 * std::sin(3.0 * i));
        });
        return doc;
    }
    if (name == "analysis-levich") {
        auto doc = SceneDocument(0, 6, "CV", "rde-series");
        // Limiting current against the square root of the angular rotation rate.
        Fill(*doc, 6, [](long i, float& x, float& y) {
            x = float(10.0 * (i + 1));
            // A line through the origin with a ripple of up to 1 %; x already is the square root.
            y = float(2.1e-6 * x * (1 + 0.01 * std::sin(5.0 * i)));
        });
        // These options bring up the fitted line and the report with the electron number and the
        // diffusion coefficient.
        doc->m_bPeakParamPlot = doc->m_bPeakParamLinearFit = doc->m_bPeakParamReport = 1;
        doc->m_iPeakParamPlotType = doc->m_iPeakParamPlotShown = 3;
        doc->m_iPeakParamReportParam = 4;
        doc->m_strGraphCaption1 = "Sqrt(w)";
        doc->m_strGraphCaption3 = "i";
        doc->m_strGraphCaption4 = "A";
        return doc;
    }
    return nullptr;
}

// Keep in step with ViewSceneDocument: a listed scene missing from here would draw nothing, and
// DrawPlotScene would still return 1.
bool IsViewScene(const std::string& name) {
    for (const char* n : {"cv-peaks", "cv-processed", "lsv-solar", "tafel-corrosion",
                          "ca-cottrell-fit", "impe-ufb", "analysis-levich"})
        if (name == n) return true;
    return false;
}

// A page of the view with its texts: on screen the Param, Result and Baseline options on,
// on paper the printer set.
void ViewScene(const std::string& name, DrawContext& dc, bool printer) {
    // Declared first and so destroyed last: the settings come back after the view and its document
    // are gone.
    SettingsKept kept;
    auto doc = ViewSceneDocument(name);
    if (!doc) return;
    GraphPrefs().showParams = GraphPrefs().showResult = GraphPrefs().showBaseline = 1;
    GraphPrefs().printParams = GraphPrefs().printResult = GraphPrefs().printBaseline = 1;
    GraphPrefs().showHeader = GraphPrefs().printHeader = 0;
    g_bPotentialAxisLeft = 0, g_bCurrentAxisUp = 1;
    // Leaves the parameter column and the page foot as the texts of this printed page, without
    // results or baselines.
    if (name == "cv-processed") GraphPrefs().printResult = GraphPrefs().printBaseline = 0;
    CEcView view(*doc);
    if (printer)
        view.PrintOnto(dc);
    else
        view.OnDraw(dc);
}
}  // namespace

// The name, size and printer flag of each scene, built on first use. The stored-list test takes
// the first entry, so cv-axes stays in front.
const std::vector<PlotScene>& PlotScenes() {
    static const std::vector<PlotScene> scenes = {
        {"cv-axes", 800, 600, false},        {"current-engineering", 800, 600, false},
        {"curve-styles", 1500, 900, false},  {"grid-styles", 1200, 800, false},
        {"viewport-2to1", 1200, 600, false}, {"printing", 3300, 2550, true},
        {"image-cells", 1500, 1000, false},
        {"cv-peaks", 1200, 800, false},      {"lsv-solar", 1200, 800, false},
        {"tafel-corrosion", 1200, 800, false}, {"ca-cottrell-fit", 1200, 800, false},
        {"impe-ufb", 1200, 800, false},      {"analysis-levich", 1200, 800, false},
        {"cv-processed", 3300, 2550, true},
    };
    return scenes;
}

int DrawPlotScene(const std::string& name, DrawContext& dc) {
    const PlotScene* scene = nullptr;
    for (const PlotScene& s : PlotScenes())
        if (s.name == name) scene = &s;
    if (!scene) return 0;
    const int w = scene->width, h = scene->height;
    // Saved here and restored at the end, so no branch in between may return early.
    const int xStyle = g_nXLabelStyle, yStyle = g_nYLabelStyle;
    if (name == "cv-axes" || name == "printing") {
        CvPlot(dc, w, h, scene->printer);
    } else if (name == "current-engineering") {
        g_nYLabelStyle = 1;
        CvPlot(dc, w, h, false);
    } else if (name == "curve-styles" || name == "viewport-2to1") {
        const bool wide = name == "viewport-2to1";
        // Either curve styles 0 to 14 on panels of 300 x 300, or styles 3 and 4 side by side on
        // 600 x 600.
        Panels(dc, w, h, wide ? 2 : 5, wide ? 1 : 3, wide ? 2 : 15, [&](int k, int pw, int ph) {
            CGraphDraw g;
            g.m_iViewportX = pw;
            g.m_iViewportY = ph;
            g.m_iCurveStyle = wide ? (k == 0 ? 3 : 4) : k;
            g.m_iCurveWidth = wide ? 3 : 2;
            g.m_fXMin = 0;
            g.m_fXMax = 10;
            g.m_fYMin = 0;
            g.m_fYMax = 10;
            g.m_bGridX = g.m_bGridY = 0;
            g.SetAxisTitles();
            g.CreateTools(dc);
            g.ClearPage(dc);
            g.DrawXAxis(dc);
            g.DrawYAxis(dc);
            for (int i = 1; i <= 9; ++i) g.PlotPoint(dc, float(i), float(5 + 3 * std::sin(i)));
            g.ReleaseTools(dc);
        });
    } else if (name == "grid-styles") {
        Panels(dc, w, h, 3, 2, 6, [&](int k, int pw, int ph) { CvOnGrid(dc, pw, ph, k, false, 100); });
    } else if (IsViewScene(name)) {
        ViewScene(name, dc, scene->printer);
    } else if (name == "image-cells") {
        Panels(dc, w, h, 3, 2, 6, [&](int k, int pw, int ph) {
            CGraphDraw g;
            g.m_iViewportX = pw;
            g.m_iViewportY = ph;
            g.m_iColourScheme = k;
            g.m_fXMin = 100;
            g.m_fXMax = 200;
            g.m_fYMin = 0;
            g.m_fYMax = 100;
            g.m_fImageStep = 10;
            g.m_fZMin = 0;
            g.m_fZMax = 1e-9f;
            g.CreateTools(dc);
            g.ClearPage(dc);
            g.DrawSecmImageFrame(dc);
            // With a step of 10, columns 10 to 19 start at x 100 to 190 and rows 0 to 9 at y 0 to
            // 90, which fills the axes. The value grows along the diagonal to 1e-10 * 18 / 1.8 =
            // 1e-9, the top of the colour range.
            for (int r = 0; r < 10; ++r)
                for (int c = 10; c < 20; ++c)
                    g.FillImageCell(dc, c, r, float(1e-10 * ((c - 10) + r) / 1.8));
            g.ReleaseTools(dc);
        });
    }
    g_nXLabelStyle = xStyle;
    g_nYLabelStyle = yStyle;
    return 1;
}

// The stored primitive lists are compared with this text, so a change of its layout calls for new
// stored files.
std::string DumpPrimitives(const RecordingDrawContext& rec) {
    // Indexed by the numeric value of the primitive's kind, so the names must follow the order of
    // that enum and cover it.
    static const char* const kKinds[] = {"line",    "polyline", "polygon", "rectangle", "fillrect",
                                         "ellipse", "arc",      "pixel",   "text"};
    std::string out;
    for (const auto& p : rec.Primitives()) {
        out += kKinds[int(p.kind)];
        for (const POINT& pt : p.logical) out += Format(" %d,%d", pt.x, pt.y);
        out += Format(" pen=%d/%d/%06X brush=%d/%06X", p.pen.style, p.pen.width,
                      unsigned(p.pen.color), p.brush.style, unsigned(p.brush.color));
        if (p.kind == RecordingDrawContext::Kind::Text) {
            out += Format(" font=%s/%d/%d colour=%06X align=%d \"", p.font.faceName.c_str(),
                          p.font.height, p.font.escapement, unsigned(p.textColor), p.textAlign);
            // The text goes in as it is; a quote inside it is not escaped.
            out += p.text + "\"";
        } else if (p.kind == RecordingDrawContext::Kind::FillRect ||
                   p.kind == RecordingDrawContext::Kind::Pixel) {
            out += Format(" colour=%06X", unsigned(p.color));
        }
        out += "\n";
    }
    return out;
}
