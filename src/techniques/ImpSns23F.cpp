/*
 * Edits twelve band sensitivities through one drop-down list per band. MakeRows binds element b of
 * m_iSensitivity to the control kBandIds[b]; Rows keeps the result for all instances and the
 * constructor lays it out. OnAutomatic resets members and controls together.
 */
#include "techniques/ImpSns23F.h"

#include <vector>

#include "techniques/TechniqueTexts.h"

// The ids do not run in sequence: bands 0 and 1 have 521 and 520, and band 2 starts again at 509,
// so they are looked up here and cannot be computed from the band.
const int CImpSns23F::kBandIds[12] = {521, 520, 509, 510, 511, 512, 513, 514, 515, 516, 517, 518};

namespace {
using Row = ParamRow<CImpSns23F>;

std::vector<Row> MakeRows() {
    std::vector<Row> rows = {
        {.label = TechText::ImpSns::kFrequencyRange, .kind = FieldKind::Static},
        {.label = TechText::ImpSns::kSensitivity, .kind = FieldKind::Static},
    };
    for (int b = 0; b < 12; ++b) {
        rows.push_back({.label = TechText::ImpSns::kBands[b],
                        .id = CImpSns23F::kBandIds[b],
                        .kind = FieldKind::List,
                        .i12 = &CImpSns23F::m_iSensitivity,
                        .element = b,
                        .order = b + 1,
                        .initial = -1,
                        .list = ListSource::Band,
                        .member = "m_iSensitivity"});
    }
    rows.push_back({.label = TechText::ImpSns::kAutomatic,
                    .id = CImpSns23F::kIdAutomatic,
                    .kind = FieldKind::Button});
    // No control shows this flag; the row gives it a name and the start value 1.
    rows.push_back({.kind = FieldKind::Member,
                    .i = &CImpSns23F::m_bAutomatic,
                    .initial = 1,
                    .member = "m_bAutomatic"});
    return rows;
}

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = MakeRows();
    return rows;
}
}  // namespace

CImpSns23F::CImpSns23F() : CParamDialog(900, TechText::ImpSns::kCaption, 206, 196) {
    Lay(*this, ParamTable<CImpSns23F>{900, TechText::ImpSns::kCaption, 206, 196, Rows()});
}

void CImpSns23F::OnCommand(int id) {
    if (id == kIdAutomatic) {
        OnAutomatic();
        return;
    }
    CParamDialog::OnCommand(id);
}

void CImpSns23F::OnAutomatic() {
    for (int b = 0; b < 12; ++b) {
        m_iSensitivity[b] = 0;
        // Item 0 of the Band list is the automatic entry, so the shown selection matches the zero
        // just stored.
        SetCurSel(kBandIds[b], 0);
    }
}
