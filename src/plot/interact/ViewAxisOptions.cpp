// "Axis Options" for one axis, opened by a double click in an axis band or from the context
// menu.
#include <utility>

#include "app/EcDoc.h"
#include "app/DisplayFields.h"
#include "app/WordFields.h"
#include "app/Globals.h"
#include "plot/EcView.h"
#include "plot/interact/AxisOptionsDialog.h"
#include "platform/Ui.h"

namespace {

// Each field of the dialog with where it lives for the X axis (1) and the Y axis (2).
template <class Field, class Member>
void Move(bool toDialog, Field& dialogField, Member& member) {
    // The two sides may differ in type, so the assignment converts in whichever direction is asked
    // for.
    if (toDialog) dialogField = member;
    else member = dialogField;
}

// One list serves both loading and storing, so a field added here is carried both ways. Any axis
// other than 1 is treated as Y, which is why the caller checks the number first.
void Exchange(CEcDoc& doc, COptionX& d, int axis, bool toDialog) {
    EcParamBlock& s = doc.NextRunParams(SetupWriter::GraphOptions);
    const bool x = axis == 1;
    Move(toDialog, d.m_bFreeze, x ? Disp::XFreeze(s) : Disp::YFreeze(s));
    Move(toDialog, d.m_bGrid, x ? GraphPrefs().xGrid : GraphPrefs().yGrid);
    Move(toDialog, d.m_bInvert, x ? doc.m_graphView.xReversed : doc.m_graphView.yReversed);
    Move(toDialog, d.m_bTitle, x ? Disp::CustomXTitle(s) : Disp::CustomYTitle(s));
    Move(toDialog, d.m_fFreezeFrom, x ? Disp::XMin(s) : Disp::YMin(s));
    Move(toDialog, d.m_fFreezeTo, x ? Disp::XMax(s) : Disp::YMax(s));
    Move(toDialog, d.m_strTitle, x ? doc.m_strGraphCaption1 : doc.m_strGraphCaption3);
    Move(toDialog, d.m_strUnit, x ? doc.m_strGraphCaption2 : doc.m_strGraphCaption4);
    Move(toDialog, d.m_iLongDivisions, x ? Disp::XLongDivisions(s) : Disp::YLongDivisions(s));
    Move(toDialog, d.m_iShortTicks, x ? Disp::XShortTicks(s) : Disp::YShortTicks(s));
    Move(toDialog, d.m_iLabelExpression, x ? g_nXLabelStyle : g_nYLabelStyle);
    // From here on the fields are the same for both axes, so a change made from the X axis dialog
    // also shows up in the Y axis one; even the Y title's rotation is exchanged for either axis.
    Move(toDialog, d.m_bEvsRef, GraphPrefs().eVsReference);
    Move(toDialog, d.m_strRefElectrode, GraphPrefs().refElectrode);
    Move(toDialog, d.m_crGrid, g_crGrid);
    Move(toDialog, d.m_crAxis, g_crAxis);
    Move(toDialog, d.m_nGridStyle, g_nGridStyle);
    Move(toDialog, d.m_nAxisThickness, g_nAxisThickness);
    Move(toDialog, d.m_nRotation, g_nYTitleRotation);
    Move(toDialog, d.m_label.font, g_lfAxisLabel);
    Move(toDialog, d.m_label.color, g_crAxisLabel);
    Move(toDialog, d.m_label.size, g_nFontSize[0]);
    Move(toDialog, d.m_title.font, g_lfAxisTitle);
    Move(toDialog, d.m_title.color, g_crAxisTitle);
    Move(toDialog, d.m_title.size, g_nFontSize[1]);
    Move(toDialog, d.m_fElectrodeArea, Disp::ElectrodeArea(s));
    Move(toDialog, d.m_bCurrentDensity, s.CurrentDensity);
}

}  // namespace

void CEcView::OpenAxisOptions(int axis) {
    CEcDoc& doc = *m_pDoc;
    if (IsEditModeOn() || (axis != 1 && axis != 2)) return;
    COptionX dlg;
    Exchange(doc, dlg, axis, true);
    const AxisLimits offered = OfferedAxisLimits(doc);
    // These replace the limits that Exchange has just loaded, so they must come after it. Pressing
    // OK without editing them stores the offered limits.
    dlg.m_fFreezeFrom = axis == 1 ? offered.xMin : offered.yMin;
    dlg.m_fFreezeTo = axis == 1 ? offered.xMax : offered.yMax;
    const int freeze = dlg.m_bFreeze;
    if (dlg.DoModal() != IDOK) return;
    // Switching the freeze on or off ends a zoom; an unchanged setting leaves the zoom flag alone.
    if (dlg.m_bFreeze != freeze) doc.m_bZoomed = 0;
    Exchange(doc, dlg, axis, false);
    EcParamBlock& s = doc.NextRunParams(SetupWriter::GraphOptions);
    EcParamBlock& d = doc.DataSetParams(DataSetWriter::GraphOptions);
    // Exchange wrote only to the next run's parameters. The data set on display has its own copy,
    // so the settings of both axes are carried over to it, including those of the axis that was
    // not edited.
    Disp::CustomXTitle(d) = Disp::CustomXTitle(s), Disp::CustomYTitle(d) = Disp::CustomYTitle(s);
    Disp::XMin(d) = Disp::XMin(s), Disp::XMax(d) = Disp::XMax(s);
    Disp::YMin(d) = Disp::YMin(s), Disp::YMax(d) = Disp::YMax(s);
    Disp::XFreeze(d) = Disp::XFreeze(s), Disp::YFreeze(d) = Disp::YFreeze(s);
    Disp::XLongDivisions(d) = Disp::XLongDivisions(s), Disp::XShortTicks(d) = Disp::XShortTicks(s);
    Disp::YLongDivisions(d) = Disp::YLongDivisions(s), Disp::YShortTicks(d) = Disp::YShortTicks(s);
    doc.m_strDataGraphCaption5 = GraphPrefs().refElectrode;
    d.CurrentDensity = s.CurrentDensity;
    doc.WriteConfigFile(0);
    // The data set's captions are left alone while an XY, peak parameter or semilog plot is
    // showing.
    if (!doc.m_bXYPlot && !doc.m_bPeakParamPlot && !doc.m_bSemilogPlot) {
        doc.m_strDataGraphCaption1 = doc.m_strGraphCaption1;
        doc.m_strDataGraphCaption2 = doc.m_strGraphCaption2;
        doc.m_strDataGraphCaption3 = doc.m_strGraphCaption3;
        doc.m_strDataGraphCaption4 = doc.m_strGraphCaption4;
    }
    if (!doc.m_bZoomMode && !doc.m_nManualResultsMode && !doc.m_bXYPlot &&
        !doc.m_bPeakParamPlot && !doc.m_bSemilogPlot && !doc.m_bSpecialPlot) {
        // Without any points there is nothing to prepare, and the method ends here; the settings
        // and the config file have already been written.
        if (s.PointCount < 1) return;
        doc.m_nManualResultsMode = 0;
        doc.m_bManualResults = 0;
        // The display form is set from the document before PrepareDisplayData is called.
        Disp::DisplayForm(s) = doc.m_nGraphWordB;
        doc.PrepareDisplayData();
    }
    // Marking and point editing that were under way are dropped before the views redraw with the
    // new axis settings.
    doc.m_nMarkState1 = doc.m_nMarkState2 = doc.m_bPointModifying = 0;
    doc.m_bAutoRange = 1;
    doc.UpdateAllViews();
}
