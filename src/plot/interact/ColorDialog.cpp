/*
 * Lets the user edit curve colours, symbols and the look of grid, axes and background, then
 * applies the result to the program and the document. OnGraphicsColorandlegend copies the current
 * settings into a CColor, runs it, and copies them back only after OK, so the dialog works on its
 * own copy throughout. Inside the dialog, the members hold the truth: list choices and colour
 * picks are written to them, and ShowSelections and PaintSwatches bring the controls back in line
 * when a button changes many at once.
 */
#include "plot/interact/ColorDialog.h"

#include <algorithm>

#include "app/AppIds.h"
#include "app/AskRule.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "platform/Ui.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "plot/interact/InteractCommands.h"

using namespace Interact;

namespace {
constexpr const char* kCurves = "Curves";
constexpr const char* kOthers = "Grid, Background and Axis";
const char* const kCurveLabels[10] = {"Curve 0:", "Curve 1:", "Curve 2:", "Curve 3:", "Curve 4:",
                                      "Curve 5:", "Curve 6:", "Curve 7:", "Curve 8:", "Curve 9:"};
}  // namespace

CColor::CColor() : StyleDialog(kDlgColor, kCaptionColor) {
    AddControl(kCurves, 0, ControlKind::GroupBox);
    AddStaticAt("Legend", kCurves, 0, 3);
    AddStaticAt("Size", kCurves, 0, 4);
    AddStaticAt("Interval", kCurves, 0, 5);
    // Row 0 holds the column headings, so curve k sits in row k + 1. The columns are label,
    // swatch, change button, legend, size and interval.
    for (int k = 0; k < 10; ++k) {
        const CurveRowIds& r = kCurveRows[k];
        AddStaticAt(kCurveLabels[k], kCurves, k + 1, 0);
        AddSwatchAt(r.swatch, &m_crCurve[k], kCurves, k + 1, 1);
        AddButtonAt(kChange, r.change, kCurves, k + 1, 2);
        AddListAt(r.legend, kCurves, k + 1, 3);
        AddListAt(r.size, kCurves, k + 1, 4);
        AddListAt(r.interval, kCurves, k + 1, 5);
    }
    AddControl(kOthers, 0, ControlKind::GroupBox);
    AddStaticAt("Grid:", kOthers, 0, 0);
    AddSwatchAt(kIdGridSwatch, &m_crGrid, kOthers, 0, 1);
    AddButtonAt(kChange, kIdGridChange, kOthers, 0, 2);
    AddListAt(kIdGridList, kOthers, 0, 3);
    AddStaticAt("Bkgnd:", kOthers, 1, 0);
    AddSwatchAt(kIdBkgndSwatch, &m_crBackground, kOthers, 1, 1);
    AddButtonAt(kChange, kIdBkgndChange, kOthers, 1, 2);
    AddStaticAt("X Y Axis:", kOthers, 2, 0);
    AddSwatchAt(kIdAxisSwatch, &m_crAxis, kOthers, 2, 1);
    AddButtonAt(kChange, kIdAxisChange, kOthers, 2, 2);
    AddListAt(kIdThicknessList, kOthers, 2, 3);
    AddStaticAt("Color Bar:", kOthers, 3, 0);
    AddListAt(kIdColorBarList, kOthers, 3, 3);
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
    AddButton(kHelp, kIdHelp);
    AddButton(kDefault, kIdDefault);
    AddButton(kMonochrome, kIdMonochrome);
}

// The lists are filled before ShowSelections runs, since an entry has to exist before it can be
// selected.
bool CColor::OnInitDialog() {
    Dialog::OnInitDialog();
    for (int k = 0; k < 10; ++k) {
        for (const char* t : kLegendList) AddString(kCurveRows[k].legend, t);
        for (int n = 1; n <= 32; ++n) AddString(kCurveRows[k].size, std::to_string(n));
        for (const char* t : kIntervalList) AddString(kCurveRows[k].interval, t);
    }
    for (const char* t : kGridList) AddString(kIdGridList, t);
    for (int n = 1; n <= 10; ++n) AddString(kIdThicknessList, std::to_string(n));
    for (const char* t : kColorBarList) AddString(kIdColorBarList, t);
    ShowSelections();
    PaintSwatches();
    return true;
}

// Kept apart from filling the lists so that the Default button can use it again. Legend, grid
// style and colour bar are list indexes as they stand; size, interval and thickness count from 1,
// so size 5 selects entry 4.
void CColor::ShowSelections() {
    for (int k = 0; k < 10; ++k) {
        SetCurSel(kCurveRows[k].legend, m_nLegend[k]);
        SetCurSel(kCurveRows[k].size, m_nSize[k] - 1);
        SetCurSel(kCurveRows[k].interval, m_nInterval[k] - 1);
    }
    SetCurSel(kIdGridList, m_nGridStyle);
    SetCurSel(kIdThicknessList, m_nAxisThickness - 1);
    SetCurSel(kIdColorBarList, m_nColorBar);
}

void CColor::PaintSwatches() {
    for (const CurveRowIds& r : kCurveRows) PaintSwatch(r.swatch);
    PaintSwatch(kIdBkgndSwatch);
    PaintSwatch(kIdGridSwatch);
    PaintSwatch(kIdAxisSwatch);
}

