// The view's paint: the branches that start work armed by commands, the page set-up, the
// drawer settings, the point step, the dispatch on the plot mode and the closing steps.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/ActivityFlags.h"
#include "app/AppIds.h"
#include "app/DocHooks.h"
#include "app/DocHost.h"
#include "app/EcDoc.h"
#include "app/FrameLink.h"
#include "app/Globals.h"
#include "impsim/ImpCircuit.h"
#include "plot/SeriesRecordCache.h"
#include "plot/ViewHooks.h"
#include "plot/ViewPaint.h"
#include "plot/PrintRecords.h"
#include "plot/ViewTexts.h"
#include "platform/TextFormat.h"
#include "plot/3d/ZplotPipeline.h"
#include "platform/TracePoints.h"
#include "platform/Ui.h"
#include "platform/ViewSurface.h"
#include "datafile/DataRecord.h"
#include "app/DisplayFields.h"
#include "app/WordFields.h"
#include "results/PerArea.h"
#include "results/SweepTime.h"
#include "app/ActivityFlags.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"

DrawnData DrawnDataOf(const CEcDoc& doc, const DataRecord* record) {
    DrawnData d;
    if (record) {
        d.set = &record->Params();
        d.x = record->ShownX();
        d.y = record->ShownY();
        d.stored = record->ShownCount();
        const bool overlay = record->m_nPlotMode == 1;
        const CurvePlace place = overlay ? OverlayOn(doc.m_setup) : CurvePlace{};
        d.area = ShownQuantityOf(record->Params(), place).area;
    } else {
        d.set = &doc.m_data;
        d.x = doc.m_pDataX.get();
        d.y = doc.m_pDataY.get();
        d.stored = d.x && d.y ? std::max(doc.m_nCapacity, 0) : 0;
        d.area = ShownQuantityOf(doc.m_data).area;
        const int id = doc.m_data.TechniqueId;
        if ((id == TechniqueId::Cv || id == TechniqueId::Lsv) &&
            doc.m_setup.TechniqueId == id && Derive::SweepShownByTime(doc.m_setup) && doc.AcqX())
            d.potentials = doc.AcqX();
    }
    return d;
}

void SetDrawerUnits(CGraphDraw& g, const EcParamBlock& d, bool perArea) {
    // The titles say what the values are: currents and charges as the caller found them drawn,
    // impedances and capacitances as the data set shows them.
    const AreaShown area = ShownQuantityOf(d).area;
    g.m_bCurrentDensity = area.signal ? perArea : area.PerArea();
    g.m_bPerArea = perArea;
    g.m_bAreaIgnored = area.areaIgnored;
    g.m_bDerivative = d.ProcDerivative1;
    g.m_b2ndDerivative = d.ProcDerivative2;
    g.m_b3rdDerivative = d.ProcDerivative3;
    g.m_b4thDerivative = d.ProcDerivative4;
    g.m_b5thDerivative = d.ProcDerivative5;
    g.m_bIntegral = d.ProcIntegration;
    g.m_bSemiIntegral = d.ProcSemiIntegral;
    g.m_bSemiDerivative = d.ProcSemiDerivative;
    g.m_bYMath = d.ProcYMath;
    g.m_nQuantityChain = d.*kChainWord;
}

bool IsAnalysisPlot(const CEcDoc& doc) {
    return doc.m_bXYPlot || doc.m_bCalibrationShown || doc.m_bStdAdditionShown ||
           doc.m_bTimeDependenceShown;
}

bool ShowsCvFitData(const CEcDoc& doc) {
    const EcParamBlock& shown = doc.m_data;
    return doc.m_setup.TechniqueId == TechniqueId::Cv && !Disp::SpectrumDisplay(shown) &&
           SameProcessingHistory(shown, doc.m_setup);
}

bool PanelsBlocked(const CEcDoc& doc) {
    return doc.m_bManualResults || doc.m_bPointModifying || IsAnalysisPlot(doc) ||
           doc.m_bPeakParamPlot || doc.m_bSemilogPlot || doc.m_bSpecialPlot;
}

