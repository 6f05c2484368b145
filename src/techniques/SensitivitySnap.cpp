/*
 * Keeps one shared sensitivity table, built on first use, and snaps the index and value pairs of
 * two record classes against it. The members pass their fields by reference, so both are updated
 * in place.
 */
#include "techniques/SensitivitySnap.h"

#include "techniques/Param23F.h"
#include "techniques/Param26DRecord.h"
#include "techniques/RecordScales.h"

// Decades 0.1 ... 1e-12 A/V, then the chronocoulometry charge scales 1e-6 ... 1e-9 C/V.
const RecordScale& SelectedSeriesScale() {
    static const float kCharge[] = {1e-6f, 1e-7f, 1e-8f, 1e-9f};
    static const RecordScale scale =
        WithCharge(DecadeScale(1, 12, SnapRule::LeadingDigit), 5, kCharge);
    return scale;
}

int SensitivityOfIndex(int index, float& value) {
    return ScaleValueOfIndex(SelectedSeriesScale(), index, value) ? 1 : 0;
}

void SnapSensitivityValue(int techniqueId, bool chargeScales, int& index, float& value) {
    SnapToScale(SelectedSeriesScale(), techniqueId, chargeScales, index, value);
}

void CParam23F::SnapSensitivity() {
    SnapSensitivityValue(TechniqueId, true, SensitivityIndex, Sensitivity);
}

// Passing false drops the charge exception even for technique 5: index 13 with value 1e-7 becomes
// index 6, the current entry of the same value.
void CParam23F::SnapSecondSensitivity() {
    SnapSensitivityValue(TechniqueId, false, SensitivityIndex2, Sensitivity2);
}

void CParam26D::SnapSensitivity() {
    SnapSensitivityValue(m_iTechnique, true, m_iSensitivity, m_fSensitivity);
}

void CParam26D::SnapSecondSensitivity() {
    SnapSensitivityValue(m_iTechnique, false, m_iSensitivity2, m_fSensitivity2);
}
