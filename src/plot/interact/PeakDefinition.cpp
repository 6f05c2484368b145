/*
 * Lets the user edit how peaks are searched for and which peak results are reported. The command
 * copies the report switches and the setup's peak values into a PeakDefinition, whose Edit picks
 * one of two dialogs by technique and takes the dialog's values back only on OK. The command then
 * writes the record to the setup, the shown data set and the global report switches, and redraws
 * the views only if something their search reads has changed. Cancel leaves all of these as they
 * were, since dialogs and record work on copies.
 */
#include "plot/interact/PeakDefinition.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/DocPlotState.h"
#include "app/DocRunState.h"
#include "app/DocViews.h"
#include "app/Globals.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "plot/interact/FontRow.h"
#include "plot/interact/InteractTable.h"
#include "plot/interact/SweepRange.h"
#include "catalogue/TechniqueId.h"
#include "kernels/DataProc.h"

using namespace Interact;

// The thresholds fall in 1-5-2 steps from 1e-3: index 0 gives 1e-3, 1 gives 5e-4, 2 gives 2e-4, 3
// gives 1e-4 and 4 gives 5e-5. The index must not be negative, as it selects the mantissa by its
// remainder.
float PeakThresholdValue(int index) {
    static constexpr int kMantissa[3] = {1, 5, 2};
    // The added 2 makes the exponent step at the 5 and not at the 1: index 3 gives 3 + 5/3 = 4,
    // index 4 gives 3 + 6/3 = 5.
    const int exponent = 3 + (index + 2) / 3;
    return float(kMantissa[index % 3] * std::pow(10.0, -exponent));
}

// The list entry for the value PeakThresholdValue gives at the same index, so both must keep the
// same mantissas and exponent rule. Index 4 reads "5.e-005".
std::string PeakThresholdText(int index) {
    static constexpr const char* kMantissa[3] = {"1", "5", "2"};
    const int exponent = 3 + (index + 2) / 3;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s.e-%03d", kMantissa[index % 3], exponent);
    return buf;
}

// ---- dialogs ----

CPeakGE::CPeakGE() : Dialog(kDlgPeakGE, kCaptionPeak) {
    // clang-format off
    AddCheck("Peak &area",               kIdPeakArea,      &m_bArea,          1);
    AddCheck("Peak or wave &potential",  kIdPeakPotential, &m_bPotential,     2);
    AddCheck("&Half peak potential",     kIdHalfPeak,      &m_bHalfPotential, 3);
    AddCheck("Peak or wave &current",    kIdPeakCurrent,   &m_bCurrent,       4);
    AddFloat("Peak or wave search potential &range (V) ....................",
                                         kIdPeakRange,     &m_fRange,         5, 0.01, 2);
    // clang-format on
    ControlDef& shape = AddRadio({"&Gaussian", "&Diffusive", "&Sigmoidal"},
                                 {kIdGaussian, kIdDiffusive, kIdSigmoidal}, nullptr, 0);
    shape.group = "Peak Shape";
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
    AddButton(kHelp, kIdHelp);
}

// The shape buttons are bound to no field, unlike the check boxes: m_iShape is shown here and
// followed in OnCommand.
bool CPeakGE::OnInitDialog() {
    Dialog::OnInitDialog();
    // Counts on the three ids being consecutive in the order of the shapes. A shape outside 0 to 2
    // checks no button here and is given back unchanged unless the user picks one.
    if (m_iShape >= 0 && m_iShape <= 2) CheckRadioButton(kIdGaussian, kIdSigmoidal, kIdGaussian + m_iShape);
    return true;
}

void CPeakGE::OnCommand(int id) {
    if (id >= kIdGaussian && id <= kIdSigmoidal) m_iShape = id - kIdGaussian;
    if (id == kIdHelp) ShowDialogHelp(*this);
}

