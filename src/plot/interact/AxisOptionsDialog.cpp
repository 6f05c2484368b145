/*
 * Builds the dialog for one axis and keeps its controls and its public members in step. The
 * constructor declares the controls and ties many of them to members by address; OnInitDialog then
 * fills the lists and selects the entries that match the members, so a caller must set those
 * before opening the dialog. While it is open, OnSelChange and OnCommand write list choices and
 * picked colours straight back into the members.
 */
#include "plot/interact/AxisOptionsDialog.h"

#include <algorithm>

#include "platform/Ui.h"

using namespace Interact;

namespace {
// These strings are both the captions of the group boxes and the keys by which controls name their
// group, so a control must use the same constant as its box.
constexpr const char* kAxis = "Axis";
constexpr const char* kGridInv = "Grid and Inv";
constexpr const char* kStyles = "Colors and Text Styles";
constexpr const char* kExpression = "Axis Label Expression";
}  // namespace

COptionX::COptionX() : StyleDialog(kDlgAxisOptions, kCaptionAxisOptions) {
    for (const char* g : {kAxis, kGridInv, kExpression, kStyles})
        AddControl(g, 0, ControlKind::GroupBox);
    // Sets the group and grid cell of a control just added; -1 stands for no cell of its own. Each
    // reference returned by an Add call is finished with before the next control is added, an
    // order worth keeping.
    auto place = [](ControlDef& d, const char* group, int row = -1, int col = -1) {
        d.group = group;
        d.gridRow = row;
        d.gridCol = col;
    };
    // clang-format off
    place(AddCheck("C&urrent Density",          530, &m_bCurrentDensity, 1), kAxis);
    place(AddCheck("E &vs Reference Electrode", 483, &m_bEvsRef,         2), kAxis);
    place(AddCheck("&Freeze:",                  253, &m_bFreeze,         3), kAxis, 0, 0);
    place(AddCheck("&Grid",                     245, &m_bGrid,           4), kGridInv, 0, 0);
    place(AddCheck("&Invert",                   251, &m_bInvert,         5), kGridInv, 0, 1);
    place(AddCheck("&Title:",                   259, &m_bTitle,          6), kAxis, 1, 0);
    ControlDef& ref = AddText("Ref. Ele&ctrode:", 484, &m_strRefElectrode, 7);
    ref.maxChars = 32;
    place(ref, kAxis);
    // The upper limit is added before the lower one, but the columns put it on the right: check
    // box in 0, lower limit in 1, upper limit in 2.
    place(AddFloat("T&o:",                      255, &m_fFreezeTo,       8), kAxis, 0, 2);
    place(AddFloat("",                          254, &m_fFreezeFrom,     9), kAxis, 0, 1);
    ControlDef& title = AddText("",             260, &m_strTitle,       10);
    title.maxChars = 60;
    place(title, kAxis, 1, 1);
    ControlDef& unit = AddText("Unit:",         498, &m_strUnit,        11);
    unit.maxChars = 10;
    place(unit, kAxis, 1, 2);
    place(AddRadio({"Scientific", "Engineering"}, {201, 202}, &m_iLabelExpression, 12), kExpression);
    place(AddList("Long Divisions:",            kIdLongDivisions, &m_iLongDivisions, 13), kAxis, 2, 0);
    place(AddList("Short Ticks:",               kIdShortTicks,    &m_iShortTicks,    14), kAxis, 2, 1);
    place(AddFloat("Electr&ode Area:",          520, &m_fElectrodeArea, 15), kAxis);
    // clang-format on
    AddStaticAt("Grid:", kStyles, 0, 0);
    AddSwatchAt(kIdGridSwatch, &m_crGrid, kStyles, 0, 4);
    AddButtonAt(kChange, kIdAxisGridChange, kStyles, 0, 5);
    AddListAt(kIdGridList, kStyles, 0, 1);
    AddStaticAt("X Y Axis:", kStyles, 1, 0);
    AddSwatchAt(kIdAxisSwatch, &m_crAxis, kStyles, 1, 4);
    AddButtonAt(kChange, kIdAxisAxisChange, kStyles, 1, 5);
    // The caption stands in column 2, to the right of its list in column 1.
    AddStaticAt("Thickness", kStyles, 1, 2);
    AddListAt(kIdThicknessList, kStyles, 1, 1);
    AddFontRow(kFontRowLabels[0], kFontRows[0], m_label, kStyles, 2);
    AddFontRow(kFontRowLabels[1], kFontRows[1], m_title, kStyles, 3);
    AddControl(kRotationLabel, kIdAxisRotationList, ControlKind::DropList);
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
    AddButton(kHelp, kIdHelp);
}

bool COptionX::OnInitDialog() {
    Dialog::OnInitDialog();
    FillFontRow(kFontRows[0], m_label);
    FillFontRow(kFontRows[1], m_title);
    // With "Auto" as entry 0, the list index equals the number itself: 5 divisions is entry 5. No
    // conversion is needed in either direction.
    for (int id : {kIdLongDivisions, kIdShortTicks}) {
        AddString(id, "Auto");
        for (int n = 1; n <= 20; ++n) AddString(id, std::to_string(n));
    }
    for (int n = 1; n <= 10; ++n) AddString(kIdThicknessList, std::to_string(n));
    for (const char* t : kGridList) AddString(kIdGridList, t);
    std::vector<std::string> rotations(std::begin(kRotationList), std::end(kRotationList));
    // The entries are shown in sorted order, so m_nRotation is a position in the sorted list and
    // not in kRotationList. Adding or rewording an entry can therefore change what a stored number
    // means.
    std::sort(rotations.begin(), rotations.end());
    for (const std::string& r : rotations) AddString(kIdAxisRotationList, r);
    SetCurSel(kIdLongDivisions, m_iLongDivisions);
    SetCurSel(kIdShortTicks, m_iShortTicks);
    // Thickness starts at 1 and the list at 0, so thickness 3 selects entry 2; OnSelChange adds
    // the 1 back.
    SetCurSel(kIdThicknessList, m_nAxisThickness - 1);
    SetCurSel(kIdGridList, m_nGridStyle);
    SetCurSel(kIdAxisRotationList, m_nRotation);
    PaintSwatches();
    return true;
}

void COptionX::PaintSwatches() {
    for (int id : {kFontRows[0].swatch, kFontRows[1].swatch, kIdGridSwatch, kIdAxisSwatch})
        PaintSwatch(id);
}

void COptionX::OnSelChange(int id) {
    const int sel = GetCurSel(id);
    // Without this return, an empty selection (-1) would store a thickness of 0 and a grid style
    // of -1.
    if (sel < 0) return;
    if (id == kIdGridList) m_nGridStyle = sel;
    if (id == kIdThicknessList) m_nAxisThickness = sel + 1;
    if (id == kIdAxisRotationList) m_nRotation = sel;
}

// Picked colours go into the members at once, before OK, so a caller that honours Cancel must copy
// them out only after OK.
void COptionX::OnCommand(int id) {
    if (id == kIdAxisGridChange) PickColor(m_crGrid);
    if (id == kIdAxisAxisChange) PickColor(m_crAxis);
    if (id == kFontRows[0].change) ChangeFontRow(kFontRows[0], m_label);
    if (id == kFontRows[1].change) ChangeFontRow(kFontRows[1], m_title);
    if (id == kIdHelp) ShowDialogHelp(*this);
    // Repaints for the two colour buttons alone; the font rows are left to ChangeFontRow.
    if (id == kIdAxisGridChange || id == kIdAxisAxisChange) PaintSwatches();
}
