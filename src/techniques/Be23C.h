/*
 * Holds the dialog's values as public members, so that the row table beside the constructor can
 * bind them by member pointer.
 */
#pragma once
#include "techniques/ParamDialog.h"

// Parameter dialog: Bulk electrolysis with coulometry.
struct CBe23C : CParamDialog {
    CBe23C();

    float m_fElectrolysisE = 0;
    float m_fEndCurrentRatio = 0;
    float m_fRunTime = 0;
    float m_fDataStorageInterval = 0;
    float m_fPreelectrolysisE = 0;
    float m_fPreelectrolysisTime = 0;
    int m_iSensitivity = 0;
    int m_bAutoSens = 0;
    int m_iSensitivityList = 0;
};
