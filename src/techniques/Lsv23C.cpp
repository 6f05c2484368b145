/*
 * Describes the linear sweep dialog in a constant table that the constructor applies with Lay
 * after the base class has received id, caption and size. Nine rows have controls. The tenth is a
 * plain member, m_iSensitivityList, which the sensitivity row names as its list mode and which
 * thereby decides the items m_iSensitivity selects from.
 */
#include "techniques/Lsv23C.h"

#include "techniques/TechniqueTexts.h"

namespace {
using Row = ParamRow<CLsv23C>;
// Positions 1 to 9 are each used once, with the check boxes m_bAutoSens and m_bAuxSignalRecording
// first although their rows stand last among the controls. With list mode 0 the first sensitivity
// item is 1.e-003, with the start value 1 it is 1.e-001, so an index has no meaning without the
// mode.
const Row kRows[] = {
    {.label = TechText::Lsv::kInitE,
     .id = 134,
     .kind = FieldKind::Decimal,
     .f = &CLsv23C::m_fInitE,
     .order = 4,
     .lo = -10,
     .hi = 10},
    {.label = TechText::Lsv::kFinalE,
     .id = 135,
     .kind = FieldKind::Decimal,
     .f = &CLsv23C::m_fFinalE,
     .order = 3,
     .lo = -10,
     .hi = 10},
    {.label = TechText::Lsv::kScanRate,
     .id = 137,
     .kind = FieldKind::Decimal,
     .f = &CLsv23C::m_fScanRate,
     .order = 7,
     .lo = 1e-06,
     .hi = 10000},
    {.label = TechText::Lsv::kSampleInterval,
     .id = 138,
     .kind = FieldKind::Decimal,
     .f = &CLsv23C::m_fSampleInterval,
     .order = 6,
     .lo = 0.0001,
     .hi = 0.064},
    {.label = TechText::Lsv::kQuietTime,
     .id = 139,
     .kind = FieldKind::Decimal,
     .f = &CLsv23C::m_fQuietTime,
     .order = 5,
     .lo = 0,
     .hi = 100000},
    {.label = TechText::Lsv::kSensitivity,
     .id = 321,
     .kind = FieldKind::List,
     .i = &CLsv23C::m_iSensitivity,
     .order = 8,
     .initial = -1,
     .list = ListSource::Sensitivity,
     .listMode = &CLsv23C::m_iSensitivityList},
    {.label = TechText::Lsv::kOcpAsCenterPotential,
     .id = 1114,
     .kind = FieldKind::Check,
     .i = &CLsv23C::m_bOcpAsCenterPotential,
     .order = 9},
    {.label = TechText::Lsv::kAutoSens,
     .id = 523,
     .kind = FieldKind::Check,
     .i = &CLsv23C::m_bAutoSens,
     .order = 1},
    {.label = TechText::Lsv::kAuxSignalRecording,
     .id = 1062,
     .kind = FieldKind::Check,
     .i = &CLsv23C::m_bAuxSignalRecording,
     .order = 2},
    {.id = -1, .kind = FieldKind::Member, .i = &CLsv23C::m_iSensitivityList, .initial = 1},
};
const ParamTable<CLsv23C> kTable{646, TechText::Lsv::kCaption, 216, 143, kRows};
}  // namespace

CLsv23C::CLsv23C() : CParamDialog(kTable.resourceId, kTable.caption, kTable.width, kTable.height) {
    Lay(*this, kTable);
}
