/*
 * Runs the filter dialogs from constant rows, each giving the stages, their lists, the automatic
 * and adjusting routines and the run parameters to hand over. The FilterVariantDialog constructor
 * builds the controls from its row, and OnInitDialog fills the lists, copies the parameters into
 * m_filter and resolves every stage. Later selections resolve just the stage that changed, against
 * the parameters copied at opening, so callers set them before the dialog opens. CFilter27 uses no
 * row: it has two radio buttons and its own automatic rule.
 */
#include "series/FilterDialogs.h"

#include <algorithm>

#include "catalogue/TechniqueId.h"
#include "series/SeriesTexts.h"

namespace {
enum class List { From150K, From32K, From320K, Short };
// Names the CAutoFilter call that supplies a stage's index while its pick is 0.
enum class Auto { Sweep, A, APlusOne, Base, B, C, D, ProbeThenBase };
// Names the CAutoFilter routine that may change a manual pick; with None the pick stands as
// chosen.
enum class Adjust { None, Gain, Second, Third };
// One bit per run parameter that PassInputs copies, except that kModes covers two values and
// kPulseTimes four.
enum Input : unsigned {
    kTechnique = 1u << 0, kSens = 1u << 1, kSens2 = 1u << 2, kModes = 1u << 3, kPac = 1u << 4,
    kScanRate = 1u << 5, kScanRate2 = 1u << 6, kPulseWidth = 1u << 7, kSampleWidth = 1u << 8,
    kStepPeriod = 1u << 9, kFrequency = 1u << 10, kStepTime = 1u << 11, kStepTime2 = 1u << 12,
    kSampleInterval = 1u << 13, kProbeInterval = 1u << 14, kPulseTimes = 1u << 15,
};
constexpr unsigned kRun28 = kTechnique | kSens | kScanRate | kPulseWidth | kSampleWidth | kStepPeriod |
                            kFrequency | kStepTime | kSampleInterval | kPulseTimes;
// Unlike kRun28 this leaves out the sensitivity and adds the Pac option and the probe interval;
// kFilter26B puts both sensitivities back.
constexpr unsigned kRun26 = kPac | kTechnique | kScanRate | kPulseWidth | kSampleWidth | kStepPeriod |
                            kFrequency | kStepTime | kSampleInterval | kProbeInterval | kPulseTimes;

// Returns a reference to a list built once and kept until the program ends. Position is meaning: 0
// is automatic, 1 is no filter, and from 2 on each cut-off is a tenth of the one before. The same
// index therefore reads differently per list: 5 is "150 Hz" in k150 but "32 Hz" in k32.
const std::vector<std::string>& Items(List list) {
    static const std::vector<std::string> k150 = {"Automatic", "None", "150K Hz", "15K Hz", "1500 Hz", "150 Hz", "15 Hz", "1.5 Hz", "0.15 Hz"};
    static const std::vector<std::string> k32 = {"Automatic", "None", "32K Hz", "3200 Hz", "320 Hz", "32 Hz", "3.2 Hz", "0.32 Hz", "0.032 Hz"};
    static const std::vector<std::string> k320 = {"Automatic", "None", "320K Hz", "32K Hz", "3200 Hz", "320 Hz", "32 Hz", "3.2 Hz"};
    static const std::vector<std::string> kShort = {"Automatic", "None", "150 Hz", "15 Hz", "1.5 Hz"};
    switch (list) {
        case List::From150K: return k150;
        case List::From32K: return k32;
        case List::From320K: return k320;
        case List::Short: return kShort;
    }
    // Reached only by a value outside the enumeration.
    return k150;
}
}  // namespace

struct FilterStage {
    int combo, display;
    const char* label;
    List list;
    Auto automatic;
    Adjust adjust;
};
// Defined outside the unnamed namespace because the header forward-declares it at global scope.
// Only the first count entries of stages are used. The dialog keeps a reference, so a row has to
// outlive it.
struct FilterVariantRow {
    int dialogId;
    const char* caption;
    int count;
    FilterStage stages[5];
    unsigned inputs;
    bool notch;
    float pulseTime;  // default of every pulse time
};

