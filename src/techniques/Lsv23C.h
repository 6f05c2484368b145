/*
 * Keeps the sweep's values; m_iSensitivity has to be read together with m_iSensitivityList, which
 * chooses the list it refers to.
 */
#pragma once
#include "techniques/ParamDialog.h"

// Parameter dialog: Linear sweep voltammetry.
struct CLsv23C : CParamDialog {
    CLsv23C();

    float m_fInitE = 0;
    float m_fFinalE = 0;
    float m_fScanRate = 0;
    float m_fSampleInterval = 0;
    float m_fQuietTime = 0;
    int m_iSensitivity = 0;
    int m_bOcpAsCenterPotential = 0;
    int m_bAutoSens = 0;
    int m_bAuxSignalRecording = 0;
    int m_iSensitivityList = 0;
};