void CColor::OnSelChange(int id) {
    const int sel = GetCurSel(id);
    // With nothing selected the index is -1, which would turn into a size, interval or thickness
    // of 0 below.
    if (sel < 0) return;
    for (int k = 0; k < 10; ++k) {
        if (id == kCurveRows[k].legend) m_nLegend[k] = sel;
        // Undoes the shift made in ShowSelections: entry 4 is stored as size 5. The two must
        // change together.
        if (id == kCurveRows[k].size) m_nSize[k] = sel + 1;
        if (id == kCurveRows[k].interval) m_nInterval[k] = sel + 1;
    }
    if (id == kIdGridList) m_nGridStyle = sel;
    if (id == kIdThicknessList) m_nAxisThickness = sel + 1;
    if (id == kIdColorBarList) m_nColorBar = sel;
}

void CColor::OnCommand(int id) {
    for (int k = 0; k < 10; ++k)
        if (id == kCurveRows[k].change) PickColor(m_crCurve[k]);
    if (id == kIdGridChange) PickColor(m_crGrid);
    if (id == kIdBkgndChange) PickColor(m_crBackground);
    if (id == kIdAxisChange) PickColor(m_crAxis);
    if (id == kIdDefault) {
        // The program's default colours and symbols; the colour bar keeps its value.
        m_crBackground = kDefaultBackground;
        // Only the dialog's members change here, so Cancel still brings back the user's earlier
        // settings.
        m_crGrid = kDefaultGrid;
        m_crAxis = kDefaultAxis;
        for (int k = 0; k < 10; ++k) {
            m_crCurve[k] = kDefaultCurveColors[k];
            m_nLegend[k] = 0, m_nSize[k] = 1, m_nInterval[k] = 1;
        }
        m_nGridStyle = 0;
        m_nAxisThickness = 1;
        // The lists keep their own selection, so they must be set again after the members change;
        // the swatches follow at the end of the method.
        ShowSelections();
    }
    // White background, with curves, grid and axes in black. Symbols, sizes and line styles stay
    // as they are, so the lists need no update.
    if (id == kIdMonochrome) {
        m_crBackground = RGB(255, 255, 255);
        m_crGrid = m_crAxis = 0;
        for (uint32_t& c : m_crCurve) c = 0;
    }
    if (id == kIdHelp) ShowDialogHelp(*this);
    // Runs after every command, because Default and Monochrome change many colours together; after
    // Help it merely paints the same colours again.
    PaintSwatches();
}

// ---- Graphics/Color and Legend ----

void OnGraphicsColorandlegend(CEcDoc& doc) {
    // When the rule refuses, the command ends before any setting is read or a dialog is shown.
    if (!RuleLetsAct(doc, AppIds::ID_GRAPHICS_COLORANDLEGEND)) return;
    // A probe image shown as a surface keeps its own grid style and colour bar.
    const bool probe = doc.m_data.TechniqueId == TechniqueId::ProbeImage &&
                       (doc.m_nGraphWordB == ProbeViewForm::TurnedSurface ||
                        doc.m_nGraphWordB == ProbeViewForm::TiltedSurface);
    CColor dlg;
    // The choice made above is used again after OK, so the grid style goes back to the place it
    // was read from.
    dlg.m_nGridStyle = probe ? doc.m_nSecmGridStyle : g_nGridStyle;
    dlg.m_nColorBar = probe ? doc.m_nSecmColorBar : g_nColorBar;
    for (int k = 0; k < 10; ++k) {
        dlg.m_nLegend[k] = g_nCurveLegend[k];
        dlg.m_nSize[k] = g_nCurveSize[k];
        // The interval belongs to the document, while legend, size and colour are globals shared
        // by the whole program.
        dlg.m_nInterval[k] = doc.m_nCurveInterval[k];
        dlg.m_crCurve[k] = g_crCurve[k];
    }
    dlg.m_nAxisThickness = g_nAxisThickness;
    dlg.m_crBackground = g_crBackground;
    dlg.m_crGrid = g_crGrid;
    dlg.m_crAxis = g_crAxis;
    // Custom colours travel with the dialog and come back only after OK, so those mixed in a
    // cancelled dialog are not copied back. Both arrays must have the same length, as each copy
    // runs over the full source.
    std::copy(std::begin(g_crCustom), std::end(g_crCustom), dlg.m_crCustom);
    // Nothing has been written outside the dialog up to here, so leaving now keeps every setting
    // as it was.
    if (dlg.DoModal() != IDOK) return;
    if (probe) {
        doc.m_nSecmGridStyle = dlg.m_nGridStyle;
        doc.m_nSecmColorBar = dlg.m_nColorBar;
    } else {
        g_nGridStyle = dlg.m_nGridStyle;
    }
    g_nColorBar = dlg.m_nColorBar;
    for (int k = 0; k < 10; ++k) {
        g_nCurveLegend[k] = dlg.m_nLegend[k];
        g_nCurveSize[k] = dlg.m_nSize[k];
        doc.m_nCurveInterval[k] = dlg.m_nInterval[k];
        g_crCurve[k] = dlg.m_crCurve[k];
    }
    g_nAxisThickness = dlg.m_nAxisThickness;
    g_crBackground = dlg.m_crBackground;
    g_crGrid = dlg.m_crGrid;
    g_crAxis = dlg.m_crAxis;
    std::copy(std::begin(dlg.m_crCustom), std::end(dlg.m_crCustom), g_crCustom);
    // Comes last because the refresh has to find all the new values in place.
    RefreshPlotSettings(doc);
}
