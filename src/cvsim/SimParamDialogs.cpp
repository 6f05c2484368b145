/*
 * Builds the parameter dialogs of the simulation and fills in their labels. The constructors
 * create the controls and tie the edits to members by pointer; OnInitDialog then uses the parsed
 * mechanism to label the rows in use and to hide the rest. The caller therefore has to set the
 * counts, letters, reaction text and determined list before a dialog is shown. Reaction text is
 * held in slots of eight characters, and lines, species and reactions count from 1.
 */
#include "cvsim/SimParamDialogs.h"

#include <algorithm>
#include <string>

#include "cvsim/CvSimTexts.h"
#include "platform/Ui.h"

using namespace CvSimText;
namespace Id = SimParamId;

namespace {
constexpr int kFirstId = kSimParamFirstId;
constexpr int kMaxLines = 14;

}  // namespace

// Puts a blank after every character, so the slot "A+e=B" reads "A + e = B " with one blank at the
// end. A line number outside 1 to 14 gives an empty string.
std::string SpacedReactionText(const int16_t* reactionText, int line) {
    std::string spaced;
    if (line < 1 || line > kMaxLines) return spaced;
    const int16_t* slot = reactionText + 8 * (line - 1);
    // A slot may use all eight characters and then has no closing zero, so the count has to end
    // the loop as well.
    for (int c = 0; c < 8 && slot[c] != 0; ++c) {
        spaced += char(slot[c] & 0x7F);
        spaced += ' ';
    }
    return spaced;
}

// Counts up to the first empty slot, so lines behind a gap are not seen. The bound is tested
// before the slot is read.
int CountReactionLines(const int16_t* reactionText) {
    int n = 0;
    while (n < kMaxLines && reactionText[8 * n] != 0) ++n;
    return n;
}

// The letter e stands for the electron in either case, so one occurrence decides. The line number
// is not checked here; callers must pass a line from 1 to 14.
bool IsElectronTransferLine(const int16_t* reactionText, int line) {
    const int16_t* slot = reactionText + 8 * (line - 1);
    for (int c = 0; c < 8 && slot[c] != 0; ++c)
        if (slot[c] == 'e' || slot[c] == 'E') return true;
    return false;
}

SimRowsDialog::SimRowsDialog(const std::string& caption, std::string frame)
    : Dialog(0, caption), m_frame(std::move(frame)) {
    // The parameter has been moved from by now, so the stored copy is used.
    AddControl(m_frame, Id::kGroup, ControlKind::GroupBox);
}

// Hands back the control it was given, so calls can be wrapped around the one that creates the
// control.
ControlDef& SimRowsDialog::AddGridControl(ControlDef& c, int row, int col) {
    c.group = m_frame;
    c.gridRow = row;
    c.gridCol = col;
    return c;
}

// The id is the column's base plus the row, which lets OnInitDialog reach a cell without keeping a
// pointer. No range is set; a caller that needs one sets it on the returned control.
ControlDef& SimRowsDialog::AddCell(int col, int row, float* value, int order) {
    const int base = col == 0 ? Id::kFirstCell : col == 1 ? Id::kSecondCell : Id::kThirdCell;
    return AddFloat("", base + row, value, order);
}

void SimRowsDialog::ShowRow(std::initializer_list<int> ids, bool show) {
    for (int id : ids) ShowWindow(id, show);
}

CCvSim::CCvSim() : Dialog(0, kCaptionExpParam) {
    // clang-format off
    AddFloat(kInitE,          kFirstId,     &m_initE,          1, -10, 10);
    AddFloat(kHighE,          kFirstId + 1, &m_highE,          2, -10, 10);
    AddFloat(kLowE,           kFirstId + 2, &m_lowE,           3, -10, 10);
    AddList(kPolarity,        kFirstId + 3, &m_polarity,       4, {kPolarities[0], kPolarities[1]})
        .requireSelection = true;
    // The lower limit keeps zero out, so a scan rate of 0 is refused at OK.
    AddFloat(kScanRate,       kFirstId + 4, &m_scanRate,       5, 1e-6, 10000000);
    AddInt(kSweepSegments,    kFirstId + 5, &m_sweepSegments,  6, 1, 1000000);
    AddFloat(kSampleInterval, kFirstId + 6, &m_sampleInterval, 7, 0.001, 0.05);
    // clang-format on
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
}

