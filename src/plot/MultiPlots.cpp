// Plot modes 1 to 4: further files overlaid on the data set or in panels of their own, the
// two quantities of one data set in two panels, and the channels of a multi-channel run.
// Every further file is read into a record of the view's own (SeriesRecordCache), derived once
// and drawn again at each paint while its file and settings stand; the document's data set and
// arrays are never loaded over. The document's own data set is drawn as its derivation left it,
// and a paint leaves the document as it found it but for the axis limits it hands to the setup
// set, as the present data plot does.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/DisplayFields.h"
#include "app/DocAnalysis.h"
#include "app/DocFileNames.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "catalogue/DisplayFormNames.h"
#include "datafile/DataFileFormat.h"
#include "plot/ClippedCurve.h"
#include "plot/CurveBatch.h"
#include "plot/LegendLines.h"
#include "plot/PlotCommands.h"
#include "plot/SeriesCurve.h"
#include "plot/SeriesRecordCache.h"
#include "plot/ViewPaint.h"
#include "plot/ViewTexts.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "results/AutoRange.h"
#include "results/PerArea.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"
#include "app/WordFields.h"

namespace {

std::atomic<long> g_seriesPoints{0};

// The narrowest panel, width over height, whose axis texts keep their full size.
constexpr double kNarrowestPanel = 0.85;

// Where the legend's texts start and how far they may reach, across the full viewport.
constexpr int kLegendLeft = 8250, kLegendRight = 9950;

float BarFoot(const CGraphDraw& g, const EcParamBlock& yScaleSet) {
    return g.m_fYMin < 0 && Disp::FourierYScale(yScaleSet) == 0 ? 0.0f : g.m_fYMin;
}

// The file name after the last folder separator.
std::string FileNameOnly(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The end of the data set's shown range: an analysis plot's arrays hold its points, all shown.
long OwnShownEnd(const CEcDoc& doc) {
    return IsAnalysisPlot(doc) ? doc.m_data.PointCount : Disp::ShownEnd(doc.m_data);
}

// Whether [first, end) of the `stored` points holds one with finite X and Y: a curve without
// one draws nothing and has no limits to give the frame.
bool HasFinitePoint(const float* x, const float* y, long stored, long first, long end) {
    if (!x || !y) return false;
    first = std::clamp(first, 0L, stored);
    end = std::clamp(end, first, stored);
    for (long i = first; i < end; ++i)
        if (std::isfinite(x[i]) && std::isfinite(y[i])) return true;
    return false;
}

// The full paths of the selection's files, read from a copy of the selection.
std::vector<std::string> SelectedFilePaths(const CEcDoc& doc, int count) {
    DocFileNames walk = FileNamesOf(doc);
    walk.m_strSeriesRest = walk.m_strSeriesList;
    std::vector<std::string> paths;
    for (int f = 0; f < count; ++f) {
        walk.ParseSelectedFiles();
        paths.push_back(walk.m_strWorkPath);
    }
    return paths;
}

// What the axes of a data set's plot show, as the drawer titles them: the quantity and its
// unit along X and along Y, per area or not alike (a curve in another unit than the plot's
// is drawn, and the plot says so). `asStored`: a further file's derivation shows a sweep
// against its potentials whatever the time display.
struct Quantities {
    std::string x, y;
    bool operator==(const Quantities&) const = default;
};
Quantities PlottedQuantities(const EcParamBlock& d, bool asStored) {
    CGraphDraw g;
    g.m_iTechnique = d.TechniqueId;
    const bool sweep = d.TechniqueId == TechniqueId::Cv || d.TechniqueId == TechniqueId::Lsv;
    g.m_iDspData = sweep && (Disp::AuxSignalRecording(d) || Disp::QcmFlag(d))
                       ? Disp::DataChoice(d)
                       : Disp::DisplayForm(d);
    SetDrawerUnits(g, d, false);
    g.m_bCurrentDensity = g.m_bPerArea = 0;
    g.m_bAuxCurrent = Disp::SecondChannel(d);
    g.m_bAuxVoltage = Disp::AuxSignalRecording(d);
    g.m_bQcm = Disp::QcmFlag(d);
    g.m_bFourier = Disp::SpectrumDisplay(d);
    g.m_iFtXAxis = Disp::FourierXScale(d), g.m_iFtYAxis = Disp::FourierYScale(d);
    g.m_iFtPart = Disp::FourierExpression(d);
    g.m_bAsLoaded = asStored ? 1 : 0;
    g.SetAxisTitles();
    auto named = [](const std::string& title, const std::string& unit) {
        return unit.empty() ? title : title + " / " + unit;
    };
    return {named(g.m_strXTitle, g.m_strXUnit), named(g.m_strYTitle, g.m_strYUnit)};
}

}  // namespace

long SeriesPointsDrawn() { return g_seriesPoints.load(); }

SeriesRecordCache& CEcView::SeriesRecords() {
    if (!m_seriesRecords) m_seriesRecords = std::make_unique<SeriesRecordCache>();
    return *m_seriesRecords;
}

// The further files the overlay and parallel plots step through, saved with the data.
std::vector<std::string>* GetSeriesList(CEcDoc& doc, int which) {
    if (which == 0) return &doc.m_overlayFiles;
    if (which == 1) return &doc.m_parallelFiles;
    return nullptr;
}

void AddFileToSeriesList(CEcDoc& doc, int which) {
    std::vector<std::string>* list = GetSeriesList(doc, which);
    if (!list || std::find(list->begin(), list->end(), doc.m_strWorkPath) != list->end()) return;
    list->push_back(doc.m_strWorkPath);
    doc.m_bDataSaved = 0;
}

void AddFileToOverlayList(CEcDoc& doc) { AddFileToSeriesList(doc, 0); }
void AddFileToParallelList(CEcDoc& doc) { AddFileToSeriesList(doc, 1); }

// ---- overlay -----------------------------------------------------------------------------------

void CEcView::OverlayPlot(Paint& p) {
    const CEcDoc& doc = p.doc;
    DrawContext& dc = p.dc;
    CGraphDraw& g = p.g;
    CurrentUi().SetCursor(CursorKind::Wait);
    ComputePresentGeometry(p);
    // The data set is drawn as it was derived (the commands that show the overlay derive it),
    // so the arrays the cursor reads are the curve drawn.
    p.data = DrawnDataOf(doc, nullptr);
    const EcParamBlock& d = doc.m_data;
    const EcParamBlock& s = doc.m_setup;
    const bool analysis = IsAnalysisPlot(doc);
    const long first = Disp::FirstShownPoint(d), end = OwnShownEnd(doc);

    const bool spectrum = Disp::SpectrumDisplay(d) != 0;
    const int count = std::max(doc.m_nSeriesFiles, 0);
    SeriesRecordCache& records = SeriesRecords();
    // The legend names each file of the selection in its curve's colour (a file that cannot
    // be read too, as its curve's place), but not the document's own file, which is the data
    // set, nor a file whose plot shows other quantities than this frame: its values would lie
    // off the frame or on an axis of another quantity. The legend says why it is left out.
    struct Entry {
        int curve;
        std::string name;
    };
    std::vector<Entry> entries;
    std::vector<std::string> leftOut;
    // A file to draw: its curve and which of the records this paint takes it is. The files
    // are read before the axes are drawn, for the frame holds every curve, each in the unit it
    // is drawn in; they are drawn after the data set, from the records the paint kept.
    struct ToDraw {
        int curve;
        size_t taken;
    };
    std::vector<ToDraw> toDraw;
    size_t taken = 0;
    AxisLimits frameLimits = AutoRangedAxes(doc, int(first), int(end), doc, doc);
    const std::vector<std::string> paths = SelectedFilePaths(doc, count);
    const Quantities frame = analysis ? Quantities{} : PlottedQuantities(d, false);
    for (int f = 0; f < count; ++f) {
        CurrentUi().SetCursor(CursorKind::Wait);
        const std::string& path = paths[size_t(f)];
        if (IsDocumentFile(doc, path)) continue;
        const int curve = (f + 1) % 10;
        const SeriesRecord* rec = records.Next(doc, path);
        if (rec && !analysis) {
            const Quantities shows = PlottedQuantities(rec->params, true);
            if (!(shows == frame)) {
                records.NotDrawn();
                ++taken;
                const std::string& other = shows.y != frame.y ? shows.y : shows.x;
                leftOut.push_back(Format(ViewTexts::kOverlayNotDrawn,
                                         FileNameOnly(path).c_str(), other.c_str()));
                continue;
            }
        }
        entries.push_back({curve, FileNameOnly(path)});
        if (!rec) continue;
        const long from = Disp::FirstShownPoint(rec->params);
        const long to = analysis ? long(s.PointCount) : long(Disp::ShownEnd(rec->params));
        if (HasFinitePoint(rec->x.data(), rec->y.data(), rec->Stored(), from, to))
            frameLimits = JoinedLimits(frameLimits,
                                       HeldPointsLimits(s, rec->params, rec->x.data(),
                                                        rec->y.data(), rec->Stored(), from, to),
                                       s, d);
        toDraw.push_back({curve, taken++});
    }
    records.EndPaint();

    DrawAxesOverAuxRange(p, frameLimits);
    DrawSeriesCurve(g, dc, p.data.x, p.data.y, p.data.stored, d, first, end, p.step, spectrum,
                    BarFoot(g, d));

    const std::vector<const SeriesRecord*>& kept = records.LastPaintRecords();
    for (const ToDraw& t : toDraw) {
        if (t.taken >= kept.size()) break;
        const SeriesRecord* rec = kept[t.taken];
        SelectCurve(p, t.curve, 0);
        EcParamBlock r = rec->params;  // this paint's copy: the kept record stays as derived
        if (analysis) Disp::ShownEnd(r) = s.PointCount;
        const long n = long(Disp::ShownEnd(r)) - long(Disp::FirstShownPoint(r));
        const int step = PointStepFor(s, doc.m_nCurveInterval[t.curve], n);
        g.m_bPenUp = 1;
        g_seriesPoints += rec->drawn.Draw(g, dc, rec->x.data(), rec->y.data(), rec->Stored(), r,
                                          Disp::FirstShownPoint(r), Disp::ShownEnd(r), step,
                                          false, 0, &rec->chunks);
    }
    CurrentUi().SetCursor(CursorKind::Arrow);

    DrawHeaderLine(p);
    if (m_bParamOption) DrawHeaderAndParameters(dc);
    if (m_bResultOption) DrawResultPanelIfEnabled(dc);
    if (doc.m_bShowInsertedTexts && doc.m_nAnnotationCount > 0) DrawInsertedTexts(dc);

    if (m_bResultOption) {
        // Legend of the files in the full viewport.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(10000, 10000);
        dc.SetViewportOrg(m_nFullOriginX, m_nFullOriginY);
        dc.SetViewportExt(m_nFullExtentX, -m_nFullExtentY);
        SelectFontInto(dc, p.legendFont);
        const TextMetrics tm = dc.GetTextMetrics();
        m_nLineHeight = tm.height + tm.externalLeading;
        auto full = [&] { return 1.5 * m_nLineHeight > 9500 - m_nLineHeight * m_fLineIndex; };
        // A text longer than the room right of the plot goes on in further lines: cut at the
        // window's edge, long file names lost the part that tells them apart.
        auto lines = [&](const std::string& text) {
            for (const std::string& line : LegendLines(dc, text, kLegendRight - kLegendLeft)) {
                dc.TextOut(kLegendLeft, 9500 - int(m_nLineHeight * m_fLineIndex), line);
                m_fLineIndex += 1;
                if (full()) break;
            }
        };
        auto entry = [&](int curve, const std::string& text) {
            SelectCurve(p, curve, 1);
            const int y = 9500 - int(m_nLineHeight * (m_fLineIndex + 0.5));
            if (g.m_iCurveStyle == 0) {
                g.DrawPointAt(dc, 8000, y);
                g.DrawPointAt(dc, 8200, y);
            } else {
                g.DrawPointAt(dc, 8100, y);
            }
            dc.SetTextColor(g_crCurve[curve]);
            lines(text);
        };
        entry(0, doc.m_strDataName);
        for (const Entry& e : entries) {
            if (full()) break;
            entry(e.curve, e.name);
        }
        for (const std::string& text : leftOut) {
            if (full()) break;
            dc.SetTextColor(g_crAxisTitle);
            lines(text);
        }
    }
    if (m_bPrinting) DrawProcessingHistory(dc);
}

// ---- parallel ----------------------------------------------------------------------------------

void CEcView::ParallelPlot(Paint& p) {
    const CEcDoc& doc = p.doc;
    DrawContext& dc = p.dc;
    CGraphDraw& g = p.g;
    const EcParamBlock& s = doc.m_setup;
    CurrentUi().SetCursor(CursorKind::Wait);
    const bool header = m_bHeaderOption && !doc.m_strHeader.empty();
    const double W = m_nPageWidth;
    const double H = header ? int(m_nPageHeight * 0.95) : m_nPageHeight;
    const int count = std::clamp(doc.m_nSeriesFiles, 0, 99);
    SetGridLayout(count + 1);
    const int C = std::max(m_nGridColumns, 1), R = std::max(m_nGridRows, 1);
    const double fx = GraphPrefs().xScale, fy = GraphPrefs().yScale;
    // Texts are sized by a panel's height. Panels side by side (two in a row, a small or a
    // narrow window) can be narrower than their labels and titles need: such a panel takes
    // them smaller, by its width, so that they keep clear of each other and of the panel
    // beside it.
    LogFont nameFont = p.headerFont;
    auto panel = [&](int c, int r) {
        m_nOriginX = (c ? int(W / C * c) : 0) + int(W / C * (1 - fx) / 2);
        m_nOriginY = m_nPageHeight - int(H / R * (1 - fy) / 2) - int(H / R * (R - r));
        m_nExtentX = int(W / C * fx);
        m_nExtentY = int(H / R * fy * 0.95);
        SetPlotViewport(dc, g);
        const double aspect = double(m_nExtentX) / std::max(m_nExtentY, 1);
        const int percent = int(100 * std::min(1.0, aspect / kNarrowestPanel));
        g.SetAxisTextPercent(percent);
        g.m_bSpaceLabels = 1;
        nameFont = p.headerFont;
        nameFont.height = int(nameFont.height * (long long)percent / 100);
        nameFont.width = int(nameFont.width * (long long)percent / 100);
    };

    // The data set's panel, top left.
    panel(0, 1);
    p.data = DrawnDataOf(doc, nullptr);  // as derived, as in the overlay
    const EcParamBlock& d = doc.m_data;
    const bool analysis = IsAnalysisPlot(doc);
    const long first = Disp::FirstShownPoint(d), end = OwnShownEnd(doc);
    const AxisLimits range = AutoRangedAxes(doc, int(first), int(end), doc, doc);
    m_autoAxes = range;  // the data set's panel: what the axis dialogs offer
    g.m_fXMin = range.xMin, g.m_fXMax = range.xMax;
    g.m_fYMin = range.yMin, g.m_fYMax = range.yMax;
    g.DrawXAxis(dc);
    g.DrawYAxis(dc);
    SelectFontInto(dc, nameFont);
    if (m_bHeaderOption) {
        dc.SetTextColor(g_crHeader);
        dc.SetTextAlign(TA_CENTER | TA_TOP);
        dc.TextOut(5755, m_nPlotTop + 750, doc.m_strDataName);
    }
    DrawSeriesCurve(g, dc, p.data.x, p.data.y, p.data.stored, d, first, end, p.step,
                    Disp::SpectrumDisplay(d) != 0, BarFoot(g, d));

    int c = 0, r = 1;
    SeriesRecordCache& records = SeriesRecords();
    const std::vector<std::string> paths = SelectedFilePaths(doc, count);
    std::vector<std::string> names = paths;
    for (std::string& n : names) n = FileNameOnly(n);
    for (int f = 0; f < count; ++f) {
        CurrentUi().SetCursor(CursorKind::Wait);
        if (++c >= C) c = 0, ++r;
        panel(c, r);
        const SeriesRecord* rec = records.Next(doc, paths[size_t(f)]);
        if (!rec) continue;
        EcParamBlock rp = rec->params;  // this paint's copy: ranged and cut below
        g.m_bPenUp = 1;
        const bool spectrum = Disp::SpectrumDisplay(rp) != 0;
        g.m_bFourier = Disp::SpectrumDisplay(rp);
        const CurvePlace place = rec->plotMode == 1 ? OverlayOn(s) : CurvePlace{};
        SetDrawerUnits(g, rp, ShownQuantityOf(rp, place).area.SignalPerArea());
        g.m_iFtXAxis = Disp::FourierXScale(rp), g.m_iFtYAxis = Disp::FourierYScale(rp);
        g.m_iFtPart = Disp::FourierExpression(rp);
        g.m_crCurve = g_crCurve[0];
        g.m_iCurveStyle = spectrum ? 0 : g_nCurveLegend[0];
        g.m_iCurveWidth = spectrum ? 1 : g_nCurveSize[0];
        g.ResetCurvePen(dc);
        g.PrepareSymbol(dc);
        g.m_bCustomXTitle = Disp::CustomXTitle(rp);
        g.m_bCustomYTitle = Disp::CustomYTitle(rp);
        g.m_bScaleToCustomUnits = !analysis;
        if (analysis) {
            g.m_bCustomXTitle = g.m_bCustomYTitle = 1;
            Disp::ShownEnd(rp) = s.PointCount;
        }
        g.m_iTechnique = rp.TechniqueId;
        g.m_iDspData = Disp::DisplayForm(rp);
        g.m_bAuxVoltage = Disp::AuxSignalRecording(rp);
        g.m_bQcm = Disp::QcmFlag(rp);
        g.m_bAsLoaded = 1;  // titled as drawn: a sweep against its potentials
        g.SetAxisTitles();
        g.m_bAsLoaded = 0;
        g.m_bReverseX = XAxisReversedFor(doc, rp);
        const AxisLimits own = HeldPointsLimits(rp, rp, rec->x.data(), rec->y.data(),
                                                rec->Stored(), Disp::FirstShownPoint(rp),
                                                Disp::ShownEnd(rp));
        g.m_fXMin = own.xMin, g.m_fXMax = own.xMax;
        g.m_fYMin = own.yMin, g.m_fYMax = own.yMax;
        g.DrawXAxis(dc);
        g.DrawYAxis(dc);
        if (m_bHeaderOption) {
            SelectFontInto(dc, nameFont);
            dc.SetTextColor(g_crHeader);
            dc.SetTextAlign(TA_CENTER | TA_TOP);
            dc.TextOut(5755, m_nPlotTop + 750, names[size_t(f)]);
        }
        const long n = long(Disp::ShownEnd(rp)) - long(Disp::FirstShownPoint(rp));
        g_seriesPoints += rec->drawn.Draw(g, dc, rec->x.data(), rec->y.data(), rec->Stored(), rp,
                                          Disp::FirstShownPoint(rp), Disp::ShownEnd(rp),
                                          PointStepFor(s, doc.m_nCurveInterval[0], n), spectrum,
                                          BarFoot(g, rp), &rec->chunks);
    }
    records.EndPaint();
    g.SetAxisTextPercent(100);
    g.m_bSpaceLabels = 0;
    CurrentUi().SetCursor(CursorKind::Arrow);

    SelectFontInto(dc, p.headerFont);
    if (header) {
        dc.SetViewportOrg(0, m_nPageHeight);
        dc.SetViewportExt(m_nPageWidth, -m_nPageHeight);
        dc.SetTextColor(g_crHeader);
        dc.SetTextAlign(TA_CENTER | TA_TOP);
        dc.TextOut(5000, m_nPlotTop + 500, doc.m_strHeader);
    }
}

// ---- two quantities ----------------------------------------------------------------------------

void CEcView::TwoQuantityPlot(Paint& p) {
    const CEcDoc& doc = p.doc;
    DrawContext& dc = p.dc;
    CGraphDraw& g = p.g;
    const EcParamBlock& s = doc.m_setup;
    const bool header = m_bHeaderOption && !doc.m_strHeader.empty();
    const bool side = m_bParamOption || m_bResultOption;
    int W = m_nExtentX, H = m_nExtentY;
    if (header) H = int(H * 0.95);
    if (side) W = int(W * 0.8);
    const double fx = GraphPrefs().xScale, fy = GraphPrefs().yScale;

    // Upper panel: the first quantity.
    m_nOriginX = int(W * (1 - fx) / 2);
    m_nOriginY = m_nPageHeight - int(H * (1 - fy) / 4) - int(H / 2.0);
    m_nExtentX = int(W * fx);
    m_nExtentY = int(H / 2.0 * fy * 0.95);
    m_nUpperOriginY = m_nOriginY;
    m_nUpperExtentY = m_nExtentY;
    SetPlotViewport(dc, g);
    g.m_iPanel = 3;
    // Both quantities as derived: the derivation that chose this plot derived them.
    p.data = DrawnDataOf(doc, nullptr);
    const EcParamBlock& d = doc.m_data;
    const long first = Disp::FirstShownPoint(d), end = Disp::ShownEnd(d);
    const AxisLimits upper = AutoRangedAxes(doc, int(first), int(end), doc, doc);
    m_autoAxes = upper;  // the first quantity's panel: what the axis dialogs offer
    g.m_fXMin = upper.xMin, g.m_fXMax = upper.xMax;
    g.m_fYMin = upper.yMin, g.m_fYMax = upper.yMax;
    const int tech = d.TechniqueId, form = Disp::DisplayForm(d);
    if (TechniqueSets::kStoredSegmentCount.Has(tech)) {
        g.m_iDspData = Disp::DataChoice(d);
    } else if (tech == TechniqueId::Impedance || tech == TechniqueId::Pitt) {
        g.m_iDspData = 0;
    } else {
        g.m_iDspData = form;
        if ((tech == TechniqueId::Cp || tech == TechniqueId::CpChargeDischarge) &&
            form == CpForm::FreqAndResistance)
            g.m_bAuxCurrent = 0;
    }
    g.m_bAuxVoltage = g.m_bQcm = 0;
    g.SetAxisTitles();
    g.DrawXAxis(dc);
    g.DrawYAxis(dc);
    m_fXMin = g.m_fXMin, m_fXMax = g.m_fXMax;
    m_fUpperYMin = g.m_fYMin, m_fUpperYMax = g.m_fYMax;
    DrawSeriesCurve(g, dc, p.data.x, p.data.y, p.data.stored, d, first, end, p.step, false, 0);
    // A circuit fit's Bode curves lie beside the measured ones: its magnitude from 2n on, its
    // phase from 3n on, each drawn in the panel of its quantity in the second curve's style
    // (as the fit beside the measured Nyquist plot), cut at the frame where it leaves it.
    const long M = s.PointCount;
    const bool fitCurves = tech == TechniqueId::Impedance && form == ImpForm::Bode &&
                           Disp::FittedData(s) != 0 && M > 0 && 4 * M <= p.data.stored;
    auto drawFit = [&](long from) {
        SelectCurve(p, 1, 0);
        {
            CurveScope fitCurve(g, dc);
            DrawClippedCurve(g, dc, p.data.x, p.data.y, from + first, from + std::min(end, M),
                             p.step);
        }
        SelectCurve(p, 0, 0);
    };
    if (fitCurves) drawFit(2 * M);

    // Lower panel: the second quantity, stored from the setup point count on.
    m_nOriginY = m_nPageHeight - int(H * (1 - fy) / 4);
    m_nLowerOriginY = m_nOriginY;
    m_nLowerExtentY = m_nExtentY;
    SetPlotViewport(dc, g);
    if (TechniqueSets::kStoredSegmentCount.Has(tech)) {
        g.m_iDspData = Disp::DataChoice(d);
    } else if (tech == TechniqueId::Impedance || tech == TechniqueId::Noise ||
               tech == TechniqueId::Pitt) {
        g.m_iDspData = 1;
    } else {
        g.m_iDspData = form;
        if ((tech == TechniqueId::Cp || tech == TechniqueId::CpChargeDischarge) &&
            form == CpForm::FreqAndResistance)
            g.m_bAuxCurrent = Disp::SecondChannel(s);
    }
    g.m_bAuxVoltage = Disp::AuxSignalRecording(d);
    g.m_bAuxCurrent = Disp::SecondChannel(d);
    g.m_bQcm = Disp::QcmFlag(d);
    g.SetAxisTitles();
    g.m_bReverseX = IsXAxisReversed(doc);
    const AxisLimits lower = AutoRangedAuxAxes(int(M + first), int(M + end), doc);
    g.m_fXMin = lower.xMin, g.m_fXMax = lower.xMax;
    g.m_fYMin = lower.yMin, g.m_fYMax = lower.yMax;
    g.DrawXAxis(dc);
    g.DrawYAxis(dc);
    m_fXMin = g.m_fXMin, m_fXMax = g.m_fXMax;
    m_fLowerYMin = g.m_fYMin, m_fLowerYMax = g.m_fYMax;
    g.m_bPenUp = 1;
    {
        CurveScope curve(g, dc);
        CurveBatch points(g, dc);
        ForEachDrawnPoint(M + first, M + end, p.step, [&](long i) {
            if (i >= 0 && i < p.data.stored) points.Plot(p.data.x[i], p.data.y[i]);
        });
    }
    if (fitCurves) drawFit(3 * M);

    // The header line needs the full viewport: computed as the present data plot does.
    {
        int ex = m_nPageWidth, ey = m_nPageHeight;
        if (header) ey = int(m_nPageHeight * 0.95);
        if (side) ex = int(m_nPageWidth * 0.8);
        m_nFullOriginX = int(ex * (1 - fx) / 2);
        m_nFullOriginY = m_nPageHeight - int(ey * (1 - fy) / 2);
        m_nFullExtentX = int(ex * fx);
        m_nFullExtentY = int(ey * fy);
        if (header) m_nFullExtentY = int(m_nFullExtentY / 0.95);
        if (side || doc.m_bManualResults) m_nFullExtentX = int(m_nFullExtentX / 0.8);
    }
    DrawHeaderLine(p);
    if (m_bParamOption) {
        m_nFullOriginX = 0, m_nFullOriginY = m_nPageHeight;
        m_nFullExtentX = m_nPageWidth, m_nFullExtentY = m_nPageHeight;
        DrawHeaderAndParameters(dc);
    }
    if (tech == TechniqueId::Noise) DrawResultPanel(dc);
}

// ---- channels ----------------------------------------------------------------------------------

void CEcView::ChannelPlot(Paint& p) {
    // Multi-channel instruments only: the shown channels in a grid of panels or in one frame;
    // channel 0 is the data set itself, the others come from the channel store and are drawn
    // from there (the data arrays are not written).
    const CEcDoc& doc = p.doc;
    DrawContext& dc = p.dc;
    CGraphDraw& g = p.g;
    struct Shown {
        int channel;
        const float* x;
        const float* y;
        long n;  // points drawn
    };
    std::vector<Shown> shown;
    p.data = DrawnDataOf(doc, nullptr);
    for (int k = 0; k < 8; ++k) {
        if (!doc.m_bChannelShown[k]) continue;
        if (k == 0) {
            const long n = std::clamp(long(doc.m_data.PointCount), 0L, p.data.stored);
            shown.push_back({0, p.data.x, p.data.y, n});
            continue;
        }
        // The channel's own Y array against its own X array, or the data set's X array when
        // the store kept none.
        const CEcDoc::ChannelEntry& e = doc.m_channels[k];
        const bool ownX = e.x.size() >= e.y.size();
        const float* x = ownX ? e.x.data() : p.data.x;
        long n = long(ownX ? e.y.size() : std::min(e.y.size(), size_t(p.data.stored)));
        if (e.PointCount > 0) n = std::min(n, long(e.PointCount));
        shown.push_back({k, x, e.y.data(), n});
    }
    const double fx = GraphPrefs().xScale, fy = GraphPrefs().yScale;

    if (doc.m_nChannelLayout == 1) {
        // One frame: the Y range covers every shown channel, each channel in its own curve.
        ComputePresentGeometry(p);
        float x0 = -0.1f, x1 = 0.1f, y0 = 0, y1 = 0;
        bool any = false;
        for (const Shown& ch : shown) {
            if (ch.n <= 0) continue;
            float a = -0.1f, b = 0.1f, c = -1e-6f, d = 1e-6f;
            AutoRangeArrays(ch.x, ch.y, ch.n, 0, ch.n, a, b, c, d);
            if (!any) x0 = a, x1 = b, y0 = c, y1 = d;
            y0 = std::min(y0, c), y1 = std::max(y1, d);
            any = true;
        }
        if (!any) y0 = -1e-6f, y1 = 1e-6f;
        if (!doc.m_bZoomed) m_fXMin = x0, m_fXMax = x1, m_fYMin = y0, m_fYMax = y1;
        g.m_fXMin = m_fXMin, g.m_fXMax = m_fXMax, g.m_fYMin = m_fYMin, g.m_fYMax = m_fYMax;
        g.DrawXAxis(dc);
        g.DrawYAxis(dc);
        m_fXMin = g.m_fXMin, m_fXMax = g.m_fXMax, m_fYMin = g.m_fYMin, m_fYMax = g.m_fYMax;
        for (const Shown& ch : shown) {
            const int curve = ch.channel % 10;
            SelectCurve(p, curve, 0);
            const int step = PointStepFor(doc.m_setup, doc.m_nCurveInterval[curve], ch.n);
            CurveScope scope(g, dc);
            CurveBatch points(g, dc);
            points.PlotRange(0, ch.n, step, [&](long i, float& x, float& y) {
                x = ch.x[i];
                y = ch.y[i];
                return CurveBatch::Act::Plot;
            });
        }
        DrawHeaderLine(p);
        if (m_bParamOption) DrawHeaderAndParameters(dc);
        if (m_bResultOption) DrawResultPanelIfEnabled(dc);
        if (m_bResultOption) {
            // Legend of the channels in the full viewport, while the page has room.
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(10000, 10000);
            dc.SetViewportOrg(m_nFullOriginX, m_nFullOriginY);
            dc.SetViewportExt(m_nFullExtentX, -m_nFullExtentY);
            SelectFontInto(dc, p.legendFont);
            const TextMetrics tm = dc.GetTextMetrics();
            m_nLineHeight = tm.height + tm.externalLeading;
            for (const Shown& ch : shown) {
                if (1.5 * m_nLineHeight > 9500 - m_nLineHeight * m_fLineIndex) break;
                const int curve = ch.channel % 10;
                SelectCurve(p, curve, 1);
                const int y = 9500 - int(m_nLineHeight * (m_fLineIndex + 0.5));
                if (g.m_iCurveStyle == 0) {
                    g.DrawPointAt(dc, 8000, y);
                    g.DrawPointAt(dc, 8200, y);
                } else {
                    g.DrawPointAt(dc, 8100, y);
                }
                char label[16];
                std::snprintf(label, sizeof label, ViewTexts::kChannelLegend, ch.channel + 1);
                dc.SetTextColor(g_crCurve[curve]);
                dc.TextOut(8250, 9500 - int(m_nLineHeight * m_fLineIndex), label);
                m_fLineIndex += 1;
            }
        }
    } else {
        // A panel per shown channel, in reading order from the top left.
        SetGridLayout(doc.m_nChannelCount);
        const int C = std::max(m_nGridColumns, 1), R = std::max(m_nGridRows, 1);
        const double W = m_nPageWidth, H = m_nPageHeight;
        for (size_t k = 0; k < shown.size() && int(k) < C * R; ++k) {
            const int c = int(k) % C, r = int(k) / C + 1;
            m_nOriginX = (c ? int(W / C * c) : 0) + int(W / C * (1 - fx) / 2);
            m_nOriginY = m_nPageHeight - int(H / R * (1 - fy) / 2) - int(H / R * (R - r));
            m_nExtentX = int(W / C * fx);
            m_nExtentY = int(H / R * fy * 0.95);
            SetPlotViewport(dc, g);
            const Shown& ch = shown[k];
            float x0 = -0.1f, x1 = 0.1f, y0 = -1e-6f, y1 = 1e-6f;
            AutoRangeArrays(ch.x, ch.y, ch.n, 0, ch.n, x0, x1, y0, y1);
            g.m_fXMin = x0, g.m_fXMax = x1, g.m_fYMin = y0, g.m_fYMax = y1;
            g.SetAxisTitles();  // the axes put their scale into the titles
            g.DrawXAxis(dc);
            g.DrawYAxis(dc);
            if (m_bHeaderOption) {
                char label[16];
                std::snprintf(label, sizeof label, ViewTexts::kChannelLabel, ch.channel + 1);
                SelectFontInto(dc, p.headerFont);
                dc.SetTextColor(g_crHeader);
                dc.SetTextAlign(TA_CENTER | TA_TOP);
                dc.TextOut(5755, m_nPlotTop + 1000, label);
            }
            g.m_bPenUp = 1;
            CurveScope curve(g, dc);
            CurveBatch points(g, dc);
            points.PlotRange(0, ch.n, p.step, [&](long i, float& x, float& y) {
                x = ch.x[i];
                y = ch.y[i];
                return CurveBatch::Act::Plot;
            });
        }
    }
    if (m_bPrinting) DrawProcessingHistory(dc);
    // The page's header text; the one-frame layout has drawn it as its header line already.
    if (!doc.m_strHeader.empty() && doc.m_nChannelLayout != 1) {
        dc.SetViewportOrg(0, m_nPageHeight);
        dc.SetViewportExt(m_nPageWidth, -m_nPageHeight);
        SelectFontInto(dc, p.headerFont);
        dc.SetTextColor(g_crHeader);
        dc.SetTextAlign(TA_CENTER | TA_TOP);
        dc.TextOut(5000, m_nPlotTop + 500, doc.m_strHeader);
    }
}
