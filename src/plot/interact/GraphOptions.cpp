#include "plot/interact/GraphOptions.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "app/AppIds.h"
#include "app/AskRule.h"
#include "app/AppTexts.h"
#include "app/DisplayFields.h"
#include "app/WordFields.h"
#include "app/DocParamSets.h"
#include "app/EcDoc.h"
#include "app/RunGates.h"
#include "platform/Ui.h"
#include "plot/EcView.h"
#include "plot/interact/GraphOptionDialogs.h"
#include "results/Derive.h"
#include "results/SweepTime.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"
#include "plot/interact/InteractCommands.h"

namespace {

// Where the Data list's choice goes.
enum class KindField { None, SpecialView, DataSelect };

struct Choice {
    std::unique_ptr<GraphOptionDialog> dialog;
    KindField field = KindField::None;
};

Choice ChooseDialog(const GraphOptionSettings& s) {
    const int t = s.m_iTechnique;
    const bool A = s.m_bAuxCurrent, V = s.m_bAuxVoltage, Q = s.m_bAuxSignalOn;
    Choice c;
    if (TechniqueSets::kStoredSegmentCount.Has(t)) {
        if (t != TechniqueId::Lsv && !A && !V && !Q) {
            c.dialog = std::make_unique<COptionCV>();
        } else {
            c.dialog = std::make_unique<COptCV2>();
            c.field = KindField::DataSelect;
        }
    } else if (t == TechniqueId::Tafel) {
        c.dialog = std::make_unique<COptTafel>();
        c.field = KindField::SpecialView;
    } else if (t == TechniqueId::Acv || t == TechniqueId::SecondHarmonicAcv) {
        c.dialog = std::make_unique<COptionAC>();
        c.field = KindField::SpecialView;
    } else if (t == TechniqueId::Dpv || t == TechniqueId::Npv || t == TechniqueId::Tpa ||
               t == TechniqueId::Dnpv || t == TechniqueId::ProbeApproach ||
               t == TechniqueId::MultiStep) {
        if (!A && !V) {
            c.dialog = std::make_unique<COptionGE>();
        } else {
            c.dialog = std::make_unique<COptionCC>();
            c.field = A && !V ? KindField::DataSelect : KindField::SpecialView;
        }
    } else if (t == TechniqueId::ProbeImage) {
        c.dialog = std::make_unique<COptionSECM>();
        c.field = KindField::SpecialView;
    } else if (TechniqueSets::kGeneralGraphOptions.Has(t) || t >= TechniqueId::kCount) {
        c.dialog = std::make_unique<COptionGE>();
    } else {
        c.dialog = std::make_unique<COptionCC>();
        const bool second = A && !V && !Q && t != TechniqueId::Cp && t != TechniqueId::Ddpa &&
                            t != TechniqueId::CpChargeDischarge;
        c.field = second ? KindField::DataSelect : KindField::SpecialView;
    }
    return c;
}

bool UsesSegments(GraphDialogKind k) {
    return k == GraphDialogKind::CV || k == GraphDialogKind::CV2 || k == GraphDialogKind::Tafel;
}

// Both ways between the record and the dialog's members of the same meaning.
template <class A, class B>
void Exchange(A& a, B& b, bool toDialog) {
    if (toDialog)
        b = a;
    else
        a = b;
}

void Transfer(GraphOptionSettings& s, GraphOptionDialog& d, bool toDialog) {
    auto x = [toDialog](auto& a, auto& b) { Exchange(a, b, toDialog); };
    x(s.m_bCurrentDensity, d.m_bCurrentDensity);
    x(s.g_bPrintAxis, d.g_bPrintAxis);
    x(s.g_bPrintBaseline, d.g_bPrintBaseline);
    x(s.g_bPrintHeader, d.g_bPrintHeader);
    x(s.g_bPrintParams, d.g_bPrintParams);
    x(s.g_bPrintResult, d.g_bPrintResult);
    x(s.g_bEvsRef, d.g_bEvsRef);
    x(s.g_bScreenAxis, d.g_bScreenAxis);
    x(s.g_bScreenBaseline, d.g_bScreenBaseline);
    x(s.g_bScreenHeader, d.g_bScreenHeader);
    x(s.g_bScreenParams, d.g_bScreenParams);
    x(s.g_bScreenResult, d.g_bScreenResult);
    x(s.m_bXFreeze, d.m_bXFreeze);
    x(s.g_bXGrid, d.g_bXGrid);
    x(s.m_bXInvert, d.m_bXInvert);
    x(s.m_bXTitle, d.m_bXTitle);
    x(s.m_bYFreeze, d.m_bYFreeze);
    x(s.g_bYGrid, d.g_bYGrid);
    x(s.m_bYInvert, d.m_bYInvert);
    x(s.m_bYTitle, d.m_bYTitle);
    x(s.m_fElectrodeArea, d.m_fElectrodeArea);
    x(s.m_strHeader, d.m_strHeader);
    x(s.m_strNote, d.m_strNote);
    x(s.m_strGraphCaption5, d.m_strRefElectrode);
    x(s.m_fXFreezeTo, d.m_fXFreezeTo);
    x(s.m_fXFreezeFrom, d.m_fXFreezeFrom);
    x(s.g_fXScale, d.g_fXScale);
    x(s.m_strGraphCaption1, d.m_strXTitle);
    x(s.m_strGraphCaption2, d.m_strXUnit);
    x(s.m_fYFreezeTo, d.m_fYFreezeTo);
    x(s.m_fYFreezeFrom, d.m_fYFreezeFrom);
    x(s.g_fYScale, d.g_fYScale);
    x(s.m_strGraphCaption3, d.m_strYTitle);
    x(s.m_strGraphCaption4, d.m_strYUnit);
    x(s.m_iZplotKind, d.m_iZplotKind);
    x(s.m_bZplotProjections, d.m_bZplotProjections);
    x(s.g_bYFreezeRun, d.g_bYFreezeRun);
    x(s.m_bCursorLock, d.m_bCursorLock);
    x(s.m_iSegFrom, d.m_iSegFrom);
    x(s.m_iSegTo, d.m_iSegTo);
    x(s.g_bApplyToOverlay, d.g_bApplyToOverlay);
    x(s.g_bCvTimeDisplay, d.g_bCvTimeDisplay);
    x(s.m_fSunIntensity, d.m_fSunIntensity);
    x(s.m_fPhase, d.m_fPhase);
    x(s.m_iSecmData, d.m_iSecmData);
    x(s.m_iSecmZData, d.m_iSecmZData);
    x(s.m_bZFreeze, d.m_bZFreeze);
    x(s.m_fZFreezeFrom, d.m_fZFreezeFrom);
    x(s.m_fZFreezeTo, d.m_fZFreezeTo);
    x(s.m_bZInvert, d.m_bZInvert);
    x(s.m_fOverlayDelay, d.m_fOverlayDelay);
    // The A.C. dialog's "Data 2" list is the channel choice.
    if (d.Kind() == GraphDialogKind::AC)
        x(s.m_iDataSelect, d.m_iDataSelect2);
    else
        x(s.m_iDataSelect2, d.m_iDataSelect2);
}

}  // namespace

