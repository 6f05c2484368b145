/*
 * Builds the entry forms for the data-processing operations: each constructor ties controls to
 * member fields, and a few classes add behaviour on top. Where the contents depend on the
 * technique, OnInitDialog reads m_technique, so that field has to be set before DoModal. Some
 * fields follow clicks or selection changes at once instead of waiting for OK; CInsert, CModifyCC
 * and CFt work this way. CModifySelector sits above the modifying dialogs: it shows one of three
 * by technique and takes the values back only after OK.
 */
#include "dataproc/DataProcDialogs.h"

#include <vector>

#include "dataproc/DataProcTable.h"
#include "platform/Ui.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

using namespace DataProcText;

namespace {
// Gives the 23 odd point counts from 5 to 49. The list position is what gets stored, so index 1
// means 7 points and index 22 means 49; CDeriv::OnSelChange relies on the same formula and on 22
// being the last index.
std::vector<std::string> PointItems() {
    std::vector<std::string> items;
    for (int p = 5; p <= 49; p += 2) items.push_back(std::to_string(p));
    return items;
}
}  // namespace

// clang-format off
CSmooth::CSmooth() : Dialog(kIdSmooth, kSmoothing) {
    AddRadio({"Least &Square Smoothing", "Fourier &Transform Smoothing"}, {201, 202}, &m_method, 1).group = "Method Selection";
    AddList("&Least Square Point:", 1000, &m_pointsIndex, 2, PointItems());
    AddFloat("&FT Cutoff (1/s or 1/V):", 1001, &m_cutoff, 3, 0.00001, 10000);
    AddCheck("Smooth After &Run", 1002, &m_smoothAfterRun, 4);
    AddCheck(kOverride, kIdOverride, &m_override, 5);
}

CDeriv::CDeriv() : Dialog(kIdDeriv, kDerivative) {
    AddList("&Derivative Order:", 1003, &m_orderIndex, 1, {"1st Order Derivative", "2nd Order Derivative", "3rd Order Derivative", "4th Order Derivative", "5th Order Derivative"});
    AddList("&Least Square Point:", 1000, &m_pointsIndex, 2, PointItems());
    AddCheck(kOverride, kIdOverride, &m_override, 3);
}

CInteg::CInteg() : Dialog(kIdInteg, kIntegration) {
    AddCheck(kOverride, kIdOverride, &m_override, 1);
}

CConvo::CConvo() : Dialog(kIdConvo, kConvolution) {
    AddRadio({"Semi-&Derivative", "Semi-&Integral"}, {201, 202}, &m_mode, 1).group = "Order Selection";
    AddCheck(kOverride, kIdOverride, &m_override, 2);
}

CInsert::CInsert() : Dialog(kIdInsert, kInterpolation) {
    AddList("&Data Insertion Density:", 1004, &m_selection, 0, {"x2", "x4", "x8", "x16", "x32", "x64"});
    AddCheck(kOverride, kIdOverride, &m_override, 1);
}

CBaseCorr::CBaseCorr() : Dialog(kIdBaseCorr, kBaseCorr) {
    AddInt("Baseline Fitting Orders:", 1314, &m_order, 1, 1, 9).group = "Baseline Fitting Algorithm and Orders";
    AddControl(kBaseCorrWindows, -1, ControlKind::GroupBox);
    // The ids are spelled out because they are not consecutive: they jump from 350 to 353.
    const int ids[10] = {349, 350, 353, 354, 355, 356, 357, 358, 359, 360};
    for (int k = 0; k < 10; ++k) {
        // Even k is a From box and odd k the To box beside it, one window per grid row. For k = 5
        // this is id 356, row 2, column 1, bound to m_windows[5], which is the end of the third
        // window.
        ControlDef& c = AddFloat(k % 2 ? kBaseCorrTo : kBaseCorrFrom, ids[k], &m_windows[k], 2 + k, -10, 10);
        c.group = kBaseCorrWindows;
        c.gridRow = k / 2;
        c.gridCol = k % 2;
    }
    AddRadio({"No Action", "Difference", "Baseline"}, {201, 202, 203}, &m_action, 12).group = "Save to Override Original Data";
    AddRadio({"Orthogonal L.S.", "Least Square"}, {204, 205}, &m_algorithm, 13).group = "Baseline Fitting Algorithm and Orders";
    AddStatic(kBaseCorrMethodNote).group = "Baseline Fitting Algorithm and Orders";
    AddButton("View Baseline", 1312);
    AddButton("View Difference", 1313);
}