namespace {
// clang-format off
const FilterVariantRow kFilter28 = {450, "Filter Settting", 2, {{1216, 1217, "i/E Conv &1 Filter:", List::From320K, Auto::APlusOne, Adjust::None}, {319, 316, "&Signal Filter:", List::From150K, Auto::Base, Adjust::None}}, kRun28, false, 0.01f};
const FilterVariantRow kFilter29 = {477, "Filter Setting", 2, {{318, 315, "i/E Conv &1 Filter:", List::From32K, Auto::A, Adjust::Gain}, {319, 316, "i/E Conv &2 Filter:", List::From32K, Auto::C, Adjust::Third}}, kRun28 | kSens2, false, 0.01f};
// The one row that asks for the notch check box.
const FilterVariantRow kFilter21A = {581, "Filter Setting", 2, {{318, 315, "&i/E Conv Filter:", List::From32K, Auto::A, Adjust::Gain}, {319, 316, "&Signal Filter:", List::From150K, Auto::Base, Adjust::None}}, kRun28, true, 0.01f};
const FilterVariantRow kFilter24 = {152, "Filter Selection", 3, {{317, 314, "&Potential Filter:", List::From150K, Auto::Sweep, Adjust::None}, {318, 315, "i/E Conv &1 Filter:", List::From32K, Auto::A, Adjust::Gain}, {319, 316, "i/E Conv &2 Filter:", List::From32K, Auto::C, Adjust::Third}}, kTechnique | kSens | kSens2 | kScanRate | kPulseWidth | kSampleWidth | kStepPeriod | kFrequency | kSampleInterval, false, 0.01f};
// The mask sets all sixteen input bits, making this the only row that passes the probe modes, the
// second scan rate and the second step time.
const FilterVariantRow kFilter24B = {521, "Filter Selection", 5, {{317, 314, "&Potential Filter:", List::From150K, Auto::Sweep, Adjust::None}, {318, 315, "&i/E Conv Filter:", List::From32K, Auto::A, Adjust::Gain}, {319, 316, "&Signal Filter:", List::From150K, Auto::Base, Adjust::None}, {321, 320, "&2nd i/E Filter:", List::From32K, Auto::B, Adjust::Second}, {323, 322, "2nd Signal &Filter:", List::From150K, Auto::ProbeThenBase, Adjust::None}}, 0xFFFFu, false, 0.01f};
// Both stages use the same automatic routine and the five-entry list, so they show the same text
// while both are automatic.
const FilterVariantRow kFilter26 = {306, "Filter Selection", 2, {{318, 315, "i/E Conv &1 Filter:", List::Short, Auto::D, Adjust::None}, {319, 316, "i/E Conv &2 Filter:", List::Short, Auto::D, Adjust::None}}, kRun26, false, 0.1f};
const FilterVariantRow kFilter26B = {546, "Filter Selection", 2, {{318, 315, "i/E Conv &1 Filter:", List::From150K, Auto::Base, Adjust::None}, {319, 316, "i/E Conv &2 Filter:", List::From150K, Auto::Base, Adjust::None}}, kRun26 | kSens | kSens2, false, 0.1f};
const FilterVariantRow kFilter26C = {708, "Filter Selection", 4, {{317, 314, "&i/E Conv Filter:", List::From32K, Auto::A, Adjust::Gain}, {318, 315, "&Signal Filter:", List::From150K, Auto::Base, Adjust::None}, {319, 316, "&2nd i/E Filter:", List::From32K, Auto::B, Adjust::Second}, {321, 320, "2nd Signal &Filter:", List::From150K, Auto::Base, Adjust::None}}, kRun28 | kSens2, false, 0.01f};
const FilterVariantRow kFlt27A = {679, "Filter Setting", 1, {{317, 314, "Filter 1-8:", List::From32K, Auto::Base, Adjust::None}}, kRun28, false, 0.1f};
// clang-format on
}  // namespace

FilterVariantDialog::FilterVariantDialog(const FilterVariantRow& row)
    : Dialog(row.dialogId, row.caption), m_row(row) {
    // Replaces the zeros of the member initialiser in all six entries; a caller may still
    // overwrite them before the dialog opens.
    std::fill(std::begin(m_afPulseTime), std::end(m_afPulseTime), row.pulseTime);
    // Numbers the read-only texts and then the notch box; the lists pass 0, as OnSelChange stores
    // their picks.
    int o = 1;
    for (int s = 0; s < row.count; ++s) {
        const FilterStage& st = row.stages[s];
        const std::string group = std::string(st.label);
        AddList(st.label, st.combo, &m_iFilter[s], 0, Items(st.list));  // kept by the handler
        ControlDef& shown = AddText("Selection:", st.display, &m_strFilter[s], o++);
        shown.readOnly = true;
    }
    if (row.notch) AddCheck("Line Freq Notch Filter", 1369, &m_bNotchFilter, o++);
    AddButton("&Help", SeriesText::kHelpButton);
}