void AutoRangeArrays(const float* x, const float* y, long stored, long first, long end,
                     float& xMin, float& xMax, float& yMin, float& yMax) {
    first = std::clamp(first, 0L, stored);
    end = std::clamp(end, first, stored);
    auto fit = [&](const float* v, float& lo, float& hi, float zeroStep) {
        bool any = false;
        for (long i = first; i < end; ++i) {
            if (!std::isfinite(v[i])) continue;
            if (!any) lo = hi = v[i], any = true;
            lo = std::min(lo, v[i]);
            hi = std::max(hi, v[i]);
        }
        if (lo == hi) {
            const float d = lo == 0 ? zeroStep : std::fabs(lo * 0.01f);
            lo -= d;
            hi += d;
        }
    };
    if (x && y) {
        fit(x, xMin, xMax, 0.01f);
        fit(y, yMin, yMax, 1e-8f);
    }
}

int IntervalStep(int intervalIndex) {
    static const int kSteps[18] = {1,  1,  2,   4,   5,   8,   10,  16,  20,
                                   32, 50, 64,  100, 128, 200, 256, 500, 512};
    // An index the Color Selection dialog cannot produce (a damaged configuration) counts
    // as 1, so the point loops always advance.
    if (intervalIndex < 1 || intervalIndex > 17) return 1;
    return kSteps[intervalIndex];
}

int PointStepFor(const EcParamBlock& setup, int intervalIndex, long n) {
    long step = IntervalStep(intervalIndex);
    if (n < kMaxDrawnPoints) return int(step);
    const int id = setup.TechniqueId;
    bool goOn = false;
    if (id == TechniqueId::Cv && !GraphPrefs().cvTimeDisplay) {
        // A CV goes by its potential window: a long record of a short window keeps its step.
        const double span =
            (double(setup.HighE) - double(setup.LowE)) / double(setup.SampleInterval);
        if (std::isfinite(span) && span > kMaxDrawnPoints) {
            n = long(std::min(span, 9e15));
            goOn = true;
        }
    } else if (id == TechniqueId::Cv || id == TechniqueId::Ca || id == TechniqueId::Cc ||
               id == TechniqueId::AmperometricIt || id == TechniqueId::Cp ||
               id == TechniqueId::MultiStep || id == TechniqueId::Noise) {
        goOn = true;
    }
    if (goOn && n / step > kMaxDrawnPoints) step = n / kMaxDrawnPoints;
    return int(std::clamp(step, 1L, long(1) << 30));
}

int CEcView::PointStep(const CEcDoc& doc, int intervalIndex) const {
    const EcParamBlock& d = *DrawnDataOf(doc, m_pPrintRecord).set;
    return PointStepFor(doc.m_setup, intervalIndex,
                        long(Disp::ShownEnd(d)) - long(Disp::FirstShownPoint(d)));
}

void CEcView::SetupDrawer(CGraphDraw& g, const CEcDoc& doc) {
    const DrawnData drawn = DrawnDataOf(doc, m_pPrintRecord);
    const EcParamBlock& d = *drawn.set;
    const EcParamBlock& s = doc.m_setup;
    g.m_iTechnique = d.TechniqueId;
    g.m_iDspData = Disp::DisplayForm(d);
    g.m_bAsLoaded = m_pPrintRecord ? 1 : 0;  // a printed file is drawn as its record derives it
    g.m_bPenUp = 1;
    g.m_bPrinting = m_bPrinting;
    g.m_bDrawAxes = m_bAxisOption;
    g.m_bReverseX = IsXAxisReversed(doc);
    g.m_bReverseY = IsYAxisReversed(doc);
    g.m_bGridX = GraphPrefs().xGrid;
    g.m_bGridY = GraphPrefs().yGrid;
    g.m_bCustomXTitle = Disp::CustomXTitle(d);
    g.m_bCustomYTitle = Disp::CustomYTitle(d);
    if (IsAnalysisPlot(doc) || doc.m_bPeakParamPlot || doc.m_bSemilogPlot)
        g.m_bCustomXTitle = g.m_bCustomYTitle = 1;
    g.m_bScaleToCustomUnits = !(IsAnalysisPlot(doc) || doc.m_bPeakParamPlot ||
                                doc.m_bSemilogPlot || doc.m_bXYPlot);
    // The display holds a spectrum until it is derived again; a spectrum kept out of the
    // stored data is marked in the data set alone once its first paint is done.
    g.m_bFourier = Disp::SpectrumDisplay(d);
    g.m_bTimeDependence = IsAnalysisPlot(doc) ? 1 : 0;
    if (Disp::SimulatedData(s) || Disp::FittedData(s)) g.m_bDimensionless = doc.m_bSimDimensionless;
    g.m_bEVsRef = GraphPrefs().eVsReference;
    SetDrawerUnits(g, d, drawn.area.SignalPerArea());
    g.m_bAuxCurrent = Disp::SecondChannel(d);
    g.m_bAuxVoltage = Disp::AuxSignalRecording(d);
    g.m_bQcm = Disp::QcmFlag(d);
    g.m_iGridStyle = g_nGridStyle;
    g.m_iAxisThickness = g_nAxisThickness;
    g.m_iTitleRotation = g_nYTitleRotation;
    g.m_iColourScheme = g_nColorBar;
    // The spectrum's scales are those of the drawn data: a spectrum kept out of the stored
    // data has them in the data set only.
    g.m_iFtXAxis = Disp::FourierXScale(d);
    g.m_iFtYAxis = Disp::FourierYScale(d);
    g.m_iFtPart = Disp::FourierExpression(d);
    g.m_crCurve = g_crCurve[0];
    g.m_crBackground = g_crBackground;
    g.m_crGrid = g_crGrid;
    g.m_crAxis = g_crAxis;
    g.m_crLabel = g_crAxisLabel;
    g.m_crTitle = g_crAxisTitle;
    g.m_lfLabel = g_lfAxisLabel;
    g.m_lfTitle = g_lfAxisTitle;
    g.m_iXLongDivisions = Disp::XLongDivisions(d);
    g.m_iXShortTicks = Disp::XShortTicks(d);
    g.m_iYLongDivisions = Disp::YLongDivisions(d);
    g.m_iYShortTicks = Disp::YShortTicks(d);
    g.m_iViewportX = m_nExtentX;
    g.m_iViewportY = m_nExtentY;
}

