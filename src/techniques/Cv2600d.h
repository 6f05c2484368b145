/*
 * Holds the dialog's values, zero until the constructor applies the table; m_iSensitivityList has
 * no control and selects which sensitivity list m_iSensitivity refers to.
 */
#pragma once
#include "techniques/ParamDialog.h"

// Parameter dialog: Cyclic voltammetry.
struct CCv2600d : CParamDialog {
    CCv2600d();

    float m_fInitE = 0;
    float m_fHighE = 0;
    float m_fLowE = 0;
    float m_fFinalE = 0;
    int m_iInitialScanPolarity = 0;
    float m_fScanRate = 0;
    int m_iSweepSegments = 0;
    float m_fSampleInterval = 0;
    float m_fQuietTime = 0;
    int m_iSensitivity = 0;
    int m_bAutoSens = 0;
    int m_bEnableFinalE = 0;
    int m_bAuxSignalRecording = 0;
    int m_iSensitivityList = 0;
};