CRemove::CRemove() : Dialog(kIdRemove, kRemoving) {
    AddCheck(kOverride, kIdOverride, &m_override, 1);
    AddInt("Remove &Beginning Points", 349, &m_beginning, 2, 0, 4096000);
    AddInt("Remove &Ending Points", 350, &m_ending, 3, 0, 4096000);
}

CModifyCV::CModifyCV() : Dialog(kIdModifyCV, kModifying) {
    AddCheck(kOverride, kIdOverride, &m_override, 1);
    AddInt("Segment:", 349, &m_segment, 2, 1, 32767);
}

CModifyCC::CModifyCC() : Dialog(kIdModifyCC, kModifying) {
    AddCheck(kOverride, kIdOverride, &m_override, 1);
    // The entries depend on the technique, so the list starts empty here and OnInitDialog fills
    // it; OnSelChange keeps m_choice current.
    AddList("D&ata Set:", 266, &m_choice, 0);
}

CModifyGE::CModifyGE() : Dialog(kIdModifyGE, kModifying) {
    AddCheck(kOverride, kIdOverride, &m_override, 1);
}

CModify27::CModify27() : Dialog(kIdModify27, kModifying) {
    AddCheck(kOverride, kIdOverride, &m_override, 1);
    AddList("Channel:", 1448, &m_channel, 2, {"1", "2", "3", "4", "5", "6", "7", "8"});
    AddList("Data Seg:", 1162, &m_segment, 3);
}

CModifySECM::CModifySECM() : Dialog(kIdSecm, kSecmModifying) {
    AddFloat("Original:", 349, &m_oldValue, 1);
    AddFloat("Change to:", 350, &m_newValue, 2);
}

CMathOp::CMathOp() : Dialog(kIdMathOp, kMathOp) {
    AddCheck(kOverride, kIdOverride, &m_override, 1);
    AddRadio({"&Addition", "&Subtraction", "&Multiplication", "Di&vision", "&Exponential", "&Logarithm", "S&quare", "Square Roo&t", "&Reciprocal"},
             {201, 202, 203, 204, 205, 206, 207, 208, 209}, &m_operation, 2).group = "Operation Selection";
    // The stored value is the position in the id list, not an offset from the first id, so 1198
    // gives 2 even though it does not follow 211.
    AddRadio({"&X Data Array", "&Y Data Array", "Y&2 Data Array"}, {210, 211, 1198}, &m_data, 3).group = "Data Selection";
    AddFloat("&Operand for Add, Sub, Mul, Div:", 1762, &m_operand, 4);
}

CMathop27::CMathop27() : Dialog(kIdMathop27, kMathOp) {
    AddRadio({"&Addition", "&Subtraction", "&Multiplication", "Di&vision", "&Exponential", "&Logarithm", "S&quare", "Square Roo&t", "&Reciprocal"},
             {201, 202, 203, 204, 205, 206, 207, 208, 209}, &m_operation, 1).group = "Operation Selection";
    // Positions 1 to 8 are the single Y arrays and 9 stands for all of them, so a reader of m_data
    // has to treat 9 separately.
    AddRadio({"&X Data Array", "&Y1 Data Array", "Y&2 Data Array", "Y&3 Data Array", "Y&4 Data Array", "Y&5 Data Array", "Y&6 Data Array", "Y&7 Data Array", "Y&8 Data Array", "All Y Data"},
             {210, 211, 1198, 1199, 1200, 1201, 1202, 1203, 1204, 1205}, &m_data, 2).group = "Data Selection";
    AddCheck(kOverride, kIdOverride, &m_override, 3);
    AddFloat("&Operand for Add, Sub, Mul, Div:", 1762, &m_operand, 4);
}