PlotKindInputs GraphOptionSettings::Inputs() const {
    PlotKindInputs in;
    in.technique = m_iTechnique;
    in.auxCurrent = m_bAuxCurrent;
    in.auxVoltage = m_bAuxVoltage;
    in.auxSignalOn = m_bAuxSignalOn;
    in.auxResistance = m_bAuxResistance;
    in.cpCurrent = m_bCpCurrent;
    in.probeMode = m_iProbeMode;
    in.ocMode = m_iOcMode;
    in.cdSegments = m_nCdSegments;
    return in;
}

void GraphOptionSettings::FindLastPlotKind() { lastPlotKind = LastPlotKind(Inputs()); }

int GraphOptionSettings::Edit() {
    if (m_fSunIntensity == 0) m_fSunIntensity = 1.0f;
    // An area of zero or less (never set, or a damaged file's) is offered as 1, the area it
    // stands for; the dialog refuses one typed.
    if (!(m_fElectrodeArea > 0) || !std::isfinite(m_fElectrodeArea)) m_fElectrodeArea = 1.0f;
    Choice c = ChooseDialog(*this);
    GraphOptionDialog& d = *c.dialog;
    const bool lsvAlone =
        m_iTechnique == TechniqueId::Lsv && !m_bAuxCurrent && !m_bAuxVoltage && !m_bAuxSignalOn;
    Transfer(*this, d, true);
    d.m_inputs = Inputs();
    int* kind = c.field == KindField::DataSelect    ? &m_iDataSelect
                : c.field == KindField::SpecialView ? &m_iSpecialView
                                                    : nullptr;
    d.m_iPlotKind = kind ? *kind : 0;
    if (lsvAlone) d.m_iSegFrom = d.m_iSegTo = 1;
    if (d.DoModal() != IDOK) return 0;

    Transfer(*this, d, false);
    if (kind) *kind = d.m_iPlotKind;
    if (d.Kind() == GraphDialogKind::CC && c.field == KindField::DataSelect) m_iSpecialView = 0;
    if (UsesSegments(d.Kind())) {
        const float segments = std::isfinite(m_fSegments) ? m_fSegments : 1.0f;
        const int most = segments >= 1e9f ? 1000000000 : int(segments);
        m_iSegFrom = std::min(m_iSegFrom, most);
        m_iSegTo = std::min(m_iSegTo, most);
        if (m_iSegFrom > m_iSegTo) std::swap(m_iSegFrom, m_iSegTo);
        if (lsvAlone) m_iSegFrom = m_iSegTo = 1;
    }
    if (m_fXFreezeTo < m_fXFreezeFrom) std::swap(m_fXFreezeTo, m_fXFreezeFrom);
    if (m_fYFreezeTo < m_fYFreezeFrom) std::swap(m_fYFreezeTo, m_fYFreezeFrom);
    return 1;
}

