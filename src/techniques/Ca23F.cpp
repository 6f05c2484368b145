/*
 * Builds the chronoamperometry dialog from one constant table. The rows bind labels, control ids,
 * limits and lists to members of CCa23F, and the constructor gives the base class the frame data
 * before Lay applies the rows.
 */
#include "techniques/Ca23F.h"

#include "techniques/TechniqueTexts.h"

namespace {
using Row = ParamRow<CCa23F>;
// Decimal and check rows differ in the pointer they fill: f for a float member, i for an int. The
// polarity list has no list mode, while the sensitivity list takes its mode from
// m_iSensitivityList, set to 1 by the last row, which has no control.
const Row kRows[] = {
    {.label = TechText::Ca::kInitE, .id = 134, .kind = FieldKind::Decimal, .f = &CCa23F::m_fInitE, .order = 4, .lo = -10, .hi = 10},
    {.label = TechText::Ca::kHighE, .id = 149, .kind = FieldKind::Decimal, .f = &CCa23F::m_fHighE, .order = 3, .lo = -10, .hi = 10},
    {.label = TechText::Ca::kLowE, .id = 150, .kind = FieldKind::Decimal, .f = &CCa23F::m_fLowE, .order = 5, .lo = -10, .hi = 10},
    {.label = TechText::Ca::kInitialStepPolarity, .id = 436, .kind = FieldKind::List, .i = &CCa23F::m_iInitialStepPolarity, .order = 9, .initial = -1, .list = ListSource::Polarity},
    {.label = TechText::Ca::kNumberOfSteps, .id = 128, .kind = FieldKind::Integer, .i = &CCa23F::m_iNumberOfSteps, .order = 2, .lo = 1, .hi = 320},
    {.label = TechText::Ca::kPulseWidth, .id = 152, .kind = FieldKind::Decimal, .f = &CCa23F::m_fPulseWidth, .order = 6, .lo = 0.0001, .hi = 1000},
    {.label = TechText::Ca::kSampleInterval, .id = 138, .kind = FieldKind::Decimal, .f = &CCa23F::m_fSampleInterval, .order = 8, .lo = 4e-07, .hi = 10},
    {.label = TechText::Ca::kQuietTime, .id = 139, .kind = FieldKind::Decimal, .f = &CCa23F::m_fQuietTime, .order = 7, .lo = 0, .hi = 100000},
    {.label = TechText::Ca::kSensitivity, .id = 321, .kind = FieldKind::List, .i = &CCa23F::m_iSensitivity, .order = 10, .initial = -1, .list = ListSource::Sensitivity, .listMode = &CCa23F::m_iSensitivityList},
    {.label = TechText::Ca::kAuxSignalRecording, .id = 1062, .kind = FieldKind::Check, .i = &CCa23F::m_bAuxSignalRecording, .order = 1},
    {.id = -1, .kind = FieldKind::Member, .i = &CCa23F::m_iSensitivityList, .initial = 1},
};
const ParamTable<CCa23F> kTable{941, TechText::Ca::kCaption, 218, 158, kRows};
}  // namespace

// The base class takes its size and caption from kTable, a constant of this file.
CCa23F::CCa23F() : CParamDialog(kTable.resourceId, kTable.caption, kTable.width, kTable.height) {
    Lay(*this, kTable);
}
