/*
 * Describes the Tafel dialog as a table, one row per field, tying a control id to a member of
 * CTafel23C with its kind, order and limits. The constructor gives the table's frame data to the
 * base class and then has Lay work through the rows.
 */
#include "techniques/Tafel23C.h"

#include "techniques/TechniqueTexts.h"

namespace {
using Row = ParamRow<CTafel23C>;
// The rows are not listed by .order: the automatic sensitivity check has 1 and the scan rate 8.
// The last row has id -1 and no label; it gives m_iSensitivityList its initial 1, and the
// sensitivity row names that same member as its list mode.
const Row kRows[] = {
    {.label = TechText::Tafel::kInitE,
     .id = 134,
     .kind = FieldKind::Decimal,
     .f = &CTafel23C::m_fInitE,
     .order = 5,
     .lo = -10,
     .hi = 10},
    {.label = TechText::Tafel::kFinalE,
     .id = 135,
     .kind = FieldKind::Decimal,
     .f = &CTafel23C::m_fFinalE,
     .order = 4,
     .lo = -10,
     .hi = 10},
    {.label = TechText::Tafel::kSweepSegment,
     .id = 128,
     .kind = FieldKind::Integer,
     .i = &CTafel23C::m_iSweepSegment,
     .order = 3,
     .lo = 1,
     .hi = 2},
    {.label = TechText::Tafel::kHoldTimeAtFinalE,
     .id = 278,
     .kind = FieldKind::Decimal,
     .f = &CTafel23C::m_fHoldTimeAtFinalE,
     .order = 7,
     .lo = 0,
     .hi = 100000},
    {.label = TechText::Tafel::kScanRate,
     .id = 137,
     .kind = FieldKind::Decimal,
     .f = &CTafel23C::m_fScanRate,
     .order = 8,
     .lo = 1e-06,
     .hi = 0.01},
    {.label = TechText::Tafel::kQuietTime,
     .id = 139,
     .kind = FieldKind::Decimal,
     .f = &CTafel23C::m_fQuietTime,
     .order = 6,
     .lo = 0,
     .hi = 100000},
    {.label = TechText::Tafel::kSensitivity,
     .id = 321,
     .kind = FieldKind::List,
     .i = &CTafel23C::m_iSensitivity,
     .order = 2,
     .initial = -1,
     .list = ListSource::Sensitivity,
     .listMode = &CTafel23C::m_iSensitivityList},
    {.label = TechText::Tafel::kAutoSens,
     .id = 523,
     .kind = FieldKind::Check,
     .i = &CTafel23C::m_bAutoSens,
     .order = 1},
    {.id = -1, .kind = FieldKind::Member, .i = &CTafel23C::m_iSensitivityList, .initial = 1},
};
const ParamTable<CTafel23C> kTable{654, TechText::Tafel::kCaption, 215, 130, kRows};
}  // namespace

CTafel23C::CTafel23C()
    : CParamDialog(kTable.resourceId, kTable.caption, kTable.width, kTable.height) {
    // Lay must run in the body: by then the base is built and the member initialisers have run, so
    // they cannot overwrite what it sets.
    Lay(*this, kTable);
}
