/*
 * Sets up the impedance - time dialog from one constant table. Each row names a control, the
 * CImpt23C member behind it and either numeric limits or a list source; the constructor sends the
 * table's id, caption and size to the base class and then the table to Lay. A new field needs both
 * a member in the struct and a row here.
 */
#include "techniques/Impt23C.h"

#include "techniques/TechniqueTexts.h"

namespace {
using Row = ParamRow<CImpt23C>;
// Positions run from 1 to 9 without repeats and are independent of the row sequence; m_iCycles is
// the sixth row but second in the exchange. Designated initialisers must keep the declaration
// order of ParamRow.
const Row kRows[] = {
    {.label = TechText::Impt::kInitE,
     .id = 134,
     .kind = FieldKind::Decimal,
     .f = &CImpt23C::m_fInitE,
     .order = 3,
     .lo = -10,
     .hi = 10},
    {.label = TechText::Impt::kAmplitude,
     .id = 154,
     .kind = FieldKind::Decimal,
     .f = &CImpt23C::m_fAmplitude,
     .order = 1,
     .lo = 0.0001,
     .hi = 1.5},
    {.label = TechText::Impt::kFrequency,
     .id = 157,
     .kind = FieldKind::Decimal,
     .f = &CImpt23C::m_fFrequency,
     .order = 4,
     .lo = 0.0001,
     .hi = 1000000},
    {.label = TechText::Impt::kSampleInterval,
     .id = 156,
     .kind = FieldKind::Decimal,
     .f = &CImpt23C::m_fSampleInterval,
     .order = 5,
     .lo = 1,
     .hi = 20000},
    {.label = TechText::Impt::kRunTime,
     .id = 158,
     .kind = FieldKind::Decimal,
     .f = &CImpt23C::m_fRunTime,
     .order = 7,
     .lo = 1,
     .hi = 500000},
    {.label = TechText::Impt::kCycles,
     .id = 465,
     .kind = FieldKind::Integer,
     .i = &CImpt23C::m_iCycles,
     .order = 2,
     .lo = 1,
     .hi = 100},
    {.label = TechText::Impt::kQuietTime,
     .id = 139,
     .kind = FieldKind::Decimal,
     .f = &CImpt23C::m_fQuietTime,
     .order = 6,
     .lo = 0,
     .hi = 100000},
    {.label = TechText::Impt::kBiasDcCurrent,
     .id = 1338,
     .kind = FieldKind::List,
     .i = &CImpt23C::m_iBiasDcCurrent,
     .order = 9,
     .initial = -1,
     .list = ListSource::Bias},
    {.label = TechText::Impt::kSensitivity,
     .id = 321,
     .kind = FieldKind::List,
     .i = &CImpt23C::m_iSensitivity,
     .order = 8,
     .initial = -1,
     .list = ListSource::SensitivityWithAuto},
};
const ParamTable<CImpt23C> kTable{643, TechText::Impt::kCaption, 232, 141, kRows};
}  // namespace

CImpt23C::CImpt23C()
    : CParamDialog(kTable.resourceId, kTable.caption, kTable.width, kTable.height) {
    Lay(*this, kTable);
}