void SimSpeciesDialog::BuildRows(std::initializer_list<Column> columns) {
    int col = 0;
    for (const Column& c : columns) {
        // Grid column 0 is kept for the row labels, so the first value column goes to 1.
        AddGridControl(AddStatic(c.head, Id::kColumnHead + col), 0, col + 1);
        for (int row = 1; row <= 9; ++row) {
            // The edit is tied to entry 1 to 9 of the array, which must have at least ten entries.
            ControlDef& cell = AddGridControl(AddCell(col, row, &c.values[row], 20 * col + row), row, col + 1);
            if (c.ranged) cell.hasRange = true, cell.min = c.lo, cell.max = c.hi;
        }
        ++col;
    }
    for (int row = 1; row <= 9; ++row) AddGridControl(AddStatic("", Id::kRowLabel + row), row, 0);
    // The column counter is now the number of value columns. With two of them the values fill grid
    // columns 1 and 2, column 3 stays empty and the reactions stand in 4.
    for (int line = 1; line <= kMaxLines; ++line)
        AddGridControl(AddStatic("", Id::kLineLabel + line), line, col + 2);
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
}

bool SimSpeciesDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    // Nine rows were built, so a larger count must not index past them.
    const int species = std::clamp(m_nSpecies, 0, 9);
    for (int row = 1; row <= 9; ++row) {
        const bool used = row <= species;
        if (used) SetDlgItemText(Id::kRowLabel + row, std::string(1, char(m_speciesLetter[row] & 0x7F)) + ":");
        // All three cell ids are passed whichever columns the dialog has, so the same code serves
        // dialogs with one or two value columns.
        ShowRow({Id::kRowLabel + row, Id::kFirstCell + row, Id::kSecondCell + row, Id::kThirdCell + row}, used);
    }
    const int lines = CountReactionLines(m_reactionText);
    for (int line = 1; line <= kMaxLines; ++line) {
        if (line <= lines) SetDlgItemText(Id::kLineLabel + line, SpacedReactionText(m_reactionText, line));
        ShowWindow(Id::kLineLabel + line, line <= lines);
    }
    return true;
}

CSimC0::CSimC0() : SimSpeciesDialog(kCaptionConc, kCaptionConc) {
    // The upper limits agree with what the file reader refuses: 11 as a concentration and 0.002 as
    // a diffusion coefficient are both too large.
    BuildRows({{kConcColumn, m_conc, 0, 10, true}, {kDiffColumn, m_diffCoef, 0, 0.001, true}});
}

CSimC1::CSimC1() : SimSpeciesDialog(kCaptionSurfaceConc, kCaptionSurfaceConc) {
    // Uses the member m_conc as the solution dialog does, but with an upper limit of 1 instead of
    // 10.
    BuildRows({{kSurfaceColumn, m_conc, 0, 1, true}});
}

CSimEq::CSimEq() : SimSpeciesDialog(kCaptionEquilibrium, kCaptionEquilibrium) {
    // The column shows computed results, so the two zeros are not applied as limits.
    BuildRows({{kEqColumn, m_eqConc, 0, 0, false}});
}

CSimK::CSimK() : SimRowsDialog(kCaptionKinetics, kCaptionKinetics) {
    for (int row = 1; row <= 13; ++row) {
        // clang-format off
        AddGridControl(AddStatic("", Id::kRowLabel + row),   row, 0);
        AddGridControl(AddStatic("", Id::kFirstHead + row),  row, 1);
        AddGridControl(AddCell(0, row, &m_kfKo[row], row),       row, 2);
        AddGridControl(AddStatic("", Id::kSecondHead + row), row, 3);
        // No range can be set here once and for all, because the second column means Eo for an
        // electron transfer and kb for a chemical step.
        AddGridControl(AddCell(1, row, &m_kbEo[row], 20 + row),  row, 4);
        // Shares its grid cell with the edit above; OnInitDialog shows at most one of the two.
        AddGridControl(AddStatic(kDetermined, Id::kDetermined + row), row, 4);
        AddGridControl(AddStatic("", Id::kThirdHead + row),  row, 5);
        ControlDef& alpha = AddGridControl(AddCell(2, row, &m_alpha[row], 40 + row), row, 6);
        // clang-format on
        alpha.hasRange = true, alpha.min = 0, alpha.max = 1;
    }
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
}