// ---- the document's side ----

namespace {

// What the dialog edits besides the window's settings: the parameters of the data shown and
// the display form. They are the setup set's and the window's, except where a technique chosen
// anew left data shown: then they are those data's own, and the next run's setup set keeps its
// technique's defaults.
struct EditedData {
    EcParamBlock& params;
    int& displayForm;
};

// Both ways between the document's settings and the record, one line a setting.
void TransferSettings(CEcDoc& doc, EditedData e, GraphOptionSettings& r, bool toRecord) {
    auto x = [toRecord](auto& setting, auto& field) { Exchange(setting, field, toRecord); };
    EcParamBlock& s = e.params;
    x(GraphPrefs().printAxis, r.g_bPrintAxis);
    x(GraphPrefs().printBaseline, r.g_bPrintBaseline);
    x(GraphPrefs().printHeader, r.g_bPrintHeader);
    x(GraphPrefs().printParams, r.g_bPrintParams);
    x(GraphPrefs().printResult, r.g_bPrintResult);
    x(GraphPrefs().showAxis, r.g_bScreenAxis);
    x(GraphPrefs().showBaseline, r.g_bScreenBaseline);
    x(GraphPrefs().showHeader, r.g_bScreenHeader);
    x(GraphPrefs().showParams, r.g_bScreenParams);
    x(GraphPrefs().showResult, r.g_bScreenResult);
    x(Disp::XFreeze(s), r.m_bXFreeze);
    x(Disp::YFreeze(s), r.m_bYFreeze);
    x(Disp::ZFreeze(s), r.m_bZFreeze);
    x(GraphPrefs().yFreezeDuringRun, r.g_bYFreezeRun);
    x(GraphPrefs().xGrid, r.g_bXGrid);
    x(GraphPrefs().yGrid, r.g_bYGrid);
    x(doc.m_graphView.xReversed, r.m_bXInvert);
    x(doc.m_graphView.yReversed, r.m_bYInvert);
    x(doc.m_graphView.auxReversed, r.m_bZInvert);
    x(Disp::CustomXTitle(s), r.m_bXTitle);
    x(Disp::CustomYTitle(s), r.m_bYTitle);
    x(GraphPrefs().eVsReference, r.g_bEvsRef);
    x(s.CurrentDensity, r.m_bCurrentDensity);
    x(GraphPrefs().cursorLock, r.m_bCursorLock);
    x(GraphPrefs().cvTimeDisplay, r.g_bCvTimeDisplay);
    x(GraphPrefs().applyToOverlay, r.g_bApplyToOverlay);
    x(e.displayForm, r.m_iSpecialView);
    x(doc.m_graphView.dataSelect2, r.m_iDataSelect2);
    x(Disp::DataChoice(s), r.m_iDataSelect);
    x(Disp::FirstShownSegment(s), r.m_iSegFrom);
    x(Disp::LastShownSegment(s), r.m_iSegTo);
    x(s.Phase, r.m_fPhase);
    x(Disp::Intensity(s), r.m_fSunIntensity);
    x(Disp::ElectrodeArea(s), r.m_fElectrodeArea);
    x(Disp::XMin(s), r.m_fXFreezeFrom);
    x(Disp::XMax(s), r.m_fXFreezeTo);
    x(Disp::YMin(s), r.m_fYFreezeFrom);
    x(Disp::YMax(s), r.m_fYFreezeTo);
    x(s.AuxAxisMinY2, r.m_fZFreezeFrom);
    x(s.AuxAxisMaxY2, r.m_fZFreezeTo);
    x(GraphPrefs().xScale, r.g_fXScale);
    x(GraphPrefs().yScale, r.g_fYScale);
    x(doc.m_graphView.overlayDelay, r.m_fOverlayDelay);
    x(doc.m_strHeader, r.m_strHeader);
    x(doc.m_strNote, r.m_strNote);
    x(doc.m_strGraphCaption1, r.m_strGraphCaption1);
    x(doc.m_strGraphCaption2, r.m_strGraphCaption2);
    x(doc.m_strGraphCaption3, r.m_strGraphCaption3);
    x(doc.m_strGraphCaption4, r.m_strGraphCaption4);
    x(GraphPrefs().refElectrode, r.m_strGraphCaption5);
    x(doc.m_iVtkZplotType, r.m_iZplotKind);
    x(doc.m_bVtkProjectionsOnly, r.m_bZplotProjections);
}

GraphOptionSettings SettingsOf(CEcDoc& doc, EditedData e) {
    GraphOptionSettings r;
    TransferSettings(doc, e, r, true);
    const AxisLimits offered = OfferedAxisLimits(doc);
    r.m_fXFreezeFrom = offered.xMin, r.m_fXFreezeTo = offered.xMax;
    r.m_fYFreezeFrom = offered.yMin, r.m_fYFreezeTo = offered.yMax;
    // What the lists are built from; no dialog changes these.
    const EcParamBlock& s = e.params;
    r.m_bAuxCurrent = Disp::SecondChannel(s);
    r.m_bAuxVoltage = Disp::AuxSignalRecording(s);
    r.m_bAuxSignalOn = Disp::QcmFlag(s);
    r.m_iTechnique = s.TechniqueId;
    r.m_iProbeMode = Disp::ProbeMode(s);
    r.m_iOcMode = Disp::MeasurementMode(s);
    r.m_fSegments = Disp::Segments(s);
    return r;
}

// What the next paint shows without a full parameter copy.
void CopyShownSettingsToData(CEcDoc& doc) {
    const EcParamBlock& s = doc.m_setup;
    EcParamBlock& d = doc.DataSetParams(DataSetWriter::GraphOptions);
    Disp::CustomXTitle(d) = Disp::CustomXTitle(s);
    Disp::CustomYTitle(d) = Disp::CustomYTitle(s);
    Disp::XFreeze(d) = Disp::XFreeze(s);
    Disp::YFreeze(d) = Disp::YFreeze(s);
    Disp::ZFreeze(d) = Disp::ZFreeze(s);
    Disp::XMin(d) = Disp::XMin(s), Disp::XMax(d) = Disp::XMax(s);
    Disp::YMin(d) = Disp::YMin(s), Disp::YMax(d) = Disp::YMax(s);
    d.AuxAxisMinY2 = s.AuxAxisMinY2, d.AuxAxisMaxY2 = s.AuxAxisMaxY2;
    doc.m_strDataHeader = doc.m_strHeader;
    doc.m_strDataNote = doc.m_strNote;
    doc.m_strDataGraphCaption5 = GraphPrefs().refElectrode;
}

void CopyTitlesToData(CEcDoc& doc) {
    // A special plot keeps the titles it made.
    if (doc.m_bXYPlot || doc.m_bPeakParamPlot || doc.m_bSemilogPlot) return;
    doc.m_strDataGraphCaption1 = doc.m_strGraphCaption1;
    doc.m_strDataGraphCaption2 = doc.m_strGraphCaption2;
    doc.m_strDataGraphCaption3 = doc.m_strGraphCaption3;
    doc.m_strDataGraphCaption4 = doc.m_strGraphCaption4;
}

bool SpecialModeShown(const CEcDoc& doc) {
    return doc.m_bZoomMode || doc.m_nManualResultsMode || doc.m_bXYPlot || doc.m_bPeakParamPlot ||
           doc.m_bSemilogPlot || doc.m_bSpecialPlot;
}

// The display derived again from the stored data in the window's form (the one measured
// segment of Manual Results gives way to the chosen ones). False when nothing was recorded.
bool DeriveShown(CEcDoc& doc) {
    if (doc.m_setup.PointCount < 1) return false;  // stored and saved; nothing to show
    doc.m_nManualResultsMode = 0;
    doc.m_bManualResults = 0;
    Disp::DisplayForm(doc.NextRunParams(SetupWriter::GraphOptions)) = doc.m_nGraphWordB;
    doc.PrepareDisplayData();
    return true;
}

// Derives the display again (unless a special plot holds it) and shows it: nothing when no
// point was recorded, error 37 when none is in the displayed range.
void DeriveAndShow(CEcDoc& doc, bool derive) {
    if (derive && !DeriveShown(doc)) return;
    if (Disp::ShownEnd(doc.m_data) - Disp::FirstShownPoint(doc.m_data) < 1) {
        doc.ShowError(AppTexts::kErrNoData);
        return;
    }
    doc.m_nMarkState1 = doc.m_nMarkState2 = doc.m_bPointModifying = 0;
    doc.m_bAutoRange = 1;
    ApplyZplotRule(doc);
    doc.UpdateAllViews();
}

// A sweep drawn against its potentials, or against time under CV Time Display: the X quantity
// of its window follows the program-wide setting. Analysis plots and spectra draw other
// quantities.
bool SweepAxisFollowsTimeDisplay(const CEcDoc& doc) {
    return Derive::SweepTimeCanBeShown(doc.m_data) && !doc.m_bXYPlot && !doc.m_bPeakParamPlot &&
           !doc.m_bSemilogPlot && !doc.m_bSpecialPlot;
}

// CV Time Display turned over in one window: every other window's sweep is derived again in
// the quantity its axis now names, and a zoom taken in the other quantity is dropped (its
// range means nothing on the new axis). A window whose run or simulation is on derives at
// its end.
void ShowOtherSweepsAgain(const CEcDoc& edited) {
    for (CEcDoc* other : std::vector<CEcDoc*>(LiveDocuments())) {
        CEcDoc& o = *other;
        if (&o == &edited || o.m_bRunning || o.m_bSimulating || !SweepAxisFollowsTimeDisplay(o))
            continue;
        o.m_bZoomed = 0;
        if (o.HoldsDataOfAnotherRun())
            Derive::DisplayHeldData(o);
        else if (!DeriveShown(o))
            continue;
        o.m_bAutoRange = 1;
        o.UpdateAllViews();
    }
}

}  // namespace