CFt::CFt() : Dialog(kIdFt, kFourier) {
    AddCheck(kOverride, kIdOverride, &m_override, 1);
    AddRadio({"Magnitude", "Real", "Imag"}, {206, 207, 208}, &m_expression, 2).group = "Y Expression";
    // The scale groups use ids 201 to 205, which OnCommand handles itself; the Y expression ids
    // 206 to 208 fall through it untouched.
    AddRadio({"&nth comp", "1/&sec (Hz)", "1 / &V"}, {201, 202, 203}, &m_xScale, 0).group = "X Scale";
    AddRadio({"&Linear", "Lo&grithmic"}, {204, 205}, &m_yScale, 0).group = "Y Scale";
}

CBaseline::CBaseline() : Dialog(kIdBaseline, kBaselineCorrection) {
    AddCheck(kOverride, kIdOverride, &m_override, 1);
}
// clang-format on

void CDeriv::OnSelChange(int id) {
    const int order = GetCurSel(1003) + 1, points = 5 + 2 * GetCurSel(1000);
    if (id == 1003 && order >= points && GetCurSel(1000) < 22) SetCurSel(1000, GetCurSel(1000) + 1);
    if (id == 1000 && points <= order && GetCurSel(1000) < 22) SetCurSel(1000, GetCurSel(1000) + 1);
}

// Turns the factor into a list index by counting halvings down to 2: 8 goes to 4, then 2, giving
// index 2, the "x8" entry. A factor that is not a power of two, such as 10, also shows "x8", but
// m_factor itself stays 10 until a selection is made.
bool CInsert::OnInitDialog() {
    int halvings = 0;
    for (int f = m_factor; f > 2; f /= 2) ++halvings;
    m_selection = halvings;
    const bool ok = Dialog::OnInitDialog();
    SetCurSel(1004, m_selection);
    return ok;
}

void CInsert::OnSelChange(int id) {
    // Inverse of the halving above: index 0 gives 2 and index 5 gives 64. The test keeps a
    // negative index out of the shift, which would be undefined.
    if (id == 1004 && GetCurSel(1004) >= 0) m_factor = 2 << GetCurSel(1004);
}

// Either view button also closes the dialog as OK, and the flag tells the caller which one was
// pressed. Nothing here sets the flags back to 0, so an object shown again still carries them.
void CBaseCorr::OnCommand(int id) {
    if (id != 1312 && id != 1313) return;
    (id == 1312 ? m_viewBaseline : m_viewDifference) = 1;
    OnOK();
}

bool CRemove::OnInitDialog() {
    const bool ok = Dialog::OnInitDialog();
    // Only the box is disabled; m_beginning keeps whatever the caller put in it.
    EnableWindow(349, m_technique != TechniqueId::Cv);  // a voltammogram keeps its start
    return ok;
}

bool CModifyCC::OnInitDialog() {
    const bool ok = Dialog::OnInitDialog();
    ResetContent(266);
    std::vector<std::string> items;
    switch (m_technique) {
    case TechniqueId::Swv: items = {"Difference", "Forward", "Reverse"}; break;
    case TechniqueId::Acv: case TechniqueId::SecondHarmonicAcv:
        items = {"Absoulte", "In Phase", "Out-of-Phase"}; break;
    case TechniqueId::Be: items = {"Charge - time", "Current - time"}; break;
    default:
        if (TechniqueSets::kImpedanceMeasurement.Has(m_technique))
            items = {"Real Impedance", "Imag Impedance"};
        break;
    }
    for (const std::string& s : items) AddString(266, s);
    // Selected last, since the index means nothing until the entries exist. A technique without a
    // case above gets an empty list.
    SetCurSel(266, m_choice);
    return ok;
}

void CModifyCC::OnSelChange(int id) {
    // Written on every change, even if the dialog is then cancelled; CModifySelector::Ask covers
    // that by copying only after IDOK.
    if (id == 266) m_choice = GetCurSel(266);
}