CPeakIt::CPeakIt() : Dialog(kDlgPeakIt, kCaptionPeak) {
    // clang-format off
    AddCheck("Peak &area",                          kIdPeakArea,      &m_bArea,      1);
    // The controls reuse ids of the other dialog: the retention time takes the peak potential's,
    // and the minimum width below takes the search range's.
    AddCheck("Retention Time",                      kIdPeakPotential, &m_bRetention, 2);
    AddCheck("Peak &current",                       kIdPeakCurrent,   &m_bCurrent,   3);
    AddFloat("Minimum Half Peak Width (s) .......", kIdPeakRange,     &m_fMinWidth,  4, 0.001, 1000);
    AddFloat("Maximum Half Peak Width (s) ......",  kIdPeakWidthMax,  &m_fMaxWidth,  5, 0.001, 1000);
    AddCheck("&Half peak width",                    kIdHalfPeak,      &m_bHalfWidth, 6);
    // Both lists start empty and unbound; OnInitDialog fills them and OnSelChange keeps the chosen
    // indexes.
    AddControl("Peak Current Threshold (A) ........", kIdThresholdList, ControlKind::DropList);
    AddControl("Peak Current Polarity .......................", kIdPolarityList, ControlKind::DropList);
    // clang-format on
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
    AddButton(kHelp, kIdHelp);
}

bool CPeakIt::OnInitDialog() {
    Dialog::OnInitDialog();
    for (const char* t : kPolarityList) AddString(kIdPolarityList, t);
    // Added in index order, because the position in the list is later taken as the threshold
    // index.
    for (int k = 0; k < kThresholdCount; ++k) AddString(kIdThresholdList, PeakThresholdText(k));
    // An index outside the list selects nothing, and the stored index stays as it is until the
    // user chooses.
    SetCurSel(kIdThresholdList, m_iThreshold >= 0 && m_iThreshold < kThresholdCount ? m_iThreshold : -1);
    SetCurSel(kIdPolarityList, m_iPolarity >= 0 && m_iPolarity < 2 ? m_iPolarity : -1);
    return true;
}

void CPeakIt::OnSelChange(int id) {
    // Without a selection the last index is kept, so -1 never gets into the fields.
    if (GetCurSel(id) < 0) return;
    if (id == kIdThresholdList) m_iThreshold = GetCurSel(id);
    if (id == kIdPolarityList) m_iPolarity = GetCurSel(id);
}

void CPeakIt::OnCommand(int id) {
    if (id == kIdHelp) ShowDialogHelp(*this);
}

// ---- the record ----

int PeakDefinition::Edit() {
    // These techniques define a peak by its half width in seconds, the others by a potential
    // range. Tpa belongs here only while its potential increment is 0.
    const bool widthBased = m_iTechnique == TechniqueId::AmperometricIt ||
                            m_iTechnique == TechniqueId::Dpa || m_iTechnique == TechniqueId::Ddpa ||
                            m_iTechnique == TechniqueId::Ipad ||
                            (m_iTechnique == TechniqueId::Tpa && m_fIncrE == 0);
    if (!widthBased) {
        CPeakGE dlg;
        dlg.m_bArea = g_bRepArea, dlg.m_bPotential = g_bRepPeakE;
        dlg.m_bHalfPotential = g_bRepHalfE, dlg.m_bCurrent = g_bRepPeakI;
        dlg.m_iShape = m_iPeakShape;
        dlg.m_fRange = m_fPeakRange;
        // Nothing has been written to the record yet, so returning 0 is all that Cancel needs.
        if (dlg.DoModal() != IDOK) return 0;
        g_bRepArea = dlg.m_bArea, g_bRepPeakE = dlg.m_bPotential;
        g_bRepHalfE = dlg.m_bHalfPotential, g_bRepPeakI = dlg.m_bCurrent;
        m_iPeakShape = dlg.m_iShape;
        m_fPeakRange = dlg.m_fRange;
        return 1;
    }
    CPeakIt dlg;
    // The record has one set of switches for both dialogs: here the peak potential's stands for
    // the retention time and the half peak potential's for the half peak width.
    dlg.m_bArea = g_bRepArea, dlg.m_bRetention = g_bRepPeakE;
    dlg.m_bCurrent = g_bRepPeakI, dlg.m_bHalfWidth = g_bRepHalfE;
    // m_fPeakRange is the minimum half width in this dialog and the search range in volts in the
    // other one.
    dlg.m_fMinWidth = m_fPeakRange;
    dlg.m_fMaxWidth = m_fPeakWidthMax;
    dlg.m_iThreshold = m_iPeakThresholdIndex;
    dlg.m_iPolarity = m_iPeakPolarity;
    if (dlg.DoModal() != IDOK) return 0;
    g_bRepArea = dlg.m_bArea, g_bRepPeakE = dlg.m_bRetention;
    g_bRepPeakI = dlg.m_bCurrent, g_bRepHalfE = dlg.m_bHalfWidth;
    m_fPeakRange = dlg.m_fMinWidth;
    m_fPeakWidthMax = dlg.m_fMaxWidth;
    m_iPeakThresholdIndex = dlg.m_iThreshold;
    m_iPeakPolarity = dlg.m_iPolarity;
    // Swapped before the widening below: 5 and 2 become 2 and 5, which is wide enough. The other
    // way round, the maximum would be raised to 5.5 and the entered 2 lost.
    if (m_fPeakWidthMax < m_fPeakRange) std::swap(m_fPeakWidthMax, m_fPeakRange);
    // Keeps the maximum at least a tenth above the minimum: 4 and 4 become 4 and 4.4.
    if (1.1f * m_fPeakRange > m_fPeakWidthMax) m_fPeakWidthMax = 1.1f * m_fPeakRange;
    // With no valid index the threshold keeps the value the record came with.
    if (m_iPeakThresholdIndex >= 0 && m_iPeakThresholdIndex < kThresholdCount)
        m_fPeakThreshold = PeakThresholdValue(m_iPeakThresholdIndex);
    return 1;
}

