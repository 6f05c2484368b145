/*
 * Runs the Digital Simulation dialog: it builds the controls, keeps the mechanism list and editor
 * in step, and opens a sub-dialog for each group of parameters. The buttons that depend on the
 * mechanism first pass the edit text through TakeMechanismText, because the species counts and
 * line tables come from that parse. Sub-dialogs work on copies, which return to the members only
 * after OK. FillKernelInputs finally hands the members to the simulation kernel.
 */
#include "cvsim/SimDlg.h"

#include <algorithm>

#include "app/EcApp.h"
#include "cvsim/CvKernel.h"
#include "cvsim/CvSimTexts.h"
#include "cvsim/SimParamDialogs.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

using namespace CvSimText;

namespace {
constexpr int kResourceHelpBase = 0x20000;
// Applied twice: as the limit of the edit control and again in TakeMechanismText, where it counts
// UTF-16 units.
constexpr size_t kEditLimit = 198;  // characters the mechanism edit holds

// An index outside the table, such as a list without a selection, gives empty text instead of
// reading past the presets.
std::string PresetText(int index) {
    return index >= 0 && index < kPresetCount ? kPresets[index].text : "";
}
}  // namespace

CSimDlg::CSimDlg() : Dialog(kSimDlgResource, kCaptionSimulation) {
    // These two tables start at usable values instead of the zeros of their declarations. Entry 0
    // is set as well, though nothing counts from it.
    for (float& a : m_alpha) a = 0.5f;
    for (float& d : m_diffCoef) d = 1e-5f;
    // clang-format off
    AddStatic(CvSimText::kMechanismEdit);
    AddMultiLine(CvSimId::kMechanismEdit, &m_mechanism, 1, false, int(kEditLimit));
    // Both lists are bound to no member, so their selection has to be set and read by hand
    // wherever the members change.
    AddList(kMechanismSelect, CvSimId::kMechanismSelect, nullptr, 0);
    AddList(kSystemSelect,    CvSimId::kSystemSelect,    nullptr, 0);
    AddCheck(kDimensionless,   CvSimId::kDimensionless,   &m_bDimensionless, 2);
    AddCheck(kInitEquilibrium, CvSimId::kInitEquilibrium, &m_bInitEquilibrium, 3);
    AddCheck(kShowProfile,     CvSimId::kShowProfile,     &m_bShowProfile, 4);
    AddFloat(kConcRange, CvSimId::kConcRange, &m_concRange, 5, 0.001, 100000);
    AddFloat(kDistRange, CvSimId::kDistRange, &m_distRange, 6, 0.001, 10);
    AddInt(kDelayLoop,   CvSimId::kDelayLoop, &m_delayLoop, 7, 0, 2000000000);
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
    AddButton(kButtonHelp,        CvSimId::kHelp);
    AddButton(kButtonRead,        CvSimId::kRead);
    AddButton(kButtonSave,        CvSimId::kSave);
    AddButton(kButtonExpParam,    CvSimId::kExpParam);
    AddButton(kButtonKinetics,    CvSimId::kKinetics);
    AddButton(kButtonConc,        CvSimId::kConc);
    AddButton(kButtonEquilibrium, CvSimId::kEquilibrium);
    AddButton(kButtonVariables,   CvSimId::kVariables);
    AddButton(kButtonSimulate,    CvSimId::kSimulate);
    // clang-format on
}

bool CSimDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    ResetContent(CvSimId::kMechanismSelect);
    for (const Preset& p : kPresets) AddString(CvSimId::kMechanismSelect, p.entry);
    ResetContent(CvSimId::kSystemSelect);
    for (const char* s : kSystems) AddString(CvSimId::kSystemSelect, s);
    SetCurSel(CvSimId::kMechanismSelect, m_mechanismIndex);
    SetCurSel(CvSimId::kSystemSelect, m_system);
    // Only entry 1, the default, has its preset text written on opening. For other entries the
    // edit keeps what the base class put there, so a mechanism typed by hand is not replaced.
    if (m_mechanismIndex == 1) PutMechanismText(PresetText(1));
    bool none = true;
    // With species 1 to 9 all at zero there would be nothing to react, so species 1 gets 0.001. A
    // single nonzero concentration leaves the table as it is.
    for (int p = 1; p <= 9; ++p) none = none && m_conc[p] == 0;
    if (none) m_conc[1] = 0.001f;
    return true;
}

void CSimDlg::PutMechanismText(const std::string& text) { SetDlgItemText(CvSimId::kMechanismEdit, text); }

// UpdateData(false) moves the bound members to their controls; the two unbound lists follow
// separately.
void CSimDlg::RefreshFromMembers() {
    UpdateData(false);
    SetCurSel(CvSimId::kMechanismSelect, m_mechanismIndex);
    SetCurSel(CvSimId::kSystemSelect, m_system);
}