void OnGraphicsGraphoptions(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_GRAPHICS_GRAPHOPTIONS)) return;
    // Data a technique chosen anew left shown are drawn and listed by their own parameters.
    const bool held = doc.HoldsDataOfAnotherRun();
    EcParamBlock heldParams = doc.DataParams();
    int heldForm = Disp::DisplayForm(heldParams);
    const EditedData edited =
        held ? EditedData{heldParams, heldForm}
             : EditedData{doc.NextRunParams(SetupWriter::GraphOptions), doc.m_nGraphWordB};
    const EcParamBlock& s = edited.params;
    const int specialView = edited.displayForm, dataSelect2 = doc.m_graphView.dataSelect2;
    const int dataSelect = Disp::DataChoice(s);
    const int segFrom = Disp::FirstShownSegment(s), segTo = Disp::LastShownSegment(s);
    const float phase = s.Phase, area = Disp::ElectrodeArea(s);
    const int perArea = s.CurrentDensity;

    GraphOptionSettings r = SettingsOf(doc, edited);
    const int xFreeze = r.m_bXFreeze, yFreeze = r.m_bYFreeze;
    const int timeDisplay = GraphPrefs().cvTimeDisplay;
    if (!r.Edit()) return;

    if (r.m_bXFreeze != xFreeze || r.m_bYFreeze != yFreeze) {
        doc.m_bZoomed = 0;
        // The derivation copies the setup's division counts into the data set: end both.
        for (EcParamBlock* b : {&doc.NextRunParams(SetupWriter::GraphOptions),
                                &doc.DataSetParams(DataSetWriter::GraphOptions), &heldParams}) {
            Disp::XLongDivisions(*b) = Disp::XShortTicks(*b) = 0;
            Disp::YLongDivisions(*b) = Disp::YShortTicks(*b) = 0;
        }
    }
    if (doc.m_nDisplayMode == 3) doc.m_nDisplayMode = 0;
    TransferSettings(doc, edited, r, false);
    // A zoomed range was taken in the values' old unit: Current Density or the area changed
    // leaves it nothing to frame.
    const bool unitChanged =
        s.CurrentDensity != perArea || Disp::ElectrodeArea(s) != area;
    if (unitChanged) doc.m_bZoomed = 0;
    const bool timeTurned = GraphPrefs().cvTimeDisplay != timeDisplay;
    if (timeTurned) ShowOtherSweepsAgain(doc);
    // A sweep's X axis changed quantity: the zoomed range, taken in the other one, is dropped.
    const bool xQuantityChanged = timeTurned && SweepAxisFollowsTimeDisplay(doc);
    if (xQuantityChanged) doc.m_bZoomed = 0;
    if (held) {
        // The form chosen in the Data list is theirs too (the window's own form is the next
        // run's).
        Disp::DisplayForm(heldParams) = heldForm;
        // Each paint and listing derives the held data from their parameters afresh; the
        // cursor and zoom read the display arrays.
        DocTakeHeldDisplay(doc, heldParams);
        Derive::DisplayHeldData(doc);
        doc.WriteConfigFile(0);
        CopyTitlesToData(doc);
        doc.m_bAutoRange = 1;
        doc.UpdateAllViews();
        return;
    }
    CopyShownSettingsToData(doc);
    doc.WriteConfigFile(0);
    CopyTitlesToData(doc);

    bool derive = true;
    if (SpecialModeShown(doc)) {
        derive = specialView != doc.m_nGraphWordB || dataSelect2 != doc.m_graphView.dataSelect2 ||
                 dataSelect != Disp::DataChoice(doc.m_setup) ||
                 segFrom != Disp::FirstShownSegment(doc.m_setup) ||
                 segTo != Disp::LastShownSegment(doc.m_setup) || phase != doc.m_setup.Phase ||
                 unitChanged || xQuantityChanged || doc.m_iPeakView != doc.m_nGraphWordB;
    }
    DeriveAndShow(doc, derive);
}

void ApplyGraphSettings(CEcDoc& doc) {
    if (doc.m_nDisplayMode == 3) doc.m_nDisplayMode = 0;
    CopyShownSettingsToData(doc);
    doc.WriteConfigFile(0);
    CopyTitlesToData(doc);
    DeriveAndShow(doc, !SpecialModeShown(doc));
}

void ApplyZplotRule(CEcDoc& doc) {
    if (Disp::ShownEnd(doc.m_data) - Disp::FirstShownPoint(doc.m_data) < 1) {
        doc.ShowError(AppTexts::kErrNoData);
        return;
    }
    doc.m_b3DPlot =
        doc.m_data.TechniqueId == TechniqueId::Impedance && doc.m_nGraphWordB == ImpForm::Interactive3DPlot ? 1 : 0;
    if (doc.m_b3DPlot && !doc.m_bVtkSourceMade) {
        // An unknown plot type builds nothing: the view's pipeline then stays off.
        doc.m_bVtkSourceMade = doc.MakeZplotSource(doc);
    } else if (!doc.m_b3DPlot && doc.m_bVtkSourceMade) {
        doc.ReleaseZplotSource();
        doc.m_bVtkSourceMade = 0;
    }
}