void CEcView::SelectCurve(Paint& p, int k, int legendWidth) {
    CGraphDraw& g = p.g;
    const int c = ((k % 10) + 10) % 10;
    g.m_crCurve = g_crCurve[c];
    g.m_iCurveStyle = g_nCurveLegend[c];
    g.m_iCurveWidth = g_nCurveSize[c];
    if (legendWidth) g.m_iCurveWidth = g.m_iCurveStyle == 0 ? 1 : 4;
    g.m_bPenUp = 1;
    g.ResetCurvePen(p.dc);
    g.PrepareSymbol(p.dc);
}

void CEcView::SetPlotViewport(DrawContext& dc, CGraphDraw& g) {
    dc.SetViewportOrg(m_nOriginX, m_nOriginY);
    dc.SetViewportExt(m_nExtentX, -m_nExtentY);
    g.m_iViewportX = m_nExtentX;
    g.m_iViewportY = m_nExtentY;
}

void CEcView::DrawHeaderLine(Paint& p) {
    SelectFontInto(p.dc, p.headerFont);
    const std::string header = PageTextsOf(p.doc, m_pPrintRecord).header;
    if (!m_bHeaderOption || header.empty()) return;
    p.dc.SetViewportOrg(m_nOriginX, m_nFullOriginY);
    p.dc.SetViewportExt(m_nExtentX, -m_nFullExtentY);
    p.dc.SetTextColor(g_crHeader);
    p.dc.SetTextAlign(TA_CENTER | TA_TOP);
    p.dc.TextOut(m_nPlotLeft + (m_nPlotRight - m_nPlotLeft) / 2, m_nPlotTop + 500, header);
}

void CEcView::NoteOverlayUnits(Paint& p) {
    if (!m_seriesRecords) return;
    const AreaShown& host = p.data.area;
    // The files by the unit they are in, in the order they were drawn.
    std::vector<std::pair<std::string, std::string>> groups;
    for (const DrawnFileUnits& f : m_seriesRecords->LastPaintUnits()) {
        if (f.area.PerArea() == host.PerArea() || f.area.unit.empty()) continue;
        const size_t cut = f.path.find_last_of("/\\");
        const std::string name = cut == std::string::npos ? f.path : f.path.substr(cut + 1);
        auto g = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& e) { return e.second == f.area.unit; });
        if (g == groups.end()) groups.push_back({name, f.area.unit});
        else g->first += ", " + name;
    }
    if (groups.empty()) return;
    std::string note;
    for (const auto& [names, unit] : groups)
        note += (note.empty() ? "" : "; ") + Format(ViewTexts::kOverlayOwnUnit, names.c_str(), unit.c_str());
    SelectFontInto(p.dc, p.legendFont);
    p.dc.SetViewportOrg(m_nOriginX, m_nFullOriginY);
    p.dc.SetViewportExt(m_nExtentX, -m_nFullExtentY);
    p.dc.SetTextColor(g_crAxisTitle);
    p.dc.SetTextAlign(TA_LEFT | TA_BOTTOM);
    p.dc.TextOut(m_nPlotLeft, m_nPlotTop + 50, note);
}

