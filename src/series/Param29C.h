#pragma once
#include "series/Param29A.h"

// Parameter record of instrument series 29C: the 29A record's fields, moves and scale with
// the series' own dialogs, and the scan-rate and sample-interval limits of two-channel runs.
class CParam29C {
    QEL_SERIES_RECORD(CParam29C, QEL_PARAM29A_FIELDS)

    void SnapSensitivity();
    void SnapSecondSensitivity();
    void ShowWarning(int code);
};
