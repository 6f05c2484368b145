/*
 * Defines the impedance - potential dialog by a constant table of nine fields. The rows bind
 * controls to members of CImpe23C by member pointer, and the constructor passes id, caption and
 * size to the base class before Lay applies the rows. Both lists use sources that ignore the list
 * mode, so their contents are the same for every instance.
 */
#include "techniques/Impe23C.h"

#include "techniques/TechniqueTexts.h"

namespace {
using Row = ParamRow<CImpe23C>;
// Positions 1 to 9 are each used once, in another sequence than the rows: m_fAmplitude has 1 and
// m_iBiasDcCurrent 9. Sensitivity index 0 is automatic and a higher index is the decade itself, so
// 6 means 1.e-006.
const Row kRows[] = {
    {.label = TechText::Impe::kInitE,
     .id = 134,
     .kind = FieldKind::Decimal,
     .f = &CImpe23C::m_fInitE,
     .order = 3,
     .lo = -10,
     .hi = 10},
    {.label = TechText::Impe::kFinalE,
     .id = 135,
     .kind = FieldKind::Decimal,
     .f = &CImpe23C::m_fFinalE,
     .order = 2,
     .lo = -10,
     .hi = 10},
    {.label = TechText::Impe::kIncrE,
     .id = 153,
     .kind = FieldKind::Decimal,
     .f = &CImpe23C::m_fIncrE,
     .order = 5,
     .lo = 0.001,
     .hi = 0.25},
    {.label = TechText::Impe::kAmplitude,
     .id = 154,
     .kind = FieldKind::Decimal,
     .f = &CImpe23C::m_fAmplitude,
     .order = 1,
     .lo = 0.001,
     .hi = 1.5},
    {.label = TechText::Impe::kFrequency,
     .id = 157,
     .kind = FieldKind::Decimal,
     .f = &CImpe23C::m_fFrequency,
     .order = 4,
     .lo = 0.0001,
     .hi = 1000000},
    {.label = TechText::Impe::kCycles,
     .id = 465,
     .kind = FieldKind::Integer,
     .i = &CImpe23C::m_iCycles,
     .order = 8,
     .lo = 1,
     .hi = 100},
    {.label = TechText::Impe::kQuietTime,
     .id = 139,
     .kind = FieldKind::Decimal,
     .f = &CImpe23C::m_fQuietTime,
     .order = 6,
     .lo = 0,
     .hi = 100000},
    {.label = TechText::Impe::kBiasDcCurrent,
     .id = 1338,
     .kind = FieldKind::List,
     .i = &CImpe23C::m_iBiasDcCurrent,
     .order = 9,
     .initial = -1,
     .list = ListSource::Bias},
    {.label = TechText::Impe::kSensitivity,
     .id = 321,
     .kind = FieldKind::List,
     .i = &CImpe23C::m_iSensitivity,
     .order = 7,
     .initial = -1,
     .list = ListSource::SensitivityWithAuto},
};
const ParamTable<CImpe23C> kTable{642, TechText::Impe::kCaption, 216, 142, kRows};
}  // namespace

CImpe23C::CImpe23C()
    : CParamDialog(kTable.resourceId, kTable.caption, kTable.width, kTable.height) {
    Lay(*this, kTable);
}
