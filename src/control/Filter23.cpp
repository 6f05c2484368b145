/*
 * Builds a dialog with a choice list for each of three filters and, beside it, a read-only text
 * with the cut-off in effect. The caller's technique, range and timing values are handed to the
 * chooser, which supplies an index wherever a list is left at Automatic. Opening the dialog and
 * changing a list both go through UpdateEffectiveFilters, so the texts follow the choices.
 */
#include "control/Filter23.h"

#include "control/ControlTexts.h"

namespace {
// The position in the list is the stored choice, so the order must not change: 0 is Automatic, 1
// is None, and 4 is 1500 Hz here but 320 Hz in the converter list.
const std::vector<std::string> kPotentialItems = {
    "Automatic", "None", "150K Hz", "15K Hz", "1500 Hz", "150 Hz", "15 Hz", "1.5 Hz", "0.15 Hz"};
const std::vector<std::string> kConverterItems = {
    "Automatic", "None", "32K Hz", "3200 Hz", "320 Hz", "32 Hz", "3.2 Hz", "0.32 Hz", "0.032 Hz"};

// An index outside the list gives an empty text instead of reading past its end.
std::string ItemText(const std::vector<std::string>& items, int index) {
    return index >= 0 && index < int(items.size()) ? items[size_t(index)] : std::string();
}
}  // namespace

CFilter23::CFilter23() : Dialog(151, "Filter Selection") {
    // Each filter once: its list, and beside it (read-only) the cut-off the run will use.
    struct Row {
        const char* label;
        int list, shown;
        int* choice;
        int order;
        const std::vector<std::string>* items;
        std::string* text;
    };
    // The rows point at this object's own members, so a list and its text work directly on the
    // fields that UpdateEffectiveFilters reads and writes.
    const Row rows[] = {
        {"&Potential Filter:", 317, 314, &m_potentialFilter, 1, &kPotentialItems, &m_potentialFilterText},
        {"&i/E Conv Filter:", 318, 315, &m_converterFilter, 2, &kConverterItems, &m_converterFilterText},
        {"&Signal Filter:", 319, 316, &m_signalFilter, 3, &kPotentialItems, &m_signalFilterText},
    };
    AddControl(ControlText::kFilterGroup, -1, ControlKind::GroupBox);
    for (int r = 0; r < 3; ++r) {
        const Row& row = rows[r];
        ControlDef& list = AddList(row.label, row.list, row.choice, row.order, *row.items);
        list.group = ControlText::kFilterGroup, list.gridRow = r, list.gridCol = 0;
        ControlDef& shown = AddText("", row.shown, row.text, 0);
        shown.readOnly = true;
        shown.group = ControlText::kFilterGroup, shown.gridRow = r, shown.gridCol = 1;
        EnableWindow(row.shown, false);
    }
}

// The base class goes first, since the update writes into the dialog's controls.
bool CFilter23::OnInitDialog() {
    const bool ok = Dialog::OnInitDialog();
    UpdateEffectiveFilters();
    return ok;
}

void CFilter23::OnSelChange(int id) {
    if (id == 317) m_potentialFilter = GetCurSel(317);
    if (id == 318) m_converterFilter = GetCurSel(318);
    if (id == 319) m_signalFilter = GetCurSel(319);
    UpdateEffectiveFilters();
    // A fixed i/E filter follows what the chooser allows for the present range.
    if (id == 318 && m_converterFilter != 0 && m_converterIndex != m_converterFilter) {
        // Runs after the update, which has just set m_converterIndex. If 5 is chosen and the
        // chooser gives 4, the choice becomes 4 and the list moves to 320 Hz, which the text
        // beside it already shows.
        m_converterFilter = m_converterIndex;
        SetCurSel(318, m_converterFilter);
    }
}

// All inputs are copied before the first question to the chooser, so its answers rest on the
// present values and not on those of an earlier call.
void CFilter23::UpdateEffectiveFilters() {
    CAutoFilter& f = m_chooser;
    f.m_nTechnique = m_technique;
    f.m_nSensIndex = m_sensitivityIndex;
    f.m_fScanRate = m_scanRate;
    f.m_fPulseWidth = m_pulseWidth;
    f.m_fSampleWidth = m_sampleWidth;
    f.m_fPeriod = m_period;
    f.m_fFrequency = m_frequency;
    f.m_fRunTime = m_runTime;
    f.m_fSampleInterval = m_sampleInterval;
    f.m_fSampleInterval2 = m_sampleInterval2;
    f.m_fStepTime2 = m_stepTime[1];
    f.m_fStepTime3 = m_stepTime[2];
    f.m_fStepTime4 = m_stepTime[3];
    f.m_fStepTime5 = m_stepTime[4];
    f.m_fStepTime6 = m_stepTime[5];
    f.m_nFilter2 = m_converterFilter;
    m_potentialFilterText = ItemText(
        kPotentialItems, m_potentialFilter == 0 ? f.SweepFilterIndex() : m_potentialFilter);
    // Unlike the other two filters, a fixed choice here is also passed through the chooser, so the
    // index shown can differ from the one picked.
    m_converterIndex = m_converterFilter == 0 ? f.FilterIndexA() : f.GainStage();
    m_converterFilterText = ItemText(kConverterItems, m_converterIndex);
    m_signalFilterText =
        ItemText(kPotentialItems, m_signalFilter == 0 ? f.BaseFilterIndex() : m_signalFilter);
    SetDlgItemText(314, m_potentialFilterText);
    SetDlgItemText(315, m_converterFilterText);
    SetDlgItemText(316, m_signalFilterText);
}
