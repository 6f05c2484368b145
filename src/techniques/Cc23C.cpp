/*
 * Builds the chronocoulometry dialog from a table of rows bound to members of CCc23C. The
 * constructor passes the resource id, caption and size to the base class, then has Lay apply the
 * rows to the new object.
 */
#include "techniques/Cc23C.h"

#include "techniques/TechniqueTexts.h"

namespace {
using Row = ParamRow<CCc23C>;
// The sensitivity row names the ChargeSensitivity list, so its index must not be read against the
// list of another dialog. It starts at -1, apart from the 0 in the header, and its list mode is
// the member that the last row sets to 1.
const Row kRows[] = {
    {.label = TechText::Cc::kInitE,
     .id = 134,
     .kind = FieldKind::Decimal,
     .f = &CCc23C::m_fInitE,
     .order = 3,
     .lo = -10,
     .hi = 10},
    {.label = TechText::Cc::kFinalE,
     .id = 135,
     .kind = FieldKind::Decimal,
     .f = &CCc23C::m_fFinalE,
     .order = 2,
     .lo = -10,
     .hi = 10},
    {.label = TechText::Cc::kNumberOfSteps,
     .id = 128,
     .kind = FieldKind::Integer,
     .i = &CCc23C::m_iNumberOfSteps,
     .order = 1,
     .lo = 1,
     .hi = 320},
    {.label = TechText::Cc::kPulseWidth,
     .id = 152,
     .kind = FieldKind::Decimal,
     .f = &CCc23C::m_fPulseWidth,
     .order = 4,
     .lo = 0.0001,
     .hi = 1000},
    {.label = TechText::Cc::kSampleInterval,
     .id = 138,
     .kind = FieldKind::Decimal,
     .f = &CCc23C::m_fSampleInterval,
     .order = 6,
     .lo = 1e-06,
     .hi = 10},
    {.label = TechText::Cc::kQuietTime,
     .id = 139,
     .kind = FieldKind::Decimal,
     .f = &CCc23C::m_fQuietTime,
     .order = 5,
     .lo = 0,
     .hi = 100000},
    {.label = TechText::Cc::kSensitivity,
     .id = 321,
     .kind = FieldKind::List,
     .i = &CCc23C::m_iSensitivity,
     .order = 7,
     .initial = -1,
     .list = ListSource::ChargeSensitivity,
     .listMode = &CCc23C::m_iSensitivityList},
    {.id = -1, .kind = FieldKind::Member, .i = &CCc23C::m_iSensitivityList, .initial = 1},
};
const ParamTable<CCc23C> kTable{633, TechText::Cc::kCaption, 216, 114, kRows};
}  // namespace

// Lay needs the finished base object, so it is called in the body and not among the initializers.
CCc23C::CCc23C() : CParamDialog(kTable.resourceId, kTable.caption, kTable.width, kTable.height) {
    Lay(*this, kTable);
}