// ---- the paint ------------------------------------------------------------------------------

void CEcView::DrawZplot(DrawContext& dc) {
    // Kept for printing: the printed plot is rendered from this size and returns to it.
    m_nZplotWidth = m_nClientWidth;
    m_nZplotHeight = m_nClientHeight;
    DrawZplotImage(dc, m_nClientWidth, m_nClientHeight,
                   m_pZplot->Image(m_nClientWidth, m_nClientHeight));
}

void CEcView::PrintZplot(DrawContext& dc) {
    // Another window's layout since this plot was shown (a window hidden behind a tab is
    // sized to nothing) must not decide the page: this view's own last size does. A plot
    // never shown yet takes this view's client size.
    int width = m_nZplotWidth, height = m_nZplotHeight;
    if (width < 1 || height < 1) {
        width = m_pSurface ? m_pSurface->Width() : g_nViewWidth;
        height = m_pSurface ? m_pSurface->Height() : g_nViewHeight;
    }
    m_pZplot->Draw(dc, width, height, m_fPrintAspect);
}

namespace {
// Pages drawn by all views so far: orders the views by their last paint.
long& PaintCount() {
    static long count = 0;
    return count;
}
// The view whose paint pass runs the experiment (one run at a time in the program).
CEcView*& RunningViewSlot() {
    static CEcView* view = nullptr;
    return view;
}
}  // namespace

CEcView* CEcView::RunningView() { return RunningViewSlot(); }

CEcView::RunningViewScope::RunningViewScope(CEcView* view) : m_before(RunningViewSlot()) {
    RunningViewSlot() = view;
}
CEcView::RunningViewScope::~RunningViewScope() { RunningViewSlot() = m_before; }

bool CEcView::NeedsRelayout(const CEcDoc& doc) const {
    if (m_nLaidOutTechnique < 0) return false;
    return doc.m_setup.TechniqueId != m_nLaidOutTechnique ||
           doc.m_nSimToolbarMode != m_nLaidOutEditor;
}

