/*
 * Holds the Tafel dialog's values as public members, so that the field table can reach them
 * through member pointers.
 */
#pragma once
#include "techniques/ParamDialog.h"

// Parameter dialog: Tafel plot.
struct CTafel23C : CParamDialog {
    CTafel23C();

    float m_fInitE = 0;
    float m_fFinalE = 0;
    int m_iSweepSegment = 0;
    float m_fHoldTimeAtFinalE = 0;
    float m_fScanRate = 0;
    float m_fQuietTime = 0;
    int m_iSensitivity = 0;
    int m_bAutoSens = 0;
    int m_iSensitivityList = 0;
};
