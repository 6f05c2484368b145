#pragma once
#include "techniques/RecordFields.h"

// X(name, type, count, role, mirror, default)
// clang-format off
#define QEL_PARAM26D_FIELDS(X) \
    X(TechniqueId,      I, 1, Technique,   "", 0) \
    X(SensitivityIndex, I, 1, SensIndex,   "", 4) \
    X(Sensitivity,      F, 1, Sensitivity, "", 0.000001)
// clang-format on

// Scratch record of the data-file readers and text importers: they bring a stored
// sensitivity onto its decade and index. Only the three fields they use are carried.
class CParam26D {
public:
    CParam26D() { ApplyRecordDefaults(RefOf(*this)); }
    virtual ~CParam26D() = default;
    CParam26D(const CParam26D&) = default;
    CParam26D& operator=(const CParam26D&) = default;

    void SnapSensitivity();

    QEL_RECORD_FIELDS(CParam26D, QEL_PARAM26D_FIELDS)
};
