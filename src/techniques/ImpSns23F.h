#pragma once
#include "techniques/ParamDialog.h"

// Manual sensitivity of each impedance frequency band, 1M - 3M Hz first (opened by the A.C.
// impedance dialog's "Manual"): 0 automatic, c >= 1 means 10^-(c-1) A/V.
struct CImpSns23F : CParamDialog {
    CImpSns23F();
    void OnCommand(int id) override;
    // "&Automatic": every band back to automatic; the dialog stays open.
    void OnAutomatic();

    static constexpr int kIdAutomatic = 519;
    static const int kBandIds[12];

    int m_iSensitivity[12] = {};
    int m_bAutomatic = 0;  // carried for the caller
};