// ---- Graphics/Peak Definition ----

void DocPlotState::OnGraphicsPeakdefinition(DocDataSet& set, const DocRunState&,
                                            DocViews& views) {
    PeakDefinition def;
    def.g_bRepArea = g_bReportPeakArea;
    def.g_bRepPeakE = g_bReportPeakPotential;
    def.g_bRepHalfE = g_bReportHalfPeakPotential;
    def.g_bRepPeakI = g_bReportPeakCurrent;
    def.m_iTechnique = set.m_setup.TechniqueId;
    def.m_iPeakShape = set.m_setup.PeakShape;
    def.m_iPeakThresholdIndex = set.m_setup.PeakWordSetup;
    def.m_iPeakPolarity = Disp::PeakChoice2(set.m_setup);
    def.m_fPeakRange = Disp::PeakSearchRange(set.m_setup);
    def.m_fPeakWidthMax = Disp::PeakMaxHalfWidth(set.m_setup);
    def.m_fPeakThreshold = Disp::PeakThreshold(set.m_setup);
    // Needed by Edit to choose the dialog for Tpa.
    def.m_fIncrE = set.m_setup.IncrE;
    // What the views' searches read of either set, before the edit.
    const PeakSearchInputs setupBefore = PeakSearchInputsOf(set.m_setup);
    // Both sets are noted, since the data set may hold other peak values than the setup the record
    // is filled from; OK then changes it even if the user edits nothing.
    const PeakSearchInputs dataBefore = PeakSearchInputsOf(set.m_data);
    if (!def.Edit()) return;

    EcParamBlock& setup = set.NextRunParams(SetupWriter::GraphOptions);
    // Shape, range, maximum width and threshold go to the setup and the data set alike; the
    // threshold index and the polarity are written to the setup only.
    setup.PeakShape = set.DataSetParams(DataSetWriter::GraphOptions).PeakShape = def.m_iPeakShape;
    setup.PeakWordSetup = def.m_iPeakThresholdIndex;
    Disp::PeakChoice2(setup) = def.m_iPeakPolarity;
    // The report switches are globals, so the choice is not tied to this data set.
    g_bReportPeakArea = def.g_bRepArea;
    g_bReportPeakPotential = def.g_bRepPeakE;
    g_bReportHalfPeakPotential = def.g_bRepHalfE;
    g_bReportPeakCurrent = def.g_bRepPeakI;
    Disp::PeakSearchRange(setup) =
        Disp::PeakSearchRange(set.DataSetParams(DataSetWriter::GraphOptions)) = def.m_fPeakRange;
    Disp::PeakMaxHalfWidth(setup) =
        Disp::PeakMaxHalfWidth(set.DataSetParams(DataSetWriter::GraphOptions)) =
            def.m_fPeakWidthMax;
    Disp::PeakThreshold(setup) =
        Disp::PeakThreshold(set.DataSetParams(DataSetWriter::GraphOptions)) = def.m_fPeakThreshold;

    // The views search again with the new definition; report options alone need no redraw.
    const bool changed = PeakSearchInputsOf(set.m_setup) != setupBefore ||
                         PeakSearchInputsOf(set.m_data) != dataBefore;
    // In manual-results mode the new definition is stored but the views are not redrawn from here.
    if (!m_nManualResultsMode && changed) views.UpdateAllViews();
}