// Copies only the parameters flagged in the row; the others keep whatever m_filter already holds.
// It has to run before a stage is resolved, since ShownIndex computes from m_filter.
void FilterVariantDialog::PassInputs() {
    const unsigned in = m_row.inputs;
    CAutoFilter& f = m_filter;
    if (in & kTechnique) f.m_nTechnique = m_iTechnique;
    if (in & kSens) f.m_nSensIndex = m_iSensitivity;
    if (in & kSens2) f.m_nSensIndex2 = m_iSensitivity2;
    if (in & kModes) {
        // The modes cross over: mode 1 feeds the B field and mode 2 the A field.
        f.m_nProbeModeB = m_iMode1;
        f.m_nProbeModeA = m_iMode2;
    }
    if (in & kPac) f.m_bProbeOption = m_bPacOption;
    if (in & kScanRate) f.m_fScanRate = m_fScanRate;
    if (in & kScanRate2) f.m_fScanRate39 = m_fScanRate2;
    if (in & kPulseWidth) f.m_fPulseWidth = m_fPulseWidth;
    if (in & kSampleWidth) f.m_fSampleWidth = m_fSampleWidth;
    if (in & kStepPeriod) f.m_fPeriod = m_fStepPeriod;
    if (in & kFrequency) f.m_fFrequency = m_fFrequency;
    // The names shift here: the step time lands in m_fSampleInterval, while the dialog's own
    // sample interval goes to m_fSampleInterval2.
    if (in & kStepTime) f.m_fSampleInterval = m_fStepTime;
    if (in & kStepTime2) f.m_fSampleInterval39 = m_fStepTime2;
    if (in & kSampleInterval) f.m_fSampleInterval2 = m_fSampleInterval;
    if (in & kProbeInterval) f.m_fIncrTime = m_fProbeInterval;
    if (in & kPulseTimes) {
        // The first and fourth pulse times are not passed.
        f.m_fStepTime2 = m_afPulseTime[1];
        // Array index n feeds step time n + 1, so index 2 goes to step time 3 and index 4 to step
        // time 5.
        f.m_fStepTime3 = m_afPulseTime[2];
        f.m_fStepTime5 = m_afPulseTime[4];
        f.m_fStepTime6 = m_afPulseTime[5];
    }
}

// Resolves a stage to the list index to display. A manual pick on an adjusted stage is first
// stored in the m_filter field its routine reads, so the call changes m_filter as well as
// returning a value.
int FilterVariantDialog::ShownIndex(int stage, bool opening) {
    const FilterStage& st = m_row.stages[stage];
    CAutoFilter& f = m_filter;
    const int sel = m_iFilter[stage];
    // "None" is index 1 and counts as a manual pick, so it too passes through the stage's
    // adjustment.
    if (sel != 0) {
        switch (st.adjust) {
            case Adjust::None: return sel;
            case Adjust::Gain: f.m_nFilter2 = sel; return f.GainStage();
            case Adjust::Second: f.m_nFilter4 = sel; return f.SecondFilterIndex();
            case Adjust::Third: f.m_nManualC = sel; return f.ThirdFilterIndex();
        }
    }
    switch (st.automatic) {
        case Auto::Sweep: return f.SweepFilterIndex();
        case Auto::A: return f.FilterIndexA();
        // The 320K list has one more entry at the top than the 32K list that the other
        // FilterIndexA stages use. Adding 1 keeps the same frequency: index 3 is "3200 Hz" there
        // and index 4 is "3200 Hz" here.
        case Auto::APlusOne: return f.FilterIndexA() + 1;
        case Auto::Base: return f.BaseFilterIndex();
        case Auto::B: return f.FilterIndexB();
        case Auto::C: return f.FilterIndexC();
        case Auto::D: return f.FilterIndexD();
        // The probe routine counts only while the dialog opens; choosing "Automatic" again later
        // gives the base index.
        case Auto::ProbeThenBase: return opening ? f.ProbeFilterIndex() : f.BaseFilterIndex();
    }
    return 0;
}

void FilterVariantDialog::ShowStage(int stage, bool opening) {
    const FilterStage& st = m_row.stages[stage];
    // Resolved before the member is overwritten, because ShownIndex reads the pick from it. An
    // automatic stage keeps 0 in the member, so the caller can still tell it was automatic.
    const int shown = ShownIndex(stage, opening);
    // The caller receives the index the adjustment allowed.
    if (m_iFilter[stage] != 0 && st.adjust != Adjust::None) m_iFilter[stage] = shown;
    // An index past the list (a stage whose automatic choice runs one beyond) shows its
    // last entry.
    const std::vector<std::string>& items = Ctl(st.combo).items;
    // With the eight-entry list an index of 8 becomes 7 and shows "3.2 Hz". The entries come from
    // the combo box itself, so it must be filled before this runs.
    const int i = std::clamp(shown, 0, int(items.size()) - 1);
    m_strFilter[stage] = items.empty() ? std::string() : items[size_t(i)];
    SetDlgItemText(st.display, m_strFilter[stage]);
}

