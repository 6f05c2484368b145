#include "techniques/SensitivitySnap.h"

#include "techniques/Param23F.h"
#include "techniques/Param26D.h"

namespace {
// Thresholds are compared with the stored float in double precision, as written.
constexpr double kThreshold[12] = {0.01001,  0.001001, 0.0001001, 1.001e-5,  1.001e-6,  1.001e-7,
                                   1.001e-8, 1.001e-9, 1.001e-10, 1.001e-11, 1.001e-12, 1.001e-13};
constexpr float kDecade[16] = {0.1f,  0.01f,  1e-3f,  1e-4f,  1e-5f, 1e-6f, 1e-7f, 1e-8f,
                               1e-9f, 1e-10f, 1e-11f, 1e-12f, 1e-6f, 1e-7f, 1e-8f, 1e-9f};
}  // namespace

int SensitivityOfIndex(int index, float& value) {
    if (index < 0 || index > 15) return 0;
    value = kDecade[index];
    return 1;
}

void SnapSensitivityValue(int techniqueId, bool chargeScales, int& index, float& value) {
    if (chargeScales && techniqueId == 5 && index >= 12 && index <= 15) {
        value = kDecade[index];
        return;
    }
    const double v = value;
    for (int k = 0; k < 12; ++k) {
        if (v > kThreshold[k]) {
            index = k;
            value = kDecade[k];
            return;
        }
    }
}

void CParam23F::SnapSensitivity() {
    SnapSensitivityValue(TechniqueId, true, SensitivityIndex, Sensitivity);
}

void CParam23F::SnapSecondSensitivity() {
    SnapSensitivityValue(TechniqueId, false, SensitivityIndex2, Sensitivity2);
}

void CParam26D::SnapSensitivity() {
    SnapSensitivityValue(TechniqueId, true, SensitivityIndex, Sensitivity);
}
