/*
 * Describes the four fields of the open circuit dialog as a table and lets the shared layout code
 * build the controls from it. The order values differ from the listing: the potential limits come
 * first, then the interval, then the run time.
 */
#include "techniques/Ocpt23D.h"

#include "techniques/TechniqueTexts.h"

namespace {
using Row = ParamRow<COcpt23D>;
const Row kRows[] = {
    {.label = TechText::Ocpt::kRunTime,
     .id = 158,
     .kind = FieldKind::Decimal,
     .f = &COcpt23D::m_fRunTime,
     .order = 4,
     .lo = 0.001,
     .hi = 500000,
     .member = "m_fRunTime"},
    {.label = TechText::Ocpt::kSampleInterval,
     .id = 138,
     .kind = FieldKind::Decimal,
     .f = &COcpt23D::m_fSampleInterval,
     .order = 3,
     .lo = 1e-06,
     .hi = 50,
     .member = "m_fSampleInterval"},
    {.label = TechText::Ocpt::kHighELimit,
     .id = 149,
     .kind = FieldKind::Decimal,
     .f = &COcpt23D::m_fHighELimit,
     .order = 1,
     .lo = -10,
     .hi = 10,
     .member = "m_fHighELimit"},
    {.label = TechText::Ocpt::kLowELimit,
     .id = 150,
     .kind = FieldKind::Decimal,
     .f = &COcpt23D::m_fLowELimit,
     .order = 2,
     .lo = -10,
     .hi = 10,
     .member = "m_fLowELimit"},
};
const ParamTable<COcpt23D> kTable{832, TechText::Ocpt::kCaption, 218, 75, kRows};
}  // namespace

COcpt23D::COcpt23D()
    : CParamDialog(kTable.resourceId, kTable.caption, kTable.width, kTable.height) {
    // The rows point at floats of COcpt23D itself, so the layout runs in the body, once the base
    // and those members exist.
    Lay(*this, kTable);
}