namespace {
// The determined lists count from entry 1.
bool InList(const int* list, int count, int reaction) {
    // Entries 1 to 13 are the usable part of the list, so a count beyond that cannot lead the
    // search past them.
    count = std::clamp(count, 0, 13);
    return std::find(list + 1, list + 1 + count, reaction) != list + 1 + count;
}
}  // namespace

bool CSimK::OnInitDialog() {
    Dialog::OnInitDialog();
    // The text may hold 14 lines but this grid has 13 rows.
    const int lines = std::min(CountReactionLines(m_reactionText), 13);
    for (int row = 1; row <= 13; ++row) {
        const bool used = row <= lines;
        const bool transfer = used && IsElectronTransferLine(m_reactionText, row);
        // A determined reaction has its second value fixed by the cycles of the mechanism, so
        // there is nothing to type.
        const bool determined = used && InList(m_determined, m_nDetermined, row);
        if (used) {
            SetDlgItemText(Id::kRowLabel + row, SpacedReactionText(m_reactionText, row));
            SetDlgItemText(Id::kFirstHead + row, transfer ? kKoColumn : kKfColumn);
            SetDlgItemText(Id::kSecondHead + row, transfer ? kEoColumn : kKbColumn);
            SetDlgItemText(Id::kThirdHead + row, kAlphaColumn);
        }
        ShowRow({Id::kRowLabel + row, Id::kFirstHead + row, Id::kFirstCell + row, Id::kSecondHead + row}, used);
        ShowWindow(Id::kSecondCell + row, used && !determined);
        ShowWindow(Id::kDetermined + row, determined);
        // The transfer coefficient has a meaning for electron transfers alone, so chemical steps
        // show neither its heading nor its edit.
        ShowRow({Id::kThirdHead + row, Id::kThirdCell + row}, transfer);
    }
    return true;
}

CSimVar::CSimVar() : Dialog(0, kCaptionVariables) {
    // clang-format off
    AddFloat(kTemperature, kFirstId,     &m_temperature, 1, -273, 1000);
    AddFloat(kArea,        kFirstId + 1, &m_area,        2);
    AddFloat(kResistance,  kFirstId + 2, &m_resistance,  3);
    AddFloat(kCapacitance, kFirstId + 3, &m_capacitance, 4);
    // clang-format on
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
}

CSimCvFit_K::CSimCvFit_K() : SimRowsDialog(kCaptionCvFit, kCaptionKinetics) {
    // All slots start at the symmetric value, including those without a reaction.
    for (float& a : m_alpha) a = 0.5f;
    // clang-format off
    AddFloat(kFitTolerance,   Id::kTolerance,   &m_tolerance,   1, 1e-10, 0.1);
    // These limits last until OnInitDialog puts the potential range of the data in their place.
    AddFloat(kFitLow,         Id::kFitLow,      &m_fitLow,      2, -10, 10);
    AddFloat(kFitHigh,        Id::kFitHigh,     &m_fitHigh,     3, -10, 10);
    AddStatic(kSkip,          Id::kSkipLabel);
    // The list is tied to no member. OnInitDialog fills and selects it, and OnSelChange records
    // the choice.
    AddList("",               Id::kSkipList,    nullptr,        0);
    AddStatic(kSkipOne,       Id::kSkipOne);
    AddStatic(kDimensionlessLabel, Id::kDimensionless);
    AddStatic(kCurrentLabel,  Id::kCurrent);
    AddStatic(kFitCapacitance, Id::kCapacitanceLabel);
    AddFloat("",              Id::kCapacitance, &m_capacitance, 4, 0, 1000000);
    AddStatic(kFix,           Id::kFixLabel);
    AddCheck("",              Id::kCapacitanceFix, &m_bCapacitanceFix, 5);
    // This grid has 14 rows, so the arrays need a valid entry 14. The order numbers come in blocks
    // of 20 per column: row 14 of the first column gets 24 and row 1 of the second gets 31, so the
    // blocks do not overlap.
    for (int row = 1; row <= kMaxLines; ++row) {
        AddGridControl(AddStatic("", Id::kRowLabel + row),   row, 0);
        AddGridControl(AddStatic("", Id::kFirstHead + row),  row, 1);
        AddGridControl(AddCell(0, row, &m_kfKo[row], 10 + row),  row, 2);
        AddGridControl(AddCheck(kFix, Id::kFirstFix + row, &m_fixKfKo[row], 70 + row), row, 3);
        AddGridControl(AddStatic("", Id::kSecondHead + row), row, 4);
        AddGridControl(AddCell(1, row, &m_kbEo[row], 30 + row),  row, 5);
        AddGridControl(AddStatic(kDetermined, Id::kDetermined + row), row, 5);
        AddGridControl(AddCheck(kFix, Id::kSecondFix + row, &m_fixKbEo[row], 90 + row), row, 6);
        AddGridControl(AddStatic("", Id::kThirdHead + row),  row, 7);
        ControlDef& alpha = AddGridControl(AddCell(2, row, &m_alpha[row], 50 + row), row, 8);
        AddGridControl(AddCheck(kFix, Id::kThirdFix + row, &m_fixAlpha[row], 110 + row), row, 9);
        alpha.hasRange = true, alpha.min = 0, alpha.max = 1;
    }
    // clang-format on
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
}