void CEcView::OnDraw(DrawContext& dc) {
    CEcDoc& doc = *m_pDoc;
    // A window that showed another's live plot draws its own again once that run is over.
    if (m_pSurface && !(doc.m_bRunning && doc.m_bRunStarted) &&
        dc.GetDeviceCaps(IS_PRINTER) == 0)
        m_pSurface->FollowImageOf(nullptr);
    m_nClientWidth = ClientWidth(dc);
    m_nClientHeight = ClientHeight(dc);
    // 1. The 3-D pipeline follows the document at every update (a pass the mouse asked for
    // only shows the moved plot); while it is built, its image is all the view shows. A plot
    // the document wants that could not be made (no display) leaves the view white.
    const bool printer = dc.GetDeviceCaps(IS_PRINTER) != 0;
    // A run asked for or under way owns the page: the run starts in the pass below whatever
    // view was shown (the command that armed it let the former data's 3-D plot go).
    const bool runPass = !printer && doc.m_bRunning && !doc.m_bSimulating;
    if (!printer && !m_bZplotInputPass && !runPass) UpdateZplot();
    m_bZplotInputPass = 0;
    if (!runPass && (Is3DPlotLive() || (doc.m_b3DPlot && doc.m_bVtkSourceMade))) {
        if (printer)
            PrintZplot(dc);
        else
            DrawZplot(dc);
        return;
    }
    // 2. Toolbar re-layout after printing.
    if (g_bSyncToolbarOnPaint) {
        if (FrameLink* frame = CurrentDocHost().Frame())
            frame->SendCommand(AppIds::ID_FRAME_SIMULATION_TOOLBAR);
    }
    // 3. Settings change: re-lay out every view first. A record's page is drawn from a
    // document made for it, whose settings are the record's and change no window.
    const int technique = doc.m_setup.TechniqueId;
    const int editor = doc.m_nSimToolbarMode;
    if (!m_pPrintRecord && NeedsRelayout(doc)) {
        m_nLaidOutTechnique = technique;
        m_nLaidOutEditor = editor;
        doc.UpdateAllViews();
        if (technique == TechniqueId::Impedance && editor && TheViewHooks().simMechanism)
            TheViewHooks().simMechanism(doc);
        return;
    }
    m_nLaidOutTechnique = technique;
    m_nLaidOutEditor = editor;
    // 5. Portrait refusal (shown directly: no drawing is under way).
    m_bPrintRefused = 0;
    if (m_bPrinting && !m_bLandscape) {
        MessageBeep(0);
        ShowPlotMessage(1);
        m_bPrintRefused = 1;
        m_bPrinting = 0;
        return;
    }
    // 6. The circuit editor owns the page: it draws on this pass's size and does the work its
    // commands and the mouse armed; a simulation or fit hands its result to the document itself.
    if (technique == TechniqueId::Impedance && editor) {
        g_bEditMechanismPending = 0;
        doc.m_circuit->Draw(dc, RECT{0, 0, m_nClientWidth, m_nClientHeight}, m_bPrinting != 0);
        return;
    }
    // 7.
    if (g_bEditMechanismPending) {
        g_bEditMechanismPending = 0;
        g_nViewWidth = m_nClientWidth;
        g_nViewHeight = m_nClientHeight;
        if (TheViewHooks().editCvSimulation) TheViewHooks().editCvSimulation(doc, dc);
        doc.UpdateAllViews();
    }
    // 8. Run: the whole run executes inside the pass that starts it; passes nested in it only
    // ask the run to redraw its live plot. The run draws on the size of the pass that asks.
    if (doc.m_bRunning && !doc.m_bSimulating) {
        g_nViewWidth = m_nClientWidth;
        g_nViewHeight = m_nClientHeight;
        if (doc.m_bRunStarted) {
            CEcView* running = RunningView();
            if (running && running != this && running->m_pDoc == m_pDoc && m_pSurface &&
                running->m_pSurface) {
                // Another window of the document: it shows the live plot the run draws in
                // the window it started from, and leaves that one's size to the run.
                m_pSurface->FollowImageOf(running->m_pSurface);
                g_nViewWidth = running->m_pSurface->Width();
                g_nViewHeight = running->m_pSurface->Height();
            } else {
                g_bLivePlotRepaint = 1;
            }
        } else {
            doc.m_bRunStarted = 1;
            const RunningViewScope running(this);
            if (m_fnRunProcedure)
                m_fnRunProcedure(dc);
            else if (TheViewHooks().runExperiment)
                TheViewHooks().runExperiment(doc, dc);
            // The image holds the live plot; nothing else asks for a pass once the run is
            // over, so ask here: the next pass draws the data set (or the former one after a
            // failed run).
            if (!doc.m_bRunning) {
                const bool zplot = doc.m_data.TechniqueId == TechniqueId::Impedance &&
                                   doc.m_nGraphWordB == ImpForm::Interactive3DPlot;
                if (zplot && Disp::ShownEnd(doc.m_data) > Disp::FirstShownPoint(doc.m_data))
                    if (auto apply = TheDocDataHooks().applyZplotRule) apply(doc);
                doc.UpdateAllViews();
            }
        }
        if (!g_bAllChannels) return;
    }
    // 9. Live CV simulation, the same way.
    if (doc.m_bSimulating) {
        g_nViewWidth = m_nClientWidth;
        g_nViewHeight = m_nClientHeight;
        if (doc.m_bSimStarted) {
            g_bLivePlotRepaint = 1;
        } else {
            doc.m_bSimStarted = 1;
            if (TheViewHooks().runCvSimulation) TheViewHooks().runCvSimulation(doc, dc);
        }
        return;
    }
    // A fit armed by Sim/CV Fitting starts inside the page, once its axes are drawn, and draws
    // on this view's size.
    const std::function<void()> runCvFit = [this, &doc, &dc] {
        g_nViewWidth = m_nClientWidth;
        g_nViewHeight = m_nClientHeight;
        doc.UpdateAllViews();
        if (TheViewHooks().runCvFitting) TheViewHooks().runCvFitting(doc, dc);
    };
    // Held data are derived when what they are derived from changed; the drawing reads them.
    DataRecord* held = ProbeSurfaceShown() ? nullptr : HeldDataRecord(doc, *this);
    DrawDocument(dc, doc, held, CvFitStateOf(doc), runCvFit);
}

