#pragma once
#include "series/Param21B.h"
#include "series/Param23C.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM22A_FIELDS(X) \
    QEL_SERIES21_LAYOUT(X, QEL_SERIES23C_SWITCHES(X, 11, -1, 1), 15, \
                        QEL_SERIES23C_FLOATS(X, None, None, 5, 1))
// clang-format on

// Parameter record of series 22A: eleven impedance bands, a chronocoulometry charge range, a
// CV polarity that follows the window.
class CParam22A {
    QEL_SERIES_RECORD(CParam22A, QEL_PARAM22A_FIELDS)

    void SnapSensitivity();
};

// Decades 0.1 ... 1e-12 A/V, then 1e-6 ... 1e-9 C/V for chronocoulometry.
const RecordScale& Series22AScale();