bool CSimCvFit_K::OnInitDialog() {
    // The window edits accept the data's potential range; a determined reaction's second
    // value is the thermodynamics' result, not the user's, so it is not checked.
    for (int id : {Id::kFitLow, Id::kFitHigh}) {
        // The limits are changed on the existing controls because the data's range is not known
        // when the dialog is constructed.
        ControlDef* c = MutableControl(id);
        c->min = m_rangeMin, c->max = m_rangeMax;
    }
    const int rows = std::clamp(m_nReactions, 0, kMaxLines);
    for (int row = 1; row <= kMaxLines; ++row) {
        m_bDetermined[row] = InList(m_determined, m_nDetermined, row);
        // The two limits below count only while this is set, so a determined row keeps them
        // without being checked.
        MutableControl(Id::kSecondCell + row)->hasRange = !m_bDetermined[row];
        MutableControl(Id::kSecondCell + row)->min = -10;
        MutableControl(Id::kSecondCell + row)->max = 10;
    }
    Dialog::OnInitDialog();

    // There is always at least one entry and at most four, so the index into the entry texts stays
    // between 0 and 3.
    const int skips = std::clamp(m_nSkipCount, 1, 4);
    ResetContent(Id::kSkipList);
    for (int k = 0; k < skips; ++k) AddString(Id::kSkipList, kSkipEntries[k]);
    // -1 leaves nothing selected. With two entries a stored selection of 3 becomes 1, the last one
    // present.
    SetCurSel(Id::kSkipList, std::clamp(m_nSkipSelection, -1, skips - 1));
    // With a single entry there is nothing to choose, so a fixed text takes the place of the list.
    ShowWindow(Id::kSkipOne, skips == 1);
    ShowRow({Id::kSkipLabel, Id::kSkipList}, skips > 1);

    const bool dimensionless = m_bDimensionless != 0;
    ShowRow({Id::kDimensionless, Id::kCurrent}, dimensionless);
    // Capacitance is offered for data with real units only; for dimensionless data the two labels
    // above stand there instead.
    ShowRow({Id::kCapacitanceLabel, Id::kFixLabel, Id::kCapacitanceFix, Id::kCapacitance}, !dimensionless);

    for (int row = 1; row <= kMaxLines; ++row) {
        const bool used = row <= rows;
        const bool transfer = used && IsElectronTransferLine(m_reactionText, row);
        const bool determined = used && m_bDetermined[row];
        if (used) {
            SetDlgItemText(Id::kRowLabel + row, SpacedReactionText(m_reactionText, row));
            SetDlgItemText(Id::kFirstHead + row, transfer ? kKoColumn : kKfColumn);
            SetDlgItemText(Id::kSecondHead + row, transfer ? kEoColumn : kKbColumn);
            SetDlgItemText(Id::kThirdHead + row, kAlphaColumn);
        }
        ShowRow({Id::kRowLabel + row, Id::kFirstHead + row, Id::kFirstCell + row, Id::kFirstFix + row, Id::kSecondHead + row},
                used);
        // The check box goes with its edit: where the value is determined, neither is shown.
        ShowRow({Id::kSecondCell + row, Id::kSecondFix + row}, used && !determined);
        ShowWindow(Id::kDetermined + row, determined);
        ShowRow({Id::kThirdHead + row, Id::kThirdCell + row, Id::kThirdFix + row}, transfer);
    }
    // Without a reaction the frame would surround nothing.
    ShowWindow(Id::kGroup, rows > 0);
    return true;
}

void CSimCvFit_K::OnSelChange(int id) {
    if (id == Id::kSkipList) m_nSkipSelection = GetCurSel(Id::kSkipList);
}
