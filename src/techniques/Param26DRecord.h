#pragma once
#include "techniques/RecordFields.h"
#include "techniques/Series26Fields.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM26D_FIELDS(X) \
    QEL_SERIES26_PROBE_FLAGS(X) \
    QEL_SERIES26_PROBE_OPTIONS(X) \
    QEL_SERIES26_PROBE_SETUP(X) \
    QEL_SERIES26_PROBE_MOTION(X) \
    X(m_iImagingRevScanSpeed,                      I, 1,  None,           "", 0) \
    QEL_SERIES26_PROBE_SIGNAL(X) \
    QEL_SERIES26_RUN_FIELDS(X) \
    QEL_SERIES26_PROBE_FREQUENCIES(X) \
    QEL_SERIES26_PROBE_CYCLES(X) \
    QEL_SERIES26_PROBE_TABLE(X) \
    X(m_fXTiltRatio,                               F, 1,  None,           "", 0) \
    X(m_fYTiltRatio,                               F, 1,  None,           "", 0) \
    QEL_SERIES26_OPEN_CIRCUIT(X) \
    X(m_iCurrentSwitchingPriority,                 I, 1,  None,           "", 0)
// clang-format on

struct RecordPolicy;

// Parameter record of the 26 series, record D. The data-file readers and text importers use
// it as a scratch record to bring a stored sensitivity onto its decade and index; its dialog
// dispatch and checks live with the other series records.
class CParam26D {
public:
    CParam26D() { ApplyRecordDefaults(RefOf(*this)); }
    virtual ~CParam26D() = default;
    CParam26D(const CParam26D&) = default;
    CParam26D& operator=(const CParam26D&) = default;

    // First channel onto the 0.1 A/V decades (the charge entries of chronocoulometry kept).
    void SnapSensitivity();
    // Second channel onto the same decades, without the charge entries.
    void SnapSecondSensitivity();

    // Defined by the series records' folder, which holds the dialog table and the checks.
    int EditTechniqueParams();
    void CheckParams();
    void ShowWarning(int code);
    static const RecordPolicy& Policy();
    static const size_t kCheckSteps;

    QEL_RECORD_FIELDS(CParam26D, QEL_PARAM26D_FIELDS)
};
