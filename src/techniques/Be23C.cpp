/*
 * Describes the bulk electrolysis dialog as a table instead of code. Each row ties a control to a
 * member of CBe23C through a member pointer, with its kind, limits and order, and the constructor
 * passes the whole table to Lay.
 */
#include "techniques/Be23C.h"

#include "techniques/TechniqueTexts.h"

namespace {
using Row = ParamRow<CBe23C>;
// The order numbers run from 1 to 8 apart from the sequence of the rows, so a new control needs a
// free number. The last row has no control: it only sets m_iSensitivityList, which the sensitivity
// row uses as its list mode, to 1.
const Row kRows[] = {
    {.label = TechText::Be::kElectrolysisE,
     .id = 134,
     .kind = FieldKind::Decimal,
     .f = &CBe23C::m_fElectrolysisE,
     .order = 3,
     .lo = -10,
     .hi = 10},
    {.label = TechText::Be::kEndCurrentRatio,
     .id = 477,
     .kind = FieldKind::Decimal,
     .f = &CBe23C::m_fEndCurrentRatio,
     .order = 4,
     .lo = 0,
     .hi = 100},
    {.label = TechText::Be::kRunTime,
     .id = 1681,
     .kind = FieldKind::Decimal,
     .f = &CBe23C::m_fRunTime,
     .order = 8,
     .lo = 10,
     .hi = 100000000},
    {.label = TechText::Be::kDataStorageInterval,
     .id = 138,
     .kind = FieldKind::Decimal,
     .f = &CBe23C::m_fDataStorageInterval,
     .order = 5,
     .lo = 0.01,
     .hi = 100},
    {.label = TechText::Be::kPreelectrolysisE,
     .id = 503,
     .kind = FieldKind::Decimal,
     .f = &CBe23C::m_fPreelectrolysisE,
     .order = 1,
     .lo = -10,
     .hi = 10},
    {.label = TechText::Be::kPreelectrolysisTime,
     .id = 504,
     .kind = FieldKind::Decimal,
     .f = &CBe23C::m_fPreelectrolysisTime,
     .order = 2,
     .lo = 0,
     .hi = 100000},
    {.label = TechText::Be::kSensitivity,
     .id = 321,
     .kind = FieldKind::List,
     .i = &CBe23C::m_iSensitivity,
     .order = 6,
     .initial = -1,
     .list = ListSource::Sensitivity,
     .listMode = &CBe23C::m_iSensitivityList},
    {.label = TechText::Be::kAutoSens,
     .id = 523,
     .kind = FieldKind::Check,
     .i = &CBe23C::m_bAutoSens,
     .order = 7},
    {.id = -1, .kind = FieldKind::Member, .i = &CBe23C::m_iSensitivityList, .initial = 1},
};
const ParamTable<CBe23C> kTable{725, TechText::Be::kCaption, 231, 129, kRows};
}  // namespace

// Lay runs in the body, after the members have their defaults, so those cannot overwrite what it
// sets.
CBe23C::CBe23C() : CParamDialog(kTable.resourceId, kTable.caption, kTable.width, kTable.height) {
    Lay(*this, kTable);
}