bool CModify27::OnInitDialog() {
    const bool ok = Dialog::OnInitDialog();
    ResetContent(1162);
    if (m_technique == TechniqueId::Cv) {
        // At most ten segments are offered: a count of 14 still lists 1 to 10.
        for (int k = 1; k <= std::min(m_segmentCount, 10); ++k) AddString(1162, std::to_string(k));
    } else if (m_technique == TechniqueId::Swv) {
        for (const char* s : {"Difference", "Forward", "Reverse"}) AddString(1162, s);
    } else if (m_technique == TechniqueId::Dpa) {
        for (const char* s : {"Forward", "Reverse"}) AddString(1162, s);
    } else if (m_technique == TechniqueId::SweepStep) {
        // Odd segments are sweeps and even ones steps. Single digits get an extra space so the
        // words line up: "Segment 3:  Sweep", "Segment 10: Step".
        for (int k = 1; k <= 12; ++k)
            AddString(1162, "Segment " + std::to_string(k) + (k < 10 ? ":  " : ": ") +
                                (k % 2 ? "Sweep" : "Step"));
    }
    // m_segment is a zero-based position, so for a Cv index 0 is the entry "1".
    SetCurSel(1162, m_segment);
    return ok;
}

bool CFt::OnInitDialog() {
    // A technique in either set overrides the caller's m_xScale; otherwise the caller's value
    // stands.
    if (TechniqueSets::kPerSecondSpectrum.Has(m_technique)) m_xScale = 1;
    else if (TechniqueSets::kPerVoltSpectrum.Has(m_technique)) m_xScale = 2;
    const bool ok = Dialog::OnInitDialog();
    ShowScales();
    return ok;
}

// Marks the buttons from the members, so m_xScale must be 0 to 2 and m_yScale 0 or 1 for the ids
// to stay inside their groups.
void CFt::ShowScales() {
    CheckRadioButton(201, 203, 201 + m_xScale);
    CheckRadioButton(204, 205, 204 + m_yScale);
}

// Keeps the X scale to a unit that suits the technique. For a per-volt technique a click on 202
// stores 2, and ShowScales then moves the mark to 203; for Ca a click on 203 ends on 202 in the
// same way. Techniques in neither group may take both units.
void CFt::OnCommand(int id) {
    const int t = m_technique;
    const bool perVolt = TechniqueSets::kPerVoltSpectrum.Has(t);
    const bool perSecond = t == TechniqueId::Ca || t == TechniqueId::Cc || t == TechniqueId::Be ||
                           t == TechniqueId::ImpedanceTime;
    if (id == 201) m_xScale = 0;
    else if (id == 202) m_xScale = perVolt ? 2 : 1;
    else if (id == 203) m_xScale = perSecond ? 1 : 2;
    else if (id == 204 || id == 205) m_yScale = id - 204;
    else return;
    ShowScales();
}

// m_choice changes meaning with the technique: a segment number counted from 1 for Cv and Tafel, a
// zero-based list position for the CModifyCC techniques, and unused for the rest. A value kept
// from one kind should not be carried over to another. Cancel returns before any copy, so the
// members stay as they were.
int CModifySelector::Ask() {
    const int t = m_technique;
    if (t == TechniqueId::Cv || t == TechniqueId::Tafel) {
        CModifyCV d;
        d.m_override = m_override;
        d.m_segment = m_choice;
        if (d.DoModal() != IDOK) return 0;
        m_override = d.m_override, m_choice = d.m_segment;
        return 1;
    }
    // A technique added to this test also needs entries in CModifyCC::OnInitDialog, or its list
    // comes up empty.
    if (t == TechniqueId::Swv || t == TechniqueId::Acv || t == TechniqueId::SecondHarmonicAcv ||
        t == TechniqueId::Be || t == TechniqueId::Impedance || t == TechniqueId::ImpedanceTime ||
        t == TechniqueId::ImpedancePotential) {
        CModifyCC d;
        d.m_override = m_override;
        d.m_technique = t;
        d.m_choice = m_choice;
        if (d.DoModal() != IDOK) return 0;
        m_override = d.m_override, m_choice = d.m_choice;
        return 1;
    }
    CModifyGE d;
    d.m_override = m_override;
    if (d.DoModal() != IDOK) return 0;
    m_override = d.m_override;
    return 1;
}