// Choosing a mechanism replaces the whole edit text with its preset, while choosing a system
// changes only m_system.
void CSimDlg::OnSelChange(int id) {
    if (id == CvSimId::kMechanismSelect) {
        m_mechanismIndex = GetCurSel(id);
        PutMechanismText(PresetText(m_mechanismIndex));
    } else if (id == CvSimId::kSystemSelect) {
        m_system = GetCurSel(id);
    }
}

// Text changed by hand no longer matches its preset, so the list falls back to entry 0. When entry
// 0 is already selected there is nothing to do.
void CSimDlg::OnEditChange(int id) {
    if (id != CvSimId::kMechanismEdit || m_mechanismIndex == 0) return;
    m_mechanismIndex = 0;
    SetCurSel(CvSimId::kMechanismSelect, 0);
}

void CSimDlg::OnCommand(int id) {
    switch (id) {
    // The member is flipped at the click, without waiting for the controls to be read back.
    case CvSimId::kInitEquilibrium: m_bInitEquilibrium = !m_bInitEquilibrium; break;
    case CvSimId::kHelp: {
        // Without an application object help still opens, with an empty path.
        const CEcApp* app = AfxGetApp();
        CurrentUi().ShowHelp(app ? app->GetHelpFilePath() : std::string(), kResourceHelpBase + ResourceId());
        break;
    }
    case CvSimId::kRead: OnOpen(); break;
    case CvSimId::kSave: OnSave(); break;
    case CvSimId::kExpParam: OnExpParam(); break;
    case CvSimId::kKinetics: OnKinetics(); break;
    case CvSimId::kConc: OnConc(); break;
    case CvSimId::kEquilibrium: OnEquilibrium(); break;
    case CvSimId::kVariables: OnVariables(); break;
    case CvSimId::kSimulate: OnSimulate(); break;
    default: break;
    }
}

// Cuts the text in UTF-16, because its limit counts characters and not UTF-8 bytes, then converts
// it back for the parser. The result is that of ParseMechanism, and callers stop on 0 before they
// use the species or reaction tables.
int CSimDlg::TakeMechanismText() {
    std::u16string text = Utf8ToUtf16(GetDlgItemText(CvSimId::kMechanismEdit));
    if (text.size() > kEditLimit) text.resize(kEditLimit);
    m_mechanismWork = Utf16ToUtf8(text);
    return ParseMechanism();
}

// A template because the concentration and equilibrium dialogs share these member names but are
// separate types.
template <class View>
static void ShowMechanism(const CSimDlg& d, View& v) {
    v.m_nSpecies = d.m_nSpecies;
    std::copy(std::begin(d.m_speciesLetter), std::end(d.m_speciesLetter), v.m_speciesLetter);
    std::copy(std::begin(d.m_reactionText), std::end(d.m_reactionText), v.m_reactionText);
}

void CSimDlg::OnConc() {
    if (!TakeMechanismText()) return;
    // Only the diffusive system asks for diffusion coefficients. The surface dialog leaves
    // m_diffCoef untouched, so the values are still there after switching back.
    if (m_system == 0) {
        CSimC0 dlg;
        ShowMechanism(*this, dlg);
        std::copy(m_conc, m_conc + 10, dlg.m_conc);
        std::copy(m_diffCoef, m_diffCoef + 10, dlg.m_diffCoef);
        if (CurrentUi().DoModal(dlg) != IDOK) return;
        // Entry 0 goes into the dialog but is not taken back, since species count from 1.
        std::copy(dlg.m_conc + 1, dlg.m_conc + 10, m_conc + 1);
        std::copy(dlg.m_diffCoef + 1, dlg.m_diffCoef + 10, m_diffCoef + 1);
    } else {
        CSimC1 dlg;
        ShowMechanism(*this, dlg);
        std::copy(m_conc, m_conc + 10, dlg.m_conc);
        if (CurrentUi().DoModal(dlg) != IDOK) return;
        std::copy(dlg.m_conc + 1, dlg.m_conc + 10, m_conc + 1);
    }
}

void CSimDlg::OnKinetics() {
    if (!TakeMechanismText()) return;
    // The determined reactions must be worked out before the dialog opens, as it receives their
    // list along with the constants.
    BuildReactions();
    ComputeThermodynamics();
    CSimK dlg;
    dlg.m_nDetermined = m_nDetermined;
    std::copy(m_determined, m_determined + 14, dlg.m_determined);
    std::copy(std::begin(m_reactionText), std::end(m_reactionText), dlg.m_reactionText);
    std::copy(m_kfKo, m_kfKo + 14, dlg.m_kfKo);
    std::copy(m_kbEo, m_kbEo + 14, dlg.m_kbEo);
    std::copy(m_alpha, m_alpha + 14, dlg.m_alpha);
    if (CurrentUi().DoModal(dlg) != IDOK) return;
    std::copy(dlg.m_kfKo + 1, dlg.m_kfKo + 14, m_kfKo + 1);
    std::copy(dlg.m_kbEo + 1, dlg.m_kbEo + 14, m_kbEo + 1);
    std::copy(dlg.m_alpha + 1, dlg.m_alpha + 14, m_alpha + 1);
    // Runs on the constants just accepted, which stay in the members whatever it returns.
    CheckKinetics();
}