bool FilterVariantDialog::OnInitDialog() {
    for (int s = 0; s < m_row.count; ++s) {
        const FilterStage& st = m_row.stages[s];
        // The constructor already gave the control its entries, so they are cleared before being
        // added again.
        ResetContent(st.combo);
        for (const std::string& t : Items(st.list)) AddString(st.combo, t);
        SetCurSel(st.combo, m_iFilter[s]);
    }
    // Needed ahead of the next loop, whose automatic and adjusted indexes depend on these values.
    PassInputs();
    for (int s = 0; s < m_row.count; ++s) {
        // The combo box keeps the pick; only the member learns the adjusted index.
        const int pick = m_iFilter[s];
        ShowStage(s, true);
        SetCurSel(m_row.stages[s].combo, pick);
    }
    // Called last, so m_strFilter already holds the resolved texts when the base class takes over.
    const bool ok = Dialog::OnInitDialog();
    return ok;
}

// Finds the stage by its combo id and leaves the other stages alone; an id that belongs to no
// stage is ignored.
void FilterVariantDialog::OnSelChange(int id) {
    for (int s = 0; s < m_row.count; ++s) {
        if (m_row.stages[s].combo != id) continue;
        // A negative result, meaning nothing is selected, is treated as "Automatic".
        m_iFilter[s] = std::max(GetCurSel(id), 0);
        ShowStage(s, false);
        return;
    }
}

// These classes add nothing but the choice of row. The rows are namespace-scope constants, so the
// stored reference stays valid for the life of the dialog.
CFilter28::CFilter28() : FilterVariantDialog(kFilter28) {}
CFilter29::CFilter29() : FilterVariantDialog(kFilter29) {}
CFilter21A::CFilter21A() : FilterVariantDialog(kFilter21A) {}
CFilter24::CFilter24() : FilterVariantDialog(kFilter24) {}
CFilter24B::CFilter24B() : FilterVariantDialog(kFilter24B) {}
CFilter26::CFilter26() : FilterVariantDialog(kFilter26) {}
CFilter26B::CFilter26B() : FilterVariantDialog(kFilter26B) {}
CFilter26C::CFilter26C() : FilterVariantDialog(kFilter26C) {}
CFlt27A::CFlt27A() : FilterVariantDialog(kFlt27A) {}

CFilter27::CFilter27() : Dialog(433, "Filter Setting") {
    AddControl("Cutoff Frequency Setting", -1, ControlKind::GroupBox);
    AddCheck("Automatic Setting", 450, &m_bAutomatic, 1).group = "Cutoff Frequency Setting";
    // The two radio ids must stay consecutive, since OnCommand turns an id into a choice by
    // subtracting 201.
    AddRadio({"1600 Hz", "16 Hz"}, {201, 202}, &m_iCutoff, 2).group = "Cutoff Frequency Setting";
    AddButton("&Help", SeriesText::kHelpButton);
}

// Leaves the choice untouched in manual mode. Otherwise a CV or LSV at 0.1 V/s gets 16 Hz and one
// at 0.2 V/s gets 1600 Hz; techniques other than these and i-t always get 1600 Hz.
void CFilter27::ApplyRule() {
    if (!m_bAutomatic) return;
    const bool sweep = m_iTechnique == TechniqueId::Cv || m_iTechnique == TechniqueId::Lsv;
    // The margin lets 0.1 entered as a float count as slow; the interval test below likewise sits
    // just under 0.01.
    const bool slow = sweep && m_fScanRate <= 0.10001f;
    const bool sparse =
        m_iTechnique == TechniqueId::AmperometricIt && m_fSampleInterval >= 0.009999f;
    m_iCutoff = slow || sparse ? 1 : 0;
}

// The initial value -1 matches neither test, so both buttons stay clear until a choice or the rule
// sets one.
void CFilter27::ShowCutoff() {
    CheckDlgButton(201, m_iCutoff == 0);
    CheckDlgButton(202, m_iCutoff == 1);
}

bool CFilter27::OnInitDialog() {
    // Settles the choice before the base class initialises; the buttons are set afterwards so that
    // they show the final value.
    ApplyRule();
    const bool ok = Dialog::OnInitDialog();
    ShowCutoff();
    return ok;
}

void CFilter27::OnCommand(int id) {
    if (id == 450) {
        // Switching automatic off keeps the last computed cut-off as the starting manual choice,
        // because ApplyRule then returns at once.
        m_bAutomatic = !m_bAutomatic;
        CheckDlgButton(450, m_bAutomatic);
        ApplyRule();
    } else if (id == 201 || id == 202) {
        // While automatic is on a click changes nothing, and the redraw at the end moves the mark
        // back to the rule's choice.
        if (!m_bAutomatic) m_iCutoff = id - 201;
    } else {
        return;
    }
    ShowCutoff();
}