bool CEcView::DrawDocument(DrawContext& dc, const CEcDoc& doc, DataRecord* held,
                           CvFitViewState* fit, const std::function<void()>& runCvFit) {
    // The probe surface: its image lies beside the data set, which holds no points. It is
    // drawn by every pass, so the picture survives an expose, a resize and a print.
    if (ProbeSurfaceShown()) {
        DrawProbeSurface(dc);
        return false;
    }
    // Data a technique chosen anew left behind are drawn as what they are, on the screen and
    // on paper, not as the next run's technique would read them.
    if (DrawHeldData(doc, *this, dc, held, fit, runCvFit)) return false;
    // 11. No data.
    if (!HasPoints(*DrawnDataOf(doc, m_pPrintRecord).set)) return false;
    // 12.
    return DrawPage(dc, doc, fit, runCvFit);
}

bool CEcView::HasPoints(const EcParamBlock& d) {
    return d.PointCount > 0 || d.SecondSetPointCount > 0 || d.ThirdSetPointCount > 0 ||
           g_bAllChannels;
}

void CEcView::DrawHeldPage(DrawContext& dc, const CEcDoc& page, DataRecord& record,
                           const std::string& name, CvFitViewState* fit,
                           const std::function<void()>& runCvFit) {
    // The page's texts and axes read the page document and the record for this paint only;
    // the mouse goes on working over the window's own.
    m_pPageDoc = &page;
    m_pPrintRecord = &record;
    m_printRecordName = name;
    if (HasPoints(record.Params())) DrawPage(dc, page, fit, runCvFit);
    m_heldAxes = {true, IsXAxisReversed(page), IsYAxisReversed(page)};
    m_pPageDoc = nullptr;
    m_pPrintRecord = nullptr;
    m_printRecordName.clear();
}