void CSimDlg::OnEquilibrium() {
    if (!TakeMechanismText()) return;
    // UpdateEquilibrium runs only after the kinetics pass, and the dialog opens only when both
    // succeed. It shows results, so nothing is copied back from it.
    if (!CheckKinetics() || !UpdateEquilibrium()) return;
    CSimEq dlg;
    ShowMechanism(*this, dlg);
    std::copy(m_eqConc, m_eqConc + 10, dlg.m_eqConc);
    CurrentUi().DoModal(dlg);
}

// The mechanism checked, the dialog closes as OK and the simulation follows.
void CSimDlg::OnSimulate() {
    if (!TakeMechanismText()) return;
    // Set before OnOK, so the choice is already known when the dialog closes. A failed parse
    // returns earlier and leaves the dialog open.
    m_bSimulateChosen = 1;
    OnOK();
}

void CSimDlg::OnExpParam() {
    CCvSim dlg;
    dlg.m_initE = m_initE;
    dlg.m_highE = m_highE;
    dlg.m_lowE = m_lowE;
    dlg.m_scanRate = m_scanRate;
    dlg.m_sweepSegments = int(m_sweepSegments);
    dlg.m_polarity = int(m_polarity);
    dlg.m_sampleInterval = m_sampleInterval;
    if (CurrentUi().DoModal(dlg) != IDOK) return;
    m_initE = dlg.m_initE;
    m_highE = dlg.m_highE;
    m_lowE = dlg.m_lowE;
    m_scanRate = dlg.m_scanRate;
    m_sweepSegments = float(dlg.m_sweepSegments);
    m_polarity = float(dlg.m_polarity);
    m_sampleInterval = dlg.m_sampleInterval;
    // A newly entered scan has not been run, so the produced segments start equal to the requested
    // ones.
    m_segments = m_sweepSegments;
    // The limits are put in order first, because the tests below compare the initial potential
    // with each of them.
    if (m_lowE > m_highE) std::swap(m_lowE, m_highE);
    // A start outside the limits widens them, and the scan must then head inwards. With initial
    // 0.5, high 0.3 and low -0.2, high becomes 0.5 and the polarity negative.
    if (m_initE > m_highE) {
        m_highE = m_initE;
        m_polarity = 0;
    }
    if (m_lowE > m_initE) {
        m_lowE = m_initE;
        m_polarity = 1;
    }
    // A start exactly on one limit leaves only one direction. When all three potentials are equal
    // neither test holds, and the chosen polarity stays.
    if (m_initE == m_lowE && m_initE != m_highE) m_polarity = 1;
    if (m_initE == m_highE && m_initE != m_lowE) m_polarity = 0;
    // The direction is carried by the polarity, so the rate keeps only its size: -0.05 becomes
    // 0.05. Zero would never move the potential and becomes 0.1.
    if (m_scanRate < 0) m_scanRate = -m_scanRate;
    if (m_scanRate == 0) m_scanRate = 0.1f;
}

void CSimDlg::OnVariables() {
    CSimVar dlg;
    dlg.m_temperature = m_temperature;
    dlg.m_area = m_area;
    dlg.m_resistance = m_resistance;
    dlg.m_capacitance = m_capacitance;
    if (CurrentUi().DoModal(dlg) != IDOK) return;
    m_temperature = dlg.m_temperature;
    m_area = dlg.m_area;
    m_resistance = dlg.m_resistance;
    m_capacitance = dlg.m_capacitance;
}

void CSimDlg::FillKernelInputs(CvKernelInputs& in) const {
    ::FillKernelInputs(in, CvKernelSettings{m_system, m_bDimensionless, m_nSpecies, m_nReactions, m_speciesLetter,
                                            m_reactionText, m_initE, m_highE, m_lowE, m_polarity, m_scanRate,
                                            m_sweepSegments, m_sampleInterval, m_temperature, m_area, m_capacitance,
                                            m_resistance});
    FillKernelRates(in, m_kfKo, m_kbEo, m_alpha);
    for (int p = 0; p < 10; ++p) {
        // m_eqConc is read here, not computed, so with the check box set it must already belong to
        // the current mechanism and concentrations.
        in.m_conc[size_t(p)] = m_bInitEquilibrium ? m_eqConc[p] : m_conc[p];
        in.m_diffCoef[size_t(p)] = m_diffCoef[p];
    }
}