bool CEcView::DrawPage(DrawContext& dc, const CEcDoc& doc, CvFitViewState* fit,
                       const std::function<void()>& runCvFit) {
    m_nPaintStamp = ++PaintCount();
    // Page set-up.
    int* options[5];
    if (m_bPrinting) {
        m_nPageWidth = dc.GetDeviceCaps(HORZRES);
        m_nPageHeight = dc.GetDeviceCaps(VERTRES);
        int* o[5] = {&GraphPrefs().printBaseline, &GraphPrefs().printHeader,
                     &GraphPrefs().printAxis, &GraphPrefs().printParams, &GraphPrefs().printResult};
        std::copy(o, o + 5, options);
        m_nFontScale = 20;
    } else {
        m_nPageWidth = m_nClientWidth;
        m_nPageHeight = m_nClientHeight;
        if (m_nPageWidth < 10 || m_nPageHeight < 10) return false;
        m_fScreenAspect = float(m_nPageWidth) / float(m_nPageHeight);
        int* o[5] = {&GraphPrefs().showBaseline, &GraphPrefs().showHeader, &GraphPrefs().showAxis,
                     &GraphPrefs().showParams, &GraphPrefs().showResult};
        std::copy(o, o + 5, options);
        m_nFontScale = 25;
    }
    m_bBaselineOption = *options[0];
    m_bHeaderOption = *options[1];
    m_bAxisOption = *options[2];
    m_bParamOption = *options[3];
    m_bResultOption = *options[4];
    m_nExtentX = m_nPageWidth;
    m_nExtentY = m_nPageHeight;
    m_nPlotLeft = 2000, m_nPlotRight = 9500, m_nPlotBottom = 2000, m_nPlotTop = 9500;
    m_fLineIndex = 0.0f;
    m_nLinePointCounter = 0;
    m_nSkipMoves = m_bCrossShown = 0;
    m_nCirclePoints = 0;
    m_bResultShown = 0;

    Paint p(dc, doc);
    p.fit = fit;
    p.runCvFit = &runCvFit;
    p.data = DrawnDataOf(doc, m_pPrintRecord);
    p.fontBefore = dc.CurrentFont();
    auto scaled = [this](LogFont lf) {
        lf.height *= m_nFontScale;
        lf.width *= m_nFontScale;
        return lf;
    };
    p.headerFont = scaled(g_lfHeader);
    p.legendFont = scaled(g_lfParameter);

    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);

    CGraphDraw& g = p.g;
    SetupDrawer(g, doc);
    const EcParamBlock& d = *p.data.set;
    if (doc.m_setup.TechniqueId == TechniqueId::SurfaceInterrogation) {
        g.m_iDspData =
            Disp::DisplayForm(d) ? Disp::ProbeImpedanceQuantity(d) : Disp::ProbeImageQuantity(d);
    }
    g.m_crCurve = g_crCurve[0];
    g.m_iCurveStyle = g_nCurveLegend[0];
    g.m_iCurveWidth = g_nCurveSize[0];
    if (Disp::SpectrumDisplay(d)) g.m_iCurveStyle = 0;
    // A standard addition's points lie on the line held through them: joined by a line they
    // vanish under it, so each is marked.
    if (doc.m_bStdAdditionShown && g.m_iCurveStyle == 0) g.m_iCurveStyle = 3, g.m_iCurveWidth = 4;
    p.step = PointStep(doc, doc.m_nCurveInterval[0]);
    const PageTexts texts = PageTextsOf(doc, m_pPrintRecord);
    g.m_strCustomXTitle = texts.captions[0];
    g.m_strCustomXUnit = texts.captions[1];
    g.m_strCustomYTitle = texts.captions[2];
    g.m_strCustomYUnit = texts.captions[3];
    g.m_strRefElectrode = texts.captions[4];
    if ((d.TechniqueId == TechniqueId::Cv || d.TechniqueId == TechniqueId::Lsv) &&
        (Disp::AuxSignalRecording(doc.m_setup) || Disp::QcmFlag(doc.m_setup)))
        g.m_iDspData = Disp::DataChoice(d);
    g.SetAxisTitles();
    g.CreateTools(dc);
    dc.SetViewportOrg(0, m_nPageHeight);
    dc.SetViewportExt(m_nPageWidth, -m_nPageHeight);

    int goOn = 1;
    {
        // Boxes that derivation asks for while the page is drawn are shown after it.
        PaintScope scope;
        g.ClearPage(dc);
        // Further files kept for the overlay and parallel plots go when neither is shown.
        if (doc.m_nDisplayMode != 1 && doc.m_nDisplayMode != 2 && m_seriesRecords)
            m_seriesRecords.reset();
        switch (doc.m_nDisplayMode) {
        case 0: goOn = PresentPlot(p); break;
        case 1:
            OverlayPlot(p);
            NoteOverlayUnits(p);
            break;
        case 2: ParallelPlot(p); break;
        case 3: TwoQuantityPlot(p); break;
        case 4: ChannelPlot(p); break;
        default: break;
        }
    }
    const bool closed = goOn && ClosingSteps(p);
    ReleasePaint(p);
    // The points of the data drawn, so that a measure of the open can tell it drew them all.
    TracePoint("page", std::to_string(p.data.set ? long(p.data.set->PointCount) : 0L));
    return closed;
}

void CEcView::ReleasePaint(Paint& p) {
    p.g.ReleaseTools(p.dc);
    p.dc.SelectFont(p.fontBefore);
}

void CEcView::CopyToClipboard(DrawContext& dc) {
    const int w = ClientWidth(dc), h = ClientHeight(dc);
    if (w <= 1 || h <= 1) return;
    std::function<void(DrawContext&)> image;
    if (m_pSurface) image = m_pSurface->ImageCopy();
    if (!image) {
        ShowPlotMessage(4);
        return;
    }
    CurrentUi().SetClipboardImage(w, h, image);
}

bool CEcView::ClosingSteps(Paint& p) {
    const CEcDoc& doc = p.doc;
    DrawContext& dc = p.dc;
    CurrentUi().SetCursor(CursorKind::Arrow);
    if (g_bCopyToClipboard) {
        g_bCopyToClipboard = 0;
        CopyToClipboard(dc);
        return false;
    }
    // CV fit limits above the plot, and the fit's report: only where the data set they belong
    // to is the plot (not beside overlaid or parallel data, nor over a curve processed from
    // it and not stored).
    if (doc.m_nDisplayMode == 0 && ShowsCvFitData(doc) && doc.m_bCvFitResult &&
        doc.m_fCvFitError >= 0 && doc.m_fCvFitError < 1e38f && TheViewHooks().drawCvFitLabels)
        TheViewHooks().drawCvFitLabels(doc, dc, m_nPlotLeft);
    return true;
}
